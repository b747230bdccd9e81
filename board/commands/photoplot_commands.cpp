#include "board/commands/photoplot_commands.h"

#include <memory>
#include <string>
#include <vector>

#include "board/dialogs/format_dialogs.h"
#include "board/dialogs/job_dialogs.h"
#include "board/model/apertures.h"
#include "board/model/environment.h"
#include "board/model/item_texts.h"
#include "board/model/jobs.h"
#include "board/model/pcb_design.h"
#include "board/model/program_title.h"
#include "board/output/aperture_collector.h"
#include "board/output/aperture_usage.h"
#include "board/output/photoplot_device.h"
#include "common/filecodes.h"
#include "common/msgbox.h"
#include "common/pathname.h"

namespace {

// The aperture log beside the board file.
constexpr char kApertureLogExtension[] = ".glg";
// The photoplot pages' first file letter: "<board>.g01".
constexpr char kPhotoplotLetter = 'g';
// The room of a string-table text.
constexpr int kTextRoom = 512;

std::string Text(unsigned id) { return StringTableText(id, kTextRoom); }

// printf into a string of any length.
template <typename... Args>
std::string Formatted(unsigned id, Args... args) {
  const std::string format = Text(id);
  const int size = std::snprintf(nullptr, 0, format.c_str(), args...);
  if (size <= 0) return std::string();
  std::string text(static_cast<std::size_t>(size), '\0');
  std::snprintf(text.data(), text.size() + 1, format.c_str(), args...);
  return text;
}

// A file that could not be written, told with its path: 805 for one that
// could not be opened or put in place, else 801, the write that did not
// reach the disk.
void TellFailure(int code, const std::string& path) {
  EnsureFileCodeTexts();
  MsgBoxWarningIdNamed(code == FILE_ERR_CANNOT_OPEN ? FILE_ERR_CANNOT_OPEN : FILE_ERR_DISK_FULL, path.c_str());
}

}  // namespace

// ------------------------------------------------------------------ PlotTool

void PlotTool::Execute() {
  m_written.clear();
  PCBDesign* design = GetDesign();
  PCBJob* job = design != nullptr ? ChooseJob() : nullptr;
  if (job != nullptr && CheckJob(job) == 0) {
    if (AssignApertures(job) == 0) {
      const std::string base = static_cast<const char*>(PathRemoveExt(design->GetPath().c_str()));
      ShowPrompt(BOARD_TEXT_PLOTTING);
      WriteLog(job, base);
      WritePages(job, base);
    }
  }
  SetCursor(PCB_CURSOR_ARROW);
  SetStatusText("");
}

PCBJob* PlotTool::ChooseJob() {
  CCommandDialogs* dialogs = Dialogs();
  if (dialogs == nullptr) return nullptr;
  ShowPrompt(PCB_PLOT_PROMPT_SELECT_JOB);
  PCBJobDialogRecord record;
  record.design = GetDesign();
  record.units = &GetDesign()->GetEnvironment();
  record.dialogs = dialogs;
  if (dialogs->RunDialog(kJobSelectPhotoplotTemplate, &record) != IDOK) return nullptr;
  return record.chosen;
}

int PlotTool::CheckJob(PCBJob* job) {
  if (job->GetPageCount() == 0) {
    MsgBoxWarning(Formatted(BOARD_TEXT_JOB_NO_PAGES, job->GetName()).c_str(), nullptr);
    return 1;
  }
  // Page 2000's file would be page 0's: refused before any film is
  // written, so that no film overwrites another.
  std::string clash;
  const std::string base = static_cast<const char*>(PathRemoveExt(GetDesign()->GetPath().c_str()));
  if (CheckPageFileNames(*job, base, kPhotoplotLetter, &clash) != 0) {
    MsgBoxWarning(clash.c_str(), nullptr);
    return 1;
  }
  return 0;
}

int PlotTool::AssignApertures(PCBJob* job) {
  PCBDesign* design = GetDesign();
  ShowPrompt(PCB_PLOT_PROMPT_VERIFYING);
  SetCursor(PCB_CURSOR_HOURGLASS);
  PCBApertureCollector collector(design);
  PCBApertureUsageList usages;
  collector.Collect(&usages, job);
  const double angle = job->translation.a;
  std::unique_ptr<PCBApertureList> table(collector.GetDesignApertures());
  const bool hadTable = table != nullptr;
  if (!hadTable) table = std::make_unique<PCBApertureList>();
  if (AllUsagesDefined(&usages, table.get(), angle) == 0) {
    SetCursor(PCB_CURSOR_ARROW);
    if (MsgBoxOkCancelId(PCB_PLOT_MISSING_DCODES, 0, nullptr, 1) != MSGBOX_OK) return 1;
    SetCursor(PCB_CURSOR_HOURGLASS);
    ShowPrompt(PCB_PLOT_PROMPT_ASSIGNING);
    AssignMissingApertures(&usages, table.get(), angle);
    collector.SetDesignApertures(table.get());
    MsgBoxInfoId(PCB_PLOT_APERTURES_GENERATED, 0, nullptr);
  } else if (!hadTable) {
    // A board that draws nothing: its films are written with an empty
    // table.
    collector.SetDesignApertures(table.get());
  }
  return 0;
}

void PlotTool::WriteLog(PCBJob* job, const std::string& base) {
  const std::string path = base + kApertureLogExtension;
  const std::string name = static_cast<const char*>(PathGetFileName(base.c_str()));
  const int code = WriteApertureLog(GetDesign(), job, path.c_str(), Text(kBoardProgramTitle).c_str(), name.c_str());
  // The films do not depend on the log: they follow all the same.
  if (code != 0) TellFailure(code, path);
}

void PlotTool::WritePages(PCBJob* job, const std::string& base) {
  const int count = job->GetPageCount();
  for (int i = 0; i < count; ++i) {
    const PCBJobPage* page = job->GetPage(i);
    SetStatusText(Formatted(BOARD_TEXT_PLOTTING_PAGE, static_cast<int>(page->number), i + 1, count).c_str());
    const std::string path = PageFileName(base, kPhotoplotLetter, page->number);
    const int code = WritePhotoplotPage(GetDesign(), job, page, path.c_str());
    if (code != 0) {
      TellFailure(code, path);
      return;
    }
    m_written.push_back(path);
  }
}

// ------------------------------------------------------- PhotoplotFormatTool

void PhotoplotFormatTool::Execute() {
  PCBDesign* design = GetDesign();
  CCommandDialogs* dialogs = Dialogs();
  if (design == nullptr || dialogs == nullptr) return;
  ShowPrompt(PCB_PLOT_PROMPT_FORMAT);
  PCBCamFormatRecord record;
  record.cam = &design->GetCamSettings();
  dialogs->RunDialog(kPhotoplotFormatTemplate, &record);
}
