#include "platform/vcl/Screens.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <climits>

namespace {

// A title bar is within reach when this much of it (or all of a narrower
// window's) lies on a screen, its whole height included.
constexpr int kReachableWidth = 64;

long long Gap(int aLow, int aHigh, int bLow, int bHigh) {
    if (aHigh <= bLow) return static_cast<long long>(bLow) - aHigh;
    if (bHigh <= aLow) return static_cast<long long>(aLow) - bHigh;
    return 0;
}

}  // namespace

std::vector<TRect> ScreenWorkAreas() {
    std::vector<TRect> areas;
    if (!QGuiApplication::instance()) return areas;
    for (QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->availableGeometry();
        areas.push_back({g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
    }
    return areas;
}

TRect ReachableFrame(const TRect& frame, const std::vector<TRect>& screens, int titleHeight) {
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const int needed = std::min(width, kReachableWidth);
    for (const TRect& s : screens) {
        const int overlap = std::min(frame.right, s.right) - std::max(frame.left, s.left);
        if (frame.top >= s.top && frame.top + titleHeight <= s.bottom && overlap >= needed) return frame;
    }
    const TRect* nearest = nullptr;
    long long best = LLONG_MAX;
    for (const TRect& s : screens) {
        const long long dx = Gap(frame.left, frame.right, s.left, s.right);
        const long long dy = Gap(frame.top, frame.bottom, s.top, s.bottom);
        const long long d = dx * dx + dy * dy;
        if (d < best) {
            best = d;
            nearest = &s;
        }
    }
    if (!nearest) return frame;
    // Wholly on the screen where it fits; a window larger than the screen
    // keeps its top left corner on it.
    const TRect& s = *nearest;
    const int left = std::max(s.left, std::min(frame.left, s.right - width));
    const int top = std::max(s.top, std::min(frame.top, s.bottom - height));
    return {left, top, left + width, top + height};
}
