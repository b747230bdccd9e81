// Where the board file's record readers of this library send the errors
// they report: the board editor's reporter, which adds the object being
// read and the running command (PCBDiagReporter in the model), or a
// command-line tool's standard error. Declared here, below the model, so
// the geometry library needs nothing above it.
#pragma once

#include "platform/kernel/wintypes.h"

class PCBRecordReporter {
 public:
  virtual ~PCBRecordReporter() = default;
  // Reports the string-table text of stringId with text (the line read).
  virtual void ReportInContext(UINT stringId, const char* text) = 0;
};
