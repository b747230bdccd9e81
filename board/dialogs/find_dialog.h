// "Find": the attribute criteria of the board view's find command, each
// an attribute name and the value the items to find must carry, and the
// two choices (select every match or the next one; clear the selection
// first). What was typed in the fields at the last OK is offered in the
// fields again by the next Find.
#pragma once

#include <string>

#include "board/dialogs/pcb_dialog.h"

class PCBAttribute;
class PCBAttributeList;

// The field texts of the last accepted OK, for the program's run.
std::string& FindPendingName();
std::string& FindPendingValue();

class FindDialog : public PCBDialog {
 public:
  static constexpr int kSelectAllId = 101;
  static constexpr int kSelectNextId = 102;
  static constexpr int kClearSelectionId = 201;
  static constexpr int kNameId = 301;
  static constexpr int kValueId = 302;
  static constexpr int kListId = 401;
  static constexpr int kAddId = 501;
  static constexpr int kChangeId = 502;
  static constexpr int kDeleteId = 503;
  static constexpr int kHelpId = 4171;
  // The fields hold at most this many characters.
  static constexpr int kTextSize = 100;

  // criteria, selectAll and clearSelection (not owned) are the command's
  // working copies. When the pending texts are set and the last criterion
  // is exactly them (case aside), it was added from the fields at the last
  // OK: it is taken off the list and offered as field text again.
  FindDialog(PCBAttributeList* criteria, int* selectAll, int* clearSelection);

  int OnInitDialog() override;
  int OnButton(int id) override;
  // The list reaches OnButton only with a selection change; the fields'
  // notifications clear their pending text.
  int OnCommand(int id, WPARAM wParam) override;

 private:
  // The fields' criterion appended: false after a refusal's warning.
  bool AddFromFields();
  // The name (upper-cased) and value typed; false after the warning for
  // an empty one.
  bool ReadFields(std::string* name, std::string* value);
  void FillList();
  void ShowStates();
  // The list refilled, no line selected, the pending texts cleared and
  // both fields emptied.
  void Reset();
  PCBAttribute* Selected() const;

  PCBAttributeList* m_criteria;
  int* m_selectAll;
  int* m_clearSelection;
  int m_selected = -1;
  // Set once OK was accepted: the fields' notifications then leave the
  // pending texts alone.
  bool m_accepted = false;
};
