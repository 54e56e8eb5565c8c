// The event editor: 決定 on an unchanged and a changed entry, new entries,
// the option rules, durations, 中止, and the texts a line cannot hold.
#include "tests/ui/EventsFixture.h"

#include "core/EntryLine.h"

using ui_test::Utf8;

namespace {

// All three starts lie after the fixture's clock of 10 May 2024. Row 0 is the event the main
// window shows after start-up, so Xmas, 18:00:00, Y and 60 are what 新規 fills in, and Xmas is the
// name a cancelled edit goes back to.
const std::vector<std::string> kThree = {"2024/12/24,18:00:00,Xmas,Y,60", "2030/01/01,00:00:00,New, ,0",
                                         "2025/03/01,09:30:00,Pay,M,15"};

}  // namespace

class EditorTest : public EventsTest {
protected:
    // A failed ASSERT in here, or in the helpers it calls, returns from that helper alone; the
    // test body runs on with the failure recorded.
    void OpenEntry(int row) {
        OpenList();
        SelectRow(row);
        ui_test::Click(Form3->Button1);
        ASSERT_TRUE(Form2->Visible());
        ASSERT_TRUE(Form2->Active());
    }
    // No row is selected, since the boxes are filled from the current event. They are not empty,
    // so a test that wants another name has to use Retype; AppendTo would lengthen the old one.
    void OpenNew() {
        OpenList();
        ui_test::Click(Form3->Button3);
        ASSERT_TRUE(Form2->Visible());
    }
    // The click says nothing about success: a refused entry leaves the editor visible, so callers
    // look at Form2 or at the message boxes.
    void Accept() { ui_test::Click(Form2->Button1); }
};

// An untouched entry still takes the full path to the main window: its option, duration and start
// replace those of Xmas, while dataChanged stays 0 and the line keeps its bytes.
TEST_F(EditorTest, UnchangedEntryBecomesCurrentAndNothingIsWritten) {
    StartWith(kThree);
    OpenEntry(2);
    // The editor is placed from the main window's corner, although the list opened it.
    EXPECT_EQ(Form2->Left(), Form1->Left() + 48);
    EXPECT_EQ(Form2->Top(), Form1->Top() + 48);
    EXPECT_EQ(Utf8(Form2->ComboBox1->Text()), "M");
    EXPECT_EQ(Utf8(Form2->Edit2->Text()), "15");
    // The first picker holds the whole start, time of day included, not just the date it is there
    // to change.
    EXPECT_EQ(FormatDateTime("yyyy/mm/dd hh:nn:ss", Form2->DateTimePicker1->DateTime()).str(), "2025/03/01 09:30:00");
    EXPECT_TRUE(Form2->Edit1->Focused());
    Accept();
    EXPECT_FALSE(Form2->Visible());
    EXPECT_FALSE(Form3->Visible());
    EXPECT_TRUE(Form1->Active());
    EXPECT_EQ(Form1->dataChanged, 0);
    EXPECT_EQ(Form1->events[2].line.str(), "2025/03/01,09:30:00,Pay,M,15");
    EXPECT_EQ(Form1->currentOption, 'M');
    EXPECT_EQ(Form1->currentDuration, 15);
    // A monthly event whose start lies ahead stays at its start.
    EXPECT_EQ(FormatDateTime("yyyy/mm/dd hh:nn", Form1->startTime).str(), "2025/03/01 09:30");
    EXPECT_TRUE(Form1->Timer1->Enabled());
    ui_test::Tick(Form1->Timer1);
    EXPECT_EQ(Utf8(Form1->Label1->Caption()), "Pay");
}

TEST_F(EditorTest, ChangedNameRewritesTheEntryInPlace) {
    StartWith(kThree);
    OpenEntry(1);
    AppendTo(Form2->Edit1, "Year");
    Accept();
    EXPECT_EQ(Form1->eventCount, 3);
    EXPECT_EQ(Form1->events[1].line.str(), "2030/01/01,00:00:00,NewYear, ,0");
    EXPECT_EQ(Utf8(Form1->events[1].name), "NewYear");
    EXPECT_EQ(Row(1), "NewYear|2030/01/01|00:00:00| ,0");
    EXPECT_EQ(Form1->dataChanged, 1);
    EXPECT_EQ(Form1->sortNeeded, 1);
    EXPECT_EQ(Utf8(Form1->Label1->Caption()), "NewYear");
    // The file is compared whole after the close, so rows 0 and 2 have to come back byte for byte
    // and in their places, not just the edited row 1.
    CloseProgram();
    EXPECT_EQ(ReadFile("Vorn.dat"), Crlf({kThree[0], "2030/01/01,00:00:00,NewYear, ,0", kThree[2]}));
}

TEST_F(EditorTest, NewEntryGoesToTheEndOrToTheTop) {
    for (int newFirst : {0, 1}) {
        SCOPED_TRACE(newFirst);
        // Both files are written anew in each round, so the second starts from three entries again
        // and not from the four the first one ended with.
        StartWith(kThree, "[Vorn]\r\nPosition=" + std::to_string(newFirst) + "\r\n");
        ASSERT_EQ(Form1->newFirst, newFirst);
        OpenNew();
        Retype(Form2->Edit1, "Added");
        Accept();
        EXPECT_EQ(Form1->eventCount, 4);
        // With Position=1 the new entry takes index 0 and the others move down by one; with 0 it
        // takes index 3 and nothing moves.
        if (newFirst) {
            EXPECT_EQ(Names(), "Added Xmas New Pay");
            EXPECT_EQ(Form3->StringGrid1->Row(), 0);
        } else {
            EXPECT_EQ(Names(), "Xmas New Pay Added");
        }
        EXPECT_EQ(GridNames(), Names());
        EXPECT_EQ(Form1->dataChanged, 1);
        EXPECT_EQ(Form1->sortNeeded, 1);
        EndProgram();
    }
}

// The editor opens with the name selected, and Tab selects what it reaches:
// typing replaces a box's text instead of going in front of it.
TEST_F(EditorTest, TypingReplacesTheTextOfABoxTheFocusCameTo) {
    StartWith(kThree);
    // Both rounds run in one program: 中 止 leaves the list open, and the second OpenList clicks the
    // main window's button with the list already showing.
    for (bool fresh : {true, false}) {
        SCOPED_TRACE(fresh ? "new entry" : "existing entry");
        if (fresh) {
            OpenNew();
        } else {
            OpenEntry(2);
        }
        ASSERT_TRUE(Form2->Edit1->Focused());
        ui_test::TypeText(Form2->Edit1, u8"チーム旅行");
        EXPECT_EQ(Utf8(Form2->Edit1->Text()), u8"チーム旅行");
        // The key goes to the form and not to a box, because the focus is somewhere else after
        // each press. A change of the tab order changes the count of three.
        for (int i = 0; i < 3; ++i) ui_test::PressKey(Form2, Qt::Key_Tab);
        ASSERT_TRUE(Form2->Edit2->Focused());
        // Were the old text not selected, typing in front of it would give 4560 in the first round
        // (60 from the current event) and 4515 in the second (15 from row 2).
        ui_test::TypeText(Form2->Edit2, "45");
        EXPECT_EQ(Utf8(Form2->Edit2->Text()), "45");
        ui_test::Click(Form2->Button2);  // 中 止
        ASSERT_TRUE(Form3->Active());
    }
}

// Asked for a new entry and given nothing to change, 決定 still adds it: a
// silent nothing would look like success.
TEST_F(EditorTest, NewEntryWithNothingChangedIsAdded) {
    StartWith(kThree);
    OpenNew();
    EXPECT_EQ(Utf8(Form2->Edit1->Text()), "Xmas");
    EXPECT_EQ(Utf8(Form2->Edit2->Text()), "60");  // the current event's, as 新規 filled it
    Accept();
    EXPECT_EQ(Form1->eventCount, 4);
    // The new line equals row 0 byte for byte: a duplicate of an existing entry is stored as an
    // entry of its own.
    EXPECT_EQ(Form1->events[3].line.str(), "2024/12/24,18:00:00,Xmas,Y,60");
    EXPECT_EQ(Form1->dataChanged, 1);
}

TEST_F(EditorTest, AnniversaryTypedAsBDisablesTimeAndDurationAtOnce) {
    StartWith(kThree);
    OpenEntry(0);
    // Nothing but typing happens before the next two checks, so the boxes must be disabled by the
    // change of the option text and not by 決定.
    Retype(Form2->ComboBox1, "b");
    EXPECT_FALSE(Form2->DateTimePicker2->Enabled());
    EXPECT_FALSE(Form2->Edit2->Enabled());
    Accept();
    // Three fields differ from what was in the boxes: 18:00:00 became 00:00:00, 60 became 0, and
    // the typed b was stored as a capital.
    EXPECT_EQ(Form1->events[0].line.str(), "2024/12/24,00:00:00,Xmas,B,0");
    EXPECT_EQ(Row(0), "Xmas|2024/12/24|00:00:00|B,0");
    EXPECT_EQ(Utf8(Form2->ComboBox1->Text()), "B");
    EXPECT_EQ(Form1->currentOption, 'B');
}

// The line keeps the whole typed text in capitals while the parsed option is its first character:
// "ym" is stored as "YM" and counts as 'Y'. In a refused case stored and parsed are not looked at.
struct OptionCase {
    const char* name;
    const char* typed;
    bool refused;
    const char* stored;  // the line's fourth field
    char parsed;
};

// clang-format off
const OptionCase kOptions[] = {
    {"lower_y",     "y",  false, "Y",  'Y'},
    {"space",       " ",  false, " ",  ' '},
    {"two_letters", "ym", false, "YM", 'Y'},
    {"unknown",     "x",  true,  "",   0},
    {"empty",       "",   true,  "",   0},
};
// clang-format on

class EditorOptions : public EditorTest, public testing::WithParamInterface<OptionCase> {};

TEST_P(EditorOptions, CheckedByTheFirstCharacter) {
    const OptionCase& c = GetParam();
    StartWith(kThree);
    OpenEntry(1);
    Retype(Form2->ComboBox1, c.typed);
    // Typing an empty string sends no key, so Retype would leave the old option standing, merely
    // selected; Backspace then deletes the selection.
    if (!*c.typed) ui_test::PressKey(Form2->ComboBox1, Qt::Key_Backspace);
    // Made after the typing, so that what it records comes from 決定.
    ui_test::MessageBoxWatcher boxes;
    Accept();
    if (c.refused) {
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, u8"定期オプションの指定が間違っています。");
        EXPECT_TRUE(Form2->Visible());
        // The capitals appear in the box even when the option is refused: a typed x stands there
        // as X.
        EXPECT_EQ(Utf8(Form2->ComboBox1->Text()), std::string(c.typed) == "x" ? "X" : "");
        EXPECT_EQ(Form1->events[1].line.str(), kThree[1]);
        EXPECT_EQ(Form1->dataChanged, 0);
    } else {
        EXPECT_TRUE(boxes.Boxes().empty());
        EXPECT_EQ(Form1->events[1].line.str(), std::string("2030/01/01,00:00:00,New,") + c.stored + ",0");
        EXPECT_EQ(Form1->events[1].option, c.parsed);
        EXPECT_EQ(Row(1), std::string("New|2030/01/01|00:00:00|") + c.stored + ",0");
    }
}

// The lambda's result becomes part of the test's name, for which gtest takes only letters, digits
// and underscores and wants no duplicates. The name field of a new row has to keep to that, here
// and in the tables below.
INSTANTIATE_TEST_SUITE_P(Table, EditorOptions, testing::ValuesIn(kOptions),
                         [](const auto& i) { return std::string(i.param.name); });

// A refused 決定 keeps what the user typed, and the change is still seen as
// a change when they try again.
TEST_F(EditorTest, RefusedOptionKeepsTheTypedNameAndDuration) {
    StartWith(kThree);
    OpenEntry(1);
    AppendTo(Form2->Edit1, "!");
    Retype(Form2->Edit2, "45");
    Retype(Form2->ComboBox1, "q");
    {
        ui_test::MessageBoxWatcher boxes;
        Accept();
        ASSERT_EQ(boxes.Boxes().size(), 1u);
    }
    EXPECT_TRUE(Form2->Active());
    EXPECT_EQ(Utf8(Form2->Edit1->Text()), "New!");
    EXPECT_EQ(Utf8(Form2->Edit2->Text()), "45");
    // Only the option is typed again. "New!" and 45 in the stored line can therefore come from
    // nowhere but the boxes as the refused attempt left them.
    Retype(Form2->ComboBox1, " ");
    Accept();
    EXPECT_EQ(Form1->events[1].line.str(), "2030/01/01,00:00:00,New!, ,45");
    EXPECT_EQ(Form1->dataChanged, 1);
}

// An accepted value is checked in two places, the line's fifth field and the box itself: -30 is
// turned into 30 in both, and 007 keeps its zeros in both. With an error given, stored is not
// used.
struct DurationCase {
    const char* name;
    const char* typed;
    const char* error;   // empty: accepted
    const char* stored;  // the line's fifth field
};

// The last row is a valid 32-bit integer, but its positive form 2147483648 is one more than the
// largest, 2147483647. That is why it gets a message about size and not the one for "1h".
const DurationCase kDurations[] = {
    {"negative_made_positive", "-30", "", "30"},
    {"above_the_arrows_bound", "2000", "", "2000"},
    {"leading_zeros_kept", "007", "", "007"},
    {"not_an_integer", "1h", u8"'1h' は整数ではありません", ""},
    {"no_positive_counterpart", "-2147483648", u8"連続指定/分が大きすぎます。", ""},
};

class EditorDurations : public EditorTest, public testing::WithParamInterface<DurationCase> {};

TEST_P(EditorDurations, TypedByHand) {
    const DurationCase& c = GetParam();
    StartWith(kThree);
    OpenEntry(0);
    Retype(Form2->Edit2, c.typed);
    ui_test::MessageBoxWatcher boxes;
    Accept();
    if (*c.error) {
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, c.error);
        EXPECT_TRUE(Form2->Visible());
        EXPECT_EQ(Form1->events[0].line.str(), kThree[0]);
        EXPECT_EQ(Form1->dataChanged, 0);
    } else {
        EXPECT_TRUE(boxes.Boxes().empty());
        EXPECT_EQ(Form1->events[0].line.str(), std::string("2024/12/24,18:00:00,Xmas,Y,") + c.stored);
        EXPECT_EQ(Utf8(Form2->Edit2->Text()), c.stored);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, EditorDurations, testing::ValuesIn(kDurations),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(EditorTest, ArrowsStepTheDurationByTen) {
    StartWith(kThree);
    OpenEntry(1);
    // Row 1 starts at 0, so six presses of ten make 60. The check after 決定 reads the parsed
    // number, not the text.
    for (int i = 0; i < 6; ++i) ui_test::PressKey(Form2->Edit2, Qt::Key_Up);
    EXPECT_EQ(Utf8(Form2->Edit2->Text()), "60");
    Accept();
    EXPECT_EQ(Form1->events[1].duration, 60);
}

TEST_F(EditorTest, PickedDateAndTimeMakeTheFirstTwoFields) {
    StartWith(kThree);
    OpenEntry(1);
    // The date is set on one picker and the time on the other, so a line with both new values
    // shows that each field is taken from its own picker.
    Form2->DateTimePicker1->SetDate(EncodeDate(2001, 5, 3));
    Form2->DateTimePicker2->SetTime(EncodeTime(7, 8, 9, 0));
    Accept();
    EXPECT_EQ(Form1->events[1].line.str(), "2001/05/03,07:08:09,New, ,0");
    EXPECT_EQ(Row(1), "New|2001/05/03|07:08:09| ,0");
    // A one-off in the past is not counted forward: the main window shows the picked start itself,
    // with its weekday, 3 May 2001 being a Thursday.
    EXPECT_EQ(Utf8(Form1->Edit1->Text()), u8"2001/05/03[木], 07:08:09");
}

// 中止, Escape and the title bar's close box are one way back: the name
// comes back, the list shows again, and the main window keeps its event.
TEST_F(EditorTest, CancelPutsTheNameBackAndStoresNothing) {
    for (const char* way : {"button", "escape", "close box"}) {
        SCOPED_TRACE(way);
        StartWith(kThree);
        OpenEntry(2);
        EXPECT_EQ(Utf8(Form1->currentName), "Pay");  // opening the entry took its name
        AppendTo(Form2->Edit1, "zzz");
        // The std::string makes this a comparison of text; two char pointers would be compared by
        // address.
        if (way == std::string("button")) ui_test::Click(Form2->Button2);
        else if (way == std::string("escape")) ui_test::PressKey(Form2->Edit1, Qt::Key_Escape);
        else ui_test::CloseByWindowManager(Form2);
        EXPECT_FALSE(Form2->Visible());
        EXPECT_TRUE(Form3->Visible());
        EXPECT_TRUE(Form3->Active());
        EXPECT_EQ(Utf8(Form1->currentName), "Xmas");
        EXPECT_EQ(Form1->events[2].line.str(), kThree[2]);
        EXPECT_EQ(Form1->dataChanged, 0);
        // With the list closed too, a tick brings the main window up to date, so a name left over
        // from the opened entry would show in the label.
        ui_test::CloseByWindowManager(Form3);
        ui_test::Tick(Form1->Timer1);
        EXPECT_EQ(Utf8(Form1->Label1->Caption()), "Xmas");
        EndProgram();
    }
}

TEST_F(EditorTest, FullTableRefusesANewEntryAndKeepsTheEditorOpen) {
    StartWith(Entries(512));
    // Taken before the editor opens, to show that the refused name does not become the current
    // one.
    const std::string current = Utf8(Form1->currentName);
    OpenNew();
    Retype(Form2->Edit1, "One more");
    ui_test::MessageBoxWatcher boxes;
    Accept();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, u8"データが一杯です（512件）。イベントを削除してから追加してください。");
    EXPECT_TRUE(Form2->Visible());
    EXPECT_EQ(Form1->eventCount, 512);
    EXPECT_EQ(Form1->dataChanged, 0);
    EXPECT_EQ(Utf8(Form1->currentName), current);
    EXPECT_EQ(Utf8(Form2->Edit1->Text()), "One more");
    // The first five characters take in the separator, so the last row's name must be exactly e511
    // and not merely begin with it.
    EXPECT_EQ(Row(511).substr(0, 5), "e511|");
}

// The table is built before any form exists, so it holds a pointer to a member of TForm2, which
// the test applies to the live Form2.
struct RefusedTextCase {
    const char* name;
    TEdit* TForm2::*box;  // null: the option box
    const char* typed;
    const char* message;
};

// A comma would shift the fields: with "a,b" as the name, row 0 would read back as six fields, the
// option being "b". The escaped bytes are UTF-8, and the message gives the code point they encode,
// as U+D55C for ED 95 9C.
const RefusedTextCase kRefusedTexts[] = {
    {"comma_in_name", &TForm2::Edit1, "a,b",
     u8"名称に「,」（カンマ）は使えません。データの区切りと区別できなくなります。"},
    {"comma_in_option", nullptr, "Y,M",
     u8"定期オプションに「,」（カンマ）は使えません。データの区切りと区別できなくなります。"},
    {"emoji_in_name", &TForm2::Edit1, "x\xF0\x9F\x98\x80",
     u8"名称の文字 U+1F600 "
     u8"はデータファイルに保存できません（シフトJISにない文字です）。別の文字に置き換えてください。"},
    {"hangul_in_name", &TForm2::Edit1, "\xED\x95\x9C",
     u8"名称の文字 U+D55C はデータファイルに保存できません（シフトJISにない文字です）。別の文字に置き換えてください。"},
    // The system's converter would keep these as look-alikes ('\\', '~', ―)
    // that read back as other characters.
    {"yen_sign_in_name", &TForm2::Edit1, u8"¥500",
     u8"名称の文字 U+00A5 "
     u8"はデータファイルに保存できません（シフトJISにない文字です）。全角の「￥」に置き換えてください。"},
    {"overline_in_name", &TForm2::Edit1, u8"a‾b",
     u8"名称の文字 U+203E "
     u8"はデータファイルに保存できません（シフトJISにない文字です）。全角の「￣」に置き換えてください。"},
    {"em_dash_in_name", &TForm2::Edit1, u8"a—b",
     u8"名称の文字 U+2014 はデータファイルに保存できません（シフトJISにない文字です）。「―」に置き換えてください。"},
    {"yen_sign_in_duration", &TForm2::Edit2, u8"¥",
     u8"連続指定/分の文字 U+00A5 "
     u8"はデータファイルに保存できません（シフトJISにない文字です）。全角の「￥」に置き換えてください。"},
};

class EditorRefusedTexts : public EditorTest, public testing::WithParamInterface<RefusedTextCase> {};

TEST_P(EditorRefusedTexts, NothingIsStored) {
    const RefusedTextCase& c = GetParam();
    StartWith(kThree);
    OpenEntry(0);
    // Parentheses are not needed: ->* binds tighter than the comma between the arguments.
    if (c.box) Retype(Form2->*c.box, c.typed);
    else Retype(Form2->ComboBox1, c.typed);
    ui_test::MessageBoxWatcher boxes;
    Accept();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, c.message);
    EXPECT_TRUE(Form2->Visible());
    EXPECT_EQ(Form1->events[0].line.str(), kThree[0]);
    EXPECT_EQ(Form1->dataChanged, 0);
    EXPECT_EQ(Utf8(Form1->Label1->Caption()), "Xmas");
}

INSTANTIATE_TEST_SUITE_P(Table, EditorRefusedTexts, testing::ValuesIn(kRefusedTexts),
                         [](const auto& i) { return std::string(i.param.name); });

// A name from the file whose bytes are no valid CP932 (a lead byte before a
// DEL, a tab): a change elsewhere stores the entry with the name byte for
// byte; only a change of the name itself has the name checked.
enum class Change { Duration, Date, Option };

// The tab after \x7f also ends that escape in the source. A hex escape runs on over all hex digits
// that follow, so a plain b right behind it would be read as part of the number.
struct UntouchedNameCase {
    const char* name;
    Change change;
    const char* line;  // the stored line, with the name "a\x81\x7f\tb"
};

// clang-format off
const UntouchedNameCase kUntouchedNames[] = {
    {"duration_only", Change::Duration, "2024/12/24,18:00:00,a\x81\x7f\tb,Y,90"},
    {"date_only",     Change::Date,     "2025/01/02,18:00:00,a\x81\x7f\tb,Y,60"},
    {"option_only",   Change::Option,   "2024/12/24,18:00:00,a\x81\x7f\tb,M,60"},
};
// clang-format on

class EditorUntouchedName : public EditorTest, public testing::WithParamInterface<UntouchedNameCase> {};

TEST_P(EditorUntouchedName, IsStoredByteForByte) {
    const UntouchedNameCase& c = GetParam();
    const std::string odd = "2024/12/24,18:00:00,a\x81\x7f\tb,Y,60";
    StartWith({odd, kThree[1]});
    OpenEntry(0);
    // One field other than the name changes. The box can show the odd bytes only as a replacement
    // character, so the stored name has to come from the entry's own bytes and not from the box's
    // text.
    switch (c.change) {
    case Change::Duration: Retype(Form2->Edit2, "90"); break;
    case Change::Date: Form2->DateTimePicker1->SetDate(EncodeDate(2025, 1, 2)); break;
    case Change::Option: Retype(Form2->ComboBox1, "m"); break;
    }
    ui_test::MessageBoxWatcher boxes;
    Accept();
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_FALSE(Form2->Visible());
    EXPECT_EQ(Form1->events[0].line.str(), c.line);
    EXPECT_EQ(Form1->events[0].name.str(), "a\x81\x7f\tb");
    EXPECT_EQ(Form1->currentName.str(), "a\x81\x7f\tb");
    // The same bytes must also survive the way to the file, next to a row that was not opened.
    CloseProgram();
    EXPECT_EQ(ReadFile("Vorn.dat"), Crlf({c.line, kThree[1]}));
}

INSTANTIATE_TEST_SUITE_P(Table, EditorUntouchedName, testing::ValuesIn(kUntouchedNames),
                         [](const auto& i) { return std::string(i.param.name); });

// Once the user edits such a name, it is what they typed, and checked: the
// character shown for the odd bytes cannot be stored.
TEST_F(EditorTest, AnEditedNameWithOddBytesIsChecked) {
    const std::string odd = "2024/12/24,18:00:00,a\x81\x7f\tb,Y,60";
    StartWith({odd});
    OpenEntry(0);
    // The added c could be stored by itself; the refusal is about the bytes in front of it, since
    // an edited name is checked as a whole.
    AppendTo(Form2->Edit1, "c");
    ui_test::MessageBoxWatcher boxes;
    Accept();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].text.find(u8"名称の文字 U+FFFD"), std::string::npos) << boxes.Boxes()[0].text;
    EXPECT_TRUE(Form2->Visible());
    EXPECT_EQ(Form1->events[0].line.str(), odd);
    EXPECT_EQ(Form1->dataChanged, 0);
}

TEST_F(EditorTest, TheBoxesStopAtTheLengthALineCanHold) {
    StartWith(kThree);
    OpenEntry(0);
    // One byte a letter, so the lengths compared below are the same in bytes and in characters.
    Retype(Form2->Edit1, std::string(300, 'n'));
    EXPECT_EQ(Form2->Edit1->Text().Length(), kNameBoxMaxBytes);
    Retype(Form2->ComboBox1, "YYYYYYYYYYYYYYYYYYYY");
    EXPECT_EQ(Form2->ComboBox1->Text().Length(), kOptionBoxMaxBytes);
    Retype(Form2->Edit2, "12345678901234");
    EXPECT_EQ(Form2->Edit2->Text().Length(), kDurationBoxMaxBytes);
    // A short valid number replaces the cut-off digits, so that the accept tests the long name and
    // option and not the duration.
    Retype(Form2->Edit2, "5");
    Accept();
    // An upper bound and not an equality, because the duration is a single digit here. The name is
    // compared exactly, which shows that storing it cuts nothing off.
    EXPECT_LE(Form1->events[0].line.Length(), kEntryLineMaxBytes);
    EXPECT_EQ(Form1->events[0].name.Length(), kNameBoxMaxBytes);
}

// A name from the file longer than the box takes can still be shortened,
// and then edited at that length; only growth past the limit is refused.
TEST_F(EditorTest, ANameLongerThanTheBoxCanBeShortened) {
    const int longer = kNameBoxMaxBytes + 10;  // its line still within 255 bytes
    // The fields around the name take 24 bytes, 20 before it and 4 after, so the name may have 231
    // in a line of 255. The test data fits as long as kNameBoxMaxBytes is at most 221.
    StartWith({"2030/01/01,00:00:00," + std::string(longer, 'n') + ", ,0"});
    OpenEntry(0);
    ui_test::PressKey(Form2->Edit1, Qt::Key_End);
    ui_test::PressKey(Form2->Edit1, Qt::Key_Backspace);
    ui_test::PressKey(Form2->Edit1, Qt::Key_Backspace);
    EXPECT_EQ(Form2->Edit1->Text().Length(), longer - 2);
    // The text is still eight bytes over the limit after the two deletions, so the x is refused
    // and the length stays. The stored name then consists of n alone.
    ui_test::TypeText(Form2->Edit1, "x");
    EXPECT_EQ(Form2->Edit1->Text().Length(), longer - 2);
    ui_test::MessageBoxWatcher boxes;
    Accept();
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(Form1->events[0].name.str(), std::string(longer - 2, 'n'));
}

// A yearly entry whose next year would be past 9999 has no later
// occurrence: 決定 takes it without a box, and the main window shows it over
// since its last one.
TEST_F(EditorTest, AnEntryWithNoLaterOccurrenceIsShownEnded) {
    StartWith(kThree);
    // The clock jumps after start-up: the three entries are loaded in 2024, and the new one is
    // made in 9999.
    SetNow(9999, 6, 1, 12);
    OpenNew();
    Retype(Form2->Edit1, "Late");
    Form2->DateTimePicker1->SetDate(EncodeDate(9999, 1, 1));
    Form2->DateTimePicker2->SetTime(EncodeTime(23, 0, 0, 0));
    Retype(Form2->ComboBox1, "Y");
    // 2000 minutes are 33 hours and 20 minutes, so the event ends on 3 January at 08:20, long
    // before the clock's 1 June, and its next start would fall in the year 10000.
    Retype(Form2->Edit2, "2000");
    ui_test::MessageBoxWatcher boxes;
    Accept();
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_FALSE(Form2->Visible());
    EXPECT_EQ(Form1->eventCount, 4);
    EXPECT_EQ(Form1->events[3].line.str(), "9999/01/01,23:00:00,Late,Y,2000");
    // A negative count is what marks the entry as over, and the label's "終了から" below follows the
    // same reading.
    EXPECT_LT(Form1->events[3].daysLeft, 0);
    ui_test::Tick(Form1->Timer1);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(Utf8(Form1->Label1->Caption()), "Late");
    EXPECT_EQ(Utf8(Form1->Label3->Caption()), u8"Late終了からすでに...");
    EXPECT_EQ(Utf8(Form1->Edit1->Text()).substr(0, 10), "9999/01/01");
}

// The entry is stored before its occurrence is worked out; should that fail
// (here the clock, once), 決定 again rewrites the same entry rather than
// adding a second one.
TEST_F(EditorTest, ASecondAcceptAfterAFailedOccurrenceAddsNoCopy) {
    // Static because the clock source stays installed until TearDown, when the locals of the test
    // are gone.
    static bool clockFails = false;
    SetClockSource([] {
        if (clockFails) {
            // Cleared before the throw, so one reading fails and the next ones, such as any made
            // while the error is shown, get the time again.
            clockFails = false;
            throw EConvertError("no clock");
        }
        return clockNow;
    });
    StartWith(kThree);
    OpenNew();
    Retype(Form2->Edit1, "Late");
    Retype(Form2->ComboBox1, "Y");
    Retype(Form2->Edit2, "2000");
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        // A new watcher in each round keeps the count at one box per attempt.
        ui_test::MessageBoxWatcher boxes;
        clockFails = true;
        Accept();
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_TRUE(Form2->Visible());
        // Four after the first attempt means the entry was stored despite the error; four after
        // the second means it was rewritten and not added again.
        EXPECT_EQ(Form1->eventCount, 4);
        EXPECT_EQ(Utf8(Form1->events[3].name), "Late");
    }
    // The third accept meets a working clock and a changed option, and index 3 must show that
    // change. The date and time in its line are still those 新規 took from Xmas.
    Retype(Form2->ComboBox1, " ");
    Accept();
    EXPECT_FALSE(Form2->Visible());
    EXPECT_EQ(Form1->eventCount, 4);
    EXPECT_EQ(Form1->events[3].line.str(), "2024/12/24,18:00:00,Late, ,2000");
}
