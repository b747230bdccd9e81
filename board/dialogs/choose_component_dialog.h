// "Choose Component": one line per component of the caller's list
// ("REFDES, TYPE_NAME", sorted), the reference designator typed or taken
// from the line chosen; OK makes the component of that designator the
// chosen one.
#pragma once

#include "board/dialogs/pcb_dialog.h"

class PCBComponent;
class PCBItemList;

class ChooseComponentDialog : public PCBDialog {
 public:
  // components: the candidates (not owned).
  explicit ChooseComponentDialog(PCBItemList* components);

  int OnInitDialog() override;
  int OnButton(int id) override;
  int OnCommand(int id, WPARAM wParam) override;

  // After OK: the component of the list whose REFDES equals the typed
  // designator (without case); null when none does.
  PCBComponent* chosen = nullptr;

 private:
  // The first component of the list with a non-empty REFDES equal to
  // refdes without case; null when none.
  PCBComponent* Find(const char* refdes) const;
  // The designator of the line selected into the edit box.
  void TakeSelectedLine();

  PCBItemList* m_components;
};
