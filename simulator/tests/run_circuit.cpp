// kstv-runckt: job driver, a test tool. Runs one job on a circuit file as the
// program runs it (the run set up by RunSetup, then RunOneCircuit: the
// circuit read and checked, the matrix set up, the analyses run) and writes
// the listing.
//
//   kstv-runckt [options] <circuit file> <listing file>
//
// Options are the run options (-t fixed title, -s test mode, ...) and
// run-time settings (-w<name>[=value]). Exit code: 0 the job concluded,
// 1 it ended with errors or was aborted, 2 the run could not start.
#include <cstdio>
#include <string>
#include <vector>

#include "simulator/program/job_statistics.h"
#include "simulator/analyses/sequencing.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"

int main(int argc, char** argv) {
  std::vector<std::string> files;
  std::string error;
  RunOptionsReset();
  if (RunOptionsParse(argc - 1, argv + 1, &files, &error) != 0 || files.size() != 2) {
    if (!error.empty()) std::fprintf(stderr, "kstv-runckt: %s", error.c_str());
    std::fprintf(stderr, "usage: kstv-runckt [-t] <circuit file> <listing file>\n");
    return 2;
  }
  if (RunSetup(files[0].c_str(), files[1].c_str()) != 0) {
    std::fprintf(stderr, "kstv-runckt: cannot start the run\n");
    RunRecordsFree();
    RunTeardown();
    return 2;
  }
  int result = 1;
  try {
    result = RunOneCircuit();
    // A job whose analysis ended on a reported error (a transient stopped by
    // a digital or time-step failure) still concludes; as the run loop does,
    // the errors make the result 1.
    if (result == 0 && g_runFlags.errorSeen) result = 1;
  } catch (const SimAbort&) {
    // The abort path has written its report and freed the circuit.
    result = 1;
  }
  CircuitFree();
  RunRecordsFree();
  RunTeardown();
  return result;
}
