// The control tree: ownership, geometry, fonts, hints, focus and tab order.
// The model's fields are the truth. A form's widgets are built when it is
// first shown (or something needs the Qt side), and then show the whole
// model; from then on every setter pushes its change to the widget at once.
#include "platform/vcl/Controls.h"

#include <QHash>
#include <QPainter>
#include <QSignalBlocker>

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

namespace {
std::uint64_t NextSerial() {
    static std::uint64_t next = 0;
    return next++;
}
}  // namespace

TControl::TControl(TWinControl* parent) : TComponent(parent), parent_(parent), serial_(NextSerial()) {
    if (parent_) {
        font_ = parent_->font_;
        parent_->AddChild(this);
    }
}

TControl::TControl(TComponent* owner) : TComponent(owner), serial_(NextSerial()) {}

TControl::~TControl() {
    if (widget_) UnregisterWidget(widget_);
    TControl* top = this;
    while (top->parent_) top = top->parent_;
    if (auto* form = dynamic_cast<TForm*>(top)) form->ControlGone(this);
    if (parent_) parent_->RemoveChild(this);
    delete widget_;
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
    return Application->PressReaches(form) && enabled_;
}

QWidget* TControl::Widget() {
    HandleNeeded();
    return widget_;
}

void TControl::HandleNeeded() {
    if (widget_) return;
    // Built a whole form at a time: a widget needs its parent's, and its
    // siblings' for the tab order.
    TControl* root = this;
    while (root->parent_ && !root->parent_->widget_) root = root->parent_;
    root->BuildWidgets();
}

void TControl::BuildWidgets() {
    std::vector<TControl*> tree;
    std::vector<TControl*> pending{this};
    while (!pending.empty()) {
        TControl* c = pending.back();
        pending.pop_back();
        if (!c->widget_) tree.push_back(c);
        if (auto* container = dynamic_cast<TWinControl*>(c))
            pending.insert(pending.end(), container->controls_.begin(), container->controls_.end());
    }
    // In the order the controls were created, as if each had made its
    // widget then: Qt stacks siblings and chains the focus in that order.
    std::sort(tree.begin(), tree.end(), [](const TControl* a, const TControl* b) { return a->serial_ < b->serial_; });
    for (TControl* c : tree) {
        c->widget_ = c->CreateWidget(c->parent_ ? c->parent_->ClientWidget() : nullptr);
        RegisterWidget(c->widget_, c);
    }
    for (TControl* c : tree) {
        const QSignalBlocker block(c->widget_);
        c->ShowModel();
    }
    for (TControl* c : tree) {
        if (auto* container = dynamic_cast<TWinControl*>(c)) container->ApplyTabOrder();
    }
    if (parent_) parent_->ApplyTabOrder();
    if (auto* form = dynamic_cast<TForm*>(this)) form->ShowFocus();
}

void TControl::FinishCreate() {
    created_ = true;
    TextMetricsChanged();
    ApplyGeometry();
    if (widget_) {
        const QSignalBlocker block(widget_);
        ShowModel();
    } else if (parent_ && parent_->widget_) {
        BuildWidgets();
    }
}

void TControl::ShowModel() {
    SettleMetrics();
    ShowFont();
    ApplyHint();
    ApplyGeometry();
    widget_->setEnabled(enabled_);
    // A form's visibility belongs to the application's activation model.
    if (parent_) widget_->setVisible(visible_);
}

void TControl::ApplyGeometry() {
    if (widget_) widget_->setGeometry(left_, top_, width_ < 0 ? 0 : width_, height_ < 0 ? 0 : height_);
}

void TControl::SetLeft(int v) {
    if (v == left_) return;
    left_ = v;
    ApplyGeometry();
}

void TControl::SetTop(int v) {
    if (v == top_) return;
    top_ = v;
    ApplyGeometry();
}

void TControl::SetWidth(int v) {
    if (v == width_) return;
    width_ = v;
    ApplyGeometry();
    if (auto* self = dynamic_cast<TWinControl*>(this)) self->RealignChildren();
}

void TControl::SetHeight(int v) {
    if (v == height_) return;
    height_ = v;
    ApplyGeometry();
    if (auto* self = dynamic_cast<TWinControl*>(this)) self->RealignChildren();
}

void TControl::SetBounds(int left, int top, int width, int height) {
    SetLeft(left);
    SetTop(top);
    SetWidth(width);
    SetHeight(height);
}

void TControl::SetVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    if (widget_) widget_->setVisible(v);
}

void TControl::SetEnabled(bool v) {
    if (v == enabled_) return;
    enabled_ = v;
    if (widget_) widget_->setEnabled(v);
}

void TControl::SetHint(const AnsiString& hint) {
    if (hint == hint_) return;
    hint_ = hint;
    ApplyHint();
}

void TControl::ApplyHint() {
    if (!widget_) return;
    const QString text = ToQt(hint_);
    // Screen readers always get the hint; the tooltip only when the form
    // shows hints.
    widget_->setAccessibleDescription(text);
    const TForm* form = ParentForm();
    const bool show = form && form->ShowHint();
    widget_->setToolTip(show ? text : QString());
}

void TControl::SetFont(const TFont& font) {
    if (!parentFont_ && font == font_) return;
    font_ = font;
    parentFont_ = false;
    ApplyFont();
}

void TControl::ShowFont() { widget_->setFont(ToQFont(font_.Name, font_.Height, font_.Bold)); }

void TControl::ApplyFont() {
    if (widget_) ShowFont();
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

void TWinControl::ShowModel() {
    TControl::ShowModel();
    // Without a tab stop the control still takes the focus when clicked.
    if (!tabStop_ && widget_->focusPolicy() != Qt::NoFocus) widget_->setFocusPolicy(Qt::ClickFocus);
}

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
    parent_->ApplyTabOrder();
}

void TWinControl::ApplyTabOrder() {
    QWidget* previous = nullptr;
    for (TWinControl* c : tabList_) {
        if (!c->widget_) continue;
        if (previous) QWidget::setTabOrder(previous, c->widget_);
        previous = c->widget_;
    }
}

void TWinControl::SetTabStop(bool v) {
    tabStop_ = v;
    if (!widget_ || widget_->focusPolicy() == Qt::NoFocus) return;
    // Without a tab stop the control still takes the focus when clicked.
    widget_->setFocusPolicy(v ? Qt::StrongFocus : Qt::ClickFocus);
}

bool TWinControl::Focused() const {
    if (!widget_) return false;
    const TForm* form = ParentForm();
    return form && form->Active() && widget_->window()->focusWidget() == widget_;
}

void TWinControl::SetFocus() {
    // A form not built yet keeps it for when it is.
    TForm* form = ParentForm();
    if (form && !form->widget_) {
        form->focusControl_ = this;
        return;
    }
    HandleNeeded();
    // In a window that is not active Qt keeps it as the window's focus, given
    // when the window becomes active.
    widget_->setFocus(Qt::OtherFocusReason);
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
