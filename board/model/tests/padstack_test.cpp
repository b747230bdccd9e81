// The padstack definition: its "@padStack" record, its padstacks of the
// autorouter's design file (circles, rectangles and the elongated octagons
// worked out by hand below, the one-sided variants and the via pairs), the
// copper it gives a pad item on a layer, its manufacturing checks, its
// extent and clearances, and the design's name registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/model/board_diag_reporter.h"
#include "board/model/drc_error.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/net_rules.h"
#include "board/model/padstack.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/pcb_design.h"
#include "common/managedfile.h"
#include "common/ptrlist.h"
#include "platform/testing/testdir.h"
#include "board/model/tests/support/test_items.h"

namespace padstack_test {

constexpr double kPi = 3.14159265358979323846;

// Orientation cannot be passed and stays at the pad shape's default, which is why the records
// expected below show 45 for these pads.
std::unique_ptr<PCBPadShape> Pad(const char* layer, std::int32_t kind, std::int32_t shape, double width,
                                 double height, double clearance = 0.015, double spoke = 0.01) {
  auto pad = std::make_unique<PCBPadShape>();
  pad->SetLayerName(layer);
  pad->layerKind.Set(kind);
  pad->shape.Set(shape);
  pad->width = width;
  pad->height = height;
  pad->clearance = clearance;
  pad->spokeWidth = spoke;
  return pad;
}

class PadstackTest : public ::testing::Test {
 protected:
  // The table is declared before the design that points to it, so it is built first and destroyed
  // last.
  PadstackTest() : table_(0, 1) { design_.SetLayerTable(&table_); }

  // Makes the stack Component, Inner1, Inner2, Solder (four signal layers).
  void AddInnerLayers() {
    // The index moves on with each insertion. If Solder stands at s, Inner1 goes in at s and
    // pushes Solder to s + 1, where Inner2 is then inserted; the order stays Inner1, Inner2,
    // Solder.
    int solder = table_.IndexOfName("Solder");
    for (const char* name : {"Inner1", "Inner2"}) {
      auto* layer = new PCBUserLayer(name);
      // The signal flag makes the new layers part of the copper stack. Without it the via pairs
      // would not include them.
      layer->Flag(PCB_LAYER_SET, PCB_LFLAG_SIGNAL);
      table_.InsertBefore(solder++, layer);
    }
    // Layer orders serve as bit numbers in the connection sets below, so they must be assigned
    // anew after an insertion.
    table_.Renumber();
    ASSERT_TRUE(Layer("Inner1")->IsSignal());
  }
  PCBLayer* Layer(const char* name) { return table_.FindByName(name, 0); }

  // Any writer that returns 0 on success can be passed in as a function, and its output comes back
  // as a string. The inner block ends the file's life before the text is read.
  std::string Written(const std::function<int(CManagedFile*)>& write) {
    {
      CManagedFile out(CPathName(dir_.win("work/out.txt").c_str()), "wb");
      EXPECT_EQ(write(&out), 0);
      EXPECT_EQ(out.Close(), 0);
    }
    return dir_.read("work/out.txt");
  }
  // Variant 0 is the plain padstack, 1 the top side with the suffix "-smttop", and -1 the bottom
  // side with "-smtbot".
  std::string Route(const PCBPadstack& padstack, int variant) {
    return Written([&](CManagedFile* file) { return padstack.WriteRoutePadstack(&design_, file, variant); });
  }

  kstv::testing::TestDir dir_;
  PCBLayerTable table_;
  PCBDesign design_;
};

// --- the record

TEST_F(PadstackTest, ANewDefinitionWritesItsDefaults) {
  PCBPadstack padstack("VIA20");
  // The pad lists do not exist until there is something to hold, so callers must expect null. The
  // record then ends after its template line.
  EXPECT_EQ(padstack.GetPads(), nullptr);
  EXPECT_EQ(padstack.GetSparePads(), nullptr);
  EXPECT_EQ(Written([&](CManagedFile* f) { return padstack.WriteRecord(nullptr, f); }),
            "@padStack VIA20 0.005 0 0 0.005 1 0 0 1\n"
            "description: \n"
            "template: round 0.04 0.04 0.015 45 0.01\n");
}

TEST_F(PadstackTest, TheRecordWritesEveryFieldAndAnOnLayerLinePerPad) {
  // Each field gets a value of its own, so two fields written in the wrong order would show. The
  // header runs: name, the three drill values, drill clearance, alwaysThrough, solder swell, paste
  // shrink, removeUnusedInnerPads. A template line gives shape, width, height, clearance,
  // orientation and spoke width.
  PCBPadstack padstack("P60");
  padstack.SetDescription("oval top, square bottom");
  padstack.drillDiameter = 0.035;
  padstack.drillSecond = 1.5;
  padstack.drillThird = -2;
  padstack.drillClearance = 0.01;
  padstack.alwaysThrough = 0;
  padstack.solderSwell = 0.002;
  padstack.pasteShrink = 0.001;
  padstack.removeUnusedInnerPads = 0;
  padstack.padTemplate.shape.Set(PCB_PAD_SQUARE);
  padstack.padTemplate.orientation = 0;
  padstack.AddPad(Pad("Component", PCB_KIND_TOP, PCB_PAD_OVAL, 0.06, 0.03, 0.02, 0.012));
  padstack.AddPad(Pad("Solder", PCB_KIND_BOTTOM, PCB_PAD_RECTANGULAR, 0.08, 0.04));
  // Shape 7 has no name and is written as "invalid"; the pad keeps its line, so the number of
  // lines still equals the number of pads.
  padstack.AddPad(Pad("Inner1", PCB_KIND_USER, 7, 0.05, 0.05));
  EXPECT_EQ(Written([&](CManagedFile* f) { return padstack.WriteRecord(nullptr, f); }),
            "@padStack P60 0.035 1.5 -2 0.01 0 0.002 0.001 0\n"
            "description: oval top, square bottom\n"
            "template: square 0.04 0.04 0.015 0 0.01\n"
            "onLayer: Component [Top] oval 0.06 0.03 0.02 45 0.012\n"
            "onLayer: Solder [Bottom] rectangular 0.08 0.04 0.015 45 0.01\n"
            "onLayer: Inner1 [UserLayer] invalid 0.05 0.05 0.015 45 0.01\n");
}

TEST_F(PadstackTest, NamesAndDescriptionsKeepOneHundredNinetyNineCharacters) {
  // The constructor and the setter both cut: 250 characters go in and 199 are kept. Code that
  // looks a padstack up by a longer name has to cut it the same way.
  PCBPadstack padstack(std::string(250, 'n'));
  padstack.SetDescription(std::string(250, 'd'));
  EXPECT_EQ(padstack.GetName(), std::string(199, 'n'));
  EXPECT_EQ(padstack.GetDescription(), std::string(199, 'd'));
}

TEST_F(PadstackTest, ARecordCarriesEveryFieldButThePads) {
  PCBPadstack padstack("VIA20");
  padstack.SetDescription("small via");
  padstack.id = 7;
  padstack.drillDiameter = 0.02;
  padstack.drillSecond = 1.5;
  padstack.drillThird = 2.5;
  padstack.drillClearance = 0.011;
  padstack.alwaysThrough = 0;
  padstack.solderSwell = 0.003;
  padstack.pasteShrink = 0.002;
  padstack.removeUnusedInnerPads = 0;
  padstack.padTemplate.shape.Set(PCB_PAD_SQUARE);
  padstack.padTemplate.width = 0.05;
  padstack.padTemplate.height = 0.06;
  padstack.padTemplate.clearance = 0.012;
  padstack.padTemplate.orientation = 0.0;
  padstack.padTemplate.spokeWidth = 0.007;
  // The pad is there to be left behind: a PCBPadstackRecord holds the definition's own fields and
  // its template, not the pad list.
  padstack.AddPad(Pad("Component", PCB_KIND_TOP, PCB_PAD_ROUND, 0.06, 0.06));
  PCBPadstackRecord record;
  padstack.GetRecord(&record);
  EXPECT_EQ(record.name, "VIA20");
  EXPECT_EQ(record.id, 7);

  PCBPadstack copy(&record);
  EXPECT_EQ(copy.id, 7);
  EXPECT_EQ(copy.GetPads(), nullptr);
  // Written, the two differ only in the pad line the record does not carry.
  const std::string pad = "onLayer: Component [Top] round 0.06 0.06 0.015 45 0.01\n";
  const std::string whole = Written([&](CManagedFile* f) { return padstack.WriteRecord(nullptr, f); });
  // Pad lines come last in a written record, so the copy's text with the one pad line added must
  // equal the whole text of the source.
  EXPECT_EQ(Written([&](CManagedFile* f) { return copy.WriteRecord(nullptr, f); }) + pad, whole);
  // The comparison above would also hold if the writer left a field out of both texts, so the set
  // values are checked literally as well.
  EXPECT_NE(whole.find("@padStack VIA20 0.02 1.5 2.5 0.011 0 0.003 0.002 0\ndescription: small via\n"
                       "template: square 0.05 0.06 0.012 0 0.007\n"),
            std::string::npos)
      << whole;

  // An empty name changes nothing; a long one is cut.
  PCBPadstackRecord empty;
  // The record without a name is refused as a whole and not applied in part: the drill stays 0.02
  // and does not fall to the default 0.005.
  EXPECT_EQ(copy.SetFromRecord(empty), 1);
  EXPECT_EQ(copy.GetName(), "VIA20");
  EXPECT_EQ(copy.drillDiameter, 0.02);
  record.name = std::string(250, 'n');
  EXPECT_EQ(copy.SetFromRecord(record), 0);
  EXPECT_EQ(copy.GetName(), std::string(199, 'n'));
  // No record: the defaults of a new definition.
  PCBPadstack fresh(static_cast<const PCBPadstackRecord*>(nullptr));
  PCBPadstack plain;
  EXPECT_EQ(Written([&](CManagedFile* f) { return fresh.WriteRecord(nullptr, f); }),
            Written([&](CManagedFile* f) { return plain.WriteRecord(nullptr, f); }));
  // The record's own defaults are a new definition's too.
  PCBPadstackRecord defaults;
  // The name is needed because SetFromRecord turns away a record without one. The test ties two
  // sets of defaults together, the record's and the padstack's, so a change to one must be made in
  // the other.
  defaults.name = "D";
  PCBPadstack fromDefaults(&defaults);
  PCBPadstack named("D");
  EXPECT_EQ(Written([&](CManagedFile* f) { return fromDefaults.WriteRecord(nullptr, f); }),
            Written([&](CManagedFile* f) { return named.WriteRecord(nullptr, f); }));

  PCBPadShape target;
  target.SetLayerName("Inner1");
  target.layerKind.Set(PCB_KIND_USER);
  // The six template values are copied, while the target's layer name stays: the template
  // describes copper, not where it lies.
  padstack.CopyTemplateTo(&target);
  EXPECT_EQ(target.shape.Get(), PCB_PAD_SQUARE);
  EXPECT_EQ(target.width, 0.05);
  EXPECT_EQ(target.height, 0.06);
  EXPECT_EQ(target.clearance, 0.012);
  EXPECT_EQ(target.orientation, 0.0);
  EXPECT_EQ(target.spokeWidth, 0.007);
  EXPECT_EQ(target.GetLayerName(), "Inner1");
  // A null target must be accepted; the call passes by returning.
  padstack.CopyTemplateTo(nullptr);
}

TEST_F(PadstackTest, TheReportContextNamesTheDefinition) {
  // The temporary padstack is gone at the end of this statement, so the reporter has to hold text
  // of its own for the next line to read.
  PCBPadstack("SMD40").SetReportContext();
  EXPECT_STREQ(BoardDiagReporter().GetContext(), "@padStack, SMD40");
  // The reporter is shared state, so the context is cleared lest it appear in the reports of a
  // later test.
  BoardDiagReporter().SetContext(nullptr);
}

TEST_F(PadstackTest, ACloneHasEveryFieldAndItsOwnPads) {
  PCBPadstack padstack("P");
  padstack.id = 7;
  padstack.SetDescription("d");
  padstack.drillDiameter = 0.02;
  padstack.drillSecond = 3;
  padstack.drillThird = 4;
  padstack.drillClearance = 0.03;
  padstack.alwaysThrough = 0;
  padstack.solderSwell = 0.5;
  padstack.pasteShrink = 0.25;
  padstack.removeUnusedInnerPads = 0;
  padstack.padTemplate.width = 0.07;
  padstack.AddPad(Pad("Component", PCB_KIND_TOP, PCB_PAD_OVAL, 0.06, 0.03));
  std::unique_ptr<PCBPadstack> copy = padstack.Clone();
  auto text = [&](const PCBPadstack& p) {
    return Written([&](CManagedFile* f) { return p.WriteRecord(nullptr, f); });
  };
  // Comparing the written records covers every written field at once. The id is not part of the
  // record and is therefore checked separately.
  EXPECT_EQ(text(*copy), text(padstack));
  EXPECT_EQ(copy->id, 7);
  ASSERT_NE(copy->GetPads(), nullptr);
  // The clone must own separate pad objects. Shared ones would let a change to one padstack reach
  // the other, and would be freed twice.
  EXPECT_NE(copy->GetPads()->At(0), padstack.GetPads()->At(0));
  EXPECT_EQ(copy->GetSparePads(), nullptr);
}

// --- the autorouter's padstacks

// w, h are the half width and height; k = tan 22.5 degrees = 0.41421356.
// Oval 0.06 x 0.03: w 0.03, h 0.015, kh = 0.0062132, e = w - h + kh =
// 0.0212132. Round 0.03 x 0.05: w 0.015, h 0.025, kw = 0.0062132,
// e = h - w + kw = 0.0162132.
TEST_F(PadstackTest, EachShapeWritesItsOutline) {
  struct Case {
    std::int32_t shape;
    double width;
    double height;
    const char* outline;
  };
  // Evenness decides between circle and octagon, not the shape's name: an even oval becomes a
  // circle, and an uneven round pad becomes an octagon. Heights 0.05 and 0.0500005 differ by 5e-7
  // and count as even. The octagon's corners are cut at 45 degrees: from (0.021213, 0.015) to
  // (0.03, 0.006213) both steps are 0.008787. The first point is repeated at the end to close the
  // outline. Rectangles give two opposite corners, half the size either way from the origin.
  const Case cases[] = {
      {PCB_PAD_OVAL, 0.06, 0.03,
       "        (polygon Component 0 \n"
       "          -0.021213 -0.015000 -0.030000 -0.006213 -0.030000 0.006213 -0.021213 0.015000\n"
       "          0.021213 0.015000 0.030000 0.006213 0.030000 -0.006213 0.021213 -0.015000\n"
       "          -0.021213 -0.015000)\n"},
      {PCB_PAD_ROUND, 0.03, 0.05,
       "        (polygon Component 0 \n"
       "          -0.015000 0.016213 -0.006213 0.025000 0.006213 0.025000 0.015000 0.016213\n"
       "          0.015000 -0.016213 0.006213 -0.025000 -0.006213 -0.025000 -0.015000 -0.016213\n"
       "          -0.015000 0.016213)\n"},
      {PCB_PAD_OVAL, 0.06, 0.06, "        (circle Component 0.060000)\n"},
      {PCB_PAD_ROUND, 0.05, 0.0500005, "        (circle Component 0.050000)\n"},
      {PCB_PAD_RECTANGULAR, 0.08, 0.04, "        (rect Component -0.040000 -0.020000 0.040000 0.020000)\n"},
      {PCB_PAD_SQUARE, 0.05, 0.05, "        (rect Component -0.025000 -0.025000 0.025000 0.025000)\n"},
      {0, 0.05, 0.05, ""},
  };
  for (const Case& c : cases) {
    PCBPadstack padstack("P");
    padstack.AddPad(Pad("Component", PCB_KIND_TOP, c.shape, c.width, c.height));
    // The frame around the outline is the same for each shape. Shape 0 still opens and closes its
    // "(shape" block, with nothing in between.
    EXPECT_EQ(Route(padstack, 1), std::string("    (padstack P-smttop\n      (shape\n") + c.outline +
                                      "      )\n      (attach off)\n    )\n")
        << c.shape << " " << c.width << " " << c.height;
  }
}

TEST_F(PadstackTest, ThePlainAndOneSidedVariantsSpanTheirLayers) {
  PCBPadstack padstack("P");
  // The pads carry layer names the stack does not have. Top and bottom pads are found by their
  // kind, and the output takes the names Component and Solder from the design's layers.
  padstack.AddPad(Pad("x", PCB_KIND_TOP, PCB_PAD_ROUND, 0.06, 0.06));
  padstack.AddPad(Pad("y", PCB_KIND_BOTTOM, PCB_PAD_SQUARE, 0.05, 0.05));
  const char kTop[] = "      (shape\n        (circle Component 0.060000)\n      )\n";
  const char kBottom[] = "      (shape\n        (rect Solder -0.025000 -0.025000 0.025000 0.025000)\n      )\n";
  // The plain variant spans both layers and is the one marked "(absolute on)"; the one-sided
  // variants end after "(attach off)".
  EXPECT_EQ(Route(padstack, 0),
            std::string("    (padstack P\n") + kTop + kBottom + "      (attach off)\n      (absolute on)\n    )\n");
  EXPECT_EQ(Route(padstack, 1), std::string("    (padstack P-smttop\n") + kTop + "      (attach off)\n    )\n");
  EXPECT_EQ(Route(padstack, -1), std::string("    (padstack P-smtbot\n") + kBottom + "      (attach off)\n    )\n");
  // A layer without a pad gets no shape.
  PCBPadstack topOnly("T");
  topOnly.AddPad(Pad("x", PCB_KIND_TOP, PCB_PAD_ROUND, 0.06, 0.06));
  EXPECT_EQ(Route(topOnly, -1), "    (padstack T-smtbot\n      (attach off)\n    )\n");
  // A design always makes its own layer table; this one has it taken away.
  PCBDesign bare;
  bare.SetLayerTable(nullptr);
  CManagedFile out(CPathName(dir_.win("work/bare.txt").c_str()), "wb");
  // Without a layer table there are no layers to walk, and both writers report -1.
  EXPECT_EQ(topOnly.WriteRoutePadstack(&bare, &out, 0), -1);
  EXPECT_EQ(topOnly.WriteViaPairs(&bare, &out), -1);
  EXPECT_EQ(out.Close(), 0);
}

TEST_F(PadstackTest, FourSignalLayersGiveSixViaPairs) {
  AddInnerLayers();
  PCBPadstack padstack("V");
  // Each layer's pad has a diameter of its own, from 0.04 down to 0.01, so a circle in the output
  // shows which layer's pad it came from.
  padstack.AddPad(Pad("Component", PCB_KIND_TOP, PCB_PAD_ROUND, 0.04, 0.04));
  padstack.AddPad(Pad("Inner1", PCB_KIND_USER, PCB_PAD_ROUND, 0.03, 0.03));
  padstack.AddPad(Pad("Inner2", PCB_KIND_USER, PCB_PAD_ROUND, 0.02, 0.02));
  padstack.AddPad(Pad("Solder", PCB_KIND_BOTTOM, PCB_PAD_ROUND, 0.01, 0.01));
  std::string text = Written([&](CManagedFile* f) { return padstack.WriteViaPairs(&design_, f); });

  std::vector<std::string> names;
  // The search text is 10 characters long, so the name starts at + 10 and runs to the end of that
  // line. Searching on from at + 1 moves past the match just used.
  for (size_t at = text.find("(padstack "); at != std::string::npos; at = text.find("(padstack ", at + 1)) {
    size_t start = at + 10;
    names.push_back(text.substr(start, text.find('\n', start) - start));
  }
  const std::vector<std::string> expected = {
      "V_$$_Component_$$_Inner1", "V_$$_Component_$$_Inner2", "V_$$_Component_$$_Solder",
      "V_$$_Inner1_$$_Inner2",    "V_$$_Inner1_$$_Solder",    "V_$$_Inner2_$$_Solder",
  };
  // Four layers give 4 * 3 / 2 = 6 pairs, each written once from the upper layer to the lower:
  // Component pairs with three layers, Inner1 with two and Inner2 with one.
  EXPECT_EQ(names, expected);
  // A pair spans its two layers and the ones between them.
  EXPECT_NE(text.find("    (padstack V_$$_Inner1_$$_Solder\n"
                      "      (shape\n        (circle Inner1 0.030000)\n      )\n"
                      "      (shape\n        (circle Inner2 0.020000)\n      )\n"
                      "      (shape\n        (circle Solder 0.010000)\n      )\n"
                      "      (attach off)\n      (absolute on)\n    )\n"),
            std::string::npos)
      << text;

  // The two-layer stack has one pair.
  PCBLayerTable two(0, 1);
  PCBDesign small;
  small.SetLayerTable(&two);
  // The padstack still has its pads for Inner1 and Inner2, but this stack lacks those layers, and
  // the pairs follow the stack.
  std::string one = Written([&](CManagedFile* f) { return padstack.WriteViaPairs(&small, f); });
  // Searching backwards from position 0 can match at the start alone, so this tests how the text
  // begins. That first "(padstack" stands at index 4, behind four blanks; the next search starts
  // at 5 to skip it and must find no second record.
  EXPECT_EQ(one.rfind("    (padstack V_$$_Component_$$_Solder\n", 0), 0u) << one;
  EXPECT_EQ(one.find("(padstack", 5), std::string::npos);
}

// The names of the "(padstack" records of a design file's text, in order.
std::vector<std::string> PadstackNames(const std::string& text) {
  std::vector<std::string> names;
  for (size_t at = text.find("(padstack "); at != std::string::npos; at = text.find("(padstack ", at + 1)) {
    size_t start = at + 10;
    names.push_back(text.substr(start, text.find('\n', start) - start));
  }
  return names;
}

TEST_F(PadstackTest, TheTableWritesViaPairsForABlindBuriedViaAndBothSidesForEveryDefinition) {
  AddInnerLayers();
  PCBPadstackTable table;
  for (const char* name : {"V", "P", "W"}) {
    auto padstack = std::make_unique<PCBPadstack>(name);
    padstack->AddPad(Pad("Component", PCB_KIND_TOP, PCB_PAD_ROUND, 0.04, 0.04));
    padstack->AddPad(Pad("Solder", PCB_KIND_BOTTOM, PCB_PAD_ROUND, 0.04, 0.04));
    table.Append(std::move(padstack));
  }
  // "v" names V (names are compared without case); W's rule has value 0,
  // so W stays a through via.
  PCBNetRules rules(nullptr);
  // The rule takes effect through its value: 1.0 turns V into a blind and buried via. The rule for
  // W names its padstack just as well, but its value 0.0 leaves it off.
  rules.AddRule(std::make_unique<PCBRule>(PCB_RULE_GENERAL, PCB_RULE_HYB, PCB_RULE_BB_VIA_PADSTACK, nullptr, nullptr,
                                          "v", nullptr, 1.0, 0.0));
  rules.AddRule(std::make_unique<PCBRule>(PCB_RULE_GENERAL, PCB_RULE_HYB, PCB_RULE_BB_VIA_PADSTACK, nullptr, nullptr,
                                          "W", nullptr, 0.0, 0.0));
  PCBItemContext view;
  view.design = &design_;
  // V is replaced by its six layer pairs and gets no plain record beside them, while P and W are
  // written once each in the plain variant. Definitions keep the table's order.
  const std::vector<std::string> blind = {
      "V_$$_Component_$$_Inner1", "V_$$_Component_$$_Inner2", "V_$$_Component_$$_Solder",
      "V_$$_Inner1_$$_Inner2",    "V_$$_Inner1_$$_Solder",    "V_$$_Inner2_$$_Solder",
      "P",                        "W",
  };
  EXPECT_EQ(PadstackNames(Written([&](CManagedFile* f) { return table.WriteDsn(&view, f, &rules); })), blind);
  // Without a rule set no definition is a blind and buried via.
  EXPECT_EQ(PadstackNames(Written([&](CManagedFile* f) { return table.WriteDsn(&view, f, nullptr); })),
            (std::vector<std::string>{"V", "P", "W"}));
  // Here the rules play no part: each definition is written plain, then for the top side, then for
  // the bottom side.
  const std::vector<std::string> all = {"V", "V-smttop", "V-smtbot", "P", "P-smttop",
                                        "P-smtbot", "W", "W-smttop", "W-smtbot"};
  EXPECT_EQ(PadstackNames(Written([&](CManagedFile* f) { return table.WriteDsnAll(&view, f); })), all);

  CManagedFile out(CPathName(dir_.win("work/none.txt").c_str()), "wb");
  // A missing view and a missing file are both refused with -1.
  EXPECT_EQ(table.WriteDsn(nullptr, &out, &rules), -1);
  EXPECT_EQ(table.WriteDsn(&view, nullptr, &rules), -1);
  EXPECT_EQ(out.Close(), 0);
}

// --- the copper of a pad item on a layer

TEST_F(PadstackTest, APadItemGetsItsPadOrOnAnUnusedInnerLayerItsDrill) {
  AddInnerLayers();
  TestItem item;
  struct Case {
    const char* what;
    const char* layer;
    std::uint64_t first;
    std::uint64_t second;
    int removeUnused;
    int kind;
    double radius;
    double clearance;
  };
  // Inner1 is layer order 10 of the stack. The drill is 0.02 with clearance
  // 0.02 (above the hole minimum 0.012); the pad is round 0.05 with
  // clearance 0.004 (below the pad minimum 0.006).
  const std::uint64_t inner1 = std::uint64_t{1} << 10;
  // The connection bits in the cases are built from this number. If the stack were numbered
  // differently, they would speak of another layer and the cases would test something else.
  ASSERT_EQ(Layer("Inner1")->GetOrder(), 10);
  // The drill circle has radius 0.02 / 2 = 0.01 and clearance max(0.02, 0.012) = 0.02; the pad
  // circle has 0.05 / 2 = 0.025 and max(0.004, 0.006) = 0.006. The drill takes the pad's place
  // when three things hold together: the layer is an inner one, removeUnused is set, and neither
  // connection set has the layer's bit. The outer layers keep their pads even when unconnected.
  const Case cases[] = {
      {"unconnected inner", "Inner1", 0, 0, 1, PCBPadShapeRequest::CIRCLE, 0.01, 0.02},
      {"connected, first set", "Inner1", inner1, 0, 1, PCBPadShapeRequest::CIRCLE, 0.025, 0.006},
      {"connected, second set", "Inner1", 0, inner1, 1, PCBPadShapeRequest::CIRCLE, 0.025, 0.006},
      {"another layer's bit", "Inner1", inner1 << 1, 0, 1, PCBPadShapeRequest::CIRCLE, 0.01, 0.02},
      {"inner pads kept", "Inner1", 0, 0, 0, PCBPadShapeRequest::CIRCLE, 0.025, 0.006},
      {"top, unconnected", "Component", 0, 0, 1, PCBPadShapeRequest::CIRCLE, 0.025, 0.006},
      {"bottom, unconnected", "Solder", 0, 0, 1, PCBPadShapeRequest::CIRCLE, 0.025, 0.006},
  };
  for (const Case& c : cases) {
    PCBPadstack padstack("P");
    padstack.drillDiameter = 0.02;
    padstack.drillClearance = 0.02;
    padstack.removeUnusedInnerPads = c.removeUnused;
    padstack.AddPad(Pad("Component", PCB_KIND_TOP, PCB_PAD_ROUND, 0.05, 0.05, 0.004));
    padstack.AddPad(Pad("Inner1", PCB_KIND_USER, PCB_PAD_ROUND, 0.05, 0.05, 0.004));
    padstack.AddPad(Pad("Solder", PCB_KIND_BOTTOM, PCB_PAD_ROUND, 0.05, 0.05, 0.004));
    PCBPadPlace place;
    place.item = &item;
    place.x = 1.0;
    place.y = 2.0;
    place.connected[0] = c.first;
    place.connected[1] = c.second;
    PCBPadShapeRequest request;
    request.design = &design_;
    request.layer = Layer(c.layer);
    request.pad = &place;
    // The request holds a shape after a return of 1, so the test stops here rather than compare
    // fields that were not filled.
    ASSERT_EQ(padstack.PadShapeOnLayer(&request), 1) << c.what;
    EXPECT_EQ(request.kind, c.kind) << c.what;
    EXPECT_DOUBLE_EQ(request.circle.cx, 1.0) << c.what;
    EXPECT_DOUBLE_EQ(request.circle.cy, 2.0) << c.what;
    EXPECT_DOUBLE_EQ(request.circle.r, c.radius) << c.what;
    EXPECT_DOUBLE_EQ(request.clearance, c.clearance) << c.what;
    // The box encloses the copper without its clearance. Its bottom is the larger y value, centre
    // plus radius, so top is less than bottom in these boxes.
    EXPECT_DOUBLE_EQ(request.box.left, 1.0 - c.radius) << c.what;
    EXPECT_DOUBLE_EQ(request.box.bottom, 2.0 + c.radius) << c.what;
  }
}

TEST_F(PadstackTest, OvalAndRectangularPadsBecomeTracksTurnedByTheirAngle) {
  TestItem item;
  struct Case {
    const char* what;
    std::int32_t shape;
    double width;
    double height;
    double angle;
    int mirrored;
    int kind;
    PCBSegShape track;
    PCBRect box;
  };
  // Centre (1, 2). An oval 0.06 x 0.03 runs 0.015 either way along x and is
  // 0.03 wide; turned 90 degrees it runs along y. A mirrored pad turns by
  // 180 minus its angle: 0 gives 180 (the ends swap), 90 stays 90.
  const Case cases[] = {
      {"wide oval", PCB_PAD_OVAL, 0.06, 0.03, 0, 0, PCBPadShapeRequest::TRACK,
       {0.985, 2.0, 1.015, 2.0, 0.03, PCB_SEG_END_ROUND}, {0.97, 1.985, 1.03, 2.015}},
      {"tall oval", PCB_PAD_OVAL, 0.03, 0.06, 0, 0, PCBPadShapeRequest::TRACK,
       {1.0, 1.985, 1.0, 2.015, 0.03, PCB_SEG_END_ROUND}, {0.985, 1.97, 1.015, 2.03}},
      {"wide oval at 90", PCB_PAD_OVAL, 0.06, 0.03, 90, 0, PCBPadShapeRequest::TRACK,
       {1.0, 1.985, 1.0, 2.015, 0.03, PCB_SEG_END_ROUND}, {0.985, 1.97, 1.015, 2.03}},
      {"wide oval at 450", PCB_PAD_OVAL, 0.06, 0.03, 450, 0, PCBPadShapeRequest::TRACK,
       {1.0, 1.985, 1.0, 2.015, 0.03, PCB_SEG_END_ROUND}, {0.985, 1.97, 1.015, 2.03}},
      {"mirrored wide oval", PCB_PAD_OVAL, 0.06, 0.03, 0, 1, PCBPadShapeRequest::TRACK,
       {1.015, 2.0, 0.985, 2.0, 0.03, PCB_SEG_END_ROUND}, {0.97, 1.985, 1.03, 2.015}},
      {"mirrored wide oval at 90", PCB_PAD_OVAL, 0.06, 0.03, 90, 1, PCBPadShapeRequest::TRACK,
       {1.0, 1.985, 1.0, 2.015, 0.03, PCB_SEG_END_ROUND}, {0.985, 1.97, 1.015, 2.03}},
      {"wide rectangle", PCB_PAD_RECTANGULAR, 0.08, 0.04, 0, 0, PCBPadShapeRequest::TRACK,
       {1.0, 1.98, 1.0, 2.02, 0.08, PCB_SEG_END_FLAT}, {0.96, 1.98, 1.04, 2.02}},
      {"tall rectangle", PCB_PAD_RECTANGULAR, 0.04, 0.08, 0, 0, PCBPadShapeRequest::TRACK,
       {0.98, 2.0, 1.02, 2.0, 0.08, PCB_SEG_END_FLAT}, {0.98, 1.96, 1.02, 2.04}},
      {"square", PCB_PAD_SQUARE, 0.05, 0.05, 0, 0, PCBPadShapeRequest::TRACK,
       {1.0, 1.975, 1.0, 2.025, 0.05, PCB_SEG_END_FLAT}, {0.975, 1.975, 1.025, 2.025}},
      {"round oval", PCB_PAD_OVAL, 0.06, 0.06, 0, 0, PCBPadShapeRequest::CIRCLE,
       {}, {0.97, 1.97, 1.03, 2.03}},
  };
  for (const Case& c : cases) {
    PCBPadstack padstack("P");
    padstack.AddPad(Pad("Component", PCB_KIND_TOP, c.shape, c.width, c.height));
    PCBPadPlace place;
    place.item = &item;
    place.x = 1.0;
    place.y = 2.0;
    place.angle = c.angle;
    place.mirrored = c.mirrored;
    PCBPadShapeRequest request;
    request.design = &design_;
    request.layer = Layer("Component");
    request.pad = &place;
    ASSERT_EQ(padstack.PadShapeOnLayer(&request), 1) << c.what;
    EXPECT_EQ(request.kind, c.kind) << c.what;
    EXPECT_DOUBLE_EQ(request.clearance, 0.015) << c.what;
    if (c.kind == PCBPadShapeRequest::TRACK) {
      // The ends pass through a rotation and may carry rounding from sine and cosine, hence the
      // tolerance; the width is not rotated and is compared more strictly.
      EXPECT_NEAR(request.track.x1, c.track.x1, 1e-12) << c.what;
      EXPECT_NEAR(request.track.y1, c.track.y1, 1e-12) << c.what;
      EXPECT_NEAR(request.track.x2, c.track.x2, 1e-12) << c.what;
      EXPECT_NEAR(request.track.y2, c.track.y2, 1e-12) << c.what;
      EXPECT_DOUBLE_EQ(request.track.width, c.track.width) << c.what;
      EXPECT_EQ(request.track.endStyle, c.track.endStyle) << c.what;
    } else {
      // The even oval is the one case that gives a circle: 0.06 / 2 = 0.03.
      EXPECT_DOUBLE_EQ(request.circle.r, 0.03) << c.what;
    }
    EXPECT_NEAR(request.box.left, c.box.left, 1e-12) << c.what;
    EXPECT_NEAR(request.box.top, c.box.top, 1e-12) << c.what;
    EXPECT_NEAR(request.box.right, c.box.right, 1e-12) << c.what;
    EXPECT_NEAR(request.box.bottom, c.box.bottom, 1e-12) << c.what;
  }
}

TEST_F(PadstackTest, APlacedPinOnAMirroredComponentIsTurnedByTheMirrorOnce) {
  // Component at (1, 2), turned by 30 degrees and mirrored; the pin at its
  // origin turned by 20. The pad angle is 50 before the mirror, so the
  // oval's track turns by 180 - 50 = 130.
  PCBPadstack padstack("P");
  padstack.drillDiameter = 0.008;  // below the 10 mil minimum
  padstack.AddPad(Pad("Component", PCB_KIND_TOP, PCB_PAD_OVAL, 0.06, 0.03));
  // The pin turns by its own 20 degrees at the component's origin, so the pad's centre is the
  // component's position and the angle alone is under test.
  PCBNetTerminal pin(0, 0, 0, "1", Layer("Component"), Layer("Solder"), 1, 20);
  PCBItemContext placed;
  placed.originX = 1;
  placed.originY = 2;
  placed.sine = std::sin(30 * kPi / 180);
  placed.cosine = std::cos(30 * kPi / 180);
  placed.mirror = 1;
  PCBPadShapeRequest request;
  request.design = &design_;
  request.layer = Layer("Component");
  // Here the request names a pin and its component's placement instead of a ready PCBPadPlace, so
  // position, angle and mirror have to be worked out from the two.
  request.item = &pin;
  request.placement = &placed;
  ASSERT_EQ(padstack.PadShapeOnLayer(&request), 1);
  ASSERT_EQ(request.kind, PCBPadShapeRequest::TRACK);
  // The track's ends (-0.015, 0) and (0.015, 0) turned counter-clockwise.
  const double c = std::cos(130 * kPi / 180), n = std::sin(130 * kPi / 180);
  EXPECT_NEAR(request.track.x1, 1 - 0.015 * c, 1e-9);
  EXPECT_NEAR(request.track.y1, 2 - 0.015 * n, 1e-9);
  EXPECT_NEAR(request.track.x2, 1 + 0.015 * c, 1e-9);
  EXPECT_NEAR(request.track.y2, 2 + 0.015 * n, 1e-9);
  // Without the placement nothing is made.
  request.placement = nullptr;
  EXPECT_EQ(padstack.PadShapeOnLayer(&request), 0);

  // The checks read the pad the same way: the marker at the pin.
  CPtrDList errors;
  TestItem owner;
  // As with the shape, a pin without its placement yields nothing: no error is recorded and the
  // count is 0.
  EXPECT_EQ(padstack.CheckPadItem(&pin, nullptr, &design_, &errors, &owner), 0);
  // The drill alone breaks a minimum. Even across the oval's smaller side the ring is (0.03 -
  // 0.008) / 2 = 0.011, above 0.01, and the spoke width is exactly 0.01.
  ASSERT_EQ(padstack.CheckPadItem(&pin, &placed, &design_, &errors, &owner), 1);
  auto* error = static_cast<PCBDrcError*>(errors.GetHead()->data);
  EXPECT_EQ(error->type, PCB_DRC_DRILL_DIAMETER);
  EXPECT_EQ(error->first.object, &pin);
  EXPECT_EQ(error->x, 1.0);
  EXPECT_EQ(error->y, 2.0);
  // The list holds a plain pointer to the error, and releasing it is left to the test.
  delete error;
}

TEST_F(PadstackTest, NothingIsMadeWithoutAPadLayerItemOrDesign) {
  TestItem item;
  PCBPadstack padstack("P");
  padstack.AddPad(Pad("Component", PCB_KIND_TOP, PCB_PAD_ROUND, 0.05, 0.05));
  // A pad is present on Solder, but its shape 9 is none of the known ones. This case therefore
  // gets further than the one with no pad on the layer, and must still make nothing.
  padstack.AddPad(Pad("Solder", PCB_KIND_BOTTOM, 9, 0.05, 0.05));
  PCBPadPlace place;
  place.item = &item;
  PCBPadPlace noItem;
  struct Case {
    const char* what;
    PCBDesign* design;
    const char* layer;
    const PCBPadPlace* pad;
  };
  // Each case takes away or spoils one thing a shape needs. The result is 0 and the kind stays
  // NONE, so a caller can go by either.
  const Case cases[] = {
      {"no design", nullptr, "Component", &place}, {"no layer", &design_, nullptr, &place},
      {"no pad item", &design_, "Component", nullptr}, {"no item", &design_, "Component", &noItem},
      {"no pad on the layer", &design_, "SilkTop", &place}, {"invalid shape", &design_, "Solder", &place},
  };
  for (const Case& c : cases) {
    PCBPadShapeRequest request;
    request.design = c.design;
    request.layer = c.layer != nullptr ? Layer(c.layer) : nullptr;
    request.pad = c.pad;
    EXPECT_EQ(padstack.PadShapeOnLayer(&request), 0) << c.what;
    EXPECT_EQ(request.kind, PCBPadShapeRequest::NONE) << c.what;
  }
  EXPECT_EQ(padstack.PadShapeOnLayer(nullptr), 0);
}

// --- the manufacturing checks (minimums: drill 0.01, annular ring 0.01,
// spoke width 0.01)

TEST_F(PadstackTest, CheckPadItemRecordsEachBrokenMinimum) {
  AddInnerLayers();
  TestItem via;
  TestItem net;
  // The bits are taken from the layers' actual orders, so the cases hold however the stack is
  // numbered.
  const std::uint64_t component = std::uint64_t{1} << Layer("Component")->GetOrder();
  const std::uint64_t inner1 = std::uint64_t{1} << Layer("Inner1")->GetOrder();
  const std::uint64_t solder = std::uint64_t{1} << Layer("Solder")->GetOrder();
  // As the cases show, type 8 is a drill below the minimum, 9 a thin annular ring, 10 thin spokes
  // and 11 a missing drill on a padstack that spans layers. The layer is the one the error must
  // name.
  struct Error {
    std::int32_t type;
    const char* layer;
  };
  struct Case {
    const char* what;
    const char* start;
    const char* end;
    double drill;
    double padSize;  // every pad square, this wide and high
    double innerSize;
    double spoke;
    std::uint64_t first;
    std::uint64_t second;
    int removeUnused;
    std::vector<Error> errors;
  };
  // A zero drill gives type 11 alone and not type 8 as well, and none at all if the padstack
  // starts and ends on one layer. Rings are checked on the end layers and on inner layers that are
  // connected or keep their pads: (0.03 - 0.02) / 2 = 0.005 is too thin on Inner1 once its bit is
  // set, even in the second set. Spokes are checked by the first set alone, so a bit in the second
  // set raises nothing.
  const Case cases[] = {
      {"all within", "Component", "Solder", 0.02, 0.04, 0.04, 0.01, component | solder, 0, 1, {}},
      {"zero drill on a span", "Component", "Solder", 0, 0.04, 0.04, 0.01, 0, 0, 1, {{11, "Component"}}},
      {"zero drill on a surface pad", "Component", "Component", 0, 0.04, 0.04, 0.01, 0, 0, 1, {}},
      {"drill too small", "Component", "Solder", 0.008, 0.04, 0.04, 0.01, 0, 0, 1, {{8, "Component"}}},
      {"drill short by less than 1e-6", "Component", "Solder", 0.0099995, 0.04, 0.04, 0.01, 0, 0, 1, {}},
      // (0.03 - 0.015) / 2 = 0.0075 on both end layers; the unused inner
      // layers are not looked at.
      {"thin ring on the ends", "Component", "Solder", 0.015, 0.03, 0.03, 0.01, 0, 0, 1,
       {{9, "Component"}, {9, "Solder"}}},
      {"thin inner ring, unused", "Component", "Solder", 0.02, 0.04, 0.03, 0.01, 0, 0, 1, {}},
      {"thin inner ring, connected", "Component", "Solder", 0.02, 0.04, 0.03, 0.01, 0, inner1, 1, {{9, "Inner1"}}},
      {"thin inner ring, pads kept", "Component", "Solder", 0.02, 0.04, 0.03, 0.01, 0, 0, 0,
       {{9, "Inner1"}, {9, "Inner2"}}},
      // (0.04 - 0.02) / 2 is the minimum itself.
      {"ring at the minimum", "Component", "Solder", 0.02, 0.04, 0.04, 0.01, 0, 0, 1, {}},
      // (0.03 - 0.01) / 2 comes out a rounding below 0.01: still the minimum.
      {"ring at the minimum, rounded", "Component", "Solder", 0.01, 0.03, 0.03, 0.01, 0, 0, 1, {}},
      {"thin spokes, through", "Component", "Solder", 0.02, 0.04, 0.04, 0.008, component | inner1 | solder, 0, 1,
       {{10, "Component"}, {10, "Inner1"}, {10, "Solder"}}},
      {"thin spokes, second set only", "Component", "Solder", 0.02, 0.04, 0.04, 0.008, 0, component, 1, {}},
      // A blind span: only its first layer's spokes count.
      {"thin spokes, blind", "Component", "Inner2", 0.02, 0.04, 0.04, 0.008, component | inner1, 0, 1,
       {{10, "Component"}}},
  };
  for (const Case& c : cases) {
    PCBPadstack padstack("P");
    padstack.drillDiameter = c.drill;
    padstack.removeUnusedInnerPads = c.removeUnused;
    padstack.AddPad(Pad("Component", PCB_KIND_TOP, PCB_PAD_SQUARE, c.padSize, c.padSize, 0.015, c.spoke));
    padstack.AddPad(Pad("Inner1", PCB_KIND_USER, PCB_PAD_SQUARE, c.innerSize, c.innerSize, 0.015, c.spoke));
    padstack.AddPad(Pad("Inner2", PCB_KIND_USER, PCB_PAD_SQUARE, c.innerSize, c.innerSize, 0.015, c.spoke));
    padstack.AddPad(Pad("Solder", PCB_KIND_BOTTOM, PCB_PAD_SQUARE, c.padSize, c.padSize, 0.015, c.spoke));
    PCBPadPlace place;
    place.item = &via;
    place.x = 1.5;
    place.y = -0.5;
    place.startLayer = Layer(c.start);
    place.endLayer = Layer(c.end);
    place.connected[0] = c.first;
    place.connected[1] = c.second;
    CPtrDList errors;
    // The iterator is tied to the list while it is still empty; Count and First are called after
    // the check has filled it.
    DRCErrorIter walk(&errors);
    // The return value is the number of errors added, and it must agree with what the list holds.
    EXPECT_EQ(padstack.CheckPadItem(place, &design_, &errors, &net), static_cast<int>(c.errors.size())) << c.what;
    // The loop below reads through the iterator's pointer without a null test, so the count has to
    // match before it starts. Errors are compared in order, which fixes the order of the checks
    // along the layers too.
    ASSERT_EQ(walk.Count(), static_cast<int>(c.errors.size())) << c.what;
    PCBDrcError* error = walk.First();
    for (const Error& expected : c.errors) {
      EXPECT_EQ(error->type, expected.type) << c.what;
      EXPECT_EQ(error->layer, Layer(expected.layer)) << c.what << " " << expected.layer;
      EXPECT_EQ(error->first.object, &via) << c.what;
      EXPECT_EQ(error->first.owner, &net) << c.what;
      EXPECT_EQ(error->x, 1.5) << c.what;
      EXPECT_EQ(error->y, -0.5) << c.what;
      error = walk.Next();
    }
    // The error records are deleted before the list goes out of scope, so each case begins with
    // nothing left over.
    walk.DeleteAll();
  }
}

TEST_F(PadstackTest, CheckLayersFlagsMissingEndPadsAndAMissingDrill) {
  struct Case {
    const char* what;
    bool top;
    bool bottom;
    double bottomWidth;
    double drill;
    int start;
    int end;
    int flags;
  };
  // Bit 2 stands for a missing end pad and bit 1 for a missing drill; with neither pads nor drill
  // both are set, giving 3. A pad width or a drill of 5e-7 counts as none. With start and end both
  // 9 the padstack stays on one layer and needs no drill.
  const Case cases[] = {
      {"both pads, drilled", true, true, 0.05, 0.02, 9, 10, 0},
      {"no bottom pad", true, false, 0.05, 0.02, 9, 10, 2},
      {"bottom pad without width", true, true, 0.0000005, 0.02, 9, 10, 2},
      {"through without drill", true, true, 0.05, 0.0000005, 9, 10, 1},
      {"surface pad without drill", true, true, 0.05, 0, 9, 9, 0},
      {"nothing", false, false, 0.05, 0, 9, 10, 3},
  };
  for (const Case& c : cases) {
    PCBPadstack padstack("P");
    padstack.drillDiameter = c.drill;
    if (c.top) padstack.AddPad(Pad("Component", PCB_KIND_TOP, PCB_PAD_ROUND, 0.05, 0.05));
    if (c.bottom) padstack.AddPad(Pad("Solder", PCB_KIND_BOTTOM, PCB_PAD_ROUND, c.bottomWidth, 0.05));
    // The flags start with a bit of the caller's own. CheckLayers must add its bits and leave that
    // one standing; a plain assignment would lose it.
    int flags = 0x100;
    // The return value is 1 when nothing was flagged and 0 otherwise, the opposite sense of the
    // flags.
    EXPECT_EQ(padstack.CheckLayers(&table_, c.start, c.end, &flags), c.flags == 0 ? 1 : 0) << c.what;
    EXPECT_EQ(flags, 0x100 | c.flags) << c.what;
  }
}

// --- extent and clearances

TEST_F(PadstackTest, TheExtentIsTheLargestPadTurnedOnlyWhenAPadIsNotRound) {
  PCBPoint centre{1.0, 1.0};
  PCBRect box;
  PCBPadstack round("R");
  // Width and height are maximised separately: 0.06 comes from the top pad and 0.04 from the
  // bottom one, so the box matches neither pad. With round pads alone the 45 degrees have no
  // effect.
  round.AddPad(Pad("Component", PCB_KIND_TOP, PCB_PAD_ROUND, 0.06, 0.02));
  round.AddPad(Pad("Solder", PCB_KIND_BOTTOM, PCB_PAD_ROUND, 0.02, 0.04));
  round.ExtentAt(&box, centre, 45);
  EXPECT_DOUBLE_EQ(box.left, 0.97);
  EXPECT_DOUBLE_EQ(box.right, 1.03);
  EXPECT_DOUBLE_EQ(box.top, 0.98);
  EXPECT_DOUBLE_EQ(box.bottom, 1.02);

  PCBPadstack rect("Q");
  rect.AddPad(Pad("Component", PCB_KIND_TOP, PCB_PAD_RECTANGULAR, 0.08, 0.04));
  // A quarter turn swaps the sides: 0.08 by 0.04 reaches 0.02 along x and 0.04 along y.
  rect.ExtentAt(&box, centre, 90);
  EXPECT_NEAR(box.left, 0.98, 1e-12);
  EXPECT_NEAR(box.right, 1.02, 1e-12);
  EXPECT_NEAR(box.top, 0.96, 1e-12);
  EXPECT_NEAR(box.bottom, 1.04, 1e-12);
  // At 45 degrees the corner (0.04, 0.02) reaches (0.04 + 0.02) / sqrt 2.
  rect.ExtentAt(&box, centre, 45);
  const double reach = 0.06 / std::sqrt(2.0);
  EXPECT_NEAR(box.left, 1.0 - reach, 1e-12);
  EXPECT_NEAR(box.right, 1.0 + reach, 1e-12);
  EXPECT_NEAR(box.top, 1.0 - reach, 1e-12);
  EXPECT_NEAR(box.bottom, 1.0 + reach, 1e-12);
  rect.ExtentAt(&box, centre, 0);
  EXPECT_DOUBLE_EQ(box.left, 0.96);
  EXPECT_DOUBLE_EQ(box.top, 0.98);

  // A pad whose shape name was unknown (shape 0) does not turn the box.
  PCBPadstack unknown("U");
  unknown.AddPad(Pad("Component", PCB_KIND_TOP, PCB_PAD_ROUND, 0.06, 0.02));
  // The second pad is not named round, yet the box stays 0.06 by 0.04 at 30 degrees, so the test
  // for turning must look for the known shapes that are not round and not for everything other
  // than round.
  unknown.AddPad(Pad("Solder", PCB_KIND_BOTTOM, 0, 0.02, 0.04));
  unknown.ExtentAt(&box, centre, 30);
  EXPECT_DOUBLE_EQ(box.left, 0.97);
  EXPECT_DOUBLE_EQ(box.right, 1.03);
  EXPECT_DOUBLE_EQ(box.top, 0.98);
  EXPECT_DOUBLE_EQ(box.bottom, 1.02);
}

TEST_F(PadstackTest, ClearancesAreTheLargestAndUniformWithinTenMicroInches) {
  PCBPadstack none("N");
  // Without pads there is nothing to compare; -1 keeps that apart from both the yes and the no.
  EXPECT_EQ(none.HasUniformClearance(), -1);
  EXPECT_EQ(none.MaxPadClearance(), 0.0);
  // With a design the hole minimum 0.012 is the larger.
  EXPECT_EQ(none.MaxClearance(&design_), 0.012);
  EXPECT_EQ(none.MaxClearance(nullptr), 0.0);

  struct Case {
    std::vector<double> clearances;
    int uniform;
    double most;
  };
  // The tolerance is 1e-5: 0.015 and 0.015005 differ by 5e-6 and are uniform, 0.015 and 0.016 are
  // not. The order of the pads matters where a clearance is zero: a zero ahead of the first real
  // clearance is passed over, while a zero after it counts as a difference.
  const Case cases[] = {
      {{0.015}, 1, 0.015},
      {{0.015, 0.016}, 0, 0.016},
      {{0.015, 0.015005}, 1, 0.015005},
      {{0.0, 0.01, 0.01}, 1, 0.01},
      {{0.01, 0.0}, 0, 0.01},
  };
  for (const Case& c : cases) {
    PCBPadstack padstack("P");
    for (double clearance : c.clearances) {
      padstack.AddPad(Pad("L", PCB_KIND_USER, PCB_PAD_ROUND, 0.05, 0.05, clearance));
    }
    EXPECT_EQ(padstack.HasUniformClearance(), c.uniform) << c.clearances.size() << " " << c.clearances.back();
    EXPECT_EQ(padstack.MaxPadClearance(), c.most);
    EXPECT_EQ(padstack.MaxClearance(nullptr), c.most);
    // With a design the hole minimum acts as a floor: a largest pad clearance of 0.01 gives 0.012,
    // while 0.016 stays as it is.
    EXPECT_EQ(padstack.MaxClearance(&design_), std::max(c.most, 0.012));
  }
}

// --- the design's name registry

TEST_F(PadstackTest, AnUnknownNameGetsADefaultDefinitionUnderTheNextId) {
  PCBPadstackTable& names = design_.GetPadstackTable();
  // Looking up an id is not a mere query: an unknown name is entered in the registry. The second
  // call, in other letters, must find that entry and not make another.
  EXPECT_EQ(design_.PadstackIdByName("VIA20"), 1);
  EXPECT_EQ(design_.PadstackIdByName("via20"), 1);
  EXPECT_EQ(design_.PadstackIdByName("SMD"), 2);
  // New ids follow the counter and not the number of entries, so after 40 the next one is 41
  // although there are just two entries.
  names.SetCounter(40);
  EXPECT_EQ(design_.PadstackIdByName("later"), 41);
  // A null name is taken as the empty name. Both share one entry, so the four entries are VIA20,
  // SMD, later and the empty one.
  EXPECT_EQ(design_.PadstackIdByName(nullptr), 42);
  EXPECT_EQ(design_.PadstackIdByName(""), 42);
  EXPECT_EQ(names.Count(), 4);
  // A name longer than an entry keeps finds its entry again.
  const std::string longName(250, 'p');
  // The entry keeps 199 of the 250 characters. If the lookup compared the full name it would not
  // find its own entry and would add a new one on each call, so the search name has to be cut
  // first.
  const std::int32_t longId = design_.PadstackIdByName(longName.c_str());
  EXPECT_EQ(longId, 43);
  EXPECT_EQ(design_.PadstackIdByName(longName.c_str()), longId);
  EXPECT_EQ(design_.PadstackIdByName(longName.substr(0, 199).c_str()), longId);
  EXPECT_EQ(names.Count(), 5);
  EXPECT_EQ(names.NameOfId(longId), longName.substr(0, 199));

  PCBPadstack* entry = names.FindById(2);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->GetName(), "SMD");
  EXPECT_EQ(entry->drillDiameter, 0.005);
  EXPECT_EQ(entry->drillClearance, 0.005);
  EXPECT_EQ(entry->padTemplate.width, 0.04);
  EXPECT_EQ(names.NameOfId(41), "later");
  // Id 3 was passed over when the counter was set to 40. An id without an entry gives an empty
  // name and a null pointer, and the name alone cannot be told from that of the empty-named entry
  // 42.
  EXPECT_EQ(names.NameOfId(3), "");
  EXPECT_EQ(names.FindById(3), nullptr);
  // The definitions are a table of their own.
  EXPECT_EQ(design_.GetPadstackDefinitions().Count(), 0);
}

TEST_F(PadstackTest, TheTableFindsByNameWithoutCaseAndWalksInOrder) {
  PCBPadstackTable table;
  EXPECT_EQ(table.First(), nullptr);
  for (const char* name : {"A", "Bee", "c"}) table.Append(std::make_unique<PCBPadstack>(name));
  // A successful search also moves the table's current entry, which the next line reads. Code that
  // walks with First and Next should not call IndexOfName halfway through.
  EXPECT_EQ(table.IndexOfName("BEE"), 1);
  EXPECT_EQ(table.Current()->GetName(), "Bee");
  EXPECT_EQ(table.IndexOfName("d"), -1);
  EXPECT_EQ(table.IndexOfName(nullptr), -1);
  EXPECT_EQ(table.First()->GetName(), "A");
  EXPECT_EQ(table.Next()->GetName(), "Bee");
  EXPECT_EQ(table.Last()->GetName(), "c");
  // Stepping past the last entry gives null, which ends a walk; an index outside 0 to 2 gives null
  // as well.
  EXPECT_EQ(table.Next(), nullptr);
  EXPECT_EQ(table.At(-1), nullptr);
  EXPECT_EQ(table.At(3), nullptr);
  PCBPadstackTable other;
  // The other table receives copies with lives of their own, so clearing the first table leaves
  // them intact, as the final check shows.
  table.CopyAllTo(&other);
  ASSERT_EQ(other.Count(), 3);
  EXPECT_NE(other.At(0), table.At(0));
  table.Clear();
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(other.At(2)->GetName(), "c");
}

}  // namespace padstack_test
