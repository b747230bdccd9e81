// The small-signal transfer function through whole jobs (RunOneCircuit):
// the .TF request read from the circuit, the bias point, then the
// "SMALL-SIGNAL CHARACTERISTICS" section of the listing.
//
// Expected values are worked out by hand from the circuits (noted at each
// case) and printed as the listing prints them: E notation with three
// digits after the point, right-aligned in ten columns. One netlist is also
// compared with ngspice's transfer-function analysis.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "platform/testing/textmatch.h"
#include "simulator/program/job_statistics.h"
#include "simulator/program/interrupts.h"
#include "simulator/analyses/sequencing.h"
#include "simulator/program/run_record.h"
#include "simulator/tests/circuit_run.h"
#include "simulator/tests/ngspice_support.h"

namespace {
namespace transfer_function_test {

class TransferFunctionJob : public AnalysisJobTest {
 protected:
  int Analyze(const std::string& text) { return RunJob(text); }
  // The three figures of the section (gain, input and output resistance).
  std::vector<double> Figures() const {
    static const char* const figure = R"(\n {6}(?:INPUT RESISTANCE AT |OUTPUT RESISTANCE AT )?\S+ = +(-?[0-9.]+E[-+][0-9]+)\n)";
    std::vector<double> values;
    const size_t at = listing_.find("SMALL-SIGNAL CHARACTERISTICS");
    if (at == std::string::npos) return values;
    const std::string part = listing_.substr(at);
    for (const std::vector<std::string>& m : kstv::testing::AllMatches(part, figure)) {
      if (values.size() == 3) break;
      values.push_back(std::stod(m[1]));
    }
    return values;
  }
};

std::string Section(const std::string& out, const std::string& in, const char* gain, const char* rin,
                    const char* rout) {
  return "\n\n\n\n\n ****     SMALL-SIGNAL CHARACTERISTICS\n"
         "\n\n      " + out + "/" + in + " = " + gain + "\n"
         "\n      INPUT RESISTANCE AT " + in + " = " + rin + "\n"
         "\n      OUTPUT RESISTANCE AT " + out + " = " + rout + "\n";
}

TEST_F(TransferFunctionJob, DividerGainAndResistances) {
  // 1k over 1k from V1: V(2)/V1 = 1/2; V1 sees 1k + 1k = 2k; at node 2,
  // with V1 shorted, 1k || 1k = 500.
  ASSERT_EQ(Analyze("divider\nV1 1 0 DC 10\nR1 1 2 1k\nR2 2 0 1k\n.TF V(2) V1\n.END\n"), 0) << listing_;
  const std::string expected = Section("V(2)", "V1", " 5.000E-01", " 2.000E+03", " 5.000E+02");
  const size_t at = listing_.find(expected);
  ASSERT_NE(at, std::string::npos) << listing_;
  // After the bias point, before the closing banner.
  EXPECT_LT(listing_.find("SMALL SIGNAL BIAS SOLUTION"), at);
  EXPECT_LT(at, listing_.find("JOB CONCLUDED"));
}

TEST_F(TransferFunctionJob, OutputsAndInputsOfEveryForm) {
  struct Case {
    const char* what;
    const char* circuit;  // without the title and .END
    std::string section;  // worked out by hand
  };
  const std::vector<Case> cases = {
      // VX carries the current of the 1k + 3k string: 1 V / 4k = 250 uA
      // from its + to its - terminal. V1 sees 4k. VX, with V1 shorted, sees
      // the same loop: a unit VX drives -1/4k through itself, so 4k.
      {"current output", "V1 1 0 DC 1\nR1 1 2 1k\nVX 2 3 0\nR2 3 0 3k\n.TF I(VX) V1\n",
       Section("I(VX)", "V1", " 2.500E-04", " 4.000E+03", " 4.000E+03")},
      // 1 A into node 1 from I1: 1k || (2k + 2k) = 800 ohms at node 1, half
      // of it at node 2 (400 V per ampere). Node 2 sees 2k || (2k + 1k) = 1.2k.
      {"current input", "I1 0 1 DC 1m\nR1 1 0 1k\nR2 1 2 2k\nR3 2 0 2k\n.TF V(2) I1\n",
       Section("V(2)", "I1", " 4.000E+02", " 8.000E+02", " 1.200E+03")},
      // Two dividers from V1: V(2) = 1/2, V(3) = 3/4, so V(2,3) = -1/4. V1
      // sees 2k || 4k = 4k/3. Between 2 and 3: 500 + 750 = 1250.
      {"differential voltage output",
       "V1 1 0 DC 10\nR1 1 2 1k\nR2 2 0 1k\nR3 1 3 1k\nR4 3 0 3k\n.TF V(2,3) V1\n",
       Section("V(2,3)", "V1", "-2.500E-01", " 1.333E+03", " 1.250E+03")},
      // Ground written as the reference node: the same as V(2) alone.
      {"ground as reference", "V1 1 0 DC 10\nR1 1 2 1k\nR2 2 0 1k\n.TF V(2,0) V1\n",
       Section("V(2,0)", "V1", " 5.000E-01", " 2.000E+03", " 5.000E+02")},
      // A two-terminal device's voltage: R2's nodes, so the same as V(2).
      {"device voltage output", "V1 1 0 DC 10\nR1 1 2 1k\nR2 2 0 1k\n.TF V(R2) V1\n",
       Section("V(R2)", "V1", " 5.000E-01", " 2.000E+03", " 5.000E+02")},
      // V1 drives only a capacitor, open at DC: no current, so the input
      // resistance is the open-circuit 1e20, and node 2 does not follow V1.
      {"input source driving no current",
       "V1 1 0 DC 1\nC1 1 0 1u\nV2 3 0 DC 1\nR1 3 2 1k\nR2 2 0 1k\n.TF V(2) V1\n",
       Section("V(2)", "V1", " 0.000E+00", " 1.000E+20", " 5.000E+02")},
      // The output current is V1's own: -1 V / 2k (a source delivering
      // power carries a negative current); the output resistance is the
      // input resistance, 2k.
      {"output current through the input source", "V1 1 0 DC 1\nR1 1 2 1k\nR2 2 0 1k\n.TF I(V1) V1\n",
       Section("I(V1)", "V1", "-5.000E-04", " 2.000E+03", " 2.000E+03")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Analyze(std::string("tf\n") + c.circuit + ".END\n"), 0) << listing_;
    EXPECT_NE(listing_.find(c.section), std::string::npos) << listing_;
    Finish();
  }
}

TEST_F(TransferFunctionJob, NoSectionWithoutTheRequest) {
  ASSERT_EQ(Analyze("divider\nV1 1 0 DC 10\nR1 1 2 1k\nR2 2 0 1k\n.OP\n.END\n"), 0) << listing_;
  EXPECT_NE(listing_.find("SMALL SIGNAL BIAS SOLUTION"), std::string::npos);
  EXPECT_EQ(listing_.find("SMALL-SIGNAL CHARACTERISTICS"), std::string::npos);
}

TEST_F(TransferFunctionJob, AgreesWithNgspice) {
  KSTV_REQUIRE_TOOL(kstv::testing::NgspiceAvailable(), "ngspice");
  const std::string lines =
      "V1 1 0 DC 5\nR1 1 2 1k\nR2 2 0 2.2k\nR3 2 3 4.7k\nR4 3 0 10k\nI2 0 3 DC 1m\n"
      "VX 3 4 0\nR5 4 0 3.3k\n";
  const std::string theirs = "ng\n" + lines +
                             ".control\nset numdgt=12\n"
                             "tf v(3) v1\nprint all\ntf i(vx) v1\nprint all\ntf v(2,3) i2\nprint all\n"
                             ".endc\n.end\n";
  kstv::testing::NgspiceRun run = kstv::testing::RunNgspiceText("ng.cir", theirs);
  ASSERT_TRUE(run.started);
  // The three requests print their figures in order, each under the same
  // names; take the n-th line of a name.
  auto nth = [&](const std::string& name, int n) -> std::optional<double> {
    int seen = 0;
    for (const std::string& line : kstv::testing::NgspiceLines(run.output)) {
      const std::optional<double> v = kstv::testing::NgspiceValue(line, name);
      if (v && seen++ == n) return v;
    }
    return std::nullopt;
  };
  struct Case {
    const char* request;
    std::optional<double> gain, rin, rout;
  };
  // For a current output ngspice reports no finite output resistance; ours
  // is the resistance that VX sees: R5 + R4 || (R3 + R1 || R2), worked out
  // by hand as 3300 + 10000 || (4700 + 687.5) = 3300 + 3501.22 = 6801.22.
  const std::vector<Case> cases = {
      {".TF V(3) V1", nth("transfer_function", 0), nth("v1#input_impedance", 0),
       nth("output_impedance_at_v(3)", 0)},
      {".TF I(VX) V1", nth("transfer_function", 1), nth("v1#input_impedance", 1), 6801.22},
      {".TF V(2,3) I2", nth("transfer_function", 2), nth("i2#input_impedance", 0),
       nth("output_impedance_at_v(2,3)", 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    ASSERT_TRUE(c.gain && c.rin && c.rout) << run.output;
    ASSERT_EQ(Analyze("ours\n" + lines + c.request + "\n.END\n"), 0) << listing_;
    const std::vector<double> got = Figures();
    ASSERT_EQ(got.size(), 3u) << listing_;
    // Four significant digits in the listing.
    const double want[3] = {*c.gain, *c.rin, *c.rout};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 6e-4 * std::fabs(want[k])) << k;
    Finish();
  }
}

}  // namespace transfer_function_test
}  // namespace
