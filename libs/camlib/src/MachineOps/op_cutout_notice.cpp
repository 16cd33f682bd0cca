// What the cut-out tells the user it left undone.
#include "camlib/op_cutout.h"

#include "rv/translate_format.h"

namespace {

void AddSentence(std::wstring& notice, const std::wstring& sentence)
{
    if (!notice.empty()) notice += L"; ";
    notice += sentence;
}

}  // namespace

std::wstring CutoutNotice(const CutoutShortfalls& shortfalls)
{
    std::wstring notice;
    if (shortfalls.tooSmall > 0)
        AddSentence(notice, TranslateCount(shortfalls.tooSmall, "{} opening is too small for the cutter and is not cut",
                                           "{} openings are too small for the cutter and are not cut"));
    const CutoutLeftovers& left = shortfalls.leftUncut;
    if (left.slots > 0)
        AddSentence(notice, TranslateCount(left.slots,
                                           "{} slot or notch is too narrow for the cutter and is left uncut",
                                           "{} slots or notches are too narrow for the cutter and are left uncut"));
    if (left.sharpCorners > 0)
        AddSentence(notice, TranslateFormat(left.sharpCorners == 1
                                                ? "{} corner sharper than a right angle is left uncut {:.2f} mm deep "
                                                  "at its tip"
                                                : "{} corners sharper than a right angle are left uncut up to {:.2f} "
                                                  "mm deep at their tips",
                                            left.sharpCorners, left.deepestCorner));
    if (left.taperedEnds > 0)
        AddSentence(notice, TranslateFormat(left.taperedEnds == 1
                                                ? "{} tapered slot is left uncut {:.2f} mm short of its narrow end"
                                                : "{} tapered slots are left uncut up to {:.2f} mm short of their "
                                                  "narrow ends",
                                            left.taperedEnds, left.longestEnd));
    if (shortfalls.plungedPasses > 0)
        AddSentence(notice,
                    TranslateCount(shortfalls.plungedPasses,
                                   "{} pass is plunged into, not ramped: its contour is too short to carry the ramp",
                                   "{} passes are plunged into, not ramped: their contours are too short to carry "
                                   "the ramp"));
    return notice;
}
