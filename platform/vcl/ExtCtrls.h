// Panels, the status bar, and the timer (whose logic is window-free).
#pragma once

#include "platform/Timer.h"
#include "platform/vcl/Controls.h"

namespace vcl_qt {
class PanelWidget;
}

enum TBevelCut { bvNone, bvLowered, bvRaised };

// A container drawn with an inner and an outer bevel. Children it is not the
// parent of may stand over it (a panel drawn behind check boxes of its
// parent): it is stacked below all its siblings, whenever they were created.
class TPanel : public TWinControl {
public:
    explicit TPanel(TWinControl* parent);
    TBevelCut BevelInner() const { return bevelInner_; }
    void SetBevelInner(TBevelCut b);
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut b);
    AnsiString Caption() const;
    void SetCaption(const AnsiString& caption);

private:
    vcl_qt::PanelWidget* frame() const;
    void ApplyBevels();

    // Qt's frame style holds the look of the two, not which is which.
    TBevelCut bevelInner_ = bvNone;
    TBevelCut bevelOuter_ = bvRaised;
};

// A status bar aligned to the bottom of its parent's client area, as wide as
// it; it follows the client area when that changes size.
class TStatusBar : public TWinControl {
public:
    explicit TStatusBar(TWinControl* parent);

    // Only the height is the program's to set; the rest follows the parent.
    void SetLeft(int) override { ParentClientResized(); }
    void SetTop(int) override { ParentClientResized(); }
    void SetWidth(int) override { ParentClientResized(); }
    void SetHeight(int v) override;

protected:
    void ParentClientResized() override;
};
