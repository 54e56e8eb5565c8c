// What the editor may store as one line of the data file.
#include <gtest/gtest.h>

#include <string>

#include "core/EntryLine.h"

namespace {

struct RefuseCase {
    const char* name;
    std::string nameText, option, duration;
    bool refused;
    const char* mentions;  // a part of the message (CP932 bytes)
};

const RefuseCase kRefuseCases[] = {
    {"plain", "Birthday", "Y", "60", false, ""},
    {"japanese_name", "\x92\x61\x90\xb6\x93\xfa", "B", "0", false, ""},
    {"comma_in_name", "a,b", "Y", "60", true, "名称"},
    {"comma_in_option", "a", "Y,", "60", true, "定期オプション"},
    {"comma_in_duration", "a", "Y", "6,0", true, "連続指定"},
    {"line_break_in_name", "a\nb", "Y", "60", true, "改行"},
    {"name_at_the_limit", std::string(255 - 22 - 1 - 2, 'n'), "Y", "60", false, ""},
    {"name_one_past_the_limit", std::string(255 - 22 - 1 - 2 + 1, 'n'), "Y", "60", true, "255"},
    {"boxes_at_their_bounds", std::string(kNameBoxMaxBytes, 'n'), std::string(kOptionBoxMaxBytes, 'Y'), "-2147483648",
     false, ""},
};

class RefuseEntry : public testing::TestWithParam<RefuseCase> {};

TEST_P(RefuseEntry, Table) {
    const RefuseCase& c = GetParam();
    const AnsiString why = RefuseEntryTexts(c.nameText, c.option, c.duration);
    EXPECT_EQ(!why.IsEmpty(), c.refused) << why.str();
    if (c.refused) {
        EXPECT_NE(why.str().find(AnsiString(c.mentions).str()), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RefuseEntry, testing::ValuesIn(kRefuseCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(EntryLine, FiveFieldsJoinedByCommas) {
    EXPECT_EQ(BuildEntryLine("2001/05/03", "07:08:09", "name", " ", "0").str(), "2001/05/03,07:08:09,name, ,0");
}

}  // namespace
