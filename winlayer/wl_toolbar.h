// The window layer's toolbar: a child window class of its own, "KSTVTBAR",
// that draws a row of 24 x 24 images on 32 x 30 push buttons with
// separators and child controls (combo box, edit field, scroll bar, static
// text), and answers the message numbers WM_USER+1 to WM_USER+25 with the
// meanings the system's common toolbar control gives them, so that the
// programs drive it the same way. `wlToolbar` makes one over a program's
// button table and finds, enables, disables, shows and hides its buttons by
// command; the menu mirrors its enables and disables to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/kernel/wintypes.h"
#include "platform/window/wintypes_ui.h"

// One button, separator or control, 20 bytes as the programs' tables hold it.
struct wlToolButton {
  std::int32_t bitmap;   // image index; a separator's or control's width
  std::int32_t command;  // WM_COMMAND id, the key of every look-up
  std::uint8_t state;    // wlToolState bits
  std::uint8_t style;    // wlToolStyle bits
  std::uint8_t reserved[2];
  std::uint32_t data;    // a control's extra style bits, then its window
  std::int32_t string;   // not read by the toolbar
};
static_assert(sizeof(wlToolButton) == 20, "the button record is 20 bytes");

namespace wlToolState {
constexpr std::uint8_t kChecked = 1, kPressed = 2, kEnabled = 4, kHidden = 8, kIndeterminate = 16;
}
namespace wlToolStyle {
constexpr std::uint8_t kSeparator = 1, kCheck = 2, kGroup = 4, kScrollBar = 8, kEdit = 16, kStatic = 32,
                       kComboBox = 64;
constexpr std::uint8_t kControl = kScrollBar | kEdit | kStatic | kComboBox;
}  // namespace wlToolStyle

// The messages of the toolbar window (wParam a command unless said).
namespace wlToolMsg {
constexpr UINT kEnable = 0x0400 + 1, kCheck = 0x0400 + 2, kPress = 0x0400 + 3, kHide = 0x0400 + 4,
               kIndeterminate = 0x0400 + 5;
constexpr UINT kIsEnabled = 0x0400 + 9, kIsChecked = 0x0400 + 10, kIsPressed = 0x0400 + 11,
               kIsHidden = 0x0400 + 12, kIsIndeterminate = 0x0400 + 13;
constexpr UINT kSetState = 0x0400 + 17, kGetState = 0x0400 + 18, kAddBitmap = 0x0400 + 19,
               kAddButtons = 0x0400 + 20, kInsertButton = 0x0400 + 21, kDeleteButton = 0x0400 + 22,
               kGetButton = 0x0400 + 23, kButtonCount = 0x0400 + 24, kCommandToIndex = 0x0400 + 25;
}  // namespace wlToolMsg

// Key notifications of the toolbar's fields, in the high word of WM_COMMAND.
namespace wlToolNote {
constexpr WORD kComboReturn = 0x204, kComboEscape = 0x205, kEditReturn = 0x304, kEditEscape = 0x305;
}

constexpr const char* kToolbarClassName = "KSTVTBAR";

// A toolbar window over owner with the images of bitmap resource bitmapId
// of instance and the buttons; null when it cannot be made.
HWND wlCreateToolbarWindow(HWND owner, DWORD style, UINT controlId, int imageCount, HINSTANCE instance,
                           UINT bitmapId, const wlToolButton* buttons, int buttonCount);

// Which record of a toolbar window holds client point x, y: its index for a
// button or a control (-1 for a control when buttonsOnly), a negative value
// over a separator, empty space or outside the row.
int wlToolbarHitTest(HWND toolbar, int x, int y, bool buttonsOnly);

class wlToolbar {
 public:
  // Over the program's button table: count records recordSize bytes apart,
  // each beginning with a wlToolButton (a program may follow it with data
  // of its own). The window takes the images of bitmap resource bitmapId
  // of the program's instance. Without a window the object stays out of
  // the table and the program runs without a toolbar.
  wlToolbar(UINT bitmapId, int imageCount, const wlToolButton* table, int count, UINT controlId, HWND parent,
            std::size_t recordSize = sizeof(wlToolButton));
  virtual ~wlToolbar();
  wlToolbar(const wlToolbar&) = delete;
  wlToolbar& operator=(const wlToolbar&) = delete;

  // A command of one of the toolbar's controls (high byte 0xA0), handed on
  // by the frame; the base toolbar has no controls of its own to serve.
  virtual void childCommand(UINT command, UINT code, HWND control);
  virtual int buttonCount() const { return m_count; }
  // Owner-drawn items of the toolbar's controls; the base draws none (0).
  virtual int drawItem(void* item);
  virtual int measureItem(void* item);

  // The first shown toolbar holding command greys or enables its button;
  // the window's answer, 0 when no toolbar holds it.
  static int disableCommand(UINT command);
  static int enableCommand(UINT command);
  // The record of this toolbar's table holding command, or null.
  const wlToolButton* findButton(UINT command) const;
  // Window height - 1: how far the frame moves its client area down.
  int layoutHeight() const;
  static void resizeAll();
  // Hidden and out of the table; relayout: the parent is sized again.
  void hide(int relayout);
  void show();
  bool isVisible() const;
  // Whether window, or its parent, is an edit field of a shown toolbar.
  static bool isToolbarEdit(HWND window);
  // The y of that toolbar: -1 plus (height - 1) of every toolbar above it.
  static int topOf(HWND toolbar);

  HWND window() const { return m_window; }
  HWND parent() const { return m_parent; }
  // The shown toolbars, top to bottom (an empty slot ends the table).
  static constexpr int kTableSize = 4;
  static wlToolbar* tableSlot(int i);

 private:
  const wlToolButton* record(int i) const;

  const unsigned char* m_table;
  int m_count;
  std::size_t m_recordSize;
  HWND m_window = nullptr;
  HWND m_parent;
  std::vector<HWND> m_edits;
};
