// The fuzz entry of the layout translation (see layout_translation_fuzz.h).
// With KSTV_LIBFUZZER it is libFuzzer's entry:
// build/bin/schematic_layout_translation_fuzz
// schematic/signal_integrity/tests/layout_translation_corpus.
#include "schematic/signal_integrity/tests/layout_translation_fuzz.h"

#include <cstdlib>
#include <string>

#include "platform/testing/testdir.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/signal_integrity/layout_translation.h"

// Splits one input into three board files, runs a translation without a design over them, then
// checks the parts in memory and the netlist on disk. The checks on parts need the translation
// alive, while the netlist is read after its scope has closed. A broken rule returns 1.
int LayoutTranslationFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 65536) return 0;
  const char* formats[] = {"PADS", "PCAD", "TANGO"};
  std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string parts[3];
  for (int i = 0; i < 3; ++i) {
    // "a\n%%\nb" cuts at 1 and resumes at 5, past the four separator characters. The third part
    // keeps any further separators, and absent parts become empty files.
    const std::size_t cut = i < 2 ? rest.find("\n%%\n") : std::string::npos;
    parts[i] = rest.substr(0, cut);
    rest = cut == std::string::npos ? std::string() : rest.substr(cut + 4);
  }
  kstv::testing::TestDir t;
  t.write("work/board.dmp", parts[0]);
  t.write("work/board.apm", parts[1]);
  t.write("work/board.tln", parts[2]);
  const CToolInterface layout(formats[data[0] % 3], 3);
  int error = 0;
  int result = 0;
  {
    CLayoutTranslation translation(t.win("work/board.pcb").c_str(), t.win("work/board.tln").c_str(), "1mil",
                                   t.win("work/board.net").c_str(), &layout, "", &error, nullptr, 1, nullptr);
    result = translation.Run();
    // Without a design no part has a model.
    for (const auto& part : translation.m_parts)
      if (!part->unmodelled || part->refdes.empty()) return 1;
  }
  // An empty ".apm" part can end the run with kNoAlternatePinModels, so that code counts as a
  // normal outcome.
  if (result != 0 && result != kNoAlternatePinModels) return 1;
  const std::string net = t.read("work/board.net");
  const std::string tail = "\n** Floating/unmodeled pin fixups **\n";
  // The size test comes first because the unsigned subtraction would wrap on a shorter netlist.
  // The heading must end the file, so no fixup line may follow it.
  if (net.size() < tail.size() || net.compare(net.size() - tail.size(), tail.size(), tail) != 0) return 1;
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (LayoutTranslationFuzzOne(data, size) != 0) std::abort();
  return 0;
}
#endif
