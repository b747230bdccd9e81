// Doubles of what the plot commands and the dispatcher ask of the program,
// for the plot commands' tests and fuzz entry.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "parts/app/pt_menu.h"
#include "parts/commands/plot_commands.h"
#include "platform/window/window.h"

namespace plotcommandtest {

// The frame: the part and the part window's state as each test sets them;
// Close Part counted, the plots asked for kept (shown names a plot window
// the test opens for a title).
struct FrameDouble : partsPlotFrame {
  HWND mainWindow() override { return nullptr; }
  device* currentPart() override { return part; }
  int partWindowOpen() override { return partWindow; }
  int partWindowActive() override { return partActive; }
  void closePart() override { ++closed; }
  void refreshMenu() override {}
  void enableToolbarCommand(UINT, bool) override {}
  HWND specList() override { return specs; }
  int showTrace(const char* title) override {
    plotsShown.push_back(title ? title : "(null)");
    if (shown) shown(plotsShown.back());
    return 0;
  }
  int partWindow = 1, partActive = 0, closed = 0;
  device* part = nullptr;
  HWND specs = nullptr;
  std::vector<std::string> plotsShown;
  std::function<void(const std::string&)> shown;
};

// The dispatcher's host: a part in hand and its window open, nothing else.
struct MenuHostDouble : ptMenuHost {
  HWND frameWindow() override { return nullptr; }
  HWND mdiClient() override { return nullptr; }
  int libraryOpen() override { return 0; }
  int libraryModified() override { return 0; }
  const char* libraryName() override { return ""; }
  int partCurrent() override { return 1; }
  device* currentPart() override { return nullptr; }
  int partWindowOpen() override { return 1; }
  int toolbarShown() override { return 1; }
  void updatePlotMenus(ptMenu&) override {}
  void applyDisplayOptions() override {}
  int closeChecks(const char*) override { return 0; }
  const char* simulatorHelpFile() override { return ""; }
};

// The one top-level window of the thread while a text plays (the player
// sends its commands there): each WM_COMMAND goes to the menu's
// dispatcher, as the frame sends it.
class DispatchingWindow {
 public:
  explicit DispatchingWindow(ptMenu& menu) {
    static const bool registered = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = Proc;
      wc.lpszClassName = "PlotCommandsTestFrame";
      return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    menuInUse() = &menu;
    m_window = CreateWindow("PlotCommandsTestFrame", "Varad", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  ~DispatchingWindow() {
    if (m_window) DestroyWindow(m_window);
    menuInUse() = nullptr;
  }
  DispatchingWindow(const DispatchingWindow&) = delete;
  DispatchingWindow& operator=(const DispatchingWindow&) = delete;
  HWND handle() const { return m_window; }

 private:
  static ptMenu*& menuInUse() {
    static ptMenu* menu = nullptr;
    return menu;
  }
  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND && menuInUse()) {
      menuInUse()->dispatchCommand(static_cast<UINT>(wParam & 0xFFFF));
      return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  HWND m_window = nullptr;
};

}  // namespace plotcommandtest
