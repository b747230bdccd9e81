// "Choose Net": one net out of a few candidates (the nets an area fill or
// a connection touches). The caller's cursor ends on the chosen net.
#pragma once

#include "board/dialogs/pcb_dialog.h"

class ItemIter;
class PCBItem;

class ChooseNetDialog : public PCBDialog {
 public:
  // nets: a cursor over the candidate nets (not owned); their list is
  // sorted by name in place when the dialog opens. preselect: the net whose
  // line opens selected (null: the first line).
  ChooseNetDialog(ItemIter* nets, PCBItem* preselect);

  int OnInitDialog() override;
  // "&Close" leaves the cursor on the net of the remembered line.
  int OnButton(int id) override;
  // The list remembers the line a selection change leaves; a double click
  // confirms as "&Close".
  int OnCommand(int id, WPARAM wParam) override;

 private:
  ItemIter* m_nets;
  PCBItem* m_preselect;
  int m_line = -1;
};
