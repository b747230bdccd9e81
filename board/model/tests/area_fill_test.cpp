// The area fill and the area void: their records read and written back
// (inside a net for fills), the reader's faults, the display mode, the
// properties, the find-list line, the pick filter, what the design
// collects, the autorouter plane with its windows, the copper drawn by
// islands, and a net's version taking its fills over. Expected texts are
// worked by hand from the records at each case.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "board/geometry/placement.h"
#include "board/model/area_fill.h"
#include "board/model/area_fill_maker.h"
#include "board/model/attribute_keys.h"
#include "board/model/check_shape.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_list.h"
#include "board/model/pick_filter.h"
#include "board/model/placeholder_item.h"
#include "board/model/segment.h"
#include "board/model/tests/support/board_seams.h"
#include "board/model/tests/support/keeping_client.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace area_fill_test {

// Copper as the pour leaves it: islands of runs.
void AddIsland(PCBFillCopper* copper, PCBFillSegment run, int touched) {
  auto* island = new PCBFillPiece;
  auto* line = new PCBFillSegment(run);
  line->piece = island;
  island->AddSegment(line);
  island->touched = touched;
  copper->pieces.AddTail(island);
}
std::unique_ptr<PCBFillCopper> OneIsland() {
  auto copper = std::make_unique<PCBFillCopper>();
  AddIsland(copper.get(), {0, 0, 0, 1}, 0);
  return copper;
}

const char* const kSquare =
    "@seg Component 0 0 1 0 0.003 0 -\n"
    "@seg Component 1 0 1 1 0.003 0 -\n"
    "@seg Component 1 1 0 1 0.003 0 -\n"
    "@seg Component 0 1 0 0 0.003 0 -\n";

class AreaFill : public ::testing::Test {
 protected:
  void SetUp() override {
    design_.SetLayerTable(&table_);
    ctx_.design = &design_;
    ctx_.layers = &table_;
    ctx_.canvas = &seams_.canvas;
    ctx_.units = &seams_.units;
    top_ = table_.FindByName("Component", 1);
    ASSERT_NE(top_, nullptr);
  }
  // Reads the record that begins text into item: the line that ended it
  // ("<eof>" at the end of the file).
  std::string Read(const std::string& text, PCBItem* item, int* status) {
    dir_.write("work/in.tza", text);
    CManagedFile in(CPathName(dir_.win("work/in.tza").c_str()), "rb");
    char line[256];
    int code = 0;
    char* first = in.ReadLine(line, sizeof line, &code);
    *status = 0;
    char* next = item->ReadRecord(&ctx_, &in, first, sizeof line, status);
    return next != nullptr ? next : "<eof>";
  }
  template <typename Writer>
  std::string Written(Writer write, int* result) {
    {
      CManagedFile out(CPathName(dir_.win("work/out.txt").c_str()), "wb");
      *result = write(&out);
      EXPECT_EQ(out.Close(), 0);
    }
    return dir_.read("work/out.txt");
  }
  std::string Write(PCBItem* item, int* result) {
    return Written([&](CManagedFile* out) { return item->WriteRecord(&ctx_, out); }, result);
  }
  // A square fill or void of side 1 at (x, y) on the top layer.
  std::vector<PCBPoint> Square(double x, double y, double side = 1) {
    return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
  }

  kstv::testing::TestDir dir_;
  KeptBoardReports reports_;
  BoardSeams seams_;
  PCBLayerTable table_{0, 1};
  PCBDesign design_;
  PCBItemContext ctx_;
  PCBLayer* top_ = nullptr;
};

TEST_F(AreaFill, AFillRecordReadsAndWritesBackAsItWas) {
  struct Case {
    const char* head;
    const char* written;
    int mode;
    int hidden;
  };
  const std::vector<Case> cases = {
      {"@areaFill Component 0.01 0.04 45 1 0.012 SOLID -", "@areaFill Component 0.01 0.04 45 1 0.012 SOLID -", 3, 1},
      {"@areaFill Component 0.01 0.04 7 9 0.012 hatch90", "@areaFill Component 0.01 0.04 45 1 0.012 HATCH90", 5, 0},
      // No mode: DRAFT. A mode of none of the five: written as DRAFT.
      {"@areaFill Component 0.02 0.08 45 1 0", "@areaFill Component 0.02 0.08 45 1 0 DRAFT", 1, 0},
      {"@areaFill Component 0.02 0.08 45 1 0 FANCY", "@areaFill Component 0.02 0.08 45 1 0 DRAFT", 0, 0},
      // A layer the table lacks: no layer, the name kept for the writer.
      {"@areaFill Nowhere 0.01 0.04 45 1 0.012 OUTLINE", "@areaFill Nowhere 0.01 0.04 45 1 0.012 OUTLINE", 2, 0},
  };
  for (const Case& c : cases) {
    PCBAreaFill fill;
    int status = -1;
    EXPECT_EQ(Read(std::string(c.head) + "\n" + kSquare + "@attribute NET_PRIORITY=3\n", &fill, &status),
              "@attribute NET_PRIORITY=3")
        << c.head;
    EXPECT_EQ(status, 0) << c.head;
    EXPECT_EQ(fill.displayMode.Get(), c.mode) << c.head;
    EXPECT_EQ((fill.state & PCB_FILL_ISLANDS_HIDDEN) ? 1 : 0, c.hidden) << c.head;
    EXPECT_EQ(fill.Outline()->Count(), 4) << c.head;
    int result = -1;
    EXPECT_EQ(Write(&fill, &result), std::string(c.written) + "\n" + kSquare) << c.head;
    EXPECT_EQ(result, 0);
  }
  PCBAreaFill fill;
  int status = -1;
  Read(std::string("@areaFill Component 0.01 0.04 45 1 0.012 SOLID -\n") + kSquare, &fill, &status);
  EXPECT_EQ(fill.layer, top_);
  EXPECT_DOUBLE_EQ(fill.hatchWidth, 0.01);
  EXPECT_DOUBLE_EQ(fill.hatchSpacing, 0.04);
  EXPECT_DOUBLE_EQ(fill.clearance, 0.012);
}

TEST_F(AreaFill, ABadFillOrVoidLineIsReportedAndDropsNothingElse) {
  const std::string longName(100, 'L');
  struct Case {
    std::string line;
    int status;
  };
  const std::vector<Case> cases = {
      {"@areaFill", 10258},
      {"@areaFill Component 0.01 0.04 45 1", 10258},  // ends after four numbers
      {"@areaFill Component 0.01", 10258},
      {"@areaFill " + longName + " 0.01 0.04 45 1 0.012", 10316},  // the net record's syntax error
      {"@areaFill " + longName.substr(0, 99) + " 0.01 0.04 45 1 0.012", 0},  // 99: a name
  };
  for (const Case& c : cases) {
    PCBAreaFill fill;
    int status = -1;
    reports_.client.Clear();
    // The line after a bad head is the caller's again.
    const std::string next = Read(c.line + "\n@attribute X=1\n", &fill, &status);
    EXPECT_EQ(status, c.status) << c.line;
    EXPECT_EQ(next, "@attribute X=1") << c.line;
    EXPECT_EQ(reports_.client.Texts().size(), c.status != 0 ? 1u : 0u) << c.line;
    if (c.status == 10316 && !reports_.client.Texts().empty())
      EXPECT_NE(reports_.client.Texts()[0].find("*net : syntax error: "), std::string::npos)
          << reports_.client.Texts()[0];
  }
  PCBAreaVoid hole;
  int status = -1;
  EXPECT_EQ(Read("*areaVoid\n*end\n", &hole, &status), "*end");
  EXPECT_EQ(status, 10258);
  EXPECT_EQ(Read("*areaVoid " + longName + " 0\n*end\n", &hole, &status), "*end");
  EXPECT_EQ(status, 10257);
}

TEST_F(AreaFill, AVoidRecordReadsAndWritesBack) {
  PCBAreaVoid hole;
  int status = -1;
  EXPECT_EQ(Read(std::string("*areaVoid Component 0.005\n") + kSquare + "*end\n", &hole, &status), "*end");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(hole.layer, top_);
  int result = -1;
  EXPECT_EQ(Write(&hole, &result), std::string("*areaVoid Component 0.005\n") + kSquare);
  EXPECT_EQ(result, 0);
  PCBItemList kinds[3];
  for (int kind = 0; kind < 3; ++kind) EXPECT_EQ(hole.CollectByKind(&kinds[kind], kind), kind == 2 ? 1 : 0);
  char name[32] = "";
  hole.AppendTypeName(name, sizeof name, nullptr);
  EXPECT_STREQ(name, "areaVoid");
  PCBAttribute attr(PCBKey::VOID_LAYER);
  EXPECT_EQ(hole.GetProperty(&attr), 1);
  EXPECT_STREQ(attr.GetValue(), "Component");
}

TEST_F(AreaFill, ANetReadsItsFillsAndWritesThemBack) {
  const std::string record = std::string("*net GND\n@areaFill Component 0.01 0.04 45 1 0.012 SOLID -\n") + kSquare +
                             "@attribute NET_PRIORITY=3\n*end\n";
  PCBNet net;
  int status = -1;
  EXPECT_EQ(Read(record, &net, &status), "*end");
  EXPECT_EQ(status, 0);
  ASSERT_EQ(net.Fills()->Count(), 1);
  auto* fill = dynamic_cast<PCBAreaFill*>(net.Fills()->First());
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->Outline()->Count(), 4);
  int result = -1;
  EXPECT_EQ(Write(&net, &result), record.substr(0, record.size() - 5));
}

TEST_F(AreaFill, PropertiesAnswerAndSetAsTheKindsTableSays) {
  const std::vector<PCBPoint> square = Square(0, 0);
  PCBAreaFill fill(&square, 0.01, 0.012, top_);
  fill.displayMode.Set(PCB_FILL_SOLID);
  struct Get {
    int key;
    int result;
    const char* value;
  };
  const std::vector<Get> gets = {
      {PCBKey::FILL_LAYER, 1, "Component"},    {PCBKey::FILL_HATCH_WIDTH, 2, nullptr},
      {PCBKey::FILL_HATCH_SPACING, 2, nullptr}, {PCBKey::FILL_CLEARANCE, 1, "12mil"},
      {PCBKey::FILL_DISPLAY_MODE, 1, "SOLID"},  {PCBKey::FILL_SHOW_ISLANDS, 1, "YES"},
      {PCBKey::SEG_WIDTH, 0, nullptr},
  };
  for (const Get& g : gets) {
    PCBAttribute attr(g.key);
    EXPECT_EQ(fill.GetPropertyIn(&ctx_, &attr), g.result) << g.key;
    if (g.value != nullptr) EXPECT_STREQ(attr.GetValue(), g.value) << g.key;
  }
  struct Set {
    int key;
    const char* value;
    int result;
  };
  const std::vector<Set> sets = {
      {PCBKey::FILL_HATCH_WIDTH, "20", 1},   {PCBKey::FILL_HATCH_SPACING, "50", 1}, {PCBKey::FILL_CLEARANCE, "8", 1},
      {PCBKey::FILL_DISPLAY_MODE, "hatch45", 1}, {PCBKey::FILL_LAYER, "Solder", 0},   {PCBKey::SEG_WIDTH, "5", 0},
  };
  for (const Set& s : sets) {
    PCBAttribute attr(s.key);
    attr.SetValue(s.value);
    EXPECT_EQ(fill.SetPropertyIn(&ctx_, &attr), s.result) << s.key;
  }
  EXPECT_DOUBLE_EQ(fill.hatchWidth, 0.02);
  EXPECT_DOUBLE_EQ(fill.hatchSpacing, 0.05);
  EXPECT_DOUBLE_EQ(fill.clearance, 0.008);
  EXPECT_EQ(fill.displayMode.Get(), PCB_FILL_HATCH45);
  EXPECT_EQ(fill.layer, top_);
  // FILL_SHOW_ISLANDS: "NO" in any case hides, any other text shows.
  for (const char* text : {"NO", "no", "No", "YES", "off", ""}) {
    PCBAttribute attr(PCBKey::FILL_SHOW_ISLANDS);
    attr.SetValue(text);
    EXPECT_EQ(fill.SetPropertyIn(&ctx_, &attr), 1);
    EXPECT_EQ((fill.state & PCB_FILL_ISLANDS_HIDDEN) != 0, strcasecmp(text, "no") == 0) << text;
  }
  const int* keys = nullptr;
  int count = 0;
  fill.GetAttributeKeys(&keys, &count, nullptr);
  EXPECT_EQ(std::vector<int>(keys, keys + count), std::vector<int>({41, 42, 43, 44, 45, 46}));
}

TEST_F(AreaFill, TheFindListLineNamesTheLayerAndEverySide) {
  const std::vector<PCBPoint> triangle = {{0, 0}, {1, 0}, {0, 0.5}};
  PCBAreaFill fill(&triangle, 0.01, 0, top_);
  char* line = nullptr;
  ASSERT_EQ(fill.Describe(0, &line), 1);
  const std::string text = line;
  std::free(line);
  EXPECT_EQ(text,
            "AREAFILL Component 0.000000 0.000000 1.000000 0.000000 1.000000 0.000000 0.000000 0.500000"
            " 0.000000 0.500000 0.000000 0.000000");
  PCBItem* found = nullptr;
  EXPECT_EQ(fill.MatchDescription((text + " more").c_str(), 0, &found), 1);
  EXPECT_EQ(found, &fill);
  EXPECT_EQ(fill.MatchDescription("AREAFILL Component 0.1", 0, &found), 0);
}

TEST_F(AreaFill, ThePickFilterTakesFillsOnLiveShownLayersOfTheKind) {
  const std::vector<PCBPoint> square = Square(0, 0);
  PCBAreaFill fill(&square, 0.01, 0, top_);
  PCBLayer* other = table_.FindByName("Solder", 1);
  struct Case {
    std::uint32_t word;
    PCBLayer* current;
    int passes;
  };
  const std::vector<Case> cases = {
      {0, nullptr, 1},
      {PCB_PICK_CURRENT_LAYER, top_, 1},
      {PCB_PICK_CURRENT_LAYER, other, 0},
      {PCB_PICK_ACTIVE | PCB_PICK_FILLS, other, 1},
      {PCB_PICK_ACTIVE | PCB_PICK_ALL_KINDS, other, 1},
      {PCB_PICK_ACTIVE | PCB_PICK_KEEPINS, other, 0},
      {PCB_PICK_ACTIVE | PCB_PICK_FILLS | PCB_PICK_CURRENT_LAYER_IF_ACTIVE, other, 0},
      {PCB_PICK_ACTIVE | PCB_PICK_FILLS | PCB_PICK_CURRENT_LAYER_IF_ACTIVE, top_, 1},
  };
  for (const Case& c : cases) {
    PCBPickFilter filter;
    filter.word = c.word;
    filter.currentLayer = c.current;
    EXPECT_EQ(fill.PassesFilterIn(&ctx_, &filter), c.passes) << std::hex << c.word;
    EXPECT_EQ(fill.IsPickable(), c.passes);
    // The sides follow the fill.
    EXPECT_EQ(fill.Outline()->First()->IsPickable(), c.passes);
  }
  EXPECT_EQ(fill.PassesFilterIn(&ctx_, nullptr), 0);
}

TEST_F(AreaFill, TheDesignCollectsFillsOfItsNetsByMode) {
  // Two fills in a net, one of them stale, and a void.
  auto* net = new PCBNet;
  const std::vector<PCBPoint> a = Square(0, 0), b = Square(2, 0);
  auto* fresh = new PCBAreaFill(&a, 0.01, 0, top_);
  auto* stale = new PCBAreaFill(&b, 0.01, 0, top_);
  stale->Invalidate();
  net->AddFill(fresh);
  net->AddFill(stale);
  design_.AddToHistory(net);
  design_.AddToHistory(new PCBAreaVoid(&a, top_));
  std::vector<std::size_t> sizes, answers;
  for (int kind = 0; kind < 3; ++kind) {
    PCBItemList list;
    answers.push_back(static_cast<std::size_t>(design_.CollectByKind(&list, kind)));
    sizes.push_back(static_cast<std::size_t>(list.GetCount()));
    if (kind == 1) EXPECT_EQ(list.GetHead()->data, static_cast<PCBItem*>(stale));
  }
  // Mode 0 every fill, 1 the stale one, 2 the voids only.
  EXPECT_EQ(sizes, std::vector<std::size_t>({2, 1, 1}));
  // The answer is the number of fills added, both fills of the one net
  // counted.
  EXPECT_EQ(answers, sizes);
}

// A window is a void that lies in the fill: one that only crosses the
// fill's outline, one around the whole fill, one apart and one on another
// layer are not.
TEST_F(AreaFill, ThePlaneHasTheVoidsLyingInItAsWindowsAndAMixedLayerAKeepout) {
  const std::vector<PCBPoint> square = Square(0, 0, 2);
  const std::vector<PCBPoint> inside = {{0.5, 0.5}, {1, 0.5}, {1, 1}};
  const std::vector<PCBPoint> away = Square(5, 5);
  const std::vector<PCBPoint> across = Square(1.5, 1.5);
  const std::vector<PCBPoint> around = Square(-1, -1, 4);
  PCBLayer* bottom = table_.FindByName("Solder", 1);
  ASSERT_NE(bottom, nullptr);
  auto* net = new PCBNet;
  net->SetName("GND");
  auto* fillOfNet = new PCBAreaFill(&square, 0.01, 0, top_);
  net->AddFill(fillOfNet);
  design_.AddToHistory(net);
  struct Case {
    const char* what;
    const std::vector<PCBPoint>* corners;
    PCBLayer* on;
    int holds;
  };
  const std::vector<Case> cases = {
      {"inside", &inside, top_, 1},         {"apart", &away, top_, 0},
      {"across the outline", &across, top_, 0}, {"around the fill", &around, top_, 0},
      {"inside on another layer", &inside, bottom, 0},
  };
  for (const Case& c : cases) {
    auto* hole = new PCBAreaVoid(c.corners, c.on);
    EXPECT_EQ(fillOfNet->HoldsVoid(hole), c.holds) << c.what;
    design_.AddToHistory(hole);
  }
  int result = -1;
  const std::string plane =
      "    (plane GND \n"
      "      (polygon Component 0\n"
      "      0.000000 0.000000\n      2.000000 0.000000\n      2.000000 2.000000\n      0.000000 2.000000\n"
      "      )\n"
      "      (window\n"
      "        (polygon Component 0\n"
      "        0.500000 0.500000\n        1.000000 0.500000\n        1.000000 1.000000\n"
      "        )\n"
      "      )\n"
      "    )\n";
  EXPECT_EQ(Written([&](CManagedFile* out) { return net->WriteDsnFills(&ctx_, out); }, &result), plane);
  EXPECT_EQ(result, 0);
  top_->Flag(PCB_LAYER_SET, PCB_LFLAG_MIXED);
  EXPECT_EQ(Written([&](CManagedFile* out) { return net->WriteDsnFills(&ctx_, out); }, &result),
            plane +
                "    (wire_keepout\n"
                "      (polygon Component 0\n"
                "      0.000000 0.000000\n      2.000000 0.000000\n      2.000000 2.000000\n      0.000000 2.000000\n"
                "      )\n"
                "    )\n");
  // Without a design: 1, nothing written.
  auto* fill = static_cast<PCBAreaFill*>(net->Fills()->First());
  PCBItemContext bare;
  EXPECT_EQ(Written([&](CManagedFile* out) { return fill->WriteDsnPlane(&bare, "GND", out); }, &result), "");
  EXPECT_EQ(result, 1);
}

TEST_F(AreaFill, CopperIsDrawnByIslandsInTheSolidAndHatchModesOnly) {
  const std::vector<PCBPoint> triangle = {{0, 0}, {1, 0}, {0, 1}};
  struct Case {
    int mode;
    int hidden;
    std::vector<std::string> lines;
  };
  const std::string joined = "line 0 0 1 0";
  const std::string loose = "line 0 0.5 0.5 0.5";
  const std::vector<Case> cases = {
      {PCB_FILL_SOLID, 0, {joined, loose}},
      {PCB_FILL_HATCH45, 1, {joined}},
      // DRAFT and OUTLINE show the outline even when copper is there.
      {PCB_FILL_DRAFT, 0, {"line 0 0 1 0", "line 1 0 0 1", "line 0 1 0 0"}},
      {PCB_FILL_OUTLINE, 0, {"line 0 0 1 0", "line 1 0 0 1", "line 0 1 0 0"}},
  };
  for (const Case& c : cases) {
    PCBAreaFill fill(&triangle, 0.01, 0, top_);
    fill.displayMode.Set(c.mode);
    SetBits(&fill.state, PCB_FILL_ISLANDS_HIDDEN, c.hidden);
    auto copper = std::make_unique<PCBFillCopper>();
    AddIsland(copper.get(), {0, 0, 1, 0}, 1);
    AddIsland(copper.get(), {0, 0.5, 0.5, 0.5}, 0);
    fill.SetCopper(std::move(copper));
    seams_.canvas.log.clear();
    fill.DrawBody(&seams_.canvas);
    std::vector<std::string> lines;
    for (const std::string& entry : seams_.canvas.log)
      if (entry.rfind("line ", 0) == 0) lines.push_back(entry);
    EXPECT_EQ(lines, c.lines) << c.mode;
    // Without copper, every mode draws the outline.
    fill.DiscardCopper();
    seams_.canvas.log.clear();
    EXPECT_EQ(fill.DrawBody(&seams_.canvas), 1);
    int sides = 0;
    for (const std::string& entry : seams_.canvas.log) sides += entry.rfind("line ", 0) == 0;
    EXPECT_EQ(sides, 3) << c.mode;
  }
}

TEST_F(AreaFill, InvalidatingDiscardsTheCopperAndMarksTheFillStale) {
  const std::vector<PCBPoint> square = Square(0, 0);
  PCBAreaFill fill(&square, 0.01, 0, top_);
  EXPECT_EQ(fill.Invalidate(), 0);
  EXPECT_EQ(fill.TestState(0, nullptr), 1);
  fill.SetCopper(OneIsland());
  EXPECT_EQ(fill.DiscardCopper(), 1);  // clears the mark too
  EXPECT_EQ(fill.TestState(0, nullptr), 0);
  fill.SetCopper(OneIsland());
  EXPECT_EQ(fill.SetLinkedMarks(&ctx_), 1);
  EXPECT_EQ(fill.Copper(), nullptr);
  EXPECT_EQ(fill.TestState(1, nullptr), 1);  // DRAFT
  // A clone is detached: no copper, not flagged, no link, level 0.
  fill.SetCopper(OneIsland());
  fill.SetFlagged();
  fill.SetEditLevel(4);
  std::unique_ptr<PCBItem> clone(fill.Clone());
  auto* copy = static_cast<PCBAreaFill*>(clone.get());
  EXPECT_EQ(copy->Copper(), nullptr);
  EXPECT_EQ(fill.Copper(), nullptr);
  EXPECT_EQ(copy->IsFlagged(), 0);
  EXPECT_EQ(copy->GetEditLevel(), 0);
  EXPECT_EQ(copy->Outline(), nullptr);
  PCBClearanceBox box;
  design_.SetDefaultClearance(0.02);
  EXPECT_EQ(fill.GetClearanceBox(&ctx_, &box), 1);
  EXPECT_EQ(std::vector<double>({box.left, box.top, box.right, box.bottom, box.clearance}),
            std::vector<double>({0, 1, 1, 0, 0.02}));
  EXPECT_EQ(fill.GetClearanceBox(nullptr, &box), 0);
}

TEST_F(AreaFill, ANetVersionTakesItsBorrowedFillsOverWithOutlinesOfTheirOwn) {
  // An older version owns a fill; the new one borrows it, then unshares.
  const std::vector<PCBPoint> square = Square(0, 0);
  PCBNet older;
  auto* fill = new PCBAreaFill(&square, 0.01, 0, top_);
  older.AddFill(fill);
  PCBNet newer;
  newer.Fills()->AddBorrowed(fill);
  EXPECT_EQ(newer.Unshare(), 0);
  ASSERT_EQ(newer.Fills()->Count(), 1);
  auto* own = dynamic_cast<PCBAreaFill*>(newer.Fills()->First());
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, fill);
  ASSERT_NE(own->Outline(), nullptr);
  EXPECT_NE(own->Outline(), fill->Outline());
  EXPECT_EQ(own->Outline()->Count(), 4);
  EXPECT_NE(own->Outline()->First(), fill->Outline()->First());
  EXPECT_EQ(newer.Fills()->GetFrontMark(), nullptr);
}

TEST_F(AreaFill, ANetGivesItsFirstFillsOutlineOnTheFillsLayer) {
  const std::vector<PCBPoint> square = Square(0, 0);
  auto* net = new PCBNet;
  net->AddFill(new PCBAreaFill(&square, 0.01, 0, top_));
  design_.AddToHistory(net);
  PCBShapeList walk;
  PCBRect bounds;
  EXPECT_EQ(net->GetVertices(top_, &bounds, &walk, &ctx_), -1);
  EXPECT_EQ(walk.vertices.size(), 4u);
  EXPECT_EQ(bounds.right, 1.0);
  PCBShapeList none;
  EXPECT_EQ(net->GetVertices(table_.FindByName("Solder", 1), nullptr, &none, &ctx_), 0);
  EXPECT_TRUE(none.vertices.empty());
  // The design's layer pass finds it on the current layer.
  table_.SetCurrent(top_);
  PCBShapeList passed;
  EXPECT_EQ(design_.LayerPass(nullptr, &passed), -1);
  EXPECT_EQ(passed.vertices.size(), 4u);
  // The fill's area counts on its layer only (the plane layers' share).
  EXPECT_NEAR(net->FillAreaOnLayer(top_, &ctx_), 1.0, 0.01);
  EXPECT_EQ(net->FillAreaOnLayer(table_.FindByName("Solder", 1), &ctx_), 0.0);
  // A top-level outline on the current layer gives the design's first
  // layer value (a net has no layer of its own).
  EXPECT_EQ(design_.FirstLayerValue(), 0.0);
  const std::vector<PCBPoint> big = Square(0, 0, 2);
  design_.AddToHistory(new PCBAreaVoid(&big, top_));
  EXPECT_NEAR(design_.FirstLayerValue(), 4.0, 0.04);
}

TEST_F(AreaFill, TheRuleShapeIsTheFillsOutlineWhereTheSpanHoldsItsLayer) {
  const std::vector<PCBPoint> square = Square(1, 2);
  PCBAreaFill fill(&square, 0.01, 0.005, top_);
  design_.SetDefaultClearance(0.008);
  PCBNet net;
  net.SetNetId(7);
  PCBCheckShape shape;
  shape.item = &net;
  PCBLayer* solder = table_.FindByName("Solder", 1);
  shape.startLayer = shape.endLayer = solder;
  EXPECT_EQ(fill.FillRuleShape(&shape, &ctx_), 0);
  EXPECT_EQ(shape.polygon, nullptr);
  shape.startLayer = top_;
  ASSERT_EQ(fill.FillRuleShape(&shape, &ctx_), 1);
  EXPECT_EQ(shape.startLayer, top_);
  EXPECT_EQ(shape.endLayer, top_);
  EXPECT_EQ(shape.owner, &fill);
  EXPECT_EQ(shape.kind, PCB_CHECK_PLAIN_FIRST);
  EXPECT_EQ(shape.subKind, 1);
  EXPECT_DOUBLE_EQ(shape.clearance, 0.008);  // the design's is larger
  EXPECT_EQ(shape.netId, 7);
  EXPECT_EQ(std::vector<double>({shape.xMin, shape.xMax, shape.yMin, shape.yMax}),
            std::vector<double>({1, 2, 2, 3}));
  ASSERT_NE(shape.polygon, nullptr);
  EXPECT_EQ(shape.polygon->size(), 4u);
  // A void gives none.
  PCBAreaVoid hole(&square, top_);
  PCBCheckShape other;
  other.startLayer = other.endLayer = top_;
  EXPECT_EQ(hole.FillRuleShape(&other, &ctx_), 0);
}

TEST_F(AreaFill, ADuplicateIsMovedCleanedUpAndStale) {
  // A square whose bottom is two overlapping pieces; the net's clean-up
  // merges them, so the copy walks round four corners.
  PCBAreaFill fill(nullptr, 0.01, 0, top_);
  for (const std::vector<double>& s : std::vector<std::vector<double>>{
           {0, 0, 0.6, 0}, {0.4, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 0, 0}})
    fill.Outline()->AddOwned(new PCBSegment(s[0], s[1], s[2], s[3], 0.003, 0, top_));
  PCBItem* none = nullptr;
  EXPECT_EQ(fill.Duplicate(0, nullptr, &none), 0);  // nothing selected
  EXPECT_EQ(none, nullptr);
  fill.SetSelected(1);
  PCBPlacement move;
  move.dx = -2;  // moves by +2 in x
  PCBItem* made = nullptr;
  EXPECT_EQ(fill.DuplicateInto(&move, &made, &ctx_), 0);
  std::unique_ptr<PCBItem> copy(made);
  auto* moved = dynamic_cast<PCBAreaFill*>(made);
  ASSERT_NE(moved, nullptr);
  EXPECT_NE(moved->state & PCB_FILL_STALE, 0u);
  EXPECT_EQ(moved->Outline()->Count(), 4);
  PCBShapeList walk;
  PCBRect bounds;
  EXPECT_EQ(moved->GetVertices(top_, &bounds, &walk, &ctx_), -1);
  EXPECT_EQ(walk.vertices.size(), 4u);
  EXPECT_EQ(std::vector<double>({bounds.left, bounds.right}), std::vector<double>({2, 3}));
  // The source keeps its five sides.
  EXPECT_EQ(fill.Outline()->Count(), 5);
}

// The context-taking forms of grouping and splitting hand out what the
// plain ones do: a placeholder for the edit's group, a copy of the whole
// outline split off in place.
TEST_F(AreaFill, GroupingAndSplittingInAContextDoAsThePlainForms) {
  const std::vector<PCBPoint> square = Square(0, 0, 1);
  PCBAreaFill fill(&square, 0.01, 0, top_);
  PCBItem* group = nullptr;
  ASSERT_EQ(fill.MakeGroupIn(&ctx_, &group), 0);
  std::unique_ptr<PCBItem> groupKept(group);
  EXPECT_NE(dynamic_cast<PCBPlaceholderItem*>(group), nullptr);
  EXPECT_EQ(fill.MakeGroupIn(&ctx_, nullptr), -1);
  PCBItem* part = nullptr;
  ASSERT_EQ(fill.SplitOffIn(&ctx_, &part), 0);
  std::unique_ptr<PCBItem> partKept(part);
  auto* copy = dynamic_cast<PCBAreaFill*>(part);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, &fill);
  EXPECT_EQ(copy->Outline()->Count(), 4);
  PCBShapeList walk;
  PCBRect bounds;
  EXPECT_EQ(copy->GetVertices(top_, &bounds, &walk, &ctx_), -1);
  EXPECT_EQ(std::vector<double>({bounds.left, bounds.bottom, bounds.right, bounds.top}),
            std::vector<double>({0, 0, 1, 1}));
}

TEST_F(AreaFill, AnEditTouchingTheOutlineMakesTheFillStale) {
  const std::vector<PCBPoint> square = Square(0, 0, 2);
  PCBNet own, other;
  // A net of another net's copper, one side crossing the fill's right
  // edge, one far off; and the fill's own net with the same crossing.
  auto addSegment = [this](PCBNet* net, double x1, double y1, double x2, double y2, int selected) {
    auto* s = new PCBSegment(x1, y1, x2, y2, 0.01, 0, top_);
    s->SetSelected(selected);
    net->AddSegment(s);
  };
  struct Case {
    const char* what;
    std::vector<std::vector<double>> segments;  // x1 y1 x2 y2 selected
    int sameNet;
    int answer;
  };
  const std::vector<Case> cases = {
      {"another net's selected segment across the edge", {{1, 1, 3, 1, 1}}, 0, 1},
      {"the same, not selected", {{1, 1, 3, 1, 0}}, 0, 0},
      {"the same, of the fill's own net", {{1, 1, 3, 1, 1}}, 1, 0},
      {"a selected segment far off", {{5, 5, 6, 5, 1}}, 0, 0},
  };
  for (const Case& c : cases) {
    PCBAreaFill fill(&square, 0.01, 0, top_);
    PCBNet edited;
    for (const auto& s : c.segments) addSegment(&edited, s[0], s[1], s[2], s[3], static_cast<int>(s[4]));
    EXPECT_EQ(fill.AffectedBy(&ctx_, &edited, c.sameNet ? &edited : &own), c.answer) << c.what;
    EXPECT_EQ((fill.state & PCB_FILL_STALE) != 0, c.answer == 1) << c.what;
  }
  PCBAreaFill fill(&square, 0.01, 0, top_);
  EXPECT_EQ(fill.AffectedBy(&ctx_, &fill, &own), 0);
  const std::vector<PCBPoint> cornerIn = {{1, 1}, {3, 1}, {3, 3}};
  const std::vector<PCBPoint> away = Square(5, 5);
  PCBAreaVoid far(&away, top_), near(&cornerIn, top_);
  EXPECT_EQ(fill.AffectedBy(&ctx_, &far, &own), 0);
  EXPECT_EQ(fill.AffectedBy(&ctx_, &near, &own), 1);
  EXPECT_NE(fill.state & PCB_FILL_STALE, 0u);
  EXPECT_EQ(fill.AffectedBy(&ctx_, &far, &own), 1);  // stale already
  // The rule check's overlap: recorded once, both invalidated.
  PCBAreaFill checked(&square, 0.01, 0, top_);
  addSegment(&other, 1, 1, 3, 1, 0);
  PCBOverlapList found;
  EXPECT_EQ(checked.RecordOverlap(&ctx_, &other, &found, &own), 1);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].first, &checked);
  EXPECT_EQ(found[0].second, &other);
  EXPECT_EQ(found[0].owner, &own);
  EXPECT_NE(checked.state & PCB_FILL_STALE, 0u);
  PCBAreaFill another(&square, 0.01, 0, top_);
  EXPECT_EQ(checked.RecordOverlap(&ctx_, &another, &found, &own), 0);  // a fill answers no crossing
  EXPECT_EQ(checked.RecordOverlap(&ctx_, &checked, &found, &own), 0);
  EXPECT_EQ(found.size(), 1u);
}

}  // namespace area_fill_test

namespace area_fill_test {

// One island with its run at x 0 from y 0 to 1. A shape of no width at one
// x is tested as a span: within 0.0015 in x and overlapping within 0.0001
// in y. Any other shape reaches the run by distance: a bar of width 0.0001
// at x 0.001 from y 1.0005 is hypot(0.001, 0.0005) = 0.00112 from the
// run's end, within 0.00005 + 0.0015, where the same span is 0.0005 off
// in y.
TEST(FillIslands, ASpanShapedItemTouchesThroughTheIslandsOwnTestAndTakesItsTagOnce) {
  struct Case {
    const char* title;
    PCBSegShape shape;
    int touched;
  };
  const Case cases[] = {
      {"a span overlapping within the slack", {0.001, 1.00005, 0.001, 2.0, 0.0, PCB_SEG_END_ROUND}, 1},
      {"a span beyond the slack", {0.001, 1.0005, 0.001, 2.0, 0.0, PCB_SEG_END_ROUND}, 0},
      {"a span drawn downwards", {0.001, 2.0, 0.001, 0.5, 0.0, PCB_SEG_END_ROUND}, 1},
      {"a span outside the x window", {0.002, 0.0, 0.002, 1.0, 0.0, PCB_SEG_END_ROUND}, 0},
      {"a bar within reach", {0.001, 1.0005, 0.001, 2.0, 0.0001, PCB_SEG_END_ROUND}, 1},
  };
  for (const Case& c : cases) {
    PCBAreaFill fill;
    fill.SetCopper(OneIsland());
    auto* island = static_cast<PCBFillPiece*>(fill.Copper()->pieces.GetHead()->data);
    EXPECT_EQ(fill.CountIslandsTouching(c.shape, 7), c.touched) << c.title;
    EXPECT_EQ(island->touched, c.touched) << c.title;
    // The same pad again keeps its number once.
    EXPECT_EQ(fill.CountIslandsTouching(c.shape, 7), c.touched) << c.title;
    EXPECT_EQ(island->CountTouches(), c.touched) << c.title;
  }
  // Without a tag only the mark is set.
  PCBAreaFill fill;
  fill.SetCopper(OneIsland());
  auto* island = static_cast<PCBFillPiece*>(fill.Copper()->pieces.GetHead()->data);
  EXPECT_EQ(fill.CountIslandsTouching({0.0, 0.2, 0.0, 0.4, 0.0, PCB_SEG_END_ROUND}, 0), 1);
  EXPECT_EQ(island->touched, 1);
  EXPECT_EQ(island->CountTouches(), 0);
}

}  // namespace area_fill_test
