// The fuzz entry of the part name and comparator dialogs' replay.
#include "parts/dialogs/tests/part_name_dialogs_fuzz.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "common/dlgbase.h"
#include "parts/dialogs/comparator_dialog.h"
#include "parts/dialogs/part_name_dialog.h"
#include "parts/dialogs/symbol_setup_dialog.h"
#include "parts/kinds/vcomp.h"
#include "plot/commands/command_file.h"

namespace {

bool isResult(int r) { return r == 0 || r == IDOK || r == IDCANCEL; }

// What stays of the source after a dialog read from it.
std::string rest(CIpcTextSource* source) {
  // The source must already be the active one, because the loop ends as soon as it is not.
  std::string out;
  char line[kCommandLineRoom];
  while (g_playback.active == source && source->ReadLine(line, sizeof line)) out += std::string(line) + "\n";
  return out;
}

}  // namespace

// Each broken promise has its own number: 1 to 3 for save-as, 4 to 6 for the comparator, 7 and 8
// for the symbol setup. Every dialog gets a fresh source, since the one before has used up lines.
int PartNameDialogsFuzzOne(const std::uint8_t* data, std::size_t size) {
  // A received text ends at its first NUL.
  const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));

  auto source = std::make_unique<CIpcTextSource>(text.c_str());
  g_playback.active = source.get();
  saveAsDialog name;
  name.setName("PROPOSED");
  const int named = name.DoModal(nullptr);
  g_playback.active = nullptr;
  if (!isResult(named)) return 1;
  if (name.name().size() >= static_cast<std::size_t>(kDlgLineRoom)) return 2;
  // A replayed name keeps its case, so a plain search of the text is enough.
  if (name.name() != "PROPOSED" && text.find(name.name()) == std::string::npos) return 3;

  source = std::make_unique<CIpcTextSource>(text.c_str());
  g_playback.active = source.get();
  vcompDialog stages;
  const int staged = stages.DoModal(nullptr);
  g_playback.active = nullptr;
  if (!isResult(staged)) return 4;
  if (stages.inputStage != kVcompNpnInput && stages.inputStage != kVcompPnpInput) return 5;
  if (stages.outputStage != kVcompOutputToSupply && stages.outputStage != kVcompOutputGroundPin) return 6;

  source = std::make_unique<CIpcTextSource>(text.c_str());
  // Reading a second source of the same text gives the comparison the same line splitting; the raw
  // bytes might differ from it.
  CIpcTextSource untouched(text.c_str());
  g_playback.active = source.get();
  if (runSymbolSetup(nullptr) != 0) return 7;
  const std::string left = rest(source.get());
  g_playback.active = &untouched;
  if (left != rest(&untouched)) return 8;
  g_playback.active = nullptr;
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Aborting is how a failure is reported to libFuzzer.
  if (PartNameDialogsFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
