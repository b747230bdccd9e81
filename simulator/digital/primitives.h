// Digital primitives: the evaluation interface.
//
// The primitive table (kDigPrimTable, reader/digital_device_lines.h) describes every primitive
// kind; the engine's routines for each kind (evaluation, initialisation,
// termination) sit in gDigPrimRoutines and are put there by
// DigPrimInstallRoutines. The engine calls a primitive only through
// DigPrimEvaluate, DigPrimInitialise and DigPrimTerminate, which also do
// the bookkeeping every call owes. Pins are named from the table's pin
// groups by DigPinName.
//
// Every evaluation routine keeps one contract:
//  1. read the input levels from the nodes of its input pins
//     (DigPrimInputLevel; DigPrimLevelBeforeTick for the level before a
//     change at the current tick);
//  2. make each output's new word from the output's drive record
//     (DigPrimDriveWord), adding at most a message id with the pending bit
//     and the hazard bits;
//  3. post each output through Post_Output_Change (digital/output_posting.h), unchanged
//     values included, with the device's delay selection and the triple of
//     DigPrimTriple / DigTransitionSelect;
//  4. return 0, non-zero only when the run must stop.
// The message id a result carries comes from the inputs flagged as changed
// at this tick (DigPrimChangedInputMsgId).
#pragma once

#include <cstdint>

#include "simulator/digital/digital_data.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/reader/models.h"

struct ModelCell;

// --- routines ------------------------------------------------------------------
// Puts the routines of one kind into gDigPrimRoutines (null leaves a slot
// empty). Kinds outside 1..77 are ignored.
void DigPrimRegister(int kind, DigPrimRoutine eval, DigPrimRoutine init, DigPrimRoutine term);
// Fills gDigPrimRoutines with every routine the engine has (once per
// program; later calls do nothing). The three call routines below call it
// themselves, so the set-up need not.
void DigPrimInstallRoutines();

// Evaluates a device: calls its kind's evaluation routine and returns its
// result (non-zero stops the digital run). A kind without one is reported
// as the error "Invalid digital device type = %d" and the device is skipped
// (0). Afterwards the device's on-the-evaluation-list flag and the
// changed-at-this-tick flag of each of its input pins are cleared.
int DigPrimEvaluate(DigDevice* device);

// Initialises a device for a digital run: clears its inputs' changed
// flags; gives every output the drive record's word for X (1 for PULLUP,
// 0 for PULLDN), no change time, no transitions and no pending events;
// clears the switch state of its bidirectional pins; sets every extra
// (work) word to 2; clears the engine's device flags and the evaluation
// link; then calls the kind's initialisation routine when it has one.
// Returns that routine's result (0 without one).
int DigPrimInitialise(DigDevice* device);

// Terminates a device at the end of a digital run: calls its kind's
// termination routine when it has one; a non-zero result is reported as the
// error "Bad return code from termination function, device %s\n" and
// returned (the caller goes on with the next device).
int DigPrimTerminate(DigDevice* device);

// End of a digital run, after the termination routines: releases what the
// primitives share between devices (the derived delay triples below; the
// logic-expression primitives' shared data once they join the engine).
void DigPrimReleaseShared();

// --- pin names -----------------------------------------------------------------
// Room a pin name needs (group name, two numbers and the separators).
constexpr int kDigPinNameMax = 64;
// Name of pin `index` (inputs, outputs, bidirectional pins, counted from 0)
// of the device, written into `buffer` (kDigPinNameMax bytes) and returned.
// Kind 0 reports "Unknown primtive type %d device %s"; it and an index past
// the last pin group are named "???".
char* DigPinName(const DigDevice* device, int index, char* buffer);

// --- the evaluation contract ----------------------------------------------------
// Transition selector: which delay triple an output change takes, by the
// output's current level (row) and the new level (column), levels 0, 1,
// X, R, F: 0 the rising triple, 1 the falling triple, 2 the triple of a
// change to X.
enum : int { kDigTripleRise = 0, kDigTripleFall = 1, kDigTripleToX = 2 };
extern const std::uint8_t kDigTransitionSelect[5][5];
// The same as a function; levels outside 0..4 count as X.
inline int DigTransitionTriple(std::uint32_t currentLevel, std::uint32_t newLevel) {
  if (currentLevel > kDigLevelF) currentLevel = kDigLevelX;
  if (newLevel > kDigLevelF) newLevel = kDigLevelX;
  return kDigTransitionSelect[currentLevel][newLevel];
}

// The triples of the last two timing models looked up: a run asks for the
// same few models at every evaluation. What the model check's triple
// look-up answers follows from the record (its cells are part of it), its
// type and its cell count.
struct DigTripleMemo {
  const ModelRec* model = nullptr;
  const ModelTypeDesc* type = nullptr;
  int cellCount = 0;
  ModelCell* first = nullptr;
  int count = 0;

  bool Holds(const ModelRec* m) const { return model == m && type == m->type && cellCount == m->cellCount; }
};
extern DigTripleMemo gDigTripleMemo[2];
// Triple `which` of a bound timing model with a type, looked up (and
// remembered) when the memo does not answer it.
const ModelCell* DigPrimTripleOfModel(ModelRec* model, int which);
// Triple `which` (0 the first) of the device's timing model: three cells
// (minimum, typical, maximum), values in ticks during a digital run; null
// when the device has no timing model or the model has fewer triples. A
// gate-style model (UGATE, UPLD) has a third triple, the change to X: the
// smaller of its rise and fall delays slot by slot, made from the model's
// present values at each request. Only for devices whose models the
// fix-ups have bound (every device of a digital run).
// Inline: the gates ask at every evaluation, and the memo mostly answers.
inline const ModelCell* DigPrimTriple(const DigDevice* device, int which) {
  if (!device || which < 0 || device->type >= kDigPrimRows) return nullptr;
  // Rows without a timing model leave the model field empty or use it for
  // something else; only a row that reads a timing model has triples.
  if (kDigPrimTable[device->type].timingModelType <= 0) return nullptr;
  ModelRec* model = device->timingModel;
  if (!model || !model->type) return nullptr;
  for (const DigTripleMemo& m : gDigTripleMemo) {
    if (!m.Holds(model)) continue;
    if (m.first != nullptr && which < m.count) return m.first + 3 * which;
    break;
  }
  return DigPrimTripleOfModel(model, which);
}
// The one delay a triple gives for a delay selection: minimum, typical or
// maximum; the minimum for the worst case (3); 0 for a null triple.
double DigPrimDelay(const ModelCell* triple, int selection);

// Level (0..4) of the node an input pin is on; X when it is on none.
inline std::uint32_t DigPrimInputLevel(const DigInPin* pin) {
  if (!pin || !pin->node) return kDigLevelX;
  return DigLevel(pin->node->state);
}
// Level of a node before the changes of the tick `now`: its level at the
// start of the tick when it last changed at `now`, else its present level.
std::uint32_t DigPrimLevelBeforeTick(const DigNode* node, double now);
// Message id a changed input hands on: 0 unless the pin is flagged as
// changed at this tick; then the id of its node's state. A state whose
// message is still pending is the internal error "Msg ID Propagated, but
// not Posted!\n", which aborts the run (does not return).
void DigPrimReportUnpostedId();
inline int DigPrimChangedInputMsgId(const DigInPin* pin) {
  if (!pin || !pin->node || !(pin->flags & kDigInChanged)) return 0;
  const DigState s = pin->node->state;
  const int id = DigMsgId(s);
  if (id != 0 && (s & kDigMsgPending)) DigPrimReportUnpostedId();
  return id;
}
// The word an output drives for a level (0..4; others count as X), taken
// from its drive record; Z (2) when the output has no drive record.
inline std::uint32_t DigPrimDriveWord(const DigOutPin* pin, std::uint32_t level) {
  if (!pin || !pin->driveRecord) return kDigUndriven;
  return DigDriveWord(pin->driveRecord, level);
}
