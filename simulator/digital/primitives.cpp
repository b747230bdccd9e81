// Digital primitives: the evaluation interface.
//
// The engine reaches every primitive through the three call routines here,
// so that the bookkeeping each call owes (flags cleared after an
// evaluation, the start state before an initialisation, the report of a
// failed termination) is done in one place whatever the primitive.

#include "simulator/digital/primitives.h"

#include <array>
#include <cstdio>
#include <unordered_map>

#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/digital/converters.h"
#include "simulator/digital/digital_data.h"
#include "simulator/digital/logic_arrays.h"
#include "simulator/digital/expression_devices.h"
#include "simulator/digital/flipflops.h"
#include "simulator/digital/test_vectors.h"
#include "simulator/digital/latches.h"
#include "simulator/digital/stimulus_files.h"
#include "simulator/digital/gates.h"
#include "simulator/digital/checkers_and_delay_lines.h"
#include "simulator/reader/digital_model_checks.h"
#include "simulator/reader/models.h"
#include "simulator/digital/stimulus_evaluation.h"
#include "simulator/reader/statement_reading.h"

// The transfer gates' evaluation lives with the net resolution. Declared
// here rather than through its header, whose switch-state constants repeat
// those of digital/digital_data.h.
int DigTransferGateEval(DigDevice* device);

namespace {

bool gInstalled = false;

// Model kinds whose model check leaves the rise and fall triples only: the
// triple of a change to X follows from them.
constexpr int kModelKindUgate = 2;
constexpr int kModelKindUpld = 15;

// Derived X triples, one per gate-style model. Recomputed from the model's
// present rise and fall cells at every request, so the values follow the
// model through the set-up's conversion to ticks and back without any
// bookkeeping; the cells only give the triple a stable address for
// Post_Output_Change.
std::unordered_map<const ModelRec*, std::array<ModelCell, 3>>& XTriples() {
  static std::unordered_map<const ModelRec*, std::array<ModelCell, 3>> triples;
  return triples;
}

const ModelCell* DerivedXTriple(const ModelRec* model, const ModelCell* rise) {
  std::array<ModelCell, 3>& t = XTriples()[model];
  const ModelCell* fall = rise + 3;
  for (int k = 0; k < 3; ++k) {
    t[k] = ModelCell{};
    t[k].value = rise[k].value < fall[k].value ? rise[k].value : fall[k].value;
  }
  return t.data();
}

long SizeOf(int code, const DigDevice* d) {
  if (code == 0) return 1;
  if (code > 0) return code;
  const int k = -code;
  if (k > d->paramCount) return 1;
  const long v = static_cast<long>(DigParams(const_cast<DigDevice*>(d))[k - 1]);
  return v > 0 ? v : 0;  // a size parameter of 0 gives its group no pins
}

}  // namespace

// --- routines ----------------------------------------------------------------------

void DigPrimRegister(int kind, DigPrimRoutine eval, DigPrimRoutine init, DigPrimRoutine term) {
  DigPrimInstallRoutines();
  if (kind <= 0 || kind >= kDigPrimRows) return;
  gDigPrimRoutines[kind] = DigPrimRoutineSet{eval, init, term};
}

void DigPrimInstallRoutines() {
  if (gInstalled) return;
  gInstalled = true;
  // Each module of primitives registers its own kinds here as it joins the
  // engine. Kinds still without routines (flip-flops, latches, arrays,
  // memories, converters, checkers, the delay line, the interface points,
  // the expression devices) are reported when a device of theirs is
  // evaluated.
  PrmtvGatesRegister();
  PrmTv2Register();
  FlipflopRegister();
  ExpDevRegister();
  PldRegister();
  DigPrimRegister(kDigPrimNBTG, DigTransferGateEval, nullptr, nullptr);
  DigPrimRegister(kDigPrimPBTG, DigTransferGateEval, nullptr, nullptr);
  DigPrimRegister(kDigPrimSTIM, nullptr, StimInit, StimTerm);
  FileStimRegister();
  KavroRegister();
  AdcDacRegister();
  LatchRegister();
}

int DigPrimEvaluate(DigDevice* device) {
  if (!device) return 0;
  DigPrimInstallRoutines();
  const DigPrimRoutine eval = device->type < kDigPrimRows ? gDigPrimRoutines[device->type].eval : nullptr;
  int result = 0;
  if (eval) {
    result = eval(device);
  } else {
    ReportHelp();
    SimError(0, "Invalid digital device type = %d", device->type);
  }
  device->flags &= static_cast<std::uint8_t>(~kDigDevOnEvalList);
  for (int i = 0; i < device->inCount; ++i)
    device->inPins[i].flags &= static_cast<std::uint8_t>(~kDigInChanged);
  return result;
}

int DigPrimInitialise(DigDevice* device) {
  if (!device) return 0;
  DigPrimInstallRoutines();
  for (int i = 0; i < device->inCount; ++i)
    device->inPins[i].flags &= static_cast<std::uint8_t>(~kDigInChanged);
  const std::uint32_t startLevel = device->type == kDigPrimPULLUP   ? kDigLevel1
                                   : device->type == kDigPrimPULLDN ? kDigLevel0
                                                                    : kDigLevelX;
  for (int i = 0; i < device->outCount; ++i) {
    DigOutPin& o = device->outPins[i];
    o.drive = DigPrimDriveWord(&o, startLevel);
    o.lastChange = 0.0;
    o.transitions = 0;
    o.pending1 = nullptr;
    o.pending2 = nullptr;
  }
  for (int i = 0; i < device->bidirCount; ++i) device->bidirPins[i].switchState = kDigSwitchUnknown;
  DigWord* work = DigWorkWords(device);
  for (int i = 0; i < device->workCount; ++i) work[i] = 2;
  device->flags &= static_cast<std::uint8_t>(~kDigDevEngineBits);
  device->evalNext = nullptr;
  const DigPrimRoutine init = device->type < kDigPrimRows ? gDigPrimRoutines[device->type].init : nullptr;
  return init ? init(device) : 0;
}

int DigPrimTerminate(DigDevice* device) {
  if (!device) return 0;
  DigPrimInstallRoutines();
  const DigPrimRoutine term = device->type < kDigPrimRows ? gDigPrimRoutines[device->type].term : nullptr;
  if (!term) return 0;
  const int result = term(device);
  if (result != 0) {
    ReportHelp();
    SimError(0, "Bad return code from termination function, device %s\n", DigDevName(device));
  }
  return result;
}

void DigPrimReleaseShared() {
  XTriples().clear();
  // The logic-expression primitives' shared data is released here once
  // those primitives join the engine.
}

// --- pin names ------------------------------------------------------------------------

char* DigPinName(const DigDevice* device, int index, char* buffer) {
  if (!buffer) return buffer;
  std::snprintf(buffer, kDigPinNameMax, "???");
  if (!device) return buffer;
  if (device->type == kDigPrimUnknown || device->type >= kDigPrimRows) {
    ReportHelp();
    SimError(0, "Unknown primtive type %d device %s", device->type, DigDevName(device));
    return buffer;
  }
  if (index < 0) return buffer;
  if (device->type == kDigPrimSTIM || device->type == kDigPrimFSTIM) {
    std::snprintf(buffer, kDigPinNameMax, "OUT%d", device->outCount - index);
    return buffer;
  }
  const DigPinNameEntry* group = kDigPrimTable[device->type].pinNames;
  if (!group) {
    if (index < device->inCount)
      std::snprintf(buffer, kDigPinNameMax, "IN%d", index + 1);
    else
      std::snprintf(buffer, kDigPinNameMax, "OUT%d", index - device->inCount + 1);
    return buffer;
  }
  long offset = index;
  for (; group->name && group->name[0]; ++group) {
    const long first = SizeOf(group->count, device);
    const long size = first * SizeOf(group->multiplier, device);
    if (offset < size) {
      if (group->count != 0 && group->multiplier != 0)
        std::snprintf(buffer, kDigPinNameMax, "%s%ld-%ld", group->name, offset / first + 1, offset % first + 1);
      else if (group->count != 0)
        std::snprintf(buffer, kDigPinNameMax, "%s%ld", group->name, offset + 1);
      else
        std::snprintf(buffer, kDigPinNameMax, "%s", group->name);
      return buffer;
    }
    offset -= size;
  }
  return buffer;  // past the last group: "???"
}

// --- the evaluation contract ---------------------------------------------------------

const std::uint8_t kDigTransitionSelect[5][5] = {
    // new:  0  1  X  R  F
    {1, 0, 0, 0, 0},  // from 0
    {1, 0, 1, 1, 1},  // from 1
    {1, 0, 2, 2, 2},  // from X
    {1, 0, 2, 2, 2},  // from R
    {1, 0, 2, 2, 2},  // from F
};

DigTripleMemo gDigTripleMemo[2];

namespace {

int ModelTriples(ModelRec* model, ModelCell** first) {
  for (const DigTripleMemo& m : gDigTripleMemo) {
    if (m.Holds(model)) {
      *first = m.first;
      return m.count;
    }
  }
  const int count = DigModelTriples(model, first);
  gDigTripleMemo[1] = gDigTripleMemo[0];
  gDigTripleMemo[0] = DigTripleMemo{model, model->type, model->cellCount, *first, count};
  return count;
}

}  // namespace

const ModelCell* DigPrimTripleOfModel(ModelRec* model, int which) {
  ModelCell* first = nullptr;
  const int count = ModelTriples(model, &first);
  if (!first) return nullptr;
  if (which < count) return first + 3 * which;
  const int kind = model->type->polarity;
  if (which == 2 && count == 2 && (kind == kModelKindUgate || kind == kModelKindUpld))
    return DerivedXTriple(model, first);
  return nullptr;
}

double DigPrimDelay(const ModelCell* triple, int selection) {
  if (!triple) return 0.0;
  switch (selection) {
    case 0:
    case 3:
      return triple[0].value;
    case 2:
      return triple[2].value;
    default:
      return triple[1].value;
  }
}

std::uint32_t DigPrimLevelBeforeTick(const DigNode* node, double now) {
  if (!node) return kDigLevelX;
  return node->lastChange == now ? node->levelAtTickStart : DigLevel(node->state);
}

void DigPrimReportUnpostedId() {
  ReportHelp();
  SimError(SE_INTERNAL | SE_ABORT, "Msg ID Propagated, but not Posted!\n");
}
