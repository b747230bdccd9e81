// The schematic editing controller on a headless edit window drawing on a
// recording device, with a small test design and page: dispatch over the
// state table (next modes, actions that keep their own mode, pairs without
// a row, the busy drop, released working copies, the caption and the page
// windows after a change), the editing toggles and Esc, the caption's
// parts, painting and the close question. Expected captions are written
// out by hand from the format "%s%c%s%s  p.%d %s %s %s".
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/kernel/strings.h"
#include "platform/testing/testdir.h"
#include "platform/window/backend.h"
#include "platform/window/testdriver.h"
#include "platform/window/cursor.h"
#include "platform/window/window.h"
#include "schematic/app/edit_window.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/tests/support/app_shell.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/objects/tests/support/edit_window_shell.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_border.h"
#include "schematic/sheets/sheet_sizes.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/tools/edit_transitions.h"
#include "schematic/tools/sch_edit_controller.h"

namespace {
namespace sch_edit_controller_test {

// What the test actions saw, and what they do.
struct ActionLog {
  std::vector<std::string> calls;
  int result = 0;
  int setMode = 0;           // nonzero: the action sets this mode itself
  bool modifyPage = false;   // the action marks the page modified
};
ActionLog* g_log = nullptr;

int Recorded(const char* name, CPageEditContext* context, const CSchPoint* point) {
  g_log->calls.push_back(std::string(name) + (point ? " " + std::to_string(point->x) + "," + std::to_string(point->y)
                                                    : std::string()));
  if (g_log->setMode) context->mode = g_log->setMode;
  if (g_log->modifyPage && context->currentPage) context->currentPage->SetModified(0);
  return g_log->result;
}
int WireStart(CSchEditController*, CPageEditContext* c, const CSchPoint* p) { return Recorded("start", c, p); }
int WireAbort(CSchEditController*, CPageEditContext* c, const CSchPoint* p) { return Recorded("abort", c, p); }
int SelectAt(CSchEditController*, CPageEditContext* c, const CSchPoint* p) { return Recorded("select", c, p); }

class SchEditControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hwnd = MakeHeadlessHostWindow(dir.host("desktop"), "SchEditControllerTest", WS_POPUP | WS_VISIBLE, 300, 200);
    ASSERT_NE(hwnd, nullptr);
    StatusBarLog().clear();
    kstv::testdriver::ClearMessageBoxLog();
    device = new CRecordingDevice;
    window = new CScriptedEditWindow(kEditWindowSchematicPage, device, hwnd);
    controller = new CSchEditController(window);
    window->SetController(controller);
    context = controller->GetPageContext();
    savedSize = DefaultPageSizeSetting().m_value;
    DefaultPageSizeSetting().m_value = 'A';  // the new page takes it
    page = new CSchPage(&design, nullptr);
    AddTestPage(&design, page);
    design.MarkLoaded(1);
    context->shownSchematic = &design;
    context->currentPage = page;
    context->pageNumber = 1;
    g_log = &log;
    previous = {SetSchEditAction(12, WireStart), SetSchEditAction(14, WireAbort), SetSchEditAction(1, SelectAt)};
    savedToggles = {g_orthogonal.m_value, g_orthogonal.m_changed, g_prompt.m_value};
    g_prompt.m_value = 1;
  }
  void TearDown() override {
    SetSchEditAction(12, previous[0]);
    SetSchEditAction(14, previous[1]);
    SetSchEditAction(1, previous[2]);
    g_log = nullptr;
    g_schEditBusyState = 0;
    g_orthogonal.m_value = savedToggles[0];
    g_orthogonal.m_changed = savedToggles[1];
    g_prompt.m_value = savedToggles[2];
    DefaultPageSizeSetting().m_value = savedSize;
    context->shownSchematic = nullptr;
    context->currentPage = nullptr;
    delete window;
    CEditWindow::MakeCurrent(nullptr);
    DestroyWindow(hwnd);
    DesktopReset();
  }
  std::string FrameCaption() const {
    char text[256] = {};
    GetWindowText(hwnd, text, sizeof text);
    return text;
  }

  kstv::testing::TestDir dir;
  CDrevnaApp app;
  HWND hwnd = nullptr;
  CRecordingDevice* device = nullptr;       // the window's
  CScriptedEditWindow* window = nullptr;
  CSchEditController* controller = nullptr;  // the window's
  CPageEditContext* context = nullptr;       // the controller's
  TestSchematic design;
  CSchPage* page = nullptr;                  // the design's
  ActionLog log;
  std::vector<SchEditAction> previous;
  std::vector<int> savedToggles;
  int savedSize = 0;
};

// ---- dispatch ----

TEST_F(SchEditControllerTest, TheRowOfModeAndEventRunsItsActionAndSetsItsNextMode) {
  const CSchPoint at(100, 100);
  // Mode 2, click: row 13, action 12 (wire start), next mode 3.
  context->mode = 2;
  controller->HandleEvent(EDIT_EVENT_CLICK, &at);
  EXPECT_EQ(context->mode, 3);
  // Mode 1, double click: row 3, action 33 without a routine: success, so
  // the row's next mode 1 follows.
  context->mode = 1;
  controller->HandleEvent(EDIT_EVENT_DOUBLE_CLICK, &at);
  EXPECT_EQ(context->mode, 1);
  // Mode 2, double click: row 15, action 14 (the abort), mode 1.
  context->mode = 2;
  controller->HandleEvent(EDIT_EVENT_DOUBLE_CLICK, &at);
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"start 100,100", "abort 100,100"}));
}

TEST_F(SchEditControllerTest, AFailingActionKeepsTheModeItSet) {
  const CSchPoint at(5, 6);
  log.result = 1;
  log.setMode = 17;
  context->mode = 2;
  controller->HandleEvent(EDIT_EVENT_CLICK, &at);  // row 13 would set 3
  EXPECT_EQ(context->mode, 17);
}

TEST_F(SchEditControllerTest, APairWithoutARowTheBusyStateAndAMissingPageChangeNothing) {
  const CSchPoint at(5, 6);
  // Mode 1 has no row for event 9 (Shift+right press).
  context->mode = 1;
  controller->HandleEvent(EDIT_EVENT_SHIFT_RIGHT_DOWN, &at);
  EXPECT_EQ(context->mode, 1);
  // While a long operation runs (busy 1 or 2) the click is dropped.
  for (int busy : {1, 2}) {
    g_schEditBusyState = busy;
    context->mode = 2;
    controller->HandleEvent(EDIT_EVENT_CLICK, &at);
    EXPECT_EQ(context->mode, 2) << busy;
  }
  g_schEditBusyState = 0;
  context->currentPage = nullptr;
  controller->HandleEvent(EDIT_EVENT_CLICK, &at);
  EXPECT_EQ(context->mode, 2);
  EXPECT_TRUE(log.calls.empty());
}

TEST_F(SchEditControllerTest, AfterTheAbortTheWorkingCopiesAreReleased) {
  CTestPart part("P", nullptr);
  page->AddEditCopy(&part);
  ASSERT_EQ(page->GetEditCopyList()->GetCount(), 1);
  const CSchPoint at(0, 0);
  context->mode = 2;
  controller->HandleEvent(EDIT_EVENT_MOVE, &at);  // row 17, action 15: copies stay
  EXPECT_EQ(page->GetEditCopyList()->GetCount(), 1);
  controller->HandleEvent(EDIT_EVENT_CANCEL, &at);  // row 14, action 14
  EXPECT_EQ(page->GetEditCopyList()->GetCount(), 0);
}

TEST_F(SchEditControllerTest, AChangeSetsTheCaptionAndSyncsThePagesOtherWindows) {
  const CSchPoint at(1, 1);
  context->mode = 1;
  controller->HandleEvent(EDIT_EVENT_CLICK, &at);  // nothing changed
  EXPECT_EQ(FrameCaption(), "");
  EXPECT_TRUE(app.GetContents()->refreshedViews.empty());
  EXPECT_TRUE(app.GetContents()->syncedPages.empty());
  log.modifyPage = true;
  controller->HandleEvent(EDIT_EVENT_CLICK, &at);
  // The default design name "new1" of the test application, page 1.
  EXPECT_EQ(FrameCaption(), "*new1  p.1   ");
  EXPECT_EQ(app.GetContents()->refreshedViews, std::vector<CSchematic*>{&design});
  ASSERT_EQ(app.GetContents()->syncedPages.size(), 1u);
  EXPECT_EQ(app.GetContents()->syncedPages[0].second, page);
  EXPECT_FALSE(page->GetFlags() & PAGE_VIEWS_STALE);
}

// ---- keys ----

TEST_F(SchEditControllerTest, FunctionKeysSetTheTogglesAndShiftClearsThem) {
  g_orthogonal.m_value = 0;
  g_orthogonal.m_changed = 0;
  // Shift+F5 while off: the off prompt, nothing changes.
  kstv::window::PostKeyInput(hwnd, WM_KEYDOWN, VK_SHIFT, 0, 0);
  controller->OnKey(0x74);
  kstv::window::PostKeyInput(hwnd, WM_KEYUP, VK_SHIFT, 0, 0);
  EXPECT_EQ(g_orthogonal.m_value, 0);
  EXPECT_EQ(g_orthogonal.m_changed, 0);
  // F5: on, the changed mark flips.
  controller->OnKey(0x74);
  EXPECT_EQ(g_orthogonal.m_value, 1);
  EXPECT_EQ(g_orthogonal.m_changed, 1);
  EXPECT_EQ(PromptIds(), (std::vector<int>{29491, 29490}));
  char text[64] = {};
  LoadString(nullptr, 29491, text, sizeof text);
  EXPECT_STREQ(text, "Orthogonal mode is now off.");
  // Every key F4-F9 has its own toggle and on prompt.
  CBoolSetting* toggles[] = {&g_textStayOnGrid, &g_orthogonal, &g_stayOnGrid, &g_autoLabel, &g_autoRpt, &g_rubberband};
  const char* prompts[] = {"Text stay on grid mode is now on.", "Orthogonal mode is now on.",
                           "Stay on grid mode is now on.",      "Auto label mode is now on.",
                           "Auto repeat mode is now on.",       "Rubberband mode is now on."};
  for (int i = 0; i < 6; ++i) {
    const int saved[2] = {toggles[i]->m_value, toggles[i]->m_changed};
    toggles[i]->m_value = 0;
    StatusBarLog().clear();
    controller->OnKey(0x73 + i);
    EXPECT_EQ(toggles[i]->m_value, 1) << i;
    ASSERT_EQ(PromptIds().size(), 1u);
    LoadString(nullptr, static_cast<UINT>(PromptIds()[0]), text, sizeof text);
    EXPECT_STREQ(text, prompts[i]);
    toggles[i]->m_value = saved[0];
    toggles[i]->m_changed = saved[1];
  }
  kstv::testdriver::RunUntilIdle();
}

TEST_F(SchEditControllerTest, EscIsARightClickAtThePointer) {
  // The pointer is at the window's (40, 30) (the window last heard of it at
  // (5, 5)); the recording device maps window points one to one.
  LRESULT r = 0;
  window->Dispatch(WM_MOUSEMOVE, 0, (5 << 16) | 5, &r);
  POINT pointer{40, 30};
  ClientToScreen(hwnd, &pointer);
  SetCursorPos(pointer.x, pointer.y);
  context->mode = 2;
  controller->OnKey(VK_ESCAPE);
  EXPECT_EQ(context->mode, 1);  // row 14
  ASSERT_FALSE(log.calls.empty());
  EXPECT_EQ(log.calls.back(), "abort 40,30");
  // The busy state drops keys too.
  g_schEditBusyState = 1;
  context->mode = 2;
  controller->OnKey(VK_ESCAPE);
  EXPECT_EQ(context->mode, 2);
}

// ---- the caption ----

TEST_F(SchEditControllerTest, TheCaptionNamesTheStateOfTheDesign) {
  const struct {
    int simState;
    int index;
    int instance;
    const char* expected;
  } cases[] = {
      {0, 0, 0, " new1  p.1   "},
      {1, 0, 0, " new1  p.1 (simulating)  "},
      {2, 0, 0, " new1  p.1 (simulation error)  "},
      {3, 0, 0, " new1  p.1 (current)  "},
      {4, 0, 0, " new1  p.1 (stale)  "},
      {0, 2, 0, " new1:2  p.1   "},
      {0, 0, 1, " new1  p.1  Instance Editing Only "},
  };
  for (const auto& c : cases) {
    design.simState = c.simState;
    design.instanceView = c.instance;
    app.GetContents()->windowIndexes[window] = c.index;
    EXPECT_EQ(controller->BuildCaption(), c.expected);
  }
  design.simState = 0;
  design.instanceView = 0;
  context->shownSchematic = nullptr;
  EXPECT_EQ(controller->BuildCaption(), "Tornvik:<none>:");
}

TEST_F(SchEditControllerTest, ACheckpointDesignNamesItsCheckpoint) {
  CSchematicList registry;
  SetSchematicList(&registry);
  dir.write("work/chkpoint.007/d.sch", DesignFileText({WirePageBlock(1, {{1, 2}})}, 3));
  CSchematic* opened = nullptr;
  ASSERT_EQ(registry.Open(dir.win("work/chkpoint.007/d.sch").c_str(), nullptr, nullptr, nullptr, &opened, 0), 0);
  context->shownSchematic = opened;
  context->currentPage = nullptr;
  EXPECT_EQ(controller->BuildCaption(), " d.sch  p.1   (CheckPoint 007)");
  // An unchanged caption is not set again.
  controller->UpdateCaption();
  SetWindowText(hwnd, "elsewhere");
  controller->UpdateCaption();
  EXPECT_EQ(FrameCaption(), "elsewhere");
  context->shownSchematic = nullptr;
  registry.Release(&opened, 0);
  SetSchematicList(nullptr);
}

TEST_F(SchEditControllerTest, TheRecoveryCopyLeavesTheDesignChanged) {
  CSchematicList registry;
  SetSchematicList(&registry);
  dir.write("work/d.sch", DesignFileText({WirePageBlock(1, {{1, 2}})}, 3));
  CSchematic* opened = nullptr;
  ASSERT_EQ(registry.Open(dir.win("work/d.sch").c_str(), nullptr, nullptr, nullptr, &opened, 0), 0);
  context->shownSchematic = opened;
  context->currentPage = nullptr;
  EXPECT_EQ(controller->AutoSave(), 0);  // unchanged: nothing written
  EXPECT_FALSE(dir.exists("work/d.scv"));
  EXPECT_TRUE(PromptIds().empty());
  opened->MarkNeedsSave();
  EXPECT_EQ(controller->AutoSave(), 0);
  EXPECT_TRUE(dir.exists("work/d.scv"));
  EXPECT_EQ(PromptIds(), (std::vector<int>{29088, 29432}));
  // The changes are still unsaved: the mark stays and closing asks.
  EXPECT_EQ(controller->BuildCaption().substr(0, 6), "*d.sch");
  kstv::testdriver::QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(controller->QueryClose(0), 0);
  ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  EXPECT_NE(kstv::testdriver::MessageBoxLog()[0].find("Save all changes to "), std::string::npos);
  context->shownSchematic = nullptr;
  registry.Release(&opened, 0);
  SetSchematicList(nullptr);
}

// ---- painting and closing ----

TEST_F(SchEditControllerTest, PaintingErasesAndDrawsThePage) {
  const CSchRect rect(0, 0, 50, 40);
  controller->Paint(&rect);
  ASSERT_FALSE(device->Calls().empty());
  EXPECT_EQ(device->Calls()[0].name, "EraseBackground");
  context->currentPage = nullptr;
  const std::size_t before = device->Calls().size();
  controller->Paint(nullptr);
  ASSERT_EQ(device->Calls().size(), before + 1);
  EXPECT_EQ(device->Calls().back().name, "EraseBackground");
}

TEST_F(SchEditControllerTest, WithTheBorderShownOnlyThePageIsErased) {
  const CBorderSizeSettings& row = CBorderSettings::ForLetter('A');
  CDisplayElement& boundary = GetDisplayMap().GetItem(DE_PAGEBOUNDARY);
  const std::vector<int> kept = {row.style->m_value, boundary.m_display};
  ASSERT_EQ(page->GetSizeLetter(), 'A');
  // Size A is 970 by 720 drawing units at scale 10.
  const CSchRect rect(-20, -10, 2000, 1500);
  const struct {
    int style, shown;
    std::vector<long long> erased;
  } cases[] = {
      {1, 1, {0, 0, 970, 720}},
      {0, 1, {-20, -10, 2000, 1500}},
      {1, 0, {-20, -10, 2000, 1500}},
  };
  for (const auto& c : cases) {
    row.style->m_value = c.style;
    boundary.m_display = c.shown;
    device->Clear();
    controller->Paint(&rect);
    ASSERT_FALSE(device->Calls().empty());
    EXPECT_EQ(device->Calls()[0].name, "EraseBackground");
    EXPECT_EQ(device->Calls()[0].args, c.erased) << c.style << c.shown;
  }
  row.style->m_value = kept[0];
  boundary.m_display = kept[1];
}

TEST_F(SchEditControllerTest, ThePartNameIsKeptUnlessOnlyItsCaseDiffers) {
  controller->SetPartName("R1k");
  EXPECT_EQ(context->partName, "R1k");
  controller->SetPartName("r1K");
  EXPECT_EQ(context->partName, "R1k");
  controller->SetPartName(std::string(300, 'x').c_str());
  EXPECT_EQ(context->partName, std::string(199, 'x'));
}

TEST_F(SchEditControllerTest, AnUnchangedDesignMayCloseAndAChangedOneAsks) {
  EXPECT_EQ(controller->QueryClose(0), 1);
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
  page->SetModified(0);
  kstv::testdriver::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(controller->QueryClose(0), 1);
  kstv::testdriver::QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(controller->QueryClose(0), 0);
  ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 2u);
  EXPECT_NE(kstv::testdriver::MessageBoxLog()[0].find("Save new schematic?"), std::string::npos);
}

}  // namespace sch_edit_controller_test
}  // namespace
