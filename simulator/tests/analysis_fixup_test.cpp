// .MC / .WCASE settings, .DISTRIBUTION tables and their lookup, and the
// .IC / .NODESET entry lists: good statements to records, bad ones to the
// circuit-file error texts, read through the real reading loop.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/circuit/analysis_fixup.h"
#include "simulator/reader/reading_loop.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/reader/expression_encoder.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/tokens.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace analysis_fixup_test {

class FixDotRun : public EncodedCircuitRunTest {
 protected:
  // Reads one circuit (title line, the statements, ".END" added).
  void Read(const std::string& statements) {
    Finish();
    listing_.clear();
    ReadTitled("fixdot", statements);
  }
  // Reads the statements and expects exactly one error, with this text.
  void ExpectOneError(const std::string& statements, const std::string& message) {
    Read(statements);
    SCOPED_TRACE(statements);
    EXPECT_EQ(Count("ERROR --"), 1) << listing_;
    EXPECT_EQ(Count("ERROR -- " + message + "\n"), 1) << listing_;
    EXPECT_EQ(g_runFlags.errorSeen, 1);
  }
};

// ------------------------------------------------------------------------------
// .MC / .WCASE

TEST_F(FixDotRun, McAndWcaseStatementsFillTheSettings) {
  Read(".MC 10 TRAN V(5) YMAX");
  EXPECT_EQ(Count("ERROR"), 0) << listing_;
  EXPECT_EQ(gStat.present, 1);
  EXPECT_EQ(gStat.worstCase, 0);
  EXPECT_EQ(gStat.lastRun, 9);
  EXPECT_EQ(gStat.analysis, 2);
  EXPECT_STREQ(gStat.outputVar, "V(5)");
  EXPECT_EQ(gStat.function, kStatYmax);
  EXPECT_EQ(gStat.vary, kVaryBoth);
  EXPECT_EQ(gStat.seed, 17533);
  EXPECT_EQ(gStat.outputKind, kStatOutNone);
  EXPECT_EQ(gStat.rangeLow, kStatUnset);
  EXPECT_EQ(gStat.rangeHigh, kStatUnset);
  EXPECT_EQ(gStat.list, 0);
  EXPECT_EQ(McRangeCheck(-1e30), 0);  // no limits: never out of range
  EXPECT_EQ(McRangeCheck(1e30), 0);

  // The largest run count, every MC option, RUNS sorted, RANGE with one limit.
  Read(".MC 2000 DC IC(Q1) MAX VARY DEV LIST OUTPUT RUNS 5 1 3 RANGE * 5 SEED 99");
  EXPECT_EQ(Count("ERROR"), 0) << listing_;
  EXPECT_EQ(gStat.lastRun, 1999);
  EXPECT_EQ(gStat.analysis, 1);
  EXPECT_STREQ(gStat.outputVar, "IC(Q1)");
  EXPECT_EQ(gStat.function, kStatMax);
  EXPECT_EQ(gStat.vary, kVaryDev);
  EXPECT_EQ(gStat.list, 1);
  EXPECT_EQ(gStat.outputKind, kStatOutRuns);
  ASSERT_EQ(gStat.runCount, 3);
  EXPECT_EQ(gStat.runs[0], 1);
  EXPECT_EQ(gStat.runs[1], 3);
  EXPECT_EQ(gStat.runs[2], 5);
  EXPECT_EQ(gStat.rangeLow, kStatUnset);
  EXPECT_EQ(gStat.rangeHigh, 5.0);
  EXPECT_EQ(gStat.seed, 99);
  EXPECT_EQ(McRangeCheck(-1e30), 0);
  EXPECT_EQ(McRangeCheck(5.0), 0);
  EXPECT_EQ(McRangeCheck(5.5), 1);
  EXPECT_EQ(g_job->statRequested, 0);  // handed to the caller of BeginCircuit

  Read(".mc 5 ac vdb(out) rise_edge 0.5 output every 3 range 1 2");
  EXPECT_EQ(Count("ERROR"), 0) << listing_;
  EXPECT_EQ(gStat.analysis, 0);
  EXPECT_STREQ(gStat.outputVar, "VDB(out)");
  EXPECT_EQ(gStat.function, kStatRiseEdge);
  EXPECT_EQ(gStat.threshold, 0.5);
  EXPECT_EQ(gStat.outputKind, kStatOutEvery);
  EXPECT_EQ(gStat.outputCount, 3);
  EXPECT_EQ(McRangeCheck(0.5), -1);
  EXPECT_EQ(McRangeCheck(1.5), 0);
  EXPECT_EQ(McRangeCheck(2.5), 1);

  // A bare count after OUTPUT counts FIRST; the word after it is an option.
  Read(".MC 4 TRAN V(1) FALL_EDGE 1m OUTPUT 7 LIST");
  EXPECT_EQ(Count("ERROR"), 0) << listing_;
  EXPECT_EQ(gStat.function, kStatFallEdge);
  EXPECT_DOUBLE_EQ(gStat.threshold, 1e-3);
  EXPECT_EQ(gStat.outputKind, kStatOutFirst);
  EXPECT_EQ(gStat.outputCount, 7);
  EXPECT_EQ(gStat.list, 1);

  Read(".WCASE TRAN V(1,2) MIN VARY LOT HI DEVICES rqr OUTPUT ALL");
  EXPECT_EQ(Count("ERROR"), 0) << listing_;
  EXPECT_EQ(gStat.worstCase, 1);
  EXPECT_EQ(gStat.lastRun, 32765);
  EXPECT_STREQ(gStat.outputVar, "V(1,2)");
  EXPECT_EQ(gStat.function, kStatMin);
  EXPECT_EQ(gStat.vary, kVaryLot);
  EXPECT_EQ(gStat.direction, 1);
  EXPECT_STREQ(gStat.devices, " RQ");  // upper-cased, each letter once
  EXPECT_EQ(gStat.outputKind, kStatOutEvery);
  EXPECT_EQ(gStat.outputCount, 1);

  Read(".WCASE DC I(R1) YMAX LOW");
  EXPECT_EQ(Count("ERROR"), 0) << listing_;
  EXPECT_EQ(gStat.direction, -1);
  EXPECT_EQ(gStat.vary, kVaryBoth);
  EXPECT_STREQ(gStat.devices, " ABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

TEST_F(FixDotRun, BadMcAndWcaseStatementsReportTheirTexts) {
  const char* const kHead = ".MC 10 TRAN V(1) YMAX ";
  const char* const kWHead = ".WCASE TRAN V(1) YMAX ";
  struct Case {
    std::string line;
    const char* message;
  };
  const std::string runs26 = [] {
    std::string s = "OUTPUT RUNS";
    for (int i = 0; i < 26; ++i) s += " " + std::to_string(i);
    return s;
  }();
  const Case cases[] = {
      {".MC 1 TRAN V(1) YMAX", "Run count must be > 1 and <= 2000"},
      {".MC 2001 TRAN V(1) YMAX", "Run count must be > 1 and <= 2000"},
      {".MC", "Missing run count"},
      {".MC 2.5 TRAN V(1) YMAX", "Invalid number"},
      {".MC 10 NOISE V(1) YMAX", "Only .AC .DC and .TRAN valid"},
      {".MC 10", "Missing analysis type"},
      {".MC 10 OP V(1) YMAX", "Invalid analysis type"},
      {".MC 10 TRAN", "Missing output variables"},
      {".MC 10 TRAN V", "Missing device or node"},
      {".MC 10 TRAN V(1)", "Missing function"},
      {".MC 10 TRAN V(1) AVG", "Invalid function"},
      {".MC 10 TRAN V(1) RISE_EDGE", "Missing value"},
      {std::string(kHead) + "VARY", "Missing DEV, LOT, or BOTH"},
      {std::string(kHead) + "VARY ALL", "Invalid .. must be DEV, LOT or BOTH"},
      {std::string(kHead) + "HI", "Not valid for .MC"},
      {std::string(kHead) + "DEVICES Q", "Not valid for .MC"},
      {std::string(kHead) + "SEED", "Missing seed"},
      {std::string(kHead) + "OUTPUT 0", "Must be >= 1"},
      {std::string(kHead) + "OUTPUT RUNS", "Missing list of runs"},
      {std::string(kHead) + "OUTPUT RUNS LIST", "Missing list of runs"},
      {std::string(kHead) + "OUTPUT RUNS 3 -1", "Invalid run number"},
      {std::string(kHead) + runs26, "Invalid run number"},
      {std::string(kHead) + "RANGE 5 1", "Invalid Range"},
      {std::string(kHead) + "RANGE 5", "Invalid Range"},
      {std::string(kHead) + "RANGE A 1", "Invalid Range"},
      {std::string(kHead) + "STEP", "Invalid option"},
      {std::string(kWHead) + "SEED 5", "Not valid for .WCASE"},
      {std::string(kWHead) + "OUTPUT FIRST 2", "Not valid for .WCASE"},
      {std::string(kWHead) + "OUTPUT 2", "Not valid for .WCASE"},
      {std::string(kWHead) + "DEVICES Q1", "Only A-Z permitted"},
      {std::string(kWHead) + "DEVICES", "Missing device List"},
      {".MC 10 TRAN V(1) YMAX\n.WCASE TRAN V(1) YMAX", "Only one .MC or .WCASE allowed per circuit\n"},
  };
  for (const Case& c : cases) ExpectOneError(c.line, c.message);
}

TEST_F(FixDotRun, TheCaretOfAnMcErrorStandsUnderTheOffendingWord) {
  Read(".MC 10 TRAN V(1) YMAX VARY SOME");
  EXPECT_NE(listing_.find(".MC 10 TRAN V(1) YMAX VARY SOME\n---------------------------$\n"
                          "ERROR -- Invalid .. must be DEV, LOT or BOTH\n"),
            std::string::npos)
      << listing_;
}

// ------------------------------------------------------------------------------
// .DISTRIBUTION

const DistTable* TableOf(const char* name) {
  STEntry* e = STFindEntry(gSymtab.symbols, name, 4);
  if (!e) return nullptr;
  for (DistRec* d = gSymtab.distributions; d; d = d->next)
    if (d->entry == e) {
      EXPECT_EQ(d->code, static_cast<long>(reinterpret_cast<std::intptr_t>(d->table)));
      return static_cast<const DistTable*>(d->table);
    }
  return nullptr;
}

std::vector<std::pair<float, float>> RowsOf(const DistTable* t) {
  std::vector<std::pair<float, float>> rows;
  for (int i = 0; i < t->rows; ++i) rows.emplace_back(t->Rows()[i].key, t->Rows()[i].value);
  return rows;
}

TEST_F(FixDotRun, FlatDistributionGivesTheRowsOfItsRectangleAndClosingStep) {
  Read(".DISTRIBUTION FLAT (-1,1) (1,1)");
  EXPECT_EQ(Count("ERROR"), 0) << listing_;
  const DistTable* t = TableOf("flat");
  ASSERT_NE(t, nullptr);
  // (-1000,-1) and (0,-1) always; the rectangle 2 x 1 ends at x = 1 with
  // area 2; the drop to 0 added behind x = 1 keeps the area.
  const std::vector<std::pair<float, float>> expected = {{-1000.f, -1.f}, {0.f, -1.f}, {2.f, 1.f}, {2.f, 1.f}};
  EXPECT_EQ(RowsOf(t), expected);
  EXPECT_EQ(t->area, 2.0f);
  // The inverse of a flat cumulative area is linear: u = 0.5 lies a quarter
  // of the way from (0, -1) to (2, 1).
  EXPECT_NEAR(PwlTableValue(0.5, t), -0.5, 1e-7);
  EXPECT_EQ(PwlTableValue(2.0, t), 1.0);
  EXPECT_EQ(PwlTableValue(0.0, t), -1.0);
}

TEST_F(FixDotRun, SlopedSegmentsAreIntegratedInStepsOfEightHundredths) {
  // Triangle density: 0 at -1, 1 at 0, 0 at 1; the area up to x (x <= 0) is
  // (x+1)^2/2, which the trapezoids give exactly. Each half is 12 steps of
  // 0.08 and a last one of 0.04.
  Read(".DISTRIBUTION TRI (-1,0) (0,1) (1,0)");
  EXPECT_EQ(Count("ERROR"), 0) << listing_;
  const DistTable* t = TableOf("TRI");
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->rows, 2 + 13 + 13);
  EXPECT_NEAR(t->area, 1.0, 1e-6);
  const DistRow* r = t->Rows();
  EXPECT_NEAR(r[2].value, -0.92, 1e-6);
  EXPECT_NEAR(r[2].key, 0.08 * 0.08 / 2, 1e-7);
  EXPECT_NEAR(r[14].value, 0.0, 1e-6);  // 13th row of the first half ends at 0
  EXPECT_NEAR(r[14].key, 0.5, 1e-6);
  EXPECT_EQ(r[27].value, 1.0f);
  for (int i = 3; i < t->rows; ++i) EXPECT_GT(r[i].key, r[i - 1].key) << i;
  // Between the rows at x = -0.52 (area 0.1152) and x = -0.44 (0.1568) the
  // lookup interpolates linearly: u = 0.136 lies half-way.
  EXPECT_NEAR(PwlTableValue(0.136, t), -0.48, 1e-5);
  EXPECT_NEAR(PwlTableValue(0.5, t), 0.0, 1e-6);

  // A first x other than -1 gets (-1, 0) in front: a sloped rise to (0, 1)
  // (13 rows), the rectangle to x = 1 (1 row), and the drop to 0 (1 row).
  Read(".DISTRIBUTION HALF (0,1) (1,1)");
  EXPECT_EQ(Count("ERROR"), 0) << listing_;
  t = TableOf("HALF");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->rows, 2 + 13 + 1 + 1);
  EXPECT_NEAR(t->area, 1.5, 1e-6);
}

TEST_F(FixDotRun, NarrowSegmentsTakeFourSteps) {
  // Segments narrower than 0.08 are cut into quarters: 4 rows each.
  Read(".DISTRIBUTION N (-1,0) (-0.96,1) (1,1) (1,0)");
  EXPECT_EQ(Count("ERROR"), 0) << listing_;
  const DistTable* t = TableOf("N");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->rows, 2 + 4 + 1 + 1);
  EXPECT_NEAR(t->Rows()[2].value, -0.99, 1e-6);
  EXPECT_NEAR(t->area, 0.02 + 1.96, 1e-6);
}

TEST_F(FixDotRun, BuiltInNamesAreReadButKeepTheirCode) {
  Read(".DISTRIBUTION GAUSS (-1,1) (1,1)");
  EXPECT_EQ(Count("ERROR"), 0) << listing_;
  STEntry* e = STFindEntry(gSymtab.symbols, "GAUSS", 4);
  ASSERT_NE(e, nullptr);
  for (DistRec* d = gSymtab.distributions; d; d = d->next)
    if (d->entry == e) {
      EXPECT_EQ(d->code, 2);
      EXPECT_EQ(d->table, nullptr);
    }
}

TEST_F(FixDotRun, BadDistributionsReportTheirTexts) {
  // 99 pairs: 97 segments 0.001 wide (4 rows each), one sloped segment of
  // 1.903 (24 rows) and the closing drop: 2 + 388 + 24 + 1 rows > 401.
  std::string complicated = ".DISTRIBUTION C";
  for (int i = 0; i <= 97; ++i) complicated += "\n+ (" + std::to_string(-1 + 0.001 * i) + (i % 2 ? ",2)" : ",1)");
  complicated += " (1,1)";
  std::string hundred = ".DISTRIBUTION H";
  for (int i = 0; i < 100; ++i) hundred += "\n+ (" + std::to_string(-1 + 0.01 * i) + ",1)";
  struct Case {
    std::string line;
    const char* message;
  };
  const Case cases[] = {
      {".DISTRIBUTION", "Missing distribution name"},
      {".DISTRIBUTION D (-2,1) (1,1)", "Valid range is -1.0 <= X <= 1.0"},
      {".DISTRIBUTION D (-1,1) (1.5,1)", "Valid range is -1.0 <= X <= 1.0"},
      {".DISTRIBUTION D (-1,1) (0.5,1) (0.2,1)", "X value must not decrease"},
      {".DISTRIBUTION D (-1,-1) (1,1)", "Probability must not be less than 0."},
      {".DISTRIBUTION D (-1,1) (1)", "Values must be in pairs"},
      {".DISTRIBUTION D (-1,1)", "At least two pairs of numbers necessary"},
      {".DISTRIBUTION D", "At least two pairs of numbers necessary"},
      {".DISTRIBUTION D (-1,1) (1,X)", "Invalid number"},
      {complicated, "Please Simplify .. distribution too complicated"},
      {hundred, "Please Simplify .. distribution too complicated"},
  };
  for (const Case& c : cases) {
    ExpectOneError(c.line, c.message);
    EXPECT_EQ(TableOf("D"), nullptr);
  }
}

// ------------------------------------------------------------------------------
// .IC / .NODESET

std::vector<const IcEntry*> EntriesOf(const IcBlock* list) {
  std::vector<const IcEntry*> all;
  for (const IcBlock* b = list; b; b = b->next)
    for (int i = 0; i < b->count; ++i) all.push_back(&b->Entries()[i]);
  return all;
}

long NodeNumber(const char* name) {
  STEntry* e = STFindEntry(gSymtab.analog, name, 0);
  return e ? e->number : -1;
}

TEST_F(FixDotRun, IcItemsBecomeEntries) {
  Read(".IC V(1)=2 V(2,3)=1.5 I(L1)=1m i(l2,4)=-2 v(0)=0.5k\n.NODESET V(1)=3");
  EXPECT_EQ(Count("ERROR"), 0) << listing_;
  ASSERT_NE(gIcLists.ic, nullptr);
  EXPECT_EQ(gIcLists.ic->next, nullptr);
  ASSERT_EQ(gIcLists.ic->count, 5);
  const IcEntry* e = gIcLists.ic->Entries();
  EXPECT_EQ(e[0].node1, NodeNumber("1"));
  EXPECT_EQ(e[0].node2, 1);  // ground
  EXPECT_EQ(e[0].value, 2.0);
  EXPECT_EQ(e[0].savedValue, 2.0);
  EXPECT_EQ(e[0].factor, 1.0);
  EXPECT_EQ(e[0].inductor, nullptr);
  EXPECT_EQ(e[1].node1, NodeNumber("2"));
  EXPECT_EQ(e[1].node2, NodeNumber("3"));
  EXPECT_EQ(e[1].value, 1.5);
  ASSERT_NE(e[2].inductor, nullptr);
  EXPECT_STREQ(STEntryName(e[2].inductor), "L1");
  EXPECT_EQ(STEntryClass(e[2].inductor), 'l');
  EXPECT_EQ(STEntryMark(e[2].inductor), ST_MARK_REFERENCED);
  EXPECT_DOUBLE_EQ(e[2].value, 1e-3);
  EXPECT_EQ(e[2].node1, 0);
  EXPECT_STREQ(STEntryName(e[3].inductor), "l2");
  EXPECT_EQ(e[3].node1, NodeNumber("4"));
  EXPECT_EQ(e[3].value, -2.0);
  EXPECT_EQ(e[4].node1, 1);  // "0" is the ground node
  EXPECT_EQ(e[4].value, 500.0);
  // The other list is separate: V(1) again is no duplicate there.
  ASSERT_NE(gIcLists.nodeset, nullptr);
  EXPECT_EQ(gIcLists.nodeset->count, 1);
  EXPECT_EQ(gIcLists.nodeset->Entries()[0].value, 3.0);
}

TEST_F(FixDotRun, TwentyItemsMakeTwoBlocksNewestFirst) {
  std::string line = ".NODESET";
  for (int i = 1; i <= 20; ++i) line += "\n+ V(N" + std::to_string(i) + ")=" + std::to_string(i);
  Read(line + "\n.NODESET V(X)=0");
  EXPECT_EQ(Count("ERROR"), 0) << listing_;
  const IcBlock* b = gIcLists.nodeset;
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->count, 1);  // the later statement
  ASSERT_NE(b = b->next, nullptr);
  EXPECT_EQ(b->count, 4);
  EXPECT_EQ(b->Entries()[0].value, 17.0);
  ASSERT_NE(b = b->next, nullptr);
  EXPECT_EQ(b->count, 16);
  EXPECT_EQ(b->Entries()[0].value, 1.0);
  EXPECT_EQ(b->next, nullptr);
  EXPECT_EQ(gIcLists.ic, nullptr);
}

TEST_F(FixDotRun, BlocksStoredBeforeAnErrorStay) {
  std::string line = ".IC";
  for (int i = 1; i <= 17; ++i) line += "\n+ V(" + std::to_string(i) + ")={" + std::to_string(i) + "*2}";
  Read(line + "\n+ V(1)=5");  // the 18th item repeats the first
  EXPECT_EQ(Count("ERROR -- Node's voltage already set"), 1) << listing_;
  ASSERT_NE(gIcLists.ic, nullptr);
  EXPECT_EQ(gIcLists.ic->count, 16);  // item 17 was in the unfinished block
  EXPECT_EQ(gIcLists.ic->next, nullptr);
  // Braced values are encoded and stand at 0 until evaluated after reading.
  EXPECT_NE(gIcLists.ic->Entries()[0].expr, nullptr);
  EXPECT_EQ(gIcLists.ic->Entries()[0].value, 0.0);
}

TEST_F(FixDotRun, BadIcAndNodesetStatementsReportTheirTexts) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {".IC", "Missing node list"},
      {".NODESET", "Missing node list"},
      {".IC X(1)=2", "Must be V or I"},
      {".IC VX(1)=2", "Must be V or I"},
      {".IC V", "Missing node number"},
      {".IC V(1,", "Missing 2nd node number"},
      {".IC I", "Missing device name"},
      {".IC I(R1)=1", "Device must be an inductor"},
      {".IC I(L1,", "Missing positive node number"},
      {".IC V(1)", "Missing value"},
      {".IC V(1)=abc", "Invalid number"},
      {".IC V(1)={1+}", "Missing or invalid expression"},
      {".IC V(1)=2\n.IC V(2)=1 V(1)=3", "Node's voltage already set"},
      {".IC V(1,2)=2 V(1,2)=1", "Node's voltage already set"},
      {".NODESET I(L1)=1 I(l1)=2", "Device's current already set"},
  };
  for (const Case& c : cases) ExpectOneError(c.line, c.message);
  // A different pair, or the same node in V(2,1), is another item.
  Read(".IC V(1,2)=2 V(2,1)=1 V(1)=0");
  EXPECT_EQ(Count("ERROR"), 0) << listing_;
}

TEST_F(FixDotRun, BiasFileItemsOfUnknownNodesAreDroppedWithAWarning) {
  // The load-bias reader reads its file after the circuit, in node-check
  // mode 2; outside the reading loop the warning is a plain listing report.
  Read(".IC V(1)=5 V(2)=0");
  dir_.write("work/bias.txt", ".NODESET V(1)=1 V(7)=2 V(1,8)=3 V(2)={1+1}\n");
  gIcLists.nodeCheckMode = 2;
  gReadin.endSeen = 0;  // as the load-bias reader does before it reads
  ReadIncludeFile("bias.txt", 0);
  EXPECT_EQ(Count("WARNING -- Node 7 is not present in the circuit file\n"), 1) << listing_;
  EXPECT_EQ(Count("WARNING -- Node 8 is not present in the circuit file\n"), 1) << listing_;
  EXPECT_EQ(Count("ERROR"), 0) << listing_;
  EXPECT_EQ(g_runFlags.errorSeen, 0);
  EXPECT_EQ(NodeNumber("7"), -1);  // never added
  const auto entries = EntriesOf(gIcLists.nodeset);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]->node1, NodeNumber("1"));
  EXPECT_EQ(entries[1]->node1, NodeNumber("2"));
}

}  // namespace analysis_fixup_test
}  // namespace
