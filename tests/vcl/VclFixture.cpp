/*
 * Builds the test program and records what its forms do in one shared log. Each form takes its tag
 * when constructed and wires its handlers to append entries that start with it, such as "A+" and
 * "A-" for activation or "A:ok" for a button. SetUp() empties the log before the application is
 * made, and BuildProgram() empties it again once the forms exist, so a test starts without the
 * entries of creation and first activation. Tests then act on the forms and compare what Take()
 * hands over.
 */
#include "tests/vcl/VclFixture.h"

namespace vcl_test {

std::vector<std::string> events;
std::string TestForm::nextTag;
bool TestForm::raiseInCreate = false;

// CreateForm() constructs the form and passes only the owner, so the tag comes in through the
// static nextTag, which has to be set beforehand.
TestForm::TestForm(TComponent* owner) : TForm(owner), tag(nextTag) {
    SetCaption(ui_test::Ansi(("Form " + tag).c_str()));
    SetBorderStyle(bsDialog);
    SetFont(TFont{"ＭＳ Ｐゴシック", -12, false});
    SetLeft(100);
    SetTop(100);
    SetClientWidth(300);
    SetClientHeight(200);

    Label1 = new TLabel(this);
    Label1->SetBounds(8, 8, 40, 12);
    Label1->SetCaption("名称：");

    Edit1 = new TEdit(this);
    Edit1->SetBounds(60, 8, 120, 20);

    auto button = [this](int left, const char* caption, const std::string& name) {
        auto* b = new TButton(this);
        b->SetBounds(left, 160, 65, 25);
        b->SetCaption(caption);
        // `name` is captured by value because the handler runs long after this lambda's argument
        // is gone.
        b->OnClick = [this, name](TObject*) { events.push_back(tag + ":" + name); };
        return b;
    };
    Button1 = button(8, "決 定", "ok");
    Button1->SetDefault(true);
    Button1->SetHint("表示データで計算します");
    Button2 = button(80, "中 止", "cancel");
    Button2->SetCancel(true);
    Button3 = button(152, "初期化", "reset");

    GroupBox1 = new TGroupBox(this);
    GroupBox1->SetBounds(8, 36, 280, 110);
    GroupBox1->SetCaption(" 表示項目 ");
    CheckBox1 = new TCheckBox(GroupBox1);
    CheckBox1->SetBounds(16, 20, 80, 17);
    CheckBox1->SetCaption(" 秒");
    // The state is read when the handler runs, so the entry holds the value after the click.
    CheckBox1->OnClick = [this](TObject*) { events.push_back(tag + ":check=" + (CheckBox1->Checked() ? "1" : "0")); };
    RadioButton1 = new TRadioButton(GroupBox1);
    RadioButton1->SetBounds(120, 20, 150, 17);
    RadioButton1->SetCaption("すべてのチェックを入れる");
    RadioButton1->OnClick = [this](TObject*) { events.push_back(tag + ":radio1"); };
    RadioButton2 = new TRadioButton(GroupBox1);
    RadioButton2->SetBounds(120, 44, 150, 17);
    RadioButton2->SetCaption("すべてのチェックをはずす");
    RadioButton2->OnClick = [this](TObject*) { events.push_back(tag + ":radio2"); };

    OnCreate = [this](TObject*) {
        events.push_back(tag + ":create");
        // The entry is logged before the throw, so a failing OnCreate still leaves its trace.
        if (raiseInCreate) throw Exception(ui_test::Ansi(u8"読めません"));
    };
    OnActivate = [this](TObject*) { events.push_back(tag + "+"); };
    OnDeactivate = [this](TObject*) { events.push_back(tag + "-"); };
}

void VclTest::SetUp() {
    events.clear();
    // The flag is static and would otherwise carry over from a test that stopped before setting it
    // back.
    TestForm::raiseInCreate = false;
    app = std::make_unique<TApplication>();
}

void VclTest::TearDown() {
    app.reset();
    // Destroying the application must also clear the global pointer, or the next test would begin
    // with a dangling one.
    EXPECT_EQ(Application, nullptr);
}

TestForm* VclTest::Create(const std::string& tag) {
    TestForm::nextTag = tag;
    TestForm* f = nullptr;
    Application->CreateForm(f);
    return f;
}

void VclTest::BuildProgram(bool start) {
    A = Create("A");
    B = Create("B");
    C = Create("C");
    if (start) {
        Application->Start();
        ui_test::Pump();
    }
    events.clear();
}

std::vector<std::string> VclTest::Take() {
    std::vector<std::string> taken;
    // Swapping with an empty vector hands the entries over and empties the log in one step.
    taken.swap(events);
    return taken;
}

}  // namespace vcl_test
