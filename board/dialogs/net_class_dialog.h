// "Edit Classes": the net classes of the autorouter rule set, each a name
// and a set of the set's nets. The dialog edits the rule set directly (the
// rule dialogs that open it hold a working copy); OK and Cancel only end it.
#pragma once

#include <string>

#include "board/dialogs/pcb_dialog.h"
#include "common/command_dialogs.h"

class PCBNetRules;

// The template the autorouter rule dialogs ask for.
inline constexpr const char kNetClassEditTemplate[] = "DLGEDCLASS";

// What the opening dialog hands over: the rule set it works on.
struct PCBNetClassEditRecord : CDialogRecord {
  PCBNetRules* rules = nullptr;
};

class NetClassEditDialog : public PCBDialog {
 public:
  static constexpr int kNetsId = 401;
  static constexpr int kClassesId = 402;
  static constexpr int kNameId = 301;
  static constexpr int kSelectAllId = 501;
  static constexpr int kClearAllId = 502;
  static constexpr int kAddId = 503;
  static constexpr int kChangeId = 504;
  static constexpr int kDeleteId = 505;
  static constexpr int kHelpId = 4186;

  // rules (not owned) holds the nets listed and the classes edited.
  explicit NetClassEditDialog(PCBNetRules* rules);

  int OnInitDialog() override;
  int OnButton(int id) override;
  // The class list reaches OnButton only with a selection change.
  int OnCommand(int id, WPARAM wParam) override;

  // A class of name from the nets selected in the net list, added to the
  // rule set; nothing when no (non-empty) net line is selected.
  void CreateClass(const char* name);

 private:
  void FillClasses();
  void ShowChosenClass();
  void UpdateButtons();
  // The selected class line into *name: false when none is selected.
  bool SelectedClass(std::string* name);

  PCBNetRules* m_rules;
};
