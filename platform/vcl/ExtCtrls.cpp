// Panels and the status bar.
#include "platform/vcl/ExtCtrls.h"

#include <QStatusBar>

#include "platform/vcl/QtWidgets_p.h"

using namespace vcl_qt;

// ---- TPanel -----------------------------------------------------------------

TPanel::TPanel(TWinControl* parent) : TWinControl(parent, new PanelWidget(parent->ClientWidget())) {
    tabStop_ = false;
    // A panel is a backdrop: controls of its parent that stand over it must
    // stay on top and keep their clicks, whichever was created first.
    widget_->lower();
    ApplyBevels();
}

void TPanel::SetBevelInner(TBevelCut b) {
    bevelInner_ = b;
    ApplyBevels();
}

void TPanel::SetBevelOuter(TBevelCut b) {
    bevelOuter_ = b;
    ApplyBevels();
}

void TPanel::SetCaption(const AnsiString& caption) {
    caption_ = caption;
    static_cast<PanelWidget*>(widget_)->SetCaption(ToQt(caption_));
}

void TPanel::ApplyBevels() {
    auto* frame = static_cast<PanelWidget*>(widget_);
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

TStatusBar::TStatusBar(TWinControl* parent) : TWinControl(parent, new QStatusBar(parent->ClientWidget())) {
    static_cast<QStatusBar*>(widget_)->setSizeGripEnabled(false);
    widget_->setFocusPolicy(Qt::NoFocus);
    tabStop_ = false;
    height_ = 19;
    ApplyGeometry();
}

void TStatusBar::ApplyGeometry() {
    // Bottom-aligned: whatever Left, Top and Width were set to, the bar spans
    // the parent's client width along its bottom edge.
    if (parent_) {
        left_ = 0;
        width_ = parent_->ClientWidth();
        top_ = parent_->ClientHeight() - height_;
    }
    TControl::ApplyGeometry();
}

void TStatusBar::ParentClientResized() { ApplyGeometry(); }
