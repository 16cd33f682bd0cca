// The number fields that the toolkit's own validators used to read and write
// in the locale's form, under a locale whose decimal mark is a comma (German,
// as the program's translation sets it): the maximum depth, the rotate
// angles, the scale factors and the tool editor's taper angle show a point
// and take "1.5" as 1.5, as every other field does; a comma is read too.
#include "dialogs/dlg_edit_tool.h"
#include "dialogs/max_depth_dialog.h"
#include "dialogs/rotate_geometry_dialog.h"
#include "dialogs/scale_dialog.h"

#include "support/comma_locale.h"
#include "support/dialog_driver.h"
#include "support/flat_tool.h"
#include "support/window_test_support.h"

#include "camlib/machine.h"
#include "camlib/tool.h"
#include "rv/bounding_box.h"

#include <wx/intl.h>
#include <wx/numformatter.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace point_decimal_fields_test {

namespace {

using rivelto::test::Click;
using rivelto::test::DialogAnswers;
using rivelto::test::DriveModal;
using rivelto::test::TypeInto;

// The comma locale in C and C++ and, over it, the toolkit's German locale,
// as the program's German translation installs it.
class PointDecimalFields : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!comma.HasCLocale()) GTEST_SKIP() << "no de_DE.UTF-8 locale, and localedef could not make one";
        german = std::make_unique<wxLocale>();
        ASSERT_TRUE(german->Init(wxLANGUAGE_GERMAN, wxLOCALE_DONT_LOAD_DEFAULT));
        ASSERT_EQ(wxNumberFormatter::GetDecimalSeparator(), ',') << "the toolkit reads numbers with a comma";
    }
    void TearDown() override
    {
        german.reset();
        rivelto::test::PumpPending();
    }

    // Runs the modal dialog with steps acting in it; other dialogs (message
    // boxes) are recorded and answered OK.
    int RunDialogWith(wxDialog& dialog, const std::function<int()>& show, const std::function<void()>& steps)
    {
        DialogAnswers answers([&](wxDialog& d) {
            if (&d != &dialog) return static_cast<int>(wxID_OK);
            return DriveModal(d, steps);
        });
        const int result = show();
        for (const auto& shown : answers.Dialogs())
            if (shown.title != dialog.GetTitle()) messages.push_back(shown.message);
        return result;
    }

    rvtest::CommaLocale comma;
    std::unique_ptr<wxLocale> german;
    std::vector<std::wstring> messages;
};

// The maximum depth dialog's field.
wxTextCtrl* MaxDepthPointField(wxWindow& dialog)
{
    auto* field = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName("tcDepth_", &dialog));
    EXPECT_NE(field, nullptr);
    return field;
}

// Every text field of the window, in creation order.
void CollectPointFields(wxWindow& window, std::vector<wxTextCtrl*>& fields)
{
    for (wxWindow* child : window.GetChildren()) {
        if (auto* field = dynamic_cast<wxTextCtrl*>(child)) fields.push_back(field);
        CollectPointFields(*child, fields);
    }
}

TEST_F(PointDecimalFields, MaximumDepth)
{
    dlgSetMaxDepth3 dialog(nullptr, dlgSetMaxDepth3::kDialogId, "Set Max Depth", wxDefaultPosition,
                           wxSize(400, 300), dlgSetMaxDepth3::kStyle);
    const BoundingBox stock(Point(0, 0, 0), Point(100, 80, 30));
    for (const char* typed : {"1.5", "1,5"}) {
        SCOPED_TRACE(typed);
        std::string shown;
        const int result = RunDialogWith(
            dialog, [&] { return dialog.SetValues(1, stock, 12.25); },
            [&] {
                wxTextCtrl* field = MaxDepthPointField(dialog);
                ASSERT_NE(field, nullptr);
                shown = field->GetValue().utf8_string();
                TypeInto(*field, typed);
                Click(dialog, wxID_OK);
            });
        EXPECT_EQ(shown, "12.25");
        EXPECT_EQ(result, wxID_OK);
        EXPECT_EQ(dialog.GetMaxDepth(), 1.5);
    }
    EXPECT_TRUE(messages.empty());

    // Not a number: refused with the field's text, the dialog kept open.
    std::string shownAfter;
    const int result = RunDialogWith(
        dialog, [&] { return dialog.SetValues(1, stock, 12.25); },
        [&] {
            wxTextCtrl* field = MaxDepthPointField(dialog);
            ASSERT_NE(field, nullptr);
            TypeInto(*field, "1.5.2");
            Click(dialog, wxID_OK);
            shownAfter = field->GetValue().utf8_string();
            Click(dialog, wxID_CANCEL);
        });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(shownAfter, "1.5.2");
    EXPECT_EQ(messages, std::vector<std::wstring>{L"'1.5.2' is not a number"});
}

TEST_F(PointDecimalFields, RotateAngles)
{
    rivelto::test::ProgramImageFolder images;
    dlgRotateGeometry dialog(nullptr, dlgRotateGeometry::kDialogId, "Rotate Geometry", wxDefaultPosition,
                             wxSize(400, 300), dlgRotateGeometry::kStyle);
    dialog.xAngle = 1.25;
    dialog.yAngle = -90;
    dialog.zAngle = 0;
    std::array<std::string, 3> shown;
    const int result = RunDialogWith(
        dialog, [&] { return dialog.ShowModal(); },
        [&] {
            std::vector<wxTextCtrl*> fields;
            CollectPointFields(dialog, fields);
            ASSERT_EQ(fields.size(), 3u);
            const char* typed[3] = {"1.5", "-2.75", "0,5"};
            for (int i = 0; i < 3; ++i) {
                shown[i] = fields[i]->GetValue().utf8_string();
                TypeInto(*fields[i], typed[i]);
            }
            Click(dialog, wxID_OK);
        });
    EXPECT_EQ(shown, (std::array<std::string, 3>{"1.25", "-90", "0"}));
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.xAngle, 1.5);
    EXPECT_EQ(dialog.yAngle, -2.75);
    EXPECT_EQ(dialog.zAngle, 0.5);
    EXPECT_TRUE(messages.empty());
}

TEST_F(PointDecimalFields, ScaleFactorsFollowingXWhileUniform)
{
    auto* dialog = new CdlgScale(nullptr);
    dialog->scaleX = dialog->scaleY = dialog->scaleZ = 0.5;
    std::array<std::string, 3> shown, mirrored;
    const int result = RunDialogWith(
        *dialog, [&] { return dialog->ShowModal(); },
        [&] {
            const int ids[3] = {CdlgScale::kFieldX, CdlgScale::kFieldY, CdlgScale::kFieldZ};
            for (int i = 0; i < 3; ++i) shown[i] = rivelto::test::FindField(*dialog, ids[i])->GetValue().utf8_string();
            TypeInto(*rivelto::test::FindField(*dialog, CdlgScale::kFieldX), "1.5");
            for (int i = 0; i < 3; ++i)
                mirrored[i] = rivelto::test::FindField(*dialog, ids[i])->GetValue().utf8_string();
            Click(*dialog, wxID_OK);
        });
    EXPECT_EQ(shown, (std::array<std::string, 3>{"0.5", "0.5", "0.5"}));
    EXPECT_EQ(mirrored, (std::array<std::string, 3>{"1.5", "1.5", "1.5"})) << "Y and Z follow X";
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dialog->scaleX, 1.5);
    EXPECT_EQ(dialog->scaleY, 1.5);
    EXPECT_EQ(dialog->scaleZ, 1.5);
    EXPECT_TRUE(messages.empty());
    dialog->Destroy();
}

TEST_F(PointDecimalFields, ToolEditorTaperAngle)
{
    // A tapered end mill: a shaft wider than the flutes at the bottom.
    const std::shared_ptr<CTool> tool = rivelto::test::FlatMM(1, 6.0);
    tool->SetShaftDiameter(8.0);
    tool->SetTaperAngle(2.25);
    CdlgEditTool dialog(nullptr, 10091, "Edit Tool", wxDefaultPosition, wxSize(400, 300), wxDEFAULT_DIALOG_STYLE);
    std::string shown;
    const bool accepted = RunDialogWith(
        dialog, [&] { return dialog.Execute(tool, false, CMachine()) ? 1 : 0; },
        [&] {
            shown = dialog.taperAngleField->GetValue().utf8_string();
            TypeInto(*dialog.taperAngleField, "1.5");
            Click(dialog, wxID_OK);
        });
    EXPECT_EQ(shown, "2.25");
    EXPECT_TRUE(accepted);
    EXPECT_EQ(tool->GetTaperAngle(), 1.5);
    for (const std::wstring& message : messages) ADD_FAILURE() << wxString(message).utf8_string();
}

}  // namespace

}  // namespace point_decimal_fields_test
