// The suite frame base: the placement kept in the program's profile, and
// suite messages handed to the program's messaging client.
#include "common/framebase.h"

#include <algorithm>
#include <cstdint>

#include "common/ipcclient.h"
#include "platform/framework/app.h"
#include "platform/window/window.h"

IMPLEMENT_DYNCREATE(CKstvFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CKstvFrame, CMDIFrameWnd)
  ON_WM_CREATE()
  ON_WM_CLOSE()
END_MESSAGE_MAP()

namespace {

// The profile section and keys of the placement; every value an integer.
constexpr char kWindowPositionSection[] = "Window Position";
constexpr char kWinPosLeftKey[] = "WinPosLeft";
constexpr char kWinPosTopKey[] = "WinPosTop";
constexpr char kWinPosRightKey[] = "WinPosRight";
constexpr char kWinPosBottomKey[] = "WinPosBottom";
constexpr char kShowCmdKey[] = "ShowCmd";  // 3 maximised, 1 normal
constexpr int kNotSaved = -1;
constexpr FramePlacementKeys kWindowPositionKeys{kWindowPositionSection, kWinPosLeftKey, kWinPosTopKey,
                                                 kWinPosRightKey,        kWinPosBottomKey, kShowCmdKey};

// Fits [start, start + length) into [0, room): shorter when it is longer
// than room, moved when it sticks out. 64-bit: the saved values are anything.
void FitSpan(std::int64_t* start, std::int64_t* length, std::int64_t room) {
  *length = std::min(*length, room);
  *start = std::clamp(*start, std::int64_t{0}, room - *length);
}

}  // namespace

bool FitSavedRectOnScreen(int left, int top, int right, int bottom, RECT* out) {
  if (right <= left || bottom <= top) return false;
  std::int64_t x = left, y = top;
  std::int64_t width = std::int64_t{right} - left, height = std::int64_t{bottom} - top;
  FitSpan(&x, &width, ::GetSystemMetrics(SM_CXSCREEN));
  FitSpan(&y, &height, ::GetSystemMetrics(SM_CYSCREEN));
  *out = RECT{static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + width), static_cast<int>(y + height)};
  return true;
}

LRESULT CKstvFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  UINT suiteMessage = IpcRegisteredMessage();
  if (suiteMessage != 0 && message == suiteMessage) {
    OnSuiteMessage(wParam, lParam);
    return 0;
  }
  return CMDIFrameWnd::WindowProc(message, wParam, lParam);
}

void CKstvFrame::OnSuiteMessage(WPARAM wParam, LPARAM lParam) {
  IpcRecord record;
  int command = 0;
  if (!IpcReceive(IpcRegisteredMessage(), wParam, lParam, &record, &command)) return;
  // Before the client is attached nobody handles it, but a notice's slot
  // is this program's to free: it is taken and released all the same.
  if (m_pIpcClient) m_pIpcClient->OnMessage(command, &record);
  IpcReleaseMessage(&record);
}

int CKstvFrame::OnCreate(CREATESTRUCT* cs) {
  if (CMDIFrameWnd::OnCreate(cs) == -1) return -1;
  RestorePlacement();
  return 0;
}

void CKstvFrame::OnClose() {
  SavePlacement();
  CMDIFrameWnd::OnClose();
}

void RestoreFramePlacement(CWnd& frame, const FramePlacementKeys& keys) {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  auto read = [&](const char* key, int fallback) {
    return static_cast<int>(app->GetProfileInt(keys.section, key, fallback));
  };
  int left = read(keys.left, kNotSaved), top = read(keys.top, kNotSaved);
  int right = read(keys.right, kNotSaved), bottom = read(keys.bottom, kNotSaved);
  RECT placed{};
  if (left != kNotSaved && top != kNotSaved && right != kNotSaved && bottom != kNotSaved &&
      FitSavedRectOnScreen(left, top, right, bottom, &placed))
    frame.MoveWindow(placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top, FALSE);
  // Only maximised and normal are ever saved; any other value (hidden,
  // minimised) would start the program out of sight, so it shows normal.
  if (app->m_nCmdShow == SW_SHOWNORMAL)
    app->m_nCmdShow = read(keys.showCmd, SW_SHOWNORMAL) == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
}

void SaveFramePlacement(CWnd& frame, const FramePlacementKeys& keys) {
  CWinApp* app = AfxGetApp();
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (!app || !::GetWindowPlacement(frame.m_hWnd, &placement)) return;
  const RECT& r = placement.rcNormalPosition;
  app->WriteProfileInt(keys.section, keys.left, r.left);
  app->WriteProfileInt(keys.section, keys.top, r.top);
  app->WriteProfileInt(keys.section, keys.right, r.right);
  app->WriteProfileInt(keys.section, keys.bottom, r.bottom);
  app->WriteProfileInt(keys.section, keys.showCmd,
                       placement.showCmd == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
}

void CKstvFrame::RestorePlacement() { RestoreFramePlacement(*this, kWindowPositionKeys); }

void CKstvFrame::SavePlacement() { SaveFramePlacement(*this, kWindowPositionKeys); }

std::vector<std::string> TakeDroppedFiles(HDROP drop) {
  std::vector<std::string> names;
  const UINT count = DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    std::string path(DragQueryFile(drop, i, nullptr, 0), '\0');
    if (path.empty()) continue;
    DragQueryFile(drop, i, path.data(), static_cast<UINT>(path.size() + 1));
    names.push_back(std::move(path));
  }
  DragFinish(drop);
  return names;
}
