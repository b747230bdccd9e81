// kstv-boardtool print: a board's print job, or its view, printed by the
// board editor's print command on a canvas without a window, on the
// program's printer (the virtual PDF printer) into a PDF file; the
// command's job dialog is answered with the job named, or with "Print the
// View", and with the black-and-white and fit-to-page boxes as asked.
#include <cstring>
#include <string>

#include "board/boardtool/boardtool_board.h"
#include "board/boardtool/boardtool_commands.h"
#include "board/boardtool/boardtool_files.h"
#include "board/boardtool/boardtool_window.h"
#include "board/commands/output_commands.h"
#include "board/dialogs/job_dialogs.h"
#include "board/model/jobs.h"
#include "board/output/print_canvas.h"
#include "common/frame_printer.h"
#include "common/printer_info.h"
#include "platform/framework/app.h"
#include "platform/window/wintypes_ui.h"

namespace {

// The pixels of the view the board is fitted into, as a board window
// opened on it shows it.
constexpr int kViewWidth = 1000;
constexpr int kViewHeight = 750;

// The printer comes from an application object's printer defaults, as in
// the board editor.
class PrintToolApp : public CWinApp {
 public:
  PrintToolApp() : CWinApp("kstv-boardtool") {}
};

}  // namespace

int RunPrint(const BoardToolArgs& args) {
  if (args.size() < 3 || args.size() > 5) return -1;
  std::uint32_t options = 0;
  for (std::size_t i = 3; i < args.size(); ++i) {
    if (args[i] == "bw")
      options |= JobSelectDialog::kBlackWhite;
    else if (args[i] == "fit")
      options |= JobSelectDialog::kFit;
    else
      return -1;
  }
  BoardToolBoard board;
  if (int rc = ReadBoardToolBoard(&board, args[0])) return rc;
  EnvironmentInForce inForce(&board.design.GetEnvironment());
  // The print document is named after the board file, as the board
  // window's title names it.
  board.design.SetName(args[0].c_str());
  PCBJob* job = nullptr;
  if (args[1] != "view") {
    job = board.design.GetJobList().FindByName(args[1].c_str());
    if (job == nullptr) return BoardToolFail(BOARD_MSG_NO_SUCH_JOB, args[1]);
  } else {
    options |= JobSelectDialog::kPrintView;
  }

  PrintToolApp app;
  const PrinterDefaultsSource previousSource = SetPrinterDefaultsSource(FramePrinterDefaults);
  BoardToolWindow window(stderr);
  window.AnswerJob(kJobSelectPrintTemplate, job, options);
  PCBWindowCanvas canvas(&board.design, &window);
  canvas.layerTable = board.design.GetLayerTable();
  canvas.SetClientArea(0, 0, kViewWidth - 1, kViewHeight - 1);
  canvas.ZoomToFit();
  PCBPrintCommand print(&canvas, args[2]);
  print.Execute();
  SetPrinterDefaultsSource(previousSource);
  // The command told the message list (standard error here) what it could
  // not print.
  return print.Result() == PCB_PRINT_DONE ? 0 : 2;
}
