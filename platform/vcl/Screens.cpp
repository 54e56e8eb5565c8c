/*
 * Reads the screens' work areas from Qt and computes where a window frame must stand to lie whole
 * on one. The placement is plain arithmetic on the rectangles passed in. It picks a home screen by
 * overlap, or by distance when nothing overlaps, then clamps the frame to it.
 */
#include "platform/vcl/Screens.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <climits>

namespace {

long long Gap(int aLow, int aHigh, int bLow, int bHigh) {
    if (aHigh <= bLow) return static_cast<long long>(bLow) - aHigh;
    if (bHigh <= aLow) return static_cast<long long>(aLow) - bHigh;
    return 0;
}

long long Overlap(int aLow, int aHigh, int bLow, int bHigh) {
    return std::max(0LL, static_cast<long long>(std::min(aHigh, bHigh)) - std::max(aLow, bLow));
}

}  // namespace

std::vector<TRect> ScreenWorkAreas() {
    std::vector<TRect> areas;
    if (!QGuiApplication::instance()) return areas;
    for (QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->availableGeometry();
        // QRect::right() is left + width - 1, but TRect's right and bottom are exclusive, so they
        // are summed from the size.
        areas.push_back({g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
    }
    return areas;
}

TRect WhollyOnScreen(const TRect& frame, const std::vector<TRect>& screens) {
    const TRect* home = nullptr;
    long long most = 0;
    for (const TRect& s : screens) {
        const long long area =
            Overlap(frame.left, frame.right, s.left, s.right) * Overlap(frame.top, frame.bottom, s.top, s.bottom);
        // On a tie the earlier screen stays, and a zero area never sets home, which leaves the
        // choice to distance.
        if (area > most) {
            most = area;
            home = &s;
        }
    }
    long long best = LLONG_MAX;
    const bool overlapsOne = home != nullptr;
    for (const TRect& s : screens) {
        if (overlapsOne) break;
        const long long dx = Gap(frame.left, frame.right, s.left, s.right);
        const long long dy = Gap(frame.top, frame.bottom, s.top, s.bottom);
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            home = &s;
        }
    }
    if (!home) return frame;
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // The max comes last so that an oversized window keeps its left edge on screen: on 0 to 1920,
    // width 300 at 1800 moves to 1620, while width 2000 gives -80, raised to 0.
    const int left = std::max(home->left, std::min(frame.left, home->right - width));
    const int top = std::max(home->top, std::min(frame.top, home->bottom - height));
    return {left, top, left + width, top + height};
}
