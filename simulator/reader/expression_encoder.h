// Expression encoder.
//
// Turns the text of an expression ({R0*(1+TC*TEMP)}, a .PARAM or .FUNC body,
// a VALUE/TABLE form, a digital body) once into an `ExpRecord`: a flat postfix
// code of words plus a table of operands, so that the evaluator (reader/expression_evaluator.h)
// walks it many times without parsing. Parameters, user functions, node
// voltages and device currents are bound here to records whose values are
// read at evaluation time.
//
// Code layout (what the evaluator walks), one `ExpWord` per cell:
//   * a word >= 0 is a variable index: push variable value k (numeric);
//   * a word < 0 is an opcode (kOp... below); the opcodes listed with
//     "+ word" are followed by exactly one operand word;
//   * kOpEnd (-999) ends the code: pop the result.
// Operand words: an operand index (into ExpRecord::operands), a record
// pointer (ParamRecord*, stored with ExpWordFromPtr), a history slot number,
// an argument number, or a forward jump distance (counted in words from the
// word after the distance word). ExpRecord::codeLen counts every word, the
// end mark included.
//
// Every ExpRecord carries `stackDepth`: the largest number of evaluation
// stack cells one run of its code needs (exact for everything but user
// function calls, which are counted as leaving their arguments on the stack
// and pushing one more cell, so it is an upper bound). The evaluator must make sure at least that many
// cells are free before it starts a run; a nested run (a parameter's or a user
// function's expression) checks its own record in the same way.
#pragma once

#include <cstdint>

struct STEntry;     // circuit/symbol_tables.h
struct ParamRecord; // reader/parameters.h

// One code cell. Wide enough to hold a record pointer on a 64-bit build.
using ExpWord = std::intptr_t;

template <class T>
inline ExpWord ExpWordFromPtr(T* p) { return reinterpret_cast<ExpWord>(p); }
template <class T>
inline T* ExpWordToPtr(ExpWord w) { return reinterpret_cast<T*>(w); }

// Expression types: the low four bits of the encoder flags.
enum : int {
  kExpNumeric = 1,
  kExpText = 4,
  kExpBoolean = 6,
  kExpDigital = 8,
  kExpDelay = 11,
  kExpTypeMask = 0x0F,
};

// Context flags: the high four bits, passed to every sub-expression.
enum : int {
  kExpNeedDefined = 0x10, // a parameter must be defined before it is used
  kExpAllowVars = 0x20,   // V(...) and I(...) allowed
  kExpAllowTime = 0x40,   // TIME allowed
  kExpAllowS = 0x80,      // the Laplace variable S allowed
};

// Flag combinations the callers use.
enum : int {
  kExpFlagsPlain = 1,
  kExpFlagsText = 4,
  kExpFlagsLaplace = 129,
  kExpFlagsSource = 97,
  kExpFlagsFunc = 225,
};

// Opcodes. "+ word": followed by one operand word.
enum : int {
  kOpConst = -1,          // + operand index (kind 1): push the constant
  kOpParam = -2,          // + ParamRecord*: push the numeric parameter's value
  kOpAdd = -4,            // left + right
  kOpSub = -5,            // left - right
  kOpMul = -6,            // left * right
  kOpDiv = -7,            // left / right
  kOpAbs = -8,            // ABS(x), M(x)
  kOpNeg = -9,            // leading -
  kOpTime = -11,          // push TIME
  kOpS = -12,             // push S
  kOpExp = -19,
  kOpLog = -20,
  kOpLog10 = -21,
  kOpPwr = -22,           // ** ^ PWR(x,y)
  kOpPwrs = -23,          // PWRS(x,y)
  kOpSqrt = -25,
  kOpSin = -26,
  kOpCos = -27,
  kOpTan = -28,
  kOpAtan = -29,
  kOpTextConst = -30,     // + operand index (kind 4): push the text
  kOpTextParam = -31,     // + ParamRecord*: push the text parameter's text
  kOpTextJoin = -32,      // + on texts: two in, one out
  kOpTextInt = -33,       // TEXTINT(x): one in, one out (text)
  kOpLogicValue = -34,    // + operand index (kind 9): push a local logic value
  kOpInputPin = -35,      // + operand index (kind 10): push an input pin's state
  kOpDigEq = -36,         // == on digital states: two in, boolean out
  kOpDigNe = -37,         // !=
  kOpDigOr = -38,         // + operand index (kind 8 result holder): two in, one out
  kOpDigXor = -39,        // + result holder
  kOpDigAnd = -40,        // + result holder
  kOpDigNot = -41,        // + result holder: one in, one out
  kOpState0 = -42,        // '0 '1 'X 'R 'F: push the constant state (-42 .. -46)
  kOpState1 = -43,
  kOpStateX = -44,
  kOpStateR = -45,
  kOpStateF = -46,
  kOpBoolTemp = -47,      // + operand index (kind 7): push a boolean temporary
  kOpBoolEq = -48,
  kOpBoolNe = -49,
  kOpBoolOr = -50,
  kOpBoolAnd = -51,
  kOpBoolNot = -52,       // one in, one out
  kOpBoolXor = -53,
  kOpTrue = -54,
  kOpFalse = -55,
  kOpTrnLH = -56,         // TRN_LH .. TRN_$Z: -56 .. -67, push boolean
  kOpTrnLast = -67,
  kOpChanged = -68,       // CHANGED(n,t): two in, boolean out
  kOpChangedLH = -69,
  kOpChangedHL = -70,
  kOpLimit = -71,         // LIMIT(x,a,b): three in, one out
  kOpTable = -72,         // TABLE: pops the count c (a constant pushed just before),
                          // the c-1 pair values and x; pushes y
  kOpCase = -73,          // end of a CASE
  kOpDelay = -74,         // + operand index (kind 11): push the delay triple
  kOpJumpIfFalse = -75,   // + distance: pop a boolean; when false skip `distance` words
  kOpJump = -76,          // + distance: skip `distance` words
  kOpSgn = -77,
  kOpPhase = -80,         // P(x)
  kOpReal = -81,          // R(x)
  kOpImag = -82,          // IMG(x)
  kOpDdt = -83,           // + history slot number
  kOpSdt = -84,           // + history slot number
  kOpMin = -85,
  kOpMax = -86,
  kOpAcos = -87,
  kOpAsin = -89,
  kOpAtan2 = -90,
  kOpCosh = -91,
  kOpSinh = -92,
  kOpTanh = -93,
  kOpStp = -94,
  kOpIf = -95,            // IF(c,a,b): three in, one out
  kOpGt = -100,           // numeric comparisons: two in, boolean out
  kOpGe = -101,
  kOpLt = -102,
  kOpLe = -103,
  kOpEq = -104,
  kOpNe = -105,
  kOpFuncArg = -106,      // + argument number: formal argument inside a .FUNC body
  kOpFuncCall = -107,     // + ParamRecord* (the function): pops its arguments, pushes the result
  kOpEnd = -999,          // end: pop the result
};

// A jump distance counts the words after the distance word that are skipped:
// the next word run is at (index of the distance word) + 1 + distance.

// --- operands -------------------------------------------------------------------

struct ExpRecord;

// One slot of a delay triple: either a number (expr null) or an expression
// (value 0), owned by the operand. The number is a float like the timing
// model parameters the delays stand beside.
struct ExpDelaySlot {
  float value;
  ExpRecord* expr;
};

// Bytes of an operand's payload: room for the largest kind (a delay triple,
// a copied local symbol of a digital body, a digital operator's result holder).
inline constexpr int kExpOperandPayload = 48;

// Operand kinds.
enum : int {
  kOperandNumber = 1,     // num
  kOperandText = 4,       // text: string-pool copy
  kOperandBoolHolder = 6, // result holder (zeroed)
  kOperandBoolTemp = 7,   // copy of a local boolean temporary (digital body)
  kOperandDigHolder = 8,  // result holder of a digital operator (zeroed; the
                          // evaluator keeps its digital state record in `raw`)
  kOperandLogicValue = 9, // copy of a local logic-value symbol
  kOperandInputPin = 10,  // copy of a local input-pin symbol
  kOperandDelay = 11,     // delay[3]: minimum, typical, maximum
};

// A plain (trivial) record: zeroed memory is a valid kind-0 operand, and
// `ExpOperand op{}` zeroes the whole payload (raw is the first member).
struct ExpOperand {
  std::int16_t kind;
  union {
    alignas(8) unsigned char raw[kExpOperandPayload];
    double num;
    char* text;
    ExpDelaySlot delay[3];
  };
};

// Growing operand array of an expression being encoded (grows by 80 records).
struct ExpOperandArray {
  ExpOperand* items = nullptr;  // MemAlloc'd
  int count = 0;
  int capacity = 0;
};

// --- variables (V(...) and I(...) references) ---------------------------------

inline constexpr int kExpMaxVariables = 80;

enum : int { kVarVoltage = 0, kVarCurrent = 2 };

struct ExpVariable {
  char* text = nullptr;          // string-pool copy of the reference as written, no blanks
  std::uint8_t length = 0;       // its length
  std::uint8_t kind = 0;         // kVarVoltage or kVarCurrent
  long node1 = 0;                // voltage: analog node number
  long node2 = 0;                // voltage: second node number; 1 (ground) for V(n)
  STEntry* device = nullptr;     // current: symbol of the device
};

// --- the encoded expression -------------------------------------------------------

struct ExpRecord {
  int kind = 0;                  // flags it was encoded with (combinations OR their parts)
  int refs = 0;                  // reference count, 1 when made
  int codeLen = 0;               // code words, end mark included
  ExpWord* code = nullptr;       // postfix code ending with kOpEnd
  int operandCount = 0;
  ExpOperand* operands = nullptr;
  int stackDepth = 0;            // evaluation stack cells one run needs (ExpStackDepth)
};

// --- local symbols of digital bodies -----------------------------------------------
// The symbol list of the digital body being read (LOGICEXP, PINDLY,
// CONSTRAINT) is owned by the digital body reader (logic_expressions.h), which
// hands it to ExpEncode and looks names up in it (FindLocalSymForEncoder).
struct ExpLocalSyms;

// --- history slots of DDT and SDT (evaluator) ---------------------------------
// `ExpHistoryNew` lives in the evaluator (reader/expression_evaluator.cpp): gives the number of a
// new slot, or 0 when it could not be allocated (quietly).
int ExpHistoryNew();

// --- the function and operator tables ---------------------------------------------

// A row of the built-in function table. args: fixed count, or kExpArgsOddMin3
// (TABLE, CASE), or 0 for the names without parentheses.
inline constexpr int kExpArgsOddMin3 = -3;
struct ExpFuncRow {
  const char* name;
  int args;
  int first;   // type of the first argument
  int rest;    // type of the other arguments (-1 none)
  int result;  // result type
  int code;
};
extern const ExpFuncRow kExpFuncTable[];
extern const int kExpFuncCount;     // rows in the table
extern const int kExpFuncCallable;  // the first rows that take arguments

struct ExpOpRow {
  const char* op;
  int code;
  int cls;       // expression type the operator belongs to
  int operands;  // type its two sides are encoded for
  bool holder;   // a result holder follows the code
};
extern const ExpOpRow kExpOpTable[];
extern const int kExpOpCount;

// TABLE takes at most this many arguments (x and 40 pairs).
inline constexpr int kExpTableMaxArgs = 81;
// Work buffer of one encoding.
inline constexpr int kExpCodeMax = 16384;

// --- interfaces -------------------------------------------------------------------

// Encodes a whole expression. `locals`: the digital body's symbols (null
// elsewhere); `vars`: the caller's array of at most kExpMaxVariables records
// for V()/I() references (null when none are allowed), `varCount` receives
// how many were recorded (may be null when vars is null). Errors are reported
// (ReadinError, SimError) and give null.
ExpRecord* ExpEncode(const char* text, int flags, ExpLocalSyms* locals, int* varCount, ExpVariable* vars);

// Recursive encoder of one sub-expression text[0..length) into code[pos..):
// number of words written (end mark included), or 0.
int EncExp(const char* text, int length, int flags, ExpWord* code, int pos,
           ExpOperandArray* operands, int* varCount, ExpVariable* vars, ExpLocalSyms* locals);

// Token reader hook (reader/tokens.h): ExpEncode without locals and variables.
ExpRecord* ExpEncodeToken(const char* text, int flags);

ExpRecord* ExpAddRef(ExpRecord* e);
// With more than one reference: lowers the count, returns e. With one: frees
// it (and the delay-triple sub-expressions), returns null. Null passes.
ExpRecord* ExpRelease(ExpRecord* e);
// A record with references 1, zeroed code and operands (operands null for 0);
// quiet allocation: null when out of memory. stackDepth is 0: whoever fills
// the code calls ExpUpdateDepth.
ExpRecord* ExpAlloc(int codeLen, int operandCount, int kind);
// Sets e->stackDepth = ExpStackDepth(e); returns e.
ExpRecord* ExpUpdateDepth(ExpRecord* e);

// e's code with `code` before the end mark, a copy of its operands (delay
// sub-expressions shared). Null when out of memory.
ExpRecord* ExpApplyUnary(int code, const ExpRecord* e);
// left code, right code, `code`, end mark; the operands are the left's then
// the right's, so every operand index in the right code is raised by the
// left's operand count; kind = left kind | right kind.
ExpRecord* ExpCombine(int code, const ExpRecord* left, const ExpRecord* right);
// Sum of coefficient k * variable k (kind 97); null for count < 1.
ExpRecord* ExpLinear(int count, const double* coefficients);
// 129 when the code uses S (directly or through a numeric parameter at any
// depth), 1 otherwise, 0 for null.
int ExpUsesLaplace(const ExpRecord* e);
// Largest evaluation stack depth of a run of the code (see the head).
int ExpStackDepth(const ExpRecord* e);
int ExpCodeStackDepth(const ExpWord* code, int codeLen, const ExpOperand* operands, int operandCount);
// Name of the function or operator with that code (first match), or null.
const char* ExpOpName(int code);

int ExpAddOperand(const ExpOperand* op, ExpOperandArray* ops);
int ExpConstOperand(double value, ExpOperandArray* ops);
void ExpOperandArrayFree(ExpOperandArray* ops);  // frees items (and delay sub-expressions)
// Index of the variable with the same text (case-insensitive) or of the
// appended one; -1 after a report.
int ExpAddVariable(const ExpVariable* v, ExpVariable* vars, int* count);

// Removes blanks, tabs and line ends outside double quotes, in place.
void SqueezeBlanks(char* text);
