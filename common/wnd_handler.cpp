// The window-handler base class: message routing and the window services
// its derived windows share.
#include "common/wnd_handler.h"

#include <cstdlib>
#include <cstring>

#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/window/cursor.h"
#include "platform/window/mdi.h"
#include "platform/window/window.h"

namespace {
// The cast through short keeps the sign, which mouse coordinates need: while the mouse is captured
// the pointer can be left of or above the client area, and a low word of 0xFFFF must read as -1,
// not 65535.
int LowWord(LPARAM l) { return static_cast<short>(static_cast<unsigned>(l) & 0xFFFF); }
int HighWord(LPARAM l) { return static_cast<short>((static_cast<unsigned>(l) >> 16) & 0xFFFF); }
}  // namespace

CWndHandler::CWndHandler(HWND window, void* owningView) : hwnd(window), view(owningView) {}

// caption_ comes from malloc in SetCaption, so it goes back through free; it is still null when no
// caption was ever kept, which free accepts.
CWndHandler::~CWndHandler() { std::free(caption_); }

void CWndHandler::OnLeftButtonDown(int, int, unsigned) {}
void CWndHandler::OnRightButtonDown(int, int, unsigned) {}
void CWndHandler::OnLeftButtonUp(int, int, unsigned) {}
void CWndHandler::OnRightButtonUp(int, int, unsigned) {}
void CWndHandler::OnMouseMove(int, int, unsigned) {}
void CWndHandler::Paint(HDC) {}
void CWndHandler::OnSize(int, int, int) {}
void CWndHandler::OnScroll(int, int, int) {}
// Dispatch calls none of the operations from here down to Activate; a window procedure that wants
// them must call them itself, or reach the two scroll ones through OnScrollMessage.
int CWndHandler::OnPaletteChanged() { return 0; }
void CWndHandler::OnActivateView() {}
void CWndHandler::AutoScroll(int, int, int, int) {}
void CWndHandler::OnLButtonDblClk(int, int, unsigned) {}
void CWndHandler::OnRButtonDblClk(int, int, unsigned) {}
void CWndHandler::OnKeyDown(int, unsigned) {}
int CWndHandler::OnTimer(std::uintptr_t) { return -1; }
void CWndHandler::OnHScroll(int, int) {}
void CWndHandler::OnVScroll(int, int) {}
int CWndHandler::EndPageEdit() { return 1; }
int CWndHandler::Close() { return 0; }
CWndHandler* CWndHandler::Activate() { return nullptr; }

// For example, 0x00780005 splits into code 5 and position 120. The high half is taken unsigned
// here, so a thumb position runs from 0 to 65535.
int CWndHandler::OnScrollMessage(unsigned scrollWord, int, int vertical) {
  const int code = static_cast<int>(scrollWord & 0xFFFF);
  int position = -1;
  switch (code) {
    case 0: case 1: case 2: case 3: case 6: case 7:
      break;
    case 4: case 5:
      position = static_cast<int>((scrollWord >> 16) & 0xFFFF);
      break;
    default:
      return static_cast<int>(scrollWord);
  }
  if (vertical) OnVScroll(code, position);
  else OnHScroll(code, position);
  return 0;
}

LRESULT CWndHandler::DefaultWindowProc(int, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, message, wParam, lParam);
}

void CWndHandler::Hook9(int, int) {}
void CWndHandler::Hook12(int, int) {}
void CWndHandler::Hook13(int, int, int) {}
void CWndHandler::Hook16(int, int, int) {}
int CWndHandler::Query19(int, int) { return 1; }
int CWndHandler::Query20() { return 0; }
int CWndHandler::Query21(int) { return 1; }
void CWndHandler::Hook22(int, int, int, int) {}
void CWndHandler::Hook23(int, int) {}
void CWndHandler::Hook24(int, int) {}
void CWndHandler::Hook26(int, int, int) {}
void CWndHandler::Hook27(int) {}
void CWndHandler::Hook28(int, int, int) {}
void CWndHandler::Hook30(int, int) {}
void CWndHandler::Hook33(int) {}
void CWndHandler::Hook34() {}
void CWndHandler::Hook35(int, int) {}
void CWndHandler::Hook36(int) {}
int CWndHandler::Query37(int) { return 1; }
void CWndHandler::Hook38(int) {}
void CWndHandler::Hook39() {}
int CWndHandler::Query41(int, int, int) { return -1; }
int CWndHandler::Query42(int) { return 0; }
int CWndHandler::Query43() { return 0; }
int CWndHandler::Query44() { return 0; }

// *result is cleared before the switch, so it is 0 on the false return too. Dispatch does not call
// DefaultWindowProc; on false that is left to the caller.
bool CWndHandler::Dispatch(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const int x = LowWord(lParam), y = HighWord(lParam);
  const auto flags = static_cast<unsigned>(wParam);
  *result = 0;
  switch (message) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_MOUSEMOVE:
      if (message == WM_LBUTTONDOWN) OnLeftButtonDown(x, y, flags);
      else if (message == WM_LBUTTONUP) OnLeftButtonUp(x, y, flags);
      else if (message == WM_RBUTTONDOWN) OnRightButtonDown(x, y, flags);
      else if (message == WM_RBUTTONUP) OnRightButtonUp(x, y, flags);
      else OnMouseMove(x, y, flags);
      return true;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint validates the update region, so WM_PAINT stops coming even when Paint draws
      // nothing. EndPaint must follow with the same ps, and dc is not to be used after it.
      HDC dc = BeginPaint(hwnd, &ps);
      Paint(dc);
      EndPaint(hwnd, &ps);
      return true;
    }
    case WM_SIZE:
      // Sizes are unsigned, so the mask undoes the sign extension: a width of 40000 comes out of
      // LowWord as -25536 and is 40000 again after it.
      OnSize(static_cast<int>(wParam), LowWord(lParam) & 0xFFFF, HighWord(lParam) & 0xFFFF);
      return true;
    case WM_HSCROLL: case WM_VSCROLL: {
      // lParam is null when the window's own scroll bar sent the message; OnScroll then gets
      // control id 0.
      HWND bar = reinterpret_cast<HWND>(lParam);
      OnScroll(static_cast<int>(wParam & 0xFFFF), static_cast<short>((wParam >> 16) & 0xFFFF),
               bar ? GetDlgCtrlID(bar) : 0);
      return true;
    }
    default:
      return false;
  }
}

void CWndHandler::Invalidate() { InvalidateRect(hwnd, nullptr, TRUE); }

void CWndHandler::GetCursorClientPos(int* x, int* y) const {
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(hwnd, &p);
  *x = p.x;
  *y = p.y;
}

void CWndHandler::SetCursorClientPos(int x, int y) {
  POINT p{x, y};
  // SetCursorPos takes screen coordinates, so the client point is converted first.
  ClientToScreen(hwnd, &p);
  SetCursorPos(p.x, p.y);
}

void CWndHandler::ReleaseCursorClip() { ClipCursor(nullptr); }

void CWndHandler::BringToFront() {
  // Restoring comes first, since activation alone would leave an iconic window minimised.
  if (IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
  // The system may refuse a change of the foreground window; SetActiveWindow then at least
  // activates it within the calling thread.
  if (!SetForegroundWindow(hwnd)) SetActiveWindow(hwnd);
}

void CWndHandler::SetCaption(const char* text) {
  if (!text) text = "";
  // The comparison is with the kept copy, not with the title on screen. Before the first copy
  // caption_ is null, so even an empty text gets through.
  if (caption_ && std::strcmp(caption_, text) == 0) return;
  // An MDI child is its own frame: its parent is the MDI client.
  HWND parent = (GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_MDICHILD) ? nullptr : GetParent(hwnd);
  SetWindowText(parent ? parent : hwnd, text);
  const std::size_t n = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(std::malloc(n));
  if (!copy) return;  // the caption is shown; the next call sets it again
  // The old copy is freed only after the new one is filled, so text may point into the string that
  // Caption() returned.
  std::memcpy(copy, text, n);
  std::free(caption_);
  caption_ = copy;
}
