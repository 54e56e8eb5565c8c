// A very long event name costs the once-a-second tick nothing: the texts
// that hold the name are made again only when they change.
#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/ui/ProgramFixture.h"

using ui_test::Utf8;

namespace {

std::atomic<bool> counting{false};
std::atomic<std::size_t> allocated{0};

}  // namespace

// Counts the bytes this binary allocates while `counting` is on.
void* operator new(std::size_t n) {
    if (counting.load(std::memory_order_relaxed)) allocated.fetch_add(n, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

class LongNameTest : public ProgramTest {};

std::size_t BytesAllocatedByATick(TTimer* timer) {
    allocated = 0;
    counting = true;
    ui_test::Tick(timer);
    counting = false;
    return allocated;
}

TEST_F(LongNameTest, TickDoesNoWorkProportionalToTheName) {
    const std::size_t kLength = 4u << 20;
    WriteFile("Vorn.dat", "2024/05/11,21:00:00," + std::string(kLength, 'n') + ", ,60\r\n");
    StartProgram();
    ui_test::Tick(Form1->Timer1);
    ASSERT_EQ(Form1->Label3->Caption().Length(), static_cast<int>(kLength) + 15);  // + "開始まであと..."
    for (int s = 1; s <= 3; ++s) {
        SetNow(2024, 5, 10, 9, 0, s);
        EXPECT_LT(BytesAllocatedByATick(Form1->Timer1), kLength / 8) << "tick " << s;
    }
    // The phrase still follows the phase.
    SetNow(2024, 5, 11, 21, 30, 0);
    ui_test::Tick(Form1->Timer1);
    EXPECT_EQ(Form1->Label3->Caption().str().substr(0, 9), "ただいま ");
}

}  // namespace
