// Operating-system services on this platform: the settings directory in place
// of the Windows directory, the mapping of Windows paths, file deletion and
// the one-step replacement of a file.
#include "WinApi.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

#include "Encoding.h"

namespace {

bool IsDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// mkdir -p; new folders get 0700 (settings are private to the user).
void MakeDirectories(const std::string& path) {
    if (path.empty() || IsDirectory(path)) return;
    for (std::size_t pos = path.find('/', 1); ; pos = path.find('/', pos + 1)) {
        std::string part = path.substr(0, pos);
        if (!part.empty() && !IsDirectory(part)) mkdir(part.c_str(), 0700);
        if (pos == std::string::npos) break;
    }
}

std::string HomeDirectory() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    if (const passwd* pw = getpwuid(getuid())) {
        if (pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    }
    return "/";
}

std::string DirectoryOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links (also dangling ones) to the path that really holds
// the file, so that replacing the file leaves the link a link.
bool ResolveLinks(std::string& path) {
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::string target(static_cast<std::size_t>(PATH_MAX), '\0');
        ssize_t n = readlink(path.c_str(), &target[0], target.size());
        if (n < 0) return false;
        target.resize(static_cast<std::size_t>(n));
        if (target.empty()) { errno = ENOENT; return false; }
        path = target[0] == '/' ? target : DirectoryOf(path) + "/" + target;
    }
    errno = ELOOP;
    return false;
}

mode_t CurrentUmask() {
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

bool WriteAll(int fd, const std::string& content) {
    const char* p = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string SettingsDirectory() {
    // Read anew on every call: it costs little, and tests move the directory.
    std::string dir;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') {
        dir = xdg;
    } else {
        dir = HomeDirectory();
        if (dir.empty() || dir.back() != '/') dir += '/';
        dir += ".config";
    }
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    MakeDirectories(dir);
    return dir;
}

std::optional<std::string> MapWindowsPath(const AnsiString& path) {
    const std::string& p = path.str();
    if (p.empty()) return std::nullopt;
    static const char kWindowsDir[] = "c:\\windows\\";
    const std::size_t prefix = sizeof kWindowsDir - 1;
    const bool hasDrive = p.size() >= 2 && p[1] == ':' &&
                          ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
    if (hasDrive) {
        if (p.size() <= prefix) return std::nullopt;
        for (std::size_t i = 0; i < prefix; ++i) {
            char c = p[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != kWindowsDir[i]) return std::nullopt;
        }
        std::string name = p.substr(prefix);
        if (name == "." || name == "..") return std::nullopt;
        for (std::size_t i = 0; i < name.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(name[i]);
            if (IsCp932LeadByte(c) && i + 1 < name.size()) { ++i; continue; }
            if (c == '\\' || c == '/') return std::nullopt;
        }
        return SettingsDirectory() + "/" + name;
    }
    // No drive: relative to the current directory. A path from the root of
    // the current drive names no place we stand in for, so it maps to nothing.
    if (p[0] == '\\' || p[0] == '/') return std::nullopt;
    std::string out = p;
    for (std::size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (IsCp932LeadByte(c) && i + 1 < out.size()) { ++i; continue; }  // 0x5C may be a trail byte
        if (c == '\\') out[i] = '/';
    }
    return out;
}

AnsiString GetCurrentDir() {
    std::vector<char> buffer(256);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) return AnsiString();
        buffer.resize(buffer.size() * 2);
    }
    return LocaleTextToAnsi(buffer.data());
}

bool DeleteFileA(const AnsiString& path) {
    std::optional<std::string> mapped = MapWindowsPath(path);
    return mapped && unlink(mapped->c_str()) == 0;
}

bool FileOpensForReading(const AnsiString& path) {
    std::optional<std::string> mapped = MapWindowsPath(path);
    if (!mapped) return false;
    std::FILE* f = std::fopen(mapped->c_str(), "r");
    if (!f) return false;
    // A folder opens here but not on the system the program was made for.
    struct stat st;
    bool isFile = fstat(fileno(f), &st) == 0 && !S_ISDIR(st.st_mode);
    std::fclose(f);
    return isFile;
}

namespace {

Result SystemFailure(int error) { return Result::Failure(LocaleTextToAnsi(std::strerror(error))); }

}  // namespace

FileBytes ReadWholeFile(const std::string& path) {
    FileBytes out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        if (errno != ENOENT) out.status = SystemFailure(errno);
        return out;
    }
    std::string bytes;
    char chunk[65536];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, got);
    const int readError = std::ferror(f) ? errno : 0;
    std::fclose(f);
    if (readError != 0) {
        out.status = SystemFailure(readError);
    } else {
        out.bytes = std::move(bytes);
    }
    return out;
}

Result WriteFileAtomically(const std::string& path, const std::string& content) {
    std::string target = path;
    int fd = -1;
    std::string temp;
    auto fail = [&]() {
        int saved = errno;
        if (fd >= 0) close(fd);
        if (!temp.empty()) unlink(temp.c_str());
        return SystemFailure(saved);
    };

    if (!ResolveLinks(target)) return fail();
    struct stat old;
    const bool exists = stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) { errno = EISDIR; return fail(); }
    const mode_t mode = exists ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());

    const std::string dir = DirectoryOf(target);
    std::string pattern = dir + "/." + BaseOf(target) + ".XXXXXX";
    fd = mkostemp(&pattern[0], O_CLOEXEC);
    if (fd < 0) return fail();
    temp = pattern;

    if (!WriteAll(fd, content)) return fail();
    if (fsync(fd) != 0) return fail();
    if (exists && (old.st_uid != geteuid() || old.st_gid != getegid())) {
        // Best effort: other programs sharing the file keep their ownership.
        if (fchown(fd, old.st_uid, old.st_gid) != 0) { /* not ours to give away */ }
    }
    if (fchmod(fd, mode) != 0) return fail();
    int rc = close(fd);
    fd = -1;
    if (rc != 0) return fail();
    if (rename(temp.c_str(), target.c_str()) != 0) return fail();
    temp.clear();

    // The new content is in place; flushing the directory makes the rename
    // itself durable. Some file systems refuse this, which changes nothing
    // about the result.
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return Result::Success();
}
