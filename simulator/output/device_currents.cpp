// Device currents for output.
//
// Owns nothing but the one-entry caches of the AC terminal currents.
// Every value is read from the present solution (PrevSolution,
// PrevSolutionImag through Voltage/VoltageI), from the present state slot
// and from what the device's load stored; nothing here changes a device.
// The currents come from the kind's row in the device table
// (devices/device_kind.h): a two-terminal device's from its
// twoTerminalCurrent entries, every other terminal current from its
// terminalCurrent entries; this file picks the terminal, closes the AC sum
// and keeps the caches.
#include "simulator/output/device_currents.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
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
    double c[4][2] = {};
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

// One entry per row of the device table.
AcCache gCaches[kDeviceKindCount];

}  // namespace

int CurrentLetterOf(const DeviceRec* device) { return LetterOf(0, device); }

// --- real currents ------------------------------------------------------------------------------
double DeviceCurrent(int letter, const DeviceRec* device, int terminal, int analysisKind) {
  letter = LetterOf(letter, device);
  const DeviceKind* kind = DeviceKindOf(letter);
  if (kind != nullptr && kind->twoTerminalCurrent != HasNoTwoTerminalCurrent) {
    // A kind that has terminal currents besides (the digital output's
    // state) gives its further terminals from them; a two-terminal device's
    // second terminal carries the negated current of its first.
    if (terminal > 1 && kind->terminalCurrent != HasNoTerminalCurrents)
      return ISemi(letter, device, terminal, analysisKind);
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
  const DeviceKind* kind = DeviceKindOf(letter);
  if (kind == nullptr || kind->controlledSource == 0) InvalidLetter(__LINE__, kHelpIControl, kMsgIControl, letter);
  return kind->twoTerminalCurrent(device);
}

double ISemi(int letter, const DeviceRec* device, int terminal, int analysisKind) {
  letter = LetterOf(letter, device);
  const DeviceKind* kind = DeviceKindOf(letter);
  if (kind == nullptr || kind->terminalCurrent == HasNoTerminalCurrents)
    InvalidLetter(__LINE__, kHelpISemi, kMsgISemi, letter);
  return kind->terminalCurrent(device, terminal, analysisKind);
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
  const DeviceKind* kind = DeviceKindOf(letter);
  if (kind == nullptr) return;
  const char* letters = kind->acTerminals;
  if (terminal < 1 || terminal > static_cast<int>(std::strlen(letters))) return;
  if (kind->acClosing == 0) {
    double c[4][2] = {};
    kind->acTerminalCurrents(device, omega, c);
    out[0] = c[terminal - 1][0];
    out[1] = c[terminal - 1][1];
    return;
  }
  const int fresh = terminal == 1 ? 1 : 0;
  AcTerminalCurrent(out, letter, device, omega, letters[terminal - 1], fresh);
}

void AcCurrentD(double out[2], const DeviceRec* device, double omega) { DiodeAcCurrent(device, omega, out); }

void AcTerminalCurrent(double out[2], int letter, const DeviceRec* device, double omega, int terminalLetter,
                       int fresh) {
  out[0] = out[1] = 0.0;
  const DeviceKind* kind = DeviceKindOf(letter);
  if (kind == nullptr || kind->acClosing == 0) return;
  CachedCurrent(gCaches[kind - gDeviceKinds.data()], kind->acTerminals, kind->acClosing, kind->acTerminalCurrents,
                out, device, omega, terminalLetter, fresh);
}
