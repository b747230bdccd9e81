// The reports dialog, the report set-up and the bill of materials list.
#include "schematic/dialogs/report_dialogs.h"

#include "schematic/dialogs/find_dialogs.h"
#include <strings.h>

#include <cstring>

#include "common/appenv.h"
#include "common/msgbox.h"
#include "common/mvrecord.h"
#include "platform/controls/commdlg.h"
#include "platform/controls/controls.h"
#include "schematic/app/app.h"
#include "schematic/design/schematic.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/dialogs/find_dialogs.h"
#include "schematic/dialogs/generic_dialogs.h"

namespace {

constexpr UINT kCaptionText = 29055;        // "Tornvik"
constexpr UINT kNotPackagedText = 23945;    // "Warning:  the schematic has not been packaged.  Continue?"
constexpr UINT kListTitleText = 31299;      // "Bill of Materials"
constexpr char kNetlistExtension[] = ".tmp";
constexpr char kLayoutToolName[] = "TRAZELON";

// The list dialog's controls.
constexpr int kListBox = 401;
constexpr int kListSaveAs = 501;
constexpr int kListPrint = 502;

LayoutNetlistRunner g_netlistRunner = RunReportNetlister;

// The location list's scale and unit of the commands that show the viewer.
constexpr int kLocationScale = 10;
constexpr char kLocationUnit = 'i';

// The netlister reported to the root design's message viewer: that one
// comes to the top.
void ShowMessageViewer(CSchematic* design) {
  CSchematic* root = design ? design->Top() : nullptr;
  CLocationListDlg list(kLocationScale, kLocationUnit);
  list.ShowMessageWindow(root ? root->diagRecord : nullptr);
}

}  // namespace

LayoutNetlistRunner SetLayoutNetlistRunner(LayoutNetlistRunner runner) {
  LayoutNetlistRunner previous = g_netlistRunner;
  g_netlistRunner = runner ? runner : RunReportNetlister;
  return previous;
}

int RunReportNetlister(CSchematic* design, const CToolInterface* target, const char* path) {
  CDrevnaApp* app = CDrevnaApp::Get();
  // The report reads path: a netlist written anywhere else would leave it
  // reading an old file.
  char written[1024] = "";
  if (!app || !design || !target || !path || !design->MakePath(target->ext.c_str(), written, sizeof written) ||
      strcasecmp(written, path) != 0) {
    // Like the netlister, the runner tells its own failure.
    MsgBoxWarningId(kBomBadFile, nullptr);
    return kBomBadFile;
  }
  return app->RunNetlister(design, 1, target, nullptr);
}

// ---- the reports dialog ----

CReportsDlg::CReportsDlg(CSchematic* design) : m_design(design) { SetTemplate("DLGRPT"); }

CReportsDlg::~CReportsDlg() = default;

int CReportsDlg::OnInitDialog() {
  FocusItem(IDCANCEL);
  return 0;
}

int CReportsDlg::MakeReport() {
  CSchematic* root = m_design ? m_design->Top() : nullptr;
  if (!root) return kBomBadFile;
  // The board editor's interface (a new one of its name when the table
  // has none), as a temporary layout netlist into the report's own file:
  // a run recorded as the board editor's netlist would leave the layout
  // commands taking the board editor's netlist file, which this run did
  // not write, for current.
  const CToolInterfaceList* table = GetToolInterfaceList();
  const CToolInterface* row = table ? table->FindByName(kLayoutToolName) : nullptr;
  CToolInterface target = row ? *row : CToolInterface(kLayoutToolName, kToolTemporaryLayout);
  target.kind = kToolTemporaryLayout;
  target.ext = kNetlistExtension;
  target.netlistExt = kNetlistExtension;
  if (!root->HasPackagingData() && MsgBoxYesNoId(kNotPackagedText, kCaptionText, m_hWnd, 1) != MSGBOX_YES)
    return -1;
  char path[1024] = "";
  if (!m_design->MakePath(kNetlistExtension, path, sizeof path)) return kBomBadFile;
  const int netlisted = g_netlistRunner(m_design, &target, path);
  // The netlister's own windows give the main window back; the reports
  // dialog is still modal over it.
  if (HWND main = GetProgramMainWindow()) EnableWindow(main, FALSE);
  // The netlister has told its errors itself (its message and the message
  // viewer's list): its code is not shown a second time.
  if (netlisted == kNetlistErcWarnings) ShowMessageViewer(m_design);
  else if (netlisted != 0) return netlisted;
  if (!m_report) m_report = std::make_unique<CBomReport>();
  const int built = m_report->Build(path, CDrevnaApp::DesignFileName(root).c_str());
  if (built != 0) {
    MsgBoxWarningId(static_cast<UINT>(built), nullptr);
    return built;
  }
  m_made = true;
  return 0;
}

int CReportsDlg::OnButton(int id) {
  switch (id) {
    case kReportsDisplay:
    case kReportsPrint:
    case kReportsSaveAs: {
      if (!m_made) {
        const int made = MakeReport();
        if (made < 0) return 0;
        if (made != 0) {
          m_result = kReportsDisplay;
          return -1;
        }
      }
      FocusItem(IDCANCEL);
      if (id == kReportsDisplay) m_report->Display(this);
      if (id == kReportsPrint) m_report->Print();
      if (id == kReportsSaveAs) m_report->SaveAs(this);
      return 0;
    }
    case kReportsSetup: {
      CReportSetupDlg setup(&m_report);
      setup.DoModalOver(this);
      return 0;
    }
    default:
      return 1;
  }
}

int CReportsDlg::RunListDialog(CBomReport* report, const CBomListRecord& record) {
  CBomDlg list(DialogText(kListTitleText).c_str(), report, record, this);
  return list.DoModalOver(this);
}

int CReportsDlg::RunSaveDialog(const char* prompt, const char* caption, std::string* path) {
  // The prompt names the output type; the dialog's title line shows it
  // after the caption's own words.
  const std::string title = std::string(caption) + " - " + prompt;
  char file[1024] = "";
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = m_hWnd;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrTitle = title.c_str();
  ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
  if (!GetSaveFileName(&ofn)) return 2;
  *path = file;
  return 1;
}

// ---- the bill of materials list ----

CBomDlg::CBomDlg(const char* title, CBomReport* report, const CBomListRecord& record, CReportsDlg* owner)
    : m_title(title ? title : ""), m_report(report), m_record(record), m_owner(owner) {
  SetTemplate("DLGBOM");
}

int CBomDlg::OnInitDialog() {
  SetTitle(m_title.c_str());
  FocusItem(kListBox);
  SetListTabStops(kListBox, static_cast<int>(m_record.tabStops.size()), m_record.tabStops.data());
  for (const std::string& row : m_record.rows) AddListString(kListBox, row.c_str());
  return 0;
}

int CBomDlg::OnButton(int id) {
  if (id == kListSaveAs && m_report) m_report->SaveAs(m_owner);
  if (id == kListPrint && m_report) m_report->Print();
  return id == kListSaveAs || id == kListPrint ? 0 : 1;
}
