#include "rivelto/document.h"

#include "camlib/cam_setup.h"
#include "camlib/stock.h"
#include "rivelto/event_watcher.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/undo.h"
#include "rv/assert.h"
#include "rv/json_value.h"

#include <cstddef>
#include <string>
#include <vector>

namespace {

// Every field of the material, as the job file stores it.
std::string MaterialText(const CMaterial& material)
{
    std::string text;
    material.ToJSON().ToString(text);
    return text;
}

}  // namespace

CRiveltoDoc::CRiveltoDoc() : geometry_(std::make_shared<CPolygonModel2>()), job_(MakeJob()) {}

CRiveltoDoc::~CRiveltoDoc() = default;

std::shared_ptr<CGeometry> CRiveltoDoc::GetGeometry() const
{
    std::lock_guard<std::mutex> lock(lock_);
    return geometry_;
}

std::shared_ptr<CJob> CRiveltoDoc::GetJob() const
{
    std::lock_guard<std::mutex> lock(lock_);
    return job_;
}

CMaterial CRiveltoDoc::GetMaterial() const
{
    std::lock_guard<std::mutex> lock(lock_);
    return material_;
}

void CRiveltoDoc::SetMaterial(const CMaterial& material)
{
    std::shared_ptr<CJob> job;
    {
        std::lock_guard<std::mutex> lock(lock_);
        // The job file stores the whole record.
        if (MaterialText(material) != MaterialText(material_)) job = job_;
        material_ = material;
    }
    if (job) job->MarkModified();
}

void CRiveltoDoc::SetGeometry(std::shared_ptr<CGeometry> geometry)
{
    const bool tell = geometry != nullptr;
    {
        // The one it replaces is released after the lock.
        std::lock_guard<std::mutex> lock(lock_);
        geometry_.swap(geometry);
    }
    if (tell) BroadcastGeometryChanged();
}

void CRiveltoDoc::SetJob(std::shared_ptr<CJob> job)
{
    RV_ASSERT(job != nullptr);
    const std::shared_ptr<CJob> current = GetJob();
    job->SetRetractHeight(current->GetRetractHeightSetting());
    if (const std::shared_ptr<CStock> stock = current->GetStock()) job->SetStock(stock);
    {
        std::lock_guard<std::mutex> lock(lock_);
        job_ = job;
    }

    const std::shared_ptr<CStock> stock = job->GetStock();
    const std::shared_ptr<CGeometry> geometry = GetGeometry();
    if (stock && geometry) {
        const Point size = stock->GetBounds().Size();
        if (size.x == 0.0 || size.y == 0.0 || size.z == 0.0)
            job->SetStock(stock->FromBox(geometry->GetBoundsFiltered(true)));
    }
    BroadcastStockChanged(job->GetStock());
}

void CRiveltoDoc::InstallJob(std::shared_ptr<CJob> job)
{
    RV_ASSERT(job != nullptr);
    const std::shared_ptr<CStock> stock = job->GetStock();
    {
        std::lock_guard<std::mutex> lock(lock_);
        job_.swap(job);
    }
    // The job is whole from here on: the watchers hear of its stock as a
    // job installed, which changes nothing in it (its set-ups keep the
    // depths they were read with).
    BroadcastJobInstalled(stock);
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
    return modified_ || GetJob()->IsModified();
}

void CRiveltoDoc::ClearModified()
{
    modified_ = false;
    GetJob()->ClearModified();
}
