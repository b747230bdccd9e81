// The fuzz entry of the stimulus dialogs' replays.
#include "tivak/dialogs/tests/stimulus_dialogs_fuzz.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <strings.h>

#include "plot/commands/command_file.h"
#include "tivak/dialogs/new_stimulus_dialog.h"
#include "tivak/dialogs/rename_dialog.h"
#include "tivak/model/stim_analog.h"
#include "tivak/model/stim_digital.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/model/stim_library.h"
#include "tivak/model/stim_pwl.h"

namespace {

// Plays the text to one dialog from its first line; the playback is
// stopped again afterwards, whatever the dialog left.
template <class Run>
int Replayed(const std::string& text, Run run) {
  CIpcTextSource source(text.c_str());
  g_playback.active = &source;
  const int result = run();
  g_playback.active = nullptr;
  return result;
}

void Fill(stimLibrary& library) {
  std::unique_ptr<stimBase> entries[] = {
      std::make_unique<stimPWL>("V1"), std::make_unique<stimAnalog>("P1", kStimPulse),
      std::make_unique<stimDigital>("D1", kStimStim, 1), std::make_unique<stimDigital>("DATA", kStimBus, 8)};
  for (std::unique_ptr<stimBase>& entry : entries) {
    stimBase* existing = nullptr;
    library.addStimulus(entry, &existing, false);
  }
}

bool PlainName(const std::string& name, std::size_t most) {
  return !name.empty() && name.size() <= most && name.find_first_of(" \t\r\n") == std::string::npos;
}

// 0 when the answer of a New or Change Type dialog is sound.
int CheckNew(const newStimulusDialog& dialog, int result, int firstKind, int lastKind) {
  if (result != 0 && result != 1 && result != 2) return 1;
  if (result != 1) return 0;
  // A family word alone: the command asks again, nothing is made yet.
  if (dialog.kind() == kStimAnalogKind || dialog.kind() == kStimDigitalKind)
    return PlainName(dialog.name(), kNewStimNameMost) && !dialog.createStimulus() ? 0 : 6;
  if (dialog.kind() < firstKind || dialog.kind() > lastKind) return 2;
  if (!PlainName(dialog.name(), kNewStimNameMost)) return 3;
  if (dialog.busWidth() < 0 || dialog.busWidth() > 255) return 4;
  if (!dialog.createStimulus()) return 5;
  return 0;
}

}  // namespace

int StimulusDialogsFuzzOne(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = bytes.substr(0, bytes.find('\0'));
  stimLibrary library;
  Fill(library);

  for (int restriction : {0, 1, 2}) {
    newStimulusDialog made(library, &restriction, nullptr, true, nullptr);
    const int first = restriction == 2 ? kStimClock : kStimExp;
    const int last = restriction == 1 ? kStimSin : kStimBus;
    // A replay without a stimulus line answers the preliminary kind and no
    // name: only a line read is checked for a name.
    const int result = Replayed(text, [&] { return made.run(nullptr); });
    if (result == 1 && made.name().empty()) {
      if (made.kind() < first || made.kind() > last) return 10;
    } else if (int bad = CheckNew(made, result, first, last)) {
      return 10 + bad;
    }
  }
  changeTypeDialog change(library, nullptr, library.findStimulus("P1", 1, kStimLiveFlags), nullptr);
  if (int bad = CheckNew(change, Replayed(text, [&] { return change.run(nullptr); }), kStimExp, kStimBus))
    return 20 + bad;

  int count = 0;
  for (stimBase* e = library.positions(); e; e = e->posNext) ++count;
  renameStimDialog rename;
  rename.setStimulus(library.findStimulus("V1", 1, kStimLiveFlags), &library);
  const int renamed = Replayed(text, [&] { return rename.run(nullptr); });
  if (renamed != 0 && renamed != 1 && renamed != 2 && renamed != 702) return 30;
  int after = 0;
  for (stimBase* e = library.positions(); e; e = e->posNext) ++after;
  if (after != count) return 31;
  const stimBase* previous = nullptr;
  for (const stimBase* e = library.stimuli(); e; e = e->nameNext) {
    if (!PlainName(e->name, kRenameNameRoom - 1)) return 32;
    if (previous && strcasecmp(previous->name.c_str(), e->name.c_str()) > 0) return 33;
    previous = e;
  }
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (StimulusDialogsFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
