#include "rivelto/document.h"

#include "camlib/cam_setup.h"
#include "camlib/stock.h"
#include "rivelto/event_watcher.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/undo.h"
#include "rv/assert.h"

#include <cstddef>
#include <vector>

CRiveltoDoc::CRiveltoDoc() : geometry_(std::make_shared<CPolygonModel2>()), job_(MakeJob()) {}

CRiveltoDoc::~CRiveltoDoc() = default;

void CRiveltoDoc::SetGeometry(std::shared_ptr<CGeometry> geometry)
{
    geometry_ = std::move(geometry);
    if (geometry_) BroadcastGeometryChanged();
}

void CRiveltoDoc::SetJob(std::shared_ptr<CJob> job)
{
    RV_ASSERT(job != nullptr);
    job->SetRetractHeight(job_->GetRetractHeightSetting());
    if (const std::shared_ptr<CStock> stock = job_->GetStock()) job->SetStock(stock);
    job_ = std::move(job);

    const std::shared_ptr<CStock> stock = job_->GetStock();
    if (stock && geometry_) {
        const Point size = stock->GetBounds().Size();
        if (size.x == 0.0 || size.y == 0.0 || size.z == 0.0)
            job_->SetStock(stock->FromBox(geometry_->GetBoundsFiltered(true)));
    }
    BroadcastStockChanged(job_->GetStock());
}

void CRiveltoDoc::InstallJob(std::shared_ptr<CJob> job)
{
    RV_ASSERT(job != nullptr);
    job_ = std::move(job);
    // A stock broadcast makes the stock's height every set-up's depth (the
    // maximum-depth command watches for it): the depths saved with the job
    // go back once the watchers are done.
    const std::vector<std::shared_ptr<cam_setup>> setups = job_->GetSetups();
    std::vector<double> depths;
    for (const auto& setup : setups) depths.push_back(setup->GetMaxDepth());
    BroadcastStockChanged(job_->GetStock());
    for (std::size_t i = 0; i < setups.size(); ++i) setups[i]->SetMaxDepth(depths[i]);
}

bool CRiveltoDoc::PushUndo(std::shared_ptr<undo::rvUndo> entry)
{
    if (!entry) return false;
    undo_.push_back(std::move(entry));
    while (undo_.size() > kMaxUndoEntries) undo_.erase(undo_.begin());
    modified_ = true;
    BroadcastDocumentModified(this);
    return true;
}

bool CRiveltoDoc::Undo()
{
    if (undo_.empty()) return false;
    // Off the stack before it runs: an entry that fails is gone all the same.
    const std::shared_ptr<undo::rvUndo> entry = std::move(undo_.back());
    undo_.pop_back();
    const bool undone = entry->Undo();
    modified_ = true;
    BroadcastDocumentModified(this);
    return undone;
}

void CRiveltoDoc::ClearUndo()
{
    undo_.clear();
    BroadcastDocumentModified(this);
}

bool CRiveltoDoc::IsModified() const
{
    return modified_ || job_->IsModified();
}

void CRiveltoDoc::ClearModified()
{
    modified_ = false;
    job_->ClearModified();
}
