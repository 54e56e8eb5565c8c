// INI-file class with the semantics of the Windows private-profile functions
// the program relies on. Window-free.
#pragma once

#include "System.h"
#include "WinApi.h"

// A bare file name is resolved to the settings directory (SettingsDirectory(),
// standing in for the Windows directory); a name with a '/' is used as is; a
// Windows path (with '\\' or a drive) goes through MapWindowsPath, and one
// that maps to nothing reads as a missing file and fails every write.
//
// Reading: section and key names compare case-insensitively (ASCII letters;
// the second byte of a CP932 double-byte character is never folded), blanks
// around names and values are trimmed, the first matching section and key
// win, a value in matching quotes loses them. ReadInteger takes a value of
// more than two characters beginning 0x/0X as hexadecimal; anything that is
// not an integer, and a missing key, give the default (ReadString's default
// loses its trailing blanks, as the profile functions return it). CR LF, LF
// and a lone CR each end a line.
//
// Writing: every write reaches the file at once, through a complete new copy
// that replaces the old file in one step (so the file is never half-written).
// Every other section, key, comment, blank line and byte stays as it was; a
// new key goes after the last key of its section, a new section at the end;
// new lines end in CR LF; a replaced value keeps its line's ending. A file
// that exists but cannot be read is not overwritten. A failed write raises
// EIniFileException "%s に書き込めません" with the file name, and the
// system's reason in its Reason.
class TIniFile : public TObject {
public:
    explicit TIniFile(const AnsiString& fileName);

    AnsiString ReadString(const AnsiString& section, const AnsiString& ident, const AnsiString& def) const;
    int ReadInteger(const AnsiString& section, const AnsiString& ident, int def) const;
    bool ReadBool(const AnsiString& section, const AnsiString& ident, bool def) const;
    void WriteString(const AnsiString& section, const AnsiString& ident, const AnsiString& value);
    void WriteInteger(const AnsiString& section, const AnsiString& ident, int value);
    void WriteBool(const AnsiString& section, const AnsiString& ident, bool value);

    // The path the file lives at on this system.
    const std::string& Path() const { return path_; }

    // What the path was when the file was read (ObserveFile of Path()):
    // writes then refuse a path that has since become a link elsewhere.
    void SetOrigin(const FileOrigin& origin) { origin_ = origin; }

private:
    AnsiString fileName_;
    std::string path_;
    FileOrigin origin_;
};
