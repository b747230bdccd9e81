// The fuzz entry of the plot scaling and window arrangement dialogs.
#include "parts/dialogs/tests/axis_dialogs_fuzz.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "common/dlgbase.h"
#include "parts/dialogs/arrange_dialog.h"
#include "parts/dialogs/axis_dialogs.h"
#include "parts/library/device_kinds.h"
#include "parts/model/device.h"
#include "parts/model/spec.h"
#include "parts/model/trace_frame.h"
#include "plot/commands/command_file.h"
#include "plot/model/plot_records.h"

namespace {

// Plays one text through three dialogs in turn and returns the number of the first check that
// fails, or 0. The x and y axis dialogs work on the same diode plot, so the y dialog starts from
// whatever the x dialog left there. They reach that plot through process-wide state, which is set
// before the first dialog runs and cleared after the last.
constexpr char kTitle[] = "Forward Current";

template <class Dialog>
int replayed(const std::string& text, Dialog& dialog) {
  CIpcTextSource source(text.c_str());
  // The playback keeps a pointer to this local source, so it has to be cleared before the function
  // returns.
  g_playback.active = &source;
  const int result = dialog.DoModal(nullptr);
  g_playback.active = nullptr;
  return result;
}

bool isAnswer(int result) { return result == 0 || LookupAnswerText(result) != nullptr; }

// An axis as the plot may hold it after a dialog applied its lines.
bool soundAxis(const PlotAxis& a) {
  // This test comes first because a NaN end would pass both comparisons below.
  if (!std::isfinite(a.userMin) || !std::isfinite(a.userMax)) return false;
  if (a.rangeMode == kRangeManual && a.userMin == a.userMax) return false;
  // The product is positive only for ends of one sign: 1e-6 and 1 pass, while -1 and 1, or 0 and
  // 5, fail.
  return !(a.logScale && a.rangeMode == kRangeManual && a.userMin * a.userMax <= 0);
}

}  // namespace

int AxisDialogsFuzzOne(const std::uint8_t* data, std::size_t size) {
  // The input need not end in a NUL, so strnlen keeps the scan within size.
  const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
  registerPartsKinds();
  std::unique_ptr<device> part(findDeviceKind(kKindDiode)("D1", 1));
  if (!part) return 1;
  plotRecordWindows windows;
  if (!windows.open(std::string("D1 - ") + kTitle)) return 1;
  useTracePlotWindows(&windows);
  g_plotCurrent.windowData = windows.records(0);
  part->specs->getTraceData(kTitle);
  Plot& plot = *windows.records(0)->plots[0];
  // A second y axis on a range of one sign, the first on a user range.
  plot.yAxes[1] = new PlotAxis(nullptr);
  plot.yAxes[1]->rangeMode = kRangeManual;
  plot.yAxes[1]->userMin = 1;
  plot.yAxes[1]->userMax = 10;
  plot.yAxisCount = 2;
  plot.yAxes[0]->rangeMode = kRangeManual;
  plot.yAxes[0]->userMin = 1e-6;
  // Both y axes start out sound, so a failure 6 comes from what a replay did to them.
  plot.yAxes[0]->userMax = 1;

  int failure = 0;
  xAxisDialog x(part.get(), kTitle);
  if (!isAnswer(replayed(text, x)) || !soundAxis(*plot.xAxis)) failure = 2;
  const specTrace* trace = part->specs->findTrace(kTitle);
  // Option -1 is temperature, and 0 to 5 are the six parameters this curve offers.
  if (!failure && (!trace || trace->traceOption < -1 || trace->traceOption > 5 || trace->valueCount < 1))
    failure = 3;

  yAxisDialog y(part.get(), kTitle);
  // After an earlier failure the y dialog is not replayed at all, so the first number stands.
  if (!failure && !isAnswer(replayed(text, y))) failure = 4;
  if (!failure && (plot.currentYAxis < 0 || plot.currentYAxis >= plot.yAxisCount)) failure = 5;
  for (int k = 0; !failure && k < plot.yAxisCount; ++k)
    if (!soundAxis(*plot.yAxes[k])) failure = 6;

  ArrangeWindowsDialog arrange(nullptr, nullptr);
  CIpcTextSource source(text.c_str());
  g_playback.active = &source;
  // This dialog is run through runAndApply instead of DoModal, so the playback is set up by hand
  // here.
  const int arranged = arrange.runAndApply(nullptr);
  g_playback.active = nullptr;
  if (!failure && (!isAnswer(arranged) || arrange.arrangement < 0 || arrange.arrangement > 2)) failure = 7;

  // Both globals refer to the local windows, so they are reset before it is destroyed.
  useTracePlotWindows(nullptr);
  g_plotCurrent.windowData = nullptr;
  return failure;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer notices a crash, not a failure number, so abort makes it report the input.
  if (AxisDialogsFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
