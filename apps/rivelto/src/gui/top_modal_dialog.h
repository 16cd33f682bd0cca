#pragma once
// The dialog of the program that is shown modally now, if any. GUI thread
// only.

class wxDialog;

// The newest top-level dialog that is shown, modal and not being deleted;
// null when there is none.
wxDialog* TopModalDialog();
