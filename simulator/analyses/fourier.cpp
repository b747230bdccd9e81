// Fourier analysis of transient outputs.
//
// The records of the present transient are read from the run's .PRINT
// scratch file (see four.h); FourAn runs after the transient, once per .FOUR
// variable.
#include "simulator/analyses/fourier.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "simulator/program/interrupts.h"
#include "simulator/analyses/sequencing.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/analyses/monte_carlo.h"
#include "simulator/output/output_points.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/analyses/integration.h"
#include "simulator/reader/output_requests.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/output/title_block.h"
#include "simulator/util/physical_constants.h"

namespace {

constexpr int kMaxGridPoints = 32000;
constexpr double kOneOver101 = 0.009900990099009901;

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

// Start of the last period. Only a start within the time tolerance of 0
// counts as 0: a plain "tolerance * finalTime > t0" test would also turn
// every negative start into 0, so a transient shorter than one period could
// never be reported.
double PeriodStart(double f) {
  const double t0 = gTran->finalTime - 1.0 / f;
  return std::fabs(t0) <= TimeTolerance() * gTran->finalTime ? 0.0 : t0;
}

FourRecordLayout gLayout;
std::vector<unsigned char> gRecordBytes;  // one record as read

float FloatLe(const unsigned char* p) {
  const std::uint32_t bits = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                             static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

long RecordBytes() { return 4L * gLayout.recordFloats; }

// Reads the record at the stream's position: its time and the value of one
// column (0: none). false at the end of the records.
struct Record {
  double t = 0.0, y = 0.0;
};
bool ReadRecord(FILE* file, int column, Record* r) {
  if (gLayout.recordFloats <= gLayout.timeIndex) return false;
  const long at = std::ftell(file);
  if (at < 0 || at + RecordBytes() > gLayout.end) return false;
  std::vector<unsigned char>& bytes = gRecordBytes;
  bytes.resize(static_cast<std::size_t>(RecordBytes()));
  if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) return false;
  r->t = FloatLe(&bytes[4 * static_cast<std::size_t>(gLayout.timeIndex)]);
  const int index = gLayout.timeIndex + column;
  r->y = column > 0 && index < gLayout.recordFloats ? FloatLe(&bytes[4 * static_cast<std::size_t>(index)]) : 0.0;
  return true;
}

}  // namespace

void FourPrepareRecords(FILE* file) {
  gLayout = FourRecordLayout();
  if (file == nullptr) return;
  // A transient point writes its .PRINT record first, then the record of
  // the .FOUR variables (the time and one float per variable).
  const OutputItem* print = gOut.print[OUTPUT_TRANSIENT];
  const int printFloats = print != nullptr ? PrbioRecordFloats(OUTPUT_TRANSIENT, print) : 0;
  gLayout.timeIndex = printFloats;
  gLayout.recordFloats = printFloats + PrbioRecordFloats(OUTPUT_TRANSIENT, gOut.four);
  std::fflush(file);
  gLayout.end = std::ftell(file);
  if (gLayout.end < 0) gLayout.end = 0;
}

const FourRecordLayout& FourLayout() { return gLayout; }

long FourFindStart(double t0, FILE* file) {
  if (file == nullptr || std::fseek(file, 0, SEEK_SET) != 0) return -1;
  Record r;
  for (long at = 0; ReadRecord(file, 0, &r); at += RecordBytes())
    if (r.t >= t0) return at;
  return -1;
}

void FourTable(long position, double f, FILE* file, int column) {
  const int H = HarmonicCount();
  const double tol = TimeTolerance();
  const double t0 = PeriodStart(f);

  // The grid: at least 101 points per period, at most 32000.
  const double step = std::min(gTran->printStep, (gTran->finalTime - t0) * kOneOver101);
  double nReal = std::trunc(1.0 / (f * step));
  if (!(nReal <= kMaxGridPoints)) nReal = kMaxGridPoints;
  const int N = std::max(1, static_cast<int>(nReal));
  const double dt = 1.0 / (f * N);

  // Walk the stored points. The walk starts with the pair that brackets
  // t0: the record before the first one at or after t0, so that the first
  // grid points are interpolated rather than lost.
  double s0 = 0.0;
  std::vector<double> a(static_cast<std::size_t>(H) + 1, 0.0), b(static_cast<std::size_t>(H) + 1, 0.0);
  auto accumulate = [&](int i, double y) {
    s0 += y;
    const double theta = 2.0 * kPi * i / N;
    for (int k = 1; k <= H; ++k) {
      a[k] += y * std::cos(k * theta);
      b[k] += y * std::sin(k * theta);
    }
  };
  int i = 0;
  long first = position;
  Record ra, rb;
  if (file != nullptr && std::fseek(file, first, SEEK_SET) == 0 && ReadRecord(file, column, &ra) && first > 0 &&
      ra.t > t0) {
    first -= RecordBytes();
  }
  bool any = file != nullptr && std::fseek(file, first, SEEK_SET) == 0 && ReadRecord(file, column, &ra);
  Record last = ra;
  while (any && i < N && ReadRecord(file, column, &rb)) {
    last = rb;
    const double ta = ra.t, tb = rb.t;
    if (tb == ta) {  // equal times: no interval
      ra = rb;
      continue;
    }
    const double ya = ra.y, yb = rb.y;
    for (; i < N; ++i) {
      const double ti = t0 + i * dt;
      if (ti > tb) break;
      double ratio = (ti - ta) / (tb - ta);
      if (std::fabs(ti - ta) <= ti * tol || ratio < 0.0) ratio = 0.0;
      accumulate(i, (1.0 - ratio) * ya + ratio * yb);
    }
    ra = rb;
  }
  // A last grid point that rounding put a hair behind the last record takes
  // the last value.
  if (any && i < N && i == N - 1 && t0 + i * dt - last.t <= (t0 + i * dt) * tol) {
    accumulate(i, last.y);
    ++i;
  }

  // Scale.
  const double dc = s0 / N;
  std::vector<double> mag(static_cast<std::size_t>(H) + 1), phase(static_cast<std::size_t>(H) + 1);
  for (int k = 1; k <= H; ++k) {
    const double ak = a[k] * 2.0 / N, bk = b[k] * 2.0 / N;
    // The sine sum as real, the cosine sum as imaginary part: a pure sine
    // has phase 0.
    CToPolar(bk, ak, &mag[k], &phase[k]);
  }

  // The table. A fundamental of magnitude 0 has no ratios: the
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
  // The distortion.
  const double thd = 100.0 * std::sqrt(sumSquares);
  ToOutFile("\n\n     TOTAL HARMONIC DISTORTION =  %s PERCENT\n", NumToText(thd, 0, 6));
  // The records stay as they are: the next variable reads them again
  // (FourAn puts the position back to their end).
}

void FourAn() {
  if (!gOut.fourSeen || gOut.four == nullptr) return;
  const double f = FundamentalHz();
  if (!(f > 0.0)) return;  // the reader refuses a frequency that is not positive
  FILE* file = JobFile(kJobScratchM);
  FourPrepareRecords(file);
  // Whatever the tables read, the file's position goes back to the end
  // of its records.
  struct RestoreEnd {
    FILE* file;
    long end;
    ~RestoreEnd() {
      if (file != nullptr) std::fseek(file, end, SEEK_SET);
    }
  } restore{file, gLayout.end};
  int column = 0;
  for (const OutputItem* item = gOut.four; item != nullptr; item = item->link) {
    ++column;
    PollUserAbort(0);  // between stages: an unthrottled poll
    // Titles.
    OutTempHeader("FOURIER ANALYSIS");
    ToOutFile("FOURIER COMPONENTS OF TRANSIENT RESPONSE %s\n\n", item->name != nullptr ? item->name : "");
    // The last period; a start within the time tolerance of 0 is 0.
    const double t0 = PeriodStart(f);
    if (t0 < 0.0) {
      SendMessageHelpID(__FILE__, __LINE__, 553);
      SimError(0, "%s", kMsgTooShort);
      return;
    }
    // The table.
    const long position = FourFindStart(t0, file);
    if (position < 0) {
      SendMessageHelpID(__FILE__, __LINE__, 554);
      SimError(0, "%s", kMsgNoStart);
      continue;
    }
    FourTable(position, f, file, column);
  }
}
