// The symbol edit mode: the mode table's rows, the dispatch over them with
// routines a test installs, the keys, the title, and the view history of
// a symbol window's context. Expected rows are read off the editor's own
// table of modes, events, actions and next modes.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/pathname.h"
#include "common/settings.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/backend.h"
#include "platform/window/window.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/display_attrs.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/output_device.h"
#include "schematic/objects/tests/support/edit_window_shell.h"
#include "schematic/objects/tests/support/view_device.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/symedit/symbol_edit_mode.h"
#include "schematic/symedit/symbol_edit_window.h"
#include "schematic/symedit/symbol_editor_settings.h"
#include "schematic/symedit/symbol_mode_table.h"

namespace {
namespace symbol_edit_mode_test {

// ---- the table ----

struct Row {
  int mode, event, action, next;
};

// Rows of the table picked to cover every tool: starting, tracking,
// finishing and cancelling, and the rows whose next mode is not 1.
const Row kRows[] = {
    {1, 0, SYM_SELECT_AT, 1},          {1, 3, SYM_EDIT_SELECTION, 1},
    {1, 4, SYM_TOGGLE_SELECT_AT, 1},   {1, 8, SYM_BEGIN_DRAG, 24},
    {1, 12, SYM_UPDATE_HOVER_CURSOR, 1}, {2, 4, SYM_START_POLYLINE, 3},
    {3, 12, SYM_TRACK_POLYLINE, 3},    {14, 10, SYM_TRACK_POLYLINE, 14},
    {14, 11, SYM_FINISH_VERTEX_RESHAPE, 1}, {4, 0, SYM_PLACE_PIN_AND_NEXT, 4},
    {4, 3, SYM_END_PIN_PLACEMENT, 1},  {20, 0, SYM_STAMP_AND_REPEAT, 20},
    {22, 12, SYM_MOVE_FLOATING, 22},   {23, 2, SYM_CANCEL_FRAME, 1},
    {23, 8, SYM_TRACK_FRAME, 23},      {24, 0, SYM_DROP_MOVED, 1},
    {24, 2, SYM_CANCEL_MOVE, 30},      {25, 3, SYM_ZOOM_AT_POINT, 25},
    {25, 8, SYM_MOVE_FLOATING, 25},    {26, 3, SYM_ZOOM_AT_POINT, 26},
    {27, 0, SYM_CANCEL_ZOOM_PICK, 1},  {27, 8, SYM_BEGIN_AREA_SELECT, 28},
    {28, 3, SYM_NO_ACTION, 1},         {28, 2, SYM_CANCEL_FRAME, 1},
    {6, 4, SYM_START_ARC, 7},          {7, 0, SYM_SET_ARC_SECOND_POINT, 8},
    {8, 11, SYM_FINISH_ARC, 1},        {8, 10, SYM_TRACK_ARC, 8},
    {9, 3, SYM_START_BOX, 10},         {10, 12, SYM_TRACK_BOX, 10},
    {11, 0, SYM_START_CIRCLE, 12},     {12, 2, SYM_CANCEL_CIRCLE, 1},
    {15, 0, SYM_NO_ACTION, 16},        {16, 8, SYM_TRACK_BOX, 16},
    {16, 0, SYM_SET_BOUNDING_BOX, 1},  {17, 4, SYM_NO_ACTION, 18},
    {18, 2, SYM_CANCEL_BOX, 1},        {18, 12, SYM_TRACK_ORIGIN, 18},
    {29, 0, SYM_ZOOM_AT_POINT, 1},     {29, 2, SYM_CANCEL_ZOOM_PICK, 1},
    // A double click pans as a click does and leaves the window in the
    // zoom-out pick mode, not back in the pan.
    {29, 3, SYM_ZOOM_AT_POINT, 26},
    {30, 0, SYM_NO_ACTION, 1},         {30, 4, SYM_NO_ACTION, 1},
};

// (mode, event) pairs the table has no row for.
const std::pair<int, int> kNoRow[] = {{1, 9}, {1, 2}, {24, 4}, {26, 8}, {30, 2}, {2, 8}, {5, 0}, {0, 0}};

TEST(SymbolModeTable, RowsGiveTheActionAndTheNextMode) {
  for (const Row& r : kRows) {
    const SymEditTransition* row = FindSymEditTransition(r.mode, r.event);
    ASSERT_NE(row, nullptr) << r.mode << "/" << r.event;
    EXPECT_EQ(row->action, r.action) << r.mode << "/" << r.event;
    EXPECT_EQ(row->next, r.next) << r.mode << "/" << r.event;
  }
  for (const auto& [mode, event] : kNoRow) EXPECT_EQ(FindSymEditTransition(mode, event), nullptr) << mode << "/" << event;
}

TEST(SymbolModeTable, EveryRowStaysAmongTheModesAndNoPairIsShadowed) {
  const std::set<int> modes = {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18, 20, 22, 23, 24, 25, 26,
                               27, 28, 29, 30};
  const std::set<int> events = {0, 2, 3, 4, 8, 10, 11, 12};
  std::set<std::pair<int, int>> seen;
  int count = 0;
  for (const SymEditTransition* row = SymEditTransitions; row->mode != 0; ++row, ++count) {
    EXPECT_TRUE(modes.count(row->mode)) << "row " << count + 1;
    EXPECT_TRUE(modes.count(row->next)) << "row " << count + 1;
    EXPECT_TRUE(events.count(row->event)) << "row " << count + 1;
    EXPECT_TRUE(row->action >= SYM_NO_ACTION && row->action < SYM_ACTION_COUNT) << "row " << count + 1;
    EXPECT_TRUE(seen.insert({row->mode, row->event}).second) << "row " << count + 1 << " is never reached";
  }
  EXPECT_EQ(count, kSymEditTransitionCount);
  // Every mode a cancel can reach in its tool goes back to 1, except a
  // cancelled move, which waits in 30 for the button to come up.
  for (int mode : modes) {
    const SymEditTransition* cancel = FindSymEditTransition(mode, 2);
    if (mode == 1 || mode == 30) {
      EXPECT_EQ(cancel, nullptr) << mode;
    } else {
      ASSERT_NE(cancel, nullptr) << mode;
      EXPECT_EQ(cancel->next, mode == 24 ? 30 : 1) << mode;
    }
  }
}

// ---- the mode at work ----

std::vector<int>* g_ran = nullptr;
int g_keepMode = 0;  // nonzero: the watching routine sets this mode and answers 1

int Watch(int number, CSymEditContext* context) {
  if (g_ran) g_ran->push_back(number);
  if (g_keepMode) {
    context->mode = g_keepMode;
    return 1;
  }
  return 0;
}
template <int N>
int WatchAction(CSymEditMode*, CSymEditContext* context, const CSchPoint*) {
  return Watch(N, context);
}

class TestDocument : public CSymbolDocument {
 public:
  CSymbol* GetSymbol() override { return nullptr; }
  CSymbolLibrary* GetLibrary() override { return nullptr; }
  void AlignItems(const CSchPoint&, char) override {}
  void RefreshModifiedMark() override {}
  void RedrawOriginMark() override {}
  void MoveOriginMark(const CSchPoint&) override {}
  void SetMode(int) override {}
};

class TestWindow : public CSymbolEditWindow {
 public:
  CSymbolDocument* GetSymbolDocument() override { return document; }
  CSchPoint GetOrigin() override { return CSchPoint(0, 0); }
  char GetPinType() override { return 'n'; }
  int GetToolMode() override { return 0; }
  void RefreshToolState() override {}
  void ForgetItem(const void*) override {}
  void SetFrameTitle(const char* title) override { titles.push_back(title); }
  void CancelAtPointer() override { ++cancels; }
  CSymbolDocument* document = nullptr;  // null: not a symbol window
  std::vector<std::string> titles;
  int cancels = 0;
};

class SymbolEditMode : public ::testing::Test {
 protected:
  void SetUp() override {
    g_ran = &ran;
    g_keepMode = 0;
    watched = {
        {SYM_BEGIN_DRAG, WatchAction<SYM_BEGIN_DRAG>},
        {SYM_CANCEL_MOVE, WatchAction<SYM_CANCEL_MOVE>},
        {SYM_DROP_MOVED, WatchAction<SYM_DROP_MOVED>},
        {SYM_START_ARC, WatchAction<SYM_START_ARC>},
        {SYM_SET_ARC_SECOND_POINT, WatchAction<SYM_SET_ARC_SECOND_POINT>},
        {SYM_FINISH_ARC, WatchAction<SYM_FINISH_ARC>},
        {SYM_ZOOM_AT_POINT, WatchAction<SYM_ZOOM_AT_POINT>},
        {SYM_SELECT_AT, WatchAction<SYM_SELECT_AT>},
    };
    for (auto& [number, routine] : watched) routine = SetSymEditAction(number, routine);
    mode = std::make_unique<CSymEditMode>(&window);
  }
  void TearDown() override {
    mode.reset();
    for (auto& [number, routine] : watched) SetSymEditAction(number, routine);
    g_ran = nullptr;
    g_keepMode = 0;
  }
  int Mode() const { return mode->GetSymContext()->mode; }
  void Event(int event) {
    const CSchPoint point(10, 10);
    mode->HandleEvent(event, &point);
  }

  std::vector<std::pair<int, SymEditAction>> watched;  // number, the routine before
  std::vector<int> ran;
  TestWindow window;
  std::unique_ptr<CSymEditMode> mode;
};

TEST_F(SymbolEditMode, EventsRunTheRowsActionAndEnterItsNextMode) {
  EXPECT_EQ(Mode(), 1);
  // Shift + right press and a cancel in mode 1: no row, nothing runs.
  Event(9);
  Event(2);
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(Mode(), 1);
  // A drag starts a move; a right click cancels it into 30; the next left
  // release (with or without Shift) comes back to 1 without an action.
  Event(8);
  EXPECT_EQ(Mode(), 24);
  Event(2);
  EXPECT_EQ(Mode(), 30);
  Event(2);  // no row in 30
  EXPECT_EQ(Mode(), 30);
  Event(4);
  EXPECT_EQ(Mode(), 1);
  EXPECT_EQ(ran, (std::vector<int>{SYM_BEGIN_DRAG, SYM_CANCEL_MOVE}));
  // The pan: a single click pans and ends in 1; a double click pans and
  // leaves the zoom-out pick mode waiting.
  for (const auto& [event, next] : {std::pair{0, 1}, std::pair{3, 26}}) {
    mode->GetSymContext()->mode = 29;
    Event(event);
    EXPECT_EQ(Mode(), next) << event;
  }
  // A null point reaches the row as it does with one.
  mode->GetSymContext()->mode = 24;
  mode->HandleEvent(0, nullptr);
  EXPECT_EQ(Mode(), 1);
}

TEST_F(SymbolEditMode, AnActionThatAnswersNonzeroKeepsTheModeItSet) {
  mode->GetSymContext()->mode = 6;
  Event(0);
  EXPECT_EQ(Mode(), 7);
  // The second arc point on the centre: the action stays in 7 itself.
  g_keepMode = 7;
  Event(0);
  EXPECT_EQ(Mode(), 7);
  g_keepMode = 0;
  Event(0);
  EXPECT_EQ(Mode(), 8);
  Event(11);
  EXPECT_EQ(Mode(), 1);
  EXPECT_EQ(ran, (std::vector<int>{SYM_START_ARC, SYM_SET_ARC_SECOND_POINT, SYM_SET_ARC_SECOND_POINT, SYM_FINISH_ARC}));
  // An action of a tool not built yet still lets the row carry the mode.
  mode->GetSymContext()->mode = 9;
  Event(0);
  EXPECT_EQ(Mode(), 10);
  Event(2);
  EXPECT_EQ(Mode(), 1);
}

TEST_F(SymbolEditMode, TheTitleCarriesTheChangedMarkAndIsSetOnlyWhenItDiffers) {
  CSymEditContext* context = mode->GetSymContext();
  auto* library = new CSymbolLibrary;
  auto* symbol = new CSymbol("");
  symbol->SetState(CSymbol::kNew);
  context->symbolLibrary = library;
  context->symbol = symbol;
  context->ownsSymbol = true;
  EXPECT_EQ(mode->BuildTitle(), "<new>: <new>");
  mode->UpdateCaption();
  mode->UpdateCaption();
  EXPECT_EQ(window.titles, (std::vector<std::string>{"<new>: <new>"}));
  // A change made by an action: the title follows at the end of the event.
  SetSymEditAction(SYM_SELECT_AT, [](CSymEditMode* m, CSymEditContext* c, const CSchPoint*) {
    c->symbol->SetModified();
    (void)m;
    return 0;
  });
  Event(0);
  EXPECT_EQ(window.titles, (std::vector<std::string>{"<new>: <new>", "*<new>: <new>"}));
  // The library changed as a whole marks it too; a named symbol shows its
  // name.
  symbol->SetState(CSymbol::kRead);
  library->state = 2;
  symbol->SetName("RES2");
  EXPECT_EQ(mode->BuildTitle(), "*<new>: RES2");
  library->state = CLibraryFile::kRead;
  EXPECT_EQ(mode->BuildTitle(), "<new>: RES2");
}

TEST_F(SymbolEditMode, KeysSetTheTogglesOnlyWhenTheyChangeAndEscCancels) {
  kstv::testing::TestDir dir;
  HWND hwnd = MakeHeadlessHostWindow(dir.host("desktop"), "SymbolEditModeTest", WS_POPUP | WS_VISIBLE, 200, 100);
  ASSERT_NE(hwnd, nullptr);
  const int saved[] = {g_symStayOnGrid.m_value, g_symStayOnGrid.m_changed, g_symAutoRpt.m_value,
                       g_symAutoRpt.m_changed, g_gridOn.m_value, g_gridOn.m_changed};
  g_symStayOnGrid.m_value = 0;
  g_symStayOnGrid.m_changed = 0;
  g_symAutoRpt.m_value = 0;
  g_symAutoRpt.m_changed = 0;
  mode->OnKey(0x75);  // F6: on, changed
  mode->OnKey(0x75);  // again: nothing
  EXPECT_EQ(g_symStayOnGrid.m_value, 1);
  EXPECT_EQ(g_symStayOnGrid.m_changed, 1);
  kstv::window::PostKeyInput(hwnd, WM_KEYDOWN, VK_SHIFT, 0, 0);
  mode->OnKey(0x75);  // Shift+F6: off, the mark flips back
  mode->OnKey(0x77);  // Shift+F8 while off: nothing
  kstv::window::PostKeyInput(hwnd, WM_KEYUP, VK_SHIFT, 0, 0);
  EXPECT_EQ(g_symStayOnGrid.m_value, 0);
  EXPECT_EQ(g_symStayOnGrid.m_changed, 0);
  EXPECT_EQ(g_symAutoRpt.m_value, 0);
  EXPECT_EQ(g_symAutoRpt.m_changed, 0);
  mode->OnKey(0x77);  // F8: on
  EXPECT_EQ(g_symAutoRpt.m_value, 1);
  // F2 turns the grid over with its mark; Esc asks the window to cancel at
  // the pointer.
  g_gridOn.m_value = 1;
  g_gridOn.m_changed = 0;
  mode->OnKey(0x71);
  EXPECT_EQ(g_gridOn.m_value, 0);
  EXPECT_EQ(g_gridOn.m_changed, 1);
  mode->OnKey(VK_ESCAPE);
  EXPECT_EQ(window.cancels, 1);
  mode->OnKey(0x41);  // any other key: nothing
  EXPECT_EQ(window.cancels, 1);
  g_symStayOnGrid.m_value = saved[0];
  g_symStayOnGrid.m_changed = saved[1];
  g_symAutoRpt.m_value = saved[2];
  g_symAutoRpt.m_changed = saved[3];
  g_gridOn.m_value = saved[4];
  g_gridOn.m_changed = saved[5];
  DestroyWindow(hwnd);
  DesktopReset();
}

TEST_F(SymbolEditMode, RandomEventStreamsKeepTheModeInTheTable) {
  // Every mode a row names or enters; a stream of any events, points and
  // keys (F keys left out: they change program settings) never leaves
  // them, whatever mode a command started.
  std::set<int> modes;
  for (const SymEditTransition* row = SymEditTransitions; row->mode != 0; ++row) {
    modes.insert(row->mode);
    modes.insert(row->next);
  }
  const int events[] = {0, 2, 3, 4, 8, 9, 10, 11, 12, -1, 1, 5, 99};
  const int starts[] = {1, 2, 4, 6, 9, 11, 15, 17, 20, 22, 25, 26, 27, 29};
  std::mt19937 random(72);
  for (int i = 0; i < 20000; ++i) {
    if (i % 50 == 0) mode->GetSymContext()->mode = starts[random() % std::size(starts)];
    const int pick = static_cast<int>(random() % 20);
    if (pick == 0) {
      mode->OnKey(random() % 2 ? 0x41 : static_cast<int>(VK_ESCAPE));
    } else {
      const CSchPoint point(static_cast<int>(random() % 0x20000) - 0x10000, static_cast<int>(random() % 0x20000) - 0x10000);
      mode->HandleEvent(events[random() % std::size(events)], pick == 1 ? nullptr : &point);
    }
    ASSERT_TRUE(modes.count(Mode())) << "step " << i << ": mode " << Mode();
  }
}

// An auto-save that starts while one is running (here the first one's
// "Autosaving..." prompt reaches a window that runs it again) returns at
// once: the copy is written once and the prompts come once.
TEST_F(SymbolEditMode, AnAutoSaveStartedWhileOneRunsReturnsAtOnce) {
  class PromptWindow : public TestWindow {
   public:
    void ShowPromptId(int id) override {
      prompts.push_back(id);
      if (id == 29088 && nested && nestedRuns++ == 0) nestedResult = nested->AutoSave();
    }
    std::vector<int> prompts;
    CSymEditMode* nested = nullptr;
    int nestedRuns = 0;
    int nestedResult = -1;
  } promptWindow;
  kstv::testing::TestDir dir;
  dir.write("work/held.slb", "*version 8.0 0\n@index\n");
  CSymEditMode saving(&promptWindow);
  CSymEditContext* context = saving.GetSymContext();
  auto* library = new CSymbolLibrary;
  ASSERT_EQ(library->Read(CPathName(dir.win("work/held.slb").c_str())), 0);
  context->symbolLibrary = library;
  context->ownsLibraries = true;
  context->symbol = new CSymbol("NEWPART");
  context->ownsSymbol = true;
  context->symbol->SetModified();
  promptWindow.nested = &saving;
  EXPECT_EQ(saving.AutoSave(), 0);
  EXPECT_EQ(promptWindow.nestedRuns, 1);
  EXPECT_EQ(promptWindow.nestedResult, 0);
  EXPECT_EQ(promptWindow.prompts, (std::vector<int>{29088, 29089}));
  EXPECT_TRUE(dir.exists("work/held.slv"));
  // Once it has ended, the next one runs again.
  promptWindow.nested = nullptr;
  promptWindow.prompts.clear();
  EXPECT_EQ(saving.AutoSave(), 0);
  EXPECT_EQ(promptWindow.prompts, (std::vector<int>{29088, 29089}));
  context->symbol->SetState(CSymbol::kRead);
}

TEST_F(SymbolEditMode, ClosingWithNothingToSaveGivesBackTheHiddenPinSwitches) {
  CDisplayElement& hidden = GetDisplayMap().GetItem(DE_HIDDENPINS);
  const CDisplayElement saved = hidden;
  hidden.m_display = 1;
  hidden.m_print = 1;
  CSymEditContext* context = mode->GetSymContext();
  context->hiddenPinsShown = 0;
  context->hiddenPinsPrinted = 1;
  // Not a symbol window: it may close, the display settings untouched.
  EXPECT_EQ(mode->QueryClose(0), 1);
  EXPECT_EQ(GetDisplayMap().GetItem(DE_HIDDENPINS).m_display, 1);
  // A symbol window with nothing changed: no question, the window's
  // switches go into the hidden-pin element, which is marked to be saved.
  TestDocument document;
  window.document = &document;
  EXPECT_EQ(mode->QueryClose(0), 1);
  EXPECT_EQ(GetDisplayMap().GetItem(DE_HIDDENPINS).m_display, 0);
  EXPECT_EQ(GetDisplayMap().GetItem(DE_HIDDENPINS).m_print, 1);
  EXPECT_TRUE(GetDisplayMap().GetSaveFlag(DE_HIDDENPINS));
  window.document = nullptr;
  GetDisplayMap().GetItem(DE_HIDDENPINS) = saved;
}

// ---- the view history of a symbol window's context ----

class HistoryDevice : public CViewRecordingDevice {
 public:
  void Scroll(int dx, int dy) override {
    scrolls.emplace_back(dx, dy);
    m_origin.x += dx;
    m_origin.y += dy;
  }
  void SetView(CSchPoint origin, int zoom) {
    m_origin = origin;
    SetZoomValue(zoom);
  }
  std::vector<std::pair<int, int>> scrolls;
};

TEST(SymbolViewHistory, KeepsTheLastTwentyViewsAndZoomsBackByTheEntrysShare) {
  HistoryDevice device;
  COutputDevice* before = SetCurrentOutputDevice(&device);
  CSymEditContext context(nullptr);
  // Previous with nothing recorded: false, the view as it was.
  EXPECT_FALSE(context.PopViewHistory());
  EXPECT_TRUE(device.steps.empty());
  // 25 different views: the last 20 stay; 20 Previous go back through them
  // and the 21st finds nothing.
  for (int i = 0; i < 25; ++i) {
    device.SetView(CSchPoint(i * 10, 0), 100);
    context.PushViewHistory();
  }
  EXPECT_EQ(context.GetViewHistory().size(), 20u);
  device.SetView(CSchPoint(1000, 0), 100);
  for (int i = 24; i >= 5; --i) {
    ASSERT_TRUE(context.PopViewHistory()) << i;
    CSchPoint origin, extent;
    device.GetView(&origin, &extent);
    EXPECT_EQ(origin, CSchPoint(i * 10, 0));
  }
  EXPECT_FALSE(context.PopViewHistory());
  // The zoom step back to an entry: (entry - current) * 100 / entry, so
  // 200 from 100 is 50 and 100 from 200 is -100 (both worked by hand).
  for (const auto& [entryZoom, currentZoom, step] : {std::tuple{200, 100, 50}, std::tuple{100, 200, -100}}) {
    device.SetView(CSchPoint(5, 7), entryZoom);
    context.PushViewHistory();
    context.PushViewHistory();  // the same view: one entry
    EXPECT_EQ(context.GetViewHistory().size(), 1u);
    device.SetView(CSchPoint(0, 0), currentZoom);
    device.steps.clear();
    ASSERT_TRUE(context.PopViewHistory());
    EXPECT_EQ(device.steps, std::vector<int>{step});
    CSchPoint origin, extent;
    device.GetView(&origin, &extent);
    EXPECT_EQ(origin, CSchPoint(5, 7));
  }
  // An entry equal to the current view is dropped on the way to the one
  // below it.
  device.SetView(CSchPoint(1, 1), 100);
  context.PushViewHistory();
  device.SetView(CSchPoint(2, 2), 100);
  context.PushViewHistory();
  device.steps.clear();
  ASSERT_TRUE(context.PopViewHistory());
  CSchPoint origin, extent;
  device.GetView(&origin, &extent);
  EXPECT_EQ(origin, CSchPoint(1, 1));
  EXPECT_TRUE(context.GetViewHistory().empty());
  SetCurrentOutputDevice(before);
}

// A window shown past the page's top-left corner moves its view origin when
// it zooms (the overscroll is kept in pixels): the way back still lands on
// the recorded origin, because the scroll is measured after the zoom step.
class OverscrolledHistoryDevice : public HistoryDevice {
 public:
  void Zoom(int step, const CSchPoint* centre) override {
    HistoryDevice::Zoom(step, centre);
    m_origin.x -= 30;
    m_origin.y -= 20;
  }
};

TEST(SymbolViewHistory, WayBackLandsOnTheRecordedOriginWhenTheZoomMovesTheView) {
  OverscrolledHistoryDevice device;
  COutputDevice* before = SetCurrentOutputDevice(&device);
  CSymEditContext context(nullptr);
  device.SetView(CSchPoint(40, 60), 200);
  context.PushViewHistory();
  device.SetView(CSchPoint(100, 100), 100);
  ASSERT_TRUE(context.PopViewHistory());
  EXPECT_EQ(device.steps, std::vector<int>{50});
  // After the zoom the origin is (70, 80): the scroll is (-30, -20).
  EXPECT_EQ(device.scrolls, (std::vector<std::pair<int, int>>{{-30, -20}}));
  CSchPoint origin, extent;
  device.GetView(&origin, &extent);
  EXPECT_EQ(origin, CSchPoint(40, 60));
  SetCurrentOutputDevice(before);
}

// An entry recorded while the device had no scale yet (a window not yet
// laid out) cannot give a zoom share: the way back only scrolls to its
// origin.
TEST(SymbolViewHistory, AnEntryWithoutAScaleIsReachedByScrollingOnly) {
  HistoryDevice device;
  COutputDevice* before = SetCurrentOutputDevice(&device);
  CSymEditContext context(nullptr);
  device.SetView(CSchPoint(40, 60), 0);
  context.PushViewHistory();
  device.SetView(CSchPoint(100, 100), 100);
  ASSERT_TRUE(context.PopViewHistory());
  EXPECT_TRUE(device.steps.empty());
  EXPECT_EQ(device.scrolls, (std::vector<std::pair<int, int>>{{-60, -40}}));
  SetCurrentOutputDevice(before);
}

// The edit windows' own settings read from the ini file's program section.
TEST(EditWindowSettings, DefaultsAndIniValues) {
  const int saved[] = {g_autoPanSize.m_value, g_autoPanSensitivity.m_value, g_displayToolbar.m_value};
  kstv::testing::TestDir dir;
  dir.write("windows/kstv.ini", "[Tornvik]\r\nAutoPanSize=4\r\nAutoPanSensitivity=250\r\nDisplayToolbar=0\r\n");
  ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Tornvik", 0, nullptr, nullptr));
  EXPECT_EQ(g_autoPanSize.m_value, 4);
  EXPECT_EQ(g_autoPanSensitivity.m_value, 250);
  EXPECT_EQ(g_displayToolbar.m_value, 0);
  g_autoPanSize.m_value = saved[0];
  g_autoPanSensitivity.m_value = saved[1];
  g_displayToolbar.m_value = saved[2];
}

}  // namespace symbol_edit_mode_test
}  // namespace
