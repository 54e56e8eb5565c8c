// The settings file "!Tessal.ini" (section "Vorn") and the removal of the
// older versions' "Vorn.ini", in a settings directory of the test's own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/Settings.h"
#include "platform/IniFiles.h"
#include "platform/Registry.h"

#include "tests/common/RowName.h"
#include "tests/common/Sandbox.h"

namespace {

// Tests reading, writing and cleaning up the settings without a window, using a form that keeps
// its position in plain fields and logs each placement. The fixture gives every test a fresh
// directory, names it in XDG_CONFIG_HOME and empties the registry store. A test then prepares
// files or registry values, calls ReadSettings, WriteSettings or RemoveLegacySettings, and looks
// at the form, the raw bytes or single keys. Keys are read back through TIniFile with the bare
// file name, so those reads depend on the environment variable as much as the tested functions do.
class TestForm : public MainWindowState {
public:
    // Neither value is a default (336 and 259), so a recorded placement shows whether the other
    // edge had been read yet.
    int left = -7, top = -7;
    // What the form held each time the window was placed.
    std::vector<std::string> placements;

    int WindowLeft() const override { return left; }
    int WindowTop() const override { return top; }
    // The entry is made after the new left is stored, with top and dispMode as they stand at that
    // moment. This turns the order of the reads into text a test can compare.
    void SetWindowLeft(int v) override {
        left = v;
        placements.push_back("left " + std::to_string(v) + " top " + std::to_string(top) + " dispMode " +
                             std::to_string(dispMode));
    }
    void SetWindowTop(int v) override {
        top = v;
        placements.push_back("top " + std::to_string(v) + " dispMode " + std::to_string(dispMode));
    }
};

const char kShellFolders[] = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

class SettingsTest : public ::testing::Test {
protected:
    // The store is reached through static functions and outlives a test, so it is emptied on both
    // sides: a Desktop value set by one test must not steer the next.
    void SetUp() override { RegistryStore::Clear(); }
    void TearDown() override { RegistryStore::Clear(); }

    std::string PathOf(const char* name) const { return dir_ + "/" + name; }
    void WriteFile(const char* name, const std::string& bytes) const {
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
    }
    std::string ReadFile(const char* name) const {
        std::ifstream in(PathOf(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string Value(const char* key) const {
        return TIniFile(kSettingsFileName).ReadString(kSettingsSection, key, "<none>").str();
    }

    // Members are initialised in the order declared: the directory must exist before dir_ takes
    // its path, and dir_ must be set before xdg_ passes it on. Reordering them would read an unset
    // member.
    sandbox::TempDir temp_{"vorn-settings"};
    const std::string dir_ = temp_.Path();
    sandbox::ScopedEnv xdg_{"XDG_CONFIG_HOME", dir_};
};

TEST_F(SettingsTest, DefaultsWithoutAFile) {
    auto form = std::make_unique<TestForm>();
    // The fields start away from their defaults, so the expectations below hold only if the read
    // really overwrites them.
    form->dispMode = 5;
    form->saveSettings = form->newFirst = 1;
    ReadSettings(*form);
    EXPECT_EQ(form->left, 336);
    EXPECT_EQ(form->top, 259);
    EXPECT_EQ(form->dispMode, 127);
    EXPECT_EQ(form->saveSettings, 0);
    EXPECT_EQ(form->newFirst, 0);
    EXPECT_EQ(form->lastSortKey, -1);
    EXPECT_EQ(form->notifyMoments, 1);
    // The window is placed as each edge is read, before the other keys.
    EXPECT_EQ(form->placements, (std::vector<std::string>{"left 336 top -7 dispMode 5", "top 259 dispMode 5"}));
    // Reading alone must not create the file.
    EXPECT_FALSE(std::filesystem::exists(PathOf(kSettingsFileName)));
}

TEST_F(SettingsTest, ReadsHexGarbageAndItsOwnSectionOnly) {
    // [Other] comes first with its own Left and DispMode, so a reader that ignored sections would
    // return 1 and 3. Hex is accepted with either case of the x: 0x64 is 6 * 16 + 4 = 100, and
    // 0X1F is 16 + 15 = 31.
    WriteFile(kSettingsFileName,
              "[Other]\r\nLeft=1\r\nDispMode=3\r\n"
              "[Vorn]\r\nLeft=0x64\r\nTop=abc\r\nDispMode=0X1F\r\nSaveOption=1\r\nPosition=5\r\nLSKey=-250\r\n");
    auto form = std::make_unique<TestForm>();
    ReadSettings(*form);
    EXPECT_EQ(form->left, 100);
    EXPECT_EQ(form->top, 259);  // not an integer: the default
    EXPECT_EQ(form->dispMode, 31);
    EXPECT_EQ(form->saveSettings, 1);
    EXPECT_EQ(form->newFirst, 1);  // any non-zero value is true
    EXPECT_EQ(form->lastSortKey, -250);
    EXPECT_EQ(form->notifyMoments, 1);  // missing: on
}

TEST_F(SettingsTest, NotifyIsReadAsABoolean) {
    // "0x0" parses as hex zero and so means off, while "abc" is no integer and falls back to the
    // default, which is on.
    for (const char* value : {"0", "1", "2", "0x0", "abc"}) {
        WriteFile(kSettingsFileName, std::string("[Vorn]\r\nNotify=") + value + "\r\n");
        auto form = std::make_unique<TestForm>();
        ReadSettings(*form);
        EXPECT_EQ(form->notifyMoments, std::string(value) == "0" || std::string(value) == "0x0" ? 0 : 1) << value;
    }
}

TEST_F(SettingsTest, WithoutSaveOptionOnlySaveOptionAndSortKeyAreWritten) {
    auto form = std::make_unique<TestForm>();
    form->left = 10;
    form->top = 20;
    form->dispMode = 3;
    form->newFirst = 1;
    form->notifyMoments = 0;
    form->saveSettings = 0;
    // 2.519 * 100 is 251.9, cut to 251 as the sort key.
    form->events[0].daysLeft = 2.519;
    WriteSettings(*form);
    EXPECT_EQ(Value("SaveOption"), "0");
    EXPECT_EQ(Value("LSKey"), "251");
    for (const char* key : {"Left", "Top", "DispMode", "Position", "Notify"}) EXPECT_EQ(Value(key), "<none>") << key;
    // Comparing whole bytes also pins the key order, the CRLF line ends and the absence of a blank
    // line.
    EXPECT_EQ(ReadFile(kSettingsFileName), "[Vorn]\r\nSaveOption=0\r\nLSKey=251\r\n");
}

TEST_F(SettingsTest, SaveOptionWritesEverythingAndKeepsTheRestOfTheFile) {
    const std::string other = "; comment\r\n[Other]\r\nKey=value\r\n\r\n";
    // Left=5 is there to be replaced by 10, while Unknown, a key the program does not use, has to
    // survive in the same section.
    WriteFile(kSettingsFileName, other + "[Vorn]\r\nLeft=5\r\nUnknown=x\r\n");
    auto form = std::make_unique<TestForm>();
    form->left = 10;
    form->top = -20;
    form->dispMode = 0;
    form->newFirst = 1;
    form->notifyMoments = 0;
    form->saveSettings = 1;
    form->events[0].daysLeft = -0.5;
    WriteSettings(*form);
    // The first other.size() bytes are compared raw, so the comment, the foreign section and the
    // blank line must stay exactly as they were.
    EXPECT_EQ(ReadFile(kSettingsFileName).substr(0, other.size()), other);
    EXPECT_EQ(Value("Unknown"), "x");

    // A second form starts from its own initial values, so what it shows afterwards came from the
    // file and not from the form that was saved.
    auto next = std::make_unique<TestForm>();
    ReadSettings(*next);
    EXPECT_EQ(next->left, 10);
    EXPECT_EQ(next->top, -20);
    EXPECT_EQ(next->dispMode, 0);
    EXPECT_EQ(next->saveSettings, 1);
    EXPECT_EQ(next->newFirst, 1);
    EXPECT_EQ(next->notifyMoments, 0);
    EXPECT_EQ(Value("Notify"), "0");
    EXPECT_EQ(next->lastSortKey, -50);

    // Turned off in a run: the next start keeps the last saved position.
    next->saveSettings = 0;
    // 999 must not reach the file: with saveSettings at 0 only SaveOption and LSKey are written,
    // so Left stays at the 10 saved above.
    next->left = 999;
    WriteSettings(*next);
    EXPECT_EQ(Value("Left"), "10");
    EXPECT_EQ(Value("SaveOption"), "0");
}

// One row: a number of days and the key expected for it, days * 100 without the fraction. For 1e12
// the product is 1e14, far outside int. Casting such a double to int is undefined in C++, so the
// limit has to be applied before the cast.
struct SortKeyCase {
    const char* name;
    double daysLeft;
    int key;
};

// clang-format off
const SortKeyCase kSortKeyCases[] = {
    {"positive",             2.519,  251},
    {"binary_just_below",    2.51,   250},  // 250.999... in binary
    {"below_one_hundredth",  0.009,  0},
    {"negative_toward_zero", -0.019, -1},
    {"negative",             -2.519, -251},
    {"clamped_high",         1e12,   INT_MAX},
    {"clamped_low",          -1e12,  INT_MIN},
};
// clang-format on

class SortKeyTest : public SettingsTest, public testing::WithParamInterface<SortKeyCase> {};

TEST_P(SortKeyTest, TruncatesTowardZeroAndClamps) {
    const SortKeyCase& c = GetParam();
    // The key is checked twice, straight from the function and then as the text in the file, so
    // that a save which computed or printed it differently would show.
    EXPECT_EQ(SortKey(c.daysLeft), c.key);
    auto form = std::make_unique<TestForm>();
    form->events[0].daysLeft = c.daysLeft;
    WriteSettings(*form);
    EXPECT_EQ(Value("LSKey"), std::to_string(c.key));
}

INSTANTIATE_TEST_SUITE_P(Table, SortKeyTest, testing::ValuesIn(kSortKeyCases), RowName<SortKeyCase>);

TEST_F(SettingsTest, UnwritableFileRaises) {
    // A directory under the file's name cannot be opened for writing by any user, root included,
    // which removed permission bits would not ensure.
    std::filesystem::create_directory(PathOf(kSettingsFileName));
    auto form = std::make_unique<TestForm>();
    EXPECT_THROW(WriteSettings(*form), EIniFileException);
}

TEST(LegacySettingsPath, DriveAndFirstFolder) {
    // Each row pairs a Desktop path with the old file's path, where an empty result means there is
    // none. The drive and the first folder are kept, so "D:\Users\name\Desktop" gives "D:\Users\".
    // With nothing but the drive's own backslash the file lies in the root. The last two rows
    // straddle the upper length limit: 3 + 252 = 255 bytes is accepted, 3 + 253 = 256 is not.
    const struct {
        std::string desktop;
        std::string legacy;
    } cases[] = {
        {"C:\\WINDOWS\\Desktop", "C:\\WINDOWS\\Vorn.ini"},
        {"D:\\Users\\name\\Desktop", "D:\\Users\\Vorn.ini"},
        {"C:\\windows\\test", "C:\\windows\\Vorn.ini"},  // the default
        {"C:\\Desktop", "C:\\Vorn.ini"},                 // no backslash after the drive
        {"C:\\", "C:\\Vorn.ini"},
        {"C:", ""},  // under 3 bytes: skipped
        {"", ""},
        {"C:\\" + std::string(252, 'x'), "C:\\Vorn.ini"},  // 255 bytes
        {"C:\\" + std::string(253, 'x'), ""},              // 256 bytes: skipped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desktop);
        EXPECT_EQ(LegacySettingsPath(c.desktop).str(), c.legacy);
    }
}

TEST_F(SettingsTest, RemovesTheLegacyFileBesideTheSettings) {
    // No Desktop value: "C:\windows\Vorn.ini", the settings directory here.
    WriteFile("Vorn.ini", "old");
    // The current settings file lies next to the old one, to show that only the old one goes.
    WriteFile(kSettingsFileName, "[Vorn]\r\n");
    RemoveLegacySettings();
    EXPECT_FALSE(std::filesystem::exists(PathOf("Vorn.ini")));
    EXPECT_TRUE(std::filesystem::exists(PathOf(kSettingsFileName)));
    RemoveLegacySettings();  // nothing left to remove: nothing happens

    // The same folder, now from the registry and in capitals, must lead to the settings directory
    // just as the built-in default does.
    RegistryStore::Set(kShellFolders, "Desktop", AnsiString("C:\\WINDOWS\\Desktop"));
    WriteFile("Vorn.ini", "old");
    RemoveLegacySettings();
    EXPECT_FALSE(std::filesystem::exists(PathOf("Vorn.ini")));

    // Another drive is no place this system has: the file here stays.
    RegistryStore::Set(kShellFolders, "Desktop", AnsiString("D:\\Users\\name\\Desktop"));
    WriteFile("Vorn.ini", "old");
    RemoveLegacySettings();
    EXPECT_TRUE(std::filesystem::exists(PathOf("Vorn.ini")));

    // A number where a string belongs raises an error; it is not treated like a missing value,
    // which would select the default folder.
    RegistryStore::Set(kShellFolders, "Desktop", std::uint32_t{1});
    EXPECT_THROW(RemoveLegacySettings(), ERegistryException);
}

TEST_F(SettingsTest, LegacyRemovalNeverLeavesTheSettingsFolder) {
    // The current folder sits two levels under a folder holding a Vorn.ini
    // that is not ours; relative Desktop paths would reach it.
    const std::string outer = dir_ + "/outer";
    std::filesystem::create_directories(outer + "/a/b");
    std::ofstream(outer + "/Vorn.ini") << "someone else's";
    std::ofstream(outer + "/a/b/Vorn.ini") << "someone else's";
    // The current folder belongs to the whole process, so it is kept here and put back before the
    // checks. Later tests would otherwise run inside a directory that goes away with this one.
    const auto oldCwd = std::filesystem::current_path();
    std::filesystem::current_path(outer + "/a/b");
    for (const char* desktop : {"..\\..\\x", "x\\Desktop", "ab\\Desktop", "..\\Desktop", "C:\\windows\\..\\x"}) {
        RegistryStore::Set(kShellFolders, "Desktop", AnsiString(desktop));
        // An exception here would fail the test too, so each of these paths has to be passed over
        // quietly.
        RemoveLegacySettings();
    }
    std::filesystem::current_path(oldCwd);
    EXPECT_TRUE(std::filesystem::exists(outer + "/Vorn.ini"));
    EXPECT_TRUE(std::filesystem::exists(outer + "/a/b/Vorn.ini"));
}

TEST_F(SettingsTest, SettingsFileThatBecameALinkIsNotWrittenThrough) {
    WriteFile(kSettingsFileName, "[Vorn]\r\nLeft=1\r\n");
    const std::string victim = dir_ + "/victim.txt";
    std::ofstream(victim) << "private";
    auto form = std::make_unique<TestForm>();
    ReadSettings(*form);
    // The regular file that was read is swapped for a link before the save, so the write cannot
    // rely on what the read found.
    std::filesystem::remove(PathOf(kSettingsFileName));
    std::filesystem::create_symlink(victim, PathOf(kSettingsFileName));
    // A try block is used instead of EXPECT_THROW because the exception's Reason is checked as
    // well.
    try {
        WriteSettings(*form);
        ADD_FAILURE() << "written through a link planted after reading";
    } catch (const EIniFileException& e) {
        EXPECT_FALSE(e.Reason.IsEmpty());
    }
    // Read through its own path, not the link, to show that the target still has its old content.
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "private");
}

}  // namespace
