// Device currents for output (module PRBIOCUR).
//
// Owns nothing but the one-entry caches of the AC current family and the
// table of semiconductor current rows. Every value is read from the present
// solution (PrevSolution, PrevSolutionImag through Voltage/VoltageI), from
// the present state slot and from what the device's load stored; nothing
// here changes a device. The current of a two-terminal device comes from
// its kind's row in the device table (devices/device_kind.h); T and Q are
// computed here; B, J, M, Z, N and O through the rows their model files
// register.
#include "simulator/output/device_currents.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/devices/bjt.h"
#include "simulator/devices/diode.h"
#include "simulator/output/output_points.h"
#include "simulator/matrix/matrix_setup.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/linear_work.h"
#include "simulator/devices/load.h"
#include "simulator/devices/controlled_sources.h"
#include "simulator/devices/device_kind.h"
#include "simulator/devices/switches.h"
#include "simulator/analyses/ac_noise.h"
#include "simulator/reader/controlled_source_lines.h"
#include "simulator/reader/expression_encoder.h"
#include "simulator/reader/expression_evaluator.h"
#include "simulator/reader/device_lines.h"
#include "simulator/reader/source_lines.h"
#include "simulator/circuit/symbol_tables.h"

namespace {

// Help ids of the three internal-error reports (no help topic).
constexpr int kHelpI2Term = 11501;
constexpr int kHelpIControl = 11502;
constexpr int kHelpISemi = 11503;

constexpr const char* kMsgI2Term = "I2Term: invalid devtype '%c' (HEX %02x)\n";
constexpr const char* kMsgIControl = "IControl: invalid devtype '%c' (HEX %02x)\n";
constexpr const char* kMsgISemi = "ISemi: invalid devtype '%c' (HEX %02x)\n";

// The kinds whose current IControl answers: the controlled sources.
constexpr char kControlledSourceLetters[] = "EFGH";


[[noreturn]] void InvalidLetter(int line, int helpId, const char* format, int letter) {
  const unsigned char c = static_cast<unsigned char>(letter);
  SendMessageHelpID(__FILE__, line, helpId);
  SimError(SE_ABORT | SE_DIALOG | SE_INTERNAL, format, c, static_cast<unsigned>(c));
  std::abort();  // not reached: SE_ABORT unwinds
}

// The letter asked for: the given one in upper case, or with 0 the first
// character after the last hierarchy dot of the device's name.
int LetterOf(int letter, const DeviceRec* device) {
  if (letter == 0) {
    if (device == nullptr || device->name == nullptr) return 0;
    const char* name = device->name;
    if (const char* dot = std::strrchr(name, '.')) name = dot + 1;
    letter = static_cast<unsigned char>(*name);
  }
  return std::toupper(static_cast<unsigned char>(letter));
}

AcComplex AcNode(int n) { return cpair(Voltage(n), VoltageI(n)); }
void Put(double out[2], AcComplex c) {
  out[0] = c.re;
  out[1] = c.im;
}

// --- the semiconductor current rows ---------------------------------------------------
struct SemiRows {
  SemiCurrentRow row[26];
  bool set[26] = {};
};
SemiRows& Rows() {
  static SemiRows rows;
  return rows;
}

// --- Q ------------------------------------------------------------------------------------
// Terminal currents of a bipolar transistor (collector, base, emitter,
// substrate), into the device. The stored collector and base currents hold
// the base-emitter and internal base-collector charge currents in
// transient; the charge currents of the external base-collector parts and
// of the epitaxial region flow from the base side to the collector side
// beside them. Between the junction nodes and the terminals lie only series
// resistances, so these are the terminal currents.
void BjtCurrents(const BjtDevice* d, int analysisKind, double out[4]) {
  const BjtModelWork* w = d->model != nullptr ? BjtWork(d->model) : nullptr;
  const double p = w != nullptr ? w->sign : 1.0;
  const bool lateral = w != nullptr && w->lateral != 0;
  double q = 0.0;
  if (analysisKind == OUTPUT_TRANSIENT) {
    const BjtState& s = d->state[CurStateSlot & 3];
    q = s.v[kBjtIqbx] + s.v[kBjtIqbce] + s.v[kBjtIqox];
  }
  const double iC = d->cc, iB = d->cb, iS = d->csub;
  out[0] = p * (iC - q - (lateral ? 0.0 : iS));
  out[1] = p * (iB + q + (lateral ? iS : 0.0));
  out[2] = -p * (iC + iB);
  out[3] = p * (lateral ? -iS : iS);
}

// The terminal whose current a row of node kind `kind` carries, -1 for an
// internal node that is not merged with its terminal. A node kind belongs
// to the terminal behind its series resistance only when that resistance
// is zero (the two share a node number).
int BjtTerminalOfRow(const BjtDevice* d, int kind) {
  static const int kChainTerminal[kBjtNodeKinds] = {kQnC, kQnB, kQnE, kQnS, kQnC, kQnC, kQnB, kQnE, -1};
  int terminal = kChainTerminal[kind];
  if (kind == kQnSx) {
    const BjtModelWork* w = d->model != nullptr ? BjtWork(d->model) : nullptr;
    terminal = w != nullptr && w->lateral ? kQnB : kQnC;
  }
  if (terminal < 0) return -1;
  if (kind == terminal) return terminal;
  // C'' reaches C only through C' (both resistances zero).
  if (kind == kQnCpp && BjtNodeOf(d, kQnCp) != BjtNodeOf(d, kQnC)) return -1;
  return BjtNodeOf(d, kind) == BjtNodeOf(d, terminal) ? terminal : -1;
}

// Complex terminal currents C, B, E, S of a transistor at omega: each
// terminal takes the currents its rows carry into the device; the emitter
// is the negated sum of the others.
void BjtAcCurrents(const BjtDevice* d, double omega, double out[4][2]) {
  double y[kBjtCellCount][2];
  BjtAcAdmittances(d, omega, y);
  AcComplex sum[4] = {cpair(0, 0), cpair(0, 0), cpair(0, 0), cpair(0, 0)};
  for (int k = 0; k < kBjtCellCount; ++k) {
    const int terminal = BjtTerminalOfRow(d, kBjtCellNodes[k][0]);
    if (terminal < 0) continue;
    const AcComplex v = AcNode(BjtNodeOf(d, kBjtCellNodes[k][1]));
    const AcComplex i = cmul(y[k][0], y[k][1], v.re, v.im);
    sum[terminal] = cadd(sum[terminal].re, sum[terminal].im, i.re, i.im);
  }
  const AcComplex cb = cadd(sum[kQnC].re, sum[kQnC].im, sum[kQnB].re, sum[kQnB].im);
  sum[kQnE] = cadi(cb.re, cb.im, sum[kQnS].re, sum[kQnS].im);
  // Terminal order C, B, E, S is the node-kind order.
  for (int t = 0; t < 4; ++t) {
    out[t][0] = sum[t].re;
    out[t][1] = sum[t].im;
  }
}

void RowAcCurrents(int letter, const DeviceRec* device, double omega, double out[4][2]) {
  for (int t = 0; t < 4; ++t) out[t][0] = out[t][1] = 0.0;
  const SemiCurrentRow* row = SemiCurrentsOf(letter);
  if (row == nullptr || row->ac == nullptr) return;
  row->ac(device, omega, out);
}

// --- the one-entry caches ---------------------------------------------------------------------
struct AcCache {
  const DeviceRec* device = nullptr;
  double omega = 0.0;
  bool valid = false;
  double current[4][2] = {};
};

// Terminal letters of each member, in terminal order.
int TerminalIndex(const char* letters, int terminalLetter) {
  const int c = std::toupper(static_cast<unsigned char>(terminalLetter));
  for (int i = 0; letters[i] != '\0'; ++i)
    if (letters[i] == c) return i;
  return -1;
}

// Answers one terminal of a member: recomputes when fresh is set or the
// device or omega moved, else answers from the entry. The source (emitter)
// terminal, `closing`, is made the negated sum of the others, so that the
// terminal currents sum to zero whatever the row gave.
void CachedCurrent(AcCache& cache, const char* letters, int closing,
                   void (*compute)(const DeviceRec*, double, double[4][2]), double out[2], const DeviceRec* device,
                   double omega, int terminalLetter, int fresh) {
  if (fresh == 1 || !cache.valid || cache.device != device || cache.omega != omega) {
    double c[4][2];
    compute(device, omega, c);
    const int count = static_cast<int>(std::strlen(letters));
    const int last = TerminalIndex(letters, closing);
    AcComplex sum = cpair(0.0, 0.0);
    for (int t = 0; t < count; ++t)
      if (t != last) sum = cadd(sum.re, sum.im, c[t][0], c[t][1]);
    c[last][0] = -sum.re;
    c[last][1] = -sum.im;
    std::memcpy(cache.current, c, sizeof(c));
    cache.device = device;
    cache.omega = omega;
    cache.valid = true;
  }
  const int t = TerminalIndex(letters, terminalLetter);
  out[0] = t >= 0 ? cache.current[t][0] : 0.0;
  out[1] = t >= 0 ? cache.current[t][1] : 0.0;
}

AcCache gCacheB, gCacheJ, gCacheM, gCacheQ, gCacheZ;

}  // namespace

// --- registry ---------------------------------------------------------------------------------
void RegisterSemiCurrents(int letter, const SemiCurrentRow& row) {
  const int c = std::toupper(static_cast<unsigned char>(letter));
  if (c < 'A' || c > 'Z') return;
  Rows().row[c - 'A'] = row;
  Rows().set[c - 'A'] = row.real != nullptr || row.ac != nullptr;
}

const SemiCurrentRow* SemiCurrentsOf(int letter) {
  const int c = std::toupper(static_cast<unsigned char>(letter));
  if (c < 'A' || c > 'Z' || !Rows().set[c - 'A']) return nullptr;
  return &Rows().row[c - 'A'];
}

// --- real currents ------------------------------------------------------------------------------
double DeviceCurrent(int letter, const DeviceRec* device, int terminal, int analysisKind) {
  letter = LetterOf(letter, device);
  const DeviceKind* kind = DeviceKindOf(letter);
  if (kind != nullptr && kind->twoTerminalCurrent != HasNoTwoTerminalCurrent) {
    // The digital output's further terminal (its state) is a terminal
    // current; a two-terminal device's second terminal carries the negated
    // current of its first.
    if (terminal > 1 && letter == 'O') return ISemi(letter, device, terminal, analysisKind);
    const double i = kind->twoTerminalCurrent(device);
    return terminal <= 1 ? i : -i;
  }
  return ISemi(letter, device, terminal, analysisKind);
}

double I2Term(int letter, const DeviceRec* device) {
  letter = LetterOf(letter, device);
  const DeviceKind* kind = DeviceKindOf(letter);
  if (kind == nullptr || kind->twoTerminalCurrent == HasNoTwoTerminalCurrent)
    InvalidLetter(__LINE__, kHelpI2Term, kMsgI2Term, letter);
  return kind->twoTerminalCurrent(device);
}

double IControl(int letter, const DeviceRec* device) {
  letter = LetterOf(letter, device);
  if (letter == 0 || std::strchr(kControlledSourceLetters, letter) == nullptr)
    InvalidLetter(__LINE__, kHelpIControl, kMsgIControl, letter);
  return DeviceKindOf(letter)->twoTerminalCurrent(device);
}

double ITLine(const DeviceRec* device, int terminal) {
  return Voltage(DeviceBranch(device, terminal == 1 ? kBranchPort1 : kBranchPort2));
}

double ISemi(int letter, const DeviceRec* device, int terminal, int analysisKind) {
  letter = LetterOf(letter, device);
  switch (letter) {
    case 'B': case 'J': case 'M': case 'N': case 'O': case 'Z': {
      const SemiCurrentRow* row = SemiCurrentsOf(letter);
      return row != nullptr && row->real != nullptr ? row->real(device, terminal, analysisKind) : 0.0;
    }
    case 'Q': {
      if (terminal < 1 || terminal > 4) return 0.0;
      double i[4];
      BjtCurrents(reinterpret_cast<const BjtDevice*>(device), analysisKind, i);
      return i[terminal - 1];
    }
    case 'T':
      return ITLine(device, terminal);
    default:
      InvalidLetter(__LINE__, kHelpISemi, kMsgISemi, letter);
  }
}

// --- AC currents --------------------------------------------------------------------------------
void AcI2Term(double out[2], int letter, const DeviceRec* device, double omega) {
  letter = LetterOf(letter, device);
  out[0] = out[1] = 0.0;
  if (const DeviceKind* kind = DeviceKindOf(letter)) kind->acTwoTerminalCurrent(device, omega, out);
}

void AcISemi(double out[2], int letter, const DeviceRec* device, int terminal, double omega) {
  letter = LetterOf(letter, device);
  out[0] = out[1] = 0.0;
  const auto pick = [terminal](const char* letters) {
    return terminal >= 1 && terminal <= static_cast<int>(std::strlen(letters)) ? letters[terminal - 1] : 0;
  };
  const int fresh = terminal == 1 ? 1 : 0;
  switch (letter) {
    case 'B':
      if (const int t = pick("DGS")) AcCurrentB(out, device, omega, t, fresh);
      return;
    case 'J':
      if (const int t = pick("DGS")) AcCurrentJ(out, device, omega, t, fresh);
      return;
    case 'M':
      if (const int t = pick("DGSB")) AcCurrentM(out, device, omega, t, fresh);
      return;
    case 'Q':
      if (const int t = pick("CBES")) AcCurrentQ(out, device, omega, t, fresh);
      return;
    case 'Z':
      if (const int t = pick("CGE")) AcCurrentZ(out, device, omega, t, fresh);
      return;
    case 'T':
      if (terminal == 1 || terminal == 2)
        Put(out, AcNode(DeviceBranch(device, terminal == 1 ? kBranchPort1 : kBranchPort2)));
      return;
    default:
      return;
  }
}

void AcCurrentD(double out[2], const DeviceRec* device, double omega) { DiodeAcCurrent(device, omega, out); }

void AcCurrentB(double out[2], const DeviceRec* device, double omega, int terminalLetter, int fresh) {
  CachedCurrent(gCacheB, "DGS", 'S', [](const DeviceRec* d, double w, double c[4][2]) { RowAcCurrents('B', d, w, c); },
                out, device, omega, terminalLetter, fresh);
}

void AcCurrentJ(double out[2], const DeviceRec* device, double omega, int terminalLetter, int fresh) {
  CachedCurrent(gCacheJ, "DGS", 'S', [](const DeviceRec* d, double w, double c[4][2]) { RowAcCurrents('J', d, w, c); },
                out, device, omega, terminalLetter, fresh);
}

void AcCurrentM(double out[2], const DeviceRec* device, double omega, int terminalLetter, int fresh) {
  CachedCurrent(gCacheM, "DGSB", 'S', [](const DeviceRec* d, double w, double c[4][2]) { RowAcCurrents('M', d, w, c); },
                out, device, omega, terminalLetter, fresh);
}

void AcCurrentQ(double out[2], const DeviceRec* device, double omega, int terminalLetter, int fresh) {
  CachedCurrent(gCacheQ, "CBES", 'E',
                [](const DeviceRec* d, double w, double c[4][2]) {
                  BjtAcCurrents(reinterpret_cast<const BjtDevice*>(d), w, c);
                },
                out, device, omega, terminalLetter, fresh);
}

void AcCurrentZ(double out[2], const DeviceRec* device, double omega, int terminalLetter, int fresh) {
  CachedCurrent(gCacheZ, "CGE", 'E', [](const DeviceRec* d, double w, double c[4][2]) { RowAcCurrents('Z', d, w, c); },
                out, device, omega, terminalLetter, fresh);
}
