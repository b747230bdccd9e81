// Re-evaluation of expression-valued quantities.
//
// Devices are walked letter by letter; each kind evaluates the cells of its
// own line in its row of the device table (substCells, devices/device_kind.h).
// Model records are evaluated by the model statements module
// (ModelEvalCells) and FSTIM texts by the digital stimuli module
// (FstimSubstTexts).
#include "simulator/reader/expression_updates.h"

#include "simulator/devices/device_kind.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/circuit/analysis_fixup.h"
#include "simulator/reader/expression_evaluator.h"
#include "simulator/util/memory.h"
#include "simulator/reader/device_lines.h"
#include "simulator/reader/models.h"
#include "simulator/reader/statement_reading.h"

void EvalCells(ParamValue* cells, int count) {
  for (int i = 0; i < count; ++i)
    if (cells[i].expr != nullptr) cells[i].value = EvalExp(cells[i].expr, 0, nullptr, nullptr);
}

int EvalModelParams(int letter, void* model) {
  // The X list holds subcircuit definitions, no models.
  if (letter == 'X') return 0;
  // Models that stay as first checked (the digital interface models) keep
  // their values as first evaluated.
  const DeviceKind* kind = DeviceKindOf(letter);
  if (kind != nullptr && !kind->recheckedBySweep) return 0;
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
    const DeviceKind* kind = DeviceKindOf(letter);
    // A, P, U, X and Y have no row and no cells here: U keeps the MNTYMXDLY
    // and IO_LEVEL expressions of its line as read, nothing evaluates them.
    if (head == nullptr || kind == nullptr) continue;
    for (auto* d = static_cast<DeviceRec*>(*head); d != nullptr; d = d->link)
      if (kind->substCells(d) != 0) return 1;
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
