// Matrix set-up: numbering of the unknowns, the reservation pass, the row
// exchanges of the voltage-defined branches, the structure listing, and the
// device IC / .IC translations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulator/analyses/sequencing.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/devices/device_routines.h"
#include "simulator/circuit/analysis_fixup.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/matrix/matrix_setup.h"
#include "simulator/devices/linear_work.h"
#include "simulator/reader/controlled_source_lines.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/output/title_block.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace matrix_setup_test {

class SetupTest : public EncodedCircuitRunTest {
 protected:
  // Reads and checks the statements (title and ".END" added) with the
  // set-up's hooks in place. True when the checks let the circuit run.
  bool ReadChecked(const std::vector<std::string>& lines) {
    gVarCounts = VariableCounts{};
    InstallSetupHooks();
    OpenRun(CircuitText("set-up", lines));
    const int errors = BeginCircuit(&start_, &mc_);
    return CheckCircuit(errors != 0, mc_, start_) == 0;
  }
  void FreeRun() override {
    AnalogFree();
    CircuitRunTest::FreeRun();
  }

  static int Node(const char* name) { return static_cast<int>(NodeNumber(name)); }
  static DeviceRec* Device(int letter, const char* name) {
    for (DeviceRec* d = GetHeads(letter); d != nullptr; d = d->link)
      if (NamesEqualNoCase(d->name, name)) return d;
    return nullptr;
  }
  static int Branch(int letter, const char* name) { return DeviceBranch(Device(letter, name), kBranchSingle); }

  // The linked structure is consistent: row lists sorted by column, column
  // lists by row, every element in both lists under its own numbers, and
  // every position 2..N with a diagonal element.
  static void ExpectConsistentStructure() {
    const int n = gMat.size;
    int inRows = 0, inCols = 0;
    for (int p = 2; p <= n; ++p) {
      int last = 0;
      bool diagonal = false;
      for (MatElement* e = gMat.headers[p].nextInRow; e != nullptr; e = e->nextInRow) {
        EXPECT_EQ(e->row, p);
        EXPECT_GT(e->col, last) << "row " << p << " not sorted";
        last = e->col;
        diagonal = diagonal || e->col == p;
        ++inRows;
      }
      EXPECT_TRUE(diagonal) << "no diagonal element at position " << p;
      last = 0;
      for (MatElement* e = gMat.headers[p].nextInCol; e != nullptr; e = e->nextInCol) {
        EXPECT_EQ(e->col, p);
        EXPECT_GT(e->row, last) << "column " << p << " not sorted";
        last = e->row;
        ++inCols;
      }
    }
    EXPECT_EQ(inRows, gMat.elementCount);
    EXPECT_EQ(inCols, gMat.elementCount);
  }
};

TEST_F(SetupTest, BranchesAreNumberedByLetterWithHInTheSecondPass) {
  ASSERT_TRUE(ReadChecked({"V1 1 0 1", "R1 1 0 1k", "L1 1 2 1m", "R2 2 0 1k", "E1 3 0 2 0 2",
                           "R3 3 0 1k", "H1 4 0 V1 10", "R4 4 0 1k", "V2 4 5 0", "R5 5 0 1"}))
      << listing_;
  ASSERT_EQ(SetupMatrix(), 1) << listing_;
  EXPECT_STREQ(GetStatusText(1), "Circuit read in and checked");
  EXPECT_STREQ(GetStatusText(2), "No errors");
  // Five user nodes besides ground: numbers 2..6.
  EXPECT_EQ(gVarCounts.userNodes, 6);
  EXPECT_EQ(gVarCounts.nodeUnknowns, 6);
  EXPECT_EQ(gVarCounts.matrixSize, 6 + 5);
  EXPECT_EQ(gVarCounts.voltageBranches, 5);
  EXPECT_EQ(gVarCounts.branchUnknowns, 5);  // E1, H1, L1, V1 and V2
  struct Expected {
    int letter;
    const char* name;
    int branch;
  };
  const Expected table[] = {{'E', "E1", 7}, {'L', "L1", 8}, {'V', "V1", 9}, {'V', "V2", 10}, {'H', "H1", 11}};
  for (const Expected& x : table) {
    EXPECT_EQ(Branch(x.letter, x.name), x.branch) << x.name;
    EXPECT_STREQ(BranchOwnerName(x.branch), x.name);
  }
  // The working fields the loads read hold the same numbers.
  EXPECT_EQ(reinterpret_cast<InductorWork*>(Device('L', "L1"))->br, 8);
  EXPECT_EQ(VSourceWorkOf(reinterpret_cast<SourceRec*>(Device('V', "V2")))->br, 10);
  EXPECT_EQ(reinterpret_cast<VcvsRec*>(Device('E', "E1"))->branch, 7);
  EXPECT_EQ(BranchOwnerName(6), nullptr) << "a node is no branch";
  ExpectConsistentStructure();
}

// A device kind that makes one internal node per device.
struct InternalNodeProbe {
  static inline std::vector<int> made;
  static void MakeNodes(DeviceRec*) { made.push_back(IncrementNodeCount()); }
};

TEST_F(SetupTest, InternalNodesFollowTheUserNodes) {
  DeviceKind* row = DeviceKindOf('D');
  ASSERT_NE(row, nullptr);
  const auto saved = row->makeNodes;
  row->makeNodes = InternalNodeProbe::MakeNodes;
  InternalNodeProbe::made.clear();
  const bool read = ReadChecked({"V1 1 0 1", "R1 1 2 1k", "D1 2 0 DX", "D2 2 0 DX", ".MODEL DX D"});
  row->makeNodes = saved;
  ASSERT_TRUE(read) << listing_;
  // Nodes "1" and "2" are 2 and 3: the internal nodes are 4 and 5, the
  // source's branch follows them.
  EXPECT_EQ(InternalNodeProbe::made, (std::vector<int>{4, 5}));
  ASSERT_EQ(SetupMatrix(), 1) << listing_;
  EXPECT_EQ(gVarCounts.userNodes, 3);
  EXPECT_EQ(gVarCounts.nodeUnknowns, 5);
  EXPECT_EQ(Branch('V', "V1"), 6);
}

TEST_F(SetupTest, VoltageBranchesLandOnTheRightNodeRows) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    // source -> node whose row is moved to the source's branch position
    std::vector<std::pair<const char*, const char*>> rows;
  };
  const Case cases[] = {
      {"n+ without a DC diagonal is taken at once",
       {"V1 1 2 1", "C1 1 0 1u", "R1 2 0 1k"},
       {{"V1", "1"}}},
      {"both terminals with a diagonal: the last one tested (n-)",
       {"V1 1 2 1", "R1 1 0 1k", "R2 2 0 1k"},
       {{"V1", "2"}}},
      {"capacitor alone beside the source",
       {"V1 1 0 1", "C1 1 0 1u", "R1 1 2 1k", "R2 2 0 1k"},
       {{"V1", "1"}}},
      {"shared node taken only after the other source is placed",
       {"V1 1 0 1", "V2 2 1 1", "R1 2 0 1k"},
       {{"V2", "2"}, {"V1", "1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(ReadChecked(c.lines)) << listing_;
    ASSERT_EQ(SetupMatrix(), 1) << listing_;
    for (const auto& [source, node] : c.rows) {
      const int br = Branch('V', source);
      ASSERT_GT(br, 0);
      EXPECT_EQ(gMat.rowOfPos[br], Node(node)) << source;
      EXPECT_EQ(gMat.posOfRow[Node(node)], br) << source;
    }
    EXPECT_EQ(gMat.rowSwaps, static_cast<int>(c.rows.size()));
    ExpectConsistentStructure();
    Finish();
  }
}

TEST_F(SetupTest, CapacitorDiagonalsAreNotDcDiagonals) {
  ASSERT_TRUE(ReadChecked({"V1 1 0 1", "C1 1 2 1u", "R1 2 0 1k", "L1 2 3 1u", "R2 3 0 1"})) << listing_;
  ASSERT_EQ(SetupMatrix(), 1);
  EXPECT_EQ(gMat.diagGiven[Node("3")], 1) << "a resistor's diagonal is a DC diagonal";
  EXPECT_EQ(gMat.diagGiven[Node("1")], 0) << "only the capacitor's diagonal";
  // A diagonal entry is marked only when it is created: the capacitor (letter
  // C before R) reserves node 2's first, so the resistor finds it existing.
  EXPECT_EQ(gMat.diagGiven[Node("2")], 0);
  // The inductor's own branch diagonal is zero in DC as well.
  const int br = Branch('L', "L1");
  EXPECT_EQ(gMat.diagGiven[br], 0);
  EXPECT_NE(MatFindElement(br, br), &gMat.headers[0]) << "the entry exists all the same";
}

TEST_F(SetupTest, CouplingReservesTheInductorBranchPairs) {
  ASSERT_TRUE(ReadChecked({"V1 1 0 1", "L1 1 2 1m", "R1 2 0 1k", "L2 3 0 2m", "R2 3 0 1k",
                           "L3 4 0 1m", "R3 4 0 1", "K1 L1 L2 L3 0.5"}))
      << listing_;
  ASSERT_EQ(SetupMatrix(), 1) << listing_;
  const int b1 = Branch('L', "L1"), b2 = Branch('L', "L2"), b3 = Branch('L', "L3");
  for (auto [j, k] : {std::pair{b1, b2}, std::pair{b1, b3}, std::pair{b2, b3}}) {
    EXPECT_NE(MatFindElement(j, k), &gMat.headers[0]) << j << "," << k;
    EXPECT_NE(MatFindElement(k, j), &gMat.headers[0]) << k << "," << j;
  }
  ExpectConsistentStructure();
}

TEST_F(SetupTest, ALoopOfVoltageSourcesIsAnInternalAbort) {
  // The topology check reports the loop already; the set-up on its own must
  // still refuse it rather than build an unsolvable order.
  EXPECT_FALSE(ReadChecked({"V1 1 0 1", "V2 1 0 2", "R1 1 0 1k"}));
  EXPECT_TRUE(Has("Voltage source and/or inductor loop involving")) << listing_;
  EXPECT_FALSE(Try([] { SetupMatrix(); }));
  EXPECT_TRUE(Has("INTERNAL ERROR -- In SwpVlt")) << listing_;
  EXPECT_TRUE(Has("ABORTING SIMULATION"));
  EXPECT_EQ(gMat.headers, nullptr) << "the abort path frees the matrix";
}

TEST_F(SetupTest, StructureListingOfADivider) {
  ASSERT_TRUE(ReadChecked({"V1 1 0 10", "R1 1 2 1k", "R2 2 0 1k"})) << listing_;
  ASSERT_EQ(SetupMatrix(), 1);
  listing_.clear();
  PrintMatrixStructure();
  // Unknowns: node 1 = 2, node 2 = 3, V1's branch = 4. V1 reserves (2,4) and
  // (4,2), the resistors (2,2) (2,3) (3,2) (3,3). SwpVlt moves node 1's row
  // (2,2) (2,3) (2,4) to position 4 and V1's row (4,2) to position 2.
  const std::string body =
      "       \n"
      "       \n"
      "    123\n"
      "    ---\n"
      "  1|X..|  V1\n"
      "  2|XX.|  2\n"
      "  3|XXX|  1\n"
      "    ---\n\n\n\n";
  EXPECT_NE(listing_.find("Sparse Matrix Structure"), std::string::npos) << listing_;
  EXPECT_NE(listing_.find(body), std::string::npos) << listing_;
}

// A ladder of resistors with n non-ground nodes and one source: N = n + 2.
std::vector<std::string> Ladder(int nodes) {
  std::vector<std::string> lines = {".OPTIONS SHOWMATRIX", "V1 1 0 1"};
  for (int k = 1; k < nodes; ++k)
    lines.push_back("R" + std::to_string(k) + " " + std::to_string(k) + " " + std::to_string(k + 1) + " 1");
  lines.push_back("R" + std::to_string(nodes) + " " + std::to_string(nodes) + " 0 1");
  return lines;
}

TEST_F(SetupTest, ShowMatrixDrawsUpToDimension200) {
  struct Case {
    int nodes;
    bool drawn;
  };
  for (const Case c : {Case{198, true}, Case{199, false}}) {
    ASSERT_TRUE(ReadChecked(Ladder(c.nodes))) << listing_;
    listing_.clear();
    ASSERT_EQ(SetupMatrix(), 1);
    ASSERT_EQ(gVarCounts.matrixSize, c.nodes + 2);
    if (c.drawn) {
      EXPECT_TRUE(Has("Sparse Matrix Structure"));
      EXPECT_TRUE(Has("199|")) << "the last row is numbered N - 1";
      EXPECT_FALSE(Has("too big to print"));
    } else {
      // N = 201; the message gives the dimension of the index arrays, N + 1.
      EXPECT_TRUE(Has("Matrix dimension 202 is > 200 (too big to print)\n")) << listing_;
      EXPECT_FALSE(Has("Sparse Matrix Structure"));
    }
    Finish();
  }
}

// The .IC list as (node1 name, node2 name or "", device name or "", value).
struct IcRow {
  std::string a, b, device;
  double value;
};
std::vector<IcRow> IcRows() {
  std::vector<IcRow> rows;
  for (IcBlock* b = gIcLists.ic; b != nullptr; b = b->next) {
    for (int i = 0; i < b->count; ++i) {
      const IcEntry& e = b->Entries()[i];
      IcRow r{e.node1 > 1 ? NodeName(e.node1) : "", e.node2 > 1 ? NodeName(e.node2) : "",
              e.device ? static_cast<DeviceRec*>(e.device)->name : "", e.value};
      rows.push_back(r);
    }
  }
  return rows;
}

TEST_F(SetupTest, DeviceIcValuesBecomeIcEntries) {
  const std::vector<std::string> circuit = {"V1 1 0 1",      "R1 1 2 1k", "C1 2 0 1u IC=2.5",
                                            "C2 1 2 1u",     "R2 2 0 1k", "L1 2 3 1m IC=3m",
                                            "R3 3 0 1",      "D1 3 0 DX IC=0.6", "D2 3 0 DX OFF IC=0.7",
                                            ".MODEL DX D"};
  struct Case {
    const char* what;
    std::string extra;
    size_t entries;
  };
  const Case cases[] = {
      {"translated", "", 3},
      {"NOICTRANSLATE", ".OPTIONS NOICTRANSLATE", 0},
      {"UIC", ".TRAN 1u 10u UIC", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines = circuit;
    if (!c.extra.empty()) lines.push_back(c.extra);
    ASSERT_TRUE(ReadChecked(lines)) << listing_;
    const std::vector<IcRow> rows = IcRows();
    ASSERT_EQ(rows.size(), c.entries);
    if (c.entries == 3) {
      // Letter order C, D, L; the OFF diode is skipped; an inductor's entry
      // names the inductor with ground nodes.
      EXPECT_EQ(rows[0].a, "2");
      EXPECT_EQ(rows[0].b, "");
      EXPECT_DOUBLE_EQ(rows[0].value, 2.5);
      EXPECT_EQ(rows[1].a, "3");
      EXPECT_DOUBLE_EQ(rows[1].value, 0.6);
      EXPECT_EQ(rows[2].device, "L1");
      EXPECT_EQ(rows[2].a, "");
      EXPECT_DOUBLE_EQ(rows[2].value, 3e-3);
    }
    Finish();
  }
}

TEST_F(SetupTest, UicTurnsIcValuesIntoDeviceInitialConditions) {
  ASSERT_TRUE(ReadChecked({"V1 1 0 1", "R1 1 2 1k", "R2 2 3 1k", "R3 3 0 1k", "C1 1 2 1u",
                           "C2 1 0 1u IC=5", "C3 2 3 1u", "C4 3 2 1u", "C5 2 3 1u IC=0",
                           "C6 2 3 1u IC=7", "L1 3 0 1m", ".IC V(1)=3 V(2)=1 V(2,3)=0.25 I(L1)=2m",
                           ".TRAN 1u 10u UIC"}))
      << listing_;
  ASSERT_EQ(SetupMatrix(), 1) << listing_;
  auto ic = [&](int letter, const char* name) {
    DeviceRec* d = Device(letter, name);
    return letter == 'L' ? reinterpret_cast<InductorRec*>(d)->ic.value
                         : reinterpret_cast<CapacitorRec*>(d)->ic.value;
  };
  struct Case {
    const char* device;
    double ic;
    const char* why;
  };
  const Case cases[] = {
      {"C1", 2.0, "V(1) - V(2) of the node entries"},
      {"C2", 5.0, "its own IC= stays"},
      {"C3", 1.0, "V(2) - V(3): node 3 has no entry, so 1 - 0 from the node entries"},
      {"C4", -1.0, "V(3) - V(2)"},
      {"C5", 0.25, "IC=0 takes the two-node entry"},
      {"C6", 7.0, "a non-zero IC= stays"},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ic('C', c.device), c.ic) << c.device << ": " << c.why;
  EXPECT_DOUBLE_EQ(ic('L', "L1"), 2e-3);
}

}  // namespace matrix_setup_test
}  // namespace
