// The rich edit classes "RichEdit20A" and "RICHEDIT": the plain-text
// subset on the edit control's text engine. This module owns what the rich
// edit adds: the character format (one for the whole text) and the font
// made from it, tab stops in twips, the event mask, find, text ranges,
// streaming in and out, and the POINTL forms of the position messages;
// everything else is the edit control's.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/controls/ctlimpl.h"
#include "platform/controls/commdlg.h"
#include "platform/kernel/kernel.h"

static_assert(kFaceSize == LF_FACESIZE, "the rich edit's face names are the drawing layer's");

namespace kstv::controls {

namespace {

constexpr int kTwipsPerInch = 1440;
constexpr int kDefaultTabTwips = 720;
constexpr LONG kStreamChunk = 4096;
constexpr DWORD kErrorNotSupported = 50;  // ERROR_NOT_SUPPORTED

struct RichState {
  CHARFORMAT format{};
  bool formatSet = false;  // false: the format follows the control's font
  HFONT font = nullptr;    // made from the format, owned
  std::vector<LONG> tabsTwips;
  WORD alignment = PFA_LEFT;
  DWORD eventMask = ENM_NONE;
  IRichEditOleCallback* callback = nullptr;  // the owner's, not owned
  bool overwrite = false;                    // the Insert key's typing mode
  // Target device wrapping (EM_SETTARGETDEVICE): 0 at the window, 1 none,
  // more: at that width in twips.
  bool targetSet = false;
  LONG targetWidth = 0;
  bool verticalBar = false;  // made with WS_VSCROLL: the bar follows the lines (shown when they pass the window)
  SCROLLINFO shownBar{};     // the vertical bar as last set
  bool syncingBar = false;   // showing or hiding the bar resizes the control: no second round then
};

// The ECO_* bits that are the control's styles.
constexpr DWORD kStyleOptions = ECO_AUTOVSCROLL | ECO_AUTOHSCROLL | ECO_NOHIDESEL | ECO_READONLY | ECO_WANTRETURN |
                                ECO_SAVESEL | ECO_SELECTIONBAR;

std::unordered_map<HWND, RichState>& States() {
  static std::unordered_map<HWND, RichState> states;
  return states;
}

int ScreenDpi() {
  HDC dc = GetDC(nullptr);
  int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
  if (dc) ReleaseDC(nullptr, dc);
  return dpi > 0 ? dpi : 96;
}

int TwipsToPixels(LONG twips) { return static_cast<int>((static_cast<long long>(twips) * ScreenDpi() + kTwipsPerInch / 2) / kTwipsPerInch); }

// The format as the control's current font gives it.
CHARFORMAT FormatOfFont(HFONT font) {
  CHARFORMAT cf{};
  cf.cbSize = sizeof cf;
  LOGFONT lf{};
  GetObject(FontOrDefault(font), sizeof lf, &lf);
  std::memcpy(cf.szFaceName, lf.lfFaceName, sizeof cf.szFaceName);
  cf.szFaceName[kFaceSize - 1] = '\0';
  LONG px = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
  cf.yHeight = static_cast<LONG>((static_cast<long long>(px) * kTwipsPerInch + ScreenDpi() / 2) / ScreenDpi());
  cf.dwEffects = CFE_AUTOCOLOR | (lf.lfWeight >= FW_BOLD ? CFE_BOLD : 0) | (lf.lfItalic ? CFE_ITALIC : 0) |
                 (lf.lfUnderline ? CFE_UNDERLINE : 0) | (lf.lfStrikeOut ? CFE_STRIKEOUT : 0);
  cf.bCharSet = lf.lfCharSet;
  cf.bPitchAndFamily = lf.lfPitchAndFamily;
  return cf;
}

bool HasSelectionBar(HWND hwnd) { return (GetWindowLong(hwnd, GWL_STYLE) & static_cast<LONG>(ES_SELECTIONBAR)) != 0; }

void ApplyLook(HWND hwnd, RichState& rs) {
  EditLook look = GetEditLook(hwnd);
  look.leftMargin = HasSelectionBar(hwnd) ? kRichSelectionBarWidth : 0;
  look.undoRestoresModify = true;
  look.noWrap = rs.targetSet && rs.targetWidth == 1;
  look.forceWrap = rs.targetSet && rs.targetWidth != 1;
  look.wrapPixels = rs.targetSet && rs.targetWidth > 1 ? TwipsToPixels(rs.targetWidth) : 0;
  look.tabs.clear();
  for (LONG t : rs.tabsTwips) look.tabs.push_back(TwipsToPixels(t));
  look.tabInterval = TwipsToPixels(kDefaultTabTwips);
  look.hangingSpaces = true;
  look.designWidths = true;
  look.text = (rs.format.dwEffects & CFE_AUTOCOLOR) ? CLR_DEFAULT : rs.format.crTextColor;
  look.notifyChange = (rs.eventMask & ENM_CHANGE) != 0;
  look.notifyUpdate = (rs.eventMask & ENM_UPDATE) != 0;
  SetEditLook(hwnd, look);
}

// Makes the font of the format and gives it to the text engine.
void ApplyFormat(HWND hwnd, RichState& rs) {
  const CHARFORMAT& cf = rs.format;
  HFONT font = CreateFont(-TwipsToPixels(cf.yHeight), 0, 0, 0, (cf.dwEffects & CFE_BOLD) ? FW_BOLD : FW_NORMAL,
                          (cf.dwEffects & CFE_ITALIC) ? 1 : 0, (cf.dwEffects & CFE_UNDERLINE) ? 1 : 0,
                          (cf.dwEffects & CFE_STRIKEOUT) ? 1 : 0, cf.bCharSet, 0, 0, 0, cf.bPitchAndFamily, cf.szFaceName);
  if (!font) return;
  EditProc(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  if (rs.font) DeleteObject(rs.font);
  rs.font = font;
  ApplyLook(hwnd, rs);
}

CHARFORMAT CurrentFormat(HWND hwnd, RichState& rs) {
  if (!rs.formatSet) {
    rs.format = FormatOfFont(reinterpret_cast<HFONT>(EditProc(hwnd, WM_GETFONT, 0, 0)));
    rs.formatSet = true;
  }
  return rs.format;
}

void SetFormat(HWND hwnd, RichState& rs, const CHARFORMAT* in) {
  CHARFORMAT cf = CurrentFormat(hwnd, rs);
  DWORD m = in->dwMask;
  if (m & CFM_FACE) {
    std::memcpy(cf.szFaceName, in->szFaceName, sizeof cf.szFaceName);
    cf.szFaceName[kFaceSize - 1] = '\0';
    cf.bPitchAndFamily = in->bPitchAndFamily;
  }
  if ((m & CFM_SIZE) && in->yHeight > 0) cf.yHeight = in->yHeight;
  if (m & CFM_CHARSET) cf.bCharSet = in->bCharSet;
  if (m & CFM_OFFSET) cf.yOffset = in->yOffset;
  if (m & CFM_COLOR) {
    cf.crTextColor = in->crTextColor;
    cf.dwEffects = (cf.dwEffects & ~CFE_AUTOCOLOR) | (in->dwEffects & CFE_AUTOCOLOR);
  }
  const DWORD effects[][2] = {{CFM_BOLD, CFE_BOLD}, {CFM_ITALIC, CFE_ITALIC}, {CFM_UNDERLINE, CFE_UNDERLINE},
                              {CFM_STRIKEOUT, CFE_STRIKEOUT}, {CFM_PROTECTED, CFE_PROTECTED}};
  for (const auto& e : effects)
    if (m & e[0]) cf.dwEffects = (cf.dwEffects & ~e[1]) | (in->dwEffects & e[1]);
  rs.format = cf;
  ApplyFormat(hwnd, rs);
}

std::string AllText(HWND hwnd) {
  std::string s(static_cast<std::size_t>(EditProc(hwnd, WM_GETTEXTLENGTH, 0, 0)), '\0');
  if (!s.empty()) EditProc(hwnd, WM_GETTEXT, s.size() + 1, reinterpret_cast<LPARAM>(s.data()));
  return s;
}

CHARRANGE Selection(HWND hwnd) {
  DWORD a = 0, b = 0;
  EditProc(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  return CHARRANGE{static_cast<LONG>(a), static_cast<LONG>(b)};
}

bool WordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The first match of what in [from, to) searching down, or the last one
// searching up; -1 when there is none.
LONG Find(const std::string& text, UINT flags, CHARRANGE range, const char* what) {
  if (!what || !*what) return -1;
  std::string needle(what);
  LONG n = static_cast<LONG>(text.size());
  bool down = (flags & FR_DOWN) != 0;
  // Down: from cpMin to cpMax; up: from cpMin back to cpMax. -1 is the end
  // (down) or the start (up).
  LONG lo = down ? range.cpMin : (range.cpMax < 0 ? 0 : range.cpMax);
  LONG hi = down ? (range.cpMax < 0 ? n : range.cpMax) : range.cpMin;
  lo = std::clamp<LONG>(lo, 0, n);
  hi = std::clamp<LONG>(hi < 0 ? n : hi, 0, n);
  LONG len = static_cast<LONG>(needle.size());
  auto same = [&](char a, char b) {
    if (flags & FR_MATCHCASE) return a == b;
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  };
  auto matchAt = [&](LONG i) {
    for (LONG k = 0; k < len; ++k)
      if (!same(text[static_cast<std::size_t>(i + k)], needle[static_cast<std::size_t>(k)])) return false;
    if (flags & FR_WHOLEWORD) {
      if (i > 0 && WordChar(text[static_cast<std::size_t>(i - 1)])) return false;
      if (i + len < n && WordChar(text[static_cast<std::size_t>(i + len)])) return false;
    }
    return true;
  };
  if (down) {
    for (LONG i = lo; i + len <= hi; ++i)
      if (matchAt(i)) return i;
  } else {
    for (LONG i = hi - len; i >= lo; --i)
      if (matchAt(i)) return i;
  }
  return -1;
}

LRESULT StreamIn(HWND hwnd, WPARAM format, EDITSTREAM* es) {
  if (!es || !es->pfnCallback) return 0;
  es->dwError = 0;
  if (!(format & SF_TEXT) || (format & SF_RTF)) {
    es->dwError = kErrorNotSupported;
    return 0;
  }
  std::string in;
  std::vector<BYTE> chunk(static_cast<std::size_t>(kStreamChunk));
  for (;;) {
    LONG done = 0;
    DWORD r = es->pfnCallback(es->dwCookie, chunk.data(), kStreamChunk, &done);
    if (r != 0) {
      es->dwError = r;
      break;
    }
    if (done <= 0) break;
    in.append(reinterpret_cast<const char*>(chunk.data()), static_cast<std::size_t>(std::min(done, kStreamChunk)));
  }
  // Text up to a NUL, as a text stream has no NULs.
  in.resize(std::strlen(in.c_str()));
  if (format & SFF_SELECTION) {
    EditProc(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(in.c_str()));
  } else {
    EditProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(in.c_str()));
  }
  return static_cast<LRESULT>(in.size());
}

LRESULT StreamOut(HWND hwnd, WPARAM format, EDITSTREAM* es) {
  if (!es || !es->pfnCallback) return 0;
  es->dwError = 0;
  if (!(format & SF_TEXT) || (format & SF_RTF)) {
    es->dwError = kErrorNotSupported;
    return 0;
  }
  std::string text = AllText(hwnd);
  if (format & SFF_SELECTION) {
    CHARRANGE sel = Selection(hwnd);
    text = text.substr(static_cast<std::size_t>(sel.cpMin), static_cast<std::size_t>(sel.cpMax - sel.cpMin));
  }
  std::size_t pos = 0;
  std::vector<BYTE> chunk(static_cast<std::size_t>(kStreamChunk));
  while (pos < text.size()) {
    LONG n = static_cast<LONG>(std::min<std::size_t>(text.size() - pos, static_cast<std::size_t>(kStreamChunk)));
    std::memcpy(chunk.data(), text.data() + pos, static_cast<std::size_t>(n));
    LONG done = 0;
    DWORD r = es->pfnCallback(es->dwCookie, chunk.data(), n, &done);
    if (r != 0) {
      es->dwError = r;
      break;
    }
    if (done <= 0) break;  // the receiver takes no more
    pos += static_cast<std::size_t>(std::min(done, n));
  }
  return static_cast<LRESULT>(pos);
}


// --- laying the text out on a device (EM_FORMATRANGE) ---

int Scale(LONG v, int mul, int div) {
  long long p = static_cast<long long>(v) * mul;
  return static_cast<int>(p >= 0 ? (p + div / 2) / div : -((-p + div / 2) / div));
}

// The text's font at a device's resolution, its line height and its
// characters' widths there (the font's design widths rounded, as on the screen).
struct DeviceLayout {
  HDC dc = nullptr;
  HFONT font = nullptr;
  HGDIOBJ old = nullptr;
  int dpiX = 96, dpiY = 96;
  int lineHeight = 1;
  int widths[256]{};
  bool known[256]{};
  std::vector<int> tabs;  // stops in device pixels
  int tabInterval = 1;

  DeviceLayout(HDC target, const CHARFORMAT& cf, const std::vector<LONG>& tabsTwips) : dc(target) {
    dpiX = std::max(1, GetDeviceCaps(dc, LOGPIXELSX));
    dpiY = std::max(1, GetDeviceCaps(dc, LOGPIXELSY));
    font = CreateFont(-Scale(cf.yHeight, dpiY, kTwipsPerInch), 0, 0, 0, (cf.dwEffects & CFE_BOLD) ? FW_BOLD : FW_NORMAL,
                      (cf.dwEffects & CFE_ITALIC) ? 1 : 0, (cf.dwEffects & CFE_UNDERLINE) ? 1 : 0,
                      (cf.dwEffects & CFE_STRIKEOUT) ? 1 : 0, cf.bCharSet, 0, 0, 0, cf.bPitchAndFamily, cf.szFaceName);
    old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : static_cast<HGDIOBJ>(DefaultFont()));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    lineHeight = std::max<int>(1, tm.tmHeight);
    for (LONG t : tabsTwips) tabs.push_back(Scale(t, dpiX, kTwipsPerInch));
    tabInterval = std::max(1, Scale(kDefaultTabTwips, dpiX, kTwipsPerInch));
  }
  ~DeviceLayout() {
    SelectObject(dc, old);
    if (font) DeleteObject(font);
  }
  DeviceLayout(const DeviceLayout&) = delete;
  DeviceLayout& operator=(const DeviceLayout&) = delete;

  int CharWidth(unsigned char c) {
    if (!known[c]) {
      float exact = 0;
      int w = 0;
      if (GetCharWidthFloat(dc, c, c, &exact)) w = static_cast<int>(std::floor(exact + 0.5f));
      else GetCharWidth32(dc, c, c, &w);
      widths[c] = w;
      known[c] = true;
    }
    return widths[c];
  }
  int NextTab(int x) const {
    for (int t : tabs)
      if (t > x) return t;
    int last = tabs.empty() ? 0 : tabs.back();
    return last + ((x - last) / tabInterval + 1) * tabInterval;
  }
  int Advance(char c, int x) { return c == '\t' ? NextTab(x) - x : CharWidth(static_cast<unsigned char>(c)); }
};

// Draws text[from, to) of one line from x0, each piece between tabs at its place.
void DrawLine(HDC hdc, DeviceLayout& lay, const std::string& text, int from, int to, int x0, int y) {
  int x = 0;
  int k = from;
  while (k < to) {
    if (text[static_cast<std::size_t>(k)] == '\t') {
      x += lay.Advance('\t', x);
      ++k;
      continue;
    }
    int e = k;
    std::vector<int> dx;
    int w = 0;
    while (e < to && text[static_cast<std::size_t>(e)] != '\t') {
      int cw = lay.CharWidth(static_cast<unsigned char>(text[static_cast<std::size_t>(e)]));
      dx.push_back(cw);
      w += cw;
      ++e;
    }
    ExtTextOut(hdc, x0 + x, y, 0, nullptr, text.data() + k, static_cast<UINT>(e - k), dx.data());
    x += w;
    k = e;
  }
}

LRESULT FormatRange(HWND hwnd, RichState& rs, bool draw, FORMATRANGE* fr) {
  HDC target = fr->hdcTarget ? fr->hdcTarget : fr->hdc;
  HDC out = fr->hdc ? fr->hdc : target;
  const LONG n = static_cast<LONG>(EditProc(hwnd, WM_GETTEXTLENGTH, 0, 0));
  LONG from = std::clamp<LONG>(fr->chrg.cpMin, 0, n);
  LONG to = (fr->chrg.cpMax < 0 || fr->chrg.cpMax > n) ? n : std::max(fr->chrg.cpMax, from);
  if (!target) return from;
  DeviceLayout lay(target, CurrentFormat(hwnd, rs), rs.tabsTwips);
  const int left = Scale(fr->rc.left, lay.dpiX, kTwipsPerInch);
  const int right = Scale(fr->rc.right, lay.dpiX, kTwipsPerInch);
  const int top = Scale(fr->rc.top, lay.dpiY, kTwipsPerInch);
  const int bottom = Scale(fr->rc.bottom, lay.dpiY, kTwipsPerInch);
  const int width = std::max(1, right - left);
  // Only the text from `from` on is fetched, a piece at a time: a page holds
  // a small part of a long text, and copying all of it for every page would
  // make printing a long file slow. Indices below are from `from`. A piece
  // that ends inside a line the page needs is fetched again, longer.
  struct Piece {
    LONG start, end;  // one line laid out, [start, end)
  };
  std::vector<Piece> laid;
  std::string text;
  LONG i = 0;
  for (LONG want = 65536;; want *= 4) {
    const LONG got = std::min(to - from, want);
    const bool cut = got < to - from;  // more of the range lies past the piece
    text = EditTextRange(hwnd, static_cast<int>(from), static_cast<int>(from + got));
    const LONG end0 = got;        // the range's end, or the piece's
    const LONG rest = n - from;   // where the text ends
    laid.clear();
    i = 0;
    bool more = false;
    int y = top;
    while (i < end0) {
      if (y + lay.lineHeight > bottom) break;
      std::size_t nl = text.find("\r\n", static_cast<std::size_t>(i));
      if (nl == std::string::npos && cut) {
        more = true;  // the line may go on past the piece
        break;
      }
      LONG hardEnd = nl == std::string::npos ? end0 : static_cast<LONG>(nl);
      LONG end = std::min(hardEnd, end0);
      // Greedy wrap at the width, after a blank where there is one; blanks
      // at a line's end may pass the edge.
      int x = 0;
      LONG k = i, lastBreak = -1;
      while (k < end) {
        char c = text[static_cast<std::size_t>(k)];
        int w = lay.Advance(c, x);
        if (x + w > width && k > i && c != ' ') break;
        x += w;
        if (c == ' ' || c == '\t') lastBreak = k + 1;
        ++k;
      }
      LONG lineEnd = k >= end ? end : (lastBreak > i ? lastBreak : k);
      laid.push_back(Piece{i, lineEnd});
      y += lay.lineHeight;
      i = lineEnd;
      if (i == hardEnd && hardEnd < rest) i += 2;  // past the line's "\r\n"
    }
    // The piece used up with room left: the page may take more of the range.
    if (cut && i >= end0) more = true;
    if (!more) break;
  }
  if (draw && out) {
    int saved = SaveDC(out);
    if (out != target) SelectObject(out, lay.font ? static_cast<HGDIOBJ>(lay.font) : static_cast<HGDIOBJ>(DefaultFont()));
    SetTextColor(out, (rs.format.dwEffects & CFE_AUTOCOLOR) || !rs.formatSet ? RGB(0, 0, 0) : rs.format.crTextColor);
    int y = top;
    for (const Piece& p : laid) {
      DrawLine(out, lay, text, static_cast<int>(p.start), static_cast<int>(p.end), left, y);
      y += lay.lineHeight;
    }
    RestoreDC(out, saved);
  }
  const int lines = static_cast<int>(laid.size());
  fr->rc.bottom = lines ? static_cast<LONG>(Scale(top + lines * lay.lineHeight, kTwipsPerInch, lay.dpiY)) : fr->rc.top;
  return std::min(from + i, to);
}

// --- pasting ---

// Asks the owner's callback whether clipboard data may go in; *format
// comes back as the format to insert (0 stays the control's choice, CF_TEXT).
bool MayInsert(const RichState& rs, UINT* format, DWORD reco, BOOL really) {
  if (rs.callback && rs.callback->QueryAcceptData(format, reco, really) != S_OK) return false;
  if (*format == 0) *format = CF_TEXT;
  return *format == CF_TEXT;
}

LRESULT PasteAs(HWND hwnd, RichState& rs, UINT format) {
  if (!MayInsert(rs, &format, RECO_PASTE, TRUE)) return 0;
  if (!IsClipboardFormatAvailable(CF_TEXT)) return 0;
  return EditProc(hwnd, WM_PASTE, 0, 0);
}

// --- the vertical scroll bar of a control with WS_VSCROLL ---

int VisibleLines(HWND hwnd) {
  RECT fr{};
  EditProc(hwnd, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&fr));
  Measure m(reinterpret_cast<HFONT>(EditProc(hwnd, WM_GETFONT, 0, 0)), true);
  return std::max(1, static_cast<int>(fr.bottom - fr.top) / std::max(1, m.Height()));
}

void SyncScrollBar(HWND hwnd, RichState& rs) {
  if (!rs.verticalBar || rs.syncingBar) return;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  if (GetWindowLong(hwnd, GWL_STYLE) & static_cast<LONG>(ES_DISABLENOSCROLL)) si.fMask |= SIF_DISABLENOSCROLL;
  si.nMin = 0;
  si.nMax = std::max(0, static_cast<int>(EditProc(hwnd, EM_GETLINECOUNT, 0, 0)) - 1);
  si.nPage = static_cast<UINT>(VisibleLines(hwnd));
  si.nPos = static_cast<int>(EditProc(hwnd, EM_GETFIRSTVISIBLELINE, 0, 0));
  if (si.nMax == rs.shownBar.nMax && si.nPage == rs.shownBar.nPage && si.nPos == rs.shownBar.nPos &&
      rs.shownBar.cbSize)
    return;
  rs.shownBar = si;
  rs.syncingBar = true;
  SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
  // The state may be gone if the control was destroyed meanwhile.
  auto it = States().find(hwnd);
  if (it != States().end()) it->second.syncingBar = false;
}

void VScroll(HWND hwnd, WORD code) {
  int first = static_cast<int>(EditProc(hwnd, EM_GETFIRSTVISIBLELINE, 0, 0));
  switch (code) {
    case SB_LINEUP:
    case SB_LINEDOWN:
    case SB_PAGEUP:
    case SB_PAGEDOWN:
      EditProc(hwnd, EM_SCROLL, code, 0);
      return;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      SCROLLINFO si{};
      si.cbSize = sizeof si;
      si.fMask = SIF_TRACKPOS;
      GetScrollInfo(hwnd, SB_VERT, &si);
      EditProc(hwnd, EM_LINESCROLL, 0, si.nTrackPos - first);
      return;
    }
    case SB_TOP:
      EditProc(hwnd, EM_LINESCROLL, 0, -first);
      return;
    case SB_BOTTOM:
      EditProc(hwnd, EM_LINESCROLL, 0, static_cast<LPARAM>(EditProc(hwnd, EM_GETLINECOUNT, 0, 0)));
      return;
  }
}

// Whether msg may change the text, the layout or the scrolling.
bool MovesText(UINT msg) {
  switch (msg) {
    case WM_CHAR: case WM_KEYDOWN: case WM_SETTEXT: case WM_SIZE: case WM_SETFONT: case WM_PASTE: case WM_CUT:
    case WM_CLEAR: case WM_UNDO: case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_VSCROLL: case EM_REPLACESEL:
    case EM_SCROLL: case EM_LINESCROLL: case EM_SCROLLCARET: case EM_SETSEL: case EM_EXSETSEL: case EM_UNDO:
    case EM_STREAMIN: case EM_SETCHARFORMAT: case EM_SETPARAFORMAT: case EM_SETTARGETDEVICE: case EM_PASTESPECIAL:
    case EM_SETOPTIONS:
      return true;
  }
  return false;
}

// --- the context menu ---

void ShowContextMenu(HWND hwnd, RichState& rs, POINT screen) {
  if (!rs.callback) return;
  CHARRANGE sel = Selection(hwnd);
  HMENU menu = nullptr;
  if (rs.callback->GetContextMenu(sel.cpMin == sel.cpMax ? SEL_EMPTY : SEL_TEXT, &sel, &menu) != S_OK || !menu) return;
  HWND owner = GetParent(hwnd) ? GetParent(hwnd) : hwnd;
  TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0, owner, nullptr);
  DestroyMenu(menu);
}

LRESULT Options(HWND hwnd, RichState& rs, WPARAM op, DWORD bits) {
  DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  DWORD now = style & kStyleOptions;
  switch (op) {
    case ECOOP_SET: now = bits; break;
    case ECOOP_OR: now |= bits; break;
    case ECOOP_AND: now &= bits; break;
    case ECOOP_XOR: now ^= bits; break;
    default: return static_cast<LRESULT>(now);
  }
  now &= kStyleOptions;
  SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>((style & ~kStyleOptions) | now));
  ApplyLook(hwnd, rs);
  InvalidateRect(hwnd, nullptr, FALSE);
  return static_cast<LRESULT>(now);
}

}  // namespace

LRESULT RichMessage(HWND hwnd, RichState& rs, UINT msg, WPARAM wParam, LPARAM lParam);

LRESULT RichEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    LRESULT r = EditProc(hwnd, msg, wParam, lParam);
    RichState& rs = States()[hwnd];
    rs = RichState{};
    rs.verticalBar = (GetWindowLong(hwnd, GWL_STYLE) & static_cast<LONG>(WS_VSCROLL)) != 0;
    ApplyLook(hwnd, rs);
    return r;
  }
  if (msg == WM_NCDESTROY) {
    auto it = States().find(hwnd);
    LRESULT r = EditProc(hwnd, msg, wParam, lParam);
    if (it != States().end()) {
      if (it->second.font) DeleteObject(it->second.font);
      States().erase(it);
    }
    return r;
  }
  auto it = States().find(hwnd);
  if (it == States().end()) return EditProc(hwnd, msg, wParam, lParam);
  LRESULT r = RichMessage(hwnd, it->second, msg, wParam, lParam);
  // The message may have ended the control.
  if (MovesText(msg) && (it = States().find(hwnd)) != States().end()) SyncScrollBar(hwnd, it->second);
  return r;
}

LRESULT RichMessage(HWND hwnd, RichState& rs, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SETFONT:
      EditProc(hwnd, msg, wParam, lParam);
      rs.format = FormatOfFont(reinterpret_cast<HFONT>(wParam));
      rs.formatSet = true;
      ApplyLook(hwnd, rs);
      return 0;
    case EM_SETCHARFORMAT:
      if (!lParam) return FALSE;
      SetFormat(hwnd, rs, reinterpret_cast<const CHARFORMAT*>(lParam));
      return TRUE;
    case EM_GETCHARFORMAT: {
      auto* cf = reinterpret_cast<CHARFORMAT*>(lParam);
      if (!cf) return 0;
      UINT size = cf->cbSize;
      *cf = CurrentFormat(hwnd, rs);
      cf->cbSize = size ? size : sizeof(CHARFORMAT);
      cf->dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED | CFM_CHARSET | CFM_OFFSET |
                   CFM_FACE | CFM_COLOR | CFM_SIZE;
      return static_cast<LRESULT>(cf->dwMask);
    }
    case EM_SETPARAFORMAT: {
      const auto* pf = reinterpret_cast<const PARAFORMAT*>(lParam);
      if (!pf) return FALSE;
      if (pf->dwMask & PFM_TABSTOPS) {
        int n = std::clamp<int>(pf->cTabCount, 0, MAX_TAB_STOPS);
        rs.tabsTwips.assign(pf->rgxTabs, pf->rgxTabs + n);
        // Stops come in order; a stop not right of the one before means nothing.
        std::sort(rs.tabsTwips.begin(), rs.tabsTwips.end());
        rs.tabsTwips.erase(std::unique(rs.tabsTwips.begin(), rs.tabsTwips.end()), rs.tabsTwips.end());
        rs.tabsTwips.erase(std::remove_if(rs.tabsTwips.begin(), rs.tabsTwips.end(), [](LONG t) { return t <= 0; }),
                           rs.tabsTwips.end());
      }
      if ((pf->dwMask & PFM_ALIGNMENT) && pf->wAlignment >= PFA_LEFT && pf->wAlignment <= PFA_CENTER) {
        rs.alignment = pf->wAlignment;
        LONG style = GetWindowLong(hwnd, GWL_STYLE) & ~static_cast<LONG>(ES_CENTER | ES_RIGHT);
        if (rs.alignment == PFA_RIGHT) style |= static_cast<LONG>(ES_RIGHT);
        if (rs.alignment == PFA_CENTER) style |= static_cast<LONG>(ES_CENTER);
        SetWindowLong(hwnd, GWL_STYLE, style);
      }
      ApplyLook(hwnd, rs);
      return TRUE;
    }
    case EM_GETPARAFORMAT: {
      auto* pf = reinterpret_cast<PARAFORMAT*>(lParam);
      if (!pf) return 0;
      UINT size = pf->cbSize;
      *pf = PARAFORMAT{};
      pf->cbSize = size ? size : sizeof(PARAFORMAT);
      pf->dwMask = PFM_TABSTOPS | PFM_ALIGNMENT;
      pf->wAlignment = rs.alignment;
      pf->cTabCount = static_cast<short>(rs.tabsTwips.size());
      std::copy(rs.tabsTwips.begin(), rs.tabsTwips.end(), pf->rgxTabs);
      return static_cast<LRESULT>(pf->dwMask);
    }
    case EM_SETEVENTMASK: {
      DWORD old = rs.eventMask;
      rs.eventMask = static_cast<DWORD>(lParam);
      ApplyLook(hwnd, rs);
      return static_cast<LRESULT>(old);
    }
    case EM_GETEVENTMASK:
      return static_cast<LRESULT>(rs.eventMask);
    case EM_SETBKGNDCOLOR: {
      EditLook look = GetEditLook(hwnd);
      COLORREF old = look.back == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : look.back;
      look.back = wParam ? CLR_DEFAULT : static_cast<COLORREF>(lParam);
      SetEditLook(hwnd, look);
      return static_cast<LRESULT>(old);
    }
    case EM_SETTARGETDEVICE:
      // A line width of 1 (no device): no wrapping; 0: at the window; more:
      // at that width in twips, as on the device.
      rs.targetSet = true;
      rs.targetWidth = lParam < 0 ? 0 : static_cast<LONG>(lParam);
      ApplyLook(hwnd, rs);
      return TRUE;
    case EM_FORMATRANGE:
      if (!lParam) return 0;  // nothing is kept between calls to free
      return FormatRange(hwnd, rs, wParam != 0, reinterpret_cast<FORMATRANGE*>(lParam));
    case EM_PASTESPECIAL:
      return PasteAs(hwnd, rs, static_cast<UINT>(wParam));
    case WM_PASTE:
      return PasteAs(hwnd, rs, 0);
    case EM_SETOLECALLBACK:
      rs.callback = reinterpret_cast<IRichEditOleCallback*>(lParam);
      return TRUE;
    case EM_SETOPTIONS:
      return Options(hwnd, rs, wParam, static_cast<DWORD>(lParam));
    case EM_GETOPTIONS:
      return static_cast<LRESULT>(static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & kStyleOptions);
    case WM_VSCROLL:
      VScroll(hwnd, LOWORD(wParam));
      return 0;
    case WM_CONTEXTMENU: {
      if (!rs.callback) break;
      POINT pt{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))),
               static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)))};
      if (pt.x == -1 && pt.y == -1) {
        // From the keyboard: at the caret.
        POINT caret{};
        EditPosFromChar(hwnd, Selection(hwnd).cpMax, &caret);
        pt = caret;
        ClientToScreen(hwnd, &pt);
      }
      ShowContextMenu(hwnd, rs, pt);
      return 0;
    }
    case WM_RBUTTONUP:
      if (rs.callback) {
        POINT pt{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))),
                 static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)))};
        ClientToScreen(hwnd, &pt);
        ShowContextMenu(hwnd, rs, pt);
        return 0;
      }
      break;
    case WM_KEYDOWN:
      // Insert alone switches between inserting and overwriting.
      if (wParam == VK_INSERT && !KeyDown(VK_SHIFT) && !KeyDown(VK_CONTROL)) rs.overwrite = !rs.overwrite;
      break;
    case WM_CHAR: {
      // Overwriting: a typed character takes the place of the one after the
      // caret, except a line's end.
      // A read-only text takes no character, and keeps its caret as it is.
      CHARRANGE sel = Selection(hwnd);
      const bool readOnly = (GetWindowLong(hwnd, GWL_STYLE) & static_cast<LONG>(ES_READONLY)) != 0;
      if (rs.overwrite && !readOnly && sel.cpMin == sel.cpMax && wParam != 0x7F && (wParam >= 0x20 || wParam == '\t')) {
        std::string text = AllText(hwnd);
        if (sel.cpMin < static_cast<LONG>(text.size()) && text[static_cast<std::size_t>(sel.cpMin)] != '\r')
          EditProc(hwnd, EM_SETSEL, static_cast<WPARAM>(sel.cpMin), sel.cpMin + 1);
      }
      break;
    }
    case WM_LBUTTONDOWN: {
      // A press in the selection bar selects the line beside it, with its end.
      int x = static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam)));
      RECT fr{};
      EditProc(hwnd, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&fr));
      if (!HasSelectionBar(hwnd) || x >= fr.left) break;
      if (GetFocus() != hwnd) SetFocus(hwnd);
      POINT pt{fr.left, static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)))};
      int at = EditCharFromPos(hwnd, pt);
      int line = static_cast<int>(EditProc(hwnd, EM_LINEFROMCHAR, static_cast<WPARAM>(std::max(at, 0)), 0));
      LRESULT start = EditProc(hwnd, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
      LRESULT next = EditProc(hwnd, EM_LINEINDEX, static_cast<WPARAM>(line + 1), 0);
      if (next < 0) next = EditProc(hwnd, WM_GETTEXTLENGTH, 0, 0);
      EditProc(hwnd, EM_SETSEL, static_cast<WPARAM>(start), next);
      return 0;
    }
    case EM_EXGETSEL:
      if (auto* cr = reinterpret_cast<CHARRANGE*>(lParam)) *cr = Selection(hwnd);
      return 0;
    case EM_EXSETSEL: {
      const auto* cr = reinterpret_cast<const CHARRANGE*>(lParam);
      if (!cr) return 0;
      EditProc(hwnd, EM_SETSEL, static_cast<WPARAM>(cr->cpMin), cr->cpMax);
      return Selection(hwnd).cpMax;
    }
    case EM_EXLIMITTEXT:
      return EditProc(hwnd, EM_LIMITTEXT, static_cast<WPARAM>(lParam > 0 ? lParam : 0x10000), 0);
    case EM_EXLINEFROMCHAR:
      return EditProc(hwnd, EM_LINEFROMCHAR, static_cast<WPARAM>(lParam), 0);
    case EM_FINDTEXT:
    case EM_FINDTEXTEX: {
      auto* ft = reinterpret_cast<FINDTEXT*>(lParam);
      if (!ft) return -1;
      LONG at = Find(AllText(hwnd), static_cast<UINT>(wParam), ft->chrg, ft->lpstrText);
      if (msg == EM_FINDTEXTEX) {
        auto* fx = reinterpret_cast<FINDTEXTEX*>(lParam);
        fx->chrgText = at < 0 ? CHARRANGE{-1, -1} : CHARRANGE{at, at + static_cast<LONG>(std::strlen(fx->lpstrText))};
      }
      return at;
    }
    case EM_GETSELTEXT: {
      char* buf = reinterpret_cast<char*>(lParam);
      if (!buf) return 0;
      CHARRANGE sel = Selection(hwnd);
      std::string text = AllText(hwnd).substr(static_cast<std::size_t>(sel.cpMin), static_cast<std::size_t>(sel.cpMax - sel.cpMin));
      std::memcpy(buf, text.c_str(), text.size() + 1);
      return static_cast<LRESULT>(text.size());
    }
    case EM_GETTEXTRANGE: {
      auto* tr = reinterpret_cast<TEXTRANGE*>(lParam);
      if (!tr || !tr->lpstrText) return 0;
      std::string text = AllText(hwnd);
      LONG n = static_cast<LONG>(text.size());
      LONG a = std::clamp<LONG>(tr->chrg.cpMin, 0, n);
      LONG b = tr->chrg.cpMax < 0 ? n : std::clamp<LONG>(tr->chrg.cpMax, a, n);
      std::memcpy(tr->lpstrText, text.data() + a, static_cast<std::size_t>(b - a));
      tr->lpstrText[b - a] = '\0';
      return b - a;
    }
    case EM_POSFROMCHAR: {
      auto* p = reinterpret_cast<POINTL*>(wParam);
      POINT pt{};
      if (!p || !EditPosFromChar(hwnd, static_cast<int>(lParam), &pt)) return 0;
      p->x = pt.x;
      p->y = pt.y;
      return 0;
    }
    case EM_CHARFROMPOS: {
      const auto* p = reinterpret_cast<const POINTL*>(lParam);
      if (!p) return -1;
      return EditCharFromPos(hwnd, POINT{p->x, p->y});
    }
    case EM_STREAMIN:
      return StreamIn(hwnd, wParam, reinterpret_cast<EDITSTREAM*>(lParam));
    case EM_STREAMOUT:
      return StreamOut(hwnd, wParam, reinterpret_cast<EDITSTREAM*>(lParam));
    case EM_SETUNDOLIMIT:
      return wParam > 0 ? 1 : 0;  // one level of undo
    case EM_REDO:
    case EM_CANREDO:
    case EM_HIDESELECTION:
      return 0;
    case EM_CANPASTE: {
      UINT format = static_cast<UINT>(wParam);
      return MayInsert(rs, &format, RECO_PASTE, FALSE) && IsClipboardFormatAvailable(CF_TEXT);
    }
  }
  return EditProc(hwnd, msg, wParam, lParam);
}

}  // namespace kstv::controls
