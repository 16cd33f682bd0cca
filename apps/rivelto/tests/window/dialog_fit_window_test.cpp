// Every dialog of the program and the side panel show all they hold at the
// display scales a user sets for GTK: 1, 2 (GDK_SCALE, which doubles every
// window's device pixels), text at 1.5 (GDK_DPI_SCALE) and text at 2 (the
// desktop's text size, which its settings daemon hands to GTK as
// "gtk-xft-dpi"). Each dialog is opened the way the program opens it (the
// UI host's call, or the dialog's own opener where nothing else opens it),
// filled with real-like values (the program's default tool library and a
// metric tool, recent files, holes in millimetres, a two-sided job with
// four toolpaths), shown twice in a row under a window manager that frames
// it as a desktop does, and then every control must lie wholly inside the
// client area that holds it and off the others, every label's text must
// fit the control that shows it, every picture its control, every field of
// numbers the longest value of its form (filled in before the check), every
// choice each of its items, every list column its heading and its rows'
// texts, every list its columns and its first rows, and every window its
// title (support/layout_faults.h). The sweep runs in the shipped build;
// under the sanitizers the check is proved on a spoilt dialog alone. The
// toolkit reads the scale once at start, so each scale runs in a process of
// its own: this test program started again with the scale's environment,
// on an X display and a window manager of its own, running the probe
// below, which first says at what resolution GTK lays text out. The list of dialogs cannot fall behind the program: every dialog
// class of the sources and every dialog layout of the image folder must
// have been shown. Pictures of every window are kept under the build tree
// (test-artefacts/dialog-fit/<name>-scale-<scale>.png), for people to look
// at; the test prints where.
#include "support/build_folders.h"
#include "support/dialog_driver.h"
#include "support/hole_fixtures.h"
#include "support/layout_faults.h"
#include "support/probe_process.h"
#include "support/sanitized_build.h"
#include "support/startup_part_wait.h"
#include "support/window_manager.h"
#include "support/window_picture.h"
#include "support/window_test_support.h"

#include "app/application.h"
#include "app/preferences.h"
#include "app/start_screen.h"
#include "commands/command_registry.h"
#include "commands/inspect_toolpath.h"
#include "dialog_logic/arrange_target.h"
#include "dialog_logic/contour_values.h"
#include "dialog_logic/cutout_values.h"
#include "dialog_logic/facing_values.h"
#include "dialog_logic/finish_values.h"
#include "dialog_logic/geometry_properties.h"
#include "dialog_logic/geometry_transform_values.h"
#include "dialog_logic/image_settings_fields.h"
#include "dialog_logic/parallel_finish_values.h"
#include "dialog_logic/pencil_values.h"
#include "dialog_logic/program_zero_choice.h"
#include "dialog_logic/quick_flip.h"
#include "dialog_logic/remembered_answers.h"
#include "dialog_logic/rough_values.h"
#include "dialog_logic/stock_fields.h"
#include "dialog_logic/stock_prep_values.h"
#include "dialog_logic/toolpath_fields.h"
#include "dialog_logic/waterline_values.h"
#include "dialogs/dlg_edit_tool.h"
#include "dialogs/edit_tool_dialog.h"
#include "dialogs/inspect_dialog.h"
#include "dialogs/prefs_dialog.h"
#include "dialogs/retract_height_dialog.h"
#include "dialogs/rotate_objects_dialog.h"
#include "dialogs/scale_height_dialog.h"
#include "dialogs/select_post_processor_dialog.h"
#include "dialogs/smooth_bitmap_dialog.h"
#include "gui/yes_no_dialogs.h"
#include "ui/orient_window.h"
#include "ui/tool_library_services.h"
#include "ui/view_input.h"
#include "view/select_contours_dialog.h"
#include "window/left_pane.h"

#include "camlib/cam_setup.h"
#include "camlib/drill_group.h"
#include "camlib/feeds_speeds.h"
#include "camlib/hole.h"
#include "camlib/machine.h"
#include "camlib/op_face.h"
#include "camlib/op_stock_edge_prep.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "camlib/tool_library.h"
#include "rivelto/document.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
#include "rv/bounding_box.h"
#include "rv/dimension.h"
#include "rv/point.h"

#include <wx/app.h>
#include <wx/checklst.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/xml/xml.h>
#include <wx/xrc/xmlres.h>

#include <gtest/gtest.h>

#include <cxxabi.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace dialog_fit_window_test {

namespace {

using namespace rivelto::test;

// Set by the parent for the probe's process, to the scale's name.
constexpr const char* kProbeVariable = "RIVELTO_DIALOG_FIT_PROBE";
// The probe's last line: how many windows it looked at.
constexpr const char* kSummaryFormat = "dialog fit probe: %d windows";
// The probe's first line: the dots per inch GTK lays text out at (96 for
// text at 1).
constexpr const char* kResolutionFormat = "dialog fit probe: text at %lf dots per inch";
// Set by the parent for the probe's process: the desktop's text
// resolution in dots per inch. A desktop's settings daemon hands it to
// every GTK program as the setting "gtk-xft-dpi" (its "Xft/DPI"), in
// 1024ths, when the user sets a larger text size; the test display has no
// daemon, and the probe sets it as one would before its first window.
constexpr const char* kDesktopDpiVariable = "RIVELTO_DIALOG_FIT_DESKTOP_DPI";

// The class name of a window as the sources spell it.
std::string ClassOf(const wxWindow& window)
{
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(window).name(), nullptr, nullptr, &status);
    std::string text = status == 0 && name ? name : typeid(window).name();
    std::free(name);
    return text;
}

// The longest text a field of numbers may hold, in the form it shows
// now: a minus sign, four digits before the mark (a part or a machine of
// a metre), the decimals it shows and its unit. "30.872 mm" gives
// "-1000.000 mm", "0.2500" gives "-1000.0000", "18000" gives "-10000".
// Other texts stay as they are.
wxString LongestOfItsForm(const wxString& value)
{
    static const std::regex number(R"(^-?([0-9]+)(?:[.,]([0-9]+))?( ?[^0-9 ]+)?$)");
    std::smatch parts;
    const std::string text = value.utf8_string();
    if (!std::regex_match(text, parts, number)) return value;
    const std::size_t digits = std::max<std::size_t>(4, parts[1].length());
    std::string longest = "-1" + std::string(digits - 1, '0');
    if (parts[2].matched) longest += "." + std::string(parts[2].length(), '0');
    longest += parts[3].str();
    return wxString::FromUTF8(longest);
}

// Fills every shown single-line field of numbers with the longest text of
// its form, without a change event: the window is only looked at and then
// cancelled.
void FillWithLongestValues(wxWindow& window)
{
    for (wxWindow* child : window.GetChildren()) {
        if (dynamic_cast<wxTopLevelWindow*>(child) || !child->IsShown()) continue;
        if (auto* field = dynamic_cast<wxTextCtrl*>(child); field && !field->IsMultiLine())
            field->ChangeValue(LongestOfItsForm(field->GetValue()));
        FillWithLongestValues(*child);
    }
}

// What the probe looked at, and where the pictures go.
class Inspector {
public:
    explicit Inspector(std::string scale) : scale_(std::move(scale)), folder_(TestArtefactFolder("dialog-fit")) {}

    // Checks the shown window (a dialog, or the side panel inside the main
    // window) and keeps its picture as "<picture>-scale-<scale>.png".
    void Inspect(wxWindow& window, const std::string& picture)
    {
        // Shown, mapped and painted, as the user would see it. The toolkit
        // may size a new window again after mapping it (a web view asks for
        // its size late, later on a busy machine): it is looked at once its
        // size has held for 60 ms, and a window a few pixels across (not
        // sized yet: a web view at 4 x 26) holds no size. One that stays so
        // is looked at after 5 s, and its faults are told.
        constexpr int kNotSized = 32;
        PumpUntil([&] { return window.IsShownOnScreen(); }, std::chrono::seconds(5));
        window.Update();
        wxSize size = window.GetSize();
        auto held = std::chrono::steady_clock::now();
        PumpUntil(
            [&] {
                const auto now = std::chrono::steady_clock::now();
                if (window.GetSize() != size) {
                    size = window.GetSize();
                    held = now;
                }
                const bool sized = size.x > kNotSized && size.y > kNotSized;
                return sized && now - held >= std::chrono::milliseconds(60);
            },
            std::chrono::seconds(5));
        classes.insert(ClassOf(window));
        names.insert(window.GetName().utf8_string());
        ++count;
        FillWithLongestValues(window);
        PumpEvents(10);
        const std::vector<std::string> faults = LayoutFaults(window);
        std::ostringstream list;
        for (const std::string& fault : faults) list << "\n  " << fault;
        EXPECT_TRUE(faults.empty()) << ClassOf(window) << " (" << picture << ") at scale " << scale_ << ", "
                                    << window.GetSize().x << "x" << window.GetSize().y << ":" << list.str();
        const std::string path = folder_ + picture + "-scale-" + scale_ + ".png";
        EXPECT_TRUE(SaveWindowPicture(window, path)) << path;
        std::printf("%s %s %dx%d\n", picture.c_str(), ClassOf(window).c_str(), window.GetSize().x,
                    window.GetSize().y);
    }

    const std::string& Folder() const { return folder_; }

    std::set<std::string> classes;  // of every window looked at
    std::set<std::string> names;    // their window names: a layout's dialog carries the layout's
    int count = 0;

private:
    std::string scale_;
    std::string folder_;
};

// While it lives, each dialog shown modally is inspected from inside its
// own modal loop and then closed (Cancel); message boxes are answered and
// counted as faults, as no dialog here should raise one.
class InspectModal {
public:
    InspectModal(Inspector& inspector, std::string picture)
        : answers_([&inspector, picture](wxDialog& dialog) {
              if (auto* box = dynamic_cast<wxMessageDialog*>(&dialog)) {
                  ADD_FAILURE() << "a message box: " << box->GetMessage();
                  return static_cast<int>(wxID_OK);
              }
              return DriveModal(dialog, [&inspector, &dialog, picture] { inspector.Inspect(dialog, picture); });
          })
    {
    }
    int Shown() const { return static_cast<int>(answers_.Dialogs().size()); }

private:
    DialogAnswers answers_;
};

// The newest shown dialog, or null.
wxDialog* NewestShownDialog()
{
    for (auto node = wxTopLevelWindows.GetLast(); node; node = node->GetPrevious())
        if (auto* dialog = dynamic_cast<wxDialog*>(node->GetData()); dialog && dialog->IsShown()) return dialog;
    return nullptr;
}

// A real-like tool library: the program's default inch tools and a metric
// bull mill with the longest kind of name.
std::shared_ptr<CTool> BullMM()
{
    std::shared_ptr<CTool> tool = MakeTool();
    tool->SetUnits(1);
    tool->SetToolNumber(1201);
    tool->SetDiameter(12.7);
    tool->SetCornerRadius(3.175);
    tool->SetFluteLength(25.0);
    tool->SetShaftDiameter(12.7);
    tool->SetOverallLength(75.0);
    return tool;
}

// Everything a dialog's opener may need: the application with its main
// window over a loaded part, its UI host, tools and a machine.
struct Session {
    AppWithWindow& start;
    Inspector& inspector;
    CMainFrame& frame;
    CRivelto& app;
    std::shared_ptr<CTool> endMill = MakeFlatTool(201, 0.25, 0.75, 0.25, 1.5, 2);
    std::shared_ptr<CTool> ballMill = MakeBallTool(111, 0.0625, 0.125, 0.125, 1.0, 2);
    std::shared_ptr<CTool> bullMill = BullMM();
    ToolChoiceServices tools;

    Session(AppWithWindow& s, Inspector& i, CMainFrame& f) : start(s), inspector(i), frame(f), app(*s.app)
    {
        CToolLibrary& library = app.GetDocument()->GetToolLibrary();
        for (const auto& tool : {endMill, ballMill, bullMill}) library.FindOrAdd(tool);
        // The pickers answer with nothing chosen; the cutting values are
        // the library's, as the commands give them.
        tools.pickTool = [](std::shared_ptr<CTool> tool) { return tool; };
        tools.cutValues = [](const std::shared_ptr<CTool>&) { return CutParameters{}; };
    }
    UiHost& Host() { return start.ui; }
};

// Opens one window and inspects it, keeping its picture under the given
// name.
using Opener = std::function<void(Session&, const char* picture)>;

// One window to open and inspect.
struct Case {
    const char* picture;  // the picture's file name, without scale and extension
    Opener open;
};

// A dialog opened by the UI host and shown modally: inspected, then
// cancelled.
template <class Open>
Opener Modal(Open open)
{
    return [open](Session& s, const char* picture) {
        InspectModal inspect(s.inspector, picture);
        open(s);
        EXPECT_EQ(inspect.Shown(), 1) << picture << ": one dialog shown";
    };
}

// A toolpath dialog opened by the UI host on its values with the session's
// tool of the given member.
template <class Values, class Edit>
Opener Toolpath(std::shared_ptr<CTool> Session::*tool, Edit edit)
{
    return Modal([tool, edit](Session& s) {
        Values values;
        values.tool = s.*tool;
        (s.Host().*edit)(values, s.tools);
    });
}

// A stock toolpath dialog (facing, stock-edge preparation) opened by the
// UI host with the metric bull mill, in inch display.
template <class Values, class Edit>
Opener StockToolpath(Edit edit)
{
    return Modal([edit](Session& s) {
        Values values;
        values.parameters.tool = s.bullMill;
        values.displayMM = false;
        (s.Host().*edit)(values, s.tools);
    });
}

// A dialog the test made and shows without a modal loop; destroyed after.
void ShowAndInspect(Session& s, wxDialog* dialog, const char* picture)
{
    dialog->Show();
    s.inspector.Inspect(*dialog, picture);
    dialog->Hide();
    dialog->Destroy();
    PumpPending();
}

// A modeless window the UI host shows while its object lives.
template <class Open>
Opener Modeless(Open open)
{
    return [open](Session& s, const char* picture) {
        auto window = open(s);
        wxDialog* dialog = NewestShownDialog();
        ASSERT_NE(dialog, nullptr) << picture;
        s.inspector.Inspect(*dialog, picture);
        window.reset();
        PumpPending();
    };
}

class NoEvents : public OrientDialogEvents {
public:
    void OnFaceChosen(int) override {}
    void OnFlip() override {}
};

class NoArrange : public dlgArrangeTarget, public ViewInputTarget {
public:
    void FlipSelected() override {}
    void AlignSelectedZ(bool, double) override {}
    void OnDone() override {}
    bool OnViewMouse(const ViewPointer&) override { return false; }
    bool OnViewKey(const ViewKeyPress&, bool) override { return false; }
};

// The start screen over the recent files given (the rest of the five
// slots empty).
Opener StartScreenWith(std::vector<std::wstring> recent)
{
    return Modal([recent](Session& s) {
        for (std::size_t i = 0; i < 5; ++i)
            s.app.GetPreferences().SetWString(("Recent" + std::to_string(i)).c_str(),
                                              i < recent.size() ? recent[i] : std::wstring());
        StartScreen screen(s.app);
        s.Host().ShowStartScreen(screen);
    });
}

// A through hole down to 12 mm below the part's top.
hole Hole(double x, double y, double diameter) { return MakeHole(x, y, diameter, -12.0, 0.0); }

std::vector<Case> Cases()
{
    return {
        // The start screen first, as the program shows it at start: its
        // Recent Files group with real-like names, the longest last, and
        // with one short name, narrower than the group's label.
        {"start-screen", StartScreenWith({L"/home/user/parts/mount_rush.stl", L"/home/user/parts/sphere_on_plate.stl",
                                          L"/home/user/jobs/Guitar body, two-sided, rev C (walnut).rvf"})},
        {"start-screen-short-name", StartScreenWith({L"/home/user/parts/lid.stl"})},
        {"start-screen-five-files",
         StartScreenWith({L"/home/user/parts/mount_rush.stl", L"/home/user/parts/sphere_on_plate.stl",
                          L"/home/user/jobs/Guitar body, two-sided, rev C (walnut).rvf", L"/home/user/parts/a.stl",
                          L"/home/user/parts/Bracket_left_M6_x4_holes_and_slot.step"})},
        // The set-up dialogs.
        {"select-job-type", Modal([](Session& s) { s.Host().AskJobType(); })},
        {"stock-dimensions", Modal([](Session& s) {
             FlipStockValues values;
             values.geometrySize = Point(163.0, 127.5, 38.1);
             values.stockSize = Point(170.0, 133.35, 44.45);
             s.Host().EditFlipStock(values);
         })},
        {"quick-flip-setup", Modal([](Session& s) {
             FlipOpValues values;
             values.bottomOffset = values.facingDepth = values.edgeDistance = 2.032;
             values.edgeDepth = 9.525;
             values.facingTool = s.bullMill;
             values.edgeTool = s.endMill;
             values.displayMM = false;
             s.Host().EditFlipOperations(values, s.tools);
         })},
        {"stock", Modal([](Session& s) {
             const BoundingBox part(Point(0, 0, 0), Point(163.0, 127.5, 38.1));
             const BoundingBox stock(Point(-5, -5, -2), Point(168.0, 132.5, 38.1));
             StockValues values = StockValuesFromBoxes(part, stock, false);
             s.Host().MakeStockDialog()->Execute(values);
         })},
        {"program-zero", Modal([](Session& s) {
             ProgramZeroChoice choice;
             s.Host().AskProgramZero(s.app.GetDocument()->GetJob(), Point(0, 0, 0), Point(163.0, 127.5, 38.1), false,
                                     choice);
         })},
        {"max-depth", Modal([](Session& s) {
             double depth = 38.1;
             s.Host().AskMaxDepth(0, BoundingBox(Point(0, 0, 0), Point(163.0, 127.5, 38.1)), depth);
         })},
        {"retract-height", Modal([](Session& s) {
             Dimension height(0, 0.1);
             s.Host().AskRetractHeight(height);
         })},
        {"retract-height-plain",
         [](Session& s, const char* picture) {
             ShowAndInspect(s, new CdlgRetractHeight(&s.frame, Dimension(1, 2.54)), picture);
         }},
        {"region-type", Modal([](Session& s) {
             s.Host().AskRegionType({L"Rectangle (Center, Corner)", L"Exclude Polygon"},
                                    [] { return std::vector<std::wstring>{}; },
                                    [](int) { return std::vector<std::wstring>{}; });
         })},
        {"support-dimensions", Modal([](Session& s) {
             Dimension width(0, 0.25), height(0, 0.125), z(0, 0.5);
             s.Host().AskSupportDimensions(width, height, z, Dimension(0, 1.5), Dimension(0, 0.0));
         })},
        {"add-supports", Modeless([](Session& s) { return s.Host().ShowAddSupports(); })},
        {"instruction", Modeless([](Session& s) {
             return s.Host().ShowInstruction(L"Create Region", L"Click two corners of the rectangle in the view.",
                                             [] {});
         })},
        {"rotate-geometry", Modal([](Session& s) {
             RotateAngles angles;
             s.Host().AskRotateGeometry(angles);
         })},
        {"rotate-objects",
         [](Session& s, const char* picture) {
             ShowAndInspect(s,
                            new dlgRotateObjects(&s.frame, wxID_ANY, "Rotate Objects", wxDefaultPosition, wxDefaultSize,
                                                 wxDEFAULT_DIALOG_STYLE),
                            picture);
         }},
        {"scale", Modal([](Session& s) {
             ScaleFactors factors;
             s.Host().MakeScaleDialog()->Execute(factors);
         })},
        {"orient", Modeless([](Session& s) {
             static NoEvents events;
             auto window = s.Host().MakeOrientDialog(events);
             window->ShowState(Point(163.0, 127.5, 38.1), false, 4);
             window->Show();
             return window;
         })},
        {"arrange", Modeless([](Session& s) {
             static NoArrange target;
             return s.Host().ShowArrangePanel(target, target, false);
         })},
        {"geometry-properties", Modal([](Session& s) {
             GeometryPropertyTexts texts;
             texts.values = {L"-81.500 in", L"-63.750 in", L"0.000 in",   L"81.500 in", L"63.750 in",
                             L"38.100 in",  L"163.000 in", L"127.500 in", L"38.100 in"};
             texts.triangles = L"1234567 Triangles";
             s.Host().ShowGeometryProperties(texts);
         })},
        {"image-settings", Modal([](Session& s) {
             ImageSettingsValues values;
             values.imageWidth = 1024;
             values.imageHeight = 768;
             values.xSize = 101.6;
             values.ySize = 76.2;
             values.zSize = 6.35;
             values.pixelsPerMM = 10.08;
             values.displayMM = false;
             s.Host().EditImageSettings(values);
         })},
        {"smooth-bitmap", Modal([](Session& s) { AskSmoothnessLevel(&s.frame, 25); })},
        {"scale-height",
         [](Session& s, const char* picture) {
             ShowAndInspect(s,
                            new dlgScaleHeight(&s.frame, wxID_ANY, "Scale Height", wxDefaultPosition, wxDefaultSize,
                                               wxDEFAULT_DIALOG_STYLE),
                            picture);
         }},
        {"triangulate",
         [](Session& s, const char* picture) {
             auto windows = s.Host().MakeTriangulateWindows();
             wxTheApp->CallAfter([&s, picture] {
                 wxDialog* dialog = NewestShownDialog();
                 if (!dialog) return;
                 s.inspector.Inspect(*dialog, picture);
                 Click(*dialog, wxID_CANCEL);
             });
             Dimension tolerance(0, 0.001);
             windows->AskTolerance(Dimension(0, 0.0001), Dimension(0, 0.1), tolerance);
         }},
        // The tool, machine and preference dialogs.
        {"pick-tool", Modal([](Session& s) {
             s.Host().PickTool(s.app.GetDocument()->GetToolLibrary(), 0, ToolLibraryServices{s.app.GetSelectedMachine(), {}, {}});
         })},
        {"edit-tool",
         [](Session& s, const char* picture) {
             auto* dialog = new CdlgEditTool(&s.frame, 10091, "Edit Tool", wxDefaultPosition, wxSize(400, 300),
                                             wxDEFAULT_DIALOG_STYLE);
             InspectModal inspect(s.inspector, picture);
             dialog->Execute(s.bullMill, false, s.app.GetSelectedMachine());
             dialog->Destroy();
         }},
        {"tool-editor", Modal([](Session& s) { EditTool(s.bullMill, &s.frame, s.app.GetSelectedMachine(), CMaterial()); })},
        {"select-machine", Modal([](Session& s) {
             int selected = 0;
             s.Host().ChooseMachine({L"Generic 3-Axis Router (16 x 16 x 3 in)", L"Desktop Mill 300 x 200 x 100 mm"},
                                    selected);
         })},
        {"machine-configuration", Modal([](Session& s) {
             CMachine machine = s.app.GetSelectedMachine();
             s.Host().EditMachine(machine, false);
         })},
        {"preferences",
         [](Session& s, const char* picture) {
             InspectModal inspect(s.inspector, picture);
             CdlgPrefs dialog(&s.frame, s.app.GetPreferences());
             dialog.ShowModal();
         }},
        {"select-post-processor",
         [](Session& s, const char* picture) {
             auto* dialog = new dlgSelectPostProcessor(&s.frame);
             dialog->SetPosts({"LinuxCNC (inch)", "LinuxCNC (mm)", "Mach3 Arcs (inch)", "GRBL (mm)"});
             dialog->SetSelection(1);
             ShowAndInspect(s, dialog, picture);
         }},
        // The toolpath dialogs.
        {"roughing", Toolpath<RoughDialogValues>(&Session::endMill, &UiHost::EditRoughToolpath)},
        {"facing", StockToolpath<FacingDialogValues>(&UiHost::EditFacingToolpath)},
        {"stock-edge-preparation", StockToolpath<StockPrepDialogValues>(&UiHost::EditStockPrepToolpath)},
        {"cutout", Toolpath<CutoutDialogValues>(&Session::bullMill, &UiHost::EditCutoutToolpath)},
        {"parallel-finish", Toolpath<ParallelDialogValues>(&Session::ballMill, &UiHost::EditParallelFinishToolpath)},
        {"pencil-finish", Toolpath<PencilDialogValues>(&Session::ballMill, &UiHost::EditPencilToolpath)},
        {"finish", Toolpath<FinishDialogValues>(&Session::ballMill, &UiHost::EditFinishToolpath)},
        {"waterline-finish", Toolpath<WaterlineDialogValues>(&Session::bullMill, &UiHost::EditWaterlineFinishToolpath)},
        {"contour", Modal([](Session& s) {
             ContourDialogValues values;
             values.tool = s.endMill;
             values.contourCount = 12;
             s.Host().EditContourToolpath(values, s.tools);
         })},
        {"select-contours",
         [](Session& s, const char* picture) {
             auto* dialog = new SelectDialog(&s.frame, nullptr);
             // A plate's drawing: its outline, its holes and pockets.
             std::vector<ContourPickList::Row> rows;
             for (int i = 1; i <= 9; ++i)
                 rows.push_back({L"Polyline " + std::to_wstring(i) + L" (" + std::to_wstring(i * 137) + L" points)",
                                 i % 3 == 0});
             dialog->UpdateList(rows);
             ShowAndInspect(s, dialog, picture);
         }},
        {"hole-list", Modeless([](Session& s) {
             // In millimetres, whose places are the longest: holes near the
             // corners of the part, a countersink among them.
             static std::vector<hole> holes = {Hole(10, 10, 6.35), Hole(152.4, 10, 6.35),
                                               MakeHole(152.4, 117.5, 8.0, -12.0, 0.0, HoleType::Countersink),
                                               Hole(10, 117.5, 3.175)};
             UiHost::HoleListSettings settings;
             settings.displayMM = true;
             auto list = s.Host().MakeHoleList(settings, holes);
             list->Show();
             return list;
         })},
        {"select-drills", Modal([](Session& s) {
             drill_group group;
             group.diameter = 6.35;
             group.holes = {Hole(10, 10, 6.35), Hole(30, 10, 6.35)};
             group.toolNumber = 301;
             group.tipAngle = 118;
             std::vector<drill_group> groups = {group};
             s.Host().SelectDrills(groups, false);
         })},
        {"inspect-toolpaths",
         [](Session& s, const char* picture) {
             auto* command = dynamic_cast<CCMDInspectToolpath*>(FindCommand("InspectToolpath"));
             ASSERT_NE(command, nullptr);
             auto* dialog = new InspectDialog(&s.frame, *command);
             // A set-up's toolpaths as the calculated job lists them, with
             // their times: the command has no job here.
             auto* list = dynamic_cast<wxCheckListBox*>(dialog->FindWindow(XRCID("idList")));
             ASSERT_NE(list, nullptr);
             for (const wchar_t* name : {L"Face Top", L"Stock Edge Preparation", L"Roughing", L"Waterline Finish",
                                         L"Parallel Finish", L"Pencil Finish", L"Drill 6.350 mm", L"Cut Out"})
                 list->Append(wxString(InspectRowText(name, 12.5)));
             list->Append(wxString(InspectLeftOutRowText(L"Pocket on the pocket's floor")));
             ShowAndInspect(s, dialog, picture);
         }},
        // The question and page dialogs.
        {"buttons", Modal([](Session& s) {
             s.Host().AskButtons(L"Save Project", L"Save changes before closing?", {L"Save", L"Don't Save", L"Cancel"});
         })},
        {"yes-no",
         [](Session& s, const char* picture) {
             InspectModal inspect(s.inspector, picture);
             CdlgYesNo dialog(&s.frame);
             dialog.ShowModal();
         }},
        {"yes-no-message",
         [](Session& s, const char* picture) {
             InspectModal inspect(s.inspector, picture);
             rvYesNo dialog(&s.frame, wxID_ANY, "YesNo", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE);
             dialog.ShowModal("Warning", "All existing toolpaths and setup will be deleted.  Continue?");
         }},
        {"yes-no-dont-ask", Modal([](Session& s) {
             AskYesNoRemembered(&s.frame, s.app.GetPreferences(), RememberedAnswers::YesAndNo, "Warning",
                                "The pixels per inch are very high; the relief will be "
                                "large and slow to machine. Continue?",
                                "DialogFitQuestion");
         })},
        // The toolkit's own choice and text dialogs, as the program fills them.
        {"choice", Modal([](Session& s) {
             s.Host().AskChoice(L"Select Material", L"Choose the stock's material:",
                                {L"Wood - Hard", L"Wood - Soft", L"Aluminium 6061", L"Machinable Wax",
                                 L"Foam (Polyurethane, 15 lb/ft\u00b3)"},
                                0);
         })},
        {"text", Modal([](Session& s) { s.Host().AskText(L"Tolerance (in):", L"Set Tolerance", L"0.0010", true); })},
        {"html-page", Modal([](Session& s) {
             s.Host().ShowHtmlPage(L"Check for Updates", "<h3>Rivelto is up to date</h3><p>Version 1.0.0</p>");
         })},
        {"web-page", Modal([](Session& s) { s.Host().ShowWebDialog("about:blank", L"Getting Started", true, 0, 0); })},
    };
}

// The dialog classes of the program's sources: every class derived from
// wxDialog or from another of them. A class that others derive from is
// covered by them.
std::set<std::string> DialogClassesOfTheSources()
{
    // RIVELTO_TEST_DATA is apps/rivelto/tests/window/data.
    const std::filesystem::path data(RIVELTO_TEST_DATA);
    const std::filesystem::path sources = data.parent_path().parent_path().parent_path() / "src";
    const std::regex declaration(R"(class\s+(\w+)\s*(?:final\s*)?:\s*public\s+(\w+))");
    std::map<std::string, std::string> baseOf;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sources)) {
        if (entry.path().extension() != ".h") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string content = text.str();
        for (std::sregex_iterator it(content.begin(), content.end(), declaration), end; it != end; ++it)
            baseOf[(*it)[1]] = (*it)[2];
    }
    const auto isDialog = [&](std::string name) {
        for (int depth = 0; depth < 8 && baseOf.count(name); ++depth) {
            name = baseOf[name];
            if (name == "wxDialog") return true;
        }
        return false;
    };
    std::set<std::string> dialogs, bases;
    for (const auto& [name, base] : baseOf) {
        if (!isDialog(name)) continue;
        dialogs.insert(name);
        bases.insert(base);
    }
    for (const std::string& base : bases) dialogs.erase(base);
    return dialogs;
}

// The dialogs of the layout files in the image folder beside the program.
std::set<std::string> DialogLayouts()
{
    std::set<std::string> names;
    const std::filesystem::path folder = std::filesystem::path(ProgramExecutable()).parent_path() / "img";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".xrc") continue;
        wxXmlDocument document;
        if (!document.Load(entry.path().string())) {
            ADD_FAILURE() << "unreadable layout file " << entry.path();
            continue;
        }
        for (wxXmlNode* node = document.GetRoot()->GetChildren(); node; node = node->GetNext())
            if (node->GetName() == "object" && node->GetAttribute("class") == "wxDialog")
                names.insert(node->GetAttribute("name").utf8_string());
    }
    return names;
}

// The side panel with a quick-flip job of four toolpaths (its zero row
// holds a line per set-up), as the main window shows it at its start-up
// size.
void InspectSidePanel(Session& s)
{
    auto job = s.app.GetDocument()->GetJob();
    job->CreateQuickFlipSetups();
    job->SetStock(MakeRectStock(Point(0, 0, 0), Point(163.0, 127.5, 38.1)));
    for (const wchar_t* name : {L"Face Top", L"Stock Edge Preparation"}) {
        std::shared_ptr<CMachineOp> op;
        if (name[0] == L'F') op = std::make_shared<rvOpFace>();
        else op = std::make_shared<rvOpStockEdgePrep>();
        op->SetName(name);
        job->GetSetup(0)->AddOperation(op);
    }
    for (const wchar_t* name : {L"Roughing", L"Parallel Finish"}) {
        auto op = std::make_shared<rvOpFace>();
        op->SetName(name);
        job->GetSetup(1)->AddOperation(op);
    }
    s.frame.RefreshJobSummary();
    s.frame.RefreshToolpathList();
    LeftPane* pane = s.frame.GetLeftPane();
    ASSERT_NE(pane, nullptr);
    s.inspector.Inspect(*pane, "side-panel-four-toolpaths");
    // Every row of the list lies wholly inside the list's client area.
    auto* list = dynamic_cast<wxListCtrl*>(pane->FindWindow(LeftPane::kToolpathListId));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 4);
    const wxSize client = list->GetClientSize();
    for (long row = 0; row < list->GetItemCount(); ++row) {
        wxRect rect;
        ASSERT_TRUE(list->GetItemRect(row, rect, wxLIST_RECT_BOUNDS));
        EXPECT_TRUE(rect.y >= 0 && rect.GetBottom() < client.y)
            << "row " << row << " at y " << rect.y << ", " << rect.height << " high, in a list " << client.y
            << " high";
    }
}

// The main window made as small as it may be, as a user drags its corner:
// its menu bar still has the width GTK needs for every title (a larger
// text size widens it past 700 pixels), and the least size fits the
// display's work area.
void InspectLeastMainWindow(CMainFrame& frame)
{
    wxMenuBar* menus = frame.GetMenus();
    ASSERT_NE(menus, nullptr);
    auto* bar = static_cast<GtkWidget*>(menus->GetHandle());
    int least = 0;
    int natural = 0;
    gtk_widget_get_preferred_width(bar, &least, &natural);
    const wxRect work = wxDisplay(0u).GetClientArea();
    const wxSize smallest = frame.GetMinSize();
    EXPECT_LE(smallest.x, work.width) << "the least size fits the screen";
    EXPECT_LE(smallest.y, work.height) << "the least size fits the screen";
    frame.SetSize(smallest);
    PumpUntil([&] { return frame.GetSize() == smallest; }, std::chrono::seconds(5));
    PumpEvents(10);
    EXPECT_EQ(frame.GetSize(), smallest);
    EXPECT_GE(frame.GetClientSize().x, natural)
        << "the menu bar in a window at its least size of " << smallest.x << " x " << smallest.y;
    std::printf("main window at its least size %dx%d, menu bar %d wide\n", smallest.x, smallest.y, natural);
}

TEST(DialogFitProbe, InspectsEveryWindow)
{
    const char* scale = std::getenv(kProbeVariable);
    if (!scale) GTEST_SKIP() << "run by DialogFit in a process of its own";
    ProgramImageFolder images;
    ASSERT_TRUE(ProgramImageFolder::Loaded());
    // Before the first window: GTK sizes each window by the frame the
    // manager gives it, as on a user's desktop.
    WindowManager manager;
    ASSERT_TRUE(manager.Running()) << "no window manager: scripts/setup installs openbox";
    if (const char* dpi = std::getenv(kDesktopDpiVariable))
        g_object_set(gtk_settings_get_default(), "gtk-xft-dpi", std::atoi(dpi) * 1024, nullptr);
    std::printf(kResolutionFormat, gdk_screen_get_resolution(gdk_screen_get_default()));
    std::printf("\n");
    AppWithWindow start;
    // The first start's library: the program's default tools, as a new
    // user has them.
    start.UseDefaultToolsCommand();
    CMainFrame* opened = nullptr;
    {
        DialogAnswers toolsAdded([](wxDialog&) { return static_cast<int>(wxID_OK); });
        opened = &OpenWithStartupPart(start);
    }
    CMainFrame& frame = *opened;
    ASSERT_GE(start.app->GetDocument()->GetToolLibrary().Count(), 8);
    Inspector inspector(scale);
    Session session(start, inspector, frame);
    // Each twice in a row: GTK guesses a new kind of window's frame the
    // first time and takes the one it learnt the next, and both must fit.
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.picture);
        for (const char* round : {"opened the first time", "opened again"}) {
            SCOPED_TRACE(round);
            c.open(session, c.picture);
            PumpPending();
        }
    }
    InspectSidePanel(session);
    InspectLeastMainWindow(frame);

    for (const std::string& name : DialogClassesOfTheSources())
        EXPECT_TRUE(inspector.classes.count(name)) << "the dialog class " << name << " was not shown";
    for (const std::string& name : DialogLayouts())
        EXPECT_TRUE(inspector.names.count(name)) << "the dialog layout " << name << " was not shown";
    std::printf("pictures in %s\n", inspector.Folder().c_str());
    std::printf(kSummaryFormat, inspector.count);
    std::printf("\n");
    std::fflush(stdout);
}

TEST(DialogFit, EveryDialogAndTheSidePanelShowAllTheyHoldAtEveryScale)
{
    if (std::getenv(kProbeVariable)) GTEST_SKIP() << "the probe's own process";
    // Four processes showing every dialog twice take minutes under the
    // sanitizers and find nothing they would not find in the shipped
    // build; the layout check itself is tested here on a spoilt dialog
    // (layout_faults_test.cpp).
    if (rv::test::SanitizedBuild()) GTEST_SKIP() << "the sweep over every dialog runs in the shipped build";
    struct Scale {
        const char* name;
        std::string environment;
        double dotsPerInch;  // of text
    } scales[] = {
        {"1", "", 96},
        // A screen of 1280 x 800 logical pixels, as a hi-DPI laptop's.
        {"2", "GDK_SCALE=2 OWN_DISPLAY_SCREEN=2560x1600x24", 96},
        // Text at 1.5 as the toolkit's variable sets it, and at 2 as a
        // desktop's text size setting does.
        {"text-1.5", "GDK_DPI_SCALE=1.5", 144},
        {"text-2", std::string(kDesktopDpiVariable) + "=192", 192},
    };
    // The probes run side by side, each on an X display of its own with a
    // window manager of its own, so that no window covers another's
    // picture.
    std::vector<ProbeProcess> probes;
    for (const Scale& s : scales)
        probes.emplace_back(s.environment + " " + kProbeVariable + "=" + s.name,
                            "DialogFitProbe.InspectsEveryWindow", RIVELTO_OWN_DISPLAY);
    for (std::size_t i = 0; i < probes.size(); ++i) {
        SCOPED_TRACE(std::string("scale ") + scales[i].name);
        std::string output;
        const bool passed = probes[i].Finish(output);
        int count = 0;
        double dotsPerInch = 0;
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);) {
            std::sscanf(line.c_str(), kSummaryFormat, &count);
            std::sscanf(line.c_str(), kResolutionFormat, &dotsPerInch);
            if (line.rfind("pictures in ", 0) == 0) std::printf("scale %s: %s\n", scales[i].name, line.c_str());
        }
        EXPECT_TRUE(passed) << output;
        // The start (the main window, its menus with recent files, the
        // startup part), every window shown, the Welcome window over its
        // recent files among them, and the main window at its least size
        // leave nothing on the console from GTK or GLib: a critical line is
        // a widget given less than it needs.
        EXPECT_EQ(output.find("-CRITICAL **"), std::string::npos) << output;
        EXPECT_GT(count, 40) << "every dialog and the side panel looked at";
        EXPECT_NEAR(dotsPerInch, scales[i].dotsPerInch, 0.5) << "the text at the scale's size";
    }
}

}  // namespace

}  // namespace dialog_fit_window_test
