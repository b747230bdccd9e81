// The via: its "@via" line read through the net's via list and written
// back, the autorouter's via line, picks, properties, the find-list line,
// the centre tests and the rule check without a padstack. Expected texts
// are worked by hand from the line layouts ("%.8g", "%.6f", "%f").
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/drc_error.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/net_rules.h"
#include "board/model/padstack.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pick_filter.h"
#include "board/model/tests/support/board_seams.h"
#include "board/model/tests/support/keeping_client.h"
#include "board/model/tests/support/test_net.h"
#include "board/model/via.h"
#include "common/managedfile.h"
#include "common/ptrlist.h"
#include "platform/testing/testdir.h"

namespace via_test {

class Vias : public ::testing::Test {
 protected:
  Vias() : table(0, 1) {
    design.SetLayerTable(&table);
    ctx.design = &design;
    ctx.layers = &table;
    top = table.FindByName("Component", 0);
    bottom = table.FindByName("Solder", 0);
    previous = BoardDiagReporter().SetViewerClient(&client);
    BoardDiagReporter().SetContext("*net, GND");
    BoardDiagReporter().SetSubContext(0);
  }
  ~Vias() override {
    BoardDiagReporter().SetViewerClient(previous);
    BoardDiagReporter().SetContext(nullptr);
  }

  // Reads the text's "@via" lines into list; the line that ended them.
  std::string Read(const std::string& text, ViaIter* list, int* status) {
    dir.write("work/in.tza", text);
    CManagedFile file(CPathName(dir.win("work/in.tza").c_str()), "rb");
    char line[256];
    int code = 0;
    char* first = file.ReadLine(line, sizeof line, &code);
    char* next = list->ReadRecords(&ctx, &file, first, sizeof line, status);
    return next != nullptr ? next : "<eof>";
  }
  template <typename Write>
  std::string Written(Write write) {
    {
      CManagedFile out(CPathName(dir.win("work/out.tza").c_str()), "wb");
      EXPECT_EQ(write(&out), 0);
      EXPECT_EQ(out.Close(), 0);
    }
    return dir.read("work/out.tza");
  }

  BoardSeams seams;
  PCBLayerTable table;
  PCBDesign design;
  PCBItemContext ctx;
  KeepingViewerClient client;
  CMessageViewerClient* previous = nullptr;
  kstv::testing::TestDir dir;
  PCBLayer* top = nullptr;
  PCBLayer* bottom = nullptr;
};

TEST_F(Vias, ReadsTheFieldsOfALine) {
  struct Case {
    const char* text;
    const char* start;
    const char* end;
    double x, y, angle;
    const char* padstack;
    int testTop, testBottom, isProtected;
  } cases[] = {
      {"@via Component Solder 1.5 -2.25 VIA40 45 TBP\n", "Component", "Solder", 1.5, -2.25, 45, "VIA40", 1, 1, 1},
      // A flag word T, -, P: test point on the top and protected.
      {"@via Component Solder 1 2 VIA40 0 T-P\n", "Component", "Solder", 1, 2, 0, "VIA40", 1, 0, 1},
      // Two dashes set nothing.
      {"@via Component Solder 1 2 VIA40 0 --\n", "Component", "Solder", 1, 2, 0, "VIA40", 0, 0, 0},
      // Only capitals count, position by position.
      {"@via Component Solder 1 2 VIA40 0 tbp\n", "Component", "Solder", 1, 2, 0, "VIA40", 0, 0, 0},
      {"@via Component Solder 1 2 VIA40 0 -B\n", "Component", "Solder", 1, 2, 0, "VIA40", 0, 1, 0},
      // The angle and the flag word are optional; layer names in any case,
      // tabs and CRLF.
      {"@VIA\tsolder component 0.25 0.5 VIA40\r\n", "Solder", "Component", 0.25, 0.5, 0, "VIA40", 0, 0, 0},
      {"@via Component Solder 3 4 via40 90\n", "Component", "Solder", 3, 4, 90, "VIA40", 0, 0, 0},
  };
  const std::int32_t via40 = design.PadstackIdByName("VIA40");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ViaIter list;
    int status = 0;
    const std::int32_t idBefore = design.NewItemId();
    EXPECT_EQ(Read(std::string(c.text) + "*next\n", &list, &status), "*next");
    EXPECT_EQ(status, 0);
    ASSERT_EQ(list.Count(), 1);
    PCBVia* via = list.First();
    EXPECT_STREQ(via->GetStartLayer()->GetName(), c.start);
    EXPECT_STREQ(via->GetEndLayer()->GetName(), c.end);
    EXPECT_DOUBLE_EQ(via->GetX(), c.x);
    EXPECT_DOUBLE_EQ(via->GetY(), c.y);
    EXPECT_DOUBLE_EQ(via->GetAngle(), c.angle);
    // Padstack names are looked up without regard to case.
    EXPECT_EQ(via->GetPadstack(), via40);
    EXPECT_EQ(via->IsTestPointTop(), c.testTop);
    EXPECT_EQ(via->IsTestPointBottom(), c.testBottom);
    EXPECT_EQ(via->IsProtected(), c.isProtected);
    // The id is the design's next item id.
    EXPECT_EQ(via->GetViaId(), idBefore + 1);
  }
  EXPECT_TRUE(client.Texts().empty());
}

TEST_F(Vias, AFaultyLineIsReportedOnceAndTheViaDropped) {
  struct Case {
    const char* text;
    int status;
    const char* message;  // what the report carries after the message text
  } cases[] = {
      {"@via", 10318, "@via"},
      {"@via Component", 10318, "@via Component"},
      {"@via Component Solder", 10318, "@via Component Solder"},
      // y may be missing, the padstack may not.
      {"@via Component Solder 1", 10318, "@via Component Solder 1"},
      {"@via Component Solder 1 2", 10318, "@via Component Solder 1 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    client.Clear();
    ViaIter list;
    int status = 0;
    EXPECT_EQ(Read("@via Component Solder 0 0 VIA40\n" + std::string(c.text) + "\n*next\n", &list, &status), "*next");
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(list.Count(), 1);  // the good line before it
    EXPECT_EQ(client.Texts(), (std::vector<std::string>{"@via : syntax error:  " + std::string(c.message) + " *net, GND "}));
  }
  // An unknown layer name is reported with the name; the via is dropped.
  client.Clear();
  ViaIter list;
  int status = 0;
  EXPECT_EQ(Read("@via Component Nowhere 1 2 VIA40\n*next\n", &list, &status), "*next");
  EXPECT_EQ(status, 10309);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(client.Texts(),
            (std::vector<std::string>{"Layer name does not match any current layer:  Nowhere *net, GND "}));
}

TEST_F(Vias, WritesTheLineAndReadsItBackToTheSameText) {
  ViaIter list;
  auto* a = new PCBVia(0.1, 1.23456789012, design.PadstackIdByName("VIA40"), top, bottom, 7);
  a->SetAngle(22.5);
  PCBAttribute testpoint(PCBKey::VIA_TESTPOINT);
  testpoint.SetValue("Top");
  a->SetPropertyIn(&ctx, &testpoint);
  PCBAttribute protect(PCBKey::VIA_PROTECTED);
  protect.SetValue("yes");
  a->SetPropertyIn(&ctx, &protect);
  list.AddOwned(a);
  // A padstack id that names no entry and no definition: "none".
  list.AddOwned(new PCBVia(-3, 4e-9, 999, bottom, top, 8));
  const std::string expected =
      "@via Component Solder 0.1 1.2345679 VIA40 22.5 T-P\n"
      "@via Solder Component -3 4e-09 none 0 ---\n";
  const std::string first = Written([&](CManagedFile* out) { return list.WriteRecords(&ctx, out); });
  EXPECT_EQ(first, expected);
  EXPECT_EQ(design.GetPadstackTable().IndexOfName("none"), -1);
  ViaIter again;
  int status = 0;
  Read(first, &again, &status);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(again.Count(), 2);
  // Reading "none" puts a padstack of that name into the registry.
  EXPECT_GE(design.GetPadstackTable().IndexOfName("none"), 0);
  EXPECT_EQ(Written([&](CManagedFile* out) { return again.WriteRecords(&ctx, out); }), expected);
}

TEST_F(Vias, TheAutorouterLineNamesThePadstackNetAndType) {
  struct {
    int fixed, isProtected;
    const char* type;
  } cases[] = {{1, 1, "fix"}, {1, 0, "fix"}, {0, 1, "protect"}, {0, 0, "normal"}};
  for (const auto& c : cases) {
    PCBVia via(1.25, -0.5, design.PadstackIdByName("VIA40"), top, bottom, 1);
    if (c.isProtected) *via.GetFlagWord() |= PCB_FIXED;
    EXPECT_EQ(Written([&](CManagedFile* out) { return via.WriteDsnVia("GND", out, &ctx, c.fixed); }),
              std::string("    (via VIA40 1.250000 -0.500000 (net GND) (type ") + c.type + "))\n");
  }
}

// A padstack the board's rules name as a blind or buried via is written
// under the name of its record for the via's own pair of layers, the name
// the padstack pairs are written under; a rule of value 0 names none.
TEST_F(Vias, ABlindOrBuriedViaIsNamedByItsPadstackAndItsTwoLayers) {
  PCBNetRules& rules = design.GetNetRules();
  rules.AddRule(std::make_unique<PCBRule>(PCB_RULE_GENERAL, PCB_RULE_HYB, PCB_RULE_BB_VIA_PADSTACK, nullptr, nullptr,
                                          "bb", nullptr, 1.0, 0.0));
  rules.AddRule(std::make_unique<PCBRule>(PCB_RULE_GENERAL, PCB_RULE_HYB, PCB_RULE_BB_VIA_PADSTACK, nullptr, nullptr,
                                          "THRU", nullptr, 0.0, 0.0));
  struct {
    const char* padstack;
    PCBLayer *start, *end;
    const char* name;
  } cases[] = {
      {"BB", top, bottom, "BB_$$_Component_$$_Solder"},
      {"BB", bottom, top, "BB_$$_Solder_$$_Component"},
      {"THRU", top, bottom, "THRU"},
      {"VIA40", top, bottom, "VIA40"},
  };
  for (const auto& c : cases) {
    PCBVia via(1, 2, design.PadstackIdByName(c.padstack), c.start, c.end, 1);
    EXPECT_EQ(Written([&](CManagedFile* out) { return via.WriteDsnVia("GND", out, &ctx, 0); }),
              std::string("    (via ") + c.name + " 1.000000 2.000000 (net GND) (type normal))\n");
  }
}

TEST_F(Vias, PicksMeasureFromTheCentreLessTheReachBeyondIt) {
  struct {
    double dx, dy, distance;
  } cases[] = {
      {0.004, 0, 0.004},   // up to 0.005 as measured
      {0.005, 0, 0.005},
      {0.01, 0, 0.005},    // beyond: 0.005 less
      {0.03, 0.04, 0.045},
  };
  for (const auto& c : cases) {
    PCBVia via(1, 1, 0, top, bottom, 1);
    const PCBPoint at{1 + c.dx, 1 + c.dy};
    EXPECT_EQ(via.DistanceToPoint(&ctx, &at), kPCBNoDistance);  // not pickable yet
    *via.GetFlagWord() |= PCB_PICKABLE;
    ctx.ResetPick();
    EXPECT_NEAR(via.DistanceToPoint(&ctx, &at), c.distance, 1e-12);
    EXPECT_EQ(ctx.hitItem, &via);
  }
  PCBVia via(1, 1, 0, top, bottom, 1);
  *via.GetFlagWord() |= PCB_PICKABLE;
  const PCBRect box{0, 2, 1, 1};  // left, top, right, bottom: edges included
  EXPECT_EQ(via.PickInRect(nullptr, &box), 1);
  EXPECT_EQ(via.IsPicked(), 1);
  EXPECT_EQ(via.SelectPicked(&ctx), 0);
  EXPECT_EQ(via.IsSelected(), 1);
  EXPECT_EQ(via.IsPicked(), 0);
}

TEST_F(Vias, PropertiesAnswerAndSetAsTheirKeysAllow) {
  PCBVia via(1.5, 2.5, design.PadstackIdByName("VIA40"), top, bottom, 1);
  auto get = [&](int key, std::string* value) {
    PCBAttribute attr(key);
    int result = via.GetPropertyIn(&ctx, &attr);
    *value = attr.GetValue();
    return result;
  };
  std::string value;
  // No test point: no property, not an empty text.
  EXPECT_EQ(get(PCBKey::VIA_TESTPOINT, &value), 2);
  struct {
    const char* set;
    const char* shown;  // null: no property
  } sides[] = {{"both", "Both"}, {"TOP", "Top"}, {"Bottom", "Bottom"}, {"sideways", nullptr}};
  for (const auto& s : sides) {
    PCBAttribute attr(PCBKey::VIA_TESTPOINT);
    attr.SetValue(s.set);
    EXPECT_EQ(via.SetPropertyIn(&ctx, &attr), 1);
    EXPECT_EQ(get(PCBKey::VIA_TESTPOINT, &value), s.shown != nullptr ? 1 : 2);
    if (s.shown != nullptr) {
      EXPECT_EQ(value, s.shown);
    }
  }
  EXPECT_EQ(get(PCBKey::VIA_PROTECTED, &value), 1);
  EXPECT_EQ(value, "NO");
  EXPECT_EQ(get(PCBKey::VIA_START_LAYER, &value), 1);
  EXPECT_EQ(value, "Component");
  EXPECT_EQ(get(PCBKey::VIA_PADSTACK, &value), 1);
  EXPECT_EQ(value, "VIA40");
  // Coordinates in the current unit (the seams' mils).
  PCBAttribute x(PCBKey::VIA_X);
  EXPECT_EQ(via.GetPropertyIn(&ctx, &x), 1);
  EXPECT_EQ(x.Flag(PCB_MARK_TEST, PCB_MARK_LENGTH), 1);
  EXPECT_EQ(x.Flag(PCB_MARK_TEST, PCB_MARK_FROM_PROPERTY), 1);
  // Layers and coordinates are not set through properties; other keys
  // are not the via's.
  for (int key : {PCBKey::VIA_START_LAYER, PCBKey::VIA_X, PCBKey::VIA_PADSTACK_CLR, PCBKey::SEG_WIDTH}) {
    PCBAttribute attr(key);
    attr.SetValue("1");
    EXPECT_EQ(via.SetPropertyIn(&ctx, &attr), 0) << key;
  }
  // A padstack by name: the registry's id, an entry made when new.
  PCBAttribute padstack(PCBKey::VIA_PADSTACK);
  padstack.SetValue("NEWVIA");
  EXPECT_EQ(via.SetPropertyIn(&ctx, &padstack), 1);
  EXPECT_EQ(via.GetPadstack(), design.PadstackIdByName("NEWVIA"));
  const int* keys = nullptr;
  int count = 0;
  PCBAttributeList other;
  PCBAttributeList* list = &other;
  EXPECT_EQ(via.GetAttributeKeys(&keys, &count, &list), 8);
  EXPECT_EQ(count, 8);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(keys[0], PCBKey::VIA_START_LAYER);
  EXPECT_EQ(keys[7], PCBKey::VIA_PADSTACK_CLR);
}

TEST_F(Vias, TheFindListLineNamesPositionAndLayers) {
  PCBVia via(1, -2.5, 0, top, bottom, 1);
  char* text = nullptr;
  ASSERT_EQ(via.Describe(0, &text), 1);
  EXPECT_STREQ(text, "VIA 1.000000 -2.500000 Component Solder");
  std::free(text);
  PCBItem* found = nullptr;
  EXPECT_EQ(via.MatchDescription("VIA 1.000000 -2.500000 Component Solder", 0, &found), 1);
  EXPECT_EQ(found, &via);
  EXPECT_EQ(via.MatchDescription("VIA 1.000000 -2.500001 Component Solder", 0, &found), 0);
  char name[16] = "net ";
  via.AppendTypeName(name, sizeof name, nullptr);
  EXPECT_STREQ(name, "net via");
  char tight[6] = "net ";
  via.AppendTypeName(tight, sizeof tight, nullptr);
  EXPECT_STREQ(tight, "net v");
}

TEST_F(Vias, TheCentreTouchesPointsAndLinesOnlyOnLayersOfTheSpan) {
  // Orders 1..3 on three layers; the via spans 1 and 2.
  PCBLayer* inner = table.FindByName("SilkTop", 0);
  ASSERT_NE(inner, nullptr);
  top->SetOrder(1);
  inner->SetOrder(2);
  bottom->SetOrder(3);
  PCBVia via(1, 1, 0, top, inner, 1);
  const PCBPoint near{1 + 0.000009, 1 - 0.000009};
  const PCBPoint far{1 + 0.000011, 1};
  EXPECT_EQ(via.ContainsPointOn(&near, top, nullptr), 1);
  EXPECT_EQ(via.ContainsPointOn(&near, inner, nullptr), 1);
  EXPECT_EQ(via.ContainsPointOn(&near, bottom, nullptr), 0);
  EXPECT_EQ(via.ContainsPointOn(&far, top, nullptr), 0);
  // On the line from (0, 0) to (2, 2); near it within the tolerance of the
  // cross product (2 * 0.000004 = 0.000008); past its end.
  const PCBPoint diagonal[2] = {{0, 0}, {2, 2}};
  const PCBPoint beside[2] = {{0, 0.000004}, {2, 2.000004}};
  const PCBPoint shortLine[2] = {{0, 0}, {0.99, 0.99}};
  EXPECT_EQ(via.SegmentTouches(diagonal, top, nullptr), 1);
  EXPECT_EQ(via.SegmentTouches(beside, top, nullptr), 1);
  EXPECT_EQ(via.SegmentTouches(shortLine, top, nullptr), 0);
  EXPECT_EQ(via.SegmentTouches(diagonal, bottom, nullptr), 0);
  // A conflict: the first layer of the span on which the other item holds
  // the centre.
  struct HoldsCentre : public TestObstacle {
    std::vector<PCBLayer*> askedOn;
    PCBLayer* holdsOn = nullptr;
    int ContainsPointOn(const PCBPoint*, PCBLayer* layer, PCBItemContext*) override {
      askedOn.push_back(layer);
      return layer == holdsOn ? 1 : 0;
    }
  } other;
  other.holdsOn = inner;
  PCBOverlapList conflicts;
  TestCopperNet rule;
  EXPECT_EQ(via.ConflictWith(&ctx, &other, &conflicts, &rule), 1);
  EXPECT_EQ(other.askedOn, (std::vector<PCBLayer*>{top, inner}));
  EXPECT_EQ(other.invalidated, 1);
  ASSERT_EQ(conflicts.size(), 1u);
  EXPECT_EQ(conflicts[0].first, &via);
  EXPECT_EQ(conflicts[0].second, &other);
  EXPECT_EQ(conflicts[0].owner, &rule);
  other.holdsOn = bottom;
  EXPECT_EQ(via.ConflictWith(&ctx, &other, &conflicts, &rule), 0);
  EXPECT_EQ(conflicts.size(), 1u);
}

TEST_F(Vias, AViaWithoutADefinitionIsANoPadstackError) {
  TestCopperNet net;
  PCBVia via(0.5, 0.75, design.PadstackIdByName("VIA40"), top, bottom, 1);
  CPtrDList errors;
  EXPECT_EQ(via.CheckRules(nullptr, &errors, &net), 0);
  EXPECT_EQ(via.CheckRules(&ctx, &errors, &net), 1);
  ASSERT_EQ(errors.GetCount(), 1);
  auto* error = static_cast<PCBDrcError*>(errors.GetHead()->data);
  EXPECT_EQ(error->type, 16);
  EXPECT_EQ(error->first.object, &via);
  EXPECT_EQ(error->second.object, &via);
  EXPECT_EQ(error->first.owner, &net);
  EXPECT_EQ(error->layer, top);
  EXPECT_DOUBLE_EQ(error->x, 0.5);
  EXPECT_DOUBLE_EQ(error->y, 0.75);
  for (CPtrDListNode* node = errors.GetHead(); node != nullptr; node = node->next)
    delete static_cast<PCBDrcError*>(node->data);
}

TEST_F(Vias, MovesAndOutputsSeeACircleOfRadiusPointZeroOneAboutTheCentre) {
  PCBVia via(1.5, -0.25, 0, top, bottom, 1);
  PCBPlacement turn;
  turn.orgx = 0.5;
  turn.orgy = 0.75;
  turn.a = 90.0;
  PCBShapeList list;
  via.AddSelectedShapes(0, &list, &turn);
  EXPECT_TRUE(list.figures.empty());  // not selected
  via.AddShapes(0, &list, &turn);
  via.SetSelected(1);
  via.AddSelectedShapes(0, &list, nullptr);
  ASSERT_EQ(list.figures.size(), 2u);
  const PCBShapeFigure& moved = list.figures[0];
  EXPECT_EQ(moved.kind, PCB_FIGURE_CIRCLE);
  EXPECT_DOUBLE_EQ(moved.first.x, 1.5);
  EXPECT_DOUBLE_EQ(moved.first.y, -0.25);
  EXPECT_DOUBLE_EQ(moved.radius, 0.01);
  EXPECT_DOUBLE_EQ(moved.startAngle, 0.0);
  EXPECT_DOUBLE_EQ(moved.endAngle, 360.0);
  EXPECT_DOUBLE_EQ(moved.placement.a, 90.0);
  EXPECT_DOUBLE_EQ(moved.reference.x, 0.5);
  EXPECT_DOUBLE_EQ(moved.reference.y, 0.75);
  const PCBShapeFigure& still = list.figures[1];
  EXPECT_EQ(still.kind, PCB_FIGURE_CIRCLE);
  EXPECT_DOUBLE_EQ(still.radius, 0.01);
  EXPECT_DOUBLE_EQ(still.placement.a, 0.0);
  EXPECT_DOUBLE_EQ(still.reference.x, 0.0);
}

TEST_F(Vias, ThePickFilterWeighsTheSpanTheKindAndTheCurrentLayer) {
  // Orders 1..19 in stack order: Component 9, Solder 10, SilkTop 8.
  table.ResetHistory();
  PCBLayer* silk = table.FindByName("SilkTop", 0);
  ASSERT_EQ(top->GetOrder(), 9);
  ASSERT_EQ(bottom->GetOrder(), 10);
  PCBVia via(1, 1, 0, top, bottom, 1);
  auto passes = [&](std::uint32_t word, PCBLayer* current) {
    PCBPickFilter filter;
    filter.word = word;
    filter.currentLayer = current;
    const int result = via.PassesFilterIn(&ctx, &filter);
    EXPECT_EQ(via.IsPickable(), result);
    return result;
  };
  struct {
    std::uint32_t word;
    PCBLayer* current;
    int expected;
  } shown[] = {
      {0x10000, nullptr, 0},      // current layer only: the span's ends
      {0x10000, top, 1},
      {0x10000, bottom, 1},
      {0x10000, silk, 0},
      {0, silk, 1},                // filter inactive: every via on shown layers
      {0x1000, top, 0},            // active, neither vias nor every kind
      {0x1000 | 0x4, silk, 1},
      {0x1000 | 0x2000, silk, 1},
      {0x1000 | 0x4 | 0x400, top, 1},  // the current layer within the span
      {0x1000 | 0x4 | 0x400, silk, 0},
      {0x400 | 0x4, silk, 1},      // 0x400 counts only while the filter is active
  };
  for (const auto& c : shown) EXPECT_EQ(passes(c.word, c.current), c.expected) << std::hex << c.word;
  // Only layers above the via shown: its span lies outside the displayed
  // range, unless the active filter takes hidden layers too (0x8000).
  for (int i = 0; i < table.GetListCount(); ++i) {
    PCBLayer* layer = table.GetListAt(i);
    if (layer->GetOrder() >= top->GetOrder()) layer->Flag(PCB_LAYER_CLEAR, PCB_LFLAG_DISPLAYED);
  }
  table.RebuildDisplayOrder(0);
  EXPECT_EQ(passes(0, silk), 0);
  EXPECT_EQ(passes(0x1000 | 0x4, silk), 0);
  EXPECT_EQ(passes(0x1000 | 0x8000 | 0x4, silk), 1);
  EXPECT_EQ(passes(0x8000 | 0x4, silk), 0);  // 0x8000 alone does not
}

}  // namespace via_test
