// The fuzz entry of the library lines and paths (see library_lines_fuzz.h).
// With KSTV_LIBFUZZER it is libFuzzer's entry:
// build/bin/schematic_library_lines_fuzz schematic/dialogs/tests/library_lines_corpus.
#include "schematic/dialogs/tests/library_lines_fuzz.h"

#include <cstdlib>
#include <string>

#include "platform/window/testdriver.h"
#include "schematic/dialogs/editor_config_dialogs.h"

int LibraryLinesFuzzOne(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string line = text.substr(0, text.find('\0'));
  const CLibraryLine parts = ParseLibraryLine(line);
  // The parts come from the line: never longer than it.
  if (parts.name.size() > line.size() || parts.symbol.size() > line.size() || parts.package.size() > line.size())
    std::abort();
  for (const std::string& element : SplitLibraryPath(line.c_str())) {
    if (element.empty() || element.size() > line.size()) std::abort();
  }
  std::string accepted;
  if (ValidateLibraryPath(line.c_str(), nullptr, &accepted) && accepted.empty()) std::abort();
  kstv::testdriver::ClearMessageBoxLog();
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  LibraryLinesFuzzOne(data, size);
  return 0;
}
#endif
