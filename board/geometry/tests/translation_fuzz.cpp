// The fuzz entry of the "translation" line reader.
#include "board/geometry/tests/translation_fuzz.h"

#include <strings.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "board/geometry/placement.h"
#include "board/geometry/record_reporter.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace {

// The input bytes become a board file that is read into placements, and these go through further
// rounds of writing and reading. The reporter only counts reports and notes a null text, so the
// entry can demand that lines written by the kernel itself read back without a report. Each round
// uses its own file in one test directory.
class CountingReporter : public PCBRecordReporter {
 public:
  void ReportInContext(UINT, const char* text) override {
    if (text == nullptr) broken = true;
    ++count;
  }
  int count = 0;
  bool broken = false;
};

// Every placement of the file's "translation" lines, read with a buffer of
// size bytes.
std::vector<PCBPlacement> ReadAll(const std::string& path, int size, CountingReporter* reporter) {
  std::vector<PCBPlacement> found;
  CManagedFile file(CPathName(path.c_str()), "rb");
  std::vector<char> buffer(static_cast<std::size_t>(size), '\0');
  int code = 0;
  char* at = file.ReadLine(buffer.data(), size, &code);
  while (at != nullptr) {
    if (strncasecmp(at, "translation", 11) != 0) {
      at = file.ReadLine(buffer.data(), size, &code);
      continue;
    }
    PCBPlacement p;
    int error = 0;
    // Read returns the line after the one it parsed, already in the buffer, so reading another
    // here would skip a line. A malformed line still yields a placement, with the fields set
    // before the error.
    at = p.Read(&file, at, size, &error, reporter);
    found.push_back(p);
  }
  return found;
}

// The lines the placements write, or "" when a write failed.
std::string WriteAll(const kstv::testing::TestDir& t, const std::vector<PCBPlacement>& placements,
                     const char* name) {
  {
    CManagedFile out(CPathName(t.win(name).c_str()), "wb");
    for (const PCBPlacement& p : placements) {
      if (p.Write(&out) != 0) return "";
    }
    // Buffered output can fail as late as the close, so that counts as a failed write.
    if (out.Close() != 0) return "";
  }
  return t.exists(name) ? t.read(name) : "";
}

}  // namespace

int TranslationFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  kstv::testing::TestDir t;
  t.write("work/in.tza", std::string(reinterpret_cast<const char*>(data), size));
  CountingReporter reporter;
  // A small buffer too: long lines then arrive in pieces.
  ReadAll(t.win("work/in.tza"), 24, &reporter);
  const std::vector<PCBPlacement> first = ReadAll(t.win("work/in.tza"), 1024, &reporter);
  if (reporter.broken) return 1;
  const std::string once = WriteAll(t, first, "work/once.tza");
  // Without placements the written text is empty too, so this must come before the check that
  // takes "" as a failure.
  if (first.empty()) return 0;
  if (once.empty()) return 1;
  CountingReporter quiet;
  const std::vector<PCBPlacement> second = ReadAll(t.win("work/once.tza"), 1024, &quiet);
  if (second.size() != first.size() || quiet.count != 0) return 1;
  const std::string twice = WriteAll(t, second, "work/twice.tza");
  const std::vector<PCBPlacement> third = ReadAll(t.win("work/twice.tza"), 1024, &quiet);
  // The first text is not compared, as it may still change: a scale of 1.0000014 is written as "s
  // 1", reads back as exactly 1 and is then omitted.
  const std::string thrice = WriteAll(t, third, "work/thrice.tza");
  return !twice.empty() && twice == thrice && quiet.count == 0 ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer records a crash, not a return value, as a finding.
  if (TranslationFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
