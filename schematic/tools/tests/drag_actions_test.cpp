// Drag-move and placing driven through the editing controller's events on a
// headless edit window with a small test design: the drop in one undo step
// (undo puts the part back), the drop whose snapped offset is zero, the
// right-click cancel and the release mode 19 swallows, placing refused off
// the page and placing that goes on with a fresh copy, the cancel that
// deletes only the floating copy, and markers: refused connections, the
// alternating prompts of a differential pair and the traces sent to the
// viewer. With "rubberband" on, the wires at moved pins stretch (a dog-leg,
// a diagonal without "orthogonal", a bend, a slide along one axis), F5
// rebuilds the drag set, a resized block drags its wire, and random drags
// keep the page's nets (checked by networkx). Expected positions are worked
// out by hand on the 10-unit grid (an offset is rounded to the nearest
// multiple of 10).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/edit_window.h"
#include "schematic/netlist/marker.h"
#include "schematic/links/marker_traces.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/block_instance.h"
#include "schematic/objects/display_attrs.h"
#include "schematic/objects/graphic_item.h"
#include "schematic/objects/tests/support/app_shell.h"
#include "schematic/objects/tests/support/edit_window_shell.h"
#include "schematic/objects/tests/support/kept_settings.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/render/window_device.h"
#include "schematic/sheets/edit_levels.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/sheet_sizes.h"
#include "schematic/sheets/viewpoint.h"
#include "schematic/sheets/wire.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/tools/sch_edit_controller.h"
#include "schematic/tools/zovad_traces.h"

namespace {
namespace drag_actions_test {

// The viewer as the tools reach it: what it was sent, in order.
struct RecordingViewer : IZovadViewerLink {
  void AddTrace(const ZovadTrace& trace, const char* file, const char* net) override {
    sent.push_back("trace " + trace.expression + " " + file + " " + net);
  }
  void BeginBatch() override { sent.push_back("begin"); }
  void SendBatch() override { sent.push_back("send"); }
  void BeginDeleteBatch() override { sent.push_back("begin delete"); }
  void SendDeleteBatch() override { sent.push_back("send delete"); }
  std::vector<std::string> sent;
};

// Markers as the marker code will describe them: every marker is the
// first side of a pair on net "n1" with the trace "V(n1)" (or the code
// set), the chosen colour is red.
struct ScriptedMarkers : IMarkerTraceSource {
  int Describe(CSchObject* o, CSchPage*, ZovadTrace* out) override {
    if (!dynamic_cast<CMarker*>(o)) return -1;
    out->expression = "V(n1)";
    return code;
  }
  bool IsFirstSideOfPair(CSchObject*) override { return true; }
  void BindToNet(CSchObject*, CSchPage*, const char* net) override { bound.push_back(net ? net : "(none)"); }
  std::string NetName(CSchObject*) override { return "n1"; }
  int ChosenColour(std::string* name) override {
    *name = "Red";
    return 0x0000FF;
  }
  int code = 0;
  std::vector<std::string> bound;
};

// The window's device: a repaint wipes the window's pixels under the
// painted rectangle (all of them without one) to white, as the page's
// background would; page units are window pixels.
struct PaintingDevice : CRecordingDevice {
  int EraseBackground(const CSchRect* rect) override {
    CRecordingDevice::EraseBackground(rect);
    RECT r{};
    if (rect)
      r = RECT{rect->left, rect->top, rect->right, rect->bottom};
    else
      GetClientRect(window, &r);
    HDC dc = GetDC(window);
    ::FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(window, dc);
    return 1;
  }
  HWND window = nullptr;
};

class DragActions : public ::testing::Test {
 protected:
  void SetUp() override {
    hwnd = MakeHeadlessHostWindow(dir.host("desktop"), "DragActionsTest", WS_POPUP | WS_VISIBLE, 300, 200);
    ASSERT_NE(hwnd, nullptr);
    StatusBarLog().clear();
    kstv::testdriver::ClearMessageBoxLog();
    kept.emplace(g_rubberband, g_stayOnGrid, g_gridSize, g_prompt, g_autoRefDes, DefaultPageSizeSetting(), g_orthogonal,
                 g_schGridSize);
    g_rubberband.m_value = 0;
    g_stayOnGrid.m_value = 1;
    g_gridSize.m_value = 10;
    g_prompt.m_value = 1;
    g_autoRefDes.m_value = 1;
    DefaultPageSizeSetting().m_value = 'A';
    g_orthogonal.m_value = 1;
    g_schGridSize.m_value = 10;
    auto* painting = new PaintingDevice;
    painting->window = hwnd;
    device = painting;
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
    resistor.reset(MakeTestSymbol("RES", 'p', {{"REFDES", "R?"}}));
    AddTestPin(resistor.get(), "1", 0, 0);
    AddTestPin(resistor.get(), "2", 40, 0);
    previousViewer = SetZovadViewerLink(&viewer);
    previousMarkers = SetMarkerTraceSource(&markers);
  }
  void TearDown() override {
    SetZovadViewerLink(previousViewer);
    SetMarkerTraceSource(previousMarkers);
    context->selection.DropAll();
    context->placedLast.RemoveAll();
    context->shownSchematic = nullptr;
    context->currentPage = nullptr;
    delete window;
    CEditWindow::MakeCurrent(nullptr);
    DestroyWindow(hwnd);
    DesktopReset();
  }

  // A part of the page at (x, y), joined to what its pins touch.
  CSchObject* PlacePart(int x, int y) {
    auto* part = new CPartInstance("RES", resistor.get());
    part->SetId(page->NextObjectId(), nullptr);
    const int delta[2] = {x, y};
    part->Move(delta);
    part->AttachToPage(page, 0);
    return part;
  }
  // A one-segment wire of the page from a to b.
  CWireSeg* PlaceWire(CSchPoint a, CSchPoint b) {
    auto* wire = new CWireSeg;
    wire->SetId(page->NextObjectId(), nullptr);
    auto* s = new CWireConnPoint(&a);
    s->SetEnd(b);
    s->SetId(page->NextObjectId(), nullptr);
    wire->AddSegment(s);
    page->GetWireList()->AddTail(wire);
    return wire;
  }
  // The objects a list of the page shows now.
  static std::vector<CSchObject*> Shown(CPageObjList* list) {
    std::vector<CSchObject*> out;
    CObjFilterIter it(list, 1);
    for (CSchObject* o = it.First(); o; o = it.Next()) out.push_back(o);
    return out;
  }
  std::vector<CSchObject*> Selected() const {
    std::vector<CSchObject*> out;
    for (CPtrDListNode* n = context->selection.objects.GetHead(); n; n = n->next)
      out.push_back(static_cast<CSchObject*>(n->data));
    return out;
  }
  // A drag-move started as the selection tool starts one: the object
  // selected, the anchor at the press point, the moving image shown.
  void StartDrag(CSchObject* o, CSchPoint press) {
    context->selection.Add(o, 0);
    context->selection.reference = press;
    context->selection.offset = CSchPoint();
    controller->BeginRubberBand(press);
    context->mode = 12;
  }
  // Floating objects as the placing commands hand them over: selected,
  // the anchor at the first one's position, in placing mode.
  void StartPlacing(std::vector<CSchObject*> objects, int mode) {
    for (CSchObject* o : objects) {
      o->SetSelectionState(1);
      context->selection.objects.AddTail(o);
    }
    context->selection.reference = *objects.front()->GetPosition();
    context->mode = mode;
  }
  void Event(int event, CSchPoint at) { controller->HandleEvent(event, &at); }
  // The pointer moves to at and clicks there.
  void PlaceAt(CSchPoint at) {
    Event(EDIT_EVENT_MOVE, at);
    Event(EDIT_EVENT_CLICK, at);
  }
  int Warnings(const char* text) const {
    int n = 0;
    for (const std::string& line : kstv::testdriver::MessageBoxLog())
      if (line.find(text) != std::string::npos) ++n;
    return n;
  }

  kstv::testing::TestDir dir;
  CDrevnaApp app;
  HWND hwnd = nullptr;
  CRecordingDevice* device = nullptr;
  CScriptedEditWindow* window = nullptr;
  CSchEditController* controller = nullptr;
  CPageEditContext* context = nullptr;
  TestSchematic design;
  CSchPage* page = nullptr;
  std::unique_ptr<CSymbol> resistor;
  RecordingViewer viewer;
  ScriptedMarkers markers;
  IZovadViewerLink* previousViewer = nullptr;
  IMarkerTraceSource* previousMarkers = nullptr;
  std::optional<KeptSettings> kept;
};

// ---- drag-move ----

TEST_F(DragActions, ADropMovesThePartInOneUndoStepAndLeavesTheAttachedWireAlone) {
  PlaceWire(CSchPoint(140, 100), CSchPoint(200, 100));
  CSchObject* part = PlacePart(100, 100);  // pin 2 at (140, 100) meets the wire
  ASSERT_GT(page->GetJunctionList()->GetCount(), 0);
  page->FlattenHistory();
  StartDrag(part, CSchPoint(105, 105));
  EXPECT_TRUE(part->GetFlags() & SCHOBJ_CONNECTIONS_DIRTY) << "moving objects leave the normal drawing";

  // (131, 127) - (105, 105) = (26, 22), on the grid (30, 20).
  Event(EDIT_EVENT_DRAG, CSchPoint(131, 127));
  EXPECT_EQ(context->mode, 12);
  EXPECT_EQ(context->selection.offset, CSchPoint(26, 22));
  Event(EDIT_EVENT_CLICK, CSchPoint(131, 127));
  EXPECT_EQ(context->mode, 1);

  std::vector<CSchObject*> parts = Shown(page->GetPartList());
  ASSERT_EQ(parts.size(), 1u);
  CSchObject* moved = parts[0];
  EXPECT_NE(moved, part) << "the move is the part's edit copy";
  EXPECT_EQ(*moved->GetPosition(), CSchPoint(130, 120));
  EXPECT_FALSE(moved->GetFlags() & SCHOBJ_CONNECTIONS_DIRTY);
  EXPECT_EQ(Selected(), std::vector<CSchObject*>{moved});
  EXPECT_EQ(moved->GetSelectionState(), 1);
  EXPECT_EQ(page->GetEditLevel(), 2);
  EXPECT_TRUE(page->IsModified());
  EXPECT_EQ(context->selection.offset, CSchPoint());
  // Rubberband off: the wire keeps its one segment where it was.
  std::vector<CSchObject*> wires = Shown(page->GetWireList());
  ASSERT_EQ(wires.size(), 1u);
  auto* net = dynamic_cast<CNetObject*>(wires[0]);
  ASSERT_NE(net, nullptr);
  ASSERT_EQ(net->GetSegments()->GetCount(), 1);
  auto* segment = static_cast<CConnPoint*>(net->GetSegments()->GetHead()->data);
  EXPECT_EQ(*segment->GetPosition(), CSchPoint(140, 100));
  EXPECT_EQ(segment->GetEnd(), CSchPoint(200, 100));

  // Undo brings the part back where it was.
  ASSERT_EQ(page->Undo(nullptr), 1);
  page->ReleaseWorkSet();
  parts = Shown(page->GetPartList());
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0], part);
  EXPECT_EQ(*parts[0]->GetPosition(), CSchPoint(100, 100));
  EXPECT_EQ(page->GetEditLevel(), 1);
}

TEST_F(DragActions, ADropWhoseSnappedOffsetIsZeroChangesNothing) {
  CSchObject* part = PlacePart(100, 100);
  page->FlattenHistory();
  page->SetFlags(page->GetFlags() & ~std::uint32_t(PAGE_MODIFIED));
  StartDrag(part, CSchPoint(105, 105));
  Event(EDIT_EVENT_DRAG, CSchPoint(109, 101));  // (4, -4) rounds to (0, 0)
  Event(EDIT_EVENT_CLICK, CSchPoint(109, 101));
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(Shown(page->GetPartList()), std::vector<CSchObject*>{part});
  EXPECT_EQ(*part->GetPosition(), CSchPoint(100, 100));
  EXPECT_EQ(page->GetEditLevel(), 1);
  EXPECT_EQ(page->GetMaxLevel(), 1);
  EXPECT_FALSE(page->IsModified());
  EXPECT_EQ(Selected(), std::vector<CSchObject*>{part});
  EXPECT_FALSE(part->GetFlags() & SCHOBJ_CONNECTIONS_DIRTY);
  EXPECT_EQ(page->Undo(nullptr), 0) << "no undo step was left behind";
}

// A drag-move stops at the sheet's origin; a drop past the largest
// coordinate a design file holds (32767) is refused as a placement off the
// page would be.
TEST_F(DragActions, ADragStopsAtTheOriginAndADropPastTheFileLimitIsRefused) {
  CSchObject* part = PlacePart(100, 100);
  page->FlattenHistory();
  StartDrag(part, CSchPoint(108, 108));
  // (0, 0) - (108, 108) = (-108, -108), on the grid (-110, -110): the box
  // of the part (from (100, 100)) would pass the origin, so the offset is
  // held at (-100, -100).
  Event(EDIT_EVENT_DRAG, CSchPoint(0, 0));
  EXPECT_EQ(context->selection.offset, CSchPoint(-100, -100));
  Event(EDIT_EVENT_CLICK, CSchPoint(0, 0));
  std::vector<CSchObject*> parts = Shown(page->GetPartList());
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(*parts[0]->GetPosition(), CSchPoint(0, 0));

  page->FlattenHistory();
  context->selection.Clear();
  StartDrag(parts[0], CSchPoint(5, 5));
  Event(EDIT_EVENT_DRAG, CSchPoint(40005, 5));
  Event(EDIT_EVENT_CLICK, CSchPoint(40005, 5));
  EXPECT_EQ(Warnings("Placement not done. Items were about to be placed off the page."), 1);
  EXPECT_EQ(Shown(page->GetPartList()), std::vector<CSchObject*>{parts[0]});
  EXPECT_EQ(*parts[0]->GetPosition(), CSchPoint(0, 0));
  EXPECT_EQ(page->GetEditLevel(), 1);
}

TEST_F(DragActions, ARightClickCancelsTheDragAndTheNextReleaseDoesNothing) {
  CSchObject* part = PlacePart(100, 100);
  page->FlattenHistory();
  StartDrag(part, CSchPoint(105, 105));
  Event(EDIT_EVENT_DRAG, CSchPoint(155, 155));
  Event(EDIT_EVENT_CANCEL, CSchPoint(155, 155));
  EXPECT_EQ(context->mode, 19);
  EXPECT_EQ(context->selection.offset, CSchPoint());
  EXPECT_FALSE(part->GetFlags() & SCHOBJ_CONNECTIONS_DIRTY);
  // Mode 19 swallows the release of the button and returns to select.
  Event(EDIT_EVENT_CLICK, CSchPoint(155, 155));
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(Shown(page->GetPartList()), std::vector<CSchObject*>{part});
  EXPECT_EQ(*part->GetPosition(), CSchPoint(100, 100));
  EXPECT_EQ(page->GetEditLevel(), 1);
  EXPECT_EQ(Selected(), std::vector<CSchObject*>{part});
}

// The align commands drop along one axis: the direction's zero component
// is not moved.
TEST_F(DragActions, ADropAlongADirectionMovesOnOneAxisOnly) {
  CSchObject* part = PlacePart(100, 100);
  page->FlattenHistory();
  StartDrag(part, CSchPoint(0, 0));
  context->selection.offset = CSchPoint(37, 52);  // on the grid (40, 50)
  const CSchPoint horizontal(1, 0);
  EXPECT_EQ(controller->DropMove(context, &horizontal), 0);
  std::vector<CSchObject*> parts = Shown(page->GetPartList());
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(*parts[0]->GetPosition(), CSchPoint(140, 100));
  EXPECT_EQ(page->GetEditLevel(), 2);
}

TEST_F(DragActions, AViewpointMovedOffItsPinWarnsThatItWillBeIgnored) {
  PlacePart(100, 100);
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("VP", 'v', {}, CSchRect(0, 0, 10, 10)));
  AddTestPin(symbol.get(), "1", 0, 0);
  auto* viewpoint = new CViewpoint("VP", symbol.get());
  const int at[2] = {140, 100};
  viewpoint->Move(at);
  viewpoint->SetId(page->NextObjectId(), nullptr);
  ASSERT_EQ(page->AddViewpoint(viewpoint, nullptr, 0), 0) << "on the part's pin 2";
  page->FlattenHistory();
  struct Case {
    CSchPoint press, to;
    int warnings;
  };
  // By (160, 200) into empty space, then back onto pin 2.
  for (const Case c : {Case{CSchPoint(145, 105), CSchPoint(305, 305), 1}, Case{CSchPoint(305, 305), CSchPoint(145, 105), 0}}) {
    kstv::testdriver::ClearMessageBoxLog();
    std::vector<CSchObject*> shown = Shown(page->GetViewpointList());
    ASSERT_EQ(shown.size(), 1u);
    context->selection.Clear();
    StartDrag(shown[0], c.press);
    Event(EDIT_EVENT_DRAG, c.to);
    Event(EDIT_EVENT_CLICK, c.to);
    EXPECT_EQ(Warnings("Viewpoint will be ignored.  It must be connected to a wire or a pin"), c.warnings);
  }
  EXPECT_EQ(*Shown(page->GetViewpointList())[0]->GetPosition(), CSchPoint(140, 100));
  EXPECT_EQ(page->GetEditLevel(), 3);
}

// ---- rubber-banding ----

// Two resistors joined by one wire: the left one (pins at (100, 100) and
// (140, 100)) is dragged, the right one (pin 1 at (300, 100)) stays. With
// "rubberband" on the drag set tracks the wire; the drop writes its shape
// back in the move's own undo step.
class RubberBandDrags : public DragActions {
 protected:
  void SetUp() override {
    DragActions::SetUp();
    g_rubberband.m_value = 1;
  }
  void PlaceTwoWiredParts() {
    PlaceWire(CSchPoint(140, 100), CSchPoint(300, 100));
    left = PlacePart(100, 100);
    PlacePart(300, 100);
    page->FlattenHistory();
  }
  // The segments the page's wires show now, as rectangles from start to
  // end, in the wires' order.
  std::vector<CSchRect> WireSegments() {
    std::vector<CSchRect> out;
    for (CSchObject* o : Shown(page->GetWireList()))
      for (CPtrDListNode* n = static_cast<CNetObject*>(o)->GetSegments()->GetHead(); n; n = n->next) {
        auto* s = static_cast<CConnPoint*>(n->data);
        if (!(s->GetFlags() & SCHOBJ_RETIRED)) out.push_back(CSchRect(s->GetStart(), s->GetEnd()));
      }
    return out;
  }
  static bool Has(const std::vector<CSchRect>& segments, CSchRect r) {
    for (const CSchRect& s : segments)
      if (s == r || s == CSchRect(r.right, r.bottom, r.left, r.top)) return true;
    return false;
  }
  // The window's pixels, row by row.
  std::vector<COLORREF> Pixels() {
    RECT client{};
    GetClientRect(hwnd, &client);
    width = client.right;
    HDC dc = GetDC(hwnd);
    std::vector<COLORREF> px;
    for (int y = 0; y < client.bottom; ++y)
      for (int x = 0; x < client.right; ++x) px.push_back(GetPixel(dc, x, y));
    ReleaseDC(hwnd, dc);
    return px;
  }
  COLORREF At(const std::vector<COLORREF>& px, int x, int y) const {
    return px.at(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x));
  }
  int width = 0;
  std::vector<CSchPoint> Junctions() {
    std::vector<CSchPoint> out;
    for (CSchObject* j : Shown(page->GetJunctionList())) out.push_back(*j->GetPosition());
    return out;
  }
  CSchObject* left = nullptr;
};

TEST_F(RubberBandDrags, AnOrthogonalDropStretchesTheWireIntoADogLegAndUndoPutsItBack) {
  PlaceTwoWiredParts();
  StartDrag(left, CSchPoint(105, 105));
  ASSERT_TRUE(controller->HasDragSet());
  std::vector<CSchObject*> wires = Shown(page->GetWireList());
  ASSERT_EQ(wires.size(), 1u);
  auto* segment = static_cast<CSchObject*>(static_cast<CNetObject*>(wires[0])->GetSegments()->GetHead()->data);
  EXPECT_TRUE(segment->GetFlags() & SCHOBJ_CONNECTIONS_DIRTY) << "the tracked wire shows only in the set's drawing";

  // (107, 133) - (105, 105) = (2, 28), on the grid (0, 30). Pin 2 goes to
  // (140, 130); the wire's far end stays on the fixed pin at (300, 100).
  // The wire cannot stay horizontal, so it becomes a three-piece route
  // whose middle runs halfway between the two ends: x = (140 + 300) / 2.
  Event(EDIT_EVENT_DRAG, CSchPoint(107, 133));
  Event(EDIT_EVENT_CLICK, CSchPoint(107, 133));
  EXPECT_EQ(context->mode, 1);
  EXPECT_FALSE(controller->HasDragSet());
  std::vector<CSchObject*> parts = Shown(page->GetPartList());
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(*parts[0]->GetPosition(), CSchPoint(100, 130));
  const std::vector<CSchRect> segments = WireSegments();
  EXPECT_EQ(segments.size(), 3u);
  EXPECT_TRUE(Has(segments, CSchRect(140, 130, 220, 130)));
  EXPECT_TRUE(Has(segments, CSchRect(220, 130, 220, 100)));
  EXPECT_TRUE(Has(segments, CSchRect(220, 100, 300, 100)));
  EXPECT_EQ(Shown(page->GetWireList()).size(), 1u) << "the three pieces are one wire";
  // The stretched wire was only attached to the move: it ends neither
  // marked nor selected, and the selection is the moved part alone.
  for (CSchObject* w : Shown(page->GetWireList()))
    for (CPtrDListNode* n = static_cast<CNetObject*>(w)->GetSegments()->GetHead(); n; n = n->next) {
      EXPECT_FALSE(static_cast<CSchObject*>(n->data)->GetFlags() & SCHOBJ_CONNECTIONS_DIRTY);
      EXPECT_EQ(static_cast<CSchObject*>(n->data)->GetSelectionState(), 0);
    }
  EXPECT_EQ(Selected(), std::vector<CSchObject*>{parts[0]});
  // Both pins at the wire's ends are joined to it, and only they.
  const std::vector<CSchPoint> junctions = Junctions();
  EXPECT_NE(std::find(junctions.begin(), junctions.end(), CSchPoint(140, 130)), junctions.end());
  EXPECT_NE(std::find(junctions.begin(), junctions.end(), CSchPoint(300, 100)), junctions.end());
  EXPECT_EQ(junctions.size(), 2u) << "none is left at the pin's old place";
  EXPECT_EQ(page->GetEditLevel(), 2) << "one undo step";

  context->selection.Clear();
  ASSERT_EQ(page->Undo(nullptr), 1);
  page->ReleaseWorkSet();
  EXPECT_EQ(WireSegments(), std::vector<CSchRect>{CSchRect(140, 100, 300, 100)});
  EXPECT_EQ(*Shown(page->GetPartList())[0]->GetPosition(), CSchPoint(100, 100));
  EXPECT_EQ(page->GetEditLevel(), 1);
}

// Without "orthogonal" the wire's end follows the pin in both x and y: the
// wire turns diagonal, from (140, 130) to (300, 100). F5 during the drag
// switches "orthogonal" on and the set is made again at the same point: the
// drop then gives the dog-leg of the test above.
// The drag set's image is an exclusive-or picture over the window: a
// repaint in mid-drag, of the whole window or of a part of it, must leave
// it drawn exactly once (the window shows the same pixels before and after
// the repaint), and the cancel then takes it away completely (a white
// window again).
TEST_F(RubberBandDrags, ARepaintInMidDragLeavesTheDragSetsImageDrawnOnce) {
  PlaceTwoWiredParts();
  device->EraseBackground(nullptr);
  const std::vector<COLORREF> blank = Pixels();
  {
    // The drag set draws on the window of the device current when it is
    // made.
    CWindowDevice view(hwnd);
    CCurrentDeviceScope current(&view);
    StartDrag(left, CSchPoint(105, 105));
  }
  ASSERT_TRUE(controller->HasDragSet());
  // The dog-leg of the test above: (140, 130)-(220, 130), (220, 130)-(220,
  // 100), (220, 100)-(300, 100); white lines on black turn white to black.
  Event(EDIT_EVENT_DRAG, CSchPoint(107, 133));
  const std::vector<COLORREF> shown = Pixels();
  EXPECT_EQ(At(shown, 180, 130), RGB(0, 0, 0));
  EXPECT_EQ(At(shown, 220, 115), RGB(0, 0, 0));
  EXPECT_EQ(At(shown, 180, 100), RGB(255, 255, 255));
  // The whole window, then the left half only (the image crosses its
  // edge at x 150).
  const CSchRect leftHalf(0, 0, 150, 200);
  for (const CSchRect* painted : {static_cast<const CSchRect*>(nullptr), &leftHalf}) {
    SCOPED_TRACE(painted ? "part of the window" : "the whole window");
    controller->Paint(painted);
    EXPECT_TRUE(Pixels() == shown);
  }
  Event(EDIT_EVENT_CANCEL, CSchPoint(107, 133));
  EXPECT_TRUE(Pixels() == blank);
}

TEST_F(RubberBandDrags, WithoutOrthogonalTheWireTurnsDiagonalAndF5RebuildsTheSet) {
  PlaceTwoWiredParts();
  g_orthogonal.m_value = 0;
  StartDrag(left, CSchPoint(105, 105));
  Event(EDIT_EVENT_DRAG, CSchPoint(107, 133));
  Event(EDIT_EVENT_CLICK, CSchPoint(107, 133));
  EXPECT_EQ(WireSegments(), std::vector<CSchRect>{CSchRect(140, 130, 300, 100)});

  context->selection.Clear();
  ASSERT_EQ(page->Undo(nullptr), 1);
  page->ReleaseWorkSet();
  ASSERT_EQ(WireSegments(), std::vector<CSchRect>{CSchRect(140, 100, 300, 100)});
  StartDrag(Shown(page->GetPartList())[0], CSchPoint(105, 105));
  Event(EDIT_EVENT_DRAG, CSchPoint(107, 133));
  controller->OnKey(0x74);  // F5
  EXPECT_EQ(g_orthogonal.m_value, 1);
  ASSERT_TRUE(controller->HasDragSet());
  Event(EDIT_EVENT_CLICK, CSchPoint(107, 133));
  const std::vector<CSchRect> segments = WireSegments();
  EXPECT_EQ(segments.size(), 3u);
  EXPECT_TRUE(Has(segments, CSchRect(140, 130, 220, 130)));
  EXPECT_TRUE(Has(segments, CSchRect(220, 130, 220, 100)));
  EXPECT_TRUE(Has(segments, CSchRect(220, 100, 300, 100)));
}

TEST_F(RubberBandDrags, ACancelLeavesTheWireAsItWas) {
  PlaceTwoWiredParts();
  std::vector<CSchObject*> wires = Shown(page->GetWireList());
  auto* segment = static_cast<CSchObject*>(static_cast<CNetObject*>(wires[0])->GetSegments()->GetHead()->data);
  StartDrag(left, CSchPoint(105, 105));
  Event(EDIT_EVENT_DRAG, CSchPoint(155, 165));
  Event(EDIT_EVENT_CANCEL, CSchPoint(155, 165));
  EXPECT_EQ(context->mode, 19);
  EXPECT_FALSE(controller->HasDragSet());
  EXPECT_FALSE(segment->GetFlags() & SCHOBJ_CONNECTIONS_DIRTY) << "the wire is drawn by the page again";
  Event(EDIT_EVENT_CLICK, CSchPoint(155, 165));
  EXPECT_EQ(WireSegments(), std::vector<CSchRect>{CSchRect(140, 100, 300, 100)});
  EXPECT_EQ(Shown(page->GetWireList()), wires);
  EXPECT_EQ(*left->GetPosition(), CSchPoint(100, 100));
  EXPECT_EQ(page->GetEditLevel(), 1);
}

// A selected wire moves with the drag set: dragged down by 30 its end on
// the fixed pin 2 (140, 100) follows only across the wire (a joint that
// holds a fixed pin), so the wire runs (140, 130)-(200, 130) and a new
// vertical bend (140, 100)-(140, 130) keeps it joined to the pin, in one
// wire and one undo step.
TEST_F(RubberBandDrags, ASelectedWireMovesAndABendKeepsItOnTheFixedPin) {
  CWireSeg* net = PlaceWire(CSchPoint(140, 100), CSchPoint(200, 100));
  PlacePart(100, 100);
  page->FlattenHistory();
  auto* segment = static_cast<CSchObject*>(net->GetSegments()->GetHead()->data);
  StartDrag(segment, CSchPoint(170, 100));
  Event(EDIT_EVENT_DRAG, CSchPoint(171, 131));
  Event(EDIT_EVENT_CLICK, CSchPoint(171, 131));
  EXPECT_EQ(context->mode, 1);
  const std::vector<CSchRect> segments = WireSegments();
  EXPECT_EQ(segments.size(), 2u);
  EXPECT_TRUE(Has(segments, CSchRect(140, 130, 200, 130)));
  EXPECT_TRUE(Has(segments, CSchRect(140, 100, 140, 130)));
  EXPECT_EQ(Shown(page->GetWireList()).size(), 1u);
  const std::vector<CSchPoint> junctions = Junctions();
  EXPECT_NE(std::find(junctions.begin(), junctions.end(), CSchPoint(140, 100)), junctions.end());
  // The moved wire stays selected, as the page now holds it.
  std::vector<CSchObject*> selected = Selected();
  ASSERT_EQ(selected.size(), 1u);
  auto* moved = dynamic_cast<CConnPoint*>(selected[0]);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(CSchRect(moved->GetStart(), moved->GetEnd()), CSchRect(140, 130, 200, 130));
  EXPECT_EQ(moved->GetSelectionState(), 1);
  EXPECT_EQ(page->GetEditLevel(), 2);
  context->selection.Clear();
  ASSERT_EQ(page->Undo(nullptr), 1);
  page->ReleaseWorkSet();
  EXPECT_EQ(WireSegments(), std::vector<CSchRect>{CSchRect(140, 100, 200, 100)});
}

// A lone wire dragged until its end lands on a pin joins the pin.
TEST_F(RubberBandDrags, AWireDroppedOnAPinJoinsIt) {
  CWireSeg* net = PlaceWire(CSchPoint(300, 300), CSchPoint(360, 300));
  PlacePart(100, 100);
  page->FlattenHistory();
  ASSERT_TRUE(Junctions().empty());
  StartDrag(static_cast<CSchObject*>(net->GetSegments()->GetHead()->data), CSchPoint(330, 300));
  // By (-260, -200): the wire runs (40, 100)-(100, 100), ending on pin 1.
  Event(EDIT_EVENT_DRAG, CSchPoint(70, 100));
  Event(EDIT_EVENT_CLICK, CSchPoint(70, 100));
  EXPECT_EQ(WireSegments(), std::vector<CSchRect>{CSchRect(40, 100, 100, 100)});
  EXPECT_EQ(Junctions(), std::vector<CSchPoint>{CSchPoint(100, 100)});
}

// A wire whose end lands on another wire joins it, whether the wire was
// selected itself or moved with a dragged part: the vertical wire
// (180, 150)-(180, 300) and the dropped one become one net (as a wire drawn
// to end there would), and undo parts them again. The dragged wire (140, 100)-(180, 100) hangs from pin 2 of a
// part at (100, 100) with its other end free, so it moves whole; down by
// 100 its end (180, 200) lies on the vertical wire.
TEST_F(RubberBandDrags, AWireWhoseEndLandsOnAnotherWireJoinsIt) {
  for (const bool dragPart : {false, true}) {
    SCOPED_TRACE(dragPart ? "moved with a part" : "selected itself");
    context->selection.Clear();
    page = new CSchPage(&design, nullptr);
    AddTestPage(&design, page);
    context->currentPage = page;
    PlaceWire(CSchPoint(180, 150), CSchPoint(180, 300));
    CWireSeg* hanging = PlaceWire(CSchPoint(140, 100), CSchPoint(180, 100));
    CSchObject* part = PlacePart(100, 100);
    page->FlattenHistory();
    ASSERT_EQ(Shown(page->GetWireList()).size(), 2u);
    StartDrag(dragPart ? part : static_cast<CSchObject*>(hanging->GetSegments()->GetHead()->data),
              CSchPoint(160, 100));
    Event(EDIT_EVENT_DRAG, CSchPoint(160, 200));
    Event(EDIT_EVENT_CLICK, CSchPoint(160, 200));
    const std::vector<CSchRect> segments = WireSegments();
    EXPECT_TRUE(Has(segments, CSchRect(140, 200, 180, 200)));
    EXPECT_EQ(Shown(page->GetWireList()).size(), 1u) << "one net";
    EXPECT_EQ(page->Verify(0), 1);
    // The vertical wire is split at the T; a selected wire keeps its other
    // end on the unmoved pin 2 through a bend.
    EXPECT_TRUE(Has(segments, CSchRect(180, 150, 180, 200)));
    EXPECT_TRUE(Has(segments, CSchRect(180, 200, 180, 300)));
    EXPECT_EQ(segments.size(), dragPart ? 3u : 4u);
    if (!dragPart) {
      EXPECT_TRUE(Has(segments, CSchRect(140, 100, 140, 200)));
    }
    EXPECT_EQ(page->GetEditLevel(), 2);
    context->selection.Clear();
    ASSERT_EQ(page->Undo(nullptr), 1);
    page->ReleaseWorkSet();
    EXPECT_EQ(Shown(page->GetWireList()).size(), 2u);
    EXPECT_TRUE(Has(WireSegments(), CSchRect(140, 100, 180, 100)));
  }
}

// A marker moves alone: dragged with "rubberband" on from the wire at
// x 100 onto the wire at x 230, its pin makes no wire between the two, so
// the page keeps two nets with their segments as they were.
TEST_F(RubberBandDrags, AMarkerDraggedOntoAnotherWireJoinsNoNets) {
  PlaceWire(CSchPoint(100, 0), CSchPoint(100, 300));
  PlaceWire(CSchPoint(230, 0), CSchPoint(230, 300));
  std::unique_ptr<CSymbol> node(MakeTestSymbol("NODE", 'e', {{"MARKERTYPE", "NODE"}}, CSchRect(0, 0, 10, 10)));
  AddTestPin(node.get(), "1", 0, 0);
  auto* marker = new CMarker("NODE", node.get(), MARKER_NODE);
  const int at[2] = {100, 150};
  marker->Move(at);
  marker->SetId(page->NextObjectId(), nullptr);
  ASSERT_EQ(page->AddMarker(marker, nullptr, 0), 0) << "on the first wire";
  page->FlattenHistory();

  StartDrag(Shown(page->GetMarkerList())[0], CSchPoint(100, 150));
  Event(EDIT_EVENT_DRAG, CSchPoint(230, 150));
  EXPECT_TRUE(controller->HasDragSet());
  Event(EDIT_EVENT_CLICK, CSchPoint(230, 150));
  EXPECT_EQ(context->mode, 1);

  std::vector<CSchObject*> markers = Shown(page->GetMarkerList());
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_EQ(*markers[0]->GetPosition(), CSchPoint(230, 150));
  // Each net keeps to its own vertical line (the page splits a wire where
  // a marker's pin sits, so the segments themselves may differ).
  std::vector<int> columns;
  for (CSchObject* o : Shown(page->GetWireList())) {
    std::vector<int> xs;
    for (CPtrDListNode* n = static_cast<CNetObject*>(o)->GetSegments()->GetHead(); n; n = n->next) {
      auto* s = static_cast<CConnPoint*>(n->data);
      if (s->GetFlags() & SCHOBJ_RETIRED) continue;
      EXPECT_EQ(s->GetStart().x, s->GetEnd().x) << "no horizontal wire was made";
      xs.push_back(s->GetStart().x);
    }
    ASSERT_FALSE(xs.empty());
    EXPECT_EQ(std::count(xs.begin(), xs.end(), xs[0]), static_cast<std::ptrdiff_t>(xs.size()));
    columns.push_back(xs[0]);
  }
  std::sort(columns.begin(), columns.end());
  EXPECT_EQ(columns, (std::vector<int>{100, 230})) << "two nets still";
}

// An align command's drop along x: the drag set stretches along that axis
// only. Pin 2 goes from (140, 100) to (180, 100), along the wire, whose end
// there slides: one segment (180, 100)-(300, 100). Moved by the whole
// offset (40, 50) the wire would have become a dog-leg.
TEST_F(RubberBandDrags, ADropAlongADirectionStretchesAlongThatAxisOnly) {
  PlaceTwoWiredParts();
  StartDrag(left, CSchPoint(105, 105));
  context->selection.offset = CSchPoint(37, 52);  // on the grid (40, 50)
  const CSchPoint horizontal(1, 0);
  EXPECT_EQ(controller->DropMove(context, &horizontal), 0);
  EXPECT_FALSE(controller->HasDragSet());
  EXPECT_EQ(*Shown(page->GetPartList())[0]->GetPosition(), CSchPoint(140, 100));
  EXPECT_EQ(WireSegments(), std::vector<CSchRect>{CSchRect(180, 100, 300, 100)});
  EXPECT_EQ(page->GetEditLevel(), 2);
}

// A block (0, 0)-(40, 100) with a pin on its right edge at (40, 60), wired
// to a resistor's pin 1 at (200, 60), resized from its bottom right handle
// as the selection tool starts a handle drag. The right edge goes to x 60:
// the pin goes with it, and the wire's end at the pin slides along the
// wire (its far end is fixed), so the wire runs (60, 60)-(200, 60). The
// resize and the stretch are one undo step.
class BlockResizes : public RubberBandDrags {
 protected:
  // The block and its wire; the handle drag started as the selection tool
  // starts one on the block's bottom right handle.
  void StartResize() {
    auto* block = new CBlockInstance;
    block->SetId(page->NextObjectId(), nullptr);
    block->AddBlockPinAt(40, 60);
    block->AttachToPage(page, 0);
    PlaceWire(CSchPoint(40, 60), CSchPoint(200, 60));
    PlacePart(200, 60);
    page->FlattenHistory();
    CGraphicItem* shape = block->MakeShapeItem();
    ASSERT_NE(shape, nullptr);
    const CSchPoint handle(40, 100);
    shape->PickHandle(handle, 3);
    context->toolShapes.resizedShape = shape;
    context->resizedObject = block;
    context->currentObject = block;
    context->selection.offset = handle;
    context->mode = 21;
    controller->BeginRubberBand(handle);
    ASSERT_TRUE(controller->HasDragSet());
  }
};

TEST_F(BlockResizes, AResizedBlockStretchesTheWireAtItsPinInTheSameUndoStep) {
  StartResize();
  const int level = page->GetEditLevel();
  Event(EDIT_EVENT_MOVE, CSchPoint(61, 102));  // on the grid (60, 100)
  Event(EDIT_EVENT_CLICK, CSchPoint(61, 102));
  EXPECT_EQ(context->mode, 1);
  EXPECT_FALSE(controller->HasDragSet());
  EXPECT_EQ(context->resizedObject, nullptr);

  std::vector<CSchObject*> blocks;
  for (CSchObject* o : Shown(page->GetPartList()))
    if (o->IsBlock()) blocks.push_back(o);
  ASSERT_EQ(blocks.size(), 1u);
  CSchRect bounds;
  blocks[0]->GetBounds(&bounds);
  EXPECT_EQ(bounds.right, 60);
  const std::vector<CSchRect> found = WireSegments();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_TRUE(Has(found, CSchRect(60, 60, 200, 60)));
  const std::vector<CSchPoint> junctions = Junctions();
  EXPECT_NE(std::find(junctions.begin(), junctions.end(), CSchPoint(60, 60)), junctions.end());
  EXPECT_EQ(page->GetEditLevel(), level + 1);

  context->selection.Clear();
  ASSERT_EQ(page->Undo(nullptr), 1);
  page->ReleaseWorkSet();
  EXPECT_EQ(WireSegments(), std::vector<CSchRect>{CSchRect(40, 60, 200, 60)});
}

// Random pages of two rows of resistors, neighbours joined by horizontal
// wires and some pins carrying a stub wire downwards; one part of the top
// row is dragged up (clear of everything else, and less than its own
// width sideways, so that its two pins never meet each other's wires) with
// random "orthogonal". Nothing new can touch, so the pins must stay joined
// exactly as before, and every wire of the page must be one connected piece
// of its segments: both checked by networkx from the page's geometry
// (drag_nets.py).
TEST_F(RubberBandDrags, RandomDragsKeepTheNetsOfThePage) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("networkx"), "python3-networkx");
  const std::string path = dir.host("drags.txt");
  std::ofstream out(path);
  auto dump = [&](const char* side) {
    out << side << '\n';
    for (CSchObject* w : Shown(page->GetWireList()))
      for (CPtrDListNode* n = static_cast<CNetObject*>(w)->GetSegments()->GetHead(); n; n = n->next) {
        auto* seg = static_cast<CConnPoint*>(n->data);
        if (seg->GetFlags() & SCHOBJ_RETIRED) continue;
        out << "seg " << seg->GetStart().x << ' ' << seg->GetStart().y << ' ' << seg->GetEnd().x << ' '
            << seg->GetEnd().y << ' ' << w->GetId() << '\n';
      }
    std::vector<CSchObject*> parts = Shown(page->GetPartList());
    std::sort(parts.begin(), parts.end(), [](CSchObject* a, CSchObject* b) { return a->GetId() < b->GetId(); });
    for (CSchObject* part : parts) {
      const CSchPoint at = *part->GetPosition();
      out << "pin " << at.x << ' ' << at.y << "\npin " << at.x + 40 << ' ' << at.y << '\n';
    }
  };
  int blocks = 0;
  for (unsigned seed = 1; seed <= 150; ++seed) {
    std::mt19937 gen(seed);
    auto rand = [&gen](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
    context->selection.Clear();
    page = new CSchPage(&design, nullptr);
    AddTestPage(&design, page);
    context->currentPage = page;
    g_orthogonal.m_value = rand(0, 1);
    std::vector<CSchObject*> top;
    // The wires join the page as a drawn wire does: touching ones merge.
    CPageEditScope step(page);
    step.BeginLevel();
    auto wire = [&](CSchPoint a, CSchPoint b) {
      auto* segment = new CWireConnPoint(&a);
      segment->SetEnd(b);
      segment->SetId(page->NextObjectId(), nullptr);
      segment->AttachToPage(page, 0);
    };
    for (int row = 0; row < 2; ++row) {
      const int y = 200 + 100 * row, count = rand(2, 4);
      for (int i = 0; i < count; ++i) {
        const int x = 100 + 120 * i;
        CSchObject* part = PlacePart(x, y);
        if (row == 0) top.push_back(part);
        if (i > 0 && rand(0, 3) > 0) wire(CSchPoint(x - 80, y), CSchPoint(x, y));
        if (rand(0, 2) == 0) wire(CSchPoint(x, y), CSchPoint(x, y + 40));
        if (rand(0, 3) == 0) wire(CSchPoint(x + 40, y), CSchPoint(x + 40, y + 40));
      }
    }
    step.Accept();
    step.Close();
    page->ReleaseWorkSet();
    page->FlattenHistory();
    out << "state " << seed << '\n';
    dump("before");
    CSchObject* moved = top[static_cast<std::size_t>(rand(0, static_cast<int>(top.size()) - 1))];
    const CSchPoint press(*moved->GetPosition());
    const CSchPoint to(press.x + 10 * rand(-3, 3), press.y - 10 * rand(3, 12));
    StartDrag(moved, press);
    Event(EDIT_EVENT_DRAG, to);
    Event(EDIT_EVENT_CLICK, to);
    EXPECT_EQ(page->GetEditLevel(), 2) << seed;
    dump("after");
    out << "end\n";
    ++blocks;
  }
  out.close();
  const std::string script = std::string(KSTV_SCH_TEST_DIR) + "/tools/tests/drag_nets.py";
  std::string result;
  ASSERT_EQ(0, kstv::testing::RunCapture({"/usr/bin/python3", script, path}, &result, true)) << result;
  EXPECT_NE(std::string::npos, result.find("checked " + std::to_string(blocks))) << result;
  EXPECT_EQ(std::string::npos, result.find("mismatch")) << result.substr(0, 3000);
}

TEST_F(BlockResizes, ACancelledResizeLeavesTheWireAsItWas) {
  StartResize();
  Event(EDIT_EVENT_MOVE, CSchPoint(61, 102));
  Event(EDIT_EVENT_CANCEL, CSchPoint(61, 102));
  EXPECT_EQ(context->mode, 1);
  EXPECT_FALSE(controller->HasDragSet());
  EXPECT_EQ(context->resizedObject, nullptr);
  EXPECT_EQ(WireSegments(), std::vector<CSchRect>{CSchRect(40, 60, 200, 60)});
  for (CSchObject* w : Shown(page->GetWireList()))
    for (CPtrDListNode* n = static_cast<CNetObject*>(w)->GetSegments()->GetHead(); n; n = n->next)
      EXPECT_FALSE(static_cast<CSchObject*>(n->data)->GetFlags() & SCHOBJ_CONNECTIONS_DIRTY);
  EXPECT_EQ(page->GetEditLevel(), 1);
}

// ---- placing ----

TEST_F(DragActions, PlacingOffThePageIsRefusedAndPlacingGoesOnUntilARightClick) {
  auto* floating = new CPartInstance("RES", resistor.get());
  const int start[2] = {20, 20};
  floating->Move(start);
  StartPlacing({floating}, 8);
  // Grabbed at (45, 45), right of and below the part's origin (20, 20).
  context->selection.reference = CSchPoint(45, 45);
  // (3, 60) - (45, 45) = (-42, 15) -> (-40, 20): the part at (-20, 40).
  // (61, 3) gives (16, -42) -> (20, -40): (40, -20). (40000, 61) puts x
  // near 40000, past what a design file holds (32767).
  for (const CSchPoint& at : {CSchPoint(3, 60), CSchPoint(61, 3), CSchPoint(40000, 61)}) {
    SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
    kstv::testdriver::ClearMessageBoxLog();
    Event(EDIT_EVENT_MOVE, at);
    Event(EDIT_EVENT_CLICK, at);
    EXPECT_EQ(Warnings("Placement not done. Items were about to be placed off the page."), 1);
    EXPECT_EQ(context->mode, 8);
    EXPECT_TRUE(Shown(page->GetPartList()).empty());
    EXPECT_EQ(Selected(), std::vector<CSchObject*>{floating});
    EXPECT_EQ(*floating->GetPosition(), CSchPoint(20, 20));
    EXPECT_EQ(page->GetEditLevel(), 1);
  }

  // (124, 133) - (45, 45) = (79, 88) -> (80, 90): placed at (100, 110).
  kstv::testdriver::ClearMessageBoxLog();
  Event(EDIT_EVENT_MOVE, CSchPoint(124, 133));
  Event(EDIT_EVENT_CLICK, CSchPoint(124, 133));
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
  EXPECT_EQ(context->mode, 8);
  EXPECT_EQ(Shown(page->GetPartList()), std::vector<CSchObject*>{floating});
  EXPECT_EQ(*floating->GetPosition(), CSchPoint(100, 110));
  EXPECT_NE(floating->GetId(), 0u);
  const std::string refdes = GetAttrValueById(floating->GetAttributes(), CAttribute::WK_REFDES);
  EXPECT_NE(refdes, "R?") << "autorefdes names the placed part";
  EXPECT_EQ(floating->GetSelectionState(), 0);
  EXPECT_EQ(page->GetEditLevel(), 2);
  EXPECT_EQ(context->lastPlacement, CSchPoint(124, 133));
  ASSERT_EQ(context->placedLast.GetCount(), 1);
  EXPECT_EQ(context->placedLast.GetHead()->data, floating);
  // A fresh copy follows, shown where the part was placed.
  std::vector<CSchObject*> next = Selected();
  ASSERT_EQ(next.size(), 1u);
  EXPECT_NE(next[0], floating);
  EXPECT_EQ(next[0]->GetSelectionState(), 1);
  EXPECT_EQ(*next[0]->GetPosition(), CSchPoint(20, 20));
  EXPECT_EQ(context->selection.reference, CSchPoint(45, 45));
  // The target is taken before the offset is snapped: (45, 45) + (79, 88).
  EXPECT_EQ(context->selection.offset, CSchPoint(79, 88));

  // A right click deletes only the floating copy; the placed part is
  // selected again.
  Event(EDIT_EVENT_CANCEL, CSchPoint(124, 133));
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(Selected(), std::vector<CSchObject*>{floating});
  EXPECT_EQ(floating->GetSelectionState(), 1);
  EXPECT_EQ(context->currentObject, floating);
  EXPECT_EQ(context->placedLast.GetCount(), 0);
  EXPECT_EQ(Shown(page->GetPartList()), std::vector<CSchObject*>{floating});
  EXPECT_EQ(viewer.sent, std::vector<std::string>{"send"}) << "the cancel sends the pending viewer batch";

  // The placing was one undo step.
  context->selection.Clear();
  ASSERT_EQ(page->Undo(nullptr), 1);
  page->ReleaseWorkSet();
  EXPECT_TRUE(Shown(page->GetPartList()).empty());
}

// A click in a placing mode with nothing to place is refused with a box
// of the refusal's code (1, "An error occured"); the mode stays.
TEST_F(DragActions, PlacingNothingShowsTheRefusalsCode) {
  for (const int mode : {8, 9, 10}) {
    SCOPED_TRACE(mode);
    kstv::testdriver::ClearMessageBoxLog();
    context->selection.Clear();
    context->mode = mode;
    Event(EDIT_EVENT_CLICK, CSchPoint(100, 100));
    EXPECT_EQ(Warnings("An error occured"), 1);
    EXPECT_EQ(context->mode, mode);
    EXPECT_EQ(page->GetEditLevel(), 1) << "nothing placed";
  }
}

// Pasted objects (mode 10) come with their area rectangle: the copy that
// follows keeps it, and a cancel selects the placed objects again inside
// the area moved with them.
TEST_F(DragActions, PastedObjectsKeepTheirAreaRectangle) {
  auto* floating = new CPartInstance("RES", resistor.get());
  const int start[2] = {20, 20};
  floating->Move(start);
  StartPlacing({floating}, 10);
  context->selection.box = CSchRect(10, 10, 70, 40);
  context->selection.boxShown = 1;
  PlaceAt(CSchPoint(120, 70));  // offset (100, 50)
  EXPECT_EQ(*floating->GetPosition(), CSchPoint(120, 70));
  EXPECT_EQ(context->selection.boxShown, 1);
  EXPECT_EQ(context->selection.box, CSchRect(10, 10, 70, 40));
  EXPECT_EQ(context->selection.offset, CSchPoint(100, 50));
  EXPECT_EQ(context->placedLastAreaValid, 1);
  EXPECT_EQ(context->placedLastArea, CSchRect(110, 60, 170, 90));
  Event(EDIT_EVENT_DOUBLE_CLICK, CSchPoint(120, 70));  // row 54: cancel as well
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(Selected(), std::vector<CSchObject*>{floating});
  EXPECT_EQ(context->selection.boxShown, 1);
  EXPECT_EQ(context->selection.box, CSchRect(110, 60, 170, 90));
}

// A differential marker pair: the placing command leaves the pair state
// at 1; each placement flips it and the prompts alternate. A marker that
// touches nothing is refused with the placing mode's own message and the
// state stays.
TEST_F(DragActions, AMarkerPairAlternatesItsPromptsAndARefusedMarkerIsNotPlaced) {
  PlacePart(100, 100);  // pins at (100, 100) and (140, 100)
  page->FlattenHistory();
  std::unique_ptr<CSymbol> vdiff(MakeTestSymbol("VDIFF", 'e', {{"MARKERTYPE", "VOLTAGEDIFF"}}, CSchRect(0, 0, 10, 10)));
  AddTestPin(vdiff.get(), "1", 0, 0);
  StartPlacing({new CMarker("VDIFF", vdiff.get(), MARKER_VOLTAGEDIFF)}, 9);
  context->markerSide = 1;

  PlaceAt(CSchPoint(300, 300));
  EXPECT_EQ(Warnings("Node markers must be placed on a device pin or wire"), 1);
  EXPECT_TRUE(Shown(page->GetMarkerList()).empty());
  EXPECT_EQ(context->markerSide, 1);
  EXPECT_EQ(page->GetEditLevel(), 1);
  ASSERT_EQ(Selected().size(), 1u) << "a copy goes on following the pointer";
  EXPECT_NE(dynamic_cast<CMarker*>(Selected()[0]), nullptr);
  EXPECT_TRUE(viewer.sent.empty());

  StatusBarLog().clear();
  PlaceAt(CSchPoint(100, 100));
  PlaceAt(CSchPoint(140, 100));
  EXPECT_EQ(PromptIds(), (std::vector<int>{29011, 29010}));
  EXPECT_EQ(StatusBarLog().size(), 2u);
  EXPECT_EQ(context->markerSide, 1);
  std::vector<CSchObject*> placed = Shown(page->GetMarkerList());
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(*placed[0]->GetPosition(), CSchPoint(100, 100));
  EXPECT_EQ(*placed[1]->GetPosition(), CSchPoint(140, 100));
  EXPECT_EQ(dynamic_cast<CMarker*>(placed[0])->GetColour(), 0x0000FF) << "placed markers take the chosen colour";
  EXPECT_EQ(markers.bound, (std::vector<std::string>{"(none)", "(none)"}));
  // The design has no file yet: an empty name.
  EXPECT_EQ(viewer.sent, (std::vector<std::string>{"trace V(n1)  n1", "trace V(n1)  n1"}));
  EXPECT_EQ(page->GetEditLevel(), 3);

  // A marker moved by a drop sends its trace again.
  Event(EDIT_EVENT_CANCEL, CSchPoint(140, 100));
  context->selection.Clear();
  StartDrag(placed[1], CSchPoint(140, 100));
  Event(EDIT_EVENT_DRAG, CSchPoint(140, 140));
  Event(EDIT_EVENT_CLICK, CSchPoint(140, 140));
  EXPECT_EQ(viewer.sent.size(), 4u);
  EXPECT_EQ(viewer.sent.back(), "trace V(n1)  n1");
}

// The same pair with the markers' own trace source: the first side is
// named and made "+", sends nothing while its other side is missing; the
// second takes its name as "-" and sends the pair; moving the "+" side
// onto the wire OUT sends the pair again with that net.
TEST_F(DragActions, APlacedAndMovedPairSendsItsVoltageDifference) {
  auto* part = static_cast<CPartInstance*>(PlacePart(100, 100));
  auto* refdes = new CAttribute(CAttribute::WK_REFDES, "R1", 13);
  refdes->SetAttrFlags(refdes->GetAttrFlags() | CAttribute::kInstance);
  part->AddAttribute(refdes);
  auto* wire = new CWireSeg;
  wire->SetId(page->NextObjectId(), nullptr);
  CSchPoint from(200, 100);
  auto* segment = new CWireConnPoint(&from);
  segment->SetEnd(CSchPoint(300, 100));
  segment->SetId(page->NextObjectId(), nullptr);
  wire->AddSegment(segment);
  delete wire->SetLabel(segment, &design, page, "OUT");
  page->AddWire(wire);
  page->FlattenHistory();
  dir.write("work/pair.sch", "x\n");
  design.file = new CManagedFile(CPathName(dir.win("work/pair.sch").c_str()), "r");
  const std::string file = dir.win("work/pair.sch");
  CMarkerTraces traces;
  SetMarkerTraceSource(&traces);
  std::unique_ptr<CSymbol> vdiff(MakeTestSymbol("VDIFF", 'e', {{"MARKERTYPE", "VOLTAGEDIFF"}}, CSchRect(0, 0, 10, 10)));
  AddTestPin(vdiff.get(), "1", 0, 0);
  StartPlacing({new CMarker("VDIFF", vdiff.get(), MARKER_VOLTAGEDIFF)}, 9);
  context->markerSide = 1;
  PlaceAt(CSchPoint(100, 100));
  EXPECT_TRUE(viewer.sent.empty());
  PlaceAt(CSchPoint(140, 100));
  Event(EDIT_EVENT_CANCEL, CSchPoint(140, 100));
  std::vector<CSchObject*> placed = Shown(page->GetMarkerList());
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_STREQ(GetAttrValueById(placed[0]->GetAttributes(), CAttribute::WK_NODE), "+");
  EXPECT_STREQ(GetAttrValueById(placed[1]->GetAttributes(), CAttribute::WK_NODE), "-");
  EXPECT_STREQ(GetAttrValueById(placed[1]->GetAttributes(), CAttribute::WK_LABEL), "MARKER1");
  EXPECT_EQ(viewer.sent, (std::vector<std::string>{"trace V(R1:1,R1:2) " + file + " ", "send"}));

  context->selection.Clear();
  StartDrag(placed[0], CSchPoint(100, 100));
  Event(EDIT_EVENT_DRAG, CSchPoint(250, 100));
  Event(EDIT_EVENT_CLICK, CSchPoint(250, 100));
  ASSERT_EQ(viewer.sent.size(), 3u);
  EXPECT_EQ(viewer.sent.back(), "trace V(OUT,R1:2) " + file + " OUT");
  SetMarkerTraceSource(&markers);
}

TEST_F(DragActions, ATraceThatCannotBeMadeGivesTwoAndIsShownUnlessThePairSideIsMissing) {
  std::unique_ptr<CSymbol> node(MakeTestSymbol("NODE", 'e', {{"MARKERTYPE", "NODE"}}, CSchRect(0, 0, 10, 10)));
  CMarker marker("NODE", node.get(), MARKER_NODE);
  CPartInstance part("RES", resistor.get());
  struct Case {
    int code;
    int warnings;
  };
  for (const Case c : {Case{2848, 0}, Case{2845, 1}}) {
    SCOPED_TRACE(c.code);
    kstv::testdriver::ClearMessageBoxLog();
    markers.code = c.code;
    EXPECT_EQ(controller->ZovadObject(&marker, 0), 2);
    EXPECT_EQ(Warnings("Marker will be ignored."), c.warnings);
    EXPECT_EQ(controller->ZovadItem(&marker), 2);
    EXPECT_EQ(Warnings("Marker will be ignored."), c.warnings) << "ZovadItem never shows a message";
  }
  EXPECT_TRUE(viewer.sent.empty());
  EXPECT_EQ(controller->ZovadObject(&part, 1), -1) << "a part has no trace";
  markers.code = 0;
  EXPECT_EQ(controller->ZovadItem(&marker), 0);
  EXPECT_EQ(marker.GetColour(), CMarker::kNoColour) << "only ZovadObject with its colour option colours";
  EXPECT_EQ(viewer.sent, std::vector<std::string>{"trace V(n1)  n1"});
  // Data of a stale simulation: the trace goes with a warning prompt.
  EXPECT_TRUE(PromptIds().empty());
  design.simState = SIM_STALE;
  EXPECT_EQ(controller->ZovadObject(&marker, 1), 0);
  EXPECT_EQ(PromptIds(), std::vector<int>{29036});
  EXPECT_EQ(marker.GetColour(), 0x0000FF);
  EXPECT_EQ(viewer.sent.size(), 2u);
}

// Undo and redo of a join keep the page as the join left it and as it was
// before: the same wires and segments, the same junctions with the same
// dots, every junction naming the versions shown, and the page consistent
// at every step. Two joins: a wire whose end is dropped on the middle of
// another (the other is split there and the three segment ends meet: one
// junction of the net with itself, its dot drawn), and a part whose pin 1
// is dropped on a wire's end (one junction, no dot: two objects meet).
TEST_F(RubberBandDrags, UndoAndRedoOfAJoinGiveBackItsJunctionsDotsAndNets) {
  struct Seen {
    std::vector<CSchRect> segments;
    std::vector<std::pair<CSchPoint, int>> junctions;  // position, dot left out
    std::size_t wires = 0;
    CSchPoint part;
  };
  auto see = [&] {
    Seen s;
    s.segments = WireSegments();
    s.wires = Shown(page->GetWireList()).size();
    s.part = *Shown(page->GetPartList()).at(0)->GetPosition();
    std::vector<CSchObject*> shown = Shown(page->GetWireList());
    for (CSchObject* o : Shown(page->GetPartList())) shown.push_back(o);
    for (CSchObject* o : Shown(page->GetJunctionList())) {
      auto* j = static_cast<CJunction*>(o);
      s.junctions.emplace_back(*j->GetPosition(), j->IsDotHidden());
      for (int e = 0; e < 2; ++e)
        EXPECT_NE(std::find(shown.begin(), shown.end(), j->End(e).object), shown.end())
            << "the junction at " << j->GetPosition()->x << "," << j->GetPosition()->y
            << " names a version that is not shown";
    }
    EXPECT_EQ(page->Verify(0), 1);
    return s;
  };
  auto same = [](const Seen& a, const Seen& b) {
    EXPECT_EQ(a.segments, b.segments);
    EXPECT_EQ(a.junctions, b.junctions);
    EXPECT_EQ(a.wires, b.wires);
    EXPECT_EQ(a.part, b.part);
  };
  auto undoThenRedo = [&](const Seen& before, const Seen& after) {
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE("undo and redo, round " + std::to_string(round + 1));
      context->selection.Clear();
      ASSERT_EQ(page->Undo(nullptr), 1);
      page->ReleaseWorkSet();
      same(see(), before);
      ASSERT_EQ(page->Redo(nullptr), 1);
      page->ReleaseWorkSet();
      same(see(), after);
    }
  };

  // A wire (100,100)-(180,100), free at both ends, dragged down by 100:
  // its end (180,200) lies inside the vertical wire (180,150)-(180,300).
  PlaceWire(CSchPoint(180, 150), CSchPoint(180, 300));
  CWireSeg* lone = PlaceWire(CSchPoint(100, 100), CSchPoint(180, 100));
  PlacePart(400, 400);  // away from both
  page->FlattenHistory();
  const Seen apart = see();
  ASSERT_EQ(apart.wires, 2u);
  ASSERT_TRUE(apart.junctions.empty());
  StartDrag(static_cast<CSchObject*>(lone->GetSegments()->GetHead()->data), CSchPoint(140, 100));
  Event(EDIT_EVENT_DRAG, CSchPoint(140, 200));
  Event(EDIT_EVENT_CLICK, CSchPoint(140, 200));
  const Seen tee = see();
  EXPECT_EQ(tee.wires, 1u) << "one net";
  EXPECT_EQ(tee.segments.size(), 3u);
  EXPECT_TRUE(Has(tee.segments, CSchRect(100, 200, 180, 200)));
  EXPECT_TRUE(Has(tee.segments, CSchRect(180, 150, 180, 200)));
  EXPECT_TRUE(Has(tee.segments, CSchRect(180, 200, 180, 300)));
  EXPECT_EQ(tee.junctions, (std::vector<std::pair<CSchPoint, int>>{{CSchPoint(180, 200), 0}}));
  undoThenRedo(apart, tee);

  // The part (pins 1 at (100,100) and 2 at (140,100)) dragged by (200,200)
  // onto the end (300,300) of the wire (240,300)-(300,300); pin 2 comes to
  // (340,300), off the wire.
  context->selection.Clear();
  page = new CSchPage(&design, nullptr);
  AddTestPage(&design, page);
  context->currentPage = page;
  PlaceWire(CSchPoint(240, 300), CSchPoint(300, 300));
  CSchObject* part = PlacePart(100, 100);
  page->FlattenHistory();
  const Seen loose = see();
  ASSERT_TRUE(loose.junctions.empty());
  StartDrag(part, CSchPoint(105, 105));
  Event(EDIT_EVENT_DRAG, CSchPoint(305, 305));
  Event(EDIT_EVENT_CLICK, CSchPoint(305, 305));
  const Seen joined = see();
  EXPECT_EQ(joined.part, CSchPoint(300, 300));
  EXPECT_EQ(joined.segments, std::vector<CSchRect>{CSchRect(240, 300, 300, 300)});
  EXPECT_EQ(joined.junctions, (std::vector<std::pair<CSchPoint, int>>{{CSchPoint(300, 300), 1}}));
  undoThenRedo(loose, joined);
}

// Undo and redo of joins made by drops make no edit copy and join nothing
// twice: every list of the page holds the same versions (counted with the
// hidden ones) after each step as after the drop, the junctions on the
// page and kept for undo add up to the one the drop made, and the level
// moves by the step only. The drops: pin 1 of a part (pins at (100, 100)
// and (140, 100)) dragged by (200, 200) onto the end (300, 300) of a wire,
// and a lone wire dragged by (-260, -200) until its end lands on pin 1 of
// a part at (100, 100).
TEST_F(RubberBandDrags, UndoAndRedoOfAJoinMakeNoEditCopies) {
  struct Counts {
    int parts, wires, junctions, removed, workSet;
    bool operator==(const Counts&) const = default;
  };
  auto count = [&] {
    return Counts{page->GetPartList()->GetCount(), page->GetWireList()->GetCount(),
                  page->GetJunctionList()->GetCount(), page->GetRemovedList()->GetCount(),
                  page->GetEditCopyList()->GetCount()};
  };
  for (const bool partDropped : {true, false}) {
    SCOPED_TRACE(partDropped ? "a part dropped on a wire end" : "a wire dropped on a pin");
    context->selection.Clear();
    page = new CSchPage(&design, nullptr);
    AddTestPage(&design, page);
    context->currentPage = page;
    CWireSeg* wire = partDropped ? PlaceWire(CSchPoint(240, 300), CSchPoint(300, 300))
                                 : PlaceWire(CSchPoint(300, 300), CSchPoint(360, 300));
    CSchObject* part = PlacePart(100, 100);
    page->FlattenHistory();
    if (partDropped) {
      StartDrag(part, CSchPoint(105, 105));
      Event(EDIT_EVENT_DRAG, CSchPoint(305, 305));
      Event(EDIT_EVENT_CLICK, CSchPoint(305, 305));
    } else {
      StartDrag(static_cast<CSchObject*>(wire->GetSegments()->GetHead()->data), CSchPoint(330, 300));
      Event(EDIT_EVENT_DRAG, CSchPoint(70, 100));
      Event(EDIT_EVENT_CLICK, CSchPoint(70, 100));
    }
    ASSERT_EQ(page->GetEditLevel(), 2);
    ASSERT_EQ(Junctions().size(), 1u) << "the drop joined the pin";
    const Counts dropped = count();
    EXPECT_EQ(dropped.junctions + dropped.removed, 1);
    for (int round = 1; round <= 2; ++round) {
      SCOPED_TRACE(round);
      context->selection.Clear();
      ASSERT_EQ(page->Undo(nullptr), 1);
      page->ReleaseWorkSet();
      EXPECT_EQ(page->GetEditLevel(), 1);
      EXPECT_EQ(page->GetMaxLevel(), 2);
      EXPECT_TRUE(Junctions().empty());
      Counts undone = count();
      EXPECT_EQ(undone.junctions + undone.removed, 1) << "the junction waits for redo";
      undone.junctions = dropped.junctions;
      undone.removed = dropped.removed;
      EXPECT_EQ(undone, dropped);
      EXPECT_EQ(page->Verify(0), 1);
      ASSERT_EQ(page->Redo(nullptr), 1);
      page->ReleaseWorkSet();
      EXPECT_EQ(page->GetEditLevel(), 2);
      EXPECT_EQ(page->GetMaxLevel(), 2);
      EXPECT_EQ(count(), dropped);
      EXPECT_EQ(Junctions().size(), 1u);
      EXPECT_EQ(page->Verify(0), 1);
    }
  }
}

// One wire (300, 300)-(360, 300) dragged twice by its segment, each drag
// an edit of its own moving it down by 20: after the first it lies at
// y = 320, after the second at y = 340, and the page shows one wire each
// time (the second drag moves the segment of the first drag's wire, which
// its drop brought back, and makes no second wire of it). Two undos give
// back y = 320 and then y = 300, two redos y = 320 and y = 340. With and
// without rubber-banding.
TEST_F(DragActions, ASecondDragOfAWireMovesTheWireTheFirstLeft) {
  for (const int rubberband : {0, 1}) {
    SCOPED_TRACE(rubberband ? "rubber-banding" : "no rubber-banding");
    g_rubberband.m_value = rubberband;
    context->selection.Clear();
    page = new CSchPage(&design, nullptr);
    AddTestPage(&design, page);
    context->currentPage = page;
    PlaceWire(CSchPoint(300, 300), CSchPoint(360, 300));
    page->FlattenHistory();
    auto shown = [&] {
      std::vector<CSchRect> out;
      for (CSchObject* w : Shown(page->GetWireList()))
        for (CPtrDListNode* n = static_cast<CNetObject*>(w)->GetSegments()->GetHead(); n; n = n->next) {
          auto* s = static_cast<CConnPoint*>(n->data);
          if (!(s->GetFlags() & SCHOBJ_RETIRED)) out.push_back(CSchRect(s->GetStart(), s->GetEnd()));
        }
      return out;
    };
    auto at = [](int y) { return std::vector<CSchRect>{CSchRect(CSchPoint(300, y), CSchPoint(360, y))}; };
    for (int k = 0; k < 2; ++k) {
      SCOPED_TRACE(k + 1);
      context->selection.Clear();
      const std::vector<CSchObject*> wires = Shown(page->GetWireList());
      ASSERT_EQ(wires.size(), 1u);
      auto* segment = static_cast<CSchObject*>(static_cast<CNetObject*>(wires[0])->GetSegments()->GetHead()->data);
      StartDrag(segment, CSchPoint(330, 300 + 20 * k));
      Event(EDIT_EVENT_DRAG, CSchPoint(330, 320 + 20 * k));
      Event(EDIT_EVENT_CLICK, CSchPoint(330, 320 + 20 * k));
      EXPECT_EQ(page->GetEditLevel(), 2 + k);
      EXPECT_EQ(Shown(page->GetWireList()).size(), 1u);
      EXPECT_EQ(shown(), at(320 + 20 * k));
    }
    for (const int y : {320, 300}) {
      context->selection.Clear();
      ASSERT_EQ(page->Undo(nullptr), 1);
      page->ReleaseWorkSet();
      EXPECT_EQ(shown(), at(y));
    }
    for (const int y : {320, 340}) {
      context->selection.Clear();
      ASSERT_EQ(page->Redo(nullptr), 1);
      page->ReleaseWorkSet();
      EXPECT_EQ(shown(), at(y));
    }
  }
}

}  // namespace drag_actions_test
}  // namespace
