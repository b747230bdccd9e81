// The fuzz entries of the "@analysis" section reader and of the optimizer
// file reader.
#include "schematic/analysis/tests/analysis_fuzz.h"

#include <cstdlib>
#include <string>

#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/analysis/opt_params.h"
#include "schematic/objects/tests/support/keeping_reporter.h"

namespace {

CDiagReporter* NoSetter(CDiagReporter*) { return nullptr; }

// Reads the section of the file into set; answers the reports.
int ReadSection(const std::string& path, CAnalysisSet* set) {
  CManagedFile file(CPathName(path.c_str()), "rb");
  CKeepingReporter reporter(NoSetter);
  char line[1024];
  int error = 0;
  // A file without a first line skips the read, so the set stays as constructed and the count is
  // 0.
  if (file.ReadLine(line, sizeof line) != nullptr) set->Read(&file, line, sizeof line, &error, &reporter);
  file.Close();
  return static_cast<int>(reporter.texts.size());
}

std::string WriteSection(kstv::testing::TestDir& dir, const std::string& name, CAnalysisSet* set) {
  {
    CManagedFile file(CPathName(dir.win(name).c_str()), "wb");
    set->Write(&file);
    // Flushed and closed before dir.read opens the same path, so the text answered is the whole
    // section.
    file.Flush();
    file.Close();
  }
  return dir.read(name);
}

}  // namespace

int AnalysisSectionFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  kstv::testing::TestDir dir;
  dir.write("work/in.txt", std::string(reinterpret_cast<const char*>(data), size));
  CAnalysisSet first;
  // The count is dropped here because arbitrary input may well be malformed; only text the set
  // wrote itself must read without a report.
  ReadSection(dir.win("work/in.txt"), &first);
  const std::string written = WriteSection(dir, "work/once.txt", &first);
  CAnalysisSet second;
  if (ReadSection(dir.win("work/once.txt"), &second) != 0) return 1;
  // Comparing the two texts needs no equality on the sets: a value lost or altered by the second
  // reading shows up as a different line.
  return WriteSection(dir, "work/twice.txt", &second) == written ? 0 : 1;
}

int OptParamsFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  kstv::testing::TestDir dir;
  const std::string old(reinterpret_cast<const char*>(data), size);
  dir.write("work/d.opt", old);
  COptParamList list;
  // The result is ignored: without an "@params" line Read answers -1 and the list stays empty, and
  // Write must then still add a section.
  COptParamList::Read(dir.win("work/d.opt").c_str(), &list);
  if (COptParamList::Write(dir.win("work/d.opt").c_str(), list) != 0) return 1;
  // The lines before the old section, as they were (the last one ended).
  std::string kept;
  for (size_t start = 0; start < old.size();) {
    const size_t newline = old.find('\n', start);
    const size_t end = newline == std::string::npos ? old.size() : newline + 1;
    const std::string line = old.substr(start, end - start);
    // The same seven-character prefix test as in the writer, so both agree on where the kept part
    // ends.
    if (line.compare(0, 7, "@params") == 0) break;
    kept += line;
    // For the input "a\nb" this gives "a\nb\n", since the writer ends an unfinished last line
    // before it puts "@params".
    if (kept.back() != '\n') kept += '\n';
    start = end;
  }
  const std::string now = dir.read("work/d.opt");
  if (now.compare(0, kept.size(), kept) != 0) return 1;
  COptParamList again;
  // Read answers 0 once it finds the "@params" line that Write put there, even with no parameters
  // after it.
  return COptParamList::Read(dir.win("work/d.opt").c_str(), &again) == 0 ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
#ifdef KSTV_FUZZ_OPT_PARAMS
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer records an input as failing when the process dies, so a broken promise has to abort;
  // a nonzero return would not do.
  if (OptParamsFuzzOne(data, size) != 0) abort();
  return 0;
}
#else
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (AnalysisSectionFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
#endif
