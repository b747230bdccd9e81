// The string list dialog ("DLGSTRS"): edits a list of texts in place with
// Add, Change and Delete. The list box shows the texts and one empty line
// after them (selecting it appends). Derived dialogs refine the two checks:
// CheckString for a text about to enter the list, CheckAll before OK
// closes the dialog.
#pragma once

#include <string>
#include <vector>

#include "board/dialogs/pcb_dialog.h"

class StringListDialog : public PCBDialog {
 public:
  static constexpr int kLabelId = 601;
  static constexpr int kTextId = 301;
  static constexpr int kListId = 401;
  static constexpr int kAddId = 501;
  static constexpr int kChangeId = 502;
  static constexpr int kDeleteId = 503;
  // "This entry is already in the list": a text equal to a listed one,
  // letter case aside.
  static constexpr unsigned kAlreadyListedText = 1011;
  // The longest text taken from the field.
  static constexpr int kMostText = 99;

  // texts: the caller's list, changed in place (also when the dialog is
  // cancelled: each Add, Change and Delete takes effect at once).
  StringListDialog(std::vector<std::string>* texts, const std::string& label, const std::string& caption);

  int OnInitDialog() override;
  // Only OK, Cancel, a selection change of the list and the buttons 501 to
  // 507 are acted on; every other command is ignored.
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;

  // 0 lets OK close the dialog; anything else keeps it open.
  virtual int CheckAll();
  // 0 lets text enter the list; otherwise the string-table id of the
  // warning that refuses it.
  virtual int CheckString(const char* text);

  // The line selected last (-1: none yet).
  int Selected() const { return m_selected; }

 private:
  void SelectLine(int index);
  int AddString(int place);
  int ChangeString(int index);
  int DeleteString(int index);
  // The field's text (at most kMostText characters).
  std::string FieldText();
  // Whether text equals a listed text other than the one at except
  // (letter case aside).
  bool IsListed(const std::string& text, int except) const;
  int TextCount() const { return static_cast<int>(m_texts->size()); }

  std::vector<std::string>* m_texts;
  std::string m_label;
  std::string m_caption;
  int m_selected = -1;
};
