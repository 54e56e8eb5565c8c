// The rules of activation. Every handler the host runs may call back into the
// model (show, hide, open a box), so after each one the model checks whether
// the change it was making still stands.
#include "platform/WindowOrder.h"

#include <algorithm>

bool WindowOrder::IsShown(const OrderedWindow* w) const {
    return std::find(shown_.begin(), shown_.end(), w) != shown_.end();
}

void WindowOrder::ToFront(OrderedWindow* w) {
    Remove(w);
    shown_.push_back(w);
}

void WindowOrder::Remove(OrderedWindow* w) { shown_.erase(std::remove(shown_.begin(), shown_.end(), w), shown_.end()); }

void WindowOrder::Show(OrderedWindow* w) {
    ToFront(w);
    host_.ShowWindow(w);
    if (modalDepth_ > 0) {
        // The box holds the activation; this window gets it when the box closes.
        modalReturn_ = w;
        modalQuiet_ = false;
        return;
    }
    if (w == active_) Raise(w);
    else ActivateWindow(w, true);
}

void WindowOrder::Hide(OrderedWindow* w) {
    if (!IsShown(w)) return;
    Remove(w);
    if (requested_ == w) requested_ = nullptr;
    if (modalReturn_ == w) modalReturn_ = nullptr;
    host_.HideWindow(w);
    if (active_ != w) return;
    // It loses the activation first; then the front-most window left gets it.
    active_ = nullptr;
    host_.Deactivated(w);
    if (!active_ && modalDepth_ == 0 && !stopped_) {
        if (OrderedWindow* next = FrontMost()) ActivateWindow(next, true);
    }
}

void WindowOrder::ActivateWindow(OrderedWindow* w, bool raise) {
    if (!w || w == active_ || stopped_ || !IsShown(w)) return;
    OrderedWindow* old = active_;
    active_ = w;
    ToFront(w);
    if (old) {
        host_.Deactivated(old);
        if (active_ != w) return;  // the handler moved the activation on
    }
    OrderedWindow* outer = activating_;
    activating_ = w;
    host_.Activated(w);
    if (activating_ == w) activating_ = outer;
    if (active_ != w) return;
    if (raise) Raise(w);
}

void WindowOrder::Raise(OrderedWindow* w) {
    requested_ = w;
    host_.RaiseWindow(w);
}

void WindowOrder::Clicked(OrderedWindow* w) {
    if (modalDepth_ > 0 || stopped_ || w == active_ || !IsShown(w)) return;
    ActivateWindow(w, true);
}

void WindowOrder::SystemActivated(OrderedWindow* w) {
    if (modalDepth_ > 0 || stopped_ || !IsShown(w)) return;
    if (requested_) {
        if (requested_ == w) {
            requested_ = nullptr;
        } else if (active_) {
            // The window system is still catching up with an earlier switch:
            // hold it to the model's choice.
            Raise(active_);
        }
        return;
    }
    if (w == active_) return;
    // The user switched to this window through the window system: it is in
    // front there already.
    ActivateWindow(w, false);
}

void WindowOrder::BeginModal() {
    ++modalDepth_;
    requested_ = nullptr;
    OrderedWindow* losing = active_;
    if (!losing) return;
    modalReturn_ = losing;
    modalQuiet_ = losing == activating_;
    active_ = nullptr;
    if (!modalQuiet_) host_.Deactivated(losing);
}

void WindowOrder::EndModal() {
    if (modalDepth_ == 0) return;
    if (--modalDepth_ > 0 || active_ || stopped_) return;
    OrderedWindow* back = modalReturn_;
    const bool quiet = modalQuiet_;
    modalReturn_ = nullptr;
    modalQuiet_ = false;
    if (back && quiet && IsShown(back)) {
        // Its own activation handler opened the box: running it again
        // would open the box again.
        active_ = back;
        Raise(back);
        return;
    }
    if (!back || !IsShown(back)) back = FrontMost();
    if (back) ActivateWindow(back, true);
}

void WindowOrder::Stop() {
    stopped_ = true;
    requested_ = nullptr;
    modalReturn_ = nullptr;
}

void WindowOrder::HideAll() {
    active_ = nullptr;
    while (!shown_.empty()) {
        OrderedWindow* w = shown_.back();
        shown_.pop_back();
        host_.HideWindow(w);
    }
}

void WindowOrder::Forget(OrderedWindow* w) {
    Remove(w);
    if (active_ == w) active_ = nullptr;
    if (activating_ == w) activating_ = nullptr;
    if (requested_ == w) requested_ = nullptr;
    if (modalReturn_ == w) modalReturn_ = nullptr;
}
