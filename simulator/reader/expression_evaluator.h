// Expression evaluation.
//
// A stack machine walks the postfix code of an encoded expression (ENCEXP)
// once per evaluation: in the real domain, with partial derivatives by the
// expression's variables for the Newton iteration, or in the complex domain
// at s = sigma + j*omega for AC and Laplace forms. Text, boolean,
// digital-state and delay-triple results serve TEXT parameters and the
// digital bodies. The module also owns table interpolation (TABLE, frequency
// tables), the history slots that give DDT and SDT their memory across time
// points, and the evaluation generation that invalidates cached parameter
// values.
//
// The stacks are grown before each run so that the expression's stack bound
// fits above the cells in use, and every push is still checked, so no
// expression (however deep) writes past the end of a stack.
#pragma once

#include <cstdint>

#include "simulator/reader/expression_encoder.h"

struct DigStateRecord;

// ---------------------------------------------------------------------------
// Cells

// Cell types (the expression types of the encoder).
enum : int16_t {
  kEvalNumeric = 1,
  kEvalText = 4,
  kEvalBool = 6,
  kEvalState = 8,
  kEvalDelay = 11,
};

// A cell of the real evaluation stack, and the result cell.
struct EvalCell {
  int16_t type;
  union {
    double num;                // kEvalNumeric
    const char* text;          // kEvalText (string-pool text)
    uint8_t boolean;           // kEvalBool: 0 or 1
    DigStateRecord* state;     // kEvalState
    ExpDelaySlot delay[3];    // kEvalDelay: minimum, typical, maximum
  };
};

// The final result of the last real run.
extern EvalCell g_evalResult;

// ---------------------------------------------------------------------------
// Evaluation generation

// Counter that the analyses advance whenever parameter values may have
// changed; a parameter's cached value is valid while its generation equals
// it. Starts at 1, so a record made with generation 0 is never valid.
unsigned long EvalGeneration();
void EvalGenerationAdvance();

// ---------------------------------------------------------------------------
// Evaluators of whole expressions

// Numeric value. With n >= 1 the derivative array receives d value / d
// variable k for k = 0 .. n-1; values[] is perturbed in place and restored.
double EvalExp(ExpRecord* expr, int n, double* values, double* derivatives);
// Text result (string-pool text; "" for a null expression).
const char* EvalExpText(ExpRecord* expr);
// Copies the digital state record the expression's result refers to.
void EvalExpState(DigStateRecord* destination, ExpRecord* expr);
// Boolean result (0 or 1) of a condition.
int EvalExpBool(ExpRecord* expr);
// Delay triple of the result (three slots); points into the result cell.
const ExpDelaySlot* EvalExpDelay(ExpRecord* expr);
// Complex value at s = j*2*pi*|f|; conjugate for f < 0.
void EvalFreqExp(int codeLength, const ExpWord* code, double f, const ExpOperand* operands,
                 double* outReal, double* outImag);

// ---------------------------------------------------------------------------
// Stack machines

// Real stack machine; a code length below 1 runs to the end mark. Gives the
// result cell. values may be null when the code has no variables.
EvalCell* ExpRun(int codeLength, const ExpWord* code, const double* values,
                 const ExpOperand* operands);
// Complex stack machine at s = sigma + j*omega.
void ExpRunComplex(int codeLength, const ExpWord* code, double sigma, double omega,
                   const ExpOperand* operands, double* outReal, double* outImag);

// An upper bound of the cells one run of the code pushes above the cells in
// use (exact push/pop effect of every opcode; operand words skipped).
int EvalStackBound(int codeLength, const ExpWord* code);

// Frees both stacks (circuit teardown); they are made again at first use.
void EvalStacksFree();

// ---------------------------------------------------------------------------
// Tables

constexpr int kTableNoHint = -30000;

// Rows of `stride` doubles (the first of each row its x, ascending), `rows`
// rows. outValues/outSlopes receive stride-1 entries (the value columns).
// Gives 1 when x was interpolated between two rows, 0 when a row was taken.
// hint: kTableNoHint for a bisection search, else the row to start from (or
// -stride for a point below the table); updated to the row found.
int TableLookup(const double* values, int rows, int stride, int* hint, int stepLimit,
                int* stepsExhausted, double x, double* outValues, double* outSlopes);
// Frequency table of rows (f, dB, degrees): value at f as real/imaginary.
void FreqTableValue(const double* rows, int count, int* hint, double f, double* outReal,
                    double* outImag);

// ---------------------------------------------------------------------------
// DDT/SDT history

struct ExpHistory {
  ExpHistory* next;
  int32_t number;       // first slot 1, then the head's number + 1
  double time;          // time of the last evaluation, seconds
  double prevTime;      // previous accepted time, seconds
  double x0, x1, x2;    // input: last evaluation, last accepted, one before
  double y0, y1, y2;    // output, likewise
};

// A new slot's number (0 when it cannot be allocated; nothing reported).
int ExpHistoryNew();
ExpHistory* ExpHistoryFind(int number);
void ExpHistoryAccept();   // after an accepted time point
void ExpHistoryReset();    // at the start of a transient analysis
void ExpHistoryFreeAll();  // at teardown

// ---------------------------------------------------------------------------
// Digital operators

// Gate table: result state by input mask, and the controlling state (2 none).
struct DigGateTable {
  uint8_t result[32];
  int controlling;
};
extern const DigGateTable kDigGateNot, kDigGateAnd, kDigGateOr, kDigGateXor;

// Applies the gate to a (and b when not null), writing the holder r.
DigStateRecord* DigOpEval(DigStateRecord* a, DigStateRecord* b, const DigGateTable* table,
                          DigStateRecord* r);

