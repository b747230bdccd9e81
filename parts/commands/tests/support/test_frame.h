// The program's frame as the menu handlers' tests need it: a folder of its
// own, one top-level window (the command window of a playing command file)
// whose WM_COMMAND goes to the dispatcher, a device manager over recording
// windows, and a host without part or plot windows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "parts/app/pt_menu.h"
#include "parts/commands/file_commands.h"
#include "parts/library/device_mgr.h"
#include "parts/library/tests/support/recording_windows.h"
#include "platform/testing/testdir.h"
#include "platform/window/window.h"
#include "schematic/modelfiles/model_library.h"

class partsTestFrame : public partsFileFrame, public ptMenuHost {
 public:
  partsTestFrame() {
    static const bool registered = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = &Proc;
      wc.lpszClassName = "PartsTestFrame";
      return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    frame = CreateWindow("PartsTestFrame", "Varad", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                         nullptr, nullptr, nullptr);
    s_current = this;
  }
  ~partsTestFrame() override {
    s_current = nullptr;
    if (frame) DestroyWindow(frame);
    // A played File Exit leaves the quit message; nothing later may see it.
    MSG message;
    while (PeekMessage(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }
  partsTestFrame(const partsTestFrame&) = delete;
  partsTestFrame& operator=(const partsTestFrame&) = delete;

  void Dispatch(UINT command) { menuBar.dispatchCommand(command); }
  // Saved parts get no symbol: the tests look at the model library.
  void MakeNoSymbols() {
    mgr.m_symbolOptions = [] {
      partSymbolOptions options;
      options.alwaysCreate = 0;
      return options;
    };
  }
  void OpenLibrary(const std::string& path) {
    mgr.setLibrary(std::make_unique<modLib>(CPathName(path.c_str()), 0));
  }

  // partsFileFrame
  deviceMgr& manager() override { return mgr; }
  HWND mainWindow() override { return frame; }
  wlMenu* menu() override { return &menuBar; }
  void refreshMenu() override { menuBar.refresh(); }
  void setStatus(const char* text) override { status.push_back(text); }
  modLibHub* messagingClient() override { return nullptr; }

  // ptMenuHost
  HWND frameWindow() override { return frame; }
  HWND mdiClient() override { return nullptr; }
  int libraryOpen() override { return mgr.hasLibrary(); }
  int libraryModified() override { return mgr.library() && mgr.library()->isModified(); }
  const char* libraryName() override {
    m_name = mgr.library() ? static_cast<const char*>(mgr.library()->title()) : "";
    return m_name.c_str();
  }
  int partCurrent() override { return mgr.hasDevice(); }
  device* currentPart() override { return mgr.currentDevice(); }
  int partWindowOpen() override { return 0; }
  int toolbarShown() override { return 0; }
  void updatePlotMenus(ptMenu&) override {}
  void applyDisplayOptions() override {}
  // The close checks answer settle and count how often they were asked.
  int closeChecks(const char*) override {
    ++closeAsked;
    return settle;
  }
  const char* simulatorHelpFile() override { return ""; }

  kstv::testing::TestDir dir;
  HWND frame = nullptr;
  RecordingWindows windows;
  deviceMgr mgr{windows, dir.host("kstv.ini")};
  ptMenu menuBar{*this};
  std::vector<std::string> status;
  int settle = 1;
  int closeAsked = 0;

 private:
  static LRESULT Proc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    if (message == WM_COMMAND && s_current) {
      s_current->Dispatch(static_cast<UINT>(wp & 0xFFFF));
      return 0;
    }
    return DefWindowProc(w, message, wp, lp);
  }
  static inline partsTestFrame* s_current = nullptr;
  std::string m_name;
};
