#include "commands/edit_changes_text.h"

#include "app/application.h"
#include "dialog_logic/dimension_check.h"

#include "rivelto/edit_changes.h"
#include "rv/dimension.h"
#include "rv/translate.h"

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
    if (changes.depthReplaced) {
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
