// Operating-system services the program uses, mapped onto this platform.
// Window-free.
#pragma once

#include <optional>
#include <string>
#include <vector>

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

// Whether the Windows path maps to a file directly inside SettingsDirectory().
bool MapsIntoSettingsDirectory(const AnsiString& path);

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

// What a path was when the program read it: absent, a regular file, a
// symbolic link (and the path its chain of links ends at), or something
// else. A save compares it with what the path is then.
struct FileOrigin {
    enum Kind { Unknown, Absent, Regular, Link, Other };
    Kind kind = Unknown;
    std::string target;  // Link only
};
FileOrigin ObserveFile(const std::string& path);

// Replaces the file at `path` with `content` in one step: the bytes go to a
// new file beside it, are flushed to disk, and the new file is renamed over
// the old one (then the directory is flushed). The old file keeps its content
// until the rename, whatever happens before it, and no temporary is left
// behind. An existing file's permission bits are kept (a new file gets 0666
// less the umask); a symbolic link stays a link and its target is replaced.
//
// Links are followed only where the kernel would follow them for this user:
// in a sticky, world-writable folder only a link owned by the user or by the
// folder's owner. With an `origin`, a path that has become a link since it
// was observed, or a link that now leads elsewhere, is not followed either.
// Such a save is refused and nothing is replaced.
//
// The temporary is named "." + the file's name + "." + the pid + "." + six
// letters or digits, beside the file the save replaces.
//
// On failure the result holds the system's reason (locale text converted to
// CP932).
Result WriteFileAtomically(const std::string& path, const std::string& content, const FileOrigin* origin = nullptr);

// Removes the temporaries that saves killed half-way left beside `path` (and
// beside the file its links lead to): only names of exactly the pattern
// above, only regular files owned by the user, and only when the pid in the
// name is no running process.
void RemoveStaleTemporaries(const std::string& path);

// A lock on the folder that holds a file, and on the folder of the file its
// links lead to, held until Release() or destruction; the kernel drops it
// when the process dies, so a crash leaves nothing stale.
// A path of the file system (locale bytes) as the program's text, to show it.
AnsiString PathForDisplay(const std::string& path);

class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock() { Release(); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // false when another holder has one of the folders; `busyFolder` is then
    // that folder's absolute path (locale bytes).
    bool Acquire(const std::string& path, std::string& busyFolder);
    void Release();

private:
    std::vector<int> fds_;
};

// A whole file read in one go.
constexpr std::size_t kMaxFileBytes = 64u << 20;  // far beyond any real data file

struct FileBytes {
    // A failure when the file exists but could not be opened or read.
    Result status = Result::Success();
    // Empty when there is no such file, or on failure.
    std::optional<std::string> bytes;
};
// Reads the file at a path of this system (no Windows path mapping). Only a
// regular file is read, opened without waiting (a FIFO or a device never
// hangs the program) and only up to kMaxFileBytes: anything else is a
// failure, like a file that cannot be read. Links are followed as the saves
// follow them (see WriteFileAtomically).
FileBytes ReadWholeFile(const std::string& path);
