#include "simulator/devices/source_waveforms.h"

#include <cmath>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/circuit/analysis_fixup.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/linear_work.h"
#include "simulator/devices/load.h"
#include "simulator/devices/transmission_line.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/expression_evaluator.h"
#include "simulator/reader/expression_updates.h"
#include "simulator/reader/source_lines.h"
#include "simulator/util/physical_constants.h"
#include "simulator/output/circuit_listing.h"
#include "simulator/output/title_block.h"
#include "simulator/reader/statement_reading.h"

namespace {


// e^x, taken as 0 below -35 so far tails do not leave tiny residues.
double ClippedExp(double x) { return x < -35.0 ? 0.0 : std::exp(x); }

void Pulse(double t, const double* p, double* value, double* bp) {
    const double y1 = p[0], y2 = p[1], td = p[2], tr = p[3], tf = p[4], pw = p[5], per = p[6];
    if (t < td) {
        *value = y1;
        *bp = td;
        return;
    }
    // A zero (or negative) period would divide by zero: treat the pulse as
    // a single one that never repeats.
    double k = 0.0;
    if (per > 0.0) k = std::trunc((t - td) / per);
    const double tau = t - td - k * per;
    double corner;
    // The comparisons are strict, so a zero rise or fall time never reaches
    // its division.
    if (tau < tr) {
        *value = y1 + (tau / tr) * (y2 - y1);
        corner = tr;
    } else if (tau < tr + pw) {
        *value = y2;
        corner = tr + pw;
    } else if (tau < tr + pw + tf) {
        *value = y2 - ((tau - tr - pw) / tf) * (y2 - y1);
        corner = tr + pw + tf;
    } else {
        *value = y1;
        if (per > 0.0) {
            corner = per;
        } else {
            *bp = kNoBreakpoint;  // nothing further happens
            return;
        }
    }
    *bp = td + k * per + corner;
}

void Sine(double t, const double* p, double* value) {
    const double vo = p[0], va = p[1], f = p[2], td = p[3], theta = p[4], phi = p[5];
    const double tau = t - td > 0.0 ? t - td : 0.0;
    double s = va * std::sin(2.0 * kPi * f * tau + phi * 2.0 * kPi / 360.0);
    if (theta != 0.0) s *= ClippedExp(-theta * tau);
    *value = vo + s;
}

// 1 - e^(-dt/tc); a zero time constant is a step.
double ExpRise(double dt, double tc) {
    if (!(tc > 0.0)) return 1.0;
    return 1.0 - ClippedExp(-dt / tc);
}

void Exponential(double t, const double* p, double* value, double* bp) {
    const double y1 = p[0], y2 = p[1], td1 = p[2], tc1 = p[3], td2 = p[4], tc2 = p[5];
    if (t >= td1) {
        *value = y1 + (y2 - y1) * ExpRise(t - td1, tc1);
        *bp = td2;
    } else {
        *value = y1;
        *bp = td1;
    }
    if (t >= td2) {
        *value += (y1 - y2) * ExpRise(t - td2, tc2);
        *bp = kNoBreakpoint;
    }
}

void Sffm(double t, const double* p, double* value) {
    const double vo = p[0], va = p[1], fc = p[2], mdi = p[3], fs = p[4];
    *value = vo + va * std::sin(2.0 * kPi * fc * t + mdi * std::sin(2.0 * kPi * fs * t));
}

void Pwl(double t, const PwlWindow& w, const WaveformEnv& env, double* value, double* bp) {
    if (!w.p1Exists) {
        *value = w.y0;
        if (t < w.t0) *bp = w.t0;
        return;
    }
    const double t2 = w.p2Exists ? w.t2 : env.finalTime;
    const double span = w.t1 - w.t0;
    if (t < w.t0) {
        *value = w.y0;
        *bp = w.t0;
        return;
    }
    if (t < w.t1) {
        // t0 <= t < t1 means span > 0 here.
        *value = t == w.t0 ? w.y0 : w.y0 + (t - w.t0) * (w.y1 - w.y0) / span;
        *bp = w.t1;
        return;
    }
    if (!w.p2Exists || t == w.t1 || !(span > 0.0)) {
        // Coincident P0 and P1 (a vertical step) have no line to extend.
        *value = w.y1;
    } else {
        const double line = w.y0 + (t - w.t0) * (w.y1 - w.y0) / span;
        *value = std::fabs(line - w.y1) <= env.vntol ? w.y1 : line;
    }
    if (w.p2Exists) *bp = t2;
}

}  // namespace

void FillSourceDefaults(std::int32_t type, double* p, double printStep, double finalTime) {
    auto fill = [p](int i, double v) {
        if (p[i] == 0.0) p[i] = v;  // -0.0 compares equal too
    };
    switch (type) {
    case 1:  // PULSE
        fill(3, printStep);
        fill(4, printStep);
        fill(5, finalTime);
        fill(6, finalTime);
        break;
    case 2:  // SIN
        if (printStep != 0.0) fill(2, 1.0 / printStep);
        break;
    case 3:  // EXP
        fill(3, printStep);
        fill(4, p[2] + printStep);
        fill(5, printStep);
        break;
    case 4:  // SFFM
        if (finalTime != 0.0) {
            fill(2, 1.0 / finalTime);
            fill(4, 1.0 / finalTime);
        }
        break;
    default:
        break;
    }
}

void SourceValue(double t, std::int32_t type, const double* params, double dcValue,
                 double* value, double* breakpoint, const PwlWindow* pwl,
                 const WaveformEnv& env) {
    switch (type) {
    case 0: *value = dcValue; return;
    case 1: Pulse(t, params, value, breakpoint); return;
    case 2: Sine(t, params, value); return;
    case 3: Exponential(t, params, value, breakpoint); return;
    case 4: Sffm(t, params, value); return;
    default:
        if (type >= 5 && pwl) {
            Pwl(t, *pwl, env, value, breakpoint);
        } else {
            *value = dcValue;
        }
        return;
    }
}

void PwlAdvance(PwlWindow* w, PwlRunState* state, PwlEntry* program,
                double lastAcceptedTime, double timeScale, double valueScale) {
    if (!w->p2Exists || w->t1 > lastAcceptedTime) return;
    w->t0 = w->t1;
    w->y0 = w->y1;
    w->t1 = w->t2;
    w->y1 = w->y2;
    w->p1Exists = 1;
    if (PwlNextPoint(state, program, 2, 0) == 0) {
        w->t2 = state->slot[2].time * timeScale;
        w->y2 = state->slot[2].value * valueScale;
        w->p2Exists = 1;
    } else {
        w->p2Exists = 0;
    }
}

// --- the sources of the circuit ------------------------------------------------------

double LastAcceptedTime = 0.0;

namespace {

// The PWL window of a source: started at the program's first points the
// first time the source is evaluated in a transient.
PwlSourceState* PwlStateOf(SourceRec* s, int letter) {
    if (letter == 'V') {
        VSourceWork* w = VSourceWorkOf(s);
        return w ? &w->pwl : nullptr;
    }
    ISourceWork* w = ISourceWorkOf(s);
    return w ? &w->pwl : nullptr;
}

// The first code of a program must be a program command; anything else is
// a fault of the program layout and ends the run.
void CheckPwlProgram(const PwlEntry* program) {
    const std::int32_t code = program->command;
    if (code >= PWL_TIME_POINT && code <= PWL_END_FOREVER) return;
    SendMessageHelpID("LOAD", __LINE__, 0);
    if (code == PWL_TERMINATOR)
        SimError(SE_ABORT | SE_DIALOG, "Invalid PWL Type Code %s", PwlCodeName(code));
    else
        SimError(SE_ABORT | SE_DIALOG, "Invalid PWL Type Code %d", static_cast<int>(code));
}

void StartPwl(PwlSourceState* st, PwlEntry* program, double timeScale, double valueScale) {
    CheckPwlProgram(program);
    st->run = PwlRunState{};
    st->window = PwlWindow{};
    PwlWindow& w = st->window;
    if (PwlNextPoint(&st->run, program, 2, 0) == 0) {
        w.t0 = st->run.slot[2].time * timeScale;
        w.y0 = st->run.slot[2].value * valueScale;
    }
    if (PwlNextPoint(&st->run, program, 2, 0) == 0) {
        w.p1Exists = 1;
        w.t1 = st->run.slot[2].time * timeScale;
        w.y1 = st->run.slot[2].value * valueScale;
        if (PwlNextPoint(&st->run, program, 2, 0) == 0) {
            w.p2Exists = 1;
            w.t2 = st->run.slot[2].time * timeScale;
            w.y2 = st->run.slot[2].value * valueScale;
        }
    }
    st->started = 1;
}

double Scale(const ParamValue& p) { return p.value == NOT_GIVEN ? 1.0 : p.value; }

// The value at TIME of one source; the breakpoint ahead into *bp.
double SourceAtTime(SourceRec* s, int letter, double* bp) {
    const double dc = s->dc.value == NOT_GIVEN ? 0.0 : s->dc.value;
    const std::int32_t kind = s->tranKind;
    if (kind < 1) return dc;  // no waveform: the value is the DC value, with no breakpoint
    double value = dc;
    WaveformEnv env;
    env.finalTime = gTran->finalTime;
    env.vntol = gOptions.vntol;
    if (kind >= 5) {
        PwlEntry* program = SourcePwlProgram(s);
        PwlSourceState* st = program ? PwlStateOf(s, letter) : nullptr;
        if (st == nullptr) return dc;
        const double ts = Scale(s->timeScale), vs = Scale(s->valueScale);
        if (!st->started) StartPwl(st, program, ts, vs);
        PwlAdvance(&st->window, &st->run, program, LastAcceptedTime, ts, vs);
        SourceValue(gTran->TIME, kind, nullptr, dc, &value, bp, &st->window, env);
        return value;
    }
    const double* params = SourceTranValues(s);
    if (params == nullptr) return dc;
    SourceValue(gTran->TIME, kind, params, dc, &value, bp, nullptr, env);
    return value;
}

}  // namespace

double EvaluateSources(int kind, int init) {
    const bool waveforms = kind == SOLVE_TRAN_BIAS || kind == SOLVE_TRAN_POINT;
    double result = kNoBreakpoint;
    for (int letter : {'V', 'I'}) {
        for (DeviceRec* d = GetHeads(letter); d != nullptr; d = d->link) {
            auto* s = reinterpret_cast<SourceRec*>(d);
            if (!waveforms) {
                SourcePresentValue(s) = s->dc.value == NOT_GIVEN ? 0.0 : s->dc.value;
                continue;
            }
            // The transient defaults go in before any waveform is evaluated,
            // so the transient bias point already sees them. Filling only
            // touches zero parameters, so doing it again changes nothing.
            // A cell the line left out holds the not-given mark: it is a 0
            // to the waveform and takes its default like one.
            if (s->tranKind >= 1 && s->tranKind <= 4)
                if (double* p = SourceTranValues(s)) {
                    const int cells = SourceTranCells(s->tranKind);
                    for (int k = 0; k < cells; ++k)
                        if (p[k] == NOT_GIVEN) p[k] = 0.0;
                    FillSourceDefaults(s->tranKind, p, gTran->printStep, gTran->finalTime);
                }
            // The start of a transient (init) restarts the PWL programs.
            if (init == 1 && s->tranKind >= 5)
                if (PwlSourceState* st = PwlStateOf(s, letter)) st->started = 0;
            double bp = kNoBreakpoint;
            SourcePresentValue(s) = SourceAtTime(s, letter, &bp);
            if (bp < result) result = bp;
        }
    }
    if (kind == SOLVE_TRAN_POINT) LineDelayInterpolate();
    return result;
}

void SetSourceFactor(int kind, double f) {
    EvaluateSources(kind, 0);
    const double g = f != 0.0 ? GetGMIN() / (f * f) : 0.0;
    for (int letter : {'V', 'I'})
        for (DeviceRec* d = GetHeads(letter); d != nullptr; d = d->link) {
            auto* s = reinterpret_cast<SourceRec*>(d);
            SourcePresentValue(s) *= f;
            if (letter == 'I') SourceSteppingG(s) = g;
        }
    TlineSetSourceFactor(f, g);
    for (IcBlock* first : {gIcLists.ic, gIcLists.nodeset})
        for (IcBlock* b = first; b != nullptr; b = b->next) {
            IcEntry* e = b->Entries();
            for (int i = 0; i < b->count; ++i) e[i].value = e[i].savedValue * f;
        }
}

// --- expression-valued cells ----------------------------------------------------------

namespace {

// Parameters of the transient source functions by kind (PULSE, SIN, EXP,
// SFFM); the point programs re-evaluate their own values as they step.
int TranParamCount(std::int32_t kind) {
  static const int kCounts[] = {0, 7, 6, 6, 5};
  return (kind >= 0 && kind <= 4) ? kCounts[kind] : 0;
}

}  // namespace

int SourceSubstCells(DeviceRec* device) {
  auto* s = reinterpret_cast<SourceRec*>(device);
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
  if (values == nullptr || exprs == nullptr) return 0;
  int n = TranParamCount(s->tranKind);
  const int held = SourceTranCells(s->tranKind);
  if (n > held) n = held;
  for (int i = 0; i < n; ++i)
    if (exprs[i] != nullptr) values[i] = EvalExp(exprs[i], 0, nullptr, nullptr);
  return 0;
}

int SourceListedNodes(DeviceRec* device, long out[kDeviceListedNodesMax]) {
  const auto* s = reinterpret_cast<const SourceRec*>(device);
  out[0] = s->nodes[0];
  out[1] = s->nodes[1];
  return 2;
}

namespace {

void SourceSummaryTransientLines(SourceRec* s) {
  static const char* const kPulse[] = {"Initial Value", "Pulsed Value", "Delay", "Rise Time",
                                       "Fall Time", "Pulse Width", "Period"};
  static const char* const kSin[] = {"Offset", "Amplitude", "Freq", "Delay", "Damping", "Phase"};
  static const char* const kExp[] = {"Initial Value", "Peak Value", "Delay", "Rise Time Const",
                                     "Rise time", "Fall Time Const"};
  static const char* const kSffm[] = {"Offset", "Amplitude", "Carrier Freq", "Modulation Index", "Signal Freq"};
  const char* const* labels = nullptr;
  int count = 0;
  const char* fname = "PWL";
  switch (s->tranKind) {
    case kTranPulse: labels = kPulse, count = 7, fname = "PULSE"; break;
    case kTranSin: labels = kSin, count = 6, fname = "SIN"; break;
    case kTranExp: labels = kExp, count = 6, fname = "EXP"; break;
    case kTranSffm: labels = kSffm, count = 5, fname = "SFFM"; break;
    default: break;
  }
  OutRule(16);
  ToOutFile("TRANSIENT:  %s", fname);
  if (labels) {
    const double* values = SourceTranValues(s);
    count = std::min(count, SourceTranCells(s->tranKind));
    for (int i = 0; values && i < count && values[i] != NOT_GIVEN; ++i) {
      ToOutFile("\n      %20s ", labels[i]);
      SummaryValue(values[i]);
    }
    return;
  }
  // The corners as the transient meets them (repeats unrolled, point files
  // read), up to the transient stop time and PWL_PAIRS. The transient starts
  // the program afresh, so walking it here leaves nothing behind.
  PwlEntry* program = SourcePwlProgram(s);
  if (!program) return;
  const double tscale = s->timeScale.value, vscale = s->valueScale.value;
  const double stop = gAnalyses.tran.set ? gAnalyses.tran.finalTime : 0.0;
  const int limit = gOptionSettings.pwlPairs > 0 ? gOptionSettings.pwlPairs : -1;
  // A listing of this many corners is no use to anyone: it also bounds a
  // repeat that would never pass the stop time.
  constexpr int kMostCorners = 100000;
  PwlRunState run;
  for (int corners = 0; corners != limit && corners < kMostCorners; ++corners) {
    if (PwlNextPoint(&run, program, 2, 0) != 0) break;
    const double t = run.slot[2].time * tscale;
    if (t > stop) break;
    ToOutFile("\n      %20s ", "Corner Time");
    SummaryValue(t);
    ToOutFile("\n      %20s ", "Corner Value");
    SummaryValue(run.slot[2].value * vscale);
  }
}

}  // namespace

// The V row's table lists the I devices too.
void SourcesSummary() {
  if (!GetHeads('V') && !GetHeads('I')) return;
  SummaryTableHead("INDEPENDENT SOURCES", "NAME               NODES    DC VALUE  AC VALUE  AC PHASE\n");
  for (int letter : {'V', 'I'}) {
    for (DeviceRec* d = GetHeads(letter); d; d = d->link) {
      auto* s = reinterpret_cast<SourceRec*>(d);
      SummaryNameNodes(d, s->nodes, -2);
      const double v[3] = {s->dc.value, s->acMag.value, s->acPhase.value};
      SummaryValues(v, 3);
      ToOutFile(" degrees");
      if (s->tranKind != kTranNone) SourceSummaryTransientLines(s);
      ToOutFile("\n");
    }
  }
}
