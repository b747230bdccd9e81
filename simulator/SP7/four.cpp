// Fourier analysis of transient outputs (module FOUR).
//
// The records of the present transient are kept here (see four.h); FourAn
// runs after the transient, once per .FOUR variable.
#include "simulator/SP7/four.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "simulator/SP/chintr.h"
#include "simulator/SP/circuit1.h"
#include "simulator/SP/miscroot.h"
#include "simulator/SP/msgitem.h"
#include "simulator/SP1/mc.h"
#include "simulator/SP1/prbio.h"
#include "simulator/SP1/sp1.h"
#include "simulator/SP4/integ.h"
#include "simulator/SPLIB/prntplot.h"
#include "simulator/SPLIB/spdotcrd.h"
#include "simulator/SPLIB/stmisc.h"

FourRecords gFourRecords;

namespace {

constexpr int kMaxGridPoints = 32000;
constexpr double kOneOver101 = 0.009900990099009901;
constexpr double kPi = 3.14159265358979323846;

const char kMsgTooShort[] = "Transient Analysis must be at least 1/frequency seconds long.\nFourier analysis aborted";
const char kMsgNoStart[] = "Can't find start point in FourAn; .FOUR aborted";

// Relative time tolerance 10^-(NUMDGT+1).
double TimeTolerance() {
  const int numdgt = gOptions.numdgt > 0 ? gOptions.numdgt : 4;
  return std::pow(10.0, -(numdgt + 1));
}

// The fundamental frequency and harmonic count of the .FOUR request. The
// transient record's copies (TranCtx) are not filled by the reader; the
// request itself is read.
double FundamentalHz() { return gOut.fourFrequency > 0 ? gOut.fourFrequency : gTran->fourierFrequency; }
int HarmonicCount() {
  if (gOut.fourHarmonics > 0) return gOut.fourHarmonics;
  return gTran->fourierHarmonics > 0 ? gTran->fourierHarmonics : 9;
}

// Start of the last period. The Part's test (tolerance * finalTime > t0
// sets t0 to 0) would also turn every negative start into 0, so a transient
// shorter than one period could never be reported: only a start within the
// tolerance of 0 counts as 0.
double PeriodStart(double f) {
  const double t0 = gTran->finalTime - 1.0 / f;
  return std::fabs(t0) <= TimeTolerance() * gTran->finalTime ? 0.0 : t0;
}

int FourVariableCount() {
  int n = 0;
  for (const OutputItem* item = gOut.four; item != nullptr; item = item->link) ++n;
  return n;
}

// Point store: every transient point of the run appends one record.
void StorePoint(int kind, double x) {
  if (kind != 2 || !gOut.fourSeen || gOut.four == nullptr) return;  // 2: transient
  const int columns = FourVariableCount() + 1;
  if (gFourRecords.columns != columns) {
    gFourRecords.values.clear();
    gFourRecords.columns = columns;
  }
  gFourRecords.values.push_back(static_cast<float>(x));
  for (const OutputItem* item = gOut.four; item != nullptr; item = item->link)
    gFourRecords.values.push_back(static_cast<float>(OutputItemValue(item, nullptr)));
}

void StoreSection(int kind) {
  if (kind == 2) FourRecordsReset();
}

// LATER (issue 13): the print/plot listing. Until it exists, the listing
// step after the transient is only the Fourier analysis, as the listing
// itself ends with it.
void TransientListingStandIn(int analysis) {
  if (analysis == 2) FourAn();
}

}  // namespace

void FourRecordsReset() {
  gFourRecords.values.clear();
  gFourRecords.columns = 0;
}

int FourFindStart(double t0) {
  const std::size_t n = gFourRecords.Count();
  for (std::size_t r = 0; r < n; ++r)
    if (static_cast<double>(gFourRecords.Time(r)) >= t0) return static_cast<int>(r);
  return -1;
}

void FourTable(int position, double f, int column) {
  const FourRecords& rec = gFourRecords;
  const std::size_t count = rec.Count();
  const int H = HarmonicCount();
  const double tol = TimeTolerance();
  const double t0 = PeriodStart(f);

  // 1. The grid: at least 101 points per period, at most 32000.
  const double step = std::min(gTran->printStep, (gTran->finalTime - t0) * kOneOver101);
  double nReal = std::trunc(1.0 / (f * step));
  if (!(nReal <= kMaxGridPoints)) nReal = kMaxGridPoints;
  const int N = std::max(1, static_cast<int>(nReal));
  const double dt = 1.0 / (f * N);

  // 2. Walk the stored points. The walk starts with the pair that brackets
  // t0: the record before the first one at or after t0, so that the first
  // grid points are interpolated rather than lost.
  double s0 = 0.0;
  std::vector<double> a(static_cast<std::size_t>(H) + 1, 0.0), b(static_cast<std::size_t>(H) + 1, 0.0);
  auto value = [&](std::size_t r) { return static_cast<double>(rec.values[r * rec.columns + column]); };
  auto accumulate = [&](int i, double y) {
    s0 += y;
    const double theta = 2.0 * kPi * i / N;
    for (int k = 1; k <= H; ++k) {
      a[k] += y * std::cos(k * theta);
      b[k] += y * std::sin(k * theta);
    }
  };
  int i = 0;
  std::size_t first = static_cast<std::size_t>(position);
  if (first > 0 && static_cast<double>(rec.Time(first)) > t0) --first;
  for (std::size_t r = first; r + 1 < count && i < N; ++r) {
    const double ta = rec.Time(r), tb = rec.Time(r + 1);
    if (tb == ta) continue;  // equal times: no interval
    const double ya = value(r), yb = value(r + 1);
    for (; i < N; ++i) {
      const double ti = t0 + i * dt;
      if (ti > tb) break;
      double ratio = (ti - ta) / (tb - ta);
      if (std::fabs(ti - ta) <= ti * tol || ratio < 0.0) ratio = 0.0;
      accumulate(i, (1.0 - ratio) * ya + ratio * yb);
    }
  }
  // A last grid point that rounding put a hair behind the last record takes
  // the last value.
  if (i < N && count > 0 && i == N - 1 &&
      t0 + i * dt - static_cast<double>(rec.Time(count - 1)) <= (t0 + i * dt) * tol) {
    accumulate(i, value(count - 1));
    ++i;
  }

  // 3. Scale.
  const double dc = s0 / N;
  std::vector<double> mag(static_cast<std::size_t>(H) + 1), phase(static_cast<std::size_t>(H) + 1);
  for (int k = 1; k <= H; ++k) {
    const double ak = a[k] * 2.0 / N, bk = b[k] * 2.0 / N;
    // 4. The sine sum as real, the cosine sum as imaginary part: a pure sine
    // has phase 0.
    CToPolar(bk, ak, &mag[k], &phase[k]);
  }

  // 5. The table. A fundamental of magnitude 0 has no ratios: the
  // normalized column and the distortion show 0.
  // Rounding leaves a zero fundamental at about 1e-16 of the signal: below
  // 1e-12 of the largest component it counts as 0.
  double scale = std::fabs(dc);
  for (int k = 1; k <= H; ++k) scale = std::max(scale, mag[k]);
  const double m1 = H >= 1 && mag[1] > 1e-12 * scale ? mag[1] : 0.0;
  ToOutFile("\n\n");
  ToOutFile(" DC COMPONENT =  %s\n\n", NumToText(dc, 0, 6));
  ToOutFile(" HARMONIC   FREQUENCY    FOURIER    NORMALIZED    PHASE        NORMALIZED\n");
  ToOutFile("    NO         (HZ)     COMPONENT    COMPONENT    (DEG)       PHASE (DEG)\n\n");
  double sumSquares = 0.0;
  for (int k = 1; k <= H; ++k) {
    const double normalized = k == 1 ? 1.0 : (m1 != 0.0 ? mag[k] / m1 : 0.0);
    const double normPhase = k == 1 ? 0.0 : phase[k] - phase[1];
    if (k >= 2) sumSquares += normalized * normalized;
    const std::string c1 = NumToText(k * f, 0, 3);
    const std::string c2 = NumToText(mag[k], 0, 3);
    const std::string c3 = NumToText(normalized, 0, 3);
    const std::string c4 = NumToText(phase[k], 0, 3);
    const std::string c5 = NumToText(normPhase, 0, 3);
    ToOutFile("%6d   %11s  %11s  %11s  %11s  %11s\n", k, c1.c_str(), c2.c_str(), c3.c_str(), c4.c_str(),
              c5.c_str());
  }
  // 6. The distortion.
  const double thd = 100.0 * std::sqrt(sumSquares);
  ToOutFile("\n\n     TOTAL HARMONIC DISTORTION =  %s PERCENT\n", NumToText(thd, 0, 6));
  // 7. The records stay as they are: the next variable reads them again.
}

void FourAn() {
  if (!gOut.fourSeen || gOut.four == nullptr) return;
  const double f = FundamentalHz();
  if (!(f > 0.0)) return;  // the reader refuses a frequency that is not positive
  int column = 0;
  for (const OutputItem* item = gOut.four; item != nullptr; item = item->link) {
    ++column;
    PollUserAbort(0);  // between stages: an unthrottled poll
    // 1. Titles.
    OutTempHeader("FOURIER ANALYSIS");
    ToOutFile("FOURIER COMPONENTS OF TRANSIENT RESPONSE %s\n\n", item->name != nullptr ? item->name : "");
    // 2. The last period; a start within the time tolerance of 0 is 0.
    const double t0 = PeriodStart(f);
    if (t0 < 0.0) {
      SendMessageHelpID(__FILE__, __LINE__, 553);
      SimError(0, "%s", kMsgTooShort);
      return;
    }
    // 3. The table.
    const int position = FourFindStart(t0);
    if (position < 0) {
      SendMessageHelpID(__FILE__, __LINE__, 554);
      SimError(0, "%s", kMsgNoStart);
      continue;
    }
    FourTable(position, f, column);
  }
}

void InstallFourierAnalysis() {
  gFourPointStore.point = StorePoint;
  gFourPointStore.section = StoreSection;
  if (gAnalysisSeams.printPlotListing == nullptr) gAnalysisSeams.printPlotListing = TransientListingStandIn;
}
