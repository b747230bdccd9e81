// The fuzz entry of the spec and trace line readers.
#include "parts/model/tests/spec_lines_fuzz.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "parts/model/spec.h"
#include "parts/model/tests/support/spec_test_part.h"
#include "platform/testing/fuzz_corpus.h"

namespace spec_lines_fuzz {

// The part reader's longest line.
constexpr std::size_t kLineRoom = 1023;

// Cuts each line to 1023 characters, turns it to upper case, strips leading blanks and hands it to
// the spec's readers. Blanks in front count towards the cut, which comes first. From the first
// *BEGINTRACE on, starred lines go to parseTrc and nothing switches back to parseSpec; lines
// without a star are dropped.
void ReadLines(const std::vector<std::string>& lines, spec& s) {
  bool traces = false;
  for (std::string line : lines) {
    if (line.size() > kLineRoom) line.resize(kLineRoom);
    // The cast is needed because toupper is undefined for negative values other than EOF, and a
    // signed char is negative from byte 128 up.
    for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::size_t start = line.find_first_not_of(" \t");
    line = start == std::string::npos ? std::string() : line.substr(start);
    if (line.rfind("*BEGINTRACE", 0) == 0) {
      traces = true;
      continue;
    }
    if (line.empty() || line[0] != '*') continue;
    if (traces) {
      s.parseTrc(line.c_str());
    } else {
      s.parseSpec(line.c_str());
    }
  }
}

bool WithinCapacities(const spec& s) {
  for (const specCurve& c : s.curves) {
    if (c.pointCount != static_cast<int>(c.x.size()) || c.x.size() != c.y.size()) return false;
  }
  for (const specTrace& t : s.traces) {
    if (t.valueCount < 0 || t.valueCount > kTraceFamilyCapacity) return false;
  }
  return true;
}

// Text behind the last newline is dropped, so a final line counts only when it is ended.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    out.push_back(text.substr(at, end - at));
  }
  return out;
}

}  // namespace spec_lines_fuzz

// The two writings must match each other, not the input, which may hold lines that the readers
// drop. Inputs above 65536 bytes pass unread.
int SpecLinesFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  spec_test::part first;
  spec_lines_fuzz::ReadLines(kstv::testing::FuzzInputValues(data, size), *first.specs);
  if (!spec_lines_fuzz::WithinCapacities(*first.specs)) return 1;
  std::string one, two;
  first.specs->writeSpecText(one);
  spec_test::part second;
  spec_lines_fuzz::ReadLines(spec_lines_fuzz::Lines(one), *second.specs);
  if (!spec_lines_fuzz::WithinCapacities(*second.specs)) return 1;
  second.specs->writeSpecText(two);
  return one == two ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (SpecLinesFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
