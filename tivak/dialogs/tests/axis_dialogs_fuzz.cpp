// The fuzz entry of the axis settings dialog's replay.
#include "tivak/dialogs/tests/axis_dialogs_fuzz.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "plot/commands/command_file.h"
#include "tivak/dialogs/axis_dialogs.h"
#include "tivak/view/stim_document.h"

int AxisDialogsFuzzOne(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
  // A state without a window: the dialog reads its lines and keeps its
  // values, with no axes to put them in.
  stimWindowState state;
  axisSettingsDialog dialog(state);
  if (dialog.valid()) return 1;
  auto source = std::make_unique<CIpcTextSource>(text.c_str());
  g_playback.active = source.get();
  dialog.ReplayLines();
  g_playback.active = nullptr;
  axisSettingsValues v = dialog.values;
  normaliseAxisSettings(v);
  for (double x : {v.xLo, v.xHi, v.yLo, v.yHi, v.xUniverseHi, v.yUniverseLo, v.yUniverseHi, v.xMinRes, v.yMinRes})
    if (!std::isfinite(x)) return 2;
  if (v.xLo < 0 || v.xHi < v.xLo || v.yHi < v.yLo) return 3;
  if (v.xUniverseHi < v.xHi || v.yUniverseLo > v.yLo || v.yUniverseHi < v.yHi) return 4;
  if (v.xMinRes < kAxisStep || v.yMinRes < kAxisStep) return 5;
  if (v.autoUniverse != 0 && v.autoUniverse != 1) return 6;
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (AxisDialogsFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
