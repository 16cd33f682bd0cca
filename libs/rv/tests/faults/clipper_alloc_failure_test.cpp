// Allocation failures inside the clipping library. The library catches
// every exception of its sweep and reports it only through its success
// flag, leaving an empty solution: these tests make the n-th allocation of
// an operation fail, for every n, and require each operation to either
// throw or give the result it gives without the failure, never an empty
// result read as an answer. This executable replaces the global operator
// new, so it is kept apart from the other tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <string>

#include "rv/clipper_poly2.h"
#include "rv/exception.h"
#include "rv/polyline2d.h"
#include "rv/polyline_offset.h"

// The clipping library is not exception-safe: an allocation that fails
// part-way through an operation leaks what the library had built. Those
// leaks come from the provoked failures, not from rv.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libpolyclipping.so\n";
}

namespace {
// Allocations left before the one that fails; negative when disarmed.
thread_local long g_allocationsBeforeFailure = -1;
}  // namespace

void* operator new(std::size_t n)
{
    if (g_allocationsBeforeFailure == 0) {
        g_allocationsBeforeFailure = -1;
        throw std::bad_alloc();
    }
    if (g_allocationsBeforeFailure > 0) --g_allocationsBeforeFailure;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n)
{
    return ::operator new(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    try {
        return ::operator new(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept
{
    return ::operator new(n, t);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

CPolyline2d Square(double x, double y, double s)
{
    CPolyline2d p;
    p.Add(x, y);
    p.Add(x + s, y);
    p.Add(x + s, y + s);
    p.Add(x, y + s);
    return p;
}

struct Outcome {
    int completed = 0;      // runs that ended normally
    int libraryFailed = 0;  // runs that threw the clipping failure
};

// Runs op once undisturbed for its answer, then again with the n-th
// allocation failing for n = 0, 1, … until a run no longer reaches the
// failing allocation. Every run must throw or give the same answer.
template <class T>
Outcome FailEachAllocation(const std::function<T()>& op)
{
    const T expected = op();
    Outcome outcome;
    for (long n = 0;; ++n) {
        g_allocationsBeforeFailure = n;
        bool reached = true;
        try {
            const T got = op();
            reached = g_allocationsBeforeFailure < 0;
            g_allocationsBeforeFailure = -1;
            EXPECT_EQ(got, expected) << "allocation " << n;
            ++outcome.completed;
        } catch (const rv::Exception& e) {
            g_allocationsBeforeFailure = -1;
            EXPECT_NE(e.Message().find("clipping failed"), std::string::npos) << e.Message();
            ++outcome.libraryFailed;
        } catch (const std::bad_alloc&) {
            g_allocationsBeforeFailure = -1;
        }
        if (!reached) break;
        if (n > 100000) {
            ADD_FAILURE() << "no end to the allocations";
            break;
        }
    }
    return outcome;
}

const clipper_poly2 kBig(Square(0, 0, 10));
const clipper_poly2 kSmall(Square(4, 4, 2));
const clipper_poly2 kShifted(Square(5, 3, 10));

TEST(ClipperAllocationFailure, NeverPassesAsAnEmptyResult)
{
    struct Case {
        const char* name;
        std::function<double()> op;
    };
    const Case cases[] = {
        {"union", [] { return kBig.Union(kShifted).Area(); }},
        {"intersection", [] { return kBig.Intersection(kShifted).Area(); }},
        {"difference", [] { return kBig.Difference(kShifted).Area(); }},
        {"xor", [] { return kBig.Xor(kShifted).Area(); }},
        {"simplify",
         [] {
             clipper_poly2 s(kBig.Union(kShifted));
             s.Simplify();
             return s.Area();
         }},
        {"growing offset", [] { return kBig.Offset(1).Area(); }},
        {"clip open", [] { return double(kBig.ClipOpen(Square(-5, 5, 20)).size()); }},
        {"outward contour offset",
         [] {
             std::vector<CPolyline2d> out;
             if (!polyline_offsetter().OffsetPolylines(Square(0, 0, 10), out, -0.001))
                 throw rv::Exception("offset: clipping failed");
             return out.size() == 1 ? out[0].Area() : -1.0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = FailEachAllocation<double>(c.op);
        EXPECT_GT(o.completed, 0);
        // The failures that the library swallows are among those provoked.
        EXPECT_GT(o.libraryFailed, 0);
    }
}

TEST(ClipperAllocationFailure, TestsAnswerOnlyFromSuccessfulOperations)
{
    // Each answer is one that an empty solution would turn around.
    struct Case {
        const char* name;
        std::function<int()> op;
    };
    const Case cases[] = {
        {"small does not contain big", [] { return int(kSmall.Contains(kBig)); }},
        {"overlapping squares intersect", [] { return int(kBig.Intersects(kShifted)); }},
        {"different shapes", [] { return int(kBig.IsSameShape(kShifted)); }},
        {"overlap code", [] { return clipper_poly2::GetOrientation(Square(0, 0, 10), Square(5, 3, 10), false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = FailEachAllocation<int>(c.op);
        EXPECT_GT(o.completed, 0);
        EXPECT_GT(o.libraryFailed, 0);
    }
}

}  // namespace
