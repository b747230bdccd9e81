// The change-order list.
#include "schematic/dialogs/eco_list_dialog.h"

#include <cstdio>
#include <memory>

#include "common/filecodes.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/printer_info.h"
#include "common/settings.h"
#include "common/tempfile.h"
#include "common/file_tool_launch.h"
#include "platform/controls/controls.h"
#include "schematic/changeorders/eco_file.h"
#include "schematic/dialogs/generic_dialogs.h"

namespace {

// Splits change-order records into three list boxes, lets the user pick lines, and turns the
// result into a choice code plus the indexes left unselected. OnInitDialog fills the lists and
// m_lines, which maps a list line back to its record. Remember reads the selection through that
// map while the controls still exist, so GetChoice and GetUnselected work after the window has
// gone. The report and the change log share one writer, and IsShown decides for lists, report and
// results alike which records count.
constexpr int kListIds[3] = {401, 402, 403};  // deletions, additions, changes
constexpr int kPrinterRadio = 101;
constexpr int kFileRadio = 102;
constexpr int kPrintButton = 501;
constexpr int kSelectAllButton = 502;
constexpr int kUnselectAllButton = 503;
constexpr int kViewChangesButton = 504;
constexpr int kDiscardAllButton = 505;
constexpr int kWarningText = 601;
// Room of a shown line and of a record's text in the report.
constexpr std::size_t kShownRoom = 131;
constexpr std::size_t kReportRoom = 2047;
constexpr char kPrintHeader[] = "** ECO Preview List **";
constexpr UINT kReportName = 31273;      // "ECO Preview Report"
constexpr UINT kReportFileTitle = 31268;  // "Enter name of eco preview file"
// The printed report's margins, in average character widths.
constexpr int kPrintLeftMargin = 8;
constexpr int kPrintRightMargin = 6;

}  // namespace

// The order of the tests matters: kinds 1 to 3 must be caught first, since they would also pass
// the test for 7 or less. Kind 0 and kinds 4 to 7 are deletions, 16 to 20 additions, and what is
// left, such as 12 or 21, counts as a change.
int EcoListGroup(int kind) {
  if (kind >= 1 && kind <= 3) return -1;
  if (kind <= 7) return 0;
  if (kind >= 16 && kind <= 20) return 1;
  return 2;
}

namespace {

const char* EcoListTemplate(EcoListVariant variant) {
  switch (variant) {
    case kEcoListSchematic:
      return "DLGECOLIST_SCH";
    case kEcoListForward:
      return CEcoListRun::kForwardTemplate;
    default:
      return "DLGECOLIST";
  }
}

bool IsShown(const CEcoListRecord& record) { return EcoListGroup(record.kind) >= 0 && !record.text.empty(); }

}  // namespace

// A null records is accepted and gives empty lists. When no temporary name can be made,
// m_changeLog stays empty, and OnInitDialog takes that as the sign to disable the view button.
CEcoListDlg::CEcoListDlg(const std::vector<CEcoListRecord>* records, const CEcoListSetup& setup)
    : m_records(records), m_setup(setup), m_toPrinter(setup.toPrinter) {
  SetTemplate(EcoListTemplate(setup.variant));
  m_helpId = setup.helpId;
  if (m_records) m_selected.assign(m_records->size(), false);
  if (setup.variant == kEcoListForward && setup.changeLog) {
    CPathName log;
    if (MakeTempFileName(log, "bcolog", nullptr, nullptr, nullptr, false) == 0)
      m_changeLog = static_cast<const char*>(log);
  }
}

CEcoListDlg::~CEcoListDlg() {
  // A change log the editor was never started on is of no use to anyone.
  if (!m_changeLog.empty() && !m_changeLogShown) PathDeleteFile(m_changeLog.c_str());
}

int CEcoListDlg::OnInitDialog() {
  if (m_records) {
    for (std::size_t i = 0; i < m_records->size(); ++i) {
      const CEcoListRecord& record = (*m_records)[i];
      if (!IsShown(record)) continue;
      const int group = EcoListGroup(record.kind);
      AddListString(kListIds[group], record.text.substr(0, kShownRoom).c_str());
      m_lines[group].push_back(i);
    }
  }
  // The preview form is left with nothing selected here; the other two start from keeping every
  // line.
  if (m_setup.variant != kEcoListPreview) SelectAll(true);
  if (!m_records || m_records->empty()) DisableItem(kPrintButton);
  CheckItem(m_toPrinter ? kPrinterRadio : kFileRadio);
  UncheckItem(m_toPrinter ? kFileRadio : kPrinterRadio);
  if (m_setup.captionId != 0) SetTitle(DialogText(m_setup.captionId).c_str());
  if (m_setup.variant == kEcoListSchematic)
    SetItemText(kWarningText, m_setup.warningId != 0 ? DialogText(m_setup.warningId).c_str() : "");
  if (m_setup.variant == kEcoListForward && m_changeLog.empty()) DisableItem(kViewChangesButton);
  return 1;
}

void CEcoListDlg::SelectAll(bool select) {
  for (int id : kListIds) SetListSelAll(id, select ? TRUE : FALSE);
}

// Starts from all false, so hidden records stay unselected and a second call carries nothing over
// from the first. The size follows m_records, which keeps the indexes taken from m_lines in range.
void CEcoListDlg::Remember() {
  m_toPrinter = IsItemChecked(kPrinterRadio) != 0;
  m_selected.assign(m_records ? m_records->size() : 0, false);
  for (int group = 0; group < 3; ++group)
    for (std::size_t line = 0; line < m_lines[group].size(); ++line)
      if (IsListItemSelected(kListIds[group], static_cast<int>(line))) m_selected[m_lines[group][line]] = true;
}

int CEcoListDlg::WriteReport(const char* path) const { return WriteRecords(path, m_records); }

// Returns 0 or the code of the step that failed, after a warning with the file name. Null records
// still produce a file, with no lines in it.
int CEcoListDlg::WriteRecords(const char* path, const std::vector<CEcoListRecord>* records) const {
  // The file layer's texts, for a program whose own tables do not give them.
  EnsureFileCodeTexts();
  const std::string name = path ? path : "";
  // Written beside the file, which it replaces only when whole: a write
  // that fails (its code's text, with the name) leaves the file as it was.
  std::unique_ptr<CManagedFile> file;
  if (OpenReplacementFile(name.c_str(), "w", &file) != 0) {
    MsgBoxWarningId(FILE_ERR_CANNOT_OPEN, name.c_str());
    return FILE_ERR_CANNOT_OPEN;
  }
  int result = 0;
  if (records) {
    for (const CEcoListRecord& record : *records) {
      if (!IsShown(record)) continue;
      for (const std::string& line : WrapEcoReportText(record.text.substr(0, kReportRoom))) {
        // After the first failed write the loop runs on without writing, so result keeps the code
        // of that failure.
        if (result == 0) result = file->Printf("%s\n", line.c_str());
      }
    }
  }
  if (result != 0) {
    DiscardReplacementFile(&file);
  } else {
    result = CommitReplacementFile(&file, name.c_str());
  }
  if (result != 0) MsgBoxWarningIdNamed(static_cast<UINT>(result), name.c_str());
  return result;
}

void CEcoListDlg::Print() {
  if (IsItemChecked(kPrinterRadio)) {
    CPathName temp;
    if (MakeTempFileName(temp, "err", nullptr, nullptr, ".err", false) != 0) {
      MsgBoxWarningId(FILE_ERR_TEMP_FILE, nullptr);
      return;
    }
    // A failed report has already warned, so printing is just skipped; the temporary file is
    // deleted either way.
    if (WriteReport(temp) == 0)
      AppPrinterInfo().PrintTextFile(temp, kPrintHeader, static_cast<int>(kReportName), kPrintLeftMargin,
                                     kPrintRightMargin);
    PathDeleteFile(temp);
    return;
  }
  std::string path = m_setup.outputPath;
  if (path.empty()) {
    CSaveAsDlg ask(nullptr, DialogText(kReportFileTitle).c_str(), "", 0, nullptr);
    // OnCommand ignores Cancel while this is set, so the nested dialog cannot mark the list as
    // cancelled.
    m_suppressed = 1;
    const int answer = ask.Run(m_hWnd);
    m_suppressed = 0;
    if (answer != 1) return;
    path = ask.GetPath();
  }
  WriteReport(path.c_str());
}

void CEcoListDlg::ViewChanges() {
  const std::vector<CEcoListRecord>* changes = m_setup.changeRecords ? &*m_setup.changeRecords : m_records;
  if (m_changeLog.empty() || WriteRecords(m_changeLog.c_str(), changes) != 0) return;
  // Set before the command runs, so that the destructor leaves the file in place for it.
  m_changeLogShown = true;
  RunCommandOnFile(g_inkvaretCmd.m_value, m_changeLog.c_str());
}

int CEcoListDlg::OnCommand(int id, WPARAM wParam) {
  // Cancel remembers the choices too, which the default handling of Cancel
  // would not ask for.
  if (id == IDCANCEL && HIWORD(wParam) == BN_CLICKED && !m_suppressed) {
    Remember();
    m_cancelled = true;
  }
  // Only clicks are commands here (not the lists' notifications, nor the
  // focus leaving for a nested dialog).
  return HIWORD(wParam) == BN_CLICKED ? -1 : 1;
}

int CEcoListDlg::OnButton(int id) {
  switch (id) {
    case kBusyCommand:
      WarnNestedDialogOpen(this);
      return 1;
    case kSelectAllButton:
      SelectAll(true);
      return 1;
    case kUnselectAllButton:
      SelectAll(false);
      return 1;
    case kPrintButton:
      Print();
      return 1;
    case kViewChangesButton:
      ViewChanges();
      return 1;
    case kDiscardAllButton:
      // Clearing the lists before Remember makes GetUnselected report every shown record as
      // dropped.
      SelectAll(false);
      Remember();
      m_discarded = true;
      m_result = IDOK;
      return -1;
    case IDOK:
      Remember();
      m_cancelled = false;
      return 1;
    default:
      return 1;
  }
}

int CEcoListDlg::GetChoice() const {
  // Tested first because Discard All also ends with IDOK and no selection, which would otherwise
  // read as kChoiceApplyNone.
  if (m_discarded) return kChoiceDiscardAll;
  if (m_cancelled || m_result != IDOK) return kChoiceCancel;
  for (bool selected : m_selected)
    if (selected) return kChoiceApply;
  return kChoiceApplyNone;
}

std::vector<std::size_t> CEcoListDlg::GetUnselected() const {
  std::vector<std::size_t> out;
  if (!m_records) return out;
  for (std::size_t i = 0; i < m_records->size(); ++i)
    if (IsShown((*m_records)[i]) && !m_selected[i]) out.push_back(i);
  return out;
}

int RunEcoListDialog(const std::vector<CEcoListRecord>& records, const CEcoListSetup& setup, HWND owner,
                     std::vector<std::size_t>* unselected, bool* toPrinter) {
  CEcoListDlg dialog(&records, setup);
  dialog.Run(owner);
  // The outputs are filled after Cancel too, since Cancel remembers the selection; a caller has to
  // look at the choice before acting on them.
  if (unselected) *unselected = dialog.GetUnselected();
  if (toPrinter) *toPrinter = dialog.OutputToPrinter();
  return dialog.GetChoice();
}

int RunEcoListDialog(CEcoListRun* run, HWND owner) {
  run->choice = RunEcoListDialog(run->records, run->setup, owner, &run->unselected, &run->toPrinter);
  // Discard All and an empty selection both answer IDOK, so run->choice is what tells them from a
  // plain Apply.
  return run->choice == CEcoListDlg::kChoiceCancel ? IDCANCEL : IDOK;
}
