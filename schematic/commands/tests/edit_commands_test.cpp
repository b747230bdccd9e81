// The Edit menu's selection commands on a headless edit window with the
// real editing controller and a small test design: delete in one undo step
// (undo brings the objects back, redo deletes them again), cut, copy and
// paste through the program clipboard between two designs (the paste
// follows the pointer in placing mode and a click places it with fresh
// ids), select all, rotate and flip in one undo step and refused at the
// sheet's origin, and align along one axis with segments left out.
// Expected positions are worked out by hand on the 10-unit grid; the
// resistor's pins lie at (0, 0) and (40, 0) from its position.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/edit_window.h"
#include "schematic/commands/edit_commands.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/block_instance.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/bus_segment.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/net_object.h"
#include "schematic/objects/tests/support/app_shell.h"
#include "schematic/objects/tests/support/edit_window_shell.h"
#include "schematic/objects/tests/support/kept_settings.h"
#include "schematic/objects/tests/support/net_listing.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/objects/text_box_item.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/netlist/marker.h"
#include "schematic/sheets/edit_levels.h"
#include "schematic/sheets/page.h"
#include "schematic/view/hier_node.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/placed_graphic.h"
#include "schematic/sheets/port_instance.h"
#include "schematic/sheets/sheet_sizes.h"
#include "schematic/sheets/wire.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/tools/sch_edit_controller.h"
#include "schematic/objects/tests/support/editor_seams.h"

namespace {
namespace edit_commands_test {

// The property dialogs as the user answers them: the template asked for,
// and OK with the line colour and fill set, or Cancel.
struct ScriptedDialogs : CCommandDialogs {
  int RunDialog(const char* templateName, CDialogRecord* record) override {
    asked.push_back(templateName);
    auto* properties = dynamic_cast<CGraphicsPropertiesRecord*>(record);
    if (!answer || !properties) return IDCANCEL;
    properties->attrs.m_lineColor = lineColor;
    properties->attrs.m_fill = 1;
    properties->attrs.m_fillColor = 0x00FF00;
    properties->mask = kAttrLineColor | kAttrFill | kAttrFillColor;
    return IDOK;
  }
  std::vector<std::string> asked;
  bool answer = true;
  COLORREF lineColor = 0x0000FF;
};

// The window's device, keeping the areas it was asked to put on the
// system clipboard.
struct ClipboardDevice : CRecordingDevice {
  bool CopyToClipboard(const CSchRect* rect) override {
    if (rect) copied.push_back(*rect);
    return true;
  }
  std::vector<CSchRect> copied;
};

class EditCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    hwnd = MakeHeadlessHostWindow(dir.host("desktop"), "EditCommandsTest", WS_POPUP | WS_VISIBLE, 300, 200);
    ASSERT_NE(hwnd, nullptr);
    StatusBarLog().clear();
    kstv::testdriver::ClearMessageBoxLog();
    kept.emplace(g_rubberband, g_stayOnGrid, g_gridSize, g_prompt, g_autoRefDes, DefaultPageSizeSetting());
    g_rubberband.m_value = 0;
    g_stayOnGrid.m_value = 1;
    g_gridSize.m_value = 10;
    g_prompt.m_value = 1;
    g_autoRefDes.m_value = 0;
    DefaultPageSizeSetting().m_value = 'A';
    device = new ClipboardDevice;
    window = new CScriptedEditWindow(kEditWindowSchematicPage, device, hwnd);
    controller = new CSchEditController(window);
    window->SetController(controller);
    window->MakeCurrent();
    context = controller->GetPageContext();
    page = new CSchPage(&design, nullptr);
    AddTestPage(&design, page);
    design.MarkLoaded(1);
    otherPage = new CSchPage(&otherDesign, nullptr);
    AddTestPage(&otherDesign, otherPage);
    otherDesign.MarkLoaded(1);
    Show(&design, page);
    resistor.reset(MakeTestSymbol("RES", 'p', {{"REFDES", "R?"}}));
    AddTestPin(resistor.get(), "1", 0, 0);
    AddTestPin(resistor.get(), "2", 40, 0);
    ClearClipboard();
  }
  void TearDown() override {
    ClearClipboard();
    context->selection.DropAll();
    context->placedLast.RemoveAll();
    context->shownSchematic = nullptr;
    context->currentPage = nullptr;
    delete window;
    CEditWindow::MakeCurrent(nullptr);
    DestroyWindow(hwnd);
    DesktopReset();
  }

  void Show(TestSchematic* shown, CSchPage* shownPage) {
    context->shownSchematic = shown;
    context->currentPage = shownPage;
    context->pageNumber = 1;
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
  void Select(std::vector<CSchObject*> objects) {
    for (CSchObject* o : objects) context->selection.Add(o, 0);
  }
  // A box drawn around the selection, as the area select leaves it.
  void SetBox(CSchRect box) {
    context->selection.box = box;
    context->selection.boxShown = 1;
  }
  void Event(int event, CSchPoint at) { controller->HandleEvent(event, &at); }
  int Warnings(const char* text) const {
    int n = 0;
    for (const std::string& line : kstv::testdriver::MessageBoxLog())
      if (line.find(text) != std::string::npos) ++n;
    return n;
  }
  // A box or text box graphic of the page.
  CSchObject* PlaceBox(int x, int y) {
    CBoxItem box(x, y, x + 20, y + 20, DE_ANN_GRAPHICS);
    auto* g = new CPlacedGraphic(&box);
    g->AttachToPage(page, 0);
    return g;
  }
  CSchObject* PlaceTextBox(int x, int y) {
    const int rect[4] = {x, y, x + 40, y + 20};
    CTextBoxItem text("note", rect, DE_TEXT1);
    auto* g = new CPlacedGraphic(&text);
    g->AttachToPage(page, 0);
    return g;
  }
  void Unmodified() { page->SetFlags(page->GetFlags() & ~std::uint32_t(PAGE_MODIFIED)); }

  kstv::testing::TestDir dir;
  CDrevnaApp app;
  HWND hwnd = nullptr;
  ClipboardDevice* device = nullptr;
  CScriptedEditWindow* window = nullptr;
  CSchEditController* controller = nullptr;
  CPageEditContext* context = nullptr;
  TestSchematic design, otherDesign;
  CSchPage* page = nullptr;
  CSchPage* otherPage = nullptr;
  std::unique_ptr<CSymbol> resistor;
  CSchematicCommands commands{nullptr};
  std::optional<KeptSettings> kept;
};

// ---- delete, undo, redo ----

TEST_F(EditCommands, DeleteTakesPartAndWireInOneUndoStepAndUndoBringsThemBack) {
  CSchObject* wire = PlaceWire(CSchPoint(140, 100), CSchPoint(200, 100));
  CSchObject* part = PlacePart(100, 100);  // pin 2 at (140, 100) meets the wire
  page->FlattenHistory();
  Unmodified();
  auto* segment = static_cast<CSchObject*>(static_cast<CNetObject*>(wire)->GetSegments()->GetHead()->data);
  Select({part, segment});
  EXPECT_EQ(commands.DeleteSelection(context), 0);
  EXPECT_TRUE(Shown(page->GetPartList()).empty());
  EXPECT_TRUE(Shown(page->GetWireList()).empty());
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(page->GetEditLevel(), 2) << "one undo step";
  EXPECT_TRUE(page->IsModified());
  EXPECT_EQ(page->Verify(0), 1);

  Unmodified();
  EXPECT_EQ(commands.OnUndo(context, 0), 0);
  EXPECT_EQ(page->GetEditLevel(), 1);
  EXPECT_EQ(Shown(page->GetPartList()), std::vector<CSchObject*>{part});
  std::vector<CSchObject*> wires = Shown(page->GetWireList());
  ASSERT_EQ(wires.size(), 1u);
  auto* back = static_cast<CConnPoint*>(static_cast<CNetObject*>(wires[0])->GetSegments()->GetHead()->data);
  EXPECT_EQ(*back->GetPosition(), CSchPoint(140, 100));
  EXPECT_EQ(back->GetEnd(), CSchPoint(200, 100));
  EXPECT_EQ(*part->GetPosition(), CSchPoint(100, 100));
  EXPECT_TRUE(page->IsModified()) << "undo marks the page changed";

  EXPECT_EQ(commands.OnRedo(context, 0), 0);
  EXPECT_TRUE(Shown(page->GetPartList()).empty());
  EXPECT_TRUE(Shown(page->GetWireList()).empty());
  EXPECT_EQ(commands.OnUndo(context, 0), 0);
  EXPECT_EQ(Shown(page->GetPartList()), std::vector<CSchObject*>{part});
  EXPECT_EQ(commands.OnUndo(context, 0), 1) << "nothing older to undo";
}

TEST_F(EditCommands, DeletingOneSegmentOfAWireKeepsTheOtherAndUndoJoinsThemAgain) {
  // An L of two segments: (100, 100)-(200, 100) and (200, 100)-(200, 200).
  CWireSeg* wire = PlaceWire(CSchPoint(100, 100), CSchPoint(200, 100));
  CSchPoint corner(200, 100);
  auto* second = new CWireConnPoint(&corner);
  second->SetEnd(CSchPoint(200, 200));
  second->SetId(page->NextObjectId(), nullptr);
  wire->AddSegment(second);
  page->FlattenHistory();
  Select({second});
  EXPECT_EQ(commands.DeleteSelection(context), 0);
  std::vector<CSchObject*> wires = Shown(page->GetWireList());
  ASSERT_EQ(wires.size(), 1u);
  auto* net = static_cast<CNetObject*>(wires[0]);
  ASSERT_EQ(net->GetSegments()->GetCount(), 1);
  auto* left = static_cast<CConnPoint*>(net->GetSegments()->GetHead()->data);
  EXPECT_EQ(*left->GetPosition(), CSchPoint(100, 100));
  EXPECT_EQ(left->GetEnd(), CSchPoint(200, 100));
  EXPECT_EQ(page->GetEditLevel(), 2);

  EXPECT_EQ(commands.OnUndo(context, 0), 0);
  wires = Shown(page->GetWireList());
  ASSERT_EQ(wires.size(), 1u);
  EXPECT_EQ(wires[0], wire);
  EXPECT_EQ(wire->GetSegments()->GetCount(), 2);
  EXPECT_EQ(commands.OnRedo(context, 0), 0);
  wires = Shown(page->GetWireList());
  ASSERT_EQ(wires.size(), 1u);
  EXPECT_EQ(static_cast<CNetObject*>(wires[0])->GetSegments()->GetCount(), 1);
}

TEST_F(EditCommands, DeleteAndCopyOfAnEmptySelectionDoNothing) {
  PlacePart(100, 100);
  page->FlattenHistory();
  EXPECT_EQ(commands.DeleteSelection(context), 1);
  EXPECT_EQ(commands.CopySelection(context), 1);
  EXPECT_EQ(commands.OnPaste(context, 0), 1) << "the clipboard is empty";
  EXPECT_EQ(commands.OnAlignHorizontal(context), 1);
  EXPECT_EQ(commands.OnCopyToClipboard(context), 1) << "no box";
  EXPECT_EQ(page->GetEditLevel(), 1);
  EXPECT_EQ(Shown(page->GetPartList()).size(), 1u);
}

// ---- cut, copy, paste ----

TEST_F(EditCommands, CutInOneDesignAndPasteInAnotherPlacesFreshCopiesWhereClicked) {
  CSchObject* part = PlacePart(100, 100);
  page->FlattenHistory();
  Select({part});
  // Cut is Copy, then Delete.
  ASSERT_EQ(commands.CopySelection(context), 0);
  ASSERT_EQ(commands.DeleteSelection(context), 0);
  EXPECT_TRUE(Shown(page->GetPartList()).empty());
  EXPECT_FALSE(GetProgramClipboard().IsEmpty());

  // The other design's window: the paste follows the pointer from the
  // part's position (no box: the last object's position is the anchor).
  Show(&otherDesign, otherPage);
  ASSERT_EQ(commands.OnPaste(context, 0), 0);
  EXPECT_EQ(context->mode, 10);
  ASSERT_EQ(Selected().size(), 1u);
  CSchObject* floating = Selected()[0];
  EXPECT_NE(floating, part);
  EXPECT_EQ(context->selection.reference, CSchPoint(100, 100));
  EXPECT_TRUE(Shown(otherPage->GetPartList()).empty()) << "nothing is placed before the click";

  // (251, 149) - (100, 100) = (151, 49), on the grid (150, 50).
  Event(EDIT_EVENT_MOVE, CSchPoint(251, 149));
  Event(EDIT_EVENT_CLICK, CSchPoint(251, 149));
  std::vector<CSchObject*> placed = Shown(otherPage->GetPartList());
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(*placed[0]->GetPosition(), CSchPoint(250, 150));
  EXPECT_NE(placed[0]->GetId(), 0u) << "the other page numbered the copy";
  EXPECT_EQ(otherPage->FindObjectById(placed[0]->GetId()), placed[0]);
  EXPECT_EQ(context->mode, 10) << "a fresh copy goes on following the pointer";

  // A second click places a second copy with an id of its own.
  Event(EDIT_EVENT_MOVE, CSchPoint(250, 250));
  Event(EDIT_EVENT_CLICK, CSchPoint(250, 250));
  placed = Shown(otherPage->GetPartList());
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_NE(placed[0]->GetId(), placed[1]->GetId());
  Event(EDIT_EVENT_CANCEL, CSchPoint(250, 250));
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(Shown(otherPage->GetPartList()).size(), 2u) << "the cancel drops only the floating copy";
  EXPECT_FALSE(GetProgramClipboard().IsEmpty()) << "the clipboard keeps its objects for the next paste";
  EXPECT_TRUE(Shown(page->GetPartList()).empty());
}

// The pasted image starts at the pointer, not where the objects were
// copied: a click without any motion places them there.
TEST_F(EditCommands, ThePastedImageStartsAtThePointer) {
  CSchObject* part = PlacePart(100, 100);
  page->FlattenHistory();
  Select({part});
  ASSERT_EQ(commands.CopySelection(context), 0);
  context->selection.Clear();
  // The recording device maps window pixels one to one onto the page.
  window->SetCursorClientPos(250, 150);
  ASSERT_EQ(commands.OnPaste(context, 0), 0);
  EXPECT_EQ(context->mode, 10);
  EXPECT_EQ(context->selection.reference, CSchPoint(100, 100));
  EXPECT_EQ(context->selection.offset, CSchPoint(150, 50)) << "(250, 150) - (100, 100)";
  Event(EDIT_EVENT_CLICK, CSchPoint(250, 150));
  std::vector<CSchObject*> parts = Shown(page->GetPartList());
  ASSERT_EQ(parts.size(), 2u);
  CSchObject* placed = parts[0] == part ? parts[1] : parts[0];
  EXPECT_EQ(*placed->GetPosition(), CSchPoint(250, 150));
  Event(EDIT_EVENT_CANCEL, CSchPoint(250, 150));
}

TEST_F(EditCommands, PasteWithABoxAnchorsAtTheBoxCornerAndARepeatPlacesAtTheRepeatOffset) {
  CSchObject* part = PlacePart(100, 100);
  page->FlattenHistory();
  Select({part});
  SetBox(CSchRect(90, 80, 150, 120));
  ASSERT_EQ(commands.CopySelection(context), 0);
  context->selection.Clear();
  ASSERT_EQ(commands.OnPaste(context, 0), 0);
  EXPECT_EQ(context->selection.reference, CSchPoint(90, 80)) << "the box's smaller x and smaller y";
  EXPECT_TRUE(context->selection.boxShown);
  Event(EDIT_EVENT_CANCEL, CSchPoint(0, 0));

  // The view's repeat flag without Auto-Repeat is a first paste: the
  // objects follow the pointer (mode 10) and nothing is placed yet.
  const int autoRepeat = g_autoRpt.m_value;
  g_autoRpt.m_value = 0;
  context->selection.Clear();
  ASSERT_EQ(commands.OnPaste(context, 1), 0);
  EXPECT_EQ(context->mode, 10);
  EXPECT_EQ(Shown(page->GetPartList()).size(), 1u);
  Event(EDIT_EVENT_CANCEL, CSchPoint(0, 0));

  // Repeat with Auto-Repeat on: the last placement point (0, 0) plus
  // (autoRptX, autoRptY) = (20, 30) is where the anchor goes: the part
  // moves by (20, 30) - (90, 80) = (-70, -50), to (30, 50).
  const int x = g_autoRptX.m_value, y = g_autoRptY.m_value;
  g_autoRpt.m_value = 1;
  g_autoRptX.m_value = 20;
  g_autoRptY.m_value = 30;
  context->selection.Clear();
  context->lastPlacement = CSchPoint();
  EXPECT_EQ(commands.OnPaste(context, 1), 0);
  g_autoRpt.m_value = autoRepeat;
  g_autoRptX.m_value = x;
  g_autoRptY.m_value = y;
  EXPECT_EQ(context->lastPlacement, CSchPoint(20, 30));
  std::vector<CSchObject*> parts = Shown(page->GetPartList());
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(*parts[1]->GetPosition(), CSchPoint(30, 50));
  EXPECT_EQ(page->GetEditLevel(), 2);
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(Selected(), std::vector<CSchObject*>{parts[1]}) << "the placed copy stays selected";
}

TEST_F(EditCommands, ACopiedBusSegmentKeepsItsNetsLabelWhenPasted) {
  // A bus of two segments labelled "D[0:7]" on the first; only the second
  // is copied.
  auto* bus = new CBusSeg;
  bus->SetId(page->NextObjectId(), nullptr);
  CSchPoint a(100, 100), b(200, 100);
  auto* first = new CNamedConnPoint(&a);
  first->SetEnd(b);
  first->SetId(page->NextObjectId(), nullptr);
  Append(first->GetAttributes(), new CAttribute(CAttribute::WK_LABEL, "D[0:7]", 13));
  auto* second = new CNamedConnPoint(&b);
  second->SetEnd(CSchPoint(200, 200));
  second->SetId(page->NextObjectId(), nullptr);
  bus->AddSegment(first);
  bus->AddSegment(second);
  bus->AttachToPage(page, 0);
  page->FlattenHistory();
  ASSERT_EQ(Shown(page->GetBusList()).size(), 1u);
  Select({second});
  ASSERT_EQ(commands.CopySelection(context), 0);
  EXPECT_EQ(second->GetStoredName(), nullptr) << "the label is only lent while the copy is made";

  // Pasted 400 to the right, away from the bus: a bus of its own with the
  // label. (600, 100) - (200, 100) = (400, 0).
  context->selection.Clear();
  ASSERT_EQ(commands.OnPaste(context, 0), 0);
  EXPECT_EQ(context->selection.reference, CSchPoint(200, 100));
  Event(EDIT_EVENT_MOVE, CSchPoint(600, 100));
  Event(EDIT_EVENT_CLICK, CSchPoint(600, 100));
  Event(EDIT_EVENT_CANCEL, CSchPoint(600, 100));
  std::vector<CSchObject*> buses = Shown(page->GetBusList());
  ASSERT_EQ(buses.size(), 2u);
  CNetObject* pasted = nullptr;
  for (CSchObject* o : buses)
    if (o != bus) pasted = static_cast<CNetObject*>(o);
  ASSERT_NE(pasted, nullptr);
  ASSERT_NE(pasted->GetLabel(), nullptr);
  EXPECT_STREQ(pasted->GetLabel(), "D[0:7]");
  auto* segment = static_cast<CConnPoint*>(pasted->GetSegments()->GetHead()->data);
  EXPECT_EQ(*segment->GetPosition(), CSchPoint(600, 100));
  EXPECT_EQ(segment->GetEnd(), CSchPoint(600, 200));
}

// ---- select all ----

TEST_F(EditCommands, SelectAllSelectsEveryPartAndSegment) {
  CSchObject* a = PlacePart(100, 100);
  CSchObject* b = PlacePart(300, 100);
  PlaceWire(CSchPoint(500, 100), CSchPoint(600, 100));
  page->FlattenHistory();
  EXPECT_EQ(commands.OnSelectAll(context), 0);
  const std::vector<CSchObject*> selected = Selected();
  ASSERT_EQ(selected.size(), 3u);
  for (CSchObject* o : selected) EXPECT_EQ(o->GetSelectionState(), 1);
  EXPECT_NE(std::find(selected.begin(), selected.end(), a), selected.end());
  EXPECT_NE(std::find(selected.begin(), selected.end(), b), selected.end());
  EXPECT_EQ(page->GetEditLevel(), 1) << "selecting changes nothing";
}

// ---- rotate and flip ----

TEST_F(EditCommands, RotateTurnsThePartAboutTheBoxMiddleInOneUndoStep) {
  CSchObject* part = PlacePart(100, 100);
  page->FlattenHistory();
  Select({part});
  SetBox(CSchRect(100, 100, 140, 120));
  // The centre (120, 110); a quarter turn takes (x, y) to
  // (120 + (y - 110), 110 + (120 - x)): the position (100, 100) to
  // (110, 130), the corners (140, 100) and (100, 120) to (110, 90) and
  // (130, 130).
  EXPECT_EQ(commands.OnRotate(context), 0);
  std::vector<CSchObject*> parts = Shown(page->GetPartList());
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_NE(parts[0], part) << "the turn is the part's edit copy";
  EXPECT_EQ(*parts[0]->GetPosition(), CSchPoint(110, 130));
  EXPECT_NE(parts[0]->GetRotation(), 0);
  EXPECT_EQ(Selected(), std::vector<CSchObject*>{parts[0]});
  EXPECT_EQ(context->selection.box.left, 110);
  EXPECT_EQ(context->selection.box.top, 90);
  EXPECT_EQ(context->selection.box.right, 130);
  EXPECT_EQ(context->selection.box.bottom, 130);
  EXPECT_EQ(page->GetEditLevel(), 2);
  EXPECT_TRUE(page->IsModified());

  EXPECT_EQ(commands.OnUndo(context, 0), 0);
  EXPECT_EQ(Shown(page->GetPartList()), std::vector<CSchObject*>{part});
  EXPECT_EQ(*part->GetPosition(), CSchPoint(100, 100));
  EXPECT_EQ(part->GetRotation(), 0);
}

TEST_F(EditCommands, FlipMirrorsThePartAboutTheBoxMiddle) {
  CSchObject* part = PlacePart(100, 100);
  page->FlattenHistory();
  Select({part});
  SetBox(CSchRect(100, 100, 140, 120));
  // Mirrored about x = 120: (100, 100) goes to (140, 100).
  EXPECT_EQ(commands.OnFlip(context), 0);
  std::vector<CSchObject*> parts = Shown(page->GetPartList());
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(*parts[0]->GetPosition(), CSchPoint(140, 100));
  EXPECT_NE(parts[0]->IsMirrored(), 0);
  EXPECT_EQ(page->GetEditLevel(), 2);
}

TEST_F(EditCommands, RotateWithTheBoxAtTheOriginIsRefusedAndNothingTurns) {
  CSchObject* part = PlacePart(50, 50);
  page->FlattenHistory();
  Select({part});
  SetBox(CSchRect(0, 0, 100, 60));
  // The centre (50, 30): the corner (100, 0) turns to
  // (50 + (0 - 30), 30 + (50 - 100)) = (20, -20), above the origin.
  EXPECT_EQ(commands.OnRotate(context), 1);
  EXPECT_EQ(Warnings("Rotation not done:\nselected area would be outside of drawing origin."), 1);
  EXPECT_EQ(Shown(page->GetPartList()), std::vector<CSchObject*>{part});
  EXPECT_EQ(part->GetRotation(), 0);
  EXPECT_EQ(page->GetEditLevel(), 1);
  EXPECT_EQ(page->GetMaxLevel(), 1);

  // While dragging nothing turns either.
  context->mode = 12;
  EXPECT_EQ(commands.OnRotate(context), 1);
  EXPECT_EQ(commands.OnFlip(context), 1);
  context->mode = 1;
  EXPECT_EQ(page->GetEditLevel(), 1);
}

TEST_F(EditCommands, RotateWhilePastedObjectsFollowThePointerTurnsThemWithoutAnUndoStep) {
  CSchObject* part = PlacePart(100, 100);
  page->FlattenHistory();
  Select({part});
  SetBox(CSchRect(100, 100, 140, 120));
  ASSERT_EQ(commands.CopySelection(context), 0);
  window->SetCursorClientPos(100, 100);  // the image starts on the part
  ASSERT_EQ(commands.OnPaste(context, 0), 0);
  ASSERT_EQ(context->mode, 10);
  // About the placing point (100, 100): the floating copy's position stays.
  EXPECT_EQ(commands.OnRotate(context), 0);
  ASSERT_EQ(Selected().size(), 1u);
  EXPECT_NE(Selected()[0]->GetRotation(), 0);
  EXPECT_EQ(*Selected()[0]->GetPosition(), CSchPoint(100, 100));
  EXPECT_EQ(page->GetEditLevel(), 1);
  EXPECT_EQ(part->GetRotation(), 0);
  EXPECT_EQ(context->mode, 10);
}

// ---- align ----

TEST_F(EditCommands, AlignHorizontalLinesThePartsUpAtTheLeftmostsYAndDropsTheWire) {
  CSchObject* left = PlacePart(100, 100);
  CSchObject* right = PlacePart(200, 150);
  CWireSeg* wire = PlaceWire(CSchPoint(300, 300), CSchPoint(360, 300));
  page->FlattenHistory();
  auto* segment = static_cast<CSchObject*>(wire->GetSegments()->GetHead()->data);
  Select({right, left, segment});
  StatusBarLog().clear();

  EXPECT_EQ(commands.OnAlignHorizontal(context), 0);
  const std::vector<int> prompts = PromptIds();
  EXPECT_NE(std::find(prompts.begin(), prompts.end(), 29210), prompts.end());
  EXPECT_EQ(segment->GetSelectionState(), 0);
  std::vector<CSchObject*> parts = Shown(page->GetPartList());
  ASSERT_EQ(parts.size(), 2u);
  std::vector<CSchPoint> at;
  for (CSchObject* o : parts) at.push_back(*o->GetPosition());
  EXPECT_NE(std::find(at.begin(), at.end(), CSchPoint(100, 100)), at.end());
  EXPECT_NE(std::find(at.begin(), at.end(), CSchPoint(200, 100)), at.end()) << "only y changed";
  EXPECT_EQ(page->GetEditLevel(), 2) << "one undo step";
  EXPECT_EQ(Selected().size(), 2u);

  EXPECT_EQ(commands.OnUndo(context, 0), 0);
  EXPECT_EQ(*right->GetPosition(), CSchPoint(200, 150));
  EXPECT_EQ(page->GetEditLevel(), 1);
}

// A selected attribute text lines up with the objects, and may be the
// reference itself. The text is the REFDES of an unselected part at (300,
// 300) (or (50, 300)), at the part's origin; the selected parts stand at
// (100, 100) and (200, 150). Horizontal: the leftmost of the three gives
// the y (100, or the text's 300); everything else moves along y only.
TEST_F(EditCommands, AlignTakesTheSelectedAttributeTextsAlong) {
  struct Case {
    int ownerX;
    bool textIsReference;
  };
  for (const Case c : {Case{300, false}, Case{50, true}}) {
    SCOPED_TRACE(c.ownerX);
    context->selection.Clear();
    page = new CSchPage(&design, nullptr);
    AddTestPage(&design, page);
    Show(&design, page);
    CSchObject* left = PlacePart(100, 100);
    CSchObject* right = PlacePart(200, 150);
    CSchObject* owner = PlacePart(c.ownerX, 300);
    page->FlattenHistory();
    CAttribute* refdes = FindAttrById(owner->GetAttributes(), CAttribute::WK_REFDES, 0);
    ASSERT_NE(refdes, nullptr);
    auto textAt = [&](CSchObject* part) {
      CAttribute* a = FindAttrById(part->GetAttributes(), CAttribute::WK_REFDES, 0);
      CSchPoint at;
      a->GetPlacedPosition(&at, part->GetPosition(), part->GetSymbol()->GetOrigin(), 0, 0);
      return at;
    };
    // The test symbol's REFDES sits at the part's origin.
    const CSchPoint text = textAt(owner);
    ASSERT_EQ(text, CSchPoint(c.ownerX, 300));
    Select({right, left});
    context->selection.AddAttributeRecord(owner, refdes, nullptr);

    EXPECT_EQ(commands.OnAlignHorizontal(context), 0);
    const int lineY = c.textIsReference ? text.y : 100;
    std::vector<CSchPoint> at;
    for (CSchObject* o : Shown(page->GetPartList())) at.push_back(*o->GetPosition());
    EXPECT_NE(std::find(at.begin(), at.end(), CSchPoint(100, lineY)), at.end());
    EXPECT_NE(std::find(at.begin(), at.end(), CSchPoint(200, lineY)), at.end());
    EXPECT_NE(std::find(at.begin(), at.end(), CSchPoint(c.ownerX, 300)), at.end()) << "the text's owner stays";
    CSchObject* shownOwner = page->FindObjectById(owner->GetId());
    ASSERT_NE(shownOwner, nullptr);
    EXPECT_EQ(textAt(shownOwner), CSchPoint(text.x, lineY));
    EXPECT_EQ(context->selection.records.GetCount(), 1) << "the text stays selected";
    EXPECT_EQ(page->GetEditLevel(), 2) << "one undo step";
    EXPECT_EQ(commands.OnUndo(context, 0), 0);
    EXPECT_EQ(textAt(page->FindObjectById(owner->GetId())), text);
  }
}

// A selected label of a bus segment lines up where it is drawn: at its
// page position (20, 250), not shifted by the segment's start (300, 300).
// It is the leftmost item, so the part at (100, 100) moves to its y 250
// and the label stays.
TEST_F(EditCommands, AlignTakesASegmentsLabelWhereItIsDrawn) {
  auto* bus = new CBusSeg;
  bus->SetId(page->NextObjectId(), nullptr);
  CSchPoint a(300, 300);
  auto* segment = new CNamedConnPoint(&a);
  segment->SetEnd(CSchPoint(400, 300));
  segment->SetId(page->NextObjectId(), nullptr);
  auto* label = new CAttribute(CAttribute::WK_LABEL, "D[0:7]", 13);
  label->SetPosition(CSchPoint(20, 250));
  Append(segment->GetAttributes(), label);
  bus->AddSegment(segment);
  bus->AttachToPage(page, 0);
  CSchObject* part = PlacePart(100, 100);
  page->FlattenHistory();
  Select({part});
  context->selection.AddAttributeRecord(segment, label, nullptr);
  EXPECT_EQ(commands.OnAlignHorizontal(context), 0);
  std::vector<CSchPoint> at;
  for (CSchObject* o : Shown(page->GetPartList())) at.push_back(*o->GetPosition());
  EXPECT_EQ(at, std::vector<CSchPoint>{CSchPoint(100, 250)});
  ASSERT_EQ(context->selection.records.GetCount(), 1);
  CAttribute* shown = static_cast<CSelRecord*>(context->selection.records.GetHead()->data)->attribute;
  EXPECT_EQ(*shown->GetPosition(), CSchPoint(20, 250));
}

TEST_F(EditCommands, AlignVerticalMovesOnlyAlongX) {
  CSchObject* top = PlacePart(150, 100);
  CSchObject* lower = PlacePart(300, 200);
  page->FlattenHistory();
  Select({lower, top});
  EXPECT_EQ(commands.OnAlignVertical(context), 0);
  std::vector<CSchPoint> at;
  for (CSchObject* o : Shown(page->GetPartList())) at.push_back(*o->GetPosition());
  EXPECT_NE(std::find(at.begin(), at.end(), CSchPoint(150, 200)), at.end());
  EXPECT_NE(std::find(at.begin(), at.end(), CSchPoint(150, 100)), at.end());
}

// ---- graphics properties ----

TEST_F(EditCommands, GraphicsPropertiesChangesTheSelectedBoxesInOneUndoStep) {
  ScriptedDialogs dialogs;
  CCommandDialogs* previous = SetEditCommandDialogs(&dialogs);
  CSchObject* box = PlaceBox(100, 100);
  page->FlattenHistory();
  Select({box});
  EXPECT_EQ(commands.OnGraphicsProperties(context), 0);
  EXPECT_EQ(dialogs.asked, std::vector<std::string>{"158"});
  std::vector<CSchObject*> shown = Shown(page->GetGraphicList());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0], box);
  const CDisplayAttrs now = shown[0]->GetShapeItem()->GetEffectiveAttrs();
  EXPECT_EQ(now.m_lineColor, 0x0000FFu);
  EXPECT_EQ(now.m_fill, 1);
  EXPECT_EQ(page->GetEditLevel(), 2);
  EXPECT_EQ(Warnings("white outline"), 0);
  // Undo gives the box its old colour back.
  EXPECT_EQ(commands.OnUndo(context, 0), 0);
  EXPECT_EQ(Shown(page->GetGraphicList()), std::vector<CSchObject*>{box});
  EXPECT_NE(box->GetShapeItem()->GetEffectiveAttrs().m_lineColor, 0x0000FFu);

  // White lines are shown, then warned about.
  dialogs.lineColor = 0xFFFFFF;
  Select({box});
  EXPECT_EQ(commands.OnGraphicsProperties(context), 0);
  EXPECT_EQ(Warnings("Objects with white outline color will not \nshow when printed on monochrome printers"), 1);
  SetEditCommandDialogs(previous);
}

TEST_F(EditCommands, GraphicsPropertiesWantsOnlyGraphicsAndOneKindOfThem) {
  ScriptedDialogs dialogs;
  CCommandDialogs* previous = SetEditCommandDialogs(&dialogs);
  CSchObject* box = PlaceBox(100, 100);
  CSchObject* text = PlaceTextBox(200, 100);
  CSchObject* part = PlacePart(300, 100);
  page->FlattenHistory();

  // A part is no graphic.
  Select({box, part});
  EXPECT_EQ(commands.OnGraphicsProperties(context), 1);
  EXPECT_EQ(Warnings("You have to select some graphics to perform this operation."), 1);
  // A box and a text box: no dialog.
  context->selection.Clear();
  Select({box, text});
  EXPECT_EQ(commands.OnGraphicsProperties(context), 1);
  EXPECT_TRUE(dialogs.asked.empty());
  // Text boxes alone: the text dialog; a cancel changes nothing.
  context->selection.Clear();
  Select({text});
  dialogs.answer = false;
  EXPECT_EQ(commands.OnGraphicsProperties(context), 1);
  EXPECT_EQ(dialogs.asked, std::vector<std::string>{"159"});
  EXPECT_EQ(page->GetEditLevel(), 1);
  EXPECT_EQ(page->GetMaxLevel(), 1);
  SetEditCommandDialogs(previous);
}

// A double click on a selection of several graphics edits each one's
// properties in turn (the box the Graphics Properties dialog 158, the text
// box the Text Properties dialog 159), on edit copies; cancelled dialogs
// change nothing and ask no "Continue editing selected items?" between
// graphics.
TEST_F(EditCommands, ADoubleClickEditsTheGraphicsOfASelectionOneByOne) {
  schematic_test::CEditorSeams editor;  // the editor's tools behind the model
  ScriptedDialogs dialogs;
  CCommandDialogs* previous = SetEditCommandDialogs(&dialogs);
  CSchObject* box = PlaceBox(100, 100);
  CSchObject* text = PlaceTextBox(200, 100);
  page->FlattenHistory();
  Select({box, text});
  EXPECT_EQ(context->selection.EditEachItem(context->shownSchematic, context->currentPage), 1);
  EXPECT_EQ(dialogs.asked, (std::vector<std::string>{"158", "159"}));
  std::vector<CSchObject*> shown = Shown(page->GetGraphicList());
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), box), 0) << "the box is an edit copy now";
  EXPECT_EQ(std::count(shown.begin(), shown.end(), text), 0) << "the text box is an edit copy now";
  for (CSchObject* o : shown) {
    if (o->GetShapeItem()->GetItemKind() != ITEMKIND_TEXT) {
      EXPECT_EQ(o->GetShapeItem()->GetEffectiveAttrs().m_lineColor, 0x0000FFu);
    }
  }
  EXPECT_NE(box->GetShapeItem()->GetEffectiveAttrs().m_lineColor, 0x0000FFu) << "the original is kept for undo";

  context->selection.Clear();
  EXPECT_EQ(commands.OnUndo(context, 0), 0);
  dialogs.asked.clear();
  dialogs.answer = false;
  Select({box, text});
  const int level = page->GetEditLevel();
  EXPECT_EQ(context->selection.EditEachItem(context->shownSchematic, context->currentPage), 0);
  EXPECT_EQ(dialogs.asked, (std::vector<std::string>{"158", "159"}));
  EXPECT_EQ(page->GetEditLevel(), level);
  EXPECT_EQ(Shown(page->GetGraphicList()), (std::vector<CSchObject*>{box, text}));
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
  SetEditCommandDialogs(previous);
}

// ---- label ----

TEST_F(EditCommands, LabelWithAutomaticNumberingCountsUpFromTheLastLabel) {
  std::unique_ptr<CSymbol> global(MakeTestSymbol("GLOBAL", 'g', {}));
  AddTestPin(global.get(), "*", 0, 0);
  auto* a = new CPortInstance("GLOBAL", global.get(), "h", 100, 100, page->NextObjectId(), page);
  auto* b = new CPortInstance("GLOBAL", global.get(), "h", 200, 100, page->NextObjectId(), page);
  page->GetPortList()->AddTail(a);
  page->GetPortList()->AddTail(b);
  page->FlattenHistory();
  const int autoLabel = g_autoLabel.m_value;
  g_autoLabel.m_value = 1;
  context->shortText1 = "D9";
  Select({a, b});
  EXPECT_EQ(commands.OnLabel(context), 0);
  g_autoLabel.m_value = autoLabel;

  // "D9" labels the first, "D10" the second; "D11" is the next default.
  std::vector<std::string> labels;
  for (CSchObject* o : Shown(page->GetPortList())) {
    const char* v = GetAttrValueById(o->GetAttributes(), CAttribute::WK_LABEL);
    labels.push_back(v ? v : "(none)");
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"D9", "D10"}));
  EXPECT_EQ(context->shortText1, "D11");
  EXPECT_EQ(page->GetEditLevel(), 2) << "one undo step";
  EXPECT_EQ(Selected().size(), 2u);
  EXPECT_TRUE(page->IsModified());
}

// Relabelling a port that has a label: the edit copy takes a label of its
// own (the original keeps "OLD", which undo brings back), and a cancelled
// label dialog leaves the label and the history as they were.
TEST_F(EditCommands, RelabellingKeepsTheOldLabelForUndoAndACancelChangesNothing) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  std::unique_ptr<CSymbol> global(MakeTestSymbol("GLOBAL", 'g', {}));
  AddTestPin(global.get(), "*", 0, 0);
  auto* port = new CPortInstance("GLOBAL", global.get(), "h", 100, 100, page->NextObjectId(), page);
  page->GetPortList()->AddTail(port);
  Append(port->GetAttributes(), new CAttribute(CAttribute::WK_LABEL, "OLD", 13));
  page->FlattenHistory();
  auto labelOf = [&] {
    std::vector<CSchObject*> ports = Shown(page->GetPortList());
    const char* v = ports.size() == 1 ? GetAttrValueById(ports[0]->GetAttributes(), CAttribute::WK_LABEL) : nullptr;
    return std::string(v ? v : "(none)");
  };
  const int autoLabel = g_autoLabel.m_value;
  // Without automatic numbering the label dialog asks (here it is
  // cancelled).
  g_autoLabel.m_value = 0;
  Select({port});
  kstv::testdriver::QueueDialogScript(
      [](HWND h) { SendMessage(GetDlgItem(h, IDCANCEL), BM_CLICK, 0, 0); });
  EXPECT_EQ(commands.OnLabel(context), 1);
  EXPECT_EQ(labelOf(), "OLD");
  EXPECT_EQ(page->GetEditLevel(), 1);
  EXPECT_EQ(page->GetMaxLevel(), 1);

  g_autoLabel.m_value = 1;
  context->shortText1 = "NEW";
  EXPECT_EQ(commands.OnLabel(context), 0);
  g_autoLabel.m_value = autoLabel;
  EXPECT_EQ(labelOf(), "NEW");
  EXPECT_STREQ(GetAttrValueById(port->GetAttributes(), CAttribute::WK_LABEL), "OLD") << "the original's own label";
  EXPECT_EQ(commands.OnUndo(context, 0), 0);
  EXPECT_EQ(labelOf(), "OLD");
}

// Label on wire segments labels their nets, numbering on with autolabel,
// in one undo step: the first wire had the label "OLD", the second none.
// Undo gives both their labels back; without autolabel the label dialog
// (unanswered: cancelled) changes nothing.
TEST_F(EditCommands, LabelOnSegmentsLabelsTheirNetsInOneUndoStep) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  CWireSeg* first = PlaceWire(CSchPoint(100, 100), CSchPoint(200, 100));
  CWireSeg* second = PlaceWire(CSchPoint(100, 300), CSchPoint(200, 300));
  auto segmentOf = [](CSchObject* wire) {
    return static_cast<CConnPoint*>(static_cast<CNetObject*>(wire)->GetSegments()->GetHead()->data);
  };
  first->SetLabel(segmentOf(first), &design, page, "OLD");
  page->FlattenHistory();
  auto labels = [&] {
    std::vector<std::string> out;
    for (CSchObject* w : Shown(page->GetWireList())) {
      const char* v = static_cast<CNetObject*>(w)->GetLabel();
      out.push_back(v ? v : "(none)");
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  ASSERT_EQ(labels(), (std::vector<std::string>{"(none)", "OLD"}));
  Select({segmentOf(first), segmentOf(second)});
  EXPECT_EQ(context->selection.CanLabel(), 1) << "the menu offers Label for segments";
  const int autoLabel = g_autoLabel.m_value;
  g_autoLabel.m_value = 1;
  context->shortText1 = "D9";
  EXPECT_EQ(commands.OnLabel(context), 0);
  EXPECT_EQ(labels(), (std::vector<std::string>{"D10", "D9"}));
  EXPECT_EQ(context->shortText1, "D11");
  EXPECT_EQ(page->GetEditLevel(), 2) << "one undo step";
  EXPECT_TRUE(page->IsModified());
  EXPECT_EQ(commands.OnUndo(context, 0), 0);
  EXPECT_EQ(labels(), (std::vector<std::string>{"(none)", "OLD"}));

  g_autoLabel.m_value = 0;
  Select({segmentOf(Shown(page->GetWireList())[0])});
  kstv::testdriver::QueueDialogScript(
      [](HWND h) { SendMessage(GetDlgItem(h, IDCANCEL), BM_CLICK, 0, 0); });
  EXPECT_EQ(commands.OnLabel(context), 1);
  g_autoLabel.m_value = autoLabel;
  EXPECT_EQ(labels(), (std::vector<std::string>{"(none)", "OLD"}));
  EXPECT_EQ(page->GetEditLevel(), 1) << "the cancel left no undo step";
}

// ---- copy to clipboard, attributes ----

TEST_F(EditCommands, CopyToClipboardHandsTheSnappedBoxToTheDeviceAndLeavesTheProgramClipboard) {
  CSchObject* part = PlacePart(100, 100);
  page->FlattenHistory();
  Select({part});
  SetBox(CSchRect(92, 87, 153, 124));  // snapped: (90, 90) - (150, 120)
  EXPECT_EQ(commands.OnCopyToClipboard(context), 0);
  ASSERT_EQ(device->copied.size(), 1u);
  EXPECT_EQ(device->copied[0].left, 90);
  EXPECT_EQ(device->copied[0].top, 90);
  EXPECT_EQ(device->copied[0].right, 150);
  EXPECT_EQ(device->copied[0].bottom, 120);
  EXPECT_TRUE(GetProgramClipboard().IsEmpty()) << "the program clipboard is not involved";
  EXPECT_EQ(page->GetEditLevel(), 1);
}

// Views of a block: the views dialog (here its script) answers 0 for OK,
// which keeps the block's edit copy in one undo step; a cancel leaves no
// undo step and the page unchanged.
TEST_F(EditCommands, EditViewsKeepsAnAcceptedEditInOneUndoStepAndACancelLeavesNoTrace) {
  schematic_test::CEditorSeams editor;  // the editor's dialogs behind the model
  auto* block = new CBlockInstance;
  block->SetId(page->NextObjectId(), nullptr);
  block->AttachToPage(page, 0);
  page->FlattenHistory();
  struct Case {
    int answer;
    int level;
    bool modified;
    bool replaced;
  };
  for (const Case c : {Case{1, 1, false, false}, Case{0, 2, true, true}}) {
    SCOPED_TRACE(c.answer);
    Unmodified();
    context->selection.Clear();
    CSchObject* shown = Shown(page->GetPartList()).at(0);
    Select({shown});
    // The views list: Cancel (the editor's 1), or a view saved and OK (0).
    kstv::testdriver::QueueDialogScript([&](HWND h) {
      SetDlgItemText(h, 301, "DEFAULT");
      SetDlgItemText(h, 302, "child.sch");
      SendMessage(GetDlgItem(h, 501), BM_CLICK, 0, 0);
      SendMessage(GetDlgItem(h, c.answer == 1 ? IDCANCEL : IDOK), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(commands.OnEditViews(context), 0);
    EXPECT_EQ(page->GetEditLevel(), c.level);
    EXPECT_EQ(page->GetMaxLevel(), c.level);
    EXPECT_EQ(page->IsModified(), c.modified);
    ASSERT_EQ(Selected().size(), 1u);
    EXPECT_EQ(Selected()[0] != shown, c.replaced) << "the accepted edit copy takes the block's place";
    EXPECT_EQ(Shown(page->GetPartList()).size(), 1u);
  }
  EXPECT_EQ(commands.OnUndo(context, 0), 0);
  EXPECT_EQ(Shown(page->GetPartList()), std::vector<CSchObject*>{block});
}

TEST_F(EditCommands, AttributesOfSeveralObjectsAsksWhetherToEditThemAllAtOnce) {
  CSchObject* a = PlacePart(100, 100);
  CSchObject* b = PlacePart(200, 100);
  page->FlattenHistory();
  Select({a, b});
  kstv::testdriver::QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(commands.OnAttributes(context), 0);
  EXPECT_EQ(Warnings("Edit Attributes|Globally edit attributes of all selected items?"), 1);
  EXPECT_EQ(page->GetEditLevel(), 1);
  EXPECT_EQ(Selected().size(), 2u) << "a cancel ends the command";
}

// Undo and Redo take the edit window's hierarchy path (here inside block
// HB1) for the marker version they hide: a NODE marker on the wire OUT,
// changed in one edit to carry FUNCTION DB, hides that copy on Undo with
// the text "DB(HB1.OUT)" and the marker it replaced on Redo with
// "HB1.OUT" (the block's path text in front of the net's label).
TEST_F(EditCommands, UndoAndRedoGiveTheHiddenMarkerItsTextForTheWindowsHierarchyPath) {
  navigation::CHierNode node(nullptr);
  node.path.Append("HB1");
  window->SetHierNode(&node);
  CWireSeg* wire = PlaceWire(CSchPoint(100, 100), CSchPoint(200, 100));
  delete wire->SetLabel(static_cast<CConnPoint*>(wire->GetSegments()->GetHead()->data), &design, page, "OUT");
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("NODE", 'e', {{"MARKERTYPE", "NODE"}}, CSchRect(0, 0, 10, 10)));
  AddTestPin(symbol.get(), "1", 0, 0);
  auto* marker = new CMarker("NODE", symbol.get());
  marker->SetId(page->NextObjectId(), nullptr);
  const int delta[2] = {150, 100};
  marker->Move(delta);
  marker->AttachToPage(page, 0);
  CSchObject* copy = nullptr;
  {
    CPageEditScope scope(page);
    copy = marker->BeginEdit(page);
    ASSERT_NE(copy, nullptr);
    auto* function = new CAttribute("FUNCTION", "DB");
    function->SetAttrFlags(function->GetAttrFlags() | CAttribute::kInstance);
    Append(copy->GetAttributes(), function);
    scope.Accept();
  }
  auto probe = [](CSchObject* o) { return std::string(GetAttrValueById(o->GetAttributes(), CAttribute::WK_PROBEVAR)); };
  EXPECT_EQ(commands.OnUndo(context, 0), 0);
  EXPECT_EQ(probe(copy), "DB(HB1.OUT)");
  EXPECT_EQ(probe(marker), "");
  EXPECT_EQ(commands.OnRedo(context, 0), 0);
  EXPECT_EQ(probe(marker), "HB1.OUT");
  EXPECT_EQ(probe(copy), "DB(HB1.OUT)");
  window->SetHierNode(nullptr);
  page->Clear();
}


// Deleting a selected text is an edit like any other: it leaves an edit
// copy of its owner, so Undo gives the owner its text back and Redo takes
// it away again. Cases: a value of the part's own, and the label of a bus
// segment (the bus's name goes with it).
TEST_F(EditCommands, DeletingASelectedTextIsOneUndoStepAndUndoBringsItBack) {
  for (const bool onBus : {false, true}) {
    SCOPED_TRACE(onBus ? "bus label" : "part value");
    CSchObject* owner = nullptr;
    CAttribute* text = nullptr;
    CSchObject* net = nullptr;
    if (onBus) {
      auto* bus = new CBusSeg;
      bus->SetId(page->NextObjectId(), nullptr);
      CSchPoint a(300, 300);
      auto* segment = new CNamedConnPoint(&a);
      segment->SetEnd(CSchPoint(400, 300));
      segment->SetId(page->NextObjectId(), nullptr);
      text = new CAttribute(CAttribute::WK_LABEL, "D[0:7]", 13);
      text->SetPosition(CSchPoint(320, 298));
      Append(segment->GetAttributes(), text);
      bus->AddSegment(segment);
      bus->AttachToPage(page, 0);
      owner = segment;
      net = bus;
    } else {
      owner = PlacePart(100, 100);
      text = new CAttribute("TOL", "5%");
      text->SetAttrFlags(text->GetAttrFlags() | CAttribute::kInstance);
      Append(owner->GetAttributes(), text);
    }
    const std::uint32_t ownerId = owner->GetId();
    const std::string name = text->GetName();
    const std::string value = text->GetValue();
    page->FlattenHistory();
    const int level = page->GetEditLevel();
    auto valueNow = [&]() -> std::string {
      CSchObject* shown = page->FindObjectById(ownerId);
      if (!shown) return "(owner gone)";
      CAttribute* a = FindAttrByName(shown->GetAttributes(), name.c_str(), 0);
      return a ? a->GetValue() : "(none)";
    };
    context->selection.AddAttributeRecord(owner, text, nullptr);
    EXPECT_EQ(commands.DeleteSelection(context), 0);
    EXPECT_EQ(valueNow(), "(none)");
    EXPECT_EQ(page->GetEditLevel(), level + 1) << "one undo step";
    EXPECT_TRUE(page->IsModified());

    EXPECT_EQ(commands.OnUndo(context, 0), 0);
    EXPECT_EQ(page->GetEditLevel(), level);
    EXPECT_EQ(valueNow(), value) << "undo gives the text back";
    if (net) {
      CSchObject* shownNet = page->FindObjectById(net->GetId());
      ASSERT_NE(shownNet, nullptr);
      EXPECT_STREQ(GetAttrValueById(shownNet->GetAttributes(), CAttribute::WK_LABEL), "D[0:7]")
          << "and the bus its name";
    }
    EXPECT_EQ(commands.OnRedo(context, 0), 0);
    EXPECT_EQ(valueNow(), "(none)");
    EXPECT_EQ(commands.OnUndo(context, 0), 0);
    EXPECT_EQ(valueNow(), value);
    context->selection.DropAll();
    page->Clear();
  }
}


// In the open edit of page, segment's edit copy (in *copy) taken off the
// page as a deletion does: unselected, moved off, retired and kept among
// the page's edit copies (call through ASSERT_NO_FATAL_FAILURE).
void TakeOffThePage(CSchPage* page, CSchObject* segment, CSchObject** copy) {
  *copy = segment->BeginEdit(page);
  ASSERT_NE(*copy, nullptr);
  CSchObject* middle = *copy;
  const int none[2] = {0, 0};
  middle->SetSelectionState(0);
  middle->MoveOnPage(page, none, 0);
  middle->AddFlags(SCHOBJ_RETIRED);
  page->AddEditCopy(middle);
}

// The counterpart of segment s in page's open edit in *found: a copy, not
// s, with s's id and ends, not retired, in a net (call through
// ASSERT_NO_FATAL_FAILURE).
void FindCopiedCounterpart(CSchPage* page, CConnPoint* s, CSchObject** found) {
  *found = s->BeginEdit(page);
  ASSERT_NE(*found, nullptr);
  EXPECT_NE(*found, s);
  EXPECT_EQ((*found)->GetId(), s->GetId());
  EXPECT_EQ(*(*found)->GetPosition(), *s->GetPosition());
  EXPECT_EQ(static_cast<CConnPoint*>(*found)->GetEnd(), s->GetEnd());
  EXPECT_FALSE((*found)->GetFlags() & SCHOBJ_RETIRED);
  ASSERT_NE((*found)->GetOwnerNet(), nullptr);
}

// The straight wire (100,100)-(200,100)-(300,100)-(400,100) of three
// segments put on page, its history flattened: the wire; its segments, in
// order, in *segments.
CWireSeg* PlaceWireOfThree(CSchPage* page, std::vector<CWireConnPoint*>* segments) {
  auto* wire = new CWireSeg;
  wire->SetId(page->NextObjectId(), nullptr);
  for (int x = 100; x < 400; x += 100) {
    const CSchPoint a(x, 100);
    auto* s = new CWireConnPoint(&a);
    s->SetEnd(CSchPoint(x + 100, 100));
    s->SetId(page->NextObjectId(), nullptr);
    wire->AddSegment(s);
    segments->push_back(s);
  }
  wire->AttachToPage(page, 0);
  page->FlattenHistory();
  return wire;
}

// A bus segment looks for its counterpart in the open edit: in its bus's
// edit copy, else among the page's edit copies by id. A straight bus of
// three segments (100,300)-(200,300)-(300,300)-(400,300) loses its middle
// one: the halves meet no more, so one half becomes a new bus. Both outer
// segments are still found, in whichever bus holds them now, and the
// middle one, taken off the page, is given back as it is.
TEST_F(EditCommands, ABusSegmentFindsItsCounterpartAfterItsBusSplitInTheOpenEdit) {
  auto* bus = new CBusSeg;
  bus->SetId(page->NextObjectId(), nullptr);
  std::vector<CNamedConnPoint*> segments;
  for (int x = 100; x < 400; x += 100) {
    CSchPoint a(x, 300);
    auto* s = new CNamedConnPoint(&a);
    s->SetEnd(CSchPoint(x + 100, 300));
    s->SetId(page->NextObjectId(), nullptr);
    bus->AddSegment(s);
    segments.push_back(s);
  }
  bus->AttachToPage(page, 0);
  page->FlattenHistory();
  {
    CPageEditScope step(page);
    step.BeginLevel();
    ASSERT_NE(bus->BeginEdit(page), nullptr);
    CSchObject* middle = nullptr;
    ASSERT_NO_FATAL_FAILURE(TakeOffThePage(page, segments[1], &middle));

    std::vector<CSchObject*> owners;
    for (CNamedConnPoint* s : {segments[0], segments[2]}) {
      SCOPED_TRACE(s->GetPosition()->x);
      CSchObject* found = nullptr;
      ASSERT_NO_FATAL_FAILURE(FindCopiedCounterpart(page, s, &found));
      owners.push_back(found->GetOwnerNet());
    }
    if (owners.size() == 2) EXPECT_NE(owners[0], owners[1]) << "the bus split in two";
    EXPECT_EQ(segments[1]->BeginEdit(page), middle) << "taken off the page, given back as it is";
    step.Close();
  }
  page->Clear();
}


// A wire segment's counterpart in the open edit is the segment of its
// wire's edit copy, as for a bus segment: the wire is copied with it.
TEST_F(EditCommands, AWireSegmentsCounterpartIsTheSegmentOfItsWiresEditCopy) {
  CWireSeg* wire = PlaceWire(CSchPoint(100, 100), CSchPoint(200, 100));
  auto* segment = static_cast<CSchObject*>(wire->GetSegments()->GetHead()->data);
  page->FlattenHistory();
  {
    CPageEditScope step(page);
    step.BeginLevel();
    CSchObject* found = segment->BeginEdit(page);
    ASSERT_NE(found, nullptr);
    EXPECT_NE(found, segment);
    EXPECT_EQ(found->GetId(), segment->GetId());
    CSchObject* net = found->GetOwnerNet();
    ASSERT_NE(net, nullptr);
    EXPECT_NE(net, wire) << "the wire's edit copy holds it";
    EXPECT_EQ(net, wire->BeginEdit(page));
    EXPECT_EQ(segment->BeginEdit(page), found) << "asked again, the same one";
    step.Close();
  }
  page->Clear();
}


// A wire splits like a bus: a straight wire of three segments
// (100,100)-(200,100)-(300,100)-(400,100) loses its middle one in the open
// edit, and the first segment's half (the one reached from the removed
// segment's start) becomes a new wire. Each outer segment's counterpart is
// still found, the last in the wire's edit copy, the first in the new wire,
// and the middle one, taken off the page, is given back as it is.
TEST_F(EditCommands, AWireSegmentFindsItsCounterpartAfterItsWireSplitInTheOpenEdit) {
  std::vector<CWireConnPoint*> segments;
  CWireSeg* wire = PlaceWireOfThree(page, &segments);
  {
    CPageEditScope step(page);
    step.BeginLevel();
    CSchObject* wireCopy = wire->BeginEdit(page);
    ASSERT_NE(wireCopy, nullptr);
    CSchObject* middle = nullptr;
    ASSERT_NO_FATAL_FAILURE(TakeOffThePage(page, segments[1], &middle));

    std::vector<CSchObject*> owners;
    for (CWireConnPoint* s : {segments[0], segments[2]}) {
      SCOPED_TRACE(s->GetPosition()->x);
      CSchObject* found = nullptr;
      ASSERT_NO_FATAL_FAILURE(FindCopiedCounterpart(page, s, &found));
      EXPECT_NE(found->GetOwnerNet(), wire) << "never the wire of the level before";
      EXPECT_EQ(s->BeginEdit(page), found) << "asked again, the same one";
      owners.push_back(found->GetOwnerNet());
    }
    if (owners.size() == 2) {
      EXPECT_NE(owners[0], wireCopy) << "the first segment went with the new half";
      EXPECT_EQ(owners[1], wireCopy) << "the last stayed in the wire's edit copy";
    }
    EXPECT_EQ(segments[1]->BeginEdit(page), middle) << "taken off the page, given back as it is";
    step.Close();
  }
  page->Clear();
}

// Deleting two segments of the wire (100,100)-(200,100)-(300,100)-(400,100)
// in one step, in either order: when the middle one goes first, the first
// segment is by then on the new wire the split made, and goes all the same.
// Left is one wire of the last segment; Undo gives back the three.
TEST_F(EditCommands, DeletingTwoSegmentsOfAWireTakesBothWhateverTheSplitBetween) {
  for (const bool middleFirst : {true, false}) {
    SCOPED_TRACE(middleFirst ? "middle first" : "first segment first");
    std::vector<CWireConnPoint*> placed;
    PlaceWireOfThree(page, &placed);
    const std::vector<CSchObject*> segments(placed.begin(), placed.end());
    auto shownSegments = [&]() {
      std::vector<std::pair<CSchPoint, CSchPoint>> out;
      for (CSchObject* w : Shown(page->GetWireList()))
        for (CPtrDListNode* n = static_cast<CNetObject*>(w)->GetSegments()->GetHead(); n; n = n->next) {
          auto* s = static_cast<CConnPoint*>(n->data);
          if (!(s->GetFlags() & SCHOBJ_RETIRED)) out.emplace_back(s->GetStart(), s->GetEnd());
        }
      return out;
    };
    const std::vector<std::pair<CSchPoint, CSchPoint>> all = {{CSchPoint(100, 100), CSchPoint(200, 100)},
                                                              {CSchPoint(200, 100), CSchPoint(300, 100)},
                                                              {CSchPoint(300, 100), CSchPoint(400, 100)}};
    const std::vector<std::pair<CSchPoint, CSchPoint>> last = {all[2]};

    if (middleFirst)
      Select({segments[1], segments[0]});
    else
      Select({segments[0], segments[1]});
    EXPECT_EQ(commands.DeleteSelection(context), 0);
    EXPECT_EQ(Shown(page->GetWireList()).size(), 1u);
    EXPECT_EQ(shownSegments(), last);
    EXPECT_EQ(commands.OnUndo(context, 0), 0);
    EXPECT_EQ(Shown(page->GetWireList()).size(), 1u);
    EXPECT_EQ(shownSegments(), all);
    EXPECT_EQ(commands.OnRedo(context, 0), 0);
    EXPECT_EQ(shownSegments(), last);
    context->selection.DropAll();
    page->Clear();
  }
}


// Deleting the middle segment of a labelled bus splits it in two; the half
// that lost the label takes the bus's name again, so both halves are
// still D[0:7]. A straight bus (100,300)-(200,300)-(300,300)-(400,300)
// with its label on the last segment: the half the split makes a new bus
// of is the first segment's, which has no label. Undo gives back one bus.
TEST_F(EditCommands, DeletingTheMiddleOfALabelledBusKeepsItsNameOnBothHalves) {
  auto* bus = new CBusSeg;
  bus->SetId(page->NextObjectId(), nullptr);
  std::vector<CNamedConnPoint*> segments;
  for (int x = 100; x < 400; x += 100) {
    CSchPoint a(x, 300);
    auto* s = new CNamedConnPoint(&a);
    s->SetEnd(CSchPoint(x + 100, 300));
    s->SetId(page->NextObjectId(), nullptr);
    segments.push_back(s);
  }
  auto* label = new CAttribute(CAttribute::WK_LABEL, "D[0:7]", 13);
  label->SetPosition(CSchPoint(350, 298));
  Append(segments[2]->GetAttributes(), label);
  for (CNamedConnPoint* s : segments) bus->AddSegment(s);
  bus->AttachToPage(page, 0);
  page->FlattenHistory();
  ASSERT_STREQ(bus->GetLabel(), "D[0:7]");

  Select({segments[1]});
  EXPECT_EQ(commands.DeleteSelection(context), 0);
  std::vector<CSchObject*> buses = Shown(page->GetBusList());
  ASSERT_EQ(buses.size(), 2u) << "the bus split in two";
  for (CSchObject* o : buses) {
    auto* half = static_cast<CNetObject*>(o);
    CSchRect box;
    half->GetBounds(&box);
    SCOPED_TRACE(box.left);
    EXPECT_STREQ(half->GetLabel() ? half->GetLabel() : "", "D[0:7]");
  }
  EXPECT_EQ(commands.OnUndo(context, 0), 0);
  buses = Shown(page->GetBusList());
  ASSERT_EQ(buses.size(), 1u);
  EXPECT_EQ(static_cast<CNetObject*>(buses[0])->GetSegments()->GetCount(), 3);
  EXPECT_STREQ(static_cast<CNetObject*>(buses[0])->GetLabel(), "D[0:7]");
  page->Clear();
}

// A wire's label deleted as a selected text: the wire's edit copy loses
// it, Undo shows the wire that has it again and Redo takes it away. The
// label OUT sits on the wire's one segment (100,100)-(200,100).
TEST_F(EditCommands, DeletingAWiresSelectedLabelIsOneUndoStep) {
  auto* wire = new CWireSeg;
  wire->SetId(page->NextObjectId(), nullptr);
  const CSchPoint a(100, 100);
  auto* segment = new CWireConnPoint(&a);
  segment->SetEnd(CSchPoint(200, 100));
  segment->SetId(page->NextObjectId(), nullptr);
  auto* label = new CAttribute(CAttribute::WK_LABEL, "OUT", 13);
  label->SetPosition(CSchPoint(150, 98));
  Append(segment->GetAttributes(), label);
  wire->AddSegment(segment);
  wire->AttachToPage(page, 0);
  ASSERT_STREQ(wire->GetLabel(), "OUT");
  page->FlattenHistory();
  const int level = page->GetEditLevel();
  auto shownLabel = [&]() -> std::string {
    std::vector<CSchObject*> wires = Shown(page->GetWireList());
    if (wires.size() != 1) return "(" + std::to_string(wires.size()) + " wires)";
    const char* v = static_cast<CNetObject*>(wires[0])->GetLabel();
    return v ? v : "";
  };
  context->selection.AddAttributeRecord(segment, label, nullptr);
  EXPECT_EQ(commands.DeleteSelection(context), 0);
  EXPECT_EQ(page->GetEditLevel(), level + 1) << "one undo step";
  EXPECT_EQ(shownLabel(), "");
  EXPECT_TRUE(page->IsModified());
  EXPECT_EQ(commands.OnUndo(context, 0), 0);
  EXPECT_EQ(page->GetEditLevel(), level);
  EXPECT_EQ(shownLabel(), "OUT");
  EXPECT_EQ(Shown(page->GetWireList()), std::vector<CSchObject*>{wire});
  EXPECT_EQ(commands.OnRedo(context, 0), 0);
  EXPECT_EQ(shownLabel(), "");
  context->selection.DropAll();
  page->Clear();
}

// A segment (from)-(to) labelled name (its label 2 right of and 20 below
// from) put on page, where it makes its bus and meets the buses it touches
// as a drawn segment does: the segment; its label in *label when asked.
CNamedConnPoint* PlaceLabelledBusSegment(CSchPage* page, CSchPoint from, CSchPoint to, const char* name,
                                         CAttribute** label = nullptr) {
  auto* s = new CNamedConnPoint(&from);
  s->SetEnd(to);
  auto* attribute = new CAttribute(CAttribute::WK_LABEL, name, 13);
  attribute->SetPosition(CSchPoint(from.x + 2, from.y + 20));
  Append(s->GetAttributes(), attribute);
  s->AttachToPage(page, 0);
  if (label) *label = attribute;
  return s;
}

// A bus whose label is deleted has no name of its own any more, so it is
// merged with the bus it touches, whatever that one is called; whichever
// holds the smaller id takes the other in. Bus A[0:3] ends at (200,300) on
// the end of bus B[0:3] (200,300)-(300,300): while both are named they stay
// apart. Deleting A[0:3] leaves one bus named B[0:3]. From (200,200) the
// two segments make a corner and both stay; from (100,300) they are
// collinear and meet alone, so the merged bus joins them into one segment
// (the net's rule for two collinear segments meeting at a point). Undo
// gives back the two buses with their names, redo the one, and undo the
// two again.
TEST_F(EditCommands, DeletingABussLabelMergesItWithTheBusItTouches) {
  struct Case {
    const char* why;
    CSchPoint aStart;
    bool aFirst;  // bus A is made first and has the smaller id
    int mergedSegments;
  } cases[] = {
      {"corner, the bus losing its label has the smaller id", CSchPoint(200, 200), true, 2},
      {"corner, it has the larger id", CSchPoint(200, 200), false, 2},
      {"straight on, the smaller id", CSchPoint(100, 300), true, 1},
      {"straight on, the larger id", CSchPoint(100, 300), false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A labelled segment put on the page makes its bus and meets the
    // other one as a drawn segment does.
    auto makeBus = [&](CSchPoint from, CSchPoint to, const char* name) {
      CAttribute* label = nullptr;
      CNamedConnPoint* s = PlaceLabelledBusSegment(page, from, to, name, &label);
      return std::pair<CNamedConnPoint*, CAttribute*>(s, label);
    };
    std::pair<CNamedConnPoint*, CAttribute*> a;
    if (c.aFirst) a = makeBus(c.aStart, CSchPoint(200, 300), "A[0:3]");
    makeBus(CSchPoint(200, 300), CSchPoint(300, 300), "B[0:3]");
    if (!c.aFirst) a = makeBus(c.aStart, CSchPoint(200, 300), "A[0:3]");
    page->FlattenHistory();
    auto names = [&] {
      std::vector<std::string> out;
      for (CSchObject* o : Shown(page->GetBusList())) {
        auto* bus = static_cast<CNetObject*>(o);
        out.push_back(std::string(bus->GetLabel() ? bus->GetLabel() : "") + "/" +
                      std::to_string(bus->GetSegments()->GetCount()));
      }
      std::sort(out.begin(), out.end());
      return out;
    };
    const std::vector<std::string> apart{"A[0:3]/1", "B[0:3]/1"};
    const std::vector<std::string> merged{"B[0:3]/" + std::to_string(c.mergedSegments)};
    ASSERT_EQ(names(), apart);
    ASSERT_EQ(page->Verify(0), 1);

    context->selection.AddAttributeRecord(a.first, a.second, nullptr);
    EXPECT_EQ(commands.DeleteSelection(context), 0);
    EXPECT_EQ(names(), merged);
    EXPECT_EQ(page->Verify(0), 1);
    EXPECT_EQ(commands.OnUndo(context, 0), 0);
    EXPECT_EQ(names(), apart);
    EXPECT_EQ(page->Verify(0), 1);
    EXPECT_EQ(commands.OnRedo(context, 0), 0);
    EXPECT_EQ(names(), merged);
    EXPECT_EQ(page->Verify(0), 1);
    EXPECT_EQ(commands.OnUndo(context, 0), 0);
    EXPECT_EQ(names(), apart);
    EXPECT_EQ(page->Verify(0), 1);
    context->selection.DropAll();
    page->Clear();
  }
}

// A selected wire segment turned or mirrored over the pin of a part that
// stays where it is is split at the pin: both pieces are the turned
// segment, so both stay selected. Expected pieces by hand: Rotate turns
// about the box middle (130, 100), (x, y) to (130 + (y - 100),
// 100 + (130 - x)), so (100,100)-(160,100) becomes (130,130)-(130,70),
// through the pin at (130,110); Flip mirrors about x = 120 (the middle of
// the box 100..140), so (100,80)-(100,140) becomes (140,80)-(140,140),
// through the pin at (140,110).
TEST_F(EditCommands, ASelectedSegmentTurnedOverAPinIsSplitAndBothPiecesStaySelected) {
  struct Case {
    bool rotate;
    CSchPoint a, b;
    CSchRect box;
    CSchPoint part;  // its first pin
    std::vector<std::string> pieces;
  };
  const std::vector<Case> cases = {
      {true, {100, 100}, {160, 100}, CSchRect(100, 90, 160, 110), {130, 110}, {"(130,110)-(130,130)", "(130,70)-(130,110)"}},
      {false, {100, 80}, {100, 140}, CSchRect(100, 80, 140, 140), {140, 110}, {"(140,110)-(140,140)", "(140,80)-(140,110)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotate ? "rotate" : "flip");
    CWireSeg* wire = PlaceWire(c.a, c.b);
    PlacePart(c.part.x, c.part.y);
    page->FlattenHistory();
    Select({static_cast<CSchObject*>(wire->GetSegments()->GetHead()->data)});
    SetBox(c.box);
    EXPECT_EQ(c.rotate ? commands.OnRotate(context) : commands.OnFlip(context), 0);
    EXPECT_EQ(net_listing::SegmentTexts(page->GetWireList()), c.pieces);
    std::vector<std::string> selected;
    for (CSchObject* o : Selected()) {
      auto* s = dynamic_cast<CConnPoint*>(o);
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(o->GetSelectionState(), 1);
      EXPECT_EQ(o->GetFlags() & SCHOBJ_RETIRED, 0u);
      // Ends in ascending order, as the page's listing gives them.
      CSchPoint from = s->GetStart(), to = s->GetEnd();
      if (to.x < from.x || (to.x == from.x && to.y < from.y)) std::swap(from, to);
      CWireConnPoint ordered(&from);
      ordered.SetEnd(to);
      selected.push_back(net_listing::SegmentText(&ordered));
    }
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, c.pieces);
    EXPECT_EQ(page->GetEditCopyList()->GetCount(), 0);
    EXPECT_EQ(page->Verify(0), 1);
    context->selection.DropAll();
    page->Clear();
  }
}

// Labelling a bus segment with the name of the bus it touches joins the
// two buses. Where the segment runs straight on into the other bus the
// join takes it into that bus's segment: the label still counts as given,
// the joined segment is selected and the edit is one undo step. At a
// corner the segment stays a segment of the joined bus. (The next default
// stays "B[0:3]": a range is no index that numbering can step.)
TEST_F(EditCommands, ALabelThatJoinsTheSegmentToTheBusItTouchesIsOneUndoStep) {
  struct Case {
    const char* why;
    CSchPoint aStart;
    std::vector<std::string> joined;  // the segments of the joined bus
    std::string selected;
  } cases[] = {
      {"straight on", CSchPoint(100, 300), {"(100,300)-(300,300)"}, "(100,300)-(300,300)"},
      {"corner", CSchPoint(200, 200), {"(200,200)-(200,300)", "(200,300)-(300,300)"}, "(200,200)-(200,300)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    CNamedConnPoint* a = PlaceLabelledBusSegment(page, c.aStart, CSchPoint(200, 300), "A[0:3]");
    PlaceLabelledBusSegment(page, CSchPoint(200, 300), CSchPoint(300, 300), "B[0:3]");
    page->FlattenHistory();
    page->ReleaseWorkSet();  // as every command before this one leaves it
    auto buses = [&] {
      std::vector<std::string> out;
      for (CSchObject* o : Shown(page->GetBusList())) {
        auto* bus = static_cast<CNetObject*>(o);
        std::string text = bus->GetLabel() ? bus->GetLabel() : "";
        for (CPtrDListNode* n = bus->GetSegments()->GetHead(); n; n = n->next) {
          auto* s = static_cast<CConnPoint*>(n->data);
          if (!(s->GetFlags() & SCHOBJ_RETIRED)) text += " " + net_listing::SegmentText(s);
        }
        out.push_back(text);
      }
      std::sort(out.begin(), out.end());
      return out;
    };
    const std::vector<std::string> apart = buses();
    ASSERT_EQ(apart.size(), 2u);
    Select({a});
    const int autoLabel = g_autoLabel.m_value;
    g_autoLabel.m_value = 1;
    context->shortText1 = "B[0:3]";
    EXPECT_EQ(commands.OnLabel(context), 0);
    g_autoLabel.m_value = autoLabel;
    std::string joined = "B[0:3]";
    for (const std::string& s : c.joined) joined += " " + s;
    EXPECT_EQ(buses(), std::vector<std::string>{joined});
    std::vector<std::string> selected;
    for (CSchObject* o : Selected()) {
      EXPECT_EQ(o->GetSelectionState(), 1);
      EXPECT_EQ(o->GetFlags() & SCHOBJ_RETIRED, 0u);
      if (auto* s = dynamic_cast<CConnPoint*>(o)) selected.push_back(net_listing::SegmentText(s));
    }
    EXPECT_EQ(selected, std::vector<std::string>{c.selected});
    EXPECT_EQ(context->shortText1, "B[0:3]");
    EXPECT_EQ(page->GetEditLevel(), 2) << "one undo step";
    EXPECT_EQ(page->GetEditCopyList()->GetCount(), 0);
    EXPECT_EQ(page->Verify(0), 1);
    EXPECT_EQ(commands.OnUndo(context, 0), 0);
    EXPECT_EQ(buses(), apart);
    EXPECT_EQ(page->Verify(0), 1);
    context->selection.DropAll();
    page->Clear();
  }
}

}  // namespace edit_commands_test
}  // namespace
