// The list window's texts at our fonts: IPA's digits and ideographic space
// are wider than the faces the layout was drawn with, yet dates show whole
// in their 70-pixel column and the header's titles stand over their columns.
#include <QAccessible>
#include <QApplication>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QToolTip>

#include "platform/vcl/QtWidgets_p.h"
#include "tests/ui/EventsFixture.h"

using ui_test::Utf8;

namespace {

// Where the label's ink ends, in its own pixels, as it is drawn.
qreal InkEnd(TLabel* label) {
    auto* widget = static_cast<vcl_qt::LabelWidget*>(label->Widget());
    const vcl_qt::TextFit& fit = widget->Fit();
    if (!fit.fitted) return QFontMetricsF(widget->font()).horizontalAdvance(widget->text());
    const vcl_qt::TextFit::Run& last = fit.runs.back();
    return last.x + QFontMetricsF(fit.font).horizontalAdvance(last.text);
}

void CollectLabels(TWinControl* parent, std::vector<TLabel*>& out) {
    for (TControl* c : parent->Controls()) {
        if (auto* label = dynamic_cast<TLabel*>(c)) out.push_back(label);
        if (auto* box = dynamic_cast<TWinControl*>(c)) CollectLabels(box, out);
    }
}

}  // namespace

TEST_F(EventsTest, ListHeaderTitlesStandOverTheirColumnsWithinTheDesignedWidth) {
    StartWith({"2024/12/24,18:00:00,Xmas,Y,60"});
    OpenList();
    TLabel* const header = Form3->Label1;
    EXPECT_EQ(header->Width(), 233);
    // The text and what a screen reader reads are the caption itself.
    const std::string caption = u8"名 称　　　　　日 時　　　　　　時 刻　　　 Option";
    EXPECT_EQ(Utf8(header->Caption()), caption);
    QAccessibleInterface* const a11y = QAccessible::queryAccessibleInterface(header->Widget());
    ASSERT_NE(a11y, nullptr);
    EXPECT_EQ(a11y->text(QAccessible::Name).toStdString(), caption);

    auto* widget = static_cast<vcl_qt::LabelWidget*>(header->Widget());
    const vcl_qt::TextFit& fit = widget->Fit();
    const std::vector<vcl_qt::TextFit::Run>& runs = fit.runs;
    ASSERT_EQ(runs.size(), 7u);
    // Each title's ink over its column, in the grid's coordinates.
    // clang-format off
    const struct {
        const char* text;
        int columnLeft, columnRight;
    } kTitles[] = {
        {u8"名",     0,   70},
        {u8"称",     0,   70},
        {u8"日",     70,  140},
        {u8"時",     70,  140},
        {u8"時",     140, 210},
        {u8"刻",     140, 210},
        {u8"Option", 210, 265},
    };
    // clang-format on
    const int offset = header->Left() - Form3->StringGrid1->Left();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(kTitles[i].text);
        EXPECT_EQ(runs[i].text.toStdString(), kTitles[i].text);
        const qreal left = offset + runs[i].x;
        const qreal right = left + QFontMetricsF(fit.font).horizontalAdvance(runs[i].text);
        EXPECT_GE(left, kTitles[i].columnLeft);
        EXPECT_LE(right, kTitles[i].columnRight);
        // Narrowing the blanks was enough: the letters keep their spacing.
        EXPECT_EQ(fit.font.letterSpacing(), 0);
    }
    EXPECT_LE(InkEnd(header), 233);
}

// Every label given a width by its window's layout keeps its ink within it;
// the main window's lines, placed by their left edge alone, are drawn as Qt
// sets them.
TEST_F(EventsTest, LabelsWithADesignedWidthKeepTheirInkWithinItAndOthersAreUntouched) {
    StartWith({"2024/12/24,18:00:00,Xmas,Y,60"});
    for (TForm* form : {static_cast<TForm*>(Form2), static_cast<TForm*>(Form3), static_cast<TForm*>(Form5)}) {
        std::vector<TLabel*> labels;
        CollectLabels(form, labels);
        ASSERT_FALSE(labels.empty());
        for (TLabel* label : labels) {
            SCOPED_TRACE(Utf8(form->Name()) + "." + Utf8(label->Name()));
            EXPECT_LE(InkEnd(label), label->Width() + 0.01);
        }
    }
    std::vector<TLabel*> mainLabels;
    CollectLabels(Form1, mainLabels);
    for (TLabel* label : mainLabels) {
        SCOPED_TRACE(Utf8(label->Name()));
        EXPECT_FALSE(static_cast<vcl_qt::LabelWidget*>(label->Widget())->Fit().fitted);
    }
}

TEST_F(EventsTest, GridCellsThatMissTheirColumnNarrowlyShowWholeAndLongNamesAreCut) {
    StartWith({"2024/12/24,09:30:00,クリスマス会,Y,60", "2030/01/01,00:00:00,ながいながいなまえのイベント, ,1439"});
    OpenList();
    auto* view = static_cast<QTableView*>(Form3->StringGrid1->Widget());
    const int padding = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    // clang-format off
    const struct {
        int col, row;
        const char* text;
        bool fits;
    } kCells[] = {
        {1, 0, u8"2024/12/24",                   true},
        {2, 0, u8"09:30:00",                     true},
        {3, 0, u8"Y,60",                         true},
        {0, 0, u8"クリスマス会",                 true},
        {3, 1, u8" ,1439",                       true},
        {0, 1, u8"ながいながいなまえのイベント", false},
    };
    // clang-format on
    for (const auto& c : kCells) {
        SCOPED_TRACE(c.text);
        const QModelIndex index = view->model()->index(c.row, c.col);
        const QString text = index.data().toString();
        ASSERT_EQ(text.toStdString(), c.text);
        const QRect rect = view->visualRect(index);
        const vcl_qt::CellText cell = vcl_qt::FitCellText(view->font(), text, rect.width(), padding);
        ASSERT_EQ(cell.fits, c.fits);
        if (!cell.fits) continue;
        EXPECT_LE(QFontMetricsF(cell.font).horizontalAdvance(text), rect.width() - 2 * cell.padding);
        EXPECT_GE(cell.font.letterSpacing() == 0 ? 100 : cell.font.letterSpacing(), 80);

        // The view draws the cell so: the same pixels as the text set in
        // that font and padding over the cell's background.
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.rect = QRect(QPoint(0, 0), rect.size());
        option.font = view->font();
        option.fontMetrics = QFontMetrics(view->font());
        option.state &= ~QStyle::State_Selected;
        option.widget = view;
        QImage drawn(rect.size(), QImage::Format_ARGB32), expected(rect.size(), QImage::Format_ARGB32);
        drawn.fill(Qt::white);
        expected.fill(Qt::white);
        {
            QPainter p(&drawn);
            view->itemDelegate()->paint(&p, option, index);
        }
        {
            QPainter p(&expected);
            QStyleOptionViewItem plain = option;
            plain.text.clear();
            plain.features = QStyleOptionViewItem::HasDisplay;
            view->style()->drawControl(QStyle::CE_ItemViewItem, &plain, &p, view);
            p.setPen(option.palette.color(QPalette::Active, QPalette::Text));
            p.setFont(cell.font);
            p.drawText(option.rect.adjusted(cell.padding, 0, -cell.padding, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        }
        if (cell.padding == padding && cell.font.letterSpacing() == 0) continue;  // Qt's own drawing
        EXPECT_TRUE(drawn == expected);
    }
}

// Only a near miss is set closer: a caption far past its width is drawn as
// any auto-sized label is, whole, and a shorter one takes its own width.
TEST_F(EventsTest, LabelsSetCloserOnlyANearMissOfTheirWidth) {
    StartWith({});
    // Alone on a panel wide enough: nothing else ends its room.
    auto* panel = new TPanel(Form3);
    panel->SetBounds(0, 0, 200, 20);
    auto* label = new TLabel(panel);
    label->SetBounds(0, 0, 64, 12);
    const struct {
        const char* name;
        const char* caption;
        bool fitted;
    } kCases[] = {
        {"near_miss", "2024/12/24", true},
        {"far_too_long", "2024/12/24 09:30:00", false},
        {"short", "Y,60", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        label->SetCaption(c.caption);
        const bool fitted = static_cast<vcl_qt::LabelWidget*>(label->Widget())->Fit().fitted;
        EXPECT_EQ(fitted, c.fitted);
        if (c.fitted) {
            EXPECT_EQ(label->Width(), 64);
        }
        // Whole within the label (its auto-size rounds each advance).
        EXPECT_LE(InkEnd(label), label->Width() + 1);
    }
}

// With more entries than the grid shows, the scroll bar stands over the end
// of the Option column: its texts are set against the part in view and show
// whole there, and a name cut with "…" shows whole in the cell's tooltip.
TEST_F(EventsTest, TheLastColumnShowsWholeBesideTheScrollBarAndACutNameInItsTooltip) {
    const std::string longName = u8"ながいながいなまえのイベントです";
    std::vector<std::string> lines = {"2024/12/24,09:30:00,Xmas,Y,60", "2024/12/24,09:30:00,Yule,Y,1440",
                                      "2030/01/01,00:00:00," + ui_test::Ansi(longName.c_str()).str() + ", ,4320"};
    for (const std::string& line : Entries(10)) lines.push_back(line);
    StartWith(lines);
    OpenList();
    auto* view = static_cast<QTableView*>(Form3->StringGrid1->Widget());
    ASSERT_TRUE(view->verticalScrollBar()->isVisible());
    const int padding = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    for (const char* text : {"Y,1440", " ,4320"}) {
        SCOPED_TRACE(text);
        const int row = text[0] == 'Y' ? 1 : 2;  // rows not selected
        const QModelIndex index = view->model()->index(row, 3);
        ASSERT_EQ(index.data().toString().toStdString(), text);
        const QRect cell = view->visualRect(index);
        QRect inView = cell;
        inView.setRight(view->viewport()->width() - 1);
        ASSERT_LT(inView.width(), cell.width());
        const vcl_qt::CellText set = vcl_qt::FitCellText(view->font(), text, inView.width(), padding);
        ASSERT_TRUE(set.fits);
        EXPECT_LE(QFontMetricsF(set.font).horizontalAdvance(text), inView.width() - 2 * set.padding);

        // What the user sees there: the whole text, set so.
        const QImage seen = view->viewport()->grab(inView).toImage().convertToFormat(QImage::Format_RGB32);
        QImage expected(inView.size(), QImage::Format_RGB32);
        expected.fill(view->palette().color(QPalette::Active, QPalette::Base));
        {
            QPainter p(&expected);
            p.setPen(view->palette().color(QPalette::Active, QPalette::Text));
            p.setFont(set.font);
            p.drawText(QRect(QPoint(0, 0), inView.size()).adjusted(set.padding, 0, -set.padding, 0),
                       Qt::AlignLeft | Qt::AlignVCenter, text);
        }
        EXPECT_TRUE(seen == expected);
    }

    const auto tooltipAt = [view](int row, int col) {
        const QPoint at = view->visualRect(view->model()->index(row, col)).center();
        QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &help);
        return QToolTip::text().toStdString();
    };
    // "Xmas" shows whole: the grid's hint, as anywhere on it.
    const std::string hint = Utf8(Form3->StringGrid1->Hint());
    ASSERT_FALSE(hint.empty());
    EXPECT_EQ(tooltipAt(0, 0), hint);
    EXPECT_EQ(tooltipAt(2, 0), longName + "\n" + hint);
    QToolTip::hideText();
}
