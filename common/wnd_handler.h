// The window-handler base class: one object per window of a view (a plot
// window, an editor's drawing window) that receives the window's mouse,
// paint, size, scroll and activation messages as calls of its operations.
// It keeps the window handle, the view that owns it and a copy of the
// caption it last set. The window procedure of the view hands each message
// to Dispatch (or calls the operations itself, as the schematic views do
// for the messages Dispatch does not route); the operations of the base do
// nothing, and what Dispatch does not handle goes to the window system's
// default handling.
#pragma once

#include <cstdint>

#include "platform/gdi/gditypes.h"
#include "platform/window/wintypes_ui.h"

class CWndHandler {
 public:
  CWndHandler(HWND window, void* owningView);
  virtual ~CWndHandler();  // frees the caption copy
  CWndHandler(const CWndHandler&) = delete;
  CWndHandler& operator=(const CWndHandler&) = delete;

  // Mouse input at client coordinates with the key flags (MK_SHIFT, ...).
  virtual void OnLeftButtonDown(int x, int y, unsigned flags);
  virtual void OnRightButtonDown(int x, int y, unsigned flags);
  virtual void OnLeftButtonUp(int x, int y, unsigned flags);
  virtual void OnRightButtonUp(int x, int y, unsigned flags);
  virtual void OnMouseMove(int x, int y, unsigned flags);
  // The window needs painting; dc is the paint context.
  virtual void Paint(HDC dc);
  // The client area has a new size (sizeType as WM_SIZE gives it).
  virtual void OnSize(int sizeType, int width, int height);
  // A scroll-bar notification: code, thumb position, the bar's control id.
  virtual void OnScroll(int code, int position, int controlId);
  // The palette of the screen changed; 1 when the window realised its own.
  virtual int OnPaletteChanged();
  // The view holding the window was activated.
  virtual void OnActivateView();
  // A request to scroll the contents by codes per axis (2 one coarse step
  // towards the left or top, 3 towards the right or bottom, -1 none), each
  // with a position; the base does nothing.
  virtual void AutoScroll(int horizontalCode, int horizontalPosition, int verticalCode, int verticalPosition);
  // Double clicks at client coordinates with the key flags.
  virtual void OnLButtonDblClk(int x, int y, unsigned flags);
  virtual void OnRButtonDblClk(int x, int y, unsigned flags);
  // A key went down: the virtual key and the key flags of the message.
  virtual void OnKeyDown(int virtualKey, unsigned keyFlags);
  // A timer of the window fired: -1 when the handler does not serve it.
  virtual int OnTimer(std::uintptr_t timerId);
  // A notification of the window's own scroll bars: the scroll code (SB_*)
  // and the thumb position.
  virtual void OnHScroll(int code, int position);
  virtual void OnVScroll(int code, int position);
  // The window stops editing what it shows: 0 when it did, 1 (the base)
  // when it has nothing to end.
  virtual int EndPageEdit();
  // The window is to close; what a handler closes is its own business. 1
  // when something was closed; the base closes nothing and answers 0.
  virtual int Close();
  // The window's view became the active one: the handler that was current
  // before, or null (the base).
  virtual CWndHandler* Activate();

  // A scroll message's word split into its code (low half) and position
  // (high half) for OnVScroll (vertical nonzero) or OnHScroll. Line, page,
  // top, bottom and end codes (0-3, 6, 7) pass position -1, the thumb codes
  // (4, 5) the high half. Another code makes no call and answers the word;
  // otherwise 0.
  virtual int OnScrollMessage(unsigned scrollWord, int ignored, int vertical);
  // Hands the message to the window system's default handling of the
  // window.
  virtual LRESULT DefaultWindowProc(int ignored, UINT message, WPARAM wParam, LPARAM lParam);

  // Further operations no handler of ours overrides yet; each keeps its
  // place and default (hooks do nothing, queries answer as written).
  virtual void Hook9(int, int);
  virtual void Hook12(int, int);
  virtual void Hook13(int, int, int);
  virtual void Hook16(int, int, int);
  virtual int Query19(int, int);          // 1
  virtual int Query20();                  // 0
  virtual int Query21(int);               // 1
  virtual void Hook22(int, int, int, int);
  virtual void Hook23(int, int);
  virtual void Hook24(int, int);
  virtual void Hook26(int, int, int);
  virtual void Hook27(int);
  virtual void Hook28(int, int, int);
  virtual void Hook30(int, int);
  virtual void Hook33(int);
  virtual void Hook34();
  virtual void Hook35(int, int);
  virtual void Hook36(int);
  virtual int Query37(int);               // 1
  virtual void Hook38(int);
  virtual void Hook39();
  virtual int Query41(int, int, int);     // -1
  virtual int Query42(int);               // 0
  virtual int Query43();                  // 0
  virtual int Query44();                  // 0

  // Routes one message of the window to the operations above; true with
  // *result set when it was handled, false for the default handling.
  bool Dispatch(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

  // Invalidates the whole client area with erasing.
  void Invalidate();
  // The pointer's position in client coordinates: the screen's pointer
  // (GetCursorPos) seen from this window, wherever it is (outside the
  // client area too: the coordinates may be negative or past its size).
  void GetCursorClientPos(int* x, int* y) const;
  // Puts the pointer at a client point of the window.
  void SetCursorClientPos(int x, int y);
  // Lets the pointer move over the whole screen again.
  static void ReleaseCursorClip();
  // Restores the window when it is iconic, then makes it the foreground
  // window, or the active window when that fails.
  void BringToFront();
  // Sets text as the caption of the frame that holds the window (the
  // window itself when it has no parent or is an MDI child) when it differs from the kept
  // copy, and keeps a new copy.
  void SetCaption(const char* text);
  const char* Caption() const { return caption_; }

  HWND hwnd;
  void* view;

 private:
  char* caption_ = nullptr;
};
