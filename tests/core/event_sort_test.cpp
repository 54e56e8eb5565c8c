// The sort's order and the rows it writes, against a literal run of the two
// neighbour-exchange insertion passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/EventSort.h"

namespace {

struct Literal {
    std::vector<int> order;
    std::vector<bool> written;
    long long exchanges = 0;
};

// The two passes exactly as the list's sort describes them: every carry is
// a chain of exchanges of neighbours, each writing its two rows.
Literal LiteralSort(const std::vector<double>& days) {
    const int n = static_cast<int>(days.size());
    Literal r;
    for (int k = 0; k < n; ++k) r.order.push_back(k);
    r.written.assign(days.size(), false);
    std::vector<double> d = days;
    auto exchange = [&](int l) {
        std::swap(d[l], d[l + 1]);
        std::swap(r.order[l], r.order[l + 1]);
        r.written[l] = r.written[l + 1] = true;
        ++r.exchanges;
    };
    for (int i = 0; i < n - 1; ++i) {
        if (std::fabs(d[i + 1]) < std::fabs(d[i])) {
            int j = 0;
            while (!(std::fabs(d[j]) > std::fabs(d[i + 1]))) ++j;
            for (int l = i; l >= j; --l) exchange(l);
        }
    }
    auto sign = [](double v) { return v > 0.0 ? 1 : (v < 0.0 ? -1 : 0); };
    for (int i = 0; i < n - 1; ++i) {
        if (sign(d[i]) < sign(d[i + 1])) {
            int j = 0;
            while (!(sign(d[j]) < sign(d[i + 1]))) ++j;
            for (int l = i; l >= j; --l) exchange(l);
        }
    }
    return r;
}

std::vector<double> Ordered(const std::vector<double>& days, const std::vector<std::int32_t>& order) {
    std::vector<double> out;
    for (int k : order) out.push_back(days[k]);
    return out;
}

void ExpectSameAsLiteral(const std::vector<double>& days, const std::string& what) {
    const SortPlan plan = PlanSort(days.data(), static_cast<int>(days.size()));
    const Literal lit = LiteralSort(days);
    ASSERT_EQ(std::vector<int>(plan.order.begin(), plan.order.end()), lit.order) << what;
    ASSERT_EQ(plan.rowWritten, lit.written) << what;
    ASSERT_EQ(plan.exchanges, lit.exchanges) << what;
}

struct ExampleCase {
    const char* name;
    std::vector<double> days;
    std::vector<double> sorted;
};

const ExampleCase kExamples[] = {
    {"pending_then_ended", {5.0, -1.0, 0.5}, {0.5, 5.0, -1.0}},
    {"ended_most_recent_first", {-3.0, -0.2}, {-0.2, -3.0}},
    {"positive_before_negative_of_same_size", {-2.0, 2.0}, {2.0, -2.0}},
    {"zero_between_signs", {-1.0, 0.0, 3.0, -0.5, 0.25}, {0.25, 3.0, 0.0, -0.5, -1.0}},
    {"already_in_order", {0.1, 0.2, 0.0, -0.1}, {0.1, 0.2, 0.0, -0.1}},
    {"negative_zero_counts_as_zero", {-0.0, -1.0, 1.0}, {1.0, -0.0, -1.0}},
    {"empty", {}, {}},
    {"one", {-4.0}, {-4.0}},
};

class SortExamples : public testing::TestWithParam<ExampleCase> {};

TEST_P(SortExamples, FinalOrderAndLiteralExchanges) {
    const ExampleCase& c = GetParam();
    const SortPlan plan = PlanSort(c.days.data(), static_cast<int>(c.days.size()));
    EXPECT_EQ(Ordered(c.days, plan.order), c.sorted);
    ExpectSameAsLiteral(c.days, c.name);
}

INSTANTIATE_TEST_SUITE_P(Table, SortExamples, testing::ValuesIn(kExamples),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(Sort, EqualKeysKeepTheirOrderAndAnOrderedTableIsNotWritten) {
    const std::vector<double> days = {1.5, -2.0, 1.5, 0.0, -2.0, 0.0};
    const SortPlan plan = PlanSort(days.data(), 6);
    EXPECT_EQ(std::vector<int>(plan.order.begin(), plan.order.end()), (std::vector<int>{0, 2, 3, 5, 1, 4}));

    // Ordered and of one sign: neither pass exchanges anything. (With mixed
    // signs the magnitude pass may exchange entries that the sign pass puts
    // back.)
    const std::vector<double> sorted = {0.5, 1.0, 1.0, 2.0};
    const SortPlan none = PlanSort(sorted.data(), 4);
    EXPECT_EQ(none.exchanges, 0);
    EXPECT_EQ(std::count(none.rowWritten.begin(), none.rowWritten.end(), true), 0);
}

// A row can be written by an exchange and still end with its own entry: the
// grid then shows that entry as the list writes rows, which matters for a row
// the editor wrote in its own way.
TEST(Sort, RowsPassedOverAreWrittenEvenWhenTheirEntryComesBack) {
    const std::vector<double> days = {5.0, 3.0, 1.0};
    const SortPlan plan = PlanSort(days.data(), 3);
    EXPECT_EQ(std::vector<int>(plan.order.begin(), plan.order.end()), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(plan.order[1], 1);
    EXPECT_TRUE(plan.rowWritten[1]);
    ExpectSameAsLiteral(days, "five_three_one");
}

TEST(Sort, RandomTablesWithTiesZerosAndNegativesMatchTheLiteralPasses) {
    std::mt19937 rng(20240510);
    const double palette[] = {0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 365.25, -365.25, 1e-9, -1e-9};
    for (int round = 0; round < 400; ++round) {
        const int n = std::uniform_int_distribution<int>(0, round < 300 ? 40 : 512)(rng);
        std::vector<double> days;
        const bool fewValues = round % 2 == 0;  // many ties
        for (int k = 0; k < n; ++k) {
            if (fewValues) days.push_back(palette[std::uniform_int_distribution<int>(0, 9)(rng)]);
            else days.push_back(std::uniform_real_distribution<double>(-1000.0, 1000.0)(rng));
        }
        ExpectSameAsLiteral(days, "round " + std::to_string(round));
    }
}

TEST(Sort, WorstOrderOfAFullTable) {
    // Descending magnitudes with alternating signs: every entry is carried in
    // both passes.
    std::vector<double> days;
    for (int k = 0; k < 512; ++k) days.push_back((k % 2 ? -1.0 : 1.0) * (512 - k));
    ExpectSameAsLiteral(days, "worst");
}

TEST(Sort, ApplyMovesEveryFieldOnce) {
    WindowlessState form;
    form.eventCount = 3;
    const double days[3] = {2.0, -1.0, 1.0};
    for (int k = 0; k < 3; ++k) {
        form.events[k].name = std::string(1, static_cast<char>('a' + k));
        form.events[k].line = "line" + std::to_string(k);
        form.events[k].option = static_cast<char>('0' + k);
        form.events[k].duration = k * 10;
        form.events[k].daysLeft = days[k];
    }
    ApplySortOrder(form, PlanSort(days, 3));
    EXPECT_EQ(form.events[0].name.str() + form.events[1].name.str() + form.events[2].name.str(), "cab");
    EXPECT_EQ(form.events[0].line.str(), "line2");
    EXPECT_EQ(form.events[0].duration, 20);
    EXPECT_EQ(form.events[2].option, '1');
    EXPECT_EQ(form.events[2].daysLeft, -1.0);
}

}  // namespace
