// The dialog layer: the open-dialog table, the shared dialog procedure,
// position memory, help, command-file playback and the control operations.
#include "common/dlgbase.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/appenv.h"
#include "common/msgbox.h"
#include "common/vlist.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "platform/resources/resources.h"
#include "platform/window/window.h"

namespace {

struct OpenDialog {
  CDlgBase* object;
  HWND window;  // null: the entry is free
};

// The suite keeps at most kDlgOpenTableSize dialogs open at once; a further
// nested dialog gets an entry added for it rather than going unanswered.
std::vector<OpenDialog>& OpenTable() {
  static std::vector<OpenDialog> table(kDlgOpenTableSize);
  return table;
}
CWinHelp* g_help = nullptr;
CAppUiState* g_uiState = nullptr;
const DlgCursorSet* g_cursors = nullptr;
void* g_playback = nullptr;

constexpr WORD kActive = 1;       // WA_ACTIVE
constexpr WORD kClickActive = 2;  // WA_CLICKACTIVE
constexpr UINT kVScroll = 0x0115;  // WM_VSCROLL

// String-table ids of the start-failure texts.
constexpr UINT IDS_OUT_OF_MEMORY = 51;
constexpr UINT IDS_CANT_FIND_FILE = 414;
constexpr UINT IDS_PATH_NOT_FOUND = 415;
constexpr UINT IDS_BAD_EXE_FORMAT = 417;
constexpr UINT IDS_CANT_RUN_FILE = 418;

struct AnswerWord {
  const char* word;
  int code;
};
// Searched in this order.
constexpr AnswerWord kAnswerWords[] = {
    {"OK", 1},
    {"Cancel", 2},
    {"AC", 901},
    {"DC", 902},
    {"Transient", 903},
    {"Skip Inconsistent Sections", 904},
    {"Do Not Skip Sections", 905},
    {"Exit", 3},
    {"No", 702},
    {"Yes", 701},
};

CDlgBase* FindObject(HWND window) {
  for (const OpenDialog& e : OpenTable())
    if (e.window && e.window == window) return e.object;
  return nullptr;
}

void ScreenSize(int* width, int* height) {
  RECT r{};
  if (GetWindowRect(GetDesktopWindow(), &r) && r.right > r.left && r.bottom > r.top) {
    *width = r.right - r.left;
    *height = r.bottom - r.top;
    return;
  }
  *width = 1024;
  *height = 768;
}

bool HasWildcard(const char* s) { return s && (std::strchr(s, '*') || std::strchr(s, '?')); }

LPARAM Ptr(const void* p) { return reinterpret_cast<LPARAM>(p); }

}  // namespace

void SetDlgHelpService(CWinHelp* help) { g_help = help; }
CWinHelp* GetDlgHelpService() { return g_help; }
void SetDlgUiState(CAppUiState* state) { g_uiState = state; }
void SetDlgCursorSet(const DlgCursorSet* cursors) { g_cursors = cursors; }
void SetDlgPlaybackFile(void* file) { g_playback = file; }
void* GetDlgPlaybackFile() { return g_playback; }

HWND GetOpenDialogWindow(int slot) {
  const std::vector<OpenDialog>& table = OpenTable();
  if (slot < 0 || static_cast<size_t>(slot) >= table.size()) return nullptr;
  return table[static_cast<size_t>(slot)].window;
}

// --- the object ---------------------------------------------------------------------

CDlgBase::CDlgBase(int modeless) : m_modeless(modeless) {}

CDlgBase::~CDlgBase() {
  // An object must not stay reachable from the table once it is gone.
  for (OpenDialog& e : OpenTable())
    if (e.object == this) e = OpenDialog{};
}

int CDlgBase::Run(HWND owner) {
  int shape = -1;
  if (g_cursors && g_cursors->getShape) shape = g_cursors->getShape();
  if (!owner) owner = GetProgramMainWindow();
  // Window classes are the program's whatever the module: only the
  // template lookup is held to the dialog's module when it names one.
  KstvVList::RegisterClass(nullptr);
  HINSTANCE instance = m_templateModule ? FindResourceModule(m_templateModule) : nullptr;
  // A dialog window releases the registration when it goes; when no window
  // was ever made nobody else will.
  const int uses = KstvVList::UseCount();
  m_hWnd = nullptr;
  if (m_modeless) {
    HWND dlg = CreateDialogParam(instance, m_template, owner, &CDlgBase::DialogProc, Ptr(this));
    m_hWnd = dlg;
    m_result = static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(dlg));
    if (!dlg && KstvVList::UseCount() == uses) KstvVList::UnregisterClass();
    if (dlg && g_uiState) g_uiState->AddDialog(dlg);
  } else {
    INT_PTR r = DialogBoxParam(instance, m_template, owner, &CDlgBase::DialogProc, Ptr(this));
    if (r == -1 && KstvVList::UseCount() == uses) KstvVList::UnregisterClass();
  }
  if (shape >= 0 && g_cursors && g_cursors->setShape) g_cursors->setShape(shape);
  return 0;
}

int CDlgBase::OnInitDialog() { return 0; }
void CDlgBase::LoadFromCommandFile() {}
int CDlgBase::ConfirmFromCommandFile() { return 1; }
LRESULT CDlgBase::OnListRequest(UINT, WPARAM, LPARAM) { return -2; }
int CDlgBase::OnButton(int) { return 1; }
int CDlgBase::OnVKeyToItem(int, HWND) { return -1; }
int CDlgBase::OnDrawItem(int, DRAWITEMSTRUCT*) { return 0; }
int CDlgBase::OnActivate() { return 0; }
int CDlgBase::OnMeasureItem(int, MEASUREITEMSTRUCT*) { return 0; }
int CDlgBase::OnCommand(int, WPARAM) { return -1; }
DlgPosition* CDlgBase::GetPositionRecord() { return nullptr; }
void CDlgBase::OnDestroy() {}
void CDlgBase::SetTemplate(const char* name) { m_template = name; }

int CDlgBase::OnControl(int id, int, LPARAM) {
  if (m_suppressed) {
    OnButton(4);
    return 0;
  }
  if (id == IDOK || id == IDCANCEL) {
    if (id == IDOK && OnButton(IDOK) == 0) return 0;
    m_result = id;
    if (DlgPosition* pos = GetPositionRecord()) {
      int left = 0, top = 0;
      GetPosition(&left, &top);
      pos->left = left;
      pos->top = top;
    }
    EndDialog(m_hWnd, 1);
    return 1;
  }
  int r = OnButton(id);
  if (r != -1) return r;
  EndDialog(m_hWnd, 1);
  return 1;
}

int CDlgBase::DoModal(HWND owner) {
  if (g_playback) {
    LoadFromCommandFile();
    ConfirmFromCommandFile();
  } else {
    Run(owner);
  }
  return m_result;
}

int CDlgBase::DoModalOver(CDlgBase* owner) { return DoModal(owner ? owner->m_hWnd : nullptr); }

void CDlgBase::CenterOver(HWND other) {
  RECT me{}, it{};
  if (!GetWindowRect(m_hWnd, &me) || !GetWindowRect(other, &it)) return;
  int w = me.right - me.left, h = me.bottom - me.top;
  int left = it.left + (it.right - it.left) / 2 - w / 2;
  int top = it.top + (it.bottom - it.top) / 2 - h / 2;
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  int sw = 0, sh = 0;
  ScreenSize(&sw, &sh);
  if (left > sw - w) left = sw - w;
  if (top > sh - h) top = sh - h;
  MoveWindow(m_hWnd, left, top, w, h, FALSE);
}

void CDlgBase::KeepOnScreen(int* left, int* top) {
  if (!left || !top) return;
  RECT me{};
  if (!GetWindowRect(m_hWnd, &me)) return;
  int w = me.right - me.left, h = me.bottom - me.top;
  int w2 = w / 2, h2 = h / 2;
  int sw = 0, sh = 0;
  ScreenSize(&sw, &sh);
  if (*left + w2 < 0) *left = -w2;
  if (*left + w2 > sw) *left = sw - w2;
  if (*top + h2 < 0) *top = -h2;
  if (*top + h2 > sh) *top = sh - h2;
  MoveWindow(m_hWnd, *left, *top, w, h, FALSE);
}

void CDlgBase::GetPosition(int* left, int* top) {
  if (!left || !top) return;
  RECT r{};
  GetWindowRect(m_hWnd, &r);
  *left = r.left;
  *top = r.top;
}

void CDlgBase::BringToFront() {
  if (!SetForegroundWindow(m_hWnd)) SetActiveWindow(m_hWnd);
}

void CDlgBase::EndOk() { EndDialog(m_hWnd, IDOK); }

void CDlgBase::SetTitle(const char* text) {
  if (text) SetWindowText(m_hWnd, text);
}

bool CDlgBase::QueryMatches(int value) {
  LRESULT r = SendMessage(m_hWnd, kDlgQueryMatchMessage, 0, 0);
  return (r & 0xFFFF) == (value & 0xFFFF);
}

LRESULT CDlgBase::SendQuery(WPARAM value) { return SendMessage(m_hWnd, kDlgQueryMessage, value, 0); }

void CDlgBase::OpenHelp() {
  if (g_help && m_helpId) g_help->ShowContext(static_cast<DWORD>(m_helpId));
}

// --- the shared dialog procedure ------------------------------------------------------

INT_PTR CDlgBase::DialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    CDlgBase* self = reinterpret_cast<CDlgBase*>(lParam);
    if (!self) return 0;
    std::vector<OpenDialog>& table = OpenTable();
    size_t slot = 0;
    while (slot < table.size() && table[slot].window) ++slot;
    // With every entry taken the dialog would answer nothing, not even its
    // Cancel button: the table grows instead.
    if (slot == table.size()) table.push_back(OpenDialog{});
    self->m_hWnd = dlg;
    table[slot] = OpenDialog{self, dlg};
    if (!g_help || !self->m_helpId) {
      if (HWND help = GetDlgItem(dlg, kDlgHelpButtonId)) EnableWindow(help, FALSE);
    }
    if (DlgPosition* pos = self->GetPositionRecord()) {
      if (pos->left > kDlgNeverPlaced) {
        int left = pos->left, top = pos->top;
        self->KeepOnScreen(&left, &top);
      }
    }
    return self->OnInitDialog();
  }
  if (msg == WM_NCDESTROY) {
    KstvVList::UnregisterClass();
    return 0;
  }
  CDlgBase* self = FindObject(dlg);
  if (!self) return 0;
  return self->HandleMessage(msg, wParam, lParam);
}

INT_PTR CDlgBase::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_DESTROY:
      if (m_modeless && g_uiState) g_uiState->RemoveDialog(m_hWnd);
      for (OpenDialog& e : OpenTable())
        if (e.object == this) {
          e = OpenDialog{};
          break;
        }
      OnDestroy();
      return 1;
    case WM_ACTIVATE: {
      WORD state = LOWORD(wParam);
      if (state == kActive || state == kClickActive) return OnActivate();
      return 0;
    }
    case WM_SETFOCUS:
      if (wParam) return OnActivate();
      return 0;
    case WM_CLOSE:
      if (m_modeless) DestroyWindow(m_hWnd);
      return 0;
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      if (id == kDlgHelpButtonId && g_help && m_helpId) {
        OpenHelp();
        return 0;
      }
      int r = OnCommand(id, wParam);
      if (r != -1) return r;
      return OnControl(id, HIWORD(wParam), lParam);
    }
    case WM_HSCROLL:
    case kVScroll:
      if (lParam) {
        HWND bar = reinterpret_cast<HWND>(lParam);
        return OnControl(GetDlgCtrlID(bar), static_cast<int>(wParam), lParam);
      }
      return 0;
    case WM_DRAWITEM:
      return OnDrawItem(static_cast<int>(wParam), reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    case WM_MEASUREITEM:
      return OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
    case WM_VKEYTOITEM:
      return OnVKeyToItem(LOWORD(wParam), reinterpret_cast<HWND>(lParam));
    case kDlgHelpKeyMessage:
      OpenHelp();
      return 0;
    default:
      break;
  }
  if (IsVListNotification(msg)) {
    LRESULT r = OnListRequest(msg, wParam, lParam);
    if (r == -2) {
      int id = 0;
      if (msg == kVListLineGone || msg == kVListEmptied) {
        id = static_cast<int>(wParam);
      } else {
        if (!lParam) return 0;
        id = reinterpret_cast<VListRequest*>(lParam)->controlId;
      }
      r = VListStoreAnswer(GetDlgItem(m_hWnd, id), msg, wParam, lParam);
    }
    // The answer travels as the message result (1629 reads it).
    SetWindowLongPtr(m_hWnd, DWLP_MSGRESULT, r);
    return 1;
  }
  return 0;
}

// --- control operations ---------------------------------------------------------------

void CDlgBase::FocusItem(int id) { SetFocus(GetDlgItem(m_hWnd, id)); }
void CDlgBase::EnableItem(int id) { EnableWindow(GetDlgItem(m_hWnd, id), TRUE); }
void CDlgBase::DisableItem(int id) { EnableWindow(GetDlgItem(m_hWnd, id), FALSE); }
void CDlgBase::ShowItem(int id) { ShowWindow(GetDlgItem(m_hWnd, id), SW_SHOWNORMAL); }
void CDlgBase::HideItem(int id) { ShowWindow(GetDlgItem(m_hWnd, id), SW_HIDE); }

char* CDlgBase::GetItemText(int id, char* buf, int size) {
  if (!buf || size <= 0) return buf;
  // The count given to the system includes the terminator: size - 1
  // characters at most.
  UINT n = GetDlgItemText(m_hWnd, id, buf, size);
  if (static_cast<int>(n) > size - 1) n = static_cast<UINT>(size - 1);
  buf[n] = '\0';
  return buf;
}

BOOL CDlgBase::SetItemText(int id, const char* text) { return SetDlgItemText(m_hWnd, id, text); }
BOOL CDlgBase::SetItemString(int id, const char* text) { return SetDlgItemText(m_hWnd, id, text); }
LRESULT CDlgBase::LimitItemText(int id, int n) { return SendDlgItemMessage(m_hWnd, id, EM_LIMITTEXT, n, 0); }

int CDlgBase::GetEditSel(int id, int* start, int* end) {
  LRESULT r = SendDlgItemMessage(m_hWnd, id, EM_GETSEL, 0, 0);
  if (start) *start = LOWORD(r);
  if (end) *end = HIWORD(r);
  return 1;
}

LRESULT CDlgBase::SetEditSel(int id, int start, int end) {
  return SendDlgItemMessage(m_hWnd, id, EM_SETSEL, start, end);
}
LRESULT CDlgBase::SelectAllText(int id) { return SendDlgItemMessage(m_hWnd, id, EM_SETSEL, 0, 0x7fffffff); }
LRESULT CDlgBase::ReplaceEditSel(int id, const char* text) {
  return SendDlgItemMessage(m_hWnd, id, EM_REPLACESEL, FALSE, Ptr(text));
}
LRESULT CDlgBase::CheckItem(int id) { return SendDlgItemMessage(m_hWnd, id, BM_SETCHECK, BST_CHECKED, 0); }
LRESULT CDlgBase::UncheckItem(int id) { return SendDlgItemMessage(m_hWnd, id, BM_SETCHECK, BST_UNCHECKED, 0); }
LRESULT CDlgBase::IsItemChecked(int id) { return SendDlgItemMessage(m_hWnd, id, BM_GETCHECK, 0, 0); }
LRESULT CDlgBase::SetItemIcon(int id, HICON icon) {
  return SendDlgItemMessage(m_hWnd, id, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
}
LRESULT CDlgBase::GetListCount(int id) { return SendDlgItemMessage(m_hWnd, id, LB_GETCOUNT, 0, 0); }
LRESULT CDlgBase::GetListCurSel(int id) { return SendDlgItemMessage(m_hWnd, id, LB_GETCURSEL, 0, 0); }

LRESULT CDlgBase::GetListSelText(int id, char* buf) {
  LRESULT sel = SendDlgItemMessage(m_hWnd, id, LB_GETCURSEL, 0, 0);
  if (sel < 0) return -1;
  SendDlgItemMessage(m_hWnd, id, LB_GETTEXT, static_cast<WPARAM>(sel), Ptr(buf));
  return 1;
}

LRESULT CDlgBase::GetListText(int id, char* buf, int index) {
  return SendDlgItemMessage(m_hWnd, id, LB_GETTEXT, static_cast<WPARAM>(index), Ptr(buf));
}

LRESULT CDlgBase::SelectListString(int id, const char* text) {
  LRESULT found = SendDlgItemMessage(m_hWnd, id, LB_SELECTSTRING, static_cast<WPARAM>(-1), Ptr(text));
  if (found < 0) return -1;
  return SendDlgItemMessage(m_hWnd, id, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
}

LRESULT CDlgBase::SetListCurSel(int id, int index) {
  return SendDlgItemMessage(m_hWnd, id, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}
LRESULT CDlgBase::SelectListItem(int id, int index) { return SendDlgItemMessage(m_hWnd, id, LB_SETSEL, TRUE, index); }
LRESULT CDlgBase::DeselectListItem(int id, int index) {
  return SendDlgItemMessage(m_hWnd, id, LB_SETSEL, FALSE, index);
}
LRESULT CDlgBase::SetListSelAll(int id, BOOL flag) { return SendDlgItemMessage(m_hWnd, id, LB_SETSEL, flag, -1); }
LRESULT CDlgBase::GetListSelItems(int id, int* buf, int max) {
  return SendDlgItemMessage(m_hWnd, id, LB_GETSELITEMS, static_cast<WPARAM>(max), Ptr(buf));
}
int CDlgBase::IsListItemSelected(int id, int index) {
  return SendDlgItemMessage(m_hWnd, id, LB_GETSEL, static_cast<WPARAM>(index), 0) > 0 ? 1 : 0;
}
LRESULT CDlgBase::GetListSelCount(int id) { return SendDlgItemMessage(m_hWnd, id, LB_GETSELCOUNT, 0, 0); }
LRESULT CDlgBase::FindListString(int id, const char* text, int start) {
  return SendDlgItemMessage(m_hWnd, id, LB_FINDSTRING, static_cast<WPARAM>(start), Ptr(text));
}
LRESULT CDlgBase::GetListCaretIndex(int id) { return SendDlgItemMessage(m_hWnd, id, LB_GETCARETINDEX, 0, 0); }
LRESULT CDlgBase::SetListCaretIndex(int id, int index) {
  return SendDlgItemMessage(m_hWnd, id, LB_SETCARETINDEX, static_cast<WPARAM>(index), FALSE);
}
LRESULT CDlgBase::AddListString(int id, const char* text) {
  return SendDlgItemMessage(m_hWnd, id, LB_ADDSTRING, 0, Ptr(text));
}
LRESULT CDlgBase::InsertListString(int id, const char* text, int index) {
  return SendDlgItemMessage(m_hWnd, id, LB_INSERTSTRING, static_cast<WPARAM>(index), Ptr(text));
}
LRESULT CDlgBase::DeleteListString(int id, int index) {
  return SendDlgItemMessage(m_hWnd, id, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
}
LRESULT CDlgBase::SetListTabStops(int id, int count, const int* stops) {
  return SendDlgItemMessage(m_hWnd, id, LB_SETTABSTOPS, static_cast<WPARAM>(count), Ptr(stops));
}

int FillListWindow(HWND list, const DlgListEntry* entries, int count, int onlyEnabled) {
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  for (int i = 0; entries && i < count; ++i) {
    if (onlyEnabled && !entries[i].enabled) continue;
    if (SendMessage(list, LB_ADDSTRING, 0, Ptr(entries[i].text)) < 0) return 0;
  }
  return 1;
}

int CDlgBase::FillListBox(int id, const DlgListEntry* entries, int count, int onlyEnabled) {
  return FillListWindow(GetDlgItem(m_hWnd, id), entries, count, onlyEnabled);
}

void CDlgBase::AddListStringWiden(int id, const char* text, int* longest) {
  SendDlgItemMessage(m_hWnd, id, LB_ADDSTRING, 0, Ptr(text));
  if (!text || !longest) return;
  int len = static_cast<int>(std::strlen(text));
  if (len > *longest) {
    *longest = len;
    DlgListEntry one{text, 0, 1};
    SetListExtent(id, &one, 1, 0);
  }
}

void CDlgBase::SetListExtent(int id, const DlgListEntry* entries, int count, int onlyEnabled) {
  if (!entries || !IsWindow(m_hWnd)) return;
  HDC dc = GetDC(m_hWnd);
  if (!dc) return;
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessage(m_hWnd, WM_GETFONT, 0, 0));
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  int widest = 0;
  for (int i = 0; i < count; ++i) {
    if ((onlyEnabled && !entries[i].enabled) || !entries[i].text) continue;
    SIZE sz{};
    GetTextExtentPoint32(dc, entries[i].text, static_cast<int>(std::strlen(entries[i].text)), &sz);
    if (sz.cx > widest) widest = sz.cx;
  }
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  if (old) SelectObject(dc, old);
  ReleaseDC(m_hWnd, dc);
  SendDlgItemMessage(m_hWnd, id, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest + tm.tmAveCharWidth), 0);
}

LRESULT CDlgBase::GetComboCurSel(int id) { return SendDlgItemMessage(m_hWnd, id, CB_GETCURSEL, 0, 0); }

void CDlgBase::GetComboSelText(int id, char* buf) {
  LRESULT sel = SendDlgItemMessage(m_hWnd, id, CB_GETCURSEL, 0, 0);
  SendDlgItemMessage(m_hWnd, id, CB_GETLBTEXT, static_cast<WPARAM>(sel), Ptr(buf));
}

LRESULT CDlgBase::SelectComboString(int id, const char* text) {
  LRESULT found = SendDlgItemMessage(m_hWnd, id, CB_SELECTSTRING, static_cast<WPARAM>(-1), Ptr(text));
  if (found < 0) return -1;
  return SendDlgItemMessage(m_hWnd, id, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
}

LRESULT CDlgBase::SetComboCurSel(int id, int index) {
  return SendDlgItemMessage(m_hWnd, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int CDlgBase::FillComboBox(int id, const DlgListEntry* entries, int count) {
  SendDlgItemMessage(m_hWnd, id, CB_RESETCONTENT, 0, 0);
  for (int i = 0; entries && i < count; ++i)
    if (SendDlgItemMessage(m_hWnd, id, CB_ADDSTRING, 0, Ptr(entries[i].text)) < 0) return 0;
  return 1;
}

LRESULT CDlgBase::AddComboString(int id, const char* text) {
  return SendDlgItemMessage(m_hWnd, id, CB_ADDSTRING, 0, Ptr(text));
}
LRESULT CDlgBase::InsertComboString(int id, const char* text, int index) {
  return SendDlgItemMessage(m_hWnd, id, CB_INSERTSTRING, static_cast<WPARAM>(index), Ptr(text));
}
LRESULT CDlgBase::DeleteComboString(int id, int index) {
  return SendDlgItemMessage(m_hWnd, id, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

int CDlgBase::GetItemRect(int id, RECT* rect) {
  HWND item = GetDlgItem(m_hWnd, id);
  if (!item) return 1;
  RECT r{};
  if (!GetWindowRect(item, &r)) return 2;
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  ScreenToClient(m_hWnd, &corners[0]);
  ScreenToClient(m_hWnd, &corners[1]);
  if (rect) *rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  return 0;
}

void CDlgBase::ComboSetEditText(int id, const char* text) {
  SetDlgItemText(m_hWnd, id, text);
  SendDlgItemMessage(m_hWnd, id, CB_SETEDITSEL, 0, MAKELPARAM(0, 0xffff));
}

LRESULT CDlgBase::ComboGetLBText(int id, char* buf, int index) {
  return SendDlgItemMessage(m_hWnd, id, CB_GETLBTEXT, static_cast<WPARAM>(index), Ptr(buf));
}

void CDlgBase::ListSetHorizontalExtent(int id, int width) {
  SendDlgItemMessage(m_hWnd, id, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(width), 0);
}

namespace {
// A number line of a number combo box: "%d" of a 32-bit value fits.
constexpr int kNumberLineSize = 16;
}  // namespace

int CDlgBase::FillNumberCombo(int low, int high, int number, int fallback, int id) {
  const int chosen = (low <= number && number <= high) ? number : fallback;
  if (id == 0) return chosen;
  FillComboBox(id, nullptr, 0);
  char line[kNumberLineSize];
  // Counting in a wider type lets a high bound of INT_MAX end the loop.
  for (long long n = low; n <= high; ++n) {
    std::snprintf(line, sizeof line, "%d", static_cast<int>(n));
    AddComboString(id, line);
  }
  std::snprintf(line, sizeof line, "%d", chosen);
  if (SelectComboString(id, line) < 0) SetComboCurSel(id, -1);
  return chosen;
}

int CDlgBase::ReadNumberCombo(int id) {
  if (id == 0) return 0;
  const std::string line = ComboSelectedLine(id, kNumberLineSize);
  const long n = std::strtol(line.c_str(), nullptr, 10);
  return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : static_cast<int>(n);
}

std::string CDlgBase::ComboSelectedLine(int id, int most) {
  std::string line;
  const LRESULT sel = GetComboCurSel(id);
  const LRESULT len = sel >= 0 ? SendDlgItemMessage(m_hWnd, id, CB_GETLBTEXTLEN, static_cast<WPARAM>(sel), 0) : -1;
  if (len > 0) {
    line.assign(static_cast<std::size_t>(len) + 1, '\0');
    if (ComboGetLBText(id, line.data(), static_cast<int>(sel)) < 0) line.clear();
    line.resize(std::strlen(line.c_str()));
  }
  if (most > 0 && line.size() > static_cast<std::size_t>(most - 1)) line.resize(static_cast<std::size_t>(most - 1));
  return line;
}

int CDlgBase::FillFileList(char* buf, const char* dir, const char* name, const char* ext, int listId, int textId) {
  constexpr std::size_t kRoom = 260;
  if (!buf) return 0;
  bool wild = HasWildcard(name);
  std::string spec = std::string(dir ? dir : "") + (wild ? name : "*") + (ext ? ext : "");
  if (spec.size() >= kRoom) return 0;  // the listing would not fit the caller's buffer
  std::memcpy(buf, spec.c_str(), spec.size() + 1);
  if (!DlgDirList(m_hWnd, buf, listId, 0, DDL_READWRITE)) return 0;
  if (!wild) {
    std::string shown = std::string(name ? name : "") + (ext ? ext : "");
    SetDlgItemText(m_hWnd, textId, shown.c_str());
  } else {
    SetDlgItemText(m_hWnd, textId, buf);
  }
  return 1;
}

void CDlgBase::FillDirList(char* path, int listId, int staticId) {
  DlgDirList(m_hWnd, path, listId, staticId, DDL_EXCLUSIVE | DDL_DRIVES | DDL_DIRECTORY);
}

int CDlgBase::MeasureColumns(int firstId, int count, int* offsets, int* widths) {
  if (!firstId || count < 1 || !offsets || !widths) return 1;
  HDC dc = GetDC(m_hWnd);
  if (!dc) return 2;
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessage(m_hWnd, WM_GETFONT, 0, 0));
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  if (old) SelectObject(dc, old);
  ReleaseDC(m_hWnd, dc);
  int avg = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 1;
  // Offsets are differences of lefts, so screen coordinates serve as well
  // as client ones.
  int left0 = 0;
  for (int i = 0; i < count; ++i) {
    HWND c = GetDlgItem(m_hWnd, firstId + i);
    if (!c) return 1;
    RECT r{};
    if (!GetWindowRect(c, &r)) return 2;
    if (i == 0) left0 = r.left;
    if (i > 0) offsets[i - 1] = r.left - left0;
    widths[i] = (r.right - r.left) / avg;
  }
  offsets[count - 1] = 0;
  return 0;
}

// --- virtual list boxes of the dialog ----------------------------------------------------

int CDlgBase::LoadVListStrings(int id, const DlgListEntry* entries, int count, int onlyEnabled) {
  CVListItem item(m_hWnd, id);
  return item.LoadStrings(entries, count, onlyEnabled) == 0 ? 1 : 0;
}

int CDlgBase::GetVListCount(int id) {
  CVListItem item(m_hWnd, id);
  int total = item.GetTotal();
  return total < 0 ? -1 : total;
}

int CDlgBase::GetVListCurText(int id, char* buf) {
  CVListItem item(m_hWnd, id);
  int cur = item.GetCurSel();
  if (cur < 0 || !buf) return -1;
  return item.GetText(cur, buf) < 0 ? -1 : 0;
}

void CDlgBase::GetVListText(int id, char* buf, int index) {
  if (!buf || index < 0) return;
  CVListItem item(m_hWnd, id);
  item.GetText(index, buf);
}

int CDlgBase::SelectVListString(int id, const char* text) {
  CVListItem item(m_hWnd, id);
  if (item.FindForSelect(text, -1) < 0) return -1;
  int found = item.m_index;
  if (item.SetCurSel(kVListThis, found) < 0) return -1;
  return found;
}

int CDlgBase::SetVListCurSel(int id, int index) {
  if (index < -1) return -1;
  CVListItem item(m_hWnd, id);
  return item.SetCurSel(kVListThis, index) < 0 && index != -1 ? -1 : 0;
}

// --- free functions ------------------------------------------------------------------------

int LookupAnswerWord(char* text) {
  if (!text) return 0;
  std::size_t len = std::strlen(text);
  while (len > 0 && static_cast<unsigned char>(text[len - 1]) <= ' ') text[--len] = '\0';
  std::size_t start = 0;
  while (start < len && static_cast<unsigned char>(text[start]) <= ' ') ++start;
  if (start > 0) std::memmove(text, text + start, len - start + 1);
  for (const AnswerWord& w : kAnswerWords) {
    if (strcasecmp(text, w.word) == 0) return w.code;
  }
  return 0;
}

const char* LookupAnswerText(int code) {
  for (const AnswerWord& w : kAnswerWords)
    if (w.code == code) return w.word;
  return nullptr;
}

int TakeDialogLine(const char* line, char* room) {
  room[0] = '\0';
  if (!line) return 0;
  const std::size_t len = std::strlen(line);
  if (len > static_cast<std::size_t>(kDlgLineRoom - 1)) return -1;
  // The line is trimmed in the room whatever it holds: a data line reaches
  // the dialog without its surrounding blanks and control characters.
  std::memcpy(room, line, len + 1);
  return LookupAnswerWord(room);
}

int ExecProgram(const char* commandLine) {
  if (!commandLine) commandLine = "";
  STARTUPINFO si{};
  PROCESS_INFORMATION pi{};
  // The program runs on its own: it gets /dev/null for its standard streams,
  // never ours (a caller reading our output would wait for its end).
  if (CreateProcess(nullptr, commandLine, nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr, &si,
                    &pi)) {
    if (pi.hProcess) CloseHandle(pi.hProcess);
    if (pi.hThread) CloseHandle(pi.hThread);
    return 1;
  }
  DWORD err = GetLastError();
  std::string program(commandLine);
  std::size_t blank = program.find(' ');
  if (blank != std::string::npos) program.resize(blank);
  switch (err) {
    case ERROR_NOT_ENOUGH_MEMORY:
      MsgBoxWarningId(IDS_OUT_OF_MEMORY, nullptr);
      break;
    case ERROR_FILE_NOT_FOUND:
      MsgBoxWarningId(IDS_CANT_FIND_FILE, program.c_str());
      break;
    case ERROR_PATH_NOT_FOUND:
      MsgBoxWarningId(IDS_PATH_NOT_FOUND, nullptr);
      break;
    case 11:  // ERROR_BAD_FORMAT
    case 14:
      MsgBoxWarningId(IDS_BAD_EXE_FORMAT, program.c_str());
      break;
    default:
      MsgBoxWarningId(IDS_CANT_RUN_FILE, program.c_str());
      break;
  }
  return 0;
}

void DrawBitmapItem(HBITMAP bitmap, const DRAWITEMSTRUCT* item) {
  if (!bitmap || !item) return;
  BITMAP bm{};
  if (!GetObject(bitmap, sizeof bm, &bm)) return;
  HDC mem = CreateCompatibleDC(item->hDC);
  if (!mem) return;
  HGDIOBJ old = SelectObject(mem, bitmap);
  StretchBlt(item->hDC, 0, 0, item->rcItem.right, item->rcItem.bottom, mem, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
}
