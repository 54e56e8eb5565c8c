// The order the list's sort leaves the table in: first the entries whose
// occurrence has not ended (soonest end first), then those at exactly zero,
// then the ended ones (most recently ended first); equal keys keep their
// order. The table is sorted by two stable insertion passes that exchange
// neighbours only (by magnitude of daysLeft ascending, then by its sign
// descending); the plan gives the order and the rows those exchanges would
// write, so the caller can move each entry once and write each row once.
#pragma once

#include <cstdint>
#include <vector>

#include "core/State.h"

// -1, 0 or 1 by the sign of daysLeft (a -0.0 counts as 0).
int SignOf(double daysLeft);

struct SortPlan {
    // order[k]: the place before the sort of the entry that ends at place k.
    std::vector<std::int32_t> order;
    // rowWritten[k]: some exchange of the two passes wrote row k.
    std::vector<bool> rowWritten;
    // How many neighbour exchanges the two passes make.
    std::int64_t exchanges = 0;
};

// daysLeft must hold no NaN (ComputeOccurrence never gives one).
SortPlan PlanSort(const double* daysLeft, int count);

// Moves the table's entries to the plan's order (each entry moved once).
void ApplySortOrder(MainWindowState& form, const SortPlan& plan);
