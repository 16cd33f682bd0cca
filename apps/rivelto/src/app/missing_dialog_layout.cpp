#include "app/missing_dialog_layout.h"

#include "rv/str.h"
#include "rv/translate.h"

MissingDialogLayout::MissingDialogLayout(const std::string& layout, const std::string& file)
    : std::runtime_error(WideToUtf8Copy(TranslateText("The dialog cannot open: its layout ")) + layout +
                         WideToUtf8Copy(TranslateText(" is missing from the image folder's ")) + file)
{
}
