#include "app/missing_dialog_layout.h"

#include "rv/str.h"
#include "rv/translate_format.h"

MissingDialogLayout::MissingDialogLayout(const std::string& layout, const std::string& file)
    : std::runtime_error(WideToUtf8Copy(
          TranslateFormat("The dialog cannot open: its layout {} is missing from the image folder's {}", layout, file)))
{
}
