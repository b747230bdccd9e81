// A net's pieces of the autorouter design file: the network entry (none
// without connections; width and clearance raised to the minimums only
// when the rules ask; via padstacks; rule lines, those of other sections
// left out) and the wiring of a fixed net. Expected texts are written by
// hand from the formats at each case.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/model/attribute_keys.h"
#include "board/model/autorouter_rule.h"
#include "board/model/connection.h"
#include "board/model/dsn_rules.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/net_rules.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_units.h"
#include "board/model/segment.h"
#include "board/model/tests/support/board_seams.h"
#include "board/model/via.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace net_dsn_test {

// Bare numbers are inches.
class InchUnits : public PCBUnits {
 public:
  // Null text gives 0, and so does text that does not start with a number, because atof reports no
  // error.
  double ParseLength(const char* text) override { return text != nullptr ? std::atof(text) : 0.0; }
  int FormatLength(double inches, char* buffer, int size) override {
    std::snprintf(buffer, static_cast<std::size_t>(size), "%g", inches);
    return 0;
  }
};

// Answers come from the public fields, so a test changes them between two writes without building
// another rules object.
class TestRules : public PCBDsnRules {
 public:
  int minimums = 0;
  int pinsResult = 0;
  struct Rule {
    int kind;
    std::string text;
  };
  std::vector<Rule> rules;
  // Gains one entry per CountNetRules call and is not cleared between writes, so a test that
  // writes twice has to check it in between.
  std::vector<std::string> askedRuleSets;

  // A nonzero pinsResult returns before anything is printed, so none of the pins block reaches the
  // file. The pin names are fixed text and do not come from the net's connections.
  int WritePins(CManagedFile* file, PCBItem*) override {
    if (pinsResult != 0) return pinsResult;
    return file->Printf("      (pins U1-1 U2-3)\n");
  }
  int UsesMinimums() override { return minimums; }
  double MinimumWidth() override { return 0.006; }
  double MinimumClearance() override { return 0.008; }
  // Two names for one padstack let a test see that the entry writes a line for each name returned:
  // VIA40 becomes VIA40$top and VIA40$bottom.
  std::vector<std::string> ViaPadstacksFor(const char* padstack) override {
    return {std::string(padstack) + "$top", std::string(padstack) + "$bottom"};
  }
  int CountNetRules(const char*, const char* set) override {
    askedRuleSets.push_back(set);
    return static_cast<int>(rules.size());
  }
  int NetRuleKind(const char*, const char*, int i) override { return rules[static_cast<std::size_t>(i)].kind; }
  int FormatNetRule(const char*, const char*, int i, char* out, int room) override {
    std::snprintf(out, static_cast<std::size_t>(room), "%s", rules[static_cast<std::size_t>(i)].text.c_str());
    return 0;
  }
  // Kind 9 stands for a rule that belongs to another section; a test gives a rule this kind to see
  // it left out.
  int PlacedInOtherSection(int kind) override { return kind == 9 ? 1 : 0; }
};

class NetDsn : public ::testing::Test {
 protected:
  // The design and the context hold pointers to the fixture's own members, and the layers looked
  // up here belong to the table. The table is declared before the net, so it is destroyed after
  // the net whose copper was built on those layers.
  NetDsn() : table(0, 1) {
    design.SetLayerTable(&table);
    ctx.design = &design;
    ctx.layers = &table;
    ctx.canvas = &seams.canvas;
    ctx.units = &units;
    top = table.FindByName("Component", 0);
    bottom = table.FindByName("Solder", 0);
    net.SetName("GND");
    net.SetNetId(1);
  }
  // Goes through the net's own attribute call instead of setting fields, then reads the key back
  // to prove that the net took it; the value itself is not compared. A failed ASSERT leaves this
  // helper but not the calling test.
  void Set(int key, const char* value) {
    PCBAttribute attr(key);
    attr.SetValue(value);
    // As the board file's reader offers it.
    attr.Flag(PCB_MARK_SET, PCB_MARK_FROM_FILE);
    ASSERT_NE(net.SetAttributeIn(&ctx, &attr), 0);
    PCBAttribute back(key);
    ASSERT_NE(net.GetAttributeIn(&ctx, &back), 0);
  }
  // One connection is enough for the net to get an entry. The design of this fixture has no
  // components, which does not matter because the pins text comes from the rules object.
  void Rat() { net.AddConnection(new PCBConnection(0, 0, 1, 11, 1, 0, 2, 23, &ctx)); }
  template <typename Write>
  std::string Written(Write write, int expected = 0) {
    {
      // The inner scope and the checked Close put all output on disk before it is read back. Mode
      // "wb" empties the file, so a second call in the same test does not see the first one's
      // text.
      CManagedFile out(CPathName(dir.win("work/out.dsn").c_str()), "wb");
      // The text is returned whatever the status, so a test can also compare what was written
      // before an error.
      EXPECT_EQ(write(&out), expected);
      EXPECT_EQ(out.Close(), 0);
    }
    return dir.read("work/out.dsn");
  }

  kstv::testing::TestDir dir;
  BoardSeams seams;
  InchUnits units;
  PCBLayerTable table;
  PCBDesign design;
  PCBItemContext ctx;
  PCBLayer* top = nullptr;
  PCBLayer* bottom = nullptr;
  PCBNet net;
  TestRules rules;
};

TEST_F(NetDsn, ANetWithoutConnectionsWritesNoEntryEvenWithCopper) {
  net.AddSegment(new PCBSegment(0, 0, 1, 0, 0.01, 0, top));
  EXPECT_EQ(Written([&](CManagedFile* f) { return net.WriteDsnNet(&ctx, f, &rules); }), "");
  // An empty list shows that the entry is given up before the net rules are even counted.
  EXPECT_TRUE(rules.askedRuleSets.empty());
}

TEST_F(NetDsn, TheWidthIsRaisedToTheMinimumOnlyWhenTheRulesAsk) {
  Rat();
  Set(PCBKey::NET_TRACE_WIDTH, "0.004");
  struct {
    int minimums;
    const char* line;
  } cases[] = {{1, "      (rule (width 0.006000))\n"}, {0, "      (rule (width 0.004000))\n"}};
  // Both cases use the same net. The second still gives 0.004 after the first wrote 0.006, so
  // raising the width affects the output and leaves the net's attribute alone.
  for (const auto& c : cases) {
    rules.minimums = c.minimums;
    EXPECT_EQ(Written([&](CManagedFile* f) { return net.WriteDsnNet(&ctx, f, &rules); }),
              std::string("    (net GND\n      (pins U1-1 U2-3)\n") + c.line + "    )\n");
  }
}

TEST_F(NetDsn, TheEntryInOrderWithViasAndRuleLines) {
  Rat();
  Set(PCBKey::NET_TRACE_WIDTH, "0.01");
  Set(PCBKey::NET_CLEARANCE, "0.005");
  Set(PCBKey::NET_PADSTACK, "VIA40");
  rules.minimums = 1;
  // Three rules are offered and two are written, in their given order, since kind 9 is left out.
  // Of the attributes, width 0.01 is above the minimum 0.006 and stays, while clearance 0.005 is
  // raised to 0.008.
  rules.rules = {{1, "(rule (reroute avoid))"}, {9, "(placed elsewhere)"}, {2, "(layer_rule Component (rule (width 0.02)))"}};
  EXPECT_EQ(Written([&](CManagedFile* f) { return net.WriteDsnNet(&ctx, f, &rules); }),
            "    (net GND\n"
            "      (pins U1-1 U2-3)\n"
            "      (rule (width 0.010000))\n"
            "      (rule (clearance 0.008000))\n"
            "      (circuit (use_via \n"
            "        VIA40$top\n"
            "        VIA40$bottom\n"
            "      ))\n"
            "      (rule (reroute avoid))\n"
            "      (layer_rule Component (rule (width 0.02)))\n"
            "    )\n");
  EXPECT_EQ(rules.askedRuleSets, (std::vector<std::string>{"NONE"}));
  // The pins block's status ends the entry.
  rules.pinsResult = 10262;
  // The opening line is written before the pins block is asked for, so it remains in the file
  // without its closing parenthesis, and the status 10262 comes back unchanged.
  EXPECT_EQ(Written([&](CManagedFile* f) { return net.WriteDsnNet(&ctx, f, &rules); }, 10262), "    (net GND\n");
}

TEST_F(NetDsn, AFixedNetIsTypeFixAndSoIsEveryVia) {
  Rat();
  // "yes" in any case fixes the net.
  Set(PCBKey::NET_FIXED, "yes");
  ASSERT_NE(*net.GetFlagWord() & PCB_FIXED, 0u);
  net.AddSegment(new PCBSegment(0, 0, 1, 0, 0.01, 0, top));
  auto* normal = new PCBVia(1, 0, 0, top, bottom, 1);
  // The two vias differ in position and in their own fixed mark. While the net is fixed the mark
  // makes no difference and both are written as type fix.
  auto* guarded = new PCBVia(2, 0, 0, top, bottom, 2);
  *guarded->GetFlagWord() |= PCB_FIXED;
  net.AddVia(normal);
  net.AddVia(guarded);
  EXPECT_EQ(Written([&](CManagedFile* f) { return net.WriteDsnNet(&ctx, f, &rules); }),
            "    (net GND(type fix)\n      (pins U1-1 U2-3)\n    )\n");
  EXPECT_EQ(Written([&](CManagedFile* f) { return net.WriteDsnWiring(&ctx, f); }),
            "    (wire (path Component 0.010000 0.000000 0.000000 1.000000 0.000000)\n"
            "      (net GND)\n"
            "      (type fix)\n"
            "    )\n"
            "    (via none 1.000000 0.000000 (net GND) (type fix))\n"
            "    (via none 2.000000 0.000000 (net GND) (type fix))\n");
  // Not fixed: each via by its own mark.
  *net.GetFlagWord() &= ~PCB_FIXED;
  // With the net's flag cleared, the unmarked via at x 1 becomes normal and the marked one at x 2
  // becomes protect. Searching for the via lines leaves the wire's text out of this check.
  const std::string wiring = Written([&](CManagedFile* f) { return net.WriteDsnWiring(&ctx, f); });
  EXPECT_NE(wiring.find("(via none 1.000000 0.000000 (net GND) (type normal))\n"), std::string::npos) << wiring;
  EXPECT_NE(wiring.find("(via none 2.000000 0.000000 (net GND) (type protect))\n"), std::string::npos) << wiring;
}

// The entry asks the board's own rule set: its minimums, its blind/buried
// vias and its net rules, leaving out the parameters the net's attributes
// write. The pins block stays the design-file writer's.
class WriterPins : public PCBDsnRules {
 public:
  using PCBDsnRules::PCBDsnRules;
  int WritePins(CManagedFile* file, PCBItem*) override { return file->Printf("      (pins U1-1)\n"); }
};

TEST_F(NetDsn, TheBoardsRuleSetAnswersTheEntry) {
  Rat();
  Set(PCBKey::NET_TRACE_WIDTH, "0.004");
  Set(PCBKey::NET_CLEARANCE, "0.01");
  Set(PCBKey::NET_PADSTACK, "VIA40");
  // A reference to the design's own rules, not a copy: the rule objects below are built on its
  // address, so a later change to useMfgMinimum shows in the next write.
  PCBNetRules& real = design.GetNetRules();
  real.useMfgMinimum = 1;
  real.mfgWidth = 0.006;
  real.mfgClearance = 0.008;
  // The rule list takes ownership of each rule. The arguments passed as nullptr and 0.0 are the
  // ones no rule in this test needs.
  auto rule = [&](int kind, int category, int param, const char* name, const char* padstack, double value) {
    real.AddRule(std::make_unique<PCBRule>(kind, category, param, name, nullptr, padstack, nullptr, value, 0.0));
  };
  // This rule makes VIA40 a blind/buried via, so its name is written with both layers joined to
  // it: VIA40_$$_Component_$$_Solder.
  rule(PCB_RULE_GENERAL, PCB_RULE_HYB, PCB_RULE_BB_VIA_PADSTACK, nullptr, "VIA40", 1);
  rule(PCB_RULE_NET, PCB_RULE_BASICNET, PCB_RULE_NET_TRACE_WIDTH, "GND", nullptr, 0.02);  // the attribute's
  // The lower-case name still matches net GND, and 3.7 is cut to limit_vias 3, where rounding
  // would give 4.
  rule(PCB_RULE_NET, PCB_RULE_ADV, PCB_RULE_MAX_VIAS_PER_CONN, "gnd", nullptr, 3.7);
  rule(PCB_RULE_NET, PCB_RULE_ADV, PCB_RULE_USE_VIA, "GND", "VIA40", 0);              // the attribute's
  rule(PCB_RULE_NET, PCB_RULE_ADV, PCB_RULE_MAX_VIAS_PER_CONN, "VCC", nullptr, 2);     // another net's
  WriterPins answers(&real, &table);
  // Width 0.004 is raised to 0.006 and clearance 0.01 stays above 0.008. The rule's width 0.02
  // does not appear, because the attribute has already written that parameter.
  EXPECT_EQ(Written([&](CManagedFile* f) { return net.WriteDsnNet(&ctx, f, &answers); }),
            "    (net GND\n"
            "      (pins U1-1)\n"
            "      (rule (width 0.006000))\n"
            "      (rule (clearance 0.010000))\n"
            "      (circuit (use_via \n"
            "        VIA40_$$_Component_$$_Solder\n"
            "      ))\n"
            "      (rule (limit_vias 3))\n"
            "    )\n");
  // Without minimums asked, and a padstack no blind/buried via: its name.
  real.useMfgMinimum = 0;
  Set(PCBKey::NET_PADSTACK, "VIA20");
  EXPECT_EQ(Written([&](CManagedFile* f) { return net.WriteDsnNet(&ctx, f, &answers); }),
            "    (net GND\n"
            "      (pins U1-1)\n"
            "      (rule (width 0.004000))\n"
            "      (rule (clearance 0.010000))\n"
            "      (circuit (use_via \n"
            "        VIA20\n"
            "      ))\n"
            "      (rule (limit_vias 3))\n"
            "    )\n");
  // Only the writer has the pins block: without it the entry ends there.
  PCBDsnRules bare(&real, &table);
  // The base class answers the pins block with 10263, and as with any nonzero status there, just
  // the opening line is left in the file.
  EXPECT_EQ(Written([&](CManagedFile* f) { return net.WriteDsnNet(&ctx, f, &bare); }, 10263), "    (net GND\n");
}

}  // namespace net_dsn_test
