// The dialogs the view commands open. A command names a dialog by its
// template, hands it a record filled with what the dialog shows and reads
// the record back after the user's answer. The editor's dialog code stands
// behind this seam in the program, a script in the tests.
#pragma once

// The data a command exchanges with one dialog; each dialog has its own.
struct CDialogRecord {
  virtual ~CDialogRecord() = default;
};

class CCommandDialogs {
 public:
  virtual ~CCommandDialogs() = default;
  // Runs the dialog of the template on record: IDOK (1) when the user
  // confirmed it (record then holds the choices), IDCANCEL (2) otherwise.
  virtual int RunDialog(const char* templateName, CDialogRecord* record) = 0;
};
