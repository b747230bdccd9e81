// MSGAREA: the message area of the main window. Callers put labelled values
// on a 3-band by 24-row grid that counts rows like a 25-line text screen; the
// master copy holds what they set, the display copy what fits the window
// after the fitting steps; rows are drawn in the display colours of MAINWND.
// Also the start-up banner, the minimised window's state icon, the colour
// dialog and the status-line texts the analyses read back.
#include "simulator/program/message_area.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/resgdi.h"
#include "platform/window/window.h"
#include "simulator/program/run_record.h"
#include "simulator/program/main_window.h"
#include "simulator/program/run_loop.h"
#include "simulator/util/memory.h"

namespace {

// Rows 0..7 hold the banner in two halves and rows 8..23 hold three bands; row indices in this
// file are grid rows unless they come in together with a StatusRect.
constexpr int kRows = 24;
constexpr int kBands = 3;
constexpr int kTextSize = 81;   // 80 characters and the NUL
constexpr int kBannerRows = 8;  // rows 0..7: two halves instead of three bands
constexpr int kStatusLineCount = 5;

// One field of the master copy.
struct StatusField {
  // label and value point into MessageArea::texts, 81 bytes apart, and are not owned by the field.
  // The lengths exclude the NUL and decide what is measured and drawn.
  char* label = nullptr;
  char* value = nullptr;
  int labelLength = 0, valueLength = 0;
  // kUnmeasured until the row is fitted: a run sets some lines at every
  // time point, far more often than the window shows them.
  int labelWidth = 0, valueWidth = 0;
  int x = 0;
  // Set when the field is set or cleared, or when the layout is redone; reset once
  // RepaintStatusRow has handled the row. RepaintStatus(0) finds its work by this mark.
  uint32_t changed = 0;
  // 1 draws in the normal colour pair, 2 in the error pair; SetField turns other values into 1.
  int colour = 1;
};

// One field of the display copy: a window onto the master's texts.
struct FittedField {
  // The starts are offsets into the master's buffers, so fitting shortens a text without editing
  // it. They are meaningful only for the master text they were fitted from; FitRow resets them
  // each time.
  int labelStart = 0, labelLength = 0;
  int valueStart = 0, valueLength = 0;
  int labelWidth = 0, valueWidth = 0;
  int x = 0;
};

struct MessageArea {
  StatusField master[kBands][kRows];
  FittedField shown[kBands][kRows];
  // The master fields keep raw pointers into this vector, so resizing it after MsgAreaAlloc would
  // leave them dangling.
  std::vector<char> texts;  // 144 buffers of 81 characters
  bool allocated = false;
  int charWidth = 7;
  int lineHeight = 13;
  // Shared device context: nested users count up, the last one releases it.
  HDC dc = nullptr;
  int dcUsers = 0;
  // True while StatusPaint has lent its paint context: ReleaseSharedDc must not release that one.
  bool dcFromPaint = false;
  // Measuring without a window.
  HDC measureDc = nullptr;
  HFONT measureFont = nullptr;
  HGDIOBJ measureOldFont = nullptr;
  // State icon of the minimised window.
  bool blinkPending = false;
  // The icon drawn last, which event 130 of DrawStateIcon inverts.
  bool busyShown = false;
  // Texts of the status lines as last set (what the analyses read back).
  std::string statusLines[kStatusLineCount];
  // How many times each line was set (a writer that puts its text off can
  // tell whether anyone wrote the line since).
  unsigned statusWrites[kStatusLineCount] = {};
};

MessageArea gArea;

// The generator of the banner texts (16-bit linear congruential).
constexpr uint16_t kBannerMultiplier = 25173;
constexpr uint16_t kBannerAddend = 13849;

// Built-in banner lines, 40 characters each, scrambled from kBannerSeed:
// the program, what it is, its suite, its release date and number. The
// banner stays up after a run ends, so no line speaks of a run.
constexpr uint16_t kBannerTable[6][20] = {
    {0xA35C, 0xE125, 0x56E2, 0xC8A3, 0x6FB8, 0xF3B1, 0x1791, 0x29FE, 0x8B86, 0xD6B3,
     0x7D3B, 0xE969, 0x7251, 0xB5AD, 0x2416, 0xD2E7, 0xE04C, 0xFCD5, 0xE852, 0xF2D3},
    {0xD1A8, 0x5861, 0x06CE, 0xD64D, 0xD190, 0xB474, 0xC6CB, 0x45AF, 0xB744, 0x8580,
     0x7DDA, 0xD063, 0x9A6F, 0xB1D2, 0x4F0E, 0x8A57, 0x75E7, 0xC111, 0x083E, 0xE42F},
    {0x2D34, 0x55DD, 0x87FA, 0x459B, 0x2733, 0x8A3B, 0x724B, 0x319B, 0x3F5F, 0x5582,
     0x087E, 0x0287, 0x71DA, 0x7410, 0xD2AE, 0x5CA7, 0x8C24, 0xBB8D, 0xAB6A, 0xE9CB},
    {0xC200, 0xD599, 0xE966, 0xF677, 0xFA1C, 0x3B2A, 0x66F6, 0x9FA4, 0xAFB9, 0xE395,
     0x9271, 0x7CD6, 0xD214, 0x2E92, 0x282E, 0x31FB, 0x19F0, 0xE849, 0x7DD6, 0x1FA7},
    {0xDC0C, 0x1395, 0xF612, 0x0393, 0xE168, 0x5853, 0xACDA, 0x7D00, 0x6649, 0x193C,
     0x584A, 0x6A80, 0xE639, 0x980A, 0xFD5F, 0xACD7, 0x1CFC, 0x8345, 0x6B82, 0xE1C3},
    {0x4C8E, 0xDF23, 0x2947, 0x093D, 0xEF0C, 0x84AD, 0x8DBA, 0xAE5B, 0x25D0, 0x99A9,
     0x22B6, 0x9E07, 0x91EC, 0x36F5, 0x74F2, 0xE3F3, 0x2148, 0x0881, 0xA06E, 0xCC1F},
};

// The product is computed in int and stays below 2^31 even for state 65535; the cast keeps the low
// 16 bits. State 1 gives 25173 + 13849 = 39022. Encoding and decoding must step the state equally
// often to stay in phase.
uint16_t NextBannerValue(uint16_t* state) {
  *state = static_cast<uint16_t>(*state * kBannerMultiplier + kBannerAddend);
  return *state;
}

// Allocates on first use, so callers need no set-up call. After a failed allocation the flag stays
// false and the next call tries again.
bool EnsureAllocated() { return gArea.allocated || MsgAreaAlloc() == 0; }

// Goes by length, not by what is visible: a field full of blanks is not empty.
bool IsEmpty(const StatusField& f) { return f.labelLength == 0 && f.valueLength == 0; }

// --- measuring ---------------------------------------------------------------

HDC MeasureDc() {
  HFONT font = MessageFont();
  if (!gArea.measureDc) gArea.measureDc = CreateCompatibleDC(nullptr);
  // The font is selected again only when the handle from MessageFont() differs from the last one,
  // which keeps repeated measuring cheap.
  if (gArea.measureDc && gArea.measureFont != font) {
    HGDIOBJ old = SelectObject(gArea.measureDc, font);
    // Keeps the font the context was created with; later font changes do not overwrite it.
    if (!gArea.measureOldFont) gArea.measureOldFont = old;
    gArea.measureFont = font;
  }
  return gArea.measureDc;
}

int TextWidth(const char* text, int length) {
  if (!text || length <= 0) return 0;
  SIZE size{};
  HDC dc = MeasureDc();
  // Without a usable context the width is estimated from the average character: 10 characters at 7
  // pixels give 70.
  if (!dc || !GetTextExtentPoint32(dc, text, length, &size)) return length * gArea.charWidth;
  return size.cx;
}

// Zero cannot serve as the marker, because it is the true width of an empty text.
constexpr int kUnmeasured = -1;

// The widths of a master field, measured on first need after a change.
void MeasureMaster(StatusField& f) {
  if (f.labelWidth == kUnmeasured) f.labelWidth = TextWidth(f.label, f.labelLength);
  if (f.valueWidth == kUnmeasured) f.valueWidth = TextWidth(f.value, f.valueLength);
}

// --- the shared device context ----------------------------------------------

HDC AcquireDc() {
  // Every non-null result must be paired with one ReleaseSharedDc. A null result adds no user and
  // must not be released.
  HWND w = MainWindow();
  if (!w) return nullptr;
  if (gArea.dcUsers == 0 && !gArea.dc) {
    gArea.dc = GetDC(w);
    gArea.dcFromPaint = false;
  }
  if (gArea.dc) ++gArea.dcUsers;
  return gArea.dc;
}

void ReleaseSharedDc() {
  if (gArea.dcUsers <= 0) return;
  // Only a context obtained by GetDC is given back here. During StatusPaint the count starts at 1,
  // so balanced nested users never bring it to zero.
  if (--gArea.dcUsers == 0 && !gArea.dcFromPaint) {
    ReleaseDC(MainWindow(), gArea.dc);
    gArea.dc = nullptr;
  }
}

int ClientWidthNow() {
  RECT rc{};
  if (HWND w = MainWindow(); w && GetClientRect(w, &rc)) return rc.right - rc.left;
  // Size assumed without a window: with the initial metrics, 80 * 7 + 4 = 564 pixels wide, and in
  // ClientHeightNow 24 * 13 + 4 = 316 high.
  return 80 * gArea.charWidth + 4;
}

int ClientHeightNow() {
  RECT rc{};
  if (HWND w = MainWindow(); w && GetClientRect(w, &rc)) return rc.bottom - rc.top;
  return kRows * gArea.lineHeight + 4;
}

// Top of a grid row: the drawing origin is 23 lines and 2 pixels above the
// client bottom, row 0 at the origin, so rows 11..22 are the last 12 lines.
int RowTop(int row) { return StatusOrigin() + row * gArea.lineHeight; }

// --- grid indices ------------------------------------------------------------

// Grid row of a caller's row inside its rectangle; -1 outside the grid (as
// when a display level below 7 left the status rectangles at zero).
int GridRow(int row, const StatusRect& rect) {
  // A rectangle's bottom counts lines of the 25-line screen. With bottom 13, row 1 lands on 24 + 1
  // - 13 = grid row 12. An all-zero rectangle gives 24 or more for rows from 0 up, hence -1.
  long index = 24L + row - rect.bottom;
  return (index < 0 || index >= kRows) ? -1 : static_cast<int>(index);
}

int BandOf(int gridRow, char band, int leftColumn) {
  // In the banner rows the band letter is ignored; the rectangle's left column picks the half.
  if (gridRow < kBannerRows) return leftColumn > 26 ? 1 : 0;
  switch (band) {
    case 'L': case 'l': return 0;
    case 'C': case 'c': return 1;
    case 'R': case 'r': return 2;
    default: return -1;
  }
}

// The band that sits at the right edge: banner rows have just bands 0 and 1 in use.
int RightBand(int row) { return row < kBannerRows ? 1 : 2; }

bool RowChanged(int row) {
  for (int b = 0; b < kBands; ++b)
    if (gArea.master[b][row].changed) return true;
  return false;
}

// The repaint rule of a field that was just set or cleared.
void RepaintAfterSet(int row, bool wasEmpty) {
  // A field that was empty appears at once. One that already showed something waits, while the
  // display timer runs in a non-immediate mode, with its changed mark set until a later repaint
  // picks it up.
  if (wasEmpty || !DisplayTimerRunning() || DisplayRefreshMode() == kMenuRefreshImmediate)
    RepaintStatusRow(row);
}

void SetField(int row, int band, const char* label, const char* value, int width, int colour) {
  // row and band index the grid unchecked, so callers must have validated them, as ShowStatusField
  // does through GridRow and BandOf.
  if (!EnsureAllocated()) return;
  StatusField& f = gArea.master[band][row];
  // Must be read before the lengths below are overwritten, since the repaint decision depends on
  // the old content.
  const bool wasEmpty = IsEmpty(f);
  label = label ? label : "";
  value = value ? value : "";
  std::size_t labelLength = std::min<std::size_t>(std::strlen(label), kTextSize - 1);
  std::memcpy(f.label, label, labelLength);
  std::size_t valueLength = std::min<std::size_t>(std::strlen(value), kTextSize - 1);
  std::size_t pad = 0;
  // Right-aligns the value in width characters: "3.5" with width 12 gets 9 blanks in front. The
  // padding is capped so that blanks and text together stay within 80 characters.
  if (width > 0 && valueLength < static_cast<std::size_t>(width))
    pad = std::min<std::size_t>(width - valueLength, kTextSize - 1 - valueLength);
  std::memset(f.value, ' ', pad);
  std::memcpy(f.value + pad, value, valueLength);
  valueLength += pad;
  // The blank between label and value belongs to the label, so it is drawn in the label's colours.
  // It is left out when either part is empty or the label already fills its 80 characters.
  if (labelLength > 0 && valueLength > 0 && labelLength < kTextSize - 1) f.label[labelLength++] = ' ';
  f.label[labelLength] = '\0';
  f.value[valueLength] = '\0';
  f.labelLength = static_cast<int>(labelLength);
  f.valueLength = static_cast<int>(valueLength);
  f.labelWidth = f.valueWidth = kUnmeasured;
  f.colour = colour == 2 ? 2 : 1;
  // Has to precede the repaint, which resets the mark if it draws now.
  f.changed = 1;
  RepaintAfterSet(row, wasEmpty);
}

// --- fitting -----------------------------------------------------------------

void Measure(int row) {
  // Measures the shortened texts of the whole row. It must follow any change to a start or length,
  // because Needed adds up stored widths, not lengths.
  for (int b = 0; b < kBands; ++b) {
    const StatusField& m = gArea.master[b][row];
    FittedField& s = gArea.shown[b][row];
    s.labelWidth = TextWidth(m.label + s.labelStart, s.labelLength);
    s.valueWidth = TextWidth(m.value + s.valueStart, s.valueLength);
  }
}

// Left and right texts plus three character widths, and the centre with one more if it has text.
// With 7-pixel characters, left 100, right 80 and centre 60 this is 201 + 67 = 268.
int Needed(int row) {
  const int right = RightBand(row);
  const FittedField& l = gArea.shown[0][row];
  const FittedField& r = gArea.shown[right][row];
  int need = l.labelWidth + l.valueWidth + r.labelWidth + r.valueWidth + 3 * gArea.charWidth;
  if (row >= kBannerRows) {
    const FittedField& c = gArea.shown[1][row];
    if (c.labelLength > 0 || c.valueLength > 0) need += c.labelWidth + c.valueWidth + gArea.charWidth;
  }
  return need;
}

// Moves the start forward and shortens the length by the same count, so the end of the visible
// text stays where it was.
bool TrimLeading(const char* text, int* start, int* length) {
  bool changed = false;
  while (*length > 0 && text[*start] == ' ') {
    ++*start;
    --*length;
    changed = true;
  }
  return changed;
}

bool TrimTrailing(const char* text, int start, int* length) {
  bool changed = false;
  while (*length > 0 && text[start + *length - 1] == ' ') {
    --*length;
    changed = true;
  }
  return changed;
}

// Drops everything after the last blank; a trailing blank alone counts as
// one character. Nothing happens when nothing would remain.
bool DropLastWord(const char* text, int start, int* length) {
  // Repeated calls on "Node voltage" give "Node ", then "Node", then false. The length never
  // reaches 0, which also guarantees that the loops in FitRow end.
  if (*length <= 1) return false;
  if (text[start + *length - 1] == ' ') {
    --*length;
    return true;
  }
  int i = *length - 1;
  while (i >= 0 && text[start + i] != ' ') --i;
  if (i < 0) return false;
  *length = i + 1;
  return true;
}

// Keeps the first word and the blank behind it.
bool KeepFirstWord(const char* text, int start, int* length) {
  int i = 0;
  while (i < *length && text[start + i] == ' ') ++i;
  while (i < *length && text[start + i] != ' ') ++i;
  // With a single word, even one followed by a blank, there is nothing to cut: "Total " stays,
  // while "Total job time" becomes "Total ".
  if (i + 1 >= *length) return false;
  *length = i + 1;
  return true;
}

// Fits one row of the display copy to width; answers the last step taken
// (0: it fitted at once; 10: it still does not fit after step 9).
int FitRow(int row, int width) {
  // Every fit starts again from the full master texts, so words dropped in a narrow window come
  // back when it is widened.
  for (int b = 0; b < kBands; ++b) {
    StatusField& m = gArea.master[b][row];
    MeasureMaster(m);
    FittedField& s = gArea.shown[b][row];
    s.labelStart = 0;
    s.valueStart = 0;
    s.labelLength = m.labelLength;
    s.valueLength = m.valueLength;
    s.labelWidth = m.labelWidth;
    s.valueWidth = m.valueWidth;
  }
  auto fits = [&] { return Needed(row) <= width; };
  if (fits()) return 0;
  const bool wide = row >= kBannerRows;
  // Applies one operation to all three bands before the width is tested again, so a step may
  // shorten a band that alone would have fitted. False means no band changed, which ends the loops
  // below.
  auto each = [&](auto&& op) {
    bool changed = false;
    for (int b = 0; b < kBands; ++b) changed |= op(gArea.master[b][row], gArea.shown[b][row]);
    if (changed) Measure(row);
    return changed;
  };
  // 1: values lose their blanks (undoing the right alignment).
  each([](StatusField& m, FittedField& s) {
    bool c = TrimLeading(m.value, &s.valueStart, &s.valueLength);
    // The trailing trim stands before "|| c" so that it runs in either case; with c first, a
    // leading trim would skip it. It also needs the start already moved by the leading trim.
    return TrimTrailing(m.value, s.valueStart, &s.valueLength) || c;
  });
  if (fits()) return 1;
  if (wide) {
    // 2: labels lose their last words.
    while (each([](StatusField& m, FittedField& s) { return DropLastWord(m.label, s.labelStart, &s.labelLength); }))
      if (fits()) return 2;
    // 3: values lose their last words, then their trailing blanks.
    while (each([](StatusField& m, FittedField& s) {
      // Trimming right after the drop turns "12 ms" into "12" in one pass, without spending
      // another pass on the blank.
      if (!DropLastWord(m.value, s.valueStart, &s.valueLength)) return false;
      TrimTrailing(m.value, s.valueStart, &s.valueLength);
      return true;
    }))
      if (fits()) return 3;
    // 4: labels keep their first word.
    each([](StatusField& m, FittedField& s) { return KeepFirstWord(m.label, s.labelStart, &s.labelLength); });
    if (fits()) return 4;
    // 5: labels lose their blanks.
    each([](StatusField& m, FittedField& s) {
      bool c = TrimLeading(m.label, &s.labelStart, &s.labelLength);
      return TrimTrailing(m.label, s.labelStart, &s.labelLength) || c;
    });
    if (fits()) return 5;
    // 6: the left label goes.
    gArea.shown[0][row].labelLength = 0;
    Measure(row);
    if (fits()) return 6;
  }
  // Banner rows skip steps 2 to 6 and come straight here. Their lines are stored as labels, so
  // step 7 gives up the right half's line and the left one stays.
  const int right = RightBand(row);
  gArea.shown[right][row].labelLength = 0;  // 7
  Measure(row);
  if (fits()) return 7;
  gArea.shown[0][row].valueLength = 0;  // 8
  Measure(row);
  if (fits()) return 8;
  gArea.shown[right][row].valueLength = 0;  // 9
  Measure(row);
  // Step 9 leaves the centre band of a wide row, and the left label of a banner row, in place; if
  // that is still too wide the answer is 10 and the row is drawn regardless.
  return fits() ? 9 : 10;
}

void PlaceRow(int row, int width) {
  const int cw = gArea.charWidth;
  // Uses the fitted widths, so FitRow must have run for this row first.
  auto total = [&](int b) { return gArea.shown[b][row].labelWidth + gArea.shown[b][row].valueWidth; };
  auto used = [&](int b) { return gArea.shown[b][row].labelLength > 0 || gArea.shown[b][row].valueLength > 0; };
  if (row < kBannerRows) {
    // Each half is centred on its own quarter point: at width 564 a 200-pixel text starts at 141 -
    // 100 = 41 on the left and at 423 - 100 = 323 on the right.
    gArea.shown[0][row].x = width / 4 - total(0) / 2;
    gArea.shown[1][row].x = 3 * width / 4 - total(1) / 2;
    gArea.shown[2][row].x = 0;
    return;
  }
  gArea.shown[0][row].x = cw;
  gArea.shown[2][row].x = width - cw - total(2);
  const int leftEnd = used(0) ? cw + total(0) : 0;
  const int rightStart = used(2) ? width - cw - total(2) : width;
  int x = (width - total(1)) / 2;
  // The centre text keeps the middle of the window unless it would touch a neighbour; then it is
  // centred in the gap. Width 564, 7-pixel characters, left 300, right 80, centre 100: 232 lies
  // before the left end 307, so x = 307 + (477 - 307 - 100) / 2 = 342.
  if (x < leftEnd || x + total(1) > rightStart) x = leftEnd + (rightStart - leftEnd - total(1)) / 2;
  gArea.shown[1][row].x = x;
}

void DrawRow(HDC dc, int row, int width) {
  const int top = RowTop(row);
  // The full strip is painted first, so a shorter text leaves nothing of a longer one that stood
  // there before.
  RECT band{0, top, width, top + gArea.lineHeight};
  HBRUSH back = CreateSolidBrush(DisplayColour(0));
  FillRect(dc, &band, back);
  DeleteObject(back);
  HGDIOBJ oldFont = SelectObject(dc, MessageFont());
  // The reversed values rely on opaque mode: their background is what SetBkColor paints behind the
  // characters.
  const int oldMode = SetBkMode(dc, OPAQUE);
  for (int b = 0; b < kBands; ++b) {
    const StatusField& m = gArea.master[b][row];
    const FittedField& s = gArea.shown[b][row];
    const COLORREF background = DisplayColour(m.colour == 2 ? 2 : 0);
    const COLORREF text = DisplayColour(m.colour == 2 ? 3 : 1);
    if (s.labelLength > 0) {
      SetTextColor(dc, text);
      SetBkColor(dc, background);
      TextOut(dc, s.x, top, m.label + s.labelStart, s.labelLength);
    }
    if (s.valueLength > 0) {  // values in the pair reversed
      SetTextColor(dc, background);
      SetBkColor(dc, text);
      TextOut(dc, s.x + s.labelWidth, top, m.value + s.valueStart, s.valueLength);
    }
  }
  // Mode and font are put back because the context is shared and may be the one lent by
  // StatusPaint.
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
}

void ClearField(StatusField& f) {
  f.labelLength = f.valueLength = 0;
  // The width of an empty text is known, so the field counts as measured. The changed mark and the
  // colour are left to the caller.
  f.labelWidth = f.valueWidth = 0;
  if (f.label) f.label[0] = '\0';
  if (f.value) f.value[0] = '\0';
}

const StatusRect& StatusLinesRect() {
  // Without a job the zero rectangle maps the status lines outside the grid, so their texts are
  // remembered but not shown.
  static const StatusRect none{};
  return g_job ? g_job->statusRects[kStatusLines] : none;
}

INT_PTR ColourDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // The dialog keeps just the pointer to the caller's colour, which must therefore stay alive
      // until the dialog ends. ColourDialog passes a local and waits for the result.
      SetWindowLongPtr(dialog, DWLP_USER, lParam);
      const COLORREF c = *reinterpret_cast<COLORREF*>(lParam);
      SetDlgItemInt(dialog, 101, GetRValue(c), FALSE);
      SetDlgItemInt(dialog, 102, GetGValue(c), FALSE);
      SetDlgItemInt(dialog, 103, GetBValue(c), FALSE);
      return TRUE;
    }
    case WM_COMMAND:
      if ((wParam & 0xFFFF) == IDOK) {
        UINT parts[3];
        for (int i = 0; i < 3; ++i) {
          BOOL ok = FALSE;
          parts[i] = GetDlgItemInt(dialog, 101 + i, &ok, FALSE);
          // An empty, non-numeric or too large entry keeps the dialog open with the focus on that
          // box. The colour is written only after all three parts have passed.
          if (!ok || parts[i] > 255) {
            MessageBox(dialog, "Enter a number from 0 to 255.", "Display Colors", MB_OK | MB_ICONEXCLAMATION);
            SetFocus(GetDlgItem(dialog, 101 + i));
            return TRUE;
          }
        }
        auto* colour = reinterpret_cast<COLORREF*>(GetWindowLongPtr(dialog, DWLP_USER));
        *colour = RGB(static_cast<BYTE>(parts[0]), static_cast<BYTE>(parts[1]), static_cast<BYTE>(parts[2]));
        EndDialog(dialog, 1);
        return TRUE;
      }
      if ((wParam & 0xFFFF) == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

// --- the grid ----------------------------------------------------------------

int MsgAreaAlloc() {
  // Answers 0 on success or when already allocated, and 1 when memory is short.
  if (gArea.allocated) return 0;
  try {
    // 2 * 3 * 24 * 81 = 11664 bytes, zeroed, so every text starts out as an empty string.
    gArea.texts.assign(static_cast<std::size_t>(2 * kBands * kRows * kTextSize), '\0');
  } catch (const std::bad_alloc&) {
    return 1;
  }
  char* p = gArea.texts.data();
  for (int b = 0; b < kBands; ++b)
    for (int r = 0; r < kRows; ++r) {
      gArea.master[b][r] = StatusField{};
      gArea.master[b][r].label = p;
      gArea.master[b][r].value = p + kTextSize;
      p += 2 * kTextSize;
    }
  gArea.allocated = true;
  return 0;
}

void MsgAreaClear() {
  if (!EnsureAllocated()) return;
  for (int b = 0; b < kBands; ++b)
    for (int r = 0; r < kRows; ++r) {
      ClearField(gArea.master[b][r]);
      // Nothing is marked for repainting: the window keeps its old picture until a full repaint.
      // The counts in statusWrites are left as they are.
      gArea.master[b][r].changed = 0;
      gArea.shown[b][r] = FittedField{};
    }
  for (auto& line : gArea.statusLines) line.clear();
}

void ShowStatusField(int row, char band, const StatusRect& rect, const char* label, const char* value,
                     int width, int colour) {
  // A library-index run shows no fields. Rows outside the grid and unknown band letters are
  // ignored without notice.
  if (IsLibIndexRun()) return;
  const int gridRow = GridRow(row, rect);
  if (gridRow < 0) return;
  const int b = BandOf(gridRow, band, rect.left);
  if (b < 0) return;
  SetField(gridRow, b, label, value, width, colour);
}

void ClearStatusRect(const StatusRect& rect) {
  if (!EnsureAllocated()) return;
  // Both ends count: top 12 and bottom 13 clear rows 0 and 1, which are grid rows 11 and 12.
  for (int row = 0; row <= rect.bottom - rect.top; ++row) {
    const int gridRow = GridRow(row, rect);
    if (gridRow < 0) continue;
    bool anything = false;
    for (int b = 0; b < kBands; ++b) {
      // In the banner rows only the half in which the rectangle lies is cleared; the other half
      // keeps its lines.
      if (gridRow < kBannerRows && b != BandOf(gridRow, 'L', rect.left)) continue;
      StatusField& f = gArea.master[b][gridRow];
      if (IsEmpty(f)) continue;
      ClearField(f);
      f.changed = 1;
      anything = true;
    }
    // Passing false makes clearing follow the refresh mode, so it is not forced onto the screen
    // during a timed run.
    if (anything) RepaintAfterSet(gridRow, false);
  }
}

void StatusWindowMetrics() {
  TEXTMETRIC tm{};
  HDC dc = MeasureDc();
  if (dc && GetTextMetrics(dc, &tm)) {
    // At least 1 pixel, so the sizes computed from these do not collapse. If the metrics cannot be
    // read, the previous values stay.
    gArea.charWidth = std::max<int>(1, tm.tmAveCharWidth);
    gArea.lineHeight = std::max<int>(1, tm.tmHeight + tm.tmExternalLeading);
  }
}

void StatusMinimumSize(int* width, int* height) {
  // Room for 80 characters by 12 lines, 564 by 160 with the initial metrics: grid rows 11..22.
  if (width) *width = 80 * gArea.charWidth + 4;
  if (height) *height = 12 * gArea.lineHeight + 4;
}

// Negative in a small window, which puts the upper rows out of sight: at height 160 and 13-pixel
// lines it is -141, and row 11 starts at 2.
int StatusOrigin() { return ClientHeightNow() - 23 * gArea.lineHeight - 2; }

void StatusLayout() {
  if (!EnsureAllocated()) return;
  // The metrics come first, because the widths' fallback and the largest size below are computed
  // from them. Call this after a font change; otherwise the stored widths belong to the old font.
  StatusWindowMetrics();
  // Widths follow the font: measure every master field again.
  for (int b = 0; b < kBands; ++b)
    for (int r = 0; r < kRows; ++r) {
      StatusField& f = gArea.master[b][r];
      f.labelWidth = TextWidth(f.label, f.labelLength);
      f.valueWidth = TextWidth(f.value, f.valueLength);
      // Makes the next RepaintStatus(0) redraw the row although its text is the same.
      if (!IsEmpty(f)) f.changed = 1;
    }
  // The largest window shows the whole grid: 80 characters by 24 lines.
  SetLargestSize(80 * gArea.charWidth + 4, kRows * gArea.lineHeight + 4);
}

void RepaintStatusRow(int row) {
  if (row < 0 || row >= kRows || !EnsureAllocated()) return;
  // Returning before the marks are reset keeps the row due for drawing.
  if (MainWindowMinimised()) return;  // drawn when the window comes back
  const int width = ClientWidthNow();
  // Fit, place and draw build on each other: placing needs the fitted widths, and drawing needs
  // the positions.
  FitRow(row, width);
  PlaceRow(row, width);
  if (HDC dc = AcquireDc()) {
    DrawRow(dc, row, width);
    ReleaseSharedDc();
  }
  for (int b = 0; b < kBands; ++b) gArea.master[b][row].changed = 0;
}

void RepaintStatus(int all) {
  if (!EnsureAllocated() || !MainWindow() || MainWindowMinimised()) return;
  // Held across the whole repaint, so the rows drawn below share one context instead of fetching
  // their own.
  HDC dc = AcquireDc();
  if (!dc) return;
  // The device and memory line follows the run as it goes.
  if (g_job && g_runRecords.summary && !IsEmpty(gArea.master[0][12]) && g_job->statusRects[kStatusDeviceLine].bottom)
    ShowDeviceCounts();
  if (all) {
    RECT rc{0, 0, ClientWidthNow(), ClientHeightNow()};
    HBRUSH back = CreateSolidBrush(DisplayColour(0));
    FillRect(dc, &rc, back);
    DeleteObject(back);
    for (int r = 0; r < kRows; ++r) RepaintStatusRow(r);
  } else {
    // The partial repaint covers the rows from 11 down. Marks on the rows above wait for a full
    // repaint or for the next repaint of that row.
    for (int r = 11; r < kRows; ++r)
      if (RowChanged(r)) RepaintStatusRow(r);
  }
  ReleaseSharedDc();
}

void StatusPaint(HDC paintDc) {
  if (!paintDc) return;
  // Saved and restored so that a paint arriving while another user holds the shared context leaves
  // that user's context and count intact.
  HDC savedDc = gArea.dc;
  const int savedUsers = gArea.dcUsers;
  const bool savedFromPaint = gArea.dcFromPaint;
  gArea.dc = paintDc;
  // Starting at 1 counts StatusPaint itself as a user for the length of the call.
  gArea.dcUsers = 1;
  gArea.dcFromPaint = true;
  if (MainWindowMinimised())
    DrawStateIcon(1);
  else
    RepaintStatus(1);
  gArea.dc = savedDc;
  gArea.dcUsers = savedUsers;
  gArea.dcFromPaint = savedFromPaint;
}

// --- what the run shows --------------------------------------------------------

void SetStatusText(int line, const char* text, int repaint) {
  if (line >= 0 && line < kStatusLineCount) {
    // The text is recorded before the display is tried, so GetStatusText answers it even when
    // nothing can be shown.
    gArea.statusLines[line] = text ? text : "";
    ++gArea.statusWrites[line];
  }
  // The text goes in as a value in colour 2, so it appears in the error colours reversed.
  ShowStatusField(line, 'C', StatusLinesRect(), "", text, 0, 2);
  // Besides this line, it draws the other rows still marked changed and then calls RunEndBeep.
  if (repaint) {
    RepaintStatus(0);
    RunEndBeep();
  }
}

const char* GetStatusText(int line) {
  if (line < 0 || line >= kStatusLineCount) return "";
  // The pointer is into the stored string; copy the text if it is needed after the line is set
  // again.
  return gArea.statusLines[line].c_str();
}

unsigned StatusTextWrites(int line) {
  if (line < 0 || line >= kStatusLineCount) return 0;
  // Compare two readings to see whether a line was written in between; the number itself means
  // nothing more.
  return gArea.statusWrites[line];
}

void StatusFieldClear(int field) { SetStatusText(field, "", 0); }

void ShowWarningsStatus() { SetStatusText(4, "Warning messages generated", 0); }

void ClearWarningsStatus() {
  gArea.statusLines[4].clear();
  ++gArea.statusWrites[4];
  // The field receives 69 blanks and so does not count as empty, while GetStatusText(4) answers
  // "". In a row that is too narrow, fitting trims the blanks away.
  ShowStatusField(4, 'C', StatusLinesRect(), "", std::string(69, ' ').c_str(), 0, 2);
}

void SetStatusWarnings() { ShowWarningsStatus(); }

void MainWindowRepaint() {
  HWND w = MainWindow();
  if (!w || MainWindowMinimised()) return;
  // Invalidating only marks the window for painting; UpdateWindow has it painted before this
  // returns, even if the caller does not get back to its message loop soon.
  InvalidateRect(w, nullptr, TRUE);
  UpdateWindow(w);
}

void ShowDeviceCounts() {
  if (!g_job) return;
  const StatusRect& rect = g_job->statusRects[kStatusDeviceLine];
  long total = 0;
  std::string kinds;
  if (const CircuitSummary* s = g_runRecords.summary)
    for (int i = 0; i < 26; ++i)
      if (s->deviceCount[i] > 0) {
        // deviceCount is indexed by letter, A to Z. Three devices under R and two under C give "5
        // (Types:CR)", in alphabetical order. With at most 26 letters the text fits into 80 bytes.
        total += s->deviceCount[i];
        kinds += static_cast<char>('A' + i);
      }
  char text[80];
  if (total > 0)
    std::snprintf(text, sizeof text, "%ld  (Types:%s)", total, kinds.c_str());
  else
    std::snprintf(text, sizeof text, "%ld", total);
  ShowStatusField(1, 'L', rect, "Devices:", text, 0, 1);
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(MemGetStats().peakBytes));
  ShowStatusField(1, 'R', rect, "Memory Used:", text, 0, 1);
}

void ShowSimulatingCircuit() {
  if (!g_job) return;
  const StatusRect& rect = g_job->statusRects[kStatusDeviceLine];
  // Clearing first removes the fields of the previous contents, including bands that are not set
  // again below.
  ClearStatusRect(rect);
  std::string title = g_runRecords.summary ? g_runRecords.summary->title : "";
  const std::size_t first = title.find_first_not_of(' ');
  // A title of blanks becomes empty here; the erase on the next line then starts at npos + 1 = 0
  // and is harmless.
  title = first == std::string::npos ? std::string() : title.substr(first);
  title.erase(title.find_last_not_of(' ') + 1);
  if (title.size() > 80) title.resize(80);
  ShowStatusField(0, 'L', rect, "Simulating circuit:", title.c_str(), 0, 1);
  ShowDeviceCounts();
}

// --- banner ------------------------------------------------------------------

void BannerScrambleLine(const char* text, uint16_t* state, uint16_t words[20]) {
  char line[40];
  std::memset(line, ' ', sizeof line);
  if (text) std::memcpy(line, text, std::min<std::size_t>(std::strlen(text), sizeof line));
  for (int i = 0; i < 20; ++i) {
    // The first character of a pair goes into the low byte: "AB" is 0x4241. BannerUnscrambleLine
    // takes the pair apart in the same order.
    const uint16_t word = static_cast<uint8_t>(line[2 * i]) | (static_cast<uint8_t>(line[2 * i + 1]) << 8);
    words[i] = static_cast<uint16_t>(word + NextBannerValue(state));
  }
}

void BannerUnscrambleLine(const uint16_t words[20], uint16_t* state, char out[41]) {
  for (int i = 0; i < 20; ++i) {
    // Undoes the addition modulo 2^16, so a wrap during scrambling cancels out, provided the state
    // is at the same point of the sequence.
    const uint16_t word = static_cast<uint16_t>(words[i] - NextBannerValue(state));
    out[2 * i] = static_cast<char>(word & 0xFF);
    out[2 * i + 1] = static_cast<char>(word >> 8);
  }
  out[40] = '\0';
  // Without its outer blanks (an embedded NUL ends it early).
  int start = 0;
  int length = static_cast<int>(std::strlen(out));
  while (start < length && out[start] == ' ') ++start;
  while (length > start && out[length - 1] == ' ') --length;
  // Source and target overlap within the one buffer, which rules out memcpy.
  std::memmove(out, out + start, length - start);
  out[length - start] = '\0';
}

void ShowBanner(int /*seed*/) {
  // The stored lines decode only from the program's own seed, whatever the
  // caller passes.
  const int seed = kBannerSeed;
  if (!g_job || g_job->displayLevel != 7) return;
  // The rectangles are set even for a library-index run, which returns just below. Until they are
  // set, calls that use them fall outside the grid.
  g_job->statusRects[kStatusDeviceLine] = StatusRect{3, 12, 76, 13};
  g_job->statusRects[kStatusLines] = StatusRect{9, 6, 70, 9};
  g_job->statusRects[kStatusHeader] = StatusRect{3, 2, 76, 4};
  g_job->statusRects[kStatusFooter] = StatusRect{3, 11, 76, 11};
  if (IsLibIndexRun() || !EnsureAllocated()) return;
  // One state runs through all six lines, 20 steps for each, so they must be decoded in table
  // order with none skipped.
  uint16_t state = static_cast<uint16_t>(seed);
  char line[41];
  for (int i = 0; i < 6; ++i) {
    BannerUnscrambleLine(kBannerTable[i], &state, line);
    // The line is stored as a label with an empty value, so it is drawn in normal rather than
    // reversed colours.
    SetField(2 + i, 0, line, "", 0, 1);
  }
  // The distributor's lines: all 200 bytes or nothing.
  char path[MAX_PATH + 1] = {};
  FILE* f = FindAndOpen("distrib.by", "PATH", "rb", path, sizeof path);
  if (!f) return;
  uint8_t bytes[200];
  const std::size_t got = std::fread(bytes, 1, sizeof bytes, f);
  std::fclose(f);
  if (got != sizeof bytes) return;
  // The file's lines start the sequence afresh; they do not continue from the built-in ones.
  state = static_cast<uint16_t>(seed);
  static constexpr int kRightRows[5] = {2, 4, 5, 6, 7};
  for (int i = 0; i < 5; ++i) {
    uint16_t words[20];
    // The file holds its words low byte first and is put together bytewise, so the result does not
    // depend on the machine's byte order.
    for (int w = 0; w < 20; ++w) words[w] = static_cast<uint16_t>(bytes[i * 40 + 2 * w] | (bytes[i * 40 + 2 * w + 1] << 8));
    BannerUnscrambleLine(words, &state, line);
    SetField(kRightRows[i], 1, line, "", 0, 1);
  }
}

// --- state icon and colour dialog ----------------------------------------------

void DrawStateIcon(int event) {
  HWND w = MainWindow();
  if (!w || !MainWindowMinimised()) return;
  bool busy;
  switch (event) {
    case 1:
    case 129:
      // Events 1 and 129 show the state as it is now; 129 also allows one later blink.
      busy = ShellRunState() == 2;
      if (event == 129) gArea.blinkPending = true;
      break;
    case 128:
      busy = false;
      gArea.blinkPending = false;
      break;
    case 130:
      // Each 129 allows a single inversion: 130 uses up the permission, and without it leaves the
      // icon alone.
      if (!gArea.blinkPending) return;
      busy = !gArea.busyShown;
      gArea.blinkPending = false;
      break;
    default:
      return;
  }
  HICON icon = LoadIcon(nullptr, busy ? "busy_icon" : "not_busy_icon");
  if (HDC dc = AcquireDc()) {
    DrawIcon(dc, 0, 0, icon);
    ReleaseSharedDc();
  }
  gArea.busyShown = busy;
}

bool ColourDialog(HWND owner, COLORREF* colour) {
  if (!colour) return false;
  // The dialog works on a copy, so cancelling or failing to open leaves the caller's colour
  // untouched.
  COLORREF chosen = *colour;
  const INT_PTR result =
      DialogBoxParam(nullptr, "Colors", owner, ColourDialogProc, reinterpret_cast<LPARAM>(&chosen));
  if (result != 1) return false;
  *colour = chosen;
  return true;
}

// --- tests -------------------------------------------------------------------

StatusFieldView StatusFieldAt(int row, int band) {
  if (row < 0 || row >= kRows || band < 0 || band >= kBands || !EnsureAllocated())
    return StatusFieldView{"", "", 0, 0, 0, 1, 0};
  const StatusField& f = gArea.master[band][row];
  // The view points into the live buffers: a later set of the same field changes the text behind
  // it.
  return StatusFieldView{f.label, f.value, f.labelLength, f.valueLength, f.x, f.colour, f.changed != 0};
}

StatusFieldView StatusFittedField(int row, int band) {
  if (row < 0 || row >= kRows || band < 0 || band >= kBands || !EnsureAllocated())
    return StatusFieldView{"", "", 0, 0, 0, 1, 0};
  const StatusField& m = gArea.master[band][row];
  const FittedField& s = gArea.shown[band][row];
  // The texts are not terminated at the fitted length, so they must be read together with the
  // lengths.
  return StatusFieldView{m.label + s.labelStart, m.value + s.valueStart, s.labelLength, s.valueLength, s.x,
                         m.colour, m.changed != 0};
}

int StatusFitRow(int row, int clientWidth) {
  if (row < 0 || row >= kRows || !EnsureAllocated()) return 0;
  // Overwrites the display copy for the width given without drawing; the next repaint of the row
  // fits it to the real window again.
  const int step = FitRow(row, clientWidth);
  PlaceRow(row, clientWidth);
  return step;
}

int StatusCharWidth() { return gArea.charWidth; }
int StatusLineHeight() { return gArea.lineHeight; }
