/*
 * Turns the design into drill files, a drill report or a printout, and edits the settings behind
 * them. Each Execute takes the design and dialogs from the tool base, returns at once when one is
 * missing, and fills a dialog record whose answer decides what happens next. For drill output the
 * order matters: the tool list is rebuilt and completed, then the job's pages may be rebuilt from
 * it, then file names are checked, and only then is anything written. Failures during output go to
 * the shared message reporter; the error count noted on entry lets the drill and print commands
 * bring the viewer forward for their own errors.
 */
#include "board/commands/output_commands.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "board/dialogs/drill_dialogs.h"
#include "board/dialogs/job_dialogs.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/cam_settings.h"
#include "board/model/comment_line.h"
#include "board/model/drill_tools.h"
#include "board/model/environment.h"
#include "board/model/item_texts.h"
#include "board/model/jobs.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/output/drill_device.h"
#include "board/output/drill_schedule.h"
#include "board/output/output_pass.h"
#include "board/output/print_canvas.h"
#include "board/reports/board_reports.h"
#include "common/command_dialogs.h"
#include "common/filecodes.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/tempfile.h"

namespace {

constexpr int kTextRoom = 512;
// The program's name, which heads the drill report (save_prompts.kres).
constexpr unsigned kProgramName = 27000;
// Each nesting level of the drill report is indented by this much more.
constexpr int kNesting = 3;
// A job's name in a message is cut to this many characters.
constexpr std::size_t kJobNameInMessage = 100;

std::string Text(unsigned id) { return StringTableText(id, kTextRoom); }

// Runs snprintf twice: the first call, without a buffer, only measures, and the second fills a
// string of exactly that size. The arguments pass through C varargs, so callers must hand over
// plain types that match the format, hence the casts to int and the c_str() calls around it. An
// empty or failed result gives back the unformatted text.
template <typename... Args>
std::string Formatted(unsigned id, Args... args) {
  const std::string format = Text(id);
  const int size = std::snprintf(nullptr, 0, format.c_str(), args...);
  if (size <= 0) return format;
  std::string text(static_cast<std::size_t>(size), '\0');
  // The extra 1 is for the terminator, which lands on the null the string already keeps behind its
  // last character.
  std::snprintf(text.data(), text.size() + 1, format.c_str(), args...);
  return text;
}

std::string NoPagesText(const PCBJob& job) {
  return Formatted(BOARD_TEXT_JOB_NO_PAGES, std::string(job.GetName()).substr(0, kJobNameInMessage).c_str());
}

// The table must not be null once a layer is given, since its outer layers are compared here. A
// null layer, as from a name the table does not know, simply does not count.
bool CountsAsSignal(const PCBLayerTable* table, PCBLayer* layer) {
  return layer != nullptr && (layer->TestFlag(PCB_LFLAG_SIGNAL) || layer == table->GetTop() || layer == table->GetBottom());
}

// The signal layers a page names (Top and Bottom count as signal layers),
// by number.
std::vector<int> PageSignalLayers(const PCBLayerTable* table, const PCBJobPage& page) {
  // A null table gives an empty list, which the report then treats as a page without a layer pair.
  std::vector<int> orders;
  if (table == nullptr) return orders;
  for (const std::string& name : page.layers) {
    PCBLayer* layer = table->FindByName(name.c_str(), 1);
    if (CountsAsSignal(table, layer)) orders.push_back(layer->GetOrder());
  }
  // Sorted and without repeats, so that front() and back() are the pair's lower and upper layer
  // and size() counts different layers. A page naming layers 4, 1 and 4 gives {1, 4}.
  std::sort(orders.begin(), orders.end());
  orders.erase(std::unique(orders.begin(), orders.end()), orders.end());
  return orders;
}

// Searches by the layer's own number, which need not be its index in the table; empty slots are
// passed over, and null means no layer has that number.
const PCBLayer* LayerNumbered(const PCBLayerTable* table, int order) {
  for (int i = 0; i < table->GetCount(); ++i)
    if (table->GetAt(i) != nullptr && table->GetAt(i)->GetOrder() == order) return table->GetAt(i);
  return nullptr;
}

// A hole counted over one layer alone (a surface pad whose padstack gives
// a drill) passes through no board: it has no drill page of its own.
bool DrillsThrough(const PCBDrillPairCount& pair) { return pair.firstLayer != pair.lastLayer; }

// Holes that stop short of the outer copper: a pair other than the one
// from Top to Bottom.
bool HasBlindOrBuriedHoles(const PCBDrillToolTable& tools, const PCBLayerTable* table) {
  const PCBLayer* top = table != nullptr ? table->GetTop() : nullptr;
  const PCBLayer* bottom = table != nullptr ? table->GetBottom() : nullptr;
  // Without both outer layers there is nothing to compare a pair with, so more than one pair in
  // use is taken as the sign instead.
  if (top == nullptr || bottom == nullptr) return tools.HasSeveralLayerPairs() != 0;
  // Either outer layer may have the higher number, while a pair is compared lower layer first.
  // With Top 1 and Bottom 4, the pair 1-4 is a through hole, 2-3 or 1-2 answers true, and 3-3 is
  // skipped.
  const int first = std::min(top->GetOrder(), bottom->GetOrder());
  const int last = std::max(top->GetOrder(), bottom->GetOrder());
  for (const PCBDrillPairCount& pair : tools.Pairs())
    if (DrillsThrough(pair) && (pair.firstLayer != first || pair.lastLayer != last)) return true;
  return false;
}

// The path of the board without its extension, which the page files add
// theirs to.
std::string PageBase(const std::string& boardPath) { return ReportPathFor(boardPath, ""); }

// Accepts both kinds of slash, whichever comes last; a path without one is returned whole, and one
// ending in a slash gives an empty name.
std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// ---- NC drill output

PCBDrillOutputCommand::PCBDrillOutputCommand(PCBWindowCanvas* canvasIn) : PCBTool(canvasIn) {}

// Does not touch m_errors: that figure is taken from the reporter at the end of the run, so errors
// reported by the writers count as well.
void PCBDrillOutputCommand::Error(unsigned id, const std::string& text) {
  BoardDiagReporter().ReportError(id, text.c_str());
}

void PCBDrillOutputCommand::Execute() {
  // Cleared before any return, so a cancelled run shows no files or errors from the run before.
  m_written.clear();
  m_errors = 0;
  const int noted = BoardDiagReporter().ErrorsReported();
  PCBDesign* design = GetDesign();
  PCBWindowCanvas* view = GetCanvas();
  CCommandDialogs* dialogs = Dialogs();
  if (design == nullptr || view == nullptr || dialogs == nullptr) return;
  PCBLayerTable* table = design->GetLayerTable();
  HWND owner = view->window;

  ShowPrompt(PCB_OUT_PROMPT_DRILL_JOB);
  PCBJobDialogRecord record;
  record.design = design;
  record.dialogs = dialogs;
  if (dialogs->RunDialog(kJobSelectDrillTemplate, &record) != IDOK || record.chosen == nullptr) {
    ClearPrompt();
    return;
  }
  PCBJob* job = record.chosen;
  if (job->GetPageCount() == 0) {
    ClearPrompt();
    MsgBoxWarning(NoPagesText(*job).c_str(), owner);
    return;
  }

  ShowPrompt(PCB_OUT_PROMPT_VERIFY_TOOLS);
  SetCursor(PCB_CURSOR_HOURGLASS);
  // Must come before everything below that reads the drill list: the tool code check,
  // RegeneratePages and the copy the report sorts.
  design->RebuildDrillList();
  PCBDrillToolTable* tools = design->GetDrillList();
  if (tools->GetCount() == 0) {
    SetCursor(PCB_CURSOR_ARROW);
    ClearPrompt();
    MsgBoxWarning(Text(PCB_OUT_MSG_NO_TOOL_CODES).c_str(), owner);
    return;
  }
  bool uncoded = false;
  // A code of 0 or less means none is assigned. Only tools in use matter: code 0 with 12 hits
  // brings up the question, code 0 with no hits does not.
  for (int i = 0; i < tools->GetCount(); ++i)
    if (tools->GetAt(i)->tCode <= 0 && tools->GetAt(i)->hitCount > 0) uncoded = true;
  if (uncoded) {
    SetCursor(PCB_CURSOR_ARROW);
    if (MsgBoxOkCancelText(Text(PCB_OUT_MSG_ASSIGN_TOOL_CODES).c_str(), 0, owner, 0) != MSGBOX_OK) {
      ClearPrompt();
      return;
    }
    SetCursor(PCB_CURSOR_HOURGLASS);
    ShowPrompt(PCB_OUT_PROMPT_ASSIGN_TOOLS);
    // Works on the design's own list, so the new codes stay there even if the job is refused
    // further down.
    tools->AssignMissingTCodes();
    BoardDiagReporter().ReportInfo(PCB_OUT_NOTE_TOOLS_ASSIGNED, nullptr);
  }

  // A failed regeneration is reported but does not stop the output: the job still has its old
  // pages and those are written. The blind via warning belongs to the other branch only, because
  // regenerated pages already cover each layer pair.
  if ((job->flags & PCBJob::kAutomatic) != 0 || (design->GetCamSettings().flags & PCB_CAM_NC_REGENERATE) != 0) {
    if (RegeneratePages(job) == 0)
      BoardDiagReporter().ReportInfo(PCB_OUT_NOTE_JOB_REGENERATED, nullptr);
    else
      Error(PCB_OUT_MSG_JOB_NOT_REGENERATED, "");
  } else if (HasBlindOrBuriedHoles(*tools, table)) {
    BoardDiagReporter().ReportWarning(PCB_OUT_MSG_BLIND_VIAS, "");
  }

  // Page files that would share a name refuse the whole job: the later
  // page would overwrite the earlier one's file.
  const std::string base = PageBase(design->GetPath());
  std::string clash;
  // Checked after the regeneration, which can change the page numbers the names are made from.
  // With no base path the check is skipped, and the first page fails below with
  // FILE_ERR_CANNOT_OPEN.
  if (!base.empty() && CheckPageFileNames(*job, base, 'd', &clash) != 0) {
    SetCursor(PCB_CURSOR_ARROW);
    ClearPrompt();
    MsgBoxWarning(clash.c_str(), owner);
    m_errors = BoardDiagReporter().ShowViewerAfterErrors(noted);
    return;
  }

  ShowPrompt(BOARD_TEXT_PLOTTING);
  {
    // The enclosing braces end the layer restriction and the device before the board is redrawn at
    // the end.
    PCBLayerRestriction shown(table, DrillOutputLayers(table));
    PCBDrillDevice device(design);
    const std::string reportPath = ReportPathFor(design->GetPath(), ".dlg");
    // A report that fails does not hold back the pages, so m_written may start with a page file.
    if (const int rc = WriteReport(reportPath, *job); rc != 0)
      Error(static_cast<unsigned>(rc), reportPath);
    else
      m_written.push_back(reportPath);
    const int count = job->GetPageCount();
    for (int n = 0; n < count; ++n) {
      const PCBJobPage* page = job->GetPage(n);
      ShowPromptText(Formatted(BOARD_TEXT_PLOTTING_PAGE, static_cast<int>(page->number), n + 1, count).c_str());
      const std::string path = PageFileName(base, 'd', page->number);
      if (const int rc = base.empty() ? FILE_ERR_CANNOT_OPEN : WriteDrillPage(&device, path.c_str(), *job, *page)) {
        Error(static_cast<unsigned>(rc), path);
        // Pages already written stay in m_written: when the second of three fails, the first is
        // listed and the third is not tried.
        break;
      }
      m_written.push_back(path);
    }
  }
  ClearPrompt();
  SetCursor(PCB_CURSOR_ARROW);
  m_errors = BoardDiagReporter().ShowViewerAfterErrors(noted);
  RedrawBoard();
}

// Builds the new pages aside and touches the job only once they are complete, so each return of 1
// leaves it unchanged. Needs a design, which Execute has checked.
int PCBDrillOutputCommand::RegeneratePages(PCBJob* job) {
  PCBDesign* design = GetDesign();
  const PCBLayerTable* table = design->GetLayerTable();
  const PCBDrillToolTable* tools = design->GetDrillList();
  if (table == nullptr) return 1;
  std::vector<std::unique_ptr<PCBJobPage>> pages;
  for (const PCBDrillPairCount& pair : tools->Pairs()) {
    if (!DrillsThrough(pair)) continue;
    const PCBLayer* first = LayerNumbered(table, pair.firstLayer);
    const PCBLayer* last = LayerNumbered(table, pair.lastLayer);
    if (first == nullptr || last == nullptr) return 1;
    auto page = std::make_unique<PCBJobPage>();
    page->layers = {first->GetName(), last->GetName()};
    // Numbered by pages made, not by pairs seen: the pairs 1-4, 2-2 and 2-3 give page 1 for 1-4
    // and page 2 for 2-3.
    page->number = static_cast<std::int32_t>(pages.size()) + 1;
    pages.push_back(std::move(page));
  }
  if (pages.empty()) return 1;
  // Removing a page only detaches it, so it is deleted here. The list shrinks each time, which is
  // why index 0 is always the next one.
  while (job->GetPageCount() > 0) {
    PCBJobPage* old = job->GetPage(0);
    job->RemovePage(old);
    delete old;
  }
  job->pageCounter = 1;
  // From here the job owns the pages.
  for (std::unique_ptr<PCBJobPage>& page : pages) job->AddPage(page.release());
  job->SortPages();
  return 0;
}

// A page without a layer pair is reported as an error but does not fail the report, which can
// still return 0.
int PCBDrillOutputCommand::WriteReport(const std::string& path, const PCBJob& job) {
  PCBDesign* design = GetDesign();
  const PCBLayerTable* table = design->GetLayerTable();
  if (path.empty()) return FILE_ERR_CANNOT_OPEN;
  // The tables count the holes of a copy sorted by T code; the design's
  // list keeps its order.
  std::unique_ptr<PCBDrillToolTable> tools(design->GetDrillListCopy());
  tools->Sort(PCB_DRILL_BY_TCODE, 0);
  // Only the file name goes into the page descriptions, without the folder.
  const std::string base = FileNameOf(PageBase(design->GetPath()));
  // A write that fails inside the lambda is answered with FILE_ERR_DISK_FULL; only the closing
  // Flush passes on its own code.
  return WriteReplacementFile(path.c_str(), "wt", "dlg", FILE_ERR_CANNOT_OPEN, [&](CManagedFile* file) -> int {
    auto line = [&](const std::string& text, int indent) {
      return WriteCommentLine(file, text.c_str(), indent, nullptr, nullptr);
    };
    auto empty = [&] { return WriteCommentLine(file, nullptr, 0, nullptr, nullptr); };
    if (WriteFileHeader(file, nullptr, nullptr, Text(kProgramName).c_str()) != 0 || empty() != 0) return FILE_ERR_DISK_FULL;
    if (design->GetCamSettings().WriteNcSummary(file, 0, nullptr, nullptr) != 0) return FILE_ERR_DISK_FULL;
    const int count = job.GetPageCount();
    const std::string pages =
        count == 1 ? Text(BOARD_TEXT_JOB_ONE_PAGE) : Formatted(BOARD_TEXT_JOB_PAGES, count);
    if (line(pages, 0) != 0 || empty() != 0) return FILE_ERR_DISK_FULL;
    const PCBScheduleLines rows{file, kNesting, nullptr, nullptr};
    for (int n = 0; n < count; ++n) {
      const PCBJobPage* page = job.GetPage(n);
      if (page->WriteDescription(design, file, kNesting, 0, base.c_str(), 'd', nullptr, nullptr) != 0)
        return FILE_ERR_DISK_FULL;
      const std::vector<int> signal = PageSignalLayers(table, *page);
      // Too many layers only adds a note. The table still follows, for the outermost two: layers
      // 1, 2 and 4 give the pair 1-4.
      if (signal.size() > 2 && (line(Text(PCB_OUT_TEXT_TOO_MANY_LAYERS), kNesting) != 0 || empty() != 0))
        return FILE_ERR_DISK_FULL;
      if (signal.size() < 2) {
        Error(PCB_OUT_MSG_NEED_LAYER_PAIR,
              Formatted(PCB_OUT_TEXT_PAGE_OF_JOB, static_cast<int>(page->number), job.GetName()));
        if (line(Text(PCB_OUT_TEXT_NO_LAYER_PAIR), kNesting) != 0 || empty() != 0) return FILE_ERR_DISK_FULL;
        continue;
      }
      PCBDrillPairCount pair;
      pair.firstLayer = signal.front();
      pair.lastLayer = signal.back();
      if (WriteDrillTable(*tools, rows, &pair) != 0) return FILE_ERR_DISK_FULL;
    }
    // A null pair asks for the table over all layers. A job of one page gets no such totals.
    if (count > 1) {
      if (line(Text(PCB_DRILL_TEXT_ALL_LAYERS), 0) != 0 || empty() != 0) return FILE_ERR_DISK_FULL;
      if (WriteDrillTable(*tools, rows, nullptr) != 0) return FILE_ERR_DISK_FULL;
    }
    return file->Flush();
  });
}

// ---- NC drill format and tools

PCBDrillFormatCommand::PCBDrillFormatCommand(PCBWindowCanvas* canvasIn) : PCBTool(canvasIn) {}

void PCBDrillFormatCommand::Execute() {
  PCBDesign* design = GetDesign();
  CCommandDialogs* dialogs = Dialogs();
  if (design == nullptr || dialogs == nullptr) return;
  ShowPrompt(PCB_OUT_PROMPT_DRILL_FORMAT);
  // Set on every run, since the record is a member and outlives the call. It points into the
  // design's settings, so no copy is made here to write back.
  m_record.cam = &design->GetCamSettings();
  dialogs->RunDialog(kDrillFormatTemplate, &m_record);
  ClearPrompt();
}

PCBDrillToolsCommand::PCBDrillToolsCommand(PCBWindowCanvas* canvasIn) : PCBTool(canvasIn) {}

void PCBDrillToolsCommand::Execute() {
  PCBDesign* design = GetDesign();
  CCommandDialogs* dialogs = Dialogs();
  if (design == nullptr || dialogs == nullptr) return;
  CDrillToolsRecord record;
  record.design = design;
  if (dialogs->RunDialog(kDrillToolsTemplate, &record) == IDOK && design->GetEnvironment().IsOnLineDrc() != 0)
    RedrawBoard();
}

// ---- printing

PCBPrintCommand::PCBPrintCommand(PCBWindowCanvas* canvasIn, const std::string& outputPath)
    : PCBTool(canvasIn), m_outputPath(outputPath) {}

void PCBPrintCommand::Execute() {
  // Stays -1 on each return before the printer is called, which tells a cancelled print from a
  // failed one.
  m_result = -1;
  const int noted = BoardDiagReporter().ErrorsReported();
  PCBDesign* design = GetDesign();
  PCBWindowCanvas* view = GetCanvas();
  CCommandDialogs* dialogs = Dialogs();
  if (design == nullptr || view == nullptr || dialogs == nullptr) return;

  ShowPrompt(PCB_OUT_PROMPT_PRINT_JOB);
  PCBJobDialogRecord record;
  record.design = design;
  record.dialogs = dialogs;
  record.repaintStyle = view->repaintStyle;
  record.selectionFilter = design->GetEnvironment().GetSelectionFilter();
  if (dialogs->RunDialog(kJobSelectPrintTemplate, &record) != IDOK) {
    ClearPrompt();
    return;
  }
  const bool printView = (record.options & JobSelectDialog::kPrintView) != 0;
  // Printing the view wins over a job chosen in the same dialog. Past the check below, a null job
  // means the view, and the choice between PrintJob and PrintView rests on that.
  const PCBJob* job = printView ? nullptr : record.chosen;
  if (!printView && (job == nullptr || job->GetPageCount() == 0)) {
    ClearPrompt();
    if (job != nullptr) MsgBoxWarning(NoPagesText(*job).c_str(), view->window);
    return;
  }

  ShowPrompt(BOARD_MSG_PRINTING);
  SetCursor(PCB_CURSOR_HOURGLASS);
  // The filter, the link and the printer are declared in this order because each is pointed to by
  // the next; destruction runs in reverse, so no pointer outlives its target.
  PCBPickFilter displayFilter;
  displayFilter.word = design->GetEnvironment().GetSelectionFilter();
  PCBPrintViewLink link;
  link.title = FileNameOf(design->GetPath());
  link.displayFilter = &displayFilter;
  PCBPrintCanvas printer(&link, design, (record.options & JobSelectDialog::kBlackWhite) != 0 ? 1 : 0);
  printer.outputPath = m_outputPath;
  // The items that draw through the board window's canvas find the one
  // printing.
  PCBCanvas* previous = SetBoardCanvas(&printer);
  m_result = job != nullptr ? printer.PrintJob(job)
                            : printer.PrintView(view, (record.options & JobSelectDialog::kFit) != 0 ? 1 : 0);
  // Put back before the redraw and before this function ends: the printer is a local object, and
  // the board canvas must not go on pointing to it.
  SetBoardCanvas(previous);
  // A print that did not come out is said, or the user would take the
  // silence for a printed board.
  if (m_result != PCB_PRINT_DONE)
    BoardDiagReporter().ReportError(BOARD_MSG_PRINT_FAILED, (std::to_string(m_result) + " " + m_outputPath).c_str());
  ClearPrompt();
  SetCursor(PCB_CURSOR_ARROW);
  BoardDiagReporter().ShowViewerAfterErrors(noted);
  RedrawBoard();
}
