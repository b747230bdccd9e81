// The "Static" class: text (left, centred, right, SS_SIMPLE), black, gray
// and white rectangles and frames, icons (SS_ICON: the icon resource its
// text names, or STM_SETICON's) and owner-drawn statics. It takes
// no input; with SS_NOTIFY a click is reported as STN_CLICKED/STN_DBLCLK.
#include <cstdlib>

#include "platform/controls/ctlimpl.h"
#include "platform/resources/resgdi.h"

namespace kstv::controls {

namespace {

// Keeps a font, an icon and a module handle for each control, and paints from these, the style and
// the window text. Icons come in by three ways, the text at creation, a later WM_SETTEXT and
// STM_SETICON, which all end in TakeIcon, where the icon is stored, the window fitted and a
// repaint asked for. PaintStatic picks the drawing by type, reading the style and text anew each
// time, so nothing drawn is cached.
struct StaticState {
  HFONT font = nullptr;
  HICON icon = nullptr;
  HINSTANCE instance = nullptr;  // where an SS_ICON's text names its icon
};

// An SS_ICON static takes the icon its text names ("#123" for an id) and
// the icon's size.
void TakeIcon(HWND hwnd, StaticState* st, HICON icon) {
  st->icon = icon;
  const ImagePixels* px = icon ? GetIconPixels(icon) : nullptr;
  if (px && px->width > 0 && px->height > 0 && !(StyleOf(hwnd) & SS_CENTERIMAGE)) {
    RECT wr{};
    GetWindowRect(hwnd, &wr);
    // Resizes only on a real difference, so setting another icon of the same size leaves the
    // window alone.
    if (wr.right - wr.left != px->width || wr.bottom - wr.top != px->height) ResizeInPlace(hwnd, px->width, px->height);
  }
  InvalidateRect(hwnd, nullptr, FALSE);
}

// An id must fit in 16 bits and not be 0: "#70000" gives null, and so does "#abc", which atoi
// reads as 0. Any other text is taken as a resource name.
HICON IconNamed(const StaticState* st, const std::string& text) {
  if (text.empty()) return nullptr;
  if (text[0] == '#') {
    int id = std::atoi(text.c_str() + 1);
    return id > 0 && id < 0x10000 ? LoadIcon(st->instance, MAKEINTRESOURCE(static_cast<unsigned>(id))) : nullptr;
  }
  return LoadIcon(st->instance, text.c_str());
}

void PaintStatic(HWND hwnd, StaticState* st, HDC hdc) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  DWORD style = StyleOf(hwnd);
  // The type is a number within the mask, not a set of flags, so it is compared as a whole.
  DWORD type = style & SS_TYPEMASK;
  switch (type) {
    case SS_BLACKRECT: FillSys(hdc, rc, COLOR_WINDOWFRAME); return;
    case SS_GRAYRECT: FillSys(hdc, rc, COLOR_BTNSHADOW); return;
    case SS_WHITERECT: FillSys(hdc, rc, COLOR_WINDOW); return;
    case SS_BLACKFRAME: FrameSys(hdc, rc, COLOR_WINDOWFRAME); return;
    case SS_GRAYFRAME: FrameSys(hdc, rc, COLOR_BTNSHADOW); return;
    case SS_WHITEFRAME: FrameSys(hdc, rc, COLOR_WINDOW); return;
    default: break;
  }
  // Every way out below must put oldFont back; the rectangles and frames have returned before the
  // font was selected.
  HGDIOBJ oldFont = SelectObject(hdc, FontOrDefault(st->font));
  // The parent draws the whole item, and the background is not filled first. The structure lives
  // on the stack, which is enough because SendMessage returns only after the parent has handled
  // it.
  if (type == SS_OWNERDRAW) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_STATIC;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED;
    dis.hwndItem = hwnd;
    dis.hDC = hdc;
    dis.rcItem = rc;
    if (HWND parent = GetParent(hwnd))
      SendMessage(parent, WM_DRAWITEM, static_cast<WPARAM>(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
    SelectObject(hdc, oldFont);
    return;
  }
  HBRUSH bk = CtlColor(hwnd, hdc, WM_CTLCOLORSTATIC, COLOR_WINDOWTEXT, COLOR_BTNFACE);
  FillRect(hdc, &rc, bk);
  if (type == SS_ICON) {
    if (st->icon) {
      const ImagePixels* px = GetIconPixels(st->icon);
      int x = 0, y = 0;
      if (px && (StyleOf(hwnd) & SS_CENTERIMAGE)) {
        // Centres the icon: a client width of 100 and an icon of 32 give x 34. A wider icon gives
        // a negative x, 20 and 32 giving -6, and loses the same amount on both sides.
        x = (rc.right - px->width) / 2;
        y = (rc.bottom - px->height) / 2;
      }
      DrawIcon(hdc, x, y, st->icon);
    }
    SelectObject(hdc, oldFont);
    return;
  }
  // Comes after CtlColor so that gray replaces whatever text colour was set there.
  if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  SetBkMode(hdc, TRANSPARENT);
  UINT fmt = DT_EXPANDTABS;
  switch (type) {
    case SS_CENTER: fmt |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: fmt |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP: fmt |= DT_LEFT | DT_SINGLELINE; break;
    default: fmt |= DT_LEFT | DT_WORDBREAK; break;
  }
  // Without DT_NOPREFIX, DrawText takes "&" as the mark for underlining the next character.
  if (style & SS_NOPREFIX) fmt |= DT_NOPREFIX;
  std::string text = WindowString(hwnd);
  DrawText(hdc, text.c_str(), -1, &rc, fmt);
  SelectObject(hdc, oldFont);
}

}  // namespace

LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  StaticState* st = StateOf<StaticState>(hwnd);
  switch (msg) {
    case WM_NCCREATE: {
      auto* s = new StaticState;
      // Must be kept now: WM_CREATE already loads the icon through it, and a later WM_SETTEXT does
      // so again.
      if (const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam)) s->instance = cs->hInstance;
      SetState(hwnd, s);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    case WM_NCDESTROY:
      // Frees only the structure. The font and icon are plain handles and are not destroyed with
      // it.
      delete st;
      SetState<StaticState>(hwnd, nullptr);
      return 0;
  }
  if (!st) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_CREATE:
      if ((StyleOf(hwnd) & SS_TYPEMASK) == SS_ICON) {
        if (HICON icon = IconNamed(st, WindowString(hwnd))) TakeIcon(hwnd, st, icon);
      }
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC hdc = BeginPaint(hwnd, &ps);
      if (hdc) PaintStatic(hwnd, st, hdc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SETTEXT: {
      LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      if ((StyleOf(hwnd) & SS_TYPEMASK) == SS_ICON && lParam) {
        // A text that names no icon is still stored as the window text, but the present icon and
        // size stay.
        if (HICON icon = IconNamed(st, reinterpret_cast<const char*>(lParam))) TakeIcon(hwnd, st, icon);
      }
      InvalidateRect(hwnd, nullptr, FALSE);
      return r;
    }
    case WM_SETFONT:
      st->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(st->font);
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_NCHITTEST:
      // A label takes no clicks unless it reports them: the mouse goes
      // through it to what lies beneath.
      if (!(StyleOf(hwnd) & SS_NOTIFY)) return HTTRANSPARENT;
      break;
    case STM_SETICON: {
      // The previous icon goes back to the sender and is not destroyed here. A null wParam removes
      // the icon and keeps the window's size.
      HICON old = st->icon;
      TakeIcon(hwnd, st, reinterpret_cast<HICON>(wParam));
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
      return reinterpret_cast<LRESULT>(st->icon);
    case WM_LBUTTONDOWN:
      // Checked here as well as in WM_NCHITTEST, since a click message can also be sent straight
      // to the window.
      if (StyleOf(hwnd) & SS_NOTIFY) Notify(hwnd, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (StyleOf(hwnd) & SS_NOTIFY) Notify(hwnd, STN_DBLCLK);
      return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace kstv::controls
