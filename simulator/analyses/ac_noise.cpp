// AC sweep, complex arithmetic and noise analysis.
//
// The sweep works on the matrix that the bias point left factored: the
// complex factorisation keeps that pivot order, so every frequency costs one
// load, one factorisation and one substitution. The noise analysis then
// solves the same factors twice more: once for the gain from the input
// source, once transposed for the adjoint voltages, through which every
// noise generator (a current between two nodes) is referred to the output.
// The contributions of a frequency live in one buffer, in device-list order,
// until the noise point has been recorded.
#include "simulator/analyses/ac_noise.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "simulator/program/interrupts.h"
#include "simulator/analyses/sequencing.h"
#include "simulator/program/job_statistics.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/circuit/model_temperatures.h"
#include "simulator/program/message_items.h"
#include "simulator/analyses/ac_load.h"
#include "simulator/matrix/complex_substitution.h"
#include "simulator/devices/device_routines.h"
#include "simulator/circuit/device_fixup.h"
#include "simulator/output/output_points.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/matrix/lu.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/matrix/matrix_setup.h"
#include "simulator/analyses/bias_point.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/linear_work.h"
#include "simulator/devices/load.h"
#include "simulator/reader/output_requests.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/reader/source_lines.h"
#include "simulator/output/title_block.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/util/physical_constants.h"

AcState gAcState;

// --- complex arithmetic ------------------------------------------------------------------

AcComplex cpair(double re, double im) { return {re, im}; }
AcComplex cadd(double aRe, double aIm, double bRe, double bIm) { return {aRe + bRe, aIm + bIm}; }
AcComplex cadi(double aRe, double aIm, double bRe, double bIm) { return {-(aRe + bRe), -(aIm + bIm)}; }
AcComplex csub(double aRe, double aIm, double bRe, double bIm) { return {aRe - bRe, aIm - bIm}; }
AcComplex cmul(double aRe, double aIm, double bRe, double bIm) {
  return {aRe * bRe - aIm * bIm, aRe * bIm + bRe * aIm};
}
AcComplex cdiv(double aRe, double aIm, double bRe, double bIm) {
  // Smith's method: scale by the larger part of b so that neither the
  // squared magnitude nor the products overflow.
  if (std::fabs(bRe) >= std::fabs(bIm)) {
    const double r = bIm / bRe;
    const double d = bRe + bIm * r;
    return {(aRe + r * aIm) / d, (aIm - aRe * r) / d};
  }
  const double r = bRe / bIm;
  const double d = bIm + bRe * r;
  return {(aIm + aRe * r) / d, (aIm * r - aRe) / d};
}

namespace {

constexpr const char* kModule = "ACAN";
constexpr double kLeastGain = 1e-20;

const char kMsgNoAcSources[] = "No AC sources -- AC Sweep ignored";
const char kMsgCpuTime[] = "CPU Time limit exceeded in AC analysis at time = %s";
constexpr int kHelpNoAcSources = 551;
constexpr int kHelpCpuTime = 552;

bool NominalRun() { return gSequencing.runIndex == 0; }
bool Terminated() { return g_job != nullptr && g_job->runControl == kRunTerminate; }
bool IsUnknown(int k) { return k >= 2 && k <= gMat.size; }

void AddSeconds(double seconds, double* nominalTotal) {
  if (NominalRun())
    *nominalTotal += seconds;
  else
    gBiasPointTotals.repeatSeconds += seconds;
}

// --- the sweep ---------------------------------------------------------------------------

bool IsAcSource(const SourceRec* s) {
  return s->acMag.value != 0.0 || s->acMag.expr != nullptr || s->acReal != 0.0 || s->acImag != 0.0;
}

bool HasAcSource() {
  for (int letter : {'V', 'I'})
    for (DeviceRec* d = GetHeads(letter); d != nullptr; d = d->link)
      if (IsAcSource(reinterpret_cast<const SourceRec*>(d))) return true;
  return false;
}

const char* Hz(double f) { return NumToText(f, 4, 3); }

void ShowRange(const AcRecord& ac) {
  SetStatusText(0, "AC (and Noise) Analysis", 0);
  char text[96];
  std::snprintf(text, sizeof text, "Start = %-10s End = %-10s", Hz(ac.start), Hz(ac.end));
  SetStatusText(1, text, 1);
}

void ShowFrequency(double f) {
  char text[64];
  std::snprintf(text, sizeof text, "Calculating at %-10s", Hz(f));
  SetStatusText(2, text, 0);
}

bool CpuTimeExceeded() {
  return gOptions.cptime > 0.0 && g_job != nullptr && ElapsedSeconds(g_job->jobStartSeconds) > gOptions.cptime;
}

// --- noise -------------------------------------------------------------------------------

// The contributions of the present frequency (freed when it is done).
std::vector<double> gNoiseBuffer;

double CircuitKelvin() { return static_cast<double>(gTran->circuitTempC) + kZeroCelsiusK; }

void ClearRhs() {
  for (int k = 0; k <= gMat.size; ++k) {
    gMat.headers[k].cell0 = 0.0;
    gMat.headers[k].value = 0.0;
  }
}

void Excite(int k, double value) {
  if (IsUnknown(k)) gMat.headers[k].cell0 += value;
}

// Solution value of unknown k (ground and outside the matrix: 0).
double Re(int k) { return IsUnknown(k) ? PrevSolution[k] : 0.0; }
double Im(int k) { return IsUnknown(k) ? PrevSolutionImag[k] : 0.0; }

bool OnList(int letter, const DeviceRec* device) {
  for (DeviceRec* d = GetHeads(letter); d != nullptr; d = d->link)
    if (d == device) return true;
  return false;
}

// The listing table of one kind at one frequency: rows built in memory and
// written whenever the name row grows past the listing width.
class NoiseTable {
 public:
  explicit NoiseTable(const NoiseLayout& kind) : kind_(kind), labelCount_(kind.stored - 1) { Restart(); }

  void Add(const DeviceRec* device, const double* values) {
    if (!titled_) {
      ToOutFileText(kind_.title);
      ToOutFileText(" (SQ V/HZ)\n");
      titled_ = true;
    }
    Append(names_, device->name != nullptr ? device->name : "");
    for (int i = 0; i < labelCount_; ++i) Append(rows_[i], NumToText(values[i], 0, 3));
    Append(total_, NumToText(values[labelCount_], 0, 3));
    added_ = true;
    if (static_cast<int>(names_.size()) > gOptions.width - 10) Flush();
  }

  void Flush() {
    if (!added_) return;
    std::string block = names_;
    for (int i = 0; i < labelCount_; ++i) block += rows_[i];
    block += total_;
    ToOutFileText(block.c_str());
    Restart();
  }

 private:
  // "%11s": right-aligned in 11 columns, a longer text whole.
  static void Append(std::string& row, const char* text) {
    const std::size_t length = std::strlen(text);
    if (length < 11) row.append(11 - length, ' ');
    row += text;
  }
  void Restart() {
    names_ = kind_.namePrefix;
    for (int i = 0; i < labelCount_; ++i) rows_[i] = kind_.labels[i];
    total_ = kind_.totalLabel;
    added_ = false;
  }

  const NoiseLayout& kind_;
  int labelCount_;
  bool titled_ = false;
  bool added_ = false;
  std::string names_;
  std::string rows_[6];
  std::string total_;
};

}  // namespace

// --- AC sweep ----------------------------------------------------------------------------

int AcSweep() {
  const AcRecord& ac = gAnalyses.ac;
  // The sequencing allocates the imaginary parts whenever .AC is read.
  if (!ac.set || gMat.headers == nullptr || PrevSolutionImag == nullptr) return 0;
  if (!gOut.noiseRequested && !HasAcSource()) {
    SendMessageHelpID(kModule, __LINE__, kHelpNoAcSources);
    SimError(SE_WARNING, kMsgNoAcSources);
    SetStatusText(1, kMsgNoAcSources, 1);
    return 0;
  }

  const double start = ElapsedSeconds(0);
  PrbioBeginAnalysis(OUTPUT_AC);
  PrbioBeginSection(OUTPUT_AC, 'A', 0, 0, 1);
  ShowRange(ac);

  // One point: a limit just below the start frequency ends the loop after it.
  const double stopLimit = ac.count == 1 ? ac.start * (1.0 - std::pow(0.1, gOptions.numdgt)) : ac.end;
  const bool linear = ac.type == kSweepLin;
  double f = ac.start;
  int done = 0;
  for (long i = 1; i <= ac.count + 1; ++i) {
    if (PollUserAbort(1) == kRunTerminate || Terminated()) {
      PrbioEndSection();
      return done > 0 ? 1 : 0;
    }
    if (NominalRun()) {
      gAcState.point = static_cast<int>(i);
      gJobFigures.acPoints = i;
    }
    if (CpuTimeExceeded()) {
      SendMessageHelpID(kModule, __LINE__, kHelpCpuTime);
      SimError(SE_STOP, kMsgCpuTime, NumToText(gTran->TIME, 4, 3));
      SetStatusText(1, "Unable to finish AC Analysis", 1);
      PrbioEndSection();
      return done > 0 ? 1 : 0;
    }
    ShowFrequency(f);
    gAcState.frequency = f;
    AcLoad(kTwoPi * f);
    FactorComplex();
    AcLuSolve();
    RecordOutputPoint(OUTPUT_AC, f);
    ShowWatchValues(OUTPUT_AC);
    ++done;
    NoiseAtFrequency(f, static_cast<int>(i), &gAcState.inputNoise, &gAcState.outputNoise);
    if (f >= stopLimit) break;
    f = linear ? f + ac.step : f * ac.step;
  }

  SetStatusText(0, "AC Analysis finished", 1);
  MainWindowRepaint();
  AddSeconds(ElapsedSeconds(start), &gJobFigures.acSeconds);
  PrbioEndSection();
  // A save of the waveform data file asked for during the run.
  PrbioSaveIfRequested();
  return 1;
}

// --- noise -------------------------------------------------------------------------------

int NoiseSourceCount() {
  int count = 0;
  for (const DeviceKind& k : gDeviceKinds) {
    if (!k.noiseLayout) continue;
    for (DeviceRec* d = GetHeads(k.letter); d != nullptr; d = d->link) count += k.noiseLayout->stored;
  }
  return count;
}

const char* NoiseDataNames(int letter) {
  const DeviceKind* k = DeviceKindOf(letter);
  return k != nullptr && k->noiseLayout != nullptr ? k->noiseLayout->dataNames : nullptr;
}

namespace {

// The contributions of one device into cells (the layout's stored values,
// its total last), at its model's temperature or the circuit's.
void DeviceNoise(const DeviceKind& kind, DeviceRec* device, double f, double* cells) {
  const int sources = kind.noiseLayout->stored - 1;
  for (int i = 0; i <= sources; ++i) cells[i] = 0.0;
  double* sourceCells[kDevNoiseSources] = {};
  for (int i = 0; i < sources && i < kDevNoiseSources; ++i) sourceCells[i] = &cells[i];
  const double kelvin =
      kind.atModelTemperature ? ModTempKelvin(DeviceModel(device), CircuitKelvin()) : CircuitKelvin();
  kind.noise(device, kelvin, f, &cells[sources], sourceCells);
}

}  // namespace

void WriteNoiseData(void (*write)(double value)) {
  for (double v : gNoiseBuffer) write(v);
}

void NoiseAtFrequency(double f, int point, double* eqIn, double* totalOut) {
  if (!gOut.noiseRequested || gSequencing.suppressOutput) return;
  if (gMat.headers == nullptr || PrevSolution == nullptr || PrevSolutionImag == nullptr) return;
  const OutputItem* out = gOut.noise;
  DeviceRec* input = gOut.noiseSource != nullptr ? static_cast<DeviceRec*>(gOut.noiseSource->value) : nullptr;
  if (out == nullptr || input == nullptr) return;

  const double start = ElapsedSeconds(0);
  gNoiseBuffer.assign(static_cast<std::size_t>(NoiseSourceCount()), 0.0);
  const bool printing = gOut.noiseInterval != -1 && gOut.noiseInterval > 0 && (point - 1) % gOut.noiseInterval == 0;
  if (printing) {
    OutTempHeader("NOISE ANALYSIS");
    ToOutFile("     FREQUENCY = %10s HZ\n\n", NumToText(f, 0, 3));
  }

  // Gain from the input source to the output.
  const bool inputIsV = OnList('V', input);
  const auto* source = reinterpret_cast<const SourceRec*>(input);
  const int outNode = out->first;
  const int refNode = out->second >= 1 ? out->second : 1;
  ClearRhs();
  if (inputIsV) {
    Excite(DeviceBranch(input, kBranchSingle), 1.0);
  } else {
    Excite(source->nodes[0], 1.0);
    Excite(source->nodes[1], -1.0);
  }
  AcLuSolve();
  const double gRe = Re(outNode) - Re(refNode);
  const double gIm = Im(outNode) - Im(refNode);
  const double gain = std::max(std::sqrt(gRe * gRe + gIm * gIm), kLeastGain);

  // Adjoint: afterwards Voltage/VoltageI of node n give the output voltage
  // (up to sign) of a unit current injected at n.
  ClearRhs();
  Excite(outNode, -1.0);
  Excite(refNode, 1.0);
  AcLuSolveTransposed();

  double sum = 0.0;
  std::size_t at = 0;
  for (const DeviceKind& kind : gDeviceKinds) {
    if (kind.noiseLayout == nullptr) continue;
    DeviceRec* head = GetHeads(kind.letter);
    if (head == nullptr) continue;
    const int stored = kind.noiseLayout->stored;
    NoiseTable table(*kind.noiseLayout);
    for (DeviceRec* d = head; d != nullptr; d = d->link) {
      double* cells = &gNoiseBuffer[at];
      DeviceNoise(kind, d, f, cells);
      sum += cells[stored - 1];
      if (printing) table.Add(d, cells);
      at += static_cast<std::size_t>(stored);
    }
    if (printing) table.Flush();
  }

  const double total = std::sqrt(sum);
  *totalOut = total;
  *eqIn = total / gain;

  if (printing) {
    const char* outText = out->name != nullptr ? out->name : "";
    const char* inName = input->name != nullptr ? input->name : "";
    ToOutFile("\n\n\n\n\n **** TOTAL OUTPUT NOISE VOLTAGE         =" " %10s SQ V/HZ\n", NumToText(sum, 0, 3));
    ToOutFile("\n                                         =" " %10s V/RT HZ\n", NumToText(total, 0, 3));
    ToOutFile("\n      TRANSFER FUNCTION VALUE:\n");
    ToOutFile("\n        %s/%s                    = %10s\n\n", outText, inName, NumToText(gain, 0, 3));
    ToOutFile("      EQUIVALENT INPUT NOISE AT %s = %10s", inName, NumToText(*eqIn, 0, 3));
    ToOutFile(inputIsV ? " V/RT HZ\n" : " A/RT HZ\n");
  }

  AddSeconds(ElapsedSeconds(start), &gJobFigures.outputSeconds);
  RecordOutputPoint(OUTPUT_NOISE, f);
  gNoiseBuffer.clear();
  gNoiseBuffer.shrink_to_fit();
}
