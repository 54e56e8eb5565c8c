// Operating-system services on this platform: the settings directory in place
// of the Windows directory, the mapping of Windows paths, file deletion and
// the one-step replacement of a file.
#include "WinApi.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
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
    for (std::size_t pos = path.find('/', 1);; pos = path.find('/', pos + 1)) {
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

// Whether the kernel lets this user follow the link at `link` (its
// protected-symlinks rule): in a sticky, world-writable folder only links of
// the user or of the folder's owner are followed.
bool MayFollow(const std::string& link, const struct stat& linkStat) {
    struct stat dir;
    if (stat(DirectoryOf(link).c_str(), &dir) != 0) return false;
    const bool shared = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
    return !shared || linkStat.st_uid == geteuid() || linkStat.st_uid == dir.st_uid;
}

enum class Resolve { Ok, Failed, Refused };

const char* const kRefusedLink = "他のユーザーが共有フォルダに置いたシンボリックリンクなので、たどりません";

// Follows symbolic links (also dangling ones) to the path that really holds
// the file, so that replacing the file leaves the link a link. With `guard`,
// a link the kernel would not follow is refused.
Resolve ResolveLinks(std::string& path, bool guard) {
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return Resolve::Ok;
        if (guard && !MayFollow(path, st)) return Resolve::Refused;
        std::string target(static_cast<std::size_t>(PATH_MAX), '\0');
        ssize_t n = readlink(path.c_str(), &target[0], target.size());
        if (n < 0) return Resolve::Failed;
        target.resize(static_cast<std::size_t>(n));
        if (target.empty()) {
            errno = ENOENT;
            return Resolve::Failed;
        }
        path = target[0] == '/' ? target : DirectoryOf(path) + "/" + target;
    }
    errno = ELOOP;
    return Resolve::Failed;
}

// The temporary's name beside `target`, up to the six random characters.
std::string TemporaryPrefix(const std::string& target) { return "." + BaseOf(target) + "."; }

bool IsStaleTemporary(const std::string& dir, const std::string& name, const std::string& prefix) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    const std::string rest = name.substr(prefix.size());  // "<pid>.XXXXXX"
    const std::size_t dot = rest.find('.');
    if (dot == std::string::npos || dot == 0 || dot > 10 || rest.size() != dot + 7) return false;
    long long pid = 0;
    for (std::size_t i = 0; i < dot; ++i) {
        if (rest[i] < '0' || rest[i] > '9') return false;
        pid = pid * 10 + (rest[i] - '0');
    }
    for (std::size_t i = dot + 1; i < rest.size(); ++i) {
        const char c = rest[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    }
    if (pid <= 0 || pid > 0x7FFFFFFF || pid == getpid()) return false;
    struct stat st;
    if (lstat((dir + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) return false;
    // A live pid may be a save in progress (or an unrelated process that got
    // the number again): either way the file stays.
    return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

void RemoveStaleTemporariesOf(const std::string& target) {
    const std::string dir = DirectoryOf(target);
    const std::string prefix = TemporaryPrefix(target);
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    std::vector<std::string> stale;
    while (dirent* e = readdir(d)) {
        if (IsStaleTemporary(dir, e->d_name, prefix)) stale.push_back(e->d_name);
    }
    closedir(d);
    for (const std::string& name : stale) unlink((dir + "/" + name).c_str());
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
    const bool hasDrive =
        p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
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
            if (IsCp932LeadByte(c) && i + 1 < name.size()) {
                ++i;
                continue;
            }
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
        if (IsCp932LeadByte(c) && i + 1 < out.size()) {
            ++i;
            continue;
        }  // 0x5C may be a trail byte
        if (c == '\\') out[i] = '/';
    }
    return out;
}

bool MapsIntoSettingsDirectory(const AnsiString& path) {
    const std::optional<std::string> mapped = MapWindowsPath(path);
    if (!mapped) return false;
    const std::string dir = SettingsDirectory() + "/";
    if (mapped->size() <= dir.size() || mapped->compare(0, dir.size(), dir) != 0) return false;
    const std::string name = mapped->substr(dir.size());
    return name.find('/') == std::string::npos && name != "." && name != "..";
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
    std::string target = path;
    switch (ResolveLinks(target, true)) {
    case Resolve::Ok: break;
    case Resolve::Refused: out.status = Result::Failure(kRefusedLink); return out;
    case Resolve::Failed: out.status = SystemFailure(errno); return out;
    }
    // Without waiting: a FIFO would block the open until a writer comes.
    const int fd = open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) out.status = SystemFailure(errno);
        return out;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        out.status = SystemFailure(errno);
    } else if (S_ISDIR(st.st_mode)) {
        out.status = SystemFailure(EISDIR);
    } else if (!S_ISREG(st.st_mode)) {
        out.status = Result::Failure("通常のファイルではありません");
    } else if (static_cast<unsigned long long>(st.st_size) > kMaxFileBytes) {
        out.status = Result::Failure("ファイルが大きすぎます");
    }
    if (!out.status) {
        close(fd);
        return out;
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            out.status = SystemFailure(errno);
            break;
        }
        if (got == 0) break;
        bytes.append(chunk, static_cast<std::size_t>(got));
        // The file may grow while it is read.
        if (bytes.size() > kMaxFileBytes) {
            out.status = Result::Failure("ファイルが大きすぎます");
            break;
        }
    }
    close(fd);
    if (out.status) out.bytes = std::move(bytes);
    return out;
}

FileOrigin ObserveFile(const std::string& path) {
    FileOrigin origin;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) origin.kind = FileOrigin::Absent;
        return origin;
    }
    if (S_ISLNK(st.st_mode)) {
        origin.kind = FileOrigin::Link;
        origin.target = path;
        if (ResolveLinks(origin.target, false) != Resolve::Ok) origin.target.clear();
    } else {
        origin.kind = S_ISREG(st.st_mode) ? FileOrigin::Regular : FileOrigin::Other;
    }
    return origin;
}

Result WriteFileAtomically(const std::string& path, const std::string& content, const FileOrigin* origin) {
    std::string target = path;
    int fd = -1;
    std::string temp;
    auto fail = [&]() {
        int saved = errno;
        if (fd >= 0) close(fd);
        if (!temp.empty()) unlink(temp.c_str());
        return SystemFailure(saved);
    };

    if (origin && origin->kind != FileOrigin::Unknown) {
        const FileOrigin now = ObserveFile(path);
        if (now.kind == FileOrigin::Link &&
            (origin->kind != FileOrigin::Link || origin->target.empty() || now.target != origin->target)) {
            return Result::Failure(
                "読み込んだ後にシンボリックリンクに置き換えられたので、たどって書き込むことはしません");
        }
    }
    switch (ResolveLinks(target, true)) {
    case Resolve::Ok: break;
    case Resolve::Failed: return fail();
    case Resolve::Refused: return Result::Failure(kRefusedLink);
    }
    struct stat old;
    const bool exists = stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) {
        errno = EISDIR;
        return fail();
    }
    const mode_t mode = exists ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());

    const std::string dir = DirectoryOf(target);
    std::string pattern = dir + "/" + TemporaryPrefix(target) + std::to_string(getpid()) + ".XXXXXX";
    fd = mkostemp(&pattern[0], O_CLOEXEC);
    if (fd < 0) return fail();
    temp = pattern;

    if (!WriteAll(fd, content)) return fail();
    if (fsync(fd) != 0) return fail();
    if (exists && (old.st_uid != geteuid() || old.st_gid != getegid())) {
        // Best effort: other programs sharing the file keep their ownership.
        if (fchown(fd, old.st_uid, old.st_gid) != 0) { /* not ours to give away */
        }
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

void RemoveStaleTemporaries(const std::string& path) {
    RemoveStaleTemporariesOf(path);
    std::string target = path;
    if (ResolveLinks(target, true) == Resolve::Ok && target != path) RemoveStaleTemporariesOf(target);
}

AnsiString PathForDisplay(const std::string& path) { return LocaleTextToAnsi(path.c_str()); }

bool FolderLock::Acquire(const std::string& path, std::string& busyFolder) {
    Release();
    std::vector<std::string> folders{DirectoryOf(path)};
    std::string target = path;
    if (ResolveLinks(target, true) == Resolve::Ok && target != path) folders.push_back(DirectoryOf(target));
    for (const std::string& folder : folders) {
        const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) continue;  // nothing to share there: no save can reach it either
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            close(fd);
            char* real = realpath(folder.c_str(), nullptr);
            busyFolder = real ? real : folder;
            std::free(real);
            Release();
            return false;
        }
        fds_.push_back(fd);
    }
    return true;
}

void FolderLock::Release() {
    for (int fd : fds_) close(fd);
    fds_.clear();
}
