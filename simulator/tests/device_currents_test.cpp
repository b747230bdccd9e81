// Device currents for output: the real and AC routines called on the
// devices of whole jobs at the points the analyses hand to the output.
//
// How expected values were obtained: every current is compared with a
// current the solution gives independently, mostly the voltage over a sense
// resistor in series with the terminal divided by its resistance (Ohm's law
// and KCL), or with an analytic value (C dV/dt on a ramp, jwC V); only the
// transistor's "stored values" check reads the load's own fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <functional>
#include <string>
#include <strings.h>
#include <vector>

#include "simulator/devices/bjt.h"
#include "simulator/devices/device_kind.h"
#include "simulator/output/output_points.h"
#include "simulator/output/device_currents.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/load.h"
#include "simulator/reader/device_lines.h"
#include "simulator/tests/ac_job.h"

namespace {
namespace device_currents_test {

using cplx = std::complex<double>;

class CurrentJob;
CurrentJob* gJob = nullptr;

class CurrentJob : public actest::AcJob {
 protected:
  void SetUp() override {
    AcJob::SetUp();
    gJob = this;
    gOutputObserver.point = [](int kind, double x) {
      actest::OnPoint(kind, x);
      if (gJob != nullptr && gJob->atPoint) gJob->atPoint(kind, x);
    };
  }
  void TearDown() override {
    gJob = nullptr;
    AcJob::TearDown();
  }

  // Runs the lines through a job; at every point fn(kind, x) runs while the
  // solution and the devices are alive.
  void Run(const std::vector<std::string>& lines, std::function<void(int, double)> fn) {
    atPoint = std::move(fn);
    points_ = 0;
    const int result = Analyze(lines);
    atPoint = nullptr;
    ASSERT_EQ(result, 0) << listing_;
  }

  static DeviceRec* Dev(const char* name) {
    for (DeviceRec* d = GetHeads(name[0]); d != nullptr; d = d->link)
      if (strcasecmp(d->name, name) == 0) return d;
    ADD_FAILURE() << "no device " << name;
    return nullptr;
  }
  static double V(const char* node) { return Voltage(actest::NodeNumber(node)); }
  static cplx Vc(const char* node) {
    const int k = actest::NodeNumber(node);
    return {Voltage(k), VoltageI(k)};
  }
  static cplx Ac2(int letter, const char* name, double omega) {
    double out[2];
    AcI2Term(out, letter, Dev(name), omega);
    return {out[0], out[1]};
  }
  static cplx AcSemi(const char* name, int terminal, double omega) {
    double out[2];
    AcISemi(out, 0, Dev(name), terminal, omega);
    return {out[0], out[1]};
  }

  std::function<void(int, double)> atPoint;
  int points_ = 0;
};

// Relative closeness with an absolute floor.
::testing::AssertionResult Close(double got, double want, double rel, double floor = 1e-12) {
  if (std::fabs(got - want) <= rel * std::fabs(want) + floor) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << got << " vs " << want;
}
::testing::AssertionResult Close(cplx got, cplx want, double rel, double floor = 1e-15) {
  if (std::abs(got - want) <= rel * std::abs(want) + floor) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << got << " vs " << want;
}

// --- two-terminal devices and sources ---------------------------------------------------------------

TEST_F(CurrentJob, ResistorAndVoltageSourceAtFiveVolts) {
  Run({"V1 1 0 5", "R1 1 0 1k", ".DC V1 0 5 5"}, [&](int kind, double x) {
    if (kind != OUTPUT_DC_SWEEP || x != 5.0) return;
    ++points_;
    DeviceRec* r1 = Dev("R1");
    EXPECT_NEAR(I2Term('R', r1), 0.005, 1e-12);
    EXPECT_NEAR(I2Term(0, r1), 0.005, 1e-12);
    EXPECT_NEAR(DeviceCurrent('r', r1, 1, kind), 0.005, 1e-12);
    EXPECT_NEAR(DeviceCurrent(0, r1, 2, kind), -0.005, 1e-12);
    // The source's branch current flows into its + node from the circuit.
    EXPECT_NEAR(I2Term(0, Dev("V1")), -0.005, 1e-12);
    EXPECT_NEAR(DeviceCurrent(0, Dev("V1"), 2, kind), 0.005, 1e-12);
  });
  EXPECT_EQ(points_, 1);
}

TEST_F(CurrentJob, InductorCurrentSourceAndControlledSources) {
  // Each output is loaded by a resistor, whose current (by Ohm's law) the
  // source current must equal: a voltage-output source (E, H) carries
  // -V(out)/R from its + node, a current source (F, G, I) drives +V(out)/R
  // into its - node.
  Run({"V1 1 0 5", "R1 1 0 1k", "V2 2 0 1", "R2 2 3 1k", "L1 3 0 1m", "I1 0 10 2m", "R10 10 0 1k",
       "E1 4 0 1 0 2", "R4 4 0 1k", "H1 5 0 V1 100", "R5 5 0 1k", "F1 0 6 V1 2", "R6 6 0 1k",
       "G1 0 7 1 0 1m", "R7 7 0 1k", "G2 0 8 POLY(1) 1 0 0 1m 1m", "R8 8 0 10", "G3 0 9 VALUE={V(1)*2m}",
       "R9 9 0 10", "V3 11 0 2", "R11 11 12 1k", "D1 12 0 DM", ".MODEL DM D(RS=10 CJO=1p)", ".DC V1 0 5 5"},
      [&](int kind, double x) {
        if (kind != OUTPUT_DC_SWEEP || x != 5.0) return;
        ++points_;
        // The diode's stored current is that of its series resistor (within
        // the iteration's tolerance).
        EXPECT_TRUE(Close(I2Term(0, Dev("D1")), (V("11") - V("12")) / 1e3, 1e-3));
        EXPECT_GT(I2Term(0, Dev("D1")), 1e-4);
        EXPECT_TRUE(Close(I2Term(0, Dev("L1")), 1e-3, 1e-9));
        EXPECT_TRUE(Close(I2Term(0, Dev("I1")), 2e-3, 1e-12));
        EXPECT_TRUE(Close(V("10"), 2.0, 1e-9));
        struct Case {
          const char* name;
          const char* node;
          double r;
          double sign;
          double want;  // the current worked out from the gains
        };
        const Case cases[] = {
            {"E1", "4", 1e3, -1, -10.0 / 1e3},        // 2 * 5 V over 1k
            {"H1", "5", 1e3, -1, 100 * 5e-3 / 1e3},   // 100 * I(V1) = -0.5 V over 1k
            {"F1", "6", 1e3, +1, 2 * -5e-3},          // 2 * I(V1)
            {"G1", "7", 1e3, +1, 5e-3},               // 1m * 5 V
            {"G2", "8", 10, +1, 1e-3 * 5 + 1e-3 * 25},// 1m V + 1m V^2
            {"G3", "9", 10, +1, 10e-3},               // 2m * 5 V
        };
        for (const Case& c : cases) {
          SCOPED_TRACE(c.name);
          const double i = IControl(0, Dev(c.name));
          EXPECT_TRUE(Close(i, c.sign * V(c.node) / c.r, 1e-6, 1e-12));
          EXPECT_TRUE(Close(i, c.want, 1e-6, 1e-12));
          EXPECT_EQ(I2Term(0, Dev(c.name)), i);
          EXPECT_EQ(DeviceCurrent(0, Dev(c.name), 1, kind), i);
          EXPECT_EQ(DeviceCurrent(0, Dev(c.name), 2, kind), -i);
        }
      });
  EXPECT_EQ(points_, 1);
}

TEST_F(CurrentJob, SwitchCurrentsMatchTheirLoads) {
  Run({"V1 1 0 5", "S1 1 2 1 0 SV", "R2 2 0 1k", "W1 1 3 VS SI", "VS 4 0 0", "I1 0 4 2m", "R3 3 0 1k",
       ".MODEL SV VSWITCH(RON=1 ROFF=1MEG VON=1 VOFF=0)", ".MODEL SI ISWITCH(RON=1 ROFF=1MEG ION=1m IOFF=0)",
       ".DC V1 0 5 5"},
      [&](int kind, double x) {
        if (kind != OUTPUT_DC_SWEEP || x != 5.0) return;
        ++points_;
        // Both switches are on (1 ohm) in series with 1k: 5 V / 1001 ohm.
        EXPECT_TRUE(Close(I2Term(0, Dev("S1")), V("2") / 1e3, 1e-9));
        EXPECT_TRUE(Close(I2Term(0, Dev("S1")), 5.0 / 1001, 1e-6));
        EXPECT_TRUE(Close(I2Term(0, Dev("W1")), V("3") / 1e3, 1e-9));
        EXPECT_TRUE(Close(DeviceCurrent(0, Dev("W1"), 2, kind), -5.0 / 1001, 1e-6));
      });
  EXPECT_EQ(points_, 1);
}

TEST_F(CurrentJob, CapacitorCurrentOnARamp) {
  // 1 V/ms over 1 uF: C dV/dt = 1 mA while the ramp rises, 0 after it;
  // the source delivers it (its branch current is -1 mA).
  int ramp = 0, flat = 0;
  Run({"V1 1 0 PWL(0 0 1m 1 2m 1)", "C1 1 0 1u", ".TRAN 20u 2m"}, [&](int kind, double t) {
    if (kind != OUTPUT_TRANSIENT) return;
    const double ic = DeviceCurrent(0, Dev("C1"), 1, kind);
    if (t > 0.05e-3 && t < 0.95e-3) {
      ++ramp;
      EXPECT_TRUE(Close(ic, 1e-3, 1e-6)) << t;
      EXPECT_TRUE(Close(I2Term(0, Dev("V1")), -1e-3, 1e-6)) << t;
      EXPECT_TRUE(Close(DeviceCurrent(0, Dev("C1"), 2, kind), -1e-3, 1e-6)) << t;
    } else if (t > 1.1e-3) {
      ++flat;
      EXPECT_NEAR(ic, 0.0, 1e-9) << t;
    }
  });
  EXPECT_GT(ramp, 5);
  EXPECT_GT(flat, 0);
}

// --- the bipolar transistor ---------------------------------------------------------------------------

// A transistor with sense resistors in series with its four terminals
// (collector RC 1k from vc, base RB from vb, emitter RE 100 from ve,
// substrate RS from vs); the terminal currents into the device are the
// currents of the resistors.
struct BjtFixture {
  const char* what;
  std::vector<std::string> lines;
  double rb, rs;      // base and substrate sense resistors, ohms
  double p;           // polarity
  bool outerCharges;  // charges between the base and the outer collector nodes (XCJC, XCJC2 below 1)
};

std::vector<BjtFixture> BjtFixtures() {
  return {
      {"NPN",
       {"VC vc 0 5", "RC vc c 1k", "VB vb 0 2", "RB vb b 100k", "VE ve 0 0", "RE ve e 100", "VS vs 0 -1",
        "RS vs 9 1k", "Q1 c b e 9 QN",
        ".MODEL QN NPN(BF=100 IS=1e-15 RB=20 RC=5 RE=1 CJE=2p CJC=1p XCJC=0.6 CJS=1p TF=0.2n ISS=1e-14 VAF=50)"},
       1e5, 1e3, 1, true},
      {"PNP",
       {"VC vc 0 -5", "RC vc c 1k", "VB vb 0 -2", "RB vb b 100k", "VE ve 0 0", "RE ve e 100", "VS vs 0 1",
        "RS vs 9 1k", "Q1 c b e 9 QP", ".MODEL QP PNP(BF=80 IS=1e-15 CJE=2p CJC=1p CJS=1p TF=0.3n ISS=1e-14)"},
       1e5, 1e3, -1, false},
      {"LPNP",
       // The substrate 1.2 V above the base forward-biases the substrate
       // diode, which a lateral device has between base and substrate.
       {"VC vc 0 0", "RC vc c 1k", "VB vb 0 3.5", "RB vb b 10k", "VE ve 0 5", "RE ve e 100", "VS vs 0 5",
        "RS vs 9 10k", "Q1 c b e 9 QL",
        ".MODEL QL LPNP(BF=50 IS=1e-15 RB=10 RC=2 CJE=1p CJC=1p CJS=2p ISS=1e-15 XCJC2=0.5)"},
       1e4, 1e4, -1, true},
  };
}

class BjtCurrentJob : public CurrentJob {
 protected:
  // Terminal currents into the device by the sense resistors.
  template <typename T, typename F>
  static void SensedBy(const BjtFixture& f, F v, T i[4]) {
    i[0] = (v("vc") - v("c")) / 1e3;
    i[1] = (v("vb") - v("b")) / f.rb;
    i[2] = (v("ve") - v("e")) / 100.0;
    i[3] = (v("vs") - v("9")) / f.rs;
  }
  static void Sensed(const BjtFixture& f, double i[4]) { SensedBy(f, V, i); }
  static void SensedAc(const BjtFixture& f, cplx i[4]) { SensedBy(f, Vc, i); }
};

TEST_F(BjtCurrentJob, TerminalCurrentsAtTheBiasPointSumToZeroAndMatchTheCircuit) {
  for (const BjtFixture& f : BjtFixtures()) {
    SCOPED_TRACE(f.what);
    std::vector<std::string> lines = f.lines;
    // A sweep of a source outside the transistor's circuit: its second
    // point is the bias point.
    lines.push_back("VD d 0 0");
    lines.push_back("RD d 0 1");
    lines.push_back(".DC VD 0 1 1");
    Run(lines, [&](int kind, double x) {
      if (kind != OUTPUT_DC_SWEEP || x == 0.0) return;
      ++points_;
      DeviceRec* q = Dev("Q1");
      const auto* d = reinterpret_cast<const BjtDevice*>(q);
      double got[4], want[4];
      Sensed(f, want);
      double sum = 0;
      for (int t = 1; t <= 4; ++t) {
        got[t - 1] = DeviceCurrent(0, q, t, kind);
        EXPECT_EQ(ISemi('Q', q, t, kind), got[t - 1]);
        sum += got[t - 1];
        EXPECT_TRUE(Close(got[t - 1], want[t - 1], 2e-3, 1e-9)) << "terminal " << t;
      }
      EXPECT_NEAR(sum, 0.0, 1e-15);
      // The collector and base currents are the stored ones, with the
      // substrate junction's current on the side it meets.
      const bool lateral = BjtWork(d->model)->lateral != 0;
      EXPECT_DOUBLE_EQ(got[0], f.p * (d->cc - (lateral ? 0.0 : d->csub)));
      EXPECT_DOUBLE_EQ(got[1], f.p * (d->cb + (lateral ? d->csub : 0.0)));
      if (lateral) {
        EXPECT_GT(std::fabs(want[3]), 1e-6);  // the substrate diode really conducts
      }
      // Polarity: the collector current of a working transistor flows in
      // at the collector of an NPN and out of a PNP's.
      EXPECT_GT(f.p * got[0], 1e-5);
    });
    EXPECT_EQ(points_, 1);
  }
}

TEST_F(BjtCurrentJob, TerminalCurrentsInATransientIncludeTheChargeCurrents) {
  // A fast sine on the collector supply makes the base-collector
  // capacitances carry several times the base's own current; the sense
  // resistors still give the terminal currents.
  for (const BjtFixture& f : BjtFixtures()) {
    SCOPED_TRACE(f.what);
    std::vector<std::string> lines = f.lines;
    for (std::string& l : lines)
      if (l.rfind("VC ", 0) == 0) l += " SIN(" + l.substr(l.rfind(' ') + 1) + " 1 20MEG)";
    lines.push_back(".TRAN 1n 100n 0 0.5n");
    int checked = 0;
    double largestCharge = 0;
    Run(lines, [&](int kind, double tt) {
      if (kind != OUTPUT_TRANSIENT || tt < 20e-9) return;
      DeviceRec* q = Dev("Q1");
      double want[4];
      Sensed(f, want);
      double sum = 0;
      // The stored base current already holds the base-emitter and inner
      // base-collector charge currents; what the sensed current has beyond
      // it (and the substrate current of a lateral device) is the charge
      // current of the outer base-collector parts.
      const auto* d = reinterpret_cast<const BjtDevice*>(q);
      const double stored = f.p * (d->cb + (BjtWork(d->model)->lateral ? d->csub : 0.0));
      // The load's currents are those of its last iteration, which the
      // solution meets within the iteration's tolerance of the largest
      // current.
      const double largest = std::max({std::fabs(want[0]), std::fabs(want[1]), std::fabs(want[2])});
      for (int t = 1; t <= 4; ++t) {
        const double i = DeviceCurrent(0, q, t, kind);
        sum += i;
        EXPECT_TRUE(Close(i, want[t - 1], 0.0, 3e-3 * largest)) << "terminal " << t << " at " << tt;
      }
      largestCharge = std::max(largestCharge, std::fabs(want[1] - stored) / (3e-3 * largest));
      EXPECT_NEAR(sum, 0.0, 1e-15);
      ++checked;
    });
    EXPECT_GT(checked, 20);
    // Those charge currents are well beyond the tolerance: leaving them
    // out would fail the check above.
    if (f.outerCharges) {
      EXPECT_GT(largestCharge, 2.0);
    }
  }
}

TEST_F(BjtCurrentJob, AcTerminalCurrentsMatchTheSenseResistors) {
  for (const BjtFixture& f : BjtFixtures()) {
    SCOPED_TRACE(f.what);
    std::vector<std::string> lines = f.lines;
    for (std::string& l : lines)
      if (l.rfind("VB ", 0) == 0) l += " AC 1";
    lines.push_back(".AC DEC 2 1k 1G");
    int checked = 0;
    rec_.atAcPoint = [&](double freq) {
      const double omega = 2 * M_PI * freq;
      cplx want[4];
      SensedAc(f, want);
      cplx sum = 0;
      for (int t = 1; t <= 4; ++t) {
        const cplx i = AcSemi("Q1", t, omega);
        sum += i;
        const double scale = std::abs(want[0]) + std::abs(want[1]) + std::abs(want[2]);
        EXPECT_TRUE(Close(i, want[t - 1], 1e-6, 1e-9 * scale)) << "terminal " << t << " at " << freq;
      }
      EXPECT_LT(std::abs(sum), 1e-15);
      ++checked;
    };
    Run(lines, nullptr);
    rec_.atAcPoint = nullptr;
    EXPECT_GT(checked, 10);
  }
}

// --- AC of the two-terminal devices -------------------------------------------------------------------

TEST_F(CurrentJob, AcCurrentsOfResistorCapacitorInductorAndSources) {
  int checked = 0;
  rec_.atAcPoint = [&](double freq) {
    const double w = 2 * M_PI * freq;
    const cplx j(0, 1);
    // R1 carries what flows into the C1 || (L1 + R2) node.
    EXPECT_TRUE(Close(Ac2(0, "R1", w), (Vc("in") - Vc("a")) / 1e3, 1e-12));
    EXPECT_TRUE(Close(Ac2('C', "C1", w), j * w * 1e-6 * Vc("a"), 1e-12));
    EXPECT_TRUE(Close(Ac2(0, "L1", w), Vc("b") / 10.0, 1e-9));
    EXPECT_TRUE(Close(Ac2(0, "R1", w), Ac2(0, "C1", w) + Ac2(0, "L1", w), 1e-9));
    EXPECT_TRUE(Close(Ac2(0, "V1", w), -Ac2(0, "R1", w), 1e-9));
    EXPECT_TRUE(Close(Ac2(0, "I1", w), cplx(0, 1e-3), 1e-12));  // AC 1m 90
    EXPECT_TRUE(Close(Ac2(0, "E1", w), -Vc("e") / 1e3, 1e-9));
    // F and G have no AC current of their own.
    EXPECT_EQ(Ac2(0, "G1", w), cplx(0, 0));
    // The diode's small-signal current is that of its sense resistor.
    EXPECT_TRUE(Close(Ac2(0, "D1", w), (Vc("dd") - Vc("d1")) / 100.0, 1e-9));
    ++checked;
  };
  Run({"V1 in 0 AC 1", "R1 in a 1k", "C1 a 0 1u", "L1 a b 1m", "R2 b 0 10", "I1 0 i AC 1m 90", "RI i 0 1",
       "E1 e 0 a 0 3", "RE e 0 1k", "G1 0 g a 0 1m", "RG g 0 1", "VD dd 0 DC 1 AC 1", "RD dd d1 100",
       "D1 d1 0 DM", ".MODEL DM D(RS=10 CJO=100p TT=10n)", ".AC DEC 3 10 100MEG"},
      nullptr);
  rec_.atAcPoint = nullptr;
  EXPECT_GT(checked, 10);
}

TEST_F(BjtCurrentJob, TheCacheAnswersTheSameDeviceAndOmegaUntilFresh) {
  const BjtFixture f = BjtFixtures()[0];
  std::vector<std::string> lines = f.lines;
  lines[2] += " AC 1";
  lines.push_back(".AC LIN 1 1MEG 1MEG");
  int checked = 0;
  rec_.atAcPoint = [&](double freq) {
    const double w = 2 * M_PI * freq;
    const DeviceRec* q = Dev("Q1");
    double first[2], again[2], moved[2];
    AcTerminalCurrent(first, 'Q', q, w, 'B', 1);
    // Move the base voltage under the cache: without fresh the answer stays.
    const int b = actest::NodeNumber("b");
    const double saved = PrevSolution[b];
    PrevSolution[b] += 1.0;
    AcTerminalCurrent(again, 'Q', q, w, 'B', 0);
    EXPECT_EQ(again[0], first[0]);
    EXPECT_EQ(again[1], first[1]);
    AcTerminalCurrent(again, 'Q', q, w, 'b', 0);  // terminal letters in either case
    EXPECT_EQ(again[0], first[0]);
    AcTerminalCurrent(moved, 'Q', q, w, 'B', 1);
    EXPECT_NE(moved[0], first[0]);
    AcTerminalCurrent(moved, 'Q', q, 2 * w, 'B', 0);  // another omega recomputes as well
    double fresh[2];
    AcTerminalCurrent(fresh, 'Q', q, 2 * w, 'B', 1);
    EXPECT_EQ(moved[0], fresh[0]);
    PrevSolution[b] = saved;
    ++checked;
  };
  Run(lines, nullptr);
  rec_.atAcPoint = nullptr;
  EXPECT_EQ(checked, 1);
}

// --- the rows of the other semiconductor kinds ---------------------------------------------------------

struct FakeRowCalls {
  int ac = 0;
  double scale = 1.0;
} gFake;

double FakeReal(const DeviceRec*, int terminal, int analysisKind) { return 10.0 * terminal + analysisKind; }
void FakeAc(const DeviceRec*, double omega, double out[4][2]) {
  ++gFake.ac;
  for (int t = 0; t < 4; ++t) {
    out[t][0] = gFake.scale * (t + 1);
    out[t][1] = omega;
  }
}

// The tests substitute entries of the rows of J, M and O in the device
// table and put the rows back afterwards.
class SemiRows : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int l : {'J', 'M', 'O'}) saved_.push_back(*DeviceKindOf(l));
    gFake = FakeRowCalls();
  }
  void TearDown() override {
    int k = 0;
    for (int l : {'J', 'M', 'O'}) *DeviceKindOf(l) = saved_[k++];
  }
  std::vector<DeviceKind> saved_;
};

TEST_F(SemiRows, LettersWithoutARowGiveZeroAndRowsAreAskedWithTheirTerminal) {
  DeviceKind* j = DeviceKindOf('j');  // either case
  ASSERT_EQ(j, DeviceKindOf('J'));
  j->acTerminalCurrents = HasNoAcTerminalCurrents;
  j->acTerminals = "";
  j->acClosing = 0;
  char name[] = "X1.XA.j5";
  DeviceRec dev{nullptr, name, nullptr};
  double out[2] = {7, 7};
  AcISemi(out, 0, &dev, 1, 1.0);
  EXPECT_EQ(out[0], 0.0);
  EXPECT_EQ(out[1], 0.0);

  j->terminalCurrent = FakeReal;
  j->acTerminalCurrents = FakeAc;
  // The letter comes from the name behind the last hierarchy dot.
  EXPECT_EQ(DeviceCurrent(0, &dev, 3, OUTPUT_DC_SWEEP), 31.0);
  EXPECT_EQ(ISemi('J', &dev, 2, OUTPUT_TRANSIENT), 22.0);

  // O: terminal 1 through its two-terminal entry (asked by I2Term without
  // an analysis kind), terminal 2 through ISemi (the state number).
  DeviceKind* o = DeviceKindOf('O');
  o->twoTerminalCurrent = [](const DeviceRec* d) { return FakeReal(d, 1, -1); };
  o->terminalCurrent = FakeReal;
  char oname[] = "O1";
  DeviceRec o1{nullptr, oname, nullptr};
  EXPECT_EQ(DeviceCurrent(0, &o1, 1, OUTPUT_TRANSIENT), 9.0);
  EXPECT_EQ(DeviceCurrent(0, &o1, 2, OUTPUT_TRANSIENT), 22.0);
}

TEST_F(SemiRows, TheAcFamilyCachesOneEntryAndClosesTheSumOnTheSource) {
  DeviceKindOf('M')->acTerminalCurrents = FakeAc;
  char a[] = "M1", b[] = "M2";
  DeviceRec m1{nullptr, a, nullptr}, m2{nullptr, b, nullptr};
  double out[2];
  // The all-values order: terminal 1 fresh fills the entry for 2 to 4.
  AcISemi(out, 'M', &m1, 1, 5.0);
  EXPECT_EQ(gFake.ac, 1);
  EXPECT_EQ(out[0], 1.0);
  AcISemi(out, 'M', &m1, 2, 5.0);
  EXPECT_EQ(out[0], 2.0);
  AcISemi(out, 'M', &m1, 4, 5.0);
  EXPECT_EQ(out[0], 4.0);
  AcISemi(out, 'M', &m1, 3, 5.0);
  // Source = -(drain + gate + bulk), whatever the row gave.
  EXPECT_EQ(out[0], -(1.0 + 2.0 + 4.0));
  EXPECT_EQ(out[1], -15.0);
  EXPECT_EQ(gFake.ac, 1);
  // Twice the same device and omega without fresh: the cached value, even
  // when the row would now answer otherwise.
  gFake.scale = 10.0;
  AcTerminalCurrent(out, 'M', &m1, 5.0, 'G', 0);
  EXPECT_EQ(out[0], 2.0);
  EXPECT_EQ(gFake.ac, 1);
  AcTerminalCurrent(out, 'M', &m1, 5.0, 'G', 1);
  EXPECT_EQ(out[0], 20.0);
  AcTerminalCurrent(out, 'M', &m2, 5.0, 'G', 0);  // another device
  AcTerminalCurrent(out, 'M', &m2, 6.0, 'G', 0);  // another omega
  EXPECT_EQ(gFake.ac, 4);
  AcTerminalCurrent(out, 'M', &m2, 6.0, 'X', 0);  // no such terminal
  EXPECT_EQ(out[0], 0.0);
  EXPECT_EQ(gFake.ac, 4);
}

// --- internal errors ---------------------------------------------------------------------------------

TEST_F(CurrentJob, ALetterOutsideARoutinesTableAbortsTheRun) {
  struct Case {
    std::function<void()> call;
    const char* text;
  };
  const Case cases[] = {
      {[] { IControl(0, Dev("R1")); }, "INTERNAL ERROR -- IControl: invalid devtype 'R' (HEX 52)"},
      {[] { I2Term('Q', Dev("R1")); }, "INTERNAL ERROR -- I2Term: invalid devtype 'Q' (HEX 51)"},
      {[] { ISemi('x', Dev("R1"), 1, OUTPUT_DC_SWEEP); }, "INTERNAL ERROR -- ISemi: invalid devtype 'X' (HEX 58)"},
      {[] { DeviceCurrent('K', Dev("R1"), 1, OUTPUT_DC_SWEEP); },
       "INTERNAL ERROR -- ISemi: invalid devtype 'K' (HEX 4b)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    aborted_ = false;
    atPoint = [&](int kind, double) {
      if (kind == OUTPUT_DC_SWEEP) c.call();
    };
    EXPECT_EQ(Analyze({"V1 1 0 5", "R1 1 0 1k", ".DC V1 0 5 5"}), -1);
    atPoint = nullptr;
    EXPECT_TRUE(aborted_);
    EXPECT_TRUE(Has(c.text)) << listing_;
    bool item = false;
    for (const MsgItemRecord& m : MsgItemsSent())
      if (m.text.find(c.text + std::strlen("INTERNAL ERROR -- ")) != std::string::npos) {
        item = true;
        EXPECT_NE(m.module.find("device_currents"), std::string::npos) << m.module;
      }
    EXPECT_TRUE(item);
  }
}

}  // namespace device_currents_test
}  // namespace
