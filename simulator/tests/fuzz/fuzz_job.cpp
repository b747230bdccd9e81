// The shared harness of the circuit reader's fuzz entries (see fuzz_job.h).
#include "simulator/tests/fuzz/fuzz_job.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "simulator/analyses/sequencing.h"
#include "simulator/circuit/teardown.h"
#include "simulator/program/error_report.h"
#include "simulator/program/job_statistics.h"
#include "simulator/program/run_record.h"
#include "simulator/util/memory.h"

namespace {

// A fresh folder below TMPDIR that the job works in; on leaving, the
// working folder is the caller's again and the folder is gone.
class JobFolder {
 public:
  JobFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/kstv-fuzz-XXXXXX";
    if (!mkdtemp(name.data())) return;
    path_ = name;
    std::error_code ec;
    caller_ = std::filesystem::current_path(ec);
    if (ec || chdir(path_.c_str()) != 0) path_.clear();
  }
  ~JobFolder() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::current_path(caller_, ec);
    std::filesystem::remove_all(path_, ec);
  }
  JobFolder(const JobFolder&) = delete;
  JobFolder& operator=(const JobFolder&) = delete;

  bool ready() const { return !path_.empty(); }

 private:
  std::string path_;
  std::filesystem::path caller_;
};

bool WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

void RunJob(FuzzDepth depth) {
  try {
    if (depth == FuzzDepth::kWholeJob) {
      RunOneCircuit();
    } else {
      // The read-only road of RunOneCircuit.
      JobInit();
      ReleaseJobData();
      AnalogFree();
    }
  } catch (const SimAbort&) {
    // The abort path has written its report and freed the circuit.
  }
}

}  // namespace

std::string FuzzBytes(const std::uint8_t* data, std::size_t size) {
  return size == 0 ? std::string() : std::string(reinterpret_cast<const char*>(data), size);
}

int FuzzRunJob(const std::string& circuit, const std::vector<FuzzFile>& files, FuzzDepth depth) {
  JobFolder folder;
  if (!folder.ready() || !WriteFile("fuzz.cir", circuit)) return 0;
  for (const FuzzFile& f : files)
    if (!WriteFile(f.name, f.bytes)) return 0;
  RunOptionsReset();
  g_runOptions.t = true;
  g_runOptions.s = true;
  // As the job driver does: a run that could not start has nothing to free
  // but its records.
  if (RunSetup("fuzz.cir", "fuzz.out") == 0) {
    RunJob(depth);
    CircuitFree();
  }
  RunRecordsFree();
  RunTeardown();
  RunOptionsReset();
  return 0;
}

#ifdef KSTV_LIBFUZZER
// A libFuzzer program runs headless, with a Windows directory of its own.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("KSTV_DISPLAY", "headless", 0);
  if (!std::getenv("KSTV_WINDIR")) {
    const char* tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/kstv-fuzz-windows-XXXXXX";
    if (mkdtemp(name.data())) setenv("KSTV_WINDIR", name.c_str(), 1);
  }
  return 0;
}
#endif
