// The board reporter as the record reporter of the geometry library's
// readers (the placement's "translation" line): what they report goes out
// with the object and command the board reporter names.
#pragma once

#include "board/geometry/record_reporter.h"

// Forwards to BoardDiagReporter().ReportInContext.
PCBRecordReporter& BoardRecordReporter();
