#include "support/posted_program.h"

#include "camlib/machine_op.h"
#include "camlib/stock.h"
#include "output/post_output.h"
#include "rivelto/job.h"
#include "rivelto/setup_3axis.h"
#include "rv/progress.h"
#include "rv/str.h"

namespace rivelto::test {

namespace {

// Loads the shipped configuration into out; false with posted.error set
// when it cannot.
bool LoadShippedPost(CPostOutput& out, const std::string& configuration, PostedProgram& posted)
{
    std::wstring path;
    Utf8ToWide(path, (std::string(RIVELTO_POSTS_DIR) + "/" + configuration).c_str());
    if (out.LoadPost(path)) return true;
    posted.error = "cannot read " + configuration + ": " + WideToUtf8Copy(out.GetError());
    return false;
}

// Closes out into posted.
void Finish(CPostOutput& out, PostedProgram& posted)
{
    posted.ok = out.Close();
    posted.text = out.GetText();
    if (!posted.ok) posted.error = "the writer failed: " + WideToUtf8Copy(out.GetOutputError());
}

}  // namespace

PostedProgram PostJobSetup(const std::string& configuration, CJob& job, unsigned setup)
{
    PostedProgram posted;
    Dimension arcTolerance = Dimension::Inch(0.001);
    if (const std::shared_ptr<cam_setup> first = job.GetSetup(0)) {
        const std::vector<std::shared_ptr<CMachineOp>> ops = first->GetOperations();
        if (!ops.empty()) arcTolerance = ops.front()->GetTolerance();
    }
    CPostOutput out(arcTolerance);
    if (!LoadShippedPost(out, configuration, posted)) return posted;
    out.OpenMemory();
    out.SetUnits(1);
    out.SetHome(Point(0, 0, job.GetRetractHeight()));
    if (!job.IndexSetupA(setup, &out, MakeProgress())) {
        out.Abandon();
        posted.error = "the set-up's output failed";
        return posted;
    }
    Finish(out, posted);
    return posted;
}

PostedProgram PostOperations(const std::string& configuration,
                             const std::vector<std::shared_ptr<CMachineOp>>& operations, const BoundingBox& stock,
                             double safeZ)
{
    PostedProgram posted;
    if (operations.empty()) {
        posted.error = "no operation to write";
        return posted;
    }
    CPostOutput out(operations.front()->GetTolerance());
    if (!LoadShippedPost(out, configuration, posted)) return posted;
    out.OpenMemory();
    out.SetUnits(1);
    out.SetHome(Point(0, 0, safeZ));
    // The operations in a set-up of their own over the stock, written as the
    // program writes a set-up.
    C3AxisSetup setup(L"Posted");
    setup.SetStock(std::make_shared<CRectStock>(stock));
    for (const std::shared_ptr<CMachineOp>& op : operations) setup.AddOperation(op);
    if (!setup.Output(out, safeZ, true, false, MakeProgress())) {
        out.Abandon();
        posted.error = "the operations' output failed";
        return posted;
    }
    Finish(out, posted);
    return posted;
}

}  // namespace rivelto::test
