// The rule check on small boards read from board files: clearances exactly
// met and just missed, shorts, texts, keep-in and keep-out, a flat pad's
// corner, the log's limit, the check that is not repeated, the user's
// abort, the on-line check's beep, the "*DRC" record, and random thick
// segment pairs decided by shapely.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/geometry/kernel.h"
#include "board/model/check_shape.h"
#include "board/model/drc_error.h"
#include "board/model/drc_rules.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_list.h"
#include "board/model/pick_filter.h"
#include "board/model/tests/support/board_seams.h"
#include "board/model/tests/support/keeping_client.h"
#include "common/managedfile.h"
#include "common/mvrecord.h"
#include "common/numbers.h"
#include "platform/testing/tools.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"

namespace rule_check_test {

std::string FixtureDir() { return kstv::testing::SourceDir() + "/board/model/tests/drc_boards/"; }

// The head of every fixture: the file line and the example board's layers.
std::string Head() {
  return "*Trazelon ASCII File Version 6.2 - Format 1.0\n"
         "*maxNameId 3\n"
         "*Layers\n"
         "@layer [BoardOutline] BoardOutline -D-- 192 220 192\n"
         "@layer [BoardKeepin] BoardSigKeepin -D-- 192 0 0\n"
         "@layer [SilkTop] SilkTop -D-- 255 0 255\n"
         "@layer [Top] Component SD-- 255 0 0\n"
         "@layer [Bottom] Solder SD-- 0 0 255\n"
         "@layer [DRC] DRC -D-- 255 255 0\n"
         "@currentLayer Component\n";
}

// A square keep-in from (0, 0) to (4, 4).
std::string Keepin() {
  return "*keepIn BoardSigKeepin 0\n"
         "@seg BoardSigKeepin 0 0 4 0 0.01 0 -\n"
         "@seg BoardSigKeepin 4 0 4 4 0.01 0 -\n"
         "@seg BoardSigKeepin 4 4 0 4 0.01 0 -\n"
         "@seg BoardSigKeepin 0 4 0 0 0.01 0 -\n";
}

std::string Num(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// A net of one 10 mil trace with a 6 mil clearance.
std::string Net(const char* name, double x1, double y1, double x2, double y2, double width = 0.01,
                double clearance = 0.006) {
  return std::string("*net ") + name + "\n@seg Component " + Num(x1) + " " + Num(y1) + " " + Num(x2) + " " + Num(y2) +
         " " + Num(width) + " " + Num(clearance) + " -\n";
}

struct Board {
  Board() {
    canvas.design = &design;
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    ctx.canvas = &canvas;
  }
  int Read(const std::string& text) {
    dir.write("work/in.tza", text);
    CManagedFile in(CPathName(dir.win("work/in.tza").c_str()), "rb");
    return design.ReadBoardFile(&ctx, &in);
  }
  int ReadFile(const std::string& path) {
    CManagedFile in(CPathName(path.c_str()), "rb");
    return design.ReadBoardFile(&ctx, &in);
  }
  PCBRuleCheck& Check() { return design.GetRuleCheck(); }
  int CheckAll() { return Check().CheckBoard(&design, &canvas, &design.GetErrors()); }
  std::vector<PCBDrcError*> Errors() {
    std::vector<PCBDrcError*> out;
    DRCErrorIter walk(&design.GetErrors());
    for (PCBDrcError* e = walk.First(); e != nullptr; e = walk.Next()) out.push_back(e);
    return out;
  }
  std::string Describe(PCBDrcError* error) {
    char text[2048] = {};
    error->Describe(&design, text, sizeof text);
    return text;
  }
  std::vector<std::string> Log(int limit = PCBRuleCheck::kLogLimit) {
    std::vector<std::string> lines;
    Check().LogErrors(&design, limit, [&](const PCBDrcLogLine& line) { lines.push_back(line.text); });
    return lines;
  }
  // The first live item of a net or text (by the order of the file).
  PCBItem* Item(int n) {
    PCBLiveWalk walk(design);
    for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
      if (n-- == 0) return item;
    return nullptr;
  }
  KeptBoardReports reports;
  kstv::testing::TestDir dir;
  PCBDesign design;
  PCBCanvas canvas;
  PCBItemContext ctx;
};

// Two nets' 10 mil traces with 6 mil clearance: 0.016 apart centre to
// centre, their edges are exactly the clearance apart, level or upright,
// wherever they lie (at y = 1 the sums make the 1e-6 come out a hair short
// of 1e-6 in binary).
TEST(RuleCheckBoards, ClearanceShortsAndKeepAreas) {
  struct Case {
    const char* what;
    std::string records;
    int errors;
    int kind;
    const char* layer;
  } cases[] = {
      {"exactly at clearance", Net("A", 1, 0.5, 3, 0.5) + Net("B", 1, 0.516, 3, 0.516), 0, 0, ""},
      {"1e-6 closer", Net("A", 1, 0.5, 3, 0.5) + Net("B", 1, 0.516 - 1e-6, 3, 0.516 - 1e-6), 1, PCB_DRC_CLEARANCE,
       "Component"},
      {"exactly at clearance at y = 1", Net("A", 1, 1, 3, 1) + Net("B", 1, 1.016, 3, 1.016), 0, 0, ""},
      {"1e-6 closer at y = 1", Net("A", 1, 1, 3, 1) + Net("B", 1, 1.016 - 1e-6, 3, 1.016 - 1e-6), 1,
       PCB_DRC_CLEARANCE, "Component"},
      {"upright, exactly at clearance", Net("A", 2.7, 1, 2.7, 3) + Net("B", 2.716, 1, 2.716, 3), 0, 0, ""},
      {"upright, 1e-6 closer", Net("A", 2.7, 1, 2.7, 3) + Net("B", 2.716 - 1e-6, 1, 2.716 - 1e-6, 3), 1,
       PCB_DRC_CLEARANCE, "Component"},
      {"crossing", Net("A", 1, 1, 3, 1) + Net("B", 2, 0.5, 2, 1.5), 1, PCB_DRC_SHORT, "Component"},
      {"same net never compared", "*net A\n@seg Component 1 1 3 1 0.01 0.006 -\n@seg Component 2 0.5 2 1.5 0.01 0.006 -\n",
       0, 0, ""},
      {"inside the keep-in", Net("A", 1, 1, 3, 1), 0, 0, ""},
      {"across the keep-in", Net("A", 3, 1, 5, 1), 1, PCB_DRC_KEEPIN, "Component"},
      {"inside a keep-out",
       "*keepOut Component 0\n@seg Component 1 1 2 1 0.01 0 -\n@seg Component 2 1 2 2 0.01 0 -\n"
       "@seg Component 2 2 1 2 0.01 0 -\n@seg Component 1 2 1 1 0.01 0 -\n" +
           Net("A", 1.4, 1.5, 1.6, 1.5),
       1, PCB_DRC_KEEPOUT, "Component"},
  };
  for (const Case& c : cases) {
    Board board;
    ASSERT_EQ(board.Read(Head() + Keepin() + c.records), 0) << c.what;
    board.CheckAll();
    std::vector<PCBDrcError*> errors = board.Errors();
    ASSERT_EQ(static_cast<int>(errors.size()), c.errors) << c.what;
    if (c.errors == 0) continue;
    EXPECT_EQ(errors[0]->type, c.kind) << c.what;
    ASSERT_NE(errors[0]->layer, nullptr) << c.what;
    EXPECT_STREQ(errors[0]->layer->GetName(), c.layer) << c.what;
  }
}

TEST(RuleCheckBoards, ClearanceErrorSaysWhatWasRequired) {
  BoardSeams seams;
  Board board;
  ASSERT_EQ(board.Read(Head() + Keepin() + Net("A", 1, 1, 3, 1) + Net("B", 1, 1.0155, 3, 1.0155)), 0);
  board.CheckAll();
  std::vector<PCBDrcError*> errors = board.Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0]->type, PCB_DRC_CLEARANCE);
  EXPECT_NEAR(errors[0]->actual, 0.0055, 1e-9);
  // 5.5 mil is below both the copper (6) and the drill (12) minimum. The
  // net whose shapes were walked outside comes first.
  EXPECT_EQ(board.Describe(errors[0]),
            "Clearance violation between B.segment and A.segment on Layer: Component; Required = 6mil; "
            "Actual = 5.5mil\nManufacturing minimum rules have been violated");
}

// A free text's rule shape found first, then traces placed against it.
TEST(RuleCheckBoards, FreeTextTouchingAndNear) {
  const std::string text = "*text 0\n@attribute TEXT=hello\ndisplay  [Top] Component 1 2 0 0 0.1 0.01 0 0 0\n";
  Board probe;
  ASSERT_EQ(probe.Read(Head() + Keepin() + text), 0);
  PCBItem* item = probe.Item(1);
  ASSERT_NE(item, nullptr);
  std::vector<PCBCheckShape*> shapes;
  ASSERT_GT(item->CollectRuleShapes(&probe.ctx, &shapes), 0);
  const double top = shapes[0]->yMax;
  const double clearance = std::max(shapes[0]->clearance, 0.006);
  const double left = shapes[0]->xMin, right = shapes[0]->xMax;
  struct Case {
    const char* what;
    double gap;  // between the text's box top and the trace's edge
    int kind;
  } cases[] = {
      {"touching", -0.001, PCB_DRC_TEXTS_TOO_CLOSE},
      {"near", clearance / 2.0, PCB_DRC_CLEARANCE},
  };
  for (const Case& c : cases) {
    Board board;
    const double y = top + c.gap + 0.005;
    ASSERT_EQ(board.Read(Head() + Keepin() + text + Net("A", left, y, right, y)), 0) << c.what;
    board.CheckAll();
    std::vector<PCBDrcError*> errors = board.Errors();
    ASSERT_EQ(errors.size(), 1u) << c.what;
    EXPECT_EQ(errors[0]->type, c.kind) << c.what;
  }
}

// A flat-ended pad checked edge by edge: a trace by its corner is one
// error, the first edge that finds it.
TEST(RuleCheckShapes, TraceByAFlatPadsCornerIsOneError) {
  PCBLayerTable layers{0, 1};
  PCBLayer* top = layers.FirstOfKind(PCB_KIND_TOP);
  struct Case {
    double clearance;
    int errors;
  } cases[] = {{0.012, 1}, {0.008, 0}};
  for (const Case& c : cases) {
    PCBRuleCheck check;
    CPtrDList list;
    PCBCheckShape pad, trace;
    for (PCBCheckShape* s : {&pad, &trace}) {
      s->KeepOwnSegment();
      s->startLayer = s->endLayer = top;
      s->kind = PCB_CHECK_PLAIN_FIRST;
      s->category = PCB_CATEGORY_COPPER;
      s->clearance = c.clearance;
    }
    // The pad is 0.1 by 0.06 about the origin; the corner (0.05, 0.03) is
    // 0.01414 from the trace's start, whose edge is then 0.00914 away.
    pad.SetSegment(-0.05, 0, 0.05, 0, 0.06, PCB_SEG_END_FLAT);
    pad.fromPad = 1;
    pad.netId = 1;
    trace.SetSegment(0.06, 0.04, 0.2, 0.2, 0.01, PCB_SEG_END_ROUND);
    trace.netId = 2;
    EXPECT_EQ(check.CheckShapePair(&trace, &pad, &list), c.errors) << c.clearance;
    EXPECT_EQ(DRCErrorIter(&list).Count(), c.errors);
    // The pad's own line is as it was.
    EXPECT_EQ(pad.segment->width, 0.06);
    EXPECT_EQ(pad.segment->endStyle, PCB_SEG_END_FLAT);
    EXPECT_EQ(pad.segment->x1, -0.05);
    DRCErrorIter(&list).DeleteAll();
  }
}

// A free text near a flat pad: the error found on the pad's edge keeps
// the gap measured, which the message shows (a text cannot be measured
// again later).
TEST(RuleCheckShapes, FreeTextNearAFlatPadKeepsTheGap) {
  const std::string text = "*text 0\n@attribute TEXT=hello\ndisplay  [Top] Component 1 2 0 0 0.1 0.01 0 0 0\n";
  Board board;
  ASSERT_EQ(board.Read(Head() + Keepin() + text), 0);
  std::vector<PCBCheckShape*> shapes;
  ASSERT_GT(board.Item(1)->CollectRuleShapes(&board.ctx, &shapes), 0);
  PCBCheckShape* shape = shapes[0];
  const double clearance = std::max(shape->clearance, 0.006);
  PCBCheckShape pad;
  pad.KeepOwnSegment();
  pad.startLayer = pad.endLayer = shape->startLayer;
  pad.kind = PCB_CHECK_PLAIN_FIRST;
  pad.category = PCB_CATEGORY_COPPER;
  pad.clearance = clearance;
  pad.fromPad = 1;
  pad.netId = 1;
  // A pad 0.1 wide and 0.02 high, its lower edge half the clearance above
  // the text's box.
  const double gap = clearance / 2.0;
  const double mid = (shape->xMin + shape->xMax) / 2.0, y = shape->yMax + gap + 0.01;
  pad.SetSegment(mid - 0.05, y, mid + 0.05, y, 0.02, PCB_SEG_END_FLAT);
  PCBRuleCheck check;
  CPtrDList list;
  for (int padFirst : {1, 0}) {
    ASSERT_EQ(padFirst ? check.CheckShapePair(&pad, shape, &list) : check.CheckShapePair(shape, &pad, &list), 1)
        << padFirst;
    PCBDrcError* error = DRCErrorIter(&list).First();
    EXPECT_EQ(error->type, PCB_DRC_CLEARANCE) << padFirst;
    EXPECT_NEAR(error->actual, gap, 1e-9) << padFirst;
    DRCErrorIter(&list).DeleteAll();
  }
}

// 150 errors: 100 walked and logged, then the stop line; a repeat of the
// line before is walked but not logged; no keep-in is said first.
TEST(RuleCheckLog, LimitRepeatsAndMissingKeepin) {
  BoardSeams seams;
  Board board;
  ASSERT_EQ(board.Read(Head() + Keepin()), 0);
  for (int i = 0; i < 150; ++i) {
    auto* error = new PCBDrcError;
    error->type = PCB_DRC_SHORT;
    error->x = i == 1 ? 0.0 : i * 0.001;  // the second repeats the first
    DRCErrorIter(&board.design.GetErrors()).Append(error);
  }
  std::vector<std::string> lines = board.Log();
  ASSERT_EQ(lines.size(), 100u);
  EXPECT_EQ(lines[0].rfind("DRC Error Short  0mil,0mil ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("DRC Error Short  2mil,0mil ", 0), 0u) << lines[1];
  EXPECT_EQ(lines.back(), "Too Many DRC errors logging stopped");

  Board bare;
  ASSERT_EQ(bare.Read(Head()), 0);
  for (int i = 0; i < 2; ++i) {
    auto* error = new PCBDrcError;
    error->type = PCB_DRC_SHORT;
    error->x = i;
    DRCErrorIter(&bare.design.GetErrors()).Append(error);
  }
  lines = bare.Log();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "No board keepin was found. Place one and run DRC again!!");

  // A keep-in on a copper layer is not the board's signal keep-in.
  std::string onCopper = Keepin();
  for (std::size_t at = onCopper.find("BoardSigKeepin"); at != std::string::npos;
       at = onCopper.find("BoardSigKeepin", at))
    onCopper.replace(at, std::strlen("BoardSigKeepin"), "Component");
  Board copper;
  ASSERT_EQ(copper.Read(Head() + onCopper), 0);
  lines = copper.Log();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "No board keepin was found. Place one and run DRC again!!");
}

// The board's signal keep-in: the larger side of the box around the
// keep-ins on the board keep-in layer (their 10 mil outlines add 5 mil on
// every side), 0 without one; a keep-in on copper does not count.
TEST(RuleCheckLog, TheBoardKeepinIsTheSizeOfTheKeepinsOnItsLayer) {
  std::string onCopper = Keepin();
  for (std::size_t at = onCopper.find("BoardSigKeepin"); at != std::string::npos;
       at = onCopper.find("BoardSigKeepin", at))
    onCopper.replace(at, std::strlen("BoardSigKeepin"), "Component");
  // A second keep-in from (5, 1) to (6, 2) beside the first.
  const std::string beside =
      "*keepIn BoardSigKeepin 0\n"
      "@seg BoardSigKeepin 5 1 6 1 0.01 0 -\n"
      "@seg BoardSigKeepin 6 1 6 2 0.01 0 -\n"
      "@seg BoardSigKeepin 6 2 5 2 0.01 0 -\n"
      "@seg BoardSigKeepin 5 2 5 1 0.01 0 -\n";
  const struct {
    const char* what;
    std::string records;
    double size;
  } cases[] = {
      {"none", "", 0.0},
      {"on copper only", onCopper, 0.0},
      {"the square", Keepin(), 4.01},
      {"the square and one beside it", Keepin() + beside, 6.01},
      {"the square and one on copper", Keepin() + onCopper, 4.01},
  };
  for (const auto& c : cases) {
    Board board;
    ASSERT_EQ(board.Read(Head() + c.records), 0) << c.what;
    EXPECT_NEAR(board.design.BoardKeepinExtent(&board.canvas), c.size, 1e-9) << c.what;
  }
}

// A second check with no edit between checks nothing (the poll is never
// asked); an edit step makes the next one check again.
TEST(RuleCheckRuns, SecondCheckWithoutAnEditOnlyLogs) {
  Board board;
  ASSERT_EQ(board.Read(Head() + Keepin() + Net("A", 1, 1, 3, 1) + Net("B", 2, 0.5, 2, 1.5)), 0);
  int polls = 0;
  board.Check().abortPoll = [&] { return ++polls, 0; };
  board.CheckAll();
  ASSERT_EQ(board.Errors().size(), 1u);
  const int first = polls;
  EXPECT_GT(first, 0);
  EXPECT_EQ(board.Check().lastCheckedLevel, board.design.GetEditLevel());
  board.CheckAll();
  EXPECT_EQ(polls, first);
  EXPECT_EQ(board.Errors().size(), 1u);
  EXPECT_EQ(board.Log().size(), 1u);
  board.design.BeginEditStep();
  board.CheckAll();
  EXPECT_GT(polls, first);
  EXPECT_EQ(board.Errors().size(), 1u);
}

// Shift held during the check: what was found stays, no level is
// recorded, and the abort flag is clear again.
TEST(RuleCheckRuns, ShiftHeldKeepsErrorsAndRecordsNoLevel) {
  Board board;
  ASSERT_EQ(board.Read(Head() + Keepin() + Net("A", 1, 1, 3, 1) + Net("B", 2, 0.5, 2, 1.5) +
                       Net("C", 1, 3, 3, 3) + Net("D", 2, 2.5, 2, 3.5)),
            0);
  int polls = 0;
  // Down from the sixth look on: the keep-in against each net (four looks)
  // and A against B (the fifth) are done, C against D is not.
  board.Check().abortPoll = [&] { return ++polls > 5 ? 1 : 0; };
  board.CheckAll();
  EXPECT_EQ(board.Errors().size(), 1u);
  EXPECT_EQ(board.Check().lastCheckedLevel, -1);
  EXPECT_EQ(board.Check().abortFlag, 0);
  board.Check().abortPoll = [] { return 0; };
  board.CheckAll();
  EXPECT_EQ(board.Errors().size(), 2u);
  EXPECT_EQ(board.Check().lastCheckedLevel, board.design.GetEditLevel());
}

// The on-line check of one net beeps once when it found errors and both
// options are on; without the warning option it is silent, without the
// on-line option it checks nothing.
TEST(RuleCheckRuns, OnLineCheckOfOneNetAndItsBeep) {
  struct Case {
    std::uint32_t options;
    int errors;
    int beeps;
  } cases[] = {{0x30, 1, 1}, {0x10, 1, 0}, {0x20, 0, 0}};
  for (const Case& c : cases) {
    Board board;
    ASSERT_EQ(board.Read(Head() + Keepin() + Net("A", 1, 1, 3, 1) + Net("B", 2, 0.5, 2, 1.5) +
                         Net("C", 1, 3, 3, 3) + Net("D", 2, 2.5, 2, 3.5)),
              0);
    board.design.SetEnvironmentOptions(c.options);
    kstv::testdriver::ResetMessageBeepCount();
    CPtrDList found;
    PCBItem* netB = board.Item(2);
    ASSERT_NE(netB, nullptr);
    EXPECT_EQ(board.Check().CheckEditedItem(netB, &board.design, &board.canvas, &found), c.errors) << c.options;
    EXPECT_EQ(kstv::testdriver::MessageBeepCount(), c.beeps) << c.options;
    // The beep is the system's default one.
    EXPECT_EQ(kstv::testdriver::MessageBeepLog(), std::vector<unsigned>(c.beeps, 0xFFFFFFFFu)) << c.options;
    EXPECT_EQ(netB->IsFlagged(), 0);
    PCBRuleCheck::AdoptErrors(&board.design, &found);
    EXPECT_EQ(board.Errors().size(), static_cast<std::size_t>(c.errors));
  }
}

// Releasing the check data walks the design's items up to the first one
// above the current edit level (an undone edit): that one and the items
// after it keep their data, and so does a superseded item on the way.
TEST(RuleCheckRuns, ReleasingTheCheckDataStopsAtTheUndoneItems) {
  struct Counting : PCBItem {
    int freed = 0;
    int superseded = 0;
    std::int32_t level = 0;
    void FreeExtent() override { ++freed; }
    void SetEditLevel(std::int32_t l) override { level = l; }
    std::int32_t GetEditLevel() override { return level; }
    int IsFlagged() override { return superseded; }
  };
  Board board;
  ASSERT_EQ(board.Read(Head() + Keepin()), 0);
  Counting live, replaced, undone, after;
  replaced.superseded = 1;
  undone.SetEditLevel(board.design.GetEditLevel() + 1);
  for (Counting* item : {&live, &replaced, &undone, &after})
    board.design.GetItems().AddTail(static_cast<PCBItem*>(item));
  PCBRuleCheck::ReleaseCachedShapes(&board.design);
  PCBRuleCheck::ReleaseCachedShapes(nullptr);
  EXPECT_EQ(live.freed, 1);
  EXPECT_EQ(replaced.freed, 0);
  EXPECT_EQ(undone.freed, 0);
  EXPECT_EQ(after.freed, 0);
  for (Counting* item : {&live, &replaced, &undone, &after}) PtrListRemove(&board.design.GetItems(), item);
}

// A change of the minimums makes every live item drop its cached extent;
// the same minimums again change nothing and drop nothing.
TEST(RuleCheckRuns, ChangedMinimumsDropTheItemsCachedExtents) {
  struct Counting : PCBItem {
    int freed = 0;
    void FreeExtent() override { ++freed; }
  };
  Board board;
  ASSERT_EQ(board.Read(Head() + Keepin()), 0);
  Counting item;
  board.design.GetItems().AddTail(static_cast<PCBItem*>(&item));
  double values[PCB_MIN_COUNT];
  board.Check().GetMfgRules(values);
  EXPECT_EQ(board.Check().SetMfgRules(values, &board.design), 0);
  EXPECT_EQ(item.freed, 0);
  values[PCB_MIN_TRACE_WIDTH] += 0.001;
  EXPECT_EQ(board.Check().SetMfgRules(values, &board.design), 1);
  EXPECT_EQ(item.freed, 1);
  PtrListRemove(&board.design.GetItems(), &item);
}

// An on-line check stopped with Shift does not beep, even though the
// list it leaves holds an error (one the caller's list held before); the
// same check run to its end beeps once.
TEST(RuleCheckRuns, AnOnLineCheckStoppedWithShiftDoesNotBeep) {
  for (int stop : {1, 0}) {
    SCOPED_TRACE(stop);
    Board board;
    ASSERT_EQ(board.Read(Head() + Keepin() + Net("A", 1, 1, 3, 1) + Net("B", 2, 0.5, 2, 1.5)), 0);
    board.design.SetEnvironmentOptions(0x30);
    board.Check().abortPoll = [stop] { return stop; };
    CPtrDList found;
    DRCErrorIter(&found).Append(new PCBDrcError);
    kstv::testdriver::ResetMessageBeepCount();
    PCBItem* netB = board.Item(2);
    ASSERT_NE(netB, nullptr);
    board.Check().CheckEditedItem(netB, &board.design, &board.canvas, &found);
    EXPECT_EQ(kstv::testdriver::MessageBeepLog(), std::vector<unsigned>(stop ? 0 : 1, 0xFFFFFFFFu));
    EXPECT_EQ(board.Check().abortFlag, 0);
    DRCErrorIter(&found).DeleteAll();
  }
}

// A null canvas or list makes every check return without effect; a list
// of the caller's keeps what it held and gets the new errors appended.
TEST(RuleCheckRuns, NullArgumentsDoNothingAndACallersListIsAppendedTo) {
  Board board;
  ASSERT_EQ(board.Read(Head() + Keepin() + Net("A", 1, 1, 3, 1) + Net("B", 2, 0.5, 2, 1.5)), 0);
  PCBItem* netB = board.Item(2);
  ASSERT_NE(netB, nullptr);
  PCBItemList items;
  items.AddTail(netB);
  PCBRuleCheck& check = board.Check();
  CPtrDList found;
  const struct {
    const char* what;
    int answer;
  } cases[] = {
      {"board, no canvas", check.CheckBoard(&board.design, nullptr, &found)},
      {"board, no list", check.CheckBoard(&board.design, &board.canvas, nullptr)},
      {"item, no canvas", check.CheckItem(netB, &board.design, nullptr, &found)},
      {"edited item, no canvas", check.CheckEditedItem(netB, &board.design, nullptr, &found)},
      {"item list, no canvas", check.CheckItemList(&items, &board.design, nullptr, &found)},
      {"selection, no canvas", check.CheckSelection(&items, &board.design, nullptr, &found)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.answer, 0) << c.what;
  EXPECT_EQ(DRCErrorIter(&found).Count(), 0);
  EXPECT_TRUE(board.Errors().empty());
  EXPECT_EQ(check.lastCheckedLevel, -1);
  EXPECT_EQ(netB->IsFlagged(), 0);
  // An error the caller's list held stays first; the short follows it.
  auto* held = new PCBDrcError;
  DRCErrorIter(&found).Append(held);
  EXPECT_EQ(check.CheckBoard(&board.design, &board.canvas, &found), 2);
  EXPECT_EQ(found.GetHead()->data, held);
  EXPECT_EQ(static_cast<PCBDrcError*>(found.GetTail()->data)->type, PCB_DRC_SHORT);
  DRCErrorIter(&found).DeleteAll();
}

// The switches come from the board's own settings record: its options
// line's "d" (on-line check) and "w" (its warning) letters.
TEST(RuleCheckRuns, OnLineCheckFollowsTheBoardsSettingsRecord) {
  struct Case {
    const char* letters;
    int errors;
    int beeps;
  } cases[] = {{"-d-----w-", 1, 1}, {"-d-------", 1, 0}, {"-------w-", 0, 0}, {"---------", 0, 0}};
  for (const Case& c : cases) {
    Board board;
    ASSERT_EQ(board.Read(Head() + "*Environment\noptions " + c.letters + " mil 2 90 0.015\n" + Keepin() +
                         Net("A", 1, 1, 3, 1) + Net("B", 2, 0.5, 2, 1.5)),
              0)
        << c.letters;
    kstv::testdriver::ResetMessageBeepCount();
    CPtrDList found;
    PCBItem* netB = board.Item(2);
    ASSERT_NE(netB, nullptr);
    EXPECT_EQ(board.Check().CheckEditedItem(netB, &board.design, &board.canvas, &found), c.errors) << c.letters;
    EXPECT_EQ(kstv::testdriver::MessageBeepCount(), c.beeps) << c.letters;
    DRCErrorIter(&found).DeleteAll();
  }
}

// A list or selection of items: each pair compared once (A and B are
// both checked, their short found once), the checked items revived, and
// the list's check warned once; the selection's is not gated.
TEST(RuleCheckRuns, ItemListsAndSelectionsComparePairsOnce) {
  Board board;
  ASSERT_EQ(board.Read(Head() + Keepin() + Net("A", 1, 1, 3, 1) + Net("B", 2, 0.5, 2, 1.5) +
                       Net("C", 1, 3, 3, 3) + Net("D", 2, 2.5, 2, 3.5)),
            0);
  PCBItemList items;
  items.AddTail(board.Item(1));
  items.AddTail(board.Item(2));
  items.AddTail(board.Item(4));
  board.design.SetEnvironmentOptions(0x30);
  kstv::testdriver::ResetMessageBeepCount();
  CPtrDList found;
  EXPECT_EQ(board.Check().CheckItemList(&items, &board.design, &board.canvas, &found), 2);
  EXPECT_EQ(kstv::testdriver::MessageBeepCount(), 1);
  for (CPtrDListNode* node = items.GetHead(); node != nullptr; node = node->next)
    EXPECT_EQ(static_cast<PCBItem*>(node->data)->IsFlagged(), 0);
  // Checked again, the old errors of the items go first.
  EXPECT_EQ(board.Check().CheckItemList(&items, &board.design, &board.canvas, &found), 2);
  DRCErrorIter(&found).DeleteAll();
  board.design.SetEnvironmentOptions(0);
  EXPECT_EQ(board.Check().CheckItemList(&items, &board.design, &board.canvas, &found), 0);
  EXPECT_EQ(board.Check().CheckSelection(&items, &board.design, &board.canvas, &found), 2);
  // Two list checks with the warning on, none after.
  EXPECT_EQ(kstv::testdriver::MessageBeepCount(), 2);
  PCBRuleCheck::AdoptErrors(&board.design, &found);
  // An error naming an item above the level goes with the redo steps.
  board.Item(4)->SetEditLevel(board.design.GetEditLevel() + 1);
  EXPECT_EQ(PCBRuleCheck::DiscardNewerErrors(&board.design, board.design.GetEditLevel()), 1);
  EXPECT_EQ(board.Errors().size(), 1u);
}

// The canvas's look at the errors: drawn, collected in an area and the
// nearest one found only while the rule-check layer is displayed; an
// inactive error is left out.
TEST(RuleCheckErrors, DrawnCollectedAndPickedOnTheShownLayer) {
  BoardSeams seams;
  Board board;
  ASSERT_EQ(board.Read(Head()), 0);
  for (int i = 0; i < 3; ++i) {
    auto* error = new PCBDrcError;
    error->type = PCB_DRC_SHORT;
    error->x = i;
    error->active = i != 2 ? 1 : 0;
    DRCErrorIter(&board.design.GetErrors()).Append(error);
  }
  const PCBRect area{-0.5, 0.5, 1.5, -0.5};
  PCBPoint near{1.01, 0.0}, far{2.0, 0.0};
  for (int shown : {1, 0}) {
    board.design.GetLayerTable()->GetDrcLayer()->Flag(shown ? PCB_LAYER_SET : PCB_LAYER_CLEAR, PCB_LFLAG_DISPLAYED);
    EXPECT_EQ(PCBRuleCheck::DrawErrors(&board.design, &seams.canvas), shown ? 2 : 0);
    // A draw context lets the markers through by their filter bit only.
    PCBPickFilter errorsShown;
    errorsShown.word = PCBDrcError::kFilterBit;
    PCBPickFilter errorsHidden;
    errorsHidden.word = ~PCBDrcError::kFilterBit;
    EXPECT_EQ(PCBRuleCheck::DrawErrors(&board.design, &seams.canvas, &errorsShown), shown ? 2 : 0);
    EXPECT_EQ(PCBRuleCheck::DrawErrors(&board.design, &seams.canvas, &errorsHidden), 0);
    PCBItemList in;
    EXPECT_EQ(PCBRuleCheck::CollectErrorsInArea(&board.design, &area, &in), shown ? 2 : 0);
    PCBDrcError* picked = nullptr;
    double distance = 0.0;
    EXPECT_EQ(PCBRuleCheck::NearestError(&board.design, &near, &picked, &distance), shown);
    EXPECT_EQ(picked, shown ? board.Errors()[1] : nullptr);
    if (!shown) EXPECT_EQ(distance, 1e6);
    // The inactive one at x = 2 is passed over for the one at 1.
    EXPECT_EQ(PCBRuleCheck::NearestError(&board.design, &far, &picked, &distance), shown);
    EXPECT_EQ(picked, shown ? board.Errors()[1] : nullptr);
  }
}

// The record: the file's order (drill clearance first), five numbers keep
// the spoke width, fewer change nothing, values not above 0 keep theirs,
// no keyword is 10258.
TEST(RuleCheckRecord, ReadsTheMinimumsItWrites) {
  struct Case {
    const char* line;
    int status;
    double expected[PCB_MIN_COUNT];  // in the rules' order
  } cases[] = {
      {"*DRC 0.02 0.007 0.009 0.011 0.013 0.015", 0, {0.007, 0.02, 0.009, 0.011, 0.013, 0.015}},
      {"*DRC 0.02 0.007 0.009 0.011 0.013", 0, {0.007, 0.02, 0.009, 0.011, 0.013, 0.01}},
      {"*DRC 0.02 0.007", 0, {0.006, 0.012, 0.008, 0.01, 0.01, 0.01}},
      {"*DRC -1 0.007 0.009 0.011 0.013 0.015", 0, {0.007, 0.012, 0.009, 0.011, 0.013, 0.015}},
      {"*DRC\t0 0 0 0 0 0.02", 0, {0.006, 0.012, 0.008, 0.01, 0.01, 0.02}},
      {"", 10258, {0.006, 0.012, 0.008, 0.01, 0.01, 0.01}},
      {" \t", 10258, {0.006, 0.012, 0.008, 0.01, 0.01, 0.01}},
  };
  for (const Case& c : cases) {
    PCBRuleCheck check;
    EXPECT_EQ(check.ReadDrcLine(c.line), c.status) << c.line;
    double got[PCB_MIN_COUNT];
    ASSERT_EQ(check.GetMfgRules(got), 1);
    for (int i = 0; i < PCB_MIN_COUNT; ++i) EXPECT_DOUBLE_EQ(got[i], c.expected[i]) << c.line << " " << i;
  }
  PCBRuleCheck check;
  EXPECT_EQ(check.DrcRecordLine(), "*DRC 0.012 0.006 0.008 0.01 0.01 0.01");
  PCBRuleCheck back;
  back.ReadDrcLine("*DRC 0.02 0.007 0.009 0.011 0.013 0.015");
  EXPECT_EQ(back.DrcRecordLine(), "*DRC 0.02 0.007 0.009 0.011 0.013 0.015");
  EXPECT_EQ(check.GetMfgRules(nullptr), 0);
}

// Every board written carries the record with its six minimums, drill
// clearance first, whatever form it was read in: five numbers come back
// as six, a changed minimum as the new value, a board without a record
// with the defaults, and a bare keyword with its values on the next line
// reads nothing and is written afresh.
TEST(RuleCheckRecord, BoardFileWritesTheSixMinimums) {
  struct Case {
    std::string record;
    std::string written;
  } cases[] = {
      {"*DRC 0.02 0.007 0.009 0.011 0.013\n", "*DRC 0.02 0.007 0.009 0.011 0.013 0.01\n"},
      {"", "*DRC 0.012 0.006 0.008 0.01 0.01 0.01\n"},
      {"*DRC\n0.008 0.008\n", "*DRC 0.012 0.006 0.008 0.01 0.01 0.01\n"},
      {"*DRC 0.012 0.006 0.008 0.01 0.01 0.01\n", "*DRC 0.012 0.006 0.008 0.01 0.01 0.01\n"},
  };
  for (const Case& c : cases) {
    Board board;
    ASSERT_EQ(board.Read(Head() + Net("A", 1, 1, 3, 1) + c.record), 0) << c.record;
    auto write = [&]() {
      CManagedFile out(CPathName(board.dir.win("work/out.tza").c_str()), "wb");
      EXPECT_EQ(board.design.WriteBoardFile(&board.ctx, &out), 0);
      out.Close();
      return board.dir.read("work/out.tza");
    };
    std::string text = write();
    // The record is the file's last, and there is one.
    ASSERT_GE(text.size(), c.written.size()) << text;
    EXPECT_EQ(text.substr(text.size() - c.written.size()), c.written) << c.record;
    EXPECT_EQ(text.find("*DRC"), text.rfind("*DRC")) << text;
    EXPECT_EQ(text.find("\n0.008 0.008\n"), std::string::npos) << text;
    // A changed minimum goes out as the new value.
    double values[PCB_MIN_COUNT];
    board.Check().GetMfgRules(values);
    values[PCB_MIN_COPPER_CLEARANCE] = 0.005;
    EXPECT_EQ(board.Check().SetMfgRules(values, &board.design), 1);
    text = write();
    std::string changed = c.written;
    const std::size_t second = changed.find(' ', changed.find(' ') + 1);
    changed.replace(second + 1, changed.find(' ', second + 1) - second - 1, "0.005");
    EXPECT_EQ(text.substr(text.size() - changed.size()), changed) << c.record;
  }
}

// Random pairs of thick segments of two nets, round or flat ended: a
// short when shapely's buffered copper meets, a clearance error when its
// distance is below the clearance, else nothing. Near-ties are left out.
TEST(RuleCheckShapes, RandomSegmentPairsAgreeWithShapely) {
  ASSERT_TRUE(kstv::testing::PythonHasModule("shapely")) << "python3-shapely is not installed";
  PCBLayerTable layers{0, 1};
  PCBLayer* top = layers.FirstOfKind(PCB_KIND_TOP);
  std::mt19937 rng(23130);
  auto uniform = [&rng](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  struct Pair {
    double a[5], b[5];
    int endA, endB;
    double clearance;
  };
  std::vector<Pair> pairs;
  std::string cases;
  for (int n = 0; n < 1000; ++n) {
    Pair p;
    for (double* s : {p.a, p.b}) {
      s[0] = uniform(0, 1);
      s[1] = uniform(0, 1);
      // Now and then upright or level.
      const int shape = static_cast<int>(uniform(0, 6));
      s[2] = shape == 0 ? s[0] : uniform(0, 1);
      s[3] = shape == 1 ? s[1] : uniform(0, 1);
      s[4] = uniform(0.005, 0.1);
    }
    p.endA = uniform(0, 1) < 0.5 ? PCB_SEG_END_ROUND : PCB_SEG_END_FLAT;
    p.endB = uniform(0, 1) < 0.5 ? PCB_SEG_END_ROUND : PCB_SEG_END_FLAT;
    p.clearance = uniform(0.001, 0.3);
    pairs.push_back(p);
    cases += std::to_string(n);
    for (double v : p.a) cases += " " + Num(v);
    cases += " " + std::to_string(p.endA);
    for (double v : p.b) cases += " " + Num(v);
    cases += " " + std::to_string(p.endB) + " " + Num(p.clearance) + "\n";
  }
  kstv::testing::TestDir t;
  t.write("work/cases.txt", cases);
  const std::string script = kstv::testing::SourceDir() + "/board/model/tests/rule_check_reference.py";
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", script, t.host("work/cases.txt")}, &out, true), 0)
      << out.substr(0, 2000);
  std::map<int, int> expected;  // -1: a near-tie
  std::istringstream lines(out);
  int n = 0, kind = 0;
  while (lines >> n >> kind) expected[n] = kind;
  ASSERT_EQ(expected.size(), pairs.size());
  int compared = 0, counts[3] = {};
  for (int i = 0; i < static_cast<int>(pairs.size()); ++i) {
    if (expected[i] < 0) continue;
    const Pair& p = pairs[i];
    PCBCheckShape a, b;
    a.KeepOwnSegment();
    b.KeepOwnSegment();
    a.SetSegment(p.a[0], p.a[1], p.a[2], p.a[3], p.a[4], p.endA);
    b.SetSegment(p.b[0], p.b[1], p.b[2], p.b[3], p.b[4], p.endB);
    for (PCBCheckShape* s : {&a, &b}) {
      s->startLayer = s->endLayer = top;
      s->kind = PCB_CHECK_PLAIN_FIRST;
      s->category = PCB_CATEGORY_COPPER;
      s->clearance = p.clearance;
    }
    a.netId = 1;
    b.netId = 2;
    PCBRuleCheck check;
    CPtrDList list;
    check.CheckShapePair(&a, &b, &list);
    DRCErrorIter walk(&list);
    const int got = walk.Count() == 0 ? 0 : walk.First()->type;
    EXPECT_EQ(got, expected[i]) << "pair " << i;
    walk.DeleteAll();
    ++compared;
    ++counts[expected[i]];
  }
  EXPECT_GT(compared, 900);
  // Each outcome is met often enough to count.
  for (int k = 0; k < 3; ++k) EXPECT_GT(counts[k], 50) << k;
}

// The fixture boards as kstv-boardtool drc prints them: the count, then
// the logged lines, each located one with its jump-back action. Worked by
// hand: C (3.5 to 4.5 at y 3.5) crosses the keep-in's side x = 4 with its
// lower edge (y 3.495); D lies wholly inside the keep-out, marked at its
// outline's first corner; A and B cross, B's left edge meeting A's lower
// one at (1.995, 0.995); F's end, grown by 6 mil to 11, reaches E's upper
// edge at (1, 0.205), 5.5 mil from F's copper.
TEST(RuleCheckTool, PrintsTheCountAndTheLoggedLines) {
  const std::string tool = kstv::testing::BinaryDir() + "/bin/kstv-boardtool";
  auto at = [](const std::string& file, const char* x, const char* y) {
    return std::string("\tGOTO \"") + FixtureDir() + file + "\" X=" + x + " Y=" + y + " \n";
  };
  struct Case {
    std::string file;
    std::string expected;
  } cases[] = {
      {"clear.tza", "Total Design Rule Violations: 0\n"},
      {"faults.tza", "Total Design Rule Violations: 4\n"
                     "DRC Error Keepin Component 4000mil,3495mil C.segment, Keepin" +
                         at("faults.tza", "4.000000", "3.495000") +
                         "DRC Error Keepout Component 1250mil,2495mil D.segment, Keepout" +
                         at("faults.tza", "1.250000", "2.495000") +
                         "DRC Error Short Component 1995mil,995mil B.segment, A.segment" +
                         at("faults.tza", "1.995000", "0.995000") +
                         "DRC Error Clearance Component 1000mil,205mil F.segment, E.segment" +
                         at("faults.tza", "1.000000", "0.205000")},
      {"no_keepin.tza", "Total Design Rule Violations: 1\n"
                        "No board keepin was found. Place one and run DRC again!!\n"
                        "DRC Error Short Component 1995mil,995mil B.segment, A.segment" +
                            at("no_keepin.tza", "1.995000", "0.995000")},
      // The same board in millimetres by its own settings record: 1.995 and
      // 0.995 inch are 50.673 and 25.273 mm; the jump-back stays in inches.
      {"short_in_mm.tza", "Total Design Rule Violations: 1\n"
                          "No board keepin was found. Place one and run DRC again!!\n"
                          "DRC Error Short Component 50.673mm,25.273mm B.segment, A.segment" +
                              at("short_in_mm.tza", "1.995000", "0.995000")},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(kstv::testing::RunCapture({tool, "drc", FixtureDir() + c.file}, &out, false), 0) << c.file;
    EXPECT_EQ(out, c.expected) << c.file;
  }
}

// The message list gets the located lines with their jump-back action and
// the missing keep-in line without one.
TEST(RuleCheckLog, ReportedLinesCarryTheirAction) {
  Board board;
  ASSERT_EQ(board.ReadFile(FixtureDir() + "no_keepin.tza"), 0);
  board.CheckAll();
  board.reports.client.Clear();
  board.Check().LogErrors(&board.design, PCBRuleCheck::kLogLimit, ReportDrcLogLine);
  ASSERT_EQ(board.reports.client.records.size(), 2u);
  EXPECT_EQ(board.reports.client.records[0].find("GOTO"), std::string::npos) << board.reports.client.records[0];
  EXPECT_NE(board.reports.client.records[1].find("GOTO \""), std::string::npos) << board.reports.client.records[1];
  EXPECT_NE(board.reports.client.records[1].find("X=1.995000 Y=0.995000"), std::string::npos);
}

// Logging to the message list empties it first: what an earlier check
// left there goes before the new lines come.
TEST(RuleCheckLog, TheMessageListIsEmptiedFirst) {
  Board board;
  ASSERT_EQ(board.ReadFile(FixtureDir() + "no_keepin.tza"), 0);
  board.CheckAll();
  board.reports.client.Clear();
  board.Check().LogErrors(&board.design, PCBRuleCheck::kLogLimit, ReportDrcLogLine);
  ASSERT_EQ(board.reports.client.records.size(), 2u);
  EXPECT_EQ(board.Check().LogErrors(&board.design, PCBRuleCheck::kLogLimit), 2);
  const std::vector<std::string>& records = board.reports.client.records;
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[2], MvShortRecord(MW_CLEAR, board.reports.client.GetAppName(), board.reports.client.GetDesign()));
  EXPECT_EQ(records[3], records[0]);
  EXPECT_EQ(records[4], records[1]);
}

}  // namespace rule_check_test
