// The commands the toolpath list runs on one operation named by "UUID":
// "DeleteToolpath" (or all of them without an id), "EditToolpath" (queues
// the command of the operation's kind) and "rename_toolpath".
#include "support/app_fixture.h"
#include "support/stl_fixtures.h"
#include "support/test_command.h"
#include "support/test_operation.h"
#include "support/toolpath_id_params.h"

#include "camlib/cam_setup.h"
#include "camlib/machine_op.h"
#include "camlib/machine_op_registry.h"
#include "camlib/op_face.h"
#include "camlib/stock.h"
#include "commands/command_registry.h"
#include "dialog_logic/facing_values.h"
#include "panel_logic/toolpath_rows.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rivelto/polygon_object_build.h"
#include "rv/json_value.h"
#include "rv/str.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace toolpath_list_commands_test {

namespace {

using rivelto::test::AppFixture;
using rivelto::test::TestCommand;
using rivelto::test::WithId;

// Every test starts from the same state: a job with two setups and two facing operations, each
// present in both setups, so four operations in total. The copy in the second setup is a separate
// object that carries the same id, which is why a command given one id has to act on both.
class ToolpathListCommands : public AppFixture {
protected:
    // A two-sided job with two facing operations: "Top Face" and one that
    // never got a name.
    void SetUp() override
    {
        Start();
        job = app->GetDocument()->GetJob();
        job->CreateTwoSidedSetups();
        job->SetStock(MakeRectStock(Point(0, 0, 0), Point(40, 30, 12)));
        named = std::make_shared<rvOpFace>();
        named->SetName(L"Top Face");
        unnamed = std::make_shared<rvOpFace>();
        job->AddOperation(named);
        job->AddOperation(unnamed);
        // Building the job counts as a change. The flag is cleared last so that a later
        // IsModified() reports only what the command under test did.
        job->ClearModified();
    }

    // Sums over the setups, so an operation and its copy count as two. The untouched fixture gives
    // 2 + 2 = 4, and deleting one operation by id must take the count down by two.
    int OperationsLeft() const
    {
        int count = 0;
        for (const auto& setup : job->GetSetups()) count += setup->OperationCount();
        return count;
    }

    std::shared_ptr<CJob> job;
    // The object in the first setup. The one with the same id in the second setup has to be looked
    // up there.
    std::shared_ptr<CMachineOp> named;
    std::shared_ptr<CMachineOp> unnamed;
};

// The concurrent flag checked here is what lets a command start while another one runs.
// EditBesideARunningCommandOpensTheDialogOnceThatCommandEnds shows its effect: the edit is
// accepted there and the delete refused.
TEST_F(ToolpathListCommands, RegisteredForEveryStateAndOnlyEditRunsBesideAnother)
{
    struct Case {
        const char* name;
        bool concurrent;
    };
    for (const Case& c : {Case{"DeleteToolpath", false}, Case{"EditToolpath", true}, Case{"rename_toolpath", false}}) {
        SCOPED_TRACE(c.name);
        CCAMCommand* command = FindCommand(c.name);
        // A fatal check, because the lines after it dereference the pointer.
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->GetStateMask(), kStateAll);
        EXPECT_EQ(command->GetConcurrent(), c.concurrent);
    }
}

TEST_F(ToolpathListCommands, DeleteAllAsksAndClearsEverySetUpOnYesOnly)
{
    // Caption and text are joined with a bar so that one comparison covers both. The two spaces
    // after the question mark are part of the expected text.
    const std::wstring question =
        L"Confirm|Are you sure you want to delete all toolpaths?  This cannot be undone.";
    struct Case {
        const char* why;
        json_value params;
        bool yes;
        int left;
    };
    json_value emptyId = WithId("");
    json_value numberId = json_value::MakeObject();
    // An id that is not a string is treated like a missing one, so this asks about all toolpaths
    // rather than reporting an unknown id.
    numberId["UUID"].SetInt(5);
    // The order matters because the cases share one job. The three answered No leave all four
    // operations and the modified flag untouched, so the last case still has something to delete
    // and its flag can only come from the Yes.
    const Case cases[] = {
        {"no parameters, No", json_value(), false, 4},
        {"an empty id, No", emptyId, false, 4},
        {"an id that is a number, No", numberId, false, 4},
        {"no parameters, Yes", json_value(), true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Drops the calls recorded by the previous case, so that exactly one question is expected
        // each time.
        ui.ClearCalls();
        ui.AnswerYesNo(c.yes);
        EXPECT_TRUE(app->ExecuteCommand("DeleteToolpath", c.params)) << "done whatever the answer";
        const auto asked = ui.CallsOf(UiCallKind::YesNo);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].caption + L"|" + asked[0].text, question);
        EXPECT_EQ(OperationsLeft(), c.left);
        EXPECT_EQ(job->IsModified(), c.yes) << "cleared operations are a change to save";
        EXPECT_TRUE(ui.ScriptErrors().empty());
    }
}

TEST_F(ToolpathListCommands, DeleteOneAsksByNameAndTakesItsCloneToo)
{
    // Unknown id: an error and no question.
    EXPECT_FALSE(app->ExecuteCommand("DeleteToolpath", WithId("MOP-none")));
    EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{L"Error|Toolpath not found"});
    EXPECT_TRUE(ui.CallsOf(UiCallKind::YesNo).empty());

    struct Case {
        std::shared_ptr<CMachineOp> op;
        bool yes;
        std::wstring shownName;
        int left;
    };
    // The cases run in order on one job: No to the named operation keeps 4, Yes to the unnamed one
    // removes it from both setups and leaves 2, and Yes to the named one leaves 0. An operation
    // without a name of its own is asked about by its default name.
    const Case cases[] = {
        {named, false, L"Top Face", 4},
        {unnamed, true, unnamed->GetDefaultName(), 2},
        {named, true, L"Top Face", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToNarrow(c.shownName));
        ui.ClearCalls();
        ui.AnswerYesNo(c.yes);
        EXPECT_TRUE(app->ExecuteCommand("DeleteToolpath", WithId(c.op->GetId())));
        const auto asked = ui.CallsOf(UiCallKind::YesNo);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].caption, L"Confirm");
        EXPECT_EQ(asked[0].text, L"Are you sure you want to delete '" + c.shownName + L"'?  This cannot be undone.");
        EXPECT_EQ(OperationsLeft(), c.left);
        // The shared pointer in the case keeps the operation alive after its deletion, so its id
        // can still be read. The lookup must come back null exactly when the answer was Yes.
        EXPECT_EQ(FindOperationById(job, c.op->GetId()) == nullptr, c.yes);
    }
    // If the default name were empty, the question would show only a pair of quotes and the
    // comparison above would still pass.
    EXPECT_FALSE(unnamed->GetDefaultName().empty());
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

// EditToolpath opens nothing itself. It picks a command by the kind of the operation and puts it
// in the queue with the parameters it was given.
TEST_F(ToolpathListCommands, EditQueuesTheCommandOfTheOperationsKindWithTheSameParameters)
{
    struct Case {
        const char* typeKey;
        const char* command;
    };
    const Case cases[] = {
        {"twod", "cutout_toolpath"},
        {"drilling", "drill"},
        // The composite finish holds a waterline, a parallel and a pencil
        // finish of its own: it is edited as a whole, by its own command.
        {"compositefinish", "finishing3d_toolpath"},
        {"parallelfinish", "parallel_finish_toolpath"},
        {"pencil", "pencil_finish_toolpath"},
        {"pocket", "toolpath_pocket"},
        {"parallelrough", "roughing_toolpath"},
        {"contour", "toolpath_contour"},
        {"waterline", "waterline_finish_toolpath"},
        {"face", "facing_toolpath"},
        {"stockEdgePrep", "StockPrepToolpath"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeKey);
        std::shared_ptr<CMachineOp> op = CreateMachineOp(c.typeKey);
        ASSERT_NE(op, nullptr);
        job->AddOperation(op);
        json_value params = WithId(op->GetId());
        // A key that has nothing to do with finding the operation. Its arrival in the queued
        // command shows that the whole parameter object is passed on, not just the id.
        params["extra"].SetInt(7);
        // The queue is not processed in this test, so it grows by one with each case. The check is
        // therefore relative to this count, and the new entry is the last one.
        const int queuedBefore = app->QueuedCount();
        EXPECT_TRUE(app->ExecuteCommand("EditToolpath", params));
        const std::vector<QueuedCommand> queued = app->QueuedCommands();
        // Fatal, since back() on an empty vector is undefined.
        ASSERT_EQ(static_cast<int>(queued.size()), queuedBefore + 1);
        EXPECT_EQ(queued.back().name, c.command);
        std::string id;
        int extra = 0;
        EXPECT_TRUE(queued.back().params.Get("UUID").GetString(id, false));
        EXPECT_EQ(id, op->GetId());
        EXPECT_TRUE(queued.back().params.Get("extra").GetInt(extra, false));
        EXPECT_EQ(extra, 7);
    }
    EXPECT_TRUE(ui.Messages().empty());
}

// An operation that exists but whose kind has no editing command is not an error: the command
// returns true, shows no message and leaves the queue empty.
TEST_F(ToolpathListCommands, EditOfAKindNoCommandEditsIsDoneAndQueuesNothing)
{
    auto op = std::make_shared<camlib::test::TestOperation>();
    job->AddOperation(op);
    EXPECT_TRUE(app->ExecuteCommand("EditToolpath", WithId(op->GetId())));
    EXPECT_EQ(app->QueuedCount(), 0);
    EXPECT_TRUE(ui.Messages().empty());
}

// The toolpath list stays usable while the inspection dialog is open: the
// edit is accepted beside that command, and the dialog of the operation's
// kind opens once no command runs, on that operation.
TEST_F(ToolpathListCommands, EditBesideARunningCommandOpensTheDialogOnceThatCommandEnds)
{
    auto part = std::make_shared<CPolygonModel2>();
    part->AddObject(MakePolygonObject(0, rivelto::test::BoxFaces(Point(0, 0, 0), Point(40, 30, 10))));
    app->GetDocument()->SetGeometry(part);
    // Setting the geometry must leave the job in place. Otherwise the fixture's operations would
    // belong to a job the document no longer holds, and their ids would not be found.
    ASSERT_EQ(app->GetDocument()->GetJob(), job);

    // Each of these starts at a value the checks below reject, so the test fails if the body of
    // the running command is never reached.
    bool editAccepted = false;
    bool deleteAccepted = true;
    int queuedInside = -1;
    // Stands in for the open inspection dialog: both commands are issued from inside its body,
    // while it is still running. The body writes to locals by reference, so they have to outlive
    // the command.
    TestCommand inspecting("ListTestInspecting", false, [&](TestCommand&, CRivelto* a, CRiveltoDoc*, const json_value&) {
        editAccepted = a->ExecuteCommand("EditToolpath", WithId(named->GetId()));
        deleteAccepted = a->ExecuteCommand("DeleteToolpath", WithId(named->GetId()));
        queuedInside = a->QueuedCount();
        return Result::Ok();
    });
    // One entry per opening of the facing dialog, holding the depth it was opened with. It thus
    // shows both how often the dialog opened and for which operation.
    std::vector<double> shownDepths;
    // Acts as the user: notes the depth shown, changes it to 2.5 and accepts the dialog by
    // returning true.
    ui.AnswerFacingDialog([&](FacingDialogValues& values, const ToolChoiceServices&) {
        shownDepths.push_back(values.parameters.maxDepth);
        values.parameters.maxDepth = 2.5;
        return true;
    });
    auto face = std::dynamic_pointer_cast<rvOpFace>(named);
    ASSERT_NE(face, nullptr);
    FacingParameters parameters = face->GetParameters();
    // Marks this operation with a depth of its own, so that the value seen in the dialog tells
    // which operation was opened.
    parameters.maxDepth = 1.25;
    face->SetParameters(parameters);

    EXPECT_TRUE(app->ExecuteCommand("ListTestInspecting"));
    EXPECT_TRUE(editAccepted) << "the edit runs beside another command";
    EXPECT_FALSE(deleteAccepted) << "the delete waits for no one: it is refused";
    EXPECT_EQ(queuedInside, 1) << "the dialog does not open inside the running command";
    // The running command has already returned here, yet the dialog is still closed: the queued
    // edit waits until the queue is processed below.
    EXPECT_TRUE(shownDepths.empty());
    EXPECT_EQ(OperationsLeft(), 4);

    app->ProcessCommandQueue();
    EXPECT_EQ(app->QueuedCount(), 0);
    EXPECT_EQ(shownDepths, std::vector<double>{1.25}) << "the dialog of the operation named by the id";
    // Read through the pointer taken before the edit, so the new depth was written to the existing
    // operation and not to a replacement.
    EXPECT_EQ(face->GetParameters().maxDepth, 2.5);
    EXPECT_EQ(OperationsLeft(), 4) << "edited in place, nothing added";
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

// The edit here only adds to the queue, which is not processed, so the facing command itself takes
// no part in this check. The first delete takes the unnamed operation and its copy, and the one
// without parameters takes the remaining two.
TEST_F(ToolpathListCommands, NoneOfTheThreePushesAnUndoEntry)
{
    ui.AnswerText(L"Renamed");
    EXPECT_TRUE(app->ExecuteCommand("rename_toolpath", WithId(named->GetId())));
    EXPECT_TRUE(app->ExecuteCommand("EditToolpath", WithId(named->GetId())));
    ui.AnswerYesNo(true);
    EXPECT_TRUE(app->ExecuteCommand("DeleteToolpath", WithId(unnamed->GetId())));
    ui.AnswerYesNo(true);
    EXPECT_TRUE(app->ExecuteCommand("DeleteToolpath"));
    EXPECT_EQ(OperationsLeft(), 0);
    EXPECT_FALSE(app->GetDocument()->CanUndo());
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

// Unlike DeleteToolpath, where a missing, empty or numeric id means all toolpaths, editing needs
// one operation, so the same three inputs are errors here. An id that matches nothing gets a
// different message.
TEST_F(ToolpathListCommands, EditWithoutAKnownIdFailsAndQueuesNothing)
{
    json_value numberId = json_value::MakeObject();
    numberId["UUID"].SetInt(5);
    struct Case {
        const char* why;
        json_value params;
        const wchar_t* message;
    };
    const Case cases[] = {
        {"no parameters", json_value(), L"Error|No toolpath ID to edit."},
        {"an empty id", WithId(""), L"Error|No toolpath ID to edit."},
        {"an id that is a number", numberId, L"Error|No toolpath ID to edit."},
        {"an id of no operation", WithId("MOP-none"), L"Error|Toolpath not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ui.ClearCalls();
        EXPECT_FALSE(app->ExecuteCommand("EditToolpath", c.params));
        EXPECT_EQ(ui.Messages(), std::vector<std::wstring>{c.message});
        EXPECT_EQ(app->QueuedCount(), 0);
    }
}

TEST_F(ToolpathListCommands, RenameAsksWithTheCurrentNameAndAnEmptyNameGivesTheDefaultBack)
{
    EXPECT_FALSE(app->ExecuteCommand("rename_toolpath"));
    EXPECT_FALSE(app->ExecuteCommand("rename_toolpath", WithId("MOP-none")));
    // Neither failure reaches the text prompt's result: a missing id and an unknown one are
    // reported in turn, each with its own message.
    EXPECT_EQ(ui.Messages(), (std::vector<std::wstring>{L"Error|No toolpath ID.", L"Error|Toolpath not found"}));

    ui.ClearCalls();
    ui.AnswerText(L"Roughing the lid");
    EXPECT_TRUE(app->ExecuteCommand("rename_toolpath", WithId(named->GetId())));
    const auto asked = ui.CallsOf(UiCallKind::Text);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, L"Enter new toolpath name");
    EXPECT_EQ(asked[0].caption, L"");
    EXPECT_EQ(asked[0].initial, L"Top Face");
    EXPECT_EQ(named->GetName(), L"Roughing the lid");
    EXPECT_TRUE(job->IsModified()) << "the name is saved with the job";

    // The rename above set the flag. Without clearing it, the check after Cancel could not tell
    // that nothing changed.
    job->ClearModified();
    ui.AnswerTextCancel();
    EXPECT_TRUE(app->ExecuteCommand("rename_toolpath", WithId(named->GetId()))) << "Cancel is no failure";
    EXPECT_EQ(named->GetName(), L"Roughing the lid");
    EXPECT_FALSE(job->IsModified());

    // An empty answer is not the same as Cancel: Cancel keeps the current name, while empty text
    // drops it and GetName() gives the default name.
    ui.AnswerText(L"");
    EXPECT_TRUE(app->ExecuteCommand("rename_toolpath", WithId(named->GetId())));
    EXPECT_EQ(named->GetName(), named->GetDefaultName());
    // The list is built from the job again after the rename. Row 0 is the first operation of the
    // first setup, shown as the setup's description in brackets followed by the operation's name.
    const std::vector<ToolpathRow> rows = ToolpathRows(*job);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].text, L" [" + job->GetSetup(0)->GetDescription() + L"]   " + named->GetDefaultName())
        << "the list shows the kind's name again";
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

TEST_F(ToolpathListCommands, RenameNamesTheCopyInTheSecondSetUpToo)
{
    // Finds the copy by the id it shares with the original, searching the second setup anew on
    // each call. Gives null when there is none, which is checked before the loop dereferences the
    // result.
    const auto bottomCopy = [&] {
        for (const auto& op : job->GetSetup(1)->GetOperations())
            if (op->GetId() == named->GetId()) return op;
        return std::shared_ptr<CMachineOp>();
    };
    ASSERT_TRUE(bottomCopy());
    // If both setups held the same object, the name checks on the copy would prove nothing.
    ASSERT_NE(bottomCopy(), named);
    // The new name has to come first, so that the empty answer really takes a name away from both
    // objects instead of leaving a default in place.
    for (const std::wstring& typed : {std::wstring(L"Lid face"), std::wstring()}) {
        SCOPED_TRACE(typed.empty() ? "the default name back" : "a new name");
        ui.AnswerText(typed);
        EXPECT_TRUE(app->ExecuteCommand("rename_toolpath", WithId(named->GetId())));
        const std::wstring expected = typed.empty() ? named->GetDefaultName() : typed;
        EXPECT_EQ(named->GetName(), expected);
        EXPECT_EQ(bottomCopy()->GetName(), expected) << "the list and the bottom program name it alike";
        const std::vector<ToolpathRow> rows = ToolpathRows(*job);
        // Rows follow the setups: 0 and 1 belong to the first, 2 and 3 to the second. Row 2 is
        // therefore the copy of the named operation.
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[2].text, L" [" + job->GetSetup(1)->GetDescription() + L"]   " + expected);
        EXPECT_EQ(unnamed->GetName(), unnamed->GetDefaultName()) << "another operation keeps its name";
    }
    EXPECT_TRUE(ui.ScriptErrors().empty());
}

}  // namespace

}  // namespace toolpath_list_commands_test
