#pragma once
// The tools one set-up's program changes to, told apart by their numbers
// only: the machine's tool changer knows a tool by its number, so two
// different cutters under one number in one program cut with whichever the
// machine holds. Before a program is saved the user is told of every such
// number and asked whether to save it all the same.
//
// GUI thread (the question); the search itself is a pure function.
#include <memory>
#include <string>
#include <vector>

class CMachineOp;
class CTool;
class UiHost;
class cam_setup;

// One tool number that the program gives to different cutters: each
// different cutter with the first toolpath that uses it, in program order.
struct ToolNumberClash {
    int number = 0;
    struct Use {
        std::shared_ptr<CMachineOp> op;
        std::shared_ptr<CTool> tool;
    };
    std::vector<Use> uses;  // two or more
};

// The numbers that the set-up's program (its enabled, ticked operations, in
// list order) gives to more than one cutter (SameCutter of
// app/library_tool.h), in the order their first use comes.
std::vector<ToolNumberClash> FindToolNumberClashes(const cam_setup& setup);

// The question for the clashes of the program of the set-up named
// setupName: every number with the toolpaths and the tools it stands for.
std::wstring ToolNumberClashQuestion(const std::vector<ToolNumberClash>& clashes, const std::wstring& setupName);

// True when the set-up's program holds no such number, or when the user,
// asked, wants it saved all the same.
bool ConfirmProgramToolNumbers(UiHost& ui, const cam_setup& setup, const std::wstring& setupName);
