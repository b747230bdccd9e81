// The template language on parts of a page: the attribute stage's escapes,
// inheritance from blocks and self-references, the pin stage's device and
// alias texts, bus pins, brace expressions, subcircuit calls, alias entries
// and the buffer limits. Expected texts are worked out by hand from the
// escape rules; the device lines of a template set are run by ngspice.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "common/name_map.h"
#include "schematic/netlist/tests/netlist_test_support.h"
#include "schematic/objects/junction.h"

namespace {
namespace netlist_template_test {

using netlist_test_support::KeptMessages;
using netlist_test_support::PartBench;

const char kResistor[] = "R^@REFDES %1 %2 @VALUE";

struct Template : ::testing::Test {
  PartBench bench;
  KeptMessages kept;
  CSymbol* resistor = bench.Symbol("R", 'p', {"1", "2"}, {{"TEMPLATE", kResistor}, {"VALUE", "1k"}});

  std::string Attributes(CNetlistPart* part, const char* text, int* code) {
    char out[4096];
    bool quotes = false;
    *code = part->ExpandTemplate(text, out, sizeof out, nullptr, &quotes);
    return out;
  }
};

TEST_F(Template, AResistorAtTheTopAndInsideABlockGivesItsDeviceLineAndAliasEntry) {
  CNetlistPart* r1 = bench.Record(bench.Place(resistor, {{"REFDES", "R1"}}));
  bench.Name(r1, "1", "IN");
  bench.Name(r1, "2", "OUT");
  std::string device, alias;
  EXPECT_EQ(bench.Expand(r1, kResistor, &device, &alias), 0);
  // "R_R1" padded to seven, a blank, the nodes and the value.
  EXPECT_EQ(device, "R_R1    IN OUT 1k");
  // "%4s  %4s(" with R_R1 and R1, then "pin=node " items and ")".
  EXPECT_EQ(alias, "R_R1    R1(1=IN 2=OUT )");

  CNetlistPart* block = bench.Record(bench.Place(bench.Symbol("HB", 'p', {}), {{"REFDES", "HB1"}}));
  CNetlistPart* inner = bench.Record(bench.Place(resistor, {{"REFDES", "R1"}}), "HB1", block);
  bench.Name(inner, "1", "HB1.IN", "HB1.IN");
  bench.Name(inner, "2", "OUT");
  EXPECT_EQ(bench.Expand(inner, kResistor, &device, &alias), 0);
  EXPECT_EQ(device, "R_HB1_R1 HB1_IN OUT 1k");
  EXPECT_EQ(alias, "R_HB1_R1  HB1.R1(1=HB1_IN 2=OUT )");
  EXPECT_TRUE(kept.texts.empty());
}

TEST_F(Template, AttributeEscapes) {
  struct Case {
    const char* text;
    netlist_test_support::Pairs attributes;
    const char* expected;
    int code;
  } cases[] = {
      // Absent: nothing; present: the first pass inserts IC=@IC, the second expands it.
      {"?IC|IC=@IC|", {}, "", 0},
      {"?IC|IC=@IC|", {{"IC", "0"}}, "IC=0", 0},
      {"?A|x||y|", {{"A", "1"}}, "x", 0},
      {"?A|x||y|", {}, "y", 0},
      {"~A|x||y|", {{"A", "1"}}, "y", 0},
      {"~A|x||y|", {}, "x", 0},
      {"?A/x/ and", {{"A", " "}}, " and", 0},  // a blank value counts as absent
      {"#A|x|rest", {}, "", 0},
      {"a #A|x|rest", {{"A", "1"}}, "a xrest", 0},
      {"&NONE.&A", {{"A", "v"}}, ".v", 0},
      {"@1 @ 1", {}, "@1 @ 1", 0},
      {"a\\nb\\@c", {}, "a\nb@c", 0},
      {"\"q\\x\" %P#Q\\R", {}, "\"q\\x\" %P#Q\\R", 0},  // quotes and pin words keep '\' and '#'
      // Syntax errors: reported, the rest still copied.
      {"?A", {}, "", 2407},
      {"?A |x|", {}, "|x|", 2407},
      {"?A|x", {}, "x", 2407},
      {"tail\\", {}, "tail", 2407},
      {"@MISSING end", {{"COMPONENT", "74LS00"}}, " end", 2409},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    netlist_test_support::Pairs own = {{"REFDES", "U1"}};
    own.insert(own.end(), c.attributes.begin(), c.attributes.end());
    CNetlistPart* part = bench.Record(bench.Place(bench.Symbol("P", 'p', {}), own));
    int code = -1;
    EXPECT_EQ(Attributes(part, c.text, &code), c.expected);
    EXPECT_EQ(code, c.code);
  }
  EXPECT_EQ(kept.texts, (std::vector<std::string>{
                            "Netlist syntax error End of string",
                            "Netlist syntax error Bad separator ' ' (0x20)",
                            "Netlist syntax error End of string",
                            "EOS after \\",
                            "Attribute Part 74LS00 has no \"MISSING\" attribute",
                        }));
}

TEST_F(Template, NamesAreLettersDigitsUnderscoreAndDollarUpTo99Characters) {
  CNetlistPart* part = bench.Record(bench.Place(bench.Symbol("P", 'p', {}), {{"REFDES", "U1"}}));
  const std::string longName(100, 'A');
  int code = -1;
  // A 100-character name is no name: '@' and the letters are copied.
  EXPECT_EQ(Attributes(part, ("@" + longName).c_str(), &code), "@" + longName);
  EXPECT_EQ(code, 0);
  const std::string name99(99, 'B');
  EXPECT_EQ(Attributes(part, ("&" + name99 + "!").c_str(), &code), "!");
}

TEST_F(Template, ASelfReferenceReportsOneAttributeErrorNamingTheOutermostAttribute) {
  CNetlistPart* part = bench.Record(
      bench.Place(bench.Symbol("P", 'p', {}), {{"REFDES", "U1"}, {"T", "@X"}, {"X", "@Y"}, {"Y", "@X"}}));
  int code = -1;
  EXPECT_EQ(Attributes(part, "<@T>", &code), "<>");
  EXPECT_EQ(code, 2409);
  EXPECT_EQ(kept.texts, (std::vector<std::string>{"Attribute T"}));
  EXPECT_TRUE(NetlistRunState().expansionStack.empty());
}

TEST_F(Template, ValuesThatHandEscapesBackSettleOrAreCutOff) {
  // A's value expands to "&A" itself, B and C to each other: without a
  // bound the passes would never end.
  CNetlistPart* part = bench.Record(bench.Place(bench.Symbol("P", 'p', {}),
                                                {{"REFDES", "U1"}, {"A", "\\&A"}, {"B", "\\&C"}, {"C", "\\&B"}}));
  int code = -1;
  EXPECT_EQ(Attributes(part, "&A", &code), "&A");
  EXPECT_EQ(code, 0);
  Attributes(part, "&B", &code);
  EXPECT_EQ(code, 2408);
}

TEST_F(Template, APartInsideABlockTakesMissingAttributesFromTheBlock) {
  CNetlistPart* block =
      bench.Record(bench.Place(bench.Symbol("HB", 'p', {}), {{"REFDES", "HB1"}, {"MODEL", "QX"}, {"V", "@MODEL"}}));
  CNetlistPart* part = bench.Record(bench.Place(bench.Symbol("Q", 'p', {}), {{"REFDES", "Q1"}}), "HB1", block);
  int code = -1;
  EXPECT_EQ(Attributes(part, "@MODEL ?MODEL|has| &V", &code), "QX has QX");
  EXPECT_EQ(code, 0);
}

TEST_F(Template, ABackquoteMapsTheValueThroughTheCallersMap) {
  kstv::testing::TestDir dir;
  dir.write("work/pads.xmp", "74LS* DIP14\nEMPTY\n");
  CNameMap map;
  ASSERT_EQ(map.Load("pads.xmp", dir.win("work").c_str()), 1);
  CNetlistPart* part = bench.Record(
      bench.Place(bench.Symbol("P", 'p', {}), {{"REFDES", "U1"}, {"PART", "74LS00"}, {"E", "EMPTY"}}));
  char out[256];
  bool quotes = false;
  EXPECT_EQ(part->ExpandTemplate("@`PART @PART ?`E|y||n|", out, sizeof out, &map, &quotes), 0);
  // EMPTY maps to an empty text, which counts as absent.
  EXPECT_STREQ(out, "DIP14 74LS00 n");
}

TEST_F(Template, TemplatesBeyondTheLimitsNeverWritePastTheBuffer) {
  CNetlistPart* part = bench.Record(bench.Place(resistor, {{"REFDES", "R1"}, {"LONG", std::string(40, 'x')}}));
  // Guard bytes on both sides of the caller's buffer.
  std::vector<char> memory(64 + 32 + 64, '#');
  char* out = memory.data() + 64;
  bool quotes = false;
  const std::string big(5000, 'a');
  EXPECT_EQ(part->ExpandTemplate(big.c_str(), out, 32, nullptr, &quotes), 2408);
  EXPECT_EQ(out[0], '\0');
  // A pass output that does not fit the caller's 32 bytes.
  EXPECT_EQ(part->ExpandTemplate("@LONG", out, 32, nullptr, &quotes), 2408);
  EXPECT_EQ(out[0], '\0');
  for (std::size_t i = 0; i < memory.size(); ++i) {
    if (i < 64 || i >= 96) {
      ASSERT_EQ(memory[i], '#') << i;
    }
  }
  // Inside one pass the output stops short of 4095 characters.
  char whole[4096];
  EXPECT_EQ(part->ExpandTemplate(std::string(4000, 'b').append("&LONG&LONG&LONG").c_str(), whole, sizeof whole,
                                 nullptr, &quotes),
            2408);
  EXPECT_LT(std::strlen(whole), 4095u);
  EXPECT_EQ(kept.texts.size(), 3u);
}

TEST_F(Template, PinReferencesFollowTheNetsOfTheirPins) {
  CSymbol* bus = bench.Symbol("BUS", 'p', {"*D", "CLK"});
  CPartInstance* placed = bench.Place(bus, {{"REFDES", "U1"}});
  // The instance gives the '*' pin a width of four (a junction carrying
  // four signals at pin 0).
  auto* junction = new CJunction;
  for (int s = 0; s < 4; ++s) junction->SetEnd(0, placed, 0, s);
  placed->AddJunction(junction);
  CNetlistPart* u1 = bench.Record(placed);
  delete junction;
  ASSERT_EQ(u1->pinGroups[0]->members.size(), 4u);
  EXPECT_EQ(u1->pinGroups[0]->members[0]->name, "*D");
  EXPECT_EQ(u1->pinGroups[0]->busName, "*D");
  const char* nets[] = {"N0", "N1", "N2", "N3"};
  for (int m = 0; m < 4; ++m) {
    CNetlistNet* net = u1->pinGroups[0]->members[static_cast<std::size_t>(m)]->connection->net;
    net->nodeName = nets[m];
    net->AddName(nets[m]);
  }
  bench.Name(u1, "CLK", "CK.A", "CK.A");
  std::string device, alias;
  EXPECT_EQ(bench.Expand(u1, "U^@REFDES %*D %CLK W=%#*D %%", &device, &alias), 0);
  EXPECT_EQ(device, "U_U1    N0 N1 N2 N3 CK_A W=4 %");
  EXPECT_EQ(alias, "U_U1    U1(D0=N0 D1=N1 D2=N2 D3=N3 CLK=CK_A )");

  // A line break followed by '+' continues the device; a line break
  // without one starts a new device with its own alias entry.
  // (a pin word runs to the next blank and keeps its backslashes).
  EXPECT_EQ(bench.Expand(u1, "U^@REFDES %CLK \\n+ %*D \\nC^@REFDES %CLK 0", &device, &alias), 0);
  EXPECT_EQ(device, "U_U1    CK_A \n+ N0 N1 N2 N3 \nC_U1    CK_A 0");
  EXPECT_EQ(alias, "U_U1    U1(CLK=CK_A D0=N0 D1=N1 D2=N2 D3=N3 )\nC_U1    U1(CLK=CK_A )");

  // An unknown pin stops the text: no device text, the alias as far as it came.
  EXPECT_EQ(bench.Expand(u1, "U^@REFDES %CLK %Q", &device, &alias), 2404);
  EXPECT_EQ(device, "");
  EXPECT_EQ(alias, "U_U1    U1(CLK=CK_A ");
  // A net name the simulator cannot take: a warning, no device text.
  bench.Name(u1, "CLK", "X", "CK(1)");
  EXPECT_EQ(bench.Expand(u1, "U^@REFDES %CLK", &device, &alias), 2527);
  EXPECT_EQ(device, "");
  EXPECT_EQ(kept.texts, (std::vector<std::string>{"No such pin Part U1: no such pin \"Q\"",
                                                  "Part U1: has illegal Sorvan net name 'CK(1)'  "}));
}

TEST_F(Template, BraceExpressionsNameNetsAndDevicesOfTheNetlist) {
  CNetlistPart* top = bench.Record(bench.Place(resistor, {{"REFDES", "R1"}}));
  bench.Name(top, "1", "OUT", "OUT");
  bench.Name(top, "2", "0", "0");
  CNetlistPart* block = bench.Record(bench.Place(bench.Symbol("HB", 'p', {}), {{"REFDES", "HB1"}}));
  CNetlistPart* e1 = bench.Record(bench.Place(bench.Symbol("E", 'p', {"1", "2"}), {{"REFDES", "E1"}}), "HB1", block);
  bench.Name(e1, "1", "HB1.OUT", "$N_0007");
  bench.Name(e1, "2", "0", "0");
  CNetlistPart* r2 = bench.Record(bench.Place(resistor, {{"REFDES", "R2"}}), "HB1", block);
  bench.Name(r2, "1", "HB1.A", "A.B");
  struct Case {
    const char* text;
    const char* device;
    int code;
  } cases[] = {
      {"E^@REFDES %1 %2 VALUE={V(OUT)*2}", "E_HB1_E1 $N_0007 0 VALUE={V($N_0007)*2}", 0},
      {"E^@REFDES %1 %2 VALUE={V('OUT)}", "E_HB1_E1 $N_0007 0 VALUE={V(OUT)}", 0},
      {"E^@REFDES %1 %2 VALUE={V(A)+I(R2)+I('R1)+V(NOWHERE)}", "E_HB1_E1 $N_0007 0 VALUE={V(A_B)+I(R_HB1_R2)+I(R_R1)+V(NOWHERE)}", 0},
      {"E^@REFDES %1 %2 VALUE={\"V(OUT)\"+V(OUT,0)}", "E_HB1_E1 $N_0007 0 VALUE={\"V(OUT)\"+V($N_0007,0)}", 0},
      // No closing brace: the copying ends at the '{'.
      {"E^@REFDES %1 %2 VALUE={V(OUT)*2", "E_HB1_E1 $N_0007 0 VALUE=", 2407},
      {"E^@REFDES %1 %2 {V(OUT}", "E_HB1_E1 $N_0007 0 ", 2407},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string device, alias;
    EXPECT_EQ(bench.Expand(e1, c.text, &device, &alias), c.code);
    EXPECT_EQ(device, c.device);
  }
  EXPECT_EQ(kept.texts, (std::vector<std::string>{"Netlist syntax error expression", "Netlist syntax error expression"}));
}

TEST_F(Template, SubcircuitCallsAndAliasEntriesOfBlocks) {
  CNetlistPart* block = bench.Record(bench.Place(bench.Symbol("HB", 'p', {"OUT", "b", "A"}), {{"REFDES", "HB1"}}));
  bench.Name(block, "OUT", "VOUT");
  bench.Name(block, "b", "N.2", "N.2");
  bench.Name(block, "A", "VIN");
  std::string call;
  EXPECT_EQ(block->MakeSubcircuitCall(&call, &bench.parts, &bench.nets, "AMP"), 0);
  // Pins in name order A, b, OUT, then the subcircuit.
  EXPECT_EQ(call, "X_HB1   VIN N_2 VOUT AMP");
  std::string alias;
  EXPECT_EQ(block->MakeAliasEntry(&alias, false), 0);
  EXPECT_EQ(alias, "_   HB1(OUT=VOUT b=N_2 A=VIN )");

  CNetlistPart* inner =
      bench.Record(bench.Place(bench.Symbol("HB", 'p', {"X(1)"}), {{"REFDES", "HB2"}}), "HB1", block);
  bench.Name(inner, "X(1)", "HB1.Q");
  EXPECT_EQ(inner->MakeAliasEntry(&alias, false), 2528);
  EXPECT_EQ(alias, "_   HB1.HB2(X(1)=HB1_Q )");
  EXPECT_EQ(kept.texts, (std::vector<std::string>{"Part HB2: has illegal Sorvan pin name 'X(1)'  "}));
}

// The device lines of a template set for each kind of device, written into
// a deck that ngspice runs: a divider whose middle node is known (10 V over
// two equal resistors gives 5 V).
TEST_F(Template, TheDeviceLinesOfATemplateSetRunInNgspice) {
  const std::string ngspice = kstv::testing::FindTool("ngspice");
  KSTV_REQUIRE_TOOL(!ngspice.empty(), "ngspice");
  struct Device {
    const char* symbol;
    std::vector<std::string> pins;
    const char* templateText;
    netlist_test_support::Pairs attributes;
    std::vector<const char*> nets;
  } devices[] = {
      {"V", {"+", "-"}, "V^@REFDES %+ %- DC @DC", {{"REFDES", "V1"}, {"DC", "10"}}, {"IN", "0"}},
      {"R", {"1", "2"}, kResistor, {{"REFDES", "R1"}, {"VALUE", "1k"}}, {"IN", "OUT"}},
      {"R", {"1", "2"}, kResistor, {{"REFDES", "R2"}, {"VALUE", "1k"}}, {"OUT", "0"}},
      {"C", {"1", "2"}, "C^@REFDES %1 %2 @VALUE ?IC|IC=@IC|", {{"REFDES", "C1"}, {"VALUE", "1n"}}, {"OUT", "0"}},
      {"L", {"1", "2"}, "L^@REFDES %1 %2 @VALUE", {{"REFDES", "L1"}, {"VALUE", "1u"}}, {"IN", "N.3"}},
      {"R", {"1", "2"}, kResistor, {{"REFDES", "R3"}, {"VALUE", "10k"}}, {"N.3", "0"}},
      {"I", {"+", "-"}, "I^@REFDES %+ %- DC @DC", {{"REFDES", "I1"}, {"DC", "1m"}}, {"0", "N4"}},
      {"R", {"1", "2"}, kResistor, {{"REFDES", "R4"}, {"VALUE", "1k"}}, {"N4", "0"}},
      {"D", {"1", "2"}, "D^@REFDES %1 %2 @MODEL", {{"REFDES", "D1"}, {"MODEL", "DX"}}, {"N4", "0"}},
      {"Q", {"C", "B", "E"}, "Q^@REFDES %C %B %E @MODEL", {{"REFDES", "Q1"}, {"MODEL", "QN"}}, {"IN", "N4", "0"}},
      {"M", {"D", "G", "S", "B"}, "M^@REFDES %D %G %S %B @MODEL ?L|L=@L| ?W|W=@W|",
       {{"REFDES", "M1"}, {"MODEL", "NM"}, {"L", "1u"}}, {"IN", "OUT", "0", "0"}},
      {"X", {"A", "Y"}, "X^@REFDES %A %Y @MODEL", {{"REFDES", "X1"}, {"MODEL", "BUF"}}, {"OUT", "N5"}},
  };
  std::string deck = "template set\n";
  for (const Device& d : devices) {
    CNetlistPart* part = bench.Record(bench.Place(bench.Symbol(d.symbol, 'p', d.pins), d.attributes));
    for (std::size_t p = 0; p < d.pins.size(); ++p) bench.Name(part, d.pins[p].c_str(), d.nets[p]);
    std::string device, alias;
    ASSERT_EQ(bench.Expand(part, d.templateText, &device, &alias), 0) << d.templateText;
    deck += device + "\n";
  }
  deck +=
      ".model DX D\n.model QN NPN\n.model NM NMOS\n.subckt BUF A Y\nRB A Y 1k\n.ends\n"
      ".op\n.control\nrun\nprint v(out)\n.endc\n.end\n";
  kstv::testing::TestDir dir;
  dir.write("work/set.cir", deck);
  std::string out;
  const int rc = kstv::testing::RunCapture({ngspice, "-b", dir.host("work/set.cir")}, &out, true);
  EXPECT_EQ(rc, 0) << deck << out;
  EXPECT_EQ(out.find("Error"), std::string::npos) << deck << out;
  // Nothing but R2 draws current from OUT at the bias point (C1 is open,
  // M1's gate and the buffer's far end take none), so OUT is 10 V * 1k / 2k.
  EXPECT_NE(out.find("v(out) = 5.000000e+00"), std::string::npos) << deck << out;
}


// A value whose own expansion met an error is still inserted: only a value
// that refers to itself yields nothing. Each inner error is reported once.
TEST_F(Template, AValueWhoseExpansionMetAnErrorIsStillInserted) {
  struct Case {
    const char* value;
    int code;
    const char* message;
  } cases[] = {
      // "?X" at the end of the value: "End of string", the "1k" before it stays.
      {"1k?X", 2407, "Netlist syntax error End of string"},
      // "@NOPE" inside the value: a missing attribute, the "1k" before it stays.
      {"1k@NOPE", 2409, "Attribute Part RES has no \"NOPE\" attribute"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    kept.texts.clear();
    CNetlistPart* r1 =
        bench.Record(bench.Place(resistor, {{"REFDES", "R1"}, {"COMPONENT", "RES"}, {"VALUE", c.value}}));
    int code = -1;
    EXPECT_EQ(Attributes(r1, "@VALUE", &code), "1k");
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(kept.texts, (std::vector<std::string>{c.message}));
    bench.Name(r1, "1", "IN");
    bench.Name(r1, "2", "OUT");
    std::string device, alias;
    EXPECT_EQ(bench.Expand(r1, kResistor, &device, &alias), c.code);
    // The resistor's line as for VALUE=1k (first test above).
    EXPECT_EQ(device, "R_R1    IN OUT 1k");
  }
}

// A value whose expansion ends empty, because of an error inside it, is
// missing to the '@' that asked for it: the inner error and then the
// outer "has no" are told, and nothing is inserted.
TEST_F(Template, AValueThatExpandsToNothingIsMissingAfterItsOwnError) {
  struct Case {
    const char* value;
    int code;
    std::vector<std::string> messages;
  } cases[] = {
      {"@NOPE", 2409,
       {"Attribute Part RES has no \"NOPE\" attribute", "Attribute Part RES has no \"VALUE\" attribute"}},
      {"?X", 2409, {"Netlist syntax error End of string", "Attribute Part RES has no \"VALUE\" attribute"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    kept.texts.clear();
    CNetlistPart* r1 =
        bench.Record(bench.Place(resistor, {{"REFDES", "R1"}, {"COMPONENT", "RES"}, {"VALUE", c.value}}));
    int code = -1;
    EXPECT_EQ(Attributes(r1, "<@VALUE>", &code), "<>");
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(kept.texts, c.messages);
  }
}

// A text that would make a pass reach 4095 characters is dropped alone:
// the rest of the template is still expanded.
TEST_F(Template, AnOverflowDropsOnlyTheTextThatDoesNotFit) {
  const std::string a(1000, 'a');
  CNetlistPart* block = bench.Record(bench.Place(bench.Symbol("HB", 'p', {}), {{"REFDES", "HB1"}}));
  CNetlistPart* part =
      bench.Record(bench.Place(bench.Symbol("P", 'p', {}), {{"REFDES", "U1"}, {"A", a}}), "HB1", block);
  struct Case {
    std::string text;
    std::string expected;
  } cases[] = {
      // Four values make 4000 characters; a fifth would make 5000: dropped, "-tail" copied.
      {"&A&A&A&A&A-tail", std::string(4000, 'a') + "-tail"},
      // 4000 + 90 characters; "!HB1." would make 4095: dropped, "t" copied.
      {"&A&A&A&A" + std::string(90, '-') + "^t", std::string(4000, 'a') + std::string(90, '-') + "t"},
  };
  for (const Case& c : cases) {
    kept.texts.clear();
    int code = -1;
    const std::string out = Attributes(part, c.text.c_str(), &code);
    EXPECT_EQ(out.size(), c.expected.size());
    EXPECT_TRUE(out == c.expected) << "ends \"" << out.substr(out.size() > 8 ? out.size() - 8 : 0) << "\"";
    EXPECT_EQ(code, 2408);
    EXPECT_EQ(kept.texts.size(), 1u);
  }
}

}  // namespace netlist_template_test
}  // namespace
