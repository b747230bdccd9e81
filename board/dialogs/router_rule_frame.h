// The frame the autorouter rule dialogs share: the choice of nets or a net
// class a "Set" button applies to, the list of the dialog's rules with
// Delete, the class editor, the working copies handed to the dialogs one
// dialog opens, and the replace-then-add pattern of the "Set" buttons.
//
// Every rule dialog edits a working copy of the board's rule set and makes
// its changes to that copy at once, button by button; the command that
// opened the first dialog decides what becomes of the copy. A dialog opened
// from another runs over a copy of its opener's set, which the opener takes
// back on OK and drops on Cancel.
//
// The net list (402) takes a typed filter (edit 601): a pattern with
// wildcards selects the nets it matches ("R*": R1, R2, R10), a plain name
// moves the list to the first net that begins with it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/dialogs/list_filter.h"
#include "board/dialogs/pcb_dialog.h"
#include "common/command_dialogs.h"

class PCBDesign;
class PCBNetRules;
class PCBRule;
class PCBUnits;

// The templates of the rule dialogs, by which the commands and the dialogs
// ask for one another.
inline constexpr const char kRouterSetupTemplate[] = "DLGQDTSETUP";
inline constexpr const char kRouterNetRulesTemplate[] = "DLGQDTNETRULES";
inline constexpr const char kRouterAdvTemplate[] = "DLGQDTADV";
inline constexpr const char kRouterHybTemplate[] = "DLGQDTHYB";
inline constexpr const char kRouterDfmTemplate[] = "DLGQDTDFM";
inline constexpr const char kRouterFstTemplate[] = "DLGQDTFST";
inline constexpr const char kRouterDelayTemplate[] = "DLGQDTFSTDELAY";
inline constexpr const char kRouterNoiseTemplate[] = "DLGQDTFSTNOISE";
inline constexpr const char kRouterParallelTemplate[] = "DLGQDTFSTPARALLEL";

// What a rule dialog runs over: the board (its layers, padstacks and
// units), the rule set it edits (a working copy, not owned) and the
// program's dialogs, through which it opens the other rule dialogs and the
// class editor.
struct PCBRouterRuleRecord : CDialogRecord {
  PCBDesign* design = nullptr;
  PCBNetRules* rules = nullptr;
  CCommandDialogs* dialogs = nullptr;
};

// The rule dialogs' messages (router_rule_frame.kres).
enum PCBRouterRuleMessage : int {
  BOARD_MSG_RULE_NOT_FOUND = 10465,   // "Incomplete rule specification, cannot find"
  BOARD_MSG_NAME_TOO_LARGE = 10476,   // "Name too large for buffer"
};

class PCBRouterRuleDialog : public PCBDialog, public ListFilter {
 public:
  // The common controls; a dialog without one of them simply lacks it.
  static constexpr int kNetsRadioId = 101;
  static constexpr int kClassRadioId = 102;
  static constexpr int kRulesId = 401;
  static constexpr int kNetsId = 402;
  static constexpr int kClassesId = 403;
  static constexpr int kSelectAllId = 501;
  static constexpr int kClearAllId = 502;
  static constexpr int kEditClassesId = 504;
  static constexpr int kDeleteId = 505;
  static constexpr int kNetFilterId = 601;

  // Statement texts are made in a buffer of this size.
  static constexpr int kStatementSize = 1024;
  // The text that sets every list's horizontal extent.
  static const char kExtentSample[];

  // A dialog of templateName showing and making the rules of category;
  // record's pointers are not owned and outlive the dialog.
  PCBRouterRuleDialog(const PCBRouterRuleRecord& record, const char* templateName, int helpId, int category);
  ~PCBRouterRuleDialog() override;

  // The common controls filled: the nets, the classes and the rules, the
  // lists' extents, "Net(s)" chosen and the select buttons in step. A
  // dialog's own OnInitDialog sets its controls, then calls this.
  int OnInitDialog() override;
  // The common buttons (and the lists' selection changes); 1 for OK and
  // Cancel, which only close. A dialog hands the ids it does not know here.
  int OnButton(int id) override;
  // The filter edit's changes and the selection changes of 401, 402 and
  // 403 (which act as their buttons); the rest to the dialog base.
  int OnCommand(int id, WPARAM wParam) override;

  // --- what the dialogs build on
  PCBNetRules* Rules() const { return m_rules; }
  PCBDesign* Design() const { return m_design; }
  CCommandDialogs* Dialogs() const { return m_dialogs; }
  // The board's units, or the installed ones without a board.
  PCBUnits& Units() const { return DesignUnits(m_design); }
  static PCBUnits& DesignUnits(PCBDesign* design);
  int Category() const { return m_category; }

  // The value controls back to their defaults, before a rule is loaded.
  virtual void ResetValues() {}
  // A rule of the category chosen in 401, after ResetValues: its values
  // into the dialog's controls.
  virtual void LoadRule(const PCBRule& rule) { (void)rule; }

  // Whether "Net(s)" is chosen.
  bool NetsChosen();
  // The selected nets' names in list order.
  std::vector<std::string> SelectedNets();
  // The class selected in 403 into *name: false when none is.
  bool SelectedClass(std::string* name);

  // Builds the rule of a "Set" button for one target: kind PCB_RULE_NET or
  // PCB_RULE_CLASS and the net or class name; null makes none.
  using RuleMaker = std::function<std::unique_ptr<PCBRule>(int kind, const std::string& name)>;
  // Replace-then-add: for each selected net (with "Net(s)" chosen), else
  // for the selected class (none: nothing), removes the rules of paramId
  // of that kind naming the target on layer, then appends make's rule.
  // 401 is refilled afterwards. The number of targets.
  int ReplaceThenAdd(int paramId, const char* layer, const RuleMaker& make);
  // The targets as ReplaceThenAdd sees them, each once: (kind, name).
  std::vector<std::pair<int, std::string>> Targets();

  // Runs the dialog of templateName over a copy of this dialog's rule
  // set; on OK takes it back: everything, net classes included, or only
  // the settings and rules. IDOK or IDCANCEL.
  int OpenSubDialog(const char* templateName, bool withClasses);

  // Refills 401 with the category's statements in rule-list order.
  void FillRules();
  // Refills 402 from the rule set's exported nets, 403 from its classes
  // (a dialog with a second class list refills that too).
  void FillNets();
  virtual void FillClasses();
  // Select All and Clear All after the net list's selection changed.
  void UpdateSelectButtons();
  // Gives list box id the extent of the sample text.
  void WidenList(int id);

  // --- the net list's typed filter
  int FilterEditId() override { return kNetFilterId; }
  int FilterListId() override { return kNetsId; }
  DlgListEntry* FilterEntries() override;
  int FilterEntryCount() override;
  // The matching nets become the list's selection.
  void ShowFilterSelection(DlgListEntry* entries, int count) override;

 protected:
  // Chooses nets or a class as a "Set" target.
  virtual void ChooseNets();
  virtual void ChooseClass();

 private:
  // Delete (505) of the rule on the selected line of 401.
  void DeleteRule();
  // The rule on the line of 401 selected: its target shown, then loaded.
  void ShowRule();
  // Edit Classes (504) over a copy of the set.
  void EditClasses();
  // The typed filter's text changed.
  void ApplyFilter();

  PCBDesign* m_design;
  PCBNetRules* m_rules;
  CCommandDialogs* m_dialogs;
  int m_category;
  // The net list's names, for the filter.
  std::vector<std::string> m_netNames;
  std::vector<DlgListEntry> m_netEntries;
};
