// The string grid of the stand-in: a table of texts with whole-row
// selection, as the list window shows its events.
#pragma once

#include "platform/vcl/Controls.h"

namespace vcl_qt {
class GridView;
class GridModel;
}  // namespace vcl_qt

// A grid of texts, no editing, no header row, gridlines, a vertical scroll
// bar, one selected row drawn across all its columns.
//
// Selection: Row is the selected row. OnClick runs on every click on a row
// (the selected one too) and on every change of the selected row, whoever
// makes it: the mouse, the keyboard (Up, Down, PageUp, PageDown, Home, End,
// after the form's key preview has seen the key and left it; the mouse wheel,
// a row a notch), a screen reader selecting a row, or code through SetRow with
// a different row. The selected row is kept in view. OnDblClick runs on a
// double click on a row, after the OnClick of its first press.
//
// Cells are addressed column first. Cells outside ColCount x RowCount are
// ignored on writing and read as empty.
//
// Screen readers see a table of RowCount rows by ColCount columns whose cells
// read as shown, with the selected row selected and the columns named.
class TStringGrid : public TWinControl {
public:
    explicit TStringGrid(TWinControl* parent);
    ~TStringGrid() override;

    int ColCount() const;
    void SetColCount(int n);
    int RowCount() const;
    void SetRowCount(int n);
    int DefaultColWidth() const { return defaultColWidth_; }
    void SetDefaultColWidth(int w);
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int h);

    AnsiString Cells(int col, int row) const;
    void SetCell(int col, int row, const AnsiString& text);
    // The name screen readers give a column (the grid shows no header row;
    // a label above it does). Unnamed columns are numbered from 1.
    AnsiString ColumnName(int col) const;
    void SetColumnName(int col, const AnsiString& name);

    int Row() const;
    // A different row is selected and shown, and OnClick runs (directly: an
    // exception goes to the caller, as for every change made by code). The
    // row it already has, or one outside 0..RowCount-1, runs nothing.
    void SetRow(int row);
    // The first row in view.
    int TopRow() const;

    TNotifyEvent OnDblClick;

    // Stand-in internals, for the Qt side.
    void UserSelectedRow(int row);
    void UserClickedRow(int row);
    void UserDoubleClicked();

private:
    vcl_qt::GridView* view() const;
    void ApplyColumns();
    void ApplyRows();
    // Selects the whole row and keeps it in view.
    void ShowRow(int row);

    int defaultColWidth_ = 64;
    int defaultRowHeight_ = 24;
    bool settingRow_ = false;
    vcl_qt::GridModel* model_ = nullptr;  // the cells
};
