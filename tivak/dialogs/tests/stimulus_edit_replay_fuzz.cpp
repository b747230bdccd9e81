// The fuzz entry of the stimulus edit dialogs' replay.
#include "tivak/dialogs/tests/stimulus_edit_replay_fuzz.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "plot/commands/command_file.h"
#include "tivak/dialogs/attributes_dialog.h"
#include "tivak/dialogs/get_stimulus_dialog.h"
#include "tivak/dialogs/parameters_dialog.h"
#include "tivak/model/stim_analog.h"
#include "tivak/model/stim_digital.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/model/stim_library.h"
#include "tivak/model/stim_param.h"
#include "zovad/commands/command_language.h"

namespace {

// Plays one text to three dialogs in turn and returns 1 if any of them broke a rule, otherwise 0.
// The attributes part compares a stimulus's texts before and after; the other two share one
// library, which the second part fills with stimuli. A broken rule only sets the flag, so the
// later dialogs still run. The text is played anew before each dialog, so each reads it from the
// first line.
std::vector<std::string> texts(const stimAnalog& s) {
  std::vector<std::string> out;
  for (int n = 0; n < s.count; ++n) out.emplace_back(s.paramText(n) ? s.paramText(n) : "");
  return out;
}

// g_playback.active is a plain pointer, so the static owner keeps the source alive after this
// returns, until the next call replaces it.
void play(const std::string& text) {
  static std::unique_ptr<CIpcTextSource> source;
  source = std::make_unique<CIpcTextSource>(text.c_str());
  g_playback.active = source.get();
}

}  // namespace

int StimulusEditReplayFuzzOne(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  // Without a NUL, find() gives npos and the whole input is kept.
  const std::string text = input.substr(0, input.find('\0'));
  int failed = 0;

  stimLibrary library;
  library.parseParameter("A=1", false, nullptr);
  stimAnalog exp("V1", kStimExp);
  const char* start[] = {"0", "5", "1u", "1u", "2u", "1u"};
  for (int n = 0; n < 6; ++n) exp.setParamText(n, std::string(start[n]));
  const std::vector<std::string> before = texts(exp);
  play(text);
  {
    stimAttributesDialog dialog(exp, 0, nullptr);
    dialog.DoModal(nullptr);
  }
  const std::vector<std::string> after = texts(exp);
  if (after != before) {
    for (const std::string& t : after)
      if (t.size() > static_cast<std::size_t>(stimEditDialog::kFieldRoom)) failed = 1;
    // What a replayed OK stores passes the checks typed values pass: the
    // fall delay stays above the rise delay.
    double td1 = 0, td2 = 0;
    // A text that cannot be evaluated fails too. The negated comparison also catches a NaN, which
    // td2 <= td1 would let through.
    if (!evaluateParamText(after[2], &td1) || !evaluateParamText(after[4], &td2) || !(td2 > td1)) failed = 1;
  }

  std::vector<std::unique_ptr<stimBase>> made;
  made.push_back(std::make_unique<stimAnalog>("VIN", kStimPulse));
  made.push_back(std::make_unique<stimDigital>("DATA", kStimBus, 8));
  for (auto& entry : made) library.addStimulus(entry, nullptr, false);
  play(text);
  {
    int filter = kGetAnalog | kGetDigital;
    getStimulusDialog dialog(&filter, nullptr, &library, nullptr, 0);
    dialog.DoModal(nullptr);
    if (dialog.answer().size() > kGetAnswerSize) failed = 1;
  }

  // Taken after the stimuli were added and the Get dialog has closed, so a difference can come
  // only from the Parameters dialog.
  const std::uint16_t counter = library.m_changeCounter;
  play(text);
  {
    stimParamDialog dialog(library);
    dialog.DoModal(nullptr);
  }
  const stimBase* a = library.findParameter("A", kStimLiveFlags);
  // The null test comes before the cast and paramLine(). The count catches an added parameter,
  // which A's unchanged line would not reveal.
  if (library.m_changeCounter != counter || !a || static_cast<const stimParam*>(a)->paramLine() != "A = 1" ||
      library.countParameters(kStimLiveFlags) != 1)
    failed = 1;
  g_playback.active = nullptr;
  return failed;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer notices a failure by the process dying, not by a return value, so a broken rule has
  // to abort.
  if (StimulusEditReplayFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
