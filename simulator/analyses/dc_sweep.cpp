// DC sweep and sweep stepping.
//
// The stepping walks the sweep variables like the digits of a counter, the
// inner variable fastest. Each DC sweep point is solved as a continuation of
// its predecessor (the LOAD_PREDICT extrapolation over the sweep increment);
// the first point, and the first point of every new outer value, get the
// full bias-point aids. Model values are temperature-adjusted in place, so
// before parameter values change the models are taken back to their nominal
// temperature, re-evaluated and checked, and then moved to the circuit
// temperature again.
#include "simulator/analyses/dc_sweep.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "simulator/analyses/sequencing.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/circuit/model_temperatures.h"
#include "simulator/program/message_items.h"
#include "simulator/analyses/temperature.h"
#include "simulator/circuit/device_fixup.h"
#include "simulator/circuit/analysis_fixup.h"
#include "simulator/circuit/model_checks.h"
#include "simulator/output/output_points.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/analyses/bias_point.h"
#include "simulator/analyses/bias_reuse.h"
#include "simulator/analyses/integration.h"
#include "simulator/analyses/monte_carlo.h"
#include "simulator/analyses/newton.h"
#include "simulator/analyses/save_bias.h"
#include "simulator/devices/device_kind.h"
#include "simulator/devices/impulse_response.h"
#include "simulator/digital/digital_setup.h"
#include "simulator/devices/linear_work.h"
#include "simulator/devices/load.h"
#include "simulator/devices/source_waveforms.h"
#include "simulator/reader/expression_encoder.h"
#include "simulator/reader/expression_evaluator.h"
#include "simulator/reader/models.h"
#include "simulator/reader/parameters.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/reader/source_lines.h"
#include "simulator/reader/expression_updates.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/util/physical_constants.h"

SweepCtx gDcSweep;
SweepCtx gStepSweep;
SweepCtx* CurSweep = nullptr;

namespace {

// Report header flags of the model-temperature report.
constexpr int kHeaderDuringSweep = 3;
constexpr int kHeaderAfterSweep = 5;

std::string gStepText;  // the present .STEP description

bool Terminated() { return g_job != nullptr && g_job->runControl == kRunTerminate; }
bool PausedOrTerminated() {
  return g_job != nullptr && (g_job->runControl == kRunPause || g_job->runControl == kRunTerminate);
}

bool HasDigital() { return DigitalPartPresent() != 0; }

// A Monte Carlo (not worst-case) analysis.
bool MonteCarloActive() { return gStat.present && !gStat.worstCase; }

// The circuit is solved again in this job, so a bias point is worth keeping
// as the start of the next solve of its kind.
bool SolvedAgain() {
  return gAnalyses.step.set != 0 || gAnalyses.temp.count > 1 || gVarCounts.tempCount > 1 || gStat.present != 0;
}

int FlagOf(const SweepVar& v) {
  switch (v.varType) {
    case kSweepSource: return kSweepChangedSource;
    case kSweepTemperature: return kSweepChangedTemperature;
    case kSweepGlobalParam: return kSweepChangedParam;
    default: return kSweepChangedModel;
  }
}

bool Swept(const SweepCtx& s, int varType) {
  for (int i = 0; i < s.varCount; ++i)
    if (s.var[i].varType == varType) return true;
  return false;
}

// The value cell of the model parameter a sweep names, or -1.
int ModelCellOf(const ModelRec* m, int letter, int paramIndex) {
  if (m == nullptr || paramIndex < 0) return -1;
  const ModelTypeDesc* type = m->type ? m->type : ModelTypeOfModel(letter, m);
  if (type == nullptr || paramIndex >= type->paramCount) return -1;
  const int cell = type->params[paramIndex].cell;
  return cell >= 0 && cell < m->cellCount ? cell : -1;
}

// Binds one variable to the reader's sweep and the object the fix-ups found.
void BindVar(SweepVar* v, const SweepRec& r, const SweepBinding& b) {
  *v = SweepVar();
  v->kind = r.type;
  v->varType = r.varKind;
  v->start = r.start;
  v->end = r.end;
  v->step = r.step;
  v->list = r.list;
  v->listCount = r.type == kSweepList ? static_cast<int>(r.count) : 0;
  v->name = r.name;
  switch (r.varKind) {
    case kSweepSource:
      v->source = b.device;
      v->sourceValue = b.value;
      if (v->name == nullptr && b.device) v->name = b.device->name;
      break;
    case kSweepTemperature:
      break;
    case kSweepGlobalParam:
      v->param = r.name ? FindParam(r.name) : nullptr;
      break;
    default:
      v->model = b.model;
      v->modelCell = ModelCellOf(b.model, r.varKind, r.modelParamIndex);
      break;
  }
}

// A variable that has nothing to act on is left out of the sweep.
bool VarUsable(const SweepVar& v) {
  if (v.kind < kSweepLin || v.kind > kSweepList) return false;
  switch (v.varType) {
    case kSweepSource: return v.sourceValue != nullptr;
    case kSweepTemperature: return true;
    case kSweepGlobalParam: return v.param != nullptr;
    default: return v.model != nullptr && v.modelCell >= 0;
  }
}

void Bind(SweepCtx* s, int isStep) {
  const long keepIterations = s->iterations;
  const double keepSeconds = s->seconds;
  *s = SweepCtx();
  s->iterations = keepIterations;
  s->seconds = keepSeconds;
  s->isStep = isStep;
  s->sweepState = kSweepStart;
  if (isStep) {
    if (!gAnalyses.step.set) return;
    SweepVar v;
    BindVar(&v, gAnalyses.step.sweep, FixedSweep(1, 0));
    if (VarUsable(v)) s->var[s->varCount++] = v;
  } else {
    if (!gAnalyses.dc.set) return;
    // The first sweep of the statement is the inner, fastest one.
    for (int i = 0; i < gAnalyses.dc.sweeps && i < 2; ++i) {
      SweepVar v;
      BindVar(&v, gAnalyses.dc.sweep[i], FixedSweep(0, i));
      if (VarUsable(v)) s->var[s->varCount++] = v;
    }
  }
  s->enabled = s->varCount > 0 ? 1 : 0;
}

// The present value of a swept object.
double ObjectValue(const SweepVar& v) {
  switch (v.varType) {
    case kSweepSource: {
      const double x = v.sourceValue->value;
      return x == NOT_GIVEN ? 0.0 : x;
    }
    case kSweepTemperature: return gTran->circuitTempC;
    case kSweepGlobalParam: return v.param->value;
    default: return v.model->cells[v.modelCell].value;
  }
}

void ApplyOne(SweepVar& v) {
  const double x = v.present;
  switch (v.varType) {
    case kSweepSource:
      v.sourceValue->value = x;
      break;
    case kSweepTemperature:
      gTran->circuitTempC = static_cast<float>(x);
      gAnalyses.temperature = x;
      if (gParams.temp) gParams.temp->value = x;
      EvalGenerationAdvance();
      gTran->VT = (x + kZeroCelsiusK) * kBoltzmann / kElectronCharge;
      ModTempSetSweepValue(x);
      break;
    case kSweepGlobalParam:
      v.param->value = x;
      EvalGenerationAdvance();
      ModTempSetMode(2);
      ModTempSetSweepValue(x);
      break;
    default:
      v.model->cells[v.modelCell].value = static_cast<float>(x);
      break;
  }
}

// Working values of R, C and L start again from the line's value.
template <typename Work>
void RestartWorkValues(int letter) {
  if (DeviceRecordLength(letter) < sizeof(Work)) return;
  for (DeviceRec* d = GetHeads(letter); d; d = d->link) reinterpret_cast<Work*>(d)->valueSet = 0;
}

// Pending model-temperature report headers of the present point.
int HeaderFlags(const SweepCtx& s, bool first, bool pointFollows, bool temperaturePath) {
  const bool param = Swept(s, kSweepGlobalParam);
  const bool temp = Swept(s, kSweepTemperature);
  bool pending;
  if (first) pending = param || temp;
  else pending = param || (temperaturePath && temp);
  if (!pending) return 0;
  if (first || pointFollows) return kHeaderDuringSweep;
  return s.isStep ? 0 : kHeaderAfterSweep;
}

// Impulse responses follow the temperature and global parameters.
void RecomputeImpulses(const SweepCtx& s, bool pointFollows) {
  if (!Swept(s, kSweepTemperature) && !Swept(s, kSweepGlobalParam)) return;
  if (s.isStep && !pointFollows) return;
  // Impulse responses of lossy lines and frequency-domain sources.
  if (!ImpulseResponsesPresent) return;
  ImpulseFreeAll();
  ImpulseComputeAll();
}

// Brings the models up to date with the new values (first point, and every
// point that changed more than source values).
void UpdateModels(SweepCtx& s, bool first, bool pointFollows) {
  const double circuitTemp = gTran->circuitTempC;
  ModTempSetMode(1);
  SetCircuitTemp(circuitTemp, gOptions.tnom, 0);
  ModTempSetMode(0);
  // The models are checked at TNOM; the circuit then goes back to its own
  // temperature (a swept temperature, applied next, replaces it).
  gTran->circuitTempC = static_cast<float>(circuitTemp);
  ApplySweepValues();
  ReevaluateDependents();
  ApplySweepValues();
  CheckAllModels(2);
  const int flags = HeaderFlags(s, first, pointFollows, false);
  ModTempSetReportFlags(flags);
  SetCircuitTemp(gOptions.tnom, gTran->circuitTempC, flags ? 2 : 0);
  ModTempSetReportFlags(0);
  if (Swept(s, kSweepGlobalParam)) RefreshPwlSources();
  RecomputeImpulses(s, pointFollows);
}

// Only the temperature changed: the circuit moves straight to it.
void UpdateTemperature(SweepCtx& s, bool pointFollows) {
  const double previous = gTran->circuitTempC;
  ApplySweepValues();
  const int flags = HeaderFlags(s, false, pointFollows, true);
  ModTempSetReportFlags(flags);
  SetCircuitTemp(previous, gTran->circuitTempC, flags ? 2 : 0);
  ModTempSetReportFlags(0);
  RecomputeImpulses(s, pointFollows);
}

// Applies the values of the point the stepping moved to.
void UpdateForPoint(SweepCtx& s, bool first, bool pointFollows) {
  const int savedStepping = gCircuitTemp.sweepStepping;
  gCircuitTemp.sweepStepping = 1;
  if (first) {
    UpdateModels(s, true, pointFollows);
  } else if (s.changeFlags == kSweepChangedSource) {
    ApplySweepValues();
  } else if (s.changeFlags == kSweepChangedTemperature) {
    UpdateTemperature(s, pointFollows);
  } else {
    UpdateModels(s, false, pointFollows);
    if (!s.isStep && pointFollows && MonteCarloActive()) McSweepSetup();
  }
  gCircuitTemp.sweepStepping = savedStepping;
}

const char* ValueText(double x, int mode, int digits) {
  const char* t = NumToText(x, mode, digits);
  return t ? t : "";
}

void AddSeconds(SweepCtx& s, double start) {
  const double seconds = ElapsedSeconds(start);
  if (gMat.nominalRun) s.seconds += seconds;
  else gBiasPointTotals.repeatSeconds += seconds;
}

void AddIterations(SweepCtx& s, int iterations) {
  if (gMat.nominalRun) s.iterations += iterations;
}

// The solve of a point with the full aids, retried once without a reused
// starting point.
int SolveWithAids(int* iterations) {
  int ok = SolveBiasPoint(SOLVE_DC_SWEEP, iterations);
  SavedBiasPoint* saved = SavedBiasFor(SOLVE_DC_SWEEP);
  if (!ok && !PausedOrTerminated() && saved != nullptr && saved->inUse) {
    saved->inUse = 0;
    ok = SolveBiasPoint(SOLVE_DC_SWEEP, iterations);
    saved->inUse = 1;
  }
  return ok;
}

// What every converged point leaves behind.
void PointSolved() {
  if (!gOptions.noreuse && SolvedAgain()) SaveBiasForReuse(SOLVE_DC_SWEEP);
  SaveBias(SOLVE_DC_SWEEP);
}

void FinishSweep(SweepCtx& s) {
  if (!s.isStep) {
    if (!PausedOrTerminated()) {
      if (s.lastResult == 1) {
        SetStatusText(1, "DC Analysis finished", 1);
      } else {
        SetStatusText(1, "Unable to finish DC Analysis", 0);
        SetStatusText(2, "See output file for details", 1);
      }
    }
    if (HasDigital()) DigitalPartTerminate();
    PrbioSaveIfRequested();
  }
  s.sweepState = kSweepFinished;
  if (!s.isStep) PrbioEndSection();
}

}  // namespace

// ---------------------------------------------------------------------------

int NextSweepPoint(int* wrapped) {
  SweepCtx& s = *CurSweep;
  s.changeFlags = 0;
  if (wrapped) *wrapped = 0;
  if (s.sweepState == kSweepFirstPoint) {
    for (int i = 0; i < s.varCount; ++i) {
      SweepVar& v = s.var[i];
      v.listIndex = 0;
      v.next = v.kind == kSweepList && v.listCount > 0 ? v.list[0] : v.start;
      s.changeFlags |= FlagOf(v);
    }
    return 0;
  }
  for (int i = 0; i < s.varCount; ++i) {
    SweepVar& v = s.var[i];
    s.changeFlags |= FlagOf(v);
    bool wrap = false;
    switch (v.kind) {
      case kSweepLin: {
        double next = v.present + v.step;
        if (std::fabs(next) <= 1e-10 * std::fabs(v.step)) next = 0.0;
        // The end widened by a relative 1e-10 away from the start, so that
        // an end reached by summed increments is not lost to rounding.
        const double a = v.end * 1.0000000001, b = v.end * 0.9999999999;
        const double widened = v.step > 0 ? std::fmax(a, b) : std::fmin(a, b);
        wrap = v.step > 0 ? next > widened : next < widened;
        v.next = wrap ? v.start : next;
        break;
      }
      case kSweepOct:
      case kSweepDec:
        wrap = v.present >= v.end;
        v.next = wrap ? v.start : v.present * v.step;
        break;
      default:  // list
        if (++v.listIndex >= v.listCount) {
          v.listIndex = 0;
          wrap = true;
        }
        v.next = v.listCount > 0 ? v.list[v.listIndex] : v.start;
        break;
    }
    if (!wrap) return 1;
    if (wrapped) ++*wrapped;
  }
  for (int i = 0; i < s.varCount; ++i) s.var[i].next = s.var[i].before;
  return 0;
}

void ApplySweepValues() {
  SweepCtx& s = *CurSweep;
  for (int i = 0; i < s.varCount; ++i) {
    s.var[i].present = s.var[i].next;
    ApplyOne(s.var[i]);
  }
}

void SaveSweptValues() {
  SweepCtx& s = *CurSweep;
  for (int i = 0; i < s.varCount; ++i) {
    SweepVar& v = s.var[i];
    v.listIndex = 0;
    if (v.varType == kSweepGlobalParam && v.param->expr) {
      // The sweep owns the value from now on: the expression is evaluated
      // once and dropped.
      const double x = EvalExp(v.param->expr, 0, nullptr, nullptr);
      if (v.param->ownsExpr) ExpRelease(v.param->expr);
      v.param->expr = nullptr;
      v.param->ownsExpr = 0;
      v.param->value = x;
      EvalGenerationAdvance();
    }
    v.before = ObjectValue(v);
  }
}

int ReevaluateDependents() {
  EvalGenerationAdvance();
  int failed = 0;
  failed |= SubstAllModels();
  failed |= SubstDevices();
  failed |= SubstIcLists(gIcLists.ic);
  failed |= SubstIcLists(gIcLists.nodeset);
  RestartWorkValues<ResistorWork>('R');
  RestartWorkValues<CapacitorWork>('C');
  RestartWorkValues<InductorWork>('L');
  return failed ? 1 : 0;
}

int RefreshPwlSource(SourceRec* s, int letter) {
  if (s->tranKind < 5) return 0;  // PWL kinds
  for (ParamValue* p : {&s->valueScale, &s->timeScale})
    if (p->expr) p->value = EvalExp(p->expr, 0, nullptr, nullptr);
  const double timeScale = s->timeScale.value == NOT_GIVEN ? 1.0 : s->timeScale.value;
  if (!(timeScale > 0)) {
    SendMessageHelpID(__FILE__, __LINE__, 511);
    MsgItemSetDevice(__FILE__, __LINE__, s->head.name);
    SimError(0, "TIME_SCALE_FACTOR must be positive in device %s", s->head.name);
    return 1;
  }
  // The window is rebuilt from the program's first points at the next
  // evaluation.
  if (PwlSourceState* pwl = DeviceKindOf(letter)->pwlState(&s->head)) pwl->started = 0;
  return 0;
}

int RefreshPwlSources() {
  int failed = 0;
  for (int letter : {'V', 'I'})
    for (DeviceRec* d = GetHeads(letter); d; d = d->link)
      failed |= RefreshPwlSource(reinterpret_cast<SourceRec*>(d), letter);
  return failed;
}

void ShowSweepStatus(int count, const char* heading) {
  // Headless status lines of the shell: line 1 the heading, then one line
  // per variable (inner on the lower one).
  const SweepCtx& s = *CurSweep;
  char text[160];
  if (count == 2) {
    SetStatusText(1, heading, 0);
    for (int i = s.varCount - 1; i >= 0; --i) {
      const SweepVar& v = s.var[i];
      char start[32], end[32];
      std::snprintf(start, sizeof start, "%-10s", ValueText(v.start, 4, 3));
      std::snprintf(end, sizeof end, "%-10s", ValueText(v.end, 4, 3));
      std::snprintf(text, sizeof text, "Start = %s End = %s", start, end);
      SetStatusText(s.varCount - i + 1, text, 0);
    }
  }
  for (int i = s.varCount - 1; i >= 0; --i) {
    if (count != 2 && !(s.changeFlags & FlagOf(s.var[i]))) continue;
    std::snprintf(text, sizeof text, "Calculating at %-10s", ValueText(s.var[i].next, 4, 3));
    SetStatusText(s.varCount - i + 1, text, 0);
  }
}

void ShowStepStatus() {
  const SweepCtx& s = *CurSweep;
  if (s.varCount == 0) return;
  const SweepVar& v = s.var[0];
  std::string label;
  switch (v.varType) {
    case kSweepTemperature: label = "Temperature"; break;
    case kSweepGlobalParam: label = std::string("param ") + (v.name ? v.name : ""); break;
    case kSweepSource: label = v.name ? v.name : ""; break;
    default: {
      const char* model = v.model && v.model->symbol ? STEntryName(v.model->symbol) : "";
      label = std::string(model ? model : "") + " " + (v.name ? v.name : "");
      break;
    }
  }
  const std::string text = label + " = " + ValueText(v.next, 2, 4);
  gStepText = v.varType == kSweepTemperature ? std::string() : text;
  SetStatusText(2, text.c_str(), 1);
}

const char* StepDescription() { return gStepText.c_str(); }

void McSweepSetup() {
  if (gSequencing.runIndex == 0 || !MonteCarloActive()) return;
  McApplyModelTolerances(gSequencing.runIndex, 130);
  McApplyDeviceTolerances(gSequencing.runIndex);
  const int nomod = gOptions.nomod;
  gOptions.nomod = 1;
  McListModels();
  gOptions.nomod = nomod;
  CurSweep->iterMode = LOAD_JUNCTION;
}

int DcSweepStep() {
  if (CurSweep == nullptr) return kSweepFinished;
  SweepCtx& s = *CurSweep;
  if (s.sweepState == kSweepFinished) return kSweepFinished;
  const double start = ElapsedSeconds(0);
  const int nomod = gOptions.nomod;
  gOptions.nomod = 1;

  if (!s.isStep && gOptions.cptime > 0 && g_job != nullptr &&
      ElapsedSeconds(g_job->jobStartSeconds) > gOptions.cptime) {
    gOptions.nomod = nomod;
    const double at = s.varCount > 0 ? s.var[0].present : 0.0;
    SendMessageHelpID(__FILE__, __LINE__, 510);
    SimError(SE_ABORT, "CPU Time limit exceeded in DC sweep at value = %s", ValueText(at, 4, 3));
  }

  bool done = false;
  if (s.sweepState == kSweepStart) {
    s.listingPending = 0;
    s.sweepState = kSweepFirstPoint;
    SaveSweptValues();
    NextSweepPoint(nullptr);
    if (s.isStep) ShowStepStatus();
    else ShowSweepStatus(2, "DC Analysis");
    UpdateForPoint(s, true, true);
    if (!s.isStep) {
      if (MonteCarloActive()) McSweepSetup();
      PrbioBeginAnalysis(OUTPUT_DC_SWEEP);
      PrbioBeginSection(OUTPUT_DC_SWEEP, 'A', 0, 0, 1);
      // An outer sweep: the first outer value's block (binary data file).
      if (s.varCount > 1 && PrbioSweepBlocks()) PrbioBeginSweepBlock();
      if (HasDigital() && DigitalPartSetup() != 0) {
        s.sweepState = kSweepFinished;
        DigitalPartTerminate();
        PrbioEndSection();
      }
    }
    done = true;
  }
  if (!done && s.sweepState == kSweepFirstPoint) {
    s.sweepState = kSweepFurther;
    s.iterMode = LOAD_TRAN_INIT;
    s.pointCount = 0;
  }
  if (!done && s.sweepState == kSweepFurther) {
    if (!s.isStep && s.lastResult == 1 && s.pointCount > 0) {
      RecordOutputPoint(OUTPUT_DC_SWEEP, s.var[0].present);
      ShowWatchValues(OUTPUT_DC_SWEEP);
    }
    ++s.pointCount;
    s.previousInner = s.var[0].present;
    int wrapped = 0;
    const bool follows = NextSweepPoint(&wrapped) == 1;
    if (follows) {
      if (s.isStep) ShowStepStatus();
      else ShowSweepStatus(1, "DC Analysis");
      if (wrapped > 0) {
        s.iterMode = LOAD_JUNCTION;
        MainWindowRepaint();
      }
    } else if (s.listingPending && !s.isStep) {
      gPrintPlotListing(OUTPUT_DC_SWEEP);
    }
    UpdateForPoint(s, false, follows);
    if (!s.isStep && wrapped > 0 && follows) {
      // The next outer value: a block of its own in the binary data file,
      // else a section of its own.
      if (PrbioSweepBlocks()) {
        std::int32_t analogRows = 0, digitalRows = 0;
        PrbioEndBlock(0, &analogRows, &digitalRows);
        PrbioBeginSweepBlock();
      } else {
        PrbioEndSection();
        PrbioBeginSection(OUTPUT_DC_SWEEP, 'A', 0, 0, 1);
      }
    }
    s.fullLoad = s.changeFlags == kSweepChangedSource ? 0 : 1;
    if (follows) done = true;
    else s.sweepState = kSweepFinishing;
  }
  if (!done && (s.sweepState == kSweepFinishing || s.sweepState == kSweepTerminated)) FinishSweep(s);

  AddSeconds(s, start);
  gOptions.nomod = nomod;
  ModTempSetMode(0);
  return s.sweepState;
}

void DcSweepPoint() {
  if (CurSweep == nullptr) return;
  SweepCtx& s = *CurSweep;
  const double start = ElapsedSeconds(0);
  int iterations = 0;
  if (s.sweepState == kSweepFirstPoint) {
    CurStateSlot = 0;
    gTran->TIME = 0.0;
    IntCoef[0] = IntCoef[1] = 0.0;
    const int ok = SolveWithAids(&iterations);
    AddIterations(s, iterations);
    s.lastResult = ok;
    if (Terminated()) s.sweepState = kSweepTerminated;
    if (!ok) {
      // The sweep cannot start: it ends here, without its finishing step.
      if (!PausedOrTerminated()) {
        SetStatusText(1, "Unable to finish DC sweep", 0);
        SetStatusText(2, "See output file for details", 1);
      }
      if (HasDigital()) DigitalPartTerminate();
      PrbioEndSection();
      s.sweepState = kSweepFinished;
    } else {
      PointSolved();
      RecordOutputPoint(OUTPUT_DC_SWEEP, s.var[0].present);
      ShowWatchValues(OUTPUT_DC_SWEEP);
      const double step = s.var[0].step;
      gTran->DELTA = step;
      for (double& d : gTran->DELTAOLD) d = step;
      s.listingPending = 1;
    }
  } else if (s.sweepState == kSweepFurther) {
    gTran->DELTA = s.var[0].present - s.previousInner;
    for (int k = 3; k > 0; --k) gTran->DELTAOLD[k] = gTran->DELTAOLD[k - 1];
    gTran->DELTAOLD[0] = gTran->DELTA;
    AdvanceStateSlot();
    EvaluateSources(SOLVE_DC_SWEEP, 0);
    int ok;
    if (s.iterMode == LOAD_JUNCTION) {
      ok = SolveWithAids(&iterations);
      s.iterMode = LOAD_TRAN_INIT;
    } else {
      ok = NewtonIterate(SOLVE_DC_SWEEP, s.iterMode, s.fullLoad, gOptions.itl2, &iterations);
      s.iterMode = LOAD_PREDICT;
      if (!ok && !Terminated()) {
        int more = 0;
        ok = SolveWithAids(&more);
        iterations += more;
        s.iterMode = LOAD_TRAN_INIT;
      }
    }
    if (Terminated()) s.sweepState = kSweepTerminated;
    AddIterations(s, iterations);
    s.lastResult = ok;
    if (ok) PointSolved();
  }
  AddSeconds(s, start);
}

void SelectSweep(int step) {
  if (step) {
    // The reader's statement record is made afresh for every circuit; the
    // mark 2 says that this job's stepping has taken it over, so a job that
    // ended in the middle of its steps does not leave them to the next one.
    if (gAnalyses.step.set == 1) {
      Bind(&gStepSweep, 1);
      gAnalyses.step.set = 2;
      if (!gStepSweep.enabled) gStepSweep.sweepState = kSweepFinished;
    }
    CurSweep = &gStepSweep;
  } else {
    CurSweep = &gDcSweep;
  }
}

void ResetDcSweep() {
  Bind(&gDcSweep, 0);
  if (!gDcSweep.enabled) gDcSweep.sweepState = kSweepFinished;
  CurSweep = &gDcSweep;
}

void DcSweepReset() {
  gDcSweep = SweepCtx();
  gStepSweep = SweepCtx();
  CurSweep = nullptr;
  gStepText.clear();
}
