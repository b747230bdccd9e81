// Parameters, text parameters and user functions of one circuit (modules
// PARAMS and MACROS), and the readers of the PARAM, TEXT and FUNC statements.
//
// Every numeric parameter, text parameter and user function has one record,
// bound both ways to a symbol of class 5 in the symbol table. Encoded
// expressions point at these records, so a name may be referenced before it
// is defined: the reference makes the record, the definition fills it. Names
// declared or referenced while a subcircuit instance is being expanded are
// stored under the instance path ("X1.W"); `ParamsResolve` lets such a local
// reference that was never defined fall back to the global name.
//
// Run-wide state lives in `gParams` (the record list and the records of the
// built-in parameters TEMP, VT and GMIN).
#pragma once

#include <cstddef>

struct STEntry;
struct ExpRecord;

// Record kinds (`ParamRecord::type`).
enum : int {
  kParamGlobal = 0,     // numeric, defined at top level
  kParamLocal = 1,      // numeric, defined inside a subcircuit expansion
  kParamRef = 2,        // numeric, referenced by an expression, not yet defined
  kParamTextGlobal = 3, // text, defined at top level
  kParamTextLocal = 4,  // text, defined inside a subcircuit expansion
  kParamTextRef = 5,    // text, referenced, not yet defined
};
inline bool ParamIsText(int type) { return type >= kParamTextGlobal; }

// Symbol class of parameters and user functions.
inline constexpr int kParamSymbolClass = 5;
// Most formal arguments of a user function.
inline constexpr int kFuncMaxArgs = 10;

enum : unsigned { kParamFlagEvaluating = 1 }; // cycle detection while evaluated

struct ParamRecord {
  ParamRecord* next = nullptr;   // next record of the parameter list (newest first)
  STEntry* symbol = nullptr;     // its class-5 symbol; symbol->value points back here
  ParamRecord* self = nullptr;   // the record itself (what encoded expressions store)
  int type = 0;                  // kParamGlobal .. kParamTextRef
  int ownsExpr = 0;              // 1: `expr` is released with the record
  unsigned flags = 0;            // kParamFlagEvaluating
  int argCount = 0;              // user functions: formal arguments; parameters: 0
  unsigned long generation = 0;  // evaluation generation of the cached value
  double value = 0;              // numeric types: the value
  char* text = nullptr;          // text types: the text (never null for a text record;
                                 // set it through ParamSetText, which owns the copy)
  ExpRecord* expr = nullptr;     // defining expression / function body; null for a plain value
  int isFunction = 0;            // 1 once a .FUNC definition (or a call) made it a function
};

// Run-wide parameter state.
struct ParamsState {
  ParamRecord* list = nullptr;   // every record, newest first
  long count = 0;                // records on the list (predefined names included)
  ParamRecord* temp = nullptr;   // TEMP: circuit temperature, degrees Celsius
  ParamRecord* vt = nullptr;     // VT: thermal voltage kT/q at TEMP, volts
  ParamRecord* gmin = nullptr;   // GMIN: the GMIN option, siemens
};
extern ParamsState gParams;

// Declares (mark 'd') or references (mark 'r') a parameter or function named
// `name` under the current expansion prefix. Null after a reported refusal.
ParamRecord* AddParam(const char* name, int mark, int type);
// The record of `name`: under the expansion prefix first, then the bare name.
ParamRecord* FindParam(const char* name);
// The record of the class-5 symbol with exactly this stored name.
ParamRecord* FindParamRecord(const char* name);

// Replaces a text record's text by a copy of `text` (null: the empty text).
void ParamSetText(ParamRecord* rec, const char* text);

// Start of each circuit (after SymtabInit): empties the list, declares the
// built-in names, TEMP, VT and GMIN.
void ParamsInit();
// End of reading: library search, local fallback, undefined names, swept
// parameters, evaluation of every parameter with an expression.
void ParamsResolve();
// Teardown: releases owned expressions and frees every record.
void ParamsFree();

// Readers of the dot-command table (the argument is the row's variant).
void FuncDefine();
void ReadParam();
void ReadText();
void DotFunc(int variant);
void DotParam(int variant);
void DotText(int variant);

// Name characters of parameters and functions.
bool IsNameStart(int c);
bool IsNameChar(int c);
// 1 when text[0..end) (leading non-name-start characters skipped) begins a
// name, which is copied (name characters only) into `name` (size bytes).
int ScanName(char* name, std::size_t size, const char* text, const char* end);
