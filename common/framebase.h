// CKstvFrame: the main frame base of the suite's windowed programs. A
// multiple-document frame that keeps its window placement in the program's
// profile (section "Window Position": WinPosLeft, WinPosTop, WinPosRight,
// WinPosBottom and ShowCmd) from one run to the next, and hands
// every suite message ("kstvMsg") that reaches it to the program's
// messaging client.
#pragma once

#include <string>
#include <vector>

#include "platform/framework/mdi_frame.h"
#include "platform/window/dropfiles.h"

class CIpcClient;

// A window rectangle read from a profile, fitted onto the screen: made no
// larger than the screen and moved inside it where it sticks out. false
// for an empty or inside-out rectangle (*out untouched).
bool FitSavedRectOnScreen(int left, int top, int right, int bottom, RECT* out);

// Where a frame keeps its placement in the program's profile: the section,
// the keys of the normal rectangle's four sides and of the show command.
struct FramePlacementKeys {
  const char* section;
  const char* left;
  const char* top;
  const char* right;
  const char* bottom;
  const char* showCmd;
};
// Moves frame to the saved normal rectangle (kept on the screen) when all
// four sides are saved and make a rectangle, without repainting; when the
// program was started with the normal show command, the saved one becomes
// the program's (maximised stays maximised, any other value is normal).
void RestoreFramePlacement(CWnd& frame, const FramePlacementKeys& keys);
// Writes the normal rectangle and the show command (3 when maximised, else
// 1: a minimised frame comes back normal).
void SaveFramePlacement(CWnd& frame, const FramePlacementKeys& keys);

// The names of a drop on a frame, each read whole whatever its length, in
// the drop's order (an empty name left out); the drop is finished.
std::vector<std::string> TakeDroppedFiles(HDROP drop);

class CKstvFrame : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CKstvFrame)
 public:
  // The program's messaging client: null until the program attaches it once
  // start-up has registered it; not owned.
  CIpcClient* m_pIpcClient = nullptr;

  // The suite message goes to the client; everything else as the MDI frame.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The class library's creation, then the saved placement.
  int OnCreate(CREATESTRUCT* cs);
  // Saves the placement, then closes as the class library does.
  void OnClose();

  // Moves the window to the saved normal rectangle (kept on the screen)
  // and, when the program was started with the normal show command, makes
  // the saved show command the program's. A profile without all four
  // rectangle keys, or with an empty or inside-out rectangle, leaves the
  // window where it is.
  void RestorePlacement();
  // Writes the normal rectangle and the show command (3 when maximised,
  // else 1) to the profile.
  void SavePlacement();

  DECLARE_MESSAGE_MAP()

 private:
  void OnSuiteMessage(WPARAM wParam, LPARAM lParam);
};
