// "Parameters" (DLGPARAM): the named values of the current stimulus
// library, listed as "NAME = VALUE". A definition typed into 301 is saved
// (101) as a new parameter or in place of the one of that name; Delete
// (102) marks the selected one deleted; Apply (103) shows the changes in
// the plot windows; OK keeps everything, Cancel puts the list back as it
// was when the dialog opened (applied changes too).
//
// The dialog records nothing; while a command file plays it is not shown
// and changes nothing.
#pragma once

#include <string>

#include "zovad/dialogs/cmd_dialog.h"

class stimLibrary;

class stimParamDialog : public CCmdDialog {
 public:
  static constexpr int kDefinition = 301;
  static constexpr int kList = 401;
  static constexpr int kSave = 101;
  static constexpr int kDelete = 102;
  static constexpr int kApply = 103;
  // The definition's room: at most this many characters.
  static constexpr int kDefinitionRoom = 127;

  // Changed states.
  static constexpr int kUnchanged = 0;
  static constexpr int kChanged = 1;  // since the last Apply
  static constexpr int kApplied = 2;

  // Begins an edit of library's parameters (their backup taken).
  explicit stimParamDialog(stimLibrary& library);
  // A changed state other than 0 steps the change counter and repaints
  // the library's plot windows.
  ~stimParamDialog() override;

  int changedState() const { return m_changed; }
  int entryCount() const { return m_entries; }
  int selectedIndex() const { return m_selected; }

  int OnInitDialog() override;
  int OnButton(int id) override;
  int OnControl(int id, int code, LPARAM lParam) override;

 private:
  // Saves the definition in 301: true when it was saved.
  bool save();
  void remove();
  void apply();
  void forgetSelection();
  // The text of list line index, whatever its length.
  std::string lineText(int index);
  // The list line showing the parameter named name, or -1.
  int lineOf(const std::string& name);

  stimLibrary& m_library;
  int m_entries = 0;
  int m_changed = kUnchanged;
  int m_selected = -1;
  std::string m_buffer;
  bool m_wasModified = false;
};

// The name a list line shows ("X = 1" gives "X").
std::string stimParamLineName(const std::string& line);
