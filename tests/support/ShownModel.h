// Compares what Qt shows of a form with what its model holds, control by
// control: the check that a form built late shows everything it was told
// while it had no widgets.
#pragma once

#include <string>
#include <vector>

class TControl;

namespace ui_test {

// Every difference between the widgets under `root` (built first if need
// be) and the model, one "Name: what" line each; empty when they agree.
std::vector<std::string> WidgetMismatches(TControl* root);

// True when neither `root` nor any control under it has its widget yet.
bool NoneBuilt(const TControl* root);
// True when `root` and every control under it has its widget.
bool AllBuilt(const TControl* root);

}  // namespace ui_test
