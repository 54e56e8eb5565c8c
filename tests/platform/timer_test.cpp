// The timer component and the driver that the event loop installs.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/Timer.h"

namespace {

// A fake driver writes down what timers report to it, and the tests compare that list, order
// included, with the calls they expect. The driver is static in TTimer, so the fixture installs
// its own before each test and removes it afterwards. Timers local to a test body are destroyed
// before TearDown, while the driver is still installed.
struct Call {
    bool destroyed;
    TTimer* timer;
    bool armed;  // as the driver saw it
    bool operator==(const Call& o) const { return destroyed == o.destroyed && timer == o.timer && armed == o.armed; }
};

class FakeDriver : public TimerDriver {
public:
    void TimerChanged(TTimer& t) override { calls.push_back({false, &t, t.Armed()}); }
    void TimerDestroyed(TTimer& t) override { calls.push_back({true, &t, false}); }
    std::vector<Call> calls;
};

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override { TTimer::SetDriver(&driver); }
    void TearDown() override { TTimer::SetDriver(nullptr); }
    FakeDriver driver;
};

TEST_F(TimerTest, DriverHearsOfRealChangesOnly) {
    TTimer timer;
    // Construction alone is reported, and the new timer is already armed.
    EXPECT_EQ(driver.calls, (std::vector<Call>{{false, &timer, true}}));
    driver.calls.clear();

    // The timer already has these values, so neither call reaches the driver.
    timer.SetEnabled(true);
    timer.SetInterval(1000);
    EXPECT_TRUE(driver.calls.empty());

    timer.SetEnabled(false);
    timer.SetEnabled(true);  // restarts the count
    timer.SetInterval(500);
    timer.SetInterval(0);
    // An interval of 0 disarms the timer although it is still enabled.
    EXPECT_EQ(driver.calls,
              (std::vector<Call>{
                  {false, &timer, false}, {false, &timer, true}, {false, &timer, true}, {false, &timer, false}}));
}

TEST_F(TimerTest, FireRunsTheHandlerOnlyWhenArmed) {
    int ticks = 0;
    TObject* sender = nullptr;
    TTimer timer;
    timer.Fire();  // no handler: nothing
    timer.OnTimer = [&](TObject* s) {
        ++ticks;
        sender = s;
    };
    timer.Fire();
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(sender, &timer);
    timer.SetEnabled(false);
    timer.Fire();
    timer.SetEnabled(true);
    timer.SetInterval(0);
    timer.Fire();
    EXPECT_EQ(ticks, 1);

    // A handler may destroy its own timer.
    auto owned = std::make_unique<TTimer>();
    owned->OnTimer = [&](TObject*) {
        // This destroys the timer and its OnTimer, yet the next line still uses the captures, so
        // Fire must keep the handler alive until it returns.
        owned.reset();
        ++ticks;
    };
    owned->Fire();
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(owned, nullptr);
}

TEST_F(TimerTest, NewDriverTakesOverEveryLiveTimer) {
    TTimer a, b;
    b.SetEnabled(false);
    FakeDriver next;
    driver.calls.clear();
    TTimer::SetDriver(&next);
    EXPECT_EQ(TTimer::Driver(), &next);
    // Disabled timers are handed over too, in order of creation.
    EXPECT_EQ(driver.calls, (std::vector<Call>{{true, &a, false}, {true, &b, false}}));
    EXPECT_EQ(next.calls, (std::vector<Call>{{false, &a, true}, {false, &b, false}}));

    auto c = std::make_unique<TTimer>();
    TTimer* gone = c.get();
    next.calls.clear();
    c.reset();
    EXPECT_EQ(next.calls, (std::vector<Call>{{true, gone, false}}));
    next.calls.clear();
    TTimer::SetDriver(nullptr);
    EXPECT_EQ(next.calls, (std::vector<Call>{{true, &a, false}, {true, &b, false}}));
    EXPECT_EQ(driver.calls.size(), 2u) << "the old driver is told nothing more";
}

}  // namespace
