// The fuzz entry of the subcircuit block finder and the netlist library
// lines (see subcircuit_block_fuzz.h). With KSTV_LIBFUZZER it is
// libFuzzer's entry: build/bin/schematic_subcircuit_block_fuzz
// schematic/wizards/tests/subcircuit_block_corpus.
#include "schematic/wizards/tests/subcircuit_block_fuzz.h"

#include <strings.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "schematic/wizards/subcircuit_lists.h"
#include "schematic/wizards/symbol_wizard_files.h"

// Feeds one fuzz input to the block finder or the library line rewriter and aborts when a result
// breaks a rule, so that a wrong answer stops the run just as a crash does.
int SubcircuitBlockFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // Even picks the block: bytes 0, 'X', 0, 'a' give the name "X" and the single line "a".
  const bool block = (data[0] & 1) == 0;
  std::vector<std::string> parts;
  std::string part;
  for (std::size_t i = 1; i < size; ++i) {
    if (data[i] == '\0') {
      parts.push_back(part);
      part.clear();
    } else {
      part += static_cast<char>(data[i]);
    }
  }
  // Pushed even when empty, so parts.front() and begin() + 1 hold for a one-byte input.
  parts.push_back(part);
  if (block) {
    const std::string name = parts.front();
    const std::vector<std::string> lines(parts.begin() + 1, parts.end());
    const int first = FindSubcircuitBlock(lines, name);
    // Index 0 is allowed even with no lines, where nothing else would be in range.
    if (first < 0 || (first > 0 && first >= static_cast<int>(lines.size()))) std::abort();
    const std::vector<std::string> shown = SubcircuitBlockLines(lines, name);
    // Checked before the loop, as it keeps lines[first + i] in range.
    if (shown.size() > 512 || first + shown.size() > lines.size()) std::abort();
    for (std::size_t i = 0; i < shown.size(); ++i)
      if (shown[i] != lines[first + i]) std::abort();
    return 0;
  }
  const std::string model = parts.front();
  const std::vector<std::string> lines(parts.begin() + 1, parts.end());
  const std::vector<std::string> out = ConfigureLibraryLines(lines, model);
  if (out.size() < lines.size() || out.size() > lines.size() + 1) std::abort();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Library lines in either case, ".LIB" too, may change, as the names move down when the model
    // is put in.
    const bool libraryLine = lines[i].size() >= 4 && strncasecmp(lines[i].c_str(), ".lib", 4) == 0;
    if (!lines[i].empty() && !libraryLine && out[i] != lines[i]) std::abort();
  }
  // The model library is always among the lines afterwards.
  bool named = false;
  for (const std::string& line : out) named = named || line == (model.empty() ? ".lib" : ".lib \"" + model + "\"");
  if (!named) std::abort();
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SubcircuitBlockFuzzOne(data, size);
  return 0;
}
#endif
