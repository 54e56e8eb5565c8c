// Operating-system services the program uses, mapped onto this platform.
// Window-free.
#pragma once

#include <optional>
#include <string>

#include "Result.h"
#include "System.h"

// Stands in for the Windows directory: $XDG_CONFIG_HOME, or ~/.config when
// that is unset or empty; created when missing.
std::string SettingsDirectory();

// Maps a Windows path to a path on this system:
//  - a bare or relative name with no drive ("Vorn.dat") stays relative to the
//    current directory;
//  - a path beginning with the Windows directory "C:\windows\" (any case)
//    maps into SettingsDirectory(), provided the rest is a plain file name
//    (no separator, not "." or "..");
//  - anything else (another drive or folder, a path from the root such as
//    "\\server\x" or "/etc") maps to nothing: it cannot be touched.
// A 0x5C that is the second byte of a CP932 character is no separator.
std::optional<std::string> MapWindowsPath(const AnsiString& path);

// The process's current folder as CP932 text, without a trailing separator
// (except the root, "/"); empty when it cannot be found (removed, or no
// longer reachable).
AnsiString GetCurrentDir();

// Deletes a file given a Windows path; false when it could not (or the path
// maps to nothing).
bool DeleteFileA(const AnsiString& path);

// Whether the file opens for reading (the text-stream test "rt"); a folder
// does not.
bool FileOpensForReading(const AnsiString& path);

// Replaces the file at `path` with `content` in one step: the bytes go to a
// new file beside it, are flushed to disk, and the new file is renamed over
// the old one (then the directory is flushed). The old file keeps its content
// until the rename, whatever happens before it, and no temporary is left
// behind. An existing file's permission bits are kept (a new file gets 0666
// less the umask); a symbolic link stays a link and its target is replaced.
// On failure the result holds the system's reason (locale text converted to
// CP932).
Result WriteFileAtomically(const std::string& path, const std::string& content);

// A whole file read in one go.
struct FileBytes {
    // A failure when the file exists but could not be opened or read.
    Result status = Result::Success();
    // Empty when there is no such file, or on failure.
    std::optional<std::string> bytes;
};
// Reads the file at a path of this system (no Windows path mapping).
FileBytes ReadWholeFile(const std::string& path);
