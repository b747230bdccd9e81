// Digital set-up, delay conversion and termination.
#include "simulator/digital/digital_setup.h"

#include <cmath>
#include <cstdint>
#include <ctime>

#include "simulator/analyses/sequencing.h"
#include "simulator/program/job_statistics.h"
#include "simulator/program/sampled_timer.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/digital/cause_sets.h"
#include "simulator/digital/data_stream.h"
#include "simulator/digital/digital_data.h"
#include "simulator/digital/event_processing.h"
#include "simulator/digital/event_queue.h"
#include "simulator/digital/messages.h"
#include "simulator/digital/net_resolution.h"
#include "simulator/digital/primitives.h"
#include "simulator/digital/stimulus_evaluation.h"
#include "simulator/reader/digital_model_checks.h"
#include "simulator/util/memory.h"
#include "simulator/reader/models.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/circuit/symbol_tables.h"

DigSetupState gDigSetup{false, -1.0};

namespace {

// Digital model kinds (the polarity column of the model type table).
constexpr int kKindUgate = 2, kKindUtgate = 3, kKindUio = 7, kKindUdac = 12, kKindUpld = 15;

// Help ids of the reports made here.
constexpr int kHelpModelOverflow = 570, kHelpAverageOverflow = 571, kHelpLoadLH = 572, kHelpLoadHL = 573;

const char* NodeLabel(const DigNode* node) {
  const char* name = node != nullptr ? DigNodeNameOf(node->number) : nullptr;
  return name != nullptr ? name : "";
}

int ModelKind(const ModelRec* m) { return m->type != nullptr ? m->type->polarity : m->polarity; }

bool IsDigitalModel(const ModelRec* m) { return m->type != nullptr && m->type->letter == 'U'; }

// The UIO model of a device, null when it has none (interface records).
ModelRec* IoModelOf(const DigDevice* d) {
  ModelRec* m = d->ioModel;
  if (m == nullptr || !ModelIsRecord(m) || !IsDigitalModel(m) || ModelKind(m) != kKindUio) return nullptr;
  if (m->cellCount <= kUioTPWRT) return nullptr;
  return m;
}

ModelRec* OutputIoModel(const DigOutPin* pin) {
  if (pin->driveRecord != nullptr && pin->driveRecord->model != nullptr) {
    ModelRec* m = pin->driveRecord->model;
    if (ModelIsRecord(m) && IsDigitalModel(m) && ModelKind(m) == kKindUio && m->cellCount > kUioTPWRT) return m;
  }
  return IoModelOf(static_cast<const DigDevice*>(pin->owner));
}

double Cell(const ModelRec* m, int cell) { return m->cells[cell].value; }

ModelRec* TimingModelOf(const DigDevice* d) {
  if (kDigPrimTable[d->type < kDigPrimRows ? d->type : 0].timingModelType <= 0) return nullptr;
  ModelRec* m = d->timingModel;
  if (m == nullptr || !ModelIsRecord(m) || !IsDigitalModel(m)) return nullptr;
  return m;
}

int SelectionOf(double mntymxdly) { return static_cast<int>(std::floor(mntymxdly + 0.5)) - 1; }
bool SelectionValid(int s) { return s >= 0 && s <= 3; }

bool CanRelease(const DigDevice* d) {
  const int type = d->type;
  return kDigPrimTable[type < kDigPrimRows ? type : 0].timingModelType == kKindUtgate || type == kDigPrimRAM ||
         type == kDigPrimROM;
}

void ForEachModel(void (*visit)(ModelRec*, void*), void* context) {
  void** head = DevListHead('U');
  if (head == nullptr) return;
  for (auto* m = static_cast<ModelRec*>(*head); m != nullptr; m = m->link) {
    if (ModelIsRecord(m) && IsDigitalModel(m)) visit(m, context);
  }
}

struct ConvertContext {
  double sum = 0.0;
  long count = 0;
  const char* overflowModel = nullptr;
};

void ConvertModel(ModelRec* m, void* context) {
  auto& c = *static_cast<ConvertContext*>(context);
  if (c.overflowModel != nullptr) return;
  const int kind = ModelKind(m);
  const double freq = gOptions.digfreq;
  if (kind == kKindUio) {
    if (m->cellCount > kUioTPWRT) {
      ModelCell& t = m->cells[kUioTPWRT];
      t.value = static_cast<float>(std::floor(t.value * freq + 0.5));
    }
    return;
  }
  if (kind == kKindUdac) return;
  ModelCell* first = nullptr;
  const int triples = DigModelTriples(m, &first);
  if (first == nullptr) return;
  auto count = [&](double seconds) {
    // A cell that was never given holds a tiny marker value, not a delay.
    if (seconds > 0.0 && !ModelValueNotGiven(static_cast<float>(seconds))) {
      c.sum += seconds;
      ++c.count;
    }
  };
  if ((kind == kKindUgate || kind == kKindUpld) && triples >= 2) {
    // The delay of a change to X is the smaller of the rising and falling
    // delays, slot by slot; the primitives derive it from the converted
    // triples, but it counts towards the average delay here.
    for (int k = 0; k < 3; ++k) count(std::fmin(first[k].value, first[3 + k].value));
  }
  for (int i = 0; i < 3 * triples; ++i) {
    const double v = first[i].value;
    count(v);
    const double ticks = std::floor(v * freq + 0.5);
    if (DigTicksOverflow(ticks)) {
      c.overflowModel = m->symbol != nullptr ? m->symbol->name : "";
      return;
    }
    first[i].value = static_cast<float>(ticks);
  }
}

void RestoreModel(ModelRec* m, void*) {
  const int kind = ModelKind(m);
  const double freq = gOptions.digfreq;
  if (kind == kKindUio) {
    if (m->cellCount > kUioTPWRT) m->cells[kUioTPWRT].value = static_cast<float>(m->cells[kUioTPWRT].value / freq);
    return;
  }
  if (kind == kKindUdac) return;
  ModelCell* first = nullptr;
  const int triples = DigModelTriples(m, &first);
  if (first == nullptr) return;
  for (int i = 0; i < 3 * triples; ++i) first[i].value = static_cast<float>(first[i].value / freq);
}

void SetErrorState() { g_runFlags.errorSeen = 1; }

// One load delay: 0 for an output that cannot drive that way, else the RC
// time of the net in ticks. Leaves *field alone on an overflow (reported).
void LoadDelay(float* field, double resistance, double cPrime, const DigDevice* d, const DigNode* node, bool rising) {
  if (DigStrengthOf(resistance) == 0) {
    *field = 0.0f;
    return;
  }
  const double seconds = resistance * cPrime;
  const double ticks = std::floor(seconds * gOptions.digfreq + 0.5);
  if (DigTicksOverflow(ticks)) {
    SendMessageHelpID(__FILE__, __LINE__, rising ? kHelpLoadLH : kHelpLoadHL);
    MsgItemNodeName(__FILE__, __LINE__, NodeLabel(node), node->number, 'D');
    SimError(0,
             rising ? "Overflow converting l->h load delay to ticks\ndevice %s, net %s, delay %s"
                    : "Overflow converting h->l load delay to ticks\ndevice %s, net %s, delay %s",
             DigDevName(d), NodeLabel(node), NumToText(seconds, 0, 6));
    return;
  }
  *field = static_cast<float>(ticks);
}

}  // namespace

DigDevice* DigDeviceList() {
  void** head = DevListHead('u');
  return head != nullptr ? static_cast<DigDevice*>(*head) : nullptr;
}

const char* DigNodeNameOf(long number) {
  if (gSymtab.digital == nullptr) return nullptr;
  STEntry* e = STNodeEntry(gSymtab.digital, number);
  return e != nullptr ? e->name : nullptr;
}

namespace {

// The digital part's processor time without a system call at every
// advance: the advances are timed by the monotonic clock, and the process's
// processor clock is read only every kCpuStride seconds of monotonic time
// (and when a set-up or a termination settles the account). The time of the
// advances since the last reading counts with the share of processor time
// the process had over that stretch, so time the process spent waiting for
// the processor is left out, as the processor clock would leave it out.
constexpr double kCpuStride = 0.02;

struct DigCpuClock {
  double pending = 0.0;   // monotonic seconds spent in the engine since the last reading
  double lastWall = -1.0; // monotonic time of the last reading; -1 before the first
  double lastCpu = 0.0;   // processor time of the last reading
};
DigCpuClock gDigCpu;

double ProcessorSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// The processor time of the pending engine time, read off the clocks now.
double SettlePending(double wallNow) {
  const double cpuNow = ProcessorSeconds();
  double share = 1.0;
  if (gDigCpu.lastWall >= 0.0 && wallNow > gDigCpu.lastWall) {
    share = (cpuNow - gDigCpu.lastCpu) / (wallNow - gDigCpu.lastWall);
    share = share < 0.0 ? 0.0 : share > 1.0 ? 1.0 : share;
  }
  const double spent = gDigCpu.pending * share;
  gDigCpu.pending = 0.0;
  gDigCpu.lastWall = wallNow;
  gDigCpu.lastCpu = cpuNow;
  return spent;
}

// The advances come once an analog step, a few microseconds each: only
// about one in eight reads the clock, and it stands for itself and the
// untimed advances since the timed one before it. The gaps are drawn at
// random (a fixed sequence), so that a circuit whose work repeats every few
// steps is not always timed at the same phase.
SampledTimerWith<RandomGaps> gAdvance;

}  // namespace

// The advances' timer reads the same clock: its end readings go into the
// same account as these notes.
double DigCpuNote() { return RandomGaps::Now(); }

double DigCpuStart() {
  // Whatever the program did since the last reading (waiting for the next
  // run, say) says nothing of the share the engine will get.
  const double now = DigCpuNote();
  gDigCpu.lastWall = now;
  gDigCpu.lastCpu = ProcessorSeconds();
  // Nor does the last run's gap: this run's first advance is timed and
  // stands for itself.
  gAdvance = SampledTimerWith<RandomGaps>();
  return now;
}

namespace {

// The job statistics: the run's counters.
void NoteCounters() {
  JobFigures& f = gJobFigures;
  f.digitalTimePoints = gDigRun->slots;
  f.digitalEvents = gDigRun->events;
  f.digitalEvaluations = gDigRun->evaluations;
  f.digitalNets = static_cast<int>(gDigRead.nodeCount);
}

// Adds `engine` monotonic seconds of the engine, read at `now`, to the account.
void AccountAt(double now, double engine, bool settle) {
  gDigCpu.pending += engine > 0.0 ? engine : 0.0;
  if (settle || gDigCpu.lastWall < 0.0 || now - gDigCpu.lastWall >= kCpuStride) {
    const double spent = SettlePending(now);
    gDigRun->cpuTime += spent;
    // A Monte Carlo or worst-case repeat run's time is already inside the
    // analysis time that goes to the Monte Carlo total.
    if (gSequencing.runIndex == 0) gJobFigures.digitalSeconds += spent;
  }
  NoteCounters();
}

}  // namespace

void DigCpuAccount(double started, bool settle) {
  const double now = DigCpuNote();
  AccountAt(now, now - started, settle);
}

bool DigCpuAdvanceBegin() { return gAdvance.Begin(); }

void DigCpuAdvanceEnd() {
  const double spent = gAdvance.End();
  if (!gAdvance.Timed()) {
    NoteCounters();
    return;
  }
  AccountAt(gAdvance.EndReading(), spent, false);
}

void DigSetSupplyNode(const char* name, std::uint32_t state) {
  if (gSymtab.digital == nullptr) return;
  STEntry* e = STFindName(gSymtab.digital, name);
  if (e == nullptr) return;
  DigNode* node = DigNodeAt(e->number);
  if (node == nullptr) return;
  node->state = state;
  node->previousLevel = static_cast<std::uint8_t>(DigLevel(state));
  node->levelAtTickStart = static_cast<std::uint8_t>(DigLevel(state));
}

int DigConvertDelays() {
  if (gDigSetup.delaysInTicks) {
    SetErrorState();
    return 1;
  }
  DigRunStatus& run = *gDigRun;
  run.delaySelect = gOptions.digmntymx - 1;
  if (!SelectionValid(run.delaySelect)) run.delaySelect = 1;

  ConvertContext c;
  ForEachModel(ConvertModel, &c);
  if (c.overflowModel != nullptr) {
    SendMessageHelpID(__FILE__, __LINE__, kHelpModelOverflow);
    SimError(0, "Model %s - Overflow converting delay times to ticks", c.overflowModel);
    // Put the models back as they were, so that nothing stays half-converted.
    gDigSetup.delaysInTicks = true;
    DigRestoreDelays();
    return 1;
  }

  for (DigDevice* d = DigDeviceList(); d != nullptr; d = d->link) {
    ModelRec* model = TimingModelOf(d);
    int s = -1;
    if (model != nullptr || d->type == kDigPrimPINDLY) {
      s = SelectionOf(d->mntymxdly);
      if (!SelectionValid(s) && model != nullptr) {
        const int cell = ModelParamIndex(model->type, "MNTYMXDLY");
        if (cell >= 0 && cell < model->cellCount) s = SelectionOf(model->cells[cell].value);
      }
    }
    if (!SelectionValid(s)) s = run.delaySelect;
    d->delaySelect = static_cast<std::int8_t>(s);
  }

  if (c.count == 0) {
    run.bucketWidth = 4.0;
  } else {
    const double width = std::floor(c.sum / (static_cast<double>(c.count) * 5.0) * gOptions.digfreq + 0.5);
    if (DigTicksOverflow(width)) {
      SendMessageHelpID(__FILE__, __LINE__, kHelpAverageOverflow);
      SimError(0, "Overflow converting average delay times to ticks");
      gDigSetup.delaysInTicks = true;
      DigRestoreDelays();
      return 1;
    }
    run.bucketWidth = width < 4.0 ? 4.0 : width;
  }
  gDigSetup.delaysInTicks = true;
  return g_runFlags.stop != 0 ? 1 : 0;
}

void DigRestoreDelays() {
  if (!gDigSetup.delaysInTicks) {
    SetErrorState();
    return;
  }
  ForEachModel(RestoreModel, nullptr);
  gDigSetup.delaysInTicks = false;
}

void DigLoadDelays() {
  const long count = gDigRead.nodeCount;
  for (long n = 1; n <= count; ++n) {
    DigNode* node = DigNodeAt(n);
    if (node == nullptr || (node->flags & kDigNodeGlobal)) continue;
    double c = 0.0, g = 0.0, t = kDigTimeMax;
    bool analog = false, bidir = false, release = false;
    for (DigRing* r = node->link; r != nullptr && r != node; r = r->link) {
      const DigDevice* d = static_cast<const DigDevice*>(r->owner);
      if (d == nullptr) continue;
      const ModelRec* io = IoModelOf(d);
      if (io != nullptr && Cell(io, kUioTSTOREMN) < t) t = Cell(io, kUioTSTOREMN);
      if (r->kind == kDigKindInput) {
        if (d->type == kDigPrimDtoA) analog = true;
        if (io != nullptr) {
          c += Cell(io, kUioINLD);
          if (Cell(io, kUioINR) > 0.0) g += 1.0 / Cell(io, kUioINR);
        }
      } else if (r->kind == kDigKindOutput) {
        auto* pin = static_cast<DigOutPin*>(r);
        if (d->type == kDigPrimAtoD) analog = true;
        const ModelRec* out = OutputIoModel(pin);
        if (CanRelease(d)) {
          pin->flags |= kDigOutCanRelease;
          release = true;
        }
        if (out != nullptr) {
          c += Cell(out, kUioOUTLD);
          if (Cell(out, kUioDRVZ) > 0.0) g += 1.0 / Cell(out, kUioDRVZ);
          if (DigStrengthOf(Cell(out, kUioDRVH)) == 0 || DigStrengthOf(Cell(out, kUioDRVL)) == 0) release = true;
        }
      } else if (r->kind == kDigKindBidir) {
        bidir = true;
        if (io != nullptr) {
          c += Cell(io, kUioOUTLD);
          if (Cell(io, kUioDRVZ) > 0.0) g += 1.0 / Cell(io, kUioDRVZ);
        }
      }
    }

    if (!analog && g > 0.0 && c / g >= t && (release || bidir)) {
      if (node->charge == nullptr) node->charge = static_cast<DigChargeRecord*>(MemAlloc(sizeof(DigChargeRecord)));
      if (node->charge != nullptr) {
        DigChargeRecord& q = *node->charge;
        q.lower = 0.0f;
        q.upper = 1.0f;
        q.capacitance = static_cast<float>(c);
        q.slopeLower = q.slopeUpper = 0.0f;
        q.level = kDigLevelX;
        q.message = nullptr;
        q.lastUpdate = 0.0;
        q.pending = nullptr;
      }
    }

    const double cPrime = std::log(2.0) * c;
    for (DigRing* r = node->link; r != nullptr && r != node; r = r->link) {
      if (r->kind != kDigKindOutput) continue;
      auto* pin = static_cast<DigOutPin*>(r);
      const DigDevice* d = static_cast<const DigDevice*>(pin->owner);
      const ModelRec* out = OutputIoModel(pin);
      if (out == nullptr || d == nullptr) continue;
      LoadDelay(&pin->loadDelayLH, Cell(out, kUioDRVH), cPrime, d, node, true);
      LoadDelay(&pin->loadDelayHL, Cell(out, kUioDRVL), cPrime, d, node, false);
      // Outputs that drive an analog interface take the switching times of
      // their interface level instead; the pin record carries no interface
      // level yet, so none is applied here.
    }
  }
}

int DigSetup() {
  const double started = DigCpuStart();
  DigRunStatus& run = *gDigRun;
  auto finish = [&](int rc) {
    DigCpuAccount(started, true);
    return rc;
  };

  // 1. Time 0, nothing listed.
  run.now = 0.0;
  DigClearEvaluations();
  // 2. Overdrive margin.
  run.overdrive = static_cast<std::uint8_t>(DigOverdriveMargin());
  // 3-4. Delays.
  if (DigConvertDelays() != 0) return finish(1);
  DigLoadDelays();
  // 5. Queue.
  DigQueueReset();
  // 6. Nodes.
  const long count = gDigRead.nodeCount;
  for (long n = 1; n <= count; ++n) {
    DigNode* node = DigNodeAt(n);
    if (node == nullptr) continue;
    node->state = kDigUndriven;
    node->previousLevel = kDigLevelX;
    node->levelAtTickStart = kDigLevelX;
    node->lastChange = kDigTimeNever;
    node->sinceChange = static_cast<float>(kDigTimeMax);
  }
  // 7. Supply nodes.
  DigSetSupplyNode("$D_LO", kDigStrong0);
  DigSetSupplyNode("$D_HI", kDigStrong1);
  DigSetSupplyNode("$D_X", kDigStrongX);
  DigSetSupplyNode("$D_NC", kDigUndriven);
  // 8. Bias point phase.
  run.phase = kDigPhaseBias;
  // 9. Devices: their start state and their kind's initialisation.
  for (DigDevice* d = DigDeviceList(); d != nullptr; d = d->link) {
    const int rc = DigPrimInitialise(d);
    if (rc != 0) return finish(rc);
  }
  // 10. Forget changes of an earlier run.
  DigioClearChanges();
  // 11. Resolve every net once. A supply node keeps its fixed state, but
  // resolving it wakes the devices it feeds: nothing else ever would.
  for (long n = 1; n <= count; ++n) {
    DigNode* node = DigNodeAt(n);
    if (node == nullptr) continue;
    if (gDigLinks.resolveNet(node) != 0) return finish(1);
  }
  // 12. Devices that must start the run.
  for (DigDevice* d = DigDeviceList(); d != nullptr; d = d->link) {
    const int t = d->type;
    if (t == kDigPrimDAC || t == kDigPrimDtoA || t == kDigPrimIS0 || t == kDigPrimIS1 || t == kDigPrimISX) {
      DigQueueEvaluation(d);
    }
  }
  if (DigEvaluateQueued() != 0) return finish(1);
  // 13. The end of the run, beyond the final time.
  {
    DigEvent templ{};
    templ.code = EV_END;
    const double end = std::floor(gAnalyses.tran.finalTime * 1.01 * gOptions.digfreq + 0.5) + 1.0;
    if (DigSchedule(end, &templ) == nullptr) return finish(1);
  }
  // 14. Debugging from a given tick.
  if (gDigSetup.debugStartTick >= 0.0) {
    DigEvent templ{};
    templ.code = EV_DEBUG;
    if (DigSchedule(gDigSetup.debugStartTick, &templ) == nullptr) return finish(1);
  }
  // 15. Stimuli.
  if (StimStartAll() != 0) return finish(1);
  // 16. Evaluate and record time 0.
  if (DigEvaluateQueued() != 0) return finish(1);
  gDigLinks.flushChanges();
  // 17. Settle time 0.
  int changed = 0;
  DigBiasPoint(1, &changed);
  // 18. Charge nets wake one tick ahead.
  for (long n = 1; n <= count; ++n) {
    DigNode* node = DigNodeAt(n);
    if (node == nullptr || node->charge == nullptr) continue;
    DigEvent templ{};
    templ.code = EV_CHARGE;
    templ.subject = node;
    templ.backRef = &node->charge->pending;
    templ.eventTime = run.now + 1.0;
    DigEvent* e = DigSchedule(1.0, &templ);
    if (e == nullptr) return finish(1);
    node->charge->pending = e;
  }
  // 19. The stop flag of the settling is the result.
  return finish(run.stop);
}

void DigTerminate() {
  const double started = DigCpuNote();
  for (DigDevice* d = DigDeviceList(); d != nullptr; d = d->link) DigPrimTerminate(d);
  DigRestoreDelays();
  DigQueueFree();
  DigClearEvaluations();
  DigResolveFree();
  CauseSetFreeAll();
  DigPrimReleaseShared();
  SimMsgFreeAll();
  SimMsgDigitalWarningsReset();
  DigCpuAccount(started, true);
}
