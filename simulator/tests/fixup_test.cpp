// Fix-ups after reading: AKO inheritance (each model kind through its own
// parameter table), cycles of AKO references, sweep bindings, undefined
// names in sweeps, output lists, .IC lists, K and W references, distribution
// names, .ZOVAD N(...) items and the print-table layout.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/circuit/device_fixup.h"
#include "simulator/circuit/analysis_fixup.h"
#include "simulator/circuit/model_fixup.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"
#include "simulator/reader/models.h"
#include "simulator/reader/output_requests.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/reader/source_lines.h"
#include "simulator/output/title_block.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace fixup_test {

// Stops the work between reading and the fix-ups, so that a test can call single passes itself. A
// test gives its statements to Read, runs the passes it needs, then checks the error flag, the
// report text and the records the passes bound.
class FixRun : public CircuitRunTest {
 protected:
  // Reads the circuit (title added) and puts the lists into statement
  // order, as the circuit checks do before the fix-ups.
  void Read(const std::string& body) {
    // The first line of a circuit is its title, so a body starts straight with its statements. Its
    // last line must end in a newline, or .END would be joined to it.
    OpenRun("fixups\n" + body + ".END\n");
    if (!running_) return;
    // A fatal assertion in a helper leaves only Read; the test body goes on. readEnd_ is then
    // still 0 and Reports returns the whole listing.
    ASSERT_EQ(BeginCircuit(&start_, &mc_), 0) << listing_;
    ReverseReaderLists();
    // Taken last, so that nothing written while reading can satisfy or spoil a later Reported
    // check.
    readEnd_ = listing_.size();
  }
  // What the fix-ups wrote after reading.
  std::string Reports() const { return listing_.substr(readEnd_); }
  // A plain substring match on the text after readEnd_: a short text such as "WARNING" matches
  // every warning, which makes a negative check with it strict.
  bool Reported(const std::string& text) const { return Reports().find(text) != std::string::npos; }

  // Finds a cell in two steps: the name gives an index into the table of the model's kind, and
  // that table row gives the cell number. The two differ: in kFlipFlop below, TC has index 0 but
  // cell 2. An unknown model or parameter records a failure and returns a shared empty cell, so
  // the caller still has a valid reference.
  static const ModelCell& Cell(int letter, const char* model, const char* param) {
    static ModelCell none;
    ModelRec* m = ModelFind(letter, model);
    if (!m) {
      ADD_FAILURE() << "no model " << model;
      return none;
    }
    const ModelTypeDesc* t = AkoInheritanceType(letter, m);
    const int i = ModelParamIndex(t, param);
    if (i < 0) {
      ADD_FAILURE() << "no parameter " << param;
      return none;
    }
    return m->cells[t->params[i].cell];
  }
  // The first letter of the name selects the list to search. The cast checks nothing, so T must be
  // the record type of that letter. An unknown name records a failure and returns null.
  template <typename T>
  static T* Device(const char* name) {
    for (DeviceRec* r = GetHeads(name[0]); r; r = r->link)
      if (std::strcmp(r->name, name) == 0) return reinterpret_cast<T*>(r);
    ADD_FAILURE() << name << " not on its list";
    return nullptr;
  }

  // Offset in listing_ where the output of the fix-ups begins.
  size_t readEnd_ = 0;
};

// --- AKO --------------------------------------------------------------------------------

TEST_F(FixRun, AkoChainInheritsThroughTheMiddleModel) {
  // Each model stands before its parent, so one plain copy in statement order would fail: A would
  // take TC1 from B before B had R from C. B must be completed first.
  Read(".MODEL A AKO:B RES\n"
       ".MODEL B AKO:C RES TC1=0.2\n"
       ".MODEL C RES R=5 TC1=0.1 TC2={2*3}\n");
  FixAkoModels();
  EXPECT_EQ(g_runFlags.errorSeen, 0) << listing_;
  EXPECT_FLOAT_EQ(Cell('R', "B", "R").value, 5.0f);      // from C
  EXPECT_FLOAT_EQ(Cell('R', "B", "TC1").value, 0.2f);    // its own
  EXPECT_FLOAT_EQ(Cell('R', "A", "R").value, 5.0f);      // through B
  EXPECT_FLOAT_EQ(Cell('R', "A", "TC1").value, 0.2f);    // B's own value
  // The expression is shared by reference: all three hold C's record (the
  // teardown's leak check catches a count that does not match).
  EXPECT_NE(Cell('R', "C", "TC2").expr, nullptr);
  EXPECT_EQ(Cell('R', "A", "TC2").expr, Cell('R', "C", "TC2").expr);
  EXPECT_EQ(Cell('R', "B", "TC2").expr, Cell('R', "C", "TC2").expr);
  // Once its values are taken over, a model no longer refers to its parent.
  EXPECT_EQ(ModelFind('R', "A")->akoParent, nullptr);
  EXPECT_EQ(ModelFind('R', "B")->akoParent, nullptr);
}

TEST_F(FixRun, AkoCycleIsReportedLinkByLink) {
  Read(".MODEL A AKO:B RES\n.MODEL B AKO:A RES\n.MODEL OK RES R=1\n");
  FixAkoModels();
  EXPECT_EQ(g_runFlags.errorSeen, 1);
  const std::string r = Reports();
  EXPECT_NE(r.find("ERROR -- Model references form circular list. For example:"), std::string::npos) << r;
  // Models are walked in statement order: A is the first with a parent.
  EXPECT_NE(r.find("\n  A references B\n  B references A\n  ...which forms a circular list.\n"),
            std::string::npos)
      << r;
}

// Two digital kinds with different cell layouts: a model of the second kind
// must inherit through its own table (all three of its cells), not through
// the first kind's (two cells, which would leave TC unset).
TEST_F(FixRun, DigitalAkoUsesTheTableOfTheModelsOwnKind) {
  static const ModelParamDesc kGate[] = {{"TA", 0, 0.0f, kModelParamNumber}, {"TB", 1, 0.0f, kModelParamNumber}};
  // The rows are deliberately out of cell order (TC is row 0 and cell 2, TA row 2 and cell 0), so
  // using a row index as a cell number gives wrong values instead of passing by luck.
  static const ModelParamDesc kFlipFlop[] = {{"TC", 2, 0.0f, kModelParamNumber},
                                             {"TB", 1, 0.0f, kModelParamNumber},
                                             {"TA", 0, 0.0f, kModelParamNumber},
                                             {"TN", 3, 0.0f, kModelParamText}};
  const ModelTypeDesc* gate = ModelTypeFind("UGATE");
  const ModelTypeDesc* ff = ModelTypeFind("UEFF");
  ASSERT_NE(gate, nullptr);
  ASSERT_NE(ff, nullptr);
  // Letter and polarity together select the type. With equal polarities both calls below would
  // address the same one.
  ASSERT_NE(gate->polarity, ff->polarity);
  ModelTypeSetParams('U', gate->polarity, kGate, 2);
  ModelTypeSetParams('U', ff->polarity, kFlipFlop, 4);
  // K states only TB, so it must end with TA=1, TB=20, TC=3 and the text "abc". TC and TN lie in
  // cells 2 and 3, which the gate table does not list.
  Read(".MODEL P UEFF TA=1 TB=2 TC=3 TN=\"abc\"\n"
       ".MODEL K AKO:P UEFF TB=20\n"
       ".MODEL G0 UGATE TA=7 TB=8\n"
       ".MODEL G1 AKO:G0 UGATE\n");
  FixAkoModels();
  EXPECT_EQ(g_runFlags.errorSeen, 0) << listing_;
  EXPECT_EQ(AkoInheritanceType('U', ModelFind('U', "K")), ff);
  EXPECT_EQ(AkoInheritanceType('U', ModelFind('U', "G1")), gate);
  EXPECT_FLOAT_EQ(Cell('U', "K", "TA").value, 1.0f);
  EXPECT_FLOAT_EQ(Cell('U', "K", "TB").value, 20.0f);
  EXPECT_FLOAT_EQ(Cell('U', "K", "TC").value, 3.0f);
  ASSERT_NE(Cell('U', "K", "TN").text, nullptr);
  EXPECT_STREQ(Cell('U', "K", "TN").text, "abc");
  EXPECT_FLOAT_EQ(Cell('U', "G1", "TA").value, 7.0f);
  EXPECT_FLOAT_EQ(Cell('U', "G1", "TB").value, 8.0f);
  // The type tables belong to the program, not to the fixture, so they are emptied here to keep
  // these parameters out of other tests.
  ModelTypeSetParams('U', gate->polarity, nullptr, 0);
  ModelTypeSetParams('U', ff->polarity, nullptr, 0);
}

// --- devices, sweeps -----------------------------------------------------------------

TEST_F(FixRun, DevicesAndIcEntriesAreBound) {
  Read("V1 1 0 1\nR1 1 2 RM 1k\nL1 2 0 1m\n.MODEL RM RES R=1\n.IC I(L1)=1m I(L9)=2m\n");
  FixDevices();
  EXPECT_TRUE(CircuitFixedUp());
  EXPECT_EQ(DeviceModel(reinterpret_cast<DeviceRec*>(Device<ResistorRec>("R1"))), ModelFind('R', "RM"));
  EXPECT_TRUE(Reported("Device L9 in .IC list is undefined.")) << Reports();
  EXPECT_FALSE(Reported("Device L1 in .IC list"));
  // The entries lie in a chain of blocks, each with its own count, hence the two loops. Comparing
  // addresses shows that the entry holds the L1 record itself.
  bool bound = false;
  for (IcBlock* b = gIcLists.ic; b; b = b->next)
    for (int i = 0; i < b->count; ++i)
      if (b->Entries()[i].device == Device<InductorRec>("L1")) bound = true;
  EXPECT_TRUE(bound);
}

TEST_F(FixRun, SweepOfAModelParameterWithMonteCarloIsRefused) {
  Read("V1 1 0 1\nR1 1 0 RM 1k\n.MODEL RM RES R=1\n.DC RES RM(R) 0.5 2 0.5\n.MC 5 DC V(1) YMAX\n");
  FixDevices();
  // The argument selects the statement: 0 is .DC, 1 is .STEP, as the next test shows with one
  // sweep of each.
  FixDotDC(0);
  EXPECT_TRUE(Reported("ERROR -- .DC of TEMP or MODEL PARAMETER cannot be done if .MC or .WCASE specified"))
      << Reports();
}

TEST_F(FixRun, SweptModelKeepsANominalCopyAndDropsItsTolerances) {
  Read("V1 1 0 1\nR1 1 0 RM 1k\n.MODEL RM RES R=1 DEV 5%\n.DC RES RM(R) 0.5 2 0.5\n.STEP V1 1 2 1\n");
  FixDevices();
  FixDotDC(0);
  FixDotDC(1);
  EXPECT_EQ(g_runFlags.errorSeen, 0) << listing_;
  EXPECT_TRUE(Reported("WARNING -- Tolerances on model RM ignored due to .DC")) << Reports();
  ModelRec* rm = ModelFind('R', "RM");
  ASSERT_NE(rm->tolerances, nullptr);
  // Dropped tolerances may appear as no list at all or as a list whose first entry has index -1;
  // either counts as empty.
  EXPECT_TRUE(!rm->tolerances->dev || rm->tolerances->dev->paramIndex == -1);
  EXPECT_EQ(FixedSweep(0, 0).model, rm);
  auto* v1 = Device<SourceRec>("V1");
  EXPECT_EQ(FixedSweep(1, 0).device, reinterpret_cast<DeviceRec*>(v1));
  // The sweep must hold the address of the source's own dc field, so that a value written through
  // it reaches the device. An equal number would not be enough.
  EXPECT_EQ(FixedSweep(1, 0).value, &v1->dc);
}

TEST_F(FixRun, SweptModelWithoutTolerancesGetsANominalCopy) {
  Read("V1 1 0 1\nR1 1 0 RM 1k\n.MODEL RM RES R=3\n.DC RES RM(R) 0.5 2 0.5\n");
  FixDevices();
  FixDotDC(0);
  ModelRec* rm = ModelFind('R', "RM");
  // The .MODEL line has neither DEV nor LOT, so this record exists because of the sweep: it
  // carries the nominal copy and an empty DEV list. With nothing to drop, no warning may appear.
  ASSERT_NE(rm->tolerances, nullptr);
  EXPECT_EQ(rm->tolerances->model, rm);
  EXPECT_EQ(rm->tolerances->dev, nullptr);
  EXPECT_FLOAT_EQ(ModelTolCopy(rm->tolerances)->cells[0].value, rm->cells[0].value);
  EXPECT_FALSE(Reported("WARNING"));
}

TEST_F(FixRun, UndefinedSweptSourceEndsTheFixUp) {
  Read("V1 1 0 1\nR1 1 0 1k\n.DC V9 0 1 0.5\n");
  FixDevices();
  FixDotDC(0);
  EXPECT_TRUE(Reported("ERROR -- DC device V9 is undefined")) << Reports();
}

// --- references of K, W, F/H, output lists -------------------------------------------

TEST_F(FixRun, UndefinedReferencesOfKWAndOutputLists) {
  Read("V1 1 0 1\nR1 1 0 1k\nL1 1 2 1m\nR2 2 0 1\nK1 L1 L9 0.5\nW1 2 0 VX SW\n.MODEL SW ISWITCH\n"
       ".TRAN 1n 1u\n.PRINT TRAN V(R9) V(R1)\n");
  // The passes run one after the other on a circuit with three undefined names, L9, VX and R9. All
  // three reports must appear, so one bad reference may not keep the others from being reported.
  FixDevices();
  FixZovadNodes();
  FixDotPrintPlotZovad();
  FixKW();
  const std::string r = Reports();
  EXPECT_NE(r.find("ERROR --  device L9 is undefined"), std::string::npos) << r;
  EXPECT_NE(r.find("ERROR -- Voltage source VX which controls switch W1 is undefined"), std::string::npos) << r;
  EXPECT_NE(r.find("ERROR -- PRINT device R9 is undefined"), std::string::npos) << r;
  // L1 is still linked to K1, although the other inductor K1 names is undefined.
  EXPECT_EQ(InductorCoupling(reinterpret_cast<DeviceRec*>(Device<InductorRec>("L1"))),
            reinterpret_cast<DeviceRec*>(Device<CouplingRec>("K1")));
  // V(R1) takes R1's two nodes.
  OutputItem* last = nullptr;
  // The list is in statement order, so its last item is V(R1), whatever became of V(R9) before it.
  for (OutputItem* i = gOut.print[kOutTran]; i; i = i->link) last = i;
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->first, NodeNumber("1"));
  EXPECT_EQ(last->second, NodeNumber("0"));
}

TEST_F(FixRun, UndefinedControllingSourcesOfFAndH) {
  // F1 names an undefined source and H1 a defined one, so the same pass must report VX and stay
  // silent about V1.
  Read("V1 1 0 1\nR1 1 0 1k\nF1 2 0 VX 2\nH1 3 0 V1 2\nR2 2 0 1\nR3 3 0 1\n");
  FixFH();
  const std::string r = Reports();
  EXPECT_NE(r.find("ERROR --  device VX is undefined"), std::string::npos) << r;
  EXPECT_EQ(r.find("device V1"), std::string::npos) << r;
}

// Through the whole checks: Monte Carlo with no model tolerances is
// switched off with the warning, and the run goes on.
TEST_F(FixRun, MonteCarloWithoutToleranceIsSwitchedOff) {
  // The circuit has no .MODEL line at all, so there is nothing for Monte Carlo to vary.
  Read("V1 1 0 1\nR1 1 0 1k\n.DC V1 0 1 0.5\n.MC 5 DC V(1) YMAX\n");
  double start = 0;
  CheckCircuit(0, 1, start);
  EXPECT_TRUE(Reported("WARNING -- No models had tolerances.  .MC or .WCASE ignored")) << Reports();
  EXPECT_EQ(g_job->statRequested, 0);
}

TEST_F(FixRun, ZovadNamedNodes) {
  // The undefined node comes first, so the item to drop is the head of the list and N(1) must
  // survive its removal.
  Read("V1 1 0 1\nR1 1 0 1k\n.TRAN 1n 1u\n.ZOVAD N(X) N(1)\n");
  FixZovadNodes();
  EXPECT_TRUE(Reported("ERROR -- .ZOVAD N(X) references undefined node")) << Reports();
  int items = 0;
  // The checks inside the loop would pass unseen on an empty list; the count after it rules that
  // out.
  for (OutputItem* i = gOut.zovad; i; i = i->link) {
    ++items;
    EXPECT_EQ(i->kind, kItemNodeVoltage);
    EXPECT_EQ(i->first, NodeNumber("1"));
  }
  EXPECT_EQ(items, 1);  // N(X) dropped
}

TEST_F(FixRun, PrintListIsSplitIntoTablesByWidth) {
  // limit = min(80 / (4 + 9), 9) = 6 columns including the sweep column, so
  // 5 voltages per table: tables begin at items 1, 6, 11 and 16.
  std::string body = "V1 1 0 1\nR1 1 0 1k\n.TRAN 1n 1u\n.PRINT TRAN";
  for (int i = 0; i < 20; ++i) body += " V(1)";
  body += "\n";
  Read(body);
  // Set before the fix-up, which works out the columns per table from these two options.
  gOptions.width = 80;
  gOptions.numdgt = 4;
  FixDotPrintPlotZovad();
  std::string marks;
  // One character per item, so a failure shows the whole layout: 20 items at 5 per table give four
  // T marks.
  for (OutputItem* i = gOut.print[kOutTran]; i; i = i->link) marks += (i->flags & kItemNewTable) ? 'T' : '.';
  EXPECT_EQ(marks, "T....T....T....T....");
}

TEST_F(FixRun, UndefinedDistributionIsReported) {
  // GAUSS needs no definition in the circuit, while FOO is neither known nor defined. Only FOO may
  // be reported.
  Read("V1 1 0 1\nR1 1 0 RM 1k\n.MODEL RM RES R=1 DEV/FOO 5%\n.MODEL RG RES R=1 DEV/GAUSS 5%\n");
  FixDotDistributions();
  EXPECT_TRUE(Reported("ERROR -- Distribution FOO is undefined")) << Reports();
  EXPECT_FALSE(Reported("Distribution GAUSS"));
}

TEST_F(FixRun, DistributionCodesAndTheDefault) {
  // DEV names its distribution and LOT does not, so the two check different routes to the same
  // code: DEV by name, LOT through the option.
  Read("V1 1 0 1\nR1 1 0 RM 1k\n.MODEL RM RES R=1 DEV/GAUSS 5% LOT 1%\n.OPTIONS DISTRIBUTION=GAUSS\n");
  FixDotDistributions();
  EXPECT_EQ(g_runFlags.errorSeen, 0) << listing_;
  EXPECT_EQ(DefaultDistributionCode(), 2);
  ModelRec* rm = ModelFind('R', "RM");
  ASSERT_NE(rm->tolerances, nullptr);
  ASSERT_NE(rm->tolerances->dev, nullptr);
  EXPECT_EQ(DistributionCodeOf(rm->tolerances->dev[0].distribution), 2);
  ASSERT_NE(rm->tolerances->lot, nullptr);
  EXPECT_EQ(DistributionCodeOf(rm->tolerances->lot[0].distribution), 2);  // default: the option
}

TEST_F(FixRun, DevicesOfAVaryingModelGetPrivateCopies) {
  Read("V1 1 0 1\nR1 1 0 RM 1k\nR2 1 0 RN 1k\n.MODEL RM RES R=1 DEV 5%\n.MODEL RN RES R=1\n");
  FixDevices();
  // Runs after FixDevices, because a device must be bound to its model before it can be given a
  // copy of it.
  CopyModelsForTolerances();
  EXPECT_TRUE(ModelTolerancesOnDevices());
  ModelRec* copy = DevicePrivateModel(reinterpret_cast<DeviceRec*>(Device<ResistorRec>("R1")));
  ASSERT_NE(copy, nullptr);
  // The copy is a separate record under the same symbol, so R1's values can vary without touching
  // RM while the model keeps its name.
  EXPECT_NE(copy, ModelFind('R', "RM"));
  EXPECT_EQ(copy->symbol, ModelFind('R', "RM")->symbol);
  // RN has no tolerance, so R2 gets no copy.
  EXPECT_EQ(DevicePrivateModel(reinterpret_cast<DeviceRec*>(Device<ResistorRec>("R2"))), nullptr);
}

}  // namespace fixup_test
}  // namespace
