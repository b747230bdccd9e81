// "Select Nets": a multiple selection over nets the caller lists, kept in
// the caller's flags, one per net in list order.
#pragma once

#include <cstdint>
#include <string>

#include "board/dialogs/pcb_dialog.h"

class PCBItemList;

class SelectNetsDialog : public PCBDialog {
 public:
  // nets: the nets to list (not owned); flags: one per net, non-zero for a
  // line that opens selected, rewritten on OK (0 or 1); title: the caption
  // in place of "Select Nets" (null: none).
  SelectNetsDialog(PCBItemList* nets, std::int32_t* flags, const char* title);

  int OnInitDialog() override;
  int OnButton(int id) override;

 private:
  void UpdateButtons();

  PCBItemList* m_nets;
  std::int32_t* m_flags;
  std::string m_title;
  bool m_hasTitle;
};
