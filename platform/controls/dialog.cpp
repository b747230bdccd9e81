// The dialog manager: dialogs from templates, DefDlgProc, the modal loop,
// keyboard navigation (IsDialogMessage) and the control helpers.
#include "platform/controls/dialog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/controls/ctlimpl.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/resources/resources.h"
#include "platform/window/cursor.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {

// What the manager keeps for one dialog beside its window. CreateDialogIndirectParam fills it in
// and enters it in the map once the window exists, and WM_NCDESTROY removes it. EndDialog passes
// its answer to the modal loop through ended and result, while savedFocus carries the focused
// control across a deactivation.
struct DialogState {
  HFONT font = nullptr;       // what WM_GETFONT answers
  HFONT ownedFont = nullptr;  // made from the template; freed with the dialog
  bool ownFont = false;
  int cxBase = 0, cyBase = 0;  // pixels per 4 horizontal / 8 vertical dialog units
  int defId = 0;               // 0: none (Enter then means IDOK)
  HWND savedFocus = nullptr;
  bool modal = false;
  bool ended = false;
  INT_PTR result = 0;
};

// One map shared by modal and modeless dialogs. Whether a window has an entry here is also how the
// functions below tell whether a handle is one of this manager's dialogs.
std::unordered_map<HWND, DialogState>& Dialogs() {
  static std::unordered_map<HWND, DialogState> d;
  return d;
}

// Null for a window that is still inside CreateWindowEx and again after WM_NCDESTROY, so callers
// test the result. The pointer dies with the map entry: look it up again after sending a message
// that may destroy the dialog, as RunDialog does on each turn.
DialogState* StateOf(HWND dlg) {
  auto it = Dialogs().find(dlg);
  return it == Dialogs().end() ? nullptr : &it->second;
}

// Scripts wait here first in, first out. They are not tied to a particular dialog: whichever modal
// loop next finds its message queue empty takes the front one, so a dialog that stays open can use
// up several.
std::deque<std::function<void(HWND)>>& Scripts() {
  static std::deque<std::function<void(HWND)>> q;
  return q;
}

DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)); }

// Strictly below: a window does not count as its own child. Grandchildren do count, which is what
// lets the edit field inside a combo box belong to the dialog.
bool IsChildOf(HWND parent, HWND h) {
  for (HWND p = GetParent(h); p; p = GetParent(p))
    if (p == parent) return true;
  return false;
}

std::string ClassOf(HWND h) {
  char buf[64] = "";
  GetClassName(h, buf, sizeof buf);
  return buf;
}

// Compares without regard to case, as window class names are matched. The lengths are compared
// first, so the loop can index both strings by the same i.
bool SameText(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool IsButtonKind(HWND h, DWORD kind) {
  return SameText(ClassOf(h), "Button") && (StyleOf(h) & BS_TYPEMASK) == kind;
}

// Asks the control for its dialog code instead of looking at its class, so a control of another
// class that answers with one of these codes is treated as a push button by Enter too.
bool IsPushButton(HWND h) {
  return (SendMessage(h, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// The dialog's controls in tab order (creation order).
std::vector<HWND> Children(HWND dlg) {
  std::vector<HWND> out;
  for (HWND h = GetWindow(dlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) out.push_back(h);
  return out;
}

// Judged by the control's own styles: a dialog is still hidden while
// WM_INITDIALOG places the focus.
// The dialog's own control that holds h (h itself, or the combo box whose
// edit field h is); null when h is not inside the dialog.
HWND DirectChild(HWND dlg, HWND h) {
  while (h && GetParent(h) != dlg) h = GetParent(h);
  return h;
}

// Reads the style bits and does not call IsWindowVisible, which also requires visible parents and
// would find no usable control while the dialog itself is hidden.
bool Usable(HWND h) {
  DWORD s = StyleOf(h);
  return (s & WS_VISIBLE) && !(s & WS_DISABLED);
}

int Round(long long num, long long den) {
  // MulDiv's rounding: half away from zero.
  if (den == 0) return 0;
  // Adding half the divisor, with the sign of the quotient, before a division that truncates gives
  // the rounding. For 10/4 this is (20 + 4) / 8 = 3, and for -10/4 it is (-20 - 4) / 8 = -3. The
  // long long parameters keep the products formed by the callers from overflowing an int.
  long long q = (2 * num + (((num < 0) != (den < 0)) ? -den : den)) / (2 * den);
  return static_cast<int>(q);
}

// Base units of a font: the average width of the 52 letters (rounded) and
// the character cell height.
void BaseUnitsOf(HFONT font, int* cx, int* cy) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  TEXTMETRIC tm{};
  // The total width is divided by 26 and then halved with rounding, which gives the average over
  // 52 letters. A width of 338 gives 13, then (13 + 1) / 2 = 7.
  GetTextExtentPoint32(dc, kLetters, 52, &size);
  GetTextMetrics(dc, &tm);
  // The font has to leave the device context before the context goes, since a font that is still
  // selected cannot be deleted properly later.
  SelectObject(dc, old);
  DeleteDC(dc);
  *cx = (size.cx / 26 + 1) / 2;
  *cy = tm.tmHeight;
  // If measuring yields nothing, these stand in, so that the dialog unit mapping does not collapse
  // every rectangle to zero size.
  if (*cx <= 0) *cx = 8;
  if (*cy <= 0) *cy = 16;
}

// A dialog without a procedure answers FALSE, which DefDlgProc and its callers read as "not
// handled".
INT_PTR CallDialogProc(HWND dlg, UINT msg, WPARAM w, LPARAM l) {
  DLGPROC proc = reinterpret_cast<DLGPROC>(GetWindowLongPtr(dlg, DWLP_DLGPROC));
  return proc ? proc(dlg, msg, w, l) : FALSE;
}

// The messages whose answer is the dialog procedure's own return value.
bool AnswersDirectly(UINT msg) {
  return (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) || msg == WM_COMPAREITEM ||
         msg == WM_VKEYTOITEM || msg == WM_CHARTOITEM || msg == WM_INITDIALOG || msg == 0x0037 /* WM_QUERYDRAGICON */;
}

// Fetches the answer a dialog procedure left in DWLP_MSGRESULT. A stored 0x00000000FFFFFFFF comes
// back as -1, while a value with any of its upper 32 bits set is returned unchanged.
LRESULT ReadMsgResult(HWND dlg) {
  std::intptr_t v = GetWindowLongPtr(dlg, DWLP_MSGRESULT);
  // Written through SetWindowLong: only the low 32 bits, keep their sign.
  if ((static_cast<std::uintptr_t>(v) >> 32) == 0) v = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  return v;
}

// Makes the push buttons show which one Enter presses: the focused push
// button, else the dialog's default.
void UpdateDefaultLook(HWND dlg) {
  DialogState* st = StateOf(dlg);
  // The focus may sit in an inner window such as a combo box's edit field, so it is first mapped
  // to the dialog's own control.
  HWND focus = DirectChild(dlg, GetFocus());
  bool focusIsPush = focus && IsPushButton(focus);
  for (HWND h : Children(dlg)) {
    if (!SameText(ClassOf(h), "Button")) continue;
    DWORD kind = StyleOf(h) & BS_TYPEMASK;
    // Check boxes, radio buttons, group boxes and other button kinds are left out, because
    // BM_SETSTYLE would turn them into push buttons.
    if (kind != BS_PUSHBUTTON && kind != BS_DEFPUSHBUTTON) continue;
    // While a push button has the focus it alone gets the default look, and defId stays as it was.
    // Once the focus moves to, say, an edit field, the button with defId is marked again. With
    // defId 0 no button is marked in that case.
    bool isDefault = focusIsPush ? h == focus : (st && st->defId != 0 && GetDlgCtrlID(h) == st->defId);
    DWORD want = isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    // Sent only on a change, which spares the other buttons a redraw at each move of the focus.
    if (kind != want) SendMessage(h, BM_SETSTYLE, want, TRUE);
  }
}

// Gives a control the focus as the keyboard does: an edit field gets its
// whole text selected.
void DlgSetFocus(HWND dlg, HWND ctl) {
  // Callers pass the result of a tab search straight in, and that can be null in a dialog without
  // controls.
  if (!ctl) return;
  if (SendMessage(ctl, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessage(ctl, EM_SETSEL, 0, -1);
  SetFocus(ctl);
  // Has to follow SetFocus, because UpdateDefaultLook decides by the control that has the focus at
  // that moment.
  UpdateDefaultLook(dlg);
}

// The control a mnemonic character chooses, searching after the focus and
// wrapping; null when none.
HWND FindMnemonic(HWND dlg, char ch) {
  std::vector<HWND> all = Children(dlg);
  if (all.empty()) return nullptr;
  std::size_t start = 0;
  HWND focus = DirectChild(dlg, GetFocus());
  // The search starts one past the focused control. The modulo below wraps it round and tries the
  // focused control last, so repeated presses step through controls that share a letter. If the
  // focus is elsewhere, start stays 0.
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i] == focus) start = i + 1;
  int want = std::tolower(static_cast<unsigned char>(ch));
  for (std::size_t k = 0; k < all.size(); ++k) {
    HWND h = all[(start + k) % all.size()];
    // Disabled controls are not skipped: their letter is still found, and DoMnemonic decides what
    // happens then.
    if (!(StyleOf(h) & WS_VISIBLE)) continue;
    std::string cls = ClassOf(h);
    bool isStatic = SameText(cls, "Static");
    if (!isStatic && !SameText(cls, "Button")) continue;
    if (isStatic && (StyleOf(h) & SS_NOPREFIX)) continue;
    std::string text = kstv::controls::WindowString(h);
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
      if (text[i] != '&') continue;
      // A doubled ampersand is a literal one, so both characters are passed over. In "Save &&
      // E&xit" the pair is skipped and the letter is x.
      if (text[i + 1] == '&') {
        ++i;
        continue;
      }
      if (std::tolower(static_cast<unsigned char>(text[i + 1])) == want) return h;
      // The first real mnemonic in a text is the one that counts, so a mismatch ends the search in
      // this control.
      break;
    }
  }
  return nullptr;
}

// What a mnemonic does: a label or group box moves to the next control
// after it; a button is focused and pressed.
void DoMnemonic(HWND dlg, HWND h) {
  bool label = SameText(ClassOf(h), "Static") || IsButtonKind(h, BS_GROUPBOX);
  if (label) {
    std::vector<HWND> all = Children(dlg);
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (all[i] != h) continue;
      // Searches forward from the label to the end of the tab order without wrapping. Further
      // labels, group boxes and controls that are hidden or disabled are passed over; if nothing
      // is left, the focus stays where it is.
      for (std::size_t j = i + 1; j < all.size(); ++j) {
        HWND n = all[j];
        if (!Usable(n) || SameText(ClassOf(n), "Static") || IsButtonKind(n, BS_GROUPBOX)) continue;
        DlgSetFocus(dlg, n);
        return;
      }
    }
    return;
  }
  // The letter of a disabled button is used up without effect: IsDialogMessage still reports the
  // key as handled.
  if (!IsWindowEnabled(h)) return;
  DlgSetFocus(dlg, h);
  SendMessage(h, BM_CLICK, 0, 0);
}

// Tells the dialog that a button was clicked without going through the button itself. A missing
// button still sends the command, with a null handle, so Escape means IDCANCEL even in a dialog
// that has no Cancel button. A disabled one only beeps.
void PressButton(HWND dlg, int id) {
  HWND b = GetDlgItem(dlg, id);
  if (b && !IsWindowEnabled(b)) {
    MessageBeep(0);
    return;
  }
  SendMessage(dlg, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(b));
}

// Asks by message and does not read defId, so a dialog procedure can supply its own answer.
// DC_HASDEFID in the high word marks a valid id in the low word. The cast to short restores
// negative ids: a low word of 0xFFFF gives -1.
int DefaultId(HWND dlg) {
  LRESULT r = SendMessage(dlg, DM_GETDEFID, 0, 0);
  return HIWORD(static_cast<std::uintptr_t>(r)) == DC_HASDEFID ? static_cast<short>(LOWORD(static_cast<std::uintptr_t>(r)))
                                                               : IDOK;
}

ATOM EnsureDialogClass() {
  static ATOM atom = 0;
  WNDCLASS existing{};
  // The remembered atom counts only while the class can still be found, so the class is registered
  // again if it has been unregistered in the meantime.
  if (atom && GetClassInfo(nullptr, kDialogClassName, &existing)) return atom;
  WNDCLASS wc{};
  wc.lpfnWndProc = DefDlgProc;
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.lpszClassName = kDialogClassName;
  wc.style = CS_DBLCLKS;
  atom = RegisterClass(&wc);
  // Registration also fails when the class already exists. The 1 then merely says that the class
  // is there, which is enough because the caller tests the result for zero and creates its windows
  // by class name.
  if (!atom && GetClassInfo(nullptr, kDialogClassName, &existing)) atom = 1;
  return atom;
}

// KSTV_DISPLAY decides when it is "headless" or "sdl"; any other value is ignored. Otherwise the
// answer is true when neither display variable is set, and a variable set to an empty string
// counts as not set.
bool Headless() {
  const char* want = std::getenv("KSTV_DISPLAY");
  if (want && std::strcmp(want, "headless") == 0) return true;
  if (want && std::strcmp(want, "sdl") == 0) return false;
  auto set = [](const char* n) {
    const char* v = std::getenv(n);
    return v && *v;
  };
  return !set("DISPLAY") && !set("WAYLAND_DISPLAY");
}

// Keeps each log entry on a single line: a newline in the caption becomes the two characters \n,
// and carriage returns are dropped.
std::string OneLine(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\n')
      out += "\\n";
    else if (c != '\r')
      out += c;
  }
  return out;
}

std::string IdName(int id) {
  switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDYES: return "Yes";
    case IDNO: return "No";
    default: return std::to_string(id);
  }
}

// Splits a directory list's path spec into the directory part and the
// pattern: "C:\dir\*.x" -> "C:\dir\", "*.x".
void SplitSpec(const std::string& spec, std::string* dir, std::string* pattern) {
  // The colon counts as a separator too, so "C:*.x" splits into "C:" and "*.x". The separator
  // stays with the directory part, which lets DirList tell a root from a plain directory.
  std::size_t cut = spec.find_last_of("\\/:");
  if (cut == std::string::npos) {
    dir->clear();
    *pattern = spec;
  } else {
    *dir = spec.substr(0, cut + 1);
    *pattern = spec.substr(cut + 1);
  }
}

bool IsDirectory(const std::string& path) {
  DWORD a = GetFileAttributes(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

int DirList(HWND dlg, char* pathSpec, int listId, int staticId, UINT type, UINT resetMsg, UINT dirMsg) {
  std::string spec = pathSpec ? pathSpec : "";
  std::string dir, pattern;
  // A spec without wildcards that names an existing directory means everything in it. Without this
  // test "C:\dir" would be split into "C:\" with "dir" as the pattern.
  bool wild = spec.find_first_of("*?") != std::string::npos;
  if (!spec.empty() && !wild && IsDirectory(spec)) {
    dir = spec;
    pattern = "*.*";
  } else {
    SplitSpec(spec, &dir, &pattern);
  }
  if (pattern.empty()) pattern = "*.*";
  if (!dir.empty()) {
    // "C:\dir\" becomes "C:\dir", while "C:\" keeps its separator because a colon stands before
    // it, and "\" keeps it because it is the whole text.
    std::string d = dir;
    // "C:" alone means that drive's root here; a trailing separator is kept
    // only for a root.
    if (d.size() > 1 && (d.back() == '\\' || d.back() == '/') && d[d.size() - 2] != ':') d.pop_back();
    if (d.size() == 2 && d[1] == ':') d += '\\';
    // Changes the current directory of the whole process, and must come before the list is filled:
    // the pattern no longer holds a path, so the list box reads whatever directory is current.
    if (!SetCurrentDirectory(d.c_str())) return FALSE;
  }
  if (pathSpec) std::strcpy(pathSpec, pattern.c_str());  // never longer than what was there
  if (listId) {
    HWND list = GetDlgItem(dlg, listId);
    if (!list) return FALSE;
    SendMessage(list, resetMsg, 0, 0);
    // The message is sent and not posted, whatever the caller asked for, so the list is filled on
    // return. The posting flag is removed because it is not a file attribute.
    SendMessage(list, dirMsg, type & ~DDL_POSTMSGS, reinterpret_cast<LPARAM>(pattern.c_str()));
  }
  if (staticId) {
    char cur[MAX_PATH] = "";
    // Read back after the change, so the label shows the full path even if the spec was relative.
    GetCurrentDirectory(sizeof cur, cur);
    SetDlgItemText(dlg, staticId, cur);
  }
  return TRUE;
}

// Copies the selected entry into buf with the list's brackets taken off, and returns TRUE for a
// directory or drive and FALSE for a file. With nothing selected, buf becomes empty and the result
// is also FALSE, so a caller tells the two apart by the text.
BOOL DirSelect(HWND dlg, char* buf, int size, int id, UINT curSel, UINT getLen, UINT getText) {
  HWND list = GetDlgItem(dlg, id);
  if (!list || !buf || size <= 0) return FALSE;
  LRESULT sel = SendMessage(list, curSel, 0, 0);
  if (sel < 0) {
    buf[0] = '\0';
    return FALSE;
  }
  LRESULT len = SendMessage(list, getLen, static_cast<WPARAM>(sel), 0);
  std::string text(static_cast<std::size_t>(len > 0 ? len : 0) + 1, '\0');
  SendMessage(list, getText, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::strlen(text.c_str()));
  BOOL isDir = FALSE;
  std::string out = text;
  // The drive form has to be tested before the directory form, which would match it as well.
  // "[-c-]" becomes "c:" and "[sub]" becomes "sub\", so a file pattern can be appended directly.
  if (text.size() == 5 && text[0] == '[' && text[1] == '-' && text[3] == '-' && text[4] == ']') {
    out = std::string(1, text[2]) + ":";
    isDir = TRUE;
  } else if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
    out = text.substr(1, text.size() - 2) + "\\";
    isDir = TRUE;
  }
  std::snprintf(buf, static_cast<std::size_t>(size), "%s", out.c_str());
  return isDir;
}

}  // namespace

// --- the default dialog procedure ---------------------------------------------

LRESULT DefDlgProc(HWND dlg, UINT msg, WPARAM w, LPARAM l) {
  if (GetWindowLongPtr(dlg, DWLP_DLGPROC)) {
    SetWindowLongPtr(dlg, DWLP_MSGRESULT, 0);
    INT_PTR r = CallDialogProc(dlg, msg, w, l);
    // The dialog procedure may have destroyed the window, so nothing below may touch it or its
    // state.
    if (!IsWindow(dlg)) return r;
    if (AnswersDirectly(msg)) {
      // For these messages zero means "not handled" and leads to the default below. WM_INITDIALOG
      // is the exception: its FALSE says that the procedure placed the focus itself, and has to
      // reach CreateDialogIndirectParam.
      if (r || msg == WM_INITDIALOG) return r;
    } else if (r) {
      return ReadMsgResult(dlg);
    }
  }
  // Looked up after the dialog procedure has run. It is null for messages that arrive while
  // CreateWindowEx is still at work, hence the tests of st below.
  DialogState* st = StateOf(dlg);
  switch (msg) {
    case WM_ERASEBKGND: {
      HDC hdc = reinterpret_cast<HDC>(w);
      // The brush is asked for by message, so a dialog procedure that answers WM_CTLCOLORDLG also
      // sets the background.
      HBRUSH b = reinterpret_cast<HBRUSH>(SendMessage(dlg, WM_CTLCOLORDLG, w, reinterpret_cast<LPARAM>(dlg)));
      if (!b) b = GetSysColorBrush(COLOR_3DFACE);
      RECT rc{};
      GetClientRect(dlg, &rc);
      FillRect(hdc, &rc, b);
      return TRUE;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      HDC hdc = reinterpret_cast<HDC>(w);
      SetBkColor(hdc, GetSysColor(COLOR_3DFACE));
      SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_3DFACE));
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
      return 0;  // the control's own default
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(dlg, IDCANCEL);
      // A disabled Cancel button blocks closing. Without a Cancel button the command is still
      // posted, with a null handle, and the window itself is left for the dialog procedure to end.
      if (cancel && !IsWindowEnabled(cancel)) return 0;
      PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_NEXTDLGCTL: {
      HWND target;
      // The low word of l says how to read w: nonzero makes w a window handle, zero makes it a
      // direction, where a nonzero w means backwards.
      if (LOWORD(static_cast<std::uintptr_t>(l)))
        target = reinterpret_cast<HWND>(w);
      else
        target = GetNextDlgTabItem(dlg, GetFocus(), w != 0);
      if (target && IsChildOf(dlg, target)) DlgSetFocus(dlg, target);
      return 0;
    }
    case DM_GETDEFID:
      if (st && st->defId) return MAKELPARAM(static_cast<WORD>(st->defId), DC_HASDEFID);
      return 0;
    case DM_SETDEFID:
      if (st) {
        st->defId = static_cast<int>(w);
        UpdateDefaultLook(dlg);
      }
      return TRUE;
    case DM_REPOSITION:
      return 0;
    case WM_INITDIALOG:
      return TRUE;  // no dialog procedure: the first tab stop gets the focus
    case WM_SETFOCUS: {
      // The dialog window does not keep the focus itself. It passes it to the control that had it
      // last, or to the first tab stop if that control is gone.
      HWND to = st && st->savedFocus && IsWindow(st->savedFocus) && IsChildOf(dlg, st->savedFocus)
                    ? st->savedFocus
                    : GetNextDlgTabItem(dlg, nullptr, FALSE);
      if (to) DlgSetFocus(dlg, to);
      return 0;
    }
    case WM_ACTIVATE:
      // A low word of zero means deactivation. The focus is remembered only if it is still inside
      // the dialog; otherwise the earlier choice stands.
      if (st && LOWORD(w) == 0) {
        HWND f = GetFocus();
        if (f && IsChildOf(dlg, f)) st->savedFocus = f;
      } else if (st && !HIWORD(w) && st->savedFocus) {
        // Active again: the control that had the focus gets it back (on
        // its first activation the dialog's creation gives the focus).
        HWND f = GetFocus();
        // If something has already put the focus inside the dialog, it is left there and not
        // pulled back to the remembered control.
        if (f && IsChildOf(dlg, f)) return 0;
        HWND to = IsWindow(st->savedFocus) && IsChildOf(dlg, st->savedFocus) && IsWindowVisible(st->savedFocus) &&
                          IsWindowEnabled(st->savedFocus)
                      ? st->savedFocus
                      : GetNextDlgTabItem(dlg, nullptr, FALSE);
        if (to) DlgSetFocus(dlg, to);
      }
      return 0;
    case WM_GETFONT:
      return st ? reinterpret_cast<LRESULT>(st->font) : 0;
    case WM_SETFONT:
      if (st) st->font = reinterpret_cast<HFONT>(w);
      return 0;
    case WM_NCDESTROY: {
      // Only the font made from the template is freed. The stock font and a font handed over by
      // WM_SETFONT live in the font field and belong to someone else.
      if (st && st->ownedFont) DeleteObject(st->ownedFont);
      Dialogs().erase(dlg);
      break;
    }
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_COMPAREITEM:
    case WM_DELETEITEM:
      return 0;
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
      // Tells the list box to carry out its own default action for the key.
      return -1;
  }
  return DefWindowProc(dlg, msg, w, l);
}

// --- making dialogs ---------------------------------------------------------------

HWND CreateDialogIndirectParam(HINSTANCE instance, const DialogTemplate* t, HWND owner, DLGPROC proc, LPARAM param) {
  if (!t) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  InitStandardControls();
  if (!EnsureDialogClass()) return nullptr;

  DialogState st;
  HFONT font = nullptr;
  if ((t->style & DS_SETFONT) && t->fontName) {
    LOGFONT lf{};
    // Points become pixels at 96 per inch. The negative sign asks for character height rather than
    // cell height: 8 points give 768 / 72, rounded to 11, so -11.
    lf.lfHeight = -Round(static_cast<long long>(t->pointSize) * 96, 72);
    lf.lfWeight = FW_NORMAL;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", t->fontName);
    font = CreateFontIndirect(&lf);
    st.ownFont = font != nullptr;
    st.ownedFont = font;
  }
  if (!font) font = reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  st.font = font;
  BaseUnitsOf(font, &st.cxBase, &st.cyBase);

  // Rounds the edges and takes the size as their difference, so that controls which touch in
  // dialog units also touch in pixels. With cxBase 6, x = 1 and cx = 1 give edges 2 and 3.
  // Rounding the width alone would give 2 and run into a neighbour that starts at x = 2, which is
  // pixel 3.
  auto map = [&](int x, int y, int cx, int cy) {
    RECT r{Round(static_cast<long long>(x) * st.cxBase, 4), Round(static_cast<long long>(y) * st.cyBase, 8),
           Round(static_cast<long long>(x + cx) * st.cxBase, 4), Round(static_cast<long long>(y + cy) * st.cyBase, 8)};
    return r;
  };
  RECT r = map(t->x, t->y, t->cx, t->cy);
  DWORD style = t->style;
  // The template gives the client area; the caption comes on top of it.
  AdjustWindowRectEx(&r, style, FALSE, t->exStyle);
  int width = r.right - r.left, height = r.bottom - r.top;
  int x = r.left, y = r.top;
  bool child = (style & WS_CHILD) != 0;
  // The template's position counts from the owner's client area, so it is moved to screen
  // coordinates. A child already uses its parent's coordinates, and DS_ABSALIGN says that the
  // position is a screen position.
  if (owner && !child && !(style & DS_ABSALIGN)) {
    POINT o{0, 0};
    ClientToScreen(owner, &o);
    x += o.x;
    y += o.y;
  }
  // DS_CENTER centres a top-level dialog in the work area, DS_CENTERMOUSE
  // on the pointer; a child dialog centres in its parent's client area.
  RECT work{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  if (child && owner && (style & (DS_CENTER | DS_CENTERMOUSE))) {
    RECT area{};
    GetClientRect(owner, &area);
    x = (area.right - width) / 2;
    y = (area.bottom - height) / 2;
  } else if (!child && (style & DS_CENTERMOUSE)) {
    POINT at{};
    GetCursorPos(&at);
    x = at.x - width / 2;
    y = at.y - height / 2;
  } else if (!child && (style & DS_CENTER)) {
    x = work.left + ((work.right - work.left) - width) / 2;
    y = work.top + ((work.bottom - work.top) - height) / 2;
  }
  // A top-level dialog is moved into the work area, its top-left corner
  // (the caption, laid above the template's client area) kept inside when
  // the dialog is larger than it.
  if (!child) {
    // The minimum has to come first, so that the top-left corner wins when both limits cannot
    // hold. For a dialog 1000 wide in a work area from 0 to 800, the minimum gives -200 at most
    // and the maximum brings it back to 0.
    x = std::max<int>(std::min<int>(x, work.right - width), work.left);
    y = std::max<int>(std::min<int>(y, work.bottom - height), work.top);
  }

  // Created without WS_VISIBLE, so that the dialog does not appear before its controls exist and
  // WM_INITDIALOG has been answered.
  HWND dlg = CreateWindowEx(t->exStyle, kDialogClassName, t->caption ? t->caption : "", style & ~WS_VISIBLE, x, y,
                            width, height, owner, nullptr, instance, nullptr);
  if (!dlg) {
    // The state is not in the map yet, so WM_NCDESTROY could not free the font.
    if (st.ownFont) DeleteObject(font);
    return nullptr;
  }
  Dialogs()[dlg] = st;
  // From here on the dialog procedure receives messages. Those sent during CreateWindowEx found
  // the slot empty and got the default handling, so a procedure sees its first message when the
  // state is already in place.
  SetWindowLongPtr(dlg, DWLP_DLGPROC, reinterpret_cast<std::intptr_t>(proc));

  for (UINT i = 0; i < t->count; ++i) {
    const DialogItemTemplate& it = t->items[i];
    RECT ir = map(it.x, it.y, it.cx, it.cy);
    HWND c = CreateWindowEx(it.exStyle | WS_EX_NOPARENTNOTIFY, it.className, it.text ? it.text : "",
                            it.style | WS_CHILD, ir.left, ir.top, ir.right - ir.left, ir.bottom - ir.top, dlg,
                            reinterpret_cast<HMENU>(static_cast<std::intptr_t>(it.id)), instance, nullptr);
    if (!c) {
      if (style & DS_NOFAILCREATE) continue;
      // DestroyWindow can overwrite the last error, so the reason for the failure is saved first
      // and set again afterwards. Destroying the dialog also frees its font and state through
      // WM_NCDESTROY.
      DWORD err = GetLastError();
      DestroyWindow(dlg);
      SetLastError(err ? err : ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    // Without a template font the controls are left with their own default font.
    if (StateOf(dlg)->ownFont) SendMessage(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The first default push button in template order sets the id; later ones do not replace it.
    if (StateOf(dlg)->defId == 0 && IsButtonKind(c, BS_DEFPUSHBUTTON)) StateOf(dlg)->defId = it.id;
  }

  HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE);
  LRESULT setFocus = SendMessage(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
  // The dialog procedure may have destroyed the dialog while handling WM_INITDIALOG.
  if (!IsWindow(dlg)) return nullptr;
  if (setFocus) {
    // Searched again, since WM_INITDIALOG may have hidden, disabled or checked controls and so
    // changed which one comes first.
    HWND f = GetNextDlgTabItem(dlg, nullptr, FALSE);
    if (f) DlgSetFocus(dlg, f);
  }
  // A dialog ended during WM_INITDIALOG is not shown at all.
  if ((style & WS_VISIBLE) && !StateOf(dlg)->ended) ShowWindow(dlg, SW_SHOWNORMAL);
  return dlg;
}

HWND CreateDialogIndirect(HINSTANCE instance, const DialogTemplate* t, HWND owner, DLGPROC proc) {
  return CreateDialogIndirectParam(instance, t, owner, proc, 0);
}

HWND CreateDialogParam(HINSTANCE instance, const char* name, HWND owner, DLGPROC proc, LPARAM param) {
  const DialogTemplate* t = FindDialogTemplate(instance, name);
  if (!t) return nullptr;  // the lookup set the last error
  return CreateDialogIndirectParam(instance, t, owner, proc, param);
}

HWND CreateDialog(HINSTANCE instance, const char* name, HWND owner, DLGPROC proc) {
  return CreateDialogParam(instance, name, owner, proc, 0);
}

namespace {

// What a headless modal dialog does when nobody is there: its default
// button, then Cancel, then it ends with IDCANCEL.
void AnswerIdle(HWND dlg, int* step) {
  std::string caption = kstv::controls::WindowString(dlg);
  std::string line;
  if (*step == 0) {
    int id = DefaultId(dlg);
    line = "dialog box: " + OneLine(caption) + ": no answer -> " + IdName(id) + " (default button)\n";
    if (kstv::testdriver::LogAnswersByDefault()) std::fputs(line.c_str(), stderr);
    ++*step;
    PressButton(dlg, id);
  } else if (*step == 1) {
    line = "dialog box: " + OneLine(caption) + ": still open -> Cancel\n";
    std::fputs(line.c_str(), stderr);
    ++*step;
    PressButton(dlg, IDCANCEL);
  } else {
    line = "dialog box: " + OneLine(caption) + ": still open -> ended with Cancel\n";
    std::fputs(line.c_str(), stderr);
    EndDialog(dlg, IDCANCEL);
  }
  std::fflush(stderr);
}

unsigned long g_answeredByNobody = 0;

// Runs the modal loop until EndDialog sets ended, the window goes away or a quit arrives. Returns
// -1 when the dialog could not be made, was destroyed without EndDialog, or was cut short by a
// quit.
INT_PTR RunDialog(HWND owner, HWND dlg) {
  if (!dlg) return -1;
  DialogState* st = StateOf(dlg);
  st->modal = true;
  // The owner takes no input while the dialog is up (its top-level window).
  HWND top = owner;
  while (top && (StyleOf(top) & WS_CHILD)) top = GetParent(top);
  // Remembers whether the owner was enabled, so that an owner which was already disabled, for
  // example by an outer dialog, is not enabled when this one closes.
  bool reenable = top && IsWindowEnabled(top);
  if (reenable) EnableWindow(top, FALSE);
  if (!st->ended) ShowWindow(dlg, SW_SHOWNORMAL);
  int idleStep = 0;
  bool scripted = false;
  MSG msg{};
  for (;;) {
    // Looked up afresh on each turn, because any message, script or answer may have destroyed the
    // dialog and its entry.
    st = StateOf(dlg);
    if (!st || !IsWindow(dlg) || st->ended) break;
    // Scripts and automatic answers wait until the queue is empty, so that they act on a dialog
    // that has handled its pending messages.
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!Scripts().empty()) {
        // Taken out of the queue before it runs: a script may open another modal dialog, whose own
        // loop must find the next script at the front and not this one again.
        auto script = std::move(Scripts().front());
        Scripts().pop_front();
        scripted = true;
        script(dlg);
        continue;
      }
      if (Headless()) {
        AnswerIdle(dlg, &idleStep);
        continue;
      }
    }
    BOOL got = GetMessage(&msg, nullptr, 0, 0);
    if (got == 0) {
      // The program's own loop must still see the quit.
      PostQuitMessage(static_cast<int>(msg.wParam));
      if (StateOf(dlg) && !StateOf(dlg)->ended) {
        StateOf(dlg)->ended = true;
        StateOf(dlg)->result = -1;
      }
      break;
    }
    if (got < 0) break;
    if (CallMsgFilter(&msg, MSGF_DIALOGBOX)) continue;
    // IsDialogMessage dispatches what it accepts, so only messages it refuses, such as those for
    // other windows, are dispatched here.
    if (!IsDialogMessage(dlg, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  // Counts a dialog only if it was answered automatically and no script ever ran in it.
  if (idleStep > 0 && !scripted) ++g_answeredByNobody;
  INT_PTR result = -1;
  // Read before DestroyWindow below, which erases the entry and the result with it.
  if (DialogState* s = StateOf(dlg)) result = s->result;
  // The owner comes back before the dialog goes, so that it is what
  // becomes active.
  if (reenable) EnableWindow(top, TRUE);
  if (IsWindow(dlg)) {
    ShowWindow(dlg, SW_HIDE);
    DestroyWindow(dlg);
  }
  if (top && IsWindow(top)) SetActiveWindow(top);
  return result;
}

}  // namespace

unsigned long ModalDialogsAnsweredByNobody() { return g_answeredByNobody; }

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const DialogTemplate* t, HWND owner, DLGPROC proc, LPARAM param) {
  if (!t) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  // Made hidden: the modal loop shows it once WM_INITDIALOG is done.
  DialogTemplate hidden = *t;
  // The change is made on a copy, so the caller's template keeps its style and can be used again.
  hidden.style &= ~WS_VISIBLE;
  HWND dlg = CreateDialogIndirectParam(instance, &hidden, owner, proc, param);
  return RunDialog(owner, dlg);
}

INT_PTR DialogBoxIndirect(HINSTANCE instance, const DialogTemplate* t, HWND owner, DLGPROC proc) {
  return DialogBoxIndirectParam(instance, t, owner, proc, 0);
}

INT_PTR DialogBoxParam(HINSTANCE instance, const char* name, HWND owner, DLGPROC proc, LPARAM param) {
  const DialogTemplate* t = FindDialogTemplate(instance, name);
  if (!t) return -1;
  return DialogBoxIndirectParam(instance, t, owner, proc, param);
}

INT_PTR DialogBox(HINSTANCE instance, const char* name, HWND owner, DLGPROC proc) {
  return DialogBoxParam(instance, name, owner, proc, 0);
}

// Only records the result. The window stays alive until RunDialog sees ended and destroys it, so
// the dialog procedure can go on using its handle after this call. Calling it again before then
// replaces the result.
BOOL EndDialog(HWND dlg, INT_PTR result) {
  DialogState* st = StateOf(dlg);
  if (!st) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  st->ended = true;
  st->result = result;
  // Wakes a loop waiting for input.
  PostMessage(dlg, WM_NULL, 0, 0);
  return TRUE;
}

// --- keyboard navigation --------------------------------------------------------------

BOOL IsDialogMessage(HWND dlg, MSG* msg) {
  if (!dlg || !msg || !IsWindow(dlg)) return FALSE;
  if (msg->hwnd != dlg && !IsChildOf(dlg, msg->hwnd)) return FALSE;
  UINT m = msg->message;
  if (m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP)
    kstv::controls::TrackKey(m, msg->wParam);

  auto dispatch = [&]() {
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
  };

  if (m == WM_KEYDOWN) {
    LRESULT code = SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    // A control that claims the message gets it before any navigation is considered.
    if (code & DLGC_WANTMESSAGE) return dispatch();
    HWND focus = DirectChild(dlg, GetFocus());
    switch (msg->wParam) {
      case VK_TAB:
        if (code & DLGC_WANTTAB) break;
        TranslateMessage(msg);  // the tab character that follows is dropped below
        DlgSetFocus(dlg, GetNextDlgTabItem(dlg, focus, kstv::controls::KeyDown(VK_SHIFT)));
        return TRUE;
      case VK_LEFT:
      case VK_UP:
      case VK_RIGHT:
      case VK_DOWN: {
        // Leaving the switch dispatches the key to the control, so an edit field can move its
        // caret.
        if (code & DLGC_WANTARROWS) break;
        HWND next = GetNextDlgGroupItem(dlg, focus, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
        if (next && next != focus) {
          DlgSetFocus(dlg, next);
          // Only automatic radio buttons are clicked as the arrows pass; other controls in the
          // group merely get the focus.
          if (IsButtonKind(next, BS_AUTORADIOBUTTON)) SendMessage(next, BM_CLICK, 0, 0);
        }
        return TRUE;
      }
      case VK_RETURN: {
        // The character that this produces arrives later as WM_CHAR and is swallowed there, so it
        // does not reach the control that then has the focus. Escape works the same way.
        TranslateMessage(msg);
        // A focused push button is pressed itself; from any other control Enter goes to the
        // dialog's default button.
        int id = focus && IsPushButton(focus) ? GetDlgCtrlID(focus) : DefaultId(dlg);
        PressButton(dlg, id);
        return TRUE;
      }
      case VK_ESCAPE:
        TranslateMessage(msg);
        PressButton(dlg, IDCANCEL);
        return TRUE;
      default:
        break;
    }
    return dispatch();
  }
  if (m == WM_CHAR) {
    char ch = static_cast<char>(msg->wParam);
    LRESULT code = SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    if (code & DLGC_WANTMESSAGE) return dispatch();
    // This and the next test drop the characters left over from the Tab, Enter and Escape handled
    // above. They come before the mnemonic search and the dispatch.
    if (ch == '\t' && !(code & DLGC_WANTTAB)) return TRUE;
    if (ch == '\r' || ch == 27) return TRUE;
    // Controls that take text get the character here, so a letter without Alt works as a mnemonic
    // only when the focus is on something like a button.
    if (code & DLGC_WANTCHARS) return dispatch();
    if (HWND h = FindMnemonic(dlg, ch)) {
      DoMnemonic(dlg, h);
      return TRUE;
    }
    return dispatch();
  }
  if (m == WM_SYSCHAR) {
    // With Alt held the control's dialog code is not asked, so mnemonics also work from inside an
    // edit field.
    if (HWND h = FindMnemonic(dlg, static_cast<char>(msg->wParam))) {
      DoMnemonic(dlg, h);
      return TRUE;
    }
    return dispatch();
  }
  return dispatch();
}

HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous) {
  ctl = DirectChild(dlg, ctl);
  std::vector<HWND> all = Children(dlg);
  if (all.empty()) return nullptr;
  const std::size_t n = all.size();
  // The loop moves at least one step before it looks, so these starting points make the first
  // candidate number 0 going forward and number n - 1 going back.
  std::size_t pos = previous ? 0 : n - 1;  // without ctl: start from either end
  for (std::size_t i = 0; i < n; ++i)
    if (all[i] == ctl) pos = i;
  // Runs up to k = n, so the starting control is tried last and is returned if it is the one tab
  // stop left.
  for (std::size_t k = 1; k <= n; ++k) {
    std::size_t i = previous ? (pos + n - k) % n : (pos + k) % n;
    HWND h = all[i];
    if (!Usable(h) || !(StyleOf(h) & WS_TABSTOP)) continue;
    // Into a radio group: its checked button.
    if (SendMessage(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
      HWND g = h;
      // Goes once round the group from h. The checked button is returned even if it lacks
      // WS_TABSTOP itself; with none checked, h is the answer.
      do {
        if ((SendMessage(g, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) && Usable(g) &&
            SendMessage(g, BM_GETCHECK, 0, 0) == BST_CHECKED)
          return g;
        g = GetNextDlgGroupItem(dlg, g, FALSE);
      } while (g && g != h);
    }
    return h;
  }
  // With no usable tab stop the starting control comes back, which may be null.
  return ctl;
}

HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous) {
  ctl = DirectChild(dlg, ctl);
  std::vector<HWND> all = Children(dlg);
  if (all.empty()) return nullptr;
  std::size_t pos = all.size();
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i] == ctl) pos = i;
  if (pos == all.size()) return all.front();
  // A group runs from the nearest control with WS_GROUP, at or before ctl, up to the next one that
  // has it. With six controls and WS_GROUP on 0 and 3, control 4 gives first = 3, last = 6 and n =
  // 3: forward reaches 3 + (1 + 1) % 3 = 5, backward 3 + (1 + 3 - 1) % 3 = 3.
  std::size_t first = pos;
  while (first > 0 && !(StyleOf(all[first]) & WS_GROUP)) --first;
  std::size_t last = pos + 1;
  while (last < all.size() && !(StyleOf(all[last]) & WS_GROUP)) ++last;
  const std::size_t n = last - first;
  for (std::size_t k = 1; k < n; ++k) {
    std::size_t i = previous ? first + (pos - first + n - k) % n : first + (pos - first + k) % n;
    if (Usable(all[i])) return all[i];
  }
  return ctl;
}

// --- dialog units -----------------------------------------------------------------------

BOOL MapDialogRect(HWND dlg, RECT* r) {
  DialogState* st = StateOf(dlg);
  if (!st || !r) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  r->left = Round(static_cast<long long>(r->left) * st->cxBase, 4);
  r->right = Round(static_cast<long long>(r->right) * st->cxBase, 4);
  r->top = Round(static_cast<long long>(r->top) * st->cyBase, 8);
  r->bottom = Round(static_cast<long long>(r->bottom) * st->cyBase, 8);
  return TRUE;
}

LONG GetDialogBaseUnits() {
  static LONG units = 0;
  if (!units) {
    int cx = 0, cy = 0;
    BaseUnitsOf(reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT)), &cx, &cy);
    // The width goes in the low word and the height in the high word: 8 by 16 gives 0x00100008.
    // These are the system font's units, not those of a dialog with its own font.
    units = static_cast<LONG>((static_cast<DWORD>(cy) << 16) | static_cast<DWORD>(cx & 0xFFFF));
  }
  return units;
}

// --- controls of a dialog ------------------------------------------------------------------

UINT GetDlgItemText(HWND dlg, int id, char* buf, int size) {
  HWND h = GetDlgItem(dlg, id);
  if (!h) {
    if (buf && size > 0) buf[0] = '\0';
    return 0;
  }
  return static_cast<UINT>(GetWindowText(h, buf, size));
}

BOOL SetDlgItemText(HWND dlg, int id, const char* text) {
  HWND h = GetDlgItem(dlg, id);
  return h ? SetWindowText(h, text) : FALSE;
}

UINT GetDlgItemInt(HWND dlg, int id, BOOL* translated, BOOL isSigned) {
  // Set to FALSE first, so that every early return reports failure. The 0 returned then cannot be
  // told from a real zero except through this flag.
  if (translated) *translated = FALSE;
  char buf[64] = "";
  HWND h = GetDlgItem(dlg, id);
  if (!h) return 0;
  GetWindowText(h, buf, sizeof buf);
  const char* p = buf;
  while (*p == ' ') ++p;
  bool neg = false;
  if (isSigned && *p == '-') {
    neg = true;
    ++p;
  }
  if (*p < '0' || *p > '9') return 0;
  unsigned long long v = 0;
  while (*p >= '0' && *p <= '9') {
    v = v * 10 + static_cast<unsigned>(*p - '0');
    // Checked after each digit, so v stays within 32 bits and the next multiplication by ten
    // cannot overflow 64 bits.
    if (v > 0xFFFFFFFFull) return 0;
    ++p;
  }
  while (*p == ' ') ++p;
  // Trailing spaces are accepted, but anything else makes the whole text invalid: "12x" gives 0
  // and not 12.
  if (*p) return 0;
  if (isSigned) {
    // The negative range reaches one further than the positive: "-2147483648" is accepted and
    // "2147483648" is not. A negative result is returned as its bit pattern, so "-5" gives
    // 0xFFFFFFFB.
    if (neg ? v > 0x80000000ull : v > 0x7FFFFFFFull) return 0;
    if (translated) *translated = TRUE;
    long long s = neg ? -static_cast<long long>(v) : static_cast<long long>(v);
    return static_cast<UINT>(static_cast<int>(s));
  }
  if (translated) *translated = TRUE;
  return static_cast<UINT>(v);
}

BOOL SetDlgItemInt(HWND dlg, int id, UINT value, BOOL isSigned) {
  char buf[32];
  if (isSigned)
    std::snprintf(buf, sizeof buf, "%d", static_cast<int>(value));
  else
    std::snprintf(buf, sizeof buf, "%u", value);
  return SetDlgItemText(dlg, id, buf);
}

BOOL CheckDlgButton(HWND dlg, int id, UINT check) {
  HWND h = GetDlgItem(dlg, id);
  if (!h) return FALSE;
  SendMessage(h, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dlg, int id) {
  HWND h = GetDlgItem(dlg, id);
  return h ? static_cast<UINT>(SendMessage(h, BM_GETCHECK, 0, 0)) : 0;
}

// Sets the one button and clears the others whose ids lie in the range, both ends included. A
// checkId outside the range therefore clears them all. It goes by id and does not look at
// WS_GROUP.
BOOL CheckRadioButton(HWND dlg, int firstId, int lastId, int checkId) {
  if (!IsWindow(dlg)) return FALSE;
  for (HWND h : Children(dlg)) {
    int id = GetDlgCtrlID(h);
    if (id < firstId || id > lastId) continue;
    SendMessage(h, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}

// A missing control gives 0, the same as a control that answers 0.
LRESULT SendDlgItemMessage(HWND dlg, int id, UINT msg, WPARAM w, LPARAM l) {
  HWND h = GetDlgItem(dlg, id);
  return h ? SendMessage(h, msg, w, l) : 0;
}

// --- directory lists ----------------------------------------------------------------------------

int DlgDirList(HWND dlg, char* pathSpec, int listId, int staticPathId, UINT type) {
  return DirList(dlg, pathSpec, listId, staticPathId, type, LB_RESETCONTENT, LB_DIR);
}

int DlgDirListComboBox(HWND dlg, char* pathSpec, int comboId, int staticPathId, UINT type) {
  return DirList(dlg, pathSpec, comboId, staticPathId, type, CB_RESETCONTENT, CB_DIR);
}

BOOL DlgDirSelectEx(HWND dlg, char* buf, int size, int listId) {
  return DirSelect(dlg, buf, size, listId, LB_GETCURSEL, LB_GETTEXTLEN, LB_GETTEXT);
}

BOOL DlgDirSelectComboBoxEx(HWND dlg, char* buf, int size, int comboId) {
  return DirSelect(dlg, buf, size, comboId, CB_GETCURSEL, CB_GETLBTEXTLEN, CB_GETLBTEXT);
}

// --- the test driver's dialog scripts ---------------------------------------------------------

namespace kstv::controls {
void ClearQueuedDialogScripts() { Scripts().clear(); }
}  // namespace kstv::controls

namespace kstv::testdriver {

// The script runs inside the modal loop with the handle of the dialog that is open at the time. If
// it does not end the dialog, the next queued script gets the same one.
void QueueDialogScript(std::function<void(HWND dialog)> script) { Scripts().push_back(std::move(script)); }

}  // namespace kstv::testdriver
