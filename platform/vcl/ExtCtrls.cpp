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
    FinishCreate();
}

PanelWidget* TPanel::frame() const { return static_cast<PanelWidget*>(widget_); }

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

void TPanel::SetCaption(const AnsiString& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    frame()->SetCaption(ToQt(caption_));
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

TStatusBar::TStatusBar(TWinControl* parent) : TWinControl(parent, new QStatusBar(parent->ClientWidget())) {
    bar()->setSizeGripEnabled(false);
    widget_->setFocusPolicy(Qt::NoFocus);
    tabStop_ = false;
    height_ = 19;
    FinishCreate();
}

QStatusBar* TStatusBar::bar() const { return static_cast<QStatusBar*>(widget_); }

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
