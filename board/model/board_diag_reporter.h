// The board editor's one diagnostic reporter, which the readers of the
// model report to: an item names itself in its context text
// (SetReportContext) and a reader's message goes out with that context.
#pragma once

#include "board/model/pcb_diag_reporter.h"

// The program's reporter, made on first use.
PCBDiagReporter& BoardDiagReporter();
