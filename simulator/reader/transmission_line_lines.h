// Transmission lines T.
//
// A T line is a two-port line: ideal (Z0 with TD, or Z0 with F and the
// normalised length NL) or lossy (per-unit-length R, L, G, C and a length
// LEN; R and G may be functions of the Laplace variable s). Reading a line
// makes its record and four auxiliary controlled sources (two E, two G) that
// give the ports their branch currents in the matrix. Two set-up operations
// run later, when the transient analysis prepares its lines: the
// classification (which also completes an ideal line's values) and the lossy
// set-up (delay, impedance and the three Laplace-domain functions).
//
// Cells not written on the line hold kTLineNotGiven (-1e30), not the
// NOT_GIVEN mark of the other device records.
#pragma once

#include <cstdint>

#include "simulator/reader/device_lines.h"  // DeviceRec, ParamValue

struct ExpRecord;
struct CoupledGroup;

inline constexpr double kTLineNotGiven = -1e30;

// Cell positions, in record order.
enum : int {
  kTlZ0,
  kTlTD,
  kTlIC0,  // four initial-condition cells, in the order written
  kTlIC1,
  kTlIC2,
  kTlIC3,
  kTlR,
  kTlL,
  kTlG,
  kTlC,
  kTlDiff,        // lossy: difference term b = (R/L - G/C) / 2
  kTlAttRate,     // lossy: mean attenuation rate a = (R/L + G/C) / 2
  kTlAttFactor,   // lossy: attenuation factor exp(-a*TD)
  kTlLen,
  kTlF,
  kTlNL,
  kTlCells
};

// Line mode.
enum : std::int32_t { kTlModeIdeal = 0, kTlModeLowLoss = 1, kTlModeLossy = 2 };
// Line kind (set by TLineClassify).
enum : std::int32_t {
  kTlKindUnknown = 0,
  kTlKindRLGC = 1,
  kTlKindZ0TD = 2,
  kTlKindZ0F = 3,    // NL taken as 0.25
  kTlKindZ0FNL = 4,
};

// Extra coupling data a line may carry on the first line of its group (the
// others share it through their own pointer). The coupled-line set-up keeps
// its matrices in `group` instead and leaves this null.
struct TLineCoupling {
  double* matrices[2];
  void* blocks[2];
};

struct TLineRec {
  DeviceRec head;
  std::int32_t nodes[4];       // A+, A-, B+, B- (analog node numbers; 1 is ground)
  std::int32_t extraNodes[2];  // internal port nodes of the A- and B-side G sources (analysis set-up)
  std::int32_t equations[4];   // equation numbers (analysis set-up)
  ParamValue cell[kTlCells];   // Z0 .. NL (kTl...)
  // --- working fields of the analysis ---
  void* response;              // impulse responses (sample tables), owned by the analysis
  TLineCoupling* coupling;     // coupled lines: the group's data (see TlineCouplingFree)
  std::int32_t couplingFirst;  // 1 on the first line of its coupled group
  std::int32_t couplingCount;  // lines of the group (0 or 1: not coupled)
  // --- the auxiliary sources ---
  DeviceRec* auxGA;            // A-side G source
  DeviceRec* auxGB;            // B-side G source
  DeviceRec* auxEA;            // A-side E source
  DeviceRec* auxEB;            // B-side E source
  std::int32_t mode;           // kTlMode...
  std::int32_t kind;           // kTlKind...
  // --- Laplace-domain functions of a lossy line (TLineLossySetup) ---
  ExpRecord* reflection;       // K - 1
  ExpRecord* through;          // E1 - E2
  ExpRecord* combined;         // K * E1 - E2
  char* nameToken;             // the name token as written (string pool)
  // --- coupled groups (couplingCount is the group's size) ---
  TLineRec* leader;            // the group's first line in the T list; itself when uncoupled
  std::int32_t groupIndex;     // 1-based position within the group, in T-list order
  std::int32_t groupPad;
  CoupledGroup* group;         // on a leader of two or more lines: the group's matrices
  double modalL;               // modal inductance per unit length (after decoupling)
  double modalC;               // modal capacitance per unit length
  double phys[2];              // physical L and C per unit length behind the modal values
  ExpRecord* physExpr[2];      // their expressions (owned; released by CoupledGroupFree)
  STEntry* portSource[2];      // the ports' series E sources as the reader named them (coupled set-up)
  char* portSourceText[2];     // their references as written
  std::int32_t decoupled;      // 1 once the cells L and C hold modal values
  std::int32_t decoupledPad;
};

// --- reading -----------------------------------------------------------------------
// Reads one T line; the device name is the current token.
void ReadTLine();
// Entry of the reading loop's device table.
void ReadDeviceT(char letter);

// Makes an E or G record ('e' or 'g') outside the line syntax: the name (with
// the instance path in front) entered and counted, nodes n1 and n2, form
// VALUE with the transmission-line mark, one dimension, the expression text
// encoded as a controlled-source expression, scale 1.0. Null after a report.
DeviceRec* MakeAuxSource(int letter, std::int32_t node1, std::int32_t node2, const char* name,
                         const char* exprText);

// --- set-up (called by the analysis' lossy-line set-up) ----------------------------
// Classifies the line (kind 0 only) and completes an ideal line's values;
// gives the kind.
std::int32_t TLineClassify(TLineRec* t);
// Delay, impedance, attenuation, low-loss decision and the three
// Laplace-domain functions of a lossy line.
void TLineLossySetup(TLineRec* t);

// --- arithmetic on values that may be expressions -----------------------------------
// Operators: the encoder's opcodes kOpAdd, kOpSub, kOpMul, kOpDiv (binary),
// kOpNeg, kOpExp, kOpSqrt (unary). The result expression held in *resultExpr
// is released and replaced; a number operand joins an expression as an exact
// constant. When every operand is a plain number the result is a plain
// number (*resultExpr null); otherwise *resultExpr holds the expression and
// *result its evaluation. A failure ends the run (ExprTooComplicated).
void ExprUnaryOp(int op, double a, ExpRecord* ea, double* result, ExpRecord** resultExpr);
void ExprBinaryOp(int op, double a, ExpRecord* ea, double b, ExpRecord* eb, double* result,
                  ExpRecord** resultExpr);
// "Expression for device %s too complicated" while a line is being set up,
// else "Expression too complicated"; fatal.
[[noreturn]] void ExprTooComplicated();

// --- re-evaluation and teardown -------------------------------------------------------
// Every cell of a T record that holds an expression gets its value (SubstDevices).
int TLineSubstCells(DeviceRec* device);
// Frees the coupling data of a lossy line coupled to other lines; nothing for
// a line that is not the first of its group or not coupled.
void TlineCouplingFree(TLineRec* t);
// Teardown (CircuitFree, before the records go): the cell expressions, the
// three Laplace-domain functions and the coupling data of every T record.
void TLineExprsFree();
