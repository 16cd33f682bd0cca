#pragma once
// The one question before the open document gives way: closing the window
// and opening another file ask it alike, so that no way of leaving a job
// loses its unsaved changes without the user's word.
class CRivelto;

// What the user leaves the document for: the question names it.
enum class LeavingFor {
    Closing,  // the window closes: "Save changes before closing?"
    Opening   // another file replaces the part: "Save changes before opening another file?"
};

// When the document holds unsaved changes, asks whether to save them before
// what the user is doing (titled "Save Project"; "Save", "Don't Save",
// "Cancel") through the application's UI host. True when the document may be given up:
// nothing to save, "Don't Save", or "Save" and the job was written (the
// document is no longer modified). False, the document untouched, for
// "Cancel", for the question closed without an answer, and for a save that
// failed or was cancelled (a failure was told to the user). "Save" writes
// as "SaveJob" does, also from inside a running command. GUI thread only.
bool MayGiveUpDocument(CRivelto& app, LeavingFor reason);
