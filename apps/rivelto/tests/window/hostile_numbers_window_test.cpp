// Numbers no tool, machine, material or toolpath can have (2e9, -1, 1e300,
// a number too large to be a double) in the files the program reads: a
// tools.json, a machine file and a job file named on the command line. The
// program starts, opens the job, and each dialog those numbers reach opens
// at once (the tool list, the machine list, each toolpath's dialog, the
// material list); each file is told about in one message that names it and
// the member.
#include "support/dialog_driver.h"
#include "support/flat_tool.h"
#include "support/recording_platform.h"
#include "support/startup_part_wait.h"
#include "support/typical_job.h"
#include "support/window_test_support.h"

#include "camlib/cam_setup.h"
#include "camlib/machine.h"
#include "camlib/machine_op.h"
#include "camlib/material.h"
#include "camlib/tool.h"
#include "camlib/tool_library.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/job_file.h"
#include "rv/json_value.h"
#include "rv/str.h"

#include <wx/msgdlg.h>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace hostile_numbers_window_test {

namespace {

using rivelto::test::AppWithWindow;
using rivelto::test::DialogAnswers;
using rivelto::test::PumpUntil;

// One number of a JSON text replaced by text that no writer of ours makes
// (an overflow such as 1e999): the placeholder, written as a double, put
// back as text.
std::string WithText(std::string json, const std::string& placeholder, const std::string& text)
{
    const std::size_t at = json.find(placeholder);
    EXPECT_NE(at, std::string::npos) << placeholder;
    if (at != std::string::npos) json.replace(at, placeholder.size(), text);
    return json;
}

std::string Compact(const json_value& json)
{
    std::string text;
    EXPECT_TRUE(json.ToCompactString(text));
    return text;
}

// A usable tool and three that are not: 2e9 flutes, a feed of -1, a
// diameter of 1e300. The usable one has a number of its own: the job's
// facing holds another tool #1, for which its dialog would offer (and name)
// the library's #1.
std::string HostileToolLibrary()
{
    json_value tools = json_value::MakeArray();
    const std::shared_ptr<CTool> goodTool = rivelto::test::FlatMM(5, 6.0);
    CTool& good = *goodTool;
    good.SetDescription(L"Good");
    tools.Append(good.ToJSON());
    json_value flutes = good.ToJSON();
    flutes["description"].SetString("Flutes");
    flutes["numFlutes"].SetInt(2000000000);
    tools.Append(flutes);
    json_value feed = good.ToJSON();
    feed["description"].SetString("Feed");
    feed["feedrate"].SetDouble(-1.0);
    tools.Append(feed);
    json_value diameter = good.ToJSON();
    diameter["description"].SetString("Diameter");
    diameter["diameter"].SetDouble(1e300);
    tools.Append(diameter);
    return Compact(tools);
}

// A machine with a travel of 1e300, 2e9 revolutions and a step of -1.
std::string HostileMachine()
{
    CMachine machine("hostile");
    machine.SetName("Hostile");
    json_value json = machine.ToJSON();
    json["x"].SetDouble(1e300);
    json["maxRPM"].SetInt(2000000000);
    json["roundRPM"].SetInt(-1);
    return Compact(json);
}

}  // namespace

class HostileNumbers : public ::testing::Test {
protected:
    // The typical job as a job file, its material's chip load 1e300, the
    // roughing's stepover 2e9 and its step down past a double; the facing
    // as it was.
    std::string HostileJob()
    {
        auto doc = std::make_shared<CRiveltoDoc>();
        const rivelto::test::TypicalJob typical = rivelto::test::SetUpTypicalJob(doc);
        json_value json;
        std::wstring error;
        EXPECT_TRUE(SerializeJob(json, json_archive_write, doc.get(), error)) << WideToUtf8Copy(error);
        json["material"]["chipload"].SetDouble(1e300);
        json_value& ops = json["machineOps"];
        EXPECT_EQ(ops.Size(), 2);
        for (int i = 0; i < ops.Size(); ++i) {
            std::string type;
            ops.At(i).Get("type").GetString(type, false);
            if (type == "face") continue;
            ops.At(i)["stepover"].SetDouble(2e9);
            ops.At(i)["stepdown"].SetDouble(987654.25);
        }
        std::string text;
        json.ToString(text);
        return WithText(text, "987654.25", "1e999");
    }

    // The message boxes shown, each as "title|message".
    std::vector<std::wstring> Messages() const { return boxes; }

    bool Settled() const { return start.app->QueuedCount() == 0 && !start.app->IsBusy(); }

    rivelto::test::ProgramImageFolder images;  // the dialogs' layouts
    std::vector<std::wstring> dialogs;  // every dialog's title, in order
    std::vector<std::wstring> boxes;
    DialogAnswers answers{[this](wxDialog& d) {
        dialogs.push_back(d.GetTitle().ToStdWstring());
        if (auto* box = dynamic_cast<wxMessageDialog*>(&d)) {
            boxes.push_back(box->GetTitle().ToStdWstring() + L"|" + box->GetMessage().ToStdWstring());
            return static_cast<int>(wxID_OK);
        }
        // Every other dialog is looked at and closed as it opens.
        d.CallAfter([&d] {
            if (d.IsModal()) d.EndModal(wxID_CANCEL);
            else d.Close();
        });
        return static_cast<int>(wxID_NONE);
    }};
    AppWithWindow start;
};

TEST_F(HostileNumbers, TheProgramStartsOpensTheJobAndItsDialogsWithOneMessagePerFile)
{
    start.MakeApp();  // the data and machines folders
    start.dir.Write("Rivelto/tools.json", HostileToolLibrary());
    start.dir.Write("Rivelto/machines/hostile.js", HostileMachine());
    const std::string jobPath = start.dir.Write("hostile.rvf", HostileJob());

    // The program's platform is not installed in a test: what the libraries
    // tell the user goes to the recording platform, which the first test of
    // the process that asks for it installs for them all.
    const auto began = std::chrono::steady_clock::now();
    camlib::test::RecordingPlatform& library = camlib::test::InstalledRecordingPlatform();
    library.messages.clear();
    rivelto::test::OpenWithStartupPart(start);  // which would replace a job opened before it
    const std::vector<std::wstring> libraryTold = library.messages;
    json_value open = json_value::MakeObject();
    open["filename"].SetString(jobPath);
    start.app->ExecuteCommand("open_rvf_file", open);
    ASSERT_TRUE(PumpUntil([&] { return Settled(); }, std::chrono::seconds(60)));
    const std::shared_ptr<CJob> job = start.app->GetDocument()->GetJob();

    // The tool list, the machine list, the material list and each toolpath
    // left in the job.
    for (const char* command : {"ListTools", "selectmachine", "selectmaterial"}) {
        SCOPED_TRACE(command);
        start.app->ExecuteCommand(command);
        EXPECT_TRUE(PumpUntil([&] { return Settled(); }, std::chrono::seconds(30)));
    }
    for (const auto& op : job->GetSetup(0)->GetOperations()) {
        json_value params = json_value::MakeObject();
        params["UUID"].SetString(op->GetId());
        start.app->ExecuteCommand("EditToolpath", params);
        EXPECT_TRUE(PumpUntil([&] { return Settled(); }, std::chrono::seconds(30)));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(60)) << "promptly, even under ASan";

    // One message for each file, naming it and the first number refused.
    std::vector<std::wstring> messages = Messages();
    ASSERT_EQ(messages.size(), 2u) << testing::PrintToString(messages);
    messages.insert(messages.end(), libraryTold.begin(), libraryTold.end());
    const auto told = [&](const std::string& file, const std::vector<std::wstring>& parts) {
        int found = 0;
        for (const std::wstring& message : messages) {
            if (message.find(ToWide(file)) == std::wstring::npos) continue;
            ++found;
            for (const std::wstring& part : parts) EXPECT_NE(message.find(part), std::wstring::npos) << part;
        }
        EXPECT_EQ(found, 1) << file;
    };
    told(start.DataFile("tools.json"), {L"3 tools", L"numFlutes is 2000000000"});
    told(start.DataFile("machines/hostile.js"), {L"x is 1e+300"});
    told(jobPath, {L"chipload is 1e+300", L"1 toolpath", L"stepdown is inf"});

    // What could be used is in use: the good tool, the file's job with the
    // document's own material, the facing without the roughing.
    EXPECT_LT(start.app->GetDocument()->GetMaterial().chipload, 1.0);
    ASSERT_EQ(job->GetSetup(0)->GetOperations().size(), 1u);
    EXPECT_EQ(std::string(job->GetSetup(0)->GetOperations()[0]->GetTypeName()), "face");
    EXPECT_TRUE(job->IsModified()) << "saving would drop what was left out: the user is asked first";
    EXPECT_NE(std::find(dialogs.begin(), dialogs.end(), L"Select Machine"), dialogs.end());
    EXPECT_NE(std::find(dialogs.begin(), dialogs.end(), L"Select Tool"), dialogs.end());
}

}  // namespace hostile_numbers_window_test
