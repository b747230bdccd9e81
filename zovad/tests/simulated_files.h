// What the end-to-end viewer tests share: the hub started next to the
// simulator, circuits run through the real simulator in a test folder of
// their own (the simulator needs the hub running on its desktop), once per
// test suite, and a headless plot window over their data files.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/ipcclient.h"
#include "platform/desktop/desktop.h"
#include "platform/display/display.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/window.h"
#include "plot/model/display_options.h"
#include "plot/model/plot_records.h"
#include "plot/window/plot_window.h"
#include "zovad/app/current_document.h"
#include "zovad/app/data_attach.h"
#include "zovad/app/viewer_document.h"
#include "zovad/app/viewer_host.h"
#include "zovad/context/viewer_context.h"

namespace simulatedfiles {

// Starts the hub (built next to the simulator) among children and waits up
// to 10 s for its window on the current desktop; false when it could not be
// started or its window did not appear.
inline bool StartHub(kstv::testing::ChildProcesses& children) {
  const std::string bin = std::filesystem::path(KSTV_SORVANAD).parent_path().string();
  if (children.Spawn({bin + "/quenta"}) <= 0) return false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!IpcFindHubWindow()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Copies each circuit into the work folder of files and runs the simulator
// (-s -wonly) on all of them there, with the hub running on the desktop of
// files; the simulator's exit code. A hub that does not come up shows as the
// simulator's failure. Afterwards the hub is ended and no desktop is set.
inline int SimulateCircuits(const kstv::testing::TestDir& files, const std::vector<std::filesystem::path>& circuits) {
  std::filesystem::create_directories(files.host("work"));
  setenv("KSTV_DESKTOP", files.host("desktop").c_str(), 1);
  setenv("KSTV_DISPLAY", "headless", 1);
  unsetenv("PARENT");
  DesktopReset();
  kstv::testing::ChildProcesses hub;
  StartHub(hub);
  std::vector<std::string> args{KSTV_SORVANAD, "-s", "-wonly"};
  for (const std::filesystem::path& circuit : circuits) {
    std::filesystem::copy_file(circuit, files.host("work/" + circuit.filename().string()));
    args.push_back(circuit.filename().string());
  }
  std::string ignored;
  const int code = kstv::testing::RunCapture(args, &ignored);
  hub.EndAll();
  unsetenv("KSTV_DESKTOP");
  DesktopReset();
  return code;
}

// The mixed example (examples/waveforms/mixed.cir, with the digital library
// it includes from ../circuits) simulated into the work folder of files as
// mixed.dat; the simulator's exit code.
inline int SimulateMixedExample(const kstv::testing::TestDir& files) {
  const std::filesystem::path examples = std::filesystem::path(kstv::testing::SourceDir()) / "examples";
  std::filesystem::create_directories(files.host("circuits"));
  std::filesystem::copy_file(examples / "circuits/digital_io.lib", files.host("circuits/digital_io.lib"));
  return SimulateCircuits(files, {examples / "waveforms/mixed.cir"});
}

// The fixture of a test suite whose circuits are simulated once, before its
// first test, into a folder of the suite's own (files_), kept until its last
// test: Suite::Simulate() runs them there and sets simulated_ to the
// simulator's exit code.
//
// Each test needs the simulation to have worked and gets a folder and a
// desktop of its own (dir_), with no hub on it (every file is granted at
// once) and no screen; a suite that needs more calls this SetUp first.
template <class Suite>
class SimulatedSuite : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(simulated_, 0) << "the simulator did not write the circuits' data files";
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
  }
  void TearDown() override { unsetenv("KSTV_DESKTOP"); }

  static void SetUpTestSuite() {
    files_ = new kstv::testing::TestDir();
    Suite::Simulate();
  }
  static void TearDownTestSuite() {
    delete files_;
    files_ = nullptr;
  }

  kstv::testing::TestDir dir_;
  static inline kstv::testing::TestDir* files_ = nullptr;
  static inline int simulated_ = -1;
};

// A SimulatedSuite whose tests show a document in a plot window of their
// own, headless, as the viewer does: OpenWindow first, then the test opens
// doc_ on its files and attaches it to the plot; the window goes with the
// test.
template <class Suite>
class PlotWindowSuite : public SimulatedSuite<Suite> {
 protected:
  void TearDown() override {
    CloseWindow();
    SimulatedSuite<Suite>::TearDown();
  }
  // The display started, a view window of the class className (a 640 x 480
  // window of the given style and procedure) made the plot host's main and
  // view window, and a viewer context in its slot.
  void OpenWindow(const char* className, WNDPROC proc, DWORD style) {
    kstv::display::StartDisplay();
    windowOpen_ = true;
    SetPlotHost(&host_);
    g_viewerContextSlot = ViewerContextCreate();
    g_plotCurrent.viewerContextSlot = reinterpret_cast<void**>(&g_viewerContextSlot);
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = className;
    RegisterClass(&wc);
    hwnd_ = CreateWindow(className, "view", style, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    host_.mainWindow = host_.viewWindow = hwnd_;
    host_.options = &options_;
  }
  // doc_ made the current document and attached to a plot in the window:
  // plot_, null when none was made.
  void AttachPlot() {
    SetCurrentDocument(&doc_);
    g_plotCurrent.windowData = &data_;
    g_plotCurrent.cursors = &cursors_;
    plot_ = PlotWindowAttachData(doc_, 0, true);
  }
  // Every plot freed, no current document, the viewer context, the window
  // and the plot host gone and the display stopped; nothing when no window
  // is open.
  void CloseWindow() {
    if (!windowOpen_) return;
    windowOpen_ = false;
    for (int i = data_.plotCount - 1; i >= 0; --i) {
      PlotFree(data_.plots[i]);
      data_.plots[i] = nullptr;
    }
    data_.plotCount = 0;
    plot_ = nullptr;
    g_plotCurrent.windowData = nullptr;
    g_plotCurrent.cursors = nullptr;
    SetCurrentDocument(nullptr);
    ViewerContextDelete(g_viewerContextSlot);
    g_viewerContextSlot = nullptr;
    g_plotCurrent.viewerContextSlot = nullptr;
    DestroyWindow(hwnd_);
    SetPlotHost(nullptr);
    kstv::display::StopDisplay();
  }

  ViewerPlotHost host_;
  CDisplayOptions options_;
  HWND hwnd_ = nullptr;
  DUzavuZer doc_;
  PlotWindowData data_;
  CursorState cursors_;
  Plot* plot_ = nullptr;

 private:
  bool windowOpen_ = false;
};

}  // namespace simulatedfiles
