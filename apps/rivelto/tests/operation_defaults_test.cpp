// The saved defaults of toolpath operations: what a confirmed operation
// leaves comes back in the next operation of its kind, under a new id; the
// defaults stand at the top level of config.json beside GLOBAL_PREFS; a kind
// without defaults leaves nothing in the file.
#include "dialog_logic/operation_defaults.h"

#include "app/preferences.h"
#include "scripted_ui/scripted_ui_host.h"

#include "camlib/op_face.h"
#include "camlib/rough_op.h"
#include "rv/dimension.h"
#include "rv/json_value.h"
#include "rv/str.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>

namespace operation_defaults_test {

namespace {

using rv::test::ScratchDir;

// The operation's JSON text without its id.
std::string WithoutId(const CMachineOp& op)
{
    // The id differs between any two operations, so it is removed before comparing; the check on
    // the removal makes sure it was there. Everything else in the JSON takes part in the
    // comparison.
    json_value json = op.ToJSON();
    EXPECT_TRUE(json.RemoveMember("uuid"));
    std::string text;
    EXPECT_TRUE(json.ToText(text, 0));
    return text;
}

// Saves with one Preferences object and loads with another, so the values can only travel through
// config.json.
TEST(OperationDefaults, ASavedRoughingComesBackInTheNextOneUnderANewId)
{
    ScratchDir dir;
    const std::string path = dir.File("config.json");
    rvOpRough confirmed;
    confirmed.SetStepdown(Dimension::MM(3));
    confirmed.SetStepover(Dimension::MM(4.5));
    confirmed.SetFeedrate(Dimension::MM(1200));
    confirmed.SetRPM(16000);
    confirmed.SetName(L"Roughing of the hemisphere");
    {
        ScriptedUiHost ui;
        Preferences prefs(ui);
        // Save takes no path, so Load has to name the file first, even though it does not exist
        // yet.
        prefs.Load(ToWide(path));
        prefs.SetBool("DisplayMM", true);
        EXPECT_TRUE(SaveOperationDefaults(prefs, confirmed));
        ASSERT_TRUE(prefs.Save());
    }
    const std::string written = ScratchDir::Read(path);
    json_value top;
    ASSERT_TRUE(top.Parse(written)) << written;
    EXPECT_TRUE(top.Get("roughDefaults").IsObject()) << "beside GLOBAL_PREFS, not in it";
    EXPECT_TRUE(top.Get("GLOBAL_PREFS").IsObject());
    EXPECT_FALSE(top.Get("GLOBAL_PREFS").HasMember("roughDefaults"));

    ScriptedUiHost ui;
    Preferences prefs(ui);
    prefs.Load(ToWide(path));
    rvOpRough next;
    // Taken before loading: afterwards the id must match neither this one nor that of the saved
    // operation.
    const std::string freshId = next.GetId();
    EXPECT_TRUE(LoadOperationDefaults(prefs, next));
    EXPECT_EQ(WithoutId(next), WithoutId(confirmed));
    EXPECT_NE(next.GetId(), confirmed.GetId());
    EXPECT_NE(next.GetId(), freshId);
    // Checked directly as well, since equal JSON texts would not reveal a value missing from both.
    EXPECT_EQ(next.GetStepdown().GetMM(), 3.0);
    EXPECT_EQ(next.GetRPM(), 16000);
}

TEST(OperationDefaults, AKindWithoutDefaultsLoadsNothingAndWritesNothing)
{
    ScratchDir dir;
    const std::string path = dir.File("config.json");
    ScriptedUiHost ui;
    Preferences prefs(ui);
    prefs.Load(ToWide(path));
    // The saved kind differs from the loaded one. Each has its own key, faceDefaults and
    // roughDefaults, so the face defaults must not reach the roughing.
    rvOpFace saved;
    SaveOperationDefaults(prefs, saved);
    rvOpRough rough;
    const std::string before = WithoutId(rough);
    EXPECT_FALSE(LoadOperationDefaults(prefs, rough));
    EXPECT_EQ(WithoutId(rough), before) << "the operation keeps its own parameters";
    // Saved after the failed load, so an empty roughDefaults created by merely looking it up would
    // show in the file.
    ASSERT_TRUE(prefs.Save());
    const std::string written = ScratchDir::Read(path);
    EXPECT_EQ(written.find("roughDefaults"), std::string::npos) << written;
    // Proves the file was really written with defaults in it; otherwise the missing roughDefaults
    // would mean nothing.
    EXPECT_NE(written.find("faceDefaults"), std::string::npos);
}

}  // namespace

}  // namespace operation_defaults_test
