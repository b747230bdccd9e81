// The fuzz entry of the part dialogs' replays.
#include "parts/dialogs/tests/dialog_replay_fuzz.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "parts/dialogs/part_dialogs.h"
#include "parts/model/spec.h"
#include "plot/commands/command_file.h"

namespace {

// Plays the text to one dialog from its first line; the playback is
// stopped again afterwards, whatever the dialog left.
template <class Dialog>
int Replayed(const std::string& text, Dialog& dialog) {
  CIpcTextSource source(text.c_str());
  // The source is a local, so a pointer left in the playback after the return would dangle.
  g_playback.active = &source;
  const int result = dialog.DoModal(nullptr);
  g_playback.active = nullptr;
  return result;
}

bool Answer(int result) { return result == 0 || result == 1 || result == 2; }

}  // namespace

int DialogReplayFuzzOne(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // Without a NUL, find gives npos and substr keeps the whole input.
  const std::string text = bytes.substr(0, bytes.find('\0'));

  NewPartDialog part(nullptr);
  const int made = Replayed(text, part);
  if (!Answer(made) || part.name().size() > 12) return 1;
  if (part.kind() < 0 || part.kind() > 10 || (part.polarity() != 1 && part.polarity() != -1)) return 2;

  GetPartDialog get(nullptr);
  const int got = Replayed(text, get);
  // An empty name is accepted after Cancel or no answer, but not after OK.
  if (!Answer(got) || (got == 1 && get.chosenName().empty())) return 3;

  OpampTypeDialog opamp;
  if (!Answer(Replayed(text, opamp))) return 4;
  // Technology 0 goes with input types 2 and 3, technology 1 with 4 and 5. Technology 1 with input
  // type 3 makes both flags false and returns 5.
  const bool bipolar = opamp.technology() == 0 && (opamp.inputType() == 2 || opamp.inputType() == 3);
  const bool jfet = opamp.technology() == 1 && (opamp.inputType() == 4 || opamp.inputType() == 5);
  if ((!bipolar && !jfet) || (opamp.compensation() != 6 && opamp.compensation() != 7)) return 5;

  // Every number starts finite, so a non-finite one found below was let in by the replay.
  modelParam param{"IS", 1e-14, 1e-14, 1e-20, 0.1, 0, 0};
  ParamDialog edit(param);
  if (!Answer(Replayed(text, edit))) return 6;
  if (!std::isfinite(param.value) || !std::isfinite(param.lowerBound) || !std::isfinite(param.upperBound) ||
      (param.fixed != 0 && param.fixed != 1))
    return 7;

  specTrace trace{};
  // The family starts with seven zero values, which leaves the replay room to add only a few
  // before the capacity is reached.
  trace.valueCount = 7;
  trace.traceOption = -1;
  trace.familyParam = -1;
  AddTracesDialog traces(&trace, nullptr, nullptr);
  if (!Answer(Replayed(text, traces))) return 8;
  // The count is checked before the loop because it bounds the index into values; a count above
  // the capacity would read past the array.
  if (trace.valueCount < 7 || trace.valueCount > kTraceFamilyCapacity) return 9;
  for (int i = 0; i < trace.valueCount; ++i)
    if (!std::isfinite(trace.values[i])) return 10;

  ExtractOptionsDialog options;
  // For this dialog only the answer is checked, not its fields.
  if (!Answer(Replayed(text, options))) return 11;
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The failure number is lost here; calling DialogReplayFuzzOne directly with the same bytes
  // gives it back.
  if (DialogReplayFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
