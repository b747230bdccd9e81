// From a trace text to trace records: the checks of characters,
// parentheses and quotes, range expansion, splitting a text into single
// expressions ("V(1) V(2),V(3)", "V(1)!V(2)"), annotations (";label;colour"),
// and one trace per data section an expression applies to, each with its
// compiled code. Values are computed later (TraceComputeValues).
#pragma once

#include <vector>

struct PlotTrace;
struct CompileFailureMemo;

// Turns text into analog traces: 1 with *analogCount traces in analog
// (room for the window's maxTracesPerAxis), 0 on failure with nothing made.
// traceLimit > 0 caps the traces one expression makes; checkMemory reads
// the columns of several new traces in one request; showErrors 0 keeps this
// call's own messages from being shown (those of its steps still are).
int TraceExprParse(int* analogCount, PlotTrace** analog, const char* text, int traceLimit, int checkMemory,
                   int showErrors);
// Splits text into expressions and makes their traces: 1, 2 when no split
// gives valid expressions, 0 with too many traces (message shown).
int TraceExprSplit(const char* text, std::vector<PlotTrace*>* analog, int traceLimit);
// One expression's traces: 1, or 0 when text is not one valid expression.
// mode 0 compiles with the x axis's performance setting, 1 as if it were
// off, 2 as if it were on. memo, when given, is shared by the compiles of
// one split.
int TraceExprParseOne(const char* text, std::vector<PlotTrace*>* analog, int mode, int traceLimit,
                      CompileFailureMemo* memo = nullptr);

// The most traces of one y axis (the window's setting, at least
// max(100, 2 x sections)).
int MaxTracesPerAxis();
