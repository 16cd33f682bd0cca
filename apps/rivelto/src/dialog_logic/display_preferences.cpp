#include "dialog_logic/display_preferences.h"

#include "app/app_version.h"
#include "app/preferences.h"
#include "view_core/shape_builders.h"

namespace {

constexpr const char* kShowFullProgramZero = "ShowFullProgramZero";

}  // namespace

DisplayPreferences ReadDisplayPreferences(Preferences& prefs)
{
    DisplayPreferences values;
    prefs.GetBool(kShowFullProgramZero, values.showFullProgramZero);  // stays true when missing
    values.showGeometryEdges = GetShowGeometryEdges();
    values.showThickLines = GetDisplayThickLines(prefs);
    values.displayMM = GetDisplayMM(prefs);
    return values;
}

void StoreDisplayPreferences(Preferences& prefs, const DisplayPreferences& values)
{
    prefs.SetBool(kShowFullProgramZero, values.showFullProgramZero);
    SetShowFullProgramZero(values.showFullProgramZero);
    SetShowGeometryEdges(values.showGeometryEdges);
    SetDisplayThickLines(prefs, values.showThickLines);
    SetDisplayMM(prefs, values.displayMM);
}
