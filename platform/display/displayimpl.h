// What the display's source files share: the backend interface and the
// pieces of input handling that need no screen (and so are tested without
// one). Nothing outside platform/display includes this.
#pragma once

#include <memory>
#include <string>

#include "platform/window/backend.h"
#include "platform/window/wintypes_ui.h"

namespace kstv::display {

// One way of showing windows. Start answers false (with *why) when it
// cannot run here.
class DisplayBackend {
 public:
  virtual ~DisplayBackend() = default;
  virtual bool Start(std::string* why) = 0;
  virtual void Stop() = 0;
  virtual void OnWindowEvent(HWND hwnd, kstv::window::WindowEvent event) = 0;
  // Queues what the screen has for us and presents what changed.
  virtual int Poll() = 0;
  virtual void Present() = 0;
};

std::unique_ptr<DisplayBackend> MakeHeadlessBackend();
std::unique_ptr<DisplayBackend> MakeSdlBackend();

// The screen's bounds and work area as SDL tells them for its first
// display (the work area: the bounds less the window manager's panels);
// false when SDL is not loaded or cannot tell. The window layer's screen
// area source while the screen backend runs.
bool SdlScreenArea(RECT* bounds, RECT* workArea);

// The character a key makes on a US keyboard (what TranslateMessage gives
// for it): letters by shift and caps lock, control codes with ctrl, digits
// and punctuation with their shifted forms; 0 for keys without one.
char CharFromKey(UINT vk, bool shift, bool ctrl, bool capsLock);

// The window under a point of a top-level window (window coordinates: 0,0
// its top-left corner, as its back buffer and screen window show it): the
// deepest visible and enabled child containing it (the first made lies on
// top) whose parent's client area holds it, else the top-level window
// itself; *local gets the point in that window's client coordinates (off
// the client area over its non-client parts). Null when top is not a window.
HWND WindowAtPoint(HWND top, POINT windowPt, POINT* local);

// Telling double clicks as Windows does, from the times the screen gave
// the presses (its own clock, in milliseconds, wrapping at 2^32) and where
// they were: a press is the second of a double click when the same button
// was pressed last, on the same window, at most GetDoubleClickTime() before
// and inside the SM_CXDOUBLECLK by SM_CYDOUBLECLK rectangle centred on the
// first press (the rule an edit field takes for its third click). The
// second press of a double click starts no new one: a third press is a
// first.
struct PressRecord {
  bool valid = false;  // a first press is waiting for its second
  UINT button = 0;     // its WM_?BUTTONDOWN
  HWND window = nullptr;
  unsigned time = 0;  // the screen's event time
  POINT at{};         // screen coordinates
};
// Whether this press is the second of a double click; *last follows it.
bool IsSecondPress(PressRecord* last, UINT button, HWND window, unsigned time, POINT at);

// Text between the screen's UTF-8 and our code page 1252; what 1252 cannot
// hold becomes '?'.
std::string Utf8From1252(const std::string& text);
std::string Cp1252FromUtf8(const std::string& text);

}  // namespace kstv::display
