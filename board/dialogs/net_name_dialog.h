// "Connection": the name of the net a new connection makes, refused while
// a net of the design already has it. The box "Temporarily Suppress This
// Dialog" clears the caller's ask flag.
#pragma once

#include <cstdint>

#include "board/dialogs/pcb_dialog.h"

class PCBDesign;

class NetNameDialog : public PCBDialog {
 public:
  // name: the caller's buffer of size bytes, shown and, on OK, rewritten;
  // design: searched for the name; ask: the caller's flag, set to 0 when
  // the box is ticked at OK (null: none).
  NetNameDialog(char* name, int size, PCBDesign* design, std::int32_t* ask);

  int OnInitDialog() override;
  int OnButton(int id) override;

 private:
  char* m_name;
  int m_size;
  PCBDesign* m_design;
  std::int32_t* m_ask;
};
