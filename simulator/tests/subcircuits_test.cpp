// Subcircuit definitions (.SUBCKT bodies in the expansion file) and calls
// (X lines expanded with instance paths, nodes, parameters).
//
// The expansion file lines are worked out from the token writer: every
// token is followed by one blank, an interface node k is written "k#", and
// each statement ends its line.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/reader/subcircuits.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"
#include "simulator/reader/parameters.h"
#include "simulator/reader/device_lines.h"
#include "simulator/output/title_block.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/tokens.h"
#include "simulator/tests/circuit_run.h"
#include "simulator/tests/ngspice_support.h"

namespace {
namespace subcircuits_test {

namespace {

// Fixture for reading a small circuit and checking what its .SUBCKT and X lines turned into. Read
// opens a run on the given lines and, unless told otherwise, expands the calls. The tests then
// look at four results: the expansion file (BodyLines), the device lists (Resistor), the node
// numbers (Node) and the message text (Says). Passing expand as false stops after the definitions
// are read, so a test can see the stored body before a call uses it.
class SubxcutRun : public CircuitRunTest {
 protected:
  SubxcutRun() { keepOptions_ = true; }
  // Reads a circuit made of the title and the lines (".END" added); with
  // expand, the calls are expanded as the circuit checks do first.
  void Read(const std::vector<std::string>& lines, bool expand = true) {
    OpenRun(CircuitText("subxcut", lines));
    if (!running_) return;
    MustNotAbort([&] {
      BeginCircuit(&start_, &mc_);
      if (expand) ExpandSubcircuits();
    });
  }
  // The statement lines of the expansion file up to the first end mark.
  static std::vector<std::string> BodyLines() {
    // The job's own file is read here, and its position is moved and not put back, so the tests
    // call this after Read has finished. Text that lacks a closing newline before the mark is not
    // returned.
    std::vector<std::string> out;
    FILE* f = g_job->files[kJobSubcktFile].file;
    std::fflush(f);
    std::rewind(f);
    std::string line;
    // The character is kept as an int so that EOF stays distinct from every byte. Stopping at 26
    // means that only the first definition's body is returned, even if the circuit has several.
    for (int c; (c = std::fgetc(f)) != EOF && c != 26;) {
      if (c != '\n') {
        line += static_cast<char>(c);
        continue;
      }
      while (!line.empty() && line.back() == ' ') line.pop_back();
      // Trailing blanks are already gone, since the writer puts one after every token. A line that
      // held nothing else is left out and does not show up as an empty entry.
      if (!line.empty()) out.push_back(line);
      line.clear();
    }
    return out;
  }
  // Walks the linked list of 'r' devices and compares with case, so the full instance path must be
  // given exactly, as in "X1.X2.R1". The result is null when no such device was created, which
  // several tests expect.
  static ResistorRec* Resistor(const char* name) {
    for (DeviceRec* r = GetHeads('r'); r; r = r->link)
      if (std::strcmp(r->name, name) == 0) return reinterpret_cast<ResistorRec*>(r);
    return nullptr;
  }
  // An unknown name gives -1, which the tests use to show that a node was not created under that
  // name. The cast matches the width of the node numbers in the device records.
  static std::int32_t Node(const char* name) { return static_cast<std::int32_t>(NodeNumber(name)); }
  // The ASSERT leaves only this helper, not the calling test. It keeps a missing resistor from
  // being dereferenced, while the test goes on to its next check.
  void ExpectResistor(const char* name, const char* n1, const char* n2) {
    ResistorRec* r = Resistor(name);
    ASSERT_NE(r, nullptr) << name << "\n" << listing_;
    EXPECT_EQ(r->nodes[0], Node(n1)) << name;
    EXPECT_EQ(r->nodes[1], Node(n2)) << name;
  }
  // A plain substring search over the whole listing. A test that runs several cases must clear
  // listing_ between them, or a message from an earlier case would satisfy a later one.
  bool Says(const std::string& text) const { return listing_.find(text) != std::string::npos; }
};

TEST_F(SubxcutRun, BodiesAreWrittenInLineFormWithPositionalNodes) {
  // IN is interface node 0 and OUT2 is 1, so IN becomes "0#" wherever it stands as a node, also
  // inside V() and in brackets. The mark keeps it apart from a plain "0", which is ground.
  // Matching ignores case: "[out2]" becomes "[1#]", while "[SUB]" and N9 are not interface nodes
  // and stay as names.
  Read({".SUBCKT AMP IN OUT2 PARAMS: G=1",
        "R1 IN 5 1k",
        "E1 OUT2 0 VALUE={V(IN)*2}",
        "G2 5 0 VALUE={V(IN,OUT2)+V(N9)}",
        "Q1 C B E [SUB] QM",
        "Q2 C B E QM",
        "Q3 C IN E [out2] QM",
        "X7 in 3 INNER PARAMS: K=3",
        ".MODEL QM NPN(BF=100)",
        ".ENDS AMP"},
       false);
  EXPECT_EQ(g_runFlags.errorSeen, 0) << listing_;
  // Punctuation that only separates tokens is not written: "K=3" comes back as "K 3" and
  // "NPN(BF=100)" as "NPN BF 100". Expressions in braces keep theirs.
  std::vector<std::string> expected = {
      "R1 0# 5 1k",
      "E1 1# 0 VALUE {V(0#)*2}",
      "G2 5 0 VALUE {V(0#,1#)+V(N9)}",
      "Q1 C B E [SUB] QM",
      "Q2 C B E QM",
      "Q3 C 0# E [1#] QM",
      "X7 0# 3 INNER PARAMS: K 3",
      ".MODEL QM NPN BF 100",
  };
  EXPECT_EQ(BodyLines(), expected);
  SubcktDef* def = FindSubcktDef("amp");
  ASSERT_NE(def, nullptr);
  // Ten lines were read; .SUBCKT and .ENDS are not part of the body, which leaves 8. The position
  // is 0 because this is the first body in the file.
  EXPECT_EQ(def->statements, 8);
  EXPECT_EQ(def->requiredNodes, 2);
  EXPECT_EQ(def->optionalNodes, 0);
  EXPECT_EQ(def->bodyPos, 0);
  ASSERT_NE(def->params, nullptr);
  // A default is stored under the definition's name and a dot. The records made for a call use the
  // instance name instead, such as "X1.G".
  EXPECT_STREQ(def->params->entry->name, "AMP.G");
  EXPECT_EQ(def->params->value, 1.0);
}

TEST_F(SubxcutRun, DefinitionErrorsUseTheSystemTexts) {
  struct Case {
    std::vector<std::string> lines;
    const char* text;
  };
  // Each definition has one intended fault, but some also lack .ENDS and may draw further
  // messages. For that reason the loop looks for the expected text anywhere in the listing, and
  // not for an exact output.
  const Case cases[] = {
      {{".SUBCKT AMP 1 2 0", "R1 1 2 1", ".ENDS"}, "Invalid node number in .SUBCKT statement"},
      {{".SUBCKT F IN OUT PARAMS: TIME=1", ".ENDS"}, "Builtin name conflict"},
      {{".SUBCKT F IN OUT PARAMS: 2X=1", ".ENDS"}, "Invalid parameter name"},
      {{".SUBCKT F IN OUT", ".TRAN 1n 1u", ".ENDS"}, "Command invalid in subcircuit"},
      {{".SUBCKT AMP IN OUT", "R1 IN OUT 1", ".ENDS OTHER"}, "Name on .ENDS does not match .SUBCKT"},
      {{".SUBCKT F IN OUT", "A1 IN OUT 1", ".ENDS"}, "Invalid device in subcircuit"},
      {{".SUBCKT F IN OUT", "R1 IN", ".ENDS"}, "Missing node"},
      {{".SUBCKT F IN OUT OPTIONAL: C"}, "Missing value for optional node"},
      {{".SUBCKT F IN OUT", "E1 IN OUT POLY(0) A B 1", ".ENDS"}, "Invalid dimension"},
      {{".SUBCKT"}, "Missing name"},
  };
  for (const Case& c : cases) {
    Read(c.lines, false);
    EXPECT_TRUE(Says(c.text)) << c.text << "\n" << listing_;
    EXPECT_NE(g_runFlags.errorSeen, 0) << c.text;
    // GoogleTest calls SetUp and TearDown once per test, not per case, so the loop closes and
    // reopens the run itself. The last SetUp leaves an open fixture for the framework's own
    // TearDown.
    TearDown();
    running_ = false;
    listing_.clear();
    SetUp();
  }
}

TEST_F(SubxcutRun, AFailedStatementLeavesTheFollowingLinesIntact) {
  // The refused .TRAN writes nothing; the next statement starts its own line.
  Read({".SUBCKT F IN OUT", "R1 IN 7 1", ".TRAN 1n 1u", "R2 7 OUT 2", ".ENDS"}, false);
  std::vector<std::string> expected = {"R1 0# 7 1", "R2 7 1# 2"};
  EXPECT_EQ(BodyLines(), expected);
  // The count must agree with the lines in the file, so the refused .TRAN is not counted: three
  // statements were given and two are stored.
  EXPECT_EQ(FindSubcktDef("F")->statements, 2);
}

TEST_F(SubxcutRun, MissingEndsIsReported) {
  // The ".END" that Read adds arrives while the definition is still open.
  Read({".SUBCKT F IN OUT", "R1 IN OUT 1"}, false);
  EXPECT_TRUE(Says("Missing .ENDS in .SUBCKT")) << listing_;
}

TEST_F(SubxcutRun, CallCreatesPrefixedDevicesOnTheCallNodes) {
  Read({".SUBCKT AMP IN OUT", "R1 IN OUT 1k", "R2 OUT N2 2k", "R3 N2 0 3k", ".ENDS", "X1 A B AMP",
        "RL B 0 1"});
  EXPECT_EQ(g_runFlags.errorSeen, 0) << listing_;
  // The call maps IN to A and OUT to B. N2 is not an interface node, so it gets the instance path
  // and becomes X1.N2, while 0 stays the global ground.
  ExpectResistor("X1.R1", "A", "B");
  ExpectResistor("X1.R2", "B", "X1.N2");
  ExpectResistor("X1.R3", "X1.N2", "0");
  EXPECT_EQ(Resistor("X1.R3")->nodes[1], 1) << "ground stays node 1";
  EXPECT_EQ(Node("N2"), -1) << "internal node is never global";
  auto* call = reinterpret_cast<XCallRec*>(GetHeads('x'));
  ASSERT_NE(call, nullptr);
  EXPECT_LT(call->nodeCount, 0) << "marked expanded";
  // The mark is the bitwise complement of the node count: 2 becomes -3, and a second complement
  // gives 2 back. Unlike a change of sign, this would also mark a count of 0 as negative.
  EXPECT_EQ(~call->nodeCount, 2);
}

TEST_F(SubxcutRun, WrongNodeCountIsReportedAndNothingIsCreated) {
  // AMP has two interface nodes; X1 gives one and X2 gives three. Both are reported, so a wrong
  // count does not end the expansion as a parameter error does.
  Read({".SUBCKT AMP IN OUT", "R1 IN OUT 1k", ".ENDS", "X1 A AMP", "X2 A B C AMP", "RL A 0 1"});
  EXPECT_TRUE(Says("Incorrect number of interface nodes for X1")) << listing_;
  EXPECT_TRUE(Says("Incorrect number of interface nodes for X2")) << listing_;
  EXPECT_EQ(Resistor("X1.R1"), nullptr);
  EXPECT_EQ(Resistor("X2.R1"), nullptr);
}

TEST_F(SubxcutRun, UndefinedSubcircuitIsReported) {
  Read({"X1 A B NOPE", "RL A 0 1"});
  EXPECT_TRUE(Says("Subcircuit NOPE is undefined")) << listing_;
}

TEST_F(SubxcutRun, ParametersTakeDefaultsAndOverrides) {
  Read({".SUBCKT AMP IN OUT PARAMS: G=1 H=5", "R1 IN OUT {G}", ".ENDS", "X1 A B AMP PARAMS: G=2",
        "X2 A B AMP"});
  EXPECT_EQ(g_runFlags.errorSeen, 0) << listing_;
  ParamRecord* g1 = FindParamRecord("X1.G");
  ParamRecord* h1 = FindParamRecord("X1.H");
  ParamRecord* g2 = FindParamRecord("X2.G");
  ASSERT_TRUE(g1 && h1 && g2) << listing_;
  // X1 overrides G alone, so H keeps its default of 5. X2 has its own record of G with the default
  // 1.
  EXPECT_EQ(g1->value, 2.0);
  EXPECT_EQ(h1->value, 5.0);
  EXPECT_EQ(g2->value, 1.0);
  EXPECT_NE(Resistor("X1.R1"), nullptr);
}

TEST_F(SubxcutRun, ParameterErrorsEndTheExpansion) {
  struct Case {
    const char* call;
    const char* text;
  };
  const Case cases[] = {
      {"X1 A B AMP PARAMS: H=2", "<X1.H> not a subcircuit param"},
      {"X1 A B AMP PARAMS: G=2 G=3", "Multiple use of <X1.G>"},
      {"X1 A B AMP TEXT: G=\"abc\"", "G is PARAMS type in .SUBCKT, but TEXT type in X1"},
  };
  for (const Case& c : cases) {
    // X9 is a correct call placed after the faulty one, so its missing resistor shows that the
    // expansion stopped there.
    Read({".SUBCKT AMP IN OUT PARAMS: G=1", "R1 IN OUT 1", ".ENDS", c.call, "X9 A B AMP"});
    EXPECT_TRUE(Says(c.text)) << c.text << "\n" << listing_;
    EXPECT_EQ(Resistor("X9.R1"), nullptr) << "the expansion ended: " << c.text;
    // The name prefix, the current call and the input source are global. They must be restored on
    // this early exit too, or names read later would be taken as belonging to the instance.
    EXPECT_TRUE(gSymtab.prefix.empty());
    EXPECT_EQ(gSymtab.curCall, nullptr);
    EXPECT_EQ(gTok.inputKind, kInputCircuit);
    TearDown();
    running_ = false;
    listing_.clear();
    SetUp();
  }
}

TEST_F(SubxcutRun, OptionalNodeTakesItsDefault) {
  Read({".SUBCKT OPT A B OPTIONAL: C=VDD", "R1 A C 1k", "R2 B C 1k", ".ENDS", "X1 N1 N2 OPT",
        "X2 N1 N2 N3 OPT"});
  EXPECT_EQ(g_runFlags.errorSeen, 0) << listing_;
  // The default VDD is used as a global node, without the X1 prefix. X2 gives a third node, N3,
  // which replaces it.
  ExpectResistor("X1.R1", "N1", "VDD");
  ExpectResistor("X2.R1", "N1", "N3");
  ExpectResistor("X2.R2", "N2", "N3");
}

TEST_F(SubxcutRun, NestedCallsExpandInLaterPasses) {
  Read({".SUBCKT INNER A B", "R1 A B 1", ".ENDS", ".SUBCKT OUTER A B", "X2 A M INNER", "R2 M B 1",
        ".ENDS", "X1 1 2 OUTER"});
  EXPECT_EQ(g_runFlags.errorSeen, 0) << listing_;
  // Expanding X1 creates the call X1.X2 with nodes 1 and X1.M, and that call is then expanded
  // itself. Its R1 therefore joins the outer node 1 to a node local to X1.
  ExpectResistor("X1.X2.R1", "1", "X1.M");
  ExpectResistor("X1.R2", "X1.M", "2");
}

TEST_F(SubxcutRun, PositionalSubcircuitNameIsRefused) {
  // The last name on "X1 A B" is the subcircuit name, so B is both the subcircuit to call and an
  // interface node of BAD.
  Read({".SUBCKT BAD A B", "X1 A B", ".ENDS", "X1 1 2 BAD", "R1 1 0 1"});
  EXPECT_TRUE(Says("Subcircuit name identical with node name")) << listing_;
}

// A subcircuit that calls itself, directly or through another one, used to
// expand without end; it is refused where the cycle closes.
TEST_F(SubxcutRun, SelfCallsAreRefused) {
  Read({".SUBCKT LOOP A B", "X1 A B LOOP", "X2 B A LOOP", "R1 A B 1", ".ENDS", ".SUBCKT P A B",
        "XQ A B Q", ".ENDS", ".SUBCKT Q A B", "XP A B P", "R5 A B 1", ".ENDS", "X1 1 2 LOOP",
        "X2 3 4 P"});
  EXPECT_TRUE(Says("Subcircuit LOOP calls itself: X1.X1 is not expanded")) << listing_;
  EXPECT_TRUE(Says("Subcircuit LOOP calls itself: X1.X2 is not expanded")) << listing_;
  // The longer cycle: X2 expands P, its XQ expands Q, and XP in Q would enter P again. Only that
  // last call is refused.
  EXPECT_TRUE(Says("Subcircuit P calls itself: X2.XQ.XP is not expanded")) << listing_;
  EXPECT_NE(g_runFlags.errorSeen, 0);
  // The other devices at each level are still created, although the call beside them was refused.
  ExpectResistor("X1.R1", "1", "2");
  ExpectResistor("X2.XQ.R5", "3", "4");
}

TEST_F(SubxcutRun, NestingDeeperThanTheLimitIsRefused) {
  // S0 calls S1 ... calls S<limit+1>: distinct subcircuits, no cycle.
  std::vector<std::string> lines;
  // With the limit at 100, this defines S0 to S101, each calling the next. The chain passes the
  // limit without repeating a name, so the check for cycles cannot be what stops it.
  for (int i = 0; i <= kSubcktMaxDepth + 1; ++i) {
    lines.push_back(".SUBCKT S" + std::to_string(i) + " A B");
    lines.push_back("R1 A B 1");
    lines.push_back("X1 A B S" + std::to_string(i + 1));
    lines.push_back(".ENDS");
  }
  lines.push_back("X1 1 2 S0");
  Read(lines);
  EXPECT_TRUE(Says("Subcircuit nesting too deep (limit = 100)")) << listing_.substr(0, 2000);
  EXPECT_FALSE(Says("S101 is undefined")) << "the refused call is not looked further into";
}

// Counts the devices left after flattening (the X calls themselves aside).
long FlattenedDevices() {
  long n = 0;
  // Expanded calls stay in the circuit's records, so 'x' is left out here, as it is in the count
  // taken from ngspice.
  for (int c = 'a'; c <= 'z'; ++c)
    if (c != 'x') n += g_runRecords.summary->deviceCount[c - 'a'];
  return n;
}

// The same netlists flattened by ngspice: its expanded listing holds one
// line per device after subcircuit expansion.
TEST_F(SubxcutRun, FlatteningCountsAgreeWithNgspice) {
  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  // Counted by hand, the netlists flatten to 8, 26 and 11 devices. In the second, INNER has 2, MID
  // 2+2+1 = 5 and TOP 5+5+2 = 12, so two TOP calls and the two outer devices make 26.
  const std::vector<std::vector<std::string>> netlists = {
      {".SUBCKT AMP IN OUT", "R1 IN OUT 1k", "R2 OUT 0 2k", "C1 OUT 0 1u", ".ENDS", "X1 1 2 AMP",
       "X2 2 3 AMP", "V1 1 0 1", "RL 3 0 1k"},
      {".SUBCKT INNER A B", "R1 A B 1", "R2 B 0 1", ".ENDS", ".SUBCKT MID A B", "X1 A M INNER",
       "X2 M B INNER", "R3 M 0 1", ".ENDS", ".SUBCKT TOP A B", "X1 A M MID", "X2 M B MID",
       "X3 A B INNER", ".ENDS", "X1 1 2 TOP", "X2 2 3 TOP", "V1 1 0 1", "RL 3 0 1"},
      {".SUBCKT LEAF A", "R1 A 0 1", ".ENDS", ".SUBCKT BR A B", "X1 A LEAF", "X2 B LEAF", "L1 A B 1m",
       ".ENDS", ".SUBCKT TREE A B C", "X1 A B BR", "X2 B C BR", "X3 C A BR", ".ENDS", "X1 1 2 3 TREE",
       "V1 1 0 1", "R9 2 3 1"},
  };
  for (std::size_t i = 0; i < netlists.size(); ++i) {
    const auto& lines = netlists[i];
    std::string deck = "flatten\n";
    for (const std::string& l : lines) deck += l + "\n";
    deck += ".control\nlisting e\n.endc\n.end\n";
    kstv::testing::NgspiceRun run = kstv::testing::RunNgspiceText("ng" + std::to_string(i) + ".cir", deck);
    ASSERT_TRUE(run.started);
    // The expanded listing numbers its lines ("   12 : r.x1.r1 1 2 1k");
    // every device line begins with its letter after the colon.
    // The first numbered line is the title.
    long theirs = 0;
    // The title must be skipped explicitly: "flatten" begins with a letter, so it would be counted
    // as a device.
    bool title = true;
    for (const std::string& l : kstv::testing::NgspiceLines(run.output)) {
      std::size_t colon = l.find(" : ");
      if (colon == std::string::npos) continue;
      if (title) {
        title = false;
        continue;
      }
      // The separator is three characters long, so the device letter stands at colon + 3. A line
      // that ends there gives 0, which fails the letter test, and so does the dot of a control
      // line.
      char c = l.size() > colon + 3 ? static_cast<char>(std::tolower(l[colon + 3])) : 0;
      if (c >= 'a' && c <= 'z' && c != 'x') ++theirs;
    }
    Read(lines);
    ASSERT_EQ(g_runFlags.errorSeen, 0) << listing_;
    EXPECT_EQ(FlattenedDevices(), theirs) << "netlist " << i << "\n" << run.output;
    TearDown();
    running_ = false;
    listing_.clear();
    SetUp();
  }
}

}  // namespace

namespace {

TEST_F(SubxcutRun, BodyParamsTextParamsAndTheExpandHeading) {
  Read({".OPTIONS EXPAND", ".PARAM TOP=4", ".SUBCKT AMP IN OUT PARAMS: G=1 TEXT: T=\"abc\"",
        ".PARAM K={G*2}", "R1 IN OUT {K}", ".ENDS", "X1 A B AMP PARAMS: G={TOP*3} TEXT: T=\"xyz\"",
        "X2 A B AMP", "V1 A 0 1"});
  EXPECT_EQ(g_runFlags.errorSeen, 0) << listing_;
  EXPECT_TRUE(Says("\n\n**** EXPANSION OF SUBCIRCUIT X1 ****\n")) << listing_;
  EXPECT_TRUE(Says("\n\n**** EXPANSION OF SUBCIRCUIT X2 ****\n")) << listing_;
  ParamRecord* k = FindParamRecord("X1.K");
  ASSERT_NE(k, nullptr) << "the body's .PARAM is local to the instance";
  EXPECT_NE(k->expr, nullptr);
  ParamRecord* g1 = FindParamRecord("X1.G");
  ASSERT_NE(g1, nullptr);
  // The default of 1 is a plain number without an expression. X1.G must therefore hold the call's
  // {TOP*3}, and X2.G, checked below, must stay without one.
  EXPECT_NE(g1->expr, nullptr) << "the call's expression moved to the instance";
  EXPECT_STREQ(FindParamRecord("X1.T")->text, "xyz");
  EXPECT_STREQ(FindParamRecord("X2.T")->text, "abc");
  EXPECT_EQ(FindParamRecord("X2.G")->value, 1.0);
  EXPECT_EQ(FindParamRecord("X2.G")->expr, nullptr);
}

// A stop asked for by the user ends the expansion before the next call, and
// the reader is left as it was.
TEST_F(SubxcutRun, UserStopEndsTheExpansion) {
  // Expansion is left out here so that X1 is still waiting when the stop is set.
  Read({".SUBCKT AMP IN OUT", "R1 IN OUT 1k", ".ENDS", "X1 A B AMP", "RL B 0 1"}, false);
  g_job->runControl = kRunTerminate;
  ExpandSubcircuits();
  // The request is cleared before the second attempt, which would otherwise stop in the same way.
  g_job->runControl = kRunGoing;
  EXPECT_EQ(Resistor("X1.R1"), nullptr);
  // A count still above zero has not been complemented. The call thus remains pending, and the
  // second ExpandSubcircuits finds it.
  EXPECT_GT(reinterpret_cast<XCallRec*>(GetHeads('x'))->nodeCount, 0) << "not expanded";
  EXPECT_EQ(gTok.inputKind, kInputCircuit);
  EXPECT_EQ(gSymtab.curCall, nullptr);
  EXPECT_TRUE(gSymtab.prefix.empty());
  // Asked again, the calls left are expanded.
  ExpandSubcircuits();
  ExpectResistor("X1.R1", "A", "B");
}

}  // namespace

}  // namespace subcircuits_test
}  // namespace
