// The fuzz entry of the digital row, repeat loop and clock dialogs' replay.
#include "tivak/dialogs/tests/digital_dialogs_fuzz.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "common/dlgbase.h"
#include "plot/commands/command_file.h"
#include "tivak/dialogs/clock_dialog.h"
#include "tivak/dialogs/digital_dialogs.h"
#include "tivak/dialogs/stim_edit_dialog.h"
#include "tivak/model/stim_digital.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/model/stim_library.h"
#include "tivak/model/stim_tree.h"
#include "tivak/view/stim_document.h"

namespace {

bool isResult(int r) { return r == 0 || r == IDOK || r == IDCANCEL; }

// Follows the radix combo's rows by bus width: one bit takes Binary or Signal, up to 32 bits
// everything but Signal, wider buses lose Decimal as well. The range test needs the codes from
// kRadixHex to kRadixBin to stay consecutive.
bool radixFits(int width, int radix) {
  if (width == 1) return radix == kRadixBin || radix == kRadixSignal;
  if (width <= 32) return radix >= kRadixHex && radix <= kRadixBin;
  return radix == kRadixHex || radix == kRadixOct || radix == kRadixBin;
}

// A missing or unreadable text gives -1, which fails each lower bound tested on the clock's
// parameters.
double valueOf(const stimDigital& clock, int n) {
  double v = 0;
  const char* text = clock.paramText(n);
  if (!text || !evaluateParamText(text, &v)) return -1;
  return v;
}

// g_playback keeps a bare pointer, so source must outlive the dialog that reads it.
void play(std::unique_ptr<CIpcTextSource>& source, const std::string& text) {
  source = std::make_unique<CIpcTextSource>(text.c_str());
  g_playback.active = source.get();
}

}  // namespace

// Plays the same text to three dialogs in turn and returns 0, or the number of the first check
// that failed.
int DigitalDialogsFuzzOne(const std::uint8_t* data, std::size_t size) {
  // The input need not end in a zero byte; the text stops at the first one or at size.
  const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
  stimWindowState state;
  stimWindowState::activate(&state);
  state.setLibrary(std::make_shared<stimLibrary>());
  state.plot(0).allocateTables();
  std::unique_ptr<CIpcTextSource> source;

  stimDigital bus("DATA", kStimBus, 8);
  state.plot(0).digital[0] = stimRowEntry{&bus, kRadixHex, 0};
  play(source, text);
  int result = 0;
  {
    busAttributesDialog row(0, 0, nullptr);
    result = row.DoModal(nullptr);
  }
  g_playback.active = nullptr;
  // Copied before the row is cleared, since the radix is still to be checked.
  const stimRowEntry entry = state.plot(0).digital[0];
  state.plot(0).digital[0] = stimRowEntry{};
  if (!isResult(result)) return 1;
  if (bus.width() < 1 || bus.width() > 255) return 2;
  if (!radixFits(bus.width(), entry.radix)) return 3;

  stimDigital stim("S1", kStimStim, 1);
  auto* loop = new stimRepeat(1, 3);
  stim.tree.insert(loop, nullptr);
  play(source, text);
  {
    repeatLoopDialog repeat(stim, *loop, nullptr);
    result = repeat.DoModal(nullptr);
  }
  g_playback.active = nullptr;
  if (!isResult(result)) return 4;
  if (!(loop->count == -1 || loop->count > 0)) return 5;

  stimDigital clock("CLK", kStimClock, 1);
  // Starts from a valid clock, so a cancelled replay still passes the checks below.
  clock.clockVariant = kClockPeriodForm;
  const char* texts[] = {"20n", "10n", "0", "0"};
  for (int i = 0; i < 4; ++i) clock.setParam(i, texts[i]);
  clock.buildClock();
  play(source, text);
  {
    clockDialog dialog(clock, 0);
    result = dialog.DoModal(nullptr);
  }
  g_playback.active = nullptr;
  if (!isResult(result)) return 6;
  const double first = valueOf(clock, 0);
  const double second = valueOf(clock, 1);
  // Written as a negation so that a NaN fails too.
  if (!(first > 0)) return 7;
  // The replay may have switched the form. An on time must lie strictly between 0 and the period,
  // as 10n does in 20n; a duty cycle is a fraction below 1, so 50 typed counts as 0.5.
  if (clock.clockVariant == kClockPeriodForm ? !(second > 0 && second < first) : !(second >= 0 && second < 1))
    return 8;
  state.releaseLibrary();
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (DigitalDialogsFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
