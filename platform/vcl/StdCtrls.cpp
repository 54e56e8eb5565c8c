// Standard controls. A change made by the user arrives as a Qt signal and
// runs its handler through the application's guard; a change made by code
// runs the handler directly, so that an exception stops the calling handler
// as it would in the library.
#include "platform/vcl/StdCtrls.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>

#include <QCheckBox>
#include <QFontMetricsF>
#include <QtMath>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>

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

// Widths of single characters per font. An auto-sized label takes the sum
// of its characters' advances, as the library measures a caption, so that
// resizing one to a new caption every second costs no text layout.
class AdvanceCache {
public:
    explicit AdvanceCache(const QFont& font) : metrics_(font) {}
    QSize Measure(const QString& text) {
        qreal width = 0;
        for (const QChar c : text) {
            auto it = advances_.find(c.unicode());
            if (it == advances_.end()) it = advances_.emplace(c.unicode(), metrics_.horizontalAdvance(c)).first;
            width += it->second;
        }
        return QSize(qCeil(width), qCeil(metrics_.height()));
    }

private:
    QFontMetricsF metrics_;
    std::unordered_map<char16_t, qreal> advances_;
};

AdvanceCache& AdvancesFor(const TFont& f) {
    static std::map<std::tuple<std::string, int, bool>, std::unique_ptr<AdvanceCache>> caches;
    auto& cache = caches[std::make_tuple(f.Name.str(), f.Height, f.Bold)];
    if (!cache) cache = std::make_unique<AdvanceCache>(ToQFont(f.Name, f.Height, f.Bold));
    return *cache;
}

// Characters whose width depends on their neighbours (joined or reordered
// scripts, surrogate pairs, line breaks) need a real layout.
bool NeedsLayout(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n' || (u >= 0x0590 && u < 0x2000) || c.isSurrogate()) return true;
    }
    return false;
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
    const QString text = static_cast<QLabel*>(widget_)->text();
    const QSize size = NeedsLayout(text) ? widget_->sizeHint() : AdvancesFor(font_).Measure(text);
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
    FitText();
    if (OnChange) {
        TNotifyEvent handler = OnChange;
        handler(this);
    }
}

// IPAPGothic's digits are wider than those of the face it stands in for, so
// a date that fills a box there would lose its last digits here. Such a text
// is set a little closer together instead, so that all of it shows.
void TEdit::TextMetricsChanged() {
    // The font was just set afresh, without any spacing.
    spacingPercent_ = 100;
    if (widget_) FitText();
}

void TEdit::FitText() {
    auto* edit = static_cast<QLineEdit*>(widget_);
    const QString text = edit->text();
    int percent = 100;
    if (!NeedsLayout(text)) {
        const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
        const int room = width_ - 2 * (frame + 2) - 1;  // QLineEdit keeps 2 pixels each side
        const int needed = AdvancesFor(font_).Measure(text).width();
        if (needed > room && room > 0) percent = std::max(80, room * 100 / needed);
    }
    if (percent == spacingPercent_) return;
    spacingPercent_ = percent;
    QFont f = ToQFont(font_.Name, font_.Height, font_.Bold);
    f.setLetterSpacing(QFont::PercentageSpacing, percent);
    edit->setFont(f);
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
