#include "dialog_logic/arrange_target.h"

ArrangeDialogMemory& RememberedArrangeValues()
{
    static ArrangeDialogMemory memory;
    return memory;
}
