#include "rivelto/event_watcher.h"

#include <algorithm>

CEventWatcher::CEventWatcher()
{
    RegisterWatcher(this);
}

CEventWatcher::~CEventWatcher()
{
    UnregisterWatcher(this);
}

std::vector<CEventWatcher*>& GetWatcherList()
{
    static std::vector<CEventWatcher*> watchers;
    return watchers;
}

std::mutex& GetWatcherListMutex()
{
    static std::mutex lock;
    return lock;
}

void RegisterWatcher(CEventWatcher* watcher)
{
    // The list is made before the lock is taken so that both outlive every
    // watcher registered after them, the static ones included.
    std::vector<CEventWatcher*>& watchers = GetWatcherList();
    std::lock_guard<std::mutex> guard(GetWatcherListMutex());
    if (std::find(watchers.begin(), watchers.end(), watcher) == watchers.end()) watchers.push_back(watcher);
    watcher->enabled_ = true;
}

void UnregisterWatcher(CEventWatcher* watcher)
{
    std::vector<CEventWatcher*>& watchers = GetWatcherList();
    std::lock_guard<std::mutex> guard(GetWatcherListMutex());
    std::erase(watchers, watcher);
    watcher->enabled_ = false;
}

void ForEachWatcher(const std::function<void(CEventWatcher*)>& f)
{
    std::vector<CEventWatcher*>& watchers = GetWatcherList();
    std::lock_guard<std::mutex> guard(GetWatcherListMutex());
    for (CEventWatcher* watcher : watchers) {
        if (watcher->IsEnabled()) f(watcher);
    }
}

void BroadcastFileLoaded()
{
    ForEachWatcher([](CEventWatcher* w) { w->OnFileLoaded(); });
}

void BroadcastGeometryChanged()
{
    ForEachWatcher([](CEventWatcher* w) { w->OnGeometryChanged(); });
}

void BroadcastStockChanged(const std::shared_ptr<CStock>& stock)
{
    ForEachWatcher([&stock](CEventWatcher* w) { w->OnStockChanged(stock); });
}

void BroadcastJobInstalled(const std::shared_ptr<CStock>& stock)
{
    ForEachWatcher([&stock](CEventWatcher* w) { w->OnJobInstalled(stock); });
}

void BroadcastDocumentModified(CRiveltoDoc* document)
{
    ForEachWatcher([document](CEventWatcher* w) { w->OnDocumentModified(document); });
}
