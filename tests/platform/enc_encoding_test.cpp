// CP932 at the edge: literals, conversion to and from UTF-8, and the
// replacement of what cannot be converted.
#include <gtest/gtest.h>

#include <clocale>

#include "platform/Encoding.h"

namespace {

TEST(Encoding, LiteralsAreCompiledToCp932) {
    EXPECT_EQ(AnsiString("設 定").str(), "\x90\xdd\x20\x92\xe8");
    EXPECT_EQ(AnsiString("設 定").Length(), 5);
}

TEST(Encoding, LeadBytesOfCompiledText) {
    // Double-byte characters from both lead ranges (熙 is 0xEA 0xA4);
    // half-width kana, which lie between them, and ASCII stand alone.
    // clang-format off
    const struct {
        const char* text;
        bool lead;
    } cases[] = {
        {"　", true},
        {"ー", true},
        {"漢", true},
        {"熙", true},
        {"①",  true},
        {"ｶ",  false},
        {"｡",  false},
        {"ﾟ",  false},
        {"a",  false},
        {"~",  false},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(IsCp932LeadByte(static_cast<unsigned char>(AnsiString(c.text).str()[0])), c.lead) << c.text;
}

TEST(Encoding, RoundTripThroughUtf8) {
    const char* texts[] = {
        u8"",
        u8"Vorn for Windows  Ver 1.60",
        u8"設 定",
        u8"2024/05/10[金], 09:00:00",
        u8"ＭＳ Ｐゴシック",
        u8"ｶﾀｶﾅ と ①Ⅱ㈱",  // half-width kana and the vendor extensions
        u8"定期オプションの指定が間違っています。",
    };
    for (const char* utf8 : texts) {
        SCOPED_TRACE(utf8);
        const std::string cp = Utf8ToCp932(utf8);
        EXPECT_EQ(Cp932ToUtf8(cp), utf8);
    }
    EXPECT_EQ(Utf8ToCp932(u8"設 定"), AnsiString("設 定").str());
    EXPECT_EQ(Cp932ToUtf8(AnsiString("金曜日").str()), u8"金曜日");
}

TEST(Encoding, InvalidCp932BytesBecomeReplacementCharacters) {
    const std::string fffd = u8"\uFFFD";
    const struct {
        std::string cp932, utf8;
    } cases[] = {
        {"a\x81", "a" + fffd},  // lead byte cut off at the end
        {"\x81\x20"
         "b",
         fffd + " b"},  // lead byte with a bad trail byte
        {"\x80|\xa0|\xfd|\xff", fffd + "|" + fffd + "|" + fffd + "|" + fffd},
        {"\x90\xdd\xff\x92\xe8", u8"設" + fffd + u8"定"},
    };
    for (const auto& c : cases) EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8);
}

TEST(Encoding, WhatCp932CannotHoldBecomesQuestionMarks) {
    const struct {
        std::string utf8, cp932;
    } cases[] = {
        {u8"a😀b", "a?b"},  // outside CP932
        {u8"€5", "?5"},
        {u8"設😀定", AnsiString("設?定").str()},
        {"a\xc3(b", "a?(b"},                  // bad trail byte
        {"a\xe8\xa8", "a??"},                 // sequence cut off
        {"\xc0\xaf|\xed\xa0\x80", "??|???"},  // overlong form, surrogate
        {"\xff"
         "x",
         "?x"},
        // Kept by the system's converter only as look-alikes that read back
        // as other characters ('\', '~', ―, ～).
        {u8"¥100", "?100"},
        {u8"a‾b", "a?b"},
        {u8"a—b", "a?b"},
        {u8"〜設", AnsiString("?設").str()},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8ToCp932(c.utf8), c.cp932) << c.cp932;
}

// Whatever the conversion keeps reads back as the character typed: every
// code point of the Basic Multilingual Plane either round-trips or becomes
// '?'.
TEST(Encoding, EveryKeptCharacterComesBackTheSame) {
    int kept = 0;
    for (char32_t c = 0x80; c <= 0xFFFD; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;  // surrogates are no characters
        std::string utf8;
        if (c < 0x800) {
            utf8 = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
        } else {
            utf8 = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                    static_cast<char>(0x80 | (c & 0x3F))};
        }
        const std::string cp = Utf8ToCp932(utf8);
        if (cp == "?") continue;
        ++kept;
        EXPECT_EQ(Cp932ToUtf8(cp), utf8) << "U+" << std::hex << static_cast<unsigned>(c);
    }
    // CP932 holds some 7,500 characters beyond ASCII; the check above must
    // not pass by keeping none.
    EXPECT_GT(kept, 7000);
}

TEST(Encoding, LocaleTextInTheCLocalePassesThrough) {
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    EXPECT_EQ(LocaleTextToAnsi("No such file"), AnsiString("No such file"));
    EXPECT_EQ(LocaleTextToAnsi(nullptr), AnsiString(""));
}

TEST(Encoding, LocaleTextInUtf8BecomesCp932) {
    if (!std::setlocale(LC_ALL, "ja_JP.UTF-8"))
        FAIL() << "the ja_JP.UTF-8 locale is missing (localedef -i ja_JP -f UTF-8 ja_JP.UTF-8)";
    const AnsiString text = LocaleTextToAnsi(u8"そのようなファイルやディレクトリはありません");
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(text, AnsiString("そのようなファイルやディレクトリはありません"));
}

}  // namespace
