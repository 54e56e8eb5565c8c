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
#include <unistd.h>

#include "platform/WinApi.h"

#include "tests/common/Sandbox.h"

namespace fs = std::filesystem;

namespace {

class WinApiTest : public ::testing::Test {
protected:
    static void Put(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string Get(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static std::vector<std::string> Entries(const std::string& dir) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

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
    const std::string nested = root_ + "/a/b/";
    xdg_.Set(nested);
    EXPECT_EQ(SettingsDirectory(), root_ + "/a/b");
    struct stat st;
    ASSERT_EQ(stat((root_ + "/a/b").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    home_.Set(root_);
    for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
        if (xdg) xdg_.Set(xdg);
        else xdg_.Unset();
        fs::remove_all(root_ + "/.config");
        EXPECT_EQ(SettingsDirectory(), root_ + "/.config") << (xdg ? xdg : "(unset)");
        EXPECT_TRUE(fs::is_directory(root_ + "/.config"));
    }
}

TEST_F(WinApiTest, WindowsPathsMapOnlyIntoTheSettingsDirectory) {
    struct Case { const char* windows; std::optional<std::string> mapped; };
    const std::string s = settings_;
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
    Put(root_ + "/x", "keep");
    Put(root_ + "/Vorn.ini", "keep");
    Put(work_ + "/Vorn.ini", "keep");
    Put(settings_ + "/Vorn.ini", "old");
    Put(work_ + "/Vorn.dat", "data");

    EXPECT_FALSE(DeleteFileA("C:\\windows\\..\\x"));
    EXPECT_FALSE(DeleteFileA("D:\\Users\\Vorn.ini"));
    EXPECT_FALSE(DeleteFileA("\\\\server\\Vorn.ini"));
    EXPECT_FALSE(DeleteFileA(("C:\\windows\\" + root_ + "/Vorn.ini").c_str()));
    EXPECT_TRUE(fs::exists(root_ + "/x"));
    EXPECT_TRUE(fs::exists(root_ + "/Vorn.ini"));

    EXPECT_TRUE(FileOpensForReading("C:\\WINDOWS\\Vorn.ini"));
    EXPECT_TRUE(DeleteFileA("C:\\WINDOWS\\Vorn.ini"));
    EXPECT_FALSE(fs::exists(settings_ + "/Vorn.ini"));
    EXPECT_TRUE(fs::exists(work_ + "/Vorn.ini"));
    EXPECT_FALSE(FileOpensForReading("C:\\WINDOWS\\Vorn.ini"));
    EXPECT_FALSE(DeleteFileA("C:\\WINDOWS\\Vorn.ini"));

    EXPECT_TRUE(DeleteFileA("Vorn.dat"));
    EXPECT_FALSE(fs::exists(work_ + "/Vorn.dat"));

    fs::create_directory(work_ + "/folder");
    EXPECT_FALSE(FileOpensForReading("folder"));
    EXPECT_FALSE(DeleteFileA("folder"));
}

TEST_F(WinApiTest, CurrentFolder) {
    EXPECT_EQ(GetCurrentDir().str(), work_);

    // Longer than a first guess at the buffer.
    const std::string deep = work_ + "/" + std::string(200, 'a') + "/" + std::string(200, 'b') + "/" +
                             std::string(200, 'c');
    fs::create_directories(deep);
    fs::current_path(deep);
    EXPECT_EQ(GetCurrentDir().str(), deep);

    fs::current_path("/");
    EXPECT_EQ(GetCurrentDir().str(), "/");

    // A folder removed under the program's feet has no name.
    fs::current_path(deep);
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

TEST_F(WinApiTest, AtomicWriteKeepsModeAndLinks) {
    AnsiString error;
    const std::string file = work_ + "/Vorn.dat";
    Put(file, "old");
    chmod(file.c_str(), 0640);
    ASSERT_TRUE(Outcome(WriteFileAtomically(file, "new\r\n"), error)) << error.c_str();
    EXPECT_EQ(Get(file), "new\r\n");
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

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
    EXPECT_TRUE(fs::is_symlink(work_ + "/link"));
    EXPECT_TRUE(fs::is_symlink(work_ + "/dangling"));
    EXPECT_EQ(Get(work_ + "/real/target"), "via link");
    EXPECT_EQ(Get(work_ + "/real/absent"), "made");
    EXPECT_EQ(Entries(work_ + "/real"), (std::vector<std::string>{"absent", "target"}));
}

TEST_F(WinApiTest, FailedAtomicWriteLeavesOldFileAndNoTemporary) {
    const std::string file = work_ + "/Vorn.dat";
    Put(file, "old content");
    fs::create_directory(work_ + "/folder");
    AnsiString error;

    // The disk is full: the write fails part way, after the temporary exists.
    {
        void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit lim = old;
        lim.rlim_cur = 4;
        setrlimit(RLIMIT_FSIZE, &lim);
        const bool ok = Outcome(WriteFileAtomically(file, "a longer new content"), error);
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(ok);
        EXPECT_FALSE(error.IsEmpty());
    }
    EXPECT_EQ(Get(file), "old content");

    for (const std::string& bad : {file + "/x", work_ + "/folder", root_ + "/missing/x"}) {
        error = "";
        EXPECT_FALSE(Outcome(WriteFileAtomically(bad, "new"), error)) << bad;
        EXPECT_FALSE(error.IsEmpty()) << bad;
    }
    EXPECT_EQ(Get(file), "old content");
    EXPECT_EQ(Entries(work_), (std::vector<std::string>{"Vorn.dat", "folder"}));
    EXPECT_TRUE(fs::is_empty(work_ + "/folder"));
}

}  // namespace
