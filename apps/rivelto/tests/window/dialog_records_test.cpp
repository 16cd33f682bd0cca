// Every dialog and panel class that the program records can be made by its
// class name, as a fresh object of that class on its recorded base; the six
// classes without a record cannot, and report wxDialog's record.
#include "dialogs/retract_height_dialog.h"

#include <wx/dialog.h>
#include <wx/panel.h>

#include <gtest/gtest.h>

#include <memory>

namespace dialog_records_test {

namespace {

struct Recorded {
    const char* name;
    const char* base;
};

const Recorded kRecorded[] = {
    // The side panel, the question and page dialogs, the set-up dialogs.
    {"CdlgAddSupports", "wxDialog"},
    {"dlgArrange", "wxDialog"},
    {"dlgFlipStock", "wxDialog"},
    {"dlgButtonDialog", "wxDialog"},
    {"dlgHtml", "wxDialog"},
    {"dlgWebView", "wxDialog"},
    {"rvYesNo", "wxDialog"},
    {"CdlgYesNoDontAsk", "wxDialog"},
    {"LeftPane", "wxPanel"},
    // Tool, machine and preference dialogs.
    {"CdlgEditTool", "wxDialog"},
    {"dlgMachineConfig", "wxDialog"},
    {"dlgSelectDrills", "wxDialog"},
    {"dlgSelectPostProcessor", "wxDialog"},
    {"dlgSelectMachine", "wxDialog"},
    // Toolpath parameter dialogs.
    {"CdlgFacingToolpath", "wxDialog"},
    {"CdlgStockPrepToolpath", "wxDialog"},
    {"dlgFlipOp2", "wxDialog"},
    {"CdlgRetractHeight2", "wxDialog"},
    {"dlgHoles", "wxDialog"},
    // The remaining set-up dialogs.
    {"CdlgProgramZero3A", "wxDialog"},
    {"dlgRotateObjects", "wxDialog"},
    {"dlgSelectRegionType", "wxDialog"},
    {"CdlgSupportDimensions", "wxDialog"},
    {"dlgRotateGeometry", "wxDialog"},
    {"dlgSetMaxDepth3", "wxDialog"},
    // Relief dialogs.
    {"CdlgImageSettings", "wxDialog"},
    {"dlgScaleHeight", "wxDialog"},
    {"CdlgSmoothBitmap", "wxDialog"},
    {"dlgTriangulate", "wxDialog"},
};

TEST(DialogRecords, EachRecordedNameMakesAFreshObjectOfItsClassOnItsBase)
{
    for (const Recorded& row : kRecorded) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<wxObject> first(wxCreateDynamicObject(row.name));
        if (!first) {
            ADD_FAILURE() << "not made by name";
            continue;
        }
        const std::unique_ptr<wxObject> second(wxCreateDynamicObject(row.name));
        ASSERT_NE(second, nullptr);
        EXPECT_NE(first.get(), second.get()) << "a fresh object each time";

        const wxClassInfo* info = first->GetClassInfo();
        EXPECT_EQ(info, wxClassInfo::FindClass(row.name));
        EXPECT_EQ(info->GetClassName(), wxString(row.name));
        EXPECT_EQ(info->GetBaseClassName1(), wxString(row.base));
        EXPECT_EQ(info->GetBaseClassName2(), nullptr) << "never a second base";
        EXPECT_NE(dynamic_cast<wxWindow*>(first.get()), nullptr);
        if (std::string(row.base) == "wxDialog") {
            EXPECT_NE(dynamic_cast<wxDialog*>(first.get()), nullptr);
        }
    }
}

TEST(DialogRecords, TheSixClassesWithoutARecordCannotBeMadeByName)
{
    for (const char* name : {"CdlgGeomProp", "CdlgScale", "CdlgYesNo", "CdlgPickTool2", "CdlgPrefs",
                             "CdlgRetractHeight"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(wxClassInfo::FindClass(name), nullptr);
        EXPECT_EQ(wxCreateDynamicObject(name), nullptr);
    }
    // Such a class reports its base's record.
    CdlgRetractHeight dialog;
    EXPECT_EQ(dialog.GetClassInfo(), wxCLASSINFO(wxDialog));
}

}  // namespace

}  // namespace dialog_records_test
