// The fuzz entry of the stimulus list reader.
#include "tivak/commands/tests/stimulus_list_fuzz.h"

#include <strings.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "tivak/commands/stimulus_list.h"
#include "tivak/model/bus_value.h"
#include "tivak/model/stim_analog.h"
#include "tivak/model/stim_digital.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/model/stim_library.h"

namespace {

// The library is built on the first call and kept for the whole process, so every list is read
// against the same three entries: V1, DATA with width 4 and CLK with width 1.
stimLibrary& Library() {
  static stimLibrary* library = [] {
    auto* made = new stimLibrary();
    std::unique_ptr<stimBase> a = std::make_unique<stimAnalog>("V1", kStimSin);
    std::unique_ptr<stimBase> b = std::make_unique<stimDigital>("DATA", kStimBus, 4);
    std::unique_ptr<stimBase> c = std::make_unique<stimDigital>("CLK", kStimClock, 1);
    // Pointers to the three owners are looped over because an initializer list cannot hand out
    // move-only objects.
    for (auto* entry : {&a, &b, &c}) made->addStimulus(*entry, nullptr, false);
    return made;
  }();
  return *library;
}

}  // namespace

int StimulusListFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  std::string list(reinterpret_cast<const char*>(data), size);
  // The reader's lines never hold a line end or a NUL.
  for (char& c : list)
    if (c == '\0' || c == '\n' || c == '\r') c = ' ';
  for (std::size_t pairs = 0;; ++pairs) {
    // Each pair must take at least one character, so a list of 3 characters gives at most 3 pairs
    // and a count of 4 fails.
    if (pairs > size) return 1;  // the list must shrink with every pair
    const std::size_t before = list.size();
    std::string name;
    stimBase* found = nullptr;
    int kind = -1, width = -1;
    busValue initial;
    const int answer = parseStimulusToken(Library(), list, &name, &found, &kind, &width, &initial);
    // The empty answer ends the run and passes only when no character is left over.
    if (answer == kStimTokenEmpty) return list.empty() ? 0 : 1;
    if (answer < kStimTokenWidthDiffers || answer > kStimTokenFound) return 1;
    if (list.size() >= before) return 1;
    if (width < 0 || width > 255 || kind < 0 || kind >= kStimKindCount) return 1;
    // A stimulus comes back for every answer except not found, which the width check below relies
    // on when it reads the flags.
    if ((answer == kStimTokenNotFound) != (found == nullptr)) return 1;
    if (found && strcasecmp(found->nameText(), name.c_str()) != 0) return 1;
    if (answer == kStimTokenWidthDiffers && (width == 0 || (found->flags & kStimFlagDigital) == 0)) return 1;
  }
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer reports crashes, not a return of 1, so a failed check has to abort.
  if (StimulusListFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
