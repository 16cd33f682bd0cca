#pragma once
// The saved defaults of each kind of toolpath operation: the parameters the
// user last confirmed in that kind's dialog, so that the next operation of
// the kind starts from them. Each kind's object is a member of the top level
// of the preferences document (config.json), beside "GLOBAL_PREFS", under
// the kind's key ("roughDefaults", "faceDefaults", ...), holding exactly the
// operation's ToJSON.
//
// A toolpath command loads the defaults into a fresh operation before its
// dialog opens and saves them once the user pressed OK. The store is
// written to the file at its next save. GUI thread only.
class CMachineOp;
class Preferences;

// Fills the operation from its kind's saved defaults and gives it a new id,
// so that it never shares the id of the operation that was saved, and no
// picks: the contours and drilling positions of the operation saved are
// left out. The result is the operation's FromJSON (false when nothing was
// saved).
// Looking up a kind with no defaults leaves nothing in the written file.
bool LoadOperationDefaults(Preferences& prefs, CMachineOp& op);
// Stores a copy of the operation's parameters as its kind's defaults; true.
bool SaveOperationDefaults(Preferences& prefs, const CMachineOp& op);
