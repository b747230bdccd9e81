// Where the canvas's cut and copy send their items: the board clipboard of
// the document layer, which the canvas cannot see. The document layer
// installs it once, as it installs the board canvas; a canvas without it
// refuses to cut or copy and says so, never claiming a copy it did not make.
#pragma once

#include "board/model/pcb_item_list.h"

class PCBWindowCanvas;

// The message a refused cut or copy shows (clipboard_port.kres), titled
// with the program's name (27000).
enum PCBClipboardMessage : unsigned {
  BOARD_MSG_CLIPBOARD_REFUSED = 27025,  // "Cannot put the selection on the clipboard."
};

class PCBClipboardPort {
 public:
  virtual ~PCBClipboardPort() = default;
  // Puts items (copies the canvas owns, moved so that their lower-left
  // corner lies at the origin) on the clipboard of canvas's window as the
  // board's text: 0, else the failure's code (non-zero), already shown.
  virtual int PutItems(PCBWindowCanvas* canvas, PCBItemList* items) = 0;
};

// Installs port (not owned; null: none) and answers the one installed
// before.
PCBClipboardPort* SetClipboardPort(PCBClipboardPort* port);
// The installed port, null when none is.
PCBClipboardPort* GetClipboardPort();
