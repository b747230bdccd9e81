// Convolution history of impulse-response devices.
//
// An E or G source given by a LAPLACE transfer function or a FREQ table, and
// each of the six responses of a lossy line, is simulated in the time domain
// by convolving its input with a sampled impulse response. A ConvRecord
// keeps the response and, on the uniform grid of its sample step, the
// integrals of the input over the past grid intervals. At a new time point
// the convolution is a constant part plus a coefficient times the present
// input, which the device load stamps as a linear companion model.
//
// The transient driver resets the histories at its start (ConvInit) and adds
// every accepted point (ConvUpdateAll); the device loads write `input` and
// call ConvEvaluate. The TABLE form of E and G sources is evaluated here as
// well (TableSourceEval).
#pragma once

#include <cstdint>

struct ExpRecord;

// Samples per block of the response and of the history ring.
inline constexpr int kConvBlock = 256;

// One sampled response with its input history. Response sample R[k] is
// float k mod 256 of block k div 256; history entry H[j] lies at the same
// place in the block's second half. H[j mod N] holds the integral of the
// input over grid interval j; the present interval holds the integral from
// its start up to the last accepted point.
//
// A record is one allocation: this header, then room for `capacity` block
// pointers (`blocks` points there), each block 512 floats. Records are made,
// copied and freed by the impulse-response module (devices/impulse_response.h:
// ImpulseAlloc, ImpulseCopy, ImpulseFree); a record is never copied by value.
struct ConvRecord {
  std::int32_t length;   // N samples of the response and of the ring; a multiple of 256
  double dt;             // s: sample step of the response
  double intervalStart;  // s: start of the present (partial) history interval
  double constPart;      // last evaluation: the part independent of the present input
  double inputCoef;      // last evaluation: the coefficient of the present input (s times R)
  double prevInput;      // input at the last accepted point
  double prevTime;       // s: time of the last accepted point
  double input;          // present input: the controlling quantity minus baseInput
  std::int32_t count;    // index of the present history interval (no wrap; ring position count mod N)
  std::int32_t capacity; // block pointers the record has room for (>= length / 256)
  double baseOutput;     // dcGain times baseInput, set at reset
  double baseInput;      // the controlling quantity at the bias point, set at reset
  float** blocks;        // capacity pointers (null: block not allocated); the first N/256 are in use
};

// Response sample k (0 .. N-1) and history entry of interval j (any j,
// taken mod N): read and written through the blocks.
float ConvResponse(const ConvRecord* record, int k);
void ConvSetResponse(ConvRecord* record, int k, double value);
float ConvHistory(const ConvRecord* record, int j);

// Every record that ConvInit and ConvUpdateAll serve, with the DC gain its
// reset uses. The devices that own impulse responses register their records
// when the responses are computed (ImpulseComputeAll); the list is emptied by
// ConvListClear (ImpulseFreeAll, ImpulseReleaseAll).
void ConvRegister(ConvRecord* record, double dcGain);
void ConvListClear();
int ConvListCount();

// ConvReset on every registered record with its DC gain.
void ConvInit();
// Clears the history; baseInput = input (the device stored its bias-point
// input there); baseOutput = dcGain * baseInput; intervalStart, input,
// prevInput, prevTime, count and constPart = 0; inputCoef = R[0] * dt.
void ConvReset(ConvRecord* record, double dcGain);
// ConvUpdate on every registered record (after an accepted point).
void ConvUpdateAll();
// Adds the input of the last step, modelled as linear from (prevTime,
// prevInput) to (TIME, input), to the history.
void ConvUpdate(ConvRecord* record);
// Computes constPart and inputCoef at TIME; the device output is then
// baseOutput + constPart + inputCoef * input. Returns 0.
int ConvEvaluate(ConvRecord* record);

// An E or G source of the TABLE form: evaluates the input expression with
// its partial derivatives over the n controlling values, looks the input up
// in the (input, output) pairs of the table (entryCount pairs, inputs
// ascending; held constant past the ends) starting from the remembered
// segment *segment (kTableNoHint of reader/expression_evaluator.h for none; updated),
// multiplies every partial derivative by the table slope there and returns
// the table output.
double TableSourceEval(const double* table, int entryCount, ExpRecord* expr, int n, double* values,
                       double* partials, int* segment);
