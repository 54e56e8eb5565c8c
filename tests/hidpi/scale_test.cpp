// The windows at a scale factor of 2, as on a high-resolution screen: every
// control keeps its layout in logical pixels, so on the device it is exactly
// twice its size at scale 1; windows are drawn at the device's resolution
// rather than enlarged from a 1x picture; edit boxes and labels still hold
// their whole text; the countdown lines still end on one column.
//
// Qt fixes the scale when the application starts, so the test runs this same
// program twice more, at QT_SCALE_FACTOR 1 and 2, each writing what it
// measured (LayoutAtScale.Measure), and compares the two.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextStream>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/Encoding.h"
#include "platform/vcl/Screens.h"
#include "tests/ui/ProgramFixture.h"

namespace {

constexpr const char* kDumpVariable = "VORN_SCALE_DUMP";

// One visible control: its place in the window on the device, and whether
// its text fits in it there.
struct Measured {
    QRect device;
    bool textFits = true;
    QString text;
};
using Layout = std::map<QString, Measured>;  // "Form1/Edit1" -> measured

// The width a line of text takes in the widget's own font at the widget's
// own resolution (letter spacing included).
qreal TextWidth(const QWidget* w, const QString& text) { return QFontMetricsF(w->font(), w).horizontalAdvance(text); }

class LayoutAtScale : public ProgramTest {
protected:
    QStringList lines;

    void MeasureForm(TForm* form) {
        QWidget* window = form->Widget();
        if (!window->isVisible()) return;
        const qreal dpr = window->devicePixelRatioF();
        const QPixmap shot = window->grab();
        // Drawn at the device's resolution: a picture of the full device size.
        lines << QStringLiteral("%1/window %2 %3 %4 %5 1 -")
                     .arg(ToQt(form->Name()))
                     .arg(0)
                     .arg(0)
                     .arg(shot.width())
                     .arg(shot.height());
        EXPECT_EQ(shot.size(), (QSizeF(window->size()) * dpr).toSize()) << form->Name().c_str();
        EXPECT_EQ(shot.devicePixelRatio(), dpr);

        int rightEdge = -1;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            TControl* control = TControl::FromWidget(w);
            if (!control || !w->isVisibleTo(window)) continue;
            Measured m;
            const QPoint at = w->mapTo(window, QPoint(0, 0));
            m.device = QRect((QPointF(at) * dpr).toPoint(), (QSizeF(w->size()) * dpr).toSize());
            if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                // QLineEdit keeps 2 pixels each side inside its frame.
                const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
                m.text = edit->text();
                m.textFits = TextWidth(edit, m.text) <= edit->width() - 2 * (frame + 2);
            } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
                // The caption beside the mark of a check or radio box, or
                // inside a push button's margins.
                QStyle* style = button->style();
                int chrome = 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
                if (qobject_cast<QCheckBox*>(w))
                    chrome = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) +
                             style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
                else if (qobject_cast<QRadioButton*>(w))
                    chrome = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button) +
                             style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, button);
                m.text = button->text();
                m.textFits = TextWidth(button, m.text) + chrome <= button->width();
                if (!qobject_cast<QPushButton*>(w)) ExpectWholeMark(button);
            } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
                m.text = group->title();
                ExpectCaptionOnTheTopLine(group);
            } else if (auto* label = qobject_cast<QLabel*>(w)) {
                m.text = label->text();
                m.textFits = TextWidth(label, m.text) <= label->width() + 0.01;
                const std::string name = control->Name().str();
                const int number = name.rfind("Label", 0) == 0 ? std::atoi(name.c_str() + 5) : 0;
                if (form == Form1 && number >= 4 && number <= 10) {
                    // The countdown lines (Label4 to Label10) end on one column,
                    // placed at 7 pixels a byte; a line whose unit has two
                    // full-width characters (13 pixels each, not 14) ends one
                    // logical pixel short of it.
                    const int right = qRound((at.x() + TextWidth(label, m.text)) * dpr);
                    if (rightEdge < 0) rightEdge = right;
                    EXPECT_NEAR(right, rightEdge, 1.0 * dpr) << name << " \"" << m.text.toStdString() << "\"";
                }
            }
            lines << QStringLiteral("%1/%2 %3 %4 %5 %6 %7 %8")
                         .arg(ToQt(form->Name()), ToQt(control->Name()))
                         .arg(m.device.x())
                         .arg(m.device.y())
                         .arg(m.device.width())
                         .arg(m.device.height())
                         .arg(m.textFits ? 1 : 0)
                         .arg(m.text.isEmpty() ? QStringLiteral("-") : m.text.simplified().replace(' ', '_'));
        }
    }

    static QString ToQt(const AnsiString& s) { return QString::fromStdString(Cp932ToUtf8(s.str())); }

    // A pixel of a drawn line or of ink, not of a face or the window.
    static bool Drawn(QRgb pixel, int darkerThan) { return qGray(pixel) < darkerThan; }
    // The rows of `image` within `columns` that are mostly drawn.
    static std::vector<int> LineRows(const QImage& image, int left, int right, int darkerThan) {
        std::vector<int> rows;
        for (int y = 0; y < image.height(); ++y) {
            int drawn = 0;
            for (int x = left; x <= right; ++x) drawn += Drawn(image.pixel(x, y), darkerThan) ? 1 : 0;
            if (drawn * 10 >= (right - left + 1) * 7) rows.push_back(y);
        }
        return rows;
    }

    // The square of a check box (the circle of a radio button) lies inside
    // the box, and its top and bottom lines are drawn on the device.
    static void ExpectWholeMark(QAbstractButton* button) {
        SCOPED_TRACE(button->text().toStdString());
        QStyleOptionButton option;
        option.initFrom(button);
        const bool check = qobject_cast<QCheckBox*>(button) != nullptr;
        const QRect mark = button->style()->subElementRect(
            check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &option, button);
        EXPECT_TRUE(button->rect().contains(mark)) << mark.y() << " " << mark.height() << " in " << button->height();
        if (!check) return;
        const qreal dpr = button->devicePixelRatioF();
        const QImage image = button->grab().toImage();
        const int left = qRound(mark.left() * dpr), right = qRound((mark.right() + 1) * dpr) - 1;
        // The square's sides are a line; its inside is the base colour.
        const std::vector<int> rows = LineRows(image, left, right, 215);
        ASSERT_FALSE(rows.empty()) << "no line across the mark";
        EXPECT_LE(rows.front(), qRound(mark.top() * dpr) + qRound(2 * dpr)) << "top line missing";
        EXPECT_GE(rows.back(), qRound((mark.bottom() + 1) * dpr) - 1 - qRound(2 * dpr)) << "bottom line missing";
        EXPECT_LT(rows.back(), image.height());
    }

    // The frame's top line passes through the caption's ink.
    static void ExpectCaptionOnTheTopLine(QGroupBox* group) {
        const QImage image = group->grab().toImage();
        const std::vector<int> lines = LineRows(image, 0, image.width() - 1, 215);
        ASSERT_FALSE(lines.empty()) << "no frame line";
        int inkTop = -1, inkBottom = -1;
        const int captionRight = qRound((8 + TextWidth(group, group->title())) * group->devicePixelRatioF());
        for (int y = 0; y < image.height() / 2; ++y)
            for (int x = 0; x < std::min(captionRight, image.width()); ++x)
                if (Drawn(image.pixel(x, y), 100)) {
                    if (inkTop < 0) inkTop = y;
                    inkBottom = y;
                }
        ASSERT_GE(inkTop, 0) << "no caption";
        EXPECT_GT(lines.front(), inkTop);
        EXPECT_LT(lines.front(), inkBottom);
    }
};

// Runs in the two child processes only.
TEST_F(LayoutAtScale, Measure) {
    const QString out = qEnvironmentVariable(kDumpVariable);
    if (out.isEmpty()) GTEST_SKIP() << "measured only when run by HighDpi.ScaleTwoDoublesEveryControl";
    WriteFile("Vorn.dat", "2030/12/31,23:59:59,大晦日のカウントダウン,Y,60\r\n");
    StartProgram();
    ui_test::Tick(Form1->Timer1);
    MeasureForm(Form1);
    ui_test::Click(Form1->Button1);  // 設 定: the display settings
    MeasureForm(Form4);

    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QTextStream(&file) << lines.join('\n') << '\n';
}

// `variable` says how the scale is set: QT_SCALE_FACTOR as a user sets it,
// or QT_SCREEN_SCALE_FACTORS as the desktop's own setting for the screen.
Layout RunAt(const char* variable, const QString& scale, QString* log) {
    const QString dump =
        QStringLiteral("%1/vorn-scale-%2-%3.txt").arg(QDir::tempPath(), scale).arg(QCoreApplication::applicationPid());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_SCALE_FACTOR"));
    env.remove(QStringLiteral("QT_SCREEN_SCALE_FACTORS"));
    env.insert(QString::fromLatin1(variable), scale);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QString::fromLatin1(kDumpVariable), dump);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=LayoutAtScale.Measure"), QStringLiteral("--gtest_brief=1")});
    child.waitForFinished(120000);
    *log = QString::fromUtf8(child.readAll());
    Layout layout;
    QFile file(dump);
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || !file.open(QIODevice::ReadOnly))
        return layout;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(' ');
        if (f.size() < 7) continue;
        layout[f[0]] = Measured{QRect(f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].toInt()), f[5] == "1", f[6]};
    }
    file.remove();
    return layout;
}

void ExpectDoubled(const char* variable) {
    SCOPED_TRACE(variable);
    QString log1, log2;
    const Layout one = RunAt(variable, QStringLiteral("1"), &log1);
    const Layout two = RunAt(variable, QStringLiteral("2"), &log2);
    ASSERT_FALSE(one.empty()) << "the run at scale 1 measured nothing:\n" << log1.toStdString();
    ASSERT_FALSE(two.empty()) << "the run at scale 2 measured nothing:\n" << log2.toStdString();
    EXPECT_TRUE(log1.contains("PASSED")) << log1.toStdString();
    EXPECT_TRUE(log2.contains("PASSED")) << log2.toStdString();

    for (const auto& [name, at1] : one) {
        const auto it = two.find(name);
        if (it == two.end()) {
            ADD_FAILURE() << name.toStdString() << " shows at scale 1 only";
            continue;
        }
        const Measured& at2 = it->second;
        const QRect doubled(at1.device.topLeft() * 2, at1.device.size() * 2);
        EXPECT_EQ(at2.device, doubled) << name.toStdString();
        EXPECT_TRUE(at1.textFits) << name.toStdString() << " cuts \"" << at1.text.toStdString() << "\" at scale 1";
        EXPECT_TRUE(at2.textFits) << name.toStdString() << " cuts \"" << at2.text.toStdString() << "\" at scale 2";
        EXPECT_EQ(at1.text, at2.text) << name.toStdString();
    }
    EXPECT_EQ(one.size(), two.size());
}

// Runs in the child process only: every window, opened as a user opens it,
// stands whole on the screen's work area.
TEST_F(LayoutAtScale, EveryWindowWholeOnTheScreen) {
    if (qEnvironmentVariableIsEmpty("VORN_SMALL_SCREEN"))
        GTEST_SKIP() << "run by HighDpi.SmallScreenAtScaleTwoKeepsEveryWindowWhole";
    WriteFile("Vorn.dat", "2030/12/31,23:59:59,大晦日のカウントダウン,Y,60\r\n");
    StartProgram();
    const std::vector<TRect> screens = ScreenWorkAreas();
    ASSERT_EQ(screens.size(), 1u);
    const TRect area = screens[0];
    ASSERT_EQ(area.right - area.left, 512) << "1024 pixels at scale 2";
    auto expectWhole = [&](TForm* f) {
        SCOPED_TRACE(f->Name().str());
        ASSERT_TRUE(f->Visible());
        EXPECT_GE(f->Left(), area.left);
        EXPECT_GE(f->Top(), area.top);
        EXPECT_LE(f->Left() + f->Width(), area.right);
        EXPECT_LE(f->Top() + f->Height(), area.bottom);
        // It stands where the program reads it.
        EXPECT_EQ(f->Widget()->pos(), QPoint(f->Left(), f->Top()));
    };
    expectWhole(Form1);              // the default place, 336, 259, would leave most of it off
    ui_test::Click(Form1->Button2);  // データ
    expectWhole(Form3);
    ui_test::Click(Form3->Button6);  // 削 除: the confirmation beside the list
    expectWhole(Form5);
    ui_test::Click(Form5->Button2);
    ui_test::Click(Form3->Button3);  // 新 規
    expectWhole(Form2);
    ui_test::Click(Form2->Button2);
    ui_test::Click(Form3->Button2);
    ui_test::Click(Form1->Button1);  // 設 定
    expectWhole(Form4);
}

TEST(HighDpi, SmallScreenAtScaleTwoKeepsEveryWindowWhole) {
    const QString config =
        QDir::temp().filePath(QStringLiteral("vorn-small-screen-%1.json").arg(QCoreApplication::applicationPid()));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1024, "height": 768, "dpr": 1}]})");
    file.close();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_SCREEN_SCALE_FACTORS"));
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    env.insert(QStringLiteral("VORN_SMALL_SCREEN"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=LayoutAtScale.EveryWindowWholeOnTheScreen")});
    child.waitForFinished(120000);
    file.remove();
    const QString log = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << log.toStdString();
    EXPECT_TRUE(log.contains("[  PASSED  ] 1 test")) << log.toStdString();
}

TEST(HighDpi, ScaleTwoDoublesEveryControl) {
    ExpectDoubled("QT_SCALE_FACTOR");
    ExpectDoubled("QT_SCREEN_SCALE_FACTORS");
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
