/*
 * Finds the document's relief by a checked cast, which gives null for other geometry, and converts
 * the save dialog's wide path to UTF-8.
 */
#include "commands/relief_export.h"

#include "ui/ui_host.h"

#include "rivelto/document.h"
#include "rivelto/relief_model.h"
#include "rv/str.h"
#include "rv/translate.h"

std::shared_ptr<rvReliefModel> DocumentRelief(const CRiveltoDoc* doc)
{
    return doc ? std::dynamic_pointer_cast<rvReliefModel>(doc->GetGeometry()) : nullptr;
}

std::string AskReliefFile(UiHost& ui, const std::wstring& wildcard)
{
    return WideToUtf8Copy(ui.AskSaveFile(TranslateText("Select a file"), L"", L"", wildcard));
}
