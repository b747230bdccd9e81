// From a trace text to trace records: the checks of characters,
// parentheses and quotes, range expansion, splitting a text into single
// expressions ("V(1) V(2),V(3)", "V(1)!V(2)"), annotations (";label;colour"),
// and one trace per data section an expression applies to, each with its
// compiled code. Values are computed later (TraceComputeValues).
#pragma once

#include <vector>

struct PlotTrace;
struct DigitalTrace;
struct CompileFailureMemo;

// Turns text into analog traces and digital traces: 1 with *analogCount
// traces in analog (room for the window's maxTracesPerAxis) and
// *digitalCount in digital (room for maxDigitalTraces), 0 on failure with
// nothing made. With digital null (and digitalCount null) no digital
// definition is tried: the caller takes analog traces only. traceLimit > 0
// caps the traces one expression makes; checkMemory reads the columns of
// several new traces in one request, the signals of several digital ones
// in another, and evaluates the digital traces again: at the first that
// cannot be evaluated it and all behind it are dropped ("There is not
// enough memory for all traces."); showErrors 0 keeps this call's own
// messages from being shown (those of its steps still are).
int TraceExprParse(int* analogCount, PlotTrace** analog, int* digitalCount, DigitalTrace** digital,
                   const char* text, int traceLimit, int checkMemory, int showErrors);
// Splits text into expressions and makes their traces: 1, 2 when no split
// gives valid expressions, 0 with too many traces (message shown). digital
// null: analog expressions only.
int TraceExprSplit(const char* text, std::vector<PlotTrace*>* analog, std::vector<DigitalTrace*>* digital,
                   int traceLimit);
// One expression's traces: 1, or 0 when text is not one valid expression
// (a digital definition first when the data has digital variables and
// digital is given). mode 0 compiles with the x axis's performance
// setting, 1 as if it were off, 2 as if it were on. memo, when given, is
// shared by the compiles of one split.
int TraceExprParseOne(const char* text, std::vector<PlotTrace*>* analog, std::vector<DigitalTrace*>* digital,
                      int mode, int traceLimit, CompileFailureMemo* memo = nullptr);

// The most traces of one y axis (the window's setting, at least
// max(100, 2 x sections)).
int MaxTracesPerAxis();
// The most digital traces of one plot (the window's setting, at least 75).
int MaxDigitalTraces();
