#pragma once
// A change stamp. An object that owns data keeps one and calls Changed on
// every change; it hands out locked copies (snapshots). Whoever caches
// something derived from the data keeps a snapshot beside the cache and
// rebuilds when Matches with the owner's current snapshot is false.
//
//     ChangeCount cacheStamp;                       // in the cache
//     ChangeCount now(owner.stamp, true);           // the owner's snapshot
//     if (!cacheStamp.Matches(now)) { Rebuild(); cacheStamp.Snapshot(now); }
//
// Identities (ids) come from one process-wide counter that starts at 0 and
// is safe to draw from on any thread. A stamp itself is a plain value with no
// lock: one thread changes it at a time.
//
// Copies follow the owner: copying an unlocked stamp (the stamp of an owner
// being copied or assigned) gives a new identity with the same count, so no
// cache of the original can match the copy; copying a snapshot gives the
// same snapshot.
class ChangeCount {
public:
    // Count 0, a new identity, unlocked.
    ChangeCount();
    // Count and id copied from other and locked set to the flag; unlocked
    // copies take a new identity instead of other's.
    ChangeCount(const ChangeCount& other, bool locked);
    // ChangeCount(other, other's locked flag).
    ChangeCount(const ChangeCount& other);
    // As the copy constructor, over this stamp.
    ChangeCount& operator=(const ChangeCount& other);

    int GetId() const { return id_; }
    int GetCount() const { return count_; }
    bool IsLocked() const { return locked_; }

    // Adds one to the count and returns the new count. A snapshot may not
    // change: asserted.
    int Increment();
    // Increment, under the name the owners use.
    int Changed() { return Increment(); }

    // True when both the identity and the count equal other's.
    bool Matches(const ChangeCount& other) const { return id_ == other.id_ && count_ == other.count_; }

    // Takes other's count and identity and becomes a snapshot.
    void Snapshot(const ChangeCount& other);

private:
    int count_ = 0;  // changes since the identity was made
    int id_ = 0;     // the identity of the owner
    bool locked_ = false;  // a snapshot
};
