// How controls are built and fire their events: each on its parent from the
// moment it is made, one way to fire a handler, and errors that escape the
// whole program.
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

// A control written outside the stand-in, as new controls are: its widget
// made in its constructor, and a fixed height whatever it is given.
class TFixedStrip : public TWinControl {
public:
    explicit TFixedStrip(TWinControl* parent) : TWinControl(parent) {
        Attach(new QWidget(parent->ClientWidget()));
        SetHeight(7);
    }
    void SetHeight(int) override { TWinControl::SetHeight(7); }
    int metricsSeen = 0;

protected:
    void TextMetricsChanged() override { ++metricsSeen; }
};

// Every control draws itself on its parent's client area from the moment
// it is made, its window shown or not.
void ExpectTreeBuilt(const TControl* c, const std::string& where) {
    ASSERT_NE(c->Widget(), nullptr) << where << "/" << c->Name().str();
    if (c->Parent()) {
        EXPECT_EQ(c->Widget()->parentWidget(), c->Parent()->ClientWidget()) << where << "/" << c->Name().str();
    }
    if (auto* container = dynamic_cast<const TWinControl*>(c)) {
        for (const TControl* child : container->Controls()) ExpectTreeBuilt(child, where);
    }
}

}  // namespace

TEST_F(VclTest, AControlWrittenOutsideTheStandInKeepsItsOwnRules) {
    BuildProgram();
    auto* strip = new TFixedStrip(A);
    EXPECT_EQ(strip->Height(), 7);
    strip->SetBounds(0, 0, 50, 30);
    EXPECT_EQ(strip->Widget()->height(), 7);
    EXPECT_EQ(strip->Width(), 50);
    TFont bold;
    bold.Bold = true;
    strip->SetFont(bold);
    EXPECT_EQ(strip->metricsSeen, 1);
    EXPECT_TRUE(strip->Widget()->font().bold());
}

TEST_F(VclTest, EveryControlOfTheFixtureIsBuiltOnItsParent) {
    BuildProgram(false);
    for (const TForm* f : {static_cast<TForm*>(A), static_cast<TForm*>(B), static_cast<TForm*>(C)})
        ExpectTreeBuilt(f, f->Name().str());
}

TEST_F(ProgramTest, EveryControlOfTheProgramIsBuiltOnItsParent) {
    StartProgram();
    for (const TForm* f : {static_cast<TForm*>(Form1), static_cast<TForm*>(Form2), static_cast<TForm*>(Form3),
                           static_cast<TForm*>(Form4), static_cast<TForm*>(Form5)})
        ExpectTreeBuilt(f, f->Name().str());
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
