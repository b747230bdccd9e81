// The footprint window's pin style in the program, headless: DIP4 of the
// example library opened for edit, a padstack library of two padstacks
// (PAD60, the one DIP4's pins name, and SQ70) on the library path. "&Pin..."
// (F7 under Configure > Styles) is sent through the main window's command
// route, its dialog scripted to another padstack, then the Draw Pin tool
// places a pin by a click on the window's core. The expected values are
// read off the files written here: the combo lines are the library's
// padstacks in its order, name then description; DIP4 holds pins 1 to 4
// (its "@pins" lines), a pin drawn before the choice is 5 with PAD60 and
// the one drawn after it is 6, at the clicked point, with SQ70.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/app/footprint_requests.h"
#include "board/app/tests/trazelon_program.h"
#include "board/app/window_lookup.h"
#include "board/footprint/fp_doc.h"
#include "board/footprint/fp_view.h"
#include "board/model/environment.h"
#include "board/model/fp_pin.h"
#include "board/model/pcb_design.h"
#include "board/render/window_canvas.h"
#include "board/view/view_core.h"
#include "common/settings.h"
#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

using namespace trazelon_program;

namespace {
namespace footprint_pin_style_test {

namespace td = kstv::testdriver;

constexpr UINT kPinStyle = 32876, kDrawPin = 32859;

const char kPadstacks[] =
    "*Trazelon PadStack Library Version 6.2 - Format 1.1\n"
    "*padStacks\n"
    "@padStack PAD60 0.035 0 0 0.005 1 0 0 1\n"
    "description: round\n"
    "template: round 0.06 0.06 0.02 0 0.01\n"
    "onLayer: Component [Top] round 0.06 0.06 0.02 0 0.01\n"
    "onLayer: Solder [Bottom] round 0.06 0.06 0.02 0 0.01\n"
    "*padStacks\n"
    "@padStack SQ70 0.04 0 0 0.005 1 0 0 1\n"
    "description: square\n"
    "template: square 0.07 0.07 0.02 0 0.01\n"
    "onLayer: Component [Top] square 0.07 0.07 0.02 0 0.01\n"
    "onLayer: Solder [Bottom] square 0.07 0.07 0.02 0 0.01\n";

struct PinOf {
  std::string number;
  std::int32_t padstack;
  double x, y;
};

class FootprintPinStyle : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DISPLAY", "headless", 1);
    PrepareDesktop(dir_, "[KESTRAVA]\nLIBPATH=" + dir_.win("libs") + "\n[TRAZELON PADSTACKS]\nLIB1=pads.psl\n");
    savedLibPath_ = g_libPath.m_value;
    g_libPath.Set(dir_.win("libs").c_str());
    dir_.write("libs/pads.psl", kPadstacks);
    dir_.write("work/lib.flb", ExampleLibraryText("footprints_board.flb"));
    library_ = dir_.win("work/lib.flb");
    bool started = false;
    app_ = StartProgram({}, &started);
    ASSERT_TRUE(started);
  }
  void TearDown() override {
    ReleaseDesktop(app_);
    g_libPath.Set(savedLibPath_.c_str());
  }
  void Send(UINT id) {
    app_->MainFrame()->SendMessage(WM_COMMAND, id, 0);
    td::RunUntilIdle();
  }
  static std::vector<PinOf> Pins(PCBDesign* design) {
    std::vector<PinOf> pins;
    PCBLiveWalk walk(*design);
    for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
      if (auto* pin = dynamic_cast<FPPin*>(item); pin != nullptr && !item->IsFlagged())
        pins.push_back({pin->GetPinNumber(), pin->GetPadstack(), pin->GetX(), pin->GetY()});
    return pins;
  }

  kstv::testing::TestDir dir_;
  std::string library_;
  std::string savedLibPath_;
  PCBApp* app_ = nullptr;
};

TEST_F(FootprintPinStyle, TheChosenPadstackIsThatOfTheNextPinDrawn) {
  ASSERT_EQ(PCBFootprintRequests::EditFootprint(library_.c_str(), "DIP4"), 0);
  FPView* view = GetActiveFootprintView();
  ASSERT_NE(view, nullptr);
  PCBDesign* design = view->GetDesign();
  ASSERT_NE(design, nullptr);
  design->GetEnvironment().SetCurrentPadstack("PAD60");

  // A first pin loads the padstack library into the footprint's design
  // (it has none of its own): drawn with PAD60, the current padstack.
  PCBWindowCanvas* canvas = view->GetCanvas();
  auto click = [&](double x, double y) {
    view->GetCore()->OnLButtonDown(canvas->ToPixelX(x), canvas->ToPixelY(y));
    view->GetCore()->OnLButtonUp(canvas->ToPixelX(x), canvas->ToPixelY(y));
    td::RunUntilIdle();
  };
  auto endTool = [&] {
    view->GetCore()->OnRButtonDown(canvas->ToPixelX(0), canvas->ToPixelY(0));
    td::RunUntilIdle();
  };
  Send(kDrawPin);
  click(0.5, 0.5);
  endTool();
  ASSERT_EQ(design->GetPadstackDefinitions().Count(), 2);

  std::string caption;
  std::vector<std::string> lines;
  int shownLine = -2;
  td::QueueDialogScript([&](HWND hwnd) {
    char text[256] = "";
    GetWindowText(hwnd, text, sizeof text);
    caption = text;
    const int count = static_cast<int>(SendDlgItemMessage(hwnd, 801, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      SendDlgItemMessage(hwnd, 801, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      lines.push_back(text);
    }
    shownLine = static_cast<int>(SendDlgItemMessage(hwnd, 801, CB_GETCURSEL, 0, 0));
    SendDlgItemMessage(hwnd, 801, CB_SETCURSEL, 1, 0);
    SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(801, CBN_SELCHANGE), 0);
    PostMessage(hwnd, WM_COMMAND, IDOK, 0);
  });
  Send(kPinStyle);
  EXPECT_EQ(caption, "Configure Pin Style");
  // Name immediately followed by description, PAD60 (current) selected.
  EXPECT_EQ(lines, (std::vector<std::string>{"PAD60round", "SQ70square"}));
  EXPECT_EQ(shownLine, 0);
  EXPECT_STREQ(design->GetEnvironment().GetCurrentPadstack(), "SQ70");

  Send(kDrawPin);
  click(1.0, 0.5);
  endTool();
  const std::int32_t pad60 = design->PadstackIdByName("PAD60");
  const std::int32_t sq70 = design->PadstackIdByName("SQ70");
  ASSERT_NE(pad60, sq70);
  const std::vector<PinOf> pins = Pins(design);
  ASSERT_EQ(pins.size(), 6u);
  for (const PinOf& pin : pins) {
    SCOPED_TRACE(pin.number);
    const bool last = pin.number == "6";
    EXPECT_EQ(pin.padstack, last ? sq70 : pad60);
    if (last) {
      EXPECT_NEAR(pin.x, 1.0, 1e-9);
      EXPECT_NEAR(pin.y, 0.5, 1e-9);
    }
  }
}

}  // namespace footprint_pin_style_test
}  // namespace
