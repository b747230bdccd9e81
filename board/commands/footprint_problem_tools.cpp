/*
 * Checks the board's footprints afresh and ends in either the message viewer or a notice that all
 * problems are resolved.
 */
#include "board/commands/footprint_problem_tools.h"

#include "board/commands/message_commands.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/render/window_canvas.h"
#include "common/msgbox.h"

void PCBCheckFootprintsCommand::Execute() {
  PCBDesign* design = GetDesign();
  PCBWindowCanvas* view = GetCanvas();
  if (design == nullptr || view == nullptr) {
    EnterState(-1);
    return;
  }
  PCBDiagReporter& reporter = BoardDiagReporter();
  // Emptied first, so the viewer shows this check's records and not those of an earlier one.
  reporter.Clear(nullptr);
  // A copy, so the design's own context keeps its canvas.
  PCBItemContext ctx = *design->GetBindingContext();
  ctx.canvas = view;
  design->CheckNewFootprints(&ctx, 1, Dialogs(), Host() != nullptr ? Host()->GetDocumentLink() : nullptr);
  if (design->ReportFootprintProblems(1, 0)) {
    // The viewer comes forward with the records just sent.
    PCBViewMessagesCommand messages(view);
    messages.Execute();
  } else
    MsgBoxInfoId(kPCBAllFootprintProblemsResolved, 0, view->window);
  EnterState(-1);
}
