// The symbol edit mode's actions, driven through the real mode table by
// events at page points on a symbol window whose origin is the context's
// margin, drawing on a recording device. What the symbol holds afterwards
// (items, coordinates, selection, the changed state, the context's pin
// proposal, the view) is compared with values worked out by hand from the
// rules of each tool; radii come from Python's round(math.hypot(dx, dy)).
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/pathname.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/backend.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/arc_item.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/circle_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/output_device.h"
#include "schematic/objects/polyline_item.h"
#include "schematic/objects/selection_handles.h"
#include "schematic/objects/tests/support/edit_window_shell.h"
#include "schematic/objects/tests/support/view_device.h"
#include "schematic/render/cursor_set.h"
#include "schematic/render/tests/memory_device.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/symedit/symbol_edit_mode.h"
#include "schematic/symedit/symbol_edit_window.h"
#include "schematic/symedit/symbol_editor_settings.h"
#include "schematic/symedit/symbol_library_commands.h"
#include "schematic/symedit/symbol_mode_table.h"
#include "schematic/symedit/tests/symbol_edit_fuzz.h"
#include "schematic/symedit/tests/symbol_test_window.h"
#include "schematic/view/jog_routes.h"

namespace {
namespace symbol_edit_actions_test {

using symbol_test_window::Window;

class SymbolEditActions : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = {g_symStayOnGrid.m_value, g_symTextStayOnGrid.m_value, g_symSnapToGrid.m_value, g_gravity.m_value,
             g_symZoomDelta.m_value, g_symGridSize.m_value};
    g_symStayOnGrid.m_value = 0;
    g_symTextStayOnGrid.m_value = 0;
    g_symSnapToGrid.m_value = 0;
    g_gravity.m_value = 3;
    g_symZoomDelta.m_value = 30;
    g_symGridSize.m_value = 10;
    before = SetCurrentOutputDevice(&device);
    mode = std::make_unique<CSymEditMode>(&window);
    context = mode->GetSymContext();
    window.document.context = context;
    context->symbol = new CSymbol("S");
    context->ownsSymbol = true;
    symbol = context->symbol;
  }
  void TearDown() override {
    mode.reset();
    SetCurrentOutputDevice(before);
    g_symStayOnGrid.m_value = saved[0];
    g_symTextStayOnGrid.m_value = saved[1];
    g_symSnapToGrid.m_value = saved[2];
    g_gravity.m_value = saved[3];
    g_symZoomDelta.m_value = saved[4];
    g_symGridSize.m_value = saved[5];
  }
  // One event at page point (x, y); a press (events 8 and 10 start from
  // it) is where the edit window puts the context's cursor.
  void At(int event, int x, int y) {
    const CSchPoint p(x, y);
    mode->HandleEvent(event, &p);
  }
  void Press(int x, int y) { context->cursor = CSchPoint(x, y); }
  void Click(int x, int y) { At(0, x, y); }
  int Mode() const { return context->mode; }
  // The symbol's graphic i as a T (null when it is another kind).
  template <class T>
  T* Graphic(int i) const {
    return i < symbol->GetGraphicCount() ? dynamic_cast<T*>(symbol->GetGraphic(i)) : nullptr;
  }
  // A box of the symbol, selected alone.
  CBoxItem* SelectedBox(int x1, int y1, int x2, int y2) {
    auto* box = new CBoxItem(x1, y1, x2, y2, DE_SYMBOLS);
    symbol->AddGraphic(box);
    context->selection.SelectGraphic(box, &window, nullptr);
    return box;
  }

  std::vector<int> saved;
  std::unique_ptr<CSymbol> base;  // outlives the mode and its derived symbol
  CViewRecordingDevice device;
  COutputDevice* before = nullptr;
  Window window;
  std::unique_ptr<CSymEditMode> mode;
  CSymEditContext* context = nullptr;
  CSymbol* symbol = nullptr;
};

// ---- drawing ----

TEST_F(SymbolEditActions, BoxesAreDrawnInSymbolCoordinatesAndAreStoredOnlyWithArea) {
  // A click at page (10, 10) with margin (20, 20) is raised to the
  // symbol's origin: the box runs from (0, 0) to (60, 40) - (20, 20).
  context->mode = 9;
  Click(10, 10);
  EXPECT_EQ(Mode(), 10);
  At(12, 50, 30);
  At(12, 60, 40);
  Click(60, 40);
  EXPECT_EQ(Mode(), 1);
  ASSERT_EQ(symbol->GetGraphicCount(), 1);
  auto* box = Graphic<CBoxItem>(0);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetNormalizedRect(), CSchRect(0, 0, 40, 20));
  EXPECT_EQ(symbol->GetState(), CSymbol::kChanged);
  EXPECT_TRUE(context->selection.HoldsGraphic(box));
  EXPECT_EQ(context->drawing[CSymEditContext::kLastGraphic], box);
  EXPECT_EQ(context->drawing[CSymEditContext::kBox], nullptr);
  // Finished on the column of its first corner: no width, not stored; a
  // right click drops a box being drawn.
  context->mode = 9;
  Click(40, 40);
  Click(40, 70);
  context->mode = 9;
  Click(40, 40);
  At(2, 70, 70);
  EXPECT_EQ(Mode(), 1);
  EXPECT_EQ(symbol->GetGraphicCount(), 1);
  EXPECT_EQ(context->drawing[CSymEditContext::kBox], nullptr);
  // With stay-on-grid the corners go onto the grid of 10.
  g_symStayOnGrid.m_value = 1;
  context->mode = 9;
  Click(34, 36);
  Click(56, 66);
  ASSERT_EQ(symbol->GetGraphicCount(), 2);
  EXPECT_EQ(Graphic<CBoxItem>(1)->GetNormalizedRect(), CSchRect(10, 20, 40, 50));
}

TEST_F(SymbolEditActions, CirclesLieRightOfAndBelowTheOriginWithRoundedRadii) {
  // The centre clicked at (10, 10) with margin (20, 20) becomes page
  // (21, 21), symbol (1, 1).
  context->mode = 11;
  Click(10, 10);
  ASSERT_NE(context->drawing[CSymEditContext::kCircle], nullptr);
  EXPECT_EQ(*static_cast<CCircleItem*>(context->drawing[CSymEditContext::kCircle])->GetPosition(), CSchPoint(1, 1));
  At(2, 0, 0);
  EXPECT_EQ(Mode(), 1);
  // Centre page (50, 50) = symbol (30, 30); the radius point's offsets and
  // round(math.hypot(dx, dy)): 5, 1, 3; the centre itself gives 0 and no
  // circle.
  struct Case {
    int dx, dy, radius;
  };
  const Case cases[] = {{3, 4, 5}, {1, 1, 1}, {2, 2, 3}, {0, 0, 0}};
  int stored = 0;
  for (const Case& c : cases) {
    context->mode = 11;
    Click(50, 50);
    At(12, 50 + c.dx, 50 + c.dy);
    Click(50 + c.dx, 50 + c.dy);
    EXPECT_EQ(Mode(), 1);
    if (c.radius == 0) {
      EXPECT_EQ(symbol->GetGraphicCount(), stored) << c.dx;
      continue;
    }
    ASSERT_EQ(symbol->GetGraphicCount(), ++stored) << c.dx;
    auto* circle = Graphic<CCircleItem>(stored - 1);
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(*circle->GetPosition(), CSchPoint(30, 30));
    EXPECT_EQ(circle->GetRadius(), c.radius) << c.dx << "," << c.dy;
  }
  // Centred at symbol (5, 30) with the pointer 12 units away: the radius
  // stops at the origin's vertical line, 5.
  context->mode = 11;
  Click(25, 50);
  Click(37, 50);
  ASSERT_EQ(symbol->GetGraphicCount(), stored + 1);
  EXPECT_EQ(Graphic<CCircleItem>(stored)->GetRadius(), 5);
}

TEST_F(SymbolEditActions, PolylinesNeedTwoDifferentPointsAndArcsAThirdOffTheirStart) {
  // Click, then a double click at the same point (its first release, then
  // the double-click release): nothing is stored.
  context->mode = 2;
  Click(40, 40);
  Click(40, 40);
  At(3, 40, 40);
  EXPECT_EQ(Mode(), 1);
  EXPECT_EQ(symbol->GetGraphicCount(), 0);
  EXPECT_EQ(context->drawing[CSymEditContext::kPolyline], nullptr);
  // Double-clicked at another point: stored with two vertices.
  context->mode = 2;
  Click(40, 40);
  At(12, 70, 50);
  Click(70, 50);
  At(3, 70, 50);
  ASSERT_EQ(symbol->GetGraphicCount(), 1);
  auto* polyline = Graphic<CPolylineItem>(0);
  ASSERT_NE(polyline, nullptr);
  ASSERT_EQ(polyline->GetVertexCount(), 2);
  EXPECT_EQ(*polyline->GetVertex(0), CSchPoint(20, 20));
  EXPECT_EQ(*polyline->GetVertex(1), CSchPoint(50, 30));
  EXPECT_TRUE(context->selection.HoldsGraphic(polyline));
  // Three points then a right click: the moving vertex goes, three stay.
  context->mode = 2;
  Click(30, 30);
  Click(60, 30);
  Click(60, 60);
  At(2, 80, 80);
  ASSERT_EQ(symbol->GetGraphicCount(), 2);
  EXPECT_EQ(Graphic<CPolylineItem>(1)->GetVertexCount(), 3);

  // The arc's second click on its first point does nothing and the window
  // still waits in 7; then an end and a point on the arc finish it.
  context->mode = 6;
  Click(40, 40);
  EXPECT_EQ(Mode(), 7);
  Click(40, 40);
  EXPECT_EQ(Mode(), 7);
  Click(60, 40);
  EXPECT_EQ(Mode(), 8);
  At(12, 50, 30);
  Click(50, 30);
  EXPECT_EQ(Mode(), 1);
  ASSERT_EQ(symbol->GetGraphicCount(), 3);
  auto* arc = Graphic<CArcItem>(2);
  ASSERT_NE(arc, nullptr);
  // The ends in either order: the item keeps its sweep counter-clockwise.
  EXPECT_EQ(arc->GetMiddle(), CSchPoint(30, 10));
  const bool ends = (arc->GetStart() == CSchPoint(20, 20) && arc->GetEnd() == CSchPoint(40, 20)) ||
                    (arc->GetStart() == CSchPoint(40, 20) && arc->GetEnd() == CSchPoint(20, 20));
  EXPECT_TRUE(ends);
  // A right click while the arc waits for its end drops it.
  context->mode = 6;
  Click(40, 40);
  At(2, 50, 50);
  EXPECT_EQ(symbol->GetGraphicCount(), 3);
  EXPECT_EQ(context->drawing[CSymEditContext::kArc], nullptr);
}

TEST_F(SymbolEditActions, TheBoundingBoxAndTheOriginFollowTheClick) {
  // Above the origin line the point is raised to it: height 0.
  context->mode = 15;
  Click(30, 30);
  EXPECT_EQ(Mode(), 16);
  Click(70, 5);
  EXPECT_EQ(Mode(), 1);
  EXPECT_EQ(symbol->GetWidth(), 50);
  EXPECT_EQ(symbol->GetHeight(), 0);
  EXPECT_EQ(symbol->GetState(), CSymbol::kChanged);
  // The origin marker follows the pointer; the click sets the origin.
  context->mode = 17;
  Click(0, 0);
  At(12, 35, 45);
  auto* marker = static_cast<CBoxItem*>(context->drawing[CSymEditContext::kBox]);
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->GetNormalizedRect(), CSchRect(14, 24, 16, 26));
  Click(35, 45);
  EXPECT_EQ(Mode(), 1);
  EXPECT_EQ(*symbol->GetOrigin(), CSchPoint(15, 25));
  EXPECT_EQ(context->drawing[CSymEditContext::kBox], nullptr);
}

// ---- selecting and moving ----

TEST_F(SymbolEditActions, ClicksSelectAndShiftClicksToggle) {
  CBoxItem* a = SelectedBox(0, 0, 20, 20);
  auto* b = new CBoxItem(40, 0, 60, 20, DE_SYMBOLS);
  symbol->AddGraphic(b);
  // Shift-click on b adds it; a click on a, already selected, keeps both.
  At(4, 80, 30);
  EXPECT_TRUE(context->selection.HoldsGraphic(a));
  EXPECT_TRUE(context->selection.HoldsGraphic(b));
  Click(20, 30);
  EXPECT_EQ(context->selection.ItemCount(), 2);
  // Shift-click on a takes it out alone.
  At(4, 20, 30);
  EXPECT_FALSE(context->selection.HoldsGraphic(a));
  EXPECT_TRUE(context->selection.HoldsGraphic(b));
  // A click on a (not selected) selects it alone; empty space empties.
  Click(20, 30);
  EXPECT_TRUE(context->selection.HoldsGraphic(a));
  EXPECT_FALSE(context->selection.HoldsGraphic(b));
  Click(70, 70);
  EXPECT_EQ(context->selection.ItemCount(), 0);
  // A double click on drawings alone opens Graphics Properties, else
  // Change.
  Click(20, 30);
  At(3, 20, 30);
  Click(70, 70);
  At(3, 70, 70);
  EXPECT_EQ(window.commands, (std::vector<std::string>{"graphics", "change"}));
}

TEST_F(SymbolEditActions, DragsNearTheOriginMoveTheSymbolElseSelectAnArea) {
  // Gravity 3: a press 3 right of and 2 below the origin drags the
  // symbol's page position; the drop is the new margin.
  Press(23, 22);
  At(8, 25, 24);
  EXPECT_EQ(Mode(), 24);
  EXPECT_TRUE(context->originDrag);
  At(8, 47, 38);
  Click(47, 38);
  EXPECT_EQ(Mode(), 1);
  EXPECT_FALSE(context->originDrag);
  EXPECT_EQ(context->margin, CSchPoint(47, 38));
  // With the snap switch on the new margin goes onto the grid.
  g_symSnapToGrid.m_value = 1;
  Press(48, 39);
  At(8, 50, 41);
  At(8, 63, 76);
  Click(63, 76);
  EXPECT_EQ(context->margin, CSchPoint(60, 80));
  g_symSnapToGrid.m_value = 0;
  // 4 away: an area selection, whose frame selects the box inside it.
  auto* box = new CBoxItem(10, 10, 20, 20, DE_SYMBOLS);
  symbol->AddGraphic(box);
  Press(64, 80);
  At(8, 66, 82);
  EXPECT_EQ(Mode(), 23);
  EXPECT_FALSE(context->originDrag);
  At(8, 90, 110);
  Click(90, 110);
  EXPECT_EQ(Mode(), 1);
  EXPECT_TRUE(context->selection.HoldsGraphic(box));
  EXPECT_TRUE(context->selection.IsBoxShown());
  EXPECT_EQ(context->selection.GetBox(), CSchRect(4, 0, 30, 30));
}

TEST_F(SymbolEditActions, MovesKeepItemsOnTheGridAndRightOfThePageEdge) {
  // A box moved by (13, 7) with stay-on-grid: by (10, 10).
  g_symStayOnGrid.m_value = 1;
  CBoxItem* box = SelectedBox(0, 0, 20, 20);
  Press(40, 20);  // on the box's top right corner
  At(8, 45, 22);
  EXPECT_EQ(Mode(), 24);
  At(8, 53, 27);
  Click(53, 27);
  EXPECT_EQ(Mode(), 1);
  EXPECT_EQ(box->GetNormalizedRect(), CSchRect(10, 10, 30, 30));
  EXPECT_EQ(symbol->GetState(), CSymbol::kChanged);
  EXPECT_TRUE(context->selection.HoldsGraphic(box));
  // A box whose left edge is at symbol x -20, margin (20, 20), moved by
  // -5 in x: it stays at page x 0.
  g_symStayOnGrid.m_value = 0;
  context->selection.ClearSelection(0);
  CBoxItem* edge = SelectedBox(-20, 40, 0, 50);
  Press(10, 60);
  At(8, 7, 62);
  At(8, 5, 62);
  Click(5, 62);
  EXPECT_EQ(edge->GetNormalizedRect(), CSchRect(-20, 42, 0, 52));
  // A right click cancels a move into 30; the next release returns to 1
  // and nothing moved.
  Press(10, 62);
  At(8, 30, 80);
  At(2, 30, 80);
  EXPECT_EQ(Mode(), 30);
  Click(30, 80);
  EXPECT_EQ(Mode(), 1);
  EXPECT_EQ(edge->GetNormalizedRect(), CSchRect(-20, 42, 0, 52));
  EXPECT_EQ(context->selection.GetDragOffset(), CSchPoint());
}

TEST_F(SymbolEditActions, AlignmentMovesEveryItemOntoTheReferenceLine) {
  CBoxItem* a = SelectedBox(0, 10, 10, 20);
  auto* b = new CBoxItem(30, 24, 40, 34, DE_SYMBOLS);
  symbol->AddGraphic(b);
  context->selection.SelectGraphic(b, &window, nullptr);
  const CSchPoint reference(0, 10);
  mode->DropMovedAt(&reference, 'h');
  EXPECT_EQ(a->GetNormalizedRect(), CSchRect(0, 10, 10, 20));
  EXPECT_EQ(b->GetNormalizedRect(), CSchRect(30, 10, 40, 20));
  const CSchPoint column(30, 0);
  mode->DropMovedAt(&column, 'v');
  EXPECT_EQ(a->GetNormalizedRect(), CSchRect(30, 10, 40, 20));
}

// ---- placing ----

TEST_F(SymbolEditActions, PinsArePlacedWithSteppedNamesAndTheProposalFollowsTheLastOne) {
  // The Pin command's floating pin: pin1, PIN 1, at the pointer.
  auto* floating = new CSymbolPin("pin1", 'n', "1");
  floating->MoveTo(CSchPoint(0, 0));
  context->selection.SelectPin(floating, &window);
  context->selection.SetAnchor(CSchPoint(20, 20));
  std::snprintf(context->nextPinName, sizeof context->nextPinName, "pin1");
  std::snprintf(context->nextPinNumber, sizeof context->nextPinNumber, "1");
  context->mode = 4;
  At(12, 20, 40);
  Click(20, 40);
  At(12, 20, 50);
  Click(20, 50);
  Click(20, 60);
  EXPECT_EQ(Mode(), 4);
  ASSERT_EQ(symbol->GetPinCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(std::string(symbol->GetPin(i)->GetName()), "pin" + std::to_string(i + 1));
    EXPECT_EQ(std::string(symbol->GetPin(i)->GetPinNumber()), std::to_string(i + 1));
    EXPECT_EQ(symbol->GetPin(i)->GetLocalPosition(), CSchPoint(0, 20 + 10 * i));
  }
  // The next floating pin is pin4, PIN 4.
  ASSERT_EQ(context->selection.GetPins().size(), 1u);
  EXPECT_EQ(std::string(context->selection.GetPins().front()->GetName()), "pin4");
  EXPECT_EQ(std::string(context->selection.GetPins().front()->GetPinNumber()), "4");
  // Ending: the floating pin goes, pin3 is selected and proposed again.
  At(2, 20, 70);
  EXPECT_EQ(Mode(), 1);
  EXPECT_EQ(symbol->GetPinCount(), 3);
  ASSERT_EQ(context->selection.GetPins().size(), 1u);
  EXPECT_EQ(context->selection.GetPins().front(), symbol->GetPin(2));
  EXPECT_STREQ(context->nextPinName, "pin3");
  EXPECT_STREQ(context->nextPinNumber, "3");
  EXPECT_EQ(symbol->GetState(), CSymbol::kChanged);
}

TEST_F(SymbolEditActions, FloatingItemsAreStampedAndRepeatedUntilTheRightClick) {
  // A floating box (the copy a Paste would give) anchored at (20, 20).
  auto* floating = new CBoxItem(0, 0, 10, 10, DE_SYMBOLS);
  context->selection.SelectGraphic(floating, &window, nullptr);
  context->selection.SetAnchor(CSchPoint(20, 20));
  context->mode = 22;
  At(12, 40, 30);
  Click(40, 30);
  At(12, 60, 50);
  Click(60, 50);
  EXPECT_EQ(Mode(), 22);
  ASSERT_EQ(symbol->GetGraphicCount(), 2);
  EXPECT_EQ(Graphic<CBoxItem>(0)->GetNormalizedRect(), CSchRect(20, 10, 30, 20));
  EXPECT_EQ(Graphic<CBoxItem>(1)->GetNormalizedRect(), CSchRect(40, 30, 50, 40));
  // The last placed set holds the second box; ending selects it and the
  // floating copy is gone (the sanitizer sees no leak).
  ASSERT_EQ(context->lastPlaced.GetGraphics().GetCount(), 1);
  EXPECT_EQ(context->lastPlaced.GetGraphics().GetHead()->data, Graphic<CBoxItem>(1));
  At(2, 70, 70);
  EXPECT_EQ(Mode(), 1);
  EXPECT_EQ(symbol->GetGraphicCount(), 2);
  EXPECT_TRUE(context->selection.HoldsGraphic(Graphic<CBoxItem>(1)));
  EXPECT_EQ(context->selection.ItemCount(), 1);
}

TEST_F(SymbolEditActions, AFloatingTextReplacesTheSymbolsTextOfItsNameAtEachClick) {
  // An attribute text floating in mode 20, placed twice: the symbol keeps
  // one text of that name, the last one, where the second click put it,
  // and the last placed set holds that one (not the one it replaced).
  symbol->GetAttributes()->AddTail(new CAttribute("NOTE", "old"));
  auto* text = new CAttribute("NOTE", "new");
  text->SetPosition(CSchPoint(0, 0));
  context->selection.SelectAttribute(text, &window, nullptr);
  context->selection.SetAnchor(CSchPoint(20, 20));
  context->mode = 20;
  Click(30, 40);
  Click(50, 60);
  EXPECT_EQ(Mode(), 20);
  int count = 0;
  CAttribute* kept = nullptr;
  for (CPtrDListNode* n = symbol->GetAttributes()->GetHead(); n; n = n->next) {
    auto* a = static_cast<CAttribute*>(n->data);
    if (std::string(a->GetName()) != "NOTE") continue;
    ++count;
    kept = a;
  }
  ASSERT_EQ(count, 1);
  EXPECT_STREQ(kept->GetValue(), "new");
  EXPECT_EQ(kept->GetPositionCopy(), CSchPoint(30, 40));
  ASSERT_EQ(context->lastPlaced.GetAttributes().GetCount(), 1);
  EXPECT_EQ(context->lastPlaced.GetAttributes().GetHead()->data, kept);
  EXPECT_EQ(symbol->GetState(), CSymbol::kChanged);
  At(2, 50, 60);
  EXPECT_EQ(Mode(), 1);
  EXPECT_TRUE(context->selection.HoldsAttribute(kept));
}

// ---- zooming ----

TEST_F(SymbolEditActions, ZoomPicksZoomByTheSettingAboutThePointAndRecordTheView) {
  const struct {
    int mode, step;
  } cases[] = {{25, 30}, {26, -30}, {29, 0}};
  int pushes = 0;
  for (const auto& c : cases) {
    context->mode = c.mode;
    Click(100, 80);
    EXPECT_EQ(Mode(), 1) << c.mode;
    ASSERT_FALSE(device.steps.empty());
    EXPECT_EQ(device.steps.back(), c.step) << c.mode;
    EXPECT_EQ(device.centres.back(), CSchPoint(100, 80)) << c.mode;
    EXPECT_EQ(static_cast<int>(context->GetViewHistory().size()), ++pushes) << c.mode;
  }
  EXPECT_EQ(window.scrollUpdates, 3);
  // A double click in the pan mode pans as a click does and leaves the
  // window in the zoom-out pick mode 26.
  context->mode = 29;
  At(3, 60, 50);
  EXPECT_EQ(Mode(), 26);
  EXPECT_EQ(device.steps.back(), 0);
  EXPECT_EQ(device.centres.back(), CSchPoint(60, 50));
  // Zoom to an area: the frame dragged in 27 becomes the view.
  context->mode = 27;
  Press(30, 40);
  At(8, 32, 42);
  EXPECT_EQ(Mode(), 28);
  At(8, 130, 90);
  Click(130, 90);
  EXPECT_EQ(Mode(), 1);
  ASSERT_EQ(device.rects.size(), 1u);
  EXPECT_EQ(device.rects.back(), CSchRect(30, 40, 130, 90));
  EXPECT_EQ(context->selection.ItemCount(), 0);
}

// ---- reshaping ----

TEST_F(SymbolEditActions, AHandleDragReshapesAndARightClickKeepsThePolylineAsItWas) {
  // The box's far corner (page (40, 40)) dragged to (50, 60).
  CBoxItem* box = SelectedBox(0, 0, 20, 20);
  At(12, 40, 40);
  ASSERT_NE(mode->GetPendingHandle(), nullptr);
  EXPECT_EQ(*mode->GetPendingHandle(), CSchPoint(40, 40));
  Press(40, 40);
  At(8, 43, 44);
  EXPECT_EQ(Mode(), 10);
  At(8, 50, 60);
  Click(50, 60);
  EXPECT_EQ(Mode(), 1);
  ASSERT_EQ(symbol->GetGraphicCount(), 1);
  EXPECT_EQ(box->GetNormalizedRect(), CSchRect(0, 0, 30, 40));
  EXPECT_EQ(context->drawing[CSymEditContext::kReshaped], nullptr);
  EXPECT_TRUE(context->selection.HoldsGraphic(box));
  // A polyline's middle vertex dragged, then a right click: unchanged, and
  // it is the last placed graphic, selected.
  context->selection.ClearSelection(0);
  auto* polyline = new CPolylineItem(DE_SYMBOLS);
  for (const CSchPoint& p : {CSchPoint(0, 40), CSchPoint(20, 60), CSchPoint(40, 40)}) polyline->AddVertex(new CSchPoint(p));
  symbol->AddGraphic(polyline);
  context->selection.SelectGraphic(polyline, &window, nullptr);
  At(12, 40, 80);
  Press(40, 80);
  At(8, 45, 85);
  EXPECT_EQ(Mode(), 14);
  At(8, 70, 90);
  At(2, 70, 90);
  EXPECT_EQ(Mode(), 1);
  EXPECT_EQ(*polyline->GetVertex(1), CSchPoint(20, 60));
  EXPECT_EQ(context->drawing[CSymEditContext::kLastGraphic], polyline);
  EXPECT_TRUE(context->selection.HoldsGraphic(polyline));
  // The same drag finished with a click moves the vertex.
  At(12, 40, 80);
  Press(40, 80);
  At(8, 45, 85);
  Click(70, 90);
  EXPECT_EQ(*polyline->GetVertex(1), CSchPoint(50, 70));
}

TEST_F(SymbolEditActions, ADerivedSymbolsPinsAndGraphicsStayWhereTheyAre) {
  namespace td = kstv::testdriver;
  base = std::make_unique<CSymbol>("BASE");
  base->AddGraphic(new CBoxItem(0, 0, 40, 20, DE_SYMBOLS));
  ASSERT_EQ(symbol->SetAkoBase("BASE", nullptr, base.get()), 0);
  CGraphicItem* shared = symbol->GetGraphic(0);
  context->selection.SelectGraphic(shared, &window, nullptr);
  td::ClearMessageBoxLog();
  const int stateBefore = symbol->GetState();
  Press(60, 30);
  At(8, 70, 40);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Cannot modify pins or graphics - current symbol is A Kind Of (AKO): BASE"),
            std::string::npos)
      << td::MessageBoxLog()[0];
  EXPECT_EQ(context->selection.ItemCount(), 0);
  // The drag goes on moving nothing; its release ends it.
  At(8, 90, 60);
  Click(90, 60);
  EXPECT_EQ(Mode(), 1);
  EXPECT_EQ(static_cast<CBoxItem*>(shared)->GetNormalizedRect(), CSchRect(0, 0, 40, 20));
  EXPECT_EQ(symbol->GetState(), stateBefore);
  // Nothing selected: the drag is an area selection, no warning.
  Press(120, 120);
  At(8, 130, 130);
  EXPECT_EQ(Mode(), 23);
  EXPECT_EQ(td::MessageBoxLog().size(), 1u);
  At(2, 130, 130);
  symbol->ReleaseAkoBase(true);
}

TEST_F(SymbolEditActions, TheHoverCursorFollowsHandlesAndTheSelection) {
  CCursorSet cursors;
  SelectedBox(0, 0, 20, 20);
  // Over the far corner's handle (code 7): "sizenwse"; over the selected
  // box's edge: "move4"; away from both: the arrow again.
  At(12, 40, 40);
  EXPECT_EQ(CCursorSet::GetShape(), 20);
  At(12, 30, 20);
  EXPECT_EQ(mode->GetPendingHandle(), nullptr);
  EXPECT_EQ(CCursorSet::GetShape(), CURSOR_MOVE);
  At(12, 90, 90);
  EXPECT_EQ(CCursorSet::GetShape(), CURSOR_ARROW);
  // Without a selection the hover does nothing.
  CCursorSet::SetShape(CURSOR_CROSSHAIR);
  context->selection.ClearSelection(0);
  At(12, 40, 40);
  EXPECT_EQ(CCursorSet::GetShape(), CURSOR_CROSSHAIR);
}

TEST_F(SymbolEditActions, AnAreaSelectionWithShiftAddsToTheSelection) {
  kstv::testing::TestDir dir;
  HWND hwnd = MakeHeadlessHostWindow(dir.host("desktop"), "SymbolEditActionsTest", WS_POPUP | WS_VISIBLE, 200, 100);
  ASSERT_NE(hwnd, nullptr);
  CBoxItem* a = SelectedBox(0, 0, 10, 10);
  auto* b = new CBoxItem(50, 50, 60, 60, DE_SYMBOLS);
  symbol->AddGraphic(b);
  auto frame = [&] {
    Press(60, 60);
    At(8, 62, 62);
    ASSERT_EQ(Mode(), 23);
    At(8, 90, 90);
    Click(90, 90);
  };
  kstv::window::PostKeyInput(hwnd, WM_KEYDOWN, VK_SHIFT, 0, 0);
  frame();
  kstv::window::PostKeyInput(hwnd, WM_KEYUP, VK_SHIFT, 0, 0);
  EXPECT_TRUE(context->selection.HoldsGraphic(a));
  EXPECT_TRUE(context->selection.HoldsGraphic(b));
  // Without Shift the frame's items replace the selection.
  context->selection.ClearSelection(0);
  context->selection.SelectGraphic(a, &window, nullptr);
  frame();
  EXPECT_FALSE(context->selection.HoldsGraphic(a));
  EXPECT_TRUE(context->selection.HoldsGraphic(b));
  DestroyWindow(hwnd);
  DesktopReset();
}

TEST_F(SymbolEditActions, RubberBandsOfEveryToolLeaveTheScreenAsItWasWhenCancelled) {
  // On a white bitmap (one page unit a pixel): each tool started, moved
  // about and cancelled by a right click leaves every pixel white again,
  // so each step took off what the step before had drawn.
  CMemoryDevice screen(200, 150);
  SetCurrentOutputDevice(&screen);
  screen.Start();
  const std::vector<COLORREF> white = screen.Pixels();
  struct Tool {
    int mode;
    bool secondClick;  // the arc's end, after which it bends
  };
  for (const Tool& tool : {Tool{9, false}, Tool{11, false}, Tool{2, false}, Tool{6, true}}) {
    context->mode = tool.mode;
    Click(40, 40);
    At(12, 90, 60);
    EXPECT_NE(screen.Pixels(), white) << "mode " << tool.mode << ": the rubber band shows";
    At(12, 120, 90);
    if (tool.secondClick) {
      Click(120, 90);
      At(12, 80, 110);
      At(12, 70, 120);
    }
    At(2, 70, 120);
    EXPECT_EQ(Mode(), 1);
    EXPECT_EQ(screen.Pixels(), white) << "mode " << tool.mode;
  }
  EXPECT_EQ(symbol->GetGraphicCount(), 0);
  // A selected box dragged about and the move cancelled: the window as it
  // was painted before the drag.
  CBoxItem* box = SelectedBox(10, 10, 50, 40);
  mode->Paint(nullptr);
  const std::vector<COLORREF> painted = screen.Pixels();
  Press(30, 30);
  At(8, 34, 33);
  ASSERT_EQ(Mode(), 24);
  At(8, 80, 70);
  At(8, 100, 90);
  EXPECT_NE(screen.Pixels(), painted) << "the box follows as a rubber band";
  At(2, 100, 90);
  EXPECT_EQ(Mode(), 30);
  EXPECT_EQ(screen.Pixels(), painted);
  EXPECT_EQ(box->GetNormalizedRect(), CSchRect(10, 10, 50, 40));
  screen.EndDocument(0, 0);
  SetCurrentOutputDevice(&device);
}

// ---- the road ----

TEST_F(SymbolEditActions, TheRoadDrawsABoxAndTwoPinsThatTheSavedLibraryHolds) {
  namespace td = kstv::testdriver;
  kstv::testing::TestDir dir;
  dir.write("work/demo.slb", "*version 8.0 0\n@index\n");
  const std::string path = dir.win("work/demo.slb");
  CSymEditCommands commands;
  ASSERT_EQ(commands.OpenSymbolLibraryForEdit(context, nullptr, path.c_str()), 0);
  symbol = context->symbol;
  ASSERT_NE(symbol, nullptr);
  // Box mode: clicks at (20, 20) and (60, 40) give the body (0, 0)-(40, 20).
  context->mode = 9;
  Click(20, 20);
  At(12, 60, 40);
  Click(60, 40);
  // Pin mode as the Pin command sets it: the proposal pin1 / 1 floating,
  // ERC x; clicks at (20, 30) and (60, 30), then a right click.
  ASSERT_EQ(symbol->NextPinNames(context->nextPinName, sizeof context->nextPinName, context->nextPinNumber,
                                 sizeof context->nextPinNumber),
            0);
  auto* floating = new CSymbolPin(context->nextPinName, 'n', context->nextPinNumber);
  floating->SetErc('x');
  context->selection.ClearSelection(1);
  context->selection.SelectPin(floating, &window);
  context->selection.SetAnchor(context->margin);
  context->mode = 4;
  At(12, 20, 30);
  Click(20, 30);
  At(12, 60, 30);
  Click(60, 30);
  At(2, 60, 30);
  EXPECT_EQ(Mode(), 1);
  const std::string title = mode->BuildTitle();
  EXPECT_EQ(title.substr(0, 1), "*") << title;
  EXPECT_EQ(title.substr(title.size() - 7), ": <new>") << title;
  // Saved under the name the question asks for.
  td::ClearDialogScripts();
  td::QueueDialogScript([](HWND h) {
    SetWindowText(GetDlgItem(h, 301), "RES2");
    SendMessage(h, WM_COMMAND, IDOK, 0);
  });
  td::QueueMessageBoxAnswer(IDNO);  // the library offered for configuration
  ASSERT_EQ(commands.SaveLibrary(context), 0);
  td::ClearDialogScripts();
  CSymbolLibrary reread;
  ASSERT_EQ(reread.Read(CPathName(path.c_str())), 0);
  CSymbol* res2 = nullptr;
  ASSERT_EQ(reread.FindEntry("RES2", &res2), 0);
  ASSERT_NE(res2, nullptr);
  EXPECT_EQ(res2->GetType(), 'p');
  EXPECT_EQ(res2->GetWidth(), 40);
  EXPECT_EQ(res2->GetHeight(), 20);
  ASSERT_EQ(res2->GetGraphicCount(), 1);
  auto* body = dynamic_cast<CBoxItem*>(res2->GetGraphic(0));
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetNormalizedRect(), CSchRect(0, 0, 40, 20));
  ASSERT_EQ(res2->GetPinCount(), 2);
  EXPECT_STREQ(res2->GetPin(0)->GetName(), "pin1");
  EXPECT_STREQ(res2->GetPin(0)->GetPinNumber(), "1");
  EXPECT_EQ(res2->GetPin(0)->GetErc(), 'x');
  EXPECT_EQ(res2->GetPin(0)->GetLocalPosition(), CSchPoint(0, 10));
  EXPECT_STREQ(res2->GetPin(1)->GetName(), "pin2");
  EXPECT_STREQ(res2->GetPin(1)->GetPinNumber(), "2");
  EXPECT_EQ(res2->GetPin(1)->GetLocalPosition(), CSchPoint(40, 10));
  // The library text read by an independent reader.
  const std::string python = kstv::testing::FindTool("python3");
  ASSERT_FALSE(python.empty()) << "python3 is needed";
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture(
                {python, std::string(KSTV_SCH_TEST_DIR) + "/library/tests/libread.py", dir.host("work/demo.slb")},
                &out, true),
            0)
      << out;
  EXPECT_NE(out.find("ok 1 entries"), std::string::npos) << out;
}

// ---- random streams ----

TEST_F(SymbolEditActions, RandomStreamsOnASymbolWithItemsKeepItSound) {
  // A symbol with a box, a polyline, a circle, an arc, two pins and an
  // attribute; every tool is started as its command would (floating items
  // for the placing modes) and fed any events at any points. Nothing may
  // crash, the mode stays among the table's, and whatever the symbol holds
  // stays drawable and countable (a sanitizer build also sees every item
  // freed once).
  const std::set<int> modes = symbol_test_window::TableModes();
  symbol_test_window::AddSampleItems(symbol);
  const int events[] = {0, 2, 3, 4, 8, 10, 11, 12, 9, -1};
  const auto& starts = symbol_test_window::kToolStarts;
  std::mt19937 random(142);
  auto coordinate = [&] { return static_cast<int>(random() % 400) - 60; };
  for (int i = 0; i < 20000; ++i) {
    if (i % 40 == 0) {
      // The running tool ends as a user would end it, then the next starts.
      for (int k = 0; k < 3 && Mode() != 1; ++k) At(Mode() == 30 ? 0 : 2, 0, 0);
      ASSERT_EQ(Mode(), 1) << "step " << i;
      const int start = starts[random() % std::size(starts)];
      const CSchPoint at(coordinate(), coordinate());
      symbol_test_window::StartTool(context, &window, start, at);
    }
    Press(coordinate(), coordinate());
    const CSchPoint point(coordinate(), coordinate());
    const int pick = static_cast<int>(random() % 25);
    if (pick == 0)
      mode->Paint(nullptr);
    else
      mode->HandleEvent(events[random() % std::size(events)], pick == 1 ? nullptr : &point);
    ASSERT_TRUE(modes.count(Mode())) << "step " << i << ": mode " << Mode();
  }
  mode->Paint(nullptr);
  int left = 0, top = 0, right = 0, bottom = 0;
  symbol->GetGraphicsBounds(&left, &top, &right, &bottom, true);
  EXPECT_GE(symbol->GetPinCount(), 2);
}

TEST(SymbolEditFuzz, SeedCorpusRunsThrough) {
  kstv::testing::ReplayFuzzCorpus("schematic/symedit/tests/symbol_edit_corpus", 4, SymbolEditFuzzOne);
}

}  // namespace symbol_edit_actions_test
}  // namespace
