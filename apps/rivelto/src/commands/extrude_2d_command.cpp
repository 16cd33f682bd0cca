// "Extrude2D": a flat drawing (DXF or SVG) becomes a plate, its closed
// outlines extruded from z = 0 up to a thickness the user gives, holes and
// islands by the odd rule (rivelto/extrude_2d.h). The plate becomes the
// document's part as a 2-D polygon model; the job is reset for it (or, with
// "replace", keeps its operations, has its stock refitted and keeps only
// the selections that are on the new part, as one undo step); the view is fitted. No orientation is queued: a drawing stays with its top up.
//
// Parameters (both optional):
//   "filename"  UTF-8 path, its extension (any letter case) choosing the
//               reader; when it is missing or empty the user is asked about
//               the job's unsaved changes (Cancel cancels the command), then
//               for a file, and a cancelled dialog is the error "No file name."
//   "replace"   true (a boolean): keep the job around the new part
//
// Units: a drawing that names its unit is read in it (an SVG drawing is
// always in inches); for a DXF drawing without one the user chooses. The
// thickness first proposed is one drawing unit (1 mm or 1 inch), shown in
// the display units. Cancelling the units question or the thickness cancels
// the command; every failure is an error. Either way the document is left as
// it was. Block references (INSERT) are not placed, and pieces that close no
// outline are not part of the plate: the user is told, in one message, how
// many were left out and where the first open piece ends; so are the
// entities the reader could not read (named by kind and line) and a drawing
// cut at the point limit; and where outlines touch at a corner that the
// plate could not keep apart, that the part may not be closed. A refused
// file says where: the DXF line, the SVG element and its line.
#include "app/application.h"
#include "commands/command.h"
#include "commands/fit_after_load.h"
#include "commands/loaded_part.h"
#include "commands/save_changes.h"
#include "ui/ui_host.h"

#include "rivelto/document.h"
#include "rivelto/extrude_2d.h"
#include "rivelto/polygon_model.h"
#include "rv/bounding_box.h"
#include "rv/dimension.h"
#include "rv/json_value.h"
#include "rv/polyline.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The thickness prompt's limits in millimetres and in inches.
constexpr double kThicknessLowerMM = 0.01;
constexpr double kThicknessUpperMM = 1000.0;
constexpr double kThicknessLowerInch = 0.001;
constexpr double kThicknessUpperInch = 10.0;

// The units question's two choices: the drawing's width and height (the box
// of its closed outlines) read as millimetres and as inches, each shown in
// the display units (millimetres when displayMM) with two decimals.
std::vector<std::wstring> DrawingUnitChoices(const std::vector<CPolyline>& closed, bool displayMM)
{
    BoundingBox box;
    for (const CPolyline& outline : closed) box.Union(outline.GetBoundingBox());
    const Point size = box.Size();
    const double mmFactor = displayMM ? 1.0 : 1.0 / 25.4;
    const double inchFactor = displayMM ? 25.4 : 1.0;
    const wchar_t* unit = displayMM ? L"mm" : L"in";
    return {fmt::format(L"File is MM: ({:.2f}, {:.2f} {})", size.x * mmFactor, size.y * mmFactor, unit),
            fmt::format(L"File is Inch: ({:.2f}, {:.2f} {})", size.x * inchFactor, size.y * inchFactor, unit)};
}

// What the reader left out of the drawing, one text a line: the entities
// it could not read, the point limit's cut and the block references, which
// may be why nothing closed.
std::vector<std::wstring> LeftOutOfDrawing(const DrawingContours& drawing)
{
    return {EntitiesLeftOutText(drawing.dxf.leftOut), drawing.dxf.pointLimit,
            InsertsLeftOutText(drawing.dxf.insertsLeftOut)};
}

// A failure of the drawing: the message, then on lines of their own why
// (when given) and what the reader left out.
Result DrawingError(const std::string& message, const std::wstring& why, const DrawingContours& drawing)
{
    Result result = Result::Error(message);
    std::vector<std::wstring> lines{why};
    for (std::wstring& line : LeftOutOfDrawing(drawing)) lines.push_back(std::move(line));
    for (const std::wstring& line : lines) {
        if (line.empty()) continue;
        result.AppendMessage("\n");
        result.AppendMessage(WideToUtf8Copy(line));
    }
    return result;
}

class CCMDExtrude2D : public CCAMCommand {
public:
    CCMDExtrude2D() : CCAMCommand(kStateAll, "Extrude2D", false) {}

    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value& params) override
    {
        std::string path;
        params.Get("filename").GetString(path, false);
        if (path.empty()) {
            // Chosen here ("Open 2D DXF"): the job's unsaved changes are
            // asked about first, as "Open" does.
            if (!MayGiveUpDocument(*app, LeavingFor::Opening)) return Result::Cancelled();
            path = WideToUtf8Copy(app->AskOpenFileName(L"2D files (*.dxf *.svg)|*.dxf;*svg"));
        }
        if (path.empty()) return Result::Error("No file name.");
        bool replace = false;
        params.Get("replace").GetBool(replace, false);

        DrawingContours drawing;
        std::string failure;
        {
            // A DXF drawing is read under a busy box.
            std::unique_ptr<UiHost::BusyBox> busy;
            if (IsDxf(path)) busy = Ui().ShowBusyBox(TranslateText("Loading File..."));
            failure = ReadDrawingContours(path, drawing);
        }
        if (!failure.empty()) {
            // A refused file says why and where; a drawing whose pieces
            // close nothing says where they end.
            std::wstring why =
                failure == "Error reading DXF file." ? drawing.dxf.refusal : OpenPiecesText(drawing.left, drawing.axes);
            if (!drawing.svgPlace.empty()) why += (why.empty() ? L"" : L"\n") + Utf8ToWideCopy(drawing.svgPlace);
            return DrawingError(failure, why, drawing);
        }

        bool metric = drawing.metric;
        if (!drawing.unitsKnown) {
            const int choice =
                Ui().AskChoice(TranslateText("Select Units"), TranslateText("What are the units for this file?"),
                               DrawingUnitChoices(drawing.closed, app->GetDisplayMM()), 0);
            if (choice < 0) return Result::Cancelled();
            metric = choice == 0;
            drawing.axes.unit = metric ? L"mm" : L"in";
        }

        // One drawing unit, shown in the display units.
        Dimension thickness(metric ? 1 : 0, 1.0);
        if (!app->GetDimension(TranslateText("Enter Geometry Thickness"), thickness, kThicknessLowerMM,
                               kThicknessUpperMM, kThicknessLowerInch, kThicknessUpperInch))
            return Result::Cancelled();

        const double scale = DrawingUnitMm(metric);
        for (CPolyline& outline : drawing.closed) outline.Scale(scale);
        bool closedPlate = true;
        const std::shared_ptr<CPolygonModel2> model = MakeExtrudedModel(drawing.closed, thickness.GetMM(), &closedPlate);
        if (!model) return DrawingError("No closed faces were generated.", {}, drawing);

        InstallLoadedPart(*app, *doc, model, Utf8ToWideCopy(path), replace, false);
        FitViewAfterLoad(*app, Ui());

        // What the part may miss of the drawing, and a plate that may not be
        // closed, told once: gaps that nearly close an outline, strips and
        // faces whose fill the lines leave open, lines read as ending on an
        // outline they run past, gaps joined wider than the join tolerance,
        // and the pieces that close no outline, at
        // their open ends (an outline drawn open, a chain of lines left
        // out).
        std::vector<std::wstring> lines{NearGapsText(drawing.left, drawing.axes),
                                        OpenFillsText(drawing.left, drawing.axes),
                                        OpenFacesText(drawing.left, drawing.axes),
                                        OvershootsText(drawing.left, drawing.axes),
                                        WideJoinsText(drawing.left, drawing.axes),
                                        OpenPiecesText(drawing.left, drawing.axes),
                                        OutlinesInOpenRunsText(drawing.left, drawing.axes)};
        for (std::wstring& line : LeftOutOfDrawing(drawing)) lines.push_back(std::move(line));
        lines.push_back(closedPlate ? std::wstring() : PlateMayNotBeClosedText());
        std::wstring leftOut;
        for (const std::wstring& line : lines)
            if (!line.empty()) leftOut += (leftOut.empty() ? L"" : L"\n") + line;
        if (!leftOut.empty()) app->ShowWarning(leftOut);
        return Result::Ok();
    }

private:
    static bool IsDxf(const std::string& path)
    {
        const std::size_t dot = path.find_last_of('.');
        if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
        std::string extension = path.substr(dot + 1);
        toLower(extension);
        return extension == "dxf";
    }
};

CCMDExtrude2D theExtrude2DCommand;

}  // namespace
