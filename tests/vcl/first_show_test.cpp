// A form's widgets are built when it is first shown: until then the model
// alone holds and answers everything, and the widgets built then show all of
// it, changes made while hidden included.
#include <QTableView>

#include <functional>

#include "platform/SysUtils.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Grids.h"
#include "tests/support/ShownModel.h"
#include "tests/vcl/VclFixture.h"

using namespace vcl_test;
using ui_test::Ansi;
using ui_test::Pump;
using Events = std::vector<std::string>;
using Mismatches = std::vector<std::string>;

namespace {

// Controls of the kinds the fixture's forms lack, added to a form.
struct Extras {
    TComboBox* combo;
    TDateTimePicker* picker;
    TEdit* number;
    TUpDown* upDown;
    TStringGrid* grid;
    TPanel* panel;
    TStatusBar* bar;
    TLabel* lines;  // a caption of two lines, sized by a real layout
};

Extras AddExtras(TForm* f) {
    Extras x{};
    x.combo = new TComboBox(f);
    x.combo->SetBounds(190, 8, 40, 20);
    x.picker = new TDateTimePicker(f);
    x.picker->SetBounds(190, 100, 100, 20);
    x.number = new TEdit(f);
    x.number->SetBounds(232, 8, 40, 20);
    x.upDown = new TUpDown(f);
    x.upDown->SetBounds(272, 8, 15, 20);
    x.upDown->SetAssociate(x.number);
    x.grid = new TStringGrid(f);
    x.grid->SetBounds(8, 60, 170, 80);
    x.grid->SetColCount(2);
    x.grid->SetRowCount(512);
    x.grid->SetDefaultRowHeight(18);
    x.panel = new TPanel(f);
    x.panel->SetBounds(0, 0, 300, 4);
    x.bar = new TStatusBar(f);
    x.lines = new TLabel(f);
    x.lines->SetBounds(190, 130, 0, 0);
    return x;
}

}  // namespace

TEST_F(VclTest, OnlyAShownFormHasWidgets) {
    BuildProgram();
    EXPECT_TRUE(ui_test::AllBuilt(A));
    EXPECT_TRUE(ui_test::NoneBuilt(B));
    EXPECT_TRUE(ui_test::NoneBuilt(C));

    // Reading the model builds nothing.
    EXPECT_GT(B->Label1->Width(), 0);
    EXPECT_EQ(ui_test::Utf8(B->Button1->Caption()), u8"決 定");
    EXPECT_EQ(B->ActiveControl(), nullptr);
    EXPECT_FALSE(B->Edit1->Focused());
    EXPECT_TRUE(ui_test::NoneBuilt(B));

    B->Show();
    EXPECT_TRUE(ui_test::AllBuilt(B));
    EXPECT_TRUE(ui_test::NoneBuilt(C));
    EXPECT_EQ(ui_test::WidgetMismatches(B), Mismatches{});

    // Asking for a widget builds the whole form, which stays hidden.
    EXPECT_FALSE(C->CheckBox1->Widget()->isVisible());
    EXPECT_TRUE(ui_test::AllBuilt(C));
    EXPECT_FALSE(C->Visible());
    EXPECT_EQ(ui_test::WidgetMismatches(C), Mismatches{});
}

TEST_F(VclTest, ChangesMadeWhileHiddenShowAtTheFirstShow) {
    BuildProgram();
    Extras x = AddExtras(B);
    struct Change {
        const char* name;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"edit_text", [&] { B->Edit1->SetText(Ansi(u8"会議室の予約")); }},
        {"label_caption", [&] { B->Label1->SetCaption(Ansi(u8"イベントの名称：")); }},
        {"disabled", [&] { B->Button3->SetEnabled(false); }},
        {"hidden", [&] { x.panel->Hide(); }},
        {"checked", [&] { B->CheckBox1->SetChecked(true); }},
        {"radio", [&] { B->RadioButton2->SetChecked(true); }},
        {"group_caption", [&] { B->GroupBox1->SetCaption(Ansi(u8" 表示 ")); }},
        {"hint", [&] { B->Button2->SetHint(Ansi(u8"閉じます")); }},
        {"show_hint", [&] { B->SetShowHint(true); }},
        {"font",
         [&] {
             B->GroupBox1->SetFont(TFont{"ＭＳ ゴシック", -13, true});
         }},
        {"tab_order", [&] { B->Button3->SetTabOrder(0); }},
        {"combo",
         [&] {
             x.combo->Items()->Add("Y");
             x.combo->Items()->Add("M");
             x.combo->SetText("M");
         }},
        {"picker", [&] { x.picker->SetDateTime(EncodeDate(2031, 2, 3) + EncodeTime(4, 5, 6, 0)); }},
        {"up_down", [&] { x.upDown->SetPosition(42); }},
        {"grid",
         [&] {
             x.grid->SetCell(1, 300, Ansi(u8"三百"));
             x.grid->SetRow(300);
         }},
        {"two_lines", [&] { x.lines->SetCaption(Ansi(u8"一行目\n二行目の方が長い")); }},
        {"form_caption", [&] { B->SetCaption(Ansi(u8"設定")); }},
        {"form_size", [&] { B->SetClientWidth(320); }},
        {"focus", [&] { B->Button2->SetFocus(); }},
    };
    for (const Change& c : changes) {
        c.make();
        EXPECT_TRUE(ui_test::NoneBuilt(B)) << c.name;
    }
    // Handlers ran on the model's changes alone.
    EXPECT_EQ(Take(), (Events{"B:check=1", "B:radio2"}));
    EXPECT_EQ(ui_test::Utf8(x.number->Text()), "42");
    EXPECT_EQ(B->ActiveControl(), B->Button2);
    const int labelWidth = B->Label1->Width();
    const int topRow = x.grid->TopRow();
    EXPECT_GT(topRow, 0);
    EXPECT_LE(topRow, 300);

    B->Show();
    Pump();
    EXPECT_EQ(Take(), (Events{"A-", "B+"}));
    EXPECT_EQ(ui_test::WidgetMismatches(B), Mismatches{});
    EXPECT_EQ(B->Label1->Width(), labelWidth);
    EXPECT_EQ(x.lines->Widget()->sizeHint(), QSize(x.lines->Width(), x.lines->Height()));
    EXPECT_EQ(B->Widget()->focusWidget(), B->Button2->Widget());
    EXPECT_EQ(B->ActiveControl(), B->Button2);
    EXPECT_EQ(x.grid->TopRow(), topRow);

    // The user's paths reach the model through the widgets built late.
    ui_test::Click(B->CheckBox1);
    EXPECT_EQ(Take(), (Events{"B:check=0"}));
    ui_test::PressKey(x.number, Qt::Key_Up);
    EXPECT_EQ(x.upDown->Position(), 43);
    ui_test::ClickGridRow(x.grid, 301);
    EXPECT_EQ(x.grid->Row(), 301);
}

// An edit box sets a text that misses its width narrowly a little closer
// together. The spacing is worked out from the font when the text is set,
// so a box given its text while hidden shows it exactly as one on screen.
TEST_F(VclTest, AnEditBoxFitsItsTextAlikeBuiltLateOrEarly) {
    BuildProgram();
    struct FitCase {
        const char* name;
        const char* text;
        int width;
        bool closer;  // drawn closer together than the face sets it
    };
    const FitCase cases[] = {
        {"fits", "2001/12/31", 145, false},
        {"misses_narrowly", "2001/12/31 23:59:59", 100, true},
        {"far_too_long", "2001/12/31 23:59:59 2001/12/31 23:59:59", 100, true},
    };
    std::vector<std::pair<TEdit*, TEdit*>> boxes;  // on A (built), on B (hidden)
    for (const FitCase& c : cases) {
        auto make = [&](TForm* f) {
            auto* box = new TEdit(f);
            box->SetBounds(8, 170, c.width, 20);
            box->SetText(c.text);
            return box;
        };
        boxes.emplace_back(make(A), make(B));
    }
    B->Show();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const FitCase& c = cases[i];
        const QFont early = boxes[i].first->Widget()->font();
        const QFont late = boxes[i].second->Widget()->font();
        EXPECT_EQ(late.toString(), early.toString()) << c.name;
        const qreal spacing = late.letterSpacing() == 0 ? 100 : late.letterSpacing();  // 0: as the face sets it
        if (c.closer) {
            EXPECT_GE(spacing, 80) << c.name;
            EXPECT_LT(spacing, 100) << c.name;
        } else {
            EXPECT_EQ(spacing, 100) << c.name;
        }
    }
}
