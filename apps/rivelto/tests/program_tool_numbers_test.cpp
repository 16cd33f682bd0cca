// One program never gives one tool number to different cutters without the
// user being told: the machine knows a tool by its number. The search of a
// set-up's program (its enabled, ticked toolpaths) for such numbers, and the
// question Save in the inspection asks before it writes such a program
// (inspect_gcode_test.cpp runs it).
#include "commands/program_tools.h"

#include "support/flat_tool.h"

#include "camlib/cam_setup.h"
#include "camlib/rough_op.h"
#include "camlib/tool.h"

#include "rv/str.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace program_tool_numbers_test {

namespace {


std::shared_ptr<CMachineOp> Op(const std::shared_ptr<CTool>& tool, const std::wstring& name)
{
    auto op = std::make_shared<rvOpRough>();
    op->SetTool(tool);
    op->SetName(name);
    return op;
}

// "number: name, name | number: ..." of the clashes.
std::string Clashes(const cam_setup& setup)
{
    std::wstring text;
    for (const ToolNumberClash& clash : FindToolNumberClashes(setup)) {
        if (!text.empty()) text += L" | ";
        text += std::to_wstring(clash.number) + L":";
        for (const ToolNumberClash::Use& use : clash.uses) text += L" " + use.op->GetName();
    }
    return ToNarrow(text);
}

TEST(ProgramToolNumbers, ANumberGivenToDifferentCuttersInOneProgramIsFound)
{
    // The default tools' #102 and the default operation tool's #102: one
    // diameter, other flute and overall lengths.
    const std::shared_ptr<CTool> library102 = MakeFlatTool(102, 0.125, 0.375, 0.125, 1.0, 2);
    const std::shared_ptr<CTool> default102 = MakeDefaultOperationTool();
    // The same cutter in millimetres.
    const std::shared_ptr<CTool> mm102 = rivelto::test::MillimetreTwin(*library102);
    const std::shared_ptr<CTool> copy102 = CloneTool(*library102);
    const std::shared_ptr<CTool> ball7 = MakeBallTool(7, 0.25, 0.75, 0.25, 1.5, 2);
    const std::shared_ptr<CTool> flat7 = MakeFlatTool(7, 0.25, 0.75, 0.25, 1.5, 2);
    const std::shared_ptr<CTool> flat8 = MakeFlatTool(8, 0.25, 0.75, 0.25, 1.5, 2);

    struct Case {
        const char* why;
        std::vector<std::shared_ptr<CMachineOp>> ops;
        std::function<void(std::vector<std::shared_ptr<CMachineOp>>&)> change;
        std::string clashes;
    };
    const auto none = [](std::vector<std::shared_ptr<CMachineOp>>&) {};
    const Case cases[] = {
        {"one tool shared", {Op(library102, L"A"), Op(library102, L"B")}, none, ""},
        {"a copy and its twin in millimetres", {Op(library102, L"A"), Op(copy102, L"B"), Op(mm102, L"C")}, none, ""},
        {"the two #102s", {Op(library102, L"A"), Op(default102, L"B")}, none, "102: A B"},
        {"each different cutter once, with its first toolpath",
         {Op(library102, L"A"), Op(default102, L"B"), Op(copy102, L"C"), Op(default102, L"D"), Op(ball7, L"E"),
          Op(flat8, L"F"), Op(flat7, L"G")},
         none, "102: A B | 7: E G"},
        {"an unticked toolpath is not in the program",
         {Op(library102, L"A"), Op(default102, L"B")},
         [](auto& ops) { ops[1]->SetVisible(false); }, ""},
        {"nor is a disabled one",
         {Op(library102, L"A"), Op(default102, L"B")},
         [](auto& ops) { ops[0]->SetEnabled(false); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<std::shared_ptr<CMachineOp>> ops = c.ops;
        c.change(ops);
        cam_setup setup(L"Top Setup");
        for (const auto& op : ops) setup.AddOperation(op);
        EXPECT_EQ(Clashes(setup), c.clashes);
    }
}

TEST(ProgramToolNumbers, TheQuestionNamesTheNumberTheToolpathsAndTheirTools)
{
    cam_setup setup(L"Top Setup");
    setup.AddOperation(Op(MakeFlatTool(102, 0.125, 0.375, 0.125, 1.0, 2), L"Roughing"));
    setup.AddOperation(Op(MakeDefaultOperationTool(), L"Pocket"));
    EXPECT_EQ(ToolNumberClashQuestion(FindToolNumberClashes(setup), L"Top Setup"),
              L"Tool number 102 stands for different tools in the program of Top Setup:\n"
              L"    Roughing: End 0.125 in, #102, flutes 0.375 in long, 1.000 in overall, 2 flutes\n"
              L"    Pocket: End 0.125 in, #102, flutes 0.500 in long, 1.250 in overall, 2 flutes\n"
              L"The machine cannot tell them apart. Save this program all the same?");
}

}  // namespace

}  // namespace program_tool_numbers_test
