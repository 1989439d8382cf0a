// Counts heap allocations while a run integrates. The replaced global allocation functions
// forward to malloc and free, and count only inside a Counting scope, so the other tests of the
// binary see an ordinary heap.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "core/IntegrationRun.h"
#include "support/RuleStudies.h"

namespace {

// Constant-initialized, so both counters are ready even when a static initializer elsewhere in the
// binary calls operator new before main. Atomic because operator new can run on several threads at
// once.
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};

// Shared by the replaced forms of operator new. Returns null on failure and leaves it to the
// caller to throw or pass the null on. An alignment of 0 means the default one. Memory taken
// directly from malloc does not pass through here and is not counted.
void* Allocate(std::size_t size, std::size_t alignment = 0) {
    if (gCounting.load(std::memory_order_relaxed))
        gAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure, while operator new must give a
    // non-null pointer for size 0.
    if (size == 0) size = 1;
    void* p = nullptr;
    // malloc aligns only up to max_align_t. Where that is 16, a request for 64 goes to
    // posix_memalign and one for 16 stays with malloc. Both kinds of block are released with free.
    if (alignment > alignof(std::max_align_t)) {
        // After a failure the value of p is not dependable, so it is reset to null.
        if (posix_memalign(&p, alignment, size) != 0) p = nullptr;
    } else {
        p = std::malloc(size);
    }
    return p;
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment = 0) {
    if (void* p = Allocate(size, alignment)) return p;
    throw std::bad_alloc();
}

}  // namespace

// Plain, array, aligned and nothrow forms are replaced together, so that no form slips past the
// counter or gets paired with a foreign delete.
void* operator new(std::size_t n) {
    return AllocateOrThrow(n);
}
void* operator new[](std::size_t n) {
    return AllocateOrThrow(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return AllocateOrThrow(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return AllocateOrThrow(n, static_cast<std::size_t>(a));
}
// The nothrow forms call Allocate directly: an exception leaving a noexcept function would end the
// program.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return Allocate(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return Allocate(n);
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(n, static_cast<std::size_t>(a));
}
// free takes null and needs neither size nor alignment, so each delete form has the same body.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace keldan {
namespace {

// Allocations made while it lives.
class Counting {
  public:
    // Zeroes the count before switching counting on. Scopes must not nest: an inner one would
    // reset the outer count and stop counting when it ends.
    Counting() {
        gAllocations = 0;
        gCounting = true;
    }
    ~Counting() { gCounting = false; }
    long allocations() const { return gAllocations.load(); }
};

// A progress sink that remembers nothing, so the count shows only the run's own allocations.
class SilentProgress : public RunProgress {
  public:
    bool progress(double) override {
        ++reports;
        return true;
    }
    // Lets the test tell whether the run took its reporting path.
    long reports = 0;
};

DriveState Study(float IntTime, std::int16_t posLoop, std::int16_t elastic) {
    DriveState s = testing::rules::TunedStartupStudy();
    s.integration.IntTime = IntTime;
    s.config.PosLoopOn = posLoop;
    s.config.ElasticLoadOn = elastic;
    s.config.CurLimitOn = 1;
    s.regs.Kpp = 5.0f;
    return s;
}

TEST(IntegrateRows, AllocatesNothing) {
    for (const auto method : {IntegrationMethod::Trapezoid, IntegrationMethod::RungeKutta4}) {
        // The start-up span, and a long run that reports its progress.
        for (const float IntTime : {0.05f, 50.0f}) {
            const DriveState s = Study(IntTime, 1, 1);
            StepPlan plan;
            ResultTable table{};
            SilentProgress progress;
            RunOutcome out;
            PlanRefusal refusal = PlanRefusal::None;
            long allocations = 0;
            {
                // The scope holds only planning and integration. The table and plan are set up
                // before it and the EXPECT checks come after it, since gtest may itself allocate.
                Counting counting;
                refusal = PlanSteps(s, method, plan);
                out = IntegrateRows(s, method, plan, table, &progress);
                allocations = counting.allocations();
            }
            EXPECT_EQ(refusal, PlanRefusal::None);
            EXPECT_TRUE(out.completed);
            EXPECT_EQ(allocations, 0) << "IntTime " << IntTime;
            // The 50 run must report and the 0.05 run must not, so the zero count covers both
            // paths.
            EXPECT_EQ(progress.reports > 0, IntTime > 1.0f);
        }
    }
}

// Through a volatile pointer, so the compiler cannot drop the new/delete pair.
int* volatile gSink = nullptr;

// Guards the test above: a counter that never counted would also read 0.
TEST(IntegrateRows, TheCounterSeesAnAllocation) {
    long seen = 0;
    {
        Counting counting;
        gSink = new int(1);
        seen = counting.allocations();
    }
    delete gSink;
    EXPECT_EQ(seen, 1);
}

}  // namespace
}  // namespace keldan
