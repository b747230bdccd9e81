// Holes: the two record forms of one item, the keepouts of the autorouter
// design file, picking, the clearance octagon (checked with shapely) and
// the rule-check shape.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "board/geometry/placement.h"
#include "board/model/attribute_list.h"
#include "board/model/check_shape.h"
#include "board/model/drc_rules.h"
#include "board/model/drag_outlines.h"
#include "board/model/hole.h"
#include "board/model/attribute_keys.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pick_filter.h"
#include "board/model/shape_records.h"
#include "board/model/tests/support/board_seams.h"
#include "common/managedfile.h"
#include "common/ptrlist.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace hole_test {

// Gives each test a board table of Top, Inner1 and Bottom, read from a real layer file, and a
// context that points at it. Read and Written pass records through files in the test directory, so
// the tests see the same path as a board file: a line is read first, handed to the item's reader,
// and the reader returns the line after the record.
class Holes : public ::testing::Test {
 protected:
  Holes() : table_(0, 1) {
    // The context gets its table before ReadSection runs, because the section is read through that
    // same context. It holds a plain pointer, so the table must live as long as the context is
    // used.
    ctx_.layers = &table_;
    dir_.write("work/layers.tza",
               "*Layers\n@layer [Top] Top SD-- 1 2 3\n@layer [UserLayer] Inner1 SD-- 4 5 6\n"
               "@layer [Bottom] Bottom SD-- 7 8 9\n");
    CManagedFile file(CPathName(dir_.win("work/layers.tza").c_str()), "rb");
    char line[256];
    int code = 0, status = 0;
    // The section header is read first and passed in as the current line; ReadSection goes on from
    // there with the same buffer and the same size limit.
    table_.ReadSection(&ctx_, &file, file.ReadLine(line, sizeof line, &code), sizeof line, &status);
    EXPECT_EQ(status, 0);
  }
  PCBLayer* Layer(const char* name) { return table_.FindByName(name, 1); }
  // Reads text's first line as a hole record; *next gets the line after it.
  int Read(PCBHole* hole, const std::string& text, std::string* next = nullptr) {
    dir_.write("work/in.tza", text);
    CManagedFile file(CPathName(dir_.win("work/in.tza").c_str()), "rb");
    char line[256];
    int code = 0;
    // Starts at a value that is not success, so a reader that forgets to set the status cannot
    // pass as 0.
    int status = -1;
    char* at = hole->ReadRecord(&ctx_, &file, file.ReadLine(line, sizeof line, &code), sizeof line, &status);
    // The returned line may lie in the local buffer, so it is copied into the string before this
    // function returns. The marker tells the end of the file apart from an empty line.
    if (next != nullptr) *next = at != nullptr ? at : "<eof>";
    return status;
  }
  // Runs one writer on a fresh file and returns what it wrote. The writer must answer 0 even when
  // it has nothing to write, and the file is closed by the end of the block so that the read below
  // sees all of it.
  template <typename Writer>
  std::string Written(Writer write) {
    {
      CManagedFile out(CPathName(dir_.win("work/out.tza").c_str()), "wb");
      EXPECT_EQ(write(&out), 0);
      EXPECT_EQ(out.Close(), 0);
    }
    return dir_.read("work/out.tza");
  }

  kstv::testing::TestDir dir_;
  PCBLayerTable table_;
  PCBItemContext ctx_;
};

// The leading star decides the form: a board hole names its layers by name, a footprint hole by
// their kinds in brackets, in any letter case. The values read are the same; inFootprint remembers
// the form, and the writer chooses by it. The kinds come back in their standard spelling, so
// [BOTTOM] is written as [Bottom].
TEST_F(Holes, BothFormsReadIntoOneItemAndEachIsWrittenBackItsWay) {
  PCBHole board, footprint;
  std::string next;
  EXPECT_EQ(Read(&board, "*hole Top Bottom 1 2 0.125 0.02\n*end\n", &next), 0);
  EXPECT_EQ(next, "*end");
  EXPECT_EQ(Read(&footprint, "hole [top] [BOTTOM] 1 2 0.125 0.02\n"), 0);
  for (PCBHole* h : {&board, &footprint}) {
    EXPECT_EQ(h->GetStartLayer(), Layer("Top"));
    EXPECT_EQ(h->GetEndLayer(), Layer("Bottom"));
    EXPECT_DOUBLE_EQ(h->GetX(), 1.0);
    EXPECT_DOUBLE_EQ(h->GetY(), 2.0);
    EXPECT_DOUBLE_EQ(h->diameter, 0.125);
    EXPECT_DOUBLE_EQ(h->clearance, 0.02);
    EXPECT_EQ(h->IsHole(), 1);
  }
  EXPECT_EQ(board.inFootprint, 0);
  EXPECT_EQ(footprint.inFootprint, 1);
  EXPECT_EQ(Written([&](CManagedFile* f) { return board.WriteRecord(&ctx_, f); }), "*hole Top Bottom 1 2 0.125 0.02\n");
  EXPECT_EQ(Written([&](CManagedFile* f) { return footprint.WriteRecord(&ctx_, f); }),
            "hole [Top] [Bottom] 1 2 0.125 0.02\n");
}

TEST_F(Holes, FaultsOfTheRecordAreAnsweredForTheReaderToReport) {
  // The clearance column matters for records that are accepted; in the faulty rows it is filler.
  // The rows separate two statuses: 10258 for a record with too few fields, 10256 for a layer that
  // cannot be found in the way the form names it.
  struct Case {
    const char* line;
    int status;
    double clearance;
  } cases[] = {
      {"*hole Top Bottom 1 2 0.125", 0, 0.0},  // no clearance: 0
      {"*hole Top Bottom 1 2", 10258, 0.0},
      {"*hole Top", 10258, 0.0},
      {"*hole", 10258, 0.0},
      {"*hole Top Nowhere 1 2 0.1 0", 10256, 0.0},
      {"*hole [Top] [Bottom] 1 2 0.1 0", 10256, 0.0},  // a board hole names layers by their own names
      {"hole Top Bottom 1 2 0.1 0", 10256, 0.0},       // a footprint's by their kinds
  };
  for (const Case& c : cases) {
    PCBHole hole;
    std::string next;
    // The extra line shows that a faulty record uses up its own line and no more, so a reader can
    // report the fault and go on with the next record.
    EXPECT_EQ(Read(&hole, std::string(c.line) + "\nnext line\n", &next), c.status) << c.line;
    EXPECT_EQ(next, "next line") << c.line;
    if (c.status == 0) {
      EXPECT_DOUBLE_EQ(hole.clearance, c.clearance) << c.line;
    }
  }
  // An over-long layer name is a fault of the record, not a cut name.
  PCBHole hole;
  // The name alone is longer than the 256 bytes Read gives as the line limit, so this also covers
  // a record that does not fit the buffer.
  EXPECT_EQ(Read(&hole, "*hole " + std::string(300, 'T') + " Bottom 1 2 0.1\n"), 10258);
}

TEST_F(Holes, KeepoutsCoverTheRoutingLayersOfTheSpan) {
  PCBHole hole(1, 2, 0, 0.125, 0.02, Layer("Top"), Layer("Top"));
  // The circle's number is a diameter with the clearance added on both sides: 0.125 + 2 * 0.02 =
  // 0.165. A span that starts and ends on Top gives one keepout.
  EXPECT_EQ(Written([&](CManagedFile* f) { return hole.WriteDsnShape(&ctx_, f); }),
            "    (keepout (circle Top 0.165000  1.000000 2.000000))\n");
  // A footprint hole from a layer that carries no copper: its keepouts
  // start on the next routing layer, with the footprint's indent.
  PCBHole through(0.5, -0.25, 0, 0.1, 0.0, table_.GetSilkTop(), Layer("Bottom"));
  // The flag alters the indent from four spaces to six; the circle itself is written the same way.
  through.inFootprint = 1;
  ASSERT_NE(table_.GetSilkTop(), nullptr);
  EXPECT_EQ(Written([&](CManagedFile* f) { return through.WriteDsnShape(&ctx_, f); }),
            "      (keepout (circle Top 0.100000  0.500000 -0.250000))\n"
            "      (keepout (circle Inner1 0.100000  0.500000 -0.250000))\n"
            "      (keepout (circle Bottom 0.100000  0.500000 -0.250000))\n");
  PCBHole noCopper(0, 0, 0, 0.1, 0.0, table_.GetSilkBottom(), table_.GetSilkBottom());
  // Having no layer to write is a success with empty output, since Written also expects the writer
  // to answer 0.
  EXPECT_EQ(Written([&](CManagedFile* f) { return noCopper.WriteDsnShape(&ctx_, f); }), "");
  // A span above the copper has a routing layer after it but none within
  // it: no keepout, not one on every routing layer of the board.
  PCBHole aboveCopper(0, 0, 0, 0.1, 0.0, table_.GetSilkTop(), table_.GetSilkTop());
  EXPECT_EQ(Written([&](CManagedFile* f) { return aboveCopper.WriteDsnShape(&ctx_, f); }), "");
  // Named from the bottom up, the span is the same three layers.
  PCBHole upward(1, 2, 0, 0.125, 0.02, Layer("Bottom"), Layer("Top"));
  // The keepouts still come out from Top to Bottom, whichever end the hole names first.
  EXPECT_EQ(Written([&](CManagedFile* f) { return upward.WriteDsnShape(&ctx_, f); }),
            "    (keepout (circle Top 0.165000  1.000000 2.000000))\n"
            "    (keepout (circle Inner1 0.165000  1.000000 2.000000))\n"
            "    (keepout (circle Bottom 0.165000  1.000000 2.000000))\n");
}

TEST_F(Holes, APointInsideIsAtDistanceZeroAndOutsideAtItsDistanceFromTheEdge) {
  PCBHole hole(1, 2, 0, 0.2, 0.0, Layer("Top"), Layer("Bottom"));
  PCBItemContext pick;
  // The radius is 0.1. The first point is 0.05 from the centre and so inside; the second is 0.5
  // away, which leaves 0.5 - 0.1 = 0.4 to the edge.
  const PCBPoint inside{1.05, 2.0}, outside{1.0, 2.5};
  EXPECT_DOUBLE_EQ(hole.PickDistance(&inside, &pick), 0.0);
  EXPECT_NEAR(hole.PickDistance(&outside, &pick), 0.4, 1e-12);
  // Without a point the answer is the no-distance value rather than 0, which would read as a hit.
  EXPECT_EQ(hole.PickDistance(nullptr, &pick), kPCBNoDistance);
  // Through a component placed at (10, 0), turned by 90 degrees, mirrored:
  // (1, 2) lands at ((0*1 - 1*2) * -1 + 10, 0*2 + 1*1) = (12, 1).
  PCBItemContext placed;
  placed.originX = 10;
  placed.sine = 1;
  placed.cosine = 0;
  placed.mirror = 1;
  // PositionIn works out the placed point and leaves the hole's own position alone; the move below
  // still starts from (1, 2).
  const PCBPoint there = hole.PositionIn(&placed);
  EXPECT_DOUBLE_EQ(there.x, 12.0);
  EXPECT_DOUBLE_EQ(there.y, 1.0);
  // Moving by (dx, dy) moves the hole by (dx, dy), as a segment or a via
  // of the same selection moves.
  hole.Translate(0.5, -1);
  // The offsets are added to the stored position: 1 + 0.5 and 2 - 1.
  EXPECT_DOUBLE_EQ(hole.GetX(), 1.5);
  EXPECT_DOUBLE_EQ(hole.GetY(), 1.0);
  char* text = nullptr;
  // Describe allocates the text and the caller releases it with free, as at the end of this test.
  ASSERT_EQ(hole.Describe(0, &text), 1);
  EXPECT_STREQ(text, "HOLE 1.500000 1.000000 0.200000 0.000000");
  PCBItem* found = nullptr;
  EXPECT_EQ(hole.MatchDescription(text, 0, &found), 1);
  EXPECT_EQ(found, &hole);
  // The last number differs by 1e-7, which six decimals would print as the same 0.000000, yet it
  // does not match. The match is therefore not made on rounded values. The answer is what counts
  // here, because found still holds the hole from the call before.
  EXPECT_EQ(hole.MatchDescription("HOLE 1.500000 1.000000 0.200000 0.0000001", 0, &found), 0);
  std::free(text);
}

TEST_F(Holes, TheExtentIsTheDrilledCircleAndACopyIsAHoleOfItsOwn) {
  PCBHole hole(1, 2, 0, 0.2, 0.01, Layer("Top"), Layer("Bottom"));
  PCBItemContext walk;
  // The box is the drill circle alone, 1 - 0.1 to 1 + 0.1 across. Had the clearance of 0.01 been
  // included, the left edge would be 0.89.
  hole.GrowExtent(&walk);
  ASSERT_EQ(walk.hasExtent, 1);
  EXPECT_DOUBLE_EQ(walk.extent.left, 0.9);
  EXPECT_DOUBLE_EQ(walk.extent.right, 1.1);
  EXPECT_DOUBLE_EQ(walk.extent.bottom, 1.9);
  EXPECT_DOUBLE_EQ(walk.extent.top, 2.1);
  PCBItemContext highlight;
  // With this flag the walk measures selected items, so the same call adds nothing until the hole
  // is selected.
  highlight.highlightOnly = 1;
  hole.GrowExtent(&highlight);
  EXPECT_EQ(highlight.hasExtent, 0);  // not selected
  hole.SetSelected(1);
  hole.GrowExtent(&highlight);
  EXPECT_EQ(highlight.hasExtent, 1);

  // Dragged, it is a full circle of its drill.
  PCBShapeList drag;
  PCBHole unselected(0, 0, 0, 0.1, 0, Layer("Top"), Layer("Top"));
  unselected.AddSelectedShapes(0, &drag, nullptr);
  EXPECT_TRUE(drag.outlines.empty());
  hole.AddSelectedShapes(0, &drag, nullptr);
  // The list owns its outlines, so the arc below is borrowed and must not be deleted. Its radius
  // is half the drill, again without the clearance.
  ASSERT_EQ(drag.outlines.size(), 1u);
  auto* arc = dynamic_cast<PCBDragArc*>(drag.outlines[0].get());
  ASSERT_NE(arc, nullptr);
  EXPECT_DOUBLE_EQ(arc->arc.cx, 1.0);
  EXPECT_DOUBLE_EQ(arc->arc.cy, 2.0);
  EXPECT_DOUBLE_EQ(arc->arc.r, 0.1);
  EXPECT_DOUBLE_EQ(arc->arc.startAngle, 0.0);
  EXPECT_DOUBLE_EQ(arc->arc.endAngle, 360.0);
  EXPECT_EQ(arc->followSnapped, 1);

  hole.inFootprint = 1;
  PCBItem* copy = nullptr;
  // A missing place for the result is refused with -1. On success the new hole belongs to the
  // caller, hence the deletes below.
  EXPECT_EQ(hole.Duplicate(0, nullptr, nullptr), -1);
  ASSERT_EQ(hole.Duplicate(0, nullptr, &copy), 0);
  auto* h = dynamic_cast<PCBHole*>(copy);
  ASSERT_NE(h, nullptr);
  EXPECT_NE(h, &hole);
  EXPECT_EQ(h->inFootprint, 1);
  EXPECT_DOUBLE_EQ(h->diameter, 0.2);
  EXPECT_DOUBLE_EQ(h->clearance, 0.01);
  EXPECT_EQ(h->GetEndLayer(), Layer("Bottom"));
  delete copy;
  // With a placement a selected hole's copy moves by it (dx 0.5, dy -0.25
  // takes (1, 2) to (0.5, 2.25)); an unselected one stays.
  PCBPlacement shift;
  // The offsets are subtracted, not added as in Translate: 1 - 0.5 = 0.5 and 2 - (-0.25) = 2.25.
  shift.dx = 0.5;
  shift.dy = -0.25;
  for (int selected : {0, 1}) {
    // The hole is still selected from the extent checks above, so the state is set for both
    // passes.
    hole.SetSelected(selected);
    ASSERT_EQ(hole.Duplicate(0, &shift, &copy), 0);
    h = dynamic_cast<PCBHole*>(copy);
    ASSERT_NE(h, nullptr);
    EXPECT_DOUBLE_EQ(h->GetX(), selected ? 0.5 : 1.0) << selected;
    EXPECT_DOUBLE_EQ(h->GetY(), selected ? 2.25 : 2.0) << selected;
    delete copy;
  }
}

TEST_F(Holes, PropertiesGiveSizesAsLengthsAndOnlyTheSizesCanBeSet) {
  // The board's values are inches and these units show them in mils, so 0.125 is expected as
  // 125mil.
  MilUnits mils;
  PCBItemContext ctx;
  ctx.units = &mils;
  PCBHole hole(1, 2, 0, 0.125, 0.02, Layer("Top"), Layer("Bottom"));
  struct Case {
    const char* key;
    const char* value;
    bool length, readOnly;
  } cases[] = {
      {"HOLE_DIAMETER", "125mil", true, false},   {"HOLE_CLEARANCE", "20mil", true, false},
      {"HOLE_X", "1000mil", true, true},          {"HOLE_Y", "2000mil", true, true},
      {"HOLE_START_LAYER", "Top", false, true},   {"HOLE_END_LAYER", "Bottom", false, true},
  };
  for (const Case& c : cases) {
    PCBAttribute attr(KeyByName(c.key));
    ASSERT_EQ(hole.GetPropertyIn(&ctx, &attr), 1) << c.key;
    EXPECT_STREQ(attr.GetValue(), c.value) << c.key;
    EXPECT_EQ(attr.Flag(PCB_MARK_TEST, PCB_MARK_LENGTH) != 0, c.length) << c.key;
    // A value that cannot be edited is marked with the flag for differing values. The position and
    // the layers carry it; the diameter and the clearance do not.
    EXPECT_EQ(attr.Flag(PCB_MARK_TEST, PCB_MARK_VALUES_DIFFER) != 0, c.readOnly) << c.key;
    EXPECT_NE(attr.Flag(PCB_MARK_TEST, PCB_MARK_FROM_PROPERTY), 0) << c.key;
  }
  PCBAttribute padstack(KeyByName("HOLE_PADSTACK"));
  // A key the hole does not answer gives 0 from both the getter and the setter.
  EXPECT_EQ(hole.GetPropertyIn(&ctx, &padstack), 0);
  EXPECT_EQ(hole.SetPropertyIn(&ctx, &padstack), 0);

  PCBAttribute diameter(KeyByName("HOLE_DIAMETER"));
  // A number without a unit is taken in the context's units, so 250 mils become 0.25.
  diameter.SetValue("250");
  EXPECT_EQ(hole.SetPropertyIn(&ctx, &diameter), 1);
  EXPECT_DOUBLE_EQ(hole.diameter, 0.25);
  // A value that was taken is emptied in the attribute.
  EXPECT_STREQ(diameter.GetValue(), "");
  PCBAttribute x(KeyByName("HOLE_X"));
  x.SetValue("5000");
  // Setting a read-only property is refused with 0 and changes nothing.
  EXPECT_EQ(hole.SetPropertyIn(&ctx, &x), 0);
  EXPECT_DOUBLE_EQ(hole.GetX(), 1.0);
  const int* keys = nullptr;
  int count = 0;
  // The pointer starts as a dummy that is not null and is never followed, so the check at the end
  // proves that the call itself sets it to null.
  PCBAttributeList* list = reinterpret_cast<PCBAttributeList*>(1);
  hole.GetAttributeKeys(&keys, &count, &list);
  ASSERT_EQ(count, 6);
  EXPECT_EQ(keys[0], KeyByName("HOLE_DIAMETER"));
  EXPECT_EQ(keys[5], KeyByName("HOLE_END_LAYER"));
  EXPECT_EQ(list, nullptr);
}

TEST_F(Holes, TheFilterLetsAHolePickedOnItsSpan) {
  // The fixture does not build the display order, and the index checks below depend on it.
  table_.RebuildDisplayOrder(0);
  ASSERT_GE(table_.FirstDisplayed(), 0);
  // Indexes in display order: Top, Inner1, Bottom in that order.
  ASSERT_LT(Layer("Top")->GetIndex(), Layer("Inner1")->GetIndex());
  ASSERT_LT(Layer("Inner1")->GetIndex(), Layer("Bottom")->GetIndex());
  PCBHole upper(0, 0, 0, 0.1, 0, Layer("Top"), Layer("Inner1"));
  // The hole spans Top and Inner1, so Bottom as the current layer is outside it. Bit 0x80 admits
  // holes to an active filter. Such a filter ignores the current layer unless it is also told to
  // keep to it.
  struct Case {
    const char* what;
    std::uint32_t word;
    const char* current;
    int pickable;
  } cases[] = {
      {"current layer only, an end of the span", PCB_PICK_CURRENT_LAYER, "Inner1", 1},
      {"current layer only, outside the span", PCB_PICK_CURRENT_LAYER, "Bottom", 0},
      {"no filter: the span shows", 0, "Bottom", 1},
      {"active filter without holes", PCB_PICK_ACTIVE, "Top", 0},
      {"active filter admitting holes", PCB_PICK_ACTIVE | 0x80, "Bottom", 1},
      {"active filter admitting every kind", PCB_PICK_ACTIVE | PCB_PICK_ALL_KINDS, "Bottom", 1},
      {"kept to the current layer, within the span", PCB_PICK_ACTIVE | 0x80 | PCB_PICK_CURRENT_LAYER_IF_ACTIVE,
       "Inner1", 1},
      {"kept to the current layer, outside the span", PCB_PICK_ACTIVE | 0x80 | PCB_PICK_CURRENT_LAYER_IF_ACTIVE,
       "Bottom", 0},
  };
  for (const Case& c : cases) {
    PCBPickFilter filter;
    filter.word = c.word;
    filter.currentLayer = Layer(c.current);
    EXPECT_EQ(upper.PassesFilterIn(&ctx_, &filter), c.pickable) << c.what;
    // IsPickable repeats the answer of the latest PassesFilterIn, so the filter must run first.
    // One hole serves all rows, which shows that an earlier answer does not linger.
    EXPECT_EQ(upper.IsPickable(), c.pickable) << c.what;
  }
}

TEST_F(Holes, TheClearanceOctagonHoldsTheClearanceCircle) {
  // A missing shapely fails the test instead of skipping it.
  ASSERT_TRUE(kstv::testing::PythonHasModule("shapely")) << "python3-shapely is not installed";
  struct Case {
    double x, y, diameter, clearance, extra;
  } cases[] = {{1, 2, 0.125, 0.02, 0}, {0, 0, 0.1, 0, 0.01}, {-3.5, 7.25, 0.032, 0.015, 0.005}};
  std::ostringstream lines;
  // Seventeen digits carry a double through text unchanged, so the script judges the very points
  // the hole produced.
  lines.precision(17);
  for (const Case& c : cases) {
    PCBHole hole(c.x, c.y, 0, c.diameter, c.clearance, Layer("Top"), Layer("Bottom"));
    std::vector<PCBPoint> polygon;
    // Inner1 is neither end of the span but lies within it, and that is enough for an octagon.
    ASSERT_EQ(hole.AddOutlinePolygonIn(&ctx_, Layer("Inner1"), &polygon, c.extra), 1);
    // Each line holds the centre, the radius to be covered and then the corners. For the first
    // case the radius is 0.125 / 2 + 0.02 + 0 = 0.0825.
    lines << c.x << ' ' << c.y << ' ' << c.diameter / 2 + c.clearance + c.extra;
    for (const PCBPoint& p : polygon) lines << ' ' << p.x << ' ' << p.y;
    lines << '\n';
  }
  dir_.write("work/octagons.txt", lines.str());
  std::string out;
  const std::string script = kstv::testing::SourceDir() + "/board/model/tests/hole_octagon_reference.py";
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", script, dir_.host("work/octagons.txt")}, &out, true), 0)
      << out;
  // The script answers one ok for each line, so a case that got lost would show as well as a wrong
  // one.
  EXPECT_EQ(out, "ok\nok\nok\n");
  // A layer outside the span gets no octagon.
  PCBHole top(0, 0, 0, 0.1, 0, Layer("Top"), Layer("Top"));
  std::vector<PCBPoint> none;
  EXPECT_EQ(top.AddOutlinePolygonIn(&ctx_, Layer("Bottom"), &none, 0), 0);
  EXPECT_TRUE(none.empty());
}

TEST_F(Holes, TheCheckShapeIsTheDrilledCircleWithTheHolesClearance) {
  PCBHole hole(1, 2, 0, 0.1, 0.03, Layer("Top"), Layer("Bottom"));
  CPtrDList* shapes = hole.GetCheckShapes(&ctx_);
  ASSERT_NE(shapes, nullptr);
  EXPECT_EQ(hole.GetCheckShapes(&ctx_), shapes);  // kept
  CheckShapeIter it(shapes);
  ASSERT_EQ(it.Count(), 1);
  PCBCheckShape* shape = it.First();
  ASSERT_NE(shape->circle, nullptr);
  EXPECT_DOUBLE_EQ(shape->circle->x, 1.0);
  EXPECT_DOUBLE_EQ(shape->circle->y, 2.0);
  // The circle is the bare drill, 0.1 / 2, and the box follows it: 1 - 0.05 = 0.95. The clearance
  // stays a separate value of the shape.
  EXPECT_DOUBLE_EQ(shape->circle->radius, 0.05);
  EXPECT_DOUBLE_EQ(shape->xMin, 0.95);
  EXPECT_DOUBLE_EQ(shape->yMax, 2.05);
  EXPECT_EQ(shape->kind, PCB_CHECK_PLAIN_SECOND);
  EXPECT_EQ(shape->active, 1);
  EXPECT_EQ(shape->owner, &hole);
  EXPECT_EQ(shape->startLayer, Layer("Top"));
  EXPECT_EQ(shape->endLayer, Layer("Bottom"));
  EXPECT_DOUBLE_EQ(shape->clearance, 0.03);
  // The hole keeps the list it handed out and releases it here, so shapes and shape must not be
  // used after this call.
  hole.FreeCheckShapes();
  CPtrDList list;
  PCBItemContext placed;
  placed.originX = 5;
  // A shape added to a caller's list is the caller's to delete, as DeleteAll does below. The
  // placement moves the centre from 1 to 1 + 5 = 6.
  hole.AddCheckShapeIn(&list, nullptr, &placed);
  CheckShapeIter added(&list);
  ASSERT_EQ(added.Count(), 1);
  EXPECT_DOUBLE_EQ(added.First()->circle->x, 6.0);
  added.DeleteAll();
}

// A record another item's check hands round: the hole's circle at its
// placement, the span narrowed to the layers both share, the largest
// clearance. Expected values worked by hand: radius 0.1 / 2; placed by
// (5, 0) the centre is (1 + 5, 2); clearance max(0.005, 0.006, 0.012).
TEST_F(Holes, ARuleShapeHandedToTheHoleTakesItsCircleWhereTheSpansMeet) {
  PCBDesign design;
  const double minimums[PCB_MIN_COUNT] = {0.006, 0.012, 0.008, 0.01, 0.01, 0.01};
  // The first minimum is for copper and the second for the drill. The drill's 0.012 is above both
  // the copper's 0.006 and the hole's own 0.005, so it is the clearance expected below.
  design.GetRuleCheck().rules.SetMinimums(minimums);
  PCBCanvas canvas;
  canvas.design = &design;
  PCBHole hole(1, 2, 0, 0.1, 0.005, Layer("Inner1"), Layer("Bottom"));
  PCBHole named(0, 0, 0, 0.1, 0, Layer("Top"), Layer("Bottom"));  // an item the shape already names
  PCBItem* stranger = &named;
  // The hole runs from Inner1 to Bottom. A shape from Top to Bottom is narrowed to Inner1 to
  // Bottom, and one from Top to Inner1 to that single layer. Top alone does not meet the span and
  // is refused, as are the keepin and keepout kinds and a shape without a canvas.
  const struct {
    const char* start;
    const char* end;
    int kind;
    bool withCanvas;
    bool placed;
    bool withItem;
    int filled;
    const char* expectStart;
    const char* expectEnd;
    bool itemIsHole;
  } cases[] = {
      {"Top", "Bottom", PCB_CHECK_PLAIN_FIRST, true, false, false, 1, "Inner1", "Bottom", true},
      {"Top", "Inner1", PCB_CHECK_PLAIN_FIRST, true, true, true, 1, "Inner1", "Inner1", false},
      {"Top", "Bottom", PCB_CHECK_PLAIN_FIRST, true, false, true, 1, "Inner1", "Bottom", true},
      {"Top", "Top", PCB_CHECK_PLAIN_FIRST, true, false, false, 0, "Top", "Top", false},
      {"Top", "Bottom", PCB_CHECK_KEEPIN, true, false, false, 0, "Top", "Bottom", false},
      {"Top", "Bottom", PCB_CHECK_KEEPOUT, true, false, false, 0, "Top", "Bottom", false},
      {"Top", "Bottom", PCB_CHECK_PLAIN_FIRST, false, false, false, 0, "Top", "Bottom", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << "-" << c.end << " kind " << c.kind << " placed " << c.placed);
    PCBCheckShape shape;
    shape.canvas = c.withCanvas ? &canvas : nullptr;
    shape.startLayer = Layer(c.start);
    shape.endLayer = Layer(c.end);
    shape.kind = c.kind;
    if (c.withItem) shape.item = stranger;
    PCBItemContext placement;
    placement.design = &design;
    if (c.placed) placement.originX = 5;
    EXPECT_EQ(hole.FillRuleShape(&shape, &placement), c.filled);
    EXPECT_EQ(shape.startLayer, Layer(c.expectStart));
    EXPECT_EQ(shape.endLayer, Layer(c.expectEnd));
    // A refused shape keeps its kind and, by the checks above, its layers, so the caller's record
    // is not left half changed.
    if (c.filled == 0) {
      EXPECT_EQ(shape.kind, c.kind);
      continue;
    }
    EXPECT_EQ(shape.kind, PCB_CHECK_PLAIN_SECOND);
    EXPECT_EQ(shape.active, 1);
    EXPECT_EQ(shape.subKind, 0);
    EXPECT_EQ(shape.owner, &hole);
    EXPECT_DOUBLE_EQ(shape.clearance, 0.012);
    ASSERT_NE(shape.circle, nullptr);
    const double x = c.placed ? 6.0 : 1.0;
    EXPECT_DOUBLE_EQ(shape.circle->x, x);
    EXPECT_DOUBLE_EQ(shape.circle->y, 2.0);
    EXPECT_DOUBLE_EQ(shape.circle->radius, 0.05);
    EXPECT_DOUBLE_EQ(shape.xMin, x - 0.05);
    EXPECT_DOUBLE_EQ(shape.xMax, x + 0.05);
    EXPECT_DOUBLE_EQ(shape.yMin, 1.95);
    EXPECT_DOUBLE_EQ(shape.yMax, 2.05);
    // An item already named survives in the row with the shifted placement; in the row without a
    // shift the hole takes its place.
    EXPECT_EQ(shape.item, c.itemIsHole ? static_cast<PCBItem*>(&hole) : stranger);
  }
  EXPECT_EQ(hole.FillRuleShape(nullptr, nullptr), 0);
}

TEST_F(Holes, TheRuleChecksBoxIsTheDrilledCircleWithTheLargestClearance) {
  PCBDesign design;
  PCBItemContext view;
  view.design = &design;
  PCBHole hole(1, 2, 0, 0.125, 0.02, Layer("Top"), Layer("Bottom"));
  PCBClearanceBox box;
  ASSERT_EQ(hole.GetClearanceBox(&view, &box), 1);
  // The edges are those of the drill, 1 - 0.0625 and so on. The clearance is reported beside the
  // box and is not added to it.
  EXPECT_DOUBLE_EQ(box.left, 0.9375);
  EXPECT_DOUBLE_EQ(box.right, 1.0625);
  EXPECT_DOUBLE_EQ(box.bottom, 1.9375);
  EXPECT_DOUBLE_EQ(box.top, 2.0625);
  EXPECT_EQ(box.startLayer, Layer("Top"));
  EXPECT_EQ(box.endLayer, Layer("Bottom"));
  // The design's minimums are 0.006 (copper) and 0.012 (drill) inch.
  const struct {
    double own, copper, drill, expected;
  } cases[] = {{0.02, 0.006, 0.012, 0.02}, {0.005, 0.006, 0.012, 0.012}, {0.005, 0.03, 0.012, 0.03}};
  // Each source wins once: the hole's own clearance, the drill minimum, then the copper minimum.
  // The box is worked out anew at each call, so changes to the rules and to the hole take effect
  // at once.
  for (const auto& c : cases) {
    const double minimums[PCB_MIN_COUNT] = {c.copper, c.drill, 0.008, 0.01, 0.01, 0.01};
    design.GetRuleCheck().rules.SetMinimums(minimums);
    hole.clearance = c.own;
    ASSERT_EQ(hole.GetClearanceBox(&view, &box), 1);
    EXPECT_DOUBLE_EQ(box.clearance, c.expected) << c.own << " " << c.copper << " " << c.drill;
  }
  EXPECT_EQ(hole.GetClearanceBox(&view, nullptr), 0);
}

TEST_F(Holes, CheckExtentsGrowByTheCircleTheClearanceAndTheSpan) {
  PCBHole hole(1, 2, 0, 0.125, 0.02, Layer("Inner1"), Layer("Bottom"));
  PCBClearanceBox box;
  box.left = 0.95;
  box.right = 1.5;
  box.bottom = 1.0;
  box.top = 2.0;
  box.clearance = 0.01;
  box.startLayer = Layer("Top");
  box.endLayer = Layer("Inner1");
  PCBDrcRules rules;  // copper minimum 0.006
  // The box grows and never shrinks: the hole reaches from 0.9375 to 1.0625 across and from 1.9375
  // to 2.0625 up, so the left and top edges move while right and bottom stay. The layers are
  // joined too, Top to Inner1 with Inner1 to Bottom giving Top to Bottom, where FillRuleShape
  // takes the part both share.
  hole.AddCheckExtents(&rules, &box);
  EXPECT_DOUBLE_EQ(box.left, 0.9375);
  EXPECT_DOUBLE_EQ(box.right, 1.5);
  EXPECT_DOUBLE_EQ(box.bottom, 1.0);
  EXPECT_DOUBLE_EQ(box.top, 2.0625);
  EXPECT_DOUBLE_EQ(box.clearance, 0.02);
  EXPECT_EQ(box.startLayer, Layer("Top"));
  EXPECT_EQ(box.endLayer, Layer("Bottom"));
  // A larger clearance already in the box stays; so does the copper
  // minimum when it is the larger.
  box.clearance = 0.05;
  hole.AddCheckExtents(&rules, &box);
  EXPECT_DOUBLE_EQ(box.clearance, 0.05);
  const double minimums[PCB_MIN_COUNT] = {0.08, 0.012, 0.008, 0.01, 0.01, 0.01};
  rules.SetMinimums(minimums);
  hole.AddCheckExtents(&rules, &box);
  EXPECT_DOUBLE_EQ(box.clearance, 0.08);
}

TEST_F(Holes, SelectionSourceAndPenAnswers) {
  PCBHole hole(1, 2, 0, 0.125, 0.02, Layer("Top"), Layer("Bottom"));
  EXPECT_EQ(hole.IsLit(), 0);
  *hole.GetFlagWord() |= PCB_LIT;
  EXPECT_EQ(hole.IsLit(), 1);

  // Only a box-caught hole becomes selected; deselecting always works.
  EXPECT_EQ(hole.SelectPicked(nullptr), 0);
  EXPECT_EQ(hole.IsSelected(), 0);
  *hole.GetFlagWord() |= PCB_PICKED;
  EXPECT_EQ(hole.SelectPicked(nullptr), 0);
  EXPECT_EQ(hole.IsSelected(), 1);
  EXPECT_EQ(hole.DeselectIfCurrent(nullptr), 0);
  EXPECT_EQ(hole.IsSelected(), 0);

  PCBHole other;
  hole.SetLink(&other);
  // Unshare drops the link to the other hole.
  EXPECT_EQ(hole.Unshare(), 0);
  EXPECT_EQ(hole.GetLink(), nullptr);

  PCBPen pen;
  pen.width = 0.01;
  // This canvas comes from a global call and not from the fixture, so its current layer is set
  // here instead of being taken as found.
  GetBoardCanvas()->currentLayer = nullptr;
  // The answer tells whether the pen was changed: from 0.01 to 0 gives 1, a pen already at 0 gives
  // 0, and so does no pen at all.
  EXPECT_EQ(hole.SelectPen(&pen, nullptr), 1);
  EXPECT_EQ(pen.width, 0.0);
  EXPECT_EQ(hole.SelectPen(&pen, nullptr), 0);
  EXPECT_EQ(hole.SelectPen(nullptr, nullptr), 0);
}

TEST_F(Holes, AttributesLeaveTheHoleItselfWhenNoneIsTaken) {
  PCBHole hole(1, 2, 0, 0.125, 0.02, Layer("Top"), Layer("Bottom"));
  PCBItem* out = nullptr;
  EXPECT_EQ(hole.ApplyAttributes(nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(hole.ApplyAttributes(nullptr, &out, nullptr), 0);
  EXPECT_EQ(out, &hole);
  // A hole keeps no attributes: a named attribute is not taken.
  PCBAttributeList list;
  auto* attr = new PCBAttribute();
  attr->SetName("NOTE");
  attr->SetValue("x");
  list.Append(attr);
  // Cleared so that the check after the call proves out was written again.
  out = nullptr;
  EXPECT_EQ(hole.ApplyAttributes(&list, &out, nullptr), 0);
  EXPECT_EQ(out, &hole);
  // The diameter is taken by a clone; the hole itself stays as it was.
  PCBAttributeList sizes;
  auto* size = new PCBAttribute(PCBKey::HOLE_DIAMETER);
  size->SetValue("200");
  sizes.Append(size);
  EXPECT_EQ(hole.ApplyAttributes(&sizes, &out, nullptr), 0);
  // The result may be the hole itself, which lives on the stack. This check has to come before the
  // delete, which is right for a clone alone.
  ASSERT_NE(out, &hole);
  auto* changed = dynamic_cast<PCBHole*>(out);
  ASSERT_NE(changed, nullptr);
  // No context is passed, so the test asks that the diameter changed and does not fix the value
  // that 200 becomes.
  EXPECT_NE(changed->diameter, 0.125);
  EXPECT_EQ(hole.diameter, 0.125);
  delete out;
}

}  // namespace hole_test
