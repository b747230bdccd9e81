/*
 * Turns parameter texts into numbers and computes the EXP, PULSE, SFFM and SIN waveforms from
 * them. buildParams sizes three parallel vectors from the kind's table row, setParamText replaces
 * a text and drops its cached number, and evalParam converts a text on demand and records in
 * paramStates how far the result may be reused. evaluate, kindRange and endTime fetch their
 * numbers through evalParam, so one bad text makes them answer 0, false or -1. The minimum and
 * maximum are cached separately under the library stamp, which setParamText and invalidate clear.
 */
#include "tivak/model/stim_analog.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "plot/model/plot_records.h"
#include "tivak/model/eval_param.h"
#include "tivak/model/stim_options.h"
#include "zovad/data/value_parse.h"

namespace {

constexpr unsigned kTextBadIndex = 8054;     // "Internal error: Invalid parameter index"
constexpr unsigned kTextMissing = 8187;      // "Stimulus '%s' is missing a value for '%s'"
constexpr unsigned kTextSyntax = 8189;       // "Syntax error in stimulus '%s', field '%s'"
constexpr unsigned kTextUnknownKind = 8221;  // "Unknown stimulus type"

constexpr double kTwoPi = 6.283185307179586;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kNever = 1e30;

}  // namespace

double stimPlotXEnd() {
  const PlotWindowData* window = CurrentPlotData();
  if (!window || window->currentPlot < 0 || window->currentPlot >= kMaxPlots) return 0;
  const Plot* plot = window->plots[window->currentPlot];
  if (!plot || !plot->xAxis) return 0;
  // The larger end is taken so that an axis drawn from high to low gives the same answer.
  return std::max(plot->xAxis->worldStart, plot->xAxis->worldEnd);
}

stimAnalog::stimAnalog(const char* name, int kind) : stimBase(name, kind) { buildParams(kind); }

void stimAnalog::buildParams(int newKind) {
  kind = newKind;
  const stimKindInfo& row = stimKindRow(newKind);
  paramTexts.clear();
  paramValues.clear();
  paramStates.clear();
  count = 0;
  requiredCount = 0;
  // A kind outside the table, or one without parameters, keeps empty vectors and a count of 0, so
  // later index checks turn every i away.
  if (newKind >= 1 && newKind < kStimKindCount && row.maximum >= 1) {
    count = static_cast<std::uint16_t>(row.maximum);
    requiredCount = static_cast<std::uint16_t>(row.minimum);
    paramValues.assign(count, 0.0);
    paramStates.assign(count, 0);
    paramTexts.resize(count);
    // kind and count must be set by now: paramDefault looks the cell up by kind and refuses an i
    // at or above count.
    for (int i = 0; i < count; ++i)
      if (const char* text = paramDefault(i)) paramTexts[i] = std::string(text);
  }
  rangeStamp = 0;
  rangeMin = rangeMax = 0;
  flags |= static_cast<std::uint16_t>(row.domain);
}

namespace {
// Single gate for the table lookups: it checks the index and, for a CLOCK, picks the row by form,
// so the same slot can have another name and default after clockVariant changes.
const stimParamInfo* cellOf(const stimAnalog& s, int i) {
  if (i < 0 || i >= s.count) return nullptr;
  return s.kind == kStimClock ? stimClockParam(s.clockVariant, i) : stimParamRow(s.kind, i);
}
}  // namespace

const char* stimAnalog::paramName(int i) const {
  const stimParamInfo* cell = cellOf(*this, i);
  return cell ? cell->name : nullptr;
}

const char* stimAnalog::paramDescription(int i) const {
  const stimParamInfo* cell = cellOf(*this, i);
  return cell ? stimText(cell->descriptionId) : nullptr;
}

const char* stimAnalog::paramDefault(int i) const {
  const stimParamInfo* cell = cellOf(*this, i);
  return cell ? cell->defaultText : nullptr;
}

int stimAnalog::paramCheck(int i) const {
  const stimParamInfo* cell = cellOf(*this, i);
  return cell ? cell->check : 0;
}

const char* stimAnalog::paramText(int i) const {
  if (i < 0 || i >= count || !paramTexts[i]) return nullptr;
  return paramTexts[i]->c_str();
}

int stimAnalog::setParam(int i, const char* text) {
  return setParamText(i, text ? std::optional<std::string>(text) : std::nullopt);
}

int stimAnalog::setParamText(int i, std::optional<std::string> text) {
  if (i < 0 || i >= count) return 0;
  // The caches are dropped before the texts are compared, so storing an identical text still
  // forces a new evaluation, yet does not mark the stimulus modified.
  rangeStamp = 0;
  paramStates[i] = 0;
  paramValues[i] = 0;
  if (text) text = stimNormalised(text->c_str());
  if (text == paramTexts[i]) return 1;
  // Filling a slot that was empty leaves the flag alone; only replacing or clearing a held text
  // sets it.
  if (paramTexts[i]) flags |= kStimFlagModified;
  paramTexts[i] = std::move(text);
  return 1;
}

int stimAnalog::evalParam(int i, double* value) {
  *value = 0;
  if (i < 0 || i >= count) {
    stimMessage(kTextBadIndex);
    return 0;
  }
  // An empty slot takes the default of the form in use: a CLOCK's period
  // form has none for its on time, and must not borrow the frequency form's
  // duty cycle as a time.
  const char* text = paramText(i);
  if (!text || !*text) text = paramDefault(i);
  if (!text) {
    if (showStimMessages) {
      const std::string description = paramDescription(i) ? paramDescription(i) : "";
      stimMessage(kTextMissing, name.c_str(), description.c_str());
    }
    return 0;
  }
  // A literal depends on nothing else, so its number is reused until setParamText or invalidate
  // puts the state back to 0.
  if (paramStates[i] == -1) {
    *value = paramValues[i];
    return 1;
  }
  double v = 0;
  int ok;
  // A text with a brace, or one whose state already carries a stamp, goes to EvalParamRef together
  // with the previous value and that stamp; other texts are parsed once as literals.
  if (paramStates[i] == 0 && !std::strchr(text, '{')) {
    ok = ParseValueWithSuffix(text, &v, nullptr);
    if (ok) paramStates[i] = -1;
  } else {
    v = paramValues[i];
    ok = EvalParamRef(text, &v, &paramStates[i]);
  }
  if (!ok) {
    // State 0 makes the next call try again instead of trusting the number left from an earlier
    // success.
    paramStates[i] = 0;
    if (showStimMessages) {
      const std::string description = paramDescription(i) ? paramDescription(i) : "";
      stimMessage(kTextSyntax, name.c_str(), description.c_str());
    }
    return 0;
  }
  paramValues[i] = v;
  *value = v;
  return 1;
}

int stimAnalog::evaluate(double t, double* value, double* next) {
  *value = 0;
  *next = 0;
  // Seven slots fit PULSE, the kind with the longest list here.
  double p[7] = {};
  int needed;
  switch (kind) {
    case kStimExp: needed = 6; break;
    case kStimPulse: needed = 7; break;
    case kStimSffm: needed = 5; break;
    case kStimSin: needed = 6; break;
    default:
      stimMessage(kTextUnknownKind);
      return 0;
  }
  for (int i = 0; i < needed; ++i)
    if (!evalParam(i, &p[i])) {
      *value = 0;
      return 0;
    }
  double v = 0, n = 0;
  switch (kind) {
    case kStimExp: {
      const double v1 = p[0], v2 = p[1], td1 = p[2], tc1 = p[3], td2 = p[4], tc2 = p[5];
      // Both time constants are divisors below. A negligible one gives a constant 0 with no
      // further event, and still counts as success.
      if (negligible(tc1) || negligible(tc2)) {
        *value = 0;
        *next = kNever;
        return 1;
      }
      if (t >= td1) {
        // With v1 = 0, v2 = 5, td1 = 1 and tc1 = 1, time 2 gives 5 * (1 - 1/e), about 3.16. A next
        // of 0 goes with a curve that changes continuously, so there is no breakpoint to name.
        v = v1 + (v2 - v1) * (1 - expLimited(-(t - td1) / tc1));
        n = 0;
      } else {
        v = v1;
        n = td1;
      }
      // The return towards v1 is added to the first exponential, which keeps running, rather than
      // replacing it. Once the second term has decayed to exactly 0 no further event is announced.
      if (t >= td2) {
        const double e2 = expLimited(-(t - td2) / tc2);
        v += (v1 - v2) * (1 - e2);
        n = e2 == 0 ? kNever : 0;
      }
      break;
    }
    case kStimPulse: {
      const double v1 = p[0], v2 = p[1], td = p[2], tr = p[3], tf = p[4], pw = p[5], per = p[6];
      const double topEnd = tr + pw;
      const double fallEnd = topEnd + tf;
      // tr is the divisor of the rising edge, so a negligible rise time must leave before the edge
      // is computed.
      if (negligible(tr) || negligible(fallEnd)) {
        *value = 0;
        *next = kNever;
        return 1;
      }
      if (t < td) {
        v = v1;
        n = td;
        break;
      }
      // Folds t into one period: td = 1, per = 10 and t = 24 give trunc(2.3) * 10 = 20 and r = 3.
      // A negligible period gives no shift, hence a single pulse.
      const double shift = negligible(per) ? 0 : std::trunc((t - td) / per) * per;
      const double r = t - td - shift;
      if (r < tr) {
        v = v1 + (r / tr) * (v2 - v1);
        n = tr;
      } else if (r < topEnd) {
        v = v2;
        n = topEnd;
      } else if (r < fallEnd) {
        // A fall time of 0 cannot divide by zero here, because topEnd and fallEnd are then equal
        // and this branch is not reached.
        v = v2 - ((r - topEnd) / (fallEnd - topEnd)) * (v2 - v1);
        n = fallEnd;
      } else {
        v = v1;
        n = per;
      }
      // The branches above give n relative to the start of the period. With the numbers above, tr
      // = 1 and pw = 4, n is 5 and becomes 5 + 1 + 20 = 26.
      n += td + shift;
      break;
    }
    case kStimSffm:
      v = p[0] + p[1] * std::sin(kTwoPi * p[2] * t + p[3] * std::sin(kTwoPi * p[4] * t));
      n = 0;
      break;
    case kStimSin: {
      const double voff = p[0], vampl = p[1], freq = p[2], td = p[3], df = p[4], phase = p[5];
      // Before the delay tau stays 0, so the output rests at voff plus vampl times the sine of the
      // phase; a phase of 90 degrees rests at voff + vampl.
      const double tau = t - td > 0 ? t - td : 0;
      double s = vampl * std::sin(kTwoPi * freq * tau + phase / kDegreesPerRadian);
      if (df != 0) {
        // A negative df makes the sine grow. The exponent stops at 35 so that exp stays finite,
        // and below -35 the sine is taken as 0.
        double x = -tau * df;
        if (x > 35) x = 35;
        if (x < -35)
          s = 0;
        else
          s *= std::exp(x);
      }
      v = s + voff;
      n = 0;
      break;
    }
  }
  *value = v;
  *next = n;
  return 1;
}

int stimAnalog::check(int report) {
  stimMessageScope scope(report);
  double v = 0, next = 0;
  // evaluate fetches all the parameters its kind needs before it looks at t, so time 0 is enough
  // to test them.
  return evaluate(0, &v, &next);
}

bool stimAnalog::kindRange(double* low, double* high, bool* keep) {
  *low = *high = 0;
  double p[6] = {};
  auto params = [&](int n) {
    for (int i = 0; i < n; ++i)
      if (!evalParam(i, &p[i])) return false;
    return true;
  };
  switch (kind) {
    case kStimExp:
    case kStimPulse:
      if (!params(2)) return false;
      *low = std::min(p[0], p[1]);
      *high = std::max(p[0], p[1]);
      return true;
    case kStimSffm:
      if (!params(2)) return false;
      // A negative amplitude gives a minimum above the maximum, as written.
      *low = p[0] - p[1];
      *high = p[0] + p[1];
      return true;
    case kStimSin: {
      if (!params(5)) return false;
      const double voff = p[0], vampl = p[1], td = p[3], df = p[4];
      // The end of the plot is the latest time shown, where a growing sine is widest; a plot that
      // ends before the delay counts as no growth.
      double tau = stimPlotXEnd() - td;
      if (tau < 0) tau = 0;
      // df = -1 with tau = 2 gives a factor of about 7.39; a damped sine is widest at its start
      // and keeps 1.
      const double growth = -tau * df > 0 ? std::exp(std::min(-tau * df, 35.0)) : 1;
      const double a = std::fabs(vampl) * growth;
      *low = voff - a;
      *high = voff + a;
      // A growing sine's range follows the plot's time range.
      if (df < 0) *keep = false;
      return true;
    }
    default:
      *keep = false;
      return true;
  }
}

void stimAnalog::ensureRange() {
  const std::uint16_t stamp = stimLibraryStamp();
  // A stamp of 0 means no cached range, so it never counts as a match, even if the library's stamp
  // were 0 too.
  if (rangeStamp != 0 && rangeStamp == stamp) return;
  stimMessageScope quiet(0);
  rangeMin = rangeMax = 0;
  bool keep = true;
  double low = 0, high = 0;
  // A failing parameter gives the range 0 to 0 without storing the current stamp, so the next
  // query evaluates again.
  if (!kindRange(&low, &high, &keep)) {
    rangeMin = rangeMax = 0;
    return;
  }
  rangeMin = low;
  rangeMax = high;
  if (keep) rangeStamp = stamp;
}

double stimAnalog::maxValue() {
  ensureRange();
  return rangeMax;
}

double stimAnalog::minValue() {
  ensureRange();
  return rangeMin;
}

double stimAnalog::endTime() {
  stimMessageScope quiet(0);
  // Repeating waveforms have no end of their own; the iterations setting decides how many periods
  // are counted. PULSE with td = 1, per = 10 and 5 iterations ends at 51.
  const double n = stimOptionIterations();
  double p[7] = {};
  auto params = [&](int count) {
    for (int i = 0; i < count; ++i)
      if (!evalParam(i, &p[i])) return false;
    return true;
  };
  switch (kind) {
    case kStimExp:
      if (!params(6)) return -1;
      return p[2] + p[3] + p[4] + p[5];
    case kStimPulse:
      if (!params(7)) return -1;
      return p[2] + n * p[6];
    case kStimSffm:
      if (!params(3)) return -1;
      return negligible(p[2]) ? -1 : n / p[2];
    case kStimSin:
      if (!params(4)) return -1;
      // Without a frequency there is no period to count, and the end is the delay alone.
      return negligible(p[2]) ? p[3] : p[3] + n / p[2];
    default:
      return -1;
  }
}

void stimAnalog::invalidate() {
  // Clears literals as well as references, so all the texts are evaluated anew.
  std::fill(paramStates.begin(), paramStates.end(), 0);
  rangeStamp = 0;
}

void stimAnalog::copyParams(const stimAnalog& other) {
  // The form travels with the texts because it decides which table row their slots are read
  // against.
  clockVariant = other.clockVariant;
  count = other.count;
  requiredCount = other.requiredCount;
  paramTexts = other.paramTexts;
  paramValues = other.paramValues;
  paramStates = other.paramStates;
  rangeStamp = other.rangeStamp;
  rangeMin = other.rangeMin;
  rangeMax = other.rangeMax;
}

std::unique_ptr<stimBase> stimAnalog::clone() const {
  auto copy = std::make_unique<stimAnalog>(name.c_str(), kind);
  copy->copyFilePlace(*this);
  // Set after construction, because buildParams has already put the kind's domain bits into the
  // copy's flags; copyParams then replaces the default texts.
  copy->flags = flags;
  copy->copyParams(*this);
  return copy;
}

int stimAnalog::assign(const stimBase& other) {
  const auto* source = dynamic_cast<const stimAnalog*>(&other);
  // Both refusals come before the copy, so a wrong type or kind leaves this object unchanged.
  if (!source || other.kind != kind) return -1;
  copyParams(*source);
  return 0;
}
