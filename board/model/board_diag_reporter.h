// The board editor's one diagnostic reporter, which the readers of the
// model report to: an item names itself in its context text
// (SetReportContext) and a reader's message goes out with that context.
//
// The program makes it at start-up, once its settings are read (the size
// of the entry table is one of them), and deletes it at exit. A tool that
// makes none (the batch board tool) gets one on first use.
#pragma once

#include "board/model/pcb_diag_reporter.h"

// The program's reporter; made on first use when none was made.
PCBDiagReporter& BoardDiagReporter();
// Makes the program's reporter (after the settings are read), in place of
// one made on first use before; answers it.
PCBDiagReporter* CreateBoardDiagReporter();
// Deletes the program's reporter.
void DeleteBoardDiagReporter();
