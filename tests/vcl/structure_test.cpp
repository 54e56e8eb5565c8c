// How controls are built and fire their events: overrides in place from the
// first moment, one way to fire a handler, setters that leave Qt alone when
// nothing changes, and errors that escape the whole program.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>

#include "tests/vcl/VclFixture.h"
#include "tests/ui/ProgramFixture.h"

using namespace vcl_test;
using Events = std::vector<std::string>;

namespace {

// A control written outside the stand-in, as new controls are: it keeps a
// fixed height whatever it is given, and counts the font changes it sees.
class TFixedStrip : public TWinControl {
public:
    explicit TFixedStrip(TWinControl* parent) : TWinControl(parent) { FinishCreate(); }
    int metricsSeen = 0;

protected:
    QWidget* CreateWidget(QWidget* parent) override { return new QWidget(parent); }
    void ApplyGeometry() override {
        height_ = 7;
        TControl::ApplyGeometry();
    }
    void TextMetricsChanged() override { ++metricsSeen; }
};

// A concrete control refined further: its override must take part too.
class TCountingLabel : public TLabel {
public:
    explicit TCountingLabel(TWinControl* parent) : TLabel(parent) { FinishCreate(); }
    int metricsSeen = 0;

protected:
    void TextMetricsChanged() override {
        ++metricsSeen;
        TLabel::TextMetricsChanged();
    }
};

void ExpectTreeCreated(const TControl* c, const std::string& where) {
    EXPECT_TRUE(c->Created()) << where << "/" << c->Name().str();
    if (auto* container = dynamic_cast<const TWinControl*>(c)) {
        for (const TControl* child : container->Controls()) ExpectTreeCreated(child, where);
    }
}

}  // namespace

TEST_F(VclTest, ASubclassOverrideShapesTheControlFromItsConstruction) {
    BuildProgram();
    auto* strip = new TFixedStrip(A);
    EXPECT_EQ(strip->Height(), 7);
    EXPECT_EQ(strip->Widget()->height(), 7);
    EXPECT_EQ(strip->metricsSeen, 1);  // the font it was created with
    strip->SetBounds(0, 0, 50, 30);
    EXPECT_EQ(strip->Widget()->height(), 7);

    auto* label = new TCountingLabel(A);
    EXPECT_GE(label->metricsSeen, 1);
    EXPECT_GT(label->Height(), 0);  // sized to its font although it has no text
}

TEST_F(VclTest, EveryControlOfTheFixtureIsFullyCreated) {
    BuildProgram();
    for (const TForm* f : {static_cast<TForm*>(A), static_cast<TForm*>(B), static_cast<TForm*>(C)})
        ExpectTreeCreated(f, f->Name().str());
}

TEST_F(ProgramTest, EveryControlOfTheProgramIsFullyCreated) {
    StartProgram();
    for (const TForm* f : {static_cast<TForm*>(Form1), static_cast<TForm*>(Form2), static_cast<TForm*>(Form3),
                           static_cast<TForm*>(Form4), static_cast<TForm*>(Form5)})
        ExpectTreeCreated(f, f->Name().str());
}

TEST_F(VclTest, FireRunsACopyGuardedOrDirectly) {
    BuildProgram();
    ui_test::MessageBoxWatcher watcher;
    TNotifyEvent event;
    EXPECT_TRUE(Fire(event, FireMode::Guarded, A));  // no handler: nothing

    // A handler that replaces itself keeps running on what it captured.
    const std::string tag = "first";
    event = [&event, tag](TObject*) {
        event = [](TObject*) { events.push_back("second"); };
        events.push_back(tag);
    };
    EXPECT_TRUE(Fire(event, FireMode::Direct, A));
    EXPECT_TRUE(Fire(event, FireMode::Guarded, A));
    EXPECT_EQ(Take(), (Events{"first", "second"}));

    // Guarded: shown, reported, gone; direct: it reaches the caller.
    event = [](TObject*) { throw Exception("boom"); };
    EXPECT_FALSE(Fire(event, FireMode::Guarded, A));
    EXPECT_EQ(watcher.Boxes().size(), 1u);
    EXPECT_THROW(Fire(event, FireMode::Direct, A), Exception);
    EXPECT_EQ(watcher.Boxes().size(), 1u);

    // Reference parameters reach the handler as references.
    TKeyEvent keys = [](TObject*, Word& key, TShiftState) { key = 0; };
    Word key = VK_RETURN;
    Fire(keys, FireMode::Guarded, A, key, TShiftState{0});
    EXPECT_EQ(key, 0);
}

// Each row reads what Qt shows of a control's caption, overwrites it behind
// the model's back, and sets the caption the model already has: Qt must keep
// the overwritten text, having not been touched.
struct CaptionCase {
    const char* name;
    std::function<void(TestForm*)> setSame;
    std::function<QString(TestForm*)> shown;
    std::function<void(TestForm*)> tamper;
};

TEST_F(VclTest, SettingTheSameCaptionLeavesQtAlone) {
    BuildProgram();
    const CaptionCase cases[] = {
        {"label", [](TestForm* f) { f->Label1->SetCaption(f->Label1->Caption()); },
         [](TestForm* f) { return static_cast<QLabel*>(f->Label1->Widget())->text(); },
         [](TestForm* f) { static_cast<QLabel*>(f->Label1->Widget())->setText("x"); }},
        {"button", [](TestForm* f) { f->Button3->SetCaption(f->Button3->Caption()); },
         [](TestForm* f) { return static_cast<QPushButton*>(f->Button3->Widget())->text(); },
         [](TestForm* f) { static_cast<QPushButton*>(f->Button3->Widget())->setText("x"); }},
        {"check_box", [](TestForm* f) { f->CheckBox1->SetCaption(f->CheckBox1->Caption()); },
         [](TestForm* f) { return static_cast<QCheckBox*>(f->CheckBox1->Widget())->text(); },
         [](TestForm* f) { static_cast<QCheckBox*>(f->CheckBox1->Widget())->setText("x"); }},
        {"radio_button", [](TestForm* f) { f->RadioButton1->SetCaption(f->RadioButton1->Caption()); },
         [](TestForm* f) { return static_cast<QRadioButton*>(f->RadioButton1->Widget())->text(); },
         [](TestForm* f) { static_cast<QRadioButton*>(f->RadioButton1->Widget())->setText("x"); }},
        {"group_box", [](TestForm* f) { f->GroupBox1->SetCaption(f->GroupBox1->Caption()); },
         [](TestForm* f) { return static_cast<QGroupBox*>(f->GroupBox1->Widget())->title(); },
         [](TestForm* f) { static_cast<QGroupBox*>(f->GroupBox1->Widget())->setTitle("x"); }},
        {"form", [](TestForm* f) { f->SetCaption(f->Caption()); },
         [](TestForm* f) { return f->Widget()->windowTitle(); }, [](TestForm* f) { f->Widget()->setWindowTitle("x"); }},
    };
    for (const CaptionCase& c : cases) {
        c.tamper(A);
        c.setSame(A);
        EXPECT_EQ(c.shown(A), QStringLiteral("x")) << c.name;
    }
}

TEST_F(VclTest, AnEscapedErrorIsLoggedShownAndFailsTheExitStatus) {
    BuildProgram();
    struct Case {
        const char* name;
        std::function<void()> program;
        const char* logged;  // UTF-8; null: any text
    };
    const Case cases[] = {
        {"library_exception", [] { throw EInOutError(ui_test::Ansi(u8"ファイルを作成できません")); },
         u8"vorn: ファイルを作成できません\n"},
        {"std_exception", [] { throw std::runtime_error("out of memory"); }, "vorn: out of memory\n"},
        {"anything_else", [] { throw 7; }, nullptr},
    };
    for (const Case& c : cases) {
        ui_test::MessageBoxWatcher watcher;
        testing::internal::CaptureStderr();
        EXPECT_EQ(Application->Execute(c.program), EXIT_FAILURE) << c.name;
        const std::string log = testing::internal::GetCapturedStderr();
        if (c.logged) {
            EXPECT_EQ(log, c.logged) << c.name;
        } else {
            EXPECT_EQ(log.rfind("vorn: ", 0), 0u) << c.name;
        }
        ASSERT_EQ(watcher.Boxes().size(), 1u) << c.name;
        EXPECT_EQ("vorn: " + watcher.Boxes()[0].text + "\n", log) << c.name;
    }
    EXPECT_EQ(Application->Execute([] {}), EXIT_SUCCESS);
}
