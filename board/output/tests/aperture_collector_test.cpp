// The aperture usages: the list's equality and ownership rules, the
// collector over a design's layers (the rule-check layer and the ratsnest
// left out, thermal spokes as rectangles), matching the usages to the
// definitions, the check that every usage is defined and the D codes given
// to the missing ones. Expected usages are worked out by hand from the
// shapes the items draw.
#include "board/output/aperture_collector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/model/apertures.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/output/aperture_usage.h"
#include "board/output/tests/support/output_doubles.h"

namespace aperture_collector_test {
namespace {

PCBApertureUsage* Usage(std::int32_t kind, int usage, int shape, double height, double width, double angle,
                        std::int32_t dCode = 0) {
  return new PCBApertureUsage(kind, std::make_unique<PCBAperture>(dCode, usage, shape, height, width, angle));
}

// "kind usage shape hH wW aA" of a usage.
std::string Text(const PCBApertureUsage* u) {
  const PCBAperture* a = u->GetAperture();
  char text[160];
  std::snprintf(text, sizeof text, "%d %s %s h%g w%g a%g", static_cast<int>(u->GetKind()),
                ApertureUsageName(a->GetUsage()).Name(), ApertureShapeName(a->GetShape()).Name(), a->GetHeight(),
                a->GetWidth(), a->GetAngle());
  return text;
}

std::vector<std::string> SortedTexts(const PCBApertureUsageList& list) {
  std::vector<std::string> texts;
  for (int i = 0; i < list.GetCount(); ++i) texts.push_back(Text(list.GetAt(i)));
  std::sort(texts.begin(), texts.end());
  return texts;
}

TEST(ApertureUsageList, EqualUsagesAreRefusedAndTheListOwnsWhatItTakes) {
  PCBApertureUsageList list;
  EXPECT_EQ(list.AddIfNew(nullptr), 0);
  PCBApertureUsage bare(1, nullptr);
  EXPECT_EQ(list.AddIfNew(&bare), 0);
  PCBApertureUsage* first = Usage(2, 2, 1, 0.01, 0.01, 0);
  EXPECT_EQ(list.AddIfNew(first), 1);
  EXPECT_EQ(list.AddIfNew(first), 1);  // a member already
  EXPECT_EQ(list.GetCount(), 1);
  struct Case {
    std::unique_ptr<PCBApertureUsage> usage;
    int added;
  };
  Case cases[] = {
      // Equal within 0.000001: refused, the caller keeps it.
      {std::unique_ptr<PCBApertureUsage>(Usage(2, 2, 1, 0.0100004, 0.0100004, 0)), 0},
      // The same aperture drawn as an arc is another usage.
      {std::unique_ptr<PCBApertureUsage>(Usage(3, 2, 1, 0.01, 0.01, 0)), 1},
      {std::unique_ptr<PCBApertureUsage>(Usage(2, 2, 1, 0.010002, 0.010002, 0)), 1},
      {std::unique_ptr<PCBApertureUsage>(Usage(1, 1, 4, 0.05, 0.1, 30)), 1},
      {std::unique_ptr<PCBApertureUsage>(Usage(1, 1, 4, 0.05, 0.1, 30.0000004)), 0},
      {std::unique_ptr<PCBApertureUsage>(Usage(1, 1, 4, 0.05, 0.1, 31)), 1},
  };
  for (Case& c : cases) {
    const int added = list.AddIfNew(c.usage.get());
    EXPECT_EQ(added, c.added) << Text(c.usage.get());
    if (added) c.usage.release();
  }
  EXPECT_EQ(list.GetCount(), 5);
  EXPECT_EQ(list.GetAt(0), first);
  EXPECT_EQ(list.GetAt(5), nullptr);
  PCBApertureUsage probe(1, std::make_unique<PCBAperture>(0, 1, 4, 0.05, 0.1, 30));
  EXPECT_EQ(list.FindEqual(&probe), list.GetAt(3));
  list.DeleteAll();
  EXPECT_EQ(list.GetCount(), 0);
}

// An item on one layer: it draws its script only while that layer is
// displayed, as the board's items do.
ScriptItem* OnLayer(PCBDesign* design, PCBLayer* layer, OutputScript script) {
  auto* item = new ScriptItem([layer, script](PCBCanvas* canvas) {
    if (LayerShows(layer)) script(canvas);
  });
  design->GetItems().AddTail(item);
  return item;
}

PCBPadRecord Pad(int shape, double height, double width, double angle) {
  PCBPadRecord pad;
  pad.shape = shape;
  pad.height = height;
  pad.width = width;
  pad.angle = angle;
  return pad;
}

TEST(ApertureCollector, EveryLayerButTheRuleCheckAndTheRatsnestGivesItsUsages) {
  PCBDesign design;
  PCBLayerTable* table = design.GetLayerTable();
  PCBLayer* top = table->GetTop();
  PCBLayer* bottom = table->GetBottom();
  ASSERT_NE(table->GetDrcLayer(), nullptr);
  ASSERT_NE(table->GetRatsnest(), nullptr);
  const PCBPoint at{1, 1};
  OnLayer(&design, top, [](PCBCanvas* c) {
    c->pen.width = 0.01;
    c->DrawLine(0, 0, 1, 0);
    c->DrawLine(1, 0, 1, 1);
    c->pen.width = 0.02;
    c->DrawLine(0, 0, 0, 1);
    c->pen.width = 0.01;
    c->DrawArc(0, 0, 1, 0, 90);
  });
  OnLayer(&design, top, [&](PCBCanvas* c) {
    const PCBPadRecord oval = Pad(2, 0.05, 0.1, 30);
    const PCBPadRecord square = Pad(3, 0.05, 0.05, 90);
    PCBPadRecord thermal = Pad(1, 0.06, 0.06, 0);
    thermal.gap = 0.02;
    thermal.spokeWidth = 0.01;
    thermal.spokeMask = 0x105;  // bits 0 and 2; bit 8 is no spoke
    c->DrawPad(&oval, &at);
    c->DrawPad(&square, &at);
    c->DrawPad(&thermal, &at);
  });
  OnLayer(&design, bottom, [&](PCBCanvas* c) {
    const PCBPadRecord rect = Pad(4, 0.05, 0.1, 135);
    const PCBPadRecord oval = Pad(2, 0.05, 0.1, 30);
    c->DrawPad(&rect, &at);
    c->DrawPad(&oval, &at);  // the Top layer's oval again
  });
  PCBLayer* drc = table->GetDrcLayer();
  PCBLayer* ratsnest = table->GetRatsnest();
  OnLayer(&design, drc, [](PCBCanvas* c) {
    c->pen.width = 0.5;
    c->DrawLine(0, 0, 1, 1);
  });
  OnLayer(&design, ratsnest, [](PCBCanvas* c) {
    c->pen.width = 0.3;
    c->DrawLine(0, 0, 1, 1);
  });
  // Every layer displayed, as after reading a board: the collection
  // shows one at a time and puts every flag back.
  table->FlagAll(PCB_LAYER_SET, PCB_LFLAG_DISPLAYED);
  bottom->Flag(PCB_LAYER_CLEAR, PCB_LFLAG_DISPLAYED);
  std::map<const PCBLayer*, std::uint32_t> before;
  for (int i = 0; i < table->GetCount(); ++i) before[table->GetAt(i)] = table->GetAt(i)->GetState();

  PCBApertureCollector collector(&design);
  EXPECT_EQ(collector.outputDevice, 1);
  PCBApertureUsageList usages;
  collector.Collect(&usages);
  // The thermal's spokes: rectangles the spoke wide and clearance + spoke
  // + 0.002 = 0.032 long, at 0 and at 90 (which normalises to 0 with the
  // sides exchanged). The square at 90 is at 0; the rectangle at 135 is at
  // 45 with its sides exchanged.
  const std::vector<std::string> expected = {
      "1 flashed oval h0.05 w0.1 a30",         "1 flashed rectangular h0.1 w0.05 a45",
      "1 flashed round h0.06 w0.06 a0",        "1 flashed square h0.05 w0.05 a0",
      "2 drawn round h0.01 w0.01 a0",          "2 drawn round h0.02 w0.02 a0",
      "3 drawn round h0.01 w0.01 a0",          "4 flashed rectangular h0.01 w0.032 a0",
      "4 flashed rectangular h0.032 w0.01 a0",
  };
  EXPECT_EQ(SortedTexts(usages), expected);
  for (int i = 0; i < table->GetCount(); ++i) EXPECT_EQ(table->GetAt(i)->GetState(), before[table->GetAt(i)]) << i;

  // Outside a collection nothing is added; in measure mode nothing either,
  // only the box grows.
  EXPECT_EQ(collector.DrawLine(0, 0, 1, 1), 0);
  PCBApertureUsageList measured;
  collector.measureMode = 1;
  collector.Collect(&measured);
  EXPECT_EQ(measured.GetCount(), 0);
  EXPECT_EQ(collector.HasMeasured(), 1);
  collector.Collect(nullptr);
}

TEST(ApertureCollector, TheDesignsDefinitionsGoOutAndComeBackAsCopies) {
  PCBDesign design;
  PCBApertureCollector collector(&design);
  EXPECT_EQ(collector.GetDesignApertures(), nullptr);
  PCBApertureList list;
  list.InsertSorted(new PCBAperture(11, 1, 1, 0.05, 0.05, 0));
  list.InsertSorted(new PCBAperture(10, 2, 1, 0.01, 0.01, 0));
  collector.SetDesignApertures(&list);
  std::unique_ptr<PCBApertureList> copy(collector.GetDesignApertures());
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->GetCount(), 2);
  EXPECT_EQ(copy->GetAt(0)->GetDCode(), 10);
  EXPECT_NE(copy->GetAt(0), list.GetAt(0));
  EXPECT_NE(copy->GetAt(0), design.GetApertureList()->GetAt(0));
}

std::vector<int> Codes(const PCBApertureList& list) {
  std::vector<int> codes;
  for (int i = 0; i < list.GetCount(); ++i) codes.push_back(list.GetAt(i)->GetDCode());
  return codes;
}

TEST(ApertureAssignment, MissingUsagesTakeTheFreeCodesFromTen) {
  PCBApertureUsageList usages;
  usages.AddIfNew(Usage(2, 2, 1, 0.01, 0.01, 0));   // D10 serves it
  usages.AddIfNew(Usage(1, 1, 2, 0.05, 0.1, 30));   // new
  usages.AddIfNew(Usage(1, 1, 3, 0.05, 0.05, 0));   // new
  usages.AddIfNew(Usage(1, 1, 1, 0.3, 0.3, 0));     // D11 serves it
  struct Case {
    std::vector<int> before;
    std::vector<int> after;
    int ovalCode;
    int squareCode;
    int roundCode;
  } cases[] = {
      // D10 and D11 taken: the first new one is D12, the next D13.
      {{10, 11}, {10, 11, 12, 13}, 12, 13, 11},
      // D11 free (D12 an unrelated one): the oval fills the gap, the search
      // moves past it and past D12; the round one, no longer served, D14.
      {{10, 12}, {10, 11, 12, 13, 14}, 11, 13, 14},
  };
  for (const Case& c : cases) {
    PCBApertureList definitions;
    for (int code : c.before) {
      if (code == 10) definitions.InsertSorted(new PCBAperture(10, 2, 1, 0.01, 0.01, 0));
      else if (code == 11) definitions.InsertSorted(new PCBAperture(11, 1, 1, 0.3, 0.3, 0));
      else definitions.InsertSorted(new PCBAperture(code, 1, 1, 0.7, 0.7, 0));
    }
    EXPECT_EQ(AllUsagesDefined(&usages, &definitions, 0), 0);
    AssignMissingApertures(&usages, &definitions, 0);
    EXPECT_EQ(Codes(definitions), c.after);
    EXPECT_EQ(AllUsagesDefined(&usages, &definitions, 0), 1);
    ASSERT_NE(definitions.FindByDCode(c.ovalCode), nullptr);
    EXPECT_EQ(definitions.FindByDCode(c.ovalCode)->GetShape(), 2);
    EXPECT_EQ(definitions.FindByDCode(c.squareCode)->GetShape(), 3);
    // Matching hands each usage its definition's code.
    usages.GetAt(3)->GetAperture()->SetDCode(99);
    MatchUsagesToDefinitions(&usages, &definitions);
    EXPECT_EQ(usages.GetAt(0)->GetAperture()->GetDCode(), 10);
    EXPECT_EQ(usages.GetAt(1)->GetAperture()->GetDCode(), c.ovalCode);
    EXPECT_EQ(usages.GetAt(3)->GetAperture()->GetDCode(), c.roundCode);
  }
  // Without a match the code goes back to 0.
  PCBApertureList empty;
  MatchUsagesToDefinitions(&usages, &empty);
  EXPECT_EQ(usages.GetAt(3)->GetAperture()->GetDCode(), 0);
}

TEST(ApertureAssignment, ThePagesAngleTurnsTheUsagesFirst) {
  PCBApertureUsageList usages;
  usages.AddIfNew(Usage(1, 1, 2, 0.05, 0.1, 0));
  usages.AddIfNew(Usage(1, 1, 1, 0.02, 0.02, 0));
  PCBApertureList definitions;
  AssignMissingApertures(&usages, &definitions, 90);
  ASSERT_EQ(definitions.GetCount(), 2);
  // The oval turned by 90: 0.1 high and 0.05 wide at 0.
  EXPECT_EQ(definitions.GetAt(0)->GetHeight(), 0.1);
  EXPECT_EQ(definitions.GetAt(0)->GetWidth(), 0.05);
  EXPECT_EQ(definitions.GetAt(0)->GetAngle(), 0.0);
  EXPECT_EQ(AllUsagesDefined(&usages, &definitions, 90), 1);
  EXPECT_EQ(AllUsagesDefined(&usages, &definitions, 0), 0);
  // 270 turns the oval as 90 does (half a turn changes no oval); the round
  // one takes no angle.
  EXPECT_EQ(AllUsagesDefined(&usages, &definitions, 270), 1);
}

}  // namespace
}  // namespace aperture_collector_test
