// The part window: the MDI child that shows the part in hand, its spec
// curves in the "Model Spec:" list on the left and its model parameters in
// the "Parameters:" list on the right. Selecting specs marks with "*" the
// parameters they govern; a double-click (or Enter) on a spec opens its
// entry dialog, one on a parameter its value dialog. The title names the
// part and its device kind.
//
// The part's plot windows carry the part name in their captions
// ("part - spec"): plotWindowCaption builds it, and activating a plot
// window makes the curve it shows the part's current one
// (makePlotSpecCurrent).
#pragma once

#include <string>

#include "winlayer/wl_listbox.h"
#include "winlayer/wl_window.h"

class device;

// What the part window asks of the program.
class ptPartWindowHost {
 public:
  virtual ~ptPartWindowHost() = default;
  // The main frame (the close box's Window Close goes there) and its MDI
  // client (the window is its child).
  virtual HWND frameWindow() = 0;
  virtual HWND mdiClient() = 0;
  // The part in hand, null without one.
  virtual device* currentPart() = 0;
  // The plot-window commands: greyed while the part window is the active
  // child, enabled again when it stops being active.
  virtual void enablePlotMenus() = 0;
  virtual void disablePlotMenus() = 0;
  // Every plot window of the part titled again with the current part's
  // name, each keeping the spec title its caption shows.
  virtual void retitlePlotWindows() = 0;
};

// The window class of the part window.
inline constexpr char kPartWindowClass[] = "ptChildWindow";
// How many selected specs are looked at.
constexpr int kMaxSpecSelection = 10;

// The part window's title for the part name and the kind of part:
// "D1N4148 (DIODE)", "Q2N2222 (NPN)", "U1 (OPAMP,NPN,INTCMP)", ...
std::string partWindowTitle(const char* name, const device& part);

// A plot window's caption: the part's name ("NONAME" without a part), " - "
// and the spec title.
std::string plotWindowCaption(const device* part, const char* specTitle);
// Activating a plot window: with a part, the curve whose title the caption
// shows becomes the part's current one (its entered points go to the
// window).
void makePlotSpecCurrent(device* part, const char* caption);

class ptPartWindow : public wlWindow {
 public:
  explicit ptPartWindow(ptPartWindowHost& host);
  ~ptPartWindow() override;

  // Builds the window for part (the current device) under name: the MDI
  // child maximised, the two lists and their labels, the spec list holding
  // the focus. false when the child cannot be made ("Unable to create
  // application window" is shown; the object stays without a window).
  bool open(const char* name, const device& part);
  // The panes filled from part: the spec titles in the part's order (the
  // first selected) and the parameter lines without a spec mark.
  void fillPanes(device& part);
  // A new title for the renamed part; its plot windows titled again.
  void rename(const char* name);
  // Destroys the labels and lists and has the MDI client destroy the
  // window (the part was closed).
  void closeWindow();

  HWND window() const { return m_hwnd; }
  HWND specList() const { return m_specList.handle(); }
  HWND paramList() const { return m_paramList.handle(); }
  // The list that gets the focus with the window.
  HWND focusList() const { return m_focus ? m_focus->handle() : nullptr; }
  const char* title() const { return m_title; }
  // 1 while the part window is the active MDI child.
  int active() const { return m_active; }
  // The width of each list: (client width - 30) / 2.
  int paneWidth() const { return m_paneWidth; }

  // wlWindow, in slot order.
  void mouseMove(int x, int y, UINT keys) override;
  void size(int state, int& width, int& height) override;
  int closing() override;
  void controlNotify(int controlId, int notifyCode, HWND control) override;
  void mdiActivate(HWND deactivated, HWND activated) override;
  // The window is going: its title freed, the lists go with it.
  void destroy() override;
  // The close box: Window Close to the main frame, which closes the part;
  // the window itself is left alone.
  int close() override;
  void getMinMaxInfo(MINMAXINFO* info) override;
  void setFocus(HWND lostFocus) override;
  // Tab moves the focus to the other list, Enter edits as a double-click
  // does: -2; other keys -1.
  int vKeyToItem(int controlId, UINT virtualKey, int caret) override;
  // "ptChildWindow", once per run; a failed registration ends the
  // program.
  int registerClass() override;

 private:
  void layout(int width, int height);
  // The selected spec lines (at most kMaxSpecSelection): how many.
  int selectedSpecs(int* lines) const;
  void markGovernedParams();
  void editSelectedSpec();
  void editSelectedParam(bool withSpecSelection);
  void setTitle(const char* name, const device& part);

  ptPartWindowHost& m_host;
  wlListBox m_specList;
  wlListBox m_paramList;
  HWND m_specLabel = nullptr;
  HWND m_paramLabel = nullptr;
  wlListBox* m_focus = &m_specList;
  int m_tabStops[2] = {35, 70};
  char* m_title = nullptr;
  int m_active = 0;
  int m_baseX = 0;
  int m_baseY = 0;
  int m_paneWidth = 0;
};
