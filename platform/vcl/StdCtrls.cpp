// Standard controls. A change made by the user arrives as a Qt signal and
// runs its handler through the application's guard; a change made by code
// runs the handler directly, so that an exception stops the calling handler
// as it would in the library.
#include "platform/vcl/StdCtrls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "platform/vcl/Forms.h"
#include "platform/vcl/QtWidgets_p.h"

using namespace vcl_qt;

namespace {

QLabel* NewLabel(TWinControl* parent) {
    auto* label = new QLabel(parent->ClientWidget());
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton* NewButton(TWinControl* parent) {
    auto* button = new QPushButton(parent->ClientWidget());
    // Enter is the model's (focused button, then the form's Default button).
    button->setAutoDefault(false);
    return button;
}

void RunGuarded(const std::function<void()>& handler) {
    if (Application)
        Application->RunHandler(handler);
    else
        handler();
}

}  // namespace

// ---- TLabel -----------------------------------------------------------------

TLabel::TLabel(TWinControl* parent) : TControl(parent, NewLabel(parent)) { TextMetricsChanged(); }

void TLabel::SetCaption(const AnsiString& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    static_cast<QLabel*>(widget_)->setText(ToQt(caption_));
    TextMetricsChanged();
}

void TLabel::SetAutoSize(bool v) {
    autoSize_ = v;
    TextMetricsChanged();
}

void TLabel::TextMetricsChanged() {
    if (!autoSize_ || !widget_) return;
    const QSize size = widget_->sizeHint();
    width_ = size.width();
    height_ = size.height();
    ApplyGeometry();
}

// ---- TEdit ------------------------------------------------------------------

TEdit::TEdit(TWinControl* parent) : TWinControl(parent, new QLineEdit(parent->ClientWidget())) {
    QObject::connect(static_cast<QLineEdit*>(widget_), &QLineEdit::textEdited, [this](const QString& text) {
        text_ = FromQt(text);
        if (OnChange) {
            TNotifyEvent handler = OnChange;
            RunGuarded([&] { handler(this); });
        }
    });
}

AnsiString TEdit::Text() const { return text_; }

void TEdit::SetText(const AnsiString& text) {
    if (text == text_) return;
    text_ = text;
    {
        QSignalBlocker block(widget_);
        auto* edit = static_cast<QLineEdit*>(widget_);
        edit->setText(ToQt(text_));
        // A text wider than the box shows its beginning, as the library's does.
        edit->setCursorPosition(0);
    }
    if (OnChange) {
        TNotifyEvent handler = OnChange;
        handler(this);
    }
}

// ---- TButton ----------------------------------------------------------------

TButton::TButton(TWinControl* parent) : TWinControl(parent, NewButton(parent)) {
    QObject::connect(static_cast<QPushButton*>(widget_), &QPushButton::clicked, [this] { Click(); });
}

void TButton::SetCaption(const AnsiString& caption) {
    caption_ = caption;
    static_cast<QPushButton*>(widget_)->setText(ToQt(caption_));
}

void TButton::SetDefault(bool v) {
    default_ = v;
    static_cast<QPushButton*>(widget_)->setDefault(v);
}

void TButton::SetCancel(bool v) { cancel_ = v; }

void TButton::Click() {
    if (!OnClick) return;
    TNotifyEvent handler = OnClick;
    RunGuarded([&] { handler(this); });
}

// ---- TCheckBox --------------------------------------------------------------

TCheckBox::TCheckBox(TWinControl* parent) : TWinControl(parent, new QCheckBox(parent->ClientWidget())) {
    QObject::connect(static_cast<QCheckBox*>(widget_), &QCheckBox::clicked, [this](bool checked) {
        UserToggled(checked);
    });
}

void TCheckBox::SetCaption(const AnsiString& caption) {
    caption_ = caption;
    static_cast<QCheckBox*>(widget_)->setText(ToQt(caption_));
}

void TCheckBox::UserToggled(bool checked) {
    if (checked == checked_) return;
    checked_ = checked;
    if (!OnClick) return;
    TNotifyEvent handler = OnClick;
    RunGuarded([&] { handler(this); });
}

void TCheckBox::SetChecked(bool v) {
    if (v == checked_) return;
    checked_ = v;
    {
        QSignalBlocker block(widget_);
        static_cast<QCheckBox*>(widget_)->setChecked(v);
    }
    if (OnClick) {
        TNotifyEvent handler = OnClick;
        handler(this);
    }
}

// ---- TRadioButton -----------------------------------------------------------

TRadioButton::TRadioButton(TWinControl* parent) : TWinControl(parent, new RadioWidget(parent->ClientWidget())) {
    auto* radio = static_cast<RadioWidget*>(widget_);
    radio->setAutoExclusive(false);
    QObject::connect(radio, &QRadioButton::clicked, [this] { UserSelected(); });
}

void TRadioButton::SetCaption(const AnsiString& caption) {
    caption_ = caption;
    static_cast<QRadioButton*>(widget_)->setText(ToQt(caption_));
}

void TRadioButton::Select() {
    if (parent_) {
        for (TControl* c : parent_->Controls()) {
            auto* sibling = dynamic_cast<TRadioButton*>(c);
            if (!sibling || sibling == this || !sibling->checked_) continue;
            sibling->checked_ = false;
            QSignalBlocker block(sibling->widget_);
            static_cast<QRadioButton*>(sibling->widget_)->setChecked(false);
        }
    }
    checked_ = true;
    QSignalBlocker block(widget_);
    static_cast<QRadioButton*>(widget_)->setChecked(true);
}

void TRadioButton::UserSelected() {
    // A click on the selected button changes nothing and runs nothing.
    if (checked_) return;
    Select();
    if (!OnClick) return;
    TNotifyEvent handler = OnClick;
    RunGuarded([&] { handler(this); });
}

void TRadioButton::SetChecked(bool v) {
    if (v == checked_) return;
    if (!v) {
        checked_ = false;
        QSignalBlocker block(widget_);
        static_cast<QRadioButton*>(widget_)->setChecked(false);
        return;
    }
    Select();
    if (OnClick) {
        TNotifyEvent handler = OnClick;
        handler(this);
    }
}

// ---- TGroupBox --------------------------------------------------------------

TGroupBox::TGroupBox(TWinControl* parent) : TWinControl(parent, new QGroupBox(parent->ClientWidget())) {
    tabStop_ = false;
}

void TGroupBox::SetCaption(const AnsiString& caption) {
    caption_ = caption;
    static_cast<QGroupBox*>(widget_)->setTitle(ToQt(caption_));
}
