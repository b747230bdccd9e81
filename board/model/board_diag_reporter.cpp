#include "board/model/board_diag_reporter.h"

PCBDiagReporter& BoardDiagReporter() {
  static PCBDiagReporter reporter;
  return reporter;
}
