// Impulse responses of lossy lines and frequency-domain sources (module
// IMPULSE).
//
// Every frequency-domain element is simulated in the transient by
// convolving its input with a sampled impulse response (devices/convolution_history.h):
//   * an E or G source of the LAPLACE, CHEBYSHEV or FREQ form: one response,
//     held by the source (ctlsrc.h, CtlSourceResponse);
//   * a transmission line of the convolution kind (TLineRec::mode ==
//     kTlModeLossy after the set-up): six responses, a LineResponses hung on
//     TLineRec::response.
// The module also gives every frequency-domain source its DC gain and every
// convolution line its three DC values, which the bias point uses whether or
// not a transient follows.
//
// Order within a job: ImpulseComputeAll runs ONCE at the end of the circuit
// checks (CheckAllModels(1), after the device set-up that gives the lines
// their internal nodes, before the element summary), and so before the matrix
// is set up (SetupMatrix -> ReserveAll). It reads the transient settings from
// the reader's TRAN record (gAnalyses.tran), and writes a lowered step
// ceiling there and into the TranCtx (TranCtxTakeRequest copies it). So
// when a device's reserve runs, every line is classified (TLineRec::kind
// and ::mode final, the lossy set-up done, coupled lines decoupled) and the
// responses exist. During sweeps of the temperature or of a global parameter
// the sweep stepping calls ImpulseFreeAll and then ImpulseComputeAll again
// (records of lines and LAPLACE/CHEBYSHEV sources are then new ones: read
// TLineRec::response afresh, do not keep the record pointers).
//
// Who writes ConvRecord::input: the T-line load for the six records of a
// line (port 1: rec[0..2], port 2: rec[3..5]); the controlled-source load
// (ctlsrc.cpp) for a source's record. Both write, at the bias point, the
// controlling quantity itself (ConvInit takes it as baseInput) and, at
// transient time points, the quantity minus baseInput. ImpulseComputeAll
// registers every record with ConvRegister (convhist.h) with the DC value the
// convolution's reset uses: a source's DC gain; a line's rec[k] and rec[k+3]
// with dc[k].
//
// Step ceiling: LowerStepCeilingForResponses gives the transient the E and
// G part (10 times the response's dt).
//
// Memory: every record comes from ImpulseAlloc (MemAlloc, one header with
// room for the block pointers, then one block per 256 samples) and is owned
// here: ImpulseReleaseAll (AnalogFree, every end of a job) frees all records
// still alive without touching device records. A test that checks a circuit
// (CheckCircuit) without running its analyses calls ImpulseReleaseAll (or
// AnalogFree) before its leak check.
#pragma once

#include <cstdint>

#include "simulator/devices/convolution_history.h"

struct DeviceRec;
struct ExpRecord;
struct TLineRec;

// The responses of one convolution line, on TLineRec::response. rec[0..2]:
// port 1's H_Y (admittance), H_P (propagation), H_YP (admittance and
// propagation); rec[3..5]: the same three for port 2 (each port keeps its own
// history). dc: the real parts of H_Y, H_P and H_YP at f = 0. The records
// are null when no transient analysis was requested (the dc values are
// still set).
struct LineResponses {
  ConvRecord* rec[6];
  double dc[3];
};

// 1 when some LAPLACE or CHEBYSHEV source or some RLGC line exists (FREQ
// sources alone do not set it: their tables never change between sweep
// steps). Cleared at the start of ImpulseComputeAll.
extern int ImpulseResponsesPresent;

// DC gains, line classification and set-up, and (with a transient request)
// all responses. Runs after TranCtxTakeRequest and before ReserveAll.
void ImpulseComputeAll();
// Frees the responses of every LAPLACE and CHEBYSHEV source and of every
// convolution line (pointers cleared, LineResponses freed); FREQ records stay
// for reuse. Empties the convolution list (ConvListClear).
void ImpulseFreeAll();
// End of the job: frees every record (FREQ included) and LineResponses still
// alive, empties the convolution list. Touches no device record.
void ImpulseReleaseAll();
// 1 unless the .DC or the .STEP sweep varies the temperature or a global
// parameter (then equal transfer functions are not shared).
int ImpulseSharingAllowed();

// --- records ---------------------------------------------------------------------
// A record for n samples (n a multiple of 256). A record whose capacity
// holds n/256 blocks is reused (length = n; dt and samples untouched; any of
// the first n/256 blocks freed earlier is allocated again, zeroed); a smaller
// one is freed and replaced; null gives a new zeroed record of capacity
// n/256. Out of memory: "Not enough memory for impulse response. Try
// increasing RELTOL." aborts the run.
ConvRecord* ImpulseAlloc(ConvRecord* record, int n);
// ImpulseAlloc(destination, source length), then dt and all blocks (both
// halves) copied.
ConvRecord* ImpulseCopy(ConvRecord* destination, const ConvRecord* source);
// ImpulseAlloc(record, 256), dt = 1 s, the first block zeroed.
ConvRecord* ImpulseZero(ConvRecord* record);
// Frees every allocated block and the record; null is ignored.
void ImpulseFree(ConvRecord* record);

// --- lines -----------------------------------------------------------------------
// The port-1 responses H_Y, H_P, H_YP of a line with frequency-independent R,
// L, G, C in closed form into out[0..2] (allocated or reused); lowers
// TranCtx::stepCeiling to 50 RELTOL TD.
void LineImpulseAnalytic(TLineRec* line, ConvRecord* out[3]);
// The sample count of LineImpulseAnalytic for finalTime / step = n: the power
// of two above 1.004 n, within 256 .. 65536.
int LineSampleCount(long n);
// I0(x) e^a and I1(x) e^a (Abramowitz and Stegun 9.8.1 - 9.8.4).
double BesselI0Scaled(double x, double a);
double BesselI1Scaled(double x, double a);

// --- numerical responses -----------------------------------------------------------
// The response of a transfer function known by its encoded expression in s
// (LAPLACE, CHEBYSHEV, a frequency-dependent line); `name` for the status
// line and the non-causality warnings. Returns the (new or reused) record.
ConvRecord* ImpulseFromTransfer(ExpRecord* transfer, ConvRecord* record, const char* name);
// The response of a FREQ table of `count` values (rows of f Hz, dB, degrees).
ConvRecord* ImpulseFromTable(const double* table, int count, ConvRecord* record, const char* name);
// Equal when sharing is allowed and both encodings have the same code and
// the same constants.
int TransferEqual(const ExpRecord* a, const ExpRecord* b, int sharing);

// The normalised smoothing kernels of the sampling: 21 taps (w[0..10],
// symmetric) and 81 taps (w[0..40]); each sums to 1 over both sides.
void SmoothKernel21(double w[11]);
void SmoothKernel41(double w[41]);

// User-abort poll and the progress spinner of status field 2.
void ImpulseProgress();

// The transient's step ceiling: lowered to 10 response steps of every E and
// G source of the Laplace, FREQ or Chebyshev form.
void LowerStepCeilingForResponses(double* tmax);
