// kstv-boardtool print: a board's print job, or its view, printed on the
// program's printer (the virtual PDF printer) into a PDF file, as the board
// window's print command prints them.
#include <cstring>
#include <string>

#include "board/boardtool/boardtool_board.h"
#include "board/boardtool/boardtool_commands.h"
#include "board/boardtool/boardtool_files.h"
#include "board/model/jobs.h"
#include "board/output/print_canvas.h"
#include "common/frame_printer.h"
#include "common/printer_info.h"
#include "platform/framework/app.h"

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
  int blackAndWhite = 0;
  int fit = 0;
  for (std::size_t i = 3; i < args.size(); ++i) {
    if (args[i] == "bw")
      blackAndWhite = 1;
    else if (args[i] == "fit")
      fit = 1;
    else
      return -1;
  }
  BoardToolBoard board;
  if (int rc = ReadBoardToolBoard(&board, args[0])) return rc;
  EnvironmentInForce inForce(&board.design.GetEnvironment());
  // As the board stands open in the editor: routed connections draw
  // nothing and the solid fills are poured.
  board.design.RefreshConnections(&board.canvas);
  const PCBJob* job = nullptr;
  if (args[1] != "view") {
    job = board.design.GetJobList().FindByName(args[1].c_str());
    if (job == nullptr) return BoardToolFail(BOARD_MSG_NO_SUCH_JOB, args[1]);
  }

  PrintToolApp app;
  const PrinterDefaultsSource previousSource = SetPrinterDefaultsSource(FramePrinterDefaults);
  PCBPickFilter displayFilter;
  displayFilter.word = board.design.GetEnvironment().GetSelectionFilter();
  PCBPrintViewLink view;
  // The document's title, as the board window shows it: the file's name.
  const std::size_t slash = args[0].find_last_of("/\\");
  view.title = slash == std::string::npos ? args[0] : args[0].substr(slash + 1);
  view.displayFilter = &displayFilter;

  PCBWindowCanvas viewCanvas(&board.design, nullptr);
  viewCanvas.SetClientArea(0, 0, kViewWidth - 1, kViewHeight - 1);
  PCBPrintCanvas canvas(&view, &board.design, blackAndWhite);
  canvas.outputPath = args[2];
  // The items that draw through the board window's canvas find the one
  // printing.
  PCBCanvas* previous = SetBoardCanvas(&canvas);
  int result = 0;
  if (job != nullptr) {
    result = canvas.PrintJob(job);
  } else {
    viewCanvas.ZoomToFit();
    result = canvas.PrintView(&viewCanvas, fit);
  }
  SetBoardCanvas(previous);
  SetPrinterDefaultsSource(previousSource);
  if (result != PCB_PRINT_DONE) return BoardToolFail(BOARD_MSG_PRINT_FAILED, std::to_string(result) + " " + args[2]);
  return 0;
}
