// Standard controls. A change made by the user arrives as a Qt signal and
// runs its handler through the application's guard; a change made by code
// runs the handler directly, so that an exception stops the calling handler
// as it would in the library.
#include "platform/vcl/StdCtrls.h"

#include <string>
#include <unordered_map>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QRegion>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QToolTip>
#include <QtMath>
#include <qdrawutil.h>

#include <algorithm>

#include "platform/Encoding.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/QtWidgets_p.h"

using namespace vcl_qt;

namespace {

// Where the text of an edit box starts inside it: QLineEdit keeps 2 pixels
// inside its frame.
int EditTextLeft() { return QApplication::style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 2; }

// The application's style, as check boxes, radio buttons and group boxes
// are drawn in the layouts: a box 13 pixels high (the usual height of a
// check box there) shows its whole mark, at every scale, and a group box's
// caption stands on the top line of its frame.
class BoxStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        const int size = QProxyStyle::pixelMetric(metric, option, widget);
        switch (metric) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight:
            // Square, and no higher than the box.
            return widget && widget->height() > 0 ? std::min(size, widget->height()) : size;
        default: return size;
        }
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (control != CC_GroupBox || !box) return QProxyStyle::drawComplexControl(control, option, painter, widget);
        // Where the library's group box sets its caption; the caption's own
        // blanks (" 表示項目 ") are the gap in the line.
        constexpr int kCaptionLeft = 8;
        const QRect caption(box->rect.left() + kCaptionLeft, box->rect.top(),
                            box->fontMetrics.horizontalAdvance(box->text), box->fontMetrics.height());
        QRect frame = box->rect;
        if (!box->text.isEmpty()) frame.setTop(caption.center().y());
        painter->save();
        painter->setClipRegion(QRegion(box->rect).subtracted(caption));
        // An etched line: a shadow with a light line inside it.
        qDrawShadeRect(painter, frame, box->palette, true, 1, 0);
        painter->restore();
        drawItemText(painter, caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextHideMnemonic, box->palette,
                     box->state & State_Enabled, box->text, QPalette::WindowText);
    }
};

// One for every box, never destroyed: a widget may outlive the application.
QStyle* Boxes() {
    static QStyle* const style = new BoxStyle;
    return style;
}

}  // namespace

// ---- TLabel -----------------------------------------------------------------

namespace vcl_qt {

void LabelWidget::SetFit(TextFit fit) {
    if (!fit.fitted && !fit_.fitted) return;
    fit_ = std::move(fit);
    update();
}

bool LabelWidget::Cut() const { return !fit_.fitted && sizeHint().width() > width(); }

QString LabelWidget::ShownText() const {
    if (!Cut()) return text();
    // Only the start can show: a name of millions of characters is not laid
    // out whole for a few hundred pixels (no character is narrower than a
    // quarter of a pixel).
    const int room = contentsRect().width();
    return QFontMetrics(font()).elidedText(text().left(4 * room + 1), Qt::ElideRight, room);
}

void LabelWidget::SetNames(QWidget* widget) {
    if (widget == named_) return;
    if (named_) {
        named_->setAccessibleName(QString());
        setBuddy(nullptr);
    }
    named_ = widget;
    NameIt();
}

void LabelWidget::NameIt() {
    if (!named_) return;
    // Qt takes an '&' in a buddy's caption for a shortcut mark and hides it:
    // such a caption names the widget without being its buddy.
    setBuddy(text().contains(QLatin1Char('&')) ? nullptr : named_.data());
    QString name = text().trimmed();
    if (name.endsWith(QChar(0xFF1A)) || name.endsWith(QLatin1Char(':'))) name.chop(1);
    named_->setAccessibleName(name.trimmed());
}

void LabelWidget::paintEvent(QPaintEvent* event) {
    if (!fit_.fitted && !Cut()) return QLabel::paintEvent(event);
    QPainter painter(this);
    const QRect area = contentsRect();
    if (!fit_.fitted) {
        style()->drawItemText(&painter, area, QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                              isEnabled(), ShownText(), foregroundRole());
        return;
    }
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    painter.setFont(fit_.font);
    const QFontMetricsF metrics(fit_.font);
    // Vertically centred, as the label sets a single line.
    const qreal baseline = area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent();
    for (const TextFit::Run& run : fit_.runs) painter.drawText(QPointF(area.left() + run.x, baseline), run.text);
}

bool LabelWidget::event(QEvent* event) {
    // A cut caption shows whole in its tooltip, whether or not the form
    // shows hints: it is the text itself.
    if (event->type() == QEvent::ToolTip && Cut()) {
        const QString tip = toolTip().isEmpty() ? text() : text() + u'\n' + toolTip();
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, this);
        return true;
    }
    return QLabel::event(event);
}

}  // namespace vcl_qt

TLabel::TLabel(TWinControl* parent) : TControl(parent) {
    auto* label = new LabelWidget(parent->ClientWidget());
    label->setTextFormat(Qt::PlainText);
    Attach(label);
    // Under the parent's windowed controls, made before it or after, and
    // over its panels (backdrops): a caption never covers a control or takes
    // its clicks.
    for (QObject* sibling : label->parentWidget()->children()) {
        auto* widget = qobject_cast<QWidget*>(sibling);
        if (!widget || qobject_cast<QLabel*>(widget) || dynamic_cast<PanelWidget*>(widget)) continue;
        label->stackUnder(widget);
        break;
    }
    Fit();
}

LabelWidget* TLabel::label() const { return static_cast<LabelWidget*>(widget_); }

AnsiString TLabel::Caption() const { return FromQt(label()->text()); }

void TLabel::SetCaption(const AnsiString& caption) {
    const QString text = ToQt(caption);
    if (text == label()->text()) return;
    const bool reshaped = NeedsShaper(text) != NeedsShaper(label()->text());
    label()->setText(text);
    label()->NameIt();
    if (reshaped) ShowFont();
    Fit();
}

void TLabel::ShowFont() { widget_->setFont(FontFor(label()->text(), ToQFont(font_.Name, font_.Height, font_.Bold))); }

TWinControl* TLabel::FocusControl() const { return dynamic_cast<TWinControl*>(TControl::FromWidget(label()->Names())); }

void TLabel::SetFocusControl(TWinControl* control) { label()->SetNames(control ? control->Widget() : nullptr); }

void TLabel::SetAutoSize(bool v) {
    if (v == autoSize_) return;
    autoSize_ = v;
    Fit();
}

void TLabel::SetWidth(int v) {
    // The layout's width is the room the caption is drawn in.
    designedWidth_ = v;
    TControl::SetWidth(v);
    Fit();
}

int TLabel::RoomOnItsLine(int height) const {
    const int left = Left();
    const int middle = Top() + height / 2;
    int right = parent_->ClientWidth() > 0 ? parent_->ClientWidth() : QWIDGETSIZE_MAX;
    for (const TControl* c : parent_->Controls()) {
        if (c == this || !c->Visible() || c->Left() <= left) continue;
        if (middle >= c->Top() && middle < c->Top() + c->Height()) right = std::min(right, c->Left());
    }
    return std::max(0, right - left);
}

void TLabel::NeighbourPlaced() {
    // Only a caption its room ends, or would end now, changes.
    if (!autoSize_) return;
    const bool ended = label()->Cut() || (label()->Fit().fitted && Width() != designedWidth_);
    if (ended || Width() > RoomOnItsLine(Height())) Fit();
}

void TLabel::Fit() {
    LabelWidget* const label = this->label();
    // Qt's own measure of the caption, which it keeps until the text or the
    // font changes.
    const QSize size = label->sizeHint();
    int width = size.width();
    TextFit fit;
    // A caption that misses the layout's width narrowly at our font keeps
    // that width and is set closer, so that it does not run under the
    // controls beside it; one far too long grows the label as usual.
    const int designed = autoSize_ ? designedWidth_ : Width();
    if (designed > 0 && size.width() > designed) {
        fit = FitText(label->font(), label->text(), designed, true);
        if (fit.fitted) width = designed;
    }
    if (!autoSize_) {
        label->SetFit(std::move(fit));
        return;
    }
    // The same for the room on its line; past that room it is cut. A caption
    // more than a quarter past it is no near miss, and is not measured again
    // (it may be a name of millions of characters).
    const int room = RoomOnItsLine(size.height());
    if (!fit.fitted && width > room && size.width() * 4 <= room * 5) {
        fit = FitText(label->font(), label->text(), room, true);
        if (fit.fitted) width = room;
    }
    label->SetFit(std::move(fit));
    const int height = Height();
    widget_->resize(std::min(width, room), size.height());
    if (size.height() != height) Placed();
}

// ---- Typed text ---------------------------------------------------------------

namespace vcl_qt {

char32_t FirstUnrepresentable(const QString& text) {
    static std::unordered_map<char32_t, bool> held;
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x80) continue;
        auto it = held.find(c);
        if (it == held.end()) {
            const std::string utf8 = QString::fromUcs4(&c, 1).toStdString();
            it = held.emplace(c, Utf8ToCp932(utf8) != "?").first;
        }
        if (!it->second) return c;
    }
    return 0;
}

int Cp932Length(const QString& text) { return static_cast<int>(Utf8ToCp932(text.toStdString()).size()); }

}  // namespace vcl_qt

// ---- TEdit ------------------------------------------------------------------

TEdit::TEdit(TWinControl* parent) : TWinControl(parent) {
    auto* edit = new QLineEdit(parent->ClientWidget());
    guard_ = new TextGuard(edit, accepted_);
    edit->setValidator(guard_);
    // Every path that changes the text on screen (typing, paste, undo, an
    // assistive tool's text) emits textChanged; code's own changes are
    // blocked.
    QObject::connect(edit, &QLineEdit::textChanged, [this](const QString& text) { UserEdited(text); });
    Attach(edit);
}

TEdit::~TEdit() = default;

QLineEdit* TEdit::edit() const { return static_cast<QLineEdit*>(widget_); }

AnsiString TEdit::Text() const { return FromQt(edit()->text()); }

char32_t TEdit::UnrepresentableChar() const { return FirstUnrepresentable(edit()->text()); }

int TEdit::MaxLength() const { return guard_->maxBytes; }

void TEdit::SetMaxLength(int bytes) { guard_->maxBytes = std::max(0, bytes); }

void TEdit::UserEdited(const QString& text) {
    if (PastLimit(Cp932Length(text), guard_->maxBytes, Cp932Length(QString::fromStdU16String(accepted_)))) {
        // Text set past the validator (an assistive tool's insertion): refused
        // whole, as typing it would have been.
        QSignalBlocker block(edit());
        edit()->setText(QString::fromStdU16String(accepted_));
        return;
    }
    accepted_ = text.toStdU16String();
    Fire(OnChange, FireMode::Guarded, this);
}

void TEdit::SetText(const AnsiString& text) {
    const QString shown = ToQt(text);
    if (shown == edit()->text()) return;
    {
        QSignalBlocker block(edit());
        edit()->setText(shown);
        // A text wider than the box shows its beginning, as the library's does.
        edit()->setCursorPosition(0);
    }
    accepted_ = shown.toStdU16String();
    FitText();
    Fire(OnChange, FireMode::Direct, this);
}

void TEdit::TextMetricsChanged() { FitText(); }

// Qt selects the text itself when the focus comes by Tab.
void TEdit::FocusGiven() { edit()->selectAll(); }

// IPAPGothic's digits are wider than those of the face it stands in for, so
// a date that fills a box there would lose its last digits here: it is set
// a little closer together instead, so that all of it shows.
void TEdit::FitText() {
    const QString text = edit()->text();
    const QFont usual = FontFor(text, ToQFont(font_.Name, font_.Height, font_.Bold));
    const int room = Width() - 2 * EditTextLeft() - 1;
    QFont font = usual;
    if (!text.isEmpty() && room > 0 && !NeedsLayout(text) && QFontMetricsF(usual).horizontalAdvance(text) > room) {
        const TextFit fit = vcl_qt::FitText(usual, text, room, false);
        font = fit.font;
        // A text far too long for the box is cut at its end either way: set
        // as close as a near miss is, it shows the most.
        if (!fit.fitted) font.setLetterSpacing(QFont::PercentageSpacing, 80);
    }
    if (font != edit()->font()) edit()->setFont(font);
}

// ---- TButton ----------------------------------------------------------------

TButton::TButton(TWinControl* parent) : TWinControl(parent) {
    auto* button = new QPushButton(parent->ClientWidget());
    // Enter is the form's (focused button, then the form's Default button).
    button->setAutoDefault(false);
    // A click, Space and an assistive tool's Press all end in clicked; the
    // last reaches the button without a mouse press, so it activates the
    // form here as the press would have.
    QObject::connect(button, &QPushButton::clicked, [this] {
        if (PressReaches()) Click();
    });
    Attach(button);
}

QPushButton* TButton::button() const { return static_cast<QPushButton*>(widget_); }

AnsiString TButton::Caption() const { return FromQt(button()->text()); }

void TButton::SetCaption(const AnsiString& caption) {
    const QString text = ToQt(caption);
    if (text != button()->text()) button()->setText(text);
}

bool TButton::Default() const { return button()->isDefault(); }

void TButton::SetDefault(bool v) {
    if (v != Default()) button()->setDefault(v);
}

void TButton::SetCancel(bool v) { cancel_ = v; }

void TButton::Click() { Fire(OnClick, FireMode::Guarded, this); }

// ---- TCheckBox --------------------------------------------------------------

TCheckBox::TCheckBox(TWinControl* parent) : TWinControl(parent) {
    auto* box = new QCheckBox(parent->ClientWidget());
    box->setStyle(Boxes());
    // A click, Space, and an assistive tool's Press or Toggle all end in
    // toggled (Toggle emits no clicked); code's own changes are blocked.
    QObject::connect(box, &QCheckBox::toggled, [this](bool checked) { UserToggled(checked); });
    Attach(box);
}

QCheckBox* TCheckBox::box() const { return static_cast<QCheckBox*>(widget_); }

AnsiString TCheckBox::Caption() const { return FromQt(box()->text()); }

void TCheckBox::SetCaption(const AnsiString& caption) {
    const QString text = ToQt(caption);
    if (text != box()->text()) box()->setText(text);
}

bool TCheckBox::Checked() const { return box()->isChecked(); }

void TCheckBox::ShowChecked(bool v) {
    QSignalBlocker block(box());
    box()->setChecked(v);
}

void TCheckBox::UserToggled(bool checked) {
    // The press activates the form first, and the form's activation may load
    // the box: the user's toggle applies to what it shows after that, as a
    // click after the press would. Until then the box shows what it had.
    ShowChecked(!checked);
    const bool reaches = PressReaches();
    if (!reaches) return;
    ShowChecked(!Checked());
    Fire(OnClick, FireMode::Guarded, this);
}

void TCheckBox::SetChecked(bool v) {
    if (v == Checked()) return;
    ShowChecked(v);
    Fire(OnClick, FireMode::Direct, this);
}

// ---- TRadioButton -----------------------------------------------------------

namespace vcl_qt {

void RadioWidget::focusInEvent(QFocusEvent* event) {
    std::vector<std::pair<QWidget*, Qt::FocusPolicy>> policies;
    for (QObject* sibling : parent()->children())
        if (auto* radio = dynamic_cast<RadioWidget*>(sibling)) policies.emplace_back(radio, radio->focusPolicy());
    QRadioButton::focusInEvent(event);
    for (const auto& [radio, policy] : policies) radio->setFocusPolicy(policy);
}

}  // namespace vcl_qt

TRadioButton::TRadioButton(TWinControl* parent) : TWinControl(parent) {
    auto* radio = new RadioWidget(parent->ClientWidget());
    radio->setStyle(Boxes());
    // Qt's exclusion among the siblings (same parent) is the library's, and
    // only an exclusive button tells screen readers it is a radio button.
    radio->setAutoExclusive(true);
    // Every way of selecting it (a click, the arrow keys among the siblings,
    // an assistive tool's Press or Toggle) ends in toggled; a sibling that
    // loses the selection runs nothing.
    QObject::connect(radio, &QRadioButton::toggled, [this](bool on) {
        if (on) Fire(OnClick, FireMode::Guarded, this);
    });
    Attach(radio);
}

QRadioButton* TRadioButton::radio() const { return static_cast<QRadioButton*>(widget_); }

AnsiString TRadioButton::Caption() const { return FromQt(radio()->text()); }

void TRadioButton::SetCaption(const AnsiString& caption) {
    const QString text = ToQt(caption);
    if (text != radio()->text()) radio()->setText(text);
}

bool TRadioButton::Checked() const { return radio()->isChecked(); }

void TRadioButton::SetChecked(bool v) {
    if (v == Checked()) return;
    if (!v) {
        // An exclusive button refuses to be unselected; code may.
        QSignalBlocker block(radio());
        radio()->setAutoExclusive(false);
        radio()->setChecked(false);
        radio()->setAutoExclusive(true);
        return;
    }
    {
        // The sibling that had the selection loses it (blocked or not, its
        // toggled(false) runs nothing).
        QSignalBlocker block(radio());
        radio()->setChecked(true);
    }
    Fire(OnClick, FireMode::Direct, this);
}

// ---- TGroupBox --------------------------------------------------------------

TGroupBox::TGroupBox(TWinControl* parent) : TWinControl(parent) {
    auto* group = new QGroupBox(parent->ClientWidget());
    // Its own only: the boxes in it take the style when they are made.
    group->setStyle(Boxes());
    Attach(group);
}

QGroupBox* TGroupBox::group() const { return static_cast<QGroupBox*>(widget_); }

AnsiString TGroupBox::Caption() const { return FromQt(group()->title()); }

void TGroupBox::SetCaption(const AnsiString& caption) {
    const QString text = ToQt(caption);
    if (text != group()->title()) group()->setTitle(text);
}

// ---- TStrings ---------------------------------------------------------------

int TStrings::Count() const { return owner_->combo()->count(); }

AnsiString TStrings::operator[](int i) const { return FromQt(owner_->combo()->itemText(i)); }

int TStrings::Add(const AnsiString& s) {
    QComboBox* const box = owner_->combo();
    // An empty box would take its first item for its text.
    const QString text = box->currentText();
    QSignalBlocker block(box);
    box->addItem(ToQt(s));
    owner_->ShowText(text);
    return box->count() - 1;
}

void TStrings::Clear() {
    QComboBox* const box = owner_->combo();
    if (box->count() == 0) return;
    const QString text = box->currentText();
    QSignalBlocker block(box);
    box->clear();
    owner_->ShowText(text);
}

int TStrings::IndexOf(const AnsiString& s) const {
    return owner_->combo()->findText(ToQt(s), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

// ---- TComboBox --------------------------------------------------------------

TComboBox::TComboBox(TWinControl* parent) : TWinControl(parent) {
    auto* box = new QComboBox(parent->ClientWidget());
    box->setEditable(true);
    // Typed text stays text: it never becomes a new item.
    box->setInsertPolicy(QComboBox::NoInsert);
    // Case matters to the program ("b" and "B" are different texts).
    box->setCompleter(nullptr);
    guard_ = new TextGuard(box, accepted_);
    box->setValidator(guard_);
    // Typing, a choice from the list and an assistive tool's text all pass
    // through the edit line's text; code's own changes are blocked.
    QObject::connect(box, &QComboBox::editTextChanged, [this](const QString& text) { UserEdited(text); });
    Attach(box);
}

TComboBox::~TComboBox() = default;

QComboBox* TComboBox::combo() const { return static_cast<QComboBox*>(widget_); }

AnsiString TComboBox::Text() const { return FromQt(combo()->currentText()); }

char32_t TComboBox::UnrepresentableChar() const { return FirstUnrepresentable(combo()->currentText()); }

int TComboBox::MaxLength() const { return guard_->maxBytes; }

void TComboBox::SetMaxLength(int bytes) { guard_->maxBytes = std::max(0, bytes); }

void TComboBox::ShowText(const QString& text) {
    QComboBox* const box = combo();
    QSignalBlocker block(box);
    box->setCurrentIndex(box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    box->setEditText(text);
    accepted_ = text.toStdU16String();
}

void TComboBox::UserEdited(const QString& text) {
    if (PastLimit(Cp932Length(text), guard_->maxBytes, Cp932Length(QString::fromStdU16String(accepted_)))) {
        // Text set past the validator (an assistive tool): refused whole.
        QSignalBlocker block(combo());
        combo()->setEditText(QString::fromStdU16String(accepted_));
        return;
    }
    accepted_ = text.toStdU16String();
    Fire(OnChange, FireMode::Guarded, this);
}

void TComboBox::SetText(const AnsiString& text) {
    const QString shown = ToQt(text);
    if (shown != combo()->currentText()) ShowText(shown);
}

int TComboBox::ItemIndex() const { return items_.IndexOf(Text()); }
