// A long event name in the main window, as a user sees it: the texts that
// hold it end where the next control begins, cut with "…", and every button
// stays on top and takes its own clicks; the whole text is still in the
// tooltip and what a screen reader reads. A name that fits changes nothing.
#include <QAccessible>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QToolTip>
#include <QWidget>

#include "platform/vcl/QtWidgets_p.h"
#include "tests/ui/ProgramFixture.h"

using ui_test::Utf8;

namespace {

// Thirty full-width characters.
const std::string kLongName = u8"東京湾岸花火大会と夏祭りの夜店巡りと盆踊り大会と灯籠流しの夕";
const std::string kPhraseEnd = u8"開始まであと...";

struct Display {
    const char* name;
    int dispMode;
};
const Display kDisplays[] = {
    {"seven_lines", 127},
    {"compact_line", 0},
};

class LongNameLayoutTest : public ProgramTest, public testing::WithParamInterface<Display> {
protected:
    void StartWithName(const std::string& name) {
        WriteFile("Vorn.dat", "2030/12/31,23:59:59," + ui_test::Ansi(name.c_str()).str() + ", ,60\r\n");
        WriteFile("config/!Tessal.ini", "[Vorn]\r\nDispMode=" + std::to_string(GetParam().dispMode) + "\r\n");
        StartProgram();
        ui_test::Tick(Form1->Timer1);
    }
    static vcl_qt::LabelWidget* Widget(TLabel* label) { return static_cast<vcl_qt::LabelWidget*>(label->Widget()); }
    // The window's controls on screen, but `label`.
    static std::vector<TControl*> Others(TLabel* label) {
        std::vector<TControl*> others;
        for (TControl* c : Form1->Controls())
            if (c != label && c->Visible()) others.push_back(c);
        return others;
    }
    static QImage Pixels(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The window's point at the centre of a control.
    static QPoint Centre(TControl* c) { return c->Widget()->geometry().center(); }
};

TEST_P(LongNameLayoutTest, NameAndPhraseEndBeforeTheNextControlAndShowWholeInTheirTooltip) {
    ASSERT_EQ(QString::fromStdString(kLongName).size(), 30);
    StartWithName(kLongName);
    const struct {
        TLabel* label;
        std::string caption;
        TControl* next;  // where its room ends
    } kLabels[] = {
        {Form1->Label1, kLongName, Form1->Label2},
        {Form1->Label3, kLongName + kPhraseEnd, GetParam().dispMode == 0 ? Form1->Button1 : Form1->Button2},
    };
    for (const auto& l : kLabels) {
        SCOPED_TRACE(Utf8(l.label->Name()));
        vcl_qt::LabelWidget* const widget = Widget(l.label);
        // The program and a screen reader still read the whole text.
        EXPECT_EQ(Utf8(l.label->Caption()), l.caption);
        QAccessibleInterface* const a11y = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(a11y, nullptr);
        EXPECT_EQ(a11y->text(QAccessible::Name).toStdString(), l.caption);

        // Drawn up to the next control on its line, and over no other.
        const QRect drawn = widget->geometry();
        EXPECT_EQ(drawn.right() + 1, l.next->Left());
        for (TControl* other : Others(l.label)) {
            SCOPED_TRACE(Utf8(other->Name()));
            EXPECT_FALSE(drawn.intersects(other->Widget()->geometry()));
        }

        // Cut with "…" after a start of the text, drawn as Qt draws that text.
        const QString shown = widget->ShownText();
        ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        EXPECT_TRUE(QString::fromStdString(l.caption).startsWith(shown.chopped(1)));
        EXPECT_GE(shown.size(), 10);
        QLabel plain(shown);
        plain.setFont(widget->font());
        plain.setPalette(widget->palette());
        plain.resize(widget->size());
        EXPECT_TRUE(Pixels(widget) == Pixels(&plain));

        // The tooltip holds it whole.
        QHelpEvent help(QEvent::ToolTip, drawn.center() - drawn.topLeft(), widget->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(widget, &help);
        EXPECT_EQ(QToolTip::text().toStdString(), l.caption);
        QToolTip::hideText();
    }
}

TEST_P(LongNameLayoutTest, AClickAtAButtonsCentreReachesIt) {
    StartWithName(kLongName);
    QWidget* const window = Form1->Widget();
    for (TButton* button : {Form1->Button1, Form1->Button2}) {
        SCOPED_TRACE(Utf8(button->Caption()));
        QWidget* const hit = window->childAt(Centre(button));
        ASSERT_EQ(hit, button->Widget());
    }
    // 設 定, clicked where the user sees it, opens the settings.
    QWidget* const hit = window->childAt(Centre(Form1->Button1));
    QTest::mouseClick(hit, Qt::LeftButton, Qt::NoModifier, hit->mapFrom(window, Centre(Form1->Button1)));
    ui_test::Pump();
    EXPECT_TRUE(Form4->Visible());
}

TEST_P(LongNameLayoutTest, ANameThatFitsIsDrawnWholeAtItsOwnWidth) {
    StartWithName(u8"会議");
    for (TLabel* label : {Form1->Label1, Form1->Label3}) {
        SCOPED_TRACE(Utf8(label->Name()));
        vcl_qt::LabelWidget* const widget = Widget(label);
        EXPECT_FALSE(widget->Cut());
        EXPECT_EQ(widget->ShownText(), widget->text());
        EXPECT_EQ(widget->width(), widget->sizeHint().width());
    }
}

// The user switches the display while the long name shows: the phrase's
// room follows 設 定 to its place and back.
TEST_P(LongNameLayoutTest, ThePhraseEndsAtTheButtonsWhereverTheDisplayPutsThem) {
    StartWithName(kLongName);
    const bool compact = GetParam().dispMode == 0;
    for (bool toCompact : {!compact, compact}) {
        SCOPED_TRACE(toCompact ? "to the compact line" : "to the seven lines");
        ui_test::Click(Form1->Button1);
        ui_test::Click(toCompact ? Form4->RadioButton2 : Form4->RadioButton1);
        ui_test::Click(Form4->Button1);  // 決 定
        ASSERT_TRUE(Form1->Active());
        ui_test::Tick(Form1->Timer1);
        const TControl* next = toCompact ? Form1->Button1 : Form1->Button2;
        EXPECT_EQ(Form1->Label3->Widget()->geometry().right() + 1, next->Left());
        EXPECT_TRUE(Widget(Form1->Label3)->Cut());
    }
}

INSTANTIATE_TEST_SUITE_P(Displays, LongNameLayoutTest, testing::ValuesIn(kDisplays),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
