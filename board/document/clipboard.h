// Board items between documents and between running board editors, as the
// clipboard's text: the board file's own records (the source's layer
// table, the footprint and package definitions when a component goes
// along, the items, then the nets). A copy writes them to a temporary file
// and puts the whole file on the clipboard; a paste writes the clipboard's
// text to a temporary file and reads it back record by record.
//
// One object serves one copy or one paste and is made on the stack: it
// goes with its temporary file and any memory block still its own.
#pragma once

#include <cstddef>

#include "board/model/pcb_item_list.h"
#include "board/render/clipboard_port.h"
#include "platform/window/window.h"

class CManagedFile;
class PCBDesign;
class PCBWindowCanvas;

// What a paste answers besides 0, -1 and a record reader's code.
enum PCBPasteMessage : unsigned {
  // "Can't paste; Layer definitions of source and destination are
  // mismatched." (clipboard.kres), titled 27000.
  BOARD_MSG_PASTE_LAYERS_MISMATCHED = 27026,
};

class PCBClipboard {
 public:
  // Nothing is opened or made yet.
  PCBClipboard() = default;
  // Closes and removes the temporary file, frees a block still held.
  ~PCBClipboard();
  PCBClipboard(const PCBClipboard&) = delete;
  PCBClipboard& operator=(const PCBClipboard&) = delete;

  // Puts items (copies of source's items) on the clipboard for window (the
  // view's): 0; -1 for a null argument, when no temporary file can be made
  // or no memory block had (never a copy claimed that was not made); else
  // the writer's or the clipboard's failure code.
  int Copy(PCBDesign* source, HWND window, PCBItemList* items);
  // Reads the clipboard's text into new items appended to items, the
  // footprint and package definitions it brings into scratch (which
  // borrows target's layer table meanwhile; a definition target has or
  // loads itself goes there as target's copy). 0; -1 for a null argument
  // or a header line without a word; TakeFromClipboard's code; 27026 when
  // a layer of the text is missing from target or is of another kind
  // (nothing read then); else the first record reader's code (the items
  // read before it stay, the one it failed on goes).
  int Paste(PCBDesign* target, HWND window, PCBItemList* items, PCBDesign* scratch);

  // Opens the temporary file and writes the clipboard text of items from
  // source: 0, -1 when no file opens, else the writer's code.
  int WriteSelection(PCBDesign* source, PCBItemList* items);
  // The open file's length (0 when none is open).
  long FileSize();
  // A zero-filled movable block of bytes, held locked: 0 (also for 0
  // bytes); -1 when a block is held already, or when none can be had.
  int AllocTransfer(std::size_t bytes);
  // 0 without a block or once it is unlocked; -1 otherwise.
  int UnlockTransfer();
  // Unlocks and frees the block: 0 (also without one), -1 on a failure.
  int FreeTransfer();
  // Hands the held block to the clipboard as CF_TEXT for window: 0 when
  // every step succeeded (the clipboard owns the block then), 1 when one
  // failed, -1 without a block or window.
  int PutOnClipboard(HWND window);
  // The clipboard's CF_TEXT into the temporary file: 0; -1 when a block is
  // held or there is no window; 1 when the clipboard could not be opened
  // or closed, holds no text, or the text could not be written.
  int TakeFromClipboard(HWND window);
  // Opens the temporary file and writes text: 0; -1 when it is open
  // already or cannot be opened; else the writer's code.
  int WriteTextToFile(const char* text);

  // The temporary file's path ("" before one is made).
  const char* GetFilePath() const;

  // The window a canvas draws into (its view's).
  static HWND WindowOf(PCBWindowCanvas* canvas);

 private:
  // Opens the temporary file afresh: 0 or -1.
  int OpenFile();

  CManagedFile* m_file = nullptr;
  HGLOBAL m_block = nullptr;
  char* m_locked = nullptr;
};

// The clipboard the canvas's cut and copy reach: installed while it lives.
class PCBClipboardService : public PCBClipboardPort {
 public:
  PCBClipboardService();
  ~PCBClipboardService() override;
  PCBClipboardService(const PCBClipboardService&) = delete;
  PCBClipboardService& operator=(const PCBClipboardService&) = delete;

  int PutItems(PCBWindowCanvas* canvas, PCBItemList* items) override;

 private:
  PCBClipboardPort* m_previous = nullptr;
};
