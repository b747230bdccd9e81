// Charge storage nets.
//
// The stored voltage of a charge net is an interval [lower, upper] of
// fractions of the logic swing. Between events each bound moves linearly
// with the current the drivers pushed into the net at the last update
// (slope / C per second); an EV_CHARGE event wakes the net when a bound
// reaches the next threshold of the ladder, where its level may change.
#include "simulator/digital/charge_nets.h"

#include <algorithm>
#include <cmath>

#include "simulator/analyses/integration.h"
#include "simulator/digital/digital_data.h"
#include "simulator/digital/event_queue.h"
#include "simulator/digital/net_resolution.h"
#include "simulator/reader/digital_model_checks.h"
#include "simulator/reader/models.h"
#include "simulator/reader/analysis_statements.h"

namespace {

// Exactly 0.33 and 0.67 still belong to the middle band.
int Band(double x) { return x < 0.33 ? 0 : x > 0.67 ? 2 : 1; }

// Next threshold above (u) and below (d) a bound.
void Ladder(double x, double* u, double* d) {
  // The rungs depend on where the bound stands: at 0.35 it is followed up to 0.67 and down to
  // 0.33, at 0.5 to 0.619 and 0.3795.
  if (x <= 0.2805) { *u = 0.2805; *d = 0; }
  else if (x <= 0.33) { *u = 0.33; *d = 0; }
  else if (x <= 0.3795) { *u = 0.67; *d = 0.33; }
  else if (x <= 0.619) { *u = 0.619; *d = 0.3795; }
  else if (x <= 0.67) { *u = 0.67; *d = 0.3795; }
  else if (x <= 0.721) { *u = 1; *d = 0.67; }
  else { *u = 1; *d = 0.721; }
}

double Clamp01(double x) { return x < 0 ? 0 : x > 1 ? 1 : x; }

// DRVH and DRVL (ohms) of a drive record's I/O model; 0 when unknown.
void DriveResistances(const DigDriveRecord* r, double* drvh, double* drvl) {
  *drvh = *drvl = 0;
  // Zero resistances become zero conductances further on, so a driver without a model pushes no
  // current.
  if (!r || !r->model) return;
  *drvh = r->model->cells[kUioDRVH].value;
  *drvl = r->model->cells[kUioDRVL].value;
}

double Inverse(double r) { return r > 0 ? 1.0 / r : 0.0; }

// The drive record a transfer gate pin's strength limits point into.
const DigDriveRecord* SwitchRecord(const DigBidirPin* b) {
  return b->strengthLimits ? reinterpret_cast<const DigDriveRecord*>(b->strengthLimits) : nullptr;
}

// Level class a transfer gate passes on for the other net's level.
std::uint32_t SwitchClass(std::uint8_t state, std::uint32_t level) {
  // A closed gate passes the level unchanged. While it moves, a steady 0 arrives as a fall when
  // closing and as a rise when opening, a 1 the other way round, and an edge becomes X.
  if (state == kDigSwitchClosed) return level;
  if (level == kDigLevelR || level == kDigLevelF) return kDigLevelX;
  if (state == kDigSwitchClosing) {
    if (level == kDigLevel0) return kDigLevelF;
    if (level == kDigLevel1) return kDigLevelR;
  } else if (state == kDigSwitchOpening) {
    if (level == kDigLevel0) return kDigLevelR;
    if (level == kDigLevel1) return kDigLevelF;
  }
  // The result indexes the arrays of Sums, so a level beyond the last class is folded into X.
  return level <= kDigLevelF ? level : kDigLevelX;
}

// Sums of one bound per driver class.
struct Sums {
  double current[5] = {};
  double conductance[5] = {};
  double Current() const { return current[0] + current[1] + current[2] + current[3] + current[4]; }
  double Conductance() const {
    return conductance[0] + conductance[1] + conductance[2] + conductance[3] + conductance[4];
  }
};

// Schedules an EV_CHARGE of `node` after `delay` ticks unless one is
// already pending no later than that; a later one is cancelled.
int ScheduleCharge(DigNode* node, double delay) {
  DigChargeRecord* c = node->charge;
  const double when = gDigRun->now + delay;
  if (c->pending) {
    // The earlier wake recomputes the schedule anyway, so a later request can be dropped. With an
    // event pending at tick 100, a request for 120 is ignored and one for 80 replaces it.
    if (c->pending->eventTime <= when) return 0;
    DigCancelEvent(c->pending);
    c->pending = nullptr;
  }
  DigEvent t{};
  t.code = EV_CHARGE;
  t.subject = node;
  t.backRef = &c->pending;
  t.eventTime = when;
  t.scheduled = when;
  t.posted = gDigRun->now;
  DigEvent* e = DigSchedule(delay, &t);
  if (!e) return 1;
  c->pending = e;
  return 0;
}

}  // namespace

int DigChargeTableLevel(double lower, double upper, int present) {
  // When the bounds span bands the present level decides the direction: 0.2 to 0.5 on a net at 0
  // reads as R, on a net at 1 as F.
  const int bu = Band(upper), bl = Band(lower);
  if (bu == 0) return bl == 0 ? kDigLevel0 : kDigLevelX;
  if (bl == 2) return bu == 2 ? kDigLevel1 : kDigLevelX;
  switch (present) {
    case kDigLevel0: return kDigLevelR;
    case kDigLevel1: return kDigLevelF;
    case kDigLevelR: return kDigLevelR;
    case kDigLevelF: return kDigLevelF;
    default: return kDigLevelX;
  }
}

int DigChargeLevel(DigNode* node) {
  DigChargeRecord* c = node ? node->charge : nullptr;
  if (!c) return 0;
  const double now = gDigRun->now;
  const double cap = c->capacitance;
  const double e = (now - c->lastUpdate) / gOptions.digfreq;
  if (cap > 0 && e > 0) {
    // Slopes are swing fractions per ohm, so slope / C is a fraction per second: 1e-4 into 1 pF
    // for 1 ns moves a bound by 0.1. Clamping keeps a long step inside the swing.
    c->lower = static_cast<float>(Clamp01(c->lower + e * c->slopeLower / cap));
    c->upper = static_cast<float>(Clamp01(c->upper + e * c->slopeUpper / cap));
  }
  // Moved on even when the level stays the same, or the next call would count this interval twice.
  c->lastUpdate = now;
  std::uint32_t lv = static_cast<std::uint32_t>(
      DigChargeTableLevel(c->lower, c->upper, static_cast<int>(DigLevel(node->state))));
  // An edge is believed only if the drivers' class from the last DigChargeSchedule pushes the same
  // way; otherwise the net is X.
  if (lv == kDigLevelR && !(c->level == kDigLevelR || c->level == kDigLevel1)) lv = kDigLevelX;
  if (lv == kDigLevelF && !(c->level == kDigLevelF || c->level == kDigLevel0)) lv = kDigLevelX;
  if (lv == DigLevel(node->state) && !DigIsZ(node->state)) return 0;
  const int high = lv == kDigLevel0 ? 0 : 63;
  const int low = lv == kDigLevel1 ? 0 : 63;
  const bool rf = (lv == kDigLevelR || lv == kDigLevelF) && (c->level == kDigLevelR || c->level == kDigLevelF);
  return DigSetNodeState(node, static_cast<int>(lv), high, low, rf ? static_cast<CauseSet*>(c->message) : nullptr,
                         0, 0);
}

int DigChargeSchedule(DigNode* node) {
  DigChargeRecord* c = node ? node->charge : nullptr;
  if (!c) return 0;
  // Kept to detect a reversal of either slope at the end, after the record has been overwritten.
  const double oldLower = c->slopeLower, oldUpper = c->slopeUpper;
  double uL, dL, uU, dU;
  Ladder(c->lower, &uL, &dL);
  Ladder(c->upper, &uU, &dU);
  const double cap = c->capacitance;
  const double finalTime = gTran->finalTime;
  Sums lo, up;

  // The driver list is a ring that closes on the node itself.
  for (DigRing* r = node->driver; r && r != node; r = r->link) {
    double tL = c->lower, tU = c->upper, gL = 0, gU = 0;
    std::uint32_t cls = kDigLevel0;
    if (r->kind == kDigKindOutput) {
      const auto* out = static_cast<const DigOutPin*>(r);
      double drvh, drvl;
      DriveResistances(out->driveRecord, &drvh, &drvl);
      const std::uint32_t lv = DigLevel(out->drive);
      if (lv == kDigLevel1) {
        tL = tU = 1;
        gL = gU = Inverse(drvh);
        cls = kDigLevel1;
      } else if (lv == kDigLevel0) {
        tL = tU = 0;
        gL = gU = Inverse(drvl);
        cls = kDigLevel0;
      } else {
        // A driver of uncertain level pulls the lower bound to 0 and the upper to 1, which widens
        // the interval. A side with zero strength does not pull.
        tL = 0;
        gL = DigLowStrength(out->drive) != 0 ? Inverse(drvl) : 0;
        tU = 1;
        gU = DigHighStrength(out->drive) != 0 ? Inverse(drvh) : 0;
        cls = lv <= kDigLevelF ? lv : kDigLevelX;
      }
    } else if (r->kind == kDigKindBidir) {
      auto* b = static_cast<DigBidirPin*>(r);
      if (b->switchState == kDigSwitchOpen || !b->partner || !b->partner->node) continue;
      DigNode* other = b->partner->node;
      double drvh, drvl;
      DriveResistances(SwitchRecord(b), &drvh, &drvl);
      const bool closed = b->switchState == kDigSwitchClosed;
      if (DigChargeRecord* oc = other->charge) {
        // The other net is brought up to the present tick first, so that both nets' bounds are
        // compared at the same time.
        const int rc = DigChargeLevel(other);
        if (rc != 0) return rc;
        auto conductance = [&](double mine, double theirs) {
          // The gate's resistance runs from DRVL to DRVH with the mean of the two voltages: 100
          // and 200 ohms at 0.2 and 0.6 give 140 ohms.
          const double rr = (drvh - drvl) * (mine + theirs) / 2 + drvl;
          return rr > 0 ? 1.0 / rr : 0.0;
        };
        tL = oc->lower;
        tU = oc->upper;
        gL = conductance(c->lower, oc->lower);
        gU = conductance(c->upper, oc->upper);
        if (!closed) {
          // Charge crosses a switch that is not fully on only towards the middle.
          auto across = [](double theirs, double mine, double* target, double* u, double* d) {
            // With 0.9 opposite and 0.4 here, current flows but the next threshold is cut from
            // 0.619 to 0.5. With both on the same side the target is the own bound and no current
            // flows.
            if (theirs > 0.5 && mine < 0.5) {
              *u = std::min(*u, 0.5);
            } else if (theirs < 0.5 && mine > 0.5) {
              *d = std::max(*d, 0.5);
            } else {
              *target = mine;
            }
          };
          across(oc->lower, c->lower, &tL, &uL, &dL);
          across(oc->upper, c->upper, &tU, &uU, &dU);
        }
        cls = SwitchClass(b->switchState, DigLevel(other->state));
        const double iL = (tL - c->lower) * gL, iU = (tU - c->upper) * gU;
        b->timing[0] = static_cast<float>(iL);
        b->timing[1] = static_cast<float>(iU);
        // This current would move a bound through the whole swing in the final time; smaller
        // mismatches are ignored.
        const double limit = finalTime > 0 ? cap / finalTime : 0;
        const double oL = b->partner->timing[0], oU = b->partner->timing[1];
        // The partner's last stored current should cancel this one. The other net is woken when
        // the sum exceeds the limit while its own current is still below ten limits, so two active
        // nets do not keep waking each other.
        const bool wake = (std::fabs(iL + oL) > limit && std::fabs(oL) < 10 * limit) ||
                          (std::fabs(iU + oU) > limit && std::fabs(oU) < 10 * limit);
        if (wake && ScheduleCharge(other, 0) != 0) return 1;
      } else {
        const std::uint32_t lv = DigLevel(other->state);
        if (lv == kDigLevel1) {
          tL = tU = 1;
          gL = gU = Inverse(drvh);
        } else if (lv == kDigLevel0) {
          tL = tU = 0;
          gL = gU = Inverse(drvl);
        } else {
          tL = 0;
          gL = DigLowStrength(other->state) != 0 ? Inverse(drvl) : 0;
          tU = 1;
          gU = DigHighStrength(other->state) != 0 ? Inverse(drvh) : 0;
        }
        cls = SwitchClass(b->switchState, lv);
        if (!closed) {
          // Through a gate not fully on, the lower bound may only fall and the upper only rise, so
          // the interval never narrows.
          if (tL > c->lower) gL = 0;
          if (tU < c->upper) gU = 0;
        }
      }
    } else {
      continue;
    }
    lo.current[cls] += (tL - c->lower) * gL;
    lo.conductance[cls] += gL;
    up.current[cls] += (tU - c->upper) * gU;
    up.conductance[cls] += gU;
  }

  const double slopeL = lo.Current(), slopeU = up.Current();
  const double GL = 0.66 * lo.Conductance(), GU = 0.66 * up.Conductance();
  // True when the listed classes own at least 66 % of the conductance at both bounds: 0.02 of
  // 0.025 S passes, as 0.0165 is needed.
  auto holds = [&](std::initializer_list<int> classes) {
    double l = 0, u = 0;
    for (int k : classes) {
      l += lo.conductance[k];
      u += up.conductance[k];
    }
    return l >= GL && u >= GU;
  };
  std::uint8_t cls;
  // The order matters: single classes are tried before mixtures, and comparisons of current only
  // when no share is large enough.
  if (holds({0})) cls = kDigLevel0;
  else if (holds({1})) cls = kDigLevel1;
  else if (holds({1, 3})) cls = kDigLevelR;
  else if (holds({4, 0})) cls = kDigLevelF;
  else if (lo.conductance[0] > 0 && up.conductance[0] > 0 && std::max(lo.current[0], 0.0) >= slopeL &&
           std::max(up.current[0], 0.0) >= slopeU)
    cls = kDigLevel0;
  else if (lo.conductance[1] > 0 && up.conductance[1] > 0 && std::min(lo.current[1], 0.0) <= slopeL &&
           std::min(up.current[1], 0.0) <= slopeU)
    cls = kDigLevel1;
  else if (up.conductance[3] > 0 && std::min(lo.current[1] + lo.current[3], 0.0) <= slopeL &&
           std::min(up.current[1] + up.current[3], 0.0) <= slopeU)
    cls = kDigLevelR;
  else if (lo.conductance[4] > 0 && std::max(lo.current[4] + lo.current[0], 0.0) >= slopeL &&
           std::max(up.current[4] + up.current[0], 0.0) >= slopeU)
    cls = kDigLevelF;
  else
    cls = kDigLevelX;

  c->slopeLower = static_cast<float>(slopeL);
  c->slopeUpper = static_cast<float>(slopeU);
  c->level = cls;

  auto timeTo = [&](double slope, double bound, double u, double d) {
    // A bound at 0.2 rising to 0.2805 with slope 1e-4 into 1 pF takes 0.805 ns. A resting bound
    // gives -1 and asks for no event.
    if (slope > 0) return (u - bound) * cap / slope;
    if (slope < 0) return (d - bound) * cap / slope;
    return -1.0;
  };
  const double t1 = timeTo(c->slopeLower, c->lower, uL, dL);
  const double t2 = timeTo(c->slopeUpper, c->upper, uU, dU);
  double t = -1;
  if (t1 > 0) t = t1;
  if (t2 > 0 && (t < 0 || t2 < t)) t = t2;
  if (t > 0) {
    const double f = gOptions.digfreq;
    // This rounds up past the crossing: 8.05 ticks become 9, so the bound lies beyond the
    // threshold when the net wakes.
    const double delay = std::floor((0.5 / f + t) * f + 0.5);
    if (ScheduleCharge(node, delay) != 0) return 1;
  }
  // A reversed slope can change which edge the net shows, so the level is judged again at once. No
  // time has passed, so the bounds stay put.
  if (oldLower * c->slopeLower < 0 || oldUpper * c->slopeUpper < 0) return DigChargeLevel(node);
  return 0;
}

int DigChargeUpdate(DigNode* node) {
  // The level must come first: it moves the bounds with the old slopes, which DigChargeSchedule
  // then replaces.
  const int rc = DigChargeLevel(node);
  if (rc != 0) return rc;
  return DigChargeSchedule(node);
}

int DigChargeEvent(DigEvent* event) {
  if (!event) return 0;
  // Each wake runs the full update, which schedules the next one as long as a bound is still
  // heading for a threshold.
  return DigChargeUpdate(static_cast<DigNode*>(event->subject));
}
