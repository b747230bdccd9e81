// The stimulus editor's main window: the top-level MDI frame of class
// "TivakWnd" whose client holds the plot windows, with the toolbar above
// and the status line below the client. Every menu command goes to the
// dispatcher; the window keeps its place and size in the section
// "Stimulus Editor BORDER" and is titled "Tivak" while minimised.
#pragma once

#include "winlayer/wl_frame.h"

class tvMenu;

// The frame's window class; a second start of the program looks for it.
inline constexpr char kTivakFrameClass[] = "TivakWnd";
// The main window's title (string 8186).
inline constexpr char kTivakProgramTitle[] = "Stimulus Editor";

// The placement keys of section "Stimulus Editor BORDER", all 0 at first.
wlPlacementKeys& tivakPlacement();

class tvFrameWindow : public wlFrameWindow {
 public:
  // The Window menu (seventh pop-up) lists the children from 5640.
  static constexpr int kWindowMenuIndex = 6;
  static constexpr int kFirstChildId = 5640;

  // Registers "TivakWnd" when registerIt and creates the window at the
  // placement keys (the system's place when left equals top and width
  // equals height), maximised when zoomed is 1, else with showCmd.
  // window() is null when registration or creation failed.
  tvFrameWindow(const char* title, HMENU menu, HINSTANCE instance, int showCmd, bool registerIt);
  ~tvFrameWindow() override;

  // The dispatcher every command and menu help line goes to; not owned.
  void setMenu(tvMenu* menu) { m_tvMenu = menu; }

  void command(int group, int item) override;
  void menuSelect(UINT item, UINT flags) override;
  // The system Close runs File Exit.
  int close() override;
  void sysCommand(UINT command) override;
  // Activation goes on to the first plot window: the focus is given to it.
  int activate(int state) override;

 private:
  tvMenu* m_tvMenu = nullptr;
};
