#include "core/EventSort.h"

#include <algorithm>
#include <cmath>
#include <utility>

int SignOf(double daysLeft) {
    if (daysLeft > 0.0) return 1;
    if (daysLeft < 0.0) return -1;
    return 0;
}

namespace {

// One stable insertion pass over `order` by `key` (ascending under `before`):
// entry i + 1 is carried to the first place j in 0..i whose key it strictly
// comes before, through the neighbour exchanges i, i-1, ..., j, which write
// rows j..i+1. Places 0..i are already in order, so j is found by bisection
// and the carry is one rotation of indices.
template <class Key, class Before>
void InsertionPass(std::vector<std::int32_t>& order, const Key& key, Before before, std::vector<int>& written,
                   std::int64_t& exchanges) {
    const int n = static_cast<int>(order.size());
    for (int i = 0; i + 1 < n; ++i) {
        const auto moving = key(order[i + 1]);
        if (!before(moving, key(order[i]))) continue;
        const auto first = order.begin();
        const auto at = std::upper_bound(first, first + i + 1, moving,
                                         [&](const auto& k, std::int32_t idx) { return before(k, key(idx)); });
        const int j = static_cast<int>(at - first);
        std::rotate(at, first + i + 1, first + i + 2);
        exchanges += i + 1 - j;
        ++written[j];
        --written[i + 2];
    }
}

}  // namespace

SortPlan PlanSort(const double* daysLeft, int count) {
    SortPlan plan;
    if (count < 0) count = 0;
    plan.order.resize(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) plan.order[k] = k;
    // Row marks as a difference array: +1 at a carry's first row, -1 past its last.
    std::vector<int> written(static_cast<std::size_t>(count) + 2, 0);

    std::vector<double> magnitude(static_cast<std::size_t>(count));
    std::vector<int> sign(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        magnitude[k] = std::fabs(daysLeft[k]);
        sign[k] = SignOf(daysLeft[k]);
    }
    InsertionPass(
        plan.order, [&](std::int32_t idx) { return magnitude[idx]; }, [](double a, double b) { return a < b; }, written,
        plan.exchanges);
    InsertionPass(
        plan.order, [&](std::int32_t idx) { return sign[idx]; }, [](int a, int b) { return a > b; }, written,
        plan.exchanges);

    plan.rowWritten.assign(static_cast<std::size_t>(count), false);
    int depth = 0;
    for (int k = 0; k < count; ++k) {
        depth += written[k];
        plan.rowWritten[k] = depth > 0;
    }
    return plan;
}

void ApplySortOrder(MainWindowState& form, const SortPlan& plan) {
    const int n = static_cast<int>(plan.order.size());
    std::vector<MainWindowState::dat> moved(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) moved[k] = std::move(form.events[plan.order[k]]);
    for (int k = 0; k < n; ++k) form.events[k] = std::move(moved[k]);
}
