// The string grid: the texts live in the control; a small table model hands
// them to a QTableView, which draws only the rows in view.
#include "platform/vcl/Grids.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

#include "platform/vcl/Forms.h"
#include "platform/vcl/QtWidgets_p.h"

namespace vcl_qt {

// Reads the control's cells. Written cells are announced to the view once,
// after the handler that wrote them has returned: a sort may rewrite
// hundreds of rows, and nobody can see a single exchange.
class GridModel : public QAbstractTableModel {
public:
    GridModel(TStringGrid* grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {}

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : grid_->rowCount_; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : grid_->colCount_; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) return {};
        return ToQt(grid_->Cells(index.column(), index.row()));
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    void Reset() {
        beginResetModel();
        endResetModel();
        dirtyFirst_ = -1;
    }

    void RowWritten(int row) {
        if (dirtyFirst_ < 0) {
            dirtyFirst_ = dirtyLast_ = row;
            QTimer::singleShot(0, this, [this] { Flush(); });
        } else {
            dirtyFirst_ = std::min(dirtyFirst_, row);
            dirtyLast_ = std::max(dirtyLast_, row);
        }
    }

private:
    void Flush() {
        if (dirtyFirst_ < 0) return;
        const int first = dirtyFirst_, last = std::min(dirtyLast_, grid_->rowCount_ - 1);
        dirtyFirst_ = -1;
        if (first <= last && grid_->colCount_ > 0)
            emit dataChanged(index(first, 0), index(last, grid_->colCount_ - 1), {Qt::DisplayRole});
    }

    TStringGrid* grid_;
    int dirtyFirst_ = -1, dirtyLast_ = -1;
};

CellText FitCellText(const QFont& font, const QString& text, int cellWidth, int usualPadding) {
    CellText cell{font, usualPadding, true};
    const qreal width = QFontMetricsF(font).horizontalAdvance(text);
    if (width <= cellWidth - 2 * usualPadding) return cell;
    // One pixel each side keeps the text off the gridlines.
    constexpr int kLeastPadding = 1;
    cell.padding = std::min(usualPadding, kLeastPadding);
    const qreal room = cellWidth - 2 * cell.padding;
    if (width <= room) return cell;
    // Glyph advances are rounded, so the spacing that the widths promise is
    // checked against the text as set, and tightened a little if it misses.
    for (qreal percent = room * 100 / width; percent >= 80; percent -= 0.5) {
        cell.font.setLetterSpacing(QFont::PercentageSpacing, percent);
        if (QFontMetricsF(cell.font).horizontalAdvance(text) <= room) return cell;
    }
    cell.font = font;
    cell.padding = usualPadding;
    cell.fits = false;
    return cell;
}

// Draws the cells. IPAPGothic's digits are wider than those of the face the
// columns were designed for, so a date would lose its last digits to the
// ellipsis; a text that misses its cell narrowly is set closer instead.
// Only texts wider than their cell cost more than the usual drawing.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        QStyle* const style = opt.widget ? opt.widget->style() : QApplication::style();
        const int padding = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
        const CellText cell = Fit(opt, padding);
        // As it is, or too long to fit at all: the usual drawing (elided).
        if (!cell.fits || (cell.padding == padding && cell.font.letterSpacing() == 0))
            return QStyledItemDelegate::paint(painter, option, index);
        const QString text = opt.text;
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (opt.state & QStyle::State_Active) ? QPalette::Active
                                                                                : QPalette::Inactive;
        painter->save();
        painter->setPen(opt.palette.color(
            group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(cell.font);
        painter->drawText(opt.rect.adjusted(cell.padding, 0, -cell.padding, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        painter->restore();
    }

private:
    // The usual text width is all most cells need; the fit is worked out
    // only for a text wider than its cell, and kept per text, width and
    // font.
    CellText Fit(const QStyleOptionViewItem& opt, int padding) const {
        const qreal width = opt.fontMetrics.horizontalAdvance(opt.text);
        if (width <= opt.rect.width() - 2 * padding) return CellText{opt.font, padding, true};
        const QString key = opt.text + QChar(0) + QString::number(opt.rect.width()) + QChar(0) + opt.font.key();
        auto it = fits_.find(key);
        if (it == fits_.end()) {
            if (fits_.size() > 4096) fits_.clear();
            it = fits_.insert(key, FitCellText(opt.font, opt.text, opt.rect.width(), padding));
        }
        return *it;
    }

    mutable QHash<QString, CellText> fits_;
};

// The view: selection changes from every source come through the selection
// model; clicks on the selected row and double clicks are reported here.
class GridView : public QTableView {
public:
    GridView(TStringGrid* grid, QWidget* parent) : QTableView(parent), grid_(grid) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        const QModelIndex at = indexAt(event->position().toPoint());
        const int before = grid_->Row();
        QTableView::mousePressEvent(event);
        if (at.isValid() && event->button() == Qt::LeftButton && grid_->Row() == before)
            grid_->UserClickedRow(at.row());
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        const QModelIndex at = indexAt(event->position().toPoint());
        if (at.isValid() && event->button() == Qt::LeftButton) {
            // A double click whose first press did not reach us selects too.
            if (at.row() != grid_->Row()) grid_->UserSelectedRow(at.row());
            grid_->UserDoubleClicked();
            return;
        }
        QTableView::mouseDoubleClickEvent(event);
    }
    // Dragging with the button down does not drag the selection along.
    void mouseMoveEvent(QMouseEvent*) override {}
    // The wheel moves the selected row, one row a notch (the view follows
    // it), as the keys do; a fine wheel's small steps add up to notches.
    void wheelEvent(QWheelEvent* event) override {
        event->accept();
        wheelDelta_ += event->angleDelta().y();
        const int notches = wheelDelta_ / QWheelEvent::DefaultDeltasPerStep;
        wheelDelta_ -= notches * QWheelEvent::DefaultDeltasPerStep;
        const int rows = grid_->RowCount();
        if (notches == 0 || rows <= 0) return;
        const int target = std::clamp(grid_->Row() - notches, 0, rows - 1);
        if (target != grid_->Row()) grid_->UserSelectedRow(target);
    }
    // Typed letters do not jump to a matching row: the grid has no such search.
    void keyboardSearch(const QString&) override {}

    void keyPressEvent(QKeyEvent* event) override {
        if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return QTableView::keyPressEvent(event);
        const int rows = grid_->RowCount();
        const int page = std::max(1, viewport()->height() / std::max(1, grid_->DefaultRowHeight()));
        int target = -1;
        switch (event->key()) {
        case Qt::Key_Up: target = grid_->Row() - 1; break;
        case Qt::Key_Down: target = grid_->Row() + 1; break;
        case Qt::Key_PageUp: target = grid_->Row() - page; break;
        case Qt::Key_PageDown: target = grid_->Row() + page; break;
        case Qt::Key_Home: target = 0; break;
        case Qt::Key_End: target = rows - 1; break;
        case Qt::Key_Left:
        case Qt::Key_Right: event->accept(); return;  // whole rows: nothing to move to
        default: return QTableView::keyPressEvent(event);
        }
        event->accept();
        if (rows <= 0) return;
        target = std::clamp(target, 0, rows - 1);
        if (target != grid_->Row()) grid_->UserSelectedRow(target);
    }

private:
    TStringGrid* grid_;
    int wheelDelta_ = 0;  // turned since the last whole notch, in eighths of a degree
};

}  // namespace vcl_qt

using namespace vcl_qt;

TStringGrid::TStringGrid(TWinControl* parent) : TWinControl(parent) {
    cells_.resize(static_cast<std::size_t>(rowCount_ * colCount_));
    FinishCreate();
}

TStringGrid::~TStringGrid() = default;

QWidget* TStringGrid::CreateWidget(QWidget* parent) {
    auto* const view = new GridView(this, parent);
    model_ = new GridModel(this, view);
    // Hidden before the model arrives: a shown header measures its sections
    // then, in a bold face nothing else uses, which only costs start-up time.
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->setModel(model_);
    view->setItemDelegate(new CellDelegate(view));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setTabKeyNavigation(false);
    view->horizontalHeader()->setMinimumSectionSize(1);
    view->verticalHeader()->setMinimumSectionSize(1);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->setShowGrid(true);
    view->setWordWrap(false);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    view->setFocusPolicy(Qt::StrongFocus);
    // Every way the selection moves (mouse, keys, an assistive tool's
    // selection) ends here.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged,
                     [this](const QModelIndex& current, const QModelIndex&) {
                         if (!settingRow_ && current.isValid()) UserSelectedRow(current.row());
                     });
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged,
                     [this](const QItemSelection& selected, const QItemSelection&) {
                         if (settingRow_) return;
                         // Nothing unselects the selected row (a Ctrl+click would).
                         if (selected.isEmpty()) {
                             if (!this->view()->selectionModel()->isRowSelected(row_, QModelIndex())) ShowRow();
                             return;
                         }
                         const int row = selected.indexes().first().row();
                         if (row != row_) UserSelectedRow(row);
                     });
    return view;
}

void TStringGrid::ShowModel() {
    TWinControl::ShowModel();
    ApplyColumns();
    ApplyRows();
    if (topRow_ > 0 && colCount_ > 0) view()->scrollTo(model_->index(topRow_, 0), QAbstractItemView::PositionAtTop);
    ShowRow();
}

GridView* TStringGrid::view() const { return static_cast<GridView*>(widget_); }

void TStringGrid::SetColCount(int n) {
    n = std::max(0, n);
    if (n == colCount_) return;
    std::vector<AnsiString> cells(static_cast<std::size_t>(rowCount_ * n));
    for (int r = 0; r < rowCount_; ++r)
        for (int c = 0; c < std::min(n, colCount_); ++c)
            cells[static_cast<std::size_t>(r * n + c)] = std::move(cells_[static_cast<std::size_t>(r * colCount_ + c)]);
    cells_ = std::move(cells);
    colCount_ = n;
    if (model_) model_->Reset();
    ApplyColumns();
    ShowRow();
}

void TStringGrid::SetRowCount(int n) {
    n = std::max(0, n);
    if (n == rowCount_) return;
    cells_.resize(static_cast<std::size_t>(n * colCount_));
    rowCount_ = n;
    if (model_) model_->Reset();
    if (row_ >= rowCount_) row_ = std::max(0, rowCount_ - 1);
    ApplyRows();
    ShowRow();
}

void TStringGrid::SetDefaultColWidth(int w) {
    if (w == defaultColWidth_) return;
    defaultColWidth_ = w;
    ApplyColumns();
}

void TStringGrid::SetDefaultRowHeight(int h) {
    if (h == defaultRowHeight_) return;
    defaultRowHeight_ = h;
    ApplyRows();
}

void TStringGrid::ApplyColumns() {
    if (!widget_) return;
    // One pixel of each column is the gridline, as the library counts it.
    view()->horizontalHeader()->setDefaultSectionSize(defaultColWidth_ + 1);
    for (int c = 0; c < colCount_; ++c) view()->setColumnWidth(c, defaultColWidth_ + 1);
}

void TStringGrid::ApplyRows() {
    if (widget_) view()->verticalHeader()->setDefaultSectionSize(defaultRowHeight_ + 1);
}

AnsiString TStringGrid::Cells(int col, int row) const {
    if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount_) return AnsiString();
    return cells_[static_cast<std::size_t>(row * colCount_ + col)];
}

void TStringGrid::SetCell(int col, int row, const AnsiString& text) {
    if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount_) return;
    AnsiString& cell = cells_[static_cast<std::size_t>(row * colCount_ + col)];
    if (cell == text) return;
    cell = text;
    if (model_) model_->RowWritten(row);
}

int TStringGrid::TopRow() const {
    if (!widget_) return topRow_;
    return view()->rowAt(0) < 0 ? 0 : view()->rowAt(0);
}

int TStringGrid::RowsInView() const {
    const int frame = QApplication::style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    return std::max(1, (height_ - 2 * frame) / std::max(1, defaultRowHeight_ + 1));
}

void TStringGrid::ShowRow() {
    if (rowCount_ <= 0 || colCount_ <= 0) return;
    if (!widget_) {
        // As the view scrolls: only as far as it takes to show the row.
        const int rows = RowsInView();
        if (row_ < topRow_) topRow_ = row_;
        else if (row_ >= topRow_ + rows) topRow_ = row_ - rows + 1;
        topRow_ = std::clamp(topRow_, 0, std::max(0, rowCount_ - rows));
        return;
    }
    settingRow_ = true;
    const QModelIndex at = model_->index(row_, 0);
    view()->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view()->scrollTo(at);
    settingRow_ = false;
}

void TStringGrid::SetRow(int row) {
    if (row == row_ || row < 0 || row >= rowCount_) return;
    row_ = row;
    ShowRow();
    Fire(OnClick, FireMode::Direct, this);
}

void TStringGrid::UserSelectedRow(int row) {
    if (row < 0 || row >= rowCount_) return;
    const bool changed = row != row_;
    row_ = row;
    ShowRow();  // whole row, kept in view, whoever moved it
    if (!changed) return;
    Fire(OnClick, FireMode::Guarded, this);
}

void TStringGrid::UserClickedRow(int) { Fire(OnClick, FireMode::Guarded, this); }

void TStringGrid::UserDoubleClicked() { Fire(OnDblClick, FireMode::Guarded, this); }
