// The program's four dialogs stay without widgets until the user first opens
// each one; their models answer meanwhile, and the widgets built at the
// opening show all of it.
#include <map>
#include <utility>

#include "tests/support/ShownModel.h"
#include "tests/ui/EventsFixture.h"

using ui_test::Click;
using ui_test::Utf8;
using Mismatches = std::vector<std::string>;

namespace {

std::vector<TForm*> Dialogs() { return {Form2, Form3, Form4, Form5}; }

// Every label's size under `root`, as the model gives it.
void LabelSizes(TControl* root, std::map<TLabel*, std::pair<int, int>>& sizes) {
    if (auto* label = dynamic_cast<TLabel*>(root)) sizes[label] = {label->Width(), label->Height()};
    if (auto* container = dynamic_cast<TWinControl*>(root)) {
        for (TControl* c : container->Controls()) LabelSizes(c, sizes);
    }
}

}  // namespace

TEST_F(EventsTest, OnlyTheMainWindowHasWidgetsAfterStartUp) {
    StartWith(Entries(3));
    EXPECT_TRUE(ui_test::AllBuilt(Form1));
    EXPECT_EQ(ui_test::WidgetMismatches(Form1), Mismatches{});
    for (TForm* f : Dialogs()) EXPECT_TRUE(ui_test::NoneBuilt(f)) << Utf8(f->Name());

    // Their models answer all the same.
    EXPECT_EQ(GridNames(), "e0 e1 e2");
    EXPECT_EQ(Row(1), "e1|2030/01/02|12:00:00| ,1");
    EXPECT_EQ(Utf8(Form5->Label1->Caption()), u8"削除します。よろしいですか？");
    EXPECT_GT(Form5->Label1->Width(), 100);
    EXPECT_EQ(Form3->ActiveControl(), nullptr);
    for (TForm* f : Dialogs()) EXPECT_TRUE(ui_test::NoneBuilt(f)) << Utf8(f->Name());
}

// Each dialog opened the user's way on a fresh program: it is built then,
// shows its model (what was set on it while hidden included), and its
// labels keep the sizes the model gave them before.
struct Opening {
    const char* name;
    TForm* (*dialog)();
    void (*open)();
    const char* focused;  // the control with the focus once open; null: any
    bool throughList;     // opened from the list, which is built on the way
};

const Opening kOpenings[] = {
    {"list", [] { return static_cast<TForm*>(Form3); }, [] { Click(Form1->Button2); }, "StringGrid1", true},
    {"settings", [] { return static_cast<TForm*>(Form4); }, [] { Click(Form1->Button1); }, nullptr, false},
    {"editor", [] { return static_cast<TForm*>(Form2); },
     [] {
         Click(Form1->Button2);
         ui_test::ClickGridRow(Form3->StringGrid1, 1);
         Click(Form3->Button1);
     },
     "Edit1", true},
    {"confirm_delete", [] { return static_cast<TForm*>(Form5); },
     [] {
         Click(Form1->Button2);
         Click(Form3->Button6);
     },
     nullptr, true},
};

class DialogOpening : public EventsTest, public testing::WithParamInterface<Opening> {};

TEST_P(DialogOpening, BuildsItShowingItsModel) {
    const Opening& o = GetParam();
    StartWith(Entries(3));
    TForm* dialog = o.dialog();
    std::map<TLabel*, std::pair<int, int>> before;
    LabelSizes(dialog, before);

    o.open();
    ASSERT_TRUE(dialog->Visible() && dialog->Active());
    EXPECT_TRUE(ui_test::AllBuilt(dialog));
    EXPECT_EQ(ui_test::WidgetMismatches(dialog), Mismatches{});
    for (const auto& [label, size] : before) {
        EXPECT_EQ(std::make_pair(label->Width(), label->Height()), size) << Utf8(label->Name());
    }
    if (o.focused) {
        ASSERT_NE(dialog->ActiveControl(), nullptr);
        EXPECT_EQ(Utf8(dialog->ActiveControl()->Name()), o.focused);
        EXPECT_TRUE(dialog->ActiveControl()->Focused());
    }
    // The dialogs not on the way stay without widgets.
    for (TForm* f : Dialogs()) {
        if (f == dialog || (o.throughList && f == Form3)) continue;
        EXPECT_TRUE(ui_test::NoneBuilt(f)) << Utf8(f->Name());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DialogOpening, testing::ValuesIn(kOpenings),
                         [](const auto& i) { return std::string(i.param.name); });
