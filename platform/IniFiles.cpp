// The INI-file class. The file is shared with other programs of the same
// maker, so a write changes the one line it concerns (or adds one) and keeps
// every other byte; the file is read anew on every call, as it is small.
#include "IniFiles.h"

#include <vector>

#include "Encoding.h"
#include "SysUtils.h"
#include "WinApi.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& s, std::size_t begin, std::size_t end) {
    while (begin < end && IsBlank(s[begin])) ++begin;
    while (end > begin && IsBlank(s[end - 1])) --end;
    return s.substr(begin, end - begin);
}

std::string Trim(const std::string& s) { return Trim(s, 0, s.size()); }

// ASCII letters only; the second byte of a double-byte character is compared
// as it is (it may look like a letter).
bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (IsCp932LeadByte(x) && i + 1 < a.size()) {
            if (x != y || a[i + 1] != b[i + 1]) return false;
            ++i;
            continue;
        }
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Position of the first `c` that is not the second byte of a double-byte
// character, or npos.
std::size_t FindByte(const std::string& s, char c) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == c) return i;
        if (IsCp932LeadByte(static_cast<unsigned char>(s[i]))) ++i;
    }
    return std::string::npos;
}

enum class LineKind { Other, Section, Key };

// One line of the file: [begin, textEnd) is its text, [textEnd, end) its
// line ending (CR LF, LF, or nothing on a last line without a break).
struct Line {
    std::size_t begin = 0, textEnd = 0, end = 0;
    LineKind kind = LineKind::Other;
    std::string name;   // section name or key, trimmed
    std::string value;  // key lines: trimmed, quotes removed
};

std::vector<Line> SplitLines(const std::string& text) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        Line line;
        line.begin = pos;
        std::size_t lf = text.find('\n', pos);
        line.end = lf == std::string::npos ? text.size() : lf + 1;
        line.textEnd = lf == std::string::npos ? text.size() : lf;
        if (line.textEnd > line.begin && text[line.textEnd - 1] == '\r') --line.textEnd;
        pos = line.end;

        std::string t = Trim(text, line.begin, line.textEnd);
        if (!t.empty() && t[0] == '[') {
            std::size_t close = FindByte(t, ']');
            line.kind = LineKind::Section;
            line.name = Trim(t, 1, close == std::string::npos ? t.size() : close);
        } else if (!t.empty() && t[0] != ';') {
            std::size_t eq = FindByte(t, '=');
            if (eq != std::string::npos) {
                line.kind = LineKind::Key;
                line.name = Trim(t, 0, eq);
                std::string v = Trim(t, eq + 1, t.size());
                if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
                line.value = v;
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// Where a section's lines are: its header and the lines up to the next header.
struct SectionSpan {
    std::size_t header = 0, end = 0;  // indexes into the line list; end is one past
};

bool FindSection(const std::vector<Line>& lines, const std::string& name, SectionSpan& span) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != LineKind::Section || !SameName(lines[i].name, name)) continue;
        span.header = i;
        span.end = i + 1;
        while (span.end < lines.size() && lines[span.end].kind != LineKind::Section) ++span.end;
        return true;
    }
    return false;
}

const Line* FindKey(const std::vector<Line>& lines, const SectionSpan& span, const std::string& key) {
    for (std::size_t i = span.header + 1; i < span.end; ++i) {
        if (lines[i].kind == LineKind::Key && SameName(lines[i].name, key)) return &lines[i];
    }
    return nullptr;
}

}  // namespace

TIniFile::TIniFile(const AnsiString& fileName) : fileName_(fileName) {
    const std::string& name = fileName.str();
    if (name.find('/') != std::string::npos) {
        path_ = name;
    } else if (FindByte(name, '\\') != std::string::npos || FindByte(name, ':') != std::string::npos) {
        // A Windows path: the Windows directory stands for the settings
        // directory; a path that maps to nothing leaves Path() empty, so
        // reads give the defaults and writes fail.
        path_ = MapWindowsPath(fileName).value_or(std::string());
    } else {
        path_ = SettingsDirectory() + "/" + name;
    }
}

AnsiString TIniFile::ReadString(const AnsiString& section, const AnsiString& ident, const AnsiString& def) const {
    if (path_.empty()) return def;
    const FileBytes file = ReadWholeFile(path_);
    if (!file.bytes) return def;
    std::vector<Line> lines = SplitLines(*file.bytes);
    SectionSpan span;
    if (!FindSection(lines, Trim(section.str()), span)) return def;
    const Line* key = FindKey(lines, span, Trim(ident.str()));
    return key ? AnsiString(key->value) : def;
}

int TIniFile::ReadInteger(const AnsiString& section, const AnsiString& ident, int def) const {
    AnsiString value = ReadString(section, ident, "");
    const std::string& v = value.str();
    if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) value = "$" + v.substr(2);
    return StrToIntDef(value, def);
}

bool TIniFile::ReadBool(const AnsiString& section, const AnsiString& ident, bool def) const {
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const AnsiString& section, const AnsiString& ident, const AnsiString& value) {
    const AnsiString failure = fileName_ + " に書き込めません";
    if (path_.empty()) throw EIniFileException(failure);
    // A file that exists but cannot be read is not overwritten: what other
    // programs keep in it would be lost.
    FileBytes file = ReadWholeFile(path_);
    if (!file.status) throw EIniFileException(failure);
    const std::string text = file.bytes ? std::move(*file.bytes) : std::string();

    const std::string sectionName = Trim(section.str());
    const std::string keyName = Trim(ident.str());
    std::vector<Line> lines = SplitLines(text);
    std::string out;
    SectionSpan span;
    if (FindSection(lines, sectionName, span)) {
        if (const Line* key = FindKey(lines, span, keyName)) {
            out = text.substr(0, key->begin) + key->name + "=" + value.str() + text.substr(key->textEnd);
        } else {
            // After the last key of the section, so that its trailing blank
            // lines and comments stay where they are.
            std::size_t after = span.header;
            for (std::size_t i = span.header + 1; i < span.end; ++i) {
                if (lines[i].kind == LineKind::Key) after = i;
            }
            const Line& prev = lines[after];
            std::size_t at = prev.end;
            out = text.substr(0, at);
            if (prev.end == prev.textEnd) out += "\r\n";  // last line had no break
            out += keyName + "=" + value.str() + "\r\n";
            out += text.substr(at);
        }
    } else {
        out = text;
        if (!out.empty() && out.back() != '\n') out += "\r\n";
        out += "[" + sectionName + "]\r\n" + keyName + "=" + value.str() + "\r\n";
    }

    if (!WriteFileAtomically(path_, out)) throw EIniFileException(failure);
}

void TIniFile::WriteInteger(const AnsiString& section, const AnsiString& ident, int value) {
    WriteString(section, ident, IntToStr(value));
}

void TIniFile::WriteBool(const AnsiString& section, const AnsiString& ident, bool value) {
    WriteString(section, ident, value ? "1" : "0");
}
