#include "commands/edit_changes_text.h"

#include "app/application.h"
#include "dialog_logic/dimension_check.h"

#include "rivelto/edit_changes.h"

#include <cstddef>
#include "rv/dimension.h"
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
    for (const std::wstring& dropped : changes.selectionsDropped) line(dropped);
    if (changes.zeroMovedTo) {
        line(TranslateFormat("Program zero lay at a point of your own, which does not follow the part's new size or "
                             "place: it is now at {}.",
                             ToNarrow(*changes.zeroMovedTo)));
    }
    if (changes.depthReplaced) {
        if (!text.empty()) text += L"\n";
        text += TranslateText("The Max Depth you set,") + L" " + DisplayLength(*changes.depthReplaced, displayMM) +
                L", " + TranslateText("is deeper than the new stock: it is now the stock's height,") + L" " +
                DisplayLength(changes.depthNow, displayMM) + L".";
    }
    if (changes.blockResized) {
        if (!text.empty()) text += L"\n";
        const Point& size = *changes.blockResized;
        text += TranslateText("The stock block was resized with the part: the programs are laid out for a block of") +
                L" " + DisplayLength(size.x, displayMM) + L" × " + DisplayLength(size.y, displayMM) + L" × " +
                DisplayLength(size.z, displayMM) + L".";
    }
    return text;
}

void TellEditChanges(CRivelto& app, const EditChanges& changes)
{
    if (const std::wstring text = EditChangesText(changes, app.GetDisplayMM()); !text.empty()) app.ShowWarning(text);
}
