// Output requests: the output-variable syntax (good forms to items, bad forms
// to the circuit-file error texts), ranges, .FOUR, .ZOVAD variants and
// digital outputs, .TF/.NOISE, .SAVEBIAS, read through the real reading loop.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/reader/expression_encoder.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"
#include "simulator/reader/output_requests.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/tokens.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace output_requests_test {

// Each test reads one or more small circuits and then inspects the global gOut, which the reader
// fills. As that state is shared, a test must look at the results of one Read before it calls the
// next, and must not keep item pointers across the two.
class OutputRun : public EncodedCircuitRunTest {
 protected:
  // Finish ends the previous circuit first, so one test can read several in turn. The listing is
  // emptied as well, because counts must cover the latest read alone: two neighbouring bad forms,
  // I(5) and I([N1]), give the same text, and each expects it once.
  void Read(const std::string& statements) {
    Finish();
    listing_.clear();
    ReadTitled("outputs", statements);
  }
  void TearDown() override {
    // The base class has to tear the circuit down before the checks below, which look for lists
    // that outlived it.
    EncodedCircuitRunTest::TearDown();
    // Every list is gone with the circuit.
    EXPECT_EQ(gOut.print[kOutTran], nullptr);
    EXPECT_EQ(gOut.zovad, nullptr);
  }
  // The item of a list by its name (the checks may or may not have put the
  // list into statement order, so items are looked up by name).
  static const OutputItem* Find(const OutputItem* list, const char* name) {
    // The comparison is exact and the first match wins. Names need not be unique: V([OUT]) and
    // V(OUT) are both stored as "V(OUT)", so where both are present the result depends on list
    // order.
    for (; list; list = list->link)
      if (std::strcmp(list->name, name) == 0) return list;
    return nullptr;
  }
  // An empty list is a null pointer and gives 0.
  static int Length(const OutputItem* list) {
    int n = 0;
    for (; list; list = list->link) ++n;
    return n;
  }
};

// The output-variable forms of one .PRINT AC and one .PRINT TRAN statement.
TEST_F(OutputRun, OutputVariableForms) {
  Read(".PRINT AC VDB(5) VG(M1) VP(3)\n"
       ".PRINT TRAN IC(Q1) V([OUT]) V(OUT) V(1,2) VCE(Q1) VA(T1) IB(T1) V(X1.5) V(X1.R3) V(99) I(R1) V([OUT],[IN])");
  EXPECT_EQ(Count("Must be"), 0) << listing_;
  EXPECT_EQ(Count("Invalid"), 0) << listing_;

  // One expected item. Rows with first = -1 skip the terminal comparison, and rows with
  // deviceClass 0 demand that the item has no device at all.
  struct Row {
    int analysis;
    const char* name;
    int kind;
    int acPart;
    int first, second;  // terminals (device forms); -1: node numbers, checked below
    char deviceClass;   // 0: no device reference
  };
  // Terminals count from 1, and a form that names one terminal leaves second at 0: IC(Q1) is 1, 0
  // while VCE(Q1) is 1, 3. For a line, port A is the pair 1, 2 and port B the pair 3, 4. The part
  // letter is 'M' unless a suffix such as DB or P changes it, in TRAN items too.
  const Row rows[] = {
      {kOutAc, "VDB(5)", kItemNodeVoltage, 'D', -1, -1, 0},
      // Two letters and a MOSFET: G is the gate, not group delay.
      {kOutAc, "VG(M1)", kItemTerminalVoltage, 'M', 2, 0, 'm'},
      {kOutAc, "VP(3)", kItemNodeVoltage, 'P', -1, -1, 0},
      {kOutTran, "IC(Q1)", kItemTerminalCurrent, 'M', 1, 0, 'q'},
      {kOutTran, "V(OUT)", kItemDeviceVoltage, 'M', 0, 0, 'o'},
      {kOutTran, "V(1,2)", kItemNodeVoltage, 'M', -1, -1, 0},
      {kOutTran, "VCE(Q1)", kItemTerminalVoltage, 'M', 1, 3, 'q'},
      {kOutTran, "VA(T1)", kItemTerminalVoltage, 'M', 1, 2, 't'},
      {kOutTran, "IB(T1)", kItemTerminalCurrent, 'M', 3, 4, 't'},
      {kOutTran, "V(X1.5)", kItemNodeVoltage, 'M', -1, -1, 0},
      {kOutTran, "V(X1.R3)", kItemDeviceVoltage, 'M', 0, 0, 'r'},
      {kOutTran, "I(R1)", kItemDeviceCurrent, 'M', 0, 0, 'r'},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const OutputItem* item = Find(gOut.print[r.analysis], r.name);
    // ASSERT rather than EXPECT, since the checks that follow dereference the item.
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->kind, r.kind);
    EXPECT_EQ(item->acPart, r.acPart);
    // .PRINT items carry the range flag although the statement gives no range; a .PLOT item
    // without one has it clear. The mask leaves other flags out of the comparison.
    EXPECT_EQ(item->flags & kItemRange, kItemRange);
    if (r.first >= 0) {
      EXPECT_EQ(item->first, r.first);
      EXPECT_EQ(item->second, r.second);
    }
    if (r.deviceClass) {
      ASSERT_NE(item->device, nullptr);
      // The class is the lower-case first letter of the last name component, so X1.R3 gives 'r'
      // and a device named OUT gives 'o'.
      EXPECT_EQ(item->device->cls, r.deviceClass);
    } else {
      EXPECT_EQ(item->device, nullptr);
    }
  }
  // Node numbers of the node forms: the analog table's entries.
  auto node = [](const char* name) {
    // A name missing from the table becomes -1, so the later check that node 99 is above 0 also
    // fails if the entry was never made.
    STEntry* e = STFindName(gSymtab.analog, name);
    return e ? e->number : -1;
  };
  EXPECT_EQ(Find(gOut.print[kOutAc], "VDB(5)")->first, node("5"));
  const OutputItem* diff = Find(gOut.print[kOutTran], "V(1,2)");
  EXPECT_EQ(diff->first, node("1"));
  EXPECT_EQ(diff->second, node("2"));
  // Bracketed names as the netlister writes them: the difference of two
  // named nodes.
  const OutputItem* named = Find(gOut.print[kOutTran], "V(OUT,IN)");
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->kind, kItemNodeVoltage);
  EXPECT_EQ(named->first, node("OUT"));
  EXPECT_EQ(named->second, node("IN"));
  EXPECT_EQ(Find(gOut.print[kOutTran], "V(X1.5)")->first, node("X1.5"));
  // V([OUT]) is the node OUT, V(OUT) the device named OUT.
  const OutputItem* bracket = nullptr;
  // Find cannot be used here, because the device item has the same name; the kind tells the two
  // apart.
  for (const OutputItem* i = gOut.print[kOutTran]; i; i = i->link)
    if (i->kind == kItemNodeVoltage && std::strcmp(i->name, "V(OUT)") == 0) bracket = i;
  ASSERT_NE(bracket, nullptr);
  EXPECT_EQ(bracket->first, node("OUT"));
  // A node named only by an output request is in the node table.
  EXPECT_GT(node("99"), 0);
  // The totals include the forms without a row above, such as V(99), and count both V(OUT) items.
  EXPECT_EQ(gOut.printCount[kOutAc], 3);
  EXPECT_EQ(gOut.printCount[kOutTran], 12);
}

TEST_F(OutputRun, BadFormsGiveTheirMessages) {
  struct Case {
    const char* statement;
    const char* message;
  };
  // The accepted letters depend on the analysis, so X(1) gives a different text for TRAN than for
  // DC. Numbers are a range in .PLOT when they follow an item and come as a pair; in .PRINT, or
  // ahead of the first item, they are read as a faulty variable.
  const Case cases[] = {
      {".PRINT TRAN IX(Q1)", "Invalid terminal abbreviation for device"},
      {".PRINT TRAN I(5)", "I(node) is not valid"},
      {".PRINT TRAN I([N1])", "I(node) is not valid"},
      {".PRINT AC D(N1)", "Must be I or V, D not allowed"},
      {".PRINT TRAN X(1)", "Must be I or V or D"},
      {".PRINT DC X(1)", "Must be I or V"},
      {".PRINT TRAN VC(R1)", "Must be a semiconductor"},
      {".PRINT TRAN V(Q1)", "Must be a two terminal device"},
      {".PRINT AC I(F1)", "Must be a two terminal device"},
      {".PRINT TRAN VC(T1)", "Invalid port name for transmission line"},
      {".PRINT TRAN B(K1)", "B or H not allowed"},
      {".ZOVAD B(R1)", "Must be a transformer core (K)"},
      {".WATCH AC VG(5)", "Group delay not allowed"},
      {".PRINT TRAN VCEB(Q1)", "Must be I or V or D"},
      {".PRINT", "Missing analysis type"},
      {".PRINT XY V(1)", "Invalid analysis type"},
      {".WATCH NOISE V(1)", "Invalid analysis type"},
      {".PRINT/DGTLCHG AC D(1)", "Digital change format only allowed for TRANSIENT analysis"},
      {".PRINT/DGTLCHG TRAN V(1)", "Must be D"},
      {".PRINT TRAN", "Missing output variables"},
      {".PRINT TRAN V", "Missing device or node"},
      {".PRINT TRAN V(1,)", "Missing second node in V(node1,node2)"},
      {".PRINT TRAN V(1) 0 5", "Must be I or V or D"},
      {".PLOT TRAN 0 5 V(1)", "Must be I or V or D"},
      {".PLOT TRAN V(1) 0", "Incomplete range"},
      {".PRINT NOISE XNOISE", "Must be INOISE or ONOISE"},
      {".PRINT NOISE DB", "Missing INOISE or ONOISE"},
      {".FOUR", "Missing frequency"},
      {".FOUR 1k", "Missing output variable"},
      {".FOUR 1k 101 V(1)", "Number of harmonics must be less than 100"},
      {".FOUR 1k 0 V(1)", "Number of harmonics must be greater than 0"},
      {".TF VCE(Q1) V1", "Must be independent source (I or V)"},
      {".TF V(1) R1", "Must be independent source (I or V)"},
      {".TF I(R1) V1", "Must be an independent V source"},
      {".TF V(1)", "Missing source"},
      {".NOISE I(V1) V1", "Must be V"},
      {".NOISE V(1) V1 0", "Invalid print interval"},
      {".SAVEBIAS f.b DC TIME 1", "TIME keyword permitted only with TRANsient analysis."},
      {".SAVEBIAS f.b DC REPEAT", "REPEAT keyword permitted only with TRANsient analysis."},
      {".SAVEBIAS f.b TRAN REPEAT", "TIME required with REPEAT keyword"},
      {".SAVEBIAS f.b OP FOO", "Invalid option"},
      {".SAVEBIAS f.b DC DC3 1", "Invalid option"},
      {".SAVEBIAS f.b TRAN DC 1", "DC keyword permitted only with DC analysis."},
      {".SAVEBIAS f.b TRAN TEMP", "Missing value"},
      {".FOUR 1k V(1)\n.FOUR 1k V(2)", "Only one .FOUR allowed per circuit\n"},
  };
  for (const Case& c : cases) {
    Read(c.statement);
    SCOPED_TRACE(c.statement);
    // Exactly one, so a statement that reports the same error twice fails too.
    EXPECT_EQ(Count(std::string("ERROR -- ") + c.message), 1) << listing_;
    EXPECT_EQ(g_runFlags.errorSeen, 1);
  }
}

TEST_F(OutputRun, PlotRangeAppliesToTheItemsBeforeIt) {
  Read(".PLOT TRAN V(1) V(2) 0 5 V(3)");
  EXPECT_EQ(Count("ERROR"), 0) << listing_;
  const OutputItem* list = gOut.plot[kOutTran];
  ASSERT_EQ(Length(list), 3);
  for (const char* name : {"V(1)", "V(2)"}) {
    const OutputItem* i = Find(list, name);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->flags & kItemRange, kItemRange) << name;
    EXPECT_EQ(i->rangeLow, 0.0);
    EXPECT_EQ(i->rangeHigh, 5.0);
  }
  const OutputItem* v3 = Find(list, "V(3)");
  // Here the flag, not the bounds, tells whether an item has a range of its own.
  EXPECT_EQ(v3->flags & kItemRange, 0);
  // Only the statement's first item starts a table.
  EXPECT_EQ(Find(list, "V(1)")->flags & kItemNewTable, kItemNewTable);
  EXPECT_EQ(v3->flags & kItemNewTable, 0);
  EXPECT_EQ(gOut.plotCount[kOutTran], 3);
}

TEST_F(OutputRun, FourHarmonics) {
  // Without a count the number of harmonics is 9. In the second read the 4 after the frequency is
  // taken as the count, which leaves two output variables.
  Read(".FOUR 1k V(1)");
  EXPECT_EQ(gOut.fourHarmonics, 9);
  EXPECT_DOUBLE_EQ(gOut.fourFrequency, 1000.0);
  EXPECT_EQ(Length(gOut.four), 1);
  Read(".FOUR 2k 4 V(1) I(R1)");
  EXPECT_EQ(Count("ERROR"), 0) << listing_;
  EXPECT_EQ(gOut.fourHarmonics, 4);
  EXPECT_EQ(Length(gOut.four), 2);
}

TEST_F(OutputRun, ZovadNamesAndVariants) {
  // .ZOVAD drops the AC suffix, so VDB(5) is stored as V(5) with part 'M', while the same form in
  // .PRINT AC keeps its name and 'D'.
  Read(".ZOVAD VDB(5) IC(Q1)\n.PRINT AC VDB(5)");
  const OutputItem* z = Find(gOut.zovad, "V(5)");
  ASSERT_NE(z, nullptr) << listing_;
  EXPECT_EQ(z->acPart, 'M');
  EXPECT_NE(Find(gOut.zovad, "IC(Q1)"), nullptr);
  const OutputItem* p = Find(gOut.print[kOutAc], "VDB(5)");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->acPart, 'D');
  EXPECT_EQ(ZovadVariantOfRun(), 0);

  // The first statement decides: plain .ZOVAD sets variant 0, and the later /CSDF form draws a
  // warning without changing it. A bare .ZOVAD also sets zovadAll.
  Read(".ZOVAD\n.ZOVAD/CSDF V(1)");
  EXPECT_EQ(gOut.zovadAll, 1);
  EXPECT_EQ(Count("WARNING -- Only one of .ZOVAD and .ZOVAD/CSDF allowed per circuit file"), 1) << listing_;
  EXPECT_EQ(ZovadVariantOfRun(), 0);
  EXPECT_EQ(CsdfDecisionOfRun(), 0);
  // A new run starts without a decision.
  Read(".ZOVAD/CSDF V(1)");
  EXPECT_EQ(Count("WARNING"), 0) << listing_;
  EXPECT_EQ(ZovadVariantOfRun(), 1);
}

// Digital nets: .ZOVAD numbers them in the order met and drops repeats; a
// .PRINT item of a net with a .ZOVAD item takes that number.
TEST_F(OutputRun, DigitalOutputNumbers) {
  // For digital items the field second holds the number: A gets 1, B gets 2, and the repeated D(A)
  // adds nothing, so with N(Q) the list has three items. D(C) has no .ZOVAD item and stays 0.
  Read(".ZOVAD D(A) D(B) D(A) N(Q)\n.PRINT TRAN D(B) D(C)\n.PRINT/DGTLCHG TRAN A SP SP D(B)");
  EXPECT_EQ(Count("ERROR"), 0) << listing_;
  EXPECT_EQ(Length(gOut.zovad), 3);
  EXPECT_EQ(Find(gOut.zovad, "D(A)")->second, 1);
  EXPECT_EQ(Find(gOut.zovad, "D(B)")->second, 2);
  EXPECT_EQ(Find(gOut.zovad, "N(Q)")->kind, kItemZovadNamed);
  EXPECT_EQ(Find(gOut.print[kOutTran], "D(B)")->second, 2);
  EXPECT_EQ(Find(gOut.print[kOutTran], "D(C)")->second, 0);
  // With /DGTLCHG a bare name is accepted as a digital net and kept as written, in a list apart
  // from the ordinary .PRINT items.
  const OutputItem* bare = Find(gOut.digPrint[kOutTran], "A");
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->kind, kItemDigital);
  EXPECT_EQ(bare->flags & kItemWideDigital, kItemWideDigital);
  // Column count 1, widened twice by SP.
  EXPECT_EQ(bare->acPart, 3);
  // SP widens the item before it, so D(B), which follows both, still has one column.
  EXPECT_EQ(Find(gOut.digPrint[kOutTran], "D(B)")->acPart, 1);
}

TEST_F(OutputRun, TransferFunctionNoiseAndSaveBias) {
  Read(".TF V(2) VIN\n.NOISE V(5) V1 10\n"
       ".SAVEBIAS b.sav TRAN NOSUBCKT TIME 1u REPEAT V(1) I(R1)\n"
       ".SAVEBIAS c.sav DC DC2 3 MCRUN 4");
  EXPECT_EQ(Count("ERROR"), 0) << listing_;
  ASSERT_NE(gOut.tf, nullptr);
  EXPECT_STREQ(gOut.tf->name, "V(2)");
  EXPECT_EQ(gOut.tfRequested, 1);
  ASSERT_NE(gOut.tfSource, nullptr);
  EXPECT_EQ(gOut.tfSource->cls, 'v');
  EXPECT_EQ(gOut.noiseInterval, 10);
  EXPECT_EQ(gOut.noiseRequested, 1);
  EXPECT_NE(Find(gOut.noise, "V(5)"), nullptr);

  const SaveBiasRec& tran = gOut.saveBiasRec[kBiasTran];
  EXPECT_EQ(tran.present, 1);
  EXPECT_STREQ(tran.fileName, "b.sav");
  // The whole flag word is compared, so an option wrongly marked as given would fail as well.
  EXPECT_EQ(tran.flags, kBiasNoSubckt | kBiasTimeGiven | kBiasRepeat);
  EXPECT_DOUBLE_EQ(tran.time, 1e-6);
  EXPECT_EQ(Length(gOut.saveBias[kBiasTran]), 2);
  const SaveBiasRec& dc = gOut.saveBiasRec[kBiasDc];
  EXPECT_EQ(dc.flags, kBiasDc2Given | kBiasMcRunGiven);
  EXPECT_DOUBLE_EQ(dc.dc2, 3.0);
  EXPECT_EQ(dc.mcRun, 4);
  // A .SAVEBIAS without output variables fills its record but leaves the item list empty.
  EXPECT_EQ(gOut.saveBias[kBiasDc], nullptr);
}

TEST_F(OutputRun, NoiseAnalysisOutputs) {
  // These items go under the noise analysis index of gOut.print, apart from gOut.noise, which the
  // .NOISE statement fills. DB() changes the part letter and leaves the kind as ONOISE.
  Read(".PRINT NOISE INOISE DB(ONOISE)");
  EXPECT_EQ(Count("ERROR"), 0) << listing_;
  EXPECT_EQ(Find(gOut.print[kOutNoiseAnalysis], "INOISE")->kind, kItemInoise);
  const OutputItem* db = Find(gOut.print[kOutNoiseAnalysis], "DB(ONOISE)");
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->kind, kItemOnoise);
  EXPECT_EQ(db->acPart, 'D');
}

// The .MC output variable is the single .MC item, read by the same rules.
TEST_F(OutputRun, McOutputItem) {
  Read(".MC 5 AC VDB(5) YMAX");
  EXPECT_EQ(Count("ERROR"), 0) << listing_;
  ASSERT_NE(gOut.mc, nullptr);
  EXPECT_STREQ(gOut.mc->name, "VDB(5)");
  EXPECT_EQ(gOut.mc->kind, kItemNodeVoltage);
  EXPECT_EQ(gOut.mc->acPart, 'D');
  // A bad terminal gives the same text here as in .PRINT.
  Read(".MC 5 TRAN IX(Q1) YMAX");
  EXPECT_EQ(Count("ERROR -- Invalid terminal abbreviation for device"), 1) << listing_;
}

// The result is upper case, unlike the cls of a device, so the two cannot be compared directly. An
// empty name gives 0.
TEST(DevLetterOfName, LastComponent) {
  EXPECT_EQ(DevLetterOfName("r1"), 'R');
  EXPECT_EQ(DevLetterOfName("X1.X2.q3"), 'Q');
  EXPECT_EQ(DevLetterOfName(""), 0);
}

}  // namespace output_requests_test
}  // namespace
