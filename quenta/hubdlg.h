// The hub program's dialogs: the main dialog (normally hidden), the
// modeless activity dialog that owns the registry and lists what is
// registered, and the about box.
//
// The main dialog receives the hub's own registered messages (show, close
// all programs, start the design manager) and the registry's close request;
// the activity dialog runs the 4000 ms dead-window sweep.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window/wintypes_ui.h"
#include "quenta/registry.h"

// Resource ids (quenta.kres).
inline constexpr int kIddQuentaAbout = 100;
inline constexpr int kIddQuenta = 102;
inline constexpr int kIddActivity = 130;
inline constexpr int kIdcActivityButton = 1000;
inline constexpr int kIdcActivityList = 1001;
inline constexpr int kIdcHideButton = 1002;
inline constexpr int kIdcIcon = 1003;
inline constexpr int kIdcVersionText = 1004;
inline constexpr int kIdcBuildText = 1008;
inline constexpr int kIdiQuenta = 128;
inline constexpr UINT kIdsAboutBox = 101;
// The about entry of the system menu; commands 16 to 31 all open the box.
inline constexpr UINT kIdmAboutBox = 16;

inline constexpr char kQuentaVersionText[] = "Version 8.0 - July 1997";
inline constexpr char kQuentaBuildText[] = " 595";

class CQuentaDlg;

class CActivityDlg {
 public:
  explicit CActivityDlg(CQuentaDlg* parent);
  ~CActivityDlg();  // destroys the window and the registry
  CActivityDlg(const CActivityDlg&) = delete;
  CActivityDlg& operator=(const CActivityDlg&) = delete;

  // Makes the dialog, modeless and hidden, owned by the parent; this puts
  // the process in hub mode and makes the registry. False on failure.
  bool Create(HWND hubWnd);
  void Show();
  void Hide();
  HWND GetSafeHwnd() const { return m_hWnd; }
  CAppRegistry* Registry() const { return m_registry; }
  const CActivityList& RecordList() const { return m_records; }

 private:
  static std::intptr_t DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void OnTimer();

  CActivityList m_records;
  CAppRegistry* m_registry = nullptr;
  CQuentaDlg* m_parent;
  int m_noTimer = 0;
  int m_registeredOnce = 0;
  std::uintptr_t m_timer = 0;
  std::uintptr_t m_timerId = 1;
  HWND m_listBox = nullptr;
  HWND m_hWnd = nullptr;
  HWND m_hubWnd = nullptr;
};

class CQuentaDlg {
 public:
  // commandLine: the hub's whole command line, handed on to the design
  // manager.
  CQuentaDlg(bool visible, std::string commandLine);
  ~CQuentaDlg();
  CQuentaDlg(const CQuentaDlg&) = delete;
  CQuentaDlg& operator=(const CQuentaDlg&) = delete;

  // Makes the main dialog with the hidden window and the activity dialog.
  // Modeless, so that the hub's own loop serves it: the hub must keep
  // running with nobody at the screen. False on failure.
  bool Create();
  // Runs the program's message loop until the dialog has ended.
  int RunMessageLoop();

  HWND GetSafeHwnd() const { return m_hWnd; }
  CActivityDlg* ActivityDlg() const { return m_activityDlg; }
  HWND HubWnd() const { return m_hubWnd; }
  bool IsVisibleFlagSet() const { return m_visible != 0; }
  bool HasEnded() const { return m_ended; }

 private:
  static std::intptr_t DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  bool OnInitDialog(HWND hwnd);
  void OnClose();
  void OnPaint();
  void StartDesignManager();

  CActivityDlg* m_activityDlg = nullptr;
  HWND m_hubWnd = nullptr;
  HICON m_icon = nullptr;
  int m_visible = 0;
  std::string m_commandLine;
  HWND m_hWnd = nullptr;
  HWND m_noted = nullptr;  // the window to give the foreground back to
  bool m_ended = false;
  UINT m_showMsg = 0;
  UINT m_closeAppsMsg = 0;
  UINT m_startDsnMgrMsg = 0;
};

// The about box, modal over owner.
class CQuentaAboutDlg {
 public:
  std::intptr_t DoModal(HWND owner);

 private:
  static std::intptr_t DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
};
