// Two one-shot commands both board editor windows share: View Messages
// brings the message viewer forward with the design's messages, and Edit
// PADS Mapping File opens the PADS name mapping file ("pads.ymp") of the
// first library directory in the suite's text editor.
#pragma once

#include "board/commands/pcb_tool.h"

// The message viewer's window to the top for the design (nothing without a
// message viewer connection); the window itself shows no list.
class PCBViewMessagesCommand : public PCBTool {
 public:
  explicit PCBViewMessagesCommand(PCBWindowCanvas* canvas) : PCBTool(canvas) {}

  void Execute() override;
};

// Does its work as it is made: with the first directory of LIBPATH as the
// current directory (when LIBPATH names one), "pads.ymp" is opened in the
// text editor, so that the relative name is found there; the current
// directory is put back afterwards.
class PCBEditPadsMapCommand : public PCBTool {
 public:
  explicit PCBEditPadsMapCommand(PCBWindowCanvas* canvas);
};
