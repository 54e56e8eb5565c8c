// The INI-file class: reading with the private-profile rules, and writes that
// leave every byte of other programs' settings alone.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

#include "platform/IniFiles.h"

#include "tests/common/FullDisk.h"
#include "tests/common/RowName.h"
#include "tests/common/Sandbox.h"

namespace fs = std::filesystem;

namespace {

// Runs TIniFile against real files on disk. A test writes raw bytes with Put, reads or writes
// through the class, then compares the returned value or the complete bytes from Get. The fixture
// points XDG_CONFIG_HOME at a temporary directory, so the bare name "!Tessal.ini" resolves to the
// path File() gives. gtest builds a new fixture for each test, so tests share no file. Put and Get
// use binary mode because many expectations turn on the exact CR and LF bytes.
class IniTest : public ::testing::Test {
protected:
    std::string File() const { return dir_ + "/!Tessal.ini"; }
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the next read. Opening truncates, so loops can put one case over another.
    void Put(const std::string& bytes) { std::ofstream(File(), std::ios::binary) << bytes; }
    // A file that cannot be opened also yields an empty string, so this alone cannot tell a
    // missing file from an empty one.
    std::string Get() const {
        std::ifstream in(File(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Directory order is unspecified; callers compare with a one-element list, where order cannot
    // matter.
    std::vector<std::string> DirEntries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        return names;
    }

    // Declaration order matters: dir_ takes its path from temp_ and xdg_ takes its value from
    // dir_. Destruction runs in reverse, so xdg_ goes before temp_.
    sandbox::TempDir temp_{"vorn-ini"};
    const std::string dir_ = temp_.Path();
    sandbox::ScopedEnv xdg_{"XDG_CONFIG_HOME", dir_};
};

TEST_F(IniTest, MissingFileSectionOrKeyGivesTheDefault) {
    TIniFile ini("!Tessal.ini");
    EXPECT_EQ(ini.Path(), File());
    EXPECT_EQ(ini.ReadInteger("Vorn", "Left", 336), 336);
    EXPECT_EQ(ini.ReadString("Vorn", "Left", "x"), AnsiString("x"));
    EXPECT_TRUE(ini.ReadBool("Vorn", "SaveOption", true));
    EXPECT_FALSE(fs::exists(File())) << "reading must not create the file";

    // The same ini object, built before the file existed, must see these bytes. Left exists only
    // under [Other], so finding it for Vorn would mean the search had crossed a section border.
    Put("[Other]\r\nLeft=1\r\n[Vorn]\r\nTop=2\r\n");
    EXPECT_EQ(ini.ReadInteger("Vorn", "Left", 336), 336);
    EXPECT_EQ(ini.ReadInteger("Nope", "Top", -1), -1);
    EXPECT_EQ(ini.ReadInteger("Vorn", "Top", -1), 2);
}

// No row holds the value -7 itself, so a result of -7 can only be the default.
struct IntegerValueCase {
    const char* name;
    const char* value;
    int expected;  // -7: the default, the value is no integer
};

// clang-format off
const IntegerValueCase kIntegerValueCases[] = {
    {"hex_lower",          "0x64",        100},
    {"hex_upper_prefix",   "0X1f",        31},
    {"hex_without_digits", "0x",          -7},
    {"letters",            "abc",         -7},
    {"blanks_around",      " 12 ",        12},
    {"negative",           "-5",          -5},
    {"double_quoted",      "\"42\"",      42},
    {"single_quoted",      "'8'",         8},
    {"mismatched_quotes",  "\"9'",        -7},
    {"empty",              "",            -7},
    {"trailing_letters",   "12abc",       -7},
    {"bad_hex_digit",      "0x1G",        -7},
    {"too_large",          "99999999999", -7},
};
// clang-format on

class IniIntegerValueTest : public IniTest, public testing::WithParamInterface<IntegerValueCase> {};

TEST_P(IniIntegerValueTest, ReadAsTheProfileFunctionsDo) {
    const IntegerValueCase& c = GetParam();
    Put(std::string("[Vorn]\r\nLeft=") + c.value + "\r\n");
    TIniFile ini("!Tessal.ini");
    EXPECT_EQ(ini.ReadInteger("Vorn", "Left", -7), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, IniIntegerValueTest, testing::ValuesIn(kIntegerValueCases), RowName<IntegerValueCase>);

// Where the value is a number, def is the opposite of expected, so returning the default by
// mistake fails the row. "yes" appears with both defaults to show that the default decides.
struct BoolValueCase {
    const char* name;
    const char* value;
    bool def;
    bool expected;
};

const BoolValueCase kBoolValueCases[] = {
    {"one", "1", false, true},
    {"zero", "0", true, false},
    {"other_number", "2", false, true},
    {"no_number_default_true", "yes", true, true},
    {"no_number_default_false", "yes", false, false},
    {"hex_zero", "0x0", true, false},
};

class IniBoolValueTest : public IniTest, public testing::WithParamInterface<BoolValueCase> {};

TEST_P(IniBoolValueTest, ReadAsTheProfileFunctionsDo) {
    const BoolValueCase& c = GetParam();
    Put(std::string("[Vorn]\r\nSaveOption=") + c.value + "\r\n");
    TIniFile ini("!Tessal.ini");
    EXPECT_EQ(ini.ReadBool("Vorn", "SaveOption", c.def), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, IniBoolValueTest, testing::ValuesIn(kBoolValueCases), RowName<BoolValueCase>);

TEST_F(IniTest, QuotedStringKeepsItsBlanks) {
    TIniFile ini("!Tessal.ini");
    // The outer quotes are dropped, while the two blanks on each side within them are kept.
    Put("[Vorn]\r\nName=\"  spaced  \"\r\n");
    EXPECT_EQ(ini.ReadString("Vorn", "Name", ""), AnsiString("  spaced  "));
}

TEST_F(IniTest, NamesMatchWithoutCaseAndBlanksFirstOneWins) {
    Put("; Left=1\r\n"
        "  [ vorn ]  \r\n"
        "  LEFT  =  7 \r\n"
        ";Top=5\r\n"
        "left=8\r\n"
        "[VORN]\r\n"
        "Top=9\r\n"
        "[ゾ]\r\n"
        "ア=1\r\n");
    TIniFile ini("!Tessal.ini");
    // The answer is 7: "; Left=1" is a comment, "LEFT  =  7" matches despite case and blanks, and
    // "left=8" comes too late.
    EXPECT_EQ(ini.ReadInteger("Vorn", "left", 0), 7);
    EXPECT_EQ(ini.ReadInteger(" Vorn ", " Left ", 0), 7);
    // Only the first section of that name is searched; a comment is no key.
    EXPECT_EQ(ini.ReadInteger("Vorn", "Top", -1), -1);
    // The second byte of ゾ is ']' and must not end the section name; that of
    // ア is 'A' and must not match the 'a' of ヂ.
    EXPECT_EQ(ini.ReadInteger("ゾ", "ア", 0), 1);
    EXPECT_EQ(ini.ReadInteger("ゾ", "ヂ", 0), 0);
}

TEST_F(IniTest, WriteChangesOnlyItsOwnLine) {
    const std::string before =
        "; shared by several programs\r\n"
        "[Tessal]\r\n"
        "Name=表示ソフト\r\n"
        "Plain=lf only\n"
        "\r\n"
        "[Vorn]\r\n"
        "  left = 1 \r\n"
        "Top=2\n"
        "\n"
        "[Zeta]\r\n"
        "x=\"q\"";
    Put(before);
    TIniFile ini("!Tessal.ini");
    // The key keeps the file's spelling, "left", not the caller's "Left", but its line loses the
    // indent and the blanks around the value. The line keeps its own ending: CRLF here, a bare LF
    // for Top below.
    ini.WriteInteger("Vorn", "Left", 100);
    ini.WriteInteger("VORN", "top", -3);
    const std::string expected =
        "; shared by several programs\r\n"
        "[Tessal]\r\n"
        "Name=表示ソフト\r\n"
        "Plain=lf only\n"
        "\r\n"
        "[Vorn]\r\n"
        "left=100\r\n"
        "Top=-3\n"
        "\n"
        "[Zeta]\r\n"
        "x=\"q\"";
    EXPECT_EQ(Get(), expected);
    EXPECT_EQ(ini.ReadInteger("Vorn", "Left", 0), 100);
    EXPECT_EQ(ini.ReadString("Tessal", "Name", ""), AnsiString("表示ソフト"));
}

TEST_F(IniTest, NewKeyFollowsTheLastKeyOfItsSection) {
    struct Case {
        const char* before;
        const char* after;
    };
    // The new line goes after the last key, or after the header if there is no key, and so ahead
    // of blank lines and comments. It ends in CRLF even in an LF file. An unterminated last line
    // is first closed with CRLF: "Left=1" becomes "Left=1\r\nSaveOption=1\r\n".
    const Case cases[] = {
        {"[Vorn]\r\nLeft=1\r\n\r\n; note\r\n[Other]\r\na=1\r\n",
         "[Vorn]\r\nLeft=1\r\nSaveOption=1\r\n\r\n; note\r\n[Other]\r\na=1\r\n"},
        {"[Vorn]\n; only a comment\n", "[Vorn]\nSaveOption=1\r\n; only a comment\n"},
        {"[Vorn]\r\nLeft=1", "[Vorn]\r\nLeft=1\r\nSaveOption=1\r\n"},
        {"[Vorn]", "[Vorn]\r\nSaveOption=1\r\n"},
    };
    TIniFile ini("!Tessal.ini");
    for (const Case& c : cases) {
        Put(c.before);
        ini.WriteBool("Vorn", "SaveOption", true);
        EXPECT_EQ(Get(), c.after) << "from [" << c.before << "]";
    }
}

TEST_F(IniTest, MissingSectionGoesAtTheEndAndMissingFileIsCreated) {
    TIniFile ini("!Tessal.ini");
    ini.WriteBool("Vorn", "SaveOption", false);
    EXPECT_EQ(Get(), "[Vorn]\r\nSaveOption=0\r\n");

    struct Case {
        const char* before;
        const char* after;
    };
    // The section is added without a blank line before it. Only the unterminated "x=1" gets an
    // extra CRLF; existing LF endings stay as they are.
    const Case cases[] = {
        {"[Other]\r\nx=1\r\n", "[Other]\r\nx=1\r\n[Vorn]\r\nLSKey=-1\r\n"},
        {"[Other]\r\nx=1", "[Other]\r\nx=1\r\n[Vorn]\r\nLSKey=-1\r\n"},
        {"[Other]\nx=1\n", "[Other]\nx=1\n[Vorn]\r\nLSKey=-1\r\n"},
    };
    for (const Case& c : cases) {
        Put(c.before);
        ini.WriteInteger("Vorn", "LSKey", -1);
        EXPECT_EQ(Get(), c.after) << "from [" << c.before << "]";
    }
    EXPECT_EQ(DirEntries(), std::vector<std::string>{"!Tessal.ini"}) << "a temporary was left behind";
}

TEST_F(IniTest, FailedWriteRaisesAndLeavesTheFileAsItWas) {
    const std::string before = "[Tessal]\r\nName=表示ソフト\r\n[Vorn]\r\nLeft=1\r\n";
    Put(before);
    TIniFile ini("!Tessal.ini");
    try {
        // Scoped to the try block: unwinding destroys it before the handler runs, so the checks
        // below work without it.
        FullDisk full(8);
        ini.WriteInteger("Vorn", "Left", 2);
        // Reached only if the write returns normally; without this line a missing exception would
        // pass unnoticed.
        ADD_FAILURE() << "no exception";
    } catch (const EIniFileException& e) {
        // The message carries the name as given to the constructor, not the resolved path.
        EXPECT_EQ(e.Message, AnsiString("!Tessal.ini に書き込めません"));
    }
    EXPECT_EQ(Get(), before);
    EXPECT_EQ(DirEntries(), std::vector<std::string>{"!Tessal.ini"}) << "a temporary was left behind";
}

TEST_F(IniTest, WriteToAPlaceThatCannotHoldTheFileRaises) {
    Put("not a folder");
    TIniFile underFile(File() + "/x.ini");  // parent is a regular file
    EXPECT_THROW(underFile.WriteString("Vorn", "Left", "1"), EIniFileException);

    // Here the target itself is a directory. The write must raise and must not replace it.
    fs::create_directory(dir_ + "/folder.ini");
    TIniFile folder(dir_ + "/folder.ini");
    EXPECT_THROW(folder.WriteString("Vorn", "Left", "1"), EIniFileException);
    EXPECT_TRUE(fs::is_directory(dir_ + "/folder.ini"));

    // The Windows directory stands for the settings directory; other drives
    // are out of reach.
    EXPECT_EQ(TIniFile("C:\\WINDOWS\\!Tessal.ini").Path(), File());
    // An unreachable path is an error only for writing; reading falls back to the default, as with
    // a missing file.
    TIniFile elsewhere("D:\\Vorn\\x.ini");
    EXPECT_EQ(elsewhere.ReadInteger("Vorn", "Left", 336), 336);
    EXPECT_THROW(elsewhere.WriteString("Vorn", "Left", "1"), EIniFileException);
    EXPECT_EQ(Get(), "not a folder");
}

}  // namespace

namespace {

TEST_F(IniTest, ALoneCarriageReturnEndsALine) {
    struct Case {
        const char* name;
        const char* before;
        const char* after;
    };
    // SaveOption is changed in place and keeps its lone CR, while the added LSKey line ends in
    // CRLF. In the last case the first write appends the section and the second finds it there.
    const Case cases[] = {
        {"last line ends in a lone CR", "[Vorn]\r\nSaveOption=1\r", "[Vorn]\r\nSaveOption=0\rLSKey=0\r\n"},
        {"CR-only file", "[Vorn]\rSaveOption=1\rLeft=5\r", "[Vorn]\rSaveOption=0\rLeft=5\rLSKey=0\r\n"},
        {"CR-only file, other section only", "[Other]\rx=1\r", "[Other]\rx=1\r[Vorn]\r\nSaveOption=0\r\nLSKey=0\r\n"},
    };
    TIniFile ini("!Tessal.ini");
    for (const Case& c : cases) {
        Put(c.before);
        ini.WriteBool("Vorn", "SaveOption", false);
        ini.WriteInteger("Vorn", "LSKey", 0);
        EXPECT_EQ(Get(), c.after) << c.name;
        // The defaults here and below differ from the values written, so a failed lookup cannot
        // pass.
        EXPECT_FALSE(ini.ReadBool("Vorn", "SaveOption", true)) << c.name;
        EXPECT_EQ(ini.ReadInteger("Vorn", "LSKey", -1), 0) << c.name;
    }
    Put("[Vorn]\rLeft=5\rTop=6\r");
    EXPECT_EQ(ini.ReadInteger("Vorn", "Left", 0), 5);
    EXPECT_EQ(ini.ReadInteger("Vorn", "Top", 0), 6);
}

TEST_F(IniTest, ADefaultLosesItsTrailingBlanks) {
    TIniFile ini("!Tessal.ini");
    // Only the end is trimmed, tab included; the two leading blanks stay. The next two checks
    // cover a missing key and a missing section.
    EXPECT_EQ(ini.ReadString("Vorn", "Name", "  x \t "), AnsiString("  x"));  // no file
    Put("[Vorn]\r\nOther=1\r\n");
    EXPECT_EQ(ini.ReadString("Vorn", "Name", "y  "), AnsiString("y"));
    EXPECT_EQ(ini.ReadString("Nope", "Name", "z "), AnsiString("z"));
}

}  // namespace
