// Allocation failure inside the interpreter: the program's operator new fails once, at
// the Nth allocation, while a small script is created, compiled and run through the entry
// points, for N = 1, 2, ... until a run needs fewer allocations than N. Each time the
// entry points answer, an error the run reports is "Out of memory", the context is then
// usable or failed (never half of each), and freeing it gives back every allocation.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "Enable32.h"

namespace {

std::atomic<long> allocationsLeft{0};  // > 0: the allocation that brings it to 0 fails
std::atomic<bool> armed{false};
std::atomic<long> live{0};             // blocks handed out and not yet given back

void* Allocate(std::size_t size) {
    if (armed.load() && allocationsLeft.fetch_sub(1) == 1) {
        armed = false;
        throw std::bad_alloc();
    }
    void* block = std::malloc(size ? size : 1);
    if (!block) throw std::bad_alloc();
    ++live;
    return block;
}

void Release(void* block) noexcept {
    if (!block) return;
    --live;
    std::free(block);
}

// The fault is armed only around the interpreter's calls, never in the test's own code.
class TAllocationFault {
public:
    explicit TAllocationFault(long n) {
        allocationsLeft = n;
        armed = true;
    }
    ~TAllocationFault() { armed = false; }
    TAllocationFault(const TAllocationFault&) = delete;
    TAllocationFault& operator=(const TAllocationFault&) = delete;
    // Whether the failing allocation came.
    static bool Fired() { return allocationsLeft.load() <= 0; }
};

// The test's own allocations while the interpreter calls back never fail.
class TFaultPaused {
public:
    TFaultPaused() : was_(armed.exchange(false)) {}
    ~TFaultPaused() { armed = was_; }

private:
    bool was_;
};

std::vector<std::string> printed, errors;

int32_t MS_STDCALL Output(TEnOutputInfo* info) {
    TFaultPaused paused;
    if (info->Kind == 0) printed.push_back(info->PrintText ? info->PrintText : "");
    else errors.push_back(info->ErrorText ? info->ErrorText : "");
    return 0;
}

const char* const Script =
    "Sub Show(t As String)\n"
    "    Print t\n"
    "End Sub\n"
    "Sub Main\n"
    "    Dim a(3) As String, i As Integer, s As String\n"
    "    For i = 0 To 3\n"
    "        a(i) = \"item\" & i\n"
    "        s = s & a(i) & \",\"\n"
    "    Next i\n"
    "    Show s\n"
    "End Sub\n";

struct TRun {
    int32_t create = -1, append = -1, compile = -1, execute = -1;
    TEnContext context = 0;
};

TRun CreateCompileRun() {
    TRun run;
    run.create = enaCreateContextA("alloc", nullptr, nullptr, &run.context);
    if (run.create != 0) return run;
    // As a host does: nothing more once a call has failed.
    if (enaRegisterOutputCallbackA(run.context, Output) != 0) return run;
    if ((run.append = enaAppendTextA(run.context, Script)) != 0) return run;
    if ((run.compile = enaCompile(run.context)) != 0) return run;
    run.execute = enaExecute(run.context);
    return run;
}

// One run with the Nth allocation failing, and what it left. Everything is measured
// before the test checks anything: a failed check allocates too.
struct TAttempt {
    TRun run;
    bool fired = false;
    size_t reported = 0;
    bool outOfMemoryFirst = true;
    int32_t again = -1;  // the run once more, without a fault: usable (0) or failed
    bool ranWhole = false;
    int32_t freed = 0;
    long kept = 0;  // blocks still allocated afterwards
};

TAttempt Attempt(long n) {
    std::vector<std::string>().swap(printed);
    std::vector<std::string>().swap(errors);
    TAttempt a;
    const long before = live.load();
    {
        TAllocationFault fault(n);
        a.run = CreateCompileRun();
        a.fired = TAllocationFault::Fired();
    }
    a.reported = errors.size();
    // The first error names the cause (a compile goes on to report what the lost
    // declaration leaves undefined).
    a.outOfMemoryFirst = errors.empty() || errors.front() == "Out of memory";
    printed.clear();
    a.again = a.run.context ? enaExecute(a.run.context) : -1;
    a.ranWhole = printed == std::vector<std::string>{"item0,item1,item2,item3,"};
    a.freed = a.run.context ? enaFreeContext(a.run.context) : 0;
    std::vector<std::string>().swap(printed);
    std::vector<std::string>().swap(errors);
    a.kept = live.load() - before;
    return a;
}

TEST(AllocationFaults, EveryFailingAllocationEndsAsOutOfMemoryOrSuccessWithoutALeak) {
    // Once without a fault: what the interpreter builds once per process is then built.
    TRun warm = CreateCompileRun();
    ASSERT_EQ(warm.execute, 0);
    ASSERT_EQ(printed, std::vector<std::string>{"item0,item1,item2,item3,"});
    ASSERT_EQ(enaFreeContext(warm.context), 0);

    long n = 1;
    for (; n < 100000; ++n) {
        TAttempt a = Attempt(n);
        // An error path met for the first time may build what stays for the process (the
        // same path again then keeps nothing); a leak keeps blocks every time.
        if (a.kept != 0) a = Attempt(n);
        SCOPED_TRACE("allocation " + std::to_string(n) + " fails");
        EXPECT_EQ(a.kept, 0) << "blocks not given back";
        EXPECT_EQ(a.freed, 0);
        if (!a.fired) {
            // The run needed fewer allocations than n: it succeeded whole.
            EXPECT_EQ(a.run.execute, 0);
            EXPECT_EQ(a.reported, 0u);
            break;
        }
        EXPECT_TRUE(a.outOfMemoryFirst);
        if (a.run.create != 0) {
            EXPECT_EQ(a.run.context, 0u);
        } else if (a.run.append != 0 || a.run.compile != 0 || a.run.execute != 0) {
            EXPECT_GE(a.reported, 1u) << "a call that failed after the context was made says why";
        }
        if (a.again == 0) {
            EXPECT_TRUE(a.ranWhole);
        }
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GT(n, 20) << "the script needs more allocations than that";
}

}  // namespace

// The program's allocation functions: every form goes through Allocate and Release.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block); }
