// Moving the circuit to a temperature.
#include "simulator/analyses/temperature.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "simulator/analyses/sequencing.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/circuit/model_temperatures.h"
#include "simulator/program/message_items.h"
#include "simulator/devices/temperature_rules.h"
#include "simulator/devices/device_routines.h"
#include "simulator/circuit/device_fixup.h"
#include "simulator/circuit/model_fixup.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/linear_work.h"
#include "simulator/util/memory.h"
#include "simulator/reader/models.h"
#include "simulator/reader/parameters.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/output/title_block.h"
#include "simulator/reader/expression_updates.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/util/physical_constants.h"

// Moves the devices and models of the listed letters from one circuit temperature to another and
// lists the adjusted values. SetCircuitTemp stores the new temperature in the shared cells, walks
// the devices, then the models, and only then records each model's present temperature, which the
// two update routines read as their starting point. Those routines work out the old, new and
// nominal temperatures of a record and let its device kind do the scaling. Model rows collect in
// the TmpMod lines, which ModelParamReport prints and clears.
CircuitTempState gCircuitTemp;

namespace {

// Letters whose devices and models move with the temperature, in order.
constexpr char kTempLetters[] = "BCDJKLMNOQRSTUW";

constexpr const char kTitle[] = "TEMPERATURE-ADJUSTED VALUES";
constexpr const char kMsgScalesToZero[] = "This device scales to 0.0 at this temperature";
// Smaller moves leave a record's values as they are: a step of 0.0005 is skipped, one of 0.01 is
// carried out.
constexpr double kMinMove = 0.001;  // kelvin

const char* ModelName(const ModelRec* m) { return m && m->symbol ? m->symbol->name : ""; }

// The model a temperature update uses for a device: its private copy (Monte
// Carlo, worst case) when it has one.
ModelRec* ModelOfDevice(const DeviceRec* d) {
  return DeviceWorkingModel(d);
}

// " %-8s ", then the model's temperatures when they changed; longer than
// ten characters: a line end and ten blanks follow.
std::string NameColumn(const char* name, ModelRec* model) {
  char buf[400];
  std::snprintf(buf, sizeof buf, " %-8s ", name);
  std::string col = buf;
  if (model && ModTempChanged(model)) {
    // During a move SetCircuitTemp has already stored the new temperature here, so T_Current is
    // the temperature being moved to.
    const double currentC = ModTempKelvin(model, gAnalyses.temperature + kZeroCelsiusK) - kZeroCelsiusK;
    std::snprintf(buf, sizeof buf, "(T_Current %g T_Measured %g)", currentC,
                  ModTempGetTnom_C(model, gOptions.tnom));
    col += buf;
  }
  // The format pads but never cuts: a name of up to eight characters gives exactly ten, a
  // nine-character name gives eleven and pushes its values to the next line, under the same
  // column.
  if (col.size() > 10) col += "\n          ";
  return col;
}

}  // namespace

// Returns 1 when the record's row is to be left out: a sweep heading (bit 2 or 4) is still pending
// and the model has no changed temperature. A changed model that is being listed prints the
// pending headings and clears their bits, so each appears once per request.
int ModTempSweepHeader(ModelRec* model, int toFile) {
  const int changed = ModTempChanged(model);
  if (changed && toFile) {
    int flags = ModTempReportFlags();
    if (flags & 2) {
      flags &= ~2;
      ModTempSetReportFlags(flags);
      ToOutFile("\n\n\nModel-Specific Temperatures During Sweep  Param value = %g", ModTempSweepValue());
    }
    if (flags & 4) {
      flags &= ~4;
      ModTempSetReportFlags(flags);
      ToOutFile("\n\n\nModel-Specific Temperatures After Sweep  Param value = %g", ModTempSweepValue());
    }
  }
  return (ModTempReportFlags() & 6) != 0 && !changed ? 1 : 0;
}

void ModelParamReport(ModelRec* model, const char* title, int toFile, int* headerPending, int isModel) {
  const bool empty = TmpModValuesLine().empty();
  // The row is tested first, so a model without values does not use up a pending sweep heading.
  if (!empty && toFile && !ModTempSweepHeader(model, toFile)) {
    std::string out;
    if (headerPending && *headerPending) {
      *headerPending = 0;
      if (isModel) {
        char head[200];
        std::snprintf(head, sizeof head, "\n\n\n **** %s MODEL PARAMETERS\n", title);
        out += head;
      } else {
        out += " **** DEVICE PARAMETERS\n";
      }
      out += TmpModNamesLine();
    }
    std::string col = NameColumn(ModelName(model), model);
    if (col.size() < 10) col.append(10 - col.size(), ' ');
    out += col;
    out += TmpModValuesLine();
    ToOutFileText(out.c_str());
  }
  // The lines belong to this model's report only.
  TmpModReset();
}

// With isModel set, record is a ModelRec; otherwise it is a DeviceRec and the model that device
// works with is moved.
void ModelTempUpdate(double fromK, double toK, int letter, void* record, int toFile, int* headerPending,
                     int isModel, int skipLinked) {
  ModelRec* model = isModel ? static_cast<ModelRec*>(record) : ModelOfDevice(static_cast<DeviceRec*>(record));
  if (!model) return;
  // A model whose devices carry private variants is moved through them.
  if (isModel && skipLinked && model->tolerances && ModelTolerancesOnDevices()) return;
  const double to = ModTempKelvin(model, toK);
  const double from = ModTempPresentKelvin(model, fromK);
  const double tnom = ModTempGetTnom_C(model, gOptions.tnom) + kZeroCelsiusK;
  // Both ends are the model's own temperatures, not the circuit's, so a model that stays put while
  // the circuit moves is left alone.
  if (std::fabs(from - to) < kMinMove) return;
  SetCurDevice(ModelName(model));
  const DeviceKind* kind = DeviceKindOf(letter);
  if (kind) kind->tempUpdate(model, from, to, tnom);
  // Called even when nothing is listed, because it also empties the value lines that would
  // otherwise run into the next model's row.
  ModelParamReport(model, kind ? kind->modelTitle : "", toFile, headerPending, isModel);
  SetCurDevice("");
}

void DeviceTempUpdate(double fromK, double toK, int letter, DeviceRec* device, int toFile, int* headerPending) {
  if (!device) return;
  ModelRec* model = ModelOfDevice(device);
  const double to = ModTempKelvin(model, toK);
  const double from = ModTempPresentKelvin(model, fromK);
  const double tn = ModTempGetTnom_C(model, gOptions.tnom) + kZeroCelsiusK;
  if (std::fabs(from - to) < kMinMove) return;
  const DeviceKind* kind = DeviceKindOf(letter);
  if (!kind) return;
  const DeviceTempMove moved = kind->moveDevice(device, model, from, to, tn);
  // No value pointer means the kind has nothing to check or list for this device.
  if (!moved.value) return;
  double* const value = moved.value;
  const int helpId = moved.helpId;

  // Without a row to write, a value scaled to zero must still be reported; a helpId of 0 turns
  // that check off.
  if (!toFile || ModTempSweepHeader(model, toFile)) {
    if (helpId && std::fabs(*value) <= kTempSmallestValue) {
      SendMessageHelpID(__FILE__, __LINE__, helpId);
      SimError(SE_STOP, kMsgScalesToZero);
    }
    return;
  }
  std::string out;
  if (headerPending && *headerPending) {
    *headerPending = 0;
    char head[120];
    std::snprintf(head, sizeof head, "\n\n\n **** %s\n NAME        VALUE\n", moved.section);
    out += head;
  }
  out += NameColumn(device->name ? device->name : "", model);
  if (helpId && std::fabs(*value) <= kTempSmallestValue) {
    // The heading and name go out before the error, so the message follows the device it concerns.
    ToOutFileText(out.c_str());
    SendMessageHelpID(__FILE__, __LINE__, helpId);
    SimError(SE_STOP, kMsgScalesToZero);
    return;
  }
  char buf[64];
  // Only the listed figure carries the multiplier: a value of 1000 with multiplier 2 is listed as
  // 2000 and stays 1000 in the device.
  std::snprintf(buf, sizeof buf, "%11s\n", NumToText(moved.multiplier * *value, 0, 3));
  out += buf;
  ToOutFileText(out.c_str());
}

namespace {
// The temperature cells and variables at newC (degrees C).
void StoreCircuitTemp(double newC) {
  // Thermal voltage kT/q, about 0.02586 V at 27 degrees C.
  const double vt = (newC + kZeroCelsiusK) * kBoltzmannOverQ;
  gTran->VT = vt;
  gTran->circuitTempC = static_cast<float>(newC);
  if (gParams.vt) gParams.vt->value = vt;
  if (gParams.temp) gParams.temp->value = newC;
  gAnalyses.temperature = newC;
  gTitle.circuitTemp = newC;
}
}  // namespace

// Sets the cells only; no device or model is moved.
void CircuitTempAtNominal() { StoreCircuitTemp(gOptions.tnom); }

void SetCircuitTemp(double oldC, double newC, int reportMode) {
  const double t = newC + kZeroCelsiusK;
  StoreCircuitTemp(newC);
  // tempRunCount is counted by the analysis sequencing's temperature loop,
  // which calls here once per temperature.

  const bool same = oldC == newC && newC == gOptions.tnom;
  if (!same && reportMode == 1) {
    char text[80];
    std::snprintf(text, sizeof text, "Temperature =%6s", NumToText(newC, 1, 3));
    SetStatusText(1, text, 1);
  }
  // Modes below 2 stay quiet for an unchanged nominal temperature or while a sweep steps; mode 2
  // and above lists regardless. A closed listing rules out a report in any mode.
  const bool report = !(reportMode < 2 && (same || gCircuitTemp.sweepStepping)) && ListingIsOpen();
  if (report) {
    FillLineSet(' ');
    if (reportMode == 1) {
      const int statKind = gTitle.statKind;
      gTitle.statKind = 0;  // the title carries no Monte Carlo run line
      OutTempHeader(kTitle);
      gTitle.statKind = statKind;
    }
  }
  const int toFile = report ? 1 : 0;
  const double oldK = oldC + kZeroCelsiusK;

  for (const char* l = kTempLetters; *l; ++l) {
    // Set afresh for each letter, so the section heading is printed once, before the first row,
    // and not at all for a letter without rows.
    int pending = 1;
    for (DeviceRec* d = GetHeads(*l); d; d = d->link) DeviceTempUpdate(oldK, t, *l, d, toFile, &pending);
  }
  // Models follow the devices, so moveDevice sees the model parameters before this pass rescales
  // them.
  for (const char* l = kTempLetters; *l; ++l) {
    int pending = 1;
    void** head = DevListHead(*l);
    if (!head) continue;
    for (auto* m = static_cast<ModelRec*>(*head); m; m = m->link)
      if (ModelIsRecord(m)) ModelTempUpdate(oldK, t, *l, m, toFile, &pending, 1, gCircuitTemp.mcActive);
  }
  // Digital models may read TEMP in their expressions.
  if (void** head = DevListHead('U'))
    for (auto* m = static_cast<ModelRec*>(*head); m; m = m->link)
      if (ModelIsRecord(m)) EvalModelParams('U', m);
  // Kept as a last pass: recording the new temperature earlier would lose the starting point the
  // updates above still need.
  for (const char* l = kTempLetters; *l; ++l) {
    void** head = DevListHead(*l);
    if (!head) continue;
    for (auto* m = static_cast<ModelRec*>(*head); m; m = m->link) {
      if (!ModelIsRecord(m)) continue;
      ModTempSetPresent(m, ModTempKelvin(m, t));
      if (ModTempReportFlags()) ModTempMarkReported(m);
    }
  }
}
