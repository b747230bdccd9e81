// The real forms of the colour, font, print and page set-up dialogs, made
// by the dialog manager from the templates of controls.kres. Each fills
// the program's record only when the person presses OK.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/commdlgimpl.h"
#include "platform/controls/controls.h"
#include "platform/controls/ctlimpl.h"
#include "platform/controls/dlgids.h"
#include "platform/resources/resources.h"

namespace kstv::controls {

namespace {

// T must be the type whose pointer the form's procedure stored at WM_INITDIALOG, as the cast can't
// check it. Before that message the result is null.
template <class T>
T* FormOf(HWND dlg) {
  return reinterpret_cast<T*>(GetWindowLongPtr(dlg, DWLP_USER));
}

// A control that isn't there is passed over, as a program's own template may leave some of the
// standard ones out. Enable does the same.
void Show(HWND dlg, int id, bool show) {
  if (HWND h = GetDlgItem(dlg, id)) ShowWindow(h, show ? SW_SHOWNA : SW_HIDE);
}
void Enable(HWND dlg, int id, bool enable) {
  if (HWND h = GetDlgItem(dlg, id)) EnableWindow(h, enable);
}

// Text beyond 255 characters is cut off. That is plenty for the number fields read through ReadInt
// and ReadNumber.
std::string ItemText(HWND dlg, int id) {
  char buf[256] = "";
  GetDlgItemText(dlg, id, buf, sizeof buf);
  return buf;
}

std::string ListText(HWND list, int i) {
  LRESULT n = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
  // A negative length means that there is no such entry. The buffer below is one longer than the
  // text, for the NUL that LB_GETTEXT writes.
  if (n < 0) return std::string();
  std::string s(static_cast<std::size_t>(n) + 1, '\0');
  SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()));
  s.resize(static_cast<std::size_t>(n));
  return s;
}

// A whole number typed in an edit (spaces around allowed).
bool ReadInt(HWND dlg, int id, int* out) {
  std::string t = ItemText(dlg, id);
  const char* p = t.c_str();
  char* end = nullptr;
  long v = std::strtol(p, &end, 10);
  // No digits were found, as in an empty field. On every false return *out keeps its old value,
  // and ReadRgb builds on that.
  if (end == p) return false;
  while (*end == ' ') ++end;
  // Anything but spaces after the number makes it invalid: "12 " is 12, but "12a" and "1.5" are
  // refused.
  if (*end) return false;
  // The limits make the cast to int exact. A number too long for strtol comes back as the largest
  // or smallest long and is refused here too.
  if (v < -1000000 || v > 1000000) return false;
  *out = static_cast<int>(v);
  return true;
}

bool ReadNumber(HWND dlg, int id, double* out) {
  std::string t = ItemText(dlg, id);
  const char* p = t.c_str();
  char* end = nullptr;
  double v = std::strtod(p, &end);
  if (end == p) return false;
  while (*end == ' ') ++end;
  // Written as !(v >= 0) so that "nan", which strtod accepts, is refused along with negative
  // numbers. The upper limit also stops "inf".
  if (*end || !(v >= 0) || v > 100000) return false;
  *out = v;
  return true;
}

// What a program asked of a form: its own template in place of the
// standard one, and a hook that sees every message first.
struct Custom {
  // This instance is where a named template is looked up, and it also becomes the instance of a
  // customised dialog.
  HINSTANCE instance = nullptr;
  const char* templateName = nullptr;  // null: the standard form
  LPCCHOOKPROC hook = nullptr;
  LPARAM record = 0;  // the program's record: the hook's WM_INITDIALOG lParam
};

// A running customised form: the form's own procedure and state, and the
// program's customisation.
struct Hooked {
  // Lives on the stack of RunForm. The pointers to it stay valid because DialogBoxIndirectParam
  // returns only when the dialog has ended.
  DLGPROC proc;
  void* form;
  Custom custom;
};

// Finds a form's Hooked by its window. It can't be kept in DWLP_USER, because the form's own
// procedure stores its state there. Being a list, it allows one customised form to be opened from
// another.
std::vector<std::pair<HWND, Hooked*>>& HookedForms() {
  static std::vector<std::pair<HWND, Hooked*>> forms;
  return forms;
}

Hooked* HookedOf(HWND dlg) {
  for (auto& [h, hooked] : HookedForms())
    if (h == dlg) return hooked;
  return nullptr;
}

// Stands in front of a form's own procedure when there is a template or a hook. It swaps the
// lParam of WM_INITDIALOG so that the form gets its state and the hook the program's record, and
// it offers all later messages to the hook first.
INT_PTR HookedProc(HWND dlg, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_INITDIALOG) {
    auto* hooked = reinterpret_cast<Hooked*>(l);
    // The window is entered before the form sets itself up, because filling the controls sends
    // messages that come back to this procedure and need the entry.
    HookedForms().emplace_back(dlg, hooked);
    // The form sets itself up first; the hook then changes what it wants.
    INT_PTR r = hooked->proc(dlg, msg, w, reinterpret_cast<LPARAM>(hooked->form));
    if (hooked->custom.hook) hooked->custom.hook(dlg, msg, w, hooked->custom.record);
    // The form's own result decides about the focus; what the hook returns for this message is not
    // used.
    return r;
  }
  Hooked* hooked = HookedOf(dlg);
  if (!hooked) return FALSE;
  INT_PTR r = FALSE;
  // Any value but 0 from the hook means that it dealt with the message: the form doesn't see it,
  // and the dialog manager gets plain TRUE. A hook can in this way keep OK from closing the form.
  if (hooked->custom.hook && hooked->custom.hook(dlg, msg, w, l) != 0) r = TRUE;
  else r = hooked->proc(dlg, msg, w, l);
  if (msg == WM_NCDESTROY) {
    auto& forms = HookedForms();
    forms.erase(std::remove_if(forms.begin(), forms.end(), [&](const auto& e) { return e.first == dlg; }),
                forms.end());
  }
  return r;
}

// Runs a form until it ends and returns what it gave to EndDialog, or -3 when the program's
// template isn't found and -1 when the standard one is missing. The form pointer goes to proc as
// the lParam of WM_INITDIALOG.
INT_PTR RunForm(const char* name, HWND owner, DLGPROC proc, void* form, const Custom& custom = Custom()) {
  const DialogTemplate* t = nullptr;
  if (custom.templateName) {
    t = FindDialogTemplate(custom.instance, custom.templateName);
    if (!t) return -3;
  } else {
    t = FormTemplate(name);
  }
  if (!t) return -1;
  // An owner that is no longer a window is dropped, and the form then opens without one.
  if (owner && !IsWindow(owner)) owner = nullptr;
  if (!custom.templateName && !custom.hook)
    return DialogBoxIndirectParam(nullptr, t, owner, proc, reinterpret_cast<LPARAM>(form));
  Hooked hooked{proc, form, custom};
  return DialogBoxIndirectParam(custom.instance, t, owner, HookedProc, reinterpret_cast<LPARAM>(&hooked));
}

// Reduces a raw result to IDOK, IDCANCEL, -1 or -3. The test for -3 must come before the one for
// negative values, which would turn it into -1.
int Outcome(INT_PTR r) { return r == IDOK ? IDOK : r == -3 ? -3 : r < 0 ? -1 : IDCANCEL; }

// A template or hook counts only when its flag is set, so a pointer left over in the record
// without its flag is ignored.
Custom CustomOf(HINSTANCE instance, bool useTemplate, const char* templateName, bool useHook, LPCCHOOKPROC hook,
                const void* record) {
  Custom c;
  c.instance = instance;
  // A template flag with no name is the standard form.
  if (useTemplate && templateName) c.templateName = templateName;
  if (useHook) c.hook = hook;
  c.record = reinterpret_cast<LPARAM>(record);
  return c;
}

Custom PrintCustom(const PRINTDLG* pd) {
  return CustomOf(pd->hInstance, pd->Flags & PD_ENABLEPRINTTEMPLATE, pd->lpPrintTemplateName,
                  pd->Flags & PD_ENABLEPRINTHOOK, pd->lpfnPrintHook, pd);
}

Custom PageSetupCustom(const PAGESETUPDLG* psd) {
  return CustomOf(psd->hInstance, psd->Flags & PSD_ENABLEPAGESETUPTEMPLATE, psd->lpPageSetupTemplateName,
                  psd->Flags & PSD_ENABLEPAGESETUPHOOK, psd->lpfnPageSetupHook, psd);
}

Custom ColorCustom(const CHOOSECOLOR* cc) {
  return CustomOf(nullptr, cc->Flags & CC_ENABLETEMPLATE, cc->lpTemplateName, cc->Flags & CC_ENABLEHOOK,
                  cc->lpfnHook, cc);
}

Custom FontCustom(const CHOOSEFONT* cf) {
  return CustomOf(cf->hInstance, cf->Flags & CF_ENABLETEMPLATE, cf->lpTemplateName, cf->Flags & CF_ENABLEHOOK,
                  cf->lpfnHook, cf);
}

// A hook alone is enough. A template flag without a name, or a hook flag with a null hook, leaves
// the standard form.
bool Customised(const Custom& c) { return c.templateName || c.hook; }

// --- colour ------------------------------------------------------------------------------

// The basic colours: eight hues in five shades, then eight grays.
const COLORREF kBasicColors[48] = {
    RGB(255, 140, 140),
    RGB(255, 198, 140),
    RGB(255, 255, 140),
    RGB(140, 255, 140),
    RGB(140, 255, 255),
    RGB(140, 198, 255),
    RGB(198, 140, 255),
    RGB(255, 140, 255),
    RGB(255, 0, 0),
    RGB(255, 128, 0),
    RGB(255, 255, 0),
    RGB(0, 255, 0),
    RGB(0, 255, 255),
    RGB(0, 128, 255),
    RGB(128, 0, 255),
    RGB(255, 0, 255),
    RGB(204, 0, 0),
    RGB(204, 102, 0),
    RGB(204, 204, 0),
    RGB(0, 204, 0),
    RGB(0, 204, 204),
    RGB(0, 102, 204),
    RGB(102, 0, 204),
    RGB(204, 0, 204),
    RGB(140, 0, 0),
    RGB(140, 70, 0),
    RGB(140, 140, 0),
    RGB(0, 140, 0),
    RGB(0, 140, 140),
    RGB(0, 70, 140),
    RGB(70, 0, 140),
    RGB(140, 0, 140),
    RGB(89, 0, 0),
    RGB(89, 45, 0),
    RGB(89, 89, 0),
    RGB(0, 89, 0),
    RGB(0, 89, 89),
    RGB(0, 45, 89),
    RGB(45, 0, 89),
    RGB(89, 0, 89),
    RGB(0, 0, 0),
    RGB(36, 36, 36),
    RGB(73, 73, 73),
    RGB(109, 109, 109),
    RGB(146, 146, 146),
    RGB(182, 182, 182),
    RGB(219, 219, 219),
    RGB(255, 255, 255)

};

struct ColorForm {
  // The program's record: read while the form is open and written in one place, when OK is
  // pressed.
  CHOOSECOLOR* cc = nullptr;
  COLORREF current = 0;
  // A working copy, so that Cancel leaves the program's own colours as they were even after "Add
  // to Custom Colors".
  COLORREF custom[16] = {};
  int customNext = 0;  // the custom cell "Add to Custom Colors" fills
  int picked = -1;     // the cell last chosen (its control id), -1: none
  // True while ShowColor writes the three edits, so that their EN_CHANGE messages aren't taken for
  // typing.
  bool updating = false;
  // The form's widths in pixels, without and with the right part. Both are measured once at
  // WM_INITDIALOG.
  int halfWidth = 0, fullWidth = 0;
};

// The cells have consecutive control ids in two runs, 48 basic and 16 custom, and a cell's place
// in its run is its index in the colour table.
bool IsColorCell(int id) {
  return (id >= KSTV_CC_BASIC && id < KSTV_CC_BASIC + 48) || (id >= KSTV_CC_CUSTOM && id < KSTV_CC_CUSTOM + 16);
}

// The id must have passed IsColorCell, as nothing here checks the index. The one comparison is
// enough because the custom ids lie above the basic ones.
COLORREF CellColor(const ColorForm* f, int id) {
  return id >= KSTV_CC_CUSTOM ? f->custom[id - KSTV_CC_CUSTOM] : kBasicColors[id - KSTV_CC_BASIC];
}

// The controls of the right part: those from the split line on.
std::vector<HWND> RightPart(HWND dlg) {
  std::vector<HWND> out;
  RECT split{};
  GetWindowRect(GetDlgItem(dlg, KSTV_CC_SPLIT), &split);
  for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    RECT r{};
    GetWindowRect(c, &r);
    // The place alone decides, not the id, so controls that a program's template adds to the right
    // of the split line are shown and hidden with the rest. The line itself belongs to this part.
    if (r.left >= split.left) out.push_back(c);
  }
  return out;
}

// Shows or hides the right part and sets the form's width to match; its place and height stay. The
// button that opens it is usable only while it is closed and the program hasn't set
// CC_PREVENTFULLOPEN.
void OpenFully(HWND dlg, ColorForm* f, bool full) {
  for (HWND c : RightPart(dlg)) ShowWindow(c, full ? SW_SHOWNA : SW_HIDE);
  RECT wr{};
  GetWindowRect(dlg, &wr);
  MoveWindow(dlg, wr.left, wr.top, full ? f->fullWidth : f->halfWidth, wr.bottom - wr.top, TRUE);
  Enable(dlg, KSTV_CC_DEFINE, !full && !(f->cc->Flags & CC_PREVENTFULLOPEN));
}

void ShowColor(HWND dlg, ColorForm* f) {
  // Each SetDlgItemInt sends EN_CHANGE. Without this flag, going from black to (255, 128, 0) would
  // call ReadRgb after the red field, read the old 0 for green and lose the 128.
  f->updating = true;
  SetDlgItemInt(dlg, KSTV_CC_RED, GetRValue(f->current), FALSE);
  SetDlgItemInt(dlg, KSTV_CC_GREEN, GetGValue(f->current), FALSE);
  SetDlgItemInt(dlg, KSTV_CC_BLUE, GetBValue(f->current), FALSE);
  f->updating = false;
  InvalidateRect(GetDlgItem(dlg, KSTV_CC_CURRENT), nullptr, FALSE);
}

void ReadRgb(HWND dlg, ColorForm* f) {
  int rgb[3] = {GetRValue(f->current), GetGValue(f->current), GetBValue(f->current)};
  const int ids[3] = {KSTV_CC_RED, KSTV_CC_GREEN, KSTV_CC_BLUE};
  for (int i = 0; i < 3; ++i) {
    int v;
    // A field that can't be read, for example while it is empty during typing, keeps the part of
    // the colour it had. Numbers out of range are limited, so 300 counts as 255; the text in the
    // edit isn't changed.
    if (ReadInt(dlg, ids[i], &v)) rgb[i] = std::clamp(v, 0, 255);
  }
  f->current = RGB(rgb[0], rgb[1], rgb[2]);
  InvalidateRect(GetDlgItem(dlg, KSTV_CC_CURRENT), nullptr, FALSE);
}

void DrawCell(const ColorForm* f, const DRAWITEMSTRUCT* dis) {
  RECT r = dis->rcItem;
  HDC dc = dis->hDC;
  int id = static_cast<int>(dis->CtlID);
  // The whole cell is painted over first, which is what removes the black frame from a cell that
  // is no longer chosen.
  FillSys(dc, r, COLOR_BTNFACE);
  if (id == f->picked) FrameSys(dc, r, COLOR_WINDOWTEXT);  // the chosen cell has a black frame
  // The colour is drawn two pixels inside the cell, which leaves room for the frame of the chosen
  // cell around it.
  RECT in = r;
  InflateRect(&in, -2, -2);
  HBRUSH b = CreateSolidBrush(id == KSTV_CC_CURRENT ? f->current : CellColor(f, id));
  FillRect(dc, &in, b);
  DeleteObject(b);
  FrameSys(dc, in, COLOR_BTNSHADOW);
  if (dis->itemState & ODS_FOCUS) DrawFocusRect(dc, &r);
}

INT_PTR ColorProc(HWND dlg, UINT msg, WPARAM w, LPARAM l) {
  ColorForm* f = FormOf<ColorForm>(dlg);
  switch (msg) {
    case WM_INITDIALOG: {
      f = reinterpret_cast<ColorForm*>(l);
      SetWindowLongPtr(dlg, DWLP_USER, l);
      // 152 is in dialog units. MapDialogRect turns it into pixels for the form's font, so the
      // narrow width grows with the font as the controls do.
      RECT half{0, 0, 152, 0};
      MapDialogRect(dlg, &half);
      RECT wr{};
      GetWindowRect(dlg, &wr);
      // The template is made at full width, so this must be read before OpenFully makes the form
      // narrower.
      f->fullWidth = wr.right - wr.left;
      f->halfWidth = half.right;
      for (int i = 0; i < 48; ++i)
        if (kBasicColors[i] == f->current) f->picked = KSTV_CC_BASIC + i;
      if (f->cc->Flags & CC_SHOWHELP) Show(dlg, KSTV_CD_HELP, true);
      ShowColor(dlg, f);
      OpenFully(dlg, f, (f->cc->Flags & CC_FULLOPEN) != 0);
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(l);
      if (!f || !(IsColorCell(static_cast<int>(dis->CtlID)) || dis->CtlID == KSTV_CC_CURRENT)) return FALSE;
      DrawCell(f, dis);
      return TRUE;
    }
    case WM_COMMAND: {
      if (!f) return FALSE;
      int id = LOWORD(w);
      WORD code = HIWORD(w);
      if (IsColorCell(id) && code == BN_CLICKED) {
        // Both the old and the new cell are drawn again, so that the frame moves from one to the
        // other. A value of -1 means that there was no old cell.
        int old = f->picked;
        f->picked = id;
        f->current = CellColor(f, id);
        // Clicking a custom cell also makes it the one that "Add to Custom Colors" fills next.
        if (id >= KSTV_CC_CUSTOM) f->customNext = id - KSTV_CC_CUSTOM;
        if (old > 0) InvalidateRect(GetDlgItem(dlg, old), nullptr, FALSE);
        InvalidateRect(GetDlgItem(dlg, id), nullptr, FALSE);
        ShowColor(dlg, f);
        return TRUE;
      }
      switch (id) {
        case KSTV_CC_RED:
        case KSTV_CC_GREEN:
        case KSTV_CC_BLUE:
          if (code == EN_CHANGE && !f->updating) ReadRgb(dlg, f);
          return TRUE;
        case KSTV_CC_DEFINE:
          if (code == BN_CLICKED) OpenFully(dlg, f, true);
          return TRUE;
        case KSTV_CC_ADD:
          if (code == BN_CLICKED) {
            ReadRgb(dlg, f);
            f->custom[f->customNext] = f->current;
            InvalidateRect(GetDlgItem(dlg, KSTV_CC_CUSTOM + f->customNext), nullptr, FALSE);
            // After the sixteenth cell (index 15) the next one is the first again, and adding goes
            // on over the older colours.
            f->customNext = (f->customNext + 1) % 16;
          }
          return TRUE;
        case IDOK:
          if (code != BN_CLICKED) return TRUE;
          // The edits are read once more, so the colour returned is the one they show. The record
          // and the program's custom colours are written only here.
          ReadRgb(dlg, f);
          f->cc->rgbResult = f->current;
          if (f->cc->lpCustColors) std::copy(f->custom, f->custom + 16, f->cc->lpCustColors);
          EndDialog(dlg, IDOK);
          return TRUE;
        case IDCANCEL:
          if (code == BN_CLICKED) EndDialog(dlg, IDCANCEL);
          return TRUE;
      }
      return FALSE;
    }
  }
  return FALSE;
}

// --- font --------------------------------------------------------------------------------

struct NamedColor {
  const char* name;
  COLORREF color;
};
// The combo is filled in this order and its index is used directly as an index into this table, so
// the two must keep the same order.
const NamedColor kFontColors[] = {
    {"Black", RGB(0, 0, 0)},       {"Maroon", RGB(128, 0, 0)},   {"Green", RGB(0, 128, 0)},
    {"Olive", RGB(128, 128, 0)},   {"Navy", RGB(0, 0, 128)},     {"Purple", RGB(128, 0, 128)},
    {"Teal", RGB(0, 128, 128)},    {"Gray", RGB(128, 128, 128)}, {"Silver", RGB(192, 192, 192)},
    {"Red", RGB(255, 0, 0)},       {"Lime", RGB(0, 255, 0)},     {"Yellow", RGB(255, 255, 0)},
    {"Blue", RGB(0, 0, 255)},      {"Fuchsia", RGB(255, 0, 255)}, {"Aqua", RGB(0, 255, 255)},
    {"White", RGB(255, 255, 255)},
};

// The styles in the order of the style list: bold in bit 0, italic in bit 1.
const char* const kFontStyles[] = {"Regular", "Bold", "Italic", "Bold Italic"};
const int kFontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
constexpr int kLargestSize = 999;

struct FontForm {
  CHOOSEFONT* cf = nullptr;
  // The resolution used to turn the record's lfHeight into points and back. The sample is made at
  // 96 whatever this value is.
  int dpi = 96;
  std::vector<std::string> faces;
  // Belongs to the form: UpdateSample deletes the old one when it sets a new one, and RunFontForm
  // deletes the last one after the dialog has closed.
  HFONT sample = nullptr;
  COLORREF color = 0;
};

// Called for each font while the families are listed. It returns 1 even for a font it leaves out,
// because 0 would stop the listing.
int CollectFace(const LOGFONT* lf, const TEXTMETRIC*, DWORD type, LPARAM l) {
  auto* f = reinterpret_cast<FontForm*>(l);
  DWORD flags = f->cf->Flags;
  // The two low bits of lfPitchAndFamily hold the pitch and the others the family, so they are
  // masked before the comparison.
  if ((flags & CF_FIXEDPITCHONLY) && (lf->lfPitchAndFamily & 3) != FIXED_PITCH) return 1;
  if ((flags & CF_TTONLY) && !(type & TRUETYPE_FONTTYPE)) return 1;
  std::string face = lf->lfFaceName;
  if (!face.empty() && std::find(f->faces.begin(), f->faces.end(), face) == f->faces.end()) f->faces.push_back(face);
  return 1;
}

// With CF_LIMITSIZE the program's limits apply, but the smallest size is at least 1. Without it
// sizes from 1 to kLargestSize are accepted.
int MinSize(const FontForm* f) { return (f->cf->Flags & CF_LIMITSIZE) ? std::max(1, f->cf->nSizeMin) : 1; }
int MaxSize(const FontForm* f) { return (f->cf->Flags & CF_LIMITSIZE) ? f->cf->nSizeMax : kLargestSize; }

// The font the fields describe, at the given resolution.
bool FontOfFields(HWND dlg, const FontForm* f, int dpi, LOGFONT* lf, int* points) {
  // Reads the form's fields into lf. All the checks come before the first write, so on false both
  // lf and points are untouched. The fields of lf not set here keep what the caller put in.
  HWND faces = GetDlgItem(dlg, KSTV_CD_LIST1);
  LRESULT face = SendMessage(faces, LB_GETCURSEL, 0, 0);
  if (face < 0) return false;
  int size;
  if (!ReadInt(dlg, KSTV_CD_EDIT3, &size) || size < MinSize(f) || size > MaxSize(f)) return false;
  LRESULT style = SendDlgItemMessage(dlg, KSTV_CD_LIST2, LB_GETCURSEL, 0, 0);
  if (style < 0) style = 0;
  std::snprintf(lf->lfFaceName, sizeof lf->lfFaceName, "%s", ListText(faces, static_cast<int>(face)).c_str());
  // A negative height asks for the height of the characters and not of the whole line cell. At 96
  // dpi, 10 points are 10 * 96 / 72 = 13.3 pixels, which gives -13.
  lf->lfHeight = -MulDivRound(size, dpi, 72);
  lf->lfWidth = 0;
  // The style's place in the list is read as bits: 1 is bold, 2 italic and 3 both. The list must
  // therefore keep the order of kFontStyles.
  lf->lfWeight = (style & 1) ? FW_BOLD : FW_NORMAL;
  lf->lfItalic = (style & 2) ? 1 : 0;
  lf->lfUnderline = IsDlgButtonChecked(dlg, KSTV_CD_CHECK2) == BST_CHECKED ? 1 : 0;
  lf->lfStrikeOut = IsDlgButtonChecked(dlg, KSTV_CD_CHECK1) == BST_CHECKED ? 1 : 0;
  *points = size;
  return true;
}

void UpdateSample(HWND dlg, FontForm* f) {
  // Starts from the program's LOGFONT, so that fields the form has no control for carry over.
  // FontOfFields then replaces the rest.
  LOGFONT lf = *f->cf->lpLogFont;
  int points;
  // While the size is empty or out of range, as it can be during typing, the last valid sample
  // stays.
  if (!FontOfFields(dlg, f, 96, &lf, &points)) return;
  HFONT font = CreateFontIndirect(&lf);
  if (!font) return;
  // The control gets the new font before the old one is deleted, because it goes on using the
  // handle it was given and mustn't be left with a deleted one.
  SendDlgItemMessage(dlg, KSTV_CD_SAMPLE, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  if (f->sample) DeleteObject(f->sample);
  f->sample = font;
}

INT_PTR FontProc(HWND dlg, UINT msg, WPARAM w, LPARAM l) {
  FontForm* f = FormOf<FontForm>(dlg);
  switch (msg) {
    case WM_INITDIALOG: {
      f = reinterpret_cast<FontForm*>(l);
      SetWindowLongPtr(dlg, DWLP_USER, l);
      CHOOSEFONT* cf = f->cf;
      HWND faces = GetDlgItem(dlg, KSTV_CD_LIST1);
      for (const std::string& face : f->faces) SendMessage(faces, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(face.c_str()));
      for (const char* s : kFontStyles) SendDlgItemMessage(dlg, KSTV_CD_LIST2, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
      for (int s : kFontSizes) {
        // Sizes that OK would refuse aren't offered.
        if (s < MinSize(f) || s > MaxSize(f)) continue;
        std::string t = std::to_string(s);
        SendDlgItemMessage(dlg, KSTV_CD_LIST3, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
      }
      HWND colors = GetDlgItem(dlg, KSTV_CD_COMBO4);
      for (const NamedColor& c : kFontColors) SendMessage(colors, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.name));
      SendMessage(colors, CB_SETCURSEL, 0, 0);

      // What the program gave, else 10-point regular.
      std::string face = "Arial";
      int size = 10, style = 0;
      bool underline = false, strike = false;
      if (cf->Flags & CF_INITTOLOGFONTSTRUCT) {
        const LOGFONT& lf = *cf->lpLogFont;
        if (lf.lfFaceName[0]) face = lf.lfFaceName;
        LONG h = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
        // The height in pixels becomes points: 16 pixels at 96 dpi are 16 * 72 / 96 = 12 points. A
        // height of 0 asks for the default, so the 10 set above is kept.
        if (h > 0) size = MulDivRound(h, 72, f->dpi);
        // Builds the index into kFontStyles. A weight of 600 or more counts as bold, so a weight
        // of 700 with italic gives 1 | 2 = 3, "Bold Italic".
        style = (lf.lfWeight >= 600 ? 1 : 0) | (lf.lfItalic ? 2 : 0);
        underline = lf.lfUnderline != 0;
        strike = lf.lfStrikeOut != 0;
      }
      size = std::clamp(size, MinSize(f), MaxSize(f));
      LRESULT at = SendMessage(faces, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(face.c_str()));
      // If the program's face isn't among those collected, the first in the list is chosen.
      // RunFontForm doesn't open the form without faces, so there is a first one.
      SendMessage(faces, LB_SETCURSEL, static_cast<WPARAM>(at >= 0 ? at : 0), 0);
      SendDlgItemMessage(dlg, KSTV_CD_LIST2, LB_SETCURSEL, static_cast<WPARAM>(style), 0);
      // The edit holds the size that counts, as FontOfFields reads it there. The list beside it
      // just fills the edit.
      SetDlgItemInt(dlg, KSTV_CD_EDIT3, static_cast<UINT>(size), FALSE);
      std::string sizeText = std::to_string(size);
      SendDlgItemMessage(dlg, KSTV_CD_LIST3, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(sizeText.c_str()));
      bool effects = (cf->Flags & CF_EFFECTS) != 0;
      for (int id : {KSTV_CD_CHECK1, KSTV_CD_CHECK2, KSTV_CD_COMBO4}) Show(dlg, id, effects);
      if (effects) {
        CheckDlgButton(dlg, KSTV_CD_CHECK1, strike ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dlg, KSTV_CD_CHECK2, underline ? BST_CHECKED : BST_UNCHECKED);
        for (std::size_t i = 0; i < sizeof kFontColors / sizeof kFontColors[0]; ++i)
          if (kFontColors[i].color == (cf->rgbColors & 0xFFFFFF)) SendMessage(colors, CB_SETCURSEL, i, 0);
        // The colour is taken back from the combo, so one that isn't in the table becomes the
        // entry that is selected by default, black.
        f->color = kFontColors[SendMessage(colors, CB_GETCURSEL, 0, 0)].color;
      }
      if (cf->Flags & CF_SHOWHELP) Show(dlg, KSTV_CD_HELP, true);
      UpdateSample(dlg, f);
      return TRUE;
    }
    case WM_CTLCOLORSTATIC:
      // The sample is a static control, which asks its parent for its colours each time it paints;
      // this is how the chosen text colour reaches it. The brush returned belongs to the system
      // and must not be deleted.
      if (f && reinterpret_cast<HWND>(l) == GetDlgItem(dlg, KSTV_CD_SAMPLE)) {
        HDC dc = reinterpret_cast<HDC>(w);
        SetTextColor(dc, f->color);
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
      }
      return FALSE;
    case WM_COMMAND: {
      if (!f) return FALSE;
      int id = LOWORD(w);
      WORD code = HIWORD(w);
      switch (id) {
        case KSTV_CD_LIST1:
        case KSTV_CD_LIST2:
          if (code == LBN_SELCHANGE) UpdateSample(dlg, f);
          return TRUE;
        case KSTV_CD_LIST3:
          if (code == LBN_SELCHANGE) {
            HWND sizes = GetDlgItem(dlg, KSTV_CD_LIST3);
            LRESULT i = SendMessage(sizes, LB_GETCURSEL, 0, 0);
            // Setting the edit's text sends EN_CHANGE, and that updates the sample, so it isn't
            // done here.
            if (i >= 0) SetDlgItemText(dlg, KSTV_CD_EDIT3, ListText(sizes, static_cast<int>(i)).c_str());
          }
          return TRUE;
        case KSTV_CD_EDIT3:
          if (code == EN_CHANGE) UpdateSample(dlg, f);
          return TRUE;
        case KSTV_CD_CHECK1:
        case KSTV_CD_CHECK2:
          if (code == BN_CLICKED) UpdateSample(dlg, f);
          return TRUE;
        case KSTV_CD_COMBO4:
          if (code == CBN_SELCHANGE) {
            LRESULT i = SendDlgItemMessage(dlg, KSTV_CD_COMBO4, CB_GETCURSEL, 0, 0);
            if (i >= 0) f->color = kFontColors[i].color;
            // A new colour needs no new font. Painting again is enough, as WM_CTLCOLORSTATIC then
            // hands over the new colour.
            InvalidateRect(GetDlgItem(dlg, KSTV_CD_SAMPLE), nullptr, FALSE);
          }
          return TRUE;
        case IDOK: {
          if (code != BN_CLICKED) return TRUE;
          LOGFONT lf = *f->cf->lpLogFont;
          int points;
          // The fields are read again at the device's resolution, unlike the sample's 96, so the
          // lfHeight returned fits the device the program draws on. On failure the form stays open
          // with the focus in the size edit.
          if (!FontOfFields(dlg, f, f->dpi, &lf, &points)) {
            char text[96];
            std::snprintf(text, sizeof text, "Size must be between %d and %d points.", MinSize(f), MaxSize(f));
            MessageBox(dlg, text, "Font", MB_OK | MB_ICONEXCLAMATION);
            SetFocus(GetDlgItem(dlg, KSTV_CD_EDIT3));
            return TRUE;
          }
          if (!(f->cf->Flags & CF_EFFECTS)) lf.lfUnderline = lf.lfStrikeOut = 0;
          *f->cf->lpLogFont = lf;
          // iPointSize is in tenths of a point, so 12 points are stored as 120.
          f->cf->iPointSize = points * 10;
          if (f->cf->Flags & CF_EFFECTS) f->cf->rgbColors = f->color;
          if ((f->cf->Flags & CF_USESTYLE) && f->cf->lpszStyle) {
            LRESULT style = SendDlgItemMessage(dlg, KSTV_CD_LIST2, LB_GETCURSEL, 0, 0);
            std::strcpy(f->cf->lpszStyle, kFontStyles[style < 0 ? 0 : style]);  // documented: LF_FACESIZE bytes
          }
          EndDialog(dlg, IDOK);
          return TRUE;
        }
        case IDCANCEL:
          if (code == BN_CLICKED) EndDialog(dlg, IDCANCEL);
          return TRUE;
      }
      return FALSE;
    }
  }
  return FALSE;
}

// --- print -------------------------------------------------------------------------------

constexpr int kMostCopies = 9999;

// Works on the program's PRINTDLG directly, without a state of its own. At OK the copies and the
// page range are checked before the first field is written, so a refused entry or Cancel leaves
// the record as it was.
INT_PTR PrintProc(HWND dlg, UINT msg, WPARAM w, LPARAM l) {
  auto* pd = FormOf<PRINTDLG>(dlg);
  switch (msg) {
    case WM_INITDIALOG: {
      pd = reinterpret_cast<PRINTDLG*>(l);
      SetWindowLongPtr(dlg, DWLP_USER, l);
      SetDlgItemText(dlg, KSTV_CD_LABEL1, KSTV_PRINTER_NAME);
      DWORD fl = pd->Flags;
      // Pages come before the selection when both flags are set. A choice that its PD_NO... flag
      // forbids is passed over, and "All" is what remains.
      int range = (fl & PD_PAGENUMS) && !(fl & PD_NOPAGENUMS) ? KSTV_CD_RADIO3
                  : (fl & PD_SELECTION) && !(fl & PD_NOSELECTION) ? KSTV_CD_RADIO2
                                                                  : KSTV_CD_RADIO1;
      CheckRadioButton(dlg, KSTV_CD_RADIO1, KSTV_CD_RADIO3, range);
      Enable(dlg, KSTV_CD_RADIO2, !(fl & PD_NOSELECTION));
      for (int id : {KSTV_CD_RADIO3, KSTV_CD_EDIT1, KSTV_CD_EDIT2}) Enable(dlg, id, !(fl & PD_NOPAGENUMS));
      if (!(fl & PD_NOPAGENUMS)) {
        // A page number of 0 means that the program gave none, and the limit on that side is shown
        // instead.
        SetDlgItemInt(dlg, KSTV_CD_EDIT1, pd->nFromPage ? pd->nFromPage : pd->nMinPage, FALSE);
        SetDlgItemInt(dlg, KSTV_CD_EDIT2, pd->nToPage ? pd->nToPage : pd->nMaxPage, FALSE);
      }
      SetDlgItemInt(dlg, KSTV_CD_EDIT3, pd->nCopies ? pd->nCopies : 1, FALSE);
      CheckDlgButton(dlg, KSTV_CD_CHECK2, (fl & PD_COLLATE) ? BST_CHECKED : BST_UNCHECKED);
      CheckDlgButton(dlg, KSTV_CD_CHECK1, (fl & PD_PRINTTOFILE) ? BST_CHECKED : BST_UNCHECKED);
      Show(dlg, KSTV_CD_CHECK1, !(fl & PD_HIDEPRINTTOFILE));
      Enable(dlg, KSTV_CD_CHECK1, !(fl & PD_DISABLEPRINTTOFILE));
      if (fl & PD_SHOWHELP) Show(dlg, KSTV_CD_HELP, true);
      return TRUE;
    }
    case WM_COMMAND: {
      if (!pd) return FALSE;
      int id = LOWORD(w);
      WORD code = HIWORD(w);
      if ((id == KSTV_CD_EDIT1 || id == KSTV_CD_EDIT2) && code == EN_CHANGE) {
        // Typing a page number (not filling the field) picks "Pages".
        if (GetFocus() == GetDlgItem(dlg, id)) CheckRadioButton(dlg, KSTV_CD_RADIO1, KSTV_CD_RADIO3, KSTV_CD_RADIO3);
        return TRUE;
      }
      if (id == IDCANCEL && code == BN_CLICKED) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      if (id != IDOK || code != BN_CLICKED) return FALSE;
      int copies;
      if (!ReadInt(dlg, KSTV_CD_EDIT3, &copies) || copies < 1 || copies > kMostCopies) {
        char text[96];
        std::snprintf(text, sizeof text, "The number of copies must be between 1 and %d.", kMostCopies);
        MessageBox(dlg, text, "Print", MB_OK | MB_ICONEXCLAMATION);
        SetFocus(GetDlgItem(dlg, KSTV_CD_EDIT3));
        return TRUE;
      }
      // The flags that the form decides are cleared first and set again from the controls, so a
      // box that was unchecked doesn't keep its old flag.
      DWORD fl = pd->Flags & ~(PD_SELECTION | PD_PAGENUMS | PD_COLLATE | PD_PRINTTOFILE);
      int from = 0, to = 0;
      if (IsDlgButtonChecked(dlg, KSTV_CD_RADIO3) == BST_CHECKED) {
        // An nMaxPage of 0 sets no upper limit here, and 0xFFFF is the largest number that the
        // WORD fields can hold.
        int lo = pd->nMinPage, hi = pd->nMaxPage ? pd->nMaxPage : 0xFFFF;
        // Checking from against lo and to against hi is enough, since from <= to puts both within
        // the range. With pages 1 to 10, 3 to 12 is refused, and so is 5 to 4.
        if (!ReadInt(dlg, KSTV_CD_EDIT1, &from) || !ReadInt(dlg, KSTV_CD_EDIT2, &to) || from < lo || to > hi || from > to) {
          char text[128];
          std::snprintf(text, sizeof text, "This value is not within the page range.\nEnter a number between %d and %d.",
                        lo, hi);
          MessageBox(dlg, text, "Print", MB_OK | MB_ICONEXCLAMATION);
          SetFocus(GetDlgItem(dlg, KSTV_CD_EDIT1));
          return TRUE;
        }
        fl |= PD_PAGENUMS;
        pd->nFromPage = static_cast<WORD>(from);
        pd->nToPage = static_cast<WORD>(to);
      } else if (IsDlgButtonChecked(dlg, KSTV_CD_RADIO2) == BST_CHECKED) {
        fl |= PD_SELECTION;
      }
      if (IsDlgButtonChecked(dlg, KSTV_CD_CHECK2) == BST_CHECKED) fl |= PD_COLLATE;
      // A hidden box can still be checked from the flags passed in, so it is not reported when the
      // program asked to hide it.
      if (IsDlgButtonChecked(dlg, KSTV_CD_CHECK1) == BST_CHECKED && !(pd->Flags & PD_HIDEPRINTTOFILE)) fl |= PD_PRINTTOFILE;
      pd->Flags = fl;
      pd->nCopies = static_cast<WORD>(copies);
      EndDialog(dlg, IDOK);
      return TRUE;
    }
  }
  return FALSE;
}

// --- page set-up -------------------------------------------------------------------------

struct PaperChoice {
  const char* name;
  short id;
};
// The combo is filled in this order, and its index is the index here. The loop over the papers and
// the check at OK both use the count 3, so a new paper means changing them too.
const PaperChoice kPapers[] = {{"Letter", DMPAPER_LETTER}, {"Legal", DMPAPER_LEGAL}, {"A4", DMPAPER_A4}};
// The order is that of Side, not of the ids, so that index i means the same margin in both.
const int kMarginIds[4] = {KSTV_CD_EDIT4, KSTV_CD_EDIT6, KSTV_CD_EDIT5, KSTV_CD_EDIT7};  // left, top, right, bottom

struct PageForm {
  PAGESETUPDLG* psd = nullptr;
  // The form's own copy of the DEVMODE. It changes only when OK succeeds, and RunPageSetupForm
  // then copies it back to the program's block.
  DEVMODE dm{};
  // The paper selected when the form opened. OK compares with it to see whether the person chose
  // another one.
  int paperAtStart = -1;
  bool mm = false;
};

// Returns a reference, so the loops over the four margins can write through it as well as read.
// The index runs from 0 to 3: left, top, right, bottom.
LONG& Side(RECT& r, int i) { return i == 0 ? r.left : i == 1 ? r.top : i == 2 ? r.right : r.bottom; }

INT_PTR PageProc(HWND dlg, UINT msg, WPARAM w, LPARAM l) {
  PageForm* f = FormOf<PageForm>(dlg);
  switch (msg) {
    case WM_INITDIALOG: {
      f = reinterpret_cast<PageForm*>(l);
      SetWindowLongPtr(dlg, DWLP_USER, l);
      PAGESETUPDLG* psd = f->psd;
      HWND papers = GetDlgItem(dlg, KSTV_CD_COMBO2);
      for (const PaperChoice& p : kPapers) SendMessage(papers, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.name));
      // A paper that isn't in the table shows as the first entry. This alone doesn't change it, as
      // OK writes the paper only when the selection has moved.
      int sel = 0;
      for (int i = 0; i < 3; ++i)
        if ((f->dm.dmFields & DM_PAPERSIZE) && f->dm.dmPaperSize == kPapers[i].id) sel = i;
      SendMessage(papers, CB_SETCURSEL, static_cast<WPARAM>(sel), 0);
      f->paperAtStart = sel;
      bool landscape = (f->dm.dmFields & DM_ORIENTATION) && f->dm.dmOrientation == DMORIENT_LANDSCAPE;
      CheckRadioButton(dlg, KSTV_CD_RADIO1, KSTV_CD_RADIO2, landscape ? KSTV_CD_RADIO2 : KSTV_CD_RADIO1);
      SetDlgItemText(dlg, KSTV_CD_MARGINS, f->mm ? "Margins (millimeters)" : "Margins (inches)");
      RECT m = psd->rtMargin;
      if (!(psd->Flags & PSD_MARGINS)) {
        // The margins default to one inch: 1000 thousandths of an inch, or 2540 hundredths of a
        // millimetre.
        int inch = f->mm ? 2540 : 1000;
        m = RECT{inch, inch, inch, inch};
      }
      for (int i = 0; i < 4; ++i) {
        char text[32];
        // Thousandths of an inch shown in inches, hundredths of a millimetre in millimetres.
        std::snprintf(text, sizeof text, "%.2f", Side(m, i) / (f->mm ? 100.0 : 1000.0));
        SetDlgItemText(dlg, kMarginIds[i], text);
        Enable(dlg, kMarginIds[i], !(psd->Flags & PSD_DISABLEMARGINS));
      }
      Enable(dlg, KSTV_CD_COMBO2, !(psd->Flags & PSD_DISABLEPAPER));
      Enable(dlg, KSTV_CD_RADIO1, !(psd->Flags & PSD_DISABLEORIENTATION));
      Enable(dlg, KSTV_CD_RADIO2, !(psd->Flags & PSD_DISABLEORIENTATION));
      if (psd->Flags & PSD_SHOWHELP) Show(dlg, KSTV_CD_HELP, true);
      return TRUE;
    }
    case WM_COMMAND: {
      if (!f) return FALSE;
      int id = LOWORD(w);
      WORD code = HIWORD(w);
      if (id == IDCANCEL && code == BN_CLICKED) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      if (id != IDOK || code != BN_CLICKED) return FALSE;
      PAGESETUPDLG* psd = f->psd;
      // The changes go into a copy, so that a refused margin leaves f->dm as it was and the person
      // can try again.
      DEVMODE dm = f->dm;
      int sel = static_cast<int>(SendDlgItemMessage(dlg, KSTV_CD_COMBO2, CB_GETCURSEL, 0, 0));
      // An untouched selection writes nothing, which keeps a paper that the table doesn't have.
      if (sel >= 0 && sel < 3 && sel != f->paperAtStart) {
        dm.dmPaperSize = kPapers[sel].id;
        // A width or length given in the DEVMODE overrides the paper size, so these two bits are
        // cleared or the new choice would have no effect.
        dm.dmFields = (dm.dmFields | DM_PAPERSIZE) & ~(DM_PAPERWIDTH | DM_PAPERLENGTH);
      }
      dm.dmOrientation = IsDlgButtonChecked(dlg, KSTV_CD_RADIO2) == BST_CHECKED ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
      dm.dmFields |= DM_ORIENTATION;
      RECT m = psd->rtMargin;
      if (!(psd->Flags & PSD_DISABLEMARGINS)) {
        // Taken from the changed copy, so the margins are checked against the paper just chosen
        // and not the one from before.
        POINT paper = PaperThousandths(dm);
        // Thousandths of an inch become hundredths of a millimetre, the unit of the margins in
        // this mode: 8500 * 254 / 100 = 21590, that is 215.9 mm.
        if (f->mm) paper = POINT{MulDivRound(paper.x, 254, 100), MulDivRound(paper.y, 254, 100)};
        RECT least = (psd->Flags & PSD_MINMARGINS) ? psd->rtMinMargin : RECT{0, 0, 0, 0};
        bool ok = true;
        for (int i = 0; i < 4 && ok; ++i) {
          double v;
          ok = ReadNumber(dlg, kMarginIds[i], &v);
          // Back to whole units, rounded by adding a half: "1.25" inches give 1250. ReadNumber
          // refuses negative values, so cutting off the fraction rounds correctly.
          if (ok) Side(m, i) = static_cast<LONG>(v * (f->mm ? 100.0 : 1000.0) + 0.5);
          if (ok) ok = Side(m, i) >= Side(least, i);
        }
        // Something of the page must remain between the margins: on paper 8500 wide, 4250 on each
        // side is refused because the sum isn't less than the width.
        if (ok) ok = m.left + m.right < paper.x && m.top + m.bottom < paper.y;
        if (!ok) {
          MessageBox(dlg, "The margins overlap or they are off the paper.\nEnter new margins.", "Page Setup",
                     MB_OK | MB_ICONEXCLAMATION);
          SetFocus(GetDlgItem(dlg, kMarginIds[0]));
          return TRUE;
        }
      } else if (!(psd->Flags & PSD_MARGINS)) {
        // The margins can't be edited and the program gave none, so the one-inch defaults that the
        // form showed are what it returns.
        int inch = f->mm ? 2540 : 1000;
        m = RECT{inch, inch, inch, inch};
      }
      psd->rtMargin = m;
      f->dm = dm;
      EndDialog(dlg, IDOK);
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace

// Opens RunForm to forms outside this namespace block, such as the file form. The result is passed
// on as it is, so -3 still means that the program's template wasn't found.
INT_PTR RunCustomisedForm(const char* name, HWND owner, DLGPROC proc, void* form, HINSTANCE instance,
                          const char* templateName, LPCCHOOKPROC hook, LPARAM record) {
  Custom custom;
  custom.instance = instance;
  custom.templateName = templateName;
  custom.hook = hook;
  custom.record = record;
  return RunForm(name, owner, proc, form, custom);
}

int RunColorForm(CHOOSECOLOR* cc) {
  ColorForm f;
  f.cc = cc;
  // The top byte is masked off because the form compares whole values with the table of basic
  // colours, whose entries have 0 there.
  f.current = (cc->Flags & CC_RGBINIT) ? (cc->rgbResult & 0xFFFFFF) : RGB(0, 0, 0);
  // Without an array from the program the sixteen custom cells start white, and what the person
  // adds to them is gone when the form closes.
  for (int i = 0; i < 16; ++i) f.custom[i] = cc->lpCustColors ? cc->lpCustColors[i] : RGB(255, 255, 255);
  return Outcome(RunForm("KSTV_COLORDLG", cc->hwndOwner, ColorProc, &f, ColorCustom(cc)));
}

// Adds the result -2, no font fits the flags, to those of Outcome. The faces are collected before
// the form opens, because FontProc fills its list from them.
int RunFontForm(CHOOSEFONT* cf, int dpi) {
  FontForm f;
  f.cf = cf;
  f.dpi = dpi;
  f.color = cf->rgbColors & 0xFFFFFF;
  // The program's device is used only when it asks for printer fonts. Otherwise a memory device
  // for the screen is made, and only that one is deleted below.
  HDC dc = (cf->hDC && (cf->Flags & CF_PRINTERFONTS)) ? cf->hDC : CreateCompatibleDC(nullptr);
  EnumFontFamilies(dc, nullptr, CollectFace, reinterpret_cast<LPARAM>(&f));
  if (dc != cf->hDC) DeleteDC(dc);
  if (f.faces.empty()) return -2;
  int r = Outcome(RunForm("KSTV_FONTDLG", cf->hwndOwner, FontProc, &f, FontCustom(cf)));
  // Deleted only now, when the dialog and the sample control that used the font are gone.
  if (f.sample) DeleteObject(f.sample);
  return r;
}

int RunPrintForm(PRINTDLG* pd) {
  return Outcome(RunForm("KSTV_PRINTDLG", pd->hwndOwner, PrintProc, pd, PrintCustom(pd)));
}

// These four build the same Custom that the run functions use, so their answer can't differ from
// what the form would do.
bool ColorFormCustomised(const CHOOSECOLOR* cc) { return Customised(ColorCustom(cc)); }
bool FontFormCustomised(const CHOOSEFONT* cf) { return Customised(FontCustom(cf)); }
bool PrintFormCustomised(const PRINTDLG* pd) { return Customised(PrintCustom(pd)); }
bool PageSetupFormCustomised(const PAGESETUPDLG* psd) { return Customised(PageSetupCustom(psd)); }

int RunPageSetupForm(PAGESETUPDLG* psd, HGLOBAL devMode) {
  PageForm f;
  f.psd = psd;
  f.mm = (psd->Flags & PSD_INHUNDREDTHSOFMILLIMETERS) != 0;
  // If the block can't be locked, the form starts from the zeroed DEVMODE: no field flags are set,
  // so the first paper and portrait are shown. The block must hold at least a whole DEVMODE.
  if (void* p = GlobalLock(devMode)) {
    std::memcpy(&f.dm, p, sizeof f.dm);
    GlobalUnlock(devMode);
  }
  int r = Outcome(RunForm("KSTV_PAGESETUPDLG", psd->hwndOwner, PageProc, &f, PageSetupCustom(psd)));
  // The DEVMODE goes back to the program only after OK. The margins are already in the record by
  // then, written by PageProc.
  if (r == IDOK) {
    if (void* p = GlobalLock(devMode)) {
      std::memcpy(p, &f.dm, sizeof f.dm);
      GlobalUnlock(devMode);
    }
  }
  return r;
}

}  // namespace kstv::controls
