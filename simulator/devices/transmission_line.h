// Transmission lines T in the analyses: the delay history of the line waves
// and the line's load (bias points, transient, AC).
//
// Each port is a conductance 1/Z0 from its positive node to an internal node
// and a voltage source from the internal node to its negative node whose
// branch current is an unknown. In bias points the two sources tie the
// ports together (a DC connection through R*LEN for a lossy line); in the
// transient each source is the wave that left the other port TD earlier,
// interpolated in the line's history of accepted points and attenuated by
// the line's loss factor; in AC it is the other port's wave times the
// line's propagation factor.
//
// Line kinds (TLineRec::mode after the line set-up): 0 ideal; 1 lossy
// without convolution (a nearly lossless or distortionless line: the ideal
// line with its loss factor); 2 lossy with convolution: three convolution
// currents per port from the impulse responses of the line (impulse.h)
// are added at each port.
//
// A line of a coupled group (tcouple.h) is loaded as its modal line: its
// ports' positive nodes are then two internal nodes, each behind the
// auxiliary E source that stands in series with the physical port.
#pragma once

#include "simulator/devices/device_kind.h"

#include <cstdint>

#include "simulator/reader/transmission_line_lines.h"

struct ConvRecord;
struct ModelRec;

// One accepted point of a line: time and the two outgoing waves.
struct LineHistEntry {
  double time;
  double y;  // wave of port 2: loss * (Z0 * I2 + V2)
  double z;  // wave of port 1: loss * (Z0 * I1 + V1)
};

// A line's history buffer: a block on the side-block list, newest entry first.
struct LineHistBlock {
  void* link;  // list link (first word of every list block)
  std::int32_t count;
  std::int32_t pad;
  LineHistEntry entry[1];  // count entries
};

struct TLineDevice {
  TLineRec line;
  // Unknowns: port 1 P1 N1 I1 br1, port 2 P2 N2 I2 br2.
  std::int32_t p1, n1, i1, br1, p2, n2, i2, br2;
  std::int32_t spare[2];  // the set-up's other two internal nodes (held by the auxiliary E sources)
  double z0;
  double td;
  double loss;           // factor applied to the waves (1 for an ideal line)
  double wave2;          // delayed wave of port 2 (read by port 1)
  double wave1;          // delayed wave of port 1 (read by port 2)
  LineHistBlock* hist;   // null until the first transient
  // Cells: conductances of both ports.
  double* cP1P1; double* cP1I1; double* cI1P1; double* cI1I1;
  double* cP2P2; double* cP2I2; double* cI2P2; double* cI2I2;
  // Branch incidences.
  double* cI1B1; double* cN1B1; double* cB1I1; double* cB1N1;
  double* cI2B2; double* cN2B2; double* cB2I2; double* cB2N2;
  // The coupling of the two ports (DC connection, AC delay).
  double* cB1P2; double* cB1N2; double* cB2P1; double* cB2N1; double* cB1B2; double* cB2B1;
  double* rhsB1; double* rhsB2;
  // --- lossy lines ---
  double rdc;            // DC resistance R * LEN (0 for an ideal line)
  double k;              // source-stepping factor (1 at full supplies)
  double gx;             // source-stepping conductance (GMIN at full supplies)
  double evalTime;       // TIME of the last convolution evaluation
  std::int32_t evaluated;  // 1 once evalTime holds a transient time
  std::int32_t kindPad;
  // Six convolution terms (port 1: H_Y V1, H_P I2, H_YP V2; port 2: H_Y V2,
  // H_P I1, H_YP V1): stored inputs (by CurStateSlot) and last outputs.
  double termRing[6][4];
  double termOut[6];
  // Cells of the convolution stamps (kind 2).
  double* cP1N1; double* cP1P2; double* cP1N2; double* cP1B2;
  double* cI1N1; double* cI1P2; double* cI1N2; double* cI1B2;
  double* cP2N2; double* cP2P1; double* cP2N1; double* cP2B1;
  double* cI2N2; double* cI2P1; double* cI2N1; double* cI2B1;
  double* rhsP1; double* rhsI1; double* rhsP2; double* rhsI2;
  // AC of lossy lines: each source also follows its own port's voltage.
  double* cB1P1; double* cB2P2;
};

// The line's kind as its load uses it (0, 1 or 2).
int TlineKind(const TLineDevice* d);

// One convolution term: the input value for iterMode from `input` and its
// stored values `ring`; out = x * u; the record's input (the quantity itself
// at a bias point, its deviation from the record's base at a transient
// point); in the transient out = the convolution's output and the
// coefficient its inputCoef, otherwise out = x * u * dcValue and the
// coefficient dcValue. *lastOut is the term's previous output and is
// replaced. Returns the number of reasons for not having converged (0-2);
// *coef is x times the coefficient, *u the input used.
int ConvTerm(int analysisType, int iterMode, double input, double x, ConvRecord* record, double ring[4],
             double dcValue, bool evaluate, double* lastOut, double* out, double* coef, double* u);
// The convolution part of a kind-2 line: six terms and, at transient points,
// their stamps. Returns the terms not converged.
int LossyLineLoad(DeviceRec* device, int analysisType, int iterMode);

// --- delay history ------------------------------------------------------------------
// Start of every transient: a buffer of at least 10 entries per line, entry 0
// the present waves at TIME, every older entry DELTA further back with the
// same waves.
void LineHistoryInit();
// After every accepted point: the buffer keeps three entries older than
// TIME - TD (growing by 10), entries move one place older, entry 0 is the
// accepted point. A corner of a wave at the entry before it becomes a
// breakpoint TD later (LineNextBreakpoint).
void LineHistoryPush();
// min(final time, TD/2 of every line).
double IdealLineBound();
// The earliest time after `after` at which a corner of a line's wave
// arrives at the other port (a breakpoint for the transient: corners are
// found in the accepted history and kept from LineHistoryInit on), or
// kNoLineCorner when none is pending. Earlier corners are dropped.
constexpr double kNoLineCorner = 1e300;
double LineNextBreakpoint(double after);
// Sets each line's two delayed waves at TIME - TD (lines with TIME < TD keep
// theirs).
void LineDelayInterpolate();
// Quadratic interpolation of the waves at td in a history (count entries,
// newest first); *y and *z.
void LineHistInterpolate(const LineHistEntry* e, int count, double td, double* y, double* z);

// --- load ---------------------------------------------------------------------------
// The line's load: the convolution terms not converged (0 for kinds 0 and 1).
int TlineLoad(DeviceRec* device, int analysisType, int iterMode, int fullLoad);
// Small-signal stamps at angular frequency omega.
void TlineAcLoad(DeviceRec* device, double omega);
// The row operations of T (devices/device_kind.h): the branch unknowns of
// both ports and the line's entries (the line's values must be set up by
// then: an error ends the run otherwise), their cells, and TlineLoad.
// The model check: exactly one of Z0 with F, Z0 with TD, or R, L, G, C
// describes the line (an error ends the run otherwise).
void TlineCheckModel(ModelRec* model);
int TlineReserve(DeviceRec* device);
int TlineFetchCells(DeviceRec* device);
int TlineLoadRow(DeviceRec* device, int analysisType, int iterMode, int fullLoad, double kelvin);
// The branch of port 1 or 2 (kBranchPort1/2) runs from the port's internal
// node, once the line's set-up gave it one, else from its own terminal, to
// the port's second terminal.
void TlineBranchTerminals(DeviceRec* device, int port, long* plus, long* minus);

// Currents for output (terminal 1 port A, 2 port B): the current of the
// port's branch (A) in the present solution, and at omega its real and
// imaginary parts (out[t-1]). ITLine answers one port (terminal 1 port A,
// any other port B).
double ITLine(const DeviceRec* device, int terminal);
double TlineTerminalCurrent(const DeviceRec* device, int terminal, int analysisKind);
void TlineAcTerminalCurrents(const DeviceRec* device, double omega, double out[4][2]);

// Raises the T record length. Idempotent; before any line is read.
void InstallTransmissionLines();

// The device set-up after the model checks: the line's four internal nodes
// (the ports' internal nodes, then the nodes behind the auxiliary E sources).
void TlineSetupNodes(DeviceRec* device, const long nodes[4]);
// The same with four new internal nodes.
void TlineMakeNodes(DeviceRec* device);
// Source stepping of the bias point: every line's stepping factor f and
// stepping conductance g.
void TlineSetSourceFactor(double f, double g);

// Its four nodes in the listing's element node table (its row's listedNodes).
int TlineListedNodes(DeviceRec* device, long out[kDeviceListedNodesMax]);

// The kind's table of the listing's element summary (its row's
// elementSummary, output/circuit_listing.h); nothing when it has no devices.
void TlineSummary();
