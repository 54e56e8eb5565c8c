// The string grid: a table model is the one store of the texts, and a
// QTableView shows it, drawing only the rows in view.
#include "platform/vcl/Grids.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHash>
#include <QHelpEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QTableView>
#include <QShowEvent>
#include <QWheelEvent>

#include <algorithm>

#include "platform/vcl/Forms.h"
#include "platform/vcl/QtWidgets_p.h"

namespace vcl_qt {

// The cells, row-major, as the program wrote them (CP932).
class GridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : cols_; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        if (role == Qt::FontRole) {
            // Only the shaping differs from the view's font, and only for a
            // text that needs it; the rest resolves to the view's.
            const QString text = ToQt(Cell(index.column(), index.row()));
            return NeedsShaper(text) ? QVariant(FontFor(text, QFont())) : QVariant();
        }
        if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
        return ToQt(Cell(index.column(), index.row()));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) &&
            section >= 0 && section < static_cast<int>(names_.size()) &&
            !names_[static_cast<std::size_t>(section)].IsEmpty())
            return ToQt(names_[static_cast<std::size_t>(section)]);
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    AnsiString Cell(int col, int row) const {
        if (col < 0 || col >= cols_ || row < 0 || row >= rows_) return AnsiString();
        return cells_[static_cast<std::size_t>(row * cols_ + col)];
    }
    void SetCell(int col, int row, const AnsiString& text) {
        if (col < 0 || col >= cols_ || row < 0 || row >= rows_) return;
        AnsiString& cell = cells_[static_cast<std::size_t>(row * cols_ + col)];
        if (cell == text) return;
        cell = text;
        // A view draws every cell afresh when it shows, so one that is not
        // on the screen needs no word of each change (filling the list's 2,048
        // cells at start-up would otherwise cost more than the rest of it).
        auto* view = static_cast<const QWidget*>(QObject::parent());
        if (!view->isVisible()) return;
        const QModelIndex at = index(row, col);
        emit dataChanged(at, at);
    }
    AnsiString ColumnName(int col) const {
        return col >= 0 && col < static_cast<int>(names_.size()) ? names_[static_cast<std::size_t>(col)] : AnsiString();
    }
    void SetColumnName(int col, const AnsiString& name) {
        if (col < 0 || col >= cols_ || ColumnName(col) == name) return;
        if (col >= static_cast<int>(names_.size())) names_.resize(static_cast<std::size_t>(col) + 1);
        names_[static_cast<std::size_t>(col)] = name;
        emit headerDataChanged(Qt::Horizontal, col, col);
    }

    // Keeps the texts of the cells that stay.
    void Resize(int cols, int rows) {
        std::vector<AnsiString> cells(static_cast<std::size_t>(rows * cols));
        for (int r = 0; r < std::min(rows, rows_); ++r)
            for (int c = 0; c < std::min(cols, cols_); ++c)
                cells[static_cast<std::size_t>(r * cols + c)] =
                    std::move(cells_[static_cast<std::size_t>(r * cols_ + c)]);
        beginResetModel();
        cells_ = std::move(cells);
        cols_ = cols;
        rows_ = rows;
        if (names_.size() > static_cast<std::size_t>(cols)) names_.resize(static_cast<std::size_t>(cols));
        endResetModel();
    }

private:
    int cols_ = 0, rows_ = 0;
    std::vector<AnsiString> cells_;
    std::vector<AnsiString> names_;  // of the first columns; empty: unnamed
};

CellText FitCellText(const QFont& font, const QString& text, int cellWidth, int usualPadding) {
    CellText cell{font, usualPadding, true};
    const qreal width = QFontMetricsF(font).horizontalAdvance(text);
    if (width <= cellWidth - 2 * usualPadding) return cell;
    // One pixel each side keeps the text off the gridlines.
    constexpr int kLeastPadding = 1;
    cell.padding = std::min(usualPadding, kLeastPadding);
    const TextFit fit = FitText(font, text, cellWidth - 2 * cell.padding, false);
    if (width <= cellWidth - 2 * cell.padding || fit.fitted) {
        cell.font = fit.font;
        return cell;
    }
    cell.padding = usualPadding;
    cell.fits = false;
    return cell;
}

// Draws the cells. IPAPGothic's digits are wider than those of the face the
// columns were designed for, so a date would lose its last digits to the
// ellipsis; a text that misses its cell narrowly is set closer instead. The
// cell's room is the part of it in view: the last column runs on under the
// scroll bar. Only texts wider than their room cost more than the usual
// drawing; one cut with "…" shows whole in the cell's tooltip.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        QStyle* const style = opt.widget ? opt.widget->style() : QApplication::style();
        const int padding = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
        opt.rect = InView(opt.rect, opt.widget);
        const CellText cell = FitCellText(opt.font, opt.text, opt.rect.width(), padding);
        // As it is, or too long to fit at all: the usual drawing (elided).
        if (!cell.fits || (cell.padding == padding && cell.font.letterSpacing() == 0)) {
            QStyleOptionViewItem inView = option;
            inView.rect = opt.rect;
            return QStyledItemDelegate::paint(painter, inView, index);
        }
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

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() == QEvent::ToolTip && index.isValid()) {
            QStyleOptionViewItem opt = option;
            initStyleOption(&opt, index);
            const int padding = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
            if (!FitCellText(opt.font, opt.text, InView(opt.rect, view).width(), padding).fits) {
                // Above the grid's own hint, which the other cells show.
                const QString hint = view->toolTip();
                QToolTip::showText(event->globalPos(), hint.isEmpty() ? opt.text : opt.text + u'\n' + hint,
                                   view->viewport(), opt.rect);
                return true;
            }
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

private:
    // The part of a cell the view's viewport shows.
    static QRect InView(const QRect& cell, const QWidget* view) {
        const auto* items = qobject_cast<const QAbstractItemView*>(view);
        if (!items) return cell;
        QRect shown = cell;
        shown.setRight(std::min(cell.right(), items->viewport()->width() - 1));
        return shown;
    }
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
    // The selected row is in view when the grid comes on screen.
    void showEvent(QShowEvent* event) override {
        QTableView::showEvent(event);
        if (currentIndex().isValid()) scrollTo(currentIndex());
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
    auto* const view = new GridView(this, parent->ClientWidget());
    model_ = new GridModel(view);
    model_->Resize(5, 5);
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
                     [this](const QModelIndex& current, const QModelIndex& previous) {
                         if (settingRow_ || !current.isValid()) return;
                         if (current.row() != previous.row()) UserSelectedRow(current.row());
                     });
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged,
                     [this](const QItemSelection& selected, const QItemSelection&) {
                         if (settingRow_) return;
                         // Nothing unselects the selected row (a Ctrl+click would).
                         if (selected.isEmpty()) {
                             if (!this->view()->selectionModel()->isRowSelected(Row(), QModelIndex())) ShowRow(Row());
                             return;
                         }
                         const int row = selected.indexes().first().row();
                         if (row != Row()) UserSelectedRow(row);
                     });
    Attach(view);
    ApplyColumns();
    ApplyRows();
    ShowRow(0);
}

TStringGrid::~TStringGrid() = default;

GridView* TStringGrid::view() const { return static_cast<GridView*>(widget_); }

int TStringGrid::ColCount() const { return model_->columnCount(); }
int TStringGrid::RowCount() const { return model_->rowCount(); }

void TStringGrid::SetColCount(int n) {
    n = std::max(0, n);
    if (n == ColCount()) return;
    const int row = Row();
    model_->Resize(n, RowCount());
    ApplyColumns();
    ShowRow(row);
}

void TStringGrid::SetRowCount(int n) {
    n = std::max(0, n);
    if (n == RowCount()) return;
    const int row = std::min(Row(), std::max(0, n - 1));
    model_->Resize(ColCount(), n);
    ShowRow(row);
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
    // One pixel of each column is the gridline, as the library counts it.
    view()->horizontalHeader()->setDefaultSectionSize(defaultColWidth_ + 1);
    for (int c = 0; c < ColCount(); ++c) view()->setColumnWidth(c, defaultColWidth_ + 1);
}

void TStringGrid::ApplyRows() { view()->verticalHeader()->setDefaultSectionSize(defaultRowHeight_ + 1); }

AnsiString TStringGrid::Cells(int col, int row) const { return model_->Cell(col, row); }

void TStringGrid::SetCell(int col, int row, const AnsiString& text) { model_->SetCell(col, row, text); }

AnsiString TStringGrid::ColumnName(int col) const { return model_->ColumnName(col); }

void TStringGrid::SetColumnName(int col, const AnsiString& name) { model_->SetColumnName(col, name); }

int TStringGrid::Row() const {
    const QModelIndex current = view()->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : 0;
}

int TStringGrid::TopRow() const { return std::max(0, view()->rowAt(0)); }

void TStringGrid::ShowRow(int row) {
    if (RowCount() <= 0 || ColCount() <= 0) return;
    settingRow_ = true;
    const QModelIndex at = model_->index(row, 0);
    view()->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view()->scrollTo(at);
    settingRow_ = false;
}

void TStringGrid::SetRow(int row) {
    if (row == Row() || row < 0 || row >= RowCount()) return;
    ShowRow(row);
    Fire(OnClick, FireMode::Direct, this);
}

// Every caller has seen the row change (Qt's current row may have moved
// already).
void TStringGrid::UserSelectedRow(int row) {
    if (row < 0 || row >= RowCount()) return;
    ShowRow(row);  // whole row, kept in view, whoever moved it
    Fire(OnClick, FireMode::Guarded, this);
}

void TStringGrid::UserClickedRow(int) { Fire(OnClick, FireMode::Guarded, this); }

void TStringGrid::UserDoubleClicked() { Fire(OnDblClick, FireMode::Guarded, this); }
