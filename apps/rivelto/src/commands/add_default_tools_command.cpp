// "add_default_tools": puts the program's eight default tools (inch ball and
// flat end mills of 1/32 to 1/4 in, two flutes) into the document's tool
// library. A tool equal to one the library holds already is not added
// again, so running it twice adds nothing the second time. The library
// reaches tools.json with its next save (at the latest when the program
// exits). The main window runs it on its first activation when the library
// is empty.
#include "app/application.h"
#include "commands/command.h"

#include "camlib/tool.h"
#include "camlib/tool_library.h"
#include "rivelto/document.h"
#include "rv/translate.h"

namespace {

// One default tool; every length in inches.
struct DefaultTool {
    int number;
    bool ball;
    double diameter;
    double fluteLength;
    double shaftDiameter;
    double overallLength;
};

// In the order they are added.
constexpr DefaultTool kDefaultTools[] = {
    {101, true, 0.125, 0.375, 0.125, 1.0},       {102, false, 0.125, 0.375, 0.125, 1.0},
    {111, true, 0.0625, 0.125, 0.125, 1.0},      {112, false, 0.0625, 0.125, 0.125, 1.0},
    {121, true, 0.03125, 0.0625, 0.125, 1.0},    {122, false, 0.03125, 0.0625, 0.125, 1.0},
    {201, false, 0.25, 0.75, 0.25, 1.5},         {202, true, 0.25, 0.75, 0.25, 1.5},
};
constexpr int kDefaultFlutes = 2;

class CCMDAddDefaultTools : public CCAMCommand {
public:
    CCMDAddDefaultTools() : CCAMCommand(kStateAll, "add_default_tools", false) {}

    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value&) override
    {
        CToolLibrary& library = doc->GetToolLibrary();
        for (const DefaultTool& t : kDefaultTools) {
            const auto make = t.ball ? MakeBallTool : MakeFlatTool;
            library.FindOrAdd(make(t.number, t.diameter, t.fluteLength, t.shaftDiameter, t.overallLength,
                                   kDefaultFlutes));
        }
        app->ShowMessage(TranslateText("Default tools added."), L"Rivelto");
        return Result::Ok();
    }
};

CCMDAddDefaultTools theAddDefaultToolsCommand;

}  // namespace
