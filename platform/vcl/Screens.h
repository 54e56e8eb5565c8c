// The screens' work areas, and where a window must go to stand whole on one.
#pragma once

#include <vector>

struct TRect {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
};

// The work area of every screen (the desktop less panels), in the window
// system's coordinates. Empty when there is no screen.
std::vector<TRect> ScreenWorkAreas();

// Where a window whose outer frame is `frame` must stand to be whole on the
// work area of its screen (the one it overlaps most, else the nearest): left
// as it is when it already is, otherwise moved as little as it takes. A
// window larger than the work area keeps its top left corner on it. `frame`
// itself with no screens.
TRect WhollyOnScreen(const TRect& frame, const std::vector<TRect>& screens);
