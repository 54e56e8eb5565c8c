// The Qt side of the visual stand-in: the widgets that draw the controls,
// the forms' window, and the conversions at the edge. Private to
// platform/vcl/*.cpp: the program's units never see Qt.
#pragma once

#include <QCheckBox>
#include <cstdint>
#include <vector>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QString>
#include <QValidator>
#include <QWidget>

#include "platform/System.h"

class TControl;
class TForm;

namespace vcl_qt {

// CP932 bytes to Qt text, and typed text back to CP932.
QString ToQt(const AnsiString& text);
AnsiString FromQt(const QString& text);

// The library's font description as Qt draws it: the Japanese face names
// map to the IPA faces at the same pixel height.
QFont ToQFont(const AnsiString& name, int height, bool bold);

// The first character of `text` that CP932 cannot hold, or 0.
char32_t FirstUnrepresentable(const QString& text);
// The length of `text` in CP932 bytes.
int Cp932Length(const QString& text);

// Whether a box's length limit (0: none) refuses a change to a text of
// `bytes`, from one of `bytesBefore`: the limit stops growth, never a
// deletion, so a longer text set by code can still be shortened.
inline bool PastLimit(int bytes, int maxBytes, int bytesBefore) {
    return maxBytes > 0 && bytes > maxBytes && bytes > bytesBefore;
}

// Refuses typed or pasted text past a box's length limit in CP932 bytes.
class TextGuard : public QValidator {
public:
    // `text` is the control's text, which holds the text before the change
    // while it is validated.
    TextGuard(QObject* parent, const AnsiString& text) : QValidator(parent), text_(text) {}
    int maxBytes = 0;
    State validate(QString& input, int&) const override {
        return PastLimit(Cp932Length(input), maxBytes, text_.Length()) ? Invalid : Acceptable;
    }

private:
    const AnsiString& text_;
};

// Widgets register the control they draw, so that input can find its way
// from a widget back to the model.
void RegisterWidget(QWidget* widget, TControl* control);
void UnregisterWidget(QWidget* widget);

// A radio button whose selection the model decides: a click on a selected
// button leaves it selected; exclusivity among siblings is the model's.
class RadioWidget : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    void nextCheckState() override {
        if (!isChecked()) setChecked(true);
    }
};

// A label whose caption may be set closer than the font sets it. The layout
// was designed with narrower faces than ours: a caption that overflows the
// width it was given keeps its text (and its accessible name) and is drawn
// as runs of ink placed here, its blanks narrowed first.
class LabelWidget : public QLabel {
public:
    // One stretch of non-blank text, drawn at x (from the left edge) in its
    // own font (which may carry letter spacing).
    struct Run {
        QString text;
        qreal x = 0;
        QFont font;
    };
    using QLabel::QLabel;
    // No runs: the caption is drawn as Qt sets it.
    void SetRuns(std::vector<Run> runs);
    const std::vector<Run>& Runs() const { return runs_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<Run> runs_;
};

// Places `text` within `room` pixels: blanks (ordinary and ideographic
// spaces) are narrowed first, down to a quarter of their width, then the
// letters are set closer, down to 80%. Empty when the text fits as it is,
// needs a real layout, or cannot fit within those bounds.
std::vector<LabelWidget::Run> FitRuns(const QFont& font, const QString& text, qreal room);

// How a grid cell's text is drawn: its font (letter spacing included) and
// the padding each side. A text that fits as it is keeps the usual padding;
// one that misses narrowly loses padding, then is set closer (down to 80%);
// one that cannot fit even so is drawn as usual and elided (fits false).
struct CellText {
    QFont font;
    int padding = 0;
    bool fits = true;
};
CellText FitCellText(const QFont& font, const QString& text, int cellWidth, int usualPadding);

// A frame that draws its caption centred, as a panel does.
class PanelWidget : public QFrame {
public:
    using QFrame::QFrame;
    void SetCaption(const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
};

// The top-level window of a form. Its client area is the widget itself; the
// window system's close request goes to the model, which decides.
class FormWindow : public QWidget {
public:
    explicit FormWindow(TForm* form);
    TForm* form() const { return form_; }
    void DetachForm() { form_ = nullptr; }
    // Places the outer frame's top-left corner.
    void PlaceFrame(const QPoint& topLeft);
    void NoteShown();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    TForm* form_;
    std::int64_t placedAtNs_ = -1;  // when the program last placed it (monotonic)
};

}  // namespace vcl_qt
