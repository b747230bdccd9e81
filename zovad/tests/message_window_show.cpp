// A test program: a window (640 x 400 client, no caption of its own) that
// shows a simulation message of 100 numbered lines in its message window.
//   kstv-message-window --png FILE   writes the whole window as PNG (headless)
//   kstv-message-window --screen     shows it on the display until killed;
//                                    prints "shown" once it is painted
// The message window lies along the bottom, as the plot window shows it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"
#include "plot/model/plot_host.h"
#include "zovad/app/viewer_host.h"
#include "zovad/view/message_text_window.h"

namespace {

constexpr int kWidth = 640, kHeight = 400;

class PaneHost : public MessageTextWindowOwner {
 public:
  HWND OwnerWindow() const override { return window; }
  void CloseMessageTextWindow() override {
    delete pane;
    pane = nullptr;
  }
  HWND window = nullptr;
  MessageTextWindow* pane = nullptr;
};

LRESULT HostProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_CLOSE) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

std::string HundredLines() {
  std::string text;
  for (int i = 1; i <= 100; ++i)
    text += "Line " + std::to_string(i) + ": timestep too small at time " + std::to_string(i) + "e-6\n";
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const bool screen = argc == 2 && std::strcmp(argv[1], "--screen") == 0;
  const bool png = argc == 3 && std::strcmp(argv[1], "--png") == 0;
  if (!screen && !png) {
    std::fprintf(stderr, "usage: kstv-message-window --png FILE | --screen\n");
    return 2;
  }
  if (screen) setenv("KSTV_DISPLAY", "sdl", 1);
  kstv::display::StartDisplay();
  ViewerPlotHost plotHost;  // answers the error box should the window not come
  SetPlotHost(&plotHost);
  WNDCLASS wc{};
  wc.lpfnWndProc = HostProc;
  wc.lpszClassName = "KstvMessageHost";
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1));
  RegisterClass(&wc);
  PaneHost host;
  host.window = CreateWindow("KstvMessageHost", "message window", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr,
                             nullptr, nullptr);
  if (!host.window) return 2;
  ShowWindow(host.window, SW_SHOW);
  const std::string text = HundredLines();
  host.pane = MessageTextWindow::Create(&host, text.c_str());
  if (!host.pane) return 1;
  UpdateWindow(host.window);
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  if (png) {
    HDC whole = GetWindowDC(host.window);
    BOOL ok = SaveDcPng(whole, argv[2]);
    ReleaseDC(host.window, whole);
    delete host.pane;
    return ok ? 0 : 2;
  }
  std::printf("shown\n");
  std::fflush(stdout);
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  delete host.pane;
  return 0;
}
