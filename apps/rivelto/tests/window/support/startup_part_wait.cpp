#include "support/startup_part_wait.h"

#include "rivelto/document.h"
#include "rivelto/geometry.h"

#include <gtest/gtest.h>

namespace rivelto::test {

CMainFrame& OpenWithStartupPart(AppWithWindow& start)
{
    CMainFrame& frame = start.OpenWindow();
    EXPECT_TRUE(PumpUntil([&] {
        const auto geometry = start.app->GetDocument()->GetGeometry();
        return geometry && !geometry->IsEmpty() && start.app->QueuedCount() == 0 && !start.app->IsBusy();
    })) << "the start-up part loads";
    PumpPending();
    return frame;
}

}  // namespace rivelto::test
