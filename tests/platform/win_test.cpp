// System services: the settings directory, the mapping of Windows paths (the
// program must never reach outside the settings directory through one) and
// the one-step replacement of a file.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "platform/WinApi.h"

#include "tests/common/Sandbox.h"

namespace fs = std::filesystem;

namespace {

// Runs real file operations inside a temporary directory that holds a settings folder and a work
// folder side by side. The environment variables and the current folder point into it, so relative
// names land in the work folder and Windows paths in the settings folder. The tests plant files,
// links or locks, make the call, and then check both its result and what is left on disk, because
// a refused call must also change nothing.
class WinApiTest : public ::testing::Test {
protected:
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // can be inspected at once.
    static void Put(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string Get(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // directory_iterator gives no fixed order, hence the sort. Hidden names are included, so a
    // leftover temporary shows up in the comparison.
    static std::vector<std::string> Entries(const std::string& dir) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Members are initialized in the order they are declared, and each needs the ones before it:
    // the folders are made inside temp_, and xdg_ and cwd_ use the finished folders. Reordering
    // them would break the setup.
    sandbox::TempDir temp_{"vorn-win"};
    const std::string root_ = temp_.Path();
    const std::string settings_ = MakeFolder(root_ + "/settings");
    const std::string work_ = MakeFolder(root_ + "/work");
    sandbox::ScopedEnv home_{"HOME"};
    sandbox::ScopedEnv xdg_{"XDG_CONFIG_HOME", settings_};
    sandbox::ScopedCwd cwd_{work_};

private:
    static std::string MakeFolder(const std::string& path) {
        fs::create_directories(path);
        return path;
    }
};

TEST_F(WinApiTest, SettingsDirectoryFollowsTheEnvironmentAndIsCreated) {
    // Neither a nor b exists and the path ends in a slash, so the call has to create nested
    // folders and drop the slash.
    const std::string nested = root_ + "/a/b/";
    xdg_.Set(nested);
    EXPECT_EQ(SettingsDirectory(), root_ + "/a/b");
    struct stat st;
    ASSERT_EQ(stat((root_ + "/a/b").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    home_.Set(root_);
    // Unset, empty and relative values all count as not given and fall back to .config under HOME.
    // The null pointer stands for unset.
    for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
        if (xdg) xdg_.Set(xdg);
        else xdg_.Unset();
        // Removed on every pass, so that each value has to create the folder anew.
        fs::remove_all(root_ + "/.config");
        EXPECT_EQ(SettingsDirectory(), root_ + "/.config") << (xdg ? xdg : "(unset)");
        EXPECT_TRUE(fs::is_directory(root_ + "/.config"));
    }
}

TEST_F(WinApiTest, WindowsPathsMapOnlyIntoTheSettingsDirectory) {
    struct Case {
        const char* windows;
        std::optional<std::string> mapped;
    };
    const std::string s = settings_;
    // Relative names stay relative and only change their separators. Behind C:\windows\, in any
    // case, exactly one plain file name is accepted and placed in the settings directory; any
    // other absolute form gives nullopt.
    const Case cases[] = {
        {"Vorn.dat", std::string("Vorn.dat")},
        {"sub\\Vorn.dat", std::string("sub/Vorn.dat")},
        {"C:\\WINDOWS\\Vorn.ini", s + "/Vorn.ini"},
        {"c:\\windows\\Vorn.ini", s + "/Vorn.ini"},
        {"C:\\windows\\ソ.ini", s + "/ソ.ini"},  // 0x5C as a second byte is no separator
        {"C:\\windows\\..\\x", std::nullopt},
        {"C:\\windows\\..", std::nullopt},
        {"C:\\windows\\", std::nullopt},
        {"C:\\windows\\a\\b", std::nullopt},
        {"C:\\windows\\a/b", std::nullopt},
        {"C:\\windowsx\\Vorn.ini", std::nullopt},
        {"C:\\Vorn.ini", std::nullopt},
        {"D:\\Users\\Vorn.ini", std::nullopt},
        {"\\\\server\\x", std::nullopt},
        {"\\Vorn.ini", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MapWindowsPath(c.windows), c.mapped) << c.windows;
    }
}

TEST_F(WinApiTest, DeleteReachesNothingOutsideTheSettingsDirectory) {
    // Files planted where a wrong mapping would lead. Without them a false result could simply
    // mean that nothing was there to delete.
    Put(root_ + "/x", "keep");
    Put(root_ + "/Vorn.ini", "keep");
    Put(work_ + "/Vorn.ini", "keep");
    Put(settings_ + "/Vorn.ini", "old");
    Put(work_ + "/Vorn.dat", "data");

    EXPECT_FALSE(DeleteFileA("C:\\windows\\..\\x"));
    EXPECT_FALSE(DeleteFileA("D:\\Users\\Vorn.ini"));
    EXPECT_FALSE(DeleteFileA("\\\\server\\Vorn.ini"));
    // An absolute path appended to the accepted prefix must not escape; the slashes in it make it
    // more than a plain name.
    EXPECT_FALSE(DeleteFileA(("C:\\windows\\" + root_ + "/Vorn.ini").c_str()));
    EXPECT_TRUE(fs::exists(root_ + "/x"));
    EXPECT_TRUE(fs::exists(root_ + "/Vorn.ini"));

    EXPECT_TRUE(FileOpensForReading("C:\\WINDOWS\\Vorn.ini"));
    EXPECT_TRUE(DeleteFileA("C:\\WINDOWS\\Vorn.ini"));
    EXPECT_FALSE(fs::exists(settings_ + "/Vorn.ini"));
    // The file of the same name in the current folder survives, so deletion went by the mapped
    // path and not by the bare name.
    EXPECT_TRUE(fs::exists(work_ + "/Vorn.ini"));
    EXPECT_FALSE(FileOpensForReading("C:\\WINDOWS\\Vorn.ini"));
    EXPECT_FALSE(DeleteFileA("C:\\WINDOWS\\Vorn.ini"));

    EXPECT_TRUE(DeleteFileA("Vorn.dat"));
    EXPECT_FALSE(fs::exists(work_ + "/Vorn.dat"));

    fs::create_directory(work_ + "/folder");
    EXPECT_FALSE(FileOpensForReading("folder"));
    // The folder is empty, so a call that also removes folders, as std::remove does, would succeed
    // and be noticed.
    EXPECT_FALSE(DeleteFileA("folder"));
}

TEST_F(WinApiTest, CurrentFolder) {
    EXPECT_EQ(GetCurrentDir().str(), work_);

    // Longer than a first guess at the buffer.
    const std::string deep =
        work_ + "/" + std::string(200, 'a') + "/" + std::string(200, 'b') + "/" + std::string(200, 'c');
    // Each name stays under the usual limit of 255 bytes, but together they make a path of more
    // than 600.
    fs::create_directories(deep);
    fs::current_path(deep);
    EXPECT_EQ(GetCurrentDir().str(), deep);

    fs::current_path("/");
    EXPECT_EQ(GetCurrentDir().str(), "/");

    // A folder removed under the program's feet has no name.
    fs::current_path(deep);
    // Deletes the tree in which the process is standing, after which the system can no longer name
    // its current folder.
    fs::remove_all(work_ + "/" + std::string(200, 'a'));
    EXPECT_TRUE(GetCurrentDir().IsEmpty());
}

// The result as a flag, its reason into `error`.
bool Outcome(const Result& result, AnsiString& error) {
    error = result.Error();
    return result.Ok();
}

TEST_F(WinApiTest, WholeFileReadTellsMissingFromUnreadable) {
    const std::string file = work_ + "/Vorn.dat";
    // The length is given because the text contains a NUL, where a plain literal would end. The CR
    // LF pair, the NUL and the 0xFF must all come back unchanged.
    const std::string bytes("a\r\n\0b\xff", 6);
    Put(file, bytes);
    FileBytes read = ReadWholeFile(file);
    EXPECT_TRUE(read.status.Ok());
    ASSERT_TRUE(read.bytes.has_value());
    EXPECT_EQ(*read.bytes, bytes);

    read = ReadWholeFile(work_ + "/absent");
    EXPECT_TRUE(read.status.Ok());  // no file is no failure
    EXPECT_FALSE(read.bytes.has_value());

    fs::create_directory(work_ + "/folder");
    read = ReadWholeFile(work_ + "/folder");
    EXPECT_FALSE(read.status.Ok());
    EXPECT_FALSE(read.status.Error().IsEmpty());
    EXPECT_FALSE(read.bytes.has_value());
}

// Nothing that is not a regular file of a sane size is read: a FIFO would
// hang the start, an endless device exhaust the memory.
TEST_F(WinApiTest, WholeFileReadRefusesWhatIsNoRegularFile) {
    ASSERT_EQ(mkfifo((work_ + "/fifo").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", work_ + "/zero");
    // The file type has to be judged behind the link; looking at the link itself would miss the
    // FIFO.
    fs::create_symlink(work_ + "/fifo", work_ + "/to-fifo");
    {
        std::ofstream(work_ + "/huge");
        fs::resize_file(work_ + "/huge", kMaxFileBytes + 1);  // sparse: costs no disk
        std::ofstream(work_ + "/largest");
        // Exactly kMaxFileBytes is still accepted, one byte more is not.
        fs::resize_file(work_ + "/largest", kMaxFileBytes);
    }
    // A link that leads nowhere counts as a missing file: success without bytes.
    fs::create_symlink(work_ + "/absent", work_ + "/dangling");
    struct Case {
        const char* name;
        bool ok;
        bool hasBytes;
    };
    // clang-format off
    const Case cases[] = {
        {"fifo",     false, false},
        {"zero",     false, false},
        {"to-fifo",  false, false},
        {"huge",     false, false},
        {"largest",  true,  true},
        {"dangling", true,  false},
    };
    // clang-format on
    for (const Case& c : cases) {
        const FileBytes read = ReadWholeFile(work_ + "/" + c.name);
        EXPECT_EQ(read.status.Ok(), c.ok) << c.name;
        EXPECT_EQ(read.bytes.has_value(), c.hasBytes) << c.name;
        if (!c.ok) {
            EXPECT_FALSE(read.status.Error().IsEmpty()) << c.name;
        }
    }
}

TEST_F(WinApiTest, AtomicWriteKeepsModeAndLinks) {
    AnsiString error;
    const std::string file = work_ + "/Vorn.dat";
    Put(file, "old");
    // The replacement is a new file, so its mode must be copied from the old one. 0640 differs
    // from the 0600 of a fresh mkstemp file and from the 0644 of a common umask, so neither can
    // pass by accident.
    chmod(file.c_str(), 0640);
    ASSERT_TRUE(Outcome(WriteFileAtomically(file, "new\r\n"), error)) << error.c_str();
    EXPECT_EQ(Get(file), "new\r\n");
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // A new file has no mode to inherit, so the umask decides: 0666 without 027 is 0640.
    const mode_t oldMask = umask(027);
    ASSERT_TRUE(Outcome(WriteFileAtomically(work_ + "/fresh", "x"), error));
    umask(oldMask);
    ASSERT_EQ(stat((work_ + "/fresh").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // A relative link, and a dangling one whose target the write creates.
    fs::create_directory(work_ + "/real");
    Put(work_ + "/real/target", "old");
    fs::create_symlink("real/target", work_ + "/link");
    fs::create_symlink("real/absent", work_ + "/dangling");
    ASSERT_TRUE(Outcome(WriteFileAtomically(work_ + "/link", "via link"), error)) << error.c_str();
    ASSERT_TRUE(Outcome(WriteFileAtomically("dangling", "made"), error)) << error.c_str();
    // Renaming onto the link's own path would replace the link. The write has to find the target
    // first and replace that.
    EXPECT_TRUE(fs::is_symlink(work_ + "/link"));
    EXPECT_TRUE(fs::is_symlink(work_ + "/dangling"));
    EXPECT_EQ(Get(work_ + "/real/target"), "via link");
    EXPECT_EQ(Get(work_ + "/real/absent"), "made");
    // Only the two targets remain, so no temporary is left in the folder where the links lead.
    EXPECT_EQ(Entries(work_ + "/real"), (std::vector<std::string>{"absent", "target"}));
}

TEST_F(WinApiTest, FailedAtomicWriteLeavesOldFileAndNoTemporary) {
    const std::string file = work_ + "/Vorn.dat";
    Put(file, "old content");
    fs::create_directory(work_ + "/folder");
    AnsiString error;

    // The disk is full: the write fails part way, after the temporary exists.
    {
        // Passing the file size limit raises SIGXFSZ, which ends the process by default. Ignored,
        // it lets the write fail with an error instead.
        void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit lim = old;
        // The new content has 20 bytes, so it cannot fit under the limit of 4. Only the soft limit
        // is lowered, which may be raised again without privileges.
        lim.rlim_cur = 4;
        setrlimit(RLIMIT_FSIZE, &lim);
        const bool ok = Outcome(WriteFileAtomically(file, "a longer new content"), error);
        // The limit is lifted before any check, since it would also hit a test report that is
        // written to a file.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(ok);
        EXPECT_FALSE(error.IsEmpty());
    }
    EXPECT_EQ(Get(file), "old content");

    // A regular file used as a folder, a folder as the target, and a parent that does not exist.
    for (const std::string& bad : {file + "/x", work_ + "/folder", root_ + "/missing/x"}) {
        error = "";
        EXPECT_FALSE(Outcome(WriteFileAtomically(bad, "new"), error)) << bad;
        EXPECT_FALSE(error.IsEmpty()) << bad;
    }
    EXPECT_EQ(Get(file), "old content");
    EXPECT_EQ(Entries(work_), (std::vector<std::string>{"Vorn.dat", "folder"}));
    EXPECT_TRUE(fs::is_empty(work_ + "/folder"));
}

// Another user's link in a shared, sticky folder must not carry the save to
// a file of the victim's; the user's own links keep working.
TEST_F(WinApiTest, AtomicWriteFollowsOnlyLinksTheKernelWouldFollow) {
    const uid_t other = 54321;  // no such user; the tests run as root
    const std::string shared = root_ + "/shared";
    const std::string open = root_ + "/open";
    fs::create_directory(shared);
    fs::create_directory(open);
    // Set with chmod because the umask would take bits from a newly created folder. 01777 is
    // writable by everyone with the sticky bit, like /tmp.
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(chmod(open.c_str(), 0777), 0);
    const std::string victim = root_ + "/notes.txt";

    struct Case {
        const char* name;
        std::string dir;
        bool othersLink;
        bool followed;
    };
    const Case cases[] = {
        {"another user's link in a sticky shared folder", shared, true, false},
        {"the user's own link there", shared, false, true},
        {"another user's link in a folder without the sticky bit", open, true, true},
    };
    for (const Case& c : cases) {
        Put(victim, "private");
        const std::string link = c.dir + "/Vorn.dat";
        // Removes the link of an earlier pass, not the file it leads to, and does nothing if there
        // is none.
        fs::remove(link);
        fs::create_symlink(victim, link);
        if (c.othersLink) {
            // lchown changes the owner of the link itself; chown would follow it and change the
            // victim file.
            ASSERT_EQ(lchown(link.c_str(), other, other), 0);
        }
        AnsiString error;
        EXPECT_EQ(Outcome(WriteFileAtomically(link, "saved"), error), c.followed) << c.name;
        EXPECT_EQ(Get(victim), c.followed ? "saved" : "private") << c.name;
        // The link must survive both outcomes, whether the write went through it or was refused.
        EXPECT_TRUE(fs::is_symlink(link)) << c.name;
        if (!c.followed) {
            EXPECT_FALSE(error.IsEmpty()) << c.name;
        }
    }
    EXPECT_EQ(Entries(shared), std::vector<std::string>{"Vorn.dat"}) << "no temporary left";
}

TEST_F(WinApiTest, AtomicWriteRefusesAPathThatBecameALinkSinceItWasRead) {
    const std::string file = work_ + "/Vorn.dat";
    const std::string a = work_ + "/a.txt", b = work_ + "/b.txt";
    Put(a, "A");
    Put(b, "B");
    struct Case {
        const char* name;
        // `before` sets up the path as it was when read; `after` is the change that happens
        // between reading and saving.
        std::function<void()> before, after;
        bool allowed;
    };
    // A save is refused if the path has become a link or now leads to another target. A link that
    // turned into a regular file is accepted, as the write then stays at the path itself.
    const Case cases[] = {
        {"regular file, then a link", [&] { Put(file, "old"); },
         [&] {
             fs::remove(file);
             fs::create_symlink(a, file);
         },
         false},
        {"absent, then a link", [] {}, [&] { fs::create_symlink(a, file); }, false},
        {"a link, then a link elsewhere", [&] { fs::create_symlink(a, file); },
         [&] {
             fs::remove(file);
             fs::create_symlink(b, file);
         },
         false},
        {"a link, unchanged", [&] { fs::create_symlink(a, file); }, [] {}, true},
        {"a link, then a regular file", [&] { fs::create_symlink(a, file); },
         [&] {
             fs::remove(file);
             Put(file, "x");
         },
         true},
        {"regular file, unchanged", [&] { Put(file, "old"); }, [] {}, true},
    };
    for (const Case& c : cases) {
        // Starts every case from the same state: an allowed case writes "saved" through the link
        // into a.txt.
        fs::remove(file);
        Put(a, "A");
        Put(b, "B");
        c.before();
        // Must run between the two steps, since the save compares this record with what it finds
        // at the path.
        const FileOrigin origin = ObserveFile(file);
        c.after();
        AnsiString error;
        EXPECT_EQ(Outcome(WriteFileAtomically(file, "saved", &origin), error), c.allowed) << c.name;
        if (!c.allowed) {
            // Neither the old target nor the new one may have been touched.
            EXPECT_EQ(Get(a), "A") << c.name;
            EXPECT_EQ(Get(b), "B") << c.name;
            EXPECT_FALSE(error.IsEmpty()) << c.name;
        }
    }
}

// The temporaries of saves killed half-way go at the next start; nothing
// else does.
TEST_F(WinApiTest, StaleTemporariesOfDeadSavesAreRemoved) {
    // The child exits at once, which yields the number of a process that has really ended. _exit
    // skips the cleanup inherited from the test program.
    const pid_t dead = fork();
    if (dead == 0) _exit(0);
    ASSERT_GT(dead, 0);
    // Until it is waited for, an ended child stays in the process table and its number still
    // counts as existing.
    waitpid(dead, nullptr, 0);
    const std::string d = std::to_string(dead);
    const std::string me = std::to_string(getpid());

    // A temporary is named with a dot, the file name, a dot, the process number, a dot and six
    // letters or digits.
    const std::vector<std::string> stale = {".Vorn.dat." + d + ".aB3xYz", ".Vorn.dat." + d + ".000000"};
    const std::vector<std::string> kept = {
        ".Vorn.dat.1.aB3xYz",           // pid 1 runs
        ".Vorn.dat." + me + ".aB3xYz",  // this process
        ".Vorn.dat." + d + ".aB3xY",    // five letters
        ".Vorn.dat." + d + ".aB3xYzz",  // seven
        ".Vorn.dat." + d + ".aB-xYz",   // not a letter or digit
        ".Vorn.dat.x" + d + ".aB3xYz",  // not a pid
        ".Vorn.dat..aB3xYz",            // no pid
        "Vorn.dat." + d + ".aB3xYz",    // not hidden
        ".Other.dat." + d + ".aB3xYz",  // another file's
        ".Vorn.dat." + d + ".other1",   // another user's (below)
        ".Vorn.dat." + d + ".dir001",   // a folder (below)
        ".Vorn.dat." + d + ".link01",   // a link (below)
        "Vorn.dat",
    };
    for (const auto& n : stale) Put(work_ + "/" + n, "x");
    for (const auto& n : kept) {
        if (n.find("dir001") != std::string::npos) fs::create_directory(work_ + "/" + n);
        else if (n.find("link01") != std::string::npos) fs::create_symlink("Vorn.dat", work_ + "/" + n);
        else Put(work_ + "/" + n, "x");
    }
    // The name fits the stale pattern completely, so the foreign owner is the only reason to keep
    // this file.
    ASSERT_EQ(chown((work_ + "/.Vorn.dat." + d + ".other1").c_str(), 54321, 54321), 0);

    RemoveStaleTemporaries("Vorn.dat");
    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(work_), expected);

    // Beside the file a link leads to, as well.
    fs::create_directory(root_ + "/synced");
    // The temporary is named after the link's target, notes.txt, and lies beside it, so the
    // cleanup has to resolve linked.dat first.
    Put(root_ + "/synced/.notes.txt." + d + ".qwerty", "x");
    fs::create_symlink(root_ + "/synced/notes.txt", work_ + "/linked.dat");
    RemoveStaleTemporaries("linked.dat");
    EXPECT_TRUE(fs::is_empty(root_ + "/synced"));
}

TEST_F(WinApiTest, FolderLockIsExclusiveAndDiesWithItsProcess) {
    std::string busy;
    {
        FolderLock first;
        ASSERT_TRUE(first.Acquire("Vorn.dat", busy));
        FolderLock second;
        // The second lock is refused within the same process too. A lock owned by the process as a
        // whole, such as an fcntl record lock, would let it through.
        EXPECT_FALSE(second.Acquire("Vorn.dat", busy));
        EXPECT_EQ(busy, fs::canonical(work_).string());
        // Another folder is another data file.
        FolderLock elsewhere;
        EXPECT_TRUE(elsewhere.Acquire(settings_ + "/Vorn.dat", busy));
        // A link into the locked folder from elsewhere is the same data file.
        fs::create_symlink(work_ + "/Vorn.dat", root_ + "/Vorn.dat");
        FolderLock viaLink;
        // The folder is taken from where the link leads, not from where the link lies.
        EXPECT_FALSE(viaLink.Acquire(root_ + "/Vorn.dat", busy));
    }
    // A holder that dies (even killed) leaves no lock behind.
    int ready[2];
    // The pipe makes the parent wait until the child has tried for the lock; otherwise the parent
    // could get there first.
    ASSERT_EQ(pipe(ready), 0);
    // Forked after the block above has ended, so the child inherits none of its locks.
    const pid_t child = fork();
    if (child == 0) {
        FolderLock held;
        std::string unused;
        const char ok = held.Acquire("Vorn.dat", unused) ? '1' : '0';
        if (write(ready[1], &ok, 1) != 1) _exit(1);
        // Holds the lock until the signal arrives. SIGKILL cannot be caught, so no destructor runs
        // and only the kernel's own cleanup can free the lock.
        pause();
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, '1');
    FolderLock mine;
    EXPECT_FALSE(mine.Acquire("Vorn.dat", busy));
    kill(child, SIGKILL);
    // kill may return before the child is gone. Waiting makes sure that its files are closed
    // before the lock is tried again.
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(mine.Acquire("Vorn.dat", busy));
    close(ready[0]);
    close(ready[1]);
}

}  // namespace
