// Impulse responses of lossy lines and frequency-domain sources (module
// IMPULSE).
//
// A response is sampled on the grid the convolution works on: sample k is
// h(k dt), a Dirac part of area A at t = 0 is A/dt added to sample 0. Lines
// with constant R, L, G, C have their responses in closed form (Bessel
// functions); everything else known only in the frequency domain is sampled
// on a uniform frequency grid (refined where the transfer varies faster than
// the grid) and taken back to time by an inverse FFT.
#include "simulator/devices/impulse_response.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <vector>

#include "simulator/program/run_record.h"
#include "simulator/program/interrupts.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/devices/controlled_sources.h"
#include "simulator/analyses/dc_sweep.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/coupled_lines.h"
#include "simulator/analyses/transient.h"
#include "simulator/reader/controlled_source_lines.h"
#include "simulator/reader/expression_encoder.h"
#include "simulator/reader/expression_evaluator.h"
#include "simulator/util/memory.h"
#include "simulator/reader/models.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/transmission_line_lines.h"
#include "simulator/util/physical_constants.h"

// Turns lossy transmission lines and frequency-domain E and G sources into sampled responses and
// registers them with the convolution list. ImpulseComputeAll clears that list, then handles
// lines, E sources and G sources in that order, because a later device may copy the response of an
// earlier equal one. Lines whose attenuation has no Laplace dependence go through the Bessel
// formulas; the other paths sample a transfer, choose a grid, inverse transform it and let
// ImpulseFinish trim and scale the result. Records come from ImpulseAlloc and are tracked in gImp,
// so they can be freed without visiting the devices. The flag below is reset at each computation
// and set as soon as a line or source needing a response is met.
int ImpulseResponsesPresent = 0;

namespace {

using Complex = std::complex<double>;

constexpr int kHelpImpulseMemory = 0;
constexpr int kHelpNonCausal = 0;
constexpr int kHelpLineDelay = 0;
constexpr int kMaxSamples = 65536;
constexpr int kMinAnalyticSamples = 256;
constexpr int kMinNumericSamples = 512;
constexpr const char kMsgMemory[] = "Not enough memory for impulse response. Try increasing RELTOL.";
constexpr const char kBlankField[] = "                                                              ";  // 62

// What the module keeps between calls: the records it owns (so that the end
// of a job frees them whatever became of the devices), the spinner, and
// the transient settings of the present computation.
struct ImpulseState {
  // ImpulseAlloc adds each new record here and ImpulseFree takes it out again, so the list holds
  // exactly the records still allocated.
  std::vector<ConvRecord*> records;
  std::vector<LineResponses*> lines;
  // A negative time means the spinner has not started; the first ImpulseProgress call then only
  // notes the time.
  double spinTime = -1.0;
  int spinIndex = 0;
  // Used as a ring by RefineSample: one slot for each tenth-of-a-step interval in a window of 81,
  // so moving one sample on replaces ten slots.
  Complex cache[81];  // sub-interval means of the refinement sweep
};
ImpulseState gImp;

// --- transient settings (the reader's TRAN record, which the transient
// takes over after the circuit checks) ---------------------------------------
double FinalTime() { return gAnalyses.tran.finalTime; }
double PrintStep() { return gAnalyses.tran.printStep; }
double StepCeiling() { return gAnalyses.tran.stepCeiling; }
// Writes both the reader's record and the running transient's record, so the two ceilings agree
// after a change made while responses are computed.
void SetStepCeiling(double v) {
  gAnalyses.tran.stepCeiling = v;
  gTran->stepCeiling = v;
}
// The step the responses must resolve: the print step, or the ceiling when
// one is given and smaller.
double ResolvedStep() {
  const double h = PrintStep();
  const double ceiling = StepCeiling();
  return ceiling > 0 ? std::min(h, ceiling) : h;
}
bool TransientRequested() { return gAnalyses.tran.set != 0; }
double Reltol() { return gOptions.reltol; }

[[noreturn]] void OutOfMemory(int dialog) {
  SendMessageHelpID("IMPULSE", __LINE__, kHelpImpulseMemory);
  unsigned flags = SE_ABORT;
  if (dialog) flags |= SE_DIALOG;
  SimError(flags, kMsgMemory);
  throw SimAbort(1);  // not reached: SE_ABORT does not return
}

// A block holds two runs of kConvBlock floats: the response samples first, then a second run that
// the response builders here fill with zeros. Never returns null, since a failed allocation
// aborts.
float* NewBlock() {
  MemSetMode(MEM_MODE_QUIET);
  auto* b = static_cast<float*>(MemAlloc(sizeof(float) * 2 * kConvBlock));
  if (b == nullptr) OutOfMemory(0);
  return b;
}

// Removes the pointer from the ownership list without freeing anything. ImpulseFree calls it
// before releasing the record, so ImpulseReleaseAll cannot meet it again.
void Forget(ConvRecord* r) {
  auto& v = gImp.records;
  v.erase(std::remove(v.begin(), v.end(), r), v.end());
}

// Arguments below 1 give 0 rather than a negative exponent, so the result can be used directly as
// a shift count.
int Log2Floor(double x) { return x >= 1.0 ? static_cast<int>(std::floor(std::log2(x))) : 0; }

// The largest power of two the accuracy asks for: 2^trunc(log2(10/RELTOL)).
int SampleLimit() {
  const int k = std::min(Log2Floor(10.0 / Reltol()), 16);
  return 1 << k;
}

void ShowComputing(const char* name) {
  SetStatusText(1, kBlankField, 0);
  std::string text = "Computing impulse response for: ";
  text += name ? name : "";
  SetStatusText(1, text.c_str(), 1);
}

void BlankFields() {
  SetStatusText(1, kBlankField, 0);
  SetStatusText(2, kBlankField, 1);
}

// --- transfer functions -------------------------------------------------------------
// An evaluator of H(f) (expression or table).
struct Transfer {
  const ExpRecord* expr = nullptr;
  const double* table = nullptr;
  int rows = 0;
  int hint = kTableNoHint;

  Complex operator()(double f) {
    double re = 0, im = 0;
    if (expr != nullptr) {
      EvalFreqExp(expr->codeLen, expr->code, f, expr->operands, &re, &im);
      return {re, im};
    }
    // A real system's transfer at negative frequencies is the conjugate.
    FreqTableValue(table, rows, &hint, std::fabs(f), &re, &im);
    return {re, f < 0 ? -im : im};
  }
};

double Sinc(double x) { return x == 0.0 ? 1.0 : std::sin(x) / x; }

// w holds the centre weight and one side of a symmetric kernel, so every weight but w[0] counts
// twice. A unit sum means that smoothing leaves a constant, such as a high-frequency limit,
// unchanged.
void Normalise(double* w, int n) {
  double sum = w[0];
  for (int i = 1; i <= n; ++i) sum += 2.0 * w[i];
  for (int i = 0; i <= n; ++i) w[i] /= sum;
}

}  // namespace

// --- kernels (exported for the tests through the names below) --------------------------
void SmoothKernel21(double w[11]) {
  w[0] = 1.0;
  for (int i = 1; i <= 10; ++i) w[i] = Sinc(2 * kPi * 0.25 * i) * (0.54 + 0.46 * std::cos(2 * kPi * 0.025 * i));
  Normalise(w, 10);
}

// Weights for RefineSample's sub-intervals, each a tenth of a grid step wide. The sinc is zero at
// i = 10, 20, 30 and 40, so intervals centred a whole number of grid steps away contribute nothing
// beyond rounding.
void SmoothKernel41(double w[41]) {
  w[0] = 0.9333;
  for (int i = 1; i <= 40; ++i) {
    const double s = Sinc(2 * kPi * 0.05 * i);
    w[i] = (s - 0.069 * s * s) * (0.54 + 0.46 * std::cos(2 * kPi * 0.0125 * i));
  }
  Normalise(w, 40);
}

// --- records ---------------------------------------------------------------------------
ConvRecord* ImpulseAlloc(ConvRecord* record, int n) {
  const int blocks = std::max(1, (n + kConvBlock - 1) / kConvBlock);
  if (record != nullptr && record->capacity >= blocks) {
    // Blocks past an earlier, shorter response may have been freed: a reused
    // record gets them back before anything is written through them.
    for (int b = 0; b < blocks; ++b)
      if (record->blocks[b] == nullptr) record->blocks[b] = NewBlock();
    record->length = blocks * kConvBlock;
    return record;
  }
  ImpulseFree(record);
  MemSetMode(MEM_MODE_QUIET);
  auto* r = static_cast<ConvRecord*>(MemAlloc(sizeof(ConvRecord) + sizeof(float*) * static_cast<std::size_t>(blocks)));
  if (r == nullptr) OutOfMemory(1);
  // The block pointer table lies directly behind the record in the same allocation, so it is
  // released together with the record and must not be freed by itself.
  r->blocks = reinterpret_cast<float**>(r + 1);
  r->capacity = blocks;
  r->length = blocks * kConvBlock;
  gImp.records.push_back(r);  // owned from here on, so an abort below frees it
  for (int b = 0; b < blocks; ++b) r->blocks[b] = NewBlock();
  return r;
}

// Makes a deep copy: the destination gets blocks of its own, so either record can later be freed
// or recomputed without touching the other. The destination may be null or an older record, which
// is reused when large enough.
ConvRecord* ImpulseCopy(ConvRecord* destination, const ConvRecord* source) {
  ConvRecord* d = ImpulseAlloc(destination, source->length);
  d->dt = source->dt;
  for (int b = 0; b < source->length / kConvBlock; ++b)
    std::memcpy(d->blocks[b], source->blocks[b], sizeof(float) * 2 * kConvBlock);
  return d;
}

// Gives a one-block response that contributes nothing. The step of 1 is a placeholder that keeps
// dt positive; no sample depends on it.
ConvRecord* ImpulseZero(ConvRecord* record) {
  ConvRecord* r = ImpulseAlloc(record, kConvBlock);
  r->dt = 1.0;
  std::fill_n(r->blocks[0], 2 * kConvBlock, 0.0f);
  return r;
}

void ImpulseFree(ConvRecord* record) {
  if (record == nullptr) return;
  // Goes by capacity rather than length, because ImpulseFinish can shorten length while blocks
  // beyond it are still allocated.
  for (int b = 0; b < record->capacity; ++b) MemFree(record->blocks[b]);
  Forget(record);
  MemFree(record);
}

// --- progress ---------------------------------------------------------------------------
void ImpulseProgress() {
  static const char* const kSpin[4] = {"|", "/", "-", "\\"};
  PollUserAbort(1);
  const double now = ElapsedSeconds(0);
  if (gImp.spinTime < 0) gImp.spinTime = now;
  if (now - gImp.spinTime >= 1.0) {
    gImp.spinTime = now;
    gImp.spinIndex = (gImp.spinIndex + 1) % 4;
    SetStatusText(2, kSpin[gImp.spinIndex], 1);
  }
}

// --- Bessel functions -----------------------------------------------------------------
double BesselI0Scaled(double x, double a) {
  const double ax = std::fabs(x);
  if (ax < 3.75) {
    const double t = (x / 3.75) * (x / 3.75);
    const double p =
        1.0 + t * (3.5156229 + t * (3.0899424 + t * (1.2067492 + t * (0.2659732 + t * (0.0360768 + t * 0.0045813)))));
    return p * Expn(a);
  }
  const double u = 3.75 / ax;
  const double p =
      0.39894228 +
      u * (0.01328592 +
           u * (0.00225319 +
                u * (-0.00157565 +
                     u * (0.00916281 + u * (-0.02057706 + u * (0.02635537 + u * (-0.01647633 + u * 0.00392377)))))));
  return Expn(ax + a) / std::sqrt(ax) * p;
}

// Returns I1(x) times e^a with the same joined exponent as BesselI0Scaled. The polynomials work on
// |x|, and the sign is restored at the end because I1 is odd.
double BesselI1Scaled(double x, double a) {
  const double ax = std::fabs(x);
  double r;
  if (ax < 3.75) {
    const double t = (x / 3.75) * (x / 3.75);
    const double p =
        0.5 + t * (0.87890594 + t * (0.51498869 + t * (0.15084934 + t * (0.02658733 + t * (0.00301532 + t * 0.00032411)))));
    r = ax * p * Expn(a);
  } else {
    const double u = 3.75 / ax;
    const double p =
        0.39894228 +
        u * (-0.03988024 +
             u * (-0.00362018 +
                  u * (0.00163801 +
                       u * (-0.01031555 + u * (0.02282967 + u * (-0.02895312 + u * (0.01787654 - u * 0.00420059)))))));
    r = Expn(ax + a) / std::sqrt(ax) * p;
  }
  return x < 0 ? -r : r;
}

// --- lines ------------------------------------------------------------------------------
int LineSampleCount(long n) {
  const double m = 1.004 * static_cast<double>(n);
  const int k = m >= 1.0 ? Log2Floor(m) : -1;
  const long long N = k + 1 >= 17 ? kMaxSamples : (1LL << std::max(k + 1, 0));
  if (N <= kMinAnalyticSamples) return kMinAnalyticSamples;
  if (N >= kMaxSamples) return kMaxSamples;
  return static_cast<int>(N);
}

// Fills the reflection, through and combined responses of a line with constant parameters on one
// shared grid. Entries of out may be null or earlier records; ImpulseAlloc's result replaces each
// of them.
void LineImpulseAnalytic(TLineRec* line, ConvRecord* out[3]) {
  const char* name = line->head.name ? line->head.name : "";
  ShowComputing(name);
  ImpulseProgress();
  const double h = ResolvedStep();
  const double td = line->cell[kTlTD].value;
  // The step must resolve the line delay to a fraction set by RELTOL. With RELTOL 0.001 and a
  // delay of 1 ns, u is 50 ps, and the transient ceiling is lowered to that value if it is unset
  // or larger.
  const double u = 50.0 * Reltol() * td;
  if (StepCeiling() == 0 || StepCeiling() > u) SetStepCeiling(u);
  const double delta = std::min(h, u);
  const double ratio = FinalTime() / delta;
  // Clamped before the cast so that a huge ratio cannot overflow long; LineSampleCount limits the
  // count to 65536 anyway. For a 100 ns run at 50 ps this is about 2000 steps, which become 2048
  // samples of about 48.8 ps.
  const long n = ratio >= 1e9 ? 1000000000L : static_cast<long>(ratio);
  const int N = LineSampleCount(n);
  const double dt = FinalTime() / N;
  for (int k = 0; k < 3; ++k) {
    out[k] = ImpulseAlloc(out[k], N);
    out[k]->dt = dt;
  }
  const double alpha = line->cell[kTlAttRate].value;
  const double beta = line->cell[kTlDiff].value;
  for (int k = 0; k < N; ++k) {
    if (k % 100 == 0) ImpulseProgress();
    const double t = k * dt;
    // At t = 0 this is -beta, since I1(0) = 0 and I0(0) = 1. The decay exponent is passed into the
    // Bessel functions so that their growth and the line's loss combine before the exponential is
    // taken.
    const double hy = beta * (BesselI1Scaled(beta * t, -alpha * t) - BesselI0Scaled(beta * t, -alpha * t));
    double hp = 0, hyp = 0;
    // Nothing arrives through the line before its delay, so the two responses that involve the
    // delayed wave stay exactly zero until t reaches td.
    if (t >= td) {
      // The max keeps rounding near t = td from giving sqrt a negative argument, which would
      // produce a NaN.
      const double tau = std::sqrt(std::max(t * t - td * td, 0.0));
      // e^(-at) I1(b tau) / tau, with its limit b/2 e^(-at) at tau = 0.
      const double ratioI1 = tau > 0 ? BesselI1Scaled(beta * tau, -alpha * t) / tau : 0.5 * beta * Expn(-alpha * t);
      hp = beta * td * ratioI1;
      hyp = beta * (t * ratioI1 - BesselI0Scaled(beta * tau, -alpha * t));
    }
    const int b = k / kConvBlock, o = k % kConvBlock;
    out[0]->blocks[b][o] = static_cast<float>(hy);
    out[1]->blocks[b][o] = static_cast<float>(hp);
    out[2]->blocks[b][o] = static_cast<float>(hyp);
    for (int r = 0; r < 3; ++r) out[r]->blocks[b][kConvBlock + o] = 0.0f;
    ImpulseProgress();
  }
  // The last three samples are cleared in all three records. ImpulseFinish ends the numerical
  // responses with the same three zeros.
  for (int r = 0; r < 3; ++r)
    for (int k = N - 3; k < N; ++k) out[r]->blocks[k / kConvBlock][k % kConvBlock] = 0.0f;
}

// --- numerical responses -------------------------------------------------------------
namespace {

// H(f) at f, sqrt(2) f and 2 f: the real high-frequency limit when H has
// settled to a real constant there, else 0.
double HighFreqLimit(Transfer& H, double f) {
  const Complex a = H(f), b = H(std::sqrt(2.0) * f), c = H(2.0 * f);
  const double tol = Reltol();
  for (const Complex& z : {a, b, c})
    if (std::fabs(z.imag()) > tol * std::fabs(z.real())) return 0.0;
  if (std::fabs(b.real() - a.real()) > tol * std::fabs(a.real())) return 0.0;
  if (std::fabs(c.real() - a.real()) > tol * std::fabs(a.real())) return 0.0;
  return a.real();
}

// n is a power of two, the number of df steps reached by the doubling search. pmax is the largest
// power seen, whose square root scales the absolute tolerance of the refinement.
struct Bandwidth {
  int n;
  double pmax;
};

// Doubles the frequency from df until H - Hinf has fallen well below its
// largest power past half the step's frequency.
Bandwidth BandwidthSearch(Transfer& H, double hinf, double df, double h) {
  Bandwidth b{1, -1.0};
  const double tol = Reltol();
  // The 1/(RELTOL h) bound ends the search for a transfer that never decays; n then reflects that
  // bound and is cut down later by SampleLimit.
  for (double f = df; f < 1.0 / (tol * h); f *= 2.0) {
    ImpulseProgress();
    const double p = std::norm(H(f) - hinf);
    b.pmax = std::max(b.pmax, p);
    if (f >= 0.5 / h && p < tol * tol * b.pmax) break;
    if (b.n >= (1 << 30)) break;
    b.n *= 2;
  }
  // If the loop body never ran, pmax still holds its -1 start value, and the caller's square root
  // needs it to be at least 0.
  b.pmax = std::max(b.pmax, 0.0);
  return b;
}

// The trial grid S_j, j = -10 .. 265, at index j + 10.
constexpr int kTrialLow = -10, kTrialHigh = 265;
// The range covers samples 0 to 255 plus the ten neighbours on each side that the 21-point kernel
// reads. Negative indexes are valid here and mean negative frequencies.
struct Trial {
  Complex s[kTrialHigh - kTrialLow + 1];
  Complex& operator[](int j) { return s[j - kTrialLow]; }
};

void TrialSample(Transfer& H, double hinf, double df, Trial& S, int j) { S[j] = H(j * df) - hinf; }

// Coarsening: while the trial grid is smooth enough against its K21-smoothed
// self, the step doubles and the count halves. Sets *half when it coarsens.
void Coarsen(Transfer& H, double hinf, double* df, int* N, int* half, Trial& S, const double k21[11]) {
  const double tol = Reltol();
  while (*N > 512) {
    // e is the power of the samples and d the power of their distance from the smoothed curve.
    // Coarsening stops once d exceeds a tenth of RELTOL times e, that is, once the grid no longer
    // oversamples the transfer.
    double e = 0, d = 0;
    for (int j = 0; j <= 255; ++j) {
      Complex sm = 0;
      for (int i = -10; i <= 10; ++i) sm += k21[std::abs(i)] * S[j + i];
      e += std::norm(S[j]);
      d += std::norm(sm - S[j]);
    }
    if (d > 0.1 * tol * e) return;
    *half = 1;
    *df *= 2.0;
    *N /= 2;
    // After doubling the step, new sample j is old sample 2j, so these can be moved instead of
    // evaluated. Ascending order matters: S[2j] is read before it is overwritten. The last usable
    // source is S[264], so 133 and up must be evaluated afresh.
    for (int j = 1; j <= 132; ++j) S[j] = S[2 * j];
    // The same move on the negative side, running outwards from -1, with S[-10] as the last
    // source. Samples -10 to -6 have no source in the old range and are evaluated next.
    for (int j = -1; j >= -5; --j) S[j] = S[2 * j];
    for (int j = -10; j <= -6; ++j) TrialSample(H, hinf, *df, S, j);
    for (int j = 133; j <= kTrialHigh; ++j) TrialSample(H, hinf, *df, S, j);
    ImpulseProgress();
  }
}

// The mean of H over [lo, hi] by eleven midpoints, each checked against its
// neighbours' mean and refined where H bends more than the tolerance.
Complex AdaptiveAverage(Transfer& H, double lo, double hi, double eps, int depth = 0) {
  const double e = std::fabs(hi - lo) / 11.0;
  const double m0 = lo + 0.5 * e;
  // An interval of zero width has no sub-intervals to compare, so one evaluation stands for the
  // mean.
  if (e <= 0) return H(m0);
  const double tol = Reltol();
  Complex p = H(m0 - e), c = H(m0), sum = 0;
  for (int k = 0; k <= 10; ++k) {
    const double mk = lo + (k + 0.5) * e;
    const Complex n = H(mk + e);
    const Complex v = 0.5 * (p + n);
    const bool bent = std::fabs(c.real() - v.real()) > tol * std::fabs(v.real()) + eps ||
                      std::fabs(c.imag() - v.imag()) > tol * std::fabs(v.imag()) + eps;
    // The depth bound only guards against a transfer that never smooths out
    // (noise at the rounding level); 11^12 is far below any useful width.
    if (bent && depth < 12) c = AdaptiveAverage(H, mk - 0.5 * e, mk + 0.5 * e, eps, depth + 1);
    sum += c;
    p = c;
    c = n;
  }
  return sum / 11.0;
}

// A sample as the K41-weighted mean of 81 sub-interval means around it;
// means an earlier refined sample computed (a samples back) come from the
// cache.
Complex RefineSample(Transfer& H, int j, int a, double f, double df, const double k41[41], double eps) {
  const double delta = 0.1 * std::fabs(df);
  Complex result = 0;
  for (int i = -40; i <= 40; ++i) {
    const double c = f + i * delta;
    // The slot depends on the absolute position i + 10 j, so an interval keeps its slot as the
    // window slides. At j = 1, i = -40 maps to slot 10, where j = 0 stored i = -30, the same
    // interval.
    const int slot = ((i + 10 * j + 40) % 81 + 81) % 81;
    // Only the last 10 a intervals are new when the previous refined sample lies a steps back.
    // With a = 1 these are i = 31 to 40, which take over slots 0 to 9 from intervals that have
    // left the window; from a = 9 on the whole window is recomputed. A wrong a would mix in means
    // from other frequencies.
    if (j == 0 || i > 40 - 10 * a) {
      gImp.cache[slot] = AdaptiveAverage(H, c - 0.5 * delta, c + 0.5 * delta, eps);
      if (i % 8 == 0) ImpulseProgress();
    }
    result += k41[std::abs(i)] * gImp.cache[slot];
  }
  return result;
}

// In-place inverse transform without the 1/N factor: radix-2 decimation in
// frequency, the output in bit-reversed order (put back in order after).
void FftInverse(std::vector<Complex>& x) {
  const int n = static_cast<int>(x.size());
  for (int len = n; len >= 2; len /= 2) {
    const int halfLen = len / 2;
    for (int i = 0; i < halfLen; ++i) {
      const double angle = 2 * kPi * i / len;
      const Complex w(std::cos(angle), std::sin(angle));
      for (int start = 0; start < n; start += len) {
        const Complex a = x[start + i], b = x[start + i + halfLen];
        x[start + i] = a + b;
        x[start + i + halfLen] = (a - b) * w;
      }
    }
    ImpulseProgress();
  }
  // j follows i as a bit-reversed counter: the inner loop carries from the top bit downwards.
  // Swapping only when i < j exchanges each pair once; swapping every time would undo the work.
  for (int i = 1, j = 0; i < n; ++i) {
    int bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
}

struct Finish {
  int length;
  double delay;
  double percent;
};

// Causality measure, DC-area correction and trimming of the transformed
// samples v (real parts), written into the record's first `length` samples.
Finish ImpulseFinish(ConvRecord* r, const std::vector<Complex>& x, int half, double dc, double dt) {
  const int N = static_cast<int>(x.size());
  std::vector<double> v(N);
  for (int k = 0; k < N; ++k) v[k] = x[k].real();
  // K is the number of samples kept for positive time. On the first grid of ImpulseFromTransfer
  // the period is 4.08 times the final time, so a quarter of it covers 1.02 times the run; after
  // one coarsening the period is 2.04 times the run and half of it is needed.
  const int K = half ? N / 2 : N / 4;
  const int M = K - 3;
  Finish out{0, 0.0, 0.0};
  double ec = 0, en = 0;
  for (int k = 0; k < M; ++k) ec += v[k] * v[k];
  // The transform is periodic, so v[N - k] is the response at time -k dt. Energy found there
  // belongs before t = 0, which a causal response cannot have.
  for (int k = 1; k < M; ++k) en += v[N - k] * v[N - k];
  const double e = ec + en;
  out.percent = e > 0 ? 100.0 * en / e : 0.0;
  if (e > 0 && en / e > 0.001) {
    // Drops negative-time samples from the energy, starting nearest to zero, until at most about
    // 0.1 percent remains. The k reached is the shift that would bring enough of them to positive
    // time: if v[N-1] and v[N-2] hold nearly all of it, the delay is 2 dt. The percentage was
    // taken before this loop changes en.
    for (int k = 1; k < M; ++k) {
      en -= v[N - k] * v[N - k];
      out.delay = k * dt;
      if (en / e < 0.001) break;
    }
  }
  if (half) {
    double s = 0;
    for (int k = 0; k < M; ++k) s += v[k];
    // All N untrimmed samples sum to N times the DC value, so the kept ones are made to reach that
    // sum. If they reach 90 percent, g is 1.11 and they are scaled. At 50 percent g would be 2,
    // outside the 0.75 to 1.25 range, so the missing area is spread evenly instead; a near-zero
    // sum goes the same way.
    const double g = std::fabs(s) < 1e-30 ? 1e30 : N * dc / s;
    if (g >= 0.75 && g <= 1.25) {
      for (int k = 0; k < M; ++k) v[k] *= g;
    } else {
      const double add = (N * dc - s) / M;
      for (int k = 0; k < M; ++k) v[k] += add;
    }
  } else {
    // Here the area found at negative time is folded back evenly over the kept samples, which
    // preserves that part of the DC value when the tail is discarded.
    double t = 0;
    for (int k = 1; k < M; ++k) t += v[N - k];
    for (int k = 0; k < M; ++k) v[k] += t / M;
  }
  // Rounds the K - 3 kept samples up to whole blocks. Blocks beyond that are freed and their
  // pointers set to null; ImpulseAlloc relies on the null to refill them when the record is
  // reused.
  const int L = kConvBlock * ((K - 4) / kConvBlock + 1);
  if (M < kConvBlock) {
    for (int k = std::max(M, 0); k < kConvBlock; ++k) v[k] = 0.0;
  } else {
    for (int b = L / kConvBlock; b < N / kConvBlock && b < r->capacity; ++b) {
      MemFree(r->blocks[b]);
      r->blocks[b] = nullptr;
    }
  }
  r->length = L;
  // The continuous inverse transform is the spectrum sum times df, and df equals 1/(N dt). This
  // one factor therefore supplies both the missing 1/N and the conversion to a response per
  // second.
  const double scale = 1.0 / (dt * N);
  for (int k = 0; k < L; ++k) {
    const double value = k >= L - 3 ? 0.0 : v[k] * scale;
    r->blocks[k / kConvBlock][k % kConvBlock] = static_cast<float>(value);
    r->blocks[k / kConvBlock][kConvBlock + k % kConvBlock] = 0.0f;
  }
  out.length = L;
  return out;
}

// Stays silent unless ImpulseFinish found a delay, which happens only above 0.1 percent of
// non-causal energy. lineAdvice selects the second message: advice on R and G for a line, the
// delay needed for a source.
void NonCausalWarnings(const Finish& f, const char* name, bool lineAdvice) {
  if (!(f.delay > 0)) return;
  char text[400];
  std::snprintf(text, sizeof text, "%g percent of %s impulse response is non-causal.", f.percent, name);
  SendMessageHelpID("IMPULSE", __LINE__, kHelpNonCausal);
  SimError(SE_WARNING, "%s", text);
  SetStatusText(3, kBlankField, 0);
  SetStatusText(3, text, 1);
  SendMessageHelpID("IMPULSE", __LINE__, kHelpNonCausal);
  if (lineAdvice)
    SimError(SE_WARNING, "You might get better results with R and G constant.");
  else
    SimError(SE_WARNING, "It should be delayed by at least %g sec.", f.delay);
}

// A line's name: its last component (after the last '.') begins with T.
bool LineName(const char* name) {
  const char* last = std::strrchr(name, '.');
  const char c = last ? last[1] : name[0];
  return c == 't' || c == 'T';
}

}  // namespace

// Evaluates the transfer on a grid chosen from the run length and the step to resolve, refines it,
// and transforms it. The record may be null or an earlier one; the caller must keep the returned
// pointer.
ConvRecord* ImpulseFromTransfer(ExpRecord* transfer, ConvRecord* record, const char* name) {
  name = name ? name : "";
  ShowComputing(name);
  ImpulseProgress();
  Transfer H;
  H.expr = transfer;
  const double tol = Reltol();
  // The spectrum spacing fixes the time period 1/df. For a 1 us run df is about 245 kHz and the
  // period 4.08 us, which leaves room beyond the run for negative-time parts to show instead of
  // wrapping onto the kept samples.
  double df = 0.25 / (1.02 * FinalTime());
  const double h = ResolvedStep();
  const double hinf = HighFreqLimit(H, 1.0 / (tol * h));
  const Bandwidth bw = BandwidthSearch(H, hinf, df, h);
  int N = bw.n;
  const int nlim = SampleLimit();
  double k21[11];
  SmoothKernel21(k21);
  Trial S;
  for (int j = kTrialLow; j <= kTrialHigh; ++j) TrialSample(H, hinf, df, S, j);
  int half = 0;
  Coarsen(H, hinf, &df, &N, &half, S, k21);
  // Only the count is limited here, not df, so a lower N lengthens dt and leaves the covered time
  // as it is. At 512 samples over 4.08 us, dt is about 8 ns.
  N = std::max(std::min(N, nlim), kMinNumericSamples);
  record = ImpulseAlloc(record, N);
  const double dt = 1.0 / (N * df);
  record->dt = dt;

  std::vector<Complex> X(N);
  for (int j = 0; j <= N / 2; ++j) {
    if (j % 256 == 0) ImpulseProgress();
    X[j] = H(j * df) - hinf;
  }
  // The samples at zero and at N/2 are their own mirror images, so they must be real for the
  // transformed response to be real.
  X[0].imag(0.0);
  X[N / 2].imag(0.0);
  // Taken before refinement and windowing, so ImpulseFinish corrects the area towards the
  // transfer's actual DC value, less the high-frequency limit.
  const double dc = X[0].real();

  double k41[41];
  SmoothKernel41(k41);
  const double eps = tol * std::sqrt(bw.pmax);
  // The sample at index k of the full spectrum: negative and upper indexes
  // by the symmetry the transform will have.
  const auto at = [&X, N](int k) {
    if (k < 0) return std::conj(X[-k]);
    if (k > N / 2) return std::conj(X[N - k]);
    return X[k];
  };
  double largest = 0;
  int a = 1;
  for (int j = 0; j <= N / 2 - 2; ++j) {
    if (j > 0) {
      // Sample 0 is refined in every case; a grid that has been coarsened has already passed the
      // smoothness test, so the rest of the sweep is skipped.
      if (half) break;
      Complex smooth = 0;
      for (int i = -10; i <= 10; ++i) smooth += k21[std::abs(i)] * at(j + i);
      // A sample close to its smoothed value is kept as it is, and a grows so that RefineSample
      // knows how far back its cached window lies. Samples before j may already be refined, so the
      // smoothing sees the updated values.
      if (std::norm(X[j] - smooth) <= tol * largest) {
        ++a;
        largest = std::max(largest, std::norm(X[j]));
        continue;
      }
    }
    // RefineSample averages H itself, so the high-frequency limit has to be subtracted again to
    // match the other samples.
    X[j] = RefineSample(H, j, a, j * df, df, k41, eps) - hinf;
    largest = std::max(largest, std::norm(X[j]));
    a = 1;
  }
  X[0].imag(0.0);
  for (int j = 1; j <= N / 2; ++j) {
    // The window falls from 1 at zero frequency to 0.08 at j = N/2 and softens the ringing caused
    // by cutting off the spectrum. The upper half is then filled with conjugates, so it must come
    // after the window.
    X[j] *= 0.54 + 0.46 * std::cos(2 * kPi * j / N);
    X[N - j] = std::conj(X[j]);
  }
  FftInverse(X);
  const Finish f = ImpulseFinish(record, X, half, dc, dt);
  NonCausalWarnings(f, name, LineName(name));
  // The constant limit is a Dirac part at t = 0, stored as its area divided by dt. It has to be
  // added after ImpulseFinish, which writes sample 0 and rescales the samples without this part.
  record->blocks[0][0] += static_cast<float>(hinf / dt);
  BlankFields();
  return record;
}

// Rows are frequency, gain in decibels and phase in degrees, and count is the number of values,
// three per row. Unlike the expression path, this one splits off no high-frequency limit and
// neither refines nor windows the samples.
ConvRecord* ImpulseFromTable(const double* table, int count, ConvRecord* record, const char* name) {
  name = name ? name : "";
  ShowComputing(name);
  Transfer H;
  H.table = table;
  H.rows = count / 3;
  const int rows = H.rows;
  const double df0 = 0.25 / (1.02 * FinalTime());
  double df = df0;
  int half = 0;
  if (rows >= 2) {
    double r = 1e30;
    for (int k = 0; k + 1 < rows; ++k) {
      double delta = table[3 * (k + 1)] - table[3 * k];
      // The phase change divided by 360 degrees and by the row spacing is a delay in seconds, and
      // its inverse is the frequency span of one full turn. With 720 degrees over 1 kHz the span
      // is 500 Hz, which replaces the 1 kHz spacing.
      const double slope = std::fabs(table[3 * (k + 1) + 2] - table[3 * k + 2]) / (360.0 * delta);
      if (slope > 1e-30 && 1.0 / slope < delta) delta = 1.0 / slope;
      r = std::min(r, delta);
    }
    // The grid follows the table only where the table is at least as fine as the grid the run
    // length asks for; otherwise the default spacing stays.
    if (r <= df0) {
      df = r;
      half = 1;
    }
  }
  const double fLast = rows > 0 ? table[3 * (rows - 1)] : 0.0;
  // The count must reach the last table frequency at index N/2. With df = 1 kHz and a last row at
  // 1 MHz the span is 2000, giving 1024 samples.
  const double span = 2.0 * std::max(df, fLast) / df;
  long long n = 1LL << std::min(Log2Floor(span), 30);
  int N = static_cast<int>(std::max<long long>(n, kMinNumericSamples));
  double k21[11];
  SmoothKernel21(k21);
  Trial S;
  for (int j = kTrialLow; j <= kTrialHigh; ++j) TrialSample(H, 0.0, df, S, j);
  Coarsen(H, 0.0, &df, &N, &half, S, k21);
  N = std::max(std::min(N, SampleLimit()), kMinNumericSamples);
  record = ImpulseAlloc(record, N);
  const double dt = 1.0 / (N * df);
  record->dt = dt;
  std::vector<Complex> X(N);
  // The trial grid left the hint at its last, higher frequency, and the sweep starts again at
  // zero.
  H.hint = kTableNoHint;
  for (int j = 0; j <= N / 2; ++j) X[j] = H(j * df);
  X[0].imag(0.0);
  X[N / 2].imag(0.0);
  const double dc = X[0].real();
  for (int j = 1; j < N / 2; ++j) X[N - j] = std::conj(X[j]);
  FftInverse(X);
  const Finish f = ImpulseFinish(record, X, half, dc, dt);
  NonCausalWarnings(f, name, false);
  BlankFields();
  return record;
}

// Compares encoded forms, not mathematics: two expressions written differently count as unequal
// and are simply computed twice. Numbers are compared by value and other operands by their raw
// bytes. A zero sharing flag or a null record gives 0.
int TransferEqual(const ExpRecord* a, const ExpRecord* b, int sharing) {
  if (!sharing || a == nullptr || b == nullptr) return 0;
  if (a->codeLen != b->codeLen || a->operandCount != b->operandCount) return 0;
  for (int i = 0; i < a->codeLen; ++i)
    if (a->code[i] != b->code[i]) return 0;
  for (int i = 0; i < a->operandCount; ++i) {
    const ExpOperand& x = a->operands[i];
    const ExpOperand& y = b->operands[i];
    if (x.kind != y.kind) return 0;
    if (x.kind == kOperandNumber ? x.num != y.num : std::memcmp(x.raw, y.raw, sizeof x.raw) != 0) return 0;
  }
  return 1;
}

// --- the whole circuit ---------------------------------------------------------------
int ImpulseSharingAllowed() {
  const auto varies = [](const SweepRec& s) {
    return s.type != 0 && (s.varKind == kSweepTemperature || s.varKind == kSweepGlobalParam);
  };
  const DcRecord& dc = gAnalyses.dc;
  if (dc.set)
    for (int i = 0; i < dc.sweeps && i < 2; ++i)
      if (varies(dc.sweep[i])) return 0;
  if (gAnalyses.step.set && varies(gAnalyses.step.sweep)) return 0;
  return 1;
}

namespace {

bool FrequencyTransfer(std::int32_t form) { return (form & (kSrcLaplace | kSrcChebyshev)) != 0; }
bool FrequencyTable(std::int32_t form) { return (form & kSrcFreq) != 0; }

ExpRecord* TransferOf(DeviceRec* d, int letter) {
  return letter == 'E' ? reinterpret_cast<VcvsRec*>(d)->transfer : reinterpret_cast<VccsRec*>(d)->transfer;
}

// An earlier frequency-domain source in `letter`'s list (before `stop`, the
// whole list when stop is null) whose response `d` may copy.
DeviceRec* SharedSource(DeviceRec* d, int letter, int listLetter, DeviceRec* stop, int sharing) {
  const std::int32_t form = CtrlSrcForm(d, letter);
  for (DeviceRec* o = GetHeads(listLetter); o != nullptr && o != stop; o = o->link) {
    if (CtlSourceResponse(o, listLetter) == nullptr) continue;
    const std::int32_t oform = CtrlSrcForm(o, listLetter);
    if (FrequencyTransfer(form) && FrequencyTransfer(oform)) {
      if (TransferEqual(TransferOf(d, letter), TransferOf(o, listLetter), sharing)) return o;
    } else if (FrequencyTable(form) && FrequencyTable(oform)) {
      const int n = CtrlSrcCoefCount(d, letter);
      if (n == CtrlSrcCoefCount(o, listLetter) && n > 0 &&
          std::memcmp(CtrlSrcCoefficients(d), CtrlSrcCoefficients(o), sizeof(double) * static_cast<std::size_t>(n)) == 0)
        return o;
    }
  }
  return nullptr;
}

void SourceResponses(int letter, int sharing, bool tran) {
  for (DeviceRec* d = GetHeads(letter); d != nullptr; d = d->link) {
    const std::int32_t form = CtrlSrcForm(d, letter);
    double gain;
    if (FrequencyTransfer(form)) {
      ImpulseResponsesPresent = 1;
      ExpRecord* t = TransferOf(d, letter);
      double re = 0, im = 0;
      if (t != nullptr) EvalFreqExp(t->codeLen, t->code, 0.0, t->operands, &re, &im);
      gain = re;
    } else if (FrequencyTable(form)) {
      const double* table = CtrlSrcCoefficients(d);
      // Only the first row's gain is used, converted from decibels: 20 dB gives 10. A missing or
      // shorter table gives a gain of 0.
      gain = table != nullptr && CtrlSrcCoefCount(d, letter) >= 3 ? std::pow(10.0, table[1] / 20.0) : 0.0;
    } else {
      continue;
    }
    CtlSourceSetDcGain(d, letter, gain);
    // The DC gain is set for every frequency-domain source, while the costly response is computed
    // only when a transient was requested.
    if (!tran) continue;
    DeviceRec* match = SharedSource(d, letter, letter, d, sharing);
    int matchLetter = letter;
    // G sources may also copy from the whole E list, which works because ImpulseComputeAll
    // finishes the E sources first.
    if (match == nullptr && letter == 'G') {
      match = SharedSource(d, letter, 'E', nullptr, sharing);
      matchLetter = 'E';
    }
    ConvRecord* own = CtlSourceResponse(d, letter);
    if (match != nullptr) {
      own = ImpulseCopy(own, CtlSourceResponse(match, matchLetter));
    } else if (FrequencyTransfer(form)) {
      own = ImpulseFromTransfer(TransferOf(d, letter), own, d->name);
    } else {
      own = ImpulseFromTable(CtrlSrcCoefficients(d), CtrlSrcCoefCount(d, letter), own, d->name);
    }
    CtlSourceSetResponse(d, letter, own);
    ConvRegister(own, gain);
  }
}

// A TRN model cell: the value (widened), the expression.
const ModelCell* TrnCell(const ModelRec* m, const char* name) {
  if (m == nullptr || m->type == nullptr) return nullptr;
  const int i = ModelParamIndex(m->type, name);
  if (i < 0) return nullptr;
  const int cell = m->type->params[i].cell;
  return cell >= 0 && cell < m->cellCount ? &m->cells[cell] : nullptr;
}

// For the listed parameters the model's cell overwrites the line's, expression included.
// Expressions are shared by reference count: the old one is released and the new one gains a
// reference. LEN is taken only when the line has neither a value nor an expression for it.
void CopyFromModel(TLineRec* t) {
  if (t->head.model == nullptr) return;
  const ModelRec* m = ModelFind('T', STEntryName(t->head.model));
  if (m == nullptr) return;
  struct Pair {
    const char* name;
    int cell;
  };
  static const Pair kCopied[] = {{"Z0", kTlZ0}, {"TD", kTlTD}, {"F", kTlF}, {"NL", kTlNL},
                                 {"R", kTlR},   {"L", kTlL},   {"G", kTlG}, {"C", kTlC}};
  for (const Pair& p : kCopied) {
    const ModelCell* c = TrnCell(m, p.name);
    if (c == nullptr) continue;
    ParamValue& v = t->cell[p.cell];
    v.expr = ExpRelease(v.expr);
    v.value = c->value;
    if (c->expr != nullptr) v.expr = ExpAddRef(c->expr);
    // A model leaves a value it does not give at -1; for the loss terms that
    // would be a negative resistance or conductance: R and G not given are 0.
    if ((p.cell == kTlR || p.cell == kTlG) && c->expr == nullptr && c->value < 0) v.value = 0.0;
  }
  ParamValue& len = t->cell[kTlLen];
  if (len.value < 0 && len.expr == nullptr) {
    if (const ModelCell* c = TrnCell(m, "LEN")) {
      len.value = c->value;
      if (c->expr != nullptr) len.expr = ExpAddRef(c->expr);
    }
  }
}

double RealAtZero(const ExpRecord* e) {
  if (e == nullptr) return 0.0;
  double re = 0, im = 0;
  EvalFreqExp(e->codeLen, e->code, 0.0, e->operands, &re, &im);
  return re;
}

// Gives the line's response set, creating it on first use. The set is listed in gImp.lines, which
// ImpulseReleaseAll frees, so it must not be freed through the line without also being removed
// from that list, as ImpulseFreeAll does.
LineResponses* ResponsesOf(TLineRec* t) {
  auto* r = static_cast<LineResponses*>(t->response);
  if (r == nullptr) {
    r = static_cast<LineResponses*>(MemAlloc(sizeof(LineResponses)));
    gImp.lines.push_back(r);
    t->response = r;
  }
  return r;
}

// The passes run over the whole list one after another because each builds on the one before:
// classification needs the model values, decoupling can turn coupled lines into further lines, and
// the lossy set-up must come before the transfers are read.
void LineSteps(int sharing, bool tran) {
  // 1. Model values, classification.
  for (DeviceRec* d = GetHeads('T'); d != nullptr; d = d->link) CopyFromModel(reinterpret_cast<TLineRec*>(d));
  for (DeviceRec* d = GetHeads('T'); d != nullptr; d = d->link) TLineClassify(reinterpret_cast<TLineRec*>(d));
  // 2. Coupled lines become modal lines.
  if (GetHeads('T') != nullptr) CoupledLinesDecouple();
  // 3. The lossy set-up of every RLGC line.
  for (DeviceRec* d = GetHeads('T'); d != nullptr; d = d->link) {
    auto* t = reinterpret_cast<TLineRec*>(d);
    if (t->kind != kTlKindRLGC) continue;
    t->mode = kTlModeLossy;
    TLineLossySetup(t);
    ImpulseResponsesPresent = 1;
  }
  // The lossy set-up lowers the reader's ceiling; the run's record follows.
  gTran->stepCeiling = StepCeiling();
  // 4. DC values and port-1 responses.
  for (DeviceRec* d = GetHeads('T'); d != nullptr; d = d->link) {
    auto* t = reinterpret_cast<TLineRec*>(d);
    if (t->mode != kTlModeLossy) continue;
    LineResponses* r = ResponsesOf(t);
    r->dc[0] = RealAtZero(t->reflection);
    r->dc[1] = RealAtZero(t->through);
    r->dc[2] = RealAtZero(t->combined);
    if (!tran) continue;
    const double td = t->cell[kTlTD].value;
    const char* name = d->name ? d->name : "";
    // A wave that needs longer than the run to cross the line cannot arrive in time, so the line
    // gets zero responses instead of a computation on a grid that would not reach the delay.
    if (FinalTime() < td) {
      SendMessageHelpID("IMPULSE", __LINE__, kHelpLineDelay);
      SimError(SE_WARNING, "%s delay of %g sec is longer than simulation.", name, td);
      for (int k = 0; k < 3; ++k) r->rec[k] = ImpulseZero(r->rec[k]);
      continue;
    }
    LineResponses* match = nullptr;
    for (DeviceRec* o = GetHeads('T'); o != nullptr && o != d && match == nullptr; o = o->link) {
      auto* u = reinterpret_cast<TLineRec*>(o);
      auto* ur = static_cast<LineResponses*>(u->response);
      // Skips lines whose responses do not exist yet. A match requires all three transfers to be
      // equal, since the three records are copied as a set.
      if (u->mode != kTlModeLossy || ur == nullptr || ur->rec[0] == nullptr) continue;
      if (TransferEqual(t->reflection, u->reflection, sharing) && TransferEqual(t->through, u->through, sharing) &&
          TransferEqual(t->combined, u->combined, sharing))
        match = ur;
    }
    if (match != nullptr) {
      for (int k = 0; k < 3; ++k) r->rec[k] = ImpulseCopy(r->rec[k], match->rec[k]);
    } else if (ExpUsesLaplace(t->cell[kTlAttRate].expr) == kExpFlagsLaplace) {
      r->rec[0] = ImpulseFromTransfer(t->reflection, r->rec[0], name);
      r->rec[1] = ImpulseFromTransfer(t->through, r->rec[1], name);
      r->rec[2] = ImpulseFromTransfer(t->combined, r->rec[2], name);
    } else {
      LineImpulseAnalytic(t, r->rec);
    }
  }
  // 5. Port 2 copies; the convolutions are registered.
  if (!tran) return;
  for (DeviceRec* d = GetHeads('T'); d != nullptr; d = d->link) {
    auto* t = reinterpret_cast<TLineRec*>(d);
    if (t->mode != kTlModeLossy || t->response == nullptr) continue;
    ImpulseResponsesPresent = 1;
    LineResponses* r = ResponsesOf(t);
    // Records 0 to 2 serve port 1 and 3 to 5 port 2. Port 2 gets copies, so each of the six
    // registered convolutions has its own record; the DC values are shared, and record 4, for
    // instance, uses dc[1].
    for (int k = 0; k < 3; ++k) r->rec[k + 3] = ImpulseCopy(r->rec[k + 3], r->rec[k]);
    for (int k = 0; k < 6; ++k) ConvRegister(r->rec[k], r->dc[k % 3]);
  }
}

}  // namespace

// Only ever lowers *tmax, to ten samples of the finest response among the E and G sources. A
// response step of 8 ns limits it to 80 ns. Sources without a response are skipped, so this has an
// effect only after ImpulseComputeAll.
void LowerStepCeilingForResponses(double* tmax) {
  for (int letter : {'E', 'G'})
    for (DeviceRec* d = GetHeads(letter); d != nullptr; d = d->link) {
      const ConvRecord* r = CtlSourceResponse(d, letter);
      if (r != nullptr && (CtrlSrcForm(d, letter) & (kSrcLaplace | kSrcFreq | kSrcChebyshev)) != 0)
        *tmax = std::min(*tmax, 10.0 * r->dt);
    }
}

void ImpulseComputeAll() {
  ImpulseResponsesPresent = 0;
  // Cleared before anything is computed, because recomputation may free or replace the records
  // registered last time, and each record is registered again below.
  ConvListClear();
  const int sharing = ImpulseSharingAllowed();
  const bool tran = TransientRequested();
  LineSteps(sharing, tran);
  SourceResponses('E', sharing, tran);
  SourceResponses('G', sharing, tran);
}

void ImpulseFreeAll() {
  for (int letter : {'E', 'G'})
    for (DeviceRec* d = GetHeads(letter); d != nullptr; d = d->link) {
      if (!FrequencyTransfer(CtrlSrcForm(d, letter))) continue;
      ImpulseFree(CtlSourceResponse(d, letter));
      CtlSourceSetResponse(d, letter, nullptr);
    }
  for (DeviceRec* d = GetHeads('T'); d != nullptr; d = d->link) {
    auto* t = reinterpret_cast<TLineRec*>(d);
    auto* r = static_cast<LineResponses*>(t->response);
    if (r == nullptr) continue;
    for (ConvRecord* c : r->rec) ImpulseFree(c);
    auto& v = gImp.lines;
    // The set is taken off the ownership list before it is freed, and the line's pointer is reset,
    // so that neither ImpulseReleaseAll nor a later ResponsesOf uses it again.
    v.erase(std::remove(v.begin(), v.end(), r), v.end());
    MemFree(r);
    t->response = nullptr;
  }
  ConvListClear();
}

// Works from the ownership lists alone and does not read the devices, so it can run when they are
// already gone. The record loop ends because ImpulseFree removes each record from the list it is
// taken from.
void ImpulseReleaseAll() {
  ConvListClear();
  while (!gImp.records.empty()) ImpulseFree(gImp.records.back());
  for (LineResponses* r : gImp.lines) MemFree(r);
  gImp.lines.clear();
  ImpulseResponsesPresent = 0;
}
