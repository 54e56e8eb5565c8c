// The Qt side of the visual stand-in: the widgets that draw the controls,
// the forms' window, and the conversions at the edge. Private to
// platform/vcl/*.cpp: the program's units never see Qt.
#pragma once

#include <QCheckBox>
#include <cstdint>
#include <string>
#include <vector>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPointer>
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
    // `accepted` is the box's text before the change while it is validated.
    TextGuard(QObject* parent, const std::u16string& accepted) : QValidator(parent), accepted_(accepted) {}
    int maxBytes = 0;
    State validate(QString& input, int&) const override {
        return PastLimit(Cp932Length(input), maxBytes, Cp932Length(QString::fromStdU16String(accepted_))) ? Invalid
                                                                                                          : Acceptable;
    }

private:
    const std::u16string& accepted_;
};

// Widgets register the control they draw, so that input can find its way
// from a widget back to the control.
void RegisterWidget(QWidget* widget, TControl* control);
void UnregisterWidget(QWidget* widget);

// A radio button whose selection the model decides: a click on a selected
// button leaves it selected; exclusivity among siblings is the model's.
// Each keeps its own tab stop: Qt would leave only the focused button of an
// exclusive group one.
class RadioWidget : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    void nextCheckState() override {
        if (!isChecked()) setChecked(true);
    }
    void focusInEvent(QFocusEvent* event) override;
};

// Characters whose width depends on their neighbours (joined or reordered
// scripts, surrogate pairs, line breaks) need a real layout: no fit is tried.
bool NeedsLayout(const QString& text);

// A text set a little closer together when it misses its room narrowly. The
// layouts were drawn with narrower faces than ours (IPA's digits and
// ideographic space are wider), so a text that fitted there would lose its
// end here. With `narrowBlanks` (for a widget that draws the stretches of ink
// itself) blanks give way first, down to a quarter of their width; then the
// letters, down to 80 %. A text that fits as it is, needs a real layout, or
// cannot fit within those bounds is left as it is (fitted false).
struct TextFit {
    struct Run {
        QString text;
        qreal x = 0;  // from the left edge of the text
    };
    bool fitted = false;
    QFont font;             // letter spacing set when the letters are set closer
    std::vector<Run> runs;  // the stretches of ink and where they start
};
TextFit FitText(const QFont& font, const QString& text, qreal room, bool narrowBlanks);

// The program's faces lay text out without the shaper, which changes nothing
// in any text they draw and costs most of measuring and drawing it. They
// draw no character of the private-use area (CP932's user-defined
// characters), though, and without the shaper such a character is left out
// altogether: `font` for a text that holds one is shaped, so that the
// character shows as the empty box that marks one no face has.
bool NeedsShaper(const QString& text);
QFont FontFor(const QString& text, QFont font);

// A label that draws a fitted caption as its runs of ink, and one narrower
// than its caption cut with "…" (whole in its tooltip); its text (and its
// accessible name) stay the caption.
class LabelWidget : public QLabel {
public:
    using QLabel::QLabel;
    // A fit that is not fitted: the caption is drawn as Qt sets it.
    void SetFit(TextFit fit);
    const TextFit& Fit() const { return fit_; }
    // Narrower than its caption, which is not fitted either: drawn cut.
    bool Cut() const;
    // The caption as drawn (when not fitted): whole, or cut with "…".
    QString ShownText() const;
    // The widget this label names for screen readers (null: none).
    QWidget* Names() const { return named_; }
    void SetNames(QWidget* widget);
    // The caption changed: the named widget's name follows it.
    void NameIt();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TextFit fit_;
    QPointer<QWidget> named_;
};

// How a grid cell's text is drawn: its font (letter spacing included) and
// the padding each side. A text that fits as it is keeps the usual padding;
// one that misses narrowly loses padding, then is set closer; one that
// cannot fit even so is drawn as usual and elided (fits false).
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
    const QString& Caption() const { return caption_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
};

// The top-level window of a form. Its client area is the widget itself; the
// window system's close request goes to the application, which decides.
class FormWindow : public QWidget {
public:
    explicit FormWindow(TForm* form);
    TForm* form() const { return form_; }
    void DetachForm() { form_ = nullptr; }
    // Places the outer frame's top-left corner.
    void PlaceFrame(const QPoint& topLeft);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    TForm* form_;
};

// A modal message box over `owner` (null: none), with the buttons `flags`
// asks for; returns the answer (IDOK, IDCANCEL, IDYES or IDNO).
int RunMessageBox(QWidget* owner, const AnsiString& text, const AnsiString& caption, int flags);

}  // namespace vcl_qt
