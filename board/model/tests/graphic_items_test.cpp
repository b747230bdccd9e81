// The free graphics: their records read and written back (expected lines
// worked by hand from the "%g" layouts and the normal forms), the arc's
// box and snap, moves, drawing on a recording canvas (filled shapes as
// pads), picks, the pick filter, drag outlines and attribute sharing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "board/model/attribute_keys.h"
#include "board/model/drag_outlines.h"
#include "board/model/fp_pin.h"
#include "board/model/graphic_items.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pad_shape.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pick_filter.h"
#include "board/model/placeholder_item.h"
#include "board/model/shape_records.h"
#include "board/model/tests/support/board_seams.h"
#include "board/model/tests/support/keeping_client.h"
#include "common/managedfile.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/backend.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace graphic_items_test {

// The recording canvas with the pads it was asked for.
class PadCanvas : public RecordingCanvas {
 public:
  int DrawPad(const PCBPadRecord* pad, const PCBPoint* centre) override {
    char text[200];
    std::snprintf(text, sizeof text, "pad %s %g %g %g %g %g %s", PCBPadShapeKind(pad->shape).Name(), centre->x,
                  centre->y, pad->width, pad->height, pad->angle, pad->layer != nullptr ? pad->layer->GetName() : "-");
    log.push_back(text);
    return 1;
  }
};

class GraphicItems : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_.layers = &table_;
    ctx_.units = &seams_.units;
    top_ = table_.FindByName("Component", 0);
    ASSERT_NE(top_, nullptr);
  }
  // Reads the first record of text into a new graphic of its keyword:
  // the item (null when the reader refused it), its status and the line
  // the reader handed back ("<eof>" at the end).
  std::unique_ptr<PCBGraphicItem> Read(const std::string& text, int* status, std::string* next) {
    dir_.write("work/in.tza", text);
    CManagedFile file(CPathName(dir_.win("work/in.tza").c_str()), "rb");
    char line[512];
    int code = 0;
    char* first = file.ReadLine(line, sizeof line, &code);
    char keyword[32] = "";
    std::sscanf(first, "%31s", keyword);
    std::unique_ptr<PCBGraphicItem> item(NewGraphicForKeyword(keyword));
    EXPECT_NE(item, nullptr) << text;
    if (item == nullptr) return nullptr;
    *status = 0;
    char* after = item->ReadRecord(&ctx_, &file, first, sizeof line, status);
    *next = after != nullptr ? after : "<eof>";
    if (*status != 0) item.reset();
    return item;
  }
  std::string Write(PCBItem* item) {
    {
      CManagedFile out(CPathName(dir_.win("work/out.tza").c_str()), "wb");
      EXPECT_EQ(item->WriteRecord(&ctx_, &out), 0);
      EXPECT_EQ(out.Close(), 0);
    }
    return dir_.read("work/out.tza");
  }

  BoardSeams seams_;
  KeptBoardReports reports_;
  kstv::testing::TestDir dir_;
  PCBLayerTable table_{0, 1};
  PCBItemContext ctx_;
  PCBLayer* top_ = nullptr;
};

struct RecordCase {
  const char* text;
  int status;            // 0: kept
  const char* written;   // the record written back when kept
  const char* reported;  // a text the report holds when refused
};

TEST_F(GraphicItems, RecordsReadAndWriteBackInTheirNormalForms) {
  const std::string longName(120, 'L');
  const std::string longLine = "*line " + longName + " 0 0 1 1 0.01 0\n*end\n";
  const RecordCase cases[] = {
      // Five numbers and no trailing integer: a complete line.
      {"*line Component 0 0 1 0 0.01\n*end\n", 0, "*line Component 0 0 1 0 0.01 0\n", nullptr},
      // The trailing integer is dropped and written as 0; CRLF read.
      {"*line component 0.1 0.2 0.3 0.4 0.012 7\r\n*end\n", 0, "*line Component 0.1 0.2 0.3 0.4 0.012 0\n",
       nullptr},
      {"*line Component 1 2 3 4\n*end\n", 10258, nullptr, "Unexpected end of line during file readin"},
      // An arc with five numbers: its width is missing.
      {"*arc Component 0 0 1 0 90\n*end\n", 10258, nullptr, "*arc Component 0 0 1 0 90"},
      {"*arc Component 1 2 0.5 300 60 0.01 0\n*end\n", 0, "*arc Component 1 2 0.5 300 60 0.01 0\n", nullptr},
      // A malformed number reads as its numeric prefix, or 0.
      {"*arc Component 1.5x 2 0.5 abc 60 0.01\n*end\n", 0, "*arc Component 1.5 2 0.5 0 60 0.01 0\n", nullptr},
      {"*line Nowhere 0 0 1 1 0.1 0\n*end\n", 10272, nullptr, "Cannot find layer for line *line Nowhere"},
      {"*arc Nowhere 0 0 1 0 90 0.1 0\n*end\n", 10275, nullptr, "Cannot find layer for arc *arc Nowhere"},
      {"*oblong Nowhere 0 0 1 1 0 1\n*end\n", 10273, nullptr, "Cannot find layer for oblong Nowhere"},
      {"*rect Nowhere 0 0 1 1 0 1\n*end\n", 10274, nullptr, "Cannot find layer for rectangle Nowhere"},
      // Width 0.05 below height 0.1: exchanged and turned by 90.
      {"*oblong Component 0 0 0.05 0.1 0 1 0.01\n*end\n", 0, "*oblong Component 0 0 0.1 0.05 90 1 0.01 0\n",
       nullptr},
      // Equal sides: a circle, angle 0; "0.5" is filled; no line width: 0.
      {"*oblong Component 1 1 0.1 0.1 33 0.5\n*end\n", 0, "*oblong Component 1 1 0.1 0.1 0 1 0 0\n", nullptr},
      // 1e-6 is within the filled threshold: not filled.
      {"*oblong Component 0 0 0.1 0.05 200 0.000001 0.01\n*end\n", 0,
       "*oblong Component 0 0 0.1 0.05 20 0 0.01 0\n", nullptr},
      // 135 becomes 45 with the sides exchanged; -30 becomes 150, then 60.
      {"*rect Component 0 0 0.2 0.1 135 1 0.01 0\n*end\n", 0, "*rect Component 0 0 0.1 0.2 45 1 0.01 0\n", nullptr},
      {"*rect Component 0 0 0.2 0.1 -30 0\n*end\n", 0, "*rect Component 0 0 0.1 0.2 60 0 0 0\n", nullptr},
      {"*rect Component 0 0 0.2 0.1 30\n*end\n", 10258, nullptr, "Unexpected end of line"},
      // A number beyond a double's range can be neither kept nor written
      // back: the record is refused, whichever number it is; words that
      // are no number read as 0.
      {"*rect Component 1e999 0 0.1 0.2 45 1 0.01\n*end\n", 10258, nullptr, "*rect Component 1e999"},
      {"*line Component 0 0 1 1 -1e999\n*end\n", 10258, nullptr, "*line Component 0 0 1 1 -1e999"},
      {"*rect Component 0 0 0.1 0.2 45 1 1e400\n*end\n", 10258, nullptr, "Unexpected end of line"},
      // The trailing integer is dropped whatever it holds.
      {"*arc Component 0 0 1 0 90 0.01 1e400\n*end\n", 0, "*arc Component 0 0 1 0 90 0.01 0\n", nullptr},
      {"*line Component 1e308 0 1 1 0.01\n*end\n", 0, "*line Component 1e+308 0 1 1 0.01 0\n", nullptr},
      {"*line Component nan inf 0x10 1 0.01\n*end\n", 0, "*line Component 0 0 0 1 0.01 0\n", nullptr},
      // A word longer than the record's token buffer is its syntax error.
      {longLine.c_str(), 10258, nullptr, "Unexpected end of line"},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.text);
    reports_.client.Clear();
    int status = -1;
    std::string next;
    auto item = Read(c.text, &status, &next);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(next, "*end");
    if (c.status == 0) {
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(Write(item.get()), c.written);
      EXPECT_TRUE(reports_.client.Texts().empty());
    } else {
      EXPECT_EQ(item, nullptr);
      ASSERT_EQ(reports_.client.Texts().size(), 1u);
      EXPECT_NE(reports_.client.Texts()[0].find(c.reported), std::string::npos) << reports_.client.Texts()[0];
    }
  }
}

TEST_F(GraphicItems, AnAttributeLineSetsTheWidthAndTravelsWithTheLine) {
  int status = -1;
  std::string next;
  auto item = Read("*line Component 0 0 1 0 0.01 0\n@attribute GRPH_LINE_WIDTH=25\n@attribute NOTE=edge\n*end\n",
                   &status, &next);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(next, "*end");
  EXPECT_DOUBLE_EQ(item->width, 0.025);
  // The user attribute is kept and written after the record.
  const std::string written = Write(item.get());
  EXPECT_EQ(written.rfind("*line Component 0 0 1 0 0.025 0\n", 0), 0u) << written;
  EXPECT_NE(written.find("@attribute NOTE=edge\n"), std::string::npos) << written;
}

TEST_F(GraphicItems, AnAngleAttributeTurnsTheShapeUnlessItCannotBeKept) {
  // The angle an attribute sets is taken as it is (not brought into the
  // normal form).
  int status = -1;
  std::string next;
  auto turned = Read("*rect Component 0 0 0.2 0.1 30 1 0.01 0\n@attribute GRPH_ANGLE=200.5\n*end\n", &status, &next);
  ASSERT_NE(turned, nullptr);
  EXPECT_EQ(Write(turned.get()), "*rect Component 0 0 0.2 0.1 200.5 1 0.01 0\n");
  // One beyond the range of a double would be written as "inf", which
  // reads back as 0: the attribute is not taken and the angle stays.
  auto kept = Read("*rect Component 0 0 0.2 0.1 30 1 0.01 0\n@attribute GRPH_ANGLE=1e999\n*end\n", &status, &next);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(next, "*end");
  EXPECT_EQ(Write(kept.get()), "*rect Component 0 0 0.2 0.1 30 1 0.01 0\n");
}

TEST_F(GraphicItems, ArcBoxesAndSnaps) {
  // 300 to 60 degrees holds 0 (the right extreme) but not 90, 180 or 270:
  // the box is the end points' (cos 60 = 0.5, sin 60 = 0.866...) widened
  // to the right.
  PCBGraphicArc arc(0, 0, 1, 300, 60, 0.01, top_);
  PCBItemContext ext;
  arc.GrowExtent(&ext);
  ASSERT_TRUE(ext.hasExtent);
  EXPECT_NEAR(ext.extent.left, 0.5, 1e-12);
  EXPECT_NEAR(ext.extent.right, 1.0, 1e-12);
  EXPECT_NEAR(ext.extent.top, std::sqrt(3.0) / 2, 1e-12);
  EXPECT_NEAR(ext.extent.bottom, -std::sqrt(3.0) / 2, 1e-12);

  // Start 0 and end 0: the whole circle, and the snap is the centre.
  PCBGraphicArc circle(2, 3, 0.5, 0, 0, 0.01, top_);
  PCBItemContext whole;
  circle.GrowExtent(&whole);
  EXPECT_NEAR(whole.extent.left, 1.5, 1e-12);
  EXPECT_NEAR(whole.extent.right, 2.5, 1e-12);
  EXPECT_NEAR(whole.extent.top, 3.5, 1e-12);
  EXPECT_NEAR(whole.extent.bottom, 2.5, 1e-12);
  circle.SetSelected(1);
  PCBPoint p{2.5, 3.0};
  circle.NearestPoint(0, &p);
  EXPECT_DOUBLE_EQ(p.x, 2.0);
  EXPECT_DOUBLE_EQ(p.y, 3.0);

  // A quarter arc: near its start the start point wins.
  PCBGraphicArc quarter(0, 0, 1, 0, 90, 0.01, top_);
  quarter.SetSelected(1);
  PCBPoint q{0.9, 0.1};
  quarter.NearestPoint(0, &q);
  EXPECT_NEAR(q.x, 1.0, 1e-9);
  EXPECT_NEAR(q.y, 0.0, 1e-9);
  // The pick distance is to the whole circle.
  quarter.flags |= PCB_PICKABLE;
  PCBPoint far{-3, 0};
  EXPECT_NEAR(quarter.PickDistance(&far, nullptr), 2.0, 1e-12);

  // Angles of many turns are brought into one turn without walking there:
  // -270 and 450 are 90, and 1e300 (a whole number of degrees, fmod 360
  // = 1e300 mod 360) answers at once.
  EXPECT_EQ(quarter.SweepHolds(450.0), quarter.SweepHolds(90.0));
  EXPECT_EQ(quarter.SweepHolds(-270.0), quarter.SweepHolds(90.0));
  EXPECT_EQ(quarter.SweepHolds(45.0 + 360.0 * 3), 1);
  EXPECT_EQ(quarter.SweepHolds(std::fmod(1e300, 360.0)), quarter.SweepHolds(1e300));
}

TEST_F(GraphicItems, MovesAndTransforms) {
  PCBGraphicLine line(0, 0, 1, 0, 0.01, top_);
  line.Translate(1, 2);
  EXPECT_DOUBLE_EQ(line.x1, 1);
  EXPECT_DOUBLE_EQ(line.y1, 2);
  EXPECT_DOUBLE_EQ(line.x2, 2);
  EXPECT_DOUBLE_EQ(line.y2, 2);

  // A quarter turn about the origin takes a rectangle's angle from 60 to
  // 150, which its normal form gives as 60 with the sides exchanged.
  PCBGraphicRect rect(1, 0, 0.2, 0.1, 60, 0, 0.01, top_);
  PCBPlacement turn;
  turn.a = 90;
  rect.Transform(&turn);
  EXPECT_NEAR(rect.cx, 0, 1e-9);
  EXPECT_NEAR(rect.cy, 1, 1e-9);
  EXPECT_NEAR(rect.angle, 60, 1e-9);
  EXPECT_DOUBLE_EQ(rect.boxWidth, 0.1);
  EXPECT_DOUBLE_EQ(rect.boxHeight, 0.2);
  // The arc: mirroring maps start to 540 - end and end to 180 - start.
  PCBGraphicArc arc(1, 0, 1, 10, 80, 0.01, top_);
  PCBPlacement mirror;
  mirror.m = 1;
  arc.Transform(&mirror);
  EXPECT_DOUBLE_EQ(arc.cx, -1);
  EXPECT_DOUBLE_EQ(arc.startAngle, 100);
  EXPECT_DOUBLE_EQ(arc.endAngle, 170);
}

TEST_F(GraphicItems, FilledShapesDrawAsPadsAndOutlinesAsLinesAndArcs) {
  PadCanvas canvas;
  struct DrawCase {
    std::unique_ptr<PCBGraphicItem> item;
    int mode;
    std::vector<std::string> log;
  };
  DrawCase cases[4];
  cases[0] = {std::make_unique<PCBGraphicRect>(1, 2, 0.1, 0.1, 0, 1, 0.01, top_), 0,
              {"pad square 1 2 0.1 0.1 0 Component"}};
  cases[1] = {std::make_unique<PCBGraphicRect>(0, 0, 0.2, 0.1, 0, 0, 0.01, top_), 0,
              {"line -0.1 -0.05 -0.1 0.05", "line 0.1 -0.05 0.1 0.05", "line -0.1 0.05 0.1 0.05",
               "line -0.1 -0.05 0.1 -0.05"}};
  // Solid drawing fills an outline rectangle; equal oblong sides: round.
  cases[2] = {std::make_unique<PCBGraphicRect>(0, 0, 0.2, 0.1, 0, 0, 0.01, top_), 2,
              {"pad rectangular 0 0 0.2 0.1 0 Component"}};
  // The outline oblong: the left arc about (-0.05, 0) from 90 to 270, the
  // right one about (0.05, 0) from 270 to 90, then the sides.
  cases[3] = {std::make_unique<PCBGraphicOblong>(0, 0, 0.2, 0.1, 0, 0, 0.01, top_), 0,
              {"arc -0.05 0 0.05 90 270", "arc 0.05 0 0.05 270 90", "line -0.05 -0.05 0.05 -0.05",
               "line -0.05 0.05 0.05 0.05"}};
  for (DrawCase& c : cases) {
    canvas.log.clear();
    canvas.drawMode = c.mode;
    EXPECT_EQ(c.item->Draw(&canvas, nullptr), 1);
    std::vector<std::string> drawn;
    for (const std::string& entry : canvas.log)
      if (entry.rfind("pad", 0) == 0 || entry.rfind("line", 0) == 0 || entry.rfind("arc", 0) == 0)
        drawn.push_back(entry);
    EXPECT_EQ(drawn, c.log);
    EXPECT_EQ(c.item->IsLit(), 1);
  }
  PCBGraphicOblong dot(0, 0, 0.1, 0.1, 0, 1, 0.01, top_);
  canvas.log.clear();
  canvas.drawMode = 0;
  dot.Draw(&canvas, nullptr);
  EXPECT_EQ(canvas.log.back(), "pad round 0 0 0.1 0.1 0 Component");
  // A hidden layer draws nothing and clears the drawn flag.
  top_->Flag(PCB_LAYER_CLEAR, PCB_LFLAG_DISPLAYED);
  canvas.log.clear();
  EXPECT_EQ(dot.Draw(&canvas, nullptr), 0);
  EXPECT_EQ(dot.IsLit(), 0);
}

TEST_F(GraphicItems, PickFilterPicksAndBoxSelection) {
  PCBGraphicLine line(0, 0, 1, 0, 0.01, top_);
  PCBLayer* other = table_.FindByName("Solder", 0);
  ASSERT_NE(other, nullptr);
  struct FilterCase {
    std::uint32_t word;
    PCBLayer* current;
    int pickable;
  };
  const FilterCase cases[] = {
      {0, nullptr, 1},                             // no kind restriction
      {0x10000, top_, 1},                          // current layer only
      {0x10000, other, 0},
      {0x1000, nullptr, 0},                        // kinds restricted, graphics not admitted
      {0x1000 | 0x20, nullptr, 1},                 // graphics admitted
      {0x1000 | 0x2000 | 0x400, other, 0},         // every kind, but the current layer
      {0x1000 | 0x2000 | 0x400, top_, 1},
      {0x4000, nullptr, 0},                        // selected alone: not drawn yet
  };
  for (const FilterCase& c : cases) {
    PCBPickFilter filter;
    filter.word = c.word;
    filter.currentLayer = c.current;
    EXPECT_EQ(line.PassesFilterIn(nullptr, &filter), c.pickable) << std::hex << c.word;
    EXPECT_EQ(line.IsPickable(), c.pickable);
  }
  line.PassesFilterIn(nullptr, nullptr);
  PCBPoint above{0.5, 1};
  EXPECT_DOUBLE_EQ(line.PickDistance(&above, nullptr), 1.0);
  PCBPoint beyond{4, 4};
  EXPECT_DOUBLE_EQ(line.PickDistance(&beyond, nullptr), 5.0);  // the nearer end (1, 0)
  PCBRect half{0, 0.5, 0.5, -0.5};
  EXPECT_EQ(line.PickInRect(nullptr, &half), 0);
  PCBRect all{0, 0.5, 1, -0.5};  // borders included
  EXPECT_EQ(line.PickInRect(nullptr, &all), 1);
  EXPECT_EQ(line.IsPicked(), 1);
  line.SelectPicked(nullptr);
  EXPECT_EQ(line.IsSelected(), 1);
  EXPECT_EQ(line.IsPicked(), 0);
  // Only selected items count: an unselected one is not picked.
  PCBGraphicLine idle(0, 0, 1, 0, 0.01, top_);
  idle.PassesFilterIn(nullptr, nullptr);
  PCBItemContext selectedOnly;
  selectedOnly.highlightOnly = 1;
  EXPECT_EQ(idle.PickDistance(&above, &selectedOnly), kPCBNoDistance);
  EXPECT_DOUBLE_EQ(line.PickDistance(&above, &selectedOnly), 1.0);
  EXPECT_EQ(selectedOnly.hitItem, &line);
}

TEST_F(GraphicItems, DragOutlinesFollowTheSnappedCursor) {
  PCBGraphicLine line(1, 1, 2, 1, 0.01, top_);
  PCBGraphicArc hole(3, 3, 0.5, 0, 0, 0.01, top_);
  PCBGraphicRect rect(0, 0, 0.2, 0.1, 0, 0, 0.01, top_);
  PCBShapeList list;
  PCBPlacement origin;
  origin.orgx = 1;
  origin.orgy = 1;
  line.AddShapes(0, &list, &origin);
  hole.AddShapes(0, &list, &origin);
  rect.AddSelectedShapes(0, &list, &origin);  // not selected: nothing
  ASSERT_EQ(list.outlines.size(), 2u);
  RecordingCanvas canvas;
  canvas.snappedCursor = PCBPoint{5, 5};
  canvas.cursor = PCBPoint{5.01, 5.02};
  for (auto& item : list.outlines) static_cast<PCBOutlineItem*>(item.get())->FollowCursor(&canvas);
  auto* dragged = dynamic_cast<PCBDragLine*>(list.outlines[0].get());
  ASSERT_NE(dragged, nullptr);
  EXPECT_DOUBLE_EQ(dragged->first.x, 5);
  EXPECT_DOUBLE_EQ(dragged->second.x, 6);
  EXPECT_DOUBLE_EQ(dragged->second.y, 5);
  auto* circle = dynamic_cast<PCBDragArc*>(list.outlines[1].get());
  ASSERT_NE(circle, nullptr);
  EXPECT_DOUBLE_EQ(circle->arc.cx, 7);
  EXPECT_DOUBLE_EQ(circle->arc.cy, 7);
  EXPECT_DOUBLE_EQ(circle->arc.r, 0.5);
  EXPECT_EQ(circle->arc.startAngle, circle->arc.endAngle);  // a full circle
  // A rotation while dragging turns the offsets about the origin.
  PCBPlacement turn;
  turn.a = 90;
  TransformAllOutlines(&list, &turn);
  dragged->FollowCursor(&canvas);
  EXPECT_NEAR(dragged->second.x, 5, 1e-9);
  EXPECT_NEAR(dragged->second.y, 6, 1e-9);
  // A selected rectangle gives its four sides.
  rect.SetSelected(1);
  rect.AddSelectedShapes(0, &list, &origin);
  EXPECT_EQ(list.outlines.size(), 6u);
  DeleteAllOutlines(&list);
  EXPECT_TRUE(list.outlines.empty());
}

TEST_F(GraphicItems, VersionsShareTheAttributeListUntilOneTakesItsOwn) {
  PCBGraphicLine line(0, 0, 1, 0, 0.01, top_);
  PCBAttribute note;
  note.SetName("NOTE");
  note.SetValue("edge");
  note.Flag(PCB_MARK_SET, PCB_MARK_FROM_FILE);
  line.SetAttribute(&note);
  ASSERT_EQ(line.GetAttributes()->Count(), 1);
  line.SetEditLevel(4);
  std::unique_ptr<PCBGraphicLine> next(static_cast<PCBGraphicLine*>(line.Clone()));
  EXPECT_EQ(next->GetEditLevel(), 0);
  EXPECT_EQ(next->GetLink(), nullptr);
  EXPECT_TRUE(next->SharesAttributesWith(&line));
  next->SetLink(&line);
  EXPECT_EQ(next->Unshare(), 0);
  EXPECT_FALSE(next->SharesAttributesWith(&line));
  EXPECT_EQ(next->GetAttributes()->Count(), 1);
  EXPECT_EQ(next->GetLink(), nullptr);

  // An attribute list offered: a copy takes the width; nothing taken, the
  // item itself comes back.
  PCBAttributeList offer;
  auto* width = new PCBAttribute(KeyByName("GRPH_LINE_WIDTH"));
  width->SetValue("20");
  offer.Append(width);
  PCBItem* out = nullptr;
  ASSERT_EQ(line.ApplyAttributes(&offer, &out, &ctx_), 0);
  ASSERT_NE(out, &line);
  std::unique_ptr<PCBItem> changed(out);
  EXPECT_DOUBLE_EQ(static_cast<PCBGraphicLine*>(out)->width, 0.02);
  EXPECT_DOUBLE_EQ(line.width, 0.01);
  PCBAttributeList nothing;
  ASSERT_EQ(line.ApplyAttributes(&nothing, &out, &ctx_), 0);
  EXPECT_EQ(out, &line);
  EXPECT_EQ(line.ApplyAttributes(&offer, nullptr, &ctx_), -1);
  // The deletion of a graphic is an empty placeholder.
  PCBItem* deletion = nullptr;
  ASSERT_EQ(line.MakeGroup(&deletion, 0), 0);
  std::unique_ptr<PCBItem> held(deletion);
  EXPECT_NE(dynamic_cast<PCBPlaceholderItem*>(deletion), nullptr);

  // Properties: the arc's diameter is twice its radius, read-only.
  PCBGraphicArc arc(0, 0, 0.05, 0, 90, 0.01, top_);
  PCBAttribute diameter(KeyByName("ARC_DIAMETER"));
  ASSERT_EQ(arc.GetPropertyIn(&ctx_, &diameter), 1);
  EXPECT_STREQ(diameter.GetValue(), "100mil");
  EXPECT_TRUE(diameter.Flag(PCB_MARK_TEST, PCB_MARK_FROM_PROPERTY));
  PCBAttribute start(KeyByName("ARC_START_ANGLE"));
  ASSERT_EQ(arc.GetPropertyIn(&ctx_, &start), 1);
  EXPECT_STREQ(start.GetValue(), "0.000000");
}

// The deletion asked for with the edit's context is the same empty
// placeholder, for every kind of graphic.
TEST_F(GraphicItems, TheDeletionInTheEditsContextIsThePlaceholderToo) {
  PCBGraphicLine line(0, 0, 1, 0, 0.01, top_);
  PCBGraphicArc arc(0, 0, 0.05, 0, 90, 0.01, top_);
  PCBGraphicRect rect(0, 0, 1, 0.5, 0, 1, 0.01, top_);
  for (PCBItem* item : std::vector<PCBItem*>{&line, &arc, &rect}) {
    EXPECT_EQ(item->MakeGroupIn(&ctx_, nullptr), -1);
    PCBItem* out = nullptr;
    ASSERT_EQ(item->MakeGroupIn(&ctx_, &out), 0);
    std::unique_ptr<PCBItem> held(out);
    EXPECT_NE(dynamic_cast<PCBPlaceholderItem*>(out), nullptr);
  }
}

// A copy that stands alone has attributes of its own; the paste's copy
// goes on the canvas's current layer only while Ctrl is held down and
// that layer takes graphics (a signal layer does not).
TEST_F(GraphicItems, ACopyOwnsItsAttributesAndAPasteWithCtrlTakesTheCurrentLayer) {
  setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
  DesktopReset();
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "BoardGraphicPasteWnd";
  WNDCLASS existing{};
  if (!GetClassInfo(nullptr, wc.lpszClassName, &existing)) {
    ASSERT_NE(RegisterClass(&wc), 0);
  }
  HWND top = CreateWindow("BoardGraphicPasteWnd", "top", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                          nullptr, nullptr, nullptr);
  ASSERT_NE(top, nullptr);
  kstv::testdriver::RunUntilIdle();

  PCBLayer* silk = table_.FindByName("SilkTop", 0);
  PCBLayer* solder = table_.FindByName("Solder", 0);
  ASSERT_NE(silk, nullptr);
  ASSERT_NE(solder, nullptr);
  ASSERT_EQ(silk->CheckPlacement(1, 0), 1);
  ASSERT_EQ(solder->CheckPlacement(1, 0), 0);
  PCBGraphicLine line(0, 0, 1, 0, 0.01, top_);
  PCBAttribute note;
  note.SetName("NOTE");
  note.SetValue("edge");
  note.Flag(PCB_MARK_SET, PCB_MARK_FROM_FILE);
  line.SetAttribute(&note);
  ASSERT_EQ(line.GetAttributes()->Count(), 1);

  EXPECT_EQ(line.DuplicateDetached(nullptr), -1);
  PCBItem* out = nullptr;
  ASSERT_EQ(line.DuplicateDetached(&out), 0);
  std::unique_ptr<PCBItem> copy(out);
  auto* copied = dynamic_cast<PCBGraphicLine*>(out);
  ASSERT_NE(copied, nullptr);
  EXPECT_FALSE(copied->SharesAttributesWith(&line));
  ASSERT_EQ(copied->GetAttributes()->Count(), 1);
  EXPECT_STREQ(copied->GetAttributes()->First()->GetValue(), "edge");
  EXPECT_DOUBLE_EQ(copied->x2, 1.0);
  EXPECT_EQ(copied->layer, top_);

  RecordingCanvas canvas;
  canvas.currentLayer = silk;
  auto pastedLayer = [&](PCBCanvas* on) -> PCBLayer* {
    PCBItem* made = nullptr;
    EXPECT_EQ(line.DuplicateForPaste(&made, on), 0);
    std::unique_ptr<PCBItem> held(made);
    auto* pasted = dynamic_cast<PCBGraphicLine*>(made);
    EXPECT_TRUE(pasted != nullptr && !pasted->SharesAttributesWith(&line));
    return pasted != nullptr ? pasted->layer : nullptr;
  };
  EXPECT_EQ(pastedLayer(&canvas), top_);
  EXPECT_EQ(line.DuplicateForPaste(nullptr, &canvas), -1);
  kstv::window::PostKeyInput(top, WM_KEYDOWN, VK_CONTROL, 0, 1);
  ASSERT_LT(GetAsyncKeyState(VK_CONTROL), 0);
  EXPECT_EQ(pastedLayer(&canvas), silk);
  EXPECT_EQ(pastedLayer(nullptr), top_);
  canvas.currentLayer = solder;
  EXPECT_EQ(pastedLayer(&canvas), top_);
  canvas.currentLayer = nullptr;
  EXPECT_EQ(pastedLayer(&canvas), top_);
  kstv::window::PostKeyInput(top, WM_KEYUP, VK_CONTROL, 0, 1);
  kstv::testdriver::RunUntilIdle();
  canvas.currentLayer = silk;
  EXPECT_EQ(pastedLayer(&canvas), top_);
  EXPECT_EQ(line.layer, top_);
  DestroyWindow(top);
  kstv::testdriver::RunUntilIdle();
}

// The footprint check counts each kind of graphic on a BoundaryTop,
// BoundaryBottom or SilkTop layer among that layer's graphics, and
// nothing on any other layer.
TEST_F(GraphicItems, TheFootprintCheckCountsGraphicsOnTheBoundaryAndSilkTopLayers) {
  struct Case {
    std::int32_t kind;
    std::vector<std::int32_t> counters;
  };
  for (const Case& c : std::vector<Case>{{PCB_KIND_BOUNDARY_TOP, {4, 0, 0, 0}},
                                         {PCB_KIND_BOUNDARY_BOTTOM, {0, 4, 0, 0}},
                                         {PCB_KIND_SILK_TOP, {0, 0, 4, 0}},
                                         {PCB_KIND_SILK_BOTTOM, {0, 0, 0, 0}},
                                         {PCB_KIND_TOP, {0, 0, 0, 0}}}) {
    SCOPED_TRACE(c.kind);
    PCBLayer* on = table_.FirstOfKind(c.kind);
    ASSERT_NE(on, nullptr);
    PCBGraphicLine line(0, 0, 1, 0, 0.01, on);
    PCBGraphicArc arc(0, 0, 1, 0, 90, 0.01, on);
    PCBGraphicOblong oblong(0, 0, 0.2, 0.1, 0, 1, 0.01, on);
    PCBGraphicRect rect(0, 0, 0.2, 0.1, 0, 0, 0.01, on);
    FPPinCheck check;
    for (PCBItem* item : std::vector<PCBItem*>{&line, &arc, &oblong, &rect}) item->GetPinNumber(&check, &ctx_);
    EXPECT_EQ(std::vector<std::int32_t>(check.counters, check.counters + 4), c.counters);
    EXPECT_EQ(check.flags, 0u);
    EXPECT_EQ(check.pinCount, 0);
  }
  PCBGraphicLine loose(0, 0, 1, 0, 0.01, nullptr);
  FPPinCheck check;
  loose.GetPinNumber(&check, &ctx_);
  loose.GetPinNumber(nullptr, &ctx_);
  EXPECT_EQ(std::vector<std::int32_t>(check.counters, check.counters + 4), std::vector<std::int32_t>(4, 0));
}

}  // namespace graphic_items_test
