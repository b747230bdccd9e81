// Test helper of the AC and noise tests: runs a circuit through whole jobs
// (RunOneCircuit) and records what each AC or noise point handed to the
// output: the frequency, the complex solution of chosen nodes (from
// PrevSolution/PrevSolutionImag at the moment the point is recorded) and the
// two noise results. A test may also run its own code inside a point, while
// the circuit's matrix is alive.
#ifndef KSTV_SIMULATOR_TESTS_ACJOB_H
#define KSTV_SIMULATOR_TESTS_ACJOB_H

#include <gtest/gtest.h>

#include <complex>
#include <csignal>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "simulator/program/job_statistics.h"
#include "simulator/program/interrupts.h"
#include "simulator/analyses/sequencing.h"
#include "simulator/program/run_record.h"
#include "simulator/output/output_points.h"
#include "simulator/devices/load.h"
#include "simulator/analyses/ac_noise.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/tests/circuit_run.h"

namespace actest {

struct AcPoint {
  double f = 0;
  std::map<std::string, std::complex<double>> v;  // node name -> complex voltage
};
struct NoisePoint {
  double f = 0;
  double inputNoise = 0;
  double outputNoise = 0;
};

struct Recorder {
  std::vector<std::string> nodes;
  std::vector<AcPoint> ac;
  std::vector<AcPoint> tran;  // transient points (real parts only)
  std::vector<NoisePoint> noise;
  int acSections = 0;
  size_t terminateAt = 0;                  // terminate after this many AC points (0: never)
  std::function<void(double f)> atAcPoint;  // run inside each AC point
  std::function<void(double f)> atNoisePoint;
  std::function<void()> atAcSection;        // run when an AC section opens
};
inline Recorder* gRecorder = nullptr;

// Analog node number of a node name, -1 when unknown.
inline int NodeNumber(const std::string& name) {
  STEntry* e = gSymtab.analog ? STFindName(gSymtab.analog, name.c_str()) : nullptr;
  return e != nullptr ? e->number : -1;
}

inline void OnPoint(int kind, double x) {
  Recorder* r = gRecorder;
  if (r == nullptr) return;
  if (kind == OUTPUT_AC) {
    AcPoint p;
    p.f = x;
    for (const std::string& n : r->nodes) {
      const int k = NodeNumber(n);
      p.v[n] = k >= 0 ? std::complex<double>(PrevSolution[k], PrevSolutionImag[k])
                      : std::complex<double>(NAN, NAN);
    }
    r->ac.push_back(p);
    if (r->atAcPoint) r->atAcPoint(x);
    if (r->terminateAt != 0 && r->ac.size() == r->terminateAt && g_job != nullptr)
      g_job->runControl = kRunTerminate;
  } else if (kind == OUTPUT_TRANSIENT) {
    AcPoint p;
    p.f = x;
    for (const std::string& n : r->nodes) {
      const int k = NodeNumber(n);
      p.v[n] = k >= 0 ? PrevSolution[k] : NAN;
    }
    r->tran.push_back(p);
  } else if (kind == OUTPUT_NOISE) {
    r->noise.push_back({x, gAcState.inputNoise, gAcState.outputNoise});
    if (r->atNoisePoint) r->atNoisePoint(x);
  }
}
inline void OnSection(int kind) {
  if (gRecorder == nullptr || kind != OUTPUT_AC) return;
  ++gRecorder->acSections;
  if (gRecorder->atAcSection) gRecorder->atAcSection();
}

class AcJob : public EncodedCircuitRunTest {
 protected:
  void SetUp() override {
    EncodedCircuitRunTest::SetUp();
    gRecorder = &rec_;
    gOutputObserver.point = OnPoint;
    gOutputObserver.section = OnSection;
  }
  void TearDown() override {
    gOutputObserver = OutputObserver();
    gRecorder = nullptr;
    gPollShell = kWindowPollShell;
    PollStateReset();
    std::signal(SIGFPE, SIG_DFL);
    EncodedCircuitRunTest::TearDown();
  }
  // Runs the circuit (title line, the lines, ".END" added) through a job
  // and records the voltages of `nodes` at every AC point.
  int Analyze(const std::vector<std::string>& lines, const std::vector<std::string>& nodes = {}) {
    std::string text = "ac test\n";
    for (const std::string& l : lines) text += l + "\n";
    text += ".END\n";
    OpenRun(text, "t.cir");
    listing_.clear();
    rec_.nodes = nodes;
    rec_.ac.clear();
    rec_.tran.clear();
    rec_.noise.clear();
    rec_.acSections = 0;
    int result = -1;
    Try([&] { result = RunOneCircuit(); });
    return result;
  }

  Recorder rec_;
};

}  // namespace actest

#endif
