// AC sweep, complex arithmetic and noise analysis (module ACAN).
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
constexpr double kTwoPi = 6.283185307179586;
constexpr double kZeroCelsius = 273.15;
// Boltzmann's constant as k/q times q (J/K).
constexpr double kBoltzmann = 8.617086918058125e-05 * 1.6021918e-19;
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

// One kind of noise generator, in device-list order: what a device stores,
// how the listing table of the kind looks and what the data file calls it.
struct NoiseKind {
  char letter;
  int stored;             // contributions stored per device, the total last
  const char* title;
  const char* namePrefix;  // start of the name row
  const char* labels[6];   // one per contribution before the total (null: none)
  const char* totalLabel;
  const char* dataNames;
};

constexpr NoiseKind kNoiseKinds[] = {
    {'B', 6, "\n\n\n **** GASFET SQUARED NOISE VOLTAGES", "\n\n\n\n    ",
     {"\n RD     ", "\n RS     ", "\n RG     ", "\n ID     ", "\n FN     ", nullptr}, "\n TOTAL  ",
     "NRD NRS NRG NSID NFID NTOT "},
    {'D', 4, "\n\n\n **** DIODE SQUARED NOISE VOLTAGES", "\n\n\n\n      ",
     {"\n RS     ", "\n ID     ", "\n FN     ", nullptr, nullptr, nullptr}, "\n TOTAL  ", "NRS NSID NFID NTOT "},
    {'J', 5, "\n\n\n **** JFET SQUARED NOISE VOLTAGES", "\n\n\n\n      ",
     {"\n RD   ", "\n RS   ", "\n ID   ", "\n FN   ", nullptr, nullptr}, "\n TOTAL", "NRD NRS NSID NFID NTOT "},
    {'M', 7, "\n\n\n **** MOSFET SQUARED NOISE VOLTAGES", "\n\n\n\n      ",
     {"\n RD   ", "\n RS   ", "\n RG   ", "\n RB   ", "\n ID   ", "\n FN   "}, "\n TOTAL",
     "NRD NRS NRG NRB NSID NFID NTOT "},
    {'N', 3, "\n\n\n **** DIGITAL INPUT SQUARED NOISE VOLTAGES", "\n\n\n\n      ",
     {"\n RLO  ", "\n RHI  ", nullptr, nullptr, nullptr, nullptr}, "\n TOTAL", "NRLO NRHI NTOT "},
    {'O', 1, "\n\n\n **** DIGITAL OUTPUT SQUARED NOISE VOLTAGES", "\n\n\n\n      ", {}, "\n TOTAL", "NTOT "},
    {'Q', 7, "\n\n\n **** TRANSISTOR SQUARED NOISE VOLTAGES", "\n\n\n\n    ",
     {"\n RB     ", "\n RC     ", "\n RE     ", "\n IBSN   ", "\n IC     ", "\n IBFN   "}, "\n TOTAL  ",
     "NRB NRC NRE NSIB NSIC NFIB NTOT "},
    {'R', 1, "\n\n\n **** RESISTOR SQUARED NOISE VOLTAGES", "\n\n\n\n     ", {}, "\n TOTAL  ", "NTOT "},
    {'S', 1, "\n\n\n **** VOLTAGE CONTROLLED SWITCH SQUARED NOISE VOLTAGES", "\n\n\n\n     ", {}, "\n TOTAL  ",
     "NTOT "},
    {'W', 1, "\n\n\n **** CURRENT CONTROLLED SWITCH SQUARED NOISE VOLTAGES", "\n\n\n\n     ", {}, "\n TOTAL  ",
     "NTOT "},
};

const NoiseKind* NoiseKindOf(int letter) {
  for (const NoiseKind& k : kNoiseKinds)
    if (k.letter == letter) return &k;
  return nullptr;
}

bool IsSemiconductor(int letter) {
  return letter == 'B' || letter == 'D' || letter == 'J' || letter == 'M' || letter == 'Q';
}

// The contributions of the present frequency (freed when it is done).
std::vector<double> gNoiseBuffer;

double CircuitKelvin() { return static_cast<double>(gTran->circuitTempC) + kZeroCelsius; }

// Squared magnitude of the adjoint voltage difference across (a, b).
double AdjointGain(int a, int b) {
  const double re = Voltage(a) - Voltage(b);
  const double im = VoltageI(a) - VoltageI(b);
  return re * re + im * im;
}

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
  explicit NoiseTable(const NoiseKind& kind) : kind_(kind), labelCount_(kind.stored - 1) { Restart(); }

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

  const NoiseKind& kind_;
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
  for (const NoiseKind& k : kNoiseKinds)
    for (DeviceRec* d = GetHeads(k.letter); d != nullptr; d = d->link) count += k.stored;
  return count;
}

const char* NoiseDataNames(int letter) {
  const NoiseKind* k = NoiseKindOf(letter);
  return k != nullptr ? k->dataNames : nullptr;
}

void NoiseContribution(int letter, DeviceRec* device, double f, double* outputs) {
  const NoiseKind* kind = NoiseKindOf(letter);
  if (kind == nullptr || !IsSemiconductor(letter)) {
    outputs[0] = 0.0;
    return;
  }
  const int sources = kind->stored - 1;
  for (int i = 0; i <= sources; ++i) outputs[i] = 0.0;
  const DeviceRoutines* slots = DeviceRoutinesOf(letter);
  if (slots == nullptr || slots->DevNoise == nullptr) return;
  double* cells[kDevNoiseSources] = {};
  for (int i = 0; i < sources && i < kDevNoiseSources; ++i) cells[i] = &outputs[i];
  const double kelvin = ModTempKelvin(DeviceModel(device), CircuitKelvin());
  slots->DevNoise(device, kelvin, f, &outputs[sources], cells);
}

void PassiveNoise(int letter, DeviceRec* device, double* total, double* first, double* second) {
  *total = 0.0;
  if (first != nullptr) *first = 0.0;
  if (second != nullptr) *second = 0.0;
  if (letter == 'R') {
    auto* r = reinterpret_cast<ResistorWork*>(device);
    const double kelvin = ModTempKelvin(r->model, CircuitKelvin());
    *total = 4.0 * kBoltzmann * kelvin * AdjointGain(r->rec.nodes[0], r->rec.nodes[1]) * std::fabs(r->g);
  }
  // The digital interface devices (N, O) and the switches (S, W) have no
  // thermal noise of their own here: they contribute 0.
}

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
  for (const NoiseKind& kind : kNoiseKinds) {
    DeviceRec* head = GetHeads(kind.letter);
    if (head == nullptr) continue;
    NoiseTable table(kind);
    for (DeviceRec* d = head; d != nullptr; d = d->link) {
      double* cells = &gNoiseBuffer[at];
      if (IsSemiconductor(kind.letter)) {
        NoiseContribution(kind.letter, d, f, cells);
      } else {
        double* total = &cells[kind.stored - 1];
        PassiveNoise(kind.letter, d, total, kind.stored == 3 ? &cells[0] : nullptr,
                     kind.stored == 3 ? &cells[1] : nullptr);
      }
      sum += cells[kind.stored - 1];
      if (printing) table.Add(d, cells);
      at += static_cast<std::size_t>(kind.stored);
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
