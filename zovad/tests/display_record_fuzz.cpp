// The fuzz entry of the display-record reader (see the header).
#include "zovad/tests/display_record_fuzz.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "zovad/definitions/display_definitions.h"

namespace {
namespace display_record_fuzz {

// Splits the input bytes into lines, parses them into records, then writes each record and parses
// that text on its own. Errors found in the raw input are collected but do not fail it; only text
// from DisplayRecordText must parse without errors, into exactly one record. Input is first cut to
// 4000 bytes.
constexpr std::size_t kMaxInput = 4000;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    // Steps over the newline, so "a\n" gives one line with no empty one after it, while "a\n\nb"
    // keeps its empty middle line.
    start = end + 1;
  }
  return lines;
}

}  // namespace display_record_fuzz
}  // namespace

int DisplayRecordFuzzOne(const std::uint8_t* data, std::size_t size) {
  using display_record_fuzz::Lines;
  const std::string text(reinterpret_cast<const char*>(data), std::min(size, display_record_fuzz::kMaxInput));
  std::vector<int> errors;
  const std::vector<DisplayDef> first = ParseDisplayRecords(Lines(text), &errors);
  for (const DisplayDef& d : first) {
    const std::string written = DisplayRecordText(d);
    std::vector<int> again;
    const std::vector<DisplayDef> second = ParseDisplayRecords(Lines(written), &again);
    if (second.size() != 1 || !again.empty()) return 1;
    if (DisplayRecordText(second[0]) != written) return 1;
  }
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (DisplayRecordFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
