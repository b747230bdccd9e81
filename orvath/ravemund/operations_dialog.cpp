// The Checkpoint Operations dialog: its start (the list of the design's
// checkpoints), the rows and the selection, and the New, Open File,
// Properties and Help commands. The engine does the file work; this module
// orders the steps, asks the questions and shows the messages.
#include "orvath/ravemund/operations_dialog.h"

#include <cstdio>
#include <cstring>

#include "orvath/checkpoints/checkpoint.h"
#include "orvath/enums/workspace_enums.h"
#include "orvath/items/callback.h"
#include "orvath/items/file_item.h"
#include "orvath/library/engine_entry.h"
#include "orvath/paths/pathstring.h"
#include "orvath/ravemund/description_dialogs.h"
#include "orvath/ravemund/file_options.h"
#include "orvath/ravemund/progress_handler.h"
#include "orvath/ravemund/ravemund_module.h"
#include "platform/controls/dialog.h"
#include "orvath/workspace/design_workspace.h"
#include "platform/controls/commctrl.h"
#include "platform/controls/controls.h"
#include "platform/framework/ids.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_text.h"
#include "platform/kernel/file_times.h"
#include "platform/kernel/files.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/strings.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/system.h"
#include "platform/resources/resgdi.h"
#include "platform/window/window.h"

using ravemund::Format;
using ravemund::Text;
using ravemund::WaitCursor;

// Fills the list from the engine when the dialog opens and keeps only text in its rows, so later
// commands find a checkpoint again by the number in column 0. Clicks travel from CCpListControl
// through Tell to ListNotify, which records the row, builds m_checkPointPath and enables the row
// commands. OnNew runs on a workspace of its own, created and deleted within the command, and
// passes the user's file choice along as selection marks on the file items. The design path and
// the callback must be set before the dialog is shown.
int g_librariesReady = 0;
int g_readyWaitLimit = 120;

namespace {

// Given to SetIniFileContext as its callback. It sets the flag that LoadLibraries polls.
int LibrariesReady() {
  g_librariesReady = 1;
  return 0;
}

constexpr int kListId = 1000;

}  // namespace

std::string CheckPointDirectoryName(int number) {
  char name[32];
  // %03d pads but does not cut: 7 gives .007 and 1000 would give .1000.
  std::snprintf(name, sizeof name, "%s.%03d", Text(5).c_str(), number);
  return name;
}

std::string FormatCreationTime(const FILETIME* time) {
  // A null time leaves the fields at zero and gives " 0/ 0/   0,  0:00" instead of failing.
  SYSTEMTIME t{};
  if (time) FileTimeToSystemTime(time, &t);
  char text[64];
  std::snprintf(text, sizeof text, "%2d/%2d/%4d, %2d:", t.wMonth, t.wDay, t.wYear, t.wHour);
  std::string out = text;
  // Minutes below ten get a written zero: 9:05 on 3 July 2024 becomes " 7/ 3/2024,  9:05".
  std::snprintf(text, sizeof text, t.wMinute > 9 ? "%2d" : "0%1d", t.wMinute);
  return out + text;
}

std::string FirstDescriptionLine(const char* description) {
  // A null description counts as empty. Clipping to 80 comes before the search for the line feed,
  // so a feed further on has no effect.
  std::string line(description ? description : "", 0, 80);
  line = line.substr(0, std::strlen(line.c_str()));
  const size_t feed = line.find('\n');
  if (feed != std::string::npos) {
    line.erase(feed);
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }
  // A line of 200 characters was clipped to 80 and now shows its first 77 and three dots, while
  // one of 79 stays whole.
  if (line.size() == 80) line.replace(77, 3, "...");
  return line;
}

// --- the list -------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CCpListControl, CListCtrl)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

void CCpListControl::OnLButtonDown(UINT, CPoint pt) {
  const int hit = HitTest(pt);
  // The dialog learns of the row on the press, before the control handles the click. A press on
  // empty space is not reported here, as only the release can tell whether a selection remains.
  if (hit >= 0) Tell(hit, 1);
  Default();
}

int CCpListControl::SelectVisibleRowAt(CPoint pt) {
  const int top = GetTopIndex(), count = GetItemCount();
  // The extra one takes in a row cut off at the lower edge: with top row 10, 8 per page and 30
  // rows, rows 10 to 18 are tested.
  const int last = std::min(count, top + GetCountPerPage() + 1);
  for (int i = std::max(top, 0); i < last; ++i) {
    RECT r{};
    // LVIR_BOUNDS covers the row across its columns, so a click on the date or the description
    // selects it as well. Right and bottom edges are excluded, so a point on a border belongs to
    // one row.
    if (GetItemRect(i, &r, LVIR_BOUNDS) && pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom) {
      SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      return i;
    }
  }
  return -1;
}

void CCpListControl::OnLButtonUp(UINT, CPoint pt) {
  // The control finishes its own selection handling first. Otherwise it could undo the selection
  // made below, and the selected count would be out of date.
  Default();
  const int hit = SelectVisibleRowAt(pt);
  // A miss while some row is still selected sends nothing, so the row commands stay enabled.
  if (hit >= 0) Tell(hit, 1);
  else if (GetSelectedCount() == 0) Tell(-1, -1);
}

void CCpListControl::OnLButtonDblClk(UINT, CPoint pt) {
  Default();
  const int hit = SelectVisibleRowAt(pt);
  if (hit >= 0) Tell(hit, 2);
  else if (GetSelectedCount() == 0) Tell(-1, -1);
}

// --- the dialog -----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CCheckPointDialog, CDialog)
  ON_BN_CLICKED(1003, OnNew)
  ON_BN_CLICKED(1005, OnDelete)
  ON_BN_CLICKED(1004, OnRestore)
  ON_BN_CLICKED(1001, OnProperties)
  ON_BN_CLICKED(1002, OnOpenFile)
  ON_BN_CLICKED(1009, OnViewJournal)
  ON_BN_CLICKED(IDHELP, OnHelp)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CCheckPointDialog::CCheckPointDialog() : CDialog(132), m_title(Text(4)) {
  // The list is a member of the dialog, so the context pointer is valid for as long as the list
  // can call back.
  m_list.context = this;
  m_list.notify = &CCheckPointDialog::ListNotify;
}

CCheckPointDialog::~CCheckPointDialog() { delete m_imageList; }

void CCheckPointDialog::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, 1009, m_viewJournal);
  DDX_Control(dx, 1008, m_status);
  DDX_Control(dx, 1001, m_properties);
  DDX_Control(dx, 1005, m_delete);
  DDX_Control(dx, 1004, m_restore);
  DDX_Control(dx, 1002, m_openFile);
  DDX_Control(dx, kListId, m_list);
  DDX_Text(dx, 1006, m_title);
}

int CCheckPointDialog::ColumnWidth(int characters) {
  int average = 10;
  if (HDC dc = GetDC(m_hWnd)) {
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    TEXTMETRIC tm{};
    if (GetTextMetrics(dc, &tm) && tm.tmAveCharWidth > 0) average = tm.tmAveCharWidth;
    SelectObject(dc, old);
    ReleaseDC(m_hWnd, dc);
  }
  // Twelve characters at an average of 7 pixels make a column of 84.
  return characters * average;
}

BOOL CCheckPointDialog::OnInitDialog() {
  // Must come before the base call, whose data exchange puts m_title into its control. The same
  // exchange attaches the member controls, so the status and the list can be used only after it.
  m_title = m_title + m_designPath + " : ";
  CDialog::OnInitDialog();
  SetStatusText("");

  m_imageList = new CImageList;
  if (m_imageList->Create(16, 16, ILC_MASK, 1, 1)) {
    // The icon becomes image 0, the index AddCheckPointToList gives each row.
    if (HICON icon = LoadIcon(ravemund::Instance(), MAKEINTRESOURCE(133))) m_imageList->Add(icon);
    m_list.SetImageList(m_imageList, LVSIL_SMALL);
  }
  m_list.InsertColumn(0, Text(1), LVCFMT_LEFT, ColumnWidth(12));
  m_list.InsertColumn(1, Text(2), LVCFMT_LEFT, ColumnWidth(18));
  // Wide enough for the 80 characters FirstDescriptionLine returns at most.
  m_list.InsertColumn(2, Text(3), LVCFMT_LEFT, ColumnWidth(81));

  LoadSettingsFileName();

  auto* items = new (std::nothrow) List<fileItem*>;
  if (!items) {
    ravemund::Message(m_hWnd, Text(8));
    return TRUE;
  }
  const int result = getCheckPoints(m_designPath.c_str(), items);
  if (result != 0) {
    ravemund::Message(m_hWnd, Format(9, static_cast<unsigned>(result), static_cast<unsigned long>(result)));
  } else {
    int index = 0;
    for (fileItem* item : *items) {
      // index grows only for items that are checkpoints, so the rows stay without gaps. Each item
      // can be deleted at once because its row holds copied text.
      if (auto* cp = dynamic_cast<ICheckPoint*>(item)) AddCheckPointToList(cp, index++);
      delete item;
    }
  }
  delete items;
  ShowCount();
  m_list.SetFocus();
  // FALSE tells the dialog manager that the focus is already set. TRUE would move it away from the
  // list.
  return FALSE;
}

void CCheckPointDialog::LoadSettingsFileName() {
  // The cleared buffer makes a host that writes nothing look like an empty answer, and the name
  // then comes from string resource 21. The last byte is set to zero in case the host filled the
  // whole buffer.
  std::memset(m_settingsFile, 0, sizeof m_settingsFile);
  ravemund::AskHost(m_callback, m_designPath.c_str(), CheckPointHostSettingsFile, m_settingsFile);
  m_settingsFile[sizeof m_settingsFile - 1] = '\0';
  if (m_settingsFile[0] == '\0') LoadString(ravemund::Instance(), 21, m_settingsFile, 261);
}

void CCheckPointDialog::LoadLibraries() {
  WaitCursor wait;
  // With the default limit the wait ends after about two minutes and the command goes on either
  // way. Since the flag stays set, later New commands do not wait at all.
  SetIniFileContext(m_settingsFile, &LibrariesReady);
  // The reader answers on this thread, usually before SetIniFileContext
  // returns; the flag is tested first and the wait is bounded.
  for (int tries = 0; !g_librariesReady && tries < g_readyWaitLimit; ++tries) Sleep(1000);
}

void CCheckPointDialog::SetStatusText(const char* text) {
  if (!m_status.m_hWnd) return;
  m_status.SetWindowText(text);
  // Painted at once, because a long command on this thread does not return to the message loop
  // between its status texts.
  RedrawWindow(m_status.m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

void CCheckPointDialog::ShowCount() {
  SetStatusText(Format(10, m_list.GetItemCount()));
  if (m_list.GetItemCount() > 0) m_viewJournal.EnableWindow(TRUE);
}

void CCheckPointDialog::EnableRowCommands(BOOL enable) {
  m_openFile.EnableWindow(enable);
  m_delete.EnableWindow(enable);
  m_restore.EnableWindow(enable);
  m_properties.EnableWindow(enable);
}

void CCheckPointDialog::AddCheckPointToList(ICheckPoint* cp, int index) {
  char number[16];
  // Right-aligned to three places. SelectCheckPoint and ShowProperties turn this text back into
  // the number with atoi, so the column must hold nothing but the number.
  std::snprintf(number, sizeof number, "%3d", cp->getNumber());
  const int row = m_list.InsertItem(index, number, 0);
  if (auto* item = dynamic_cast<fileItem*>(cp)) {
    m_list.SetItemText(row, 1, FormatCreationTime(item->getLastWriteTime()).c_str());
    m_list.SetItemText(row, 2, FirstDescriptionLine(item->getDescription()).c_str());
  }
  m_list.SetFocus();
  m_list.EnsureVisible(row, FALSE);
  Invalidate();
  UpdateWindow();
}

void CCheckPointDialog::SelectCheckPoint(int index) {
  // An index outside the list leaves the path and the buttons as they are.
  if (index < 0 || index >= m_list.GetItemCount()) return;
  char text[1024];
  m_list.GetItemText(index, 0, text, sizeof text);
  // The number is read from the row and not taken from the index, as the two need not agree: row 0
  // may show "  7", which leads to the directory ending in .007.
  const int number = std::atoi(text);
  pathstring design(m_designPath.c_str());
  pathstring path = design.getNameNoExt();
  path.appendComponent(CheckPointDirectoryName(number));
  path.appendComponent(std::string(design.getBase()));
  m_checkPointPath = path.c_str();
  m_list.SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EnableRowCommands(TRUE);
}

void CCheckPointDialog::ClearSelection() {
  // m_checkPointPath still names the last row after this. Disabling the buttons is what keeps Open
  // File from using it.
  EnableRowCommands(FALSE);
  m_selected = -1;
  if (m_list.GetItemCount() > 0) m_viewJournal.EnableWindow(TRUE);
}

void CCheckPointDialog::ListNotify(void* context, int index, int code) {
  auto* dialog = static_cast<CCheckPointDialog*>(context);
  if (!dialog) return;
  if (code == -1) {
    dialog->ClearSelection();
    return;
  }
  if (index < 0 || (code != 1 && code != 2)) return;
  dialog->m_selected = index;
  dialog->SelectCheckPoint(index);
  dialog->EnableRowCommands(TRUE);
  // The selection is complete before the modal properties sheet opens.
  if (code == 2) dialog->ShowProperties(index);
}

void CCheckPointDialog::OnNew() {
  m_operation = OperationNew;
  // Points into m_designPath, which therefore must not change while the command runs.
  const char* design = m_designPath.c_str();
  // 1. A changed schematic is saved first, when the user wants.
  if (ravemund::AskHost(m_callback, design, CheckPointHostState) == 3) {
    const int answer = ravemund::Message(m_hWnd, Format(100, design), MB_YESNOCANCEL);
    // Cancel and a failed save leave before anything is allocated. No goes on without saving.
    if (answer == IDCANCEL) return;
    if (answer == IDYES && ravemund::AskHost(m_callback, design, CheckPointHostSave) == 5) {
      ravemund::Message(m_hWnd, Format(101, design));
      return;
    }
  }
  // 2-3. The workspace of the working directory, with the libraries read.
  SetStatusText(Text(102));
  DME_Status status;
  const std::string directory = pathstring(design).getPathNoSlash();
  workspace* ws = CreateWorkspace(status, directory.c_str());
  if (!ws) {
    ravemund::Message(m_hWnd, Format(103, design));
    return;
  }
  LoadLibraries();
  SetStatusText(Text(104));
  // 4. The schematic's item.
  fileItem* schematic = ws->findFileItem(design);
  // The item comes from ws and is not deleted separately. From here on an early return has to
  // delete ws, and later required as well.
  if (!schematic) {
    ravemund::Message(m_hWnd, Format(105, design));
    delete ws;
    return;
  }
  // 5. The required files: the schematic with its workspace dependencies
  // and its simulation output and system files.
  SetStatusText(Text(106));
  List<fileItem*>* required = nullptr;
  {
    WaitCursor wait;
    // Selection marks are the working state of the steps that follow: they are set here, collected
    // as the required files, and then shown and changed by the options page.
    schematic->selectWithLocalDependencies(1);
    for (List<fileItem*>* children : {schematic->getOutputSubCategories(), schematic->getSystemFileSubCategories()}) {
      if (!children) continue;
      for (fileItem* child : *children) {
        const int category = child->getCategory().value();
        if (child->isSubCategory() && (category == 17 || category == 23)) child->selectWithAllDependencies(0);
      }
      delete children;
    }
    // Collected before the options page opens, since the user's choices go into the same marks and
    // could no longer be told from the required files.
    required = ws->getSelectedWorkspaceFileItems();
  }
  // 6. The user's choice of files.
  SetStatusText(Text(107));
  ICheckPoint* cp = nullptr;
  // Lives until the function ends, after required and ws are deleted, so its destructor must not
  // touch the file items or the workspace.
  CCheckPointOptions options(ws, required, this);
  const std::intptr_t chosen = options.DoModal();
  if (chosen == -1) {
    const DWORD error = GetLastError();
    ravemund::Message(m_hWnd, Format(108, static_cast<unsigned>(error), static_cast<unsigned long>(error)));
  } else if (chosen == IDOK) {
    // 7. The checkpoint object.
    SetStatusText(Text(109));
    {
      WaitCursor wait;
      createCheckPoint(&cp);
    }
    if (!cp) {
      ravemund::Message(m_hWnd, Text(110));
      delete required;
      delete ws;
      return;
    }
    // 8. The copy, reported through the progress handler.
    int result;
    {
      WaitCursor wait;
      // Cleared before the copy, so that a stop left over from an earlier command does not count
      // for this one.
      m_abort = 0;
      CFileCallback handler(this);
      DME_localizeEnum mode(DME_localizeEnum::IncludeLocal);
      result = cp->create(design, ws, &handler, &mode);
    }
    // 9. Its outcome.
    if (result != 0) {
      ravemund::Message(m_hWnd, Format(111, design));
    } else if (m_abort) {
      ravemund::Message(m_hWnd, Text(112));
      SetStatusText(Text(113));
      // A stopped copy counts as created, so it is removed again through the engine. The second
      // message appears only if that fails.
      if (cp->remove(nullptr) != 0) ravemund::Message(m_hWnd, Text(20));
    } else {
      CDlgDesc describe(this);
      // The checkpoint exists by now and this dialog only describes it. Cancel does not copy the
      // edit field back, so the preset text with number and design is then stored.
      describe.m_description = Format(114, cp->getNumber(), design);
      const std::intptr_t shown = describe.DoModal();
      if (shown == -1) {
        ravemund::Message(m_hWnd, Format(115, static_cast<unsigned>(GetLastError())));
      } else {
        // Stored before the row is added, because AddCheckPointToList reads the description from
        // the item.
        if (auto* item = dynamic_cast<fileItem*>(cp)) item->setDescription(describe.m_description.c_str());
        AddCheckPointToList(cp, m_list.GetItemCount());
      }
    }
  }
  // 10. Everything made for the command goes.
  delete cp;
  delete required;
  delete ws;
  // Replaces the last progress text with the number of rows.
  ShowCount();
}

void CCheckPointDialog::OnOpenFile() {
  m_operation = OperationOpenFile;
  // The path is the one SelectCheckPoint built for the row chosen last.
  ravemund::AskHost(m_callback, m_checkPointPath.c_str(), CheckPointHostOpen);
}

void CCheckPointDialog::OnProperties() {
  m_operation = OperationProperties;
  // After ClearSelection m_selected is -1 and the command does nothing.
  if (m_selected >= 0) ShowProperties(m_selected);
}

void CCheckPointDialog::OnHelp() {
  m_operation = OperationHelp;
  ravemund::ShowHelp(m_hWnd, ravemund::kHelpMainDialog);
}

void CCheckPointDialog::OnDestroy() {
  {
    WaitCursor wait;
    // Runs at every close, whether or not a New command has called SetIniFileContext.
    RemoveIniFileContext();
  }
  CDialog::OnDestroy();
}
