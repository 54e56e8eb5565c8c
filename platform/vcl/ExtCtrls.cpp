// Panels and the status bar.
#include "platform/vcl/ExtCtrls.h"

#include <QStatusBar>

#include "platform/vcl/QtWidgets_p.h"

using namespace vcl_qt;

// ---- TPanel -----------------------------------------------------------------

TPanel::TPanel(TWinControl* parent) : TWinControl(parent) {
    tabStop_ = false;
    FinishCreate();
}

QWidget* TPanel::CreateWidget(QWidget* parent) {
    auto* frame = new PanelWidget(parent);
    // A panel is a backdrop: controls of its parent that stand over it must
    // stay on top and keep their clicks, whichever was created first.
    frame->lower();
    return frame;
}

void TPanel::ShowModel() {
    TWinControl::ShowModel();
    ApplyBevels();
    if (!caption_.IsEmpty()) frame()->SetCaption(ToQt(caption_));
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
    if (widget_) frame()->SetCaption(ToQt(caption_));
}

void TPanel::ApplyBevels() {
    if (!widget_) return;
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
    tabStop_ = false;
    height_ = 19;
    FinishCreate();
}

QWidget* TStatusBar::CreateWidget(QWidget* parent) {
    auto* bar = new QStatusBar(parent);
    bar->setSizeGripEnabled(false);
    bar->setFocusPolicy(Qt::NoFocus);
    return bar;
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
