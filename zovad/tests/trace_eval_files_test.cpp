// End to end: the real simulator writes the waveform examples (and a
// low-pass on a finer frequency grid), and `kstv-wave eval` computes trace
// expressions over them. D and S are checked against NumPy's gradient and
// SciPy's cumulative trapezoid (check_trace_eval.py); DB, P, M and G of the
// low-pass against its transfer function H = 1/(1 + j 2 pi f RC) with
// R = 1 kOhm, C = 159.155 nF (published first-order low-pass formulas: the
// group delay is RC / (1 + (2 pi f RC)^2)).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "zovad/tests/simulated_files.h"

namespace {
namespace trace_eval_files_test {

namespace fs = std::filesystem;
using kstv::testing::RunCapture;

// What kstv-wave eval printed: the trace names and the rows.
struct EvalOutput {
  std::vector<std::string> traces;
  std::vector<std::vector<double>> rows;
};

EvalOutput Parse(const std::string& text) {
  EvalOutput out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("# trace ", 0) == 0) {
      out.traces.push_back(line.substr(line.find(": ") + 2));
    } else if (!line.empty() && line[0] != '#') {
      std::istringstream values(line);
      std::vector<double> row;
      double v;
      while (values >> v) row.push_back(v);
      out.rows.push_back(row);
    }
  }
  return out;
}

class TraceEvalFiles : public simulatedfiles::SimulatedSuite<TraceEvalFiles> {
 public:
  // The circuits simulated once, with the hub the simulator needs running
  // on a desktop of their own.
  static void Simulate() {
    const fs::path source = kstv::testing::SourceDir();
    simulated_ = simulatedfiles::SimulateCircuits(
        *files_, {source / "examples/waveforms/rc_transient.cir", source / "examples/waveforms/ac_lowpass.cir",
                  source / "examples/waveforms/step_rc.cir", source / "zovad/tests/circuits/ac_lowpass_fine.cir"});
  }

 protected:
  // kstv-wave eval on the data file of a circuit: its exit code and output
  // (with its standard error when mergeErrors).
  static int Eval(const std::string& name, const std::vector<std::string>& expressions, std::string* out,
                  bool mergeErrors = false) {
    std::vector<std::string> args{KSTV_WAVE, "eval", files_->host("work/" + name + ".dat")};
    args.insert(args.end(), expressions.begin(), expressions.end());
    return RunCapture(args, out, mergeErrors);
  }

};

TEST_F(TraceEvalFiles, DerivativeAndIntegralMatchNumpyAndScipy) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("numpy"), "python3-numpy");
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("scipy"), "python3-scipy");
  for (const char* circuit : {"rc_transient", "step_rc"}) {
    SCOPED_TRACE(circuit);
    std::string out;
    // step_rc: the first section's V(2), named by its section.
    const std::string v = std::string(circuit) == "step_rc" ? "V(2)@1" : "V(2)";
    ASSERT_EQ(Eval(circuit, {v, "D(" + v + ")", "S(" + v + ")"}, &out), 0);
    const EvalOutput parsed = Parse(out);
    ASSERT_EQ(parsed.traces.size(), 3u);
    ASSERT_GT(parsed.rows.size(), 20u);
    const std::string table = dir_.host(std::string(circuit) + ".txt");
    std::ofstream(table) << out;
    std::string report;
    EXPECT_EQ(RunCapture({"/usr/bin/python3", KSTV_CHECK_TRACE_EVAL, table}, &report), 0) << report;
  }
}

TEST_F(TraceEvalFiles, LowPassDbPhaseMagnitudeAndGroupDelayFollowItsTransferFunction) {
  constexpr double kRC = 1e3 * 159.155e-9;
  constexpr double kPi = 3.14159265358979323846;
  auto H = [&](double f) { return 1.0 / std::complex<double>(1, 2 * kPi * f * kRC); };
  std::string out;
  ASSERT_EQ(Eval("ac_lowpass", {"VDB(2)", "VP(2)", "VM(2)", "DB(V(2))"}, &out), 0);
  EvalOutput parsed = Parse(out);
  ASSERT_EQ(parsed.rows.size(), 41u);  // 10 to 100k, 10 points a decade
  for (const std::vector<double>& row : parsed.rows) {
    ASSERT_EQ(row.size(), 5u);
    const std::complex<double> h = H(row[0]);
    SCOPED_TRACE(row[0]);
    EXPECT_NEAR(row[1], 20 * std::log10(std::abs(h)), 0.05);
    EXPECT_NEAR(row[2], std::arg(h) * 180 / kPi, 0.05);
    EXPECT_NEAR(20 * std::log10(row[3] / std::abs(h)), 0, 0.05);
    EXPECT_EQ(row[4], row[1]);
  }
  // The group delay: the derivative of the phase needs the finer grid (on
  // 10 points a decade the three-point derivative is off by up to 5 %).
  ASSERT_EQ(Eval("ac_lowpass_fine", {"VG(2)", "G(V(2))"}, &out), 0);
  parsed = Parse(out);
  ASSERT_EQ(parsed.rows.size(), 201u);
  for (const std::vector<double>& row : parsed.rows) {
    const double f = row[0], delay = kRC / (1 + std::pow(2 * kPi * f * kRC, 2));
    SCOPED_TRACE(f);
    EXPECT_NEAR(row[1], delay, 0.01 * delay);
    EXPECT_EQ(row[2], row[1]);
  }
}

TEST_F(TraceEvalFiles, SectionsGiveOneTraceEachAndRefusalsEndTheTool) {
  std::string out;
  ASSERT_EQ(Eval("step_rc", {"V(2)", "V(2)@3"}, &out), 0);
  EvalOutput parsed = Parse(out);
  EXPECT_EQ(parsed.traces, (std::vector<std::string>{"", "", "V(2)", "V(2)@3"}));
  ASSERT_FALSE(parsed.rows.empty());
  // At 5 ms each section has charged through its resistor: 1 - e^(-t/RC)
  // with RC = 1, 2, 3 ms (the simulator's transient within 1e-3).
  const std::vector<double>& last = parsed.rows.back();
  ASSERT_EQ(last.size(), 5u);
  EXPECT_NEAR(last[0], 5e-3, 1e-12);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(last[1 + k], 1 - std::exp(-5.0 / (k + 1)), 1e-3) << k;
  EXPECT_EQ(last[4], last[3]);

  EXPECT_EQ(Eval("rc_transient", {"V(9)"}, &out), 1);
  EXPECT_EQ(Eval("rc_transient", {"VDB(2)"}, &out), 1);  // no suffix forms on transient data
  EXPECT_EQ(Eval("missing", {"V(2)"}, &out), 2);
  EXPECT_EQ(RunCapture({KSTV_WAVE, "eval"}, &out), 1);
}

// A trace reference that names no trace is reported as such before the
// expression is refused: kstv-wave has no plot, so every "#n" is beyond its
// traces. The dialogs are logged on standard error.
TEST_F(TraceEvalFiles, ABadTraceReferenceIsNamedInItsOwnBox) {
  setenv("KSTV_LOG_DIALOGS", "1", 1);
  const struct {
    const char* expression;
    const char* box;
  } cases[] = {
      {"#5", "message box: Kestrava: Invalid trace number #5 -> OK"},
      {"#0", "message box: Kestrava: Invalid trace number #0 -> OK"},
      {"#", "message box: Kestrava: Invalid trace number -> OK"},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(Eval("rc_transient", {c.expression}, &out, true), 1) << c.expression;
    const std::size_t box = out.find(c.box);
    EXPECT_NE(box, std::string::npos) << c.expression << ":\n" << out;
    const std::size_t refused = out.find("Invalid Expression(s)");
    EXPECT_NE(refused, std::string::npos) << c.expression << ":\n" << out;
    EXPECT_LT(box, refused) << c.expression;
  }
  unsetenv("KSTV_LOG_DIALOGS");
}

}  // namespace trace_eval_files_test
}  // namespace
