// The window layer's main frame: a top-level MDI frame whose client holds
// the program's child windows, with the toolbar above and the status line
// below the client. It keeps its place and size in the integer keys of
// the program's section plus " BORDER" (left, top, width, height, zoomed),
// carries the program's title (a short one while minimised) and makes its
// MDI client with the menu's Window pop-up as the window list. Each
// program derives its frame from it and serves the commands.
#pragma once

#include "winlayer/wl_settings.h"
#include "winlayer/wl_window.h"

class wlStatusLine;
class wlToolbar;

// The placement keys of section "<program> BORDER". A key that is no
// number or lies outside its range keeps its default.
struct wlPlacementKeys {
  wlIntSetting left;
  wlIntSetting top;
  wlIntSetting width;
  wlIntSetting height;
  wlIntSetting zoomed;
  wlPlacementKeys(int defaultLeft, int defaultTop, int defaultWidth, int defaultHeight);
};

// What tells one program's frame from another's.
struct wlFrameLook {
  const char* className;
  const char* iconName;
  const char* menuName;
  const char* acceleratorName;
  // The title shown while the frame is minimised.
  const char* minimisedTitle;
  // Index of the menu bar's Window pop-up and the first child's id.
  int windowMenuIndex;
  int firstChildId;
  // Whether the stored keys leave the place and size to the system: the
  // program's own rule (all zero, say).
  bool (*systemPlaces)(const wlPlacementKeys& keys);
};

class wlFrameWindow : public wlWindow {
 public:
  // Registers the look's class when registerIt and creates the window at
  // the keys (maximised when zoomed is 1, else with showCmd). window() is
  // null when either failed.
  wlFrameWindow(const wlFrameLook& look, wlPlacementKeys& keys, const char* title, HMENU menu, HINSTANCE instance,
                int showCmd, bool registerIt);
  ~wlFrameWindow() override;

  HWND window() const { return m_hwnd; }
  const wlFrameLook& look() const { return m_look; }
  // Why window() is null: the class could not be registered (the program
  // ends at once) or the window could not be made.
  bool registrationFailed() const { return m_registrationFailed; }

  // The caption: a copy of text; shown unless the frame is minimised.
  void setTitle(const char* text);
  const char* title() const { return m_title; }

  // The neighbours the layout takes its room from; not owned.
  void setToolbar(wlToolbar* toolbar) { m_toolbar = toolbar; }
  void setStatusLine(wlStatusLine* status) { m_status = status; }
  wlToolbar* toolbar() const { return m_toolbar; }
  wlStatusLine* statusLine() const { return m_status; }
  bool statusVisible() const;
  // The MDI client moved to the client area less the toolbar's height at
  // the top and the status line's at the bottom.
  void layoutClient();

  // Writes the placement keys at once (none while minimised): zoomed 1
  // when maximised (the rectangle keys kept), else zoomed 0 and the
  // window's rectangle. 1.
  int closing() override;
  // Ends the program as the message loop's quit does (the loop then runs
  // the closing); with no loop running, the closing here and the quit
  // message posted: 1 then, else 0.
  int endProgram();
  int registerClass() override;
  void create(HWND window) override;
  void size(int state, int& width, int& height) override;
  void setCursor(HWND under, int hitCode, UINT mouseMessage) override;

 protected:
  HINSTANCE instance() const { return m_instance; }
  // The menu bar the window was made with (null: the class's).
  HMENU frameMenu() const { return m_frameMenu; }

 private:
  const wlFrameLook& m_look;
  wlPlacementKeys& m_keys;
  char* m_title = nullptr;
  HINSTANCE m_instance = nullptr;
  HMENU m_frameMenu = nullptr;
  wlToolbar* m_toolbar = nullptr;
  wlStatusLine* m_status = nullptr;
  bool m_minimised = false;
  bool m_registrationFailed = false;
};
