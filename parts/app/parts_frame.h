// The model editor's main frame: the top-level MDI frame of class
// "ZirarAva" whose client holds the part window and the plot windows, with
// the toolbar above and the status line below the client. It routes every
// menu command to the dispatcher, keeps its place and size in the ini file
// (section "Varad BORDER") and carries the program's caption.
#pragma once

#include "winlayer/wl_settings.h"
#include "winlayer/wl_window.h"

class ptMenu;
class wlStatusLine;
class wlToolbar;

// The frame's window class; a second start of the program looks for it.
inline constexpr char kFrameClassName[] = "ZirarAva";
// The program's name: message box captions, ini section, main window title.
inline constexpr char kProgramName[] = "Varad";

// The placement keys of section "Varad BORDER". A key that is no number or
// lies outside its range keeps its default.
struct ptPlacementKeys {
  wlIntSetting left;
  wlIntSetting top;
  wlIntSetting width;
  wlIntSetting height;
  wlIntSetting zoomed;
  ptPlacementKeys();
};
ptPlacementKeys& framePlacement();

class ptFrameWindow : public wlWindow {
 public:
  // Registers "ZirarAva" when registerIt (no previous copy) and creates the
  // window with the placement keys, the menu bar (may be null) and the show command
  // (maximised when zoomed is set). window() is null when creation failed;
  // the quit message with code 0 is then posted.
  ptFrameWindow(const char* title, HMENU menu, HINSTANCE instance, int showCmd, bool registerIt);
  ~ptFrameWindow() override;

  HWND window() const { return m_hwnd; }
  // The caption: a copy of text, the program's name when null; shown
  // unless the frame is minimised.
  void setTitle(const char* text);
  const char* title() const { return m_title; }

  // The dispatcher every menu command goes to, and whose help texts a
  // highlighted menu item shows; not owned.
  void setMenu(ptMenu* menu) { m_ptMenu = menu; }
  // The neighbours the layout takes its room from; not owned.
  void setToolbar(wlToolbar* toolbar) { m_toolbar = toolbar; }
  void setStatusLine(wlStatusLine* status) { m_status = status; }
  // The MDI client moved to the client area less the toolbar's height at the
  // top and the status line's at the bottom.
  void layoutClient();

  // Finishes the command log when one records and writes the placement
  // keys (none while minimised): 1.
  int closing() override;
  int close() override;
  void sysCommand(UINT command) override;
  int registerClass() override;
  void create(HWND window) override;
  void size(int state, int& width, int& height) override;
  void command(int group, int item) override;
  void setCursor(HWND under, int hitCode, UINT mouseMessage) override;
  void menuSelect(UINT item, UINT flags) override;

  static constexpr int kFirstChildId = 1800;
  static constexpr int kWindowMenuIndex = 8;  // "&Window", the ninth popup

 private:
  bool statusVisible() const;

  char* m_title = nullptr;
  HINSTANCE m_instance = nullptr;
  ptMenu* m_ptMenu = nullptr;
  wlToolbar* m_toolbar = nullptr;
  wlStatusLine* m_status = nullptr;
  HMENU m_frameMenu = nullptr;
  bool m_minimised = false;
};
