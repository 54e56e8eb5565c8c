// The control tree: ownership, geometry, fonts, hints, focus and tab order,
// read from and written to each control's widget.
#include "platform/vcl/Controls.h"

#include <QHash>
#include <QPainter>

#include <algorithm>

#include "platform/Encoding.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/QtWidgets_p.h"

namespace vcl_qt {

QString ToQt(const AnsiString& text) { return QString::fromStdString(Cp932ToUtf8(text.str())); }

AnsiString FromQt(const QString& text) { return AnsiString(Utf8ToCp932(text.toStdString())); }

QFont ToQFont(const AnsiString& name, int height, bool bold) {
    // fontconfig knows no alias for the Windows faces; the IPA faces have the
    // same metrics class (proportional and fixed-pitch Gothic).
    static const AnsiString kPGothic("ＭＳ Ｐゴシック");
    static const AnsiString kGothic("ＭＳ ゴシック");
    QFont font;
    if (name == kPGothic) {
        font.setFamily(QStringLiteral("IPAPGothic"));
        font.setStyleHint(QFont::SansSerif);
    } else if (name == kGothic) {
        font.setFamily(QStringLiteral("IPAGothic"));
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
        // Whole-pixel advances: at 13 pixels a half-width character is 7
        // pixels wide, the column the countdown lines are aligned on.
        font.setHintingPreference(QFont::PreferFullHinting);
    } else if (!name.IsEmpty()) {
        font.setFamily(ToQt(name));
    }
    // Negative heights are character heights in pixels; positive ones are
    // cell heights, which the pixel size approximates.
    if (height != 0) font.setPixelSize(height < 0 ? -height : height);
    font.setBold(bold);
    // The IPA faces substitute glyphs only for vertical text and for
    // combining marks, which no CP932 text holds, and position none: laid out
    // without the shaper, every text looks the same (but see FontFor), and
    // measuring and drawing it costs a fraction.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

namespace {
QHash<const QWidget*, TControl*>& Registry() {
    static QHash<const QWidget*, TControl*> registry;
    return registry;
}
}  // namespace

void RegisterWidget(QWidget* widget, TControl* control) { Registry().insert(widget, control); }
void UnregisterWidget(QWidget* widget) { Registry().remove(widget); }

void PanelWidget::SetCaption(const QString& caption) {
    caption_ = caption;
    setAccessibleName(caption);
    update();
}

void PanelWidget::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (caption_.isEmpty()) return;
    QPainter painter(this);
    painter.drawText(contentsRect(), Qt::AlignCenter, caption_);
}

}  // namespace vcl_qt

using namespace vcl_qt;

// ---- TComponent -------------------------------------------------------------

TComponent::TComponent(TComponent* owner) : owner_(owner) {
    if (owner_) owner_->owned_.push_back(this);
}

TComponent::~TComponent() {
    DestroyComponents();
    if (owner_) {
        auto& siblings = owner_->owned_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

void TComponent::DestroyComponents() {
    // Each one takes itself off the list as it goes.
    while (!owned_.empty()) delete owned_.back();
}

// ---- TControl ---------------------------------------------------------------

TControl::TControl(TWinControl* parent) : TComponent(parent), parent_(parent) {
    if (parent_) {
        font_ = parent_->font_;
        parent_->AddChild(this);
    }
}

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
    if (widget_) UnregisterWidget(widget_);
    TControl* top = this;
    while (top->parent_) top = top->parent_;
    if (auto* form = dynamic_cast<TForm*>(top)) form->ControlGone(this);
    if (parent_) parent_->RemoveChild(this);
    delete widget_;
}

void TControl::Attach(QWidget* widget) {
    widget_ = widget;
    RegisterWidget(widget_, this);
    // Qt hands the parent's font down by itself.
    if (!parent_ || font_ != parent_->font_) ShowFont();
    if (!parent_) return;
    widget_->setGeometry(0, 0, 0, 0);
    // Shown with its window; on a window already on screen, at once.
    if (widget_->parentWidget()->isVisible()) widget_->show();
    // Last in its parent's tab order, so Tab reaches it after everything
    // its parent held already (a control made inside a container after the
    // container's later siblings still comes before them).
    if (auto* self = dynamic_cast<TWinControl*>(this)) {
        const auto& siblings = parent_->tabList_;
        const auto at = std::find(siblings.begin(), siblings.end(), self);
        if (at != siblings.begin() && at != siblings.end())
            QWidget::setTabOrder((*(at - 1))->LastInTabChain(), widget_);
        else if (parent_->parent_) QWidget::setTabOrder(parent_->widget_, widget_);
    }
}

TControl* TControl::FromWidget(const QWidget* widget) {
    const auto& registry = Registry();
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        auto it = registry.constFind(w);
        if (it != registry.constEnd()) return it.value();
    }
    return nullptr;
}

TForm* TControl::ParentForm() const {
    const TControl* top = this;
    while (top->parent_) top = top->parent_;
    return dynamic_cast<TForm*>(const_cast<TControl*>(top));
}

bool TControl::PressReaches() {
    TForm* form = ParentForm();
    if (!Application || !form) return true;
    return Application->PressReaches(form) && Enabled();
}

int TControl::Left() const { return widget_->x(); }
int TControl::Top() const { return widget_->y(); }
int TControl::Width() const { return widget_->width(); }
int TControl::Height() const { return widget_->height(); }

void TControl::SetLeft(int v) {
    if (v == Left()) return;
    widget_->move(v, Top());
    Placed();
}

void TControl::SetTop(int v) {
    if (v == Top()) return;
    widget_->move(Left(), v);
    Placed();
}

void TControl::Placed() {
    if (!parent_) return;
    for (TControl* c : parent_->controls_) c->NeighbourPlaced();
}

void TControl::SetWidth(int v) {
    v = std::max(0, v);
    if (v == Width()) return;
    widget_->resize(v, Height());
    if (auto* self = dynamic_cast<TWinControl*>(this)) self->RealignChildren();
}

void TControl::SetHeight(int v) {
    v = std::max(0, v);
    if (v == Height()) return;
    widget_->resize(Width(), v);
    if (auto* self = dynamic_cast<TWinControl*>(this)) self->RealignChildren();
    Placed();
}

void TControl::SetBounds(int left, int top, int width, int height) {
    SetLeft(left);
    SetTop(top);
    SetWidth(width);
    SetHeight(height);
}

// Hidden by the program, not merely on a hidden window.
bool TControl::Visible() const { return !widget_->isHidden(); }

void TControl::SetVisible(bool v) {
    if (v == Visible()) return;
    widget_->setVisible(v);
    Placed();
}

// Enabled in itself, whatever its parent is.
bool TControl::Enabled() const { return widget_->isEnabledTo(widget_->parentWidget()); }

void TControl::SetEnabled(bool v) {
    if (v != Enabled()) widget_->setEnabled(v);
}

AnsiString TControl::Hint() const { return FromQt(widget_->accessibleDescription()); }

void TControl::SetHint(const AnsiString& hint) {
    const QString text = ToQt(hint);
    if (text == widget_->accessibleDescription()) return;
    widget_->setAccessibleDescription(text);
    ApplyHint();
}

void TControl::ApplyHint() {
    // Screen readers always get the hint; the tooltip only when the form
    // shows hints.
    const TForm* form = ParentForm();
    const bool show = form && form->ShowHint();
    widget_->setToolTip(show ? widget_->accessibleDescription() : QString());
}

void TControl::SetFont(const TFont& font) {
    if (!parentFont_ && font == font_) return;
    font_ = font;
    parentFont_ = false;
    ApplyFont();
}

void TControl::ShowFont() { widget_->setFont(ToQFont(font_.Name, font_.Height, font_.Bold)); }

void TControl::ApplyFont() {
    ShowFont();
    TextMetricsChanged();
    if (auto* self = dynamic_cast<TWinControl*>(this)) {
        for (TControl* child : self->controls_) {
            if (!child->parentFont_) continue;
            child->font_ = font_;
            child->ApplyFont();
        }
    }
}

// ---- TWinControl ------------------------------------------------------------

TWinControl::TWinControl(TWinControl* parent) : TControl(parent) {
    if (parent_) {
        parent_->tabList_.push_back(this);
        tabOrder_ = static_cast<int>(parent_->tabList_.size()) - 1;
    }
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
    // Children go first, while this control's widget still stands.
    DestroyComponents();
    if (parent_) {
        auto& list = parent_->tabList_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        for (std::size_t i = 0; i < list.size(); ++i) list[i]->tabOrder_ = static_cast<int>(i);
    }
}

void TWinControl::AddChild(TControl* c) { controls_.push_back(c); }

void TWinControl::RemoveChild(TControl* c) {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
}

void TWinControl::SetTabOrder(int order) {
    if (!parent_) {
        tabOrder_ = order;
        return;
    }
    // As the library does: the position in the parent's tab list, the others
    // moving up or down to make room.
    auto& list = parent_->tabList_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    const int at = std::clamp(order, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + at, this);
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->tabOrder_ = static_cast<int>(i);
    // The whole window's chain: a container's controls come right after it.
    TControl* top = this;
    while (top->parent_) top = top->parent_;
    std::vector<QWidget*> chain;
    static_cast<TWinControl*>(top)->CollectTabChain(chain);
    for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void TWinControl::CollectTabChain(std::vector<QWidget*>& chain) const {
    for (TWinControl* c : tabList_) {
        if (!c->widget_) continue;  // still being made
        chain.push_back(c->widget_);
        c->CollectTabChain(chain);
    }
}

QWidget* TWinControl::LastInTabChain() const {
    for (auto it = tabList_.rbegin(); it != tabList_.rend(); ++it)
        if ((*it)->widget_) return (*it)->LastInTabChain();
    return widget_;
}

bool TWinControl::TabStop() const { return (widget_->focusPolicy() & Qt::TabFocus) != 0; }

void TWinControl::SetTabStop(bool v) {
    if (widget_->focusPolicy() == Qt::NoFocus) return;
    // Without a tab stop the control still takes the focus when clicked.
    widget_->setFocusPolicy(v ? Qt::StrongFocus : Qt::ClickFocus);
}

bool TWinControl::Focused() const {
    const TForm* form = ParentForm();
    return form && form->Active() && widget_->window()->focusWidget() == widget_;
}

void TWinControl::SetFocus() {
    // In a window that is not active Qt keeps it as the window's focus, given
    // when the window becomes active.
    widget_->setFocus(Qt::OtherFocusReason);
    FocusGiven();
}

void TWinControl::RealignChildren() {
    for (TControl* child : controls_) child->ParentClientResized();
}

void TWinControl::ApplyHintsToTree() {
    for (TControl* child : controls_) {
        child->ApplyHint();
        if (auto* container = dynamic_cast<TWinControl*>(child)) container->ApplyHintsToTree();
    }
}
