// Re-evaluation of expression-valued quantities.
//
// Devices are walked letter by letter through their typed records (the
// readers' layouts in device_lines.h and source_lines.h); each letter names
// its ParamValue cells in the records' field order. T lines evaluate their
// own cells, model records are evaluated by the model statements module
// (ModelEvalCells) and FSTIM texts by the digital stimuli module
// (FstimSubstTexts).
#include "simulator/reader/expression_updates.h"

#include <cmath>

#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/circuit/analysis_fixup.h"
#include "simulator/reader/expression_evaluator.h"
#include "simulator/util/memory.h"
#include "simulator/reader/device_lines.h"
#include "simulator/reader/models.h"
#include "simulator/reader/source_lines.h"
#include "simulator/reader/transmission_line_lines.h"
#include "simulator/reader/statement_reading.h"
#include "simulator/util/physical_constants.h"

namespace {

void EvalCells(ParamValue* cells, int count) {
  for (int i = 0; i < count; ++i)
    if (cells[i].expr != nullptr) cells[i].value = EvalExp(cells[i].expr, 0, nullptr, nullptr);
}

// Parameters of the transient source functions by kind (PULSE, SIN, EXP,
// SFFM); the point programs re-evaluate their own values as they step.
int TranParamCount(std::int32_t kind) {
  static const int kCounts[] = {0, 7, 6, 6, 5};
  return (kind >= 0 && kind <= 4) ? kCounts[kind] : 0;
}

void SubstSource(SourceRec* s) {
  EvalCells(&s->dc, 1);
  EvalCells(&s->acMag, 1);
  EvalCells(&s->acPhase, 1);
  EvalCells(&s->timeScale, 1);
  EvalCells(&s->valueScale, 1);
  if (s->acMag.expr != nullptr || s->acPhase.expr != nullptr) {
    const double phase = s->acPhase.value * kPi / 180.0;
    s->acReal = s->acMag.value * std::cos(phase);
    s->acImag = s->acMag.value * std::sin(phase);
  }
  double* values = SourceTranValues(s);
  ExpRecord** exprs = SourceTranExprs(s);
  if (values == nullptr || exprs == nullptr) return;
  int n = TranParamCount(s->tranKind);
  const int held = SourceTranCells(s->tranKind);
  if (n > held) n = held;
  for (int i = 0; i < n; ++i)
    if (exprs[i] != nullptr) values[i] = EvalExp(exprs[i], 0, nullptr, nullptr);
}

// The cells of one device; 1 when the pass must end (reported).
int SubstOneDevice(int letter, DeviceRec* d) {
  switch (letter) {
    case 'b': { auto* r = reinterpret_cast<MesfetRec*>(d); EvalCells(&r->area, 1); EvalCells(r->ic, 2); break; }
    case 'c': { auto* r = reinterpret_cast<CapacitorRec*>(d); EvalCells(&r->capacitance, 1); EvalCells(&r->ic, 1); break; }
    case 'd': { auto* r = reinterpret_cast<DiodeRec*>(d); EvalCells(&r->area, 1); EvalCells(r->ic, 1); break; }
    case 'j': { auto* r = reinterpret_cast<JfetRec*>(d); EvalCells(&r->area, 1); EvalCells(r->ic, 2); break; }
    case 'l': { auto* r = reinterpret_cast<InductorRec*>(d); EvalCells(&r->inductance, 1); EvalCells(&r->ic, 1); break; }
    case 'm': { auto* r = reinterpret_cast<MosfetRec*>(d); EvalCells(r->ic, 3); EvalCells(r->kw, kMosKeywords); break; }
    case 'q': { auto* r = reinterpret_cast<BjtRec*>(d); EvalCells(&r->area, 1); EvalCells(r->ic, 2); break; }
    case 's': { auto* r = reinterpret_cast<VSwitchRec*>(d); EvalCells(&r->area, 1); EvalCells(r->ic, 2); break; }
    case 'w': { auto* r = reinterpret_cast<ISwitchRec*>(d); EvalCells(&r->area, 1); EvalCells(r->ic, 2); break; }
    case 'z': { auto* r = reinterpret_cast<IgbtRec*>(d); EvalCells(r->ic, 4); EvalCells(r->kw, kIgbtKeywords); break; }
    case 'v': case 'i': SubstSource(reinterpret_cast<SourceRec*>(d)); break;
    case 'k': {
      auto* k = reinterpret_cast<CouplingRec*>(d);
      EvalCells(&k->coupling, 1);
      EvalCells(&k->size, 1);
      EvalCells(&k->mutualL, 1);
      EvalCells(&k->mutualC, 1);
      if (std::fabs(k->coupling.value) > 1) {
        ReportHelp(1378);
        SimError(0, "Mutual inductance of %s out of range -1 to 1", d->name ? d->name : "");
        return 1;
      }
      break;
    }
    case 'r': {
      auto* r = reinterpret_cast<ResistorRec*>(d);
      EvalCells(&r->resistance, 1);
      if (r->resistance.value == 0) {
        ReportHelp(1377);
        SimError(0, "Resistor %s has zero value", d->name ? d->name : "");
        return 1;
      }
      r->conductance = 1.0 / r->resistance.value;
      break;
    }
    case 't': return TLineSubstCells(d);  // the 16 cells Z0..NL
    default:
      // A, E, F, G, H, P, X, Y: no cells here. U keeps the MNTYMXDLY and
      // IO_LEVEL expressions of its line, N and O their barred SIGNAME and
      // IS expressions, as read: nothing evaluates them.
      break;
  }
  return 0;
}

}  // namespace

int EvalModelParams(int letter, void* model) {
  if (letter == 'N' || letter == 'O' || letter == 'X') return 0;
  if (ModelEvalCells(letter, model) < 0) {
    ReportHelp(1379);
    SimError(SE_INTERNAL, "Can't find model descr %d", letter);
    return 1;
  }
  return 0;
}

int SubstAllModels() {
  for (int letter = 'A'; letter <= 'Z'; ++letter) {
    if (letter == 'X') continue;
    void** head = DevListHead(letter);
    if (head == nullptr) continue;
    for (void* m = *head; m != nullptr; m = *static_cast<void**>(m)) {
      if (ModelEvalCells(letter, m) < 0) {
        ReportHelp(1376);
        SimError(SE_INTERNAL, "Can't find model descr %d", letter);
        return 1;
      }
    }
  }
  return 0;
}

int SubstDevices() {
  for (int letter = 'a'; letter <= 'z'; ++letter) {
    void** head = DevListHead(letter);
    if (head == nullptr) continue;
    for (auto* d = static_cast<DeviceRec*>(*head); d != nullptr; d = d->link)
      if (SubstOneDevice(letter, d) != 0) return 1;
  }
  return 0;
}

int SubstIcLists(IcBlock* list) {
  for (IcBlock* b = list; b != nullptr; b = b->next) {
    IcEntry* e = b->Entries();
    for (int i = 0; i < b->count; ++i)
      if (e[i].expr != nullptr) e[i].value = e[i].savedValue = EvalExp(e[i].expr, 0, nullptr, nullptr);
  }
  return 0;
}
