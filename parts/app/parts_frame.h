// The model editor's main frame: the top-level MDI frame of class
// "ZirarAva" whose client holds the part window and the plot windows, with
// the toolbar above and the status line below the client. It routes every
// menu command to the dispatcher, keeps its place and size in the ini file
// (section "Varad BORDER") and carries the program's caption.
#pragma once

#include "winlayer/wl_frame.h"

class ptMenu;

// The frame's window class; a second start of the program looks for it.
inline constexpr char kFrameClassName[] = "ZirarAva";
// The program's name: message box captions, ini section, main window title.
inline constexpr char kProgramName[] = "Varad";

// The placement keys of section "Varad BORDER": 20, 20, 500, 500 until
// the file says otherwise.
using ptPlacementKeys = wlPlacementKeys;
ptPlacementKeys& framePlacement();

class ptFrameWindow : public wlFrameWindow {
 public:
  // Registers "ZirarAva" when registerIt (no previous copy) and creates the
  // window with the placement keys (the system's place when all four are
  // 0), the menu bar (may be null) and the show command (maximised when
  // zoomed is set). window() is null when creation failed; the quit
  // message with code 0 is then posted.
  ptFrameWindow(const char* title, HMENU menu, HINSTANCE instance, int showCmd, bool registerIt);

  // The caption: a copy of text, the program's name when null; shown
  // unless the frame is minimised.
  void setTitle(const char* text) { wlFrameWindow::setTitle(text ? text : kProgramName); }

  // The dispatcher every menu command goes to, and whose help texts a
  // highlighted menu item shows; not owned.
  void setMenu(ptMenu* menu) { m_ptMenu = menu; }

  // Finishes the command log when one records and writes the placement
  // keys (none while minimised): 1.
  int closing() override;
  int close() override;
  void sysCommand(UINT command) override;
  void create(HWND window) override;
  void command(int group, int item) override;
  void menuSelect(UINT item, UINT flags) override;

  static constexpr int kFirstChildId = 1800;
  static constexpr int kWindowMenuIndex = 8;  // "&Window", the ninth popup

 private:
  ptMenu* m_ptMenu = nullptr;
};
