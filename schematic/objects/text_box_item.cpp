// The text box: its records ("t" with a length-prefixed raw text, the
// one-line page text "s"), fitting to its text, line breaks taken from a
// hidden rich edit control, drawing of frame, fill and lines, and in-place
// editing through the editor the installed factory opens.
#include "schematic/objects/text_box_item.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/managedfile.h"
#include "platform/controls/commctrl.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"
#include "schematic/objects/device_settings.h"
#include "schematic/objects/output_device.h"
#include "schematic/objects/raw_text.h"
#include "schematic/objects/record_io.h"
#include "schematic/objects/text_layout.h"

namespace {

// Read reports this code when fewer than five numbers can be read from a "t" line.
constexpr int kInvalidRectangleData = 2212;  // "Invalid rectangle data"
constexpr int kInvalidFormat = 2213;         // "Invalid format"
// The scan width in ReadLegacy's format string is this same number; the two must change together,
// since the buffer is sized from this constant plus one byte for the terminator.
constexpr int kLegacyTextRoom = 1023;        // the one-line form keeps at most this much of its line
constexpr int kTextInset = 3;                // the lines keep this far from the box's edges
// DrawLines and BeginEdit both derive their tab width from this value, which keeps tabs in the
// editor where the drawing puts them.
constexpr int kDrawnTabChars = 4;            // a tab moves on by this many average character widths

// No view to edit on: no editor.
std::unique_ptr<ITextBoxEditor> NoTextBoxEditor(const RECT&, const std::string&) { return nullptr; }

// Holds a callable factory at all times: SetTextBoxEditorFactory replaces null with
// NoTextBoxEditor, so CreateEditor calls it without a check.
TextBoxEditorFactory g_editorFactory = &NoTextBoxEditor;

bool IsValidElement(int element) { return element >= 0 && element < DISPLAY_ELEMENT_COUNT; }

struct Extent {
  int height = 0;
  int width = 0;
  int charWidth = 0;
};

// Measures with the font at orientation 0 whatever the item's own orientation, so width is the
// length along the line and height the distance across it. DrawLines relies on this when it maps
// widths onto a turned direction. The device must not be null.
Extent Measure(COutputDevice* device, const char* text, const CDisplayAttrs& attrs) {
  Extent e;
  int ascent = 0;
  const CFontDesc font = TextFont(attrs, 0);
  device->GetTextExtent(text, 100, 0, &e.height, &e.width, &ascent, &e.charWidth, nullptr, nullptr, nullptr, &font,
                        false);
  return e;
}

// The result is used as a divisor in MakeLayoutControl, so it is kept above 0: with no screen
// context, or a reported value of 0 or less, 96 is used.
int ScreenDpi() {
  HDC dc = GetDC(nullptr);
  const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc) ReleaseDC(nullptr, dc);
  return dpi > 0 ? dpi : 96;
}

}  // namespace

// Returning the previous factory lets a caller put it back afterwards. Editors that are already
// open are not affected; the new factory counts from the next CreateEditor.
TextBoxEditorFactory SetTextBoxEditorFactory(TextBoxEditorFactory factory) {
  const TextBoxEditorFactory previous = g_editorFactory;
  g_editorFactory = factory ? factory : &NoTextBoxEditor;
  return previous;
}

TextBoxEditorFactory GetTextBoxEditorFactory() { return g_editorFactory; }

// The corners are taken as given and may be in any order; GetNormalizedRect sorts them where the
// order matters. An element outside the display map falls back to DE_TEXT2, and the stamp is taken
// after that choice because TakeStamp indexes the map with m_element. Without rect the whole text
// counts as one line starting at offset 0, so no layout is due.
CTextBoxItem::CTextBoxItem(const std::string& text, const int rect[4], int element)
    : CBoxItem(element), m_element(IsValidElement(element) ? element : DE_TEXT2), m_text(text) {
  TakeStamp();
  if (rect) {
    m_corner1 = CSchPoint(rect[0], rect[1]);
    m_corner2 = CSchPoint(rect[2], rect[3]);
    // No line table yet: it is made before the first drawing.
    m_relayoutPending = 1;
  } else {
    FitToText();
    m_lineCount = 1;
    m_lineStarts.assign(1, 0);
  }
}

CTextBoxItem::~CTextBoxItem() { DestroyEditor(); }

// Copying onto itself changes nothing and answers 1. The line table travels with its pending flag,
// so the copy can be drawn without a new layout unless the source was due for one. An editor open
// on the target is closed, because it holds the text from before the copy, and the source's editor
// stays with the source.
int CTextBoxItem::CopyFrom(const CTextBoxItem& other) {
  if (&other == this) return 1;
  const int code = CBoxItem::CopyFrom(other);
  m_element = other.m_element;
  m_hAlign = other.m_hAlign;
  m_vAlign = other.m_vAlign;
  m_text = other.m_text;
  m_relayoutPending = other.m_relayoutPending;
  m_fitPending = other.m_fitPending;
  m_stamp = other.m_stamp;
  m_lineCount = other.m_lineCount;
  m_lineStarts = other.m_lineStarts;
  DestroyEditor();
  m_frameRepaint = 0;
  return code;
}

CGraphicItem* CTextBoxItem::Clone() {
  // Passing a rectangle, even one of zeros, takes the constructor branch that does not measure the
  // text; CopyFrom then overwrites the corners, element and text.
  const int none[4] = {0, 0, 0, 0};
  auto* copy = new CTextBoxItem(std::string(), none, DE_SYMBOLS);
  copy->CopyFrom(*this);
  return copy;
}

// Relayout compares this stamp with the element's current one to notice later changes of its
// attributes. Call it after m_element has been set to a valid element.
void CTextBoxItem::TakeStamp() { m_stamp = GetDisplayMap().GetItem(m_element).m_stamp; }

// Orientations are in tenths of a degree, and a value other than 900, 1800 or 2700 is treated as
// 0. The letters serve GetHAlign and GetVAlign; DrawLines chooses its starting corner from
// m_orientation itself, so a new orientation has to be handled in both switches.
void CTextBoxItem::AlignFromOrientation() {
  switch (m_orientation) {
    case 900:
      m_hAlign = 'r';
      m_vAlign = 't';
      break;
    case 1800:
      m_hAlign = 'r';
      m_vAlign = 'b';
      break;
    case 2700:
      m_hAlign = 'l';
      m_vAlign = 'b';
      break;
    default:
      m_hAlign = 'l';
      m_vAlign = 't';
      break;
  }
}

int CTextBoxItem::Rotate(const CSchPoint& centre, const CSchPoint* minimum) {
  // The letters are derived from m_orientation, so the base class turns the box before they are
  // worked out.
  const int code = CBoxItem::Rotate(centre, minimum);
  AlignFromOrientation();
  return code;
}

// The dragged point becomes the second corner whichever handle was picked. The new size can move
// the line breaks, hence the pending layout.
int CTextBoxItem::DragHandle(const CSchPoint& p, int /*tolerance*/) {
  SetCorner2(p);
  m_relayoutPending = 1;
  return 1;
}

int CTextBoxItem::ApplyDisplayAttrs(const CDisplayAttrs& attrs, std::uint32_t mask, std::uint32_t resetMask) {
  // A new font or height can break the lines elsewhere, so the table is marked as due whichever
  // attributes the mask names.
  m_relayoutPending = 1;
  return CGraphicItem::ApplyDisplayAttrs(attrs, mask, resetMask);
}

int CTextBoxItem::HitTest(const CSchPoint& p, int tolerance, CHitInfo* hit) {
  if (CBoxItem::HitTest(p, tolerance, hit)) return 1;
  // While editing only the edges pick the box, so that clicks inside go to
  // the editor.
  if (!m_editor && CBox::Contains(GetNormalizedRect(), p)) return 1;
  return 0;
}

void CTextBoxItem::SetBoxText(const std::string& text) {
  m_text = text;
  m_relayoutPending = 1;
}

// A point on the edge answers 0, so the edit area is strictly inside the box.
int CTextBoxItem::IsInEditArea(const CSchPoint& p) {
  const CSchRect r = GetBoundsRect();
  return CBox::Contains(r, p) && !CBox::IsOnEdge(r, p) ? 1 : 0;
}

// Extends the box from the first corner over the text plus one blank, with 6 units added for the
// inset of 3 on both sides. With the first corner at (100, 200) and a text 80 wide and 20 high,
// the second corner becomes (186, 216) and the first (100, 190): a box of 86 by 26. An empty text
// collapses the box to its first corner, and without a device the corners stay as they are.
void CTextBoxItem::FitToText() {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return;
  if (m_text.empty()) {
    m_corner2 = m_corner1;
    return;
  }
  const Extent e = Measure(device, (m_text + " ").c_str(), GetEffectiveAttrs());
  // Both new y values derive from the original one, so it is saved before m_corner1 changes.
  const int y1 = m_corner1.y;
  m_corner2 = CSchPoint(m_corner1.x + e.width + 6, y1 + e.height / 2 + 6);
  m_corner1.y = y1 - e.height / 2;
}

// The layout control and the editor hold their text unturned, so a box turned by 900 or 2700 must
// offer its height as the line length. A box from (0, 0) to (100, 40) has its centre at (50, 20)
// and becomes (30, -30) to (70, 70), then (33, -27) to (67, 67) after the inset. Right and bottom
// add the full size instead of twice the half, so an odd size loses no unit.
CSchRect CTextBoxItem::EditRect() const {
  CSchRect r = GetNormalizedRect();
  if (m_orientation == 900 || m_orientation == 2700) {
    const int cx = r.left + (r.right - r.left) / 2, cy = r.top + (r.bottom - r.top) / 2;
    const int halfW = (r.right - r.left) / 2, halfH = (r.bottom - r.top) / 2;
    r = CSchRect(cx - halfH, cy - halfW, cx - halfH + (r.bottom - r.top), cy - halfW + (r.right - r.left));
  }
  r.Inflate(-kTextInset);
  return r;
}

bool CTextBoxItem::DeviceEditRect(RECT* out) const {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return false;
  const CSchRect r = EditRect();
  CSchPoint a = r.TopLeft(), b = r.BottomRight();
  device->LogicalToDevice(&a);
  device->LogicalToDevice(&b);
  // The mapping to device units can reverse an axis, so the corners are sorted again after it.
  out->left = std::min(a.x, b.x);
  out->top = std::min(a.y, b.y);
  out->right = std::max(a.x, b.x);
  out->bottom = std::max(a.y, b.y);
  return true;
}

// Uses the device without a check, so callers must know that one is current; MakeLayoutControl
// does, because DeviceEditRect has succeeded by then. A height that scales down to 0 is raised to
// 1.
int CTextBoxItem::DeviceFontHeight() const {
  COutputDevice* device = GetCurrentOutputDevice();
  int height = Measure(device, "A", GetEffectiveAttrs()).height;
  device->LogicalToDeviceSize(&height, nullptr);
  return std::max(height, 1);
}

HWND CTextBoxItem::MakeLayoutControl() {
  RECT r{};
  if (!DeviceEditRect(&r)) return nullptr;
  InitCommonControls();
  // The window is created without WS_VISIBLE and stays hidden. Its width decides where the lines
  // wrap, so it must equal the device width that DeviceEditRect gives the editor too.
  HWND control = CreateWindowEx(0, RICHEDIT_CLASS, "", ES_MULTILINE | WS_POPUP, r.left, r.top, r.right - r.left,
                                r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
  if (!control) return nullptr;
  // The font: the face of the attributes, as high as their "A" stands on
  // this device.
  CHARFORMAT cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_FACE | CFM_SIZE;
  const int dpi = ScreenDpi();
  // Rich edit heights are in twips, 1440 to the inch, and adding dpi / 2 rounds to the nearest. A
  // height of 20 pixels at 96 dpi gives 300 twips. The product is formed in long long so that a
  // large height does not overflow.
  cf.yHeight = static_cast<LONG>((static_cast<long long>(DeviceFontHeight()) * 1440 + dpi / 2) / dpi);
  // Copying at most size - 1 bytes into the zeroed structure keeps the face name terminated when
  // it is too long.
  std::strncpy(cf.szFaceName, GetEffectiveAttrs().m_fontName.c_str(), sizeof cf.szFaceName - 1);
  // The default format is set before the text, so the text is laid out in this font from the
  // start.
  SendMessage(control, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf));
  SetWindowText(control, m_text.c_str());
  return control;
}

// Replaces the whole table with the control's current lines, both wrapped ones and those ended by
// a line break. The count is held at 0 or more because it becomes the vector's size. The offsets
// refer to the control's text, so m_text must hold the same text when the table is used.
void CTextBoxItem::ReadLines(HWND control) {
  m_lineCount = std::max(static_cast<int>(SendMessage(control, EM_GETLINECOUNT, 0, 0)), 0);
  m_lineStarts.assign(static_cast<std::size_t>(m_lineCount), 0);
  for (int i = 0; i < m_lineCount; ++i)
    m_lineStarts[static_cast<std::size_t>(i)] =
        static_cast<int>(SendMessage(control, EM_LINEINDEX, static_cast<WPARAM>(i), 0));
}

void CTextBoxItem::DestroyEditor() { m_editor.reset(); }

// An editor that is already open is kept. Without a device, or when the factory opens none,
// m_editor stays null, so callers test it afterwards.
void CTextBoxItem::CreateEditor() {
  if (m_editor) return;
  RECT r{};
  if (!DeviceEditRect(&r)) return;
  m_editor = g_editorFactory(r, m_text);
}

void CTextBoxItem::Relayout() {
  const CDisplayElement& element = GetDisplayMap().GetItem(m_element);
  // A change to the display element reaches the layout just when the item inherits all its
  // attributes; an item with any override keeps its table until something else marks it as due.
  if (element.m_stamp > m_stamp && m_attrs.IsAllInherited()) {
    m_relayoutPending = 1;
    m_stamp = element.m_stamp;
  }
  if (!m_relayoutPending) return;
  HWND control = MakeLayoutControl();
  if (!control) return;  // no device yet: laid out at a later drawing
  // The flag is cleared once the control exists, so a failed attempt is repeated at the next
  // drawing instead of leaving an old table in use.
  m_relayoutPending = 0;
  ReadLines(control);
  DestroyWindow(control);
}

void CTextBoxItem::DrawLines(const CSchPoint* origin, const COLORREF* background) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return;
  // The line table must be current before the loop below reads it. This also runs for an empty
  // text, so its pending layout is settled as well.
  Relayout();
  if (m_text.empty()) return;
  CSchRect box = GetNormalizedRect();
  if (origin) box.Offset(origin->x, origin->y);
  box.Inflate(-kTextInset);
  const CDisplayAttrs attrs = GetEffectiveAttrs();
  // The device is shared, so its font is saved here and put back at the end. No return may be
  // added between the two calls without restoring it.
  const CFontDesc previousFont = device->GetFontValue();
  device->SetFont(TextFont(attrs, m_orientation));
  // Just the line height and the average character width of this measurement are used; the pieces
  // are measured one by one further down.
  const Extent whole = Measure(device, m_text.c_str(), attrs);
  const int lineHeight = whole.height, a = whole.charWidth;
  // Both values end up as divisors, the height in fit and the character width through tab, so
  // nothing is drawn when either is 0.
  if (lineHeight != 0 && a != 0) {
    const int tab = kDrawnTabChars * a;
    int fit = 0;
    CSchPoint start, step, along;  // along: one unit in the line's direction
    // Each case gives the corner where the first line starts, the step to the next line and the
    // direction of the writing. At 900 the lines run upwards from the bottom left corner and
    // follow one another to the right, so the box's width limits their number.
    switch (m_orientation) {
      case 900:
        fit = std::abs(box.right - box.left) / lineHeight;
        start = CSchPoint(box.left, box.bottom);
        step = CSchPoint(lineHeight, 0);
        along = CSchPoint(0, -1);
        break;
      case 1800:
        fit = std::abs(box.bottom - box.top) / lineHeight;
        start = CSchPoint(box.right, box.bottom);
        step = CSchPoint(0, -lineHeight);
        along = CSchPoint(-1, 0);
        break;
      case 2700:
        fit = std::abs(box.right - box.left) / lineHeight;
        start = CSchPoint(box.right, box.top);
        step = CSchPoint(-lineHeight, 0);
        along = CSchPoint(0, 1);
        break;
      default:
        fit = std::abs(box.bottom - box.top) / lineHeight;
        start = CSchPoint(box.left, box.top);
        step = CSchPoint(0, lineHeight);
        along = CSchPoint(1, 0);
        break;
    }
    const int size = static_cast<int>(m_text.size());
    // One line more than fits whole: the last one shows in part.
    for (int line = 0; line <= fit && line < m_lineCount; ++line) {
      // The offsets come from the control, so they are clamped to the text. This keeps 0 <= from
      // <= to <= size, without which substr could throw or receive a negative length.
      const int from = std::clamp(m_lineStarts[static_cast<std::size_t>(line)], 0, size);
      int to = line + 1 < m_lineCount ? std::clamp(m_lineStarts[static_cast<std::size_t>(line) + 1], from, size) : size;
      // A line ended by a break has its CR LF before the next line's start and is cut there, so
      // the control characters are not drawn. A wrapped line has none and runs up to the next
      // start.
      const std::size_t lineEnd = m_text.find_first_of("\r\n", static_cast<std::size_t>(from));
      if (lineEnd != std::string::npos && static_cast<int>(lineEnd) < to) to = static_cast<int>(lineEnd);
      const std::string text = m_text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
      // Pieces between tabs; a tab moves on to the next multiple of the tab
      // width beyond the piece before it.
      int offset = 0;
      std::size_t pieceStart = 0;
      while (true) {
        const std::size_t tabAt = text.find('\t', pieceStart);
        const std::string piece = text.substr(pieceStart, tabAt == std::string::npos ? std::string::npos
                                                                                     : tabAt - pieceStart);
        if (!piece.empty()) {
          device->DrawText(piece.c_str(), start.x + along.x * offset, start.y + along.y * offset, 100, 'l', 't',
                           m_orientation, false, background);
          // The position advances by the measured width of the piece, so the next tab is reckoned
          // from where the text really ends.
          offset += Measure(device, piece.c_str(), attrs).width;
        }
        if (tabAt == std::string::npos) break;
        // With a character width of 7 the tab width is 28: an offset of 30 moves on to 56, and so
        // does an offset of exactly 28. A tab therefore always moves forward by at least one unit.
        offset = (offset / tab + 1) * tab;
        pieceStart = tabAt + 1;
      }
      start.x += step.x;
      start.y += step.y;
    }
  }
  device->SetFont(previousFont);
}

int CTextBoxItem::Draw(const CSchPoint* origin, const CSchPoint* /*anchor*/, int /*rotation*/, int /*mirror*/,
                       int copyMode, int keepColour, int allowFill, const CSchRect* clip) {
  if (!IsVisibleIn(origin, clip)) return 1;
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  // A fit left pending by reading needs a device to measure on. It runs before r is taken, so the
  // frame and fill use the fitted corners.
  if (m_fitPending) {
    FitToText();
    m_fitPending = 0;
  }
  CSchRect r = GetNormalizedRect();
  if (origin) r.Offset(origin->x, origin->y);
  // Clears the outline that DrawSelected left around a box without a frame. While printing the
  // flag stays set, so the next drawing on screen still erases it.
  if (m_frameRepaint && !GetPrintingFlag()) {
    device->EraseBackground(&r);
    m_frameRepaint = 0;
  }
  CScopedDrawMode mode(device);
  if (copyMode) mode.Set(DRAWMODE_COPY);
  const CDisplayAttrs attrs = GetEffectiveAttrs();
  const bool filled = allowFill && attrs.m_fill;
  // Declared outside the block below because the colour is set a second time for the text, whereas
  // the width, style and fill guards end with the frame.
  CScopedLineColor colour(device);
  {
    CScopedLineWidth width(device);
    CScopedLineStyle style(device);
    CScopedFillColor fill(device);
    // An empty box without frame and fill still shows its outline.
    if (attrs.m_frame || filled || (m_text.empty() && !attrs.m_frame && !attrs.m_fill)) {
      // With keepColour the caller's line colour stays in force; DrawSelected uses this to show
      // frame and text in the selection colour.
      if (!keepColour) colour.Set(attrs.m_frameColor);
      width.Set(attrs.m_frameWidth);
      style.Set(attrs.m_frameStyle);
      const int radius = attrs.m_frameRounded ? attrs.m_fontHeight / 2 : 0;
      if (filled) {
        fill.Set(attrs.m_fillColor);
        if (attrs.m_frameRounded)
          device->FillRoundRect(r, radius, &attrs.m_fillColor);
        else
          device->FillRect(r, &attrs.m_fillColor);
      } else if (attrs.m_frameRounded) {
        device->DrawRoundRect(r, radius, radius);
      } else {
        device->DrawRect(r);
      }
    }
  }
  if (!keepColour) colour.Set(attrs.m_lineColor);
  // The fill colour goes along as the text's background just when the box was really filled, so
  // unfilled text is drawn without one.
  DrawLines(origin, filled ? &attrs.m_fillColor : nullptr);
  return 0;
}

// Paints the box over in the background colour, widened by the frame width because a thick frame
// reaches beyond the rectangle. The lines are then drawn again in the same colour, since the last
// one may stick out below the box.
int CTextBoxItem::Erase(const CSchPoint* origin, const CSchPoint* /*anchor*/, int /*rotation*/, int /*mirror*/) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  const COLORREF background = device->GetBackgroundColor();
  CScopedDrawMode mode(device, DRAWMODE_COPY);
  CScopedLineColor colour(device, background);
  CScopedFillColor fill(device, background);
  CSchRect r = GetNormalizedRect();
  if (origin) r.Offset(origin->x, origin->y);
  r.Inflate(GetEffectiveAttrs().m_frameWidth);
  device->FillRect(r, &background);
  DrawLines(origin, nullptr);
  return 0;
}

int CTextBoxItem::DrawSelected(const CSchPoint* origin, const CSchRect* clip) {
  if (!IsVisibleIn(origin, clip)) return 1;
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  CScopedLineColor colour(device, GetDisplayMap().GetItem(DE_SELECTION).m_attrs.m_lineColor);
  // The arguments ask for copy mode, the colour set above and no fill, so a filled box shows as an
  // outline while selected.
  Draw(origin, nullptr, 0, 0, 1, 1, 0, clip);
  const CDisplayAttrs attrs = GetEffectiveAttrs();
  if (!attrs.m_frame) {
    CScopedDrawMode mode(device, DRAWMODE_COPY);
    CScopedLineWidth width(device, 0);
    CSchRect r = GetNormalizedRect();
    if (origin) r.Offset(origin->x, origin->y);
    if (attrs.m_frameRounded)
      device->DrawRoundRect(r, attrs.m_fontHeight / 3, attrs.m_fontHeight / 3);
    else
      device->DrawRect(r);
    // Set after the call to Draw, which clears the flag when it erases. The next Draw then removes
    // this outline, which the unselected box does not have.
    m_frameRepaint = 1;
  }
  return 0;
}

int CTextBoxItem::DrawInverted(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  CScopedDrawMode mode(device, DRAWMODE_INVERT);
  // Calls the base class's drawing directly, so the lines of text are not drawn and a pending fit
  // or repaint stays for the next ordinary Draw.
  CBoxItem::Draw(origin, anchor, rotation, mirror, 0, 0, 0, nullptr);
  return 0;
}

// Opens the editor if there is none and answers 0 when none can be opened; otherwise the answer is
// the editor's own. CreateEditor makes a new editor only with a current device, which the
// measurements below need.
int CTextBoxItem::BeginEdit() {
  CreateEditor();
  if (!m_editor) return 0;
  COutputDevice* device = GetCurrentOutputDevice();
  const CDisplayAttrs attrs = GetEffectiveAttrs();
  LOGFONT font{};
  // A negative height makes GDI match the character height instead of the cell height, which
  // includes internal leading.
  font.lfHeight = -DeviceFontHeight();
  font.lfCharSet = DEFAULT_CHARSET;
  std::strncpy(font.lfFaceName, attrs.m_fontName.c_str(), sizeof font.lfFaceName - 1);
  // Tabs stop where the drawn lines put them: every four average character
  // widths from the line's start.
  int tabWidth = kDrawnTabChars * Measure(device, "A", attrs).charWidth;
  // The width was measured in logical units, while the editor expects its tab stops in device
  // pixels.
  device->LogicalToDeviceSize(&tabWidth, nullptr);
  const COLORREF background = attrs.m_fill ? attrs.m_fillColor : device->GetBackgroundColor();
  return m_editor->BeginEdit(background, font, attrs.m_lineColor, MAX_TAB_STOPS, tabWidth);
}

// Answers 1 just when the text changed. The new line table is read from the editor's own window,
// so the breaks stay as the user saw them and no hidden control is needed. An unchanged text
// leaves the table alone.
int CTextBoxItem::CommitEdit() {
  if (!m_editor || !m_editor->IsOpen()) return 0;
  const std::string edited = m_editor->GetText();
  if (edited == m_text) return 0;
  m_text = edited;
  ReadLines(m_editor->Window());
  return 1;
}

int CTextBoxItem::EndEdit() {
  if (!m_editor || !m_editor->IsOpen()) return 0;
  // The commit must come before the editor is destroyed, because it reads both the text and the
  // line starts from the editor's window.
  const int changed = CommitEdit();
  DestroyEditor();
  return changed;
}

char* CTextBoxItem::Read(CManagedFile* file, char* line, int size, int* err) {
  int v[7] = {0, 0, 0, 0, 0, 0, 0};
  // The fields are element, both corners, orientation and text length. "t 5 10 20 110 60 900 12"
  // gives element 5, corners (10, 20) and (110, 60), orientation 900 and 12 bytes of text. Exactly
  // five numbers mean the older form, which starts with the corners: in "t 10 20 110 60 900" the
  // fifth number is the orientation.
  const int n = std::sscanf(line, "%*s %d %d %d %d %d %d %d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]);
  // Nothing has been stored yet at this point, so a rejected record leaves the item as it was.
  if (n < 5) {
    if (err) *err = kInvalidRectangleData;
    return NextRecordLine(file, line, size);
  }
  int element = v[0], length = v[6];
  CSchPoint first(v[1], v[2]), second(v[3], v[4]);
  int orientation = v[5];
  if (n == 5) {
    // The older form: corners and orientation only.
    element = DE_TEXT2;
    first = CSchPoint(v[0], v[1]);
    second = CSchPoint(v[2], v[3]);
    orientation = v[4];
    length = 0;
  }
  m_element = IsValidElement(element) ? element : DE_TEXT2;
  m_corner1 = first;
  // The record holds both corners, whatever the length of its text.
  m_corner2 = second;
  m_orientation = orientation;
  AlignFromOrientation();
  // The element's attributes are set first, as the base for the overrides that the d_info part of
  // the line adds.
  m_attrs.SetDefaults(&GetDisplayMap().GetItem(m_element).m_attrs);
  if (const char* info = std::strstr(line, "d_info")) ParseTrailingDInfo(m_attrs, info);
  TakeStamp();
  // The text follows its header line in the file, so it has to be read before NextRecordLine moves
  // on.
  const int code = ReadRawText(file, length, &m_text);
  // The old line starts belong to the previous text. An empty table draws no lines until Relayout
  // has filled it.
  m_lineCount = 0;
  m_lineStarts.clear();
  m_relayoutPending = 1;
  if (code && err) *err = code;
  return NextRecordLine(file, line, size);
}

char* CTextBoxItem::ReadLegacy(CManagedFile* file, char* line, int size, int* err) {
  int element = 0, x = 0, y = 0;
  long percent = 0;
  char word[100] = "";
  std::string rest(kLegacyTextRoom + 1, '\0');
  // All six fields are required, so a line without any text after the size is rejected, and the
  // item is still unchanged then. The word between position and size is read just to step over it.
  if (std::sscanf(line, "%*s %d %d %d %99s %ld %1023[^\r\n]", &element, &x, &y, word, &percent, rest.data()) < 6) {
    if (err) *err = kInvalidFormat;
    return NextRecordLine(file, line, size);
  }
  m_element = IsValidElement(element) ? element : DE_TEXT1;
  const CDisplayAttrs& defaults = GetDisplayMap().GetItem(m_element).m_attrs;
  m_attrs.SetDefaults(&defaults);
  m_attrs.Reset();
  // The size in percent scales the element's font; a size not above 0 is
  // 100 percent.
  if (percent <= 0) percent = 100;
  // A font height of 40 at 150 percent gives 60. The product is formed in long long, and the clamp
  // keeps the result between 1 and the largest int.
  const long long height = static_cast<long long>(defaults.m_fontHeight) * percent / 100;
  m_attrs.SetFontHeight(static_cast<int>(std::clamp(height, 1LL, 0x7fffffffLL)));
  m_corner1 = CSchPoint(x, y);
  // Without a device to measure on, the box stays a point at the text.
  m_corner2 = m_corner1;
  m_text = rest.c_str();
  // Measures m_text with the effective attributes, so the text and the font height must both be in
  // place by now.
  FitToText();
  m_fitPending = 1;
  // The text is a single line by its format, so the table is written directly and no layout is
  // asked for.
  m_lineCount = 1;
  m_lineStarts.assign(1, 0);
  m_relayoutPending = 0;
  TakeStamp();
  AlignFromOrientation();
  return NextRecordLine(file, line, size);
}

// The length counts the bytes of the text with its line breaks: "A", CR, LF, "B" is written as 4.
// Read needs it to know where the text ends, since a line end may be part of the text. Once a step
// fails the later ones are skipped and its code is returned.
int CTextBoxItem::Write(CManagedFile* file) {
  int code = file->Printf("t %d %d %d %d %d %d %d", m_element, m_corner1.x, m_corner1.y, m_corner2.x, m_corner2.y,
                          m_orientation, static_cast<int>(m_text.size()));
  if (!code) code = WriteDInfoToken(file, m_attrs);
  if (!code) code = file->Printf("\n");
  if (!code && !m_text.empty()) code = file->Write(m_text.data(), 1, m_text.size());
  if (!code) code = file->Printf("\n");
  return code;
}
