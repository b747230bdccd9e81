// Hierarchical blocks: the new block, the record up to its end line, pins
// added at the outline and laid out from port lists, resizing, pin deletion
// with the junctions of every signal of the pin, the connection slots and
// the outline check. Expected positions and sizes are worked out by hand
// from the layout rules (the recording device measures 6 units per
// character and 10 per line).
#include "schematic/objects/tests/block_instance_fixture.h"

namespace {
namespace block_instance_test {

TEST_F(BlockTest, NewBlockHasItsOutlineDesignatorsAndOwnSymbol) {
  CBlockInstance b;
  EXPECT_EQ(Outline(b), CSchRect(0, 0, 40, 100));
  EXPECT_EQ(b.GetSymbol()->GetWidth(), 40);
  EXPECT_EQ(b.GetSymbol()->GetHeight(), 100);
  CSchRect bounds;
  b.GetBounds(&bounds);
  EXPECT_EQ(bounds, CSchRect(0, 0, 40, 100));

  CAttribute* refdes = FindAttrById(b.GetAttributes(), CAttribute::WK_REFDES, 0);
  ASSERT_NE(refdes, nullptr);
  EXPECT_STREQ(refdes->GetValue(), "HB?");
  EXPECT_EQ(refdes->GetShownElement(), 9);
  EXPECT_EQ(b.GetAttributes()->GetHead()->data, refdes) << "REFDES leads the instance list";
  EXPECT_EQ(b.GetSymbol()->FindAttributeNamedLike("REFDES"), refdes) << "shared with the symbol";
  CAttribute* pkgref = FindAttrById(b.GetAttributes(), CAttribute::WK_PKGREF, 0);
  ASSERT_NE(pkgref, nullptr);
  EXPECT_STREQ(pkgref->GetValue(), "HB?");
  EXPECT_EQ(pkgref->GetAttrFlags() & CAttribute::kSharedMask, 0u);
  EXPECT_EQ(FindAttrById(b.GetAttributes(), CAttribute::WK_PART, 0), nullptr) << "PART stays in the symbol";
  ASSERT_NE(b.GetSymbol()->FindAttributeNamedLike("PART"), nullptr);

  char text[64];
  EXPECT_STREQ(b.GetDescription(text, sizeof text), "Block HB?");
  EXPECT_STREQ(b.GetDescription(text, 8), "Block H") << "room for len - 7 characters of the designator";
  EXPECT_EQ(b.IsBlock(), 1);
  EXPECT_EQ(b.HasDefaultImplementation(), 1);

  // An empty name takes the symbol's entry name; a given name stays.
  b.SetId(7, nullptr);
  EXPECT_STREQ(b.GetSymbolName(), "blocksym7");
  EXPECT_STREQ(b.GetSymbol()->GetEntryName(), "blocksym7");
  b.SetId(9, nullptr);
  EXPECT_STREQ(b.GetSymbolName(), "blocksym7");
  EXPECT_STREQ(b.GetSymbol()->GetEntryName(), "blocksym9");
}

TEST_F(BlockTest, AddedPinsTakeTheNextFreeNameAndTheirEdgesLetters) {
  CBlockInstance b;  // (0, 0)-(40, 100)
  b.AddBlockPinAt(0, 20);   // left: P1
  b.AddBlockPinAt(20, 0);   // top: P2
  b.GetSymbol()->GetPin(1)->SetName("P3");
  b.AddBlockPinAt(40, 60);  // right: P3 taken -> P4
  b.AddBlockPinAt(20, 100);  // bottom: P4 taken -> P5
  b.AddBlockPinAt(40, 60);  // a pin is there already: nothing
  const std::vector<PinView> pins = Pins(b);
  ASSERT_EQ(pins.size(), 4u);
  ASSERT_EQ(b.GetPinCount(), 4);
  struct Want {
    const char* name;
    int x, y;
    char type, direction;
  } want[] = {{"P1", 0, 20, 'i', 'h'}, {"P3", 20, 0, 'i', 'd'}, {"P4", 40, 60, 'o', 'u'}, {"P5", 20, 100, 'i', 'v'}};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(want[i].name);
    EXPECT_EQ(pins[i].name, want[i].name);
    EXPECT_EQ(pins[i].x, want[i].x);
    EXPECT_EQ(pins[i].y, want[i].y);
    EXPECT_EQ(pins[i].type, want[i].type);
    EXPECT_EQ(pins[i].direction, want[i].direction);
  }
  // Name texts by edge, text height 10: right (x - 2, y + 5) 'r' 'b';
  // left (x + 2, y + 5) 'l' 'b'; top (x, 0) 'c' 't'; bottom (x, h) 'c' 'b'.
  struct Text {
    int x, y;
    char h, v;
  } texts[] = {{2, 25, 'l', 'b'}, {20, 0, 'c', 't'}, {38, 65, 'r', 'b'}, {20, 100, 'c', 'b'}};
  for (int i = 0; i < 4; ++i) {
    CTextItem* t = b.GetSymbol()->GetPin(i)->GetNameText();
    EXPECT_EQ(*t->GetPosition(), CSchPoint(texts[i].x, texts[i].y)) << i;
    EXPECT_EQ(t->GetHAlign(), texts[i].h) << i;
    EXPECT_EQ(t->GetVAlign(), texts[i].v) << i;
    EXPECT_EQ(t->GetElement(), 2) << i;
  }
  EXPECT_TRUE(b.HasPinAt(40, 60));
  EXPECT_FALSE(b.HasPinAt(40, 61));
}

TEST_F(BlockTest, PinsOfATurnedBlockAreAddedInTheSymbolsOwnCoordinates) {
  CBlockInstance b;
  const int to[2] = {100, 100};
  b.Move(to);
  const CSchPoint centre(100, 100);
  b.RotateAbout(&centre);  // 900: local (x, y) lands at (100 + y, 100 - x)
  CSchRect bounds;
  b.GetBounds(&bounds);
  bounds.Normalize();
  ASSERT_EQ(bounds, CSchRect(100, 60, 200, 100));
  b.AddBlockPinAt(150, 60);  // page top edge = the symbol's right edge
  const std::vector<PinView> pins = Pins(b);
  ASSERT_EQ(pins.size(), 1u);
  EXPECT_EQ(pins[0].lx, 40);
  EXPECT_EQ(pins[0].ly, 50);
  EXPECT_EQ(pins[0].type, 'o');
  EXPECT_EQ(pins[0].direction, 'u');
  EXPECT_TRUE(b.HasPinAt(150, 60));
}

TEST_F(BlockTest, PortListsAreLaidOutInColumns) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, int>> ports;
    int width, height;
    std::vector<std::tuple<const char*, int, int>> pins;  // name, local x, local y in pin order
  } cases[] = {
      // Names of five characters are 30 wide: (30 + 30 + 25) / 10 * 10 =
      // 80; four rows: 4 * 20 + 20 = 100.
      {"four in, two out",
       {{"OUT_B", 'o'}, {"IN_CC", 'i'}, {"IN_AA", 'i'}, {"OUT_A", 'o'}, {"IN_DD", 'i'}, {"in_bb", 'i'}},
       80, 100,
       {{"IN_AA", 0, 20}, {"in_bb", 0, 40}, {"IN_CC", 0, 60}, {"IN_DD", 0, 80}, {"OUT_A", 80, 20}, {"OUT_B", 80, 40}}},
      // Only bidirectional pins: the first n / 2 left, the rest right;
      // (12 + 12 + 25) / 10 * 10 = 40, two rows.
      {"bidirectional only",
       {{"D1", 'b'}, {"D0", 'b'}, {"D3", 'b'}, {"D2", 'b'}},
       40, 60,
       {{"D0", 0, 20}, {"D1", 0, 40}, {"D2", 40, 20}, {"D3", 40, 40}}},
      // In, out and bidirectional: a gap row before the first 'b' after an
      // 'o'; rows 2 + 1; (6 + 6 + 25) / 10 * 10 = 30.
      {"gap row", {{"B", 'b'}, {"O", 'o'}, {"I", 'i'}}, 30, 80, {{"I", 0, 20}, {"O", 30, 20}, {"B", 30, 60}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CBlockInstance b;
    CPtrDList ports;
    for (const auto& [name, type] : c.ports) ports.AddTail(new CPinSpec(name, type));
    b.BuildPinsFromPortList(&ports);
    DeletePinSpecs(&ports);
    EXPECT_EQ(Outline(b), CSchRect(0, 0, c.width, c.height));
    EXPECT_EQ(b.GetSymbol()->GetWidth(), c.width);
    EXPECT_EQ(b.GetSymbol()->GetHeight(), c.height);
    CSchRect bounds;
    b.GetBounds(&bounds);
    EXPECT_EQ(bounds, CSchRect(0, 0, c.width, c.height));
    const std::vector<PinView> pins = Pins(b);
    ASSERT_EQ(pins.size(), c.pins.size());
    for (std::size_t i = 0; i < pins.size(); ++i) {
      EXPECT_EQ(pins[i].name, std::get<0>(c.pins[i])) << i;
      EXPECT_EQ(pins[i].lx, std::get<1>(c.pins[i])) << i;
      EXPECT_EQ(pins[i].ly, std::get<2>(c.pins[i])) << i;
    }
  }
}

TEST_F(BlockTest, ResizingMovesOnlyThePinsOfTheMovedEdges) {
  CBlockInstance b;  // (0, 0)-(40, 100)
  b.AddBlockPinAt(0, 20);
  b.AddBlockPinAt(40, 60);
  b.AddBlockPinAt(20, 0);
  b.AddBlockPinAt(20, 100);

  // The right edge moves out to 80 and the top edge up to -20.
  b.ResizeTo(CBoxItem(80, -20, 0, 100, 10), &page);
  EXPECT_EQ(Outline(b), CSchRect(0, 0, 80, 120));
  EXPECT_EQ(*b.GetPosition(), CSchPoint(0, -20));
  const std::vector<PinView> pins = Pins(b);
  ASSERT_EQ(pins.size(), 4u);
  // placed, then local (relative to the new origin (0, -20))
  const int want[4][4] = {{0, 20, 0, 40}, {80, 60, 80, 80}, {20, -20, 20, 0}, {20, 100, 20, 120}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(pins[i].x, want[i][0]) << i;
    EXPECT_EQ(pins[i].y, want[i][1]) << i;
    EXPECT_EQ(pins[i].lx, want[i][2]) << i;
    EXPECT_EQ(pins[i].ly, want[i][3]) << i;
  }
  // Shrinking past a pin clamps it into the new box.
  b.ResizeTo(CBoxItem(0, -20, 80, 50, 10), &page);
  const std::vector<PinView> after = Pins(b);
  EXPECT_EQ(after[1].y, 50) << "the right pin is clamped to the new bottom";
  EXPECT_EQ(after[3].y, 50) << "the bottom pin follows its edge";
}

TEST_F(BlockTest, TrackingRefusesOutlinesThatLoseAPinOrGetTooSmall) {
  CBlockInstance b;  // (0, 0)-(40, 100)
  b.AddBlockPinAt(40, 80);
  CBoxItem tracked(0, 0, 40, 100, 10);
  CSchPoint corner(60, 120);
  EXPECT_EQ(b.TrackShapeHandle(&corner, &tracked), 1);
  corner = CSchPoint(40, 70);  // the pin at y 80 would fall outside
  EXPECT_EQ(b.TrackShapeHandle(&corner, &tracked), 0);
  corner = CSchPoint(20, 100);  // narrower than 30
  EXPECT_EQ(b.TrackShapeHandle(&corner, &tracked), 0);
}

// A block record written out and read back: the end line in any case ends
// it; without it the record is refused with 2870 and the line stays unread.
TEST_F(BlockTest, RecordRoundTripsAndEndsAtItsEndLineInAnyCase) {
  TestDir t;
  CBlockInstance b;
  b.SetId(12, nullptr);
  const int to[2] = {100, 200};
  b.Move(to);
  b.AddBlockPinAt(100, 220);
  b.AddBlockPinAt(140, 260);
  b.GetSymbol()->SetDefaultImplementation("child.sch");
  {
    CManagedFile out(CPathName(t.win("work/b.txt").c_str()), "wb");
    ASSERT_EQ(b.Write(&out), 0);
  }
  const std::string written = t.read("work/b.txt");
  EXPECT_EQ(written.rfind("block 12 blocksym12 100 200 h\n", 0), 0u) << written;
  EXPECT_NE(written.find("\n*symbol blocksym12\n"), std::string::npos) << written;
  EXPECT_EQ(written.substr(written.size() - 14), "*end blocksym\n");

  const std::string endForms[] = {"*end blocksym", "*END BLOCKSYM", "*End BlockSym trailing"};
  for (const std::string& end : endForms) {
    SCOPED_TRACE(end);
    std::string text = written.substr(0, written.size() - 14) + end + "\nw 5\n";
    t.write("work/in.txt", text);
    CManagedFile in(CPathName(t.win("work/in.txt").c_str()), "rb");
    char line[512];
    ASSERT_TRUE(in.ReadLine(line, sizeof line));
    int err = -1;
    char* next = nullptr;
    std::unique_ptr<CBlockInstance> r(CBlockInstance::ReadRecord(&page, &in, line, sizeof line, &err, &next));
    ASSERT_TRUE(r);
    EXPECT_EQ(err, 0);
    ASSERT_TRUE(next);
    EXPECT_STREQ(next, "w 5");
    EXPECT_EQ(r->GetId(), 12u);
    EXPECT_STREQ(r->GetSymbolName(), "blocksym12");
    EXPECT_STREQ(r->GetSymbol()->GetEntryName(), "blocksym12");
    EXPECT_STREQ(r->GetSymbol()->GetDefaultImplementation(), "child.sch");
    const std::vector<PinView> pins = Pins(*r);
    ASSERT_EQ(pins.size(), 2u);
    EXPECT_EQ(pins[0].x, 100);
    EXPECT_EQ(pins[0].y, 220);
    EXPECT_EQ(pins[1].x, 140);
    EXPECT_EQ(pins[1].y, 260);
    EXPECT_EQ(Outline(*r), CSchRect(0, 0, 40, 100));
    CSchRect bounds;
    r->GetBounds(&bounds);
    EXPECT_EQ(bounds, CSchRect(100, 200, 140, 300));
    EXPECT_STREQ(GetAttrValueById(r->GetAttributes(), CAttribute::WK_REFDES), "HB?");
    EXPECT_STREQ(GetAttrValueById(r->GetAttributes(), CAttribute::WK_PKGREF), "HB?");
  }

  // No end line: 2870 with a diagnostic; the line that ended the symbol is
  // not consumed.
  KeepingReporter reporter;
  std::string text = written.substr(0, written.size() - 14) + "*end page\n";
  t.write("work/in.txt", text);
  CManagedFile in(CPathName(t.win("work/in.txt").c_str()), "rb");
  char line[512];
  ASSERT_TRUE(in.ReadLine(line, sizeof line));
  int err = 0;
  char* next = nullptr;
  std::unique_ptr<CBlockInstance> r(CBlockInstance::ReadRecord(&page, &in, line, sizeof line, &err, &next));
  ASSERT_TRUE(r);
  EXPECT_EQ(err, 2870);
  ASSERT_TRUE(next);
  EXPECT_STREQ(next, "*end page");
  ASSERT_EQ(reporter.texts.size(), 1u);
  EXPECT_EQ(reporter.texts[0].rfind("Invalid block format", 0), 0u) << reporter.texts[0];
  EXPECT_EQ(r->GetSymbol()->GetPinCount(), 2) << "the block keeps what was read";
}

TEST_F(BlockTest, ARecordWithoutPkgrefTakesItsRefdes) {
  TestDir t;
  CBlockInstance b;
  b.SetId(3, nullptr);
  FindAttrById(b.GetAttributes(), CAttribute::WK_REFDES, 0)->SetValue("HB7");
  {
    CManagedFile out(CPathName(t.win("work/b.txt").c_str()), "wb");
    ASSERT_EQ(b.Write(&out), 0);
  }
  // The same record without its PKGREF line.
  std::string text, all = t.read("work/b.txt");
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t end = all.find('\n', at) + 1;
    const std::string line = all.substr(at, end - at);
    if (line.find("PKGREF") == std::string::npos) text += line;
    at = end;
  }
  ASSERT_NE(text, all);
  t.write("work/in.txt", text);
  CManagedFile in(CPathName(t.win("work/in.txt").c_str()), "rb");
  char line[512];
  ASSERT_TRUE(in.ReadLine(line, sizeof line));
  int err = -1;
  char* next = nullptr;
  std::unique_ptr<CBlockInstance> r(CBlockInstance::ReadRecord(&page, &in, line, sizeof line, &err, &next));
  ASSERT_TRUE(r);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(next, nullptr);
  EXPECT_STREQ(GetAttrValueById(r->GetAttributes(), CAttribute::WK_REFDES), "HB7");
  EXPECT_STREQ(GetAttrValueById(r->GetAttributes(), CAttribute::WK_PKGREF), "HB7");
  // The table's PKGREF row is no instance attribute (its flag 0x080 stays
  // clear), as in a new block.
  CAttribute* made = FindAttrById(r->GetAttributes(), CAttribute::WK_PKGREF, 0);
  CBlockInstance fresh;
  CAttribute* own = FindAttrById(fresh.GetAttributes(), CAttribute::WK_PKGREF, 0);
  ASSERT_NE(made, nullptr);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(made->GetAttrFlags() & CAttribute::kInstance, 0u);
  EXPECT_EQ(made->GetAttrFlags(), own->GetAttrFlags());
}

TEST_F(BlockTest, BrokenBlockLinesAreRefusedAndPassedOver) {
  TestDir t;
  KeepingReporter reporter;
  const std::string longName(150, 'N');
  struct Case {
    std::string first;
    int err;
  } cases[] = {
      {"block 3 name 10", 2870},
      {"block x name 10 10 h", 2870},
      {"block 3 name 10 ten h", 2870},
      {"block", 2870},
      {"block 3 " + longName + " 10 20 h", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    t.write("work/in.txt", c.first + "\n*symbol b\nd \n@type p\n*end blocksym\nw 5\n");
    CManagedFile in(CPathName(t.win("work/in.txt").c_str()), "rb");
    char line[512];
    ASSERT_TRUE(in.ReadLine(line, sizeof line));
    int err = -1;
    char* next = nullptr;
    std::unique_ptr<CBlockInstance> r(CBlockInstance::ReadRecord(&page, &in, line, sizeof line, &err, &next));
    EXPECT_EQ(err, c.err);
    ASSERT_TRUE(next);
    EXPECT_STREQ(next, "w 5") << "the record is passed over up to its end line";
    if (c.err) {
      EXPECT_FALSE(r);
    } else {
      ASSERT_TRUE(r);
      EXPECT_EQ(std::strlen(r->GetSymbolName()), 100u) << "the name token is cut at 100 characters";
    }
  }
  EXPECT_EQ(reporter.texts.size(), 4u);

  // Without an end line nothing after the broken line is passed over.
  t.write("work/in.txt", "block 3 name\nw 5\n");
  CManagedFile in(CPathName(t.win("work/in.txt").c_str()), "rb");
  char line[512];
  ASSERT_TRUE(in.ReadLine(line, sizeof line));
  int err = 0;
  char* next = nullptr;
  EXPECT_EQ(CBlockInstance::ReadRecord(&page, &in, line, sizeof line, &err, &next), nullptr);
  EXPECT_EQ(err, 2870);
  ASSERT_TRUE(next);
  EXPECT_STREQ(next, "w 5");
}

TEST_F(BlockTest, CopiesHaveTheirOwnSymbol) {
  auto b = std::make_unique<CBlockInstance>();
  b->SetId(4, nullptr);
  b->AddBlockPinAt(40, 20);
  FindAttrById(b->GetAttributes(), CAttribute::WK_REFDES, 0)->SetValue("HB4");
  std::unique_ptr<CSchObject> clone(b->Clone());
  std::unique_ptr<CSchObject> copy(b->NewEditCopy(&page));
  for (CSchObject* o : {clone.get(), copy.get()}) {
    auto* c = dynamic_cast<CBlockInstance*>(o);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->GetSymbol(), b->GetSymbol());
    EXPECT_STREQ(c->GetSymbol()->GetEntryName(), "blocksym4");
    ASSERT_EQ(c->GetSymbol()->GetPinCount(), 1);
    ASSERT_EQ(c->GetPinCount(), 1);
    EXPECT_EQ(static_cast<CPartPin*>(c->GetPinRecord(0))->symbolPin, c->GetSymbol()->GetPin(0));
    CAttribute* refdes = FindAttrById(c->GetAttributes(), CAttribute::WK_REFDES, 0);
    ASSERT_NE(refdes, nullptr);
    EXPECT_EQ(refdes, c->GetSymbol()->FindAttributeNamedLike("REFDES")) << "shared from its own symbol";
    EXPECT_STREQ(refdes->GetValue(), "HB4");
    EXPECT_EQ(Outline(*c), CSchRect(0, 0, 40, 100));
  }
  // The copies outlive the block they were made from.
  b.reset();
  char text[64];
  EXPECT_STREQ(clone->GetDescription(text, sizeof text), "Block HB4");
}

TEST_F(BlockTest, ABlockSymbolHasItsEdgePinsOutsideTheShrunkBox) {
  CBlockInstance b;  // (0, 0)-(40, 100)
  b.AddBlockPinAt(0, 20);
  b.AddBlockPinAt(40, 60);
  b.AddBlockPinAt(20, 0);
  void* out = nullptr;
  ASSERT_EQ(b.MakeBlockSymbol(&out), 1);
  std::unique_ptr<CSymbol> s(static_cast<CSymbol*>(out));
  CBoxItem* box = dynamic_cast<CBoxItem*>(s->FindBodyBox(0));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetNormalizedRect(), CSchRect(10, 10, 30, 100)) << "no bottom pin: the bottom stays";
  const char dirs[] = {'h', 'u', 'd'};
  const CSchPoint texts[] = {CSchPoint(12, 25), CSchPoint(28, 65), CSchPoint(20, 10)};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s->GetPin(i)->GetShape(), 'n') << i;
    EXPECT_EQ(s->GetPin(i)->GetDirection(), dirs[i]) << i;
    EXPECT_EQ(*s->GetPin(i)->GetNameText()->GetPosition(), texts[i]) << i;
  }
  EXPECT_EQ(Outline(b), CSchRect(0, 0, 40, 100)) << "the block's own outline is untouched";
}

// Dragging a corner selects the pins of the two edges that meet there.
TEST_F(BlockTest, CornerDragsSelectThePinsOfItsEdges) {
  CBlockInstance b;  // (0, 0)-(40, 100)
  b.AddBlockPinAt(0, 20);
  b.AddBlockPinAt(40, 60);
  b.AddBlockPinAt(20, 100);
  b.AddBlockPinAt(20, 0);
  b.SetSelectionState(1);
  for (int mode : {0, 7, 4}) {
    SCOPED_TRACE(mode);
    CPtrDList selection;
    b.AddToSelection(&selection, mode);
    std::vector<int> selected;
    int n = 0;
    for (CPtrDListNode* node = selection.GetHead(); node; node = node->next, ++n) {
      auto* t = static_cast<SchObjectTracker*>(node->data);
      if (n == 0) {
        EXPECT_EQ(t->bounds, CSchRect(0, 0, 40, 100));
        EXPECT_EQ(t->selected, 1);
        EXPECT_EQ(t->corner, mode) << "the block's tracker knows the dragged corner";
      } else {
        EXPECT_EQ(static_cast<SchPinTracker*>(t)->pin, n - 1);
        selected.push_back(t->selected);
      }
      // A record is deleted as the kind it was made.
      if (t->flags & SchPinTracker::kPinTracker)
        delete static_cast<SchPinTracker*>(t);
      else
        delete t;
    }
    // Corner 7 is (40, 100): the right and bottom pins; corner 4 (0, 0):
    // the left and top ones.
    const std::vector<int> want = mode == 0 ? std::vector<int>{1, 1, 1, 1}
                                  : mode == 7 ? std::vector<int>{0, 1, 1, 0}
                                              : std::vector<int>{1, 0, 0, 1};
    EXPECT_EQ(selected, want);
  }
}

// The outline as a shape, hits within the tolerance, pin lookup at a point.
TEST_F(BlockTest, OutlineHitsAndPinLookup) {
  CBlockInstance b;  // (0, 0)-(40, 100)
  b.AddBlockPinAt(40, 60);
  std::unique_ptr<CGraphicItem> shape(b.MakeShapeItem());
  ASSERT_NE(dynamic_cast<CBoxItem*>(shape.get()), nullptr);
  EXPECT_EQ(static_cast<CBoxItem*>(shape.get())->GetNormalizedRect(), CSchRect(0, 0, 40, 100));
  CSchPoint* points = nullptr;
  int* codes = nullptr;
  EXPECT_EQ(b.GetShapeHandles(&points, &codes), 4);
  delete[] points;
  delete[] codes;

  const CSchPoint near(43, 50), far(45, 50);
  CPtrDList hits;
  EXPECT_EQ(b.HitTest(&near, 3, nullptr, &hits), &b);
  EXPECT_EQ(b.HitTest(&far, 3, nullptr, nullptr), nullptr);
  ASSERT_EQ(hits.GetCount(), 1);
  delete static_cast<SchHitRecord*>(hits.GetHead()->data);
  b.AddFlags(SCHOBJ_RETIRED);
  EXPECT_EQ(b.HitTest(&near, 3, nullptr, nullptr), nullptr);
  b.ClearFlags(SCHOBJ_RETIRED);

  // Without a pin: the nearest point of the outline.
  CSchPoint p(30, 55);
  b.GetPinPosition(&p, nullptr);
  EXPECT_EQ(p, CSchPoint(40, 55));
  p = CSchPoint(0, 0);
  b.GetPinPosition(&p, b.GetSymbol()->GetPin(0));
  EXPECT_EQ(p, CSchPoint(40, 60));

  CSchObject* owner = nullptr;
  void* pin = nullptr;
  int distance = -1;
  const CSchPoint onPin(41, 61), inside(20, 50), outside(60, 50);
  EXPECT_EQ(b.FindPinAt(&onPin, 2, &owner, &pin, 0, &distance, nullptr), 1);
  EXPECT_EQ(owner, &b);
  EXPECT_EQ(pin, b.GetSymbol()->GetPin(0));
  EXPECT_EQ(distance, 0);
  EXPECT_EQ(b.FindPinAt(&inside, 2, &owner, &pin, 0, &distance, nullptr), 1);
  EXPECT_EQ(pin, nullptr);
  EXPECT_EQ(b.FindPinAt(&outside, 2, &owner, &pin, 0, &distance, nullptr), 0);
}

// Pin lookup near the outline: a pin answers only when it is at least as
// near as the outline, a name text that is hit answers, and the hit record
// comes from what answered. The pin P1 sits at (40, 60) (length 0, so its
// distance is to that point); its name "P1" is right-justified at
// (38, 65), 12 wide and 10 high, so it lies just inside the right edge
// around (32, 60).
TEST_F(BlockTest, PinLookupWeighsThePinAgainstTheOutline) {
  CBlockInstance b;  // (0, 0)-(40, 100)
  b.AddBlockPinAt(40, 60);
  CSymbolPin* p1 = b.GetSymbol()->GetPin(0);
  struct Case {
    CSchPoint at;
    int tolerance, exact;
    bool wantPin;
    int wantDistance, wantHitDistance;
  };
  const Case cases[] = {
      // outline 2 away, the pin 2 away: the pin
      {{42, 60}, 5, 0, true, 0, 2},
      // outline 4 away, the pin 5 (3-4-5): the block, with its own record
      {{44, 63}, 5, 0, false, 4, 4},
      // inside, away from the pin and its name: 0 from the box, or 1 from
      // the nearest edge when measured exactly; the block's record
      {{39, 80}, 5, 0, false, 0, 0},
      {{39, 80}, 5, 1, false, 1, 0},
      // on the name text, the pin 10 away: the name answers
      {{30, 58}, 2, 0, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y << " exact " << c.exact);
    CSchObject* owner = nullptr;
    void* pin = &b;
    int distance = -1;
    SchHitRecord hit;
    EXPECT_EQ(b.FindPinAt(&c.at, c.tolerance, &owner, &pin, c.exact, &distance, reinterpret_cast<int*>(&hit)), 1);
    EXPECT_EQ(owner, &b);
    EXPECT_EQ(pin, c.wantPin ? p1 : nullptr);
    EXPECT_EQ(distance, c.wantDistance);
    EXPECT_EQ(hit.hitDistance, c.wantHitDistance);
  }
  // Beyond the tolerance nothing is stored.
  const CSchPoint far(47, 60);
  int distance = -1;
  SchHitRecord hit;
  EXPECT_EQ(b.FindPinAt(&far, 5, nullptr, nullptr, 0, &distance, reinterpret_cast<int*>(&hit)), 0);
  EXPECT_EQ(distance, -1);
  EXPECT_EQ(hit.hitDistance, SchHitRecord::kFar);
}

// A part whose pin lands on the outline gets a block pin there and one
// junction, however often the two are connected.
TEST_F(BlockTest, PartPinsOnTheOutlineBecomeConnectedBlockPins) {
  CBlockInstance b;
  b.SetId(1, nullptr);
  std::unique_ptr<CSymbol> rs(MakeTestSymbol("R", 'p', {{"REFDES", "R1"}}, CSchRect(0, 0, 20, 0)));
  AddTestPin(rs.get(), "1", 0, 0);
  AddTestPin(rs.get(), "2", 20, 0);
  CTestPart r("R", rs.get());
  r.SetId(2, nullptr);
  const int to[2] = {40, 20};
  r.Move(to);  // pin 1 at (40, 20) on the right edge
  EXPECT_EQ(b.ConnectPinsTo(&r, &page), 1);
  EXPECT_EQ(b.ConnectPinsTo(&r, &page), 0);
  ASSERT_EQ(b.GetSymbol()->GetPinCount(), 1);
  EXPECT_STREQ(b.GetSymbol()->GetPin(0)->GetName(), "P1");
  EXPECT_EQ(b.GetSymbol()->GetPin(0)->GetErc(), 'o');
  ASSERT_EQ(b.GetJunctions()->list.GetCount(), 1);
  ASSERT_EQ(r.GetJunctions()->list.GetCount(), 1);
  CJunction* j = static_cast<CJunction*>(b.GetJunctions()->list.GetHead()->data);
  EXPECT_EQ(*j->GetPosition(), CSchPoint(40, 20));
  EXPECT_EQ(b.CanCommit(&page), 1);
  EXPECT_EQ(r.CanCommit(&page), 1);
  b.GetJunctions()->list.RemoveAll();
  r.GetJunctions()->list.RemoveAll();
  for (CPtrDListNode* n = page.GetJunctionList()->GetHead(); n; n = n->next) delete static_cast<CJunction*>(n->data);
  page.GetJunctionList()->RemoveAll();
}

// A wire ending on the outline gives the block a pin there and ties it to
// the pin; a wire that only crosses the box adds none.
TEST_F(BlockTest, WireEndsOnTheOutlineBecomeConnectedPins) {
  CBlockInstance b;  // (0, 0)-(40, 100)
  b.SetId(1, nullptr);
  CWireSeg wire, crossing;
  wire.SetId(2, nullptr);
  crossing.SetId(3, nullptr);
  CWireConnPoint* s = new CWireConnPoint;
  s->SetStart(CSchPoint(80, 20));
  s->SetEnd(CSchPoint(40, 20));
  wire.AddSegment(s);
  CWireConnPoint* c = new CWireConnPoint;
  c->SetStart(CSchPoint(20, -10));
  c->SetEnd(CSchPoint(20, 50));
  crossing.AddSegment(c);

  EXPECT_EQ(b.ConnectNetSegment(&wire, &page, nullptr) & 1, 1);
  ASSERT_EQ(b.GetSymbol()->GetPinCount(), 1);
  EXPECT_STREQ(b.GetSymbol()->GetPin(0)->GetName(), "P1");
  EXPECT_EQ(b.GetSymbol()->GetPin(0)->GetErc(), 'o');
  EXPECT_TRUE(b.HasPinAt(40, 20));
  ASSERT_EQ(b.GetJunctions()->list.GetCount(), 1);
  EXPECT_EQ(*static_cast<CJunction*>(b.GetJunctions()->list.GetHead()->data)->GetPosition(), CSchPoint(40, 20));
  EXPECT_EQ(b.CanCommit(&page), 1);
  EXPECT_EQ(b.ConnectNetSegment(&wire, &page, nullptr) & 1, 0) << "connected once";

  CSchObject* block = &b;
  EXPECT_EQ(CNetObject::AttachToBlock(&crossing, &block, &page), &crossing);
  EXPECT_EQ(b.GetSymbol()->GetPinCount(), 1);
  b.GetJunctions()->list.RemoveAll();
  wire.GetJunctions()->list.RemoveAll();
  for (CPtrDListNode* n = page.GetJunctionList()->GetHead(); n; n = n->next) delete static_cast<CJunction*>(n->data);
  page.GetJunctionList()->RemoveAll();
}

// The wire that runs along the outline from pin to pin is reported once
// for every pair of pins it ties.
TEST_F(BlockTest, WiresAlongTheOutlineAreReportedOncePerPair) {
  KeepingReporter reporter;
  CBlockInstance b;
  b.SetId(1, nullptr);
  b.AddBlockPinAt(40, 20);
  b.AddBlockPinAt(40, 50);
  b.AddBlockPinAt(40, 80);
  b.AddBlockPinAt(0, 20);
  CWireSeg along, across;
  along.SetId(2, nullptr);
  across.SetId(3, nullptr);
  auto segment = [](CWireSeg& w, CSchPoint a, CSchPoint z) {
    CWireConnPoint* s = new CWireConnPoint;
    s->SetStart(a);
    s->SetEnd(z);
    w.AddSegment(s);
  };
  segment(along, CSchPoint(40, 20), CSchPoint(40, 80));
  segment(along, CSchPoint(40, 50), CSchPoint(60, 50));
  segment(across, CSchPoint(0, 20), CSchPoint(-20, 20));
  std::vector<std::unique_ptr<CJunction>> junctions;
  auto tie = [&](int pin, CWireSeg& w, CSchPoint at) {
    auto j = std::make_unique<CJunction>();
    j->SetPosition(at);
    j->SetEnd(0, &b, pin, -1);
    j->SetEnd(1, &w, -1, -1);
    b.AddJunction(j.get());
    junctions.push_back(std::move(j));
  };
  // The wire from (40, 20) to (40, 80) holds pins 0 and 2 at its ends; pin
  // 1 sits on its middle, so only the pair (0, 2) is tied by one segment.
  tie(0, along, CSchPoint(40, 20));
  tie(1, along, CSchPoint(40, 50));
  tie(2, along, CSchPoint(40, 80));
  tie(3, across, CSchPoint(0, 20));
  EXPECT_EQ(b.CheckBlockPins(1, &page), 2912);
  ASSERT_EQ(reporter.texts.size(), 1u);
  EXPECT_EQ(reporter.texts[0], "Pins 'P1' and 'P3' tied together by segment overlying block outline.");

  // Off the outline the same wiring is no fault.
  reporter.texts.clear();
  CBlockInstance wide;
  wide.SetId(5, nullptr);
  wide.ResizeTo(CBoxItem(0, 0, 60, 100, 10), nullptr);
  for (auto& j : junctions) j->ReplaceEnd(&b, &wide, false);
  for (auto& j : junctions) wide.AddJunction(j.get());
  EXPECT_EQ(wide.CheckBlockPins(1, &page), 0);
  EXPECT_TRUE(reporter.texts.empty());
}

// Deleting a pin whose name stands for several signals takes every junction
// of that pin, whatever its signal entries, and moves the junctions of the
// pins above down with them.
TEST_F(BlockTest, DeletingABusPinTakesAllItsJunctionsAndRenumbersTheRest) {
  TestDir t;
  CBlockInstance b;
  b.SetId(5, nullptr);
  b.AddBlockPinAt(0, 20);  // P1
  b.AddBlockPinAt(0, 40);  // P2 -> D[0:3]
  b.AddBlockPinAt(0, 60);  // P3
  b.GetSymbol()->GetPin(1)->SetName("D[0:3]");

  std::unique_ptr<CSymbol> us(MakeTestSymbol("U", 'p', {{"REFDES", "U1"}}, CSchRect(-20, 0, 0, 60)));
  AddTestPin(us.get(), "Q[0:3]", 0, 40);
  AddTestPin(us.get(), "X", 0, 60);
  CTestPart u("U", us.get());
  u.SetId(6, nullptr);

  // A four-signal junction at pin 1 and a plain one at pin 2.
  CJunction* bus = new CJunction;
  bus->SetPosition(CSchPoint(0, 40));
  for (int s = 0; s < 4; ++s) {
    bus->SetEnd(0, &b, 1, s);
    bus->SetEnd(1, &u, 0, s);
  }
  CJunction* plain = new CJunction;
  plain->SetPosition(CSchPoint(0, 60));
  plain->SetEnd(0, &b, 2, -1);
  plain->SetEnd(1, &u, 1, -1);
  for (CJunction* j : {bus, plain}) {
    b.AddConnection(j);
    u.AddConnection(j);
    j->AttachToPage(&page, 0);
  }
  auto records = [&]() {
    {
      CManagedFile out(CPathName(t.win("work/j.txt").c_str()), "wb");
      for (CPtrDListNode* n = b.GetJunctions()->list.GetHead(); n; n = n->next)
        EXPECT_EQ(static_cast<CJunction*>(n->data)->Write(&out), 0);
    }
    return t.read("work/j.txt");
  };
  EXPECT_EQ(records(),
            "j 0 40\n+ P 5 D[0:3]\n D[0]\n D[1]\n D[2]\n D[3]\n+ P 6 Q[0:3]\n Q[0]\n Q[1]\n Q[2]\n Q[3]\n"
            "j 0 60\n+ p 5 P3\n+ p 6 X\n");
  EXPECT_EQ(b.CanCommit(&page), 1);

  EXPECT_EQ(b.DeleteBlockPin(b.GetSymbol()->GetPin(1), &page), 0);
  EXPECT_EQ(b.GetSymbol()->GetPinCount(), 2);
  EXPECT_EQ(b.GetPinCount(), 2) << "no stale record is left behind";
  EXPECT_EQ(records(), "j 0 60\n+ p 5 P3\n+ p 6 X\n");
  ASSERT_EQ(b.GetJunctions()->list.GetCount(), 1);
  CJunction* moved = static_cast<CJunction*>(b.GetJunctions()->list.GetHead()->data);
  EXPECT_EQ(moved->End(0).At(0)->pin, 1) << "P3 is pin 1 now";
  EXPECT_EQ(b.CanCommit(&page), 1);
  EXPECT_EQ(b.CollectConnected(nullptr), 0);
  ASSERT_EQ(u.GetJunctions()->list.GetCount(), 1);
  EXPECT_EQ(u.GetJunctions()->list.GetHead()->data, moved);
  EXPECT_EQ(u.CanCommit(&page), 1);
  EXPECT_EQ(page.GetJunctionList()->GetCount(), 1);
  EXPECT_EQ(page.IsModified(), 1);

  EXPECT_EQ(b.DeleteBlockPin(us->GetPin(0), &page), 2854) << "a pin of another symbol";
  b.GetJunctions()->list.RemoveAll();
  u.GetJunctions()->list.RemoveAll();
  for (CPtrDListNode* n = page.GetJunctionList()->GetHead(); n; n = n->next) delete static_cast<CJunction*>(n->data);
  page.GetJunctionList()->RemoveAll();
}

// The fuzz entry reads a clean block record and what it writes reads back
// the same; a broken one is refused.
TEST(BlockRecordFuzzEntry, CleanRecordsReadBackAndBrokenOnesAreRefused) {
  std::string text =
      "block 12 blocksym12 100 200 h|*symbol blocksym12|d |@type p|@attributes|@pins|p 2 2 22 hln 100 P1 l 0 20 h|"
      "@graphics 40 100 0 0 10|r 0 0 0 40 100|*end blocksym";
  const ObjectRecordReader* reader = FindObjectRecordReader(text.c_str());
  ASSERT_NE(reader, nullptr);
  EXPECT_STREQ(reader->prefix, "block ");
  std::string written, again;
  ASSERT_EQ(reader->readAndWrite(text.data(), &written), 0);
  EXPECT_EQ(written.rfind("block 12 blocksym12 100 200 h|", 0), 0u) << written;
  EXPECT_NE(written.find("|p 2 2 22 hln 100 P1 l 0 20 h|"), std::string::npos) << written;
  EXPECT_EQ(written.substr(written.size() - 14), "|*end blocksym");
  std::string copy = written;
  ASSERT_EQ(reader->readAndWrite(copy.data(), &again), 0);
  EXPECT_EQ(again, written);
  std::string broken = "block 12 blocksym12 100 200 h|*symbol blocksym12|@size 40 100";
  EXPECT_EQ(reader->readAndWrite(broken.data(), &again), 2870);
}

}  // namespace block_instance_test
}  // namespace
