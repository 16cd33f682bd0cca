#include "commands/edit_changes_text.h"

#include "app/application.h"
#include "dialog_logic/dimension_check.h"
#include "ui/ui_host.h"

#include "rivelto/edit_changes.h"
#include "rivelto/job.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "rv/dimension.h"
#include "rv/json_geometry.h"
#include "rv/json_value.h"
#include "rv/str.h"
#include "rv/translate.h"
#include "rv/translate_format.h"

namespace {

// A length as the dialogs show it, in the display unit.
std::wstring DisplayLength(double mm, bool displayMM)
{
    Dimension length = Dimension::MM(mm);
    length.ConvertTo(displayMM ? 1 : 0);
    return DimensionFieldText(length);
}

}  // namespace

std::wstring EditChangesText(const EditChanges& changes, bool displayMM)
{
    std::wstring text;
    const auto line = [&text](const std::wstring& more) {
        if (!text.empty()) text += L"\n";
        text += more;
    };
    if (changes.madeOneSided) {
        std::wstring oneSided = TranslateText("The part does not fit the Quick Flip block any more: the job is now a "
                                              "3-Axis Job with its Top Setup only.");
        if (!changes.toolpathsRemoved.empty()) {
            oneSided += L"\n" + TranslateText("Toolpaths laid out for the block or the Bottom Setup, removed:");
            for (std::size_t i = 0; i < changes.toolpathsRemoved.size(); ++i)
                oneSided += (i == 0 ? L" \"" : L", \"") + changes.toolpathsRemoved[i] + L"\"";
        }
        line(oneSided);
    }
    if (changes.BlockReplaced()) {
        const std::wstring now = SizeText(*changes.blockNow, displayMM);
        const std::wstring users = SizeText(*changes.usersBlock, displayMM);
        line(changes.blockIsPart
                 ? TranslateFormat("The programs are now laid out on the part's own box, {}, not on your block of "
                                   "{}: program zero is at {}, the part's top. Give your block in Stock Dimensions "
                                   "before you cut from it.",
                                   ToNarrow(now), ToNarrow(users), ToNarrow(changes.zeroNow))
                 : TranslateFormat("The programs are now laid out on a block of {}, not on your block of {}: program "
                                   "zero is at {}. Give your block in Stock Dimensions before you cut from it.",
                                   ToNarrow(now), ToNarrow(users), ToNarrow(changes.zeroNow)));
    }
    for (const std::wstring& dropped : changes.selectionsDropped) line(dropped);
    if (changes.zeroMovedTo) {
        line(TranslateFormat("Program zero lay at a point of your own, which does not follow the part's new size or "
                             "place: it is now at {}.",
                             ToNarrow(*changes.zeroMovedTo)));
    }
    if (changes.depthReplaced) {
        if (!text.empty()) text += L"\n";
        text += TranslateText("The Max Depth you set,") + L" " + DisplayLength(*changes.depthReplaced, displayMM) +
                L", " + TranslateText("is deeper than the new stock: it is now") + L" " +
                DisplayLength(changes.depthNow, displayMM) + L".";
    }
    if (changes.blockResized && !changes.BlockReplaced()) {
        if (!text.empty()) text += L"\n";
        text += TranslateText("The stock block was resized with the part: the programs are laid out for a block of") +
                L" " + SizeText(*changes.blockResized, displayMM) + L".";
    }
    return text;
}

std::wstring SizeText(const Point& size, bool displayMM)
{
    return DisplayLength(size.x, displayMM) + L" × " + DisplayLength(size.y, displayMM) + L" × " +
           DisplayLength(size.z, displayMM);
}

void TellEditChanges(CRivelto& app, const EditChanges& changes)
{
    if (const std::wstring text = EditChangesText(changes, app.GetDisplayMM()); !text.empty()) app.ShowWarning(text);
}

bool MayDropToolpaths(UiHost& ui, const CJob& job)
{
    const std::vector<std::wstring> names = ToolpathNames(job);
    if (names.empty()) return true;
    std::wstring question = TranslateText("All existing toolpaths and setup will be deleted:");
    for (std::size_t i = 0; i < names.size(); ++i) question += (i == 0 ? L" \"" : L", \"") + names[i] + L"\"";
    question += L".  " + TranslateText("Continue?");
    return ui.AskYesNo(question, TranslateText("Warning"));
}

namespace {

json_value TextsToJSON(const std::vector<std::wstring>& texts)
{
    json_value list;
    list.SetArray();
    for (const std::wstring& text : texts) {
        json_value item;
        item.SetString(text);
        list.Append(item);
    }
    return list;
}

std::vector<std::wstring> TextsFromJSON(const json_value& list)
{
    std::vector<std::wstring> texts;
    if (!list.IsArray()) return texts;
    for (int i = 0; i < list.Size(); ++i) {
        std::wstring text;
        if (list.At(i).GetString(text, false)) texts.push_back(std::move(text));
    }
    return texts;
}

}  // namespace

json_value EditChangesToJSON(const EditChanges& changes)
{
    json_value json;
    json.SetObject();
    if (changes.depthReplaced) {
        json["depthReplaced"].SetDouble(*changes.depthReplaced);
        json["depthNow"].SetDouble(changes.depthNow);
    }
    if (changes.blockResized) json["blockResized"] = ToJSON(*changes.blockResized);
    if (changes.madeOneSided) json["madeOneSided"].SetBool(true);
    if (!changes.toolpathsRemoved.empty()) json["toolpathsRemoved"] = TextsToJSON(changes.toolpathsRemoved);
    if (changes.zeroMovedTo) json["zeroMovedTo"].SetString(*changes.zeroMovedTo);
    if (changes.usersBlock) json["usersBlock"] = ToJSON(*changes.usersBlock);
    if (changes.blockNow) {
        json["blockNow"] = ToJSON(*changes.blockNow);
        json["blockIsPart"].SetBool(changes.blockIsPart);
        json["zeroNow"].SetString(changes.zeroNow);
    }
    if (!changes.selectionsDropped.empty()) json["selectionsDropped"] = TextsToJSON(changes.selectionsDropped);
    return json;
}

EditChanges EditChangesFromJSON(const json_value& json)
{
    EditChanges changes;
    if (!json.IsObject()) return changes;
    double depth = 0.0;
    if (json.Get("depthReplaced").GetDouble(depth, false)) {
        changes.depthReplaced = depth;
        json.Get("depthNow").GetDouble(changes.depthNow, false);
    }
    Point size;
    if (json.Get("blockResized").GetPoint(size)) changes.blockResized = size;
    json.Get("madeOneSided").GetBool(changes.madeOneSided, false);
    changes.toolpathsRemoved = TextsFromJSON(json.Get("toolpathsRemoved"));
    std::wstring zero;
    if (json.Get("zeroMovedTo").GetString(zero, false)) changes.zeroMovedTo = zero;
    if (json.Get("usersBlock").GetPoint(size)) changes.usersBlock = size;
    if (json.Get("blockNow").GetPoint(size)) {
        changes.blockNow = size;
        json.Get("blockIsPart").GetBool(changes.blockIsPart, false);
        json.Get("zeroNow").GetString(changes.zeroNow, false);
    }
    changes.selectionsDropped = TextsFromJSON(json.Get("selectionsDropped"));
    return changes;
}
