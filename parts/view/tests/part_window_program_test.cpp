// The part window through the model editor's own program object, headless:
// a library's part got into the part window with the library's values, its
// plot window titled with the part's name, both retitled when the part is
// saved under another name, and everything closed with the part. The
// library is written here by hand; the values expected are its own, in the
// model text's number form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "parts/app/parts_frame.h"
#include "parts/app/parts_program.h"
#include "parts/app/pt_menu.h"
#include "parts/commands/file_commands.h"
#include "parts/library/device_kinds.h"
#include "parts/library/device_mgr.h"
#include "parts/model/device.h"
#include "parts/model/spec.h"
#include "parts/view/data_marks.h"
#include "parts/view/part_window.h"
#include "parts/view/tests/support/window_texts.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/mdi.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/model/display_options.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_records.h"
#include "plot/window/plot_window_list.h"
#include "winlayer/wl_app.h"

namespace {
namespace part_window_program_test {

namespace td = kstv::testdriver;
using partwindowtest::Lines;
using partwindowtest::Text;

// The MDI children's captions, front to back.
std::vector<std::string> Children(HWND client) {
  std::vector<std::string> out;
  for (HWND c = GetWindow(client, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(Text(c));
  return out;
}

class PartWindowProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    DesktopReset();
    registerPartsKinds();
    app_ = std::make_unique<wlApp>(nullptr, nullptr, SW_SHOWNORMAL);
    frame_ = std::make_unique<ptFrameWindow>("Varad", nullptr, nullptr, SW_SHOWNORMAL, true);
    ASSERT_NE(frame_->window(), nullptr);
    MoveWindow(frame_->window(), 0, 0, 640, 480, TRUE);
    program_ = std::make_unique<ptProgram>(dir_.host("kstv.ini"), display_, "");
    menu_ = std::make_unique<ptMenu>(*program_);
    program_->attach(frame_.get(), nullptr, menu_.get());
    frame_->setMenu(menu_.get());
  }
  void TearDown() override {
    frame_->setMenu(nullptr);
    program_.reset();
    menu_.reset();
    frame_.reset();
    // The plot engine's program-wide records as a fresh program has them.
    SetPlotHost(nullptr);
    g_plotWindowCounters = PlotWindowCounters{};
    g_plotCurrent.windowData = nullptr;
    app_.reset();
    td::ClearMessageBoxLog();
    DesktopReset();
  }

  kstv::testing::TestDir dir_;
  std::unique_ptr<wlApp> app_;
  std::unique_ptr<ptFrameWindow> frame_;
  CDisplayOptions display_;
  std::unique_ptr<ptProgram> program_;
  std::unique_ptr<ptMenu> menu_;
};

TEST_F(PartWindowProgram, ALibrarysPartShowsWithItsValuesAndItsPlotWindowsCarryItsName) {
  dir_.write("q.lib", "*DEVICE=Q2N2222,NPN\n.MODEL Q2N2222 NPN(IS=14.34f BF=255.9 VAF=74.03)\n*$\n");
  ASSERT_EQ(program_->fileCommands().openLibrary(dir_.win("q.lib").c_str()), 0);
  EXPECT_EQ(program_->partWindowOpen(), 0);
  EXPECT_EQ(program_->specList(), nullptr);
  deviceMgr& manager = program_->manager();
  ASSERT_EQ(manager.getPart("Q2N2222"), 0);
  td::RunUntilIdle();

  ASSERT_EQ(program_->partWindowOpen(), 1);
  ptPartWindow* window = program_->partWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Text(window->window()), "Q2N2222 (NPN)");
  EXPECT_EQ(program_->specList(), window->specList());
  EXPECT_EQ(program_->paramList(), window->paramList());
  // The library's values: 14.34f written as the model text writes it.
  const std::vector<std::string> params = Lines(program_->paramList());
  for (const char* line : {"IS\t14.340E-15", "BF\t255.9", "VAF\t74.03"})
    EXPECT_NE(std::find(params.begin(), params.end(), line), params.end()) << line;
  EXPECT_EQ(Lines(program_->specList()).size(), 8u);
  EXPECT_EQ(Lines(program_->specList())[2], "Forward DC Beta");

  // The plot window of a curve: "part - spec".
  ASSERT_EQ(manager.showTrace("Forward DC Beta"), 101) << ::testing::PrintToString(td::MessageBoxLog());
  td::RunUntilIdle();
  EXPECT_EQ(Children(frame_->m_mdiClient),
            (std::vector<std::string>{"Q2N2222 - Forward DC Beta", "Q2N2222 (NPN)"}));

  // Saved under another name: both windows renamed.
  manager.m_externalRequest = 1;  // no symbol library for this save
  ASSERT_EQ(manager.savePart("Q2N3904"), 0);
  td::RunUntilIdle();
  EXPECT_EQ(Children(frame_->m_mdiClient),
            (std::vector<std::string>{"Q2N3904 - Forward DC Beta", "Q2N3904 (NPN)"}));

  // Closing the part takes its windows down.
  ASSERT_EQ(manager.closePart(), 0);
  td::RunUntilIdle();
  EXPECT_EQ(program_->partWindowOpen(), 0);
  EXPECT_EQ(program_->partWindow(), nullptr);
  EXPECT_EQ(GetWindow(frame_->m_mdiClient, GW_CHILD), nullptr);
}

TEST_F(PartWindowProgram, ActivatingAPlotWindowMakesItsCurveTheCurrentOne) {
  ASSERT_EQ(program_->manager().loadDev("D1", kKindDiode, 1, 0), 0);
  device* part = program_->manager().currentDevice();
  const double xs[] = {0.6, 0.7}, ys[] = {1e-3, 1e-2};
  part->specs->setPoints(0, xs, ys, 2);  // Forward Current
  ASSERT_EQ(program_->showPlotWindow("Reverse Leakage"), 1);
  ASSERT_EQ(program_->showPlotWindow("Forward Current"), 1);
  td::RunUntilIdle();
  std::vector<HWND> plots;
  for (HWND c = GetWindow(frame_->m_mdiClient, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (Text(c).find(" - ") != std::string::npos) plots.push_back(c);
  ASSERT_EQ(plots.size(), 2u);
  auto activate = [&](const char* spec) {
    for (HWND c : plots)
      if (Text(c).find(spec) != std::string::npos)
        SendMessage(frame_->m_mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(c), 0);
  };
  // Read before any repaint (a repaint selects the curve of its own).
  activate("Reverse Leakage");
  EXPECT_EQ(specMarkCount(), 0);
  activate("Forward Current");
  EXPECT_EQ(specMarkCount(), 2);
  td::RunUntilIdle();
  // The part window active again greys the plot commands; no plot window
  // changes the marks then.
  SendMessage(frame_->m_mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(program_->partWindow()->window()), 0);
  td::RunUntilIdle();
  EXPECT_EQ(program_->partWindow()->active(), 1);
  EXPECT_EQ(specMarkCount(), 2);
}

}  // namespace part_window_program_test
}  // namespace
