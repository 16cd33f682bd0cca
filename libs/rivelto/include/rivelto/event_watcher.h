#pragma once
// Document events: how the document model tells windows and commands that
// something they show has changed, without knowing them. An observer derives
// from CEventWatcher and overrides the events it cares about; it is in the
// process-wide watcher list from the end of its construction to the start
// of its destruction.
//
// Broadcasts are synchronous and run on the thread that made the change (a
// job file read on a command worker broadcasts there): a handler that
// touches windows hands the work to the GUI thread. The list's lock is held
// for the whole broadcast, handlers included, and it is not recursive: a
// handler must neither construct nor destroy a watcher nor cause another
// broadcast.
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class CRiveltoDoc;
class CStock;

class CEventWatcher {
public:
    // Registers the watcher (RegisterWatcher).
    CEventWatcher();
    // Unregisters the watcher (UnregisterWatcher).
    virtual ~CEventWatcher();
    // A watcher is registered by its address: it is neither copied nor moved.
    CEventWatcher(const CEventWatcher&) = delete;
    CEventWatcher& operator=(const CEventWatcher&) = delete;

    // A file was loaded into the document.
    virtual void OnFileLoaded() {}
    // The document's geometry was replaced or moved.
    virtual void OnGeometryChanged() {}
    // The job's stock changed; stock may be empty.
    virtual void OnStockChanged(std::shared_ptr<CStock> stock) { (void)stock; }
    // A whole job (one read from a file) was installed with its stock; the
    // job is complete as it is, so a watcher must not change it here. By
    // default the same as OnStockChanged.
    virtual void OnJobInstalled(std::shared_ptr<CStock> stock) { OnStockChanged(std::move(stock)); }
    // The document's undo stack changed.
    virtual void OnDocumentModified(CRiveltoDoc* document) { (void)document; }

    // In the watcher list. Read it under GetWatcherListMutex.
    bool IsEnabled() const { return enabled_; }

private:
    friend void RegisterWatcher(CEventWatcher* watcher);
    friend void UnregisterWatcher(CEventWatcher* watcher);

    bool enabled_ = false;  // guarded by GetWatcherListMutex
};

// The watcher list in registration order (not owning) and its lock, both
// made on first use and kept to the end of the process.
std::vector<CEventWatcher*>& GetWatcherList();
std::mutex& GetWatcherListMutex();

// Under the lock: appends the watcher unless listed already, and enables it.
void RegisterWatcher(CEventWatcher* watcher);
// Under the lock: removes every entry of the watcher, and disables it.
void UnregisterWatcher(CEventWatcher* watcher);
// Under the lock: calls f for every enabled watcher in list order.
void ForEachWatcher(const std::function<void(CEventWatcher*)>& f);

void BroadcastFileLoaded();
void BroadcastGeometryChanged();
// Every watcher gets its own copy of the pointer, an empty one included.
void BroadcastStockChanged(const std::shared_ptr<CStock>& stock);
void BroadcastJobInstalled(const std::shared_ptr<CStock>& stock);
void BroadcastDocumentModified(CRiveltoDoc* document);
