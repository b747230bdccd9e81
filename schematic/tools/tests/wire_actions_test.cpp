// The wire, bus and rewire tools driven through the real controller on a
// headless edit window (the recording device maps window points one to one
// onto the page), on an empty size-A page of a small test design. Expected
// segments and corners are reasoned from the tools' rules: a click fixes the
// L from the last fixed point to the pointer (its corner keeps the current
// leg's direction, or follows the pointer's larger movement, equal
// movements going horizontal), a wire that lands on another ends there,
// and the page splits a wire where another ends on it, with a junction dot
// where three pieces meet.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "platform/desktop/desktop.h"
#include "platform/kernel/strings.h"
#include "platform/testing/testdir.h"
#include "platform/window/backend.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/edit_window.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/net_object.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/tests/support/app_shell.h"
#include "schematic/objects/tests/support/edit_window_shell.h"
#include "schematic/objects/tests/support/kept_settings.h"
#include "schematic/objects/tests/support/net_listing.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/render/cursor_set.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_lists.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/sheet_sizes.h"
#include "schematic/sheets/wire.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/tools/sch_edit_controller.h"

namespace {
namespace wire_actions_test {

std::string Text(int id) {
  char text[128] = {};
  LoadString(nullptr, static_cast<UINT>(id), text, sizeof text);
  return text;
}

using net_listing::SegmentText;
std::vector<std::string> Segments(CPageObjList* list) { return net_listing::SegmentTexts(list); }
std::vector<std::string> Junctions(CSchPage* page) { return net_listing::JunctionTexts(page); }

class WireTools : public ::testing::Test {
 protected:
  void SetUp() override {
    hwnd = MakeHeadlessHostWindow(dir.host("desktop"), "WireToolsTest", WS_POPUP | WS_VISIBLE, 400, 300);
    ASSERT_NE(hwnd, nullptr);
    StatusBarLog().clear();
    kept.emplace(g_orthogonal, g_stayOnGrid, g_snapToPin, g_endJoinedWire, g_prompt, DefaultPageSizeSetting());
    g_orthogonal.m_value = 1;
    g_stayOnGrid.m_value = 1;
    g_snapToPin.m_value = 1;
    g_endJoinedWire.m_value = 1;
    g_prompt.m_value = 1;
    DefaultPageSizeSetting().m_value = 'A';
    device = new CRecordingDevice;
    window = new CScriptedEditWindow(kEditWindowSchematicPage, device, hwnd);
    controller = new CSchEditController(window);
    window->SetController(controller);
    window->MakeCurrent();
    context = controller->GetPageContext();
    page = new CSchPage(&design, nullptr);
    AddTestPage(&design, page);
    design.MarkLoaded(1);
    context->shownSchematic = &design;
    context->currentPage = page;
    context->pageNumber = 1;
  }
  void TearDown() override {
    context->shownSchematic = nullptr;
    context->currentPage = nullptr;
    delete window;
    CEditWindow::MakeCurrent(nullptr);
    DestroyWindow(hwnd);
    DesktopReset();
  }

  // Mouse input as the window receives it.
  void Send(UINT message, int x, int y, WPARAM keys = 0) {
    LRESULT r = 0;
    window->Dispatch(message, keys, (static_cast<LPARAM>(y) << 16) | static_cast<LPARAM>(x), &r);
  }
  void Click(int x, int y) {
    Send(WM_MOUSEMOVE, x, y);
    Send(WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    Send(WM_LBUTTONUP, x, y);
  }
  void DoubleClick(int x, int y) {
    Click(x, y);
    // The view hands the double-click message to the window as this.
    window->OnLButtonDblClk(x, y, MK_LBUTTON);
    Send(WM_LBUTTONUP, x, y);
  }
  // Events straight to the controller.
  void Event(int event, int x, int y) {
    const CSchPoint p(x, y);
    controller->HandleEvent(event, &p);
  }
  // A wire (bus) through the points, each reached by a pointer movement and
  // fixed by a click, ended by a double click at the last.
  void Draw(const std::vector<CSchPoint>& points) {
    Event(EDIT_EVENT_CLICK, points.front().x, points.front().y);
    for (std::size_t i = 1; i < points.size(); ++i) {
      Event(EDIT_EVENT_MOVE, points[i].x, points[i].y);
      Event(EDIT_EVENT_CLICK, points[i].x, points[i].y);
    }
    Event(EDIT_EVENT_DOUBLE_CLICK, points.back().x, points.back().y);
  }
  std::vector<std::string> Wires() { return Segments(page->GetWireList()); }
  std::string Caption() const {
    char text[256] = {};
    GetWindowText(hwnd, text, sizeof text);
    return text;
  }
  std::vector<std::string> Selected() {
    std::vector<std::string> out;
    for (CPtrDListNode* n = context->selection.objects.GetHead(); n; n = n->next)
      if (auto* s = dynamic_cast<CConnPoint*>(static_cast<CSchObject*>(n->data))) out.push_back(SegmentText(s));
    return out;
  }
  void Undo() {
    page->Undo(nullptr);
    page->ReleaseWorkSet();
  }

  kstv::testing::TestDir dir;
  CDrevnaApp app;
  CCursorSet cursors;
  std::unique_ptr<CSymbol> symbol;  // outlives the design's page
  HWND hwnd = nullptr;
  CRecordingDevice* device = nullptr;
  CScriptedEditWindow* window = nullptr;
  CSchEditController* controller = nullptr;
  CPageEditContext* context = nullptr;
  TestSchematic design;
  CSchPage* page = nullptr;
  CSchematicCommands commands{nullptr};
  std::optional<KeptSettings> kept;
};

// The whole gesture: a wire from (100,100) to (200,100) ended by a double
// click, then a second wire from (150,50) down onto the first, which ends
// by itself there; Esc leaves the tool. The page then holds the first wire
// split at the T and a junction with its dot, written and read back the
// same; Undo takes the second wire away again.
TEST_F(WireTools, AWireEndedByDoubleClickAndASecondEndingOnItFormATee) {
  commands.OnWire(context, 0);
  EXPECT_EQ(context->mode, 2);
  EXPECT_EQ(CCursorSet::GetShape(), CURSOR_PENCIL);
  ASSERT_FALSE(PromptIds().empty());
  EXPECT_EQ(Text(PromptIds().back()), "Select point to start segment or <ESC> to abort");

  Click(100, 100);
  EXPECT_EQ(context->mode, 3);
  EXPECT_EQ(Text(PromptIds().back()), "Select point at end segment or <ESC> to abort");
  Send(WM_MOUSEMOVE, 200, 100);
  Click(200, 100);
  EXPECT_EQ(context->mode, 3);
  DoubleClick(200, 100);
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(Wires(), std::vector<std::string>{"(100,100)-(200,100)"});
  EXPECT_EQ(Selected(), std::vector<std::string>{"(100,100)-(200,100)"});
  EXPECT_EQ(Caption().substr(0, 1), "*");
  EXPECT_EQ(controller->wireState, 2);
  EXPECT_EQ(CCursorSet::GetShape(), CURSOR_ARROW);
  EXPECT_EQ(page->GetEditCopyList()->GetCount(), 0);

  StatusBarLog().clear();
  commands.OnWire(context, 0);
  Click(150, 50);
  Send(WM_MOUSEMOVE, 150, 100);
  Click(150, 100);
  EXPECT_EQ(context->mode, 2) << "ended on the first wire, ready for the next";
  EXPECT_EQ(Text(PromptIds().back()), "Select point to start segment or <ESC> to abort");
  EXPECT_EQ(controller->wireState, 2);
  // The wire that ended selects the piece it fixed last, and only that:
  // the two halves of the split wire are not its own.
  const std::vector<std::string> last = {"(150,50)-(150,100)"};
  EXPECT_EQ(Selected(), last);
  Send(WM_MOUSEMOVE, 40, 30);
  controller->OnKey(VK_ESCAPE);
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(Selected(), last);
  ASSERT_EQ(context->selection.objects.GetCount(), 1);
  auto* selected = static_cast<CSchObject*>(context->selection.objects.GetHead()->data);
  EXPECT_EQ(selected->GetSelectionState(), 1);
  EXPECT_EQ(selected->GetFlags() & SCHOBJ_RETIRED, 0u) << "the piece selected was taken off the page";

  const std::vector<std::string> tee = {"(100,100)-(150,100)", "(150,100)-(200,100)", "(150,50)-(150,100)"};
  EXPECT_EQ(Wires(), tee);
  EXPECT_EQ(Junctions(page), std::vector<std::string>{"150,100 dot"});

  // Written and read back by the page block's own writer and reader.
  {
    CManagedFile out(CPathName(dir.win("page.blk").c_str()), "wb");
    ASSERT_EQ(page->WriteBlock(&out, nullptr), 0);
  }
  {
    CSchPage back(&design, nullptr);
    CManagedFile in(CPathName(dir.win("page.blk").c_str()), "rb");
    ASSERT_EQ(back.ReadBlockFrom(&in), 0);
    EXPECT_EQ(Segments(back.GetWireList()), tee);
    EXPECT_EQ(Junctions(&back), std::vector<std::string>{"150,100 dot"});
  }

  // Undo takes the segment fixed last away and the first wire is whole.
  Undo();
  EXPECT_EQ(Wires(), std::vector<std::string>{"(100,100)-(200,100)"});
  EXPECT_TRUE(Junctions(page).empty());
}

// Edge cases of the segment drawing, each from a fresh wire start at
// (100,100): the clicks (and pointer movements) that follow and what the
// page then holds, and the piece that follows the pointer afterwards.
TEST_F(WireTools, ClicksFixWhatIsShownAndNeverAZeroLengthSegment) {
  struct Step {
    int event, x, y;
  };
  const struct {
    const char* what;
    int orthogonal;
    std::vector<Step> steps;
    std::vector<std::string> fixed;
    std::string current;  // what follows the pointer after the steps
  } cases[] = {
      {"two clicks at one point", 1, {{0, 100, 100}}, {}, "(100,100)-(100,100)"},
      {"two clicks at one point, straight mode", 0, {{0, 100, 100}}, {}, "(100,100)-(100,100)"},
      {"straight mode goes at any angle", 0, {{12, 160, 130}, {0, 160, 130}}, {"(100,100)-(160,130)"},
       "(160,130)-(160,130)"},
      // Equal movements (30 across, 30 down) go horizontal, whether the
      // pointer followed first or the click came at once.
      {"equal movements followed", 1, {{12, 130, 130}}, {}, "(100,100)-(130,100)"},
      {"equal movements fixed", 1, {{0, 130, 130}}, {"(100,100)-(130,100)"}, "(130,100)-(130,130)"},
      {"a larger vertical movement goes down first", 1, {{0, 120, 160}}, {"(100,100)-(100,160)"},
       "(100,160)-(120,160)"},
      // A leg with length keeps its direction as the pointer moves on.
      {"the first leg keeps its direction", 1, {{12, 140, 100}, {12, 140, 180}, {0, 140, 180}},
       {"(100,100)-(140,100)"}, "(140,100)-(140,180)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_orthogonal.m_value = c.orthogonal;
    context->mode = 2;
    Event(EDIT_EVENT_CLICK, 100, 100);
    ASSERT_EQ(context->mode, 3);
    for (const Step& s : c.steps) Event(s.event, s.x, s.y);
    EXPECT_EQ(context->mode, 3);
    EXPECT_EQ(Wires(), c.fixed);
    ASSERT_TRUE(context->currentSegment);
    EXPECT_EQ(SegmentText(context->currentSegment.get()), c.current);
    Event(EDIT_EVENT_CANCEL, 0, 0);
    EXPECT_EQ(context->mode, 1);
    EXPECT_FALSE(context->currentSegment);
    EXPECT_FALSE(context->secondSegment);
    // Clear the page for the next case.
    while (page->GetEditLevel() > 1) Undo();
    ASSERT_TRUE(Wires().empty());
  }
}

// Every segment fixed after a pointer movement is its own undo step; a
// second click without a movement adds to the step of the first.
TEST_F(WireTools, EachSegmentFixedAfterAMovementIsOneUndoStep) {
  g_orthogonal.m_value = 0;
  context->mode = 2;
  Event(EDIT_EVENT_CLICK, 100, 100);
  Event(EDIT_EVENT_MOVE, 200, 100);
  Event(EDIT_EVENT_CLICK, 200, 100);
  EXPECT_EQ(page->GetEditLevel(), 2);
  Event(EDIT_EVENT_MOVE, 200, 200);
  Event(EDIT_EVENT_CLICK, 200, 200);
  Event(EDIT_EVENT_CLICK, 300, 200);  // no movement between
  EXPECT_EQ(page->GetEditLevel(), 3);
  Event(EDIT_EVENT_DOUBLE_CLICK, 300, 200);
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(Wires(), (std::vector<std::string>{"(100,100)-(200,100)", "(200,100)-(200,200)", "(200,200)-(300,200)"}));
  EXPECT_EQ(context->newSegments.size(), 3u) << "kept for the repeat of the command";
  Undo();
  EXPECT_EQ(Wires(), std::vector<std::string>{"(100,100)-(200,100)"});
}

// A piece that carries on straight from the last one may be merged into it
// by the page: the piece that took it in is the one selected at the end.
TEST_F(WireTools, APieceMergedAwayIsReplacedByThePieceThatTookItIn) {
  g_orthogonal.m_value = 0;
  context->mode = 2;
  Draw({{100, 100}, {200, 100}, {300, 100}});
  const std::vector<std::string> wires = Wires();
  ASSERT_FALSE(wires.empty());
  const std::vector<std::string> selected = Selected();
  ASSERT_EQ(selected.size(), 1u);
  // Whatever the page made of the two pieces, the selected one is live on
  // the page and covers the second piece.
  auto* s = dynamic_cast<CConnPoint*>(static_cast<CSchObject*>(context->selection.objects.GetHead()->data));
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->GetFlags() & SCHOBJ_RETIRED);
  EXPECT_TRUE(s->IsOnSegment(CSchPoint(200, 100)) && s->IsOnSegment(CSchPoint(300, 100))) << SegmentText(s);
  EXPECT_NE(std::find(wires.begin(), wires.end(), selected[0]), wires.end()) << selected[0];
}

// F5 while drawing reshapes what follows the pointer at once: off joins the
// L into one straight piece, on splits it at the corner again.
TEST_F(WireTools, OrthogonalModeSwitchedWhileDrawingReshapesThePieces) {
  g_orthogonal.m_value = 1;
  context->mode = 2;
  Event(EDIT_EVENT_CLICK, 100, 100);
  Event(EDIT_EVENT_MOVE, 160, 100);
  Event(EDIT_EVENT_MOVE, 160, 140);
  ASSERT_TRUE(context->secondSegment);
  EXPECT_EQ(SegmentText(context->currentSegment.get()), "(100,100)-(160,100)");
  EXPECT_EQ(SegmentText(context->secondSegment.get()), "(160,100)-(160,140)");
  kstv::window::PostKeyInput(hwnd, WM_KEYDOWN, VK_SHIFT, 0, 0);
  controller->OnKey(0x74);  // Shift+F5: off
  kstv::window::PostKeyInput(hwnd, WM_KEYUP, VK_SHIFT, 0, 0);
  EXPECT_EQ(g_orthogonal.m_value, 0);
  EXPECT_FALSE(context->secondSegment);
  EXPECT_EQ(SegmentText(context->currentSegment.get()), "(100,100)-(160,140)");
  controller->OnKey(0x74);  // F5: on
  ASSERT_TRUE(context->secondSegment);
  EXPECT_EQ(SegmentText(context->currentSegment.get()), "(100,100)-(160,100)");
  EXPECT_EQ(SegmentText(context->secondSegment.get()), "(160,100)-(160,140)");
  EXPECT_TRUE(dynamic_cast<CWireConnPoint*>(context->secondSegment.get()));
  Event(EDIT_EVENT_DOUBLE_CLICK, 160, 140);
  EXPECT_EQ(Wires(), (std::vector<std::string>{"(100,100)-(160,100)", "(160,100)-(160,140)"}));
}

// A bus is drawn as a wire is, with bus segments, and is an undo step of
// its own even when its first click follows the start without a movement.
TEST_F(WireTools, ABusIsDrawnAndUndoneOnItsOwn) {
  g_orthogonal.m_value = 0;
  context->mode = 2;
  Draw({{100, 100}, {200, 100}});
  commands.OnBus(context, 0);
  EXPECT_EQ(context->mode, 6);
  EXPECT_EQ(CCursorSet::GetShape(), CURSOR_PENCIL);
  Event(EDIT_EVENT_CLICK, 100, 200);
  EXPECT_EQ(context->mode, 7);
  Event(EDIT_EVENT_CLICK, 300, 200);
  Event(EDIT_EVENT_DOUBLE_CLICK, 300, 200);
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(Segments(page->GetBusList()), std::vector<std::string>{"(100,200)-(300,200)"});
  Undo();
  EXPECT_TRUE(Segments(page->GetBusList()).empty());
  EXPECT_EQ(Wires(), std::vector<std::string>{"(100,100)-(200,100)"}) << "the wire before it stays";
}

// A click near a pin (within the snap distance) lands on the pin, and a
// wire that lands on a pin ends there by itself.
TEST_F(WireTools, AClickNearAPinLandsOnItAndTheWireEndsThere) {
  symbol.reset(MakeTestSymbol("R", 'p', {}));
  AddTestPin(symbol.get(), "1", 0, 0);
  AddTestPart(page, symbol.get(), page->NextObjectId(), 205, 200);  // its pin off the grid at (205,200)
  const int savedGravity = g_snapToPinGravity.m_value;
  g_snapToPinGravity.m_value = 10;
  g_orthogonal.m_value = 0;
  context->mode = 2;
  Event(EDIT_EVENT_CLICK, 100, 200);
  Event(EDIT_EVENT_MOVE, 200, 200);
  Event(EDIT_EVENT_CLICK, 199, 203);  // (200,200) on the grid, 5 from the pin
  g_snapToPinGravity.m_value = savedGravity;
  EXPECT_EQ(context->mode, 2) << "ended on the pin";
  EXPECT_EQ(controller->wireState, 2);
  EXPECT_EQ(Wires(), std::vector<std::string>{"(100,200)-(205,200)"});
  EXPECT_EQ(Junctions(page), std::vector<std::string>{"205,200 hidden"}) << "the wire's end joins the pin";
}

// Draw > Wire repeated with auto-repeat on copies the pieces of the last
// wire by the repeat offset (0, 10) in one undo step, the copies selected
// with the piece that the split of the wire they land on made; a second
// repeat goes one offset further. With auto-repeat off the
// repeat starts the tool as the plain command does.
TEST_F(WireTools, ARepeatedWireCopiesTheLastWireByTheRepeatOffset) {
  const std::vector<int> savedRepeat = {g_autoRpt.m_value, g_autoRptX.m_value, g_autoRptY.m_value};
  g_autoRpt.m_value = 1;
  g_autoRptX.m_value = 0;
  g_autoRptY.m_value = 10;
  g_orthogonal.m_value = 0;
  context->mode = 2;
  Draw({{100, 100}, {200, 100}, {200, 150}});
  const int level = page->GetEditLevel();
  commands.OnWire(context, 1);
  EXPECT_EQ(context->mode, 1) << "no tool: the copies are made at once";
  EXPECT_EQ(page->GetEditLevel(), level + 1);
  // The copy's first piece ends on the last wire's vertical piece and
  // splits it at (200,110); its second piece overlaps the lower part of the
  // split and takes it in. The upper part, made by the split, is selected
  // with the copies.
  EXPECT_EQ(Selected(),
            (std::vector<std::string>{"(100,110)-(200,110)", "(200,110)-(200,160)", "(200,100)-(200,110)"}));
  commands.OnWire(context, 1);
  EXPECT_EQ(Selected(),
            (std::vector<std::string>{"(100,120)-(200,120)", "(200,120)-(200,170)", "(200,110)-(200,120)"}));
  EXPECT_EQ(Wires().size(), 6u);
  Undo();
  EXPECT_EQ(Wires().size(), 4u);
  g_autoRpt.m_value = 0;
  commands.OnWire(context, 1);
  EXPECT_EQ(context->mode, 2);
  g_autoRpt.m_value = savedRepeat[0];
  g_autoRptX.m_value = savedRepeat[1];
  g_autoRptY.m_value = savedRepeat[2];
}

// ---- rewire ----

class Rewire : public WireTools {
 protected:
  // A wire from (100,100) to (200,100), drawn with the wire tool.
  void DrawWire() {
    context->mode = 2;
    Draw({{100, 100}, {200, 100}});
    ASSERT_EQ(Wires(), std::vector<std::string>{"(100,100)-(200,100)"});
    context->selection.Clear();
  }
};

// The picked end nearer the click follows the pointer; the segment's rest
// runs from its fixed end to where the pieces drawn behind the moving end
// stop, so the old end stays connected. The rewire is one undo step.
TEST_F(Rewire, TheNearerEndMovesAndThePiecesBehindItKeepItsOldPlaceConnected) {
  DrawWire();
  commands.OnRewire(context, 0);
  EXPECT_EQ(context->mode, 4);
  EXPECT_EQ(CCursorSet::GetShape(), CURSOR_CROSSHAIR);
  EXPECT_EQ(Text(PromptIds().back()), "Select point on a segment or <ESC> to abort");
  Event(EDIT_EVENT_CLICK, 300, 300);  // nothing there
  EXPECT_EQ(context->mode, 4);
  Event(EDIT_EVENT_CLICK, 190, 100);  // nearer the end (200,100)
  EXPECT_EQ(context->mode, 5);
  EXPECT_EQ(Text(PromptIds().back()), "Select new location");
  EXPECT_TRUE(Wires().empty()) << "the picked segment is off the page meanwhile";
  ASSERT_TRUE(context->rewiredSegment);
  EXPECT_EQ(SegmentText(context->rewiredSegment.get()), "(100,100)-(190,100)");
  Event(EDIT_EVENT_MOVE, 200, 150);
  EXPECT_EQ(SegmentText(context->rewiredSegment.get()), "(100,100)-(200,150)");
  Event(EDIT_EVENT_CLICK, 200, 150);
  Event(EDIT_EVENT_DOUBLE_CLICK, 200, 150);
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(Wires(), (std::vector<std::string>{"(100,100)-(200,150)", "(200,100)-(200,150)"}));
  EXPECT_EQ(Selected(), std::vector<std::string>{"(100,100)-(200,150)"});
  EXPECT_EQ(CCursorSet::GetShape(), CURSOR_ARROW);
  EXPECT_EQ(page->GetEditCopyList()->GetCount(), 0);
  Undo();
  EXPECT_EQ(Wires(), std::vector<std::string>{"(100,100)-(200,100)"});
}

// A click on the picked segment's fixed end ends the rewire at once: with
// nothing moved off the segment the page is as it was; after a piece was
// fixed elsewhere the rest closes the pieces' path at the fixed end.
TEST_F(Rewire, AClickOnTheFixedEndEndsTheRewire) {
  DrawWire();
  const int level = page->GetEditLevel();
  context->mode = 4;
  Event(EDIT_EVENT_CLICK, 190, 100);
  Event(EDIT_EVENT_MOVE, 100, 100);
  Event(EDIT_EVENT_CLICK, 100, 100);
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(Wires(), std::vector<std::string>{"(100,100)-(200,100)"});
  EXPECT_EQ(page->GetEditLevel(), level) << "an untouched rewire is no undo step";
  EXPECT_FALSE(context->rewiredSegment);
  EXPECT_FALSE(context->currentSegment);

  context->mode = 4;
  Event(EDIT_EVENT_CLICK, 190, 100);
  Event(EDIT_EVENT_MOVE, 200, 150);
  Event(EDIT_EVENT_CLICK, 200, 150);
  // From (200,150) the larger movement is across, so the L goes across to
  // (100,150) first and then up to the fixed end.
  Event(EDIT_EVENT_MOVE, 100, 100);
  Event(EDIT_EVENT_CLICK, 100, 100);
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(Wires(),
            (std::vector<std::string>{"(100,100)-(100,150)", "(100,150)-(200,150)", "(200,100)-(200,150)"}));
  // A right click in mode 4 only leaves the tool.
  context->mode = 4;
  Event(EDIT_EVENT_CANCEL, 0, 0);
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(Wires().size(), 3u);
}

// The window's controller goes in mid-rewire, a piece already fixed (as
// when the edit window makes a new controller while another window keeps
// the page): the rewire's open step is taken back on the page, so the page
// holds the wire as it was and no edit stays open on it.
TEST_F(Rewire, AControllerGoneInMidRewireTakesItsStepBack) {
  DrawWire();
  context->mode = 4;
  Event(EDIT_EVENT_CLICK, 190, 100);
  Event(EDIT_EVENT_MOVE, 200, 150);
  Event(EDIT_EVENT_CLICK, 200, 150);
  ASSERT_EQ(context->mode, 5);
  ASSERT_TRUE(page->IsEditOpen());
  controller = new CSchEditController(window);
  window->SetController(controller);  // the old one is deleted
  context = controller->GetPageContext();
  context->shownSchematic = &design;
  context->currentPage = page;
  EXPECT_FALSE(page->IsEditOpen());
  EXPECT_EQ(Wires(), std::vector<std::string>{"(100,100)-(200,100)"});
  EXPECT_EQ(page->GetEditCopyList()->GetCount(), 0);
}

// The shown wires of the page lying between x = left and x = right, each by
// its label ("-" for none) and then its live segments (ends in ascending
// order, sorted), each with "=" and the label it shows when it shows one.
std::vector<std::string> LabelledWires(CSchPage* page, int left, int right) {
  std::vector<std::string> out;
  CObjFilterIter it(page->GetWireList(), 1);
  for (CSchObject* o = it.First(); o; o = it.Next()) {
    auto* net = dynamic_cast<CNetObject*>(o);
    if (!net) continue;
    std::vector<std::string> segments;
    bool within = true;
    for (CPtrDListNode* m = net->GetSegments()->GetHead(); m; m = m->next) {
      auto* s = static_cast<CConnPoint*>(m->data);
      if (s->GetFlags() & SCHOBJ_RETIRED) continue;
      CSchPoint a = s->GetStart(), b = s->GetEnd();
      if (b.x < a.x || (b.x == a.x && b.y < a.y)) std::swap(a, b);
      within = within && a.x >= left && b.x <= right;
      CAttribute* shown = s->GetAttributes() ? FindAttrById(s->GetAttributes(), CAttribute::WK_LABEL, 0) : nullptr;
      segments.push_back("(" + std::to_string(a.x) + "," + std::to_string(a.y) + ")-(" + std::to_string(b.x) + "," +
                         std::to_string(b.y) + ")" + (shown ? std::string("=") + shown->GetValue() : ""));
    }
    if (!within || segments.empty()) continue;
    std::sort(segments.begin(), segments.end());
    std::string line = net->GetLabel() && *net->GetLabel() ? net->GetLabel() : "-";
    for (const std::string& text : segments) line += " " + text;
    out.push_back(line);
  }
  return out;
}

// A segment rewired off a wire of two labelled IN: the wire shows its
// label once afterwards, where it was when the rewired segment did not
// show it, and on the first new piece when it did (the display left the
// page with the segment). The L from (100,100) over (200,100) to
// (200,200), moved right by dx for each case; the pick at (110,100) is
// nearer (100,100), which goes to (100,50): the piece (100,100)-(100,50)
// from the old end, which meets nothing there, and then the rest of the
// picked segment from its fixed end (200,100) to (100,50), which joins the
// piece and the wire's other segment into one wire. Undo brings the wire
// back as it was. The next case's wire stands apart from this one.
TEST_F(Rewire, TheWiresLabelIsShownOnceAfterwards) {
  const struct {
    const char* what;
    int dx;
    bool labelRewired;  // the rewired segment shows the label, else the other
    std::string before, after;
  } cases[] = {
      {"the other segment shows it", 0, false, "IN (100,100)-(200,100) (200,100)-(200,200)=IN",
       "IN (100,50)-(100,100) (100,50)-(200,100) (200,100)-(200,200)=IN"},
      {"the rewired segment shows it", 400, true, "IN (500,100)-(600,100)=IN (600,100)-(600,200)",
       "IN (500,50)-(500,100)=IN (500,50)-(600,100) (600,100)-(600,200)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    context->mode = 2;
    Draw({{100 + c.dx, 100}, {200 + c.dx, 100}, {200 + c.dx, 200}});
    context->selection.Clear();
    CConnPoint* labelled = nullptr;
    const CSchPoint inside(c.labelRewired ? 150 + c.dx : 200 + c.dx, c.labelRewired ? 100 : 150);
    for (CPtrDListNode* n = page->GetWireList()->GetHead(); n; n = n->next) {
      auto* net = static_cast<CNetObject*>(n->data);
      if (net->GetFlags() & (SCHOBJ_RETIRED | SCHOBJ_SUPERSEDED)) continue;
      for (CPtrDListNode* m = net->GetSegments()->GetHead(); m; m = m->next)
        if (static_cast<CConnPoint*>(m->data)->IsOnSegment(inside)) labelled = static_cast<CConnPoint*>(m->data);
    }
    ASSERT_NE(labelled, nullptr);
    int accepted = 0, emptied = 0;
    labelled->EditLabel(&design, page, "IN", &accepted, &emptied);
    const int left = c.dx, right = c.dx + 300;
    ASSERT_EQ(LabelledWires(page, left, right), std::vector<std::string>{c.before});

    context->mode = 4;
    Event(EDIT_EVENT_CLICK, 110 + c.dx, 100);
    Event(EDIT_EVENT_MOVE, 100 + c.dx, 50);
    Event(EDIT_EVENT_CLICK, 100 + c.dx, 50);
    Event(EDIT_EVENT_DOUBLE_CLICK, 100 + c.dx, 50);
    EXPECT_EQ(context->mode, 1);
    EXPECT_EQ(LabelledWires(page, left, right), std::vector<std::string>{c.after});
    Undo();
    EXPECT_EQ(LabelledWires(page, left, right), std::vector<std::string>{c.before});
  }
}

// A repaint in mid rewire draws the moving piece again by exclusive-or
// over the fresh page, so that the next move's erase takes it off rather
// than leaving its image behind.
TEST_F(Rewire, ARepaintInMidRewireDrawsTheMovingPieceAgain) {
  DrawWire();
  commands.OnRewire(context, 0);
  Event(EDIT_EVENT_CLICK, 190, 100);
  Event(EDIT_EVENT_MOVE, 200, 150);
  ASSERT_EQ(context->mode, 5);
  device->Clear();
  controller->Paint(nullptr);
  int drawnOnTop = 0;
  for (const RecordedCall& c : device->Calls())
    if (c.drawMode == DRAWMODE_NOT_XOR && c.name != "EraseBackground") ++drawnOnTop;
  EXPECT_GT(drawnOnTop, 0);
}

// A repeated wire (bus) whose copy ends on the middle of another wire
// (bus) splits that one there (a junction with its dot where the three
// pieces meet): the pieces the split made join the selection with the
// copy, and the edit leaves no working copies behind. Expected pieces
// reasoned from the geometry: the last piece (100,90)-(140,90) moved by
// (10, 10) runs (110,100)-(150,100) and ends on (150,50)-(150,150).
TEST_F(WireTools, ARepeatedWireThatSplitsAnotherSelectsThePiecesOfTheSplit) {
  KeptSettings repeat(g_autoRpt, g_autoRptX, g_autoRptY);
  g_autoRpt.m_value = 1;
  g_autoRptX.m_value = 10;
  g_autoRptY.m_value = 10;
  g_orthogonal.m_value = 0;
  for (const bool bus : {false, true}) {
    SCOPED_TRACE(bus ? "bus" : "wire");
    CPageObjList* nets = bus ? page->GetBusList() : page->GetWireList();
    context->mode = bus ? 6 : 2;
    Draw({{150, 50}, {150, 150}});
    context->mode = bus ? 6 : 2;
    Draw({{100, 90}, {140, 90}});
    ASSERT_EQ(Segments(nets), (std::vector<std::string>{"(100,90)-(140,90)", "(150,50)-(150,150)"}));
    const int level = page->GetEditLevel();

    if (bus)
      commands.OnBus(context, 1);
    else
      commands.OnWire(context, 1);
    EXPECT_EQ(page->GetEditLevel(), level + 1) << "one undo step";
    EXPECT_EQ(Segments(nets), (std::vector<std::string>{"(100,90)-(140,90)", "(110,100)-(150,100)",
                                                        "(150,100)-(150,150)", "(150,50)-(150,100)"}));
    EXPECT_EQ(Junctions(page), std::vector<std::string>{"150,100 dot"});
    std::vector<std::string> selected = Selected();
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected,
              (std::vector<std::string>{"(110,100)-(150,100)", "(150,100)-(150,150)", "(150,50)-(150,100)"}));
    for (CPtrDListNode* n = context->selection.objects.GetHead(); n; n = n->next) {
      auto* o = static_cast<CSchObject*>(n->data);
      EXPECT_EQ(o->GetSelectionState(), 1);
      EXPECT_EQ(o->GetFlags() & SCHOBJ_RETIRED, 0u) << "nothing taken off the page stays selected";
    }
    EXPECT_EQ(page->GetEditCopyList()->GetCount(), 0);

    Undo();
    EXPECT_EQ(Segments(nets), (std::vector<std::string>{"(100,90)-(140,90)", "(150,50)-(150,150)"}));
    context->selection.Clear();
    page->Clear();
  }
}

}  // namespace wire_actions_test
}  // namespace
