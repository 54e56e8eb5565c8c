// The program's faces lay its text out without the shaper (it costs most of
// measuring and drawing a caption). That holds only while the shaper would
// change nothing: every character CP932 can hold, and the pairs a face
// would kern or join, must come out as the same glyphs at the same places.
// The one exception, the user-defined characters no face draws, still shows
// in every control that shows the user's text.
#include <QGlyphRun>
#include <QImage>
#include <QTableView>
#include <QTextLayout>

#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>

#include "platform/Encoding.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/QtWidgets_p.h"
#include "tests/vcl/VclFixture.h"

using namespace vcl_test;
using ui_test::Pump;

namespace {

bool PrivateUse(QChar c) { return c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF; }

// Every character CP932 holds outside its user-defined area, in lines of a
// hundred, then pairs that faces commonly kern or join into one glyph.
QStringList Cp932Repertoire() {
    std::string bytes;
    for (int b = 0x20; b <= 0x7E; ++b) bytes += static_cast<char>(b);
    for (int b = 0xA1; b <= 0xDF; ++b) bytes += static_cast<char>(b);
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsCp932LeadByte(static_cast<unsigned char>(lead))) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            bytes += static_cast<char>(lead);
            bytes += static_cast<char>(trail);
        }
    }
    QString all;
    // A lead byte with no character behind it decodes to U+FFFD.
    for (const QChar c : QString::fromStdString(Cp932ToUtf8(bytes)))
        if (c != QChar(0xFFFD) && !PrivateUse(c)) all += c;
    QStringList lines;
    for (qsizetype i = 0; i < all.size(); i += 100) lines << all.mid(i, 100);
    lines << QStringLiteral("AVATAWAYLTLYToTrVaWaYoFFffiflffl 1/2 12:34:56 2026/12/16");
    lines << QStringLiteral("か゛ぱ゜ヴ 「名称」、（日時）。");
    return lines;
}

// Each glyph with its face and place, in the order of their places (a line
// comes as one run per face, in no set order).
using Laid = std::vector<std::tuple<qreal, qreal, QString, quint32>>;

Laid Lay(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    Laid laid;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QString face = run.rawFont().familyName();
        for (qsizetype i = 0; i < run.glyphIndexes().size(); ++i)
            laid.emplace_back(run.positions()[i].x(), run.positions()[i].y(), face, run.glyphIndexes()[i]);
    }
    std::sort(laid.begin(), laid.end());
    return laid;
}

// From the first column with ink to the last, inside the widget's frame.
int InkWidth(QWidget* widget) {
    const QImage image = widget->grab(widget->rect().adjusted(3, 3, -3, -3)).toImage();
    int first = image.width(), last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 96) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return last < first ? 0 : last - first + 1;
}

}  // namespace

TEST(TextShapingTest, TheShaperWouldChangeNoTextTheProgramCanShow) {
    const QStringList lines = Cp932Repertoire();
    ASSERT_GT(lines.size(), 70);  // about 7,000 characters
    struct Face {
        const char* name;
        int height;
        bool bold;
    };
    for (const Face face : {Face{"ＭＳ Ｐゴシック", -12, false}, Face{"ＭＳ Ｐゴシック", -13, true},
                            Face{"ＭＳ Ｐゴシック", -15, false}, Face{"ＭＳ ゴシック", -13, false}}) {
        const QFont unshaped = vcl_qt::ToQFont(AnsiString(face.name), face.height, face.bold);
        ASSERT_TRUE(unshaped.styleStrategy() & QFont::PreferNoShaping);
        QFont shaped = unshaped;
        shaped.setStyleStrategy(QFont::PreferDefault);
        for (const QString& line : lines) {
            const Laid a = Lay(unshaped, line), b = Lay(shaped, line);
            ASSERT_TRUE(a == b) << face.height << " " << line.toStdString();
        }
    }
}

class PrivateUseTest : public VclTest {};

// A user-defined character (here CP932 F040) takes its place in a name as
// the box of a character no face has; unshaped, it would vanish.
TEST_F(PrivateUseTest, AUserDefinedCharacterShowsInLabelsBoxesAndCells) {
    BuildProgram();
    const AnsiString plain("名前"), defined("名\xF0\x40前");
    auto* grid = new TStringGrid(A);
    grid->SetBounds(0, 60, 200, 60);
    grid->SetColCount(1);
    grid->SetRowCount(3);
    grid->SetDefaultColWidth(150);
    auto* view = static_cast<QTableView*>(grid->Widget());
    struct Shown {
        const char* control;
        std::function<void(const AnsiString&)> set;
        QWidget* widget;
    };
    const Shown shown[] = {
        {"label", [&](const AnsiString& s) { A->Label1->SetCaption(s); }, A->Label1->Widget()},
        {"edit box", [&](const AnsiString& s) { A->Edit1->SetText(s); }, A->Edit1->Widget()},
        // Not the selected first row, drawn in the highlight's colours.
        {"grid cell", [&](const AnsiString& s) { grid->SetCell(0, 1, s); }, view->viewport()},
    };
    for (const Shown& s : shown) {
        s.set(plain);
        Pump();
        const int without = InkWidth(s.widget);
        s.set(defined);
        Pump();
        EXPECT_GT(InkWidth(s.widget), without + 4) << s.control;
        s.set(plain);
        Pump();
        EXPECT_EQ(InkWidth(s.widget), without) << s.control;
    }
}
