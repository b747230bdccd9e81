// One-shot commands that hand work to other parts of the editor: View
// Messages (both board editor windows) brings the message viewer forward
// with the design's messages, Apertures (the board window's photoplot
// menu) lets the user edit the design's aperture table beside the
// apertures the board needs, and Edit PADS Mapping File (both windows)
// opens the PADS name mapping file ("pads.ymp") of the first library
// directory in the suite's text editor.
#pragma once

#include "board/commands/pcb_tool.h"

// The message viewer's window to the top for the design (nothing without a
// message viewer connection); the window itself shows no list.
class PCBViewMessagesCommand : public PCBTool {
 public:
  explicit PCBViewMessagesCommand(PCBWindowCanvas* canvas) : PCBTool(canvas) {}

  void Execute() override;
};

// The apertures the board's items need on every layer (but the rule-check
// and ratsnest layers) gathered, beside a working copy of the design's
// aperture table (an empty one when the design has none), in the aperture
// dialog ("DLGAPERTURES"); OK gives the design the working copy, Cancel
// leaves its table as it was. The window is drawn again silently after.
class PCBAperturesCommand : public PCBTool {
 public:
  explicit PCBAperturesCommand(PCBWindowCanvas* canvas) : PCBTool(canvas) {}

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
