#include "rv/change_count.h"

#include <gtest/gtest.h>

#include <vector>

namespace change_count_test {

namespace {

// A minimal owner as the geometry models keep one: data, a stamp bumped on
// every change, and snapshots handed to readers.
struct Owner {
    std::vector<int> data;
    ChangeCount stamp;

    void Add(int v)
    {
        data.push_back(v);
        stamp.Changed();
    }
    ChangeCount Current() const { return ChangeCount(stamp, true); }
};

// A cache of the sum of an owner's data, rebuilt only when the stamp moved.
struct SumCache {
    ChangeCount seen;
    int sum = 0;
    int rebuilds = 0;

    int Get(const Owner& owner)
    {
        const ChangeCount now = owner.Current();
        if (!seen.Matches(now)) {
            sum = 0;
            for (int v : owner.data) sum += v;
            ++rebuilds;
            seen.Snapshot(now);
        }
        return sum;
    }
};

TEST(ChangeCount, NewStampsTakeConsecutiveIds)
{
    const ChangeCount a;
    const ChangeCount b;
    EXPECT_EQ(b.GetId(), a.GetId() + 1);
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_EQ(b.GetCount(), 0);
    EXPECT_FALSE(a.IsLocked());
}

TEST(ChangeCount, CountsChangesAndCopies)
{
    ChangeCount a;
    const int id = a.GetId();
    EXPECT_EQ(a.Changed(), 1);
    EXPECT_EQ(a.Increment(), 2);
    EXPECT_EQ(a.Changed(), 3);
    EXPECT_EQ(a.GetCount(), 3);
    EXPECT_EQ(a.GetId(), id);

    const ChangeCount unlocked(a, false);
    EXPECT_EQ(unlocked.GetCount(), 3);
    EXPECT_NE(unlocked.GetId(), id);
    EXPECT_FALSE(unlocked.IsLocked());

    const ChangeCount locked(a, true);
    EXPECT_EQ(locked.GetCount(), 3);
    EXPECT_EQ(locked.GetId(), id);
    EXPECT_TRUE(locked.IsLocked());
    EXPECT_TRUE(locked.Matches(a));
    EXPECT_FALSE(unlocked.Matches(a));
}

TEST(ChangeCount, SnapshotMatchesUntilTheOwnerChanges)
{
    ChangeCount owner;
    owner.Changed();
    ChangeCount cache;
    cache.Snapshot(ChangeCount(owner, true));
    EXPECT_TRUE(cache.IsLocked());
    EXPECT_TRUE(cache.Matches(ChangeCount(owner, true)));
    owner.Changed();
    EXPECT_FALSE(cache.Matches(ChangeCount(owner, true)));

    // Another owner with the same count is another identity.
    ChangeCount other;
    other.Changed();
    other.Changed();
    EXPECT_EQ(other.GetCount(), owner.GetCount());
    EXPECT_FALSE(other.Matches(owner));
}

TEST(ChangeCount, CacheRebuildsOnlyAfterChanges)
{
    Owner owner;
    SumCache cache;
    owner.Add(2);
    EXPECT_EQ(cache.Get(owner), 2);
    EXPECT_EQ(cache.Get(owner), 2);
    EXPECT_EQ(cache.rebuilds, 1);
    owner.Add(3);
    EXPECT_EQ(cache.Get(owner), 5);
    EXPECT_EQ(cache.rebuilds, 2);
}

// Owners copied or assigned by their default operations: the copy is a new
// identity, so a cache filled from the original never takes the copy's
// diverged data for its own, even at equal counts.
TEST(ChangeCount, CopiedOwnerIsNewIdentity)
{
    Owner original;
    original.Add(1);
    SumCache cache;
    EXPECT_EQ(cache.Get(original), 1);

    Owner copy = original;
    EXPECT_EQ(copy.stamp.GetCount(), original.stamp.GetCount());
    EXPECT_NE(copy.stamp.GetId(), original.stamp.GetId());
    copy.Add(10);
    original.Add(100);
    EXPECT_EQ(copy.stamp.GetCount(), original.stamp.GetCount());
    EXPECT_EQ(cache.Get(original), 101);
    EXPECT_EQ(cache.Get(copy), 11);

    Owner assigned;
    const int assignedId = assigned.stamp.GetId();
    assigned = original;
    EXPECT_NE(assigned.stamp.GetId(), original.stamp.GetId());
    EXPECT_NE(assigned.stamp.GetId(), assignedId);
    EXPECT_EQ(assigned.stamp.GetCount(), original.stamp.GetCount());
}

// Snapshots stay the same snapshot when copied or stored.
TEST(ChangeCount, CopiedSnapshotStaysSnapshot)
{
    ChangeCount owner;
    owner.Changed();
    const ChangeCount snap(owner, true);
    const ChangeCount copied(snap);
    EXPECT_TRUE(copied.IsLocked());
    EXPECT_TRUE(copied.Matches(owner));
    std::vector<ChangeCount> kept;
    for (int i = 0; i < 20; ++i) kept.push_back(snap);  // reallocation copies
    for (const ChangeCount& k : kept) EXPECT_TRUE(k.Matches(owner));
    ChangeCount assigned;
    assigned = snap;
    EXPECT_TRUE(assigned.IsLocked());
    EXPECT_TRUE(assigned.Matches(owner));
}

TEST(ChangeCountDeathTest, SnapshotMayNotChange)
{
    ChangeCount owner;
    ChangeCount snap(owner, true);
    EXPECT_DEATH(snap.Increment(), "locked_==0");
    ChangeCount cache;
    cache.Snapshot(owner);
    EXPECT_DEATH(cache.Changed(), "locked_==0");
}

}  // namespace

}  // namespace change_count_test
