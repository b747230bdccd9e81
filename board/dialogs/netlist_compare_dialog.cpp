#include "board/dialogs/netlist_compare_dialog.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

#include "board/model/item_texts.h"
#include "board/model/no_board_window.h"
#include "common/file_choice_record.h"
#include "common/filecodes.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/printer_info.h"
#include "common/tempfile.h"
#include "platform/controls/controls.h"
#include "platform/kernel/strings.h"
#include "platform/resources/resgdi.h"
#include "platform/window/cursor.h"
#include "platform/window/window.h"

namespace {

constexpr unsigned kReportFormat = 31280;  // "Layout database:\n  %s\n  Created: ..."
constexpr unsigned kOutOfSync = 31281;
constexpr unsigned kForwardDue = 31282;
constexpr unsigned kBackwardDue = 31283;
constexpr unsigned kNoDifferences = 31284;
constexpr unsigned kPrintTitle = 31285;  // "Compare Layout Database to Netlist"
constexpr unsigned kDifferent = 31288;
// The temporary files of the report begin with it.
constexpr char kReportPrefix[] = "nlc";
constexpr int kSaveAsTitle = 32232;  // "Save As"
constexpr int kTextFileKind = 23;    // ".txt"
// The paths as shown: folder and file title in at most this many characters.
constexpr int kShownPathRoom = 36;
// The printed report's margins, in average character widths.
constexpr int kPrintLeftMargin = 8;
constexpr int kPrintRightMargin = 6;

// The report's format and the verdicts as the string table holds them.
std::string Text(unsigned id) { return StringTableText(id, 512); }

}  // namespace

std::string CompareFileTime(const char* path) {
  // The paths are the program's (drive form as the file dialog gives
  // them, or the host's): looked up through the suite's file queries.
  if (path == nullptr || *path == '\0' || PathIsFile(path) == 0) return std::string();
  const std::time_t modified = static_cast<std::time_t>(PathGetFileTime(path, 1));
  std::tm local{};
  if (localtime_r(&modified, &local) == nullptr) return std::string();
  char buf[64] = "";
  if (asctime_r(&local, buf) == nullptr) return std::string();
  std::string text(buf);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

CompareNetlistDialog::CompareNetlistDialog(const PCBNetlistCompareRecord& record)
    : m_record(record),
      m_databaseTime(CompareFileTime(record.databasePath.c_str())),
      m_netlistTime(CompareFileTime(record.netlistPath.c_str())) {
  if (!record.differences) {
    m_messageId = kNoDifferences;
    m_perspective = 2;
  } else if (record.forwardPending) {
    m_messageId = record.backwardPending ? kOutOfSync : kForwardDue;
    m_perspective = 1;
  } else {
    m_messageId = record.backwardPending ? kBackwardDue : kDifferent;
    m_perspective = 0;
  }
  SetTemplate(TemplateName());
  m_helpId = record.helpId;
}

const char* CompareNetlistDialog::TemplateName() const {
  return m_record.differences ? PCBNetlistCompareRecord::kTemplate : PCBNetlistCompareRecord::kSameTemplate;
}

int CompareNetlistDialog::OnInitDialog() {
  const auto shown = [](const std::string& path) {
    return std::string(static_cast<const char*>(MakeDisplayName(path.c_str(), true, true, kShownPathRoom, nullptr)));
  };
  SetItemText(kDatabasePathId, shown(m_record.databasePath).c_str());
  SetItemText(kDatabaseTimeId, m_databaseTime.c_str());
  SetItemText(kNetlistPathId, shown(m_record.netlistPath).c_str());
  SetItemText(kNetlistTimeId, m_netlistTime.c_str());
  SetItemText(kMessageId, Text(m_messageId).c_str());
  if (m_perspective == 0) CheckItem(kBackwardRadioId);
  if (m_perspective == 1) CheckItem(kForwardRadioId);
  if (m_perspective == 2) {
    DisableItem(kForwardRadioId);
    DisableItem(kBackwardRadioId);
    DisableItem(IDOK);
    FocusItem(IDCANCEL);
  }
  CheckItem(kFileRadioId);
  return m_perspective == 2 ? 0 : 1;
}

void CompareNetlistDialog::ReadPerspective() {
  if (IsItemChecked(kForwardRadioId))
    m_perspective = 1;
  else if (IsItemChecked(kBackwardRadioId))
    m_perspective = 0;
  else
    m_perspective = 2;
}

int CompareNetlistDialog::OnCommand(int id, WPARAM wParam) {
  // Cancel (or Close) reads the direction back too; it never reaches
  // OnButton.
  if (id == IDCANCEL && HIWORD(wParam) == BN_CLICKED && !m_suppressed) {
    ReadPerspective();
    m_ended = IDCANCEL;
  }
  return HIWORD(wParam) == BN_CLICKED ? -1 : 1;
}

int CompareNetlistDialog::OnButton(int id) {
  if (id == IDOK) {
    ReadPerspective();
    m_ended = IDOK;
    return 1;
  }
  if (id == kPrintId) Print();
  return 1;
}

int CompareNetlistDialog::GetDirection() const { return m_ended == IDOK ? m_perspective : 2; }

int CompareNetlistDialog::WriteReport(const char* path) const {
  // Written beside the file and put in its place only once it all reached
  // the disk: a failed write leaves an earlier report as it was. Formatted
  // straight into the file, so no buffer bounds how long the paths may be.
  const int rc = WriteReplacementFile(path, "w", kReportPrefix, FILE_ERR_CANNOT_OPEN, [&](CManagedFile* file) {
    return file->Printf(Text(kReportFormat).c_str(), m_record.databasePath.c_str(), m_databaseTime.c_str(),
                        m_record.netlistPath.c_str(), m_netlistTime.c_str(), Text(m_messageId).c_str());
  });
  if (rc != 0) {
    EnsureFileCodeTexts();
    MsgBoxWarningIdNamed(static_cast<UINT>(rc), path);
  }
  return rc;
}

void CompareNetlistDialog::Print() {
  if (IsItemChecked(kPrinterRadioId)) {
    CPathName temp;
    if (MakeTempFileName(temp, kReportPrefix, nullptr, nullptr, ".txt", false) != 0) {
      EnsureFileCodeTexts();
      MsgBoxWarningId(FILE_ERR_TEMP_FILE, nullptr);
      return;
    }
    if (WriteReport(temp) == 0) {
      // The title heads every page and names the print job.
      const std::string title = Text(kPrintTitle);
      HCURSOR previous = ::SetCursor(LoadCursor(nullptr, IDC_WAIT));
      AppPrinterInfo().PrintTextFile(temp, title.c_str(), static_cast<int>(kPrintTitle), kPrintLeftMargin,
                                     kPrintRightMargin);
      ::SetCursor(previous);
    }
    PathDeleteFile(temp);
    return;
  }
  if (m_record.dialogs == nullptr) {
    ReportNoBoardWindow();
    return;
  }
  CFileChoiceRecord choice;
  choice.kind = kTextFileKind;
  choice.titleId = kSaveAsTitle;
  choice.mode = kFileChoiceSave;
  choice.path = static_cast<const char*>(PathRemoveExt(m_record.databasePath.c_str()));
  choice.path += ".txt";
  m_suppressed = 1;
  const int answer = m_record.dialogs->RunDialog(CFileChoiceRecord::kTemplate, &choice);
  m_suppressed = 0;
  if (answer != IDOK || choice.path.empty()) return;
  WriteReport(choice.path.c_str());
}

int RunNetlistCompareDialog(PCBNetlistCompareRecord* record, HWND owner) {
  CompareNetlistDialog dialog(*record);
  const int answer = dialog.DoModal(owner);
  record->direction = dialog.GetDirection();
  return answer == IDOK ? IDOK : IDCANCEL;
}
