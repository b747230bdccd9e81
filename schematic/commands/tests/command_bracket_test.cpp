// The command bracket and the active edit window accessors, with the test
// application shell of tests/support/app_shell.h, recording controllers and
// the schematic and page state setters of tests/support/design_state.h. The
// designs are bound to files of their own, so that a design is read-only
// when its file is. Edge auto-pan runs on a headless focused window so that
// there is panning to stop.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/files.h"
#include "platform/testing/testdir.h"
#include "platform/window/window.h"
#include "schematic/design/schematic.h"
#include "schematic/view/auto_pan.h"
#include "schematic/commands/command_bracket.h"
#include "schematic/objects/tests/support/app_shell.h"
#include "schematic/objects/tests/support/design_state.h"
#include "schematic/objects/tests/support/edit_window_shell.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/sheets/page.h"

namespace {
namespace command_bracket_test {

// A page context whose auto-pan switch the test sets.
class GuardedContext : public CPageEditContext {
 public:
  int IsAutoPan() override { return allow; }
  int allow = 1;
};

// The calls of a window's drawing passes on its recording device.
std::vector<std::string> Drawing(const CRecordingDevice& device) {
  std::vector<std::string> out;
  for (const RecordedCall& c : device.Calls()) {
    if (c.name == "BeginDocument") out.push_back("begin");
    if (c.name == "EndDocument") out.push_back("end");
  }
  return out;
}

class CommandBracketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    KernelSetFakeTime(1700000000);
    Bind(&root_, "root.sch");
    Bind(&child_, "child.sch");
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "BracketTestWnd";
    RegisterClass(&wc);
    hwnd_ = CreateWindow("BracketTestWnd", "edit", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                         nullptr, nullptr);
    ASSERT_NE(hwnd_, nullptr);
    SetFocus(hwnd_);
    device_ = new CRecordingDevice;
    window_ = new CScriptedEditWindow(kEditWindowSchematicPage, device_, hwnd_);
    holder_ = new CRecordingController(window_);
    window_->SetController(holder_);
    app_.GetContents()->autoPan = &pan_;
    app_.GetContents()->activeWindow = window_;
    context_.shownSchematic = &child_;
    context_.currentPage = &page_;
    SetTestParent(&child_, &root_);
  }
  void TearDown() override {
    pan_.Stop();
    CEditWindow::MakeCurrent(nullptr);
    delete window_;
    DestroyWindow(hwnd_);
    KernelClearFakeTime();
    DesktopReset();
  }
  // The design's file, made and bound to it.
  void Bind(CSchematic* design, const char* name) {
    dir_.write(std::string("work/") + name, "");
    ASSERT_EQ(design->BindFile(dir_.win(std::string("work/") + name).c_str(), "rb"), 0);
  }
  // Sets or clears the read-only attribute of the design's file.
  static void SetReadOnly(CSchematic* design, bool on) {
    ASSERT_TRUE(SetFileAttributes(design->GetPathName().GetFullPath().c_str(),
                                  on ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL));
    ASSERT_EQ(design->IsReadOnly(), on ? 1 : 0);
  }
  // Edge auto-pan in the top band of the edit window, its timer running.
  void StartPanning() {
    pan_.Track(window_, 100, 5, 1, 0);
    ASSERT_EQ(pan_.GetWindow(), window_);
    ASSERT_EQ(pan_.GetCurrentZone(), 1);
  }

  kstv::testing::TestDir dir_;
  HWND hwnd_ = nullptr;
  CAutoPan pan_{5, 300, 2, 0};
  CDrevnaApp app_;
  CRecordingDevice* device_ = nullptr;   // the window's
  CRecordingController* holder_ = nullptr;  // the window's
  CEditWindow* window_ = nullptr;
  GuardedContext context_;
  CSchematic root_, child_;
  CSchPage page_;
};

TEST_F(CommandBracketTest, BeginMakesTheWindowCurrentAndStopsPanning) {
  StartPanning();
  CCommandBracket bracket;
  bracket.Begin(window_, &context_, 1);
  EXPECT_EQ(CEditWindow::GetCurrent(), window_);
  EXPECT_EQ(Drawing(*device_), (std::vector<std::string>{"begin"}));
  EXPECT_EQ(pan_.GetWindow(), nullptr);
  EXPECT_EQ(pan_.GetCurrentZone(), 0);
  EXPECT_EQ(holder_->log, (std::vector<std::string>{"event 2 0 0"}));
  bracket.End(window_, &context_, 0, 0);
  EXPECT_EQ(Drawing(*device_), (std::vector<std::string>{"begin", "end"}));

  // Without stopPan, or when the context does not allow it, panning goes on;
  // the holder hears of the command only with stopPan.
  StartPanning();
  bracket.Begin(window_, &context_, 0);
  EXPECT_EQ(pan_.GetWindow(), window_);
  EXPECT_EQ(holder_->Events().size(), 1u);
  context_.allow = 0;
  bracket.Begin(window_, &context_, 1);
  EXPECT_EQ(pan_.GetWindow(), window_);
  EXPECT_EQ(holder_->Events().size(), 2u);
}

TEST_F(CommandBracketTest, EndRefreshesOnlyWhatTheCommandChanged) {
  struct Case {
    const char* what;
    int readOnly;
    unsigned pageFlags;
    int rootStatus;
    bool changed;
  } cases[] = {
      {"nothing", 0, 0x0, 1, false},
      {"other page bits", 0, 0x7 | 0x10, 1, false},
      {"read-only", 1, 0x0, 1, true},
      {"page bit 0x8", 0, 0x8, 1, true},
      {"status of the root", 0, 0x0, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetReadOnly(&child_, false);
    SetTestPageFlags(&page_, 0x0);
    SetTestStatusValue(&root_, 1);
    app_.GetContents()->refreshedViews.clear();
    holder_->log.clear();
    CCommandBracket bracket;
    bracket.Begin(window_, &context_, 0);
    SetReadOnly(&child_, c.readOnly != 0);
    SetTestPageFlags(&page_, c.pageFlags);
    SetTestStatusValue(&root_, c.rootStatus);
    bracket.End(window_, &context_, 0, 0);
    EXPECT_EQ(holder_->Captions(), c.changed ? 1 : 0);
    // The views of the shown schematic's parent are redrawn.
    EXPECT_EQ(app_.GetContents()->refreshedViews,
              c.changed ? std::vector<CSchematic*>{&root_} : std::vector<CSchematic*>{});
  }
}

TEST_F(CommandBracketTest, StateWithoutAPageAndATopSchematic) {
  // The shown schematic is the top one: its own views are redrawn.
  context_.shownSchematic = &root_;
  context_.currentPage = nullptr;
  CCommandBracket bracket;
  bracket.Begin(window_, &context_, 0);
  SetReadOnly(&root_, true);  // counts only with a current page
  bracket.End(window_, &context_, 0, 0);
  EXPECT_EQ(holder_->Captions(), 0);
  bracket.Begin(window_, &context_, 0);
  SetTestStatusValue(&root_, 4);
  bracket.End(window_, &context_, 0, 0);
  EXPECT_EQ(holder_->Captions(), 1);
  EXPECT_EQ(app_.GetContents()->refreshedViews, std::vector<CSchematic*>{&root_});
}

TEST_F(CommandBracketTest, RememberedCommandsAndWindowsThatAreNoPageWindows) {
  CCommandBracket bracket;
  bracket.Begin(window_, &context_, 1);
  bracket.End(window_, &context_, 1, 33050);
  EXPECT_EQ(context_.lastCommand, 33050);
  EXPECT_EQ(app_.GetContents()->shownCommands, std::vector<int>{33050});
  bracket.Begin(window_, &context_, 1);
  bracket.End(window_, &context_, 0, 77);
  EXPECT_EQ(context_.lastCommand, 33050);
  EXPECT_EQ(app_.GetContents()->shownCommands.size(), 1u);

  // A window in another mode has no holder: the calls to its controller
  // are skipped.
  auto* otherDevice = new CRecordingDevice;
  CScriptedEditWindow other(kEditWindowSymbol, otherDevice, hwnd_);
  auto* otherController = new CRecordingController(&other);
  other.SetController(otherController);
  bracket.Begin(&other, &context_, 1);
  SetReadOnly(&child_, true);
  bracket.End(&other, &context_, 0, 0);
  EXPECT_TRUE(otherController->log.empty());
  EXPECT_EQ(app_.GetContents()->refreshedViews.size(), 1u);
  EXPECT_EQ(Drawing(*otherDevice), (std::vector<std::string>{"begin", "end"}));
}

TEST_F(CommandBracketTest, ActiveWindowAccessors) {
  EXPECT_EQ(GetActiveSchView(), window_);
  EXPECT_EQ(GetActiveEditHolder(), holder_);
  CEditWindow other(kEditWindowSymbol, hwnd_, nullptr, nullptr);
  other.SetController(new CRecordingController(&other));
  app_.GetContents()->activeWindow = &other;
  EXPECT_EQ(GetActiveSchView(), &other);
  EXPECT_EQ(GetActiveEditHolder(), nullptr);
  app_.GetContents()->activeWindow = nullptr;
  EXPECT_EQ(GetActiveSchView(), nullptr);
  EXPECT_EQ(GetActiveEditHolder(), nullptr);
}

TEST(CommandBracketNoApp, WorksWithoutAnApplication) {
  ASSERT_EQ(CDrevnaApp::Get(), nullptr);
  EXPECT_EQ(GetActiveSchView(), nullptr);
  EXPECT_EQ(GetActiveEditHolder(), nullptr);
  CEditWindow window(kEditWindowSchematicPage, nullptr, nullptr, nullptr);
  auto* holder = new CRecordingController(&window);
  window.SetController(holder);
  CPageEditContext context;
  CSchematic schematic;
  context.shownSchematic = &schematic;
  CCommandBracket bracket;
  bracket.Begin(&window, &context, 1);
  SetTestStatusValue(&schematic, 3);
  bracket.End(&window, &context, 1, 5);
  EXPECT_EQ(holder->Captions(), 1);
  EXPECT_EQ(context.lastCommand, 5);
  EXPECT_EQ(holder->Events(), std::vector<int>{2});
  CEditWindow::MakeCurrent(nullptr);
}

}  // namespace command_bracket_test
}  // namespace
