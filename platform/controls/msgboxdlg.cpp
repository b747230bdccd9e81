// The message box as a real modal dialog: the icon of its MB_ICON* type,
// the text wrapped to a readable width, the buttons of its MB_* set in a
// centred row with the MB_DEFBUTTON* one as default. Escape answers Cancel
// where the set has one, OK in a box with OK alone, and nothing otherwise.
#include <algorithm>
#include <string>

#include "platform/controls/commdlgimpl.h"
#include "platform/controls/ctlimpl.h"
#include "platform/controls/dialog.h"
#include "platform/controls/dlgids.h"
#include "platform/resources/resgdi.h"
#include "platform/window/backend.h"

namespace kstv::controls {

namespace {

// A box's buttons, as the window layer defines the sets.
struct BoxButtons {
  int ids[3];
  int count;
};
constexpr int kAllButtons[] = {IDOK, IDYES, IDNO, IDABORT, IDRETRY, IDIGNORE, IDCANCEL};

// The icon resource of each MB_ICON* value.
struct BoxIcon {
  UINT type;
  const char* name;
};
constexpr BoxIcon kBoxIcons[] = {
    {MB_ICONHAND, "KSTV_HAND"},
    {MB_ICONQUESTION, "KSTV_QUESTION"},
    {MB_ICONEXCLAMATION, "KSTV_EXCLAMATION"},
    {MB_ICONASTERISK, "KSTV_ASTERISK"},
};

BoxButtons ButtonsOf(UINT type) {
  BoxButtons set{};
  set.count = kstv::window::MessageBoxButtons(type, set.ids);
  return set;
}

bool HasButton(const BoxButtons& set, int id) { return std::find(set.ids, set.ids + set.count, id) != set.ids + set.count; }

struct BoxArgs {
  const char* text;
  UINT type;
};

// Dialog units to pixels of this dialog.
RECT Units(HWND dlg, int x, int y, int cx, int cy) {
  RECT r{x, y, x + cx, y + cy};
  MapDialogRect(dlg, &r);
  return r;
}

void Layout(HWND dlg, const BoxArgs& args) {
  const BoxButtons set = ButtonsOf(args.type);
  HWND iconCtl = GetDlgItem(dlg, KSTV_MB_ICON);
  HWND textCtl = GetDlgItem(dlg, KSTV_MB_TEXT);
  RECT margin = Units(dlg, 0, 0, 7, 7);
  RECT button = Units(dlg, 0, 0, 50, 14);
  RECT gap = Units(dlg, 0, 0, 4, 8);
  RECT maxText = Units(dlg, 0, 0, 260, 0);
  int mx = margin.right, my = margin.bottom;

  // The icon, when the type asks for one.
  HICON icon = nullptr;
  for (const BoxIcon& i : kBoxIcons)
    if (i.type == (args.type & 0xF0)) icon = LoadIcon(FindResourceModule("kstv_controls"), i.name);
  int iconW = 0, iconH = 0;
  if (icon) {
    const ImagePixels* px = GetIconPixels(icon);
    iconW = px ? px->width : 32;
    iconH = px ? px->height : 32;
    SendMessage(iconCtl, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    MoveWindow(iconCtl, mx, my, iconW, iconH, FALSE);
  } else {
    ShowWindow(iconCtl, SW_HIDE);
  }

  // The text, wrapped at words to at most maxText wide.
  SetWindowText(textCtl, args.text);
  HFONT font = FontOrDefault(reinterpret_cast<HFONT>(SendMessage(textCtl, WM_GETFONT, 0, 0)));
  RECT tr{0, 0, maxText.right, 0};
  {
    HDC dc = GetDC(textCtl);
    HGDIOBJ old = SelectObject(dc, font);
    DrawText(dc, args.text, -1, &tr, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS | DT_LEFT);
    SelectObject(dc, old);
    ReleaseDC(textCtl, dc);
  }
  int textW = std::max<LONG>(tr.right - tr.left, 1) + 2, textH = std::max<LONG>(tr.bottom - tr.top, 1);
  int textX = mx + (icon ? iconW + mx : 0);
  // A short text stands level with the middle of the icon.
  int textY = my + (icon && textH < iconH ? (iconH - textH) / 2 : 0);
  MoveWindow(textCtl, textX, textY, textW, textH, FALSE);

  int bw = button.right, bh = button.bottom, bgap = gap.right;
  int rowW = set.count * bw + (set.count - 1) * bgap;
  int width = std::max(textX + textW + mx, rowW + 2 * mx);
  int rowY = my + std::max(textH, iconH) + gap.bottom;
  int height = rowY + bh + my;
  int x = (width - rowW) / 2;
  for (int id : kAllButtons) {
    HWND b = GetDlgItem(dlg, id);
    if (!b) continue;
    if (!HasButton(set, id)) {
      ShowWindow(b, SW_HIDE);
      continue;
    }
    int index = static_cast<int>(std::find(set.ids, set.ids + set.count, id) - set.ids);
    MoveWindow(b, x + index * (bw + bgap), rowY, bw, bh, FALSE);
    ShowWindow(b, SW_SHOWNA);
  }

  // Centred on the owner, else on the work area, and kept inside the work
  // area (a box larger than it at its top-left corner).
  RECT work{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  RECT area = work;
  HWND owner = GetWindow(dlg, GW_OWNER);
  if (owner && IsWindowVisible(owner)) GetWindowRect(owner, &area);
  // The sizes above are the client area's; the caption comes on top.
  RECT outer{0, 0, width, height};
  AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLong(dlg, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLong(dlg, GWL_EXSTYLE)));
  width = outer.right - outer.left;
  height = outer.bottom - outer.top;
  int left = area.left + ((area.right - area.left) - width) / 2;
  int top = area.top + ((area.bottom - area.top) - height) / 2;
  left = std::max<int>(std::min<int>(left, work.right - width), work.left);
  top = std::max<int>(std::min<int>(top, work.bottom - height), work.top);
  MoveWindow(dlg, left, top, width, height, FALSE);

  int which = static_cast<int>((args.type & 0xF00) >> 8);
  if (which >= set.count) which = 0;  // a default beyond the buttons falls back to the first
  int defId = set.ids[which];
  SendMessage(dlg, DM_SETDEFID, static_cast<WPARAM>(defId), 0);
  SendMessage(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dlg, defId)), TRUE);
}

INT_PTR BoxProc(HWND dlg, UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_INITDIALOG: {
      const auto* args = reinterpret_cast<const BoxArgs*>(l);
      SetWindowLongPtr(dlg, DWLP_USER, static_cast<std::intptr_t>(args->type));
      Layout(dlg, *args);
      return FALSE;  // the default button has the focus already
    }
    case WM_COMMAND: {
      if (HIWORD(w) != BN_CLICKED) return FALSE;
      const BoxButtons set = ButtonsOf(static_cast<UINT>(GetWindowLongPtr(dlg, DWLP_USER)));
      int id = LOWORD(w);
      if (id == IDCANCEL && !HasButton(set, IDCANCEL)) {
        // Escape or closing the box: OK where OK is the only way out.
        if (set.count == 1 && set.ids[0] == IDOK) EndDialog(dlg, IDOK);
        return TRUE;
      }
      if (HasButton(set, id)) EndDialog(dlg, id);
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace

int RunMessageBoxForm(HWND owner, const char* text, const char* caption, UINT type) {
  const DialogTemplate* t = FormTemplate("KSTV_MSGBOX");
  if (!t) return -1;
  DialogTemplate tmpl = *t;
  tmpl.caption = caption;
  BoxArgs args{text ? text : "", type};
  if (owner && !IsWindow(owner)) owner = nullptr;
  INT_PTR r = DialogBoxIndirectParam(nullptr, &tmpl, owner, BoxProc, reinterpret_cast<LPARAM>(&args));
  return r > 0 ? static_cast<int>(r) : -1;
}

bool MessageBoxHook(HWND owner, const char* text, const char* caption, UINT type, int* answer) {
  if (!RealForms()) return false;
  int r = RunMessageBoxForm(owner, text, caption, type);
  if (r < 0) return false;
  *answer = r;
  return true;
}

}  // namespace kstv::controls
