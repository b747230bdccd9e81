// Where windows appear: on the screen through SDL2, or nowhere (headless).
//
// Headless is the default without a display (no DISPLAY or WAYLAND_DISPLAY),
// in CI, and whenever KSTV_DISPLAY=headless; KSTV_DISPLAY=sdl asks for the
// screen. On the screen each visible top-level window of the program gets
// one SDL window presenting its back buffer; mouse and keyboard become
// window messages (hit-tested to child windows, the capture honoured),
// resizing and moving the SDL window resize and move the window (WM_SIZE,
// WM_MOVE), closing it posts WM_CLOSE, CF_TEXT is bridged to the screen's
// clipboard, and the pointer takes the shape in use (SetCursor, ShowCursor). A program starts the display once, before its first
// window (windows made earlier are picked up too). SDL is loaded only when
// the screen backend starts: a headless program never maps it.
#pragma once

namespace kstv::display {

enum class Backend { Headless, Sdl };

// What the environment asks for; nothing is started.
Backend ChooseBackend();
// Starts the chosen backend (idempotent: the running one is answered). When
// the screen cannot be opened the display stays headless and says why on
// standard error.
Backend StartDisplay();
// The running backend (Headless before StartDisplay).
Backend CurrentBackend();
// Closes the screen's windows and goes back to headless.
void StopDisplay();
// Presents at once what the windows drew (nothing headless); the message
// loop does this by itself whenever it looks at the queue.
void PresentNow();

}  // namespace kstv::display
