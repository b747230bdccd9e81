// The node voltage table and the saved bias points, over the nodes of a
// circuit read by the fixture and a solution set by the test.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "simulator/program/run_record.h"
#include "simulator/program/message_items.h"
#include "simulator/matrix/lu.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/analyses/bias_point.h"
#include "simulator/analyses/bias_reuse.h"
#include "simulator/analyses/newton.h"
#include "simulator/devices/load.h"
#include "simulator/circuit/teardown.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/output/title_block.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/tests/circuit_run.h"
#include "simulator/tests/newton_net.h"

namespace {
namespace bias_point_test {

class BiasListingTest : public CircuitRunTest {
 protected:
  void FreeRun() override {
    net_.Uninstall();
    SavedBiasFree();
    CircuitRunTest::FreeRun();
  }
  // Reads the statements (they only name nodes) and sets up an empty
  // matrix and PrevSolution over the nodes.
  void ReadNodes(const std::string& statements) {
    ASSERT_EQ(ReadTitled("bias test", statements), 0) << listing_;
    long sorted = 0;
    STSortNodes(gSymtab.analog, &sorted);
    ASSERT_TRUE(net_.Install(static_cast<int>(gSymtab.analog->count)));
  }
  void Set(const char* node, double value) { PrevSolution[NodeNumber(node)] = value; }
  std::string Table(int form) {
    listing_.clear();
    NodeVoltageTable(nullptr, form);
    return listing_;
  }

  TestNet net_;
};

// Entries are "(%5s)%10s" with the node voltage in the compact form of 4
// digits: 10 -> " 10.0000", 5 -> " 5.0000", -1.25 -> "-1.2500" (one leading
// character for the sign, then 4 digits after the point), right-aligned in
// 10 columns. Entries start at multiples of 19 in a blank line; a line is
// cut at WIDTH when the next entry would not fit, the last one at the
// column where the next entry would start.
const char* const kE1 = "(    1)   10.0000";
const char* const kE2 = "(    2)    5.0000";
const char* const kE3 = "(    3)    2.5000";
const char* const kE4 = "(    4)    0.0000";
const char* const kE5 = "(    5)   -1.2500";
const char* const kTitle = "     NODE   VOLTAGE";

TEST_F(BiasListingTest, NodeVoltageTableLaysOutWidth80And132) {
  ReadNodes("R1 1 2 1\nR2 3 4 1\nR3 5 0 1");
  Set("1", 10);
  Set("2", 5);
  Set("3", 2.5);
  Set("4", 0);
  Set("5", -1.25);
  const std::string gap = "  ";
  struct Case {
    int width;
    std::string text;
  } const cases[] = {
      // WIDTH 80: the title once trimmed, then whole while the columns used
      // (16, 35, 54, then 73) stay below 61: four titles. Four entries end
      // at 74; the fifth would end at 93, so the line is cut at 80.
      {80, std::string(" NODE   VOLTAGE") + kTitle + kTitle + kTitle + "\n\n\n" + kE1 + gap + kE2 + gap + kE3 + gap +
               kE4 + "      " + "\n\n" + kE5 + gap + "\n\n"},
      // WIDTH 132: seven titles (16 .. 111 below 113); all five entries on
      // one line, cut at 95 where a sixth would start.
      {132, std::string(" NODE   VOLTAGE") + kTitle + kTitle + kTitle + kTitle + kTitle + kTitle + "\n\n\n" + kE1 +
                gap + kE2 + gap + kE3 + gap + kE4 + gap + kE5 + gap + "\n\n"},
  };
  for (const Case& c : cases) {
    gOptions.width = c.width;
    EXPECT_EQ(Table(1), c.text) << c.width;
  }
}

TEST_F(BiasListingTest, LongNamesTakeMoreColumnsAndSortByLength) {
  // Sorted by length, then without regard to case: A, b, LONGNODENAME1.
  // The long entry is 25 characters at column 38: the line ends at 63 and
  // is cut at 76, where a next entry would start.
  ReadNodes("R1 LONGNODENAME1 b 1\nR2 A 0 1");
  Set("A", 1);
  Set("b", 2);
  Set("LONGNODENAME1", 3);
  gOptions.width = 80;
  const std::string expected = std::string(" NODE   VOLTAGE") + kTitle + kTitle + kTitle + "\n\n\n" +
                               "(    A)    1.0000  (    b)    2.0000  (LONGNODENAME1)    3.0000" +
                               std::string(13, ' ') + "\n\n";
  EXPECT_EQ(Table(1), expected);
}

TEST_F(BiasListingTest, FormZeroPrintsMagnitudesAndFilesGetTheSameText) {
  ReadNodes("R1 A 0 1");
  ASSERT_TRUE(PrevSolutionAlloc(net_.size, 1));
  Set("A", 3);
  PrevSolutionImag[NodeNumber("A")] = -4;
  gOptions.width = 80;
  const std::string header = std::string(" NODE   VOLTAGE") + kTitle + kTitle + kTitle + "\n\n\n";
  // |3 - 4j| = 5 for form 0; any other form writes the real part, 3.
  EXPECT_EQ(Table(0), header + "(    A)    5.0000  \n\n");
  EXPECT_EQ(Table(2), header + "(    A)    3.0000  \n\n");

  FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  listing_.clear();
  NodeVoltageTable(f, 1);
  EXPECT_EQ(listing_, "");  // nothing into the listing
  std::rewind(f);
  char buf[512] = {};
  const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  EXPECT_EQ(std::string(buf, n), header + "(    A)    3.0000  \n\n");
}

TEST_F(BiasListingTest, GroundOnlyCircuitHasAnEmptyTable) {
  ReadNodes("R1 0 0 1");
  gOptions.width = 80;
  EXPECT_EQ(Table(1), std::string(" NODE   VOLTAGE") + kTitle + kTitle + kTitle + "\n\n\n");
}

// Saved bias points: one entry per user node, in node order, blocks of 16.
class SavedBiasTest : public BiasListingTest {
 protected:
  void Nodes(int count) {
    std::string lines;
    for (int k = 1; k <= count; ++k) lines += "R" + std::to_string(k) + " N" + std::to_string(k) + " 0 1\n";
    ReadNodes(lines);
  }
  static int Blocks(const SavedBiasPoint* p, int* entries) {
    int blocks = 0;
    *entries = 0;
    for (const SavedBiasBlock* b = p->first; b; b = b->next) {
      ++blocks;
      *entries += b->count;
    }
    return blocks;
  }
};

TEST_F(SavedBiasTest, BlocksOfSixteenInNodeOrder) {
  struct Case {
    int nonGround;  // user nodes besides ground
    int blocks;
    int lastCount;
  } const cases[] = {{1, 1, 1}, {16, 1, 16}, {17, 2, 1}, {33, 3, 1}};
  for (const Case& c : cases) {
    listing_.clear();
    Nodes(c.nonGround);
    for (int k = 2; k <= gVarCounts.userNodes; ++k) PrevSolution[k] = 0.5 * k;
    ASSERT_EQ(SaveBiasForReuse(SOLVE_BIAS), 1);
    const SavedBiasPoint* p = SavedBiasFor(SOLVE_BIAS);
    ASSERT_TRUE(p->inUse);
    int entries = 0;
    EXPECT_EQ(Blocks(p, &entries), c.blocks) << c.nonGround;
    EXPECT_EQ(entries, c.nonGround);
    int node = 2;
    const SavedBiasBlock* last = nullptr;
    for (const SavedBiasBlock* b = p->first; b; b = b->next) {
      last = b;
      for (int i = 0; i < b->count; ++i, ++node) {
        const SavedBiasEntry& e = b->entries[i];
        EXPECT_EQ(e.node1, node);
        EXPECT_EQ(e.node2, 1);
        EXPECT_EQ(e.given, 0.5 * node);
        EXPECT_EQ(e.applied, 0.5 * node);
        EXPECT_EQ(e.scale, 1.0);
        // (node, node) is a reserved entry of the resistor; the ground ones
        // point at the matrix's dummy.
        EXPECT_EQ(e.cells[0], &MatFindElement(node, node)->value);
        EXPECT_EQ(e.cells[1], &gMat.headers[0].value);
      }
    }
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->count, c.lastCount);
    Finish();
    net_ = TestNet{};
  }
}

TEST_F(SavedBiasTest, SecondSaveUpdatesWithoutAllocatingAndKindsAreIndependent) {
  Nodes(3);
  for (int k = 2; k <= 4; ++k) PrevSolution[k] = 1.0;
  SaveBiasForReuse(SOLVE_BIAS);
  const SavedBiasBlock* first = SavedBiasFor(SOLVE_BIAS)->first;
  for (int k = 2; k <= 4; ++k) PrevSolution[k] = 2.0 * k;
  SaveBiasForReuse(SOLVE_BIAS);
  EXPECT_EQ(SavedBiasFor(SOLVE_BIAS)->first, first);
  EXPECT_EQ(first->count, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(first->entries[i].given, 2.0 * (i + 2));
    EXPECT_EQ(first->entries[i].applied, 2.0 * (i + 2));
  }
  EXPECT_FALSE(SavedBiasFor(SOLVE_TRAN_BIAS)->inUse);
  EXPECT_FALSE(SavedBiasFor(SOLVE_DC_SWEEP)->inUse);
  EXPECT_EQ(SavedBiasFor(SOLVE_TRAN_BIAS)->first, nullptr);
  EXPECT_EQ(SavedBiasFor(SOLVE_TRAN_POINT), nullptr);
  EXPECT_EQ(SavedBiasFor(0), nullptr);
}

TEST_F(SavedBiasTest, CellsAreFetchedAgainAfterAReordering) {
  Nodes(2);
  SaveBiasForReuse(SOLVE_DC_SWEEP);
  SavedBiasEntry& e = SavedBiasFor(SOLVE_DC_SWEEP)->first->entries[0];
  e.cells[0] = nullptr;
  EXPECT_EQ(SavedBiasFetchCells(), 1);
  EXPECT_EQ(e.cells[0], &MatFindElement(e.node1, e.node1)->value);
}

TEST_F(SavedBiasTest, RecordsGoWithTheCircuitAtTheEndOfTheJob) {
  Nodes(20);
  SaveBiasForReuse(SOLVE_BIAS);
  SaveBiasForReuse(SOLVE_DC_SWEEP);
  ASSERT_TRUE(SavedBiasFor(SOLVE_BIAS)->inUse);
  CircuitFree();  // the job's teardown (also the aborting error path)
  for (int kind = 1; kind <= 3; ++kind) {
    EXPECT_FALSE(SavedBiasFor(kind)->inUse) << kind;
    EXPECT_EQ(SavedBiasFor(kind)->first, nullptr) << kind;
  }
}

TEST_F(SavedBiasTest, UnknownKindIsAnInputErrorAndSavesNothing) {
  Nodes(2);
  EXPECT_EQ(SaveBiasForReuse(SOLVE_TRAN_POINT), 1);
  EXPECT_TRUE(Has("Unknown STEP save")) << listing_;
  for (int kind = 1; kind <= 3; ++kind) EXPECT_FALSE(SavedBiasFor(kind)->inUse);
  SavedBiasFree();
}

// BiasPoint over the stamped divider of newtonnet.h: 10 V at IN, 1 kohm to
// A, 1 kohm to ground.
class BiasPointTest : public BiasListingTest {
 protected:
  void Divider(const std::string& extra = "") {
    ASSERT_EQ(ReadTitled("bias test", "R1 IN A 1\nR2 A 0 1\n" + extra), 0) << listing_;
    long sorted = 0;
    STSortNodes(gSymtab.analog, &sorted);
    net_.vsources.push_back({static_cast<int>(NodeNumber("IN")), 1, 10.0});
    net_.conductances.push_back({static_cast<int>(NodeNumber("IN")), static_cast<int>(NodeNumber("A")), 1e-3});
    net_.conductances.push_back({static_cast<int>(NodeNumber("A")), 1, 1e-3});
    ASSERT_TRUE(net_.Install(static_cast<int>(gSymtab.analog->count)));
    gNewtonServices.load(SOLVE_DC_SWEEP, LOAD_FLOAT, 1);
    ASSERT_EQ(DCDcmp(1, 0), DCD_NEW_ORDER);
    BiasPointTotalsClear();
    listing_.clear();
  }
};

TEST_F(BiasPointTest, SolvesListsAndCounts) {
  Divider();
  ASSERT_EQ(BiasPoint(0), 1) << listing_;
  EXPECT_NEAR(PrevSolution[NodeNumber("A")], 5.0, 1e-9);
  EXPECT_TRUE(Has("SMALL SIGNAL BIAS SOLUTION")) << listing_;
  EXPECT_TRUE(Has("(    A)    5.0000  (   IN)   10.0000  \n\n")) << listing_;
  EXPECT_TRUE(Has("\n    TOTAL POWER DISSIPATION   0.00E+00  WATTS\n\n"));  // no V device read
  EXPECT_STREQ(GetStatusText(0), "Bias point calculated");
  EXPECT_EQ(gBiasPointTotals.iterations, 5);  // from LOAD_JUNCTION: five loads
  // Nothing will run again in this job: no saved point.
  EXPECT_FALSE(SavedBiasFor(SOLVE_BIAS)->inUse);
  // The final small-signal load came last.
  EXPECT_GT(net_.loads, 5);
}

TEST_F(BiasPointTest, TransientBiasPointHasItsOwnTitleAndIsSavedWhenTheJobRunsAgain) {
  Divider(".TEMP 27 77");
  ASSERT_EQ(BiasPoint(1), 1) << listing_;
  EXPECT_TRUE(Has("INITIAL TRANSIENT SOLUTION")) << listing_;
  EXPECT_FALSE(Has("SMALL SIGNAL BIAS SOLUTION"));
  EXPECT_TRUE(SavedBiasFor(SOLVE_TRAN_BIAS)->inUse);
  EXPECT_FALSE(SavedBiasFor(SOLVE_BIAS)->inUse);
  EXPECT_EQ(SavedBiasFor(SOLVE_TRAN_BIAS)->first->count, 2);
}

TEST_F(BiasPointTest, NoreuseKeepsNothing) {
  Divider(".TEMP 27 77\n.OPTIONS NOREUSE");
  ASSERT_EQ(BiasPoint(0), 1);
  EXPECT_FALSE(SavedBiasFor(SOLVE_BIAS)->inUse);
}

TEST_F(BiasPointTest, FailureFromASavedPointRetriesOnceFromScratch) {
  Divider();
  SaveBiasForReuse(SOLVE_BIAS);
  net_.failWhileSavedKind = SOLVE_BIAS;
  ASSERT_EQ(BiasPoint(0), 1) << listing_;
  EXPECT_FALSE(Has("Convergence problem")) << listing_;
  EXPECT_TRUE(SavedBiasFor(SOLVE_BIAS)->inUse);  // enabled again for the next run
  EXPECT_NEAR(PrevSolution[NodeNumber("A")], 5.0, 1e-9);
}

TEST_F(BiasPointTest, FailureShowsTheStatusLines) {
  Divider();
  net_.alwaysUnconverged = true;
  EXPECT_EQ(BiasPoint(0), 0);
  EXPECT_STREQ(GetStatusText(1), "Unable to calculate bias point");
  EXPECT_STREQ(GetStatusText(3), "See output file for details");
  EXPECT_TRUE(Has("ERROR -- Convergence problem in bias point calculation"));
  EXPECT_FALSE(Has("SMALL SIGNAL BIAS SOLUTION"));
  EXPECT_GT(gBiasPointTotals.iterations, 150);
}

}  // namespace bias_point_test
}  // namespace
