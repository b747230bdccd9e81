// The "Edit" class: single-line and multi-line text fields with a
// selection (anchor and caret), one level of undo, a text limit, the
// clipboard, keyboard and mouse editing (a click puts the caret, a double
// click selects a word, a third click the line, Ctrl+A the whole text),
// and the EN_* notifications.
//
// The text is kept as the program sees it: a multi-line field's lines end
// in "\r\n"; without ES_AUTOHSCROLL its long lines also wrap at spaces for
// display and for the line messages. The caret is drawn as a one-pixel bar
// while the field has the focus.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/controls/ctlimpl.h"

namespace kstv::controls {

namespace {

constexpr std::size_t kDefaultLimit = 32767;
constexpr int kMargin = 2;

// The lines of the field: where each starts and ends (the end leaves out
// the "\r\n" of a hard break). A multi-line field without ES_AUTOHSCROLL
// also breaks lines that are wider than the field, after a space where
// there is one; the space stays at the end of its line.
struct LineTable {
  std::vector<int> starts;
  std::vector<int> ends;
  std::size_t size() const { return starts.size(); }
  int operator[](std::size_t i) const { return starts[i]; }
  std::vector<int>::const_iterator begin() const { return starts.begin(); }
  std::vector<int>::const_iterator end() const { return starts.end(); }
  // Whether the break after line i is a "\r\n" (not a wrap).
  bool HardBreakAfter(int i) const {
    return i + 1 < static_cast<int>(size()) && starts[static_cast<std::size_t>(i) + 1] == ends[static_cast<std::size_t>(i)] + 2;
  }
};

// The last line table worked out, with what it was worked from: asking
// for the lines again (every caret move, scroll and position query does)
// costs nothing while none of it has changed, which keeps a text of many
// lines quick to move about in.
struct LineCache {
  bool valid = false;
  std::uint64_t textVersion = 0;
  std::size_t textSize = 0;
  bool multi = false;
  bool wrap = false;
  int width = 0;
  HFONT font = nullptr;
  bool designWidths = false;
  bool hangingSpaces = false;
  std::vector<int> tabs;
  int tabInterval = 0;
  LineTable lines;
};

struct EditState {
  std::string text;
  int anchor = 0;
  int caret = 0;
  std::size_t limit = kDefaultLimit;
  bool modified = false;
  bool canUndo = false;
  bool undoModified = false;  // the modified flag before the change undo takes back
  std::string undoText;
  int undoAnchor = 0;
  int undoCaret = 0;
  bool typing = false;  // the last change was typed at the caret: more typing joins its undo step
  HFONT font = nullptr;
  bool focus = false;
  bool tracking = false;
  // The last double click, for a third press that selects its line.
  bool doubleClicked = false;
  DWORD doubleClickTime = 0;
  POINT doubleClickAt{0, 0};
  int xOffset = 0;    // pixels scrolled to the left
  int firstLine = 0;  // multi-line: the top visible line
  char passwordChar = '*';
  bool noRedraw = false;  // WM_SETREDRAW FALSE
  EditLook look;          // what a rich edit changes (tab stops, wrapping, colours, notices)
  // Counts the changes of text: every change of it adds one.
  std::uint64_t textVersion = 0;
  mutable LineCache lineCache;
};

DWORD Style(HWND hwnd) { return StyleOf(hwnd); }
bool Multi(HWND hwnd) { return (Style(hwnd) & ES_MULTILINE) != 0; }
bool ReadOnly(HWND hwnd) { return (Style(hwnd) & ES_READONLY) != 0; }
bool Password(HWND hwnd) { return !Multi(hwnd) && (Style(hwnd) & ES_PASSWORD) != 0; }

int Len(const EditState* st) { return static_cast<int>(st->text.size()); }
int SelMin(const EditState* st) { return std::min(st->anchor, st->caret); }
int SelMax(const EditState* st) { return std::max(st->anchor, st->caret); }

RECT FormatRect(HWND hwnd);

bool Tabbed(const EditState* st) { return !st->look.tabs.empty() || st->look.tabInterval > 0; }

// Where a tab at x (pixels from the line's start) takes the text: the next
// stop to the right, then further stops every interval.
int NextTab(const EditState* st, int x) {
  for (int t : st->look.tabs)
    if (t > x) return t;
  int step = st->look.tabInterval > 0 ? st->look.tabInterval : 1;
  int last = st->look.tabs.empty() ? 0 : st->look.tabs.back();
  if (x < last) return last;
  return last + ((x - last) / step + 1) * step;
}

// The width character c takes when it starts at x.
int CharAdvance(const EditState* st, const Measure& m, char c, int x) {
  if (c == '\t' && Tabbed(st)) return NextTab(st, x) - x;
  return m.CharWidth(static_cast<unsigned char>(c));
}

LineTable BuildLines(const EditState* st, bool wrap, int width) {
  LineTable lines;
  const std::string& t = st->text;
  int n = static_cast<int>(t.size());
  Measure m(st->font, st->look.designWidths);
  int pos = 0;
  for (;;) {
    std::size_t nl = t.find("\r\n", static_cast<std::size_t>(pos));
    int hardEnd = nl == std::string::npos ? n : static_cast<int>(nl);
    int s = pos;
    for (;;) {
      if (!wrap) {
        lines.starts.push_back(s);
        lines.ends.push_back(hardEnd);
        break;
      }
      int x = 0, i = s, lastBreak = -1;
      while (i < hardEnd) {
        char c = t[static_cast<std::size_t>(i)];
        int w = CharAdvance(st, m, c, x);
        // A rich edit lets blanks at a line's end run past the edge.
        if (x + w > width && i > s && !(st->look.hangingSpaces && c == ' ')) break;
        x += w;
        if (t[static_cast<std::size_t>(i)] == ' ' || t[static_cast<std::size_t>(i)] == '\t') lastBreak = i + 1;
        ++i;
      }
      if (i >= hardEnd) {
        lines.starts.push_back(s);
        lines.ends.push_back(hardEnd);
        break;
      }
      int e = lastBreak > s ? lastBreak : i;
      lines.starts.push_back(s);
      lines.ends.push_back(e);
      s = e;
    }
    if (nl == std::string::npos) break;
    pos = hardEnd + 2;
  }
  return lines;
}

LineTable LineStarts(HWND hwnd, const EditState* st) {
  if (!Multi(hwnd)) {
    LineTable lines;
    lines.starts.push_back(0);
    lines.ends.push_back(static_cast<int>(st->text.size()));
    return lines;
  }
  bool wrap = (st->look.forceWrap || !(Style(hwnd) & ES_AUTOHSCROLL)) && !st->look.noWrap;
  RECT fr = FormatRect(hwnd);
  int width = std::max<int>(1, st->look.wrapPixels > 0 ? st->look.wrapPixels : fr.right - fr.left);
  LineCache& c = st->lineCache;
  // Without wrapping the width and the characters' widths do not matter.
  const bool same = c.valid && c.textVersion == st->textVersion && c.textSize == st->text.size() && c.multi &&
                    c.wrap == wrap &&
                    (!wrap || (c.width == width && c.font == st->font && c.designWidths == st->look.designWidths &&
                               c.hangingSpaces == st->look.hangingSpaces && c.tabs == st->look.tabs &&
                               c.tabInterval == st->look.tabInterval));
  if (!same) {
    c.lines = BuildLines(st, wrap, width);
    c.valid = true;
    c.textVersion = st->textVersion;
    c.textSize = st->text.size();
    c.multi = true;
    c.wrap = wrap;
    c.width = width;
    c.font = st->font;
    c.designWidths = st->look.designWidths;
    c.hangingSpaces = st->look.hangingSpaces;
    c.tabs = st->look.tabs;
    c.tabInterval = st->look.tabInterval;
  }
  return c.lines;
}

int LineEnd(const EditState*, const LineTable& lines, int line) { return lines.ends[static_cast<std::size_t>(line)]; }

int LineOf(const LineTable& starts, int index) {
  auto it = std::upper_bound(starts.begin(), starts.end(), index);
  return static_cast<int>(it - starts.begin()) - 1;
}

// What is shown for the text (a password field shows its mask character).
std::string Shown(HWND hwnd, const EditState* st) {
  if (Password(hwnd)) return std::string(st->text.size(), st->passwordChar);
  return st->text;
}

RECT FormatRect(HWND hwnd) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  int border = (Style(hwnd) & WS_BORDER) ? 1 : 0;
  if (const EditState* st = StateOf<EditState>(hwnd)) rc.left += st->look.leftMargin;
  rc.left += border + kMargin;
  rc.right -= border + kMargin;
  rc.top += border + 1;
  rc.bottom -= border + 1;
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  return rc;
}

// x of index within its line, relative to the line's start, in pixels.
int XOf(const EditState* st, const Measure& m, const std::string& shown, int lineStart, int index) {
  if (!Tabbed(st)) return m.Width(shown.data() + lineStart, index - lineStart);
  int x = 0;
  for (int i = lineStart; i < index; ++i) x += CharAdvance(st, m, shown[static_cast<std::size_t>(i)], x);
  return x;
}

// Horizontal shift of a line for ES_CENTER/ES_RIGHT when it fits.
int AlignShift(HWND hwnd, int lineWidth, int formatWidth) {
  DWORD a = Style(hwnd) & (ES_CENTER | ES_RIGHT);
  if (lineWidth >= formatWidth) return 0;
  if (a == ES_CENTER) return (formatWidth - lineWidth) / 2;
  if (a == ES_RIGHT) return formatWidth - lineWidth;
  return 0;
}

void ScrollToCaret(HWND hwnd, EditState* st) {
  Measure m(st->font, st->look.designWidths);
  RECT fr = FormatRect(hwnd);
  int width = fr.right - fr.left;
  std::string shown = Shown(hwnd, st);
  LineTable starts = LineStarts(hwnd, st);
  int line = LineOf(starts, st->caret);
  int x = XOf(st, m, shown, starts[static_cast<std::size_t>(line)], st->caret);
  if (x < st->xOffset) st->xOffset = std::max(0, x - width / 3);
  if (x >= st->xOffset + width) st->xOffset = x - width + std::max(1, width / 3);
  if (st->xOffset < 0) st->xOffset = 0;
  if (Multi(hwnd)) {
    int visible = std::max(1, (fr.bottom - fr.top) / std::max(1, m.Height()));
    if (line < st->firstLine) st->firstLine = line;
    if (line >= st->firstLine + visible) st->firstLine = line - visible + 1;
  }
}

void Redraw(HWND hwnd) {
  const EditState* st = StateOf<EditState>(hwnd);
  if (!st || !st->noRedraw) InvalidateRect(hwnd, nullptr, FALSE);
}

void Changed(HWND hwnd) {
  const EditState* st = StateOf<EditState>(hwnd);
  if (!st || st->look.notifyUpdate) Notify(hwnd, EN_UPDATE);
  if (!st || st->look.notifyChange) Notify(hwnd, EN_CHANGE);
}

std::string CaseFolded(HWND hwnd, std::string s) {
  DWORD style = Style(hwnd);
  for (char& c : s) {
    if ((style & ES_UPPERCASE) && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if ((style & ES_LOWERCASE) && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// Text coming in from outside: a single-line field takes the first line;
// a multi-line one gets "\r\n" line ends.
std::string Normalized(HWND hwnd, const std::string& in, bool cutAtLineEnd) {
  std::string out;
  if (!Multi(hwnd)) {
    if (!cutAtLineEnd) return in;
    std::size_t end = in.find_first_of("\r\n");
    return end == std::string::npos ? in : in.substr(0, end);
  }
  for (std::size_t i = 0; i < in.size(); ++i) {
    char c = in[i];
    if (c == '\n' && (i == 0 || in[i - 1] != '\r')) {
      out += "\r\n";
    } else if (c == '\r' && (i + 1 >= in.size() || in[i + 1] != '\n')) {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

void SaveUndo(EditState* st) {
  st->undoModified = st->modified;
  st->undoText = st->text;
  st->undoAnchor = st->anchor;
  st->undoCaret = st->caret;
  st->canUndo = true;
}

// Replaces [from, to) with ins. user: typed or pasted (the field's width
// limit without ES_AUTOHSCROLL applies). Answers whether anything changed.
bool Replace(HWND hwnd, EditState* st, int from, int to, std::string ins, bool user, bool undoable,
             bool typed = false) {
  ins = CaseFolded(hwnd, ins);
  std::size_t keep = st->text.size() - static_cast<std::size_t>(to - from);
  bool full = false;
  if (keep + ins.size() > st->limit) {
    std::size_t room = st->limit > keep ? st->limit - keep : 0;
    ins.resize(room);
    // Never leave half of a line break behind.
    if (!ins.empty() && ins.back() == '\r') ins.pop_back();
    full = true;
  }
  if (user && !Multi(hwnd) && !(Style(hwnd) & ES_AUTOHSCROLL)) {
    Measure m(st->font, st->look.designWidths);
    RECT fr = FormatRect(hwnd);
    std::string rest = st->text.substr(0, static_cast<std::size_t>(from)) + st->text.substr(static_cast<std::size_t>(to));
    int width = fr.right - fr.left;
    while (!ins.empty()) {
      std::string t = rest;
      t.insert(static_cast<std::size_t>(from), ins);
      int w = Password(hwnd) ? m.CharWidth(static_cast<unsigned char>(st->passwordChar)) * static_cast<int>(t.size())
                             : m.Width(t);
      if (w <= width) break;
      ins.pop_back();
      full = true;
    }
  }
  if (user && Multi(hwnd) && !(Style(hwnd) & ES_AUTOVSCROLL) && ins.find('\n') != std::string::npos) {
    // Without ES_AUTOVSCROLL the field takes no more lines than it shows.
    Measure m(st->font, st->look.designWidths);
    RECT fr = FormatRect(hwnd);
    int visible = std::max(1, (fr.bottom - fr.top) / std::max(1, m.Height()));
    auto lines = [](const std::string& t) { return 1 + static_cast<int>(std::count(t.begin(), t.end(), '\n')); };
    int kept = lines(st->text.substr(0, static_cast<std::size_t>(from))) +
               lines(st->text.substr(static_cast<std::size_t>(to))) - 1;
    while (!ins.empty() && kept + lines(ins) - 1 > visible) {
      std::size_t cut = ins.rfind("\r\n");
      ins.resize(cut == std::string::npos ? 0 : cut);
      full = true;
    }
  }
  if (full) Notify(hwnd, EN_MAXTEXT);
  if (ins.empty() && from == to) return false;
  bool joins = typed && st->typing && st->canUndo && from == to && from == st->caret;
  if (undoable && !joins) SaveUndo(st);
  st->text.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from), ins);
  ++st->textVersion;
  st->anchor = st->caret = from + static_cast<int>(ins.size());
  st->typing = typed;
  // Marked before the notices go out, so that their receiver sees it.
  st->modified = true;
  ScrollToCaret(hwnd, st);
  Redraw(hwnd);
  Changed(hwnd);
  return true;
}

void SetSel(HWND hwnd, EditState* st, int start, int end) {
  int len = Len(st);
  if (start == -1) {
    st->anchor = st->caret;  // just drops the selection
  } else {
    if (start < 0) start = 0;
    if (end < 0) end = len;
    st->anchor = std::min(start, len);
    st->caret = std::min(end, len);
  }
  st->typing = false;
  ScrollToCaret(hwnd, st);
  Redraw(hwnd);
}

bool CopyToClipboard(HWND hwnd, EditState* st) {
  if (Password(hwnd) || SelMin(st) == SelMax(st)) return false;
  std::string s = st->text.substr(static_cast<std::size_t>(SelMin(st)), static_cast<std::size_t>(SelMax(st) - SelMin(st)));
  if (!OpenClipboard(hwnd)) return false;
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, s.size() + 1);
  if (block) {
    char* p = static_cast<char*>(GlobalLock(block));
    if (p) {
      std::memcpy(p, s.c_str(), s.size() + 1);
      GlobalUnlock(block);
      SetClipboardData(CF_TEXT, block);
    } else {
      GlobalFree(block);
    }
  }
  CloseClipboard();
  return true;
}

void Paste(HWND hwnd, EditState* st) {
  if (ReadOnly(hwnd)) return;
  if (!OpenClipboard(hwnd)) return;
  std::string s;
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(GlobalLock(h))) {
      std::size_t n = strnlen(p, GlobalSize(h));
      s.assign(p, n);
      GlobalUnlock(h);
    }
  }
  CloseClipboard();
  if (s.empty()) return;
  Replace(hwnd, st, SelMin(st), SelMax(st), Normalized(hwnd, s, true), true, true);
}

void Undo(HWND hwnd, EditState* st) {
  if (!st->canUndo) return;
  std::swap(st->text, st->undoText);
  ++st->textVersion;
  std::swap(st->anchor, st->undoAnchor);
  std::swap(st->caret, st->undoCaret);
  st->anchor = std::min(st->anchor, Len(st));
  st->caret = std::min(st->caret, Len(st));
  st->typing = false;
  if (st->look.undoRestoresModify) std::swap(st->modified, st->undoModified);
  else st->modified = true;
  ScrollToCaret(hwnd, st);
  Redraw(hwnd);
  Changed(hwnd);
}

// Deletes the selection, or the character before (back) or after the
// caret; a line break goes as a whole.
void DeleteChar(HWND hwnd, EditState* st, bool back) {
  if (ReadOnly(hwnd)) {
    MessageBeep(0);
    return;
  }
  if (SelMin(st) != SelMax(st)) {
    if (Replace(hwnd, st, SelMin(st), SelMax(st), "", true, true)) st->modified = true;
    return;
  }
  int from = st->caret, to = st->caret;
  const std::string& t = st->text;
  if (back) {
    if (from == 0) return;
    from -= (from >= 2 && t[static_cast<std::size_t>(from) - 2] == '\r' && t[static_cast<std::size_t>(from) - 1] == '\n') ? 2 : 1;
  } else {
    if (to >= Len(st)) return;
    to += (t[static_cast<std::size_t>(to)] == '\r' && to + 1 < Len(st) && t[static_cast<std::size_t>(to) + 1] == '\n') ? 2 : 1;
  }
  if (Replace(hwnd, st, from, to, "", true, true)) st->modified = true;
}

bool IsWordChar(char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; }

int WordLeft(const EditState* st, int i) {
  while (i > 0 && !IsWordChar(st->text[static_cast<std::size_t>(i) - 1])) --i;
  while (i > 0 && IsWordChar(st->text[static_cast<std::size_t>(i) - 1])) --i;
  return i;
}

int WordRight(const EditState* st, int i) {
  int n = Len(st);
  while (i < n && IsWordChar(st->text[static_cast<std::size_t>(i)])) ++i;
  while (i < n && !IsWordChar(st->text[static_cast<std::size_t>(i)])) ++i;
  return i;
}

// The character index nearest to a client point.
int IndexFromPoint(HWND hwnd, EditState* st, POINT pt) {
  Measure m(st->font, st->look.designWidths);
  RECT fr = FormatRect(hwnd);
  LineTable starts = LineStarts(hwnd, st);
  int line = 0;
  if (Multi(hwnd)) {
    int h = std::max(1, m.Height());
    int dy = pt.y - fr.top;
    line = st->firstLine + (dy < 0 ? -1 : dy / h);
    line = std::clamp(line, 0, static_cast<int>(starts.size()) - 1);
  }
  std::string shown = Shown(hwnd, st);
  int s = starts[static_cast<std::size_t>(line)];
  int e = LineEnd(st, starts, line);
  int lineWidth = XOf(st, m, shown, s, e);
  int x = pt.x - fr.left + st->xOffset - AlignShift(hwnd, lineWidth, fr.right - fr.left);
  int acc = 0;
  for (int i = s; i < e; ++i) {
    int w = CharAdvance(st, m, shown[static_cast<std::size_t>(i)], acc);
    if (x < acc + (w + 1) / 2) return i;
    acc += w;
  }
  return e;
}

// Whether a press at pt follows the last double click closely enough, in
// time and place, to be its third click (the limits a double click has).
bool IsThirdClick(const EditState* st, POINT pt) {
  return st->doubleClicked && GetMessageTime() - st->doubleClickTime <= GetDoubleClickTime() &&
         std::abs(pt.x - st->doubleClickAt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
         std::abs(pt.y - st->doubleClickAt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
}

void MoveCaret(HWND hwnd, EditState* st, int to, bool extend) {
  st->caret = std::clamp(to, 0, Len(st));
  if (!extend) st->anchor = st->caret;
  st->typing = false;
  ScrollToCaret(hwnd, st);
  Redraw(hwnd);
}

void KeyDownEdit(HWND hwnd, EditState* st, WPARAM vk) {
  bool shift = KeyDown(VK_SHIFT);
  bool ctrl = KeyDown(VK_CONTROL);
  LineTable starts = LineStarts(hwnd, st);
  int line = LineOf(starts, st->caret);
  int lineStart = starts[static_cast<std::size_t>(line)];
  int lineEnd = LineEnd(st, starts, line);
  bool hasSel = SelMin(st) != SelMax(st);
  switch (vk) {
    case VK_LEFT:
      if (!shift && hasSel && !ctrl) return MoveCaret(hwnd, st, SelMin(st), false);
      if (ctrl) return MoveCaret(hwnd, st, WordLeft(st, st->caret), shift);
      if (st->caret == lineStart && line > 0 && starts.HardBreakAfter(line - 1)) return MoveCaret(hwnd, st, st->caret - 2, shift);
      return MoveCaret(hwnd, st, st->caret - 1, shift);
    case VK_RIGHT:
      if (!shift && hasSel && !ctrl) return MoveCaret(hwnd, st, SelMax(st), false);
      if (ctrl) return MoveCaret(hwnd, st, WordRight(st, st->caret), shift);
      if (st->caret == lineEnd && starts.HardBreakAfter(line)) return MoveCaret(hwnd, st, st->caret + 2, shift);
      return MoveCaret(hwnd, st, st->caret + 1, shift);
    case VK_HOME:
      return MoveCaret(hwnd, st, ctrl ? 0 : lineStart, shift);
    case VK_END:
      return MoveCaret(hwnd, st, ctrl ? Len(st) : lineEnd, shift);
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
      if (!Multi(hwnd)) return;
      Measure m(st->font, st->look.designWidths);
      RECT fr = FormatRect(hwnd);
      int page = std::max(1, (fr.bottom - fr.top) / std::max(1, m.Height()));
      int step = (vk == VK_UP || vk == VK_DOWN) ? 1 : page;
      int target = (vk == VK_UP || vk == VK_PRIOR) ? line - step : line + step;
      target = std::clamp(target, 0, static_cast<int>(starts.size()) - 1);
      if (target == line) return MoveCaret(hwnd, st, st->caret, shift);
      // Keep the column in pixels, as the eye follows it.
      std::string shown = Shown(hwnd, st);
      int x = XOf(st, m, shown, lineStart, st->caret);
      int s = starts[static_cast<std::size_t>(target)];
      int e = LineEnd(st, starts, target);
      int i = s, acc = 0;
      while (i < e) {
        int w = CharAdvance(st, m, shown[static_cast<std::size_t>(i)], acc);
        if (x < acc + (w + 1) / 2) break;
        acc += w;
        ++i;
      }
      return MoveCaret(hwnd, st, i, shift);
    }
    case VK_DELETE:
      if (shift) {
        SendMessage(hwnd, WM_CUT, 0, 0);
        return;
      }
      DeleteChar(hwnd, st, false);
      return;
    case VK_INSERT:
      if (ctrl) SendMessage(hwnd, WM_COPY, 0, 0);
      else if (shift) SendMessage(hwnd, WM_PASTE, 0, 0);
      return;
  }
}

void CharEdit(HWND hwnd, EditState* st, unsigned char ch) {
  switch (ch) {
    case 0x01: SetSel(hwnd, st, 0, -1); return;            // Ctrl+A
    case 0x03: SendMessage(hwnd, WM_COPY, 0, 0); return;   // Ctrl+C
    case 0x16: SendMessage(hwnd, WM_PASTE, 0, 0); return;  // Ctrl+V
    case 0x18: SendMessage(hwnd, WM_CUT, 0, 0); return;    // Ctrl+X
    case 0x1A: SendMessage(hwnd, WM_UNDO, 0, 0); return;   // Ctrl+Z
    case 0x08: DeleteChar(hwnd, st, true); return;
  }
  std::string ins;
  if (ch == '\r') {
    if (!Multi(hwnd)) return;
    ins = "\r\n";
  } else if (ch == '\t') {
    if (!Multi(hwnd)) return;
    ins = "\t";
  } else if (ch < 0x20) {
    return;
  } else {
    ins = std::string(1, static_cast<char>(ch));
  }
  if (ReadOnly(hwnd)) {
    MessageBeep(0);
    return;
  }
  if ((Style(hwnd) & ES_NUMBER) && !(ch >= '0' && ch <= '9')) {
    MessageBeep(0);
    return;
  }
  if (Replace(hwnd, st, SelMin(st), SelMax(st), ins, true, true, true)) st->modified = true;
}

// Draws n characters from x: with design widths each character goes where
// the layout put it, whatever the drawn glyphs' own advances are.
void DrawPiece(HDC hdc, const EditState* st, const Measure& m, int x, int y, const char* p, int n) {
  if (!st->look.designWidths) {
    TextOut(hdc, x, y, p, n);
    return;
  }
  std::vector<int> dx(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) dx[static_cast<std::size_t>(i)] = m.CharWidth(static_cast<unsigned char>(p[i]));
  ExtTextOut(hdc, x, y, 0, nullptr, p, static_cast<UINT>(n), dx.data());
}

void PaintEdit(HWND hwnd, EditState* st, HDC hdc) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  bool enabled = IsWindowEnabled(hwnd) != FALSE;
  bool ro = ReadOnly(hwnd);
  HGDIOBJ oldFont = SelectObject(hdc, FontOrDefault(st->font));
  HBRUSH bk = (ro || !enabled) ? CtlColor(hwnd, hdc, WM_CTLCOLORSTATIC, COLOR_WINDOWTEXT, COLOR_BTNFACE)
                               : CtlColor(hwnd, hdc, WM_CTLCOLOREDIT, COLOR_WINDOWTEXT, COLOR_WINDOW);
  if (!enabled) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  else if (st->look.text != CLR_DEFAULT) SetTextColor(hdc, st->look.text);
  COLORREF textColor = GetTextColor(hdc);
  if (st->look.back != CLR_DEFAULT) {
    HBRUSH own = CreateSolidBrush(st->look.back);
    FillRect(hdc, &rc, own);
    DeleteObject(own);
  } else {
    FillRect(hdc, &rc, bk);
  }
  if (Style(hwnd) & WS_BORDER) FrameSys(hdc, rc, COLOR_WINDOWFRAME);

  Measure m(st->font, st->look.designWidths);
  RECT fr = FormatRect(hwnd);
  int saved = SaveDC(hdc);
  IntersectClipRect(hdc, fr.left, fr.top, fr.right, fr.bottom);
  SetBkMode(hdc, TRANSPARENT);
  std::string shown = Shown(hwnd, st);
  LineTable starts = LineStarts(hwnd, st);
  int h = std::max(1, m.Height());
  bool showSel = st->focus || (Style(hwnd) & ES_NOHIDESEL);
  int s0 = SelMin(st), s1 = SelMax(st);
  int first = Multi(hwnd) ? st->firstLine : 0;
  for (int line = first; line < static_cast<int>(starts.size()); ++line) {
    int y = fr.top + (line - first) * h;
    if (y >= fr.bottom) break;
    int s = starts[static_cast<std::size_t>(line)];
    int e = LineEnd(st, starts, line);
    int x0 = fr.left - st->xOffset + AlignShift(hwnd, XOf(st, m, shown, s, e), fr.right - fr.left);
    // Three runs: before, inside and after the selection.
    int cuts[4] = {s, std::clamp(s0, s, e), std::clamp(s1, s, e), e};
    if (!showSel) cuts[1] = cuts[2] = e;
    for (int r = 0; r < 3; ++r) {
      int a = cuts[r], b = cuts[r + 1];
      if (b <= a) continue;
      int x = x0 + XOf(st, m, shown, s, a);
      const char* p = shown.data() + a;
      if (r == 1) {
        RECT sel{x, y, x0 + XOf(st, m, shown, s, b), y + h};
        FillSys(hdc, sel, COLOR_HIGHLIGHT);
        SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      } else {
        SetTextColor(hdc, textColor);
      }
      if (!Tabbed(st)) {
        DrawPiece(hdc, st, m, x, y, p, b - a);
        continue;
      }
      // Piece by piece between tabs, each at its own place.
      for (int k = a; k < b;) {
        int e2 = k;
        while (e2 < b && shown[static_cast<std::size_t>(e2)] != '\t') ++e2;
        if (e2 > k) DrawPiece(hdc, st, m, x0 + XOf(st, m, shown, s, k), y, shown.data() + k, e2 - k);
        k = e2 + 1;
      }
    }
    // A selected line break shows as a small highlighted block.
    if (showSel && starts.HardBreakAfter(line) && s0 <= e && s1 > e) {
      int x = x0 + XOf(st, m, shown, s, e);
      RECT sel{x, y, x + std::max(2, m.AveWidth() / 2), y + h};
      FillSys(hdc, sel, COLOR_HIGHLIGHT);
    }
  }
  if (st->focus) {
    int line = LineOf(starts, st->caret);
    if (line >= first) {
      int s = starts[static_cast<std::size_t>(line)];
      int e = LineEnd(st, starts, line);
      int x = fr.left - st->xOffset + AlignShift(hwnd, XOf(st, m, shown, s, e), fr.right - fr.left) + XOf(st, m, shown, s, st->caret);
      int y = fr.top + (line - first) * h;
      RECT caret{x, y, x + 1, y + h};
      FillSys(hdc, caret, COLOR_WINDOWTEXT);
    }
  }
  RestoreDC(hdc, saved);
  SelectObject(hdc, oldFont);
}

// Client position of the top-left of character index.
POINT PosOf(HWND hwnd, EditState* st, int index) {
  Measure m(st->font, st->look.designWidths);
  RECT fr = FormatRect(hwnd);
  std::string shown = Shown(hwnd, st);
  LineTable lines = LineStarts(hwnd, st);
  int line = LineOf(lines, index);
  int s = lines[static_cast<std::size_t>(line)];
  int e = LineEnd(st, lines, line);
  int first = Multi(hwnd) ? st->firstLine : 0;
  int x = fr.left - st->xOffset + AlignShift(hwnd, XOf(st, m, shown, s, e), fr.right - fr.left) +
          XOf(st, m, shown, s, std::min(index, e));
  return POINT{x, fr.top + (line - first) * std::max(1, m.Height())};
}

// Scrolls a multi-line field by lines (EM_SCROLL, EM_LINESCROLL); answers
// how many lines it moved.
int ScrollLines(HWND hwnd, EditState* st, int delta) {
  int count = static_cast<int>(LineStarts(hwnd, st).size());
  int before = st->firstLine;
  st->firstLine = std::clamp(st->firstLine + delta, 0, std::max(0, count - 1));
  Redraw(hwnd);
  return st->firstLine - before;
}

// The edit field of a combo box.
bool InCombo(HWND hwnd) {
  if (GetDlgCtrlID(hwnd) != kComboEditId) return false;
  char cls[16] = "";
  GetClassName(GetParent(hwnd), cls, sizeof cls);
  std::string c = cls;
  for (char& ch : c) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
  return c == "combobox";
}

LRESULT GetSel(EditState* st, WPARAM wParam, LPARAM lParam) {
  DWORD a = static_cast<DWORD>(SelMin(st)), b = static_cast<DWORD>(SelMax(st));
  if (wParam) *reinterpret_cast<DWORD*>(wParam) = a;
  if (lParam) *reinterpret_cast<DWORD*>(lParam) = b;
  return static_cast<LRESULT>(std::min<DWORD>(a, 0xFFFF) | (std::min<DWORD>(b, 0xFFFF) << 16));
}

}  // namespace

void SetEditLook(HWND edit, const EditLook& look) {
  if (EditState* st = StateOf<EditState>(edit)) {
    st->look = look;
    ScrollToCaret(edit, st);
    Redraw(edit);
  }
}

EditLook GetEditLook(HWND edit) {
  const EditState* st = StateOf<EditState>(edit);
  return st ? st->look : EditLook{};
}

std::string EditTextRange(HWND edit, int from, int to) {
  EditState* st = StateOf<EditState>(edit);
  if (!st) return {};
  from = std::clamp(from, 0, Len(st));
  to = std::clamp(to, from, Len(st));
  return st->text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
}

bool EditPosFromChar(HWND edit, int index, POINT* pt) {
  EditState* st = StateOf<EditState>(edit);
  if (!st || !pt || index < 0 || index > Len(st)) return false;
  *pt = PosOf(edit, st, index);
  return true;
}

int EditCharFromPos(HWND edit, POINT pt) {
  EditState* st = StateOf<EditState>(edit);
  return st ? IndexFromPoint(edit, st, pt) : -1;
}

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  EditState* st = StateOf<EditState>(hwnd);
  switch (msg) {
    case WM_NCCREATE: {
      auto* s = new EditState;
      SetState(hwnd, s);
      const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      if (cs && cs->lpszName) s->text = Normalized(hwnd, CaseFolded(hwnd, cs->lpszName), false);
      return TRUE;
    }
    case WM_NCDESTROY:
      delete st;
      SetState<EditState>(hwnd, nullptr);
      return 0;
  }
  if (!st) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC hdc = BeginPaint(hwnd, &ps);
      if (hdc) PaintEdit(hwnd, st, hdc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SETTEXT: {
      const char* t = reinterpret_cast<const char*>(lParam);
      st->text = Normalized(hwnd, CaseFolded(hwnd, t ? t : ""), false);
      ++st->textVersion;
      st->anchor = st->caret = 0;
      st->xOffset = 0;
      st->firstLine = 0;
      st->modified = false;
      st->canUndo = false;
      st->typing = false;
      Redraw(hwnd);
      Changed(hwnd);
      return TRUE;
    }
    case WM_GETTEXT: {
      char* buf = reinterpret_cast<char*>(lParam);
      if (!buf || wParam == 0) return 0;
      std::size_t n = std::min(st->text.size(), static_cast<std::size_t>(wParam) - 1);
      std::memcpy(buf, st->text.data(), n);
      buf[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return Len(st);
    case WM_SETFONT:
      st->font = reinterpret_cast<HFONT>(wParam);
      st->lineCache.valid = false;  // a new font may come in an old one's handle
      ScrollToCaret(hwnd, st);
      if (lParam) Redraw(hwnd);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(st->font);
    case WM_ENABLE:
      Redraw(hwnd);
      return 0;
    case WM_SIZE:
      ScrollToCaret(hwnd, st);
      return 0;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      if (Multi(hwnd)) {
        code |= DLGC_WANTALLKEYS;
        // In a dialog, Escape and Tab stay with the dialog, and so does
        // Enter unless the field wants returns (ES_WANTRETURN).
        if (const MSG* m = reinterpret_cast<const MSG*>(lParam)) {
          if ((m->message == WM_KEYDOWN || m->message == WM_CHAR) &&
              (m->wParam == VK_ESCAPE || m->wParam == VK_TAB ||
               (m->wParam == VK_RETURN && !(Style(hwnd) & ES_WANTRETURN))))
            code &= ~DLGC_WANTALLKEYS;
        }
      }
      return code;
    }
    case WM_SETFOCUS:
      st->focus = true;
      ForgetKeys();
      Redraw(hwnd);
      Notify(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      st->focus = false;
      if (st->tracking) {
        st->tracking = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      Redraw(hwnd);
      Notify(hwnd, EN_KILLFOCUS);
      return 0;
    case EM_GETSEL:
      return GetSel(st, wParam, lParam);
    case EM_SETSEL:
      SetSel(hwnd, st, static_cast<int>(wParam), static_cast<int>(lParam));
      return 0;
    case EM_REPLACESEL: {
      const char* t = reinterpret_cast<const char*>(lParam);
      std::string ins = Normalized(hwnd, t ? t : "", false);
      if (Replace(hwnd, st, SelMin(st), SelMax(st), ins, false, wParam != 0)) st->modified = true;
      return 0;
    }
    case EM_LIMITTEXT: {
      std::size_t n = static_cast<std::size_t>(static_cast<DWORD>(wParam));
      st->limit = n ? n : (Multi(hwnd) ? 0xFFFFFFFFu : 0x7FFFFFFEu);
      return 0;
    }
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(st->limit);
    case EM_GETLINECOUNT:
      return static_cast<LRESULT>(LineStarts(hwnd, st).size());
    case EM_LINEINDEX: {
      LineTable starts = LineStarts(hwnd, st);
      int line = static_cast<int>(wParam);
      if (line == -1) line = LineOf(starts, st->caret);
      if (line < 0 || line >= static_cast<int>(starts.size())) return -1;
      return starts[static_cast<std::size_t>(line)];
    }
    case EM_LINEFROMCHAR: {
      LineTable starts = LineStarts(hwnd, st);
      int i = static_cast<int>(wParam);
      if (i == -1) i = SelMin(st);
      return LineOf(starts, std::clamp(i, 0, Len(st)));
    }
    case EM_LINELENGTH: {
      LineTable starts = LineStarts(hwnd, st);
      int i = static_cast<int>(wParam);
      if (i == -1) {
        // The characters of the selected lines that are not selected.
        int l0 = LineOf(starts, SelMin(st)), l1 = LineOf(starts, SelMax(st));
        return (SelMin(st) - starts[static_cast<std::size_t>(l0)]) + (LineEnd(st, starts, l1) - SelMax(st));
      }
      int line = LineOf(starts, std::clamp(i, 0, Len(st)));
      return LineEnd(st, starts, line) - starts[static_cast<std::size_t>(line)];
    }
    case EM_GETLINE: {
      char* buf = reinterpret_cast<char*>(lParam);
      if (!buf) return 0;
      WORD room;
      std::memcpy(&room, buf, sizeof room);
      LineTable starts = LineStarts(hwnd, st);
      int line = Multi(hwnd) ? static_cast<int>(wParam) : 0;
      if (line < 0 || line >= static_cast<int>(starts.size())) return 0;
      int s = starts[static_cast<std::size_t>(line)];
      int n = std::min<int>(LineEnd(st, starts, line) - s, room);
      std::memcpy(buf, st->text.data() + s, static_cast<std::size_t>(n));
      return n;
    }
    case EM_CANUNDO:
      return st->canUndo ? TRUE : FALSE;
    case EM_UNDO:
    case WM_UNDO:
      if (!st->canUndo) return FALSE;
      Undo(hwnd, st);
      return TRUE;
    case EM_EMPTYUNDOBUFFER:
      st->canUndo = false;
      st->typing = false;
      st->undoText.clear();
      return 0;
    case EM_GETMODIFY:
      return st->modified ? TRUE : FALSE;
    case EM_SETMODIFY:
      st->modified = wParam != 0;
      // Marked clean (saved): the text before the last change differs from it now.
      if (!st->modified && st->canUndo) st->undoModified = true;
      return 0;
    case WM_SETREDRAW:
      st->noRedraw = wParam == 0;
      if (wParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case EM_POSFROMCHAR: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i > Len(st)) return -1;
      POINT p = PosOf(hwnd, st, i);
      return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
    }
    case EM_CHARFROMPOS: {
      POINT pt{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))),
               static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)))};
      int i = IndexFromPoint(hwnd, st, pt);
      int line = LineOf(LineStarts(hwnd, st), i);
      return MAKELPARAM(static_cast<WORD>(i), static_cast<WORD>(line));
    }
    case EM_SCROLL: {
      if (!Multi(hwnd)) return FALSE;
      Measure m(st->font, st->look.designWidths);
      RECT fr = FormatRect(hwnd);
      int page = std::max(1, (fr.bottom - fr.top) / std::max(1, m.Height()));
      int delta = 0;
      switch (wParam) {
        case SB_LINEUP: delta = -1; break;
        case SB_LINEDOWN: delta = 1; break;
        case SB_PAGEUP: delta = -page; break;
        case SB_PAGEDOWN: delta = page; break;
        default: return FALSE;
      }
      int moved = ScrollLines(hwnd, st, delta);
      return MAKELPARAM(static_cast<WORD>(static_cast<short>(moved)), TRUE);
    }
    case EM_LINESCROLL:
      if (!Multi(hwnd)) return FALSE;
      st->xOffset = std::max(0, st->xOffset + static_cast<int>(wParam) * Measure(st->font, st->look.designWidths).AveWidth());
      ScrollLines(hwnd, st, static_cast<int>(lParam));
      return TRUE;
    case EM_SCROLLCARET:
      ScrollToCaret(hwnd, st);
      Redraw(hwnd);
      return TRUE;
    case EM_GETFIRSTVISIBLELINE:
      if (Multi(hwnd)) return st->firstLine;
      {
        Measure m(st->font, st->look.designWidths);
        std::string shown = Shown(hwnd, st);
        int acc = 0;
        for (int i = 0; i < Len(st); ++i) {
          if (acc >= st->xOffset) return i;
          acc += m.CharWidth(static_cast<unsigned char>(shown[static_cast<std::size_t>(i)]));
        }
        return Len(st);
      }
    case EM_SETREADONLY: {
      LONG style = GetWindowLong(hwnd, GWL_STYLE);
      SetWindowLong(hwnd, GWL_STYLE, wParam ? (style | static_cast<LONG>(ES_READONLY)) : (style & ~static_cast<LONG>(ES_READONLY)));
      Redraw(hwnd);
      return TRUE;
    }
    case EM_SETPASSWORDCHAR: {
      LONG style = GetWindowLong(hwnd, GWL_STYLE);
      if (wParam) {
        st->passwordChar = static_cast<char>(wParam);
        style |= static_cast<LONG>(ES_PASSWORD);
      } else {
        style &= ~static_cast<LONG>(ES_PASSWORD);
      }
      SetWindowLong(hwnd, GWL_STYLE, style);
      Redraw(hwnd);
      return 0;
    }
    case EM_GETPASSWORDCHAR:
      return Password(hwnd) ? static_cast<unsigned char>(st->passwordChar) : 0;
    case EM_GETRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = FormatRect(hwnd);
      return 0;
    case WM_COPY:
      CopyToClipboard(hwnd, st);
      return 0;
    case WM_CUT:
      if (ReadOnly(hwnd) || Password(hwnd)) return 0;
      if (CopyToClipboard(hwnd, st))
        if (Replace(hwnd, st, SelMin(st), SelMax(st), "", true, true)) st->modified = true;
      return 0;
    case WM_CLEAR:
      if (ReadOnly(hwnd) || SelMin(st) == SelMax(st)) return 0;
      if (Replace(hwnd, st, SelMin(st), SelMax(st), "", true, true)) st->modified = true;
      return 0;
    case WM_PASTE:
      Paste(hwnd, st);
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      TrackKey(msg, wParam);
      if (InCombo(hwnd) && (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_PRIOR || wParam == VK_NEXT ||
                            wParam == VK_F1 + 3 || wParam == VK_RETURN || wParam == VK_ESCAPE || msg == WM_SYSKEYDOWN)) {
        // The combo box this field belongs to moves through its list.
        SendMessage(GetParent(hwnd), msg, wParam, lParam);
        return 0;
      }
      if (msg == WM_KEYDOWN) KeyDownEdit(hwnd, st, wParam);
      return 0;
    case WM_SYSKEYUP:
    case WM_KEYUP:
      TrackKey(msg, wParam);
      return 0;
    case WM_CHAR:
      CharEdit(hwnd, st, static_cast<unsigned char>(wParam));
      return 0;
    case WM_LBUTTONDOWN: {
      if (GetFocus() != hwnd) SetFocus(hwnd);
      POINT pt{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))),
               static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)))};
      if (IsThirdClick(st, pt)) {
        // A third press right after a double click selects the whole line.
        st->doubleClicked = false;
        LineTable lines = LineStarts(hwnd, st);
        int line = LineOf(lines, IndexFromPoint(hwnd, st, pt));
        SetSel(hwnd, st, lines[static_cast<std::size_t>(line)], LineEnd(st, lines, line));
        return 0;
      }
      st->doubleClicked = false;
      MoveCaret(hwnd, st, IndexFromPoint(hwnd, st, pt), (wParam & MK_SHIFT) != 0);
      st->tracking = true;
      SetCapture(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (st->tracking) {
        POINT pt{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))),
                 static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)))};
        MoveCaret(hwnd, st, IndexFromPoint(hwnd, st, pt), true);
      }
      return 0;
    case WM_LBUTTONUP:
      if (st->tracking) {
        st->tracking = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    case WM_LBUTTONDBLCLK: {
      // A double click selects the word under the pointer.
      POINT pt{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))),
               static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)))};
      if (GetFocus() != hwnd) SetFocus(hwnd);
      int i = IndexFromPoint(hwnd, st, pt);
      int a = i, b = i;
      while (a > 0 && IsWordChar(st->text[static_cast<std::size_t>(a) - 1])) --a;
      while (b < Len(st) && IsWordChar(st->text[static_cast<std::size_t>(b)])) ++b;
      SetSel(hwnd, st, a, b);
      st->doubleClicked = true;
      st->doubleClickTime = GetMessageTime();
      st->doubleClickAt = pt;
      return 0;
    }
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != hwnd) st->tracking = false;
      return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace kstv::controls
