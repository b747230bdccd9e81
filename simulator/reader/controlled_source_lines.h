// Controlled sources E, F, G, H and the Chebyshev filter design of their
// CHEBYSHEV form.
//
// An E, F, G or H line is read completely before its record is made, since
// the record's length depends on the number of controlling variables and of
// coefficients: a failed line leaves no record and no count. The record is one
// block: the fixed fields below, then `dimension` controlling-variable blocks,
// then `coefCount` doubles; the head's model place points at the coefficients
// (these letters have no model), null without coefficients.
//
// E and G hold the input expression and (LAPLACE, CHEBYSHEV) the transfer
// function in s; the teardown releases both (CtrlSrcExprsFree).
#pragma once

#include <cstddef>
#include <cstdint>

#include "simulator/reader/expression_encoder.h"    // ExpVariable
#include "simulator/reader/device_lines.h"  // DeviceRec, ParamValue

// Source form codes, stored in the record's `form`.
enum : std::int32_t {
  kSrcLinear = 1,
  kSrcPoly = 2,
  kSrcValue = 4,
  kSrcTable = 8,
  kSrcLaplace = 0x10,
  kSrcFreq = 0x20,
  kSrcChebyshev = 0x40,
  kSrcAuxMark = 0x80,  // added to kSrcValue for a transmission line's auxiliary source
};

inline constexpr int kCtrlMaxDimension = 49;       // POLY(d): 1..49
inline constexpr int kCtrlMaxVariables = 50;       // controlling variables of an expression form
inline constexpr int kCtrlMaxStack = 80;           // evaluation stack cells of an expression form
inline constexpr int kCtrlMaxCoefficients = 500000;

// Controlling-variable blocks. E and G: the encoder's descriptor (for the
// linear and POLY forms node1/node2 hold the control node pair) and working
// space of the analysis; F and H: the reference entry (class 'v') of the
// controlling voltage source and working space.
struct CtrlVarBlockE {
  ExpVariable var;
  double work[2];
};
struct CtrlVarBlockG {
  ExpVariable var;
  double work[4];
};
struct CtrlSrcBlockF {
  STEntry* control;
  double work[4];
};
struct CtrlSrcBlockH {
  STEntry* control;
  double work[2];
};

// E: voltage-controlled voltage source.
struct VcvsRec {
  DeviceRec head;            // head.model: the coefficients (double*), see CtrlSrcCoefficients
  std::int32_t nodes[2];     // n+, n- (analog node numbers; 1 is ground)
  std::int32_t branch;       // working field: the output's branch equation
  ExpRecord* expr;           // input expression (VALUE ... CHEBYSHEV), else null
  ExpRecord* transfer;       // transfer function in s (LAPLACE, CHEBYSHEV), else null
  double work1[2];
  std::int32_t form;         // kSrc...
  std::int32_t dimension;    // controlling variables
  std::int32_t coefCount;    // doubles behind the blocks
  std::int32_t work2;
  ParamValue scale;          // 1.0
  double work3[2];
  // CtrlVarBlockE blocks[dimension]; double coefficients[coefCount];
};

// G: voltage-controlled current source (no branch field).
struct VccsRec {
  DeviceRec head;
  std::int32_t nodes[2];
  ExpRecord* expr;
  ExpRecord* transfer;
  double work1[2];
  std::int32_t form;
  std::int32_t dimension;
  std::int32_t coefCount;
  std::int32_t work2;
  ParamValue scale;
  double work3[2];
  // CtrlVarBlockG blocks[dimension]; double coefficients[coefCount];
};

// F (current-controlled current source) and H (current-controlled voltage
// source) share this head; their blocks differ in size.
struct CccsRec {
  DeviceRec head;
  std::int32_t nodes[2];
  double work1[2];
  std::int32_t form;
  std::int32_t dimension;
  std::int32_t coefCount;
  std::int32_t work2;
  ParamValue scale;
  double work3[2];
  // CtrlSrcBlockF (H: CtrlSrcBlockH) blocks[dimension]; double coefficients[coefCount];
};
using CcvsRec = CccsRec;

// --- record access ---------------------------------------------------------------
// Block length of a record of the letter (e, f, g, h in either case).
std::size_t CtrlSrcRecordLength(int letter, int dimension, int coefCount);
// The record's fields common to the four letters.
std::int32_t* CtrlSrcNodes(DeviceRec* rec, int letter);
std::int32_t CtrlSrcForm(const DeviceRec* rec, int letter);
std::int32_t CtrlSrcDimension(const DeviceRec* rec, int letter);
std::int32_t CtrlSrcCoefCount(const DeviceRec* rec, int letter);
// Coefficients (null without any).
double* CtrlSrcCoefficients(DeviceRec* rec);
// E, G: descriptor of controlling variable i; F, H: null.
ExpVariable* CtrlSrcVariable(DeviceRec* rec, int letter, int i);
// F, H: reference entry of controlling source i; E, G: null.
STEntry* CtrlSrcControl(DeviceRec* rec, int letter, int i);

// Allocates (DevAlloc, pushed on the letter's list) and fills a record:
// the name of `entry` (whose value is set to the record; entry may be null),
// nodes, form, dimension, expression and transfer function (E, G; the record
// takes them over), scale 1.0, `dimension` descriptors from `vars` (E, G) or
// references from `controls` (F, H), and the coefficients. The caller has
// entered the name and counted the line. Null only after a quiet failure.
DeviceRec* CtrlSrcNew(int letter, STEntry* entry, const std::int32_t nodes[2], std::int32_t form, int dimension,
                      ExpRecord* expr, ExpRecord* transfer, const ExpVariable* vars, STEntry* const* controls,
                      int coefCount, const double* coefficients);

// Teardown: releases the input expression and transfer function of every E
// and G record (CircuitFree, before the records go).
void CtrlSrcExprsFree();

// --- the reader ------------------------------------------------------------------
// Reads one E, F, G or H line (letter in either case); the device name is the
// current token.
void ReadControlledSource(int letter);
// Entries of the reading loop's device table.
void ReadDeviceE(char letter);
void ReadDeviceF(char letter);
void ReadDeviceG(char letter);
void ReadDeviceH(char letter);

// When the current token is `keyword` (whole, any case) the next token is
// read as a number into *result: 1. Another word: 0. After a report: 2.
int ReadKeywordNumber(const char* keyword, double* result);
// "Number of controlling variables exceeds %d" (50) when count > 50, else
// "Expression stack size exceeds %d" (80).
void ExprLimitError(int variableCount);
// Adds -360 * frequency * delay degrees to the phase of every (f, dB, deg)
// triple of `coefficients[0..count)`.
void FreqApplyDelay(double* coefficients, int count, double delay);

// --- Chebyshev filter design -----------------------------------------------------
enum : int { kChebLP = 1, kChebHP = 2, kChebBP = 3, kChebBR = 4 };
inline constexpr int kChebMaxPrototypeSections = 19;
// Largest section count ChebyshevDesign fills (band filters: order n <= 38).
inline constexpr int kChebMaxSections = 2 * kChebMaxPrototypeSections;

// `words[0]` the type word, words[1..count] the `count` values as text
// (written with "%.17g" so that no digit is lost). Returns
// the transfer-function text (MemAlloc'd, the caller MemFrees it), or null
// after a report. Lowers the TRAN step ceiling to the filter's bound.
char* ChebyshevTransfer(int count, char** words);
// Fills a..f[0..sections) (each of kChebMaxSections doubles) with the
// sections (a s^2 + b s + c) / (d s^2 + e s + f); returns the count, or 0
// after "Filter order too high".
int ChebyshevDesign(int type, double pass1, double pass2, double stop1, double stop2, double rp, double as,
                    double* a, double* b, double* c, double* d, double* e, double* f);
// The filter order for selectivity k, ripple rp and attenuation as (dB).
int ChebyshevOrder(double k, double rp, double as);
