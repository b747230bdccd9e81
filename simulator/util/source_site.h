// The file and line of a call, taken where the call is written: a parameter
// `SourceSite where = {}` records its caller's place, so that a report can
// name the line of the reader that raised it. Built on the compilers' own
// __builtin_FILE and __builtin_LINE, which every compiler of the build has.
#pragma once

struct SourceSite {
  const char* file;
  int line;
  constexpr SourceSite(const char* callerFile = __builtin_FILE(), int callerLine = __builtin_LINE())
      : file(callerFile), line(callerLine) {}
};
