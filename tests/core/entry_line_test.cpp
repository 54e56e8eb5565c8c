// What the editor may store as one line of the data file, and the texts the
// line and the list's row are made of.
#include <gtest/gtest.h>

#include <string>

#include "core/EntryLine.h"
#include "platform/SysUtils.h"

#include "tests/common/RowName.h"

namespace {

// One set of texts from the editor and the verdict on it; `mentions` counts only where the row is
// refused.
struct RefuseCase {
    const char* name;
    std::string nameText, option, duration;
    // Decides how strictly the name is judged. A name marked AsStored passes with a tab or odd
    // bytes in it, but the length limit and the check of the option still apply.
    NameOrigin origin;
    bool refused;
    const char* mentions;  // a part of the message (CP932 bytes)
};

constexpr NameOrigin kTyped = NameOrigin::Typed;
constexpr NameOrigin kAsStored = NameOrigin::AsStored;
// 230 bytes, the longest name that fits beside option "Y" and duration "60". Date, time and their
// two commas take 20 bytes, and ",Y,60" takes 5, so 20 + 230 + 5 = 255. One more byte has to be
// refused.
const std::string kLongestName(255 - 22 - 1 - 2, 'n');

// clang-format off
const RefuseCase kRefuseCases[] = {
    {"plain",                      "Birthday",                           "Y",                                  "60",          kTyped,    false, ""},
    {"japanese_name",              "\x92\x61\x90\xb6\x93\xfa",           "B",                                  "0",           kTyped,    false, ""},
    {"comma_in_name",              "a,b",                                "Y",                                  "60",          kTyped,    true,  "名称"},
    {"comma_in_option",            "a",                                  "Y,",                                 "60",          kTyped,    true,  "定期オプション"},
    {"comma_in_duration",          "a",                                  "Y",                                  "6,0",         kTyped,    true,  "連続指定"},
    {"line_break_in_name",         "a\nb",                               "Y",                                  "60",          kTyped,    true,  "改行"},
    {"name_at_the_limit",          kLongestName,                         "Y",                                  "60",          kTyped,    false, ""},
    {"name_one_past_the_limit",    kLongestName + "n",                   "Y",                                  "60",          kTyped,    true,  "255"},
    {"boxes_at_their_bounds",      std::string(kNameBoxMaxBytes, 'n'),   std::string(kOptionBoxMaxBytes, 'Y'), "-2147483648", kTyped,    false, ""},
    // The file's own name, untouched: bytes that are no valid CP932 (a lead
    // byte before a DEL, a tab) go back as they came; only its length counts.
    {"stored_name_with_odd_bytes", "a\x81\x7f\tb",                       "Y",                                  "60",          kAsStored, false, ""},
    {"typed_name_with_odd_bytes",  "a\x81\x7f\tb",                       "Y",                                  "60",          kTyped,    true,  "制御文字"},
    {"stored_name_too_long",       kLongestName + "n",                   "Y",                                  "60",          kAsStored, true,  "255"},
    {"stored_name_comma_in_option", "a\t",                               "Y,",                                 "60",          kAsStored, true,  "定期オプション"},
};
// clang-format on

class RefuseEntry : public testing::TestWithParam<RefuseCase> {};

// An empty answer means the texts may be stored; anything else is the reason they may not.
TEST_P(RefuseEntry, Table) {
    const RefuseCase& c = GetParam();
    const AnsiString why = RefuseEntryTexts(c.nameText, c.option, c.duration, c.origin);
    // Comparing the two flags catches a wrong refusal as well as a missing one, and prints the
    // reason given.
    EXPECT_EQ(!why.IsEmpty(), c.refused) << why.str();
    if (c.refused) {
        // Only a fragment is looked for, enough to show that the right field or rule was named
        // while the rest of the wording stays free.
        EXPECT_NE(why.str().find(AnsiString(c.mentions).str()), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RefuseEntry, testing::ValuesIn(kRefuseCases), RowName<RefuseCase>);

// The fields go in as they are: the blank option survives as a single space between its commas and
// is not trimmed away.
TEST(EntryLine, FiveFieldsJoinedByCommas) {
    EXPECT_EQ(BuildEntryLine("2001/05/03", "07:08:09", "name", " ", "0").str(), "2001/05/03,07:08:09,name, ,0");
}

// The line keeps the file's separators in every locale; only the display
// of a moment follows the regional settings.
struct DateTextCase {
    const char* name;
    // These vary from row to row while the expected texts stay the same, which is the point of the
    // table.
    char dateSeparator, timeSeparator;
    const char* date;
    const char* time;
};

// clang-format off
const DateTextCase kDateTextCases[] = {
    {"japanese",          '/', ':', "2001/05/03", "07:08:09"},
    {"dotted_separators", '.', '.', "2001/05/03", "07:08:09"},
    {"dashed_date",       '-', ':', "2001/05/03", "07:08:09"},
};
// clang-format on

class EntryDateTimeText : public testing::TestWithParam<DateTextCase> {
protected:
    // Only the restoring is shared; each row installs its own settings in the test body.
    void TearDown() override { SetRegionalSettings(before_); }
    const RegionalSettings before_ = GetRegionalSettings();
};

TEST_P(EntryDateTimeText, KeepsTheFileSeparators) {
    const DateTextCase& c = GetParam();
    // Starts from the Japanese settings and changes the separators alone, so a difference in the
    // result can come from nothing else.
    RegionalSettings rs = JapaneseRegionalSettings();
    rs.DateSeparator = c.dateSeparator;
    rs.TimeSeparator = c.timeSeparator;
    SetRegionalSettings(rs);
    // Month, day, hour, minute and second are all below ten, so the expected texts also prove the
    // leading zeros.
    const TDateTime moment = EncodeDate(2001, 5, 3) + EncodeTime(7, 8, 9, 0);
    EXPECT_EQ(EntryDateText(moment).str(), c.date);
    EXPECT_EQ(EntryTimeText(moment).str(), c.time);
}

INSTANTIATE_TEST_SUITE_P(Table, EntryDateTimeText, testing::ValuesIn(kDateTextCases), RowName<DateTextCase>);

struct OptionCellCase {
    const char* name;
    char option;
    // Kept as text, because the cell shows the duration exactly as it was written; "007" would not
    // become 7.
    const char* duration;
    const char* cell;
};

// clang-format off
const OptionCellCase kOptionCellCases[] = {
    {"yearly",       'Y',  "60",   "Y,60"},
    {"once",         ' ',  "0",    " ,0"},
    {"empty_option", '\0', "1440", ",1440"},
};
// clang-format on

class OptionCell : public testing::TestWithParam<OptionCellCase> {};

// Runs both steps together. The option '\0' must become an empty text and not a zero byte, which
// would make the result one byte longer than ",1440" and fail the comparison.
TEST_P(OptionCell, OptionCommaDuration) {
    const OptionCellCase& c = GetParam();
    EXPECT_EQ(OptionCellText(OptionText(c.option), c.duration).str(), c.cell);
}

INSTANTIATE_TEST_SUITE_P(Table, OptionCell, testing::ValuesIn(kOptionCellCases), RowName<OptionCellCase>);

// The editor writes an option text of several letters whole into the cell.
TEST(EntryLine, OptionCellKeepsAWholeOptionText) { EXPECT_EQ(OptionCellText("YM", "007").str(), "YM,007"); }

struct UnstorableCase {
    const char* name;
    // A whole code point, wide enough for characters beyond 16 bits such as U+1F600.
    char32_t character;
    // The code is written in capital hex digits, padded to at least four (00A5). Four of the rows
    // name a look-alike that can be stored; the emoji has none and gets the general advice.
    const char* message;
};

// clang-format off
const UnstorableCase kUnstorableCases[] = {
    {"emoji",      0x1F600, "名称の文字 U+1F600 はデータファイルに保存できません（シフトJISにない文字です）。別の文字に置き換えてください。"},
    {"yen_sign",   0x00A5,  "名称の文字 U+00A5 はデータファイルに保存できません（シフトJISにない文字です）。全角の「￥」に置き換えてください。"},
    {"overline",   0x203E,  "名称の文字 U+203E はデータファイルに保存できません（シフトJISにない文字です）。全角の「￣」に置き換えてください。"},
    {"em_dash",    0x2014,  "名称の文字 U+2014 はデータファイルに保存できません（シフトJISにない文字です）。「―」に置き換えてください。"},
    {"wave_dash",  0x301C,  "名称の文字 U+301C はデータファイルに保存できません（シフトJISにない文字です）。全角の「～」に置き換えてください。"},
};
// clang-format on

class Unstorable : public testing::TestWithParam<UnstorableCase> {};

// The first argument is the field's label, which opens the message.
TEST_P(Unstorable, NamesTheCharacterAndWhatToTypeInstead) {
    const UnstorableCase& c = GetParam();
    EXPECT_EQ(UnstorableCharacterMessage("名称", c.character), AnsiString(c.message));
}

INSTANTIATE_TEST_SUITE_P(Table, Unstorable, testing::ValuesIn(kUnstorableCases), RowName<UnstorableCase>);

}  // namespace
