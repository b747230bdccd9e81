// Find (Edit menu) and the net highlight commands (View menu). Find
// selects the items whose attributes match the criteria the user gave,
// either every match at once or the next one after the previous find;
// the criteria and the dialog's two choices are kept for the next Find.
#pragma once

#include "board/commands/pcb_tool.h"
#include "board/model/attribute_list.h"
#include "common/command_dialogs.h"

// The texts the find command shows.
enum PCBFindCommandText : unsigned {
  PCB_FIND_TEXT_NONE_FOUND = 27415,  // "No object found matching criteria"
  PCB_FIND_TEXT_FOUND = 27416,       // "objects found matching criteria"
  PCB_FIND_TEXT_DONE = 27417,        // "Incremental search done"
  PCB_FIND_TEXT_HIGHLIGHT_NETS = 27490,  // "Highlight Nets"
};

// "FIND": the criteria (copies owned by the record, which the dialog
// edits: an attribute's name or key with a value pattern each), "C&lear
// current selection" and the choice of "&Select All" (set) over "Select
// Ne&xt". IDOK when the user started the search.
struct PCBFindRecord : CDialogRecord {
  static constexpr const char* kTemplate = "FIND";
  PCBAttributeList criteria;
  int clearSelection = 0;
  int selectAll = 0;
};

// What the last Find used, for the program's whole run: no criteria, and
// both choices clear, at start.
PCBAttributeList& FindCriteria();
extern int FindClearSelection;
extern int FindSelectAll;
// FindCriteria becomes copies of the attributes of criteria (null: none);
// the old ones are deleted.
void SetFindCriteria(const PCBAttributeList* criteria);

class PCBFindCommand : public PCBTool {
 public:
  // The status text it leaves stays after the command.
  explicit PCBFindCommand(PCBWindowCanvas* canvas);
  // The find dialog; on OK every match (FindSelectAll) or the next one.
  void Execute() override;
  // The selection grows by every item the criteria match; the count of
  // matches goes to the status bar (27415 for none).
  void FindAll();
  // The next match after the first selected item, not selected yet, joins
  // the selection and the view centres on it; once the search went round
  // the board without one, "Incremental search done" is shown.
  void FindNext();

 private:
  void EmptySelection();
};

// "Highlight &Net(s)" (mode 1) and "Clear &Highlights" (mode 0).
class PCBHighlightNetsCommand : public PCBTool {
 public:
  PCBHighlightNetsCommand(PCBWindowCanvas* canvas, int mode);
  // Mode 1: the selected nets, or when none is selected the nets the user
  // ticks in "Select Nets", become the highlighted ones; mode 0 clears
  // every highlight. Either way the selection ends empty.
  void Execute() override;

  const int mode;
};
