// Panels and the status bar.
#include "platform/vcl/ExtCtrls.h"

#include <QStatusBar>

#include <algorithm>

#include "platform/vcl/QtWidgets_p.h"

using namespace vcl_qt;

// ---- TPanel -----------------------------------------------------------------

TPanel::TPanel(TWinControl* parent) : TWinControl(parent) {
    auto* frame = new PanelWidget(parent->ClientWidget());
    // A panel is a backdrop: controls of its parent that stand over it must
    // stay on top and keep their clicks, whichever was created first.
    frame->lower();
    Attach(frame);
    ApplyBevels();
}

PanelWidget* TPanel::frame() const { return static_cast<PanelWidget*>(widget_); }

AnsiString TPanel::Caption() const { return FromQt(frame()->Caption()); }

void TPanel::SetCaption(const AnsiString& caption) {
    const QString text = ToQt(caption);
    if (text != frame()->Caption()) frame()->SetCaption(text);
}

void TPanel::SetBevelInner(TBevelCut b) {
    if (b == bevelInner_) return;
    bevelInner_ = b;
    ApplyBevels();
}

void TPanel::SetBevelOuter(TBevelCut b) {
    if (b == bevelOuter_) return;
    bevelOuter_ = b;
    ApplyBevels();
}

void TPanel::ApplyBevels() {
    PanelWidget* const frame = this->frame();
    const int bevels = (bevelOuter_ != bvNone) + (bevelInner_ != bvNone);
    if (bevels == 0) {
        frame->setFrameStyle(QFrame::NoFrame);
        return;
    }
    // The outer bevel decides the look; two bevels draw a double line.
    const TBevelCut look = bevelOuter_ != bvNone ? bevelOuter_ : bevelInner_;
    frame->setFrameStyle(QFrame::Panel | (look == bvLowered ? QFrame::Sunken : QFrame::Raised));
    frame->setLineWidth(bevels);
}

// ---- TStatusBar -------------------------------------------------------------

TStatusBar::TStatusBar(TWinControl* parent) : TWinControl(parent) {
    auto* bar = new QStatusBar(parent->ClientWidget());
    bar->setSizeGripEnabled(false);
    bar->setFocusPolicy(Qt::NoFocus);
    Attach(bar);
    SetHeight(19);
}

void TStatusBar::SetHeight(int v) {
    widget_->resize(Width(), std::max(0, v));
    ParentClientResized();
}

// Bottom-aligned: the bar spans the parent's client width along its bottom
// edge, whatever Left, Top and Width were set to.
void TStatusBar::ParentClientResized() {
    widget_->setGeometry(0, parent_->ClientHeight() - Height(), parent_->ClientWidth(), Height());
}
