// The Qt side of the visual stand-in: the widgets that draw the controls,
// the forms' window, and the conversions at the edge. Private to
// platform/vcl/*.cpp: the program's units never see Qt.
#pragma once

#include <QCheckBox>
#include <cstdint>
#include <QFont>
#include <QFrame>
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

// Refuses typed or pasted text past a box's length limit in CP932 bytes.
class TextGuard : public QValidator {
public:
    using QValidator::QValidator;
    int maxBytes = 0;
    State validate(QString& input, int&) const override {
        return maxBytes > 0 && Cp932Length(input) > maxBytes ? Invalid : Acceptable;
    }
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
