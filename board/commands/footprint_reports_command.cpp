#include "board/commands/footprint_reports_command.h"

#include <cctype>
#include <memory>

#include "board/model/environment.h"
#include "board/model/footprint.h"
#include "board/model/fp_lib_index.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "common/file_choice_record.h"
#include "common/filecodes.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/printer_info.h"
#include "common/tempfile.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_file.h"

namespace {

// The file kind of footprint reports (".fpr") and the save dialog's title.
constexpr int kFootprintReportFileKind = 7;
constexpr int kTitleSaveFootprintReport = 32242;
// The prefix of a temporary report's name.
constexpr const char kTempPrefix[] = "fpr";
constexpr const char kReportExtension[] = ".fpr";
// Printed reports: no title, margins in characters.
constexpr int kPrintLeftMargin = 8;
constexpr int kPrintRightMargin = 6;

constexpr const char kWritingTo[] = "Writing to:  ";

// The line that stands for an entry whose footprint cannot be read.
std::string ErrorReadingLine(const char* name) { return std::string("Error reading ") + (name ? name : "") + "\n\n"; }

// The context the statistics are written with: the design's own (its
// layers and display unit) on canvas.
PCBItemContext ReportContext(PCBDesign* design, PCBCanvas* canvas) {
  PCBItemContext ctx = *design->GetBindingContext();
  ctx.canvas = canvas;
  return ctx;
}

// path, or a fresh temporary ".fpr" (created empty, so that no other
// program takes its name) when the file system of path cannot be told.
// *fresh says which; false when no temporary could be made.
bool UsablePath(const CPathName& path, CPathName* out, bool* fresh) {
  *fresh = false;
  if (path.GetFileSystemType() != 0) {
    *out = path;
    return true;
  }
  CPathName temp;
  if (MakeTempFileName(temp, kTempPrefix, nullptr, nullptr, kReportExtension, false) != 0) return false;
  *out = temp;
  *fresh = true;
  return true;
}

// Writes lines unchanged into path (nothing half-written stays behind a
// failure): 0, or the warning shown (805 for a file that cannot be made,
// the write's code with the path otherwise) and its code. prompt, when
// given, is shown once the file is open.
int WriteLines(const CPathName& path, const std::vector<std::string>& lines, PCBTool* prompt) {
  const char* target = path.GetFullPath();
  const int rc = WriteReplacementFile(target, "wt", kTempPrefix, FILE_ERR_CANNOT_OPEN, [&](CManagedFile* file) {
    if (prompt != nullptr) prompt->ShowPromptText((std::string(kWritingTo) + target).c_str());
    for (const std::string& line : lines)
      if (int code = file->Write(line.data(), 1, line.size())) return code;
    return 0;
  });
  if (rc != 0) {
    EnsureFileCodeTexts();
    MsgBoxWarningIdNamed(static_cast<UINT>(rc), target);
  }
  return rc;
}

}  // namespace

PCBFootprintReportsCommand::PCBFootprintReportsCommand(PCBWindowCanvas* canvasIn) : PCBTool(canvasIn) {}

PCBFootprintReportsCommand::~PCBFootprintReportsCommand() = default;

void PCBFootprintReportsCommand::Execute() {
  PCBDesign* design = GetDesign();
  CCommandDialogs* dialogs = Dialogs();
  if (design == nullptr || dialogs == nullptr) return;
  if (dialogs->RunDialog(kFootprintReportsTemplate, &m_choices) != IDOK) return;
  if (m_choices.statistics == 0) return;
  m_lines.clear();
  CollectStatistics();
  if (!ChooseResultPath()) return;
  if (!WriteResultFile()) return;
  ShowResults();
}

void PCBFootprintReportsCommand::CollectStatistics() {
  PCBDesign* design = GetDesign();
  PCBItemContext ctx = ReportContext(design, GetCanvas());
  CLibraryFile* library = design->GetOpenFootprintLibrary();
  if (m_choices.currentFootprint != 0 || library == nullptr || library->GetIndex() == nullptr) {
    std::unique_ptr<PCBFootprint> footprint = design->MakeFootprint(GetCanvas());
    if (footprint) footprint->Report(&ctx, &m_lines);
    return;
  }
  CLibIndexPos pos;
  for (CLibEntry* each = library->GetIndex()->GetFirst(&pos); each != nullptr;
       each = library->GetIndex()->GetNext(&pos)) {
    auto* entry = dynamic_cast<FPLibEntry*>(each);
    if (entry == nullptr) continue;
    PCBFootprint* footprint = nullptr;
    int madeNow = 0;
    if (entry->LoadFootprint(design, entry->name, library, &footprint, &madeNow) != 0 || footprint == nullptr) {
      m_lines.push_back(ErrorReadingLine(entry->name));
      continue;
    }
    footprint->Report(&ctx, &m_lines);
    // A footprint read only for its report goes again; one that was in use
    // before stays with its entry.
    if (madeNow != 0) delete footprint;
  }
}

bool PCBFootprintReportsCommand::ChooseResultPath() {
  PCBDesign* design = GetDesign();
  CLibraryFile* library = design->GetOpenFootprintLibrary();
  CString base;
  if (m_choices.currentFootprint == 0 && library != nullptr) base = library->GetPath();
  if (base.IsEmpty()) base = design->GetFootprintName().c_str();
  CPathName named;
  if (!base.IsEmpty()) {
    PathChangeExt(base, kReportExtension);
    named = CPathName(base.c_str());
  }
  bool fresh = false;
  if (!UsablePath(named, &m_resultPath, &fresh)) {
    EnsureFileCodeTexts();
    MsgBoxWarningIdNamed(FILE_ERR_CANNOT_OPEN, named.GetFullPath());
    return false;
  }
  // A temporary is new by making: only a file that was there is asked for.
  if (fresh || !PathIsFile(m_resultPath.GetFullPath())) return true;
  CFileChoiceRecord record;
  record.kind = kFootprintReportFileKind;
  record.titleId = kTitleSaveFootprintReport;
  record.mode = kFileChoiceSave;
  record.path = static_cast<const char*>(m_resultPath.GetFullPath());
  if (Dialogs()->RunDialog(CFileChoiceRecord::kTemplate, &record) != IDOK || record.path.empty()) return false;
  m_resultPath = CPathName(record.path.c_str());
  return true;
}

bool PCBFootprintReportsCommand::WriteResultFile() {
  if (WriteLines(m_resultPath, m_lines, this) != 0) return false;
  // Where the report went stays in the prompt line after the command.
  KeepPrompt(1);
  return true;
}

void PCBFootprintReportsCommand::ShowResults() {
  const char* path = m_resultPath.GetFullPath();
  if (m_choices.viewResults != 0) GetDesign()->GetEnvironment().OpenInEditor(path);
  if (m_choices.printResults != 0) AppPrinterInfo().PrintTextFile(path, nullptr, 0, kPrintLeftMargin, kPrintRightMargin);
}

std::string PCBFootprintReportsCommand::ReportFileName(const char* footprintName) {
  std::string name = footprintName != nullptr ? footprintName : "";
  for (char& c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (!(std::isalnum(u) != 0 && u < 0x80) && c != '-' && c != '.' && c != '_') c = '_';
  }
  return name;
}

int PCBFootprintReportsCommand::WriteOneFootprintReport(PCBFootprint* footprint, PCBWindowCanvas* canvas) {
  PCBDesign* design = canvas != nullptr ? canvas->design : nullptr;
  if (footprint == nullptr || design == nullptr) return -1;
  const std::string name = ReportFileName(footprint->GetName());
  CPathName named;
  if (!name.empty()) named = CPathName(name.c_str());
  CPathName path;
  bool fresh = false;
  if (!UsablePath(named, &path, &fresh)) {
    EnsureFileCodeTexts();
    MsgBoxWarningIdNamed(FILE_ERR_CANNOT_OPEN, named.GetFullPath());
    return FILE_ERR_CANNOT_OPEN;
  }
  PCBItemContext ctx = ReportContext(design, canvas);
  std::vector<std::string> lines;
  footprint->Report(&ctx, &lines);
  if (int rc = WriteLines(path, lines, nullptr)) return rc;
  design->GetEnvironment().OpenInEditor(path.GetFullPath());
  return 0;
}
