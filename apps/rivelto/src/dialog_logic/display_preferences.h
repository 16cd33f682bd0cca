#pragma once
// The settings the preferences dialog (dialogs/prefs_dialog.h) edits, as a
// plain record read from and stored into the program's switches and the
// preferences store.
//
// | member              | kept in                                   | read when missing |
// |---------------------|-------------------------------------------|-------------------|
// | displayMM           | "DisplayMM"                               | false (inches)    |
// | showFullProgramZero | "ShowFullProgramZero" and the view switch | true              |
// | showGeometryEdges   | the edge-finding switch (memory only)     | on at every start |
// | showThickLines      | "DisplayThickLines"                       | true              |
//
// GUI thread only (the preferences store has no lock).
class Preferences;

struct DisplayPreferences {
    bool displayMM = false;            // lengths and feeds in millimetres, else inches
    bool showFullProgramZero = true;   // the full program-zero marker
    bool showGeometryEdges = true;     // polygon geometry built from now on finds its edge lines
    bool showThickLines = true;        // the view's lines 3 pixels wide, else 1
};

// The settings as they stand now.
DisplayPreferences ReadDisplayPreferences(Preferences& prefs);
// Stores every setting: the three preferences (created when missing), the
// view's full program-zero switch and the edge-finding switch. The view
// shows the change at its next redraw; geometry already built keeps its
// edges as they are.
void StoreDisplayPreferences(Preferences& prefs, const DisplayPreferences& values);
