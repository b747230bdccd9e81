// DC sensitivity through whole jobs (RunOneCircuit): the .SENS request read
// from the circuit, the bias point, then the "DC SENSITIVITY ANALYSIS"
// section of the listing.
//
// Expected values are worked out by hand from the circuits (noted at each
// case) and written as the listing writes them: E notation with three
// digits after the point, right-aligned in eleven columns. One netlist with
// a diode is also compared with ngspice's DC sensitivity analysis. The
// bipolar transistor's rows are compared with central differences of whole
// runs with each model parameter moved by one percent (ngspice 39 stops
// with a segmentation fault on .sens of a circuit with a transistor).
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/testing/textmatch.h"
#include "simulator/program/job_statistics.h"
#include "simulator/program/interrupts.h"
#include "simulator/analyses/sequencing.h"
#include "simulator/program/run_record.h"
#include "simulator/output/output_points.h"
#include "simulator/devices/load.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/tests/circuit_run.h"
#include "simulator/tests/ngspice_support.h"

namespace {
namespace sensitivity_test {

class SensitivityJob : public AnalysisJobTest {
 protected:
  int Analyze(const std::string& text) { return RunJob(text); }
  // The rows of the section: name -> (value, sensitivity, normalised).
  std::map<std::string, std::vector<double>> Rows() const {
    static const char* const row = R"(\n {10}(\S+) +(-?[0-9.]+E[-+][0-9]+) +(-?[0-9.]+E[-+][0-9]+) +(-?[0-9.]+E[-+][0-9]+)(?=\n))";
    std::map<std::string, std::vector<double>> rows;
    const size_t at = listing_.find("DC SENSITIVITY ANALYSIS");
    if (at == std::string::npos) return rows;
    const std::string part = listing_.substr(at);
    for (const std::vector<std::string>& m : kstv::testing::AllMatches(part, row))
      rows[m[1]] = {std::stod(m[2]), std::stod(m[3]), std::stod(m[4])};
    return rows;
  }
};

std::string Row(const char* name, const char* value, const char* s, const char* n) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "          %-8s    %11s     %11s     %11s\n", name, value, s, n);
  return buffer;
}

const char kHeading[] =
    "         ELEMENT         ELEMENT         ELEMENT       NORMALIZED\n"
    "          NAME            VALUE       SENSITIVITY     SENSITIVITY\n";

TEST_F(SensitivityJob, DividerVoltageAndCurrentOutputs) {
  // V(2) = V1 R2 / (R1 + R2) = 5 V with V1 = 10, R1 = R2 = 1k:
  //   dV(2)/dR1 = -V1 R2 / (R1 + R2)^2 = -2.5e-3, normalised x 1k x 0.01;
  //   dV(2)/dR2 = +V1 R1 / (R1 + R2)^2 = +2.5e-3; dV(2)/dV1 = 1/2,
  //   normalised 10 x 0.5 x 0.01 = 5e-2.
  // I(V1) = -V1 / (R1 + R2) = -5 mA (a source delivering power carries a
  //   negative current): dI/dR = V1 / (R1 + R2)^2 = 2.5e-6 for either
  //   resistor, dI/dV1 = -1 / 2k = -5e-4, normalised -5e-5.
  ASSERT_EQ(Analyze("divider\nV1 1 0 DC 10\nR1 1 2 1k\nR2 2 0 1k\n.SENS V(2) I(V1)\n.END\n"), 0) << listing_;
  const std::string voltage = std::string("DC SENSITIVITIES OF OUTPUT V(2)\n\n") + kHeading +
                              "                                      (VOLTS/UNIT) (VOLTS/PERCENT)\n\n" +
                              Row("R1", "1.000E+03", "-2.500E-03", "-2.500E-02") +
                              Row("R2", "1.000E+03", "2.500E-03", "2.500E-02") +
                              Row("V1", "1.000E+01", "5.000E-01", "5.000E-02");
  const std::string current = std::string("\n\nDC SENSITIVITIES OF OUTPUT I(V1)\n\n") + kHeading +
                              "                                      (AMPS/UNIT)  (AMPS/PERCENT)\n\n" +
                              Row("R1", "1.000E+03", "2.500E-06", "2.500E-05") +
                              Row("R2", "1.000E+03", "2.500E-06", "2.500E-05") +
                              Row("V1", "1.000E+01", "-5.000E-04", "-5.000E-05");
  const size_t section = listing_.find("DC SENSITIVITY ANALYSIS");
  ASSERT_NE(section, std::string::npos) << listing_;
  const size_t v = listing_.find(voltage);
  const size_t i = listing_.find(current);
  ASSERT_NE(v, std::string::npos) << listing_;
  ASSERT_NE(i, std::string::npos) << listing_;
  // The bias point first, then the outputs in the order written, each
  // table whole, then the closing banner.
  EXPECT_LT(listing_.find("SMALL SIGNAL BIAS SOLUTION"), section);
  EXPECT_LT(section, v);
  EXPECT_EQ(v + voltage.size(), i);
  EXPECT_LT(i, listing_.find("JOB CONCLUDED"));
}

TEST_F(SensitivityJob, ElementRowsOfEveryKind) {
  struct Case {
    const char* what;
    const char* circuit;  // without the title and .END
    const char* name;
    std::vector<double> want;  // value, sensitivity, normalised (by hand)
  };
  const std::vector<Case> cases = {
      // 1 mA into node 1 of 2k: V(1) = 2 V; dV/dR1 = I = 1e-3 (x 2k x 0.01
      // = 2e-2); dV/dI1 = R1 = 2000 (x 1e-3 x 0.01 = 2e-2).
      {"current source", "I1 0 1 DC 1m\nR1 1 0 2k\n.SENS V(1)\n", "I1", {1e-3, 2000, 2e-2}},
      {"resistor fed by a current source", "I1 0 1 DC 1m\nR1 1 0 2k\n.SENS V(1)\n", "R1", {2000, 1e-3, 2e-2}},
      // A balanced bridge: R5 between the two mid-points carries no bias
      // current, so the output does not move with it.
      {"resistor without bias current",
       "V1 1 0 DC 10\nR1 1 2 1k\nR2 2 0 1k\nR3 1 3 1k\nR4 3 0 1k\nR5 2 3 1k\n.SENS V(2)\n", "R5", {1000, 0, 0}},
      // V(2,3) across two dividers of 1k/1k and 1k/3k from 10 V: V(2,3) =
      // 5 - 7.5; dV(2,3)/dR4 = -dV(3)/dR4 = -V1 R3 / (R3 + R4)^2 = -6.25e-4,
      // normalised x 3k x 0.01 = -1.875e-2.
      {"differential output", "V1 1 0 DC 10\nR1 1 2 1k\nR2 2 0 1k\nR3 1 3 1k\nR4 3 0 3k\n.SENS V(2,3)\n", "R4",
       {3000, -6.25e-4, -1.875e-2}},
      // A diode without RS: the series-resistance row is all zeros.
      {"diode without series resistance", "V1 1 0 DC 5\nR1 1 2 1k\nD1 2 0 DM\n.MODEL DM D(IS=1e-14)\n.SENS V(2)\n",
       "RS", {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Analyze(std::string("sens\n") + c.circuit + ".END\n"), 0) << listing_;
    const auto rows = Rows();
    const auto it = rows.find(c.name);
    ASSERT_NE(it, rows.end()) << listing_;
    ASSERT_EQ(it->second.size(), 3u);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(it->second[k], c.want[k], 6e-4 * std::fabs(c.want[k]) + 1e-30) << k;
    Finish();
  }
}

TEST_F(SensitivityJob, DiodeLayoutAndAbsenceWithoutRequest) {
  ASSERT_EQ(Analyze("sens\nV1 1 0 DC 5\nR1 1 2 1k\nD1 2 0 DM\n.MODEL DM D(IS=1e-14)\n.SENS V(2)\n.END\n"), 0)
      << listing_;
  EXPECT_NE(listing_.find("\nD1\nSERIES RESISTANCE\n" + Row("RS", "0.000E+00", "0.000E+00", "0.000E+00") +
                          "INTRINSIC PARAMETERS\n          IS      "),
            std::string::npos)
      << listing_;
  Finish();
  ASSERT_EQ(Analyze("divider\nV1 1 0 DC 10\nR1 1 2 1k\nR2 2 0 1k\n.OP\n.END\n"), 0) << listing_;
  EXPECT_NE(listing_.find("SMALL SIGNAL BIAS SOLUTION"), std::string::npos);
  EXPECT_EQ(listing_.find("DC SENSITIVITY ANALYSIS"), std::string::npos);
}

TEST_F(SensitivityJob, AgreesWithNgspice) {
  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  // A diode with series resistance between two resistive parts, fed by a
  // voltage and a current source. ngspice reports the absolute
  // sensitivities (per ohm, volt, ampere and per unit of IS, N); ours are
  // the same derivatives with respect to the same values.
  const std::string lines =
      "V1 1 0 DC 5\nR1 1 2 1k\nR2 2 0 2.2k\nI2 0 2 DC 1m\nD1 2 3 DM\nR3 3 0 1k\n.MODEL DM D(IS=1e-14 N=1.5 RS=10)\n";
  const std::string theirs = "ng\n" + lines + ".control\nset numdgt=12\nsens v(3)\nprint all\n.endc\n.end\n";
  kstv::testing::NgspiceRun run = kstv::testing::RunNgspiceText("ng.cir", theirs);
  ASSERT_TRUE(run.started);
  ASSERT_EQ(Analyze("ours\n" + lines + ".SENS V(3)\n.END\n"), 0) << listing_;
  const auto rows = Rows();
  struct Case {
    const char* ours;
    const char* theirs;
  };
  const std::vector<Case> cases = {{"R1", "r1"}, {"R2", "r2"}, {"R3", "r3"}, {"V1", "v1"},
                                   {"I2", "i2"}, {"IS", "d1:is"}, {"N", "d1:n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ours);
    const std::optional<double> want = kstv::testing::NgspiceValue(run.output, c.theirs);
    ASSERT_TRUE(want.has_value()) << run.output;
    const auto it = rows.find(c.ours);
    ASSERT_NE(it, rows.end()) << listing_;
    // Four significant digits in the listing; ngspice perturbs its values,
    // so allow a little more.
    EXPECT_NEAR(it->second[1], *want, 2e-3 * std::fabs(*want)) << listing_;
  }
  // ngspice gives no sensitivity to the diode's RS (it reports 0), so that
  // row is checked by hand: with I = V(3)/R3 = 1.8373 mA (our bias point,
  // which agrees with the rest above), rd = N kT/q / I = 0.038797/1.8373m =
  // 21.12 ohms, and the loop seen by RS is R1||R2 + RS + rd + R3 = 687.5 +
  // 10 + 21.12 + 1000 = 1718.6 ohms, dV(3)/dRS = -R3 I / 1718.6 = -1.069e-3.
  const auto rs = rows.find("RS");
  ASSERT_NE(rs, rows.end()) << listing_;
  EXPECT_NEAR(rs->second[1], -1.069e-3, 2e-3 * 1.069e-3) << listing_;
}

// --- bipolar transistors: central differences of whole runs ---------------------------------

// The voltage of one node at the single point of a DC sweep, read while the
// solution is alive.
const char* gProbeNode = nullptr;
double gProbed = 0.0;
void ProbePoint(int kind, double) {
  if (kind != OUTPUT_DC_SWEEP || PrevSolution == nullptr || gProbeNode == nullptr) return;
  STEntry* e = gSymtab.analog ? STFindName(gSymtab.analog, gProbeNode) : nullptr;
  if (e != nullptr) gProbed = PrevSolution[e->number];
}

struct BjtStage {
  const char* what;
  const char* polarity;  // "NPN" or "PNP"
  std::string lines;     // the circuit without the model
  std::vector<std::pair<std::string, double>> params;
};

std::string ModelLine(const BjtStage& c, const std::string& moved, double factor) {
  // Five parameters a line: a line holds at most 132 characters.
  std::string line = std::string(".MODEL QM ") + c.polarity + "(";
  int onLine = 0;
  for (const auto& [name, value] : c.params) {
    if (onLine++ == 5) {
      line += "\n+";
      onLine = 1;
    }
    char text[64];
    std::snprintf(text, sizeof text, " %s=%.12g", name.c_str(), name == moved ? value * factor : value);
    line += text;
  }
  return line + ")\n";
}

// Tight tolerances, so that the differences of whole runs carry five
// significant digits and more.
const char kTight[] = ".OPTIONS RELTOL=1e-7 VNTOL=1e-12 ABSTOL=1e-18\n";

// Every row of the transistor against (V(+1 %) - V(-1 %)) / 2 of whole runs
// with the parameter moved, which is the normalised sensitivity to within
// the second-order term: within 1 % of it, or of the largest row where a
// row is nearly 0 (a reverse-biased junction's parameters). The value
// column is the parameter itself (area 1). Seen: within 0.05 % for every
// row but NE and NC (0.6 %: the emission coefficient sits in an exponent
// of about 17, whose third-order term the +-1 % difference carries).
TEST_F(SensitivityJob, BipolarRowsMatchDifferencesOfWholeRuns) {
  const std::vector<std::pair<std::string, double>> npn = {
      {"IS", 1e-15}, {"BF", 120}, {"NF", 1}, {"VAF", 60}, {"IKF", 5e-3}, {"ISE", 5e-14}, {"NE", 1.6},
      {"BR", 4},     {"NR", 1},   {"VAR", 12}, {"IKR", 2e-3}, {"ISC", 1e-13}, {"NC", 1.8}, {"RB", 50},
      {"RE", 1},     {"RC", 10}};
  std::vector<std::pair<std::string, double>> nk = npn;
  nk.push_back({"NK", 0.6});
  const std::vector<BjtStage> stages = {
      {"NPN, forward active", "NPN", "VCC 1 0 DC 12\nR1 1 2 47k\nR2 2 0 10k\nRL 1 3 4.7k\nRX 4 0 1k\nQ1 3 2 4 QM\n",
       npn},
      {"NPN, saturated", "NPN", "VCC 1 0 DC 12\nR1 1 2 47k\nR2 2 0 10k\nRL 1 3 100k\nRX 4 0 1k\nQ1 3 2 4 QM\n", npn},
      {"NPN, high-injection exponent 0.6", "NPN",
       "VCC 1 0 DC 12\nR1 1 2 47k\nR2 2 0 10k\nRL 1 3 4.7k\nRX 4 0 1k\nQ1 3 2 4 QM\n", nk},
      {"PNP, forward active", "PNP",
       "VCC 1 0 DC -12\nR1 1 2 47k\nR2 2 0 10k\nRL 1 3 4.7k\nRX 4 0 1k\nQ1 3 2 4 QM\n", npn},
  };
  const char* rows[] = {"RB", "RC", "RE", "BF", "ISE", "BR", "ISC", "IS", "NE", "NC", "IKF", "IKR", "VAF", "VAR"};
  for (const BjtStage& c : stages) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Analyze(std::string("sens\n") + kTight + c.lines + ModelLine(c, "", 1) + ".SENS V(3)\n.END\n"), 0)
        << listing_;
    const auto got = Rows();
    ASSERT_NE(listing_.find("\nQ1\n          RB      "), std::string::npos) << listing_;
    Finish();

    gProbeNode = "3";
    gOutputObserver.point = ProbePoint;
    std::map<std::string, double> want;
    double largest = 0;
    for (const char* row : rows) {
      double v[2];
      for (int k = 0; k < 2; ++k) {
        gProbed = NAN;
        ASSERT_EQ(Analyze(std::string("moved\n") + kTight + c.lines + ModelLine(c, row, k == 0 ? 1.01 : 0.99) +
                          ".DC VCC LIST " + (c.polarity[0] == 'N' ? "12" : "-12") + "\n.END\n"),
                  0)
            << listing_;
        ASSERT_FALSE(std::isnan(gProbed)) << listing_;
        v[k] = gProbed;
        Finish();
      }
      want[row] = (v[0] - v[1]) / 2;
      largest = std::max(largest, std::fabs(want[row]));
    }
    gOutputObserver = OutputObserver();
    gProbeNode = nullptr;

    // Forward active, the B-C junction lies beyond -Vt in reverse: its
    // leakage current stands at -ISC there and no longer depends on NC.
    if (std::string(c.what).find("forward active") != std::string::npos) {
      ASSERT_NE(got.find("NC"), got.end());
      EXPECT_EQ(got.at("NC")[1], 0.0) << listing_;
    }
    for (const char* row : rows) {
      SCOPED_TRACE(row);
      const auto it = got.find(row);
      ASSERT_NE(it, got.end()) << listing_;
      double param = 0;
      for (const auto& [name, value] : c.params)
        if (name == row) param = value;
      EXPECT_NEAR(it->second[0], param, 6e-4 * param);
      EXPECT_NEAR(it->second[2], want[row], 1e-2 * std::fabs(want[row]) + 1e-4 * largest)
          << "sensitivity " << it->second[1];
    }
  }
}

// Rows of zeros for what a model leaves out: no resistances, no leakage
// currents, no knees, no Early voltages. BF, BR, IS, NE and NC remain.
TEST_F(SensitivityJob, BipolarRowsOfAbsentParametersAreZero) {
  ASSERT_EQ(Analyze("sens\nVCC 1 0 DC 5\nRB1 1 2 430k\nRL 1 3 1k\nQ7 3 2 0 QP\n.MODEL QP NPN(IS=1e-16 BF=80)\n"
                    ".SENS V(3)\n.END\n"),
            0)
      << listing_;
  const auto zeros = [](const char* name) { return Row(name, "0.000E+00", "0.000E+00", "0.000E+00"); };
  EXPECT_NE(listing_.find("\nQ7\n" + zeros("RB") + zeros("RC") + zeros("RE")), std::string::npos) << listing_;
  for (const char* name : {"ISE", "ISC", "IKF", "IKR", "VAF", "VAR"})
    EXPECT_NE(listing_.find(zeros(name)), std::string::npos) << name << "\n" << listing_;
  const auto rows = Rows();
  // BF: the collector current is BF IB with IB = (5 - 0.7)/430k fixed by
  // the base resistor, so V(3) falls by about 1 % of IC RL = 0.8 V per
  // percent: about -8E-3.
  ASSERT_NE(rows.find("BF"), rows.end());
  EXPECT_NEAR(rows.at("BF")[2], -0.008, 0.001) << listing_;
}

// Switches take the resistor rows with their present resistance, S before
// W: a closed S of 1 ohm and an open W of 1 Mohm in a divider.
TEST_F(SensitivityJob, SwitchesTakeTheResistorFormula) {
  // V(2) = 10 R2 / (R2 + S1 + W1): S1 = RON = 1 is closed (control 5 V > ON
  // 1 V), W1 = ROFF = 1e6 is open (no control current), R2 = 1e6.
  // dV(2)/dS1 = -10 R2 / (R2 + S1 + W1)^2 = -2.49999e-6 (normalised x 1 x
  // 0.01 = -2.5E-08); dV(2)/dW1 likewise, normalised x 1e6 x 0.01 =
  // -2.5E-02.
  ASSERT_EQ(Analyze("sens\nV1 1 0 DC 10\nS1 1 3 4 0 SM\nW1 3 2 VC WM\nR2 2 0 1MEG\nVS 4 0 DC 5\nVC 5 0 DC 0\n"
                    "RC 5 0 1k\n.MODEL SM VSWITCH(RON=1 ROFF=1e6 VON=1 VOFF=0)\n"
                    ".MODEL WM ISWITCH(RON=1 ROFF=1e6 ION=1m IOFF=0)\n.SENS V(2)\n.END\n"),
            0)
      << listing_;
  const std::string s = Row("S1", "1.000E+00", "-2.500E-06", "-2.500E-08");
  const std::string w = Row("W1", "1.000E+06", "-2.500E-06", "-2.500E-02");
  const size_t at = listing_.find(s);
  ASSERT_NE(at, std::string::npos) << listing_;
  EXPECT_EQ(listing_.find(w), at + s.size()) << listing_;
  EXPECT_LT(listing_.find(Row("R2", "1.000E+06", "2.500E-06", "2.500E-02")), at) << listing_;
}

}  // namespace sensitivity_test
}  // namespace
