// The shared harness of the circuit reader's fuzz entries: a circuit and the
// files it names are written into a fresh private folder, and the job runs
// there as the program runs it (RunSetup, then the read and check of
// JobInit, or the whole job of RunOneCircuit). The folder is removed after
// the call. A run that ends on an error is an ordinary outcome; only a
// crash, a hang or a sanitizer report is a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FuzzFile {
  std::string name;   // file name in the job's folder
  std::string bytes;  // its contents
};

enum class FuzzDepth {
  kReadAndCheck,  // the circuit read and checked, nothing simulated
  kWholeJob,      // the analyses run as well
};

// Runs the job on circuit ("fuzz.cir") with the files beside it; answers 0.
int FuzzRunJob(const std::string& circuit, const std::vector<FuzzFile>& files, FuzzDepth depth);

// The input bytes as a string.
std::string FuzzBytes(const std::uint8_t* data, std::size_t size);
