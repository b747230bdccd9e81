/*
 * Keeps the one reporter in a function-local static, built when first reached, through which
 * creation, lookup and deletion all go.
 */
#include "board/model/board_diag_reporter.h"

#include <memory>

namespace {

std::unique_ptr<PCBDiagReporter>& Slot() {
  static std::unique_ptr<PCBDiagReporter> reporter;
  return reporter;
}

}  // namespace

PCBDiagReporter& BoardDiagReporter() {
  std::unique_ptr<PCBDiagReporter>& reporter = Slot();
  if (!reporter) reporter = std::make_unique<PCBDiagReporter>();
  return *reporter;
}

PCBDiagReporter* CreateBoardDiagReporter() {
  // Destroys any earlier reporter, ending references already handed out.
  Slot() = std::make_unique<PCBDiagReporter>();
  return Slot().get();
}

// A later BoardDiagReporter call makes a new one.
void DeleteBoardDiagReporter() { Slot().reset(); }
