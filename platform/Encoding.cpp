#include "platform/Encoding.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>

namespace {

// One open descriptor per direction, kept for the thread's life so the
// conversions that run every second cost no iconv_open.
class Converter {
public:
    Converter(const char* to, const char* from) : to_(to), from_(from) {}
    ~Converter() {
        if (cd_ != invalid()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Opened on first use; for a cached charset name, reopened if it changed.
    iconv_t Get() {
        if (cd_ == invalid()) cd_ = iconv_open(to_.c_str(), from_.c_str());
        return cd_;
    }
    void Retarget(const char* from) {
        if (from_ == from) return;
        if (cd_ != invalid()) iconv_close(cd_);
        cd_ = invalid();
        from_ = from;
    }

private:
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }
    std::string to_, from_;
    iconv_t cd_ = invalid();
};

bool IsAscii(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

// Length of the well-formed UTF-8 sequence at p, or 0 when it is not one
// (stray trail byte, overlong form, surrogate, beyond U+10FFFF, cut short).
std::size_t Utf8SequenceLength(const unsigned char* p, std::size_t avail) {
    const unsigned char c = p[0];
    std::size_t n;
    unsigned char lo = 0x80, hi = 0xBF;  // bounds of the second byte
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (avail < n) return 0;
    if (p[1] < lo || p[1] > hi) return 0;
    for (std::size_t i = 2; i < n; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF) return 0;
    return n;
}

// Runs the whole input through cd. On a byte sequence it cannot take,
// `skip` says how many input bytes to drop and `replacement` is written in
// their place; then conversion goes on.
template <typename Skip>
std::string Convert(iconv_t cd, const std::string& in, const char* replacement, Skip skip) {
    std::string out;
    out.resize(in.size() * 2 + 16);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    std::size_t written = 0;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    while (srcLeft > 0) {
        char* dst = &out[written];
        std::size_t dstLeft = out.size() - written;
        const std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        written = out.size() - dstLeft;
        if (r != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // EILSEQ or EINVAL (a sequence cut off at the end).
        std::size_t n = skip(reinterpret_cast<const unsigned char*>(src), srcLeft);
        if (n == 0 || n > srcLeft) n = 1;
        src += n;
        srcLeft -= n;
        const std::size_t replLen = std::strlen(replacement);
        if (out.size() - written < replLen) out.resize(out.size() * 2 + replLen);
        std::memcpy(&out[written], replacement, replLen);
        written += replLen;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(written);
    return out;
}

std::size_t SkipOneByte(const unsigned char*, std::size_t) { return 1; }

// A well-formed character CP932 has no place for goes as a whole; a
// malformed byte goes alone.
std::size_t SkipUtf8Character(const unsigned char* p, std::size_t avail) {
    const std::size_t n = Utf8SequenceLength(p, avail);
    return n == 0 ? 1 : n;
}

thread_local Converter toUtf8("UTF-8", "CP932");
thread_local Converter fromUtf8("CP932", "UTF-8");
thread_local Converter fromLocale("CP932", "UTF-8");

}  // namespace

std::string Cp932ToUtf8(const std::string& bytes) {
    if (IsAscii(bytes)) return bytes;
    const iconv_t cd = toUtf8.Get();
    if (cd == reinterpret_cast<iconv_t>(-1)) return bytes;
    return Convert(cd, bytes, "\xEF\xBF\xBD", SkipOneByte);
}

std::string Utf8ToCp932(const std::string& utf8) {
    if (IsAscii(utf8)) return utf8;
    const iconv_t cd = fromUtf8.Get();
    if (cd == reinterpret_cast<iconv_t>(-1)) return utf8;
    std::string whole = Convert(cd, utf8, "?", SkipUtf8Character);
    if (Cp932ToUtf8(whole) == utf8) return whole;
    // Something did not come back: a '?' already, or a look-alike. One
    // character at a time, each kept only when it reads back as itself.
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t n = Utf8SequenceLength(p + i, utf8.size() - i);
        if (n <= 1) {
            out += n == 1 ? utf8[i] : '?';
            ++i;
            continue;
        }
        const std::string character = utf8.substr(i, n);
        const std::string bytes = Convert(cd, character, "?", SkipUtf8Character);
        out += Cp932ToUtf8(bytes) == character ? bytes : "?";
        i += n;
    }
    return out;
}

AnsiString LocaleTextToAnsi(const char* text) {
    if (!text) return AnsiString();
    const std::string s(text);
    if (IsAscii(s)) return AnsiString(s);
    const char* codeset = nl_langinfo(CODESET);
    if (!codeset || !*codeset || std::strcmp(codeset, "ANSI_X3.4-1968") == 0) return AnsiString(s);
    if (std::strcmp(codeset, "UTF-8") == 0) return AnsiString(Utf8ToCp932(s));
    fromLocale.Retarget(codeset);
    const iconv_t cd = fromLocale.Get();
    if (cd == reinterpret_cast<iconv_t>(-1)) return AnsiString(s);
    return AnsiString(Convert(cd, s, "?", SkipOneByte));
}
