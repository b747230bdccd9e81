// Controlled sources E, F, G and H.
//
// Every E (voltage-controlled voltage source), F (current-controlled current
// source), G (voltage-controlled current source) and H (current-controlled
// voltage source) is linearised around its present controlling values in
// each Newton iteration by CtlSourceLoad, which writes the Newton stamps into
// the device's private cells. The function of the inputs is a single gain, a
// polynomial (POLY) and, for E and G, an expression (VALUE) or a table
// (TABLE) or a frequency-domain transfer (LAPLACE, FREQ, CHEBYSHEV) of an
// expression: its DC gain in bias points, the convolution with its impulse
// response in the transient (devices/impulse_response.h, devices/convolution_history.h), its complex
// transfer value in AC.
//
// The working fields (input rings, partial derivatives, cell pointers) live
// in a side block on the record list kLinWorkListCode, found through the
// record's first `work3` word, made by the reservation pass.
#pragma once

#include "simulator/devices/device_kind.h"

struct ConvRecord;
struct DeviceRec;

// The row operations of letter L = 'E', 'F', 'G' or 'H' (devices/device_kind.h).
// First pass: E's output branch and its incidence, then the output entries
// of F and G; second pass: H's output branch and its incidence, then the
// entries to every controlling node pair or branch. The cells, the load
// (CtlSourceLoad) and the AC load (CtlSourceAcLoad) of the letter.
template <int L>
int CtlSourceReserve(DeviceRec* device);
template <int L>
int CtlSourceReserve2(DeviceRec* device);
template <int L>
int CtlSourceFetchCells(DeviceRec* device);
template <int L>
int CtlSourceLoadRow(DeviceRec* device, int analysisType, int iterMode, int fullLoad, double kelvin);
template <int L>
void CtlSourceAcLoadRow(DeviceRec* device, double omega);
// The output branch of E or H runs from its n+ to its n-.
template <int L>
void CtlSourceBranchTerminals(DeviceRec* device, int port, long* plus, long* minus);
// Its output current from N+ through it to N- (A): E and H the solution's
// branch current; F and G their function of the present controlling values
// times the scale. At omega (E and H only; F and G have none) the AC
// solution's branch current.
template <int L>
double CtlSourceCurrent(const DeviceRec* device);
template <int L>
void CtlSourceAcCurrent(const DeviceRec* device, double omega, double out[2]);

// The working fields of a frequency-domain E or G (letter 'E' or 'G') that
// the impulse-response module writes before the matrix is set up: the
// response record (owned by the impulse module; null without a transient)
// and the DC gain. They sit in the record's `work1` words.
ConvRecord* CtlSourceResponse(DeviceRec* device, int letter);
void CtlSourceSetResponse(DeviceRec* device, int letter, ConvRecord* record);
double CtlSourceDcGain(DeviceRec* device, int letter);
void CtlSourceSetDcGain(DeviceRec* device, int letter, double gain);

// One iteration's load of an E, F, G or H (letter upper case). Returns the
// number of reasons found for not having converged (0 when converged).
int CtlSourceLoad(DeviceRec* device, int letter, int analysisType, int iterMode, int fullLoad);

// The small-signal stamps at the bias point (gains as last linearised).
void CtlSourceAcLoad(DeviceRec* device, int letter, double omega);

// What CtlValue decides for one input.
struct CtlInputValue {
  double value;      // the value to use
  int withinTol;     // |x - r0| within the input's tolerance
  int notConverged;  // the input counts as not converged
};
// x the input's new value; ring the input's four stored values (indexed by
// CurStateSlot); voltageInput selects VNTOL (else ABSTOL) for the tolerance.
CtlInputValue CtlValue(int iterMode, double x, const double ring[4], int voltageInput);

// The polynomial of the POLY coefficient order (p0, degree 1 terms, degree 2
// terms x1^2, x1x2, ..., xn^2, degree 3 ... in lexicographic order of
// non-decreasing index tuples) at x[0..n): its value, and d value / d x_i in
// derivs[0..n). count coefficients; the last degree may be incomplete.
double PolyEval(const double* x, int n, const double* coefs, int count, double* derivs);
// Adds the terms of one degree (>= 1) to *value and derivs, taking
// coefficients from coefs[0..available); returns the coefficients used.
int PolyTerms(const double* x, int n, int degree, const double* coefs, int available, double* value,
              double* derivs);

// Piecewise-linear lookup in (x, y) pairs (count pairs, x increasing),
// constant beyond the ends. Gives y, the slope in *slope and the segment
// (0..count) in *segment.
double TableLookup(const double* pairs, int count, double u, double* slope, int* segment);

// The kind's tables of the operating-point report (its row's opInfo,
// output/operating_point_report.h); nothing when it has no devices.
void OpInfoControlledE();
void OpInfoControlledF();
void OpInfoControlledG();
void OpInfoControlledH();

// The kind's table of the listing's element summary (its row's
// elementSummary, output/circuit_listing.h); nothing when it has no devices
// but those made for a transmission line.
template <int L>
void CtlSourceSummary();

// Its output nodes in the listing's element node table (its row's
// listedNodes); none for an E or G made for a transmission line.
template <int L>
int CtlSourceListedNodes(DeviceRec* device, long out[kDeviceListedNodesMax]);
// E and G (their rows' terminalNode): the output nodes as terminals 1 and
// 2, the first controlling node pair of a linear or POLY source as 3 and 4
// (0 for a source controlled otherwise).
template <int L>
long CtlSourceTerminalNode(DeviceRec* device, int terminal);
// E and G (their rows' partOfLine): 1 for a source a transmission line made.
template <int L>
int CtlSourcePartOfLine(const DeviceRec* device);
