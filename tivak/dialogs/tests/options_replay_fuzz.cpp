// The fuzz entry of the options dialog's replay.
#include "tivak/dialogs/tests/options_replay_fuzz.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "plot/commands/command_file.h"
#include "tivak/dialogs/options_dialog.h"
#include "tivak/model/stim_options.h"

// Replays one input against a stack-held options object, then checks what the dialog left in it.
// The object and the text source are reached through globals, so both are unhooked before the
// checks, whose early returns would otherwise leave dangling pointers. Each failed check has its
// own code.
int OptionsReplayFuzzOne(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.substr(0, text.find('\0'));
  stimOptions options;
  options.SetDefaults();
  stimOptions* before = stimEditorOptions();
  setStimEditorOptions(&options);
  CIpcTextSource source(text.c_str());
  g_playback.active = &source;
  optionsDialog dialog;
  const int result = dialog.DoModal(nullptr);
  g_playback.active = nullptr;
  setStimEditorOptions(before);
  if (result != 0 && result != 1 && result != 2) return 1;
  if (options.defaultBusWidth.m_value < 1 || options.defaultBusWidth.m_value > 255) return 2;
  if (options.iterationsForInfiniteLoops.m_value < 1 || options.iterationsForInfiniteLoops.m_value > 100) return 3;
  if (options.busRadixDefault.m_value < kRadixHex || options.busRadixDefault.m_value > kRadixBin) return 4;
  // Negating the whole range makes a NaN fail too, since its comparisons are false.
  if (!(options.defaultXMax.m_value > 0 && options.defaultXMax.m_value <= 1e30)) return 5;
  if (!(options.defaultYMin.m_value >= -1e30 && options.defaultYMax.m_value <= 1e30 &&
        options.defaultYMin.m_value < options.defaultYMax.m_value))
    return 6;
  // Cancel must undo replayed edits: a width of 12 set before it has to read 8 again.
  if (result == 2 && (options.defaultBusWidth.m_value != 8 || options.iterationsForInfiniteLoops.m_value != 3 ||
                      options.defaultXMax.m_value != 1e-6))
    return 7;
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer reports a crash, not a nonzero return, as a finding.
  if (OptionsReplayFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
