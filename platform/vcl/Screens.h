// The screens' work areas, and where a window must go for its title bar to be
// within the user's reach.
#pragma once

#include <vector>

struct TRect {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
};

// The work area of every screen (the desktop less panels), in the window
// system's coordinates. Empty when there is no screen.
std::vector<TRect> ScreenWorkAreas();

// Where a window whose outer frame is `frame` must stand so that its title
// bar (the top `titleHeight` pixels) can be reached with the mouse: left as
// it is when enough of the title bar lies on a screen; otherwise moved onto
// the screen nearest to it, as little as it takes. `frame` itself with no
// screens.
TRect ReachableFrame(const TRect& frame, const std::vector<TRect>& screens, int titleHeight);
