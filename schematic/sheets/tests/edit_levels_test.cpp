// Edit levels, undo, redo, cancel and flatten on a page of placed graphics
// (boxes). The page's records are written through the objects' own writers
// in the page's current state; expected texts are the box records reasoned
// by hand ("r <id> r 0 x1 y1 x2 y2").
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "schematic/design/target_record.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/bus_segment.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/junction.h"
#include "schematic/sheets/edit_levels.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/placed_graphic.h"
#include "schematic/sheets/port_instance.h"
#include "schematic/sheets/tests/instance_test_support.h"
#include "schematic/sheets/wire.h"

namespace {
namespace edit_levels_test {

using kstv::testing::TestDir;

// The graphics the page shows now, written as the page block writes them.
std::string Records(CSchPage& page) {
  static const TestDir t;  // one scratch directory for the whole run
  {
    CManagedFile out(CPathName(t.win("out.txt").c_str()), "wb");
    CObjFilterIter it(page.GetGraphicList(), 1);
    for (CSchObject* o = it.First(); o; o = it.Next()) EXPECT_EQ(o->Write(&out), 0);
  }
  return t.exists("out.txt") ? t.read("out.txt") : std::string();
}

// The visible graphic of that id, null when none.
CSchObject* Visible(CSchPage& page, unsigned long id) {
  CObjFilterIter it(page.GetGraphicList(), 1);
  for (CSchObject* o = it.First(); o; o = it.Next())
    if (o->GetId() == id) return o;
  return nullptr;
}

// The edits of the tests, each in its own scope; accept false cancels.
CSchObject* AddBox(CSchPage& page, int x, int y, bool accept = true) {
  CPageEditScope scope(&page);
  scope.BeginLevel();
  CBoxItem box(x, y, x + 10, y + 10, DE_ANN_GRAPHICS);
  auto* g = new CPlacedGraphic(&box);
  g->AttachToPage(&page, 0);
  page.AddEditCopy(g);
  if (accept) scope.Accept();
  return g;
}

void MoveBox(CSchPage& page, unsigned long id, int dx, int dy, bool accept = true) {
  CPageEditScope scope(&page);
  CSchObject* copy = Visible(page, id)->BeginEdit(&page);
  ASSERT_NE(copy, nullptr);
  const int delta[2] = {dx, dy};
  copy->Move(delta);
  if (accept) scope.Accept();
}

void DeleteBox(CSchPage& page, unsigned long id, bool accept = true) {
  CPageEditScope scope(&page);
  scope.BeginLevel();
  CSchObject* o = Visible(page, id);
  ASSERT_NE(page.GetSnapshot(o), nullptr);
  o->AddFlags(SCHOBJ_SUPERSEDED);
  if (accept) scope.Accept();
}

// Undo or redo as the view commands do: step, then release the work set.
int UndoStep(CSchPage& page) {
  const int r = page.Undo(nullptr);
  page.ReleaseWorkSet();
  return r;
}
int RedoStep(CSchPage& page) {
  const int r = page.Redo(nullptr);
  page.ReleaseWorkSet();
  return r;
}

TEST(EditLevels, UndoRedoAndCancelOfOneBox) {
  CSchPage page;
  // Undo on a fresh page: nothing, level 1.
  EXPECT_EQ(UndoStep(page), 0);
  EXPECT_EQ(RedoStep(page), 0);
  EXPECT_EQ(page.GetEditLevel(), 1);

  CSchObject* box = AddBox(page, 0, 0);
  const unsigned long id = box->GetId();
  const std::string added = "r " + std::to_string(id) + " r 0 0 0 10 10\n";
  EXPECT_EQ(page.GetEditLevel(), 2);
  EXPECT_EQ(Records(page), added);

  MoveBox(page, id, 5, 5);
  const std::string moved = "r " + std::to_string(id) + " r 0 5 5 15 15\n";
  EXPECT_EQ(page.GetEditLevel(), 3);
  EXPECT_EQ(page.GetMaxLevel(), 3);
  EXPECT_EQ(Records(page), moved);
  EXPECT_TRUE(box->GetFlags() & SCHOBJ_SUPERSEDED);

  // Undo restores the earlier version's visibility; redo hides it again.
  EXPECT_EQ(UndoStep(page), 1);
  EXPECT_EQ(page.GetEditLevel(), 2);
  EXPECT_EQ(Records(page), added);
  EXPECT_FALSE(box->GetFlags() & SCHOBJ_SUPERSEDED);
  EXPECT_EQ(RedoStep(page), 1);
  EXPECT_EQ(Records(page), moved);
  EXPECT_EQ(RedoStep(page), 0);

  // A cancelled move withdraws its copy and brings the level back.
  MoveBox(page, id, 100, 0, false);
  EXPECT_EQ(page.GetEditLevel(), 3);
  EXPECT_EQ(Records(page), moved);
  EXPECT_EQ(page.GetGraphicList()->GetCount(), 2);  // both versions, no withdrawn copy
  EXPECT_EQ(page.Verify(0), 1);

  // Two undos reach the empty page; a third finds nothing.
  EXPECT_EQ(UndoStep(page), 1);
  EXPECT_EQ(UndoStep(page), 1);
  EXPECT_EQ(Records(page), "");
  EXPECT_EQ(UndoStep(page), 0);
  EXPECT_EQ(page.GetEditLevel(), 1);
}

TEST(EditLevels, NewEditAfterUndoDropsRedoAndOneObjectChangedTwiceMakesOneCopy) {
  CSchPage page;
  const unsigned long id = AddBox(page, 0, 0)->GetId();
  MoveBox(page, id, 5, 0);
  EXPECT_EQ(UndoStep(page), 1);
  EXPECT_EQ(page.GetMaxLevel(), 3);
  // The new edit starts level 3 again: the undone move is gone.
  {
    CPageEditScope scope(&page);
    CSchObject* original = Visible(page, id);
    CSchObject* first = original->BeginEdit(&page);
    ASSERT_NE(first, nullptr);
    // The second request finds the first copy by id.
    EXPECT_EQ(original->BeginEdit(&page), first);
    EXPECT_EQ(page.GetEditCopyList()->GetCount(), 1);
    const int delta[2] = {0, 7};
    first->Move(delta);
    scope.Accept();
  }
  EXPECT_EQ(page.GetEditLevel(), 3);
  EXPECT_EQ(page.GetMaxLevel(), 3);
  EXPECT_EQ(page.GetGraphicList()->GetCount(), 2);
  EXPECT_EQ(Records(page), "r " + std::to_string(id) + " r 0 0 7 10 17\n");
  EXPECT_EQ(RedoStep(page), 0);
}

TEST(EditLevels, AcceptedEditThatChangesNothingKeepsTheLevel) {
  CSchPage page;
  AddBox(page, 0, 0);
  {
    CPageEditScope scope(&page);
    scope.Accept();
  }
  EXPECT_EQ(page.GetEditLevel(), 2);
  EXPECT_EQ(page.GetMaxLevel(), 2);
  EXPECT_EQ(page.IsEditOpen(), 0);
}

TEST(EditLevels, NestedScopesOnlyTheOutermostCloses) {
  CSchPage page;
  const unsigned long id = AddBox(page, 0, 0)->GetId();
  {
    CPageEditScope outer(&page);
    {
      // A command calling a command: the inner scope must not end the edit.
      CPageEditScope inner(&page);
      inner.BeginLevel();
      inner.Accept();
    }
    EXPECT_EQ(page.IsEditOpen(), 1);
    EXPECT_EQ(page.IsLevelStarted(), 1);
    CSchObject* copy = Visible(page, id)->BeginEdit(&page);
    const int delta[2] = {1, 1};
    copy->Move(delta);
    // Not accepted: the whole edit goes.
  }
  EXPECT_EQ(page.IsEditOpen(), 0);
  EXPECT_EQ(page.GetEditLevel(), 2);
  EXPECT_EQ(Records(page), "r " + std::to_string(id) + " r 0 0 0 10 10\n");
}

TEST(EditLevels, DeleteUndoRedoAndFlatten) {
  CSchPage page;
  const unsigned long a = AddBox(page, 0, 0)->GetId();
  const unsigned long b = AddBox(page, 20, 0)->GetId();
  const std::string both = Records(page);
  DeleteBox(page, a);
  EXPECT_EQ(Records(page), "r " + std::to_string(b) + " r 0 20 0 30 10\n");
  EXPECT_EQ(UndoStep(page), 1);
  EXPECT_EQ(Records(page), both);
  EXPECT_EQ(RedoStep(page), 1);
  EXPECT_EQ(Records(page), "r " + std::to_string(b) + " r 0 20 0 30 10\n");
  MoveBox(page, b, 0, 5);
  const std::string before = Records(page);

  // Flatten: the superseded versions go, everything is stamped 1.
  EXPECT_EQ(page.FlattenHistory(), 0);
  EXPECT_EQ(page.GetEditLevel(), 1);
  EXPECT_EQ(page.GetMaxLevel(), 1);
  EXPECT_EQ(Records(page), before);
  for (CPtrDListNode* n = page.GetGraphicList()->GetHead(); n; n = n->next) {
    auto* o = static_cast<CSchObject*>(n->data);
    EXPECT_EQ(o->GetEditStamp(), 1);
    EXPECT_FALSE(o->HasLink());
  }
  EXPECT_EQ(UndoStep(page), 0);
  EXPECT_EQ(page.Verify(0), 1);
}

// Random edits, undos, redos and cancels: the page stays consistent and
// every level shows what it showed when it was last reached by an edit.
TEST(EditLevels, RandomSequencesRestoreEveryLevelByteForByte) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    CSchPage page;
    std::map<int, std::string> atLevel{{1, ""}};
    for (int step = 0; step < 30; ++step) {
      std::vector<unsigned long> ids;
      CObjFilterIter it(page.GetGraphicList(), 1);
      for (CSchObject* o = it.First(); o; o = it.Next()) ids.push_back(o->GetId());
      const int action = static_cast<int>(rng() % 6);
      const bool cancel = rng() % 5 == 0;
      const std::string shownBefore = Records(page);
      const int levelBefore = page.GetEditLevel();
      bool edited = false;
      if (action == 0 || ids.empty()) {
        AddBox(page, static_cast<int>(rng() % 100), static_cast<int>(rng() % 100), !cancel);
        edited = true;
      } else if (action == 1) {
        MoveBox(page, ids[rng() % ids.size()], 10, -10, !cancel);
        edited = true;
      } else if (action == 2) {
        DeleteBox(page, ids[rng() % ids.size()], !cancel);
        edited = true;
      } else if (action == 3 || action == 4) {
        if (UndoStep(page)) {
          ASSERT_EQ(Records(page), atLevel[page.GetEditLevel()]);
        } else {
          EXPECT_EQ(page.GetEditLevel(), 1);
        }
      } else {
        if (RedoStep(page)) {
          ASSERT_EQ(Records(page), atLevel[page.GetEditLevel()]);
        }
      }
      if (edited && cancel) {
        ASSERT_EQ(page.GetEditLevel(), levelBefore);
        ASSERT_EQ(Records(page), shownBefore);
      } else if (edited) {
        ASSERT_EQ(page.GetEditLevel(), levelBefore + 1);
        ASSERT_EQ(page.GetMaxLevel(), page.GetEditLevel());
        atLevel[page.GetEditLevel()] = Records(page);
      }
      ASSERT_EQ(page.Verify(0), 1);
      ASSERT_EQ(page.GetEditCopyList()->GetCount(), 0);
    }
    // Undo all the way down, then redo all the way up.
    while (UndoStep(page)) ASSERT_EQ(Records(page), atLevel[page.GetEditLevel()]);
    EXPECT_EQ(Records(page), "");
    while (RedoStep(page)) ASSERT_EQ(Records(page), atLevel[page.GetEditLevel()]);
    EXPECT_EQ(page.GetEditLevel(), page.GetMaxLevel());
  }
}

// The same on a page of parts, ports and graphics, compared through the
// page block writer: after every step the page is consistent, and each
// undo or redo to level L writes the block that was written when an edit
// last reached L.
class BlockHistory {
 public:
  BlockHistory() : page(&design) {
    resistor.reset(MakeTestSymbol("RES", 'p', {{"REFDES", "R?"}}));
    AddTestPin(resistor.get(), "1", 0, 0);
    AddTestPin(resistor.get(), "2", 40, 0);
    global.reset(MakeTestSymbol("GLOBAL", 'g', {}));
    AddTestPin(global.get(), "*", 0, 0);
    AddTestPage(&design, &page);
  }
  std::string Block() {
    static const TestDir t;
    {
      CManagedFile out(CPathName(t.win("block.txt").c_str()), "wb");
      EXPECT_EQ(page.WriteBlock(&out, nullptr), 0);
    }
    return t.read("block.txt");
  }
  // Every visible part, port and graphic.
  std::vector<CSchObject*> Objects() {
    std::vector<CSchObject*> out;
    for (CPageObjList* list : {page.GetPartList(), page.GetPortList(), page.GetGraphicList()}) {
      CObjFilterIter it(list, 1);
      for (CSchObject* o = it.First(); o; o = it.Next()) out.push_back(o);
    }
    return out;
  }
  // A new part or port (as the placing tools make it) under its own edit.
  void Place(int kind, int x, int y, bool accept) {
    CPageEditScope scope(&page);
    scope.BeginLevel();
    CSchObject* o = nullptr;
    const unsigned long id = page.NextObjectId();
    if (kind == 0) {
      o = new CPartInstance("RES", resistor.get(), "h", x, y, id, &page);
    } else {
      o = new CPortInstance("GLOBAL", global.get(), "h", x, y, id, &page);
    }
    instance_test_support::ReadEmptyRecord(o, kind == 0 ? "part" : "port");
    if (kind == 1) Append(o->GetAttributes(), new CAttribute(CAttribute::WK_LABEL, ("N" + std::to_string(id)).c_str(), 13));
    o->AttachToPage(&page, 0);
    page.SetCurrentLevel(o);
    page.AddEditCopy(o);
    if (accept) scope.Accept();
  }
  void Move(CSchObject* o, bool accept) {
    CPageEditScope scope(&page);
    CSchObject* copy = o->BeginEdit(&page);
    ASSERT_NE(copy, nullptr);
    const int delta[2] = {10, -10};
    copy->Move(delta);
    if (accept) scope.Accept();
  }
  void Delete(CSchObject* o, bool accept) {
    CPageEditScope scope(&page);
    scope.BeginLevel();
    ASSERT_NE(page.GetSnapshot(o), nullptr);
    o->AddFlags(SCHOBJ_SUPERSEDED);
    if (accept) scope.Accept();
  }
  std::unique_ptr<CSymbol> resistor, global;
  TestSchematic design;
  CSchPage page;
};

TEST(EditLevels, RandomEditsOfPartsPortsAndGraphicsRestoreTheBlockOfEveryLevel) {
  bool sawPart = false, sawPort = false;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    BlockHistory h;
    std::map<int, std::string> atLevel{{1, h.Block()}};
    for (int step = 0; step < 40; ++step) {
      const std::vector<CSchObject*> objects = h.Objects();
      const int action = static_cast<int>(rng() % 7);
      const bool cancel = rng() % 5 == 0;
      const std::string before = h.Block();
      const int levelBefore = h.page.GetEditLevel();
      bool edited = true;
      // Places on a grid of 100: pins of different objects never meet.
      const int x = static_cast<int>(rng() % 10) * 100, y = static_cast<int>(rng() % 10) * 100;
      if (action == 0 || objects.empty()) {
        h.Place(static_cast<int>(rng() % 2), x, y, !cancel);
      } else if (action == 1) {
        AddBox(h.page, x, y, !cancel);
      } else if (action == 2) {
        h.Move(objects[rng() % objects.size()], !cancel);
      } else if (action == 3) {
        h.Delete(objects[rng() % objects.size()], !cancel);
      } else {
        edited = false;
        const bool undo = action != 6;
        if (undo ? UndoStep(h.page) : RedoStep(h.page)) {
          ASSERT_EQ(h.Block(), atLevel[h.page.GetEditLevel()]);
        }
      }
      if (edited && cancel) {
        ASSERT_EQ(h.page.GetEditLevel(), levelBefore);
        ASSERT_EQ(h.Block(), before);
      } else if (edited) {
        ASSERT_EQ(h.page.GetEditLevel(), levelBefore + 1);
        atLevel[h.page.GetEditLevel()] = h.Block();
        sawPart = sawPart || atLevel[h.page.GetEditLevel()].find("\npart ") != std::string::npos;
        sawPort = sawPort || atLevel[h.page.GetEditLevel()].find("\nport ") != std::string::npos;
      }
      ASSERT_EQ(h.page.Verify(0), 1);
      ASSERT_EQ(h.page.GetEditCopyList()->GetCount(), 0);
    }
    while (UndoStep(h.page)) ASSERT_EQ(h.Block(), atLevel[h.page.GetEditLevel()]);
    EXPECT_EQ(h.Block(), atLevel[1]);
    while (RedoStep(h.page)) ASSERT_EQ(h.Block(), atLevel[h.page.GetEditLevel()]);
    // Flattened, the page writes what it shows and undo finds nothing.
    const std::string shown = h.Block();
    h.page.FlattenHistory();
    EXPECT_EQ(h.Block(), shown);
    EXPECT_EQ(UndoStep(h.page), 0);
  }
  EXPECT_TRUE(sawPart && sawPort) << "the blocks compared held parts and ports";
}

// A wire without segments, current at the page's level.
CWireSeg* EmptyWire(CSchPage& page) {
  auto* w = new CWireSeg;
  w->SetId(page.NextObjectId(), nullptr);
  page.GetWireList()->AddTail(w);
  page.SetCurrentLevel(w);
  return w;
}

// A junction on the page where w meets itself (a dot of a tee), which w keeps.
CJunction* DotOfItself(CSchPage& page, CSchObject* w, const CSchPoint& p) {
  auto* j = new CJunction;
  j->SetPosition(p);
  j->SetEnd(0, w, -1, -1);
  j->SetEnd(1, w, -1, -1);
  w->AddConnection(j);
  j->AttachToPage(&page, 0);
  return j;
}

// A net made from two (a merge) undoes itself: both nets it replaced show
// again, not only its first link; redo hides both again.
TEST(EditLevels, UndoOfAMergedNetShowsEveryNetItReplaced) {
  CSchPage page;
  auto visible = [&page] {
    std::vector<CSchObject*> out;
    CObjFilterIter it(page.GetWireList(), 1);
    for (CSchObject* o = it.First(); o; o = it.Next()) out.push_back(o);
    return out;
  };
  CWireSeg* nets[2] = {EmptyWire(page), EmptyWire(page)};
  CWireSeg* merged = new CWireSeg;
  {
    CPageEditScope scope(&page);
    scope.BeginLevel();
    merged->SetId(page.NextObjectId(), nullptr);
    for (CWireSeg* n : nets) {
      ASSERT_EQ(merged->SetLink(n), 0);
      n->AddFlags(SCHOBJ_SUPERSEDED);
    }
    page.GetWireList()->AddTail(merged);
    page.SetCurrentLevel(merged);
    page.AddEditCopy(merged);
    scope.Accept();
  }
  EXPECT_EQ(visible(), std::vector<CSchObject*>{merged});
  EXPECT_EQ(UndoStep(page), 1);
  EXPECT_EQ(visible(), (std::vector<CSchObject*>{nets[0], nets[1]}));
  EXPECT_EQ(RedoStep(page), 1);
  EXPECT_EQ(visible(), std::vector<CSchObject*>{merged});
}

// A net m of a new level, with the id of wire a, replaced a and wire b (a
// merge of their copies); a junction of a with itself (as a tee of a has) went to
// m with the rest of a. Undone, each junction goes back to the version that
// keeps it: this one names a at both ends again, not b, which only shares
// the id m had once a took its ends back. Redone, it names m again.
TEST(EditLevels, UndoOfAMergedNetGivesAJunctionOfAWithItselfBackToA) {
  CSchPage page;
  CWireSeg* nets[2] = {EmptyWire(page), EmptyWire(page)};
  CWireSeg* a = nets[0];
  CJunction* j = DotOfItself(page, a, CSchPoint(40, 0));
  // The merge is a step of a level of its own raised by a tool, outside an
  // edit scope (as the wire tool's merges are).
  page.DiscardRedo();
  page.NextLevel();
  CWireSeg* merged = new CWireSeg;
  merged->SetId(a->GetId(), nullptr);
  for (CWireSeg* n : nets) {
    ASSERT_EQ(merged->SetLink(n), 0);
    n->AddFlags(SCHOBJ_SUPERSEDED);
  }
  for (int e = 0; e < 2; ++e) j->End(e).object = merged;
  merged->AddConnection(j);
  page.GetWireList()->AddTail(merged);
  page.SetCurrentLevel(merged);
  page.AddEditCopy(merged);
  page.ReleaseWorkSet();
  ASSERT_EQ(UndoStep(page), 1);
  EXPECT_EQ(j->End(0).object, a);
  EXPECT_EQ(j->End(1).object, a);
  EXPECT_TRUE(PtrListHolds(page.GetJunctionList(), j));
  ASSERT_EQ(RedoStep(page), 1);
  EXPECT_EQ(j->End(0).object, merged);
  EXPECT_EQ(j->End(1).object, merged);
}

// A wire with one segment from (x, 0) to (x + 40, 0), current at the page's level.
CWireSeg* PlaceWire(CSchPage& page, int x) {
  auto* wire = new CWireSeg;
  wire->SetId(page.NextObjectId(), nullptr);
  const CSchPoint a(x, 0);
  auto* s = new CWireConnPoint(&a);
  s->SetEnd(CSchPoint(x + 40, 0));
  s->SetId(page.NextObjectId(), nullptr);
  wire->AddSegment(s);
  page.AddWire(wire);
  page.SetCurrentLevel(wire);
  return wire;
}

std::vector<CSchObject*> VisibleWires(CSchPage& page) {
  std::vector<CSchObject*> out;
  CObjFilterIter it(page.GetWireList(), 1);
  for (CSchObject* o = it.First(); o; o = it.Next()) out.push_back(o);
  return out;
}

// An accepted edit of its own level making o's edit copy, which is answered.
CSchObject* EditCopyInOwnLevel(CSchPage& page, CSchObject* o) {
  CPageEditScope scope(&page);
  CSchObject* copy = o->BeginEdit(&page);
  if (copy) scope.Accept();
  return copy;
}

// Wires a from (0, 0) to (40, 0) and b from (40, 0) to (80, 0), current at
// the page's first level (b listed first when bFirst); a is edited at
// level 2 and that edit undone.
struct UndoneEditOfA {
  CSchPage page;
  CWireSeg* a = nullptr;
  CWireSeg* b = nullptr;
  explicit UndoneEditOfA(bool bFirst) {
    if (bFirst) b = PlaceWire(page, 40);
    a = PlaceWire(page, 0);
    if (!bFirst) b = PlaceWire(page, 40);
    EXPECT_NE(EditCopyInOwnLevel(page, a), nullptr);
    EXPECT_EQ(UndoStep(page), 1);
  }
};

// Wires a, from (0, 0) to (40, 0), and b, from (40, 0) to (80, 0), with a
// junction where they meet, current at the page's first level.
struct JoinedWires {
  CSchPage page;
  CWireSeg* a = PlaceWire(page, 0);
  CWireSeg* b = PlaceWire(page, 40);
  CJunction* j = new CJunction;
  JoinedWires() {
    j->SetPosition(CSchPoint(40, 0));
    j->SetEnd(0, a, -1, -1);
    j->SetEnd(1, b, -1, -1);
    a->AddConnection(j);
    b->AddConnection(j);
    j->AttachToPage(&page, 0);
  }
  // The edit copy of a in the open edit.
  CSchObject* EditA() { return a->BeginEdit(&page); }
  // An edit of its own level placing a wire d from (-80, 0) to (-40, 0),
  // then a wire c from (-40, 0) to (0, 0), which meets d and a: d takes in
  // c and a's copy. Accepted or cancelled; true when d took them in, with
  // what the junction's ends named before the edit ended.
  bool JoinBeforeA(bool accept, CSchObject* named[2] = nullptr) {
    CPageEditScope scope(&page);
    scope.BeginLevel();
    CWireSeg* d = PlaceWire(page, -80);
    page.AddEditCopy(d);
    CWireSeg* c = PlaceWire(page, -40);
    page.AddEditCopy(c);
    const bool joined = page.MergeWires(c, nullptr) == d;
    if (named)
      for (int e = 0; e < 2; ++e) named[e] = j->End(e).object;
    if (accept) scope.Accept();
    return joined;
  }
};

// A cancelled edit of a wire destroys the wire's edit copy and the copies of
// its segments, each once (the segments are in the work set and the copy's).
TEST(EditLevels, CancelledEditOfAWireDestroysTheCopyAndItsSegmentsOnce) {
  CSchPage page;
  CWireSeg* wire = PlaceWire(page, 0);
  {
    CPageEditScope scope(&page);
    CSchObject* copy = wire->BeginEdit(&page);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, wire);
    EXPECT_EQ(page.GetEditCopyList()->GetCount(), 2) << "the copy and its segment";
  }
  EXPECT_EQ(page.GetEditCopyList()->GetCount(), 0);
  EXPECT_EQ(VisibleWires(page), std::vector<CSchObject*>{wire});
  EXPECT_EQ(wire->GetSegments()->GetCount(), 1);
}

// A cancelled edit gives a wire's junctions back to the version its edit
// copy replaced: the junction names the wire again, not the destroyed copy.
TEST(EditLevels, CancelledEditOfAWireGivesItsJunctionsBack) {
  JoinedWires w;
  CSchPage& page = w.page;
  CWireSeg *a = w.a, *b = w.b;
  CJunction* j = w.j;
  {
    CPageEditScope scope(&page);
    CSchObject* copy = w.EditA();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(j->FindOtherEnd(b), copy);
  }
  EXPECT_EQ(VisibleWires(page), (std::vector<CSchObject*>{a, b}));
  EXPECT_EQ(j->FindOtherEnd(b), a);
  EXPECT_EQ(j->FindOtherEnd(a), b);
  EXPECT_TRUE(PtrListHolds(page.GetJunctionList(), j));
}

// A new level after an undo discards every object of the undone level, also
// one that a change made after the undo without a level of its own (a wire
// placed outside an edit) left ahead of the list's tail: no list keeps it
// with the junctions discarded with it, and it does not show again.
TEST(EditLevels, NewLevelAfterUndoDiscardsTheUndoneLevelBehindALaterWire) {
  CSchPage page;
  PlaceWire(page, 0);
  CWireSeg* undone = nullptr;
  {
    CPageEditScope scope(&page);
    scope.BeginLevel();
    undone = PlaceWire(page, 100);
    page.AddEditCopy(undone);
    DotOfItself(page, undone, CSchPoint(120, 0));
    scope.Accept();
  }
  ASSERT_EQ(UndoStep(page), 1);
  EXPECT_EQ(page.GetRemovedList()->GetCount(), 1) << "the undone wire's junction waits for redo";
  CWireSeg* later = PlaceWire(page, 200);  // at the undo's level, behind the undone wire
  {
    CPageEditScope scope(&page);
    scope.BeginLevel();
    scope.Accept();
  }
  EXPECT_FALSE(PtrListHolds(page.GetWireList(), undone));
  EXPECT_TRUE(PtrListHolds(page.GetWireList(), later));
  EXPECT_EQ(page.GetWireList()->GetCount(), 2);
  EXPECT_EQ(page.GetRemovedList()->GetCount(), 0);
  EXPECT_EQ(page.GetJunctionList()->GetCount(), 0);
  EXPECT_EQ(VisibleWires(page).size(), 2u);
}

// An edit copy that a join inside an accepted edit retires leaves the
// junctions the version it replaced keeps for undo naming that version, not
// the destroyed copy.
TEST(EditLevels, AcceptedJoinOfAnEditCopyLeavesTheKeptJunctionsNamingTheKeptVersion) {
  JoinedWires w;
  CSchPage& page = w.page;
  CWireSeg *a = w.a, *b = w.b;
  CJunction* j = w.j;
  {
    CPageEditScope scope(&page);
    CSchObject* copy = w.EditA();
    ASSERT_NE(copy, nullptr);
    CWireSeg* c = PlaceWire(page, -40);  // meets the copy at (0, 0)
    page.AddEditCopy(c);
    page.MergeWires(static_cast<CNetObject*>(copy), nullptr);
    ASSERT_NE(copy->GetFlags() & SCHOBJ_RETIRED, 0u) << "the join took the copy in";
    scope.Accept();
  }
  // The junction stays with the versions that keep it, naming them.
  ASSERT_TRUE(PtrListHolds(a->GetConnectionList(), j));
  EXPECT_EQ(j->FindOtherEnd(b), a);
  EXPECT_EQ(j->FindOtherEnd(a), b);
}

// A join inside an edit can leave a junction that the wires a and b keep
// for undo naming their edit copies, which the join no longer holds: a
// new wire c placed between a wire d of the edit and a meets both, and d,
// first in the list, takes in a's copy, whose junction to b is replaced by
// a new one towards b's copy. The junction taken off, made by an earlier
// edit, names a and b again as soon as it leaves the page; cancelling the
// edit destroys both copies and it still names a and b, so that the next
// edit reads no destroyed object.
TEST(EditLevels, CancelledJoinLeavesTheKeptJunctionNamingTheKeptVersions) {
  JoinedWires w;
  CSchPage& page = w.page;
  CWireSeg *a = w.a, *b = w.b;
  CJunction* j = w.j;
  CSchObject* named[2] = {};
  ASSERT_TRUE(w.JoinBeforeA(false, named));
  EXPECT_EQ(named[0], a) << "the junction the join took off names a, not its copy";
  EXPECT_EQ(named[1], b) << "and b";
  EXPECT_EQ(j->End(0).object, a);
  EXPECT_EQ(j->End(1).object, b);
  EXPECT_TRUE(PtrListHolds(page.GetJunctionList(), j));
  EXPECT_EQ(VisibleWires(page), (std::vector<CSchObject*>{a, b}));
  // The next edit hands the junction on to the new copies.
  CPageEditScope scope(&page);
  CSchObject* copy = w.EditA();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(j->End(0).object, copy);
}

// A wire of the edit or of an earlier level made of the segments between
// the successive corners, current at the page's level.
CWireSeg* PlaceWireThrough(CSchPage& page, const std::vector<CSchPoint>& corners) {
  auto* wire = new CWireSeg;
  wire->SetId(page.NextObjectId(), nullptr);
  for (std::size_t k = 0; k + 1 < corners.size(); ++k) {
    auto* s = new CWireConnPoint(&corners[k]);
    s->SetEnd(corners[k + 1]);
    s->SetId(page.NextObjectId(), nullptr);
    wire->AddSegment(s);
  }
  page.AddWire(wire);
  page.SetCurrentLevel(wire);
  return wire;
}

// A wire a from (0, 0) to (40, 0) and a tee t of three segments meeting at
// (140, 0), where its junction of its own (both ends naming t) stands, both
// of an earlier level.
struct WireAndTee {
  CSchPage page;
  CWireSeg* a = PlaceWire(page, 0);  // (0, 0) to (40, 0)
  CWireSeg* t = PlaceWireThrough(page, {{100, 0}, {140, 0}});
  CJunction* j = nullptr;
  WireAndTee() {
    for (const CSchPoint& end : {CSchPoint(180, 0), CSchPoint(140, 40)}) {
      const CSchPoint at(140, 0);
      auto* s = new CWireConnPoint(&at);
      s->SetEnd(end);
      s->SetId(page.NextObjectId(), nullptr);
      t->AddSegment(s);
    }
    t->AddJunctionAt(CSchPoint(140, 0), &page);
    j = static_cast<CJunction*>(t->GetConnectionList()->GetHead()->data);
  }
  // The edit placing c from the end of a to the tee, accepted or cancelled;
  // the id of the wire the join kept, and what the tee's junction named
  // before the edit ended.
  unsigned long Join(bool accept, CSchObject** namedInTheEdit = nullptr) {
    CPageEditScope scope(&page);
    scope.BeginLevel();
    CWireSeg* c = PlaceWireThrough(page, {{40, 0}, {100, 0}});
    page.AddEditCopy(c);
    CNetObject* joined = page.MergeWires(c, nullptr);
    if (namedInTheEdit) *namedInTheEdit = j->End(0).object;
    if (accept) scope.Accept();
    return joined ? joined->GetId() : 0;
  }
};

// A new wire c from the end of a wire a to a tee t of an earlier level,
// whose junction of its own (both ends naming t) stands where its three
// segment ends meet: the join takes in the edit copies of both, a's first,
// and the tee's junction follows the copy of t into the copy of a, which
// has nothing of t to give it back to. Cancelling the edit leaves the
// junction naming t at both ends again, never a destroyed copy, and the
// next edit of t reads it.
TEST(EditLevels, CancelledJoinGivesAJunctionOfATakenInWireBackToThatWire) {
  WireAndTee w;
  CSchPage& page = w.page;
  CWireSeg *a = w.a, *t = w.t;
  CJunction* j = w.j;
  CSchObject* named = nullptr;
  ASSERT_EQ(w.Join(false, &named), a->GetId()) << "the copy of a takes the others in";
  ASSERT_NE(named, t) << "the junction named a copy";
  EXPECT_EQ(j->End(0).object, t);
  EXPECT_EQ(j->End(1).object, t);
  EXPECT_EQ(VisibleWires(page), (std::vector<CSchObject*>{a, t}));
  CPageEditScope scope(&page);
  CSchObject* copy = t->BeginEdit(&page);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(j->End(0).object, copy);
  EXPECT_EQ(j->End(1).object, copy);
}

// The join of the tee accepted: its junction names the wire that took the
// tee in. Undone, the junction names the tee again at both ends; a new
// level then destroys the undone wire, and the next edit of the tee reads
// no destroyed object. Redone, the junction follows the joined wire again.
TEST(EditLevels, UndoneJoinGivesTheJunctionsOfATakenInWireBackToIt) {
  WireAndTee w;
  ASSERT_EQ(w.Join(true), w.a->GetId());
  CSchObject* joined = w.j->End(0).object;
  ASSERT_NE(joined, w.t);
  EXPECT_EQ(joined->GetId(), w.a->GetId());
  ASSERT_EQ(UndoStep(w.page), 1);
  EXPECT_EQ(w.j->End(0).object, w.t);
  EXPECT_EQ(w.j->End(1).object, w.t);
  EXPECT_EQ(VisibleWires(w.page), (std::vector<CSchObject*>{w.a, w.t}));
  ASSERT_EQ(RedoStep(w.page), 1);
  EXPECT_EQ(VisibleWires(w.page).size(), 1u);
  EXPECT_EQ(w.j->End(0).object, joined);
  EXPECT_EQ(w.j->End(1).object, joined);
  ASSERT_EQ(UndoStep(w.page), 1);
  {
    CPageEditScope scope(&w.page);
    scope.BeginLevel();  // the undone level goes
    scope.Accept();
  }
  EXPECT_EQ(w.j->End(0).object, w.t);
  CPageEditScope scope(&w.page);
  CSchObject* copy = w.t->BeginEdit(&w.page);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(w.j->End(0).object, copy);
}

// Wire a is edited at level 2 and the edit undone. At level 1 a merge
// without an undo list of the caller's joins a into the wire b before it,
// and the work set destroys a when it is released. Level 2's copy named a
// as the version it replaced, so level 2 can no longer be redone: it goes
// before a is destroyed (a new level would otherwise read a there).
TEST(EditLevels, VersionTheWorkSetDestroysTakesTheRedoLevelsNamingIt) {
  UndoneEditOfA w(true);
  CSchPage& page = w.page;
  CWireSeg *a = w.a, *b = w.b;
  ASSERT_EQ(page.GetMaxLevel(), 2);
  ASSERT_EQ(page.MergeWires(a, nullptr), b);
  ASSERT_TRUE(PtrListHolds(page.GetEditCopyList(), a));
  page.ReleaseWorkSet();
  EXPECT_EQ(page.GetMaxLevel(), 1);
  EXPECT_EQ(RedoStep(page), 0);
  EXPECT_EQ(VisibleWires(page), std::vector<CSchObject*>{b});
  {
    CPageEditScope scope(&page);
    scope.BeginLevel();
    scope.Accept();
  }
  EXPECT_EQ(VisibleWires(page), std::vector<CSchObject*>{b});
}

// The same, redone before the work set is released (a redo right after
// the merge): the redo would show level 2 again, whose copy names a as the
// version it replaced, and the release would then destroy a under it. The
// redo takes level 2 away first and has nothing to redo.
TEST(EditLevels, RedoBeforeTheReleaseTakesTheLevelsNamingAVersionTheWorkSetDestroys) {
  UndoneEditOfA w(true);
  CSchPage& page = w.page;
  CWireSeg *a = w.a, *b = w.b;
  ASSERT_EQ(page.MergeWires(a, nullptr), b);
  ASSERT_TRUE(PtrListHolds(page.GetEditCopyList(), a));
  ASSERT_EQ(page.Redo(nullptr), 0);
  EXPECT_EQ(page.GetMaxLevel(), 1);
  page.ReleaseWorkSet();
  EXPECT_EQ(VisibleWires(page), std::vector<CSchObject*>{b});
}

// The same with a later level: a is edited at levels 2 and 3, the edit of
// level 3 undone, and level 2's copy joined into b at level 2; an undo to
// level 1 then releases the work set. The copy belongs to level 2, which
// stays to be redone; only level 3, whose copy named it, goes.
TEST(EditLevels, VersionTheWorkSetDestroysTakesOnlyTheLevelsAboveItsOwn) {
  CSchPage page;
  CWireSeg* b = PlaceWire(page, 40);
  CWireSeg* a = PlaceWire(page, 0);
  CSchObject* copy = EditCopyInOwnLevel(page, a);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(EditCopyInOwnLevel(page, copy), nullptr);
  ASSERT_EQ(UndoStep(page), 1);
  ASSERT_EQ(page.GetEditLevel(), 2);
  CNetObject* joined = page.MergeWires(static_cast<CNetObject*>(copy), nullptr);
  ASSERT_NE(joined, nullptr);
  ASSERT_TRUE(PtrListHolds(page.GetEditCopyList(), copy));
  ASSERT_EQ(UndoStep(page), 1);
  EXPECT_EQ(page.GetEditLevel(), 1);
  EXPECT_EQ(page.GetMaxLevel(), 2);
  EXPECT_EQ(VisibleWires(page), (std::vector<CSchObject*>{b, a}));
  ASSERT_EQ(RedoStep(page), 1);
  EXPECT_EQ(VisibleWires(page), std::vector<CSchObject*>{joined});
  EXPECT_EQ(RedoStep(page), 0);
}

// An unlabelled bus of one segment, current at the page's level.
CBusSeg* PlaceBus(CSchPage& page, const CSchPoint& from, const CSchPoint& to) {
  auto* bus = new CBusSeg;
  bus->SetId(page.NextObjectId(), nullptr);
  auto* s = new CNamedConnPoint(&from);
  s->SetEnd(to);
  s->SetId(page.NextObjectId(), nullptr);
  bus->AddSegment(s);
  page.AddBus(bus);
  page.SetCurrentLevel(bus);
  return bus;
}

// Two buses of the current level that meet at (0, 0) without being one (as
// a page read from a file may hold them, or buses an earlier command of the
// level made), and a wire segment drawn from there: the wire tool joins the
// buses, and the one taken in leaves the page. Without an undo list of the
// caller's it is the work set's, destroyed when the work set is released
// (it was lost before).
TEST(EditLevels, BusJoinedAwayByTheWireToolIsTheWorkSetsToDestroy) {
  CSchPage page;
  PlaceBus(page, {0, 0}, {100, 0});
  PlaceBus(page, {0, 0}, {0, 100});
  const CSchPoint at(0, 0);
  auto* s = new CWireConnPoint(&at);
  s->SetEnd(CSchPoint(-50, 0));
  ASSERT_EQ(s->AttachToPage(&page, 0), 0);
  ASSERT_EQ(page.GetBusList()->GetCount(), 1);
  int retiredBuses = 0;
  for (CPtrDListNode* n = page.GetEditCopyList()->GetHead(); n; n = n->next) {
    auto* bus = dynamic_cast<CBusSeg*>(static_cast<CSchObject*>(n->data));
    if (bus && (bus->GetFlags() & SCHOBJ_RETIRED)) ++retiredBuses;
  }
  EXPECT_EQ(retiredBuses, 1);
  page.ReleaseWorkSet();
  EXPECT_EQ(page.GetEditCopyList()->GetCount(), 0);
}

// The wire tool offers a new segment to the buses the level shows, never
// to a version an edit replaced (which it would copy again, a second
// current version) or one an undo took back (which a junction would then
// name while it is hidden). Segments are drawn from the middle of a bus,
// outside an edit, after its edit was accepted and after that edit was
// undone.
TEST(EditLevels, WireToolMeetsOnlyTheBusesTheLevelShows) {
  CSchPage page;
  CBusSeg* bus = PlaceBus(page, {0, 0}, {100, 0});
  CSchObject* copy = nullptr;
  {
    CPageEditScope scope(&page);
    copy = bus->BeginEdit(&page);
    ASSERT_NE(copy, nullptr);
    scope.Accept();
  }
  auto drawAcross = [&page](int x) {
    const CSchPoint at(x, 0);
    auto* s = new CWireConnPoint(&at);
    s->SetEnd(CSchPoint(x, 50));
    EXPECT_EQ(s->AttachToPage(&page, 0), 0);
    page.ReleaseWorkSet();
  };
  // Each junction between a wire and a bus names the bus version shown.
  auto busesNamed = [&page]() {
    std::vector<CSchObject*> named;
    for (CPtrDListNode* n = page.GetJunctionList()->GetHead(); n; n = n->next)
      for (int e = 0; e < 2; ++e) {
        CSchObject* o = static_cast<CJunction*>(n->data)->End(e).object;
        if (dynamic_cast<CBusSeg*>(o) && std::find(named.begin(), named.end(), o) == named.end()) named.push_back(o);
      }
    return named;
  };
  drawAcross(50);
  EXPECT_EQ(page.GetBusList()->GetCount(), 2) << "the replaced version got no copy";
  EXPECT_EQ(busesNamed(), std::vector<CSchObject*>{copy});
  ASSERT_EQ(UndoStep(page), 1);
  ASSERT_EQ(page.GetEditLevel(), 1);
  drawAcross(20);
  EXPECT_EQ(page.GetBusList()->GetCount(), 2);
  for (CSchObject* o : busesNamed()) EXPECT_EQ(o, bus) << "no junction names the undone copy";
}

// A wire a is edited at level 2 and the edit undone; at level 1 a merge
// outside an edit then joins a into a wire b, and the caller keeps a for
// its own undo. Redone and undone again, level 2's copy has a as the
// version it replaced: a is no longer the page's to show, so the undo
// leaves it out of the work set, which would destroy it under the caller.
TEST(EditLevels, UndoLeavesAVersionAMergeTookOffThePageToItsTaker) {
  UndoneEditOfA w(false);
  CSchPage& page = w.page;
  CWireSeg *a = w.a, *b = w.b;
  CPtrDList kept;
  ASSERT_EQ(page.MergeWires(a, &kept), b);
  ASSERT_TRUE(PtrListHolds(&kept, a));
  ASSERT_TRUE(a->GetFlags() & SCHOBJ_RETIRED);
  ASSERT_EQ(RedoStep(page), 1);
  ASSERT_EQ(page.Undo(nullptr), 1);
  const bool taken = PtrListHolds(page.GetEditCopyList(), a);
  EXPECT_FALSE(taken) << "the work set would destroy the version the caller keeps";
  if (taken) page.RemoveFromWorkSet(a);
  page.ReleaseWorkSet();
  EXPECT_EQ(VisibleWires(page), std::vector<CSchObject*>{b});
  // The caller's: a and the segment the join took out.
  std::vector<CSchObject*> takenOut;
  for (CPtrDListNode* n = kept.GetHead(); n; n = n->next) {
    auto* s = dynamic_cast<CConnPoint*>(static_cast<CSchObject*>(n->data));
    if (s && !s->GetNet() && (s->GetFlags() & SCHOBJ_RETIRED)) takenOut.push_back(s);
  }
  kept.RemoveAll();
  delete a;
  for (CSchObject* s : takenOut) delete s;
}

// A junction on the page tying a to b at p, which both keep.
CJunction* TieOnPage(CSchPage& page, CSchObject* a, CSchObject* b, const CSchPoint& p) {
  auto* j = new CJunction;
  j->SetPosition(p);
  j->SetEnd(0, a, -1, -1);
  j->SetEnd(1, b, -1, -1);
  a->AddConnection(j);
  b->AddConnection(j);
  j->AttachToPage(&page, 0);
  return j;
}

// A bus of the given segments, the first carrying the label (none when
// label is null), current at the page's level.
CBusSeg* PlaceLabelledBus(CSchPage& page, const char* label, const std::vector<std::pair<CSchPoint, CSchPoint>>& lines) {
  auto* bus = new CBusSeg;
  bus->SetId(page.NextObjectId(), nullptr);
  for (const auto& line : lines) {
    auto* s = new CNamedConnPoint(&line.first);
    s->SetEnd(line.second);
    s->SetId(page.NextObjectId(), nullptr);
    if (label && &line == &lines.front()) Append(s->EnsureSegmentAttributes(), new CAttribute(CAttribute::WK_LABEL, label, 13));
    bus->AddSegment(s);
  }
  page.AddBus(bus);
  page.SetCurrentLevel(bus);
  return bus;
}

// A bus D[0-7] takes over the unnamed segment of a bus D[0-3] that it
// touches, from (0, 0) to (100, 0); an end of the wide bus lies inside that
// segment at (50, 0), where a junction ties two wires, so the segment is
// cut there while it is moved and the junction is copied for the narrow
// bus. Every junction then names an object of the page or one kept for
// undo, never the stand-in the move used.
TEST(EditLevels, BusTakingOverASegmentLeavesJunctionsNamingTheNarrowBus) {
  CSchPage page;
  CBusSeg* narrow = PlaceLabelledBus(page, "D[0-3]", {{{0, 100}, {0, 0}}, {{0, 0}, {100, 0}}});
  CBusSeg* wide =
      PlaceLabelledBus(page, "D[0-7]", {{{100, 0}, {100, -50}}, {{100, -50}, {50, -50}}, {{50, -50}, {50, 0}}});
  CWireSeg* x = PlaceWire(page, 300);
  CWireSeg* y = PlaceWire(page, 400);
  TieOnPage(page, x, y, CSchPoint(50, 0));
  CPtrDList kept;
  page.MergeBuses(wide, &kept);
  std::vector<const void*> known{narrow, wide, x, y};
  for (CPtrDListNode* n = kept.GetHead(); n; n = n->next) known.push_back(n->data);
  int namingNarrow = 0;
  for (CPageObjList* list : {page.GetJunctionList(), page.GetRemovedList()})
    for (CPtrDListNode* n = list->GetHead(); n; n = n->next)
      for (int e = 0; e < 2; ++e) {
        const CSchObject* o = static_cast<CJunction*>(n->data)->End(e).object;
        EXPECT_NE(std::find(known.begin(), known.end(), o), known.end()) << "a junction names a destroyed object";
        namingNarrow += o == narrow;
      }
  EXPECT_GT(namingNarrow, 0) << "the copies made for the narrow bus name it";
  // What the join took out is the caller's: segments without a net here.
  while (CPtrDListNode* n = kept.GetHead()) {
    auto* o = static_cast<CSchObject*>(n->data);
    CPtrDListCursor cursor{n};
    kept.RemoveAt(cursor);
    auto* segment = dynamic_cast<CConnPoint*>(o);
    EXPECT_TRUE(segment && !segment->GetNet());
    if (segment && !segment->GetNet()) delete segment;
  }
}

// Three unlabelled buses of level 1 and a wire segment drawn outside an
// edit from (0, 50) to (100, 50): its start lies on a and on the U-shaped
// b, its end on b and on c. At the start a takes b in; at the end b is met
// again. The bus taken in is gone from the page and must take in nothing
// more (c's junction with the wire came over to it and named it once the
// work set had destroyed it): c is joined into a, which took b's place.
TEST(EditLevels, WireToolMeetsABusJoinedAwayAtOneEndThroughItsTaker) {
  CSchPage page;
  CBusSeg* a = PlaceLabelledBus(page, nullptr, {{{-50, 50}, {0, 50}}});
  CBusSeg* b = PlaceLabelledBus(page, nullptr, {{{0, 0}, {0, 100}}, {{0, 100}, {100, 100}}, {{100, 100}, {100, 0}}});
  CBusSeg* c = PlaceLabelledBus(page, nullptr, {{{100, 50}, {150, 50}}});
  ASSERT_EQ(page.GetEditLevel(), 1);
  const CSchPoint from(0, 50);
  auto* s = new CWireConnPoint(&from);
  s->SetEnd(CSchPoint(100, 50));
  ASSERT_EQ(s->AttachToPage(&page, 0), 0);
  EXPECT_TRUE(b->GetFlags() & SCHOBJ_RETIRED);
  EXPECT_TRUE(c->GetFlags() & SCHOBJ_RETIRED);
  ASSERT_EQ(page.GetBusList()->GetCount(), 1);
  EXPECT_EQ(page.GetBusList()->GetHead()->data, a);
  for (const CSchPoint& p : {CSchPoint(-50, 50), CSchPoint(50, 100), CSchPoint(150, 50)})
    EXPECT_NE(a->FindSegmentThrough(p), nullptr) << "a holds what b and c held, at " << p.x << ',' << p.y;
  // No junction on the page, or kept by what stays on it, names a bus the
  // work set is about to destroy.
  std::vector<CPtrDList*> lists{page.GetJunctionList()};
  for (CPageObjList* nets : {page.GetWireList(), page.GetBusList()})
    for (CPtrDListNode* n = nets->GetHead(); n; n = n->next)
      lists.push_back(&static_cast<CNetObject*>(n->data)->GetJunctions()->list);
  int toA = 0;
  for (CPtrDList* list : lists)
    for (CPtrDListNode* n = list->GetHead(); n; n = n->next)
      for (int e = 0; e < 2; ++e) {
        const CSchObject* o = static_cast<CJunction*>(n->data)->End(e).object;
        EXPECT_NE(o, b);
        EXPECT_NE(o, c);
        toA += o == a;
      }
  EXPECT_GT(toA, 0) << "the wire is tied to the bus that stays";
  page.ReleaseWorkSet();
  EXPECT_EQ(page.GetEditCopyList()->GetCount(), 0);
}

// A bus b tied to a wire w at (0, 0), both of level 1; an accepted edit of
// level 2 makes b's copy, which the junction then names (a change of its
// end that the level keeps for undo and redo). Still at level 2, outside
// an edit, the wire tool draws a segment from (0, 50), where the copy and a
// bus a of a lower id meet: a takes the copy in, and releasing the work
// set destroys it. Undone and redone, neither that junction nor one on the
// page names the copy (the redo set the recorded end back to it).
TEST(EditLevels, RedoSetsNoJunctionEndToACopyALaterJoinOfItsLevelDestroyed) {
  CSchPage page;
  PlaceBus(page, {-50, 50}, {0, 50});
  CBusSeg* b = PlaceBus(page, {0, 0}, {0, 100});
  CWireSeg* w = PlaceWire(page, -40);
  CJunction* j = TieOnPage(page, w, b, CSchPoint(0, 0));
  CSchObject* copy = EditCopyInOwnLevel(page, b);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(page.GetEditLevel(), 2);
  ASSERT_EQ(j->End(1).object, copy);
  const CSchPoint from(0, 50);
  auto* s = new CWireConnPoint(&from);
  s->SetEnd(CSchPoint(50, 50));
  ASSERT_EQ(s->AttachToPage(&page, 0), 0);
  ASSERT_TRUE(copy->GetFlags() & SCHOBJ_RETIRED);
  // Compared by value only: the copy is destroyed below.
  const auto gone = reinterpret_cast<std::uintptr_t>(copy);
  page.ReleaseWorkSet();
  ASSERT_EQ(UndoStep(page), 1);
  ASSERT_EQ(RedoStep(page), 1);
  for (int e = 0; e < 2; ++e) EXPECT_NE(reinterpret_cast<std::uintptr_t>(j->End(e).object), gone);
  for (CPtrDListNode* n = page.GetJunctionList()->GetHead(); n; n = n->next)
    for (int e = 0; e < 2; ++e)
      EXPECT_NE(reinterpret_cast<std::uintptr_t>(static_cast<CJunction*>(n->data)->End(e).object), gone);
}

// A wire w of an earlier level, two collinear segments meeting at (40, 0)
// where a junction ties it to a wire v: once the junction goes from w's
// edit copy, the copy's two segments become one. The segment given up is a
// copy the edit's work set holds, which destroys it when the edit ends and
// reads it before: it stays alive until then.
TEST(EditLevels, SegmentOfAnEditCopyJoinedAwayLivesUntilTheEditEnds) {
  CSchPage page;
  CWireSeg* w = PlaceWireThrough(page, {{0, 0}, {40, 0}, {80, 0}});
  CWireSeg* v = PlaceWireThrough(page, {{40, 0}, {40, 40}});
  CJunction* j = TieOnPage(page, w, v, CSchPoint(40, 0));
  {
    CPageEditScope scope(&page);
    auto* copy = dynamic_cast<CNetObject*>(w->BeginEdit(&page));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetSegments()->GetCount(), 2);
    copy->UpdateConnections(j, 0, &page);
    EXPECT_EQ(copy->GetSegments()->GetCount(), 1) << "the collinear segments became one";
    scope.Accept();
  }
  EXPECT_EQ(page.GetEditCopyList()->GetCount(), 0);
  EXPECT_EQ(UndoStep(page), 1);
  EXPECT_EQ(VisibleWires(page), (std::vector<CSchObject*>{w, v}));
  EXPECT_EQ(w->GetSegments()->GetCount(), 2);
}

// A wire segment that counts its destruction.
struct CountedSegment : CWireConnPoint {
  CountedSegment(const CSchPoint* p, int* count) : CWireConnPoint(p), destroyed(count) {}
  ~CountedSegment() override { ++*destroyed; }
  int* destroyed;
};

// A wire w made at the page's level (as an edit copy is, its segments
// stamped with that level), two collinear segments meeting at (40, 0) where
// a junction ties it to a wire v; the work set no longer holds them (the
// edit that made them has ended). Once the junction goes, the two segments
// become one: the one given up belongs to no earlier level and nothing
// else holds it, so it is destroyed at once (it was lost before).
TEST(EditLevels, SegmentJoinedAwayOfANetOfThePagesLevelIsDestroyed) {
  CSchPage page;
  page.NextLevel();
  int destroyed = 0;
  auto* w = new CWireSeg;
  w->SetId(page.NextObjectId(), nullptr);
  const CSchPoint corners[] = {{0, 0}, {40, 0}, {80, 0}};
  for (int k = 0; k < 2; ++k) {
    auto* s = new CountedSegment(&corners[k], &destroyed);
    s->SetEnd(corners[k + 1]);
    s->SetId(page.NextObjectId(), nullptr);
    w->AddSegment(s);
    page.SetCurrentLevel(s);
  }
  page.AddWire(w);
  CWireSeg* v = PlaceWireThrough(page, {{40, 0}, {40, 40}});
  CJunction* j = TieOnPage(page, w, v, CSchPoint(40, 0));
  ASSERT_EQ(w->GetEditStamp(), 2);
  EXPECT_EQ(w->UpdateConnections(j, 0, &page), 1);
  EXPECT_EQ(w->GetSegments()->GetCount(), 1) << "the collinear segments became one";
  EXPECT_EQ(destroyed, 1);
}

// The same join accepted and undone: a new level then discards the undone
// copies, and the junction a and b keep names them again, not the copy of b
// that the discard destroyed.
TEST(EditLevels, NewLevelAfterAnUndoneJoinLeavesTheKeptJunctionNamingTheKeptVersions) {
  JoinedWires w;
  CSchPage& page = w.page;
  CWireSeg *a = w.a, *b = w.b;
  CJunction* j = w.j;
  ASSERT_TRUE(w.JoinBeforeA(true));
  ASSERT_EQ(UndoStep(page), 1);
  EXPECT_EQ(VisibleWires(page), (std::vector<CSchObject*>{a, b}));
  {
    CPageEditScope scope(&page);
    scope.BeginLevel();
    scope.Accept();
  }
  EXPECT_EQ(page.GetWireList()->GetCount(), 2);
  EXPECT_EQ(j->End(0).object, a);
  EXPECT_EQ(j->End(1).object, b);
  CPageEditScope scope(&page);
  CSchObject* copy = w.EditA();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(j->End(0).object, copy);
}

// A change made without an edit of its own (the wire tool outside an edit)
// leaves its copy of a wire in the work set, stamped with that level. The
// next edit's level gets a copy of its own: the earlier level's version
// stays as it was, holds nothing the new level made, and is what undo shows
// again; once the undone level is discarded, that version holds no
// junction the discard destroyed.
TEST(EditLevels, EditOfANewLevelCopiesAVersionLeftInTheWorkSetByAnEarlierLevel) {
  CSchPage page;
  CWireSeg* wire = PlaceWire(page, 0);
  page.NextLevel();
  auto* older = dynamic_cast<CWireSeg*>(wire->BeginEdit(&page));
  ASSERT_NE(older, nullptr);
  ASSERT_NE(older, wire);
  ASSERT_EQ(older->GetEditStamp(), 2);
  {
    CPageEditScope scope(&page);
    scope.BeginLevel();
    auto* copy = dynamic_cast<CNetObject*>(older->BeginEdit(&page));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, older);
    EXPECT_EQ(copy->GetEditStamp(), 3);
    copy->AddJunctionAt(CSchPoint(40, 0), &page);
    scope.Accept();
  }
  EXPECT_EQ(older->GetConnectionList()->GetCount(), 0) << "the level 2 version holds nothing of level 3";
  ASSERT_EQ(UndoStep(page), 1);
  EXPECT_EQ(page.GetEditLevel(), 2);
  EXPECT_EQ(VisibleWires(page), std::vector<CSchObject*>{older});
  {
    CPageEditScope scope(&page);
    scope.BeginLevel();  // level 3 is discarded, its junction with it
    scope.Accept();
  }
  EXPECT_EQ(older->GetConnectionList()->GetCount(), 0);
  EXPECT_EQ(page.GetRemovedList()->GetCount(), 0);
}

// Wires c and d placed and tied without an edit of their own (as the wire
// tool does outside an edit) stay in the work set. Undoing their level
// hides them and takes their junction off the page; reconnecting what the
// work set holds must not put it back, or it would outlive the wires once
// the undone level is discarded. Redo shows it again.
TEST(EditLevels, UndoKeepsTheJunctionOfAnUndoneWireLeftInTheWorkSetOffThePage) {
  CSchPage page;
  page.NextLevel();
  CWireSeg* c = PlaceWire(page, 0);
  CWireSeg* d = PlaceWire(page, 40);
  CJunction* j = TieOnPage(page, c, d, CSchPoint(40, 0));
  page.AddEditCopy(c);
  page.AddEditCopy(d);
  ASSERT_EQ(UndoStep(page), 1);
  EXPECT_EQ(page.GetEditLevel(), 1);
  EXPECT_EQ(VisibleWires(page), std::vector<CSchObject*>{});
  EXPECT_FALSE(PtrListHolds(page.GetJunctionList(), j));
  ASSERT_EQ(RedoStep(page), 1);
  EXPECT_EQ(VisibleWires(page), (std::vector<CSchObject*>{c, d}));
  EXPECT_TRUE(PtrListHolds(page.GetJunctionList(), j));
  ASSERT_EQ(UndoStep(page), 1);
  page.DiscardRedo();  // the wires go, and the junction with them
  page.NextLevel();
  EXPECT_EQ(page.GetJunctionList()->GetCount(), 0);
  EXPECT_EQ(page.GetRemovedList()->GetCount(), 0);
}

// Every attribute object the net's list and its segments' lists hold.
std::vector<const void*> AttributesOf(CNetObject* net) {
  std::vector<const void*> out;
  std::vector<CPtrDList*> lists{net->GetAttributes()};
  for (CPtrDListNode* n = net->GetSegments()->GetHead(); n; n = n->next)
    lists.push_back(static_cast<CSchObject*>(n->data)->GetAttributes());
  for (CPtrDList* list : lists)
    for (CPtrDListNode* n = list ? list->GetHead() : nullptr; n; n = n->next) out.push_back(n->data);
  return out;
}

// An edit copy of a labelled wire c shares c's attributes. Once the edit is
// undone, c shows and is the level's to change in place: here it takes a
// segment's label again, which replaces and deletes the label object it
// owns. The undone copy holds none of c's attribute objects, so the redo
// shows it with its label intact.
TEST(EditLevels, UndoneNetCopyKeepsItsAttributesWhenTheShownVersionReplacesThem) {
  CSchPage page;
  CWireSeg* c = PlaceWire(page, 0);
  CConnPoint* first = static_cast<CConnPoint*>(c->GetSegments()->GetHead()->data);
  Append(first->EnsureSegmentAttributes(), new CAttribute(CAttribute::WK_LABEL, "A", 13));
  c->AdoptSegmentAttributes(first->GetAttributes());
  ASSERT_STREQ(c->GetLabel(), "A");
  CNetObject* copy = nullptr;
  {
    CPageEditScope scope(&page);
    scope.BeginLevel();
    copy = dynamic_cast<CNetObject*>(c->BeginEdit(&page));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, c);
    scope.Accept();
  }
  ASSERT_EQ(UndoStep(page), 1);
  const std::vector<const void*> shown = AttributesOf(c);
  for (const void* a : AttributesOf(copy))
    EXPECT_EQ(std::find(shown.begin(), shown.end(), a), shown.end()) << "shared with the version that shows";
  // A label of other display that c takes in place (the value stays c's).
  CPtrDList other;
  CAttribute relabel(CAttribute::WK_LABEL, "B", 13);
  other.AddTail(&relabel);
  c->AdoptSegmentAttributes(&other);
  other.RemoveAll();
  ASSERT_EQ(RedoStep(page), 1);
  EXPECT_EQ(VisibleWires(page), std::vector<CSchObject*>{copy});
  EXPECT_STREQ(copy->GetLabel(), "A");
}

// A committed drag of a net end makes the segment it left: of the bus kind
// with the end's label, else of the wire kind; numbered, in the work set
// and the caller's list; the open edit's level starts with it.
struct FakeEnd : CDraggedNetEnd {
  bool HasSegmentToMake() const override { return make; }
  bool IsNetLine() const override { return line; }
  void ConnectThroughOwner(CSchPage*, CPtrDList* list) override { ownerCalls += list != nullptr; }
  CSchPoint FirstPoint() const override { return CSchPoint(10, 20); }
  CSchPoint SecondPoint() const override { return CSchPoint(10, 60); }
  bool BelongsToBus() const override { return bus; }
  const char* LabelText() const override { return bus ? "D[0:3]" : nullptr; }
  bool make = true, line = true, bus = false;
  int ownerCalls = 0;
};

TEST(EditLevels, DraggedNetEndLeavesASegmentOfItsKind) {
  CSchPage page;
  AddBox(page, 0, 0);
  CPtrDList made;
  std::vector<std::unique_ptr<CSchObject>> keep;
  {
    CPageEditScope scope(&page);
    FakeEnd nothing;
    nothing.make = false;
    EXPECT_EQ(page.MakeNetEndSegment(&nothing, &made), nullptr);
    EXPECT_EQ(page.IsLevelStarted(), 0) << "nothing made, no level";
    FakeEnd pin;
    pin.line = false;
    EXPECT_EQ(page.MakeNetEndSegment(&pin, &made), nullptr);
    EXPECT_EQ(pin.ownerCalls, 1);

    FakeEnd wire, bus;
    bus.bus = true;
    for (FakeEnd* e : {&wire, &bus}) {
      CSchObject* o = page.MakeNetEndSegment(e, &made);
      ASSERT_NE(o, nullptr);
      keep.emplace_back(o);
      auto* s = dynamic_cast<CConnPoint*>(o);
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->GetStart(), CSchPoint(10, 20));
      EXPECT_EQ(s->GetEnd(), CSchPoint(10, 60));
      EXPECT_NE(o->GetId(), 0u);
    }
    EXPECT_NE(dynamic_cast<CWireSegment*>(keep[0].get()), nullptr);
    auto* named = dynamic_cast<CNamedConnPoint*>(keep[1].get());
    ASSERT_NE(named, nullptr);
    EXPECT_STREQ(named->GetStoredName(), "D[0:3]");
    EXPECT_NE(keep[0]->GetId(), keep[1]->GetId());
    EXPECT_EQ(page.IsLevelStarted(), 1);
    EXPECT_EQ(page.GetEditLevel(), 3);
    EXPECT_EQ(made.GetCount(), 2);
    EXPECT_EQ(page.GetEditCopyList()->GetCount(), 2);
    scope.Accept();
  }
  made.RemoveAll();
}

// A junction of a moved part names the version that shows: the copy after
// the edit and after redo, the original after undo.
TEST(EditLevels, JunctionsFollowTheVersionThatShows) {
  BlockHistory h;
  h.Place(0, 0, 0, true);
  CSchObject* original = h.Objects().front();
  CWireSeg wire;
  wire.SetId(h.page.NextObjectId(), &h.design);
  auto* j = new CJunction;
  j->SetEnd(0, original, 0, -1);
  j->SetEnd(1, &wire, -1, -1);
  original->AddConnection(j);
  wire.AddConnection(j);
  h.page.GetJunctionList()->AddTail(j);
  h.page.SetCurrentLevel(j);
  h.Move(original, true);
  CSchObject* moved = h.Objects().front();
  ASSERT_NE(moved, original);
  EXPECT_EQ(j->End(0).object, moved);
  EXPECT_EQ(UndoStep(h.page), 1);
  EXPECT_EQ(j->End(0).object, original);
  EXPECT_EQ(RedoStep(h.page), 1);
  EXPECT_EQ(j->End(0).object, moved);
  h.page.GetJunctionList()->RemoveAll();
  h.page.GetRemovedList()->RemoveAll();
  wire.GetJunctions()->list.RemoveAll();
  for (CSchObject* o : {original, moved}) static_cast<CPartBase*>(o)->GetJunctions()->list.RemoveAll();
  delete j;
}

TEST(EditLevels, FlattenMarksThisPagesOccurrenceRecordsUnchanged) {
  TestSchematic design;
  design.instancePath = "top/";
  CSchPage p1(&design), p2(&design);
  AddTestPage(&design, &p1);
  AddTestPage(&design, &p2);
  // The keys begin with the schematic's occurrence path: its position and
  // its own quoted name (letter case ignored).
  char title[256] = "";
  design.GetTitleText(title, sizeof title);
  const std::string at = title;
  ASSERT_EQ(at.rfind("top/\"", 0), 0u) << at;
  auto* mine = new CTarget(("TOP/" + at.substr(4) + "2;5:").c_str(), "REFDES", "U1");
  auto* otherPage = new CTarget((at + "1;5:").c_str(), "REFDES", "U2");
  auto* otherOccurrence = new CTarget(("down/" + at.substr(4) + "2;5:").c_str(), "REFDES", "U3");
  auto* withoutName = new CTarget("top/2;5:", "REFDES", "U4");
  for (CTarget* t : {mine, otherPage, otherOccurrence, withoutName}) {
    t->flags |= 0x400;
    design.targets->AddTail(t);
  }
  p2.FlattenHistory();
  EXPECT_EQ(mine->flags & 0x400, 0u);
  EXPECT_EQ(otherPage->flags & 0x400, 0x400u);
  EXPECT_EQ(otherOccurrence->flags & 0x400, 0x400u);
  EXPECT_EQ(withoutName->flags & 0x400, 0x400u) << "a key without the schematic's name is another occurrence's";
}

TEST(EditLevels, UndoAndRedoOfAPartTouchTheDesign) {
  TestSchematic design;
  CSchPage page(&design);
  {
    CPageEditScope scope(&page);
    scope.BeginLevel();
    auto* part = new CTestPart("P", nullptr);
    part->AttachToPage(&page, 0);
    page.SetCurrentLevel(part);
    page.AddEditCopy(part);
    scope.Accept();
  }
  design.autosaveDirty = 0;
  design.fileState = 0;
  EXPECT_EQ(UndoStep(page), 1);
  EXPECT_EQ(design.autosaveDirty, 1);
  EXPECT_TRUE(design.fileState & DESIGN_FILE_MODIFIED);
  EXPECT_EQ(page.GetPartList()->CountVisible(), 0);
  EXPECT_EQ(page.GetPartList()->GetCount(), 1);  // kept for redo
  EXPECT_EQ(RedoStep(page), 1);
  EXPECT_EQ(page.GetPartList()->CountVisible(), 1);
}

TEST(EditLevels, WithdrawnTargetsAndSavedState) {
  CSchPage page;
  CTarget record("x", "REFDES", "U1");
  EXPECT_EQ(page.AddWithdrawnTarget(nullptr), 1);
  EXPECT_EQ(page.AddWithdrawnTarget(&record), 0);
  EXPECT_EQ(page.AddWithdrawnTarget(&record), 0);
  EXPECT_EQ(page.GetWithdrawnTargets()->GetCount(), 1);
  EXPECT_EQ(page.RemoveWithdrawnTarget(&record), 1);
  EXPECT_EQ(page.RemoveWithdrawnTarget(&record), 0);
  EXPECT_EQ(page.RemoveWithdrawnTarget(nullptr), 1);

  CSchPage::SavedState saved;
  page.SaveState(&saved);
  page.SetModified(0);
  EXPECT_EQ(page.IsModified(), 1);
  page.RestoreState(saved);
  EXPECT_EQ(page.IsModified(), 0);
}

}  // namespace edit_levels_test
}  // namespace
