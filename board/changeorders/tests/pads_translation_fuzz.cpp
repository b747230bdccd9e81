// The fuzz entry of the translation of a "*PADS" netlist.
#include "board/changeorders/tests/pads_translation_fuzz.h"

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <string>

#include "board/model/pads_translation.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace pads_translation_fuzz {

// A reference range stands for every number it spans, so a range of
// millions writes millions of records: the entry keeps to inputs whose
// numbers after a "{" have at most four digits.
bool SpansLittle(const std::string& text) {
  for (std::size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at + 1)) {
    int digits = 0;
    // The scan runs to the next white space, past any "}", so digits that follow the range count
    // as well.
    for (std::size_t i = at + 1; i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])); ++i) {
      // Counts the current run of digits and starts again at any other character: "{1-3}" never
      // gets above 1, while "{12345" is turned down at its fifth digit. Leading zeros count.
      digits = std::isdigit(static_cast<unsigned char>(text[i])) ? digits + 1 : 0;
      if (digits > 4) return false;
    }
  }
  return true;
}

bool Known(int code) {
  return code == 0 || code == BOARD_MSG_PADS_END_OF_LINE || code == BOARD_MSG_PADS_NO_COMPNAME ||
         code == BOARD_MSG_PADS_REFDES_FORMAT || code == 802 || code == 809;
}

// With position 0, rfind can match only at the start of the line and doesn't search further.
bool Begins(const std::string& line, const char* text) { return line.rfind(text, 0) == 0; }

}  // namespace pads_translation_fuzz

int PadsTranslationFuzzOne(const std::uint8_t* data, std::size_t size) {
  using namespace pads_translation_fuzz;
  if (size > 65536) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  if (!SpansLittle(input)) return 0;
  kstv::testing::TestDir t;
  t.write("work/in.asc", input);
  int code = -1;
  {
    CManagedFile source(CPathName(t.win("work/in.asc").c_str()), "rb");
    CManagedFile target(CPathName(t.win("work/out.nlf").c_str()), "w");
    PadsNetlistTranslator translator(&source, &target, t.win("work").c_str());
    code = translator.Translate();
    // Closed before the file is read back below, so that buffered output has reached it; a failed
    // close breaks the promise too.
    if (target.Close() != 0) return 1;
  }
  if (!Known(code)) return 1;
  const std::string out = t.read("work/out.nlf");
  // The end line is required whatever the code, so a translation that stopped early must still
  // have written it.
  if (out.size() < 5 || out.compare(out.size() - 5, 5, "*END\n") != 0) return 1;
  std::istringstream lines(out);
  std::string line;
  if (!std::getline(lines, line) || !Begins(line, "*Trazelon netlist translated from  -- in.asc --  by ")) return 1;
  if (!std::getline(lines, line) || !Begins(line, "*timestamp: netlist ")) return 1;
  // After a stop only the two header lines and the end line are checked, not the records between.
  if (code != 0) return 0;
  while (std::getline(lines, line)) {
    if (line == "*END") continue;
    // The blank that ends each keyword is part of the match: "*network A" would not pass as a
    // "*net " line.
    if (Begins(line, "*component ") || Begins(line, "@attribute ") || Begins(line, "*net ") ||
        Begins(line, "+ ") || Begins(line, "display [SilkTop] SilkTop "))
      continue;
    return 1;
  }
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (PadsTranslationFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
