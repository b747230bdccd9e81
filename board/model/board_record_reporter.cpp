// The geometry readers' reports, sent through the board's one reporter.
#include "board/model/board_record_reporter.h"

#include "board/model/board_diag_reporter.h"

namespace {

class ToBoardReporter : public PCBRecordReporter {
 public:
  void ReportInContext(UINT stringId, const char* text) override {
    BoardDiagReporter().ReportInContext(stringId, text);
  }
};

}  // namespace

PCBRecordReporter& BoardRecordReporter() {
  static ToBoardReporter reporter;
  return reporter;
}
