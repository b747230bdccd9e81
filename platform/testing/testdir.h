// A private directory per test: the test's Windows directory (KSTV_WINDIR),
// temporary directory (TMPDIR) and working folder all live under it, so no
// test touches the user's own files and tests can run in parallel.
#pragma once

#include <string>
#include <vector>

namespace kstv::testing {

class TestDir {
 public:
  // Creates <tmp>/kstv-test-XXXXXX with the folders windows/, tmp/ and work/,
  // points KSTV_WINDIR and TMPDIR at the first two and changes into work/.
  TestDir();
  // Changes back and removes the tree (kept when KSTV_KEEP_TEST_DIRS is set).
  ~TestDir();
  TestDir(const TestDir&) = delete;
  TestDir& operator=(const TestDir&) = delete;

  // Host path of the root, or of a name below the root ("work/a.txt").
  const std::string& root() const { return root_; }
  std::string host(const std::string& rel) const;
  // The same name in the Windows form the suite's code uses ("C:\...\a.txt").
  std::string win(const std::string& rel) const;

  // Writes a file below the root (creating folders) / reads it whole.
  void write(const std::string& rel, const std::string& bytes) const;
  std::string read(const std::string& rel) const;
  bool exists(const std::string& rel) const;

 private:
  std::string root_;
  std::string oldCwd_;
  std::string oldWindir_, oldTmpdir_;
  bool hadWindir_ = false, hadTmpdir_ = false;
};

// Source tree root (KSTV_SOURCE_DIR, set by CTest), for fixtures in the tree.
std::string SourceDir();
// Runs a program with an argument vector (no shell; argv[0] is its path),
// standard output captured into *out and standard error sent to /dev/null
// (with mergeErrors, captured into *out with it, as they come).
// Answers its exit code, or -1 when it could not be started or was killed.
// With timeoutMs (not negative) a program still running (or still holding
// its output open) after that long is killed, and the answer is -1.
int RunCapture(const std::vector<std::string>& argv, std::string* out, bool mergeErrors = false, int timeoutMs = -1);

// Build tree root (KSTV_BINARY_DIR); programs are in BinaryDir() + "/bin".
std::string BinaryDir();

}  // namespace kstv::testing
