// The "Add Text" dialog ("DLGPTEXT"): the string the text tool places.
// The field opens with the string the tool holds, all of it selected; OK
// copies what the field holds into the tool's buffer, but only a string
// that is not empty and does not begin with a blank (a refused OK keeps the
// dialog open without a word, so the user simply corrects the text).
#pragma once

#include "board/dialogs/pcb_dialog.h"

class PCBAddTextDialog : public PCBDialog {
 public:
  static constexpr int kTextId = 301;
  // The help topic F1 opens.
  static constexpr int kHelpId = 4146;
  // The room of the caller's buffer: a text of up to 99 characters.
  static constexpr int kTextRoom = 100;
  // text: the caller's buffer of kTextRoom characters, read when the
  // dialog opens and filled by OK.
  explicit PCBAddTextDialog(char* text);
  int OnInitDialog() override;
  int OnButton(int id) override;

 private:
  char* m_text;
};

using AddTextDialog = PCBAddTextDialog;
