// The attribute display item: text boxes worked out by hand for every
// justification, drawing on the layer of the owner's side, picking, moving
// with the owner, the "display" line and the autorouter keep-out.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "board/model/tests/support/keeping_client.h"
#include "board/geometry/placement.h"
#include "board/model/attribute_display.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/check_shape.h"
#include "board/model/shape_records.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pick_filter.h"
#include "board/model/tests/support/board_seams.h"
#include "common/managedfile.h"
#include "common/mvrecord.h"
#include "platform/testing/testdir.h"

namespace attribute_display_test {

// "A" at height 21: one font unit per board unit, length 18, box 32 high.
std::unique_ptr<PCBAttributeDisplay> LetterA(int justification, double x = 10.0, double y = 20.0) {
  auto display = std::make_unique<PCBAttributeDisplay>();
  display->x = x;
  display->y = y;
  display->height = 21.0;
  display->justification = justification;
  return display;
}

void ExpectCorners(const PCBDisplayBox& box, const double (&expected)[4][2], const std::string& what) {
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(box.corners[i].x, expected[i][0], 1e-9) << what << " corner " << i + 1;
    EXPECT_NEAR(box.corners[i].y, expected[i][1], 1e-9) << what << " corner " << i + 1;
  }
}

TEST(AttributeDisplayBox, EachJustificationPutsItsPointAtTheOrigin) {
  // Origin (10, 20); corners in the order origin corner, end of the bottom
  // edge, top right, top left. The baseline lies 7 above the box bottom.
  struct Case {
    int justification;
    double corners[4][2];
  } cases[] = {
      {0, {{10, -12}, {28, -12}, {28, 20}, {10, 20}}},
      {1, {{1, -12}, {19, -12}, {19, 20}, {1, 20}}},
      {2, {{-8, -12}, {10, -12}, {10, 20}, {-8, 20}}},
      {3, {{10, 13}, {28, 13}, {28, 45}, {10, 45}}},
      {4, {{1, 13}, {19, 13}, {19, 45}, {1, 45}}},
      {5, {{-8, 13}, {10, 13}, {10, 45}, {-8, 45}}},
      {6, {{10, 20}, {28, 20}, {28, 52}, {10, 52}}},
      {7, {{1, 20}, {19, 20}, {19, 52}, {1, 52}}},
      {8, {{-8, 20}, {10, 20}, {10, 52}, {-8, 52}}},
      {9, {{10, 20}, {28, 20}, {28, 52}, {10, 52}}},   // as 6
      {-1, {{10, 20}, {28, 20}, {28, 52}, {10, 52}}},  // as 6
  };
  for (const Case& c : cases) {
    auto display = LetterA(c.justification);
    PCBDisplayBox box;
    display->Geometry(nullptr, "A", &box, 0);
    ExpectCorners(box, c.corners, "justification " + std::to_string(c.justification));
  }
}

TEST(AttributeDisplayBox, TurnedMirroredGrownAndOwnedBoxes) {
  {
    // Turned a quarter: the text runs up, its top towards -x; the top left
    // corner lies at the origin.
    auto display = LetterA(0);
    display->rotation = 90.0;
    PCBDisplayBox box;
    display->Geometry(nullptr, "A", &box, 0);
    ExpectCorners(box, {{42, 20}, {42, 38}, {10, 38}, {10, 20}}, "turned");
  }
  {
    // Mirrored text runs towards -x; its top right (corner 3) is at the
    // origin.
    auto display = LetterA(2);
    display->flags = 0x1;
    PCBDisplayBox box;
    display->Geometry(nullptr, "A", &box, 0);
    ExpectCorners(box, {{28, -12}, {10, -12}, {10, 20}, {28, 20}}, "mirrored");
  }
  {
    // Grown by half the line width outwards along both axes.
    auto display = LetterA(6);
    display->lineWidth = 2.0;
    PCBDisplayBox box;
    display->Geometry(nullptr, "A", &box, 1);
    ExpectCorners(box, {{9, 19}, {29, 19}, {29, 53}, {9, 53}}, "grown");
  }
  {
    // An owner at (100, 0) turned a quarter: the position (10, 20) lands
    // at (80, 10) and the text runs up.
    auto display = LetterA(6);
    PCBItemContext owner;
    owner.originX = 100.0;
    owner.sine = 1.0;
    owner.cosine = 0.0;
    PCBDisplayBox box;
    display->Geometry(&owner, "A", &box, 0);
    ExpectCorners(box, {{80, 10}, {80, 28}, {48, 28}, {48, 10}}, "owned");
    EXPECT_NEAR(box.placedOrigin.x, 80.0, 1e-9);
    EXPECT_NEAR(box.placedOrigin.y, 10.0, 1e-9);
  }
  {
    // Codes of 128 and above advance 30 units.
    auto display = LetterA(6);
    PCBDisplayBox box;
    display->Geometry(nullptr, "\xe9\xe9", &box, 0);
    EXPECT_NEAR(box.corners[1].x - box.corners[0].x, 60.0, 1e-9);
  }
}

class DisplayOnBoard : public ::testing::Test {
 protected:
  DisplayOnBoard() : table(0, 1) {
    ctx.layers = &table;
    ctx.canvas = &seams.canvas;
    BoardDiagReporter().SetViewerClient(&client);
  }
  ~DisplayOnBoard() override { BoardDiagReporter().SetViewerClient(nullptr); }

  std::unique_ptr<PCBAttributeDisplay> OnLayer(PCBLayer* layer, int justification = 6) {
    auto display = LetterA(justification, 0.0, 0.0);
    table.GetMirrorPair(layer, display->layers);
    return display;
  }

  // Reads the first line of text as a display line.
  int Read(const std::string& text, PCBAttributeDisplay* display, std::string* next = nullptr) {
    dir.write("work/in.tza", text);
    CManagedFile file(CPathName(dir.win("work/in.tza").c_str()), "rb");
    char line[512];
    int code = 0;
    char* first = file.ReadLine(line, sizeof line, &code);
    int status = 0;
    char* after = display->ReadRecord(&ctx, &file, first, sizeof line, &status);
    if (next != nullptr) *next = after != nullptr ? after : "<end>";
    return status;
  }

  std::string Written(PCBAttributeDisplay* display, int* result) {
    {
      CManagedFile out(CPathName(dir.win("work/out.tza").c_str()), "wb");
      *result = display->WriteRecord(&ctx, &out);
      out.Close();
    }
    return dir.read("work/out.tza");
  }

  BoardSeams seams;
  PCBLayerTable table;
  PCBItemContext ctx;
  KeepingViewerClient client;
  kstv::testing::TestDir dir;
};

TEST_F(DisplayOnBoard, AMirroredOwnerDrawsOnTheSecondLayerWithMirroredStrokes) {
  auto display = OnLayer(table.GetSilkTop());
  ASSERT_EQ(display->layers[1], table.GetSilkBottom());
  ctx.mirror = 1;
  ctx.valueText = "A";
  EXPECT_EQ(display->DrawLit(&ctx, nullptr), 1);
  EXPECT_EQ(display->side, 1);
  // The bottom silk's colour is a change of pen; the strokes run to -x.
  std::vector<std::string> expected = {"pen 0", "lines", "line -9 28 -1 7", "line -9 28 -17 7", "line -4 14 -14 14"};
  EXPECT_EQ(seams.canvas.log, expected);

  // The top side's layer hidden changes nothing for a mirrored owner; the
  // bottom one hidden draws nothing.
  seams.canvas.log.clear();
  table.GetSilkTop()->Flag(PCB_LAYER_CLEAR, PCB_LFLAG_DISPLAYED);
  EXPECT_EQ(display->DrawLit(&ctx, nullptr), 1);
  table.GetSilkBottom()->Flag(PCB_LAYER_CLEAR, PCB_LFLAG_DISPLAYED);
  seams.canvas.log.clear();
  EXPECT_EQ(display->DrawLit(&ctx, nullptr), 0);
  EXPECT_TRUE(seams.canvas.log.empty());

  // Not mirrored: the first layer, which is hidden now.
  ctx.mirror = 0;
  EXPECT_EQ(display->DrawLit(&ctx, nullptr), 0);
  EXPECT_EQ(display->side, 0);
}

TEST_F(DisplayOnBoard, PlaceholdersAndThePen) {
  auto display = OnLayer(table.GetSilkTop());
  display->lineWidth = 0.5;
  ctx.valueText = "A";
  seams.canvas.placeholderLayer = table.GetSilkTop();
  EXPECT_EQ(display->DrawLit(&ctx, nullptr), 1);
  EXPECT_EQ(seams.canvas.log, std::vector<std::string>{"placeholder"});
  seams.canvas.placeholderLayer = nullptr;

  // Width and colour both change: two changes, the layer's colour taken.
  PCBPen pen;
  PCBBrush brush;
  EXPECT_EQ(display->SelectPen(&pen, &brush), 2);
  EXPECT_EQ(pen.width, 0.5);
  EXPECT_EQ(pen.red, 255);
  EXPECT_EQ(pen.green, 0);
  EXPECT_EQ(pen.blue, 255);
  EXPECT_EQ(display->SelectPen(&pen, &brush), 0);
  // Colours held by the canvas: only the width counts.
  seams.canvas.fixedColours = 1;
  pen.width = 0.0;
  pen.red = 0;
  EXPECT_EQ(display->SelectPen(&pen, &brush), 1);
  EXPECT_EQ(pen.red, 0);
}

TEST_F(DisplayOnBoard, TheFilterDecidesPickability) {
  auto display = OnLayer(table.GetSilkTop());
  ctx.valueText = "A";
  EXPECT_EQ(display->PassesFilterIn(&ctx, nullptr), 0);
  struct Case {
    std::uint32_t word;
    bool currentIsOwn;
    bool hidden;
    int passes;
  } cases[] = {
      {0, false, false, 1},                          // no active filter
      {PCB_PICK_ACTIVE, false, false, 0},            // active, no kind bit
      {PCB_PICK_ACTIVE | PCB_PICK_DISPLAYS, false, false, 1},
      {PCB_PICK_ACTIVE | PCB_PICK_ALL_KINDS, false, false, 1},
      {PCB_PICK_ACTIVE | PCB_PICK_FILLS, false, false, 0},
      {PCB_PICK_ACTIVE | PCB_PICK_DISPLAYS | PCB_PICK_CURRENT_LAYER_IF_ACTIVE, false, false, 0},
      {PCB_PICK_ACTIVE | PCB_PICK_DISPLAYS | PCB_PICK_CURRENT_LAYER_IF_ACTIVE, true, false, 1},
      {PCB_PICK_ACTIVE | PCB_PICK_DISPLAYS, false, true, 0},  // layer hidden
      {PCB_PICK_CURRENT_LAYER, true, true, 1},       // the current layer, hidden or not
      {PCB_PICK_CURRENT_LAYER, false, false, 0},
  };
  for (const Case& c : cases) {
    PCBPickFilter filter;
    filter.word = c.word;
    filter.currentLayer = c.currentIsOwn ? table.GetSilkTop() : table.GetTop();
    table.GetSilkTop()->Flag(c.hidden ? PCB_LAYER_CLEAR : PCB_LAYER_SET, PCB_LFLAG_DISPLAYED);
    EXPECT_EQ(display->PassesFilterIn(&ctx, &filter), c.passes) << std::hex << c.word;
    EXPECT_EQ(display->IsPickable(), c.passes) << std::hex << c.word;
  }
}

TEST_F(DisplayOnBoard, PickingByPointAndRectangle) {
  auto display = OnLayer(table.GetSilkTop());
  display->x = 10.0;
  display->y = 20.0;
  ctx.valueText = "A";
  PCBPoint inside = {15, 30};
  EXPECT_EQ(display->DistanceToPoint(&ctx, &inside), kPCBNoDistance);  // not pickable yet
  PCBPickFilter filter;
  ASSERT_EQ(display->PassesFilterIn(&ctx, &filter), 1);
  // The box is x 10..28, y 20..52.
  struct Case {
    PCBPoint point;
    double distance;
  } cases[] = {{{15, 30}, 0.0}, {{31, 24}, 3.0}, {{7, 56}, 5.0}, {{20, 10}, 10.0}};
  for (const Case& c : cases) {
    ctx.ResetPick();
    EXPECT_NEAR(display->DistanceToPoint(&ctx, &c.point), c.distance, 1e-9);
    EXPECT_EQ(ctx.hitItem, display.get());
  }
  // Asked for selected items only, an unselected display is not hit.
  ctx.highlightOnly = 1;
  EXPECT_EQ(display->DistanceToPoint(&ctx, &inside), kPCBNoDistance);
  ctx.highlightOnly = 0;

  PCBRect all = {9, 53, 29, 19};
  PCBRect part = {9, 40, 29, 19};
  EXPECT_EQ(display->PickInRect(nullptr, &all), 1);
  EXPECT_EQ(display->IsPicked(), 1);
  EXPECT_EQ(display->PickInRect(nullptr, &part), 0);
  EXPECT_EQ(display->IsPicked(), 0);

  PCBPoint near = {0, 0};
  display->NearestPoint(1, &near);
  EXPECT_EQ(near.x, 10.0);
  EXPECT_EQ(near.y, 20.0);

  ctx.hasExtent = 0;
  display->AddExtent(&ctx);
  ASSERT_EQ(ctx.hasExtent, 1);
  EXPECT_NEAR(ctx.extent.left, 10, 1e-9);
  EXPECT_NEAR(ctx.extent.right, 28, 1e-9);
  EXPECT_NEAR(ctx.extent.bottom, 20, 1e-9);
  EXPECT_NEAR(ctx.extent.top, 52, 1e-9);
}

TEST(AttributeDisplayMove, MovesTurnsMirrorsAndScalesWithItsOwner) {
  struct Case {
    const char* what;
    PCBPlacement change;
    double x, y, rotation, height;
    std::uint32_t flags;
  };
  PCBPlacement shift;
  shift.dx = -5.0;
  shift.dy = -1.0;
  PCBPlacement mirror;
  mirror.m = 1;
  PCBPlacement turn;
  turn.a = 90.0;
  PCBPlacement scale;
  scale.s = 2.0;
  const Case cases[] = {
      {"shift", shift, 15, 21, 30, 21, 0},
      {"mirror", mirror, -10, 20, 30, 21, 1},  // a mirrored text keeps its angle
      {"turn", turn, -20, 10, 120, 21, 0},
      {"scale", scale, 20, 40, 30, 42, 0},
  };
  for (const Case& c : cases) {
    auto display = LetterA(6);
    display->rotation = 30.0;
    display->lineWidth = 1.0;
    PCBItem* out = nullptr;
    ASSERT_EQ(display->Duplicate(0, &c.change, &out), 0) << c.what;
    EXPECT_EQ(out, display.get());
    EXPECT_NEAR(display->x, c.x, 1e-9) << c.what;
    EXPECT_NEAR(display->y, c.y, 1e-9) << c.what;
    EXPECT_NEAR(display->rotation, c.rotation, 1e-9) << c.what;
    EXPECT_NEAR(display->height, c.height, 1e-9) << c.what;
    EXPECT_NEAR(display->lineWidth, c.height / 21.0, 1e-9) << c.what;
    EXPECT_EQ(display->flags, c.flags) << c.what;
  }
  {
    // A mirrored text turned by the change turns the other way.
    auto display = LetterA(6);
    display->flags = 0x1;
    display->rotation = 30.0;
    ASSERT_EQ(display->Duplicate(0, &turn, nullptr), 0);
    EXPECT_NEAR(display->rotation, 300.0, 1e-9);
  }
  {
    // Under an owner turned a quarter, the move of the placed origin is
    // turned back into the owner's frame: placed (80, 10) goes to (85, 11).
    auto display = LetterA(6);
    PCBItemContext owner;
    owner.originX = 100.0;
    owner.sine = 1.0;
    owner.cosine = 0.0;
    PCBDisplayBox box;
    display->Geometry(&owner, "A", &box, 0);
    ASSERT_EQ(display->Duplicate(0, &shift, nullptr), 0);
    display->Geometry(&owner, "A", &box, 0);
    EXPECT_NEAR(box.placedOrigin.x, 85.0, 1e-9);
    EXPECT_NEAR(box.placedOrigin.y, 11.0, 1e-9);
  }
  PCBAttributeDisplay plain;
  EXPECT_EQ(plain.Duplicate(0, nullptr, nullptr), -1);
}

TEST_F(DisplayOnBoard, TheDisplayLineIsWrittenAndReadBack) {
  auto display = OnLayer(table.GetSilkTop(), 3);
  display->x = 1.0;
  display->y = 2.0;
  display->rotation = 405.0;
  display->height = 0.1;
  display->lineWidth = 0.01;
  display->flags = 0x3;
  display->size = 0.5;
  int result = -1;
  const std::string line = Written(display.get(), &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(line, "display  [SilkTop] SilkTop 1 2 3 45 0.1 0.01 1 1 0.5\n");

  PCBAttributeDisplay back;
  std::string next;
  EXPECT_EQ(Read(line + "@next\n", &back, &next), 0);
  EXPECT_EQ(next, "@next");
  EXPECT_EQ(back.layers[0], table.GetSilkTop());
  EXPECT_EQ(back.layers[1], table.GetSilkBottom());
  // The angle was written kept in one turn.
  display->rotation = 45.0;
  EXPECT_EQ(PCBAttributeDisplay::Differs(display.get(), &back), 0);
  EXPECT_EQ(back.x, 1.0);
  EXPECT_EQ(back.y, 2.0);
  EXPECT_TRUE(client.texts.empty());

  // Six numbers are enough: the flags and size keep their defaults.
  PCBAttributeDisplay six;
  EXPECT_EQ(Read("DISPLAY  [SilkTop] silktop -1 -2 4.9 -90 0.2 0.02\r\n", &six), 0);
  EXPECT_EQ(six.layers[0], table.GetSilkTop());
  EXPECT_EQ(six.x, -1.0);
  EXPECT_EQ(six.justification, 4);
  EXPECT_EQ(six.rotation, 270.0);
  EXPECT_EQ(six.flags, 0u);
  EXPECT_EQ(six.size, 0.0);

  // A display without a layer could not be read back: it writes no line.
  PCBAttributeDisplay bare;
  EXPECT_EQ(Written(&bare, &result), "");
  EXPECT_EQ(result, 0);
}

TEST_F(DisplayOnBoard, ARenamedLayerIsFoundByItsKind) {
  auto display = OnLayer(table.GetSilkTop(), 3);
  display->x = 1.5;
  display->y = 2.5;
  display->height = 0.1;
  display->lineWidth = 0.01;
  int result = -1;
  const std::string line = Written(display.get(), &result);
  ASSERT_EQ(line, "display  [SilkTop] SilkTop 1.5 2.5 3 0 0.1 0.01 0 0 0\n");
  table.GetSilkTop()->SetName("Legend");

  // The stale name is passed over: the numbers keep their places.
  PCBAttributeDisplay back;
  EXPECT_EQ(Read(line, &back), 0);
  EXPECT_EQ(back.layers[0], table.GetSilkTop());
  EXPECT_EQ(back.x, 1.5);
  EXPECT_EQ(back.y, 2.5);
  EXPECT_EQ(back.justification, 3);
  EXPECT_EQ(back.height, 0.1);
  EXPECT_EQ(back.lineWidth, 0.01);

  // A line without a name has its first number in the name's place.
  PCBAttributeDisplay unnamed;
  EXPECT_EQ(Read("display  [SilkTop] 1.5 2.5 3 0 0.1 0.01\n", &unnamed), 0);
  EXPECT_EQ(unnamed.layers[0], table.GetSilkTop());
  EXPECT_EQ(unnamed.x, 1.5);
  EXPECT_EQ(unnamed.lineWidth, 0.01);
}

TEST_F(DisplayOnBoard, LinesItCannotTakeAreReported) {
  struct Case {
    const char* line;
    int status;
    const char* text;
  } cases[] = {
      {"display  [SilkTop] SilkTop 1 2 3 45 0.1\n", 10308, "display : syntax error: "},
      {"display  [SilkTop] SilkTop 1 2 3 x 0.1 0.2\n", 10308, "display : syntax error: "},
      {"display  [SilkTop]\n", 10308, "display : syntax error: "},
      {"display  [Nowhere] Nowhere 1 2 3 4 5 6\n", 10309, "Layer name does not match any current layer: "},
      {"display  [SilkTop] SilkTop 1 2 3 nan 5 6\n", 10308, "display : syntax error: "},
  };
  for (const Case& c : cases) {
    client.Clear();
    PCBAttributeDisplay display;
    std::string next;
    EXPECT_EQ(Read(std::string(c.line) + "after\n", &display, &next), c.status) << c.line;
    EXPECT_EQ(next, "after") << c.line;
    ASSERT_EQ(client.texts.size(), 1u) << c.line;
    EXPECT_NE(client.texts[0].find(c.text), std::string::npos) << client.texts[0];
    // The offending line, or the name for an unknown layer.
    const std::string told = c.status == 10309 ? " Nowhere" : std::string(c.line, std::strlen(c.line) - 1);
    EXPECT_NE(client.texts[0].find(told), std::string::npos) << client.texts[0];
  }
  // A huge justification is kept within the integers and draws as 6.
  PCBAttributeDisplay huge;
  EXPECT_EQ(Read("display  [SilkTop] SilkTop 1 2 1e300 0 0.1 0.01\n", &huge), 0);
  EXPECT_EQ(huge.justification, 2147483647);
}

TEST_F(DisplayOnBoard, KeepoutOfATextOnASignalLayer) {
  auto display = OnLayer(table.GetTop());
  display->x = 1.0;
  display->y = 2.0;
  display->height = 0.21;
  {
    CManagedFile out(CPathName(dir.win("work/k.dsn").c_str()), "wb");
    EXPECT_EQ(display->WriteKeepout(&ctx, &out, "A"), 0);
    out.Close();
  }
  // unit 0.01: length 0.18, box height 0.32; no newline after the brackets.
  EXPECT_EQ(dir.read("work/k.dsn"),
            "    (keepout (polygon Component 0\n"
            "      1.000000 2.000000\n"
            "      1.180000 2.000000\n"
            "      1.180000 2.320000\n"
            "      1.000000 2.320000\n"
            "      1.000000 2.000000\n"
            "    ))");
  PCBSegShape line;
  PCBRect bounds;
  EXPECT_EQ(display->TextLine(&ctx, "A", &line, &bounds), 1);
  EXPECT_NEAR(line.y1, 2.16, 1e-12);
  EXPECT_NEAR(line.x2, 1.18, 1e-12);
  EXPECT_NEAR(line.width, 0.32, 1e-12);

  // The rule line's grown box is not what a rectangle pick looks at.
  display->lineWidth = 0.02;
  ctx.valueText = "A";
  PCBPickFilter filter;
  ASSERT_EQ(display->PassesFilterIn(&ctx, &filter), 1);
  EXPECT_EQ(display->TextLine(&ctx, "A", &line, &bounds), 1);
  EXPECT_NEAR(bounds.left, 0.99, 1e-12);
  PCBRect drawn = {1.0 - 1e-9, 2.32 + 1e-9, 1.18 + 1e-9, 2.0 - 1e-9};
  EXPECT_EQ(display->PickInRect(nullptr, &drawn), 1);
}

TEST_F(DisplayOnBoard, ANonSignalLayerHasNoKeepoutNorRuleLine) {
  auto display = OnLayer(table.GetSilkTop());
  display->height = 0.21;
  {
    CManagedFile out(CPathName(dir.win("work/k.dsn").c_str()), "wb");
    EXPECT_EQ(display->WriteKeepout(&ctx, &out, "A"), 0);
    out.Close();
  }
  EXPECT_EQ(dir.read("work/k.dsn"), "");
  PCBSegShape line;
  EXPECT_EQ(display->TextLine(&ctx, "A", &line, nullptr), 0);
}

TEST_F(DisplayOnBoard, TheAreaFillObstacleIsEightPointsAboutTheGrownBox) {
  auto display = OnLayer(table.GetTop());
  display->x = 10.0;
  display->y = 20.0;
  display->lineWidth = 0.0;
  PCBPoint points[8];
  EXPECT_EQ(display->ObstaclePoints(&ctx, "A", table.GetTop(), 1.0, points), 0);  // no design
  PCBDesign design;
  ctx.design = &design;
  EXPECT_EQ(display->ObstaclePoints(&ctx, "A", table.GetBottom(), 1.0, points), 0);  // another layer
  ASSERT_EQ(display->ObstaclePoints(&ctx, "A", table.GetTop(), 1.0, points), 1);
  // Box x 10..28, y 20..52: centre (19, 36), half sizes 9 + 1 and 16 + 1.
  const double expected[8][2] = {{9, 19}, {19, 19}, {29, 19}, {29, 36}, {29, 53}, {19, 53}, {9, 53}, {9, 36}};
  for (int i = 0; i < 8; ++i) {
    EXPECT_NEAR(points[i].x, expected[i][0], 1e-9) << i;
    EXPECT_NEAR(points[i].y, expected[i][1], 1e-9) << i;
  }
  // A quarter turn turns the rectangle about the centre.
  display->rotation = 90.0;
  ASSERT_EQ(display->ObstaclePoints(&ctx, "A", table.GetTop(), 1.0, points), 1);
  // Box corners (10, 20), (10, 38), (-22, 38), (-22, 20): centre (-6, 29).
  EXPECT_NEAR(points[0].x, -6 + 17, 1e-9);
  EXPECT_NEAR(points[0].y, 29 - 10, 1e-9);
}

TEST_F(DisplayOnBoard, TheListWalksThatNeedTheDisplay) {
  PCBAttributeDisplayList list;
  auto first = OnLayer(table.GetSilkTop());
  auto second = OnLayer(table.GetTop());
  PCBAttributeDisplay* kept = second.get();
  list.Add(first.release());
  list.Add(second.release());
  EXPECT_EQ(list.UsesLayer(table.GetTop()), 1);
  EXPECT_EQ(list.UsesLayer(table.GetBottom()), 0);
  EXPECT_EQ(list.CopyUnselected(), &list);
  static_cast<PCBAttributeDisplay*>(list.Items().GetHead()->data)->SetSelected(1);
  std::unique_ptr<PCBAttributeDisplayList> copy(list.CopyUnselected());
  ASSERT_NE(copy.get(), &list);
  ASSERT_EQ(copy->Count(), 1);
  EXPECT_EQ(PCBAttributeDisplay::Differs(static_cast<PCBAttributeDisplay*>(copy->Items().GetHead()->data), kept), 0);
  {
    CManagedFile out(CPathName(dir.win("work/k.dsn").c_str()), "wb");
    EXPECT_EQ(list.WriteKeepouts(&ctx, &out, "A"), 0);
    out.Close();
  }
  // Only the one on the signal layer writes.
  EXPECT_EQ(dir.read("work/k.dsn").find("(keepout (polygon Component 0\n"), 4u);
}

TEST_F(DisplayOnBoard, TheSignalBoxIsTheGrownTextBoxOnASignalLayer) {
  auto display = OnLayer(table.GetTop());
  display->x = 1.0;
  display->y = 2.0;
  display->height = 0.21;
  display->lineWidth = 0.02;
  // unit 0.01: box x 1..1.18, y 2..2.32, grown by 0.01 on every side.
  PCBClearanceBox box;
  box.clearance = 0.5;
  ASSERT_EQ(display->GetSignalBox(&ctx, "A", &box), 1);
  EXPECT_NEAR(box.left, 0.99, 1e-12);
  EXPECT_NEAR(box.right, 1.19, 1e-12);
  EXPECT_NEAR(box.bottom, 1.99, 1e-12);
  EXPECT_NEAR(box.top, 2.33, 1e-12);
  EXPECT_EQ(box.startLayer, table.GetTop());
  EXPECT_EQ(box.endLayer, table.GetTop());
  EXPECT_EQ(box.kind, 0);
  EXPECT_EQ(box.clearance, 0.5);

  auto silk = OnLayer(table.GetSilkTop());
  PCBClearanceBox untouched;
  untouched.left = 7.0;
  EXPECT_EQ(silk->GetSignalBox(&ctx, "A", &untouched), 0);
  EXPECT_EQ(untouched.left, 7.0);
  EXPECT_EQ(untouched.startLayer, nullptr);
}

TEST_F(DisplayOnBoard, TheAreaFillObstacleIsAppendedAsOneGroupOfEight) {
  auto display = OnLayer(table.GetTop());
  display->x = 10.0;
  display->y = 20.0;
  PCBShapeList vertices;
  EXPECT_EQ(display->AddObstacles(&ctx, "A", table.GetTop(), &vertices, 1.0), 0);  // no design
  PCBDesign design;
  ctx.design = &design;
  EXPECT_EQ(display->AddObstacles(&ctx, "A", table.GetBottom(), &vertices, 1.0), 0);  // another layer
  EXPECT_TRUE(vertices.vertices.empty());
  ASSERT_EQ(display->AddObstacles(&ctx, "A", table.GetTop(), &vertices, 1.0), 8);
  ASSERT_EQ(display->AddObstacles(&ctx, "A", table.GetTop(), &vertices, 1.0), 8);
  ASSERT_EQ(vertices.vertices.size(), 16u);
  // Box x 10..28, y 20..52: centre (19, 36), half sizes 9 + 1 and 16 + 1;
  // the second group repeats the first.
  const double expected[8][2] = {{9, 19}, {19, 19}, {29, 19}, {29, 36}, {29, 53}, {19, 53}, {9, 53}, {9, 36}};
  for (std::size_t i = 0; i < vertices.vertices.size(); ++i) {
    EXPECT_NEAR(vertices.vertices[i].x, expected[i % 8][0], 1e-9) << i;
    EXPECT_NEAR(vertices.vertices[i].y, expected[i % 8][1], 1e-9) << i;
  }
  EXPECT_TRUE(vertices.figures.empty());
}

TEST_F(DisplayOnBoard, TheShapesAreTheFourEdgesOfTheTextBox) {
  auto display = OnLayer(table.GetTop());
  display->x = 10.0;
  display->y = 20.0;
  PCBShapeList shapes;
  display->AddShapes(0, &shapes, nullptr);  // no box worked out yet
  EXPECT_TRUE(shapes.figures.empty());
  // Drawn once for an owner at (1, 2): box x 11..29, y 22..54.
  ctx.originX = 1.0;
  ctx.originY = 2.0;
  PCBDisplayBox box;
  display->Geometry(&ctx, "A", &box, 0);
  PCBPlacement move;
  move.orgx = 3.0;
  move.orgy = 4.0;
  display->AddShapes(0, &shapes, &move);
  ASSERT_EQ(shapes.figures.size(), 4u);
  const double corners[5][2] = {{11, 22}, {29, 22}, {29, 54}, {11, 54}, {11, 22}};
  for (int i = 0; i < 4; ++i) {
    const PCBShapeFigure& edge = shapes.figures[static_cast<std::size_t>(i)];
    EXPECT_EQ(edge.kind, PCB_FIGURE_LINE) << i;
    EXPECT_NEAR(edge.first.x, corners[i][0], 1e-9) << i;
    EXPECT_NEAR(edge.first.y, corners[i][1], 1e-9) << i;
    EXPECT_NEAR(edge.second.x, corners[i + 1][0], 1e-9) << i;
    EXPECT_NEAR(edge.second.y, corners[i + 1][1], 1e-9) << i;
    EXPECT_EQ(edge.reference.x, 3.0) << i;
    EXPECT_EQ(edge.reference.y, 4.0) << i;
    EXPECT_EQ(edge.placement.orgx, 3.0) << i;
  }
  EXPECT_TRUE(shapes.vertices.empty());
}

TEST_F(DisplayOnBoard, AnAttributesObstaclesAreItsDisplaysGrownByTheRuleAndTheAskersClearance) {
  PCBAttribute attr(0);
  attr.SetName("LABEL");
  attr.SetValue("A");
  auto* displays = new PCBAttributeDisplayList;
  for (PCBLayer* layer : {table.GetTop(), table.GetBottom()}) {
    auto display = OnLayer(layer);
    display->x = 10.0;
    display->y = 20.0;
    displays->Add(display.release());
  }
  attr.SetDisplays(displays);
  PCBShapeList out;
  EXPECT_EQ(attr.AddObstacles(&ctx, table.GetTop(), 0.5, &out), 0);  // no design
  PCBDesign design;
  ctx.design = &design;
  // The rule's clearance (2) and the asker's (0.5) grow the box; only the
  // display on the asked layer adds its outline.
  design.SetDefaultClearance(2.0);
  ASSERT_EQ(attr.AddObstacles(&ctx, table.GetTop(), 0.5, &out), 8);
  ASSERT_EQ(out.vertices.size(), 8u);
  // Box x 10..28, y 20..52: centre (19, 36), half sizes 9 + 2.5, 16 + 2.5.
  EXPECT_NEAR(out.vertices[0].x, 19 - 11.5, 1e-9);
  EXPECT_NEAR(out.vertices[0].y, 36 - 18.5, 1e-9);
  EXPECT_NEAR(out.vertices[4].x, 19 + 11.5, 1e-9);
  EXPECT_NEAR(out.vertices[4].y, 36 + 18.5, 1e-9);
  // A rule that is not positive counts as 0.
  design.SetDefaultClearance(-3.0);
  out.vertices.clear();
  ASSERT_EQ(attr.AddObstacles(&ctx, table.GetTop(), 0.5, &out), 8);
  EXPECT_NEAR(out.vertices[0].x, 19 - 9.5, 1e-9);
  EXPECT_NEAR(out.vertices[0].y, 36 - 16.5, 1e-9);
  // The value is the one drawn: an empty one has no length.
  attr.SetValue("");
  out.vertices.clear();
  ASSERT_EQ(attr.AddObstacles(&ctx, table.GetTop(), 0.0, &out), 8);
  EXPECT_NEAR(out.vertices[0].x, 10.0, 1e-9);
  EXPECT_NEAR(out.vertices[2].x, 10.0, 1e-9);
  // As an item of the design's walk: through the item interface.
  PCBItem* item = &attr;
  out.vertices.clear();
  EXPECT_EQ(item->AddObstacles(&ctx, table.GetBottom(), 0.0, &out), 8);
  EXPECT_EQ(ctx.valueText, nullptr);
}

// A display that counts its deletions.
struct CountedDisplay : PCBAttributeDisplay {
  explicit CountedDisplay(int* deleted) : deleted(deleted) {}
  ~CountedDisplay() override { ++*deleted; }
  int* deleted;
};

TEST(AttributeDisplayListCursor, WalksRemovesAndDeletes) {
  int deleted = 0;
  CountedDisplay a(&deleted), b(&deleted), c(&deleted);
  {
    PCBAttributeDisplayList list;
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(list.Last(), nullptr);
    EXPECT_EQ(list.Current(), nullptr);
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.First(), &a);
    EXPECT_EQ(list.Next(), &b);
    EXPECT_EQ(list.Current(), &b);
    EXPECT_EQ(list.Next(), &c);
    EXPECT_EQ(list.Next(), nullptr);
    EXPECT_EQ(list.Next(), nullptr);
    EXPECT_EQ(list.Current(), nullptr);
    EXPECT_EQ(list.Last(), &c);
    // Removing leaves the displays alone: they live on the stack here, so
    // deleting any of them would be caught.
    list.RemoveAll();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Current(), nullptr);
    EXPECT_EQ(list.First(), nullptr);
  }
  EXPECT_EQ(deleted, 0);

  PCBAttributeDisplayList owned;
  for (int i = 0; i < 3; ++i) owned.Add(new CountedDisplay(&deleted));
  owned.First();
  owned.DeleteAll();
  EXPECT_EQ(deleted, 3);
  EXPECT_EQ(owned.Count(), 0);
  EXPECT_EQ(owned.Current(), nullptr);
  owned.Add(new CountedDisplay(&deleted));
  EXPECT_NE(owned.First(), nullptr);
}

// An owner turned by 90 degrees about (10, 20), as a component hands out
// its placement.
class TurnedOwner : public PCBItem {
 public:
  TurnedOwner() {
    placement.originX = 10.0;
    placement.originY = 20.0;
    placement.sine = 1.0;
    placement.cosine = 0.0;
  }
  const double* GetPlacement() override { return &placement.originX; }
  PCBItemContext placement;
};

TEST_F(DisplayOnBoard, TheRuleExtentGrowsByTheGrownBoxesOnSignalLayers) {
  // "A" at height 0.21, line 0.01: box 0.18 by 0.32 from the origin,
  // grown by 0.005 on every side.
  PCBAttributeDisplayList list;
  for (PCBLayer* layer : {table.GetTop(), table.GetSilkTop(), table.GetBottom()}) {
    auto display = OnLayer(layer);
    display->height = 0.21;
    display->lineWidth = 0.01;
    list.Add(display.release());
  }
  static_cast<PCBAttributeDisplay*>(list.Items().GetTail()->data)->x = 2.0;
  struct Case {
    double lent, held, kept;
  } cases[] = {{0.03, 0.0, 0.03}, {0.01, 0.02, 0.02}};
  for (const Case& c : cases) {
    PCBItemExtent record;
    record.clearance = c.held;
    ctx.clearance = c.lent;
    ctx.valueText = "A";
    // The silk-screen display has no part in it.
    EXPECT_EQ(list.SumCheckRules(&ctx, &record), 2);
    EXPECT_NEAR(record.left, -0.005, 1e-12);
    EXPECT_NEAR(record.right, 2.185, 1e-12);
    EXPECT_NEAR(record.bottom, -0.005, 1e-12);
    EXPECT_NEAR(record.top, 0.325, 1e-12);
    EXPECT_EQ(record.clearance, c.kept);
    EXPECT_EQ(record.lowest, table.GetTop());
    EXPECT_EQ(record.highest, table.GetBottom());
  }
  EXPECT_LT(table.GetTop()->GetIndex(), table.GetBottom()->GetIndex());
  EXPECT_EQ(list.SumCheckRules(&ctx, nullptr), 0);
}

TEST_F(DisplayOnBoard, ARuleShapeIsTheThickLineAlongTheTextMeasuredWithTheOwnersPlacement) {
  auto display = OnLayer(table.GetTop());
  display->x = 1.0;
  display->y = 2.0;
  display->height = 0.21;
  display->lineWidth = 0.01;
  PCBAttribute attribute(0);
  attribute.SetValue("A");
  TurnedOwner owner;
  // Turned by 90 degrees about (10, 20) the text starts at (8, 21) and runs
  // up: the grown box is x 7.675..8.005, y 20.995..21.185; the line runs
  // through its middle, as wide as the grown box is high.
  struct Case {
    PCBLayer* from;
    PCBLayer* to;
    int filled;
  } cases[] = {{table.GetTop(), table.GetBottom(), 1}, {table.GetBottom(), table.GetBottom(), 0},
               {nullptr, nullptr, 0}};
  for (const Case& c : cases) {
    PCBCheckSegment line;
    PCBCheckShape shape;
    shape.segment = &line;
    shape.owner = &owner;
    shape.attribute = &attribute;
    shape.startLayer = c.from;
    shape.endLayer = c.to;
    shape.netId = 7;
    ASSERT_EQ(display->FillRuleShape(&shape, &ctx), c.filled);
    if (c.filled == 0) {
      EXPECT_EQ(shape.item, nullptr);
      continue;
    }
    EXPECT_EQ(shape.kind, PCB_CHECK_PLAIN_SECOND);
    EXPECT_EQ(shape.subKind, 4);
    EXPECT_EQ(shape.item, display.get());
    EXPECT_EQ(shape.owner, &owner);
    EXPECT_EQ(shape.startLayer, table.GetTop());
    EXPECT_EQ(shape.endLayer, table.GetTop());
    EXPECT_EQ(shape.netId, 0);
    ASSERT_EQ(shape.segment, &line);
    EXPECT_NEAR(line.x1, 7.84, 1e-12);
    EXPECT_NEAR(line.y1, 20.995, 1e-12);
    EXPECT_NEAR(line.x2, 7.84, 1e-12);
    EXPECT_NEAR(line.y2, 21.185, 1e-12);
    EXPECT_NEAR(line.width, 0.33, 1e-12);
    EXPECT_NEAR(shape.xMin, 7.675, 1e-12);
    EXPECT_NEAR(shape.xMax, 8.005, 1e-12);
    EXPECT_NEAR(shape.yMin, 20.995, 1e-12);
    EXPECT_NEAR(shape.yMax, 21.185, 1e-12);
  }
  // Without an attribute named, the value the context carries is measured.
  {
    PCBCheckSegment line;
    PCBCheckShape shape;
    shape.segment = &line;
    shape.owner = &owner;
    shape.startLayer = table.GetTop();
    shape.endLayer = table.GetTop();
    ctx.valueText = "A";
    ASSERT_EQ(display->FillRuleShape(&shape, &ctx), 1);
    ctx.valueText = nullptr;
    EXPECT_NEAR(line.y2, 21.185, 1e-12);
  }
  // A silk-screen display fills nothing.
  auto silk = OnLayer(table.GetSilkTop());
  PCBCheckSegment line;
  PCBCheckShape shape;
  shape.segment = &line;
  shape.startLayer = table.GetTop();
  shape.endLayer = table.GetBottom();
  EXPECT_EQ(silk->FillRuleShape(&shape, &ctx), 0);
}

TEST_F(DisplayOnBoard, TheListAddsARuleShapeForEachDisplayOnASignalLayer) {
  PCBAttributeDisplayList list;
  for (PCBLayer* layer : {table.GetSilkTop(), table.GetTop()}) {
    auto display = OnLayer(layer);
    display->x = 1.0;
    display->y = 2.0;
    display->height = 0.21;
    display->lineWidth = 0.01;
    list.Add(display.release());
  }
  PCBAttribute attribute(0);
  attribute.SetValue("A");
  TurnedOwner owner;
  CPtrDList shapes;
  CheckShapeIter walk(&shapes);
  // Measured with the context's (identity) placement: grown box x
  // 0.995..1.185, y 1.995..2.325.
  EXPECT_EQ(list.AddRuleShapes(&shapes, &ctx, &attribute, &owner), 1);
  ASSERT_EQ(walk.Count(), 1);
  PCBCheckShape* shape = walk.First();
  EXPECT_EQ(shape->kind, PCB_CHECK_PLAIN_SECOND);
  EXPECT_EQ(shape->subKind, 4);
  EXPECT_EQ(shape->item, list.Last());
  EXPECT_EQ(shape->owner, &owner);
  EXPECT_EQ(shape->attribute, &attribute);
  EXPECT_EQ(shape->startLayer, table.GetTop());
  EXPECT_EQ(shape->endLayer, table.GetTop());
  ASSERT_NE(shape->segment, nullptr);
  EXPECT_NEAR(shape->segment->x1, 0.995, 1e-12);
  EXPECT_NEAR(shape->segment->y1, 2.16, 1e-12);
  EXPECT_NEAR(shape->segment->x2, 1.185, 1e-12);
  EXPECT_NEAR(shape->segment->y2, 2.16, 1e-12);
  EXPECT_NEAR(shape->segment->width, 0.33, 1e-12);
  EXPECT_NEAR(shape->xMin, 0.995, 1e-12);
  EXPECT_NEAR(shape->xMax, 1.185, 1e-12);
  EXPECT_NEAR(shape->yMin, 1.995, 1e-12);
  EXPECT_NEAR(shape->yMax, 2.325, 1e-12);
  EXPECT_EQ(list.AddRuleShapes(nullptr, &ctx, &attribute, &owner), 0);
  walk.DeleteAll();
}

}  // namespace attribute_display_test
