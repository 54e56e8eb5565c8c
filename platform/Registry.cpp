// The registry stand-in: an in-memory table, empty unless a test fills it.
#include "Registry.h"

#include "Encoding.h"

namespace {

// Registry names compare without regard to the case of ASCII letters; the
// second byte of a double-byte character is never folded.
std::string Fold(const std::string& s) {
    std::string out = s;
    for (std::size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (IsCp932LeadByte(c) && i + 1 < out.size()) {
            // The trail byte is stepped over, so one in the range of 'A' to 'Z' keeps its value.
            ++i;
        } else if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

using ValueTable = std::map<std::string, RegistryValue>;

std::map<std::string, ValueTable>& Store() {
    static std::map<std::string, ValueTable> store;
    return store;
}

std::string TrimBackslashes(const std::string& s) {
    std::size_t b = s.find_first_not_of('\\');
    if (b == std::string::npos) return std::string();
    std::size_t e = s.find_last_not_of('\\');
    return s.substr(b, e - b + 1);
}

}  // namespace

void RegistryStore::Set(const AnsiString& keyPath, const AnsiString& valueName, RegistryValue value) {
    // The path is folded but not trimmed, so it must have the form ReadString builds, without a
    // trailing backslash. A value already there is replaced.
    Store()[Fold(keyPath.str())][Fold(valueName.str())] = std::move(value);
}

void RegistryStore::Clear() { Store().clear(); }

// Uses find, not operator[], so a lookup adds no empty key. The pointer leads into the table
// itself: it is invalid after Clear, and a Set of the same name changes what it shows.
const RegistryValue* RegistryStore::Find(const AnsiString& keyPath, const AnsiString& valueName) {
    auto& store = Store();
    auto key = store.find(Fold(keyPath.str()));
    if (key == store.end()) return nullptr;
    auto value = key->second.find(Fold(valueName.str()));
    return value == key->second.end() ? nullptr : &value->second;
}

TRegIniFile::TRegIniFile(const AnsiString& keyPath) : keyPath_(TrimBackslashes(keyPath.str())) {}

AnsiString TRegIniFile::ReadString(const AnsiString& section, const AnsiString& ident, const AnsiString& def) const {
    AnsiString key = "HKCU\\" + keyPath_;
    std::string sub = TrimBackslashes(section.str());
    if (!sub.empty()) key += "\\" + AnsiString(sub);
    const RegistryValue* value = RegistryStore::Find(key, ident);
    if (!value) return def;
    if (const AnsiString* text = std::get_if<AnsiString>(value)) return *text;
    throw ERegistryException("レジストリ値 '" + ident + "' のデータ型が文字列ではありません");
}
