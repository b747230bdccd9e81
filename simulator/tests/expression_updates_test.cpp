// Re-evaluation of expression-valued quantities: device cells, the R and K
// checks, the AC parts of sources, IC and NODESET entries, after reading and
// again after a parameter changes (as at a DC sweep point); user functions
// evaluated through the cells.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/circuit/analysis_fixup.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/reader/expression_encoder.h"
#include "simulator/reader/expression_evaluator.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"
#include "simulator/reader/parameters.h"
#include "simulator/reader/device_lines.h"
#include "simulator/reader/source_lines.h"
#include "simulator/reader/expression_updates.h"
#include "simulator/tests/circuit_run.h"

namespace {
namespace expression_updates_test {

namespace {

class SubstRun : public CircuitRunTest {
 protected:
  // Reads and checks the circuit; false when the run aborted.
  bool Run(const std::string& circuit) {
    OpenRun(circuit, "s.cir", "s.out");
    if (!running_) return false;
    try {
      if (BeginCircuit(&start_, &mc_) == 0) CheckCircuit(0, mc_, start_);
    } catch (const SimAbort&) {
      return false;
    }
    return true;
  }
  template <class T>
  T* Device(int letter) {
    return reinterpret_cast<T*>(GetHeads(letter));
  }
  // A new value for a parameter, as a DC sweep point sets it.
  void SweepTo(const char* name, double value) {
    ParamRecord* p = FindParamRecord(name);
    ASSERT_NE(p, nullptr) << name;
    p->value = value;
    EvalGenerationAdvance();
  }
};

TEST_F(SubstRun, ResistorConductanceFromItsExpression) {
  ASSERT_TRUE(Run("* r\n.PARAM RVAL=2k\nR1 1 0 {RVAL}\nV1 1 0 1\n.END\n"));
  auto* r = Device<ResistorRec>('r');
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->resistance.value, 2000);
  EXPECT_DOUBLE_EQ(r->conductance, 5e-4);
  SweepTo("RVAL", 4000);
  EXPECT_EQ(SubstDevices(), 0);
  EXPECT_DOUBLE_EQ(r->conductance, 2.5e-4);
}

TEST_F(SubstRun, ResistorOfZeroValue) {
  Run("* r\n.PARAM RVAL=0\nR1 1 0 {RVAL}\nV1 1 0 1\n.END\n");
  EXPECT_TRUE(Has("ERROR -- Resistor R1 has zero value")) << listing_;
}

// The coupling coefficient swept past 1 is refused at the first such point.
TEST_F(SubstRun, CouplingOutOfRangeAtASweepPoint) {
  // The source feeds L1 through R3: a source straight across an inductor
  // is a loop the topology check refuses.
  ASSERT_TRUE(Run("* k\n.PARAM KC=0.5\nL1 1 0 1m\nL2 2 0 1m\nK1 L1 L2 {KC}\n"
                  "R1 1 2 1\nV1 3 0 1\nR3 3 1 1\n.END\n"));
  EXPECT_FALSE(Has("out of range")) << listing_;
  auto* k = Device<CouplingRec>('k');
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->coupling.value, 0.5);
  SweepTo("KC", 1.0);
  EXPECT_EQ(SubstDevices(), 0);
  SweepTo("KC", 1.2);
  EXPECT_EQ(SubstDevices(), 1);
  EXPECT_TRUE(Has("ERROR -- Mutual inductance of K1 out of range -1 to 1")) << listing_;
}

// AC {A} {PH} with PH = 90 degrees gives the AC parts (0, A).
TEST_F(SubstRun, SourceAcPartsFromMagnitudeAndPhase) {
  ASSERT_TRUE(Run("* v\n.PARAM A=3 PH=90 VDC=1.5\nV1 1 0 DC {VDC} AC {A} {PH}\nR1 1 0 1k\n.END\n"));
  auto* v = Device<SourceRec>('v');
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->dc.value, 1.5);
  EXPECT_NEAR(v->acReal, 0, 1e-15);
  EXPECT_DOUBLE_EQ(v->acImag, 3);
  SweepTo("PH", 180);
  SubstDevices();
  EXPECT_DOUBLE_EQ(v->acReal, -3);
  EXPECT_NEAR(v->acImag, 0, 1e-15);
}

// Transient function parameters written as expressions.
TEST_F(SubstRun, SourceTransientParameters) {
  ASSERT_TRUE(Run("* v\n.PARAM AMP=2 FR=1k\nV1 1 0 SIN(0 {AMP} {FR})\nR1 1 0 1k\n.END\n"));
  auto* v = Device<SourceRec>('v');
  ASSERT_NE(v, nullptr);
  double* values = SourceTranValues(v);
  ASSERT_NE(values, nullptr);
  EXPECT_EQ(values[1], 2);
  EXPECT_EQ(values[2], 1000);
  SweepTo("AMP", 5);
  SubstDevices();
  EXPECT_EQ(values[1], 5);
}

// IC V(1)={VV}: the value and its kept copy, after reading and at each point.
TEST_F(SubstRun, IcEntryFollowsItsParameter) {
  ASSERT_TRUE(Run("* ic\n.PARAM VV=2.5\n.IC V(1)={VV}\n.NODESET V(2)={VV*2}\n"
                  "R1 1 2 1k\nC1 2 0 1u\nV1 1 0 1\n.END\n"));
  ASSERT_NE(gIcLists.ic, nullptr);
  const IcEntry& e = gIcLists.ic->Entries()[0];
  EXPECT_EQ(e.value, 2.5);
  EXPECT_EQ(e.savedValue, 2.5);
  ASSERT_NE(gIcLists.nodeset, nullptr);
  EXPECT_EQ(gIcLists.nodeset->Entries()[0].value, 5);
  SweepTo("VV", 4);
  SubstIcLists(gIcLists.ic);
  EXPECT_EQ(e.value, 4);
  EXPECT_EQ(e.savedValue, 4);
}

// Device cells of several letters, a user function among them.
TEST_F(SubstRun, CellsOfOtherLettersAndUserFunctions) {
  ASSERT_TRUE(Run("* cells\n.FUNC SQ(x) {x*x}\n.PARAM C0=1u L0=2m\n"
                  "C1 1 0 {C0*2} IC={SQ(3)}\nL1 1 2 {L0}\nR1 2 0 1\nV1 1 0 1\n.END\n"));
  auto* c = Device<CapacitorRec>('c');
  ASSERT_NE(c, nullptr);
  EXPECT_DOUBLE_EQ(c->capacitance.value, 2e-6);
  EXPECT_DOUBLE_EQ(c->ic.value, 9);
  auto* l = Device<InductorRec>('l');
  ASSERT_NE(l, nullptr);
  EXPECT_DOUBLE_EQ(l->inductance.value, 2e-3);
}

}  // namespace

// Models: until the model statements bring their type table, a model record
// found on a list is reported as having no description; N, O and X are
// skipped by EvalModelParams.
TEST(SubstModels, NoDescriptionWithoutTheModelTable) {
  kstv::testing::TestDir dir;
  dir.write("work/m.cir", "* m\n.END\n");
  ASSERT_EQ(RunSetup("m.cir", "m.out"), 0);
  std::string listing;
  ListingCaptureSet(&listing);
  EXPECT_EQ(SubstAllModels(), 0);  // no models at all
  int model = 0;
  EXPECT_EQ(EvalModelParams('X', &model), 0);
  EXPECT_EQ(EvalModelParams('D', &model), 1);
  EXPECT_NE(listing.find("INTERNAL ERROR -- Can't find model descr 68"), std::string::npos)
      << listing;
  ListingCaptureSet(nullptr);
  RunTeardown();
}

}  // namespace expression_updates_test
}  // namespace
