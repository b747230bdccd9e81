// Output points, output lists and watch alarms.
//
// RecordOutputPoint takes every accepted point of an analysis and sends it,
// in this order, to the Monte Carlo save file, the waveform data file, the
// .PRINT scratch file (with the .FOUR records of a transient) and the .PLOT
// scratch file; ShowWatchValues puts the .WATCH values into the watch line
// and raises the watch alarms. The values themselves are computed once, in
// StrSelected, for every target; the low layer (PRBIOWRT) writes them.
#include "simulator/output/output_points.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "platform/kernel/files.h"
#include "platform/kernel/namespace.h"
#include "simulator/program/interrupts.h"
#include "simulator/analyses/sequencing.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_area.h"
#include "simulator/program/message_items.h"
#include "simulator/program/run_files.h"
#include "simulator/program/run_loop.h"
#include "simulator/circuit/analysis_fixup.h"
#include "simulator/devices/device_kind.h"
#include "simulator/output/device_currents.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/analyses/bias_point.h"
#include "simulator/devices/magnetic_core.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/load.h"
#include "simulator/analyses/ac_noise.h"
#include "simulator/reader/output_requests.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/output/title_block.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/util/physical_constants.h"

OutputObserver gOutputObserver;
PrbOutCtx gPrbOut;

void PrbOutReset() { gPrbOut = PrbOutCtx(); }

namespace {

constexpr double kHuge = 1e30;
constexpr double kTiny = 1e-30;

// Masks of the Monte Carlo save file's marks (the job counter XOR each).
constexpr std::uint16_t kMcSectionMask = 0x5AC3;
constexpr std::uint16_t kMcPointMask = 0xA53C;
const char kMcSaveStem[] = "WSORVANC";

const char kMsgInvalidDevtype[] = "StrSelected: invalid devtype '%c' (HEX %02x)";
const char kAlarmDc[] = "Watch alarm in DC Analysis for ";
const char kAlarmAc[] = "Watch alarm in AC Analysis for ";
const char kAlarmTran[] = "Watch alarm in Transient Analysis at TIME%s for ";

// Group delay of an AC variable between two points, as the listing charts
// compute it: the phase at the previous point (0 at the first) minus the
// present one, brought into [-180, 180), over 360 times the frequency step
// (at least 1e-20; the previous frequency is 0 at the first point).
struct GroupDelayState {
  double phase = 0.0;  // degrees
  double frequency = 0.0;  // hertz
};

// Module state of the run's output points.
struct PrbioState {
  // The Monte Carlo save file: stream, path, job counter of its marks.
  FILE* mcFile = nullptr;
  std::string mcPath;
  std::uint16_t jobCounter = 0;
  // Group-delay history of the AC variables whose bounds are tracked.
  std::unordered_map<const OutputItem*, GroupDelayState> groupDelay;
};
PrbioState gState;

// Clamping of the writers: below 1e-30 in magnitude 0, beyond +-1e30 the
// limit. The running bounds follow the numbers as written.
double Clamp(double x) {
  if (std::fabs(x) < kTiny) return 0.0;
  if (x > kHuge) return kHuge;
  if (x < -kHuge) return -kHuge;
  return x;
}

double Real(int index) { return (PrevSolution != nullptr && index >= 1) ? PrevSolution[index] : 0.0; }
double Imag(int index) { return (PrevSolutionImag != nullptr && index >= 1) ? PrevSolutionImag[index] : 0.0; }

const DeviceRec* DeviceOf(const OutputItem* item) {
  return item->device != nullptr ? static_cast<const DeviceRec*>(item->device->value) : nullptr;
}

// Terminal of a terminal current as the current routines number it: at
// most the kind's count of terminal currents (its acTerminals). The reader
// gives a transmission line's port B by its first node, terminal 3, the
// schematic aliases as terminal 2; both are the line's second current.
int TerminalOf(const OutputItem* item) {
  const DeviceRec* d = DeviceOf(item);
  const DeviceKind* kind = d != nullptr ? DeviceKindOf(DevLetterOfName(d->name)) : nullptr;
  const int terminals = kind != nullptr ? static_cast<int>(std::strlen(kind->acTerminals)) : 0;
  return terminals > 0 && item->first > terminals ? terminals : item->first;
}

// B and H have a value only for a coupling device with a core model.
bool CoreHasModel(const OutputItem* item) { return CoreOutputValue(DeviceOf(item), 0, nullptr); }

// Whether a variable writes an entry (digital and noise variables do not:
// the digital stream and the noise point write theirs).
bool TakesPlace(const OutputItem* item) {
  return item->kind != kItemDigital && item->kind != kItemInoise && item->kind != kItemOnoise;
}

// The real value of a variable (DC sweep, transient). false: no value of
// its own (the placeholder 0 is written).
bool RealValue(const OutputItem* item, int kind, double* value) {
  *value = 0.0;
  switch (item->kind) {
    case kItemNodeVoltage:
    case kItemDeviceVoltage:
    case kItemTerminalVoltage:
      *value = Real(item->first) - Real(item->second);
      return true;
    case kItemDeviceCurrent:
      *value = I2Term(0, DeviceOf(item));
      return true;
    case kItemTerminalCurrent:
      *value = ISemi(0, DeviceOf(item), TerminalOf(item), kind);
      return true;
    case kItemGroundAlias:
      return true;
    case kItemCoreB:
    case kItemCoreH:
      return CoreOutputValue(DeviceOf(item), item->kind == kItemCoreH ? 1 : 0, value);
    default:
      return false;
  }
}

// The AC current of a current variable, as the row of its device's kind
// gives it: the terminal currents of a kind with AC terminals, the current
// through a two-terminal kind (a digital output's is 0 until its model's
// load admittance takes part). Any other kind has no AC current: an
// internal error.
void AcCurrent(const OutputItem* item, double out[2]) {
  out[0] = out[1] = 0.0;
  const DeviceRec* d = DeviceOf(item);
  const int upper = d != nullptr ? DevLetterOfName(d->name) : 0;
  const DeviceKind* kind = DeviceKindOf(upper);
  if (kind != nullptr && kind->acTerminals[0] != '\0') {
    AcISemi(out, upper, d, TerminalOf(item), gPrbOut.omega);
    return;
  }
  if (kind != nullptr && kind->twoTerminalCurrent != HasNoTwoTerminalCurrent) {
    // A two-terminal device has no terminal currents of its own: 0.
    if (item->kind == kItemDeviceCurrent) AcI2Term(out, upper, d, gPrbOut.omega);
    return;
  }
  const int letter = upper >= 'A' && upper <= 'Z' ? upper - 'A' + 'a' : upper;
  SendMessageHelpID(__FILE__, __LINE__, 0);
  SimError(SE_ABORT | SE_DIALOG | SE_INTERNAL, kMsgInvalidDevtype, letter, letter & 0xFF);
}

// The complex value of a variable (AC). false: no value of its own.
bool AcValue(const OutputItem* item, double out[2]) {
  out[0] = out[1] = 0.0;
  switch (item->kind) {
    case kItemNodeVoltage:
    case kItemDeviceVoltage:
    case kItemTerminalVoltage:
      out[0] = Real(item->first) - Real(item->second);
      out[1] = Imag(item->first) - Imag(item->second);
      return true;
    case kItemDeviceCurrent:
    case kItemTerminalCurrent:
      AcCurrent(item, out);
      return true;
    case kItemGroundAlias:
      return true;
    case kItemCoreB:
    case kItemCoreH:
      return CoreHasModel(item);
    default:
      return false;
  }
}

// The number an AC variable shows by its form letter (the tracked number of
// its running bounds); the group delay from the variable's history.
double FormValue(const OutputItem* item, double re, double im) {
  re = Clamp(re);
  im = Clamp(im);
  switch (item->acPart) {
    case 'R': return re;
    case 'I': return im;
    default: break;
  }
  double mag = 0.0, phase = 0.0;
  CToPolar(re, im, &mag, &phase);
  switch (item->acPart) {
    case 'M': return mag;
    case 'P': return phase;
    case 'D': return 20.0 * std::log10(mag);
    case 'G': {
      GroupDelayState& g = gState.groupDelay[item];
      const double f = gPrbOut.omega / kTwoPi;
      double dphase = g.phase - phase;
      if (dphase >= 180.0) dphase -= 360.0;
      else if (dphase < -180.0) dphase += 360.0;
      const double df = std::max(f - g.frequency, 1e-20);
      g.phase = phase;
      g.frequency = f;
      return dphase / (360.0 * df);
    }
    default:
      return mag;
  }
}

// The watch line: the footer row of the message area; the alarm field: the
// header rows.
const StatusRect* WatchRect() { return g_job != nullptr ? &g_job->statusRects[kStatusFooter] : nullptr; }
const StatusRect* AlarmRect() { return g_job != nullptr ? &g_job->statusRects[kStatusHeader] : nullptr; }

void ShowInWatchLine(int position, const OutputItem* item) {
  const StatusRect* rect = WatchRect();
  if (rect == nullptr || position > 2) return;
  static const char kBands[3] = {'L', 'C', 'R'};
  const std::string label = std::string(item->name != nullptr ? item->name : "") + " =";
  ShowStatusField(0, kBands[position], *rect, label.c_str(), PrbioValueText(), 10, 1);
}

// A watch limit was crossed: the alarm field, the beep, the listing block,
// the pause; the crossed limit alarms no more.
void WatchAlarm(int kind, OutputItem* item, double value) {
  const char* name = item->name != nullptr ? item->name : "";
  char message[200];
  switch (kind) {
    case OUTPUT_DC_SWEEP: std::snprintf(message, sizeof message, "%s", kAlarmDc); break;
    case OUTPUT_AC: std::snprintf(message, sizeof message, "%s", kAlarmAc); break;
    default: std::snprintf(message, sizeof message, kAlarmTran, NumToText(gTran->TIME, 4, 3)); break;
  }
  if (const StatusRect* rect = AlarmRect()) {
    ClearStatusRect(*rect);
    RunEndBeep();
    // The field puts its own blank between the message and the name.
    std::string label = message;
    while (!label.empty() && label.back() == ' ') label.pop_back();
    ShowStatusField(0, 'C', *rect, label.c_str(), name, 0, 2);
  } else {
    RunEndBeep();
  }
  OutPageTitle(name, message);
  NodeVoltageTable(nullptr, kind == OUTPUT_AC ? 0 : 1);
  ToOutFile("\n\n\n");
  if (value < item->rangeLow) item->rangeLow = -kHuge;
  if (value > item->rangeHigh) item->rangeHigh = kHuge;
  if (g_job != nullptr) g_job->runControl = kRunPause;
  PollUserAbort(1);
}

// Makes a target present; the Monte Carlo save file is PRBIO's own.
void SelectTarget(int target) {
  PrbioSetTarget(target);
  if (target == kPrbTargetMcSave) {
    gPrbOut.file = gState.mcFile;
    std::snprintf(gPrbOut.path, sizeof gPrbOut.path, "%s", gState.mcPath.c_str());
  }
}

// Noise points start a record of their own only in a scratch file whose
// list of AC variables is empty (or in a save file of noise runs).
bool NoiseStartsRecord() {
  switch (gPrbOut.target) {
    case kPrbTargetPrint: return gOut.print[OUTPUT_AC] == nullptr;
    case kPrbTargetPlot: return gOut.plot[OUTPUT_AC] == nullptr;
    case kPrbTargetMcSave: return gStat.analysis == OUTPUT_NOISE;
    default: return false;
  }
}

bool NoiseActive() { return gOut.noiseRequested != 0 && gOut.noise != nullptr; }

bool HasAnalogZovadItem() {
  for (const OutputItem* item = gOut.zovad; item != nullptr; item = item->link)
    if (item->kind != kItemDigital) return true;
  return false;
}

// LIMPTS: whether the point still goes to the .PRINT and .PLOT files
// (counting the DC and noise points that do).
bool WithinPrintLimit(int kind, double x) {
  const int limit = gOptions.limpts;
  if (limit > 0) {
    if (kind == OUTPUT_TRANSIENT) {
      if (x - gTran->noPrintDelay > limit * gTran->printStep) return false;
    } else if (gPrbOut.printPoints >= limit) {
      return false;
    }
  }
  if (kind == OUTPUT_DC_SWEEP || kind == OUTPUT_NOISE) ++gPrbOut.printPoints;
  return true;
}

void WriteToScratch(int target, int kind, double x, const OutputItem* list) {
  SelectTarget(target);
  if (gPrbOut.file == nullptr) return;  // the listing has closed it
  WritePointValues(kind, x, 0, list);
  PrbioFlush();
}

// Empties a scratch file of the run. The .PLOT scratch file served the
// circuit reader as its statement file and comes out of the circuit checks
// open for reading only: a stream that cannot be written is opened afresh.
void EmptyScratch(int slot) {
  if (g_job == nullptr) return;
  RunFileSlot& file = g_job->files[slot];
  if (file.file != nullptr) {
    const int flags = fcntl(fileno(file.file), F_GETFL);
    if (flags != -1 && (flags & O_ACCMODE) != O_RDONLY) {
      std::fflush(file.file);
      std::rewind(file.file);
      if (ftruncate(fileno(file.file), 0) != 0) {
        // The records end at the stream's position; a tail that stays
        // behind is never read.
      }
      return;
    }
    SimFileClose(file.file);
    file.file = nullptr;
  }
  if (!file.path.empty()) file.file = SimFileOpen(file.path.c_str(), "w+b");
}

void PutLe32(unsigned char* p, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  p[0] = static_cast<unsigned char>(u);
  p[1] = static_cast<unsigned char>(u >> 8);
  p[2] = static_cast<unsigned char>(u >> 16);
  p[3] = static_cast<unsigned char>(u >> 24);
}

// Step 2 of RecordOutputPoint.
void SaveMonteCarloPoint(int kind, double x) {
  if (gState.mcFile == nullptr && PrbioMcSaveBegin() != 0) return;
  SelectTarget(kPrbTargetMcSave);
  if (gPrbOut.headerPending) {
    PrbioWrtShort(static_cast<std::int16_t>(PrbioMcSectionMark()));
    PrbioFlush();
    if (gPrbOut.count + kPrbMcRunTextBytes > kPrbBufferBytes) return;  // the flush failed
    unsigned char* block = gPrbOut.buffer + gPrbOut.count;
    std::memset(block, 0, kPrbMcRunTextBytes);
    std::snprintf(reinterpret_cast<char*>(block), kPrbMcDirectionAt, "%s", gTitle.statRunText.c_str());
    PutLe32(block + kPrbMcDirectionAt, 0);
    gPrbOut.count += kPrbMcRunTextBytes;
    PrbioFlush();
    gPrbOut.headerPending = 0;
  }
  PrbioWrtShort(static_cast<std::int16_t>(PrbioMcPointMark()));
  WritePointValues(kind, x, 0, gOut.mc);
  PrbioFlush();
}

// Beside the run's scratch files and named as they are, so that another
// run in the same folder never meets it; in the system's temporary folder
// without a run.
std::string McSavePath() {
  std::string scratch = JobFilePath(kJobScratchM);
  const std::size_t sep = scratch.find_last_of("\\/");
  if (sep != std::string::npos) return RunScratchFileLike(scratch, kMcSaveStem);
  char buf[1024];
  const DWORD n = GetTempPath(sizeof buf, buf);
  std::string dir = n == 0 || n >= sizeof buf ? std::string() : std::string(buf, n);
  if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
  return dir + kMcSaveStem + ".TMP";
}

}  // namespace

// --- the points -----------------------------------------------------------------------

int RecordOutputPoint(int kind, double x) {
  if (gOutputObserver.point) gOutputObserver.point(kind, x);
  // 1. The angular frequency of the AC currents.
  if (kind == OUTPUT_AC) gPrbOut.omega = kTwoPi * x;
  // 2. The Monte Carlo / worst-case save file.
  if (PrbioMcSaveActive() && kind == gStat.analysis) SaveMonteCarloPoint(kind, x);
  // 3. A pass not selected for output writes nothing else.
  if (gSequencing.suppressOutput) return 0;
  // 4. The waveform data file.
  const bool allValues = PrbioAllValuesMode();
  if (PrbioDataFile() != nullptr && ((allValues && gVarCounts.matrixSize > 1) || HasAnalogZovadItem())) {
    SelectTarget(kPrbTargetData);
    WritePointValues(kind, x, allValues ? 1 : 0, gOut.zovad);
    PrbioFlush();
    if (kind != OUTPUT_NOISE) ++gPrbOut.analogRows;
  }
  // 5. LIMPTS.
  if (!WithinPrintLimit(kind, x)) return 0;
  // 6. The .PRINT scratch file.
  if (gOut.print[kind] != nullptr || kind == OUTPUT_NOISE) WriteToScratch(kPrbTargetPrint, kind, x, gOut.print[kind]);
  // 7. The .FOUR records of a transient point.
  if (kind == OUTPUT_TRANSIENT && gOut.fourSeen && gOut.four != nullptr)
    WriteToScratch(kPrbTargetPrint, kind, x, gOut.four);
  // 8. The .PLOT scratch file.
  if (gOut.plot[kind] != nullptr || kind == OUTPUT_NOISE) WriteToScratch(kPrbTargetPlot, kind, x, gOut.plot[kind]);
  return 0;
}

void WritePointValues(int kind, double x, int allValues, const OutputItem* list) {
  if (kind == OUTPUT_NOISE) {
    if (!NoiseActive()) return;
    if (gPrbOut.target == kPrbTargetData || !NoiseStartsRecord()) {
      // The noise entries continue the AC record of this frequency.
    } else {
      PrbioWrtSweep(x, kind);
    }
    PrbioWrt(gAcState.inputNoise, 0.0);
    PrbioWrt(gAcState.outputNoise, 0.0);
    if (allValues) PrbioWriteAllValues(kind);
    return;
  }
  PrbioWrtSweep(x, kind);
  if (allValues)
    PrbioWriteAllValues(kind);
  else
    StrSelected(kind, list);
}

void StrSelected(int kind, const OutputItem* list) {
  const bool watch = gPrbOut.target == kPrbTargetWatch;
  int position = 0;
  for (const OutputItem* c = list; c != nullptr; c = c->link) {
    if (c->kind == kItemDigital) continue;
    auto* item = const_cast<OutputItem*>(c);  // its running bounds and limits change
    // 1. and 2. The value, written (a variable without one writes its place).
    bool has = false;
    double value = 0.0;
    if (!TakesPlace(item)) {
      has = false;
    } else if (kind == OUTPUT_AC) {
      double v[2];
      has = AcValue(item, v);
      if (watch) PrbioSetFormLetter(item->acPart);
      PrbioWrt(v[0], v[1]);
      if (has) value = watch ? PrbioShownValue() : FormValue(item, v[0], v[1]);
    } else {
      double v = 0.0;
      has = RealValue(item, kind, &v);
      PrbioWrtReal(v);
      value = Clamp(v);
    }
    if (!has) {
      ++position;
      continue;
    }
    // 3. The running bounds.
    if (!(item->flags & kItemRange)) {
      if (value < item->rangeLow) item->rangeLow = value;
      if (value > item->rangeHigh) item->rangeHigh = value;
    }
    if (watch) {
      // 4. The watch line: the first three variables.
      ShowInWatchLine(position, item);
      // 5. The watch alarm.
      if ((item->flags & kItemRange) && (value < item->rangeLow || value > item->rangeHigh))
        WatchAlarm(kind, item, value);
    }
    ++position;
  }
}

void ShowWatchValues(int kind) {
  if (kind < OUTPUT_AC || kind > OUTPUT_TRANSIENT || gOut.watch[kind] == nullptr) return;
  PrbioSetTarget(kPrbTargetWatch);
  StrSelected(kind, gOut.watch[kind]);
}

void PrbioBeginAnalysis(int kind) {
  EmptyScratch(kJobScratchM);
  EmptyScratch(kJobScratchR);
  gPrbOut.printPoints = 0;
  gState.groupDelay.clear();
  if (kind >= OUTPUT_AC && kind <= OUTPUT_TRANSIENT)
    for (OutputItem* item = gOut.plot[kind]; item != nullptr; item = item->link)
      if (!(item->flags & kItemRange)) {
        item->rangeLow = kHuge;
        item->rangeHigh = -kHuge;
      }
  if (PrbioMcSaveActive() && kind == gStat.analysis) gPrbOut.headerPending = 1;
}

int PrbioRecordFloats(int kind, const OutputItem* list) {
  const bool complex = kind == OUTPUT_AC || kind == OUTPUT_NOISE;
  int floats = complex ? 2 : 1;
  for (const OutputItem* item = list; item != nullptr; item = item->link)
    if (TakesPlace(item)) floats += complex ? 2 : 1;
  return floats;
}

bool PrbioAllValuesMode() {
  return gOut.zovadAll != 0 || ((DebugSwitch('P') & 4) != 0 && gOut.zovad == nullptr);
}

// --- the Monte Carlo save file -----------------------------------------------------------

bool PrbioMcSaveActive() {
  return gStat.present != 0 && gOut.mc != nullptr && g_job != nullptr && g_job->statRequested != 0;
}

FILE* PrbioMcSaveFile() { return gState.mcFile; }
const char* PrbioMcSavePath() { return gState.mcPath.c_str(); }

int PrbioMcSaveBegin() {
  ++gState.jobCounter;
  gPrbOut.headerPending = 1;
  if (gState.mcFile != nullptr) {
    PrbioMcSaveTruncate(0);
    return 0;
  }
  gState.mcPath = McSavePath();
  // Made afresh and exclusively; its name goes at once, for the open stream
  // is all the run needs and an abandoned run leaves nothing behind.
  kremove(gState.mcPath.c_str());
  gState.mcFile = kfopen(gState.mcPath.c_str(), "w+bx");
  if (gState.mcFile == nullptr) return -1;
  kremove(gState.mcPath.c_str());
  return 0;
}

void PrbioMcSaveTruncate(long offset) {
  FILE* f = gState.mcFile;
  if (f == nullptr) return;
  if (gPrbOut.target == kPrbTargetMcSave) gPrbOut.count = 0;
  std::fflush(f);
  if (ftruncate(fileno(f), offset) != 0) {
    // Writing goes on at the offset all the same; the readers stop at the
    // first record that is not of the present run.
  }
  std::fseek(f, offset, SEEK_SET);
}

void PrbioMcSaveEnd() {
  if (gState.mcFile == nullptr) return;
  if (gPrbOut.target == kPrbTargetMcSave) {
    gPrbOut.count = 0;
    gPrbOut.file = nullptr;
  }
  std::fclose(gState.mcFile);
  gState.mcFile = nullptr;
}

std::uint16_t PrbioMcSectionMark() { return static_cast<std::uint16_t>(gState.jobCounter ^ kMcSectionMask); }
std::uint16_t PrbioMcPointMark() { return static_cast<std::uint16_t>(gState.jobCounter ^ kMcPointMask); }
