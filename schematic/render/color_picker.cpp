// The picker combo boxes (see color_picker.h).
#include "schematic/render/color_picker.h"

#include <algorithm>
#include <cstring>

#include "common/named_colors.h"
#include "common/settings.h"

#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_text.h"
#include "schematic/objects/display_attrs.h"
#include "schematic/render/color_table.h"

namespace {

// The section is the viewer's own, named in full (no program prefix).
const char kTraceColorSection[] = "ZOVAD DISPLAY COLORS";
CIntSetting g_numTraceColors("NUMTRACECOLORS", kSuiteTraceColorCount, kTraceColorSection, 0);
// Slot i holds trace_(i+1); TraceColorSetting relies on that order.
CStringSetting g_traceColors[kSuiteTraceColorCount] = {
    {"trace_1", kSuiteTraceColorDefaults[0], kTraceColorSection, 0},
    {"trace_2", kSuiteTraceColorDefaults[1], kTraceColorSection, 0},
    {"trace_3", kSuiteTraceColorDefaults[2], kTraceColorSection, 0},
    {"trace_4", kSuiteTraceColorDefaults[3], kTraceColorSection, 0},
    {"trace_5", kSuiteTraceColorDefaults[4], kTraceColorSection, 0},
    {"trace_6", kSuiteTraceColorDefaults[5], kTraceColorSection, 0},
    {"trace_7", kSuiteTraceColorDefaults[6], kTraceColorSection, 0},
    {"trace_8", kSuiteTraceColorDefaults[7], kTraceColorSection, 0},
    {"trace_9", kSuiteTraceColorDefaults[8], kTraceColorSection, 0},
    {"trace_10", kSuiteTraceColorDefaults[9], kTraceColorSection, 0},
    {"trace_11", kSuiteTraceColorDefaults[10], kTraceColorSection, 0},
    {"trace_12", kSuiteTraceColorDefaults[11], kTraceColorSection, 0},
};

std::int32_t Rgb(int r, int g, int b) { return static_cast<std::int32_t>(RGB(r, g, b)); }

// Sample width: none without the sample flag; two thirds of the row height
// beside a text; the whole row (less the margins) alone.
int SampleWidth(const CPickerItem& item, const RECT& rc) {
  if (!(item.flags & kPickerSample)) return 0;
  // A row 18 high gives a sample 12 wide beside its text.
  if (item.flags & kPickerText) return (rc.bottom - rc.top) * 2 / 3;
  return rc.right - rc.left - 2;
}

// Inverts the row and then the sample again, so that the sample keeps its
// true colours inside the selection.
void InvertSelection(HDC dc, const RECT& rc, int width) {
  InvertRect(dc, &rc);
  // Inverting twice restores the pixels, so the sample ends as it was drawn. Width 0 means there
  // is no sample to restore.
  if (width > 0) {
    const RECT sample{rc.left + 1, rc.top + 1, rc.left + 1 + width, rc.bottom - 1};
    InvertRect(dc, &sample);
  }
}

}  // namespace

CColorCombo::~CColorCombo() { m_items.clear(); }

void CColorCombo::MeasureItem(MEASUREITEMSTRUCT*) {}

int CColorCombo::CompareItem(COMPAREITEMSTRUCT*) { return 0; }

BOOL COwnerDrawnCombo::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  LRESULT ignored = 0;
  // The caller may pass no result, yet the cases below write through it.
  if (!result) result = &ignored;
  switch (message) {
    case WM_DRAWITEM:
      DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
      *result = TRUE;
      return TRUE;
    case WM_MEASUREITEM:
      MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      *result = TRUE;
      return TRUE;
    case WM_COMPAREITEM:
      *result = CompareItem(reinterpret_cast<COMPAREITEMSTRUCT*>(lParam));
      return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}

// Takes the negative index of an empty selection too, so callers can pass the box's answer on and
// test for null.
const CPickerItem* CColorCombo::GetItem(int index) const {
  return index >= 0 && index < GetItemCount() ? m_items[static_cast<std::size_t>(index)].get() : nullptr;
}

// Entry n of the box and m_items[n] must stay the same item. The box is therefore asked first and
// the item kept only once it has an index; a refused one is freed on return. This holds while the
// box appends without sorting and entries are added only through here.
int CColorCombo::AddItem(std::int32_t value, const char* text, std::uint16_t flags) {
  auto item = std::make_unique<CPickerItem>();
  item->value = value;
  item->text = text ? text : "";
  item->flags = flags;
  const LRESULT index = SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item->text.c_str()));
  if (index < 0) return static_cast<int>(index);
  m_items.push_back(std::move(item));
  return static_cast<int>(index);
}

void CColorCombo::Clear() {
  // List and box are emptied together, so the next AddItem starts at 0 in both.
  m_items.clear();
  SendMessage(CB_RESETCONTENT);
}

void CColorCombo::FillDefault() {
  Clear();
  AddItem(Rgb(0, 0, 0), "Black", kPickerSample | kPickerText);
  AddItem(Rgb(255, 0, 0), "Red", kPickerSample | kPickerText);
  AddItem(Rgb(0, 255, 0), "Green", kPickerSample | kPickerText);
  AddItem(Rgb(0, 0, 255), "Blue", kPickerSample | kPickerText);
  AddItem(Rgb(255, 255, 255), "White", kPickerSample | kPickerText);
  SendMessage(CB_SETCURSEL, 0);
}

const int kStandardPickerColors[16][3] = {{0, 0, 0},     {128, 0, 0},   {255, 0, 0},     {255, 255, 0},
                                          {0, 255, 0},   {0, 128, 0},   {128, 128, 0},   {0, 0, 128},
                                          {0, 0, 255},   {0, 255, 255}, {255, 0, 255},   {128, 0, 128},
                                          {0, 128, 128}, {128, 128, 128}, {192, 192, 192}, {255, 255, 255}};

void CColorCombo::AddStandardColors() {
  for (const auto& c : kStandardPickerColors) AddItem(Rgb(c[0], c[1], c[2]), "", kPickerSample);
}

void CColorCombo::AddLineStyles() {
  for (int style : {PS_SOLID, PS_DASH, PS_DOT}) AddItem(style, "", kPickerSample);
}

// The widths are read at this moment; a later change of the settings shows only after the box is
// filled again.
void CColorCombo::AddLineWidths() {
  for (int width : {g_veryThinLineSize.m_value, g_thinLineSize.m_value, g_mediumLineSize.m_value,
                    g_thickLineSize.m_value, VeryThickLineSize()})
    AddItem(width, "", kPickerSample);
}

// With no selection the box answers a negative number, GetItem gives null, and value and text stay
// as the caller set them.
int CColorCombo::GetSelection(std::int32_t* value, char* text, int size) const {
  const int index = static_cast<int>(SendMessage(CB_GETCURSEL));
  const CPickerItem* item = GetItem(index);
  if (!item) return -1;
  if (value) *value = item->value;
  if (text && size > 0) {
    // Leaves room for the terminator: size 4 with the text "Black" yields "Bla".
    const std::size_t n = std::min(item->text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(text, item->text.data(), n);
    text[n] = '\0';
  }
  return index;
}

int CColorCombo::GetSelectedText(std::string* text) const {
  char buffer[100];
  const int index = GetSelection(nullptr, buffer, sizeof buffer);
  *text = index < 0 ? "" : buffer;
  return index;
}

int CColorCombo::FindValue(std::int32_t value) const {
  for (int i = 0; i < GetItemCount(); ++i)
    if (m_items[static_cast<std::size_t>(i)]->value == value) return i;
  return -1;
}

int CColorCombo::FindNearestValue(std::int32_t value) const {
  const int exact = FindValue(value);
  if (exact >= 0 || m_items.empty()) return exact;
  int best = -1;
  std::uint32_t bestSquare = 0;
  for (int i = 0; i < GetItemCount(); ++i) {
    // The difference and its square wrap as unsigned 32-bit numbers.
    const std::uint32_t d =
        static_cast<std::uint32_t>(m_items[static_cast<std::size_t>(i)]->value) - static_cast<std::uint32_t>(value);
    // Squaring drops the sign: for value 10, an entry of 9 gives the difference 4294967295, whose
    // square wraps to 1, the same as for an entry of 11. The strict comparison below keeps the
    // earlier of two equal ones.
    const std::uint32_t square = d * d;
    if (best < 0 || square < bestSquare) {
      best = i;
      bestSquare = square;
    }
  }
  return best;
}

// A full drawing paints background, text and sample, then selection and focus on top. A mere
// change of state only flips the inversion or the focus rectangle over what is already there. That
// works because InvertRect and DrawFocusRect both undo themselves when repeated on the same
// rectangle.
void CColorCombo::DrawItem(DRAWITEMSTRUCT* draw) {
  if (!draw) return;
  HDC dc = static_cast<HDC>(draw->hDC);
  const RECT& rc = draw->rcItem;
  // An empty box asks for item -1, which has no contents to draw, only the focus.
  if (static_cast<int>(draw->itemID) < 0) {
    DrawFocusRect(dc, &rc);
    return;
  }
  const CPickerItem* item = GetItem(static_cast<int>(draw->itemID));
  if (!item) return;
  const int width = SampleWidth(*item, rc);
  if (draw->itemAction & ODA_DRAWENTIRE) {
    HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOW));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // Rectangle draws its border with the selected pen, so the pen has the window colour too;
    // otherwise the erased row would keep a visible frame.
    Rectangle(dc, rc.left, rc.top, rc.right, rc.bottom);
    // A pen or brush must not be deleted while selected into a device context, so the old ones go
    // back first.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
    const COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    if (item->flags & kPickerText) {
      // The dialog's font, put back afterwards.
      HGDIOBJ font = GetParent() ? reinterpret_cast<HGDIOBJ>(GetParent()->SendMessage(WM_GETFONT)) : nullptr;
      HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
      const int oldMode = SetBkMode(dc, TRANSPARENT);
      TextOut(dc, rc.left + width + 2, rc.top, item->text.c_str(), static_cast<int>(item->text.size()));
      SetBkMode(dc, oldMode);
      if (font) SelectObject(dc, oldFont);
    }
    SetTextColor(dc, oldText);
    if (item->flags & kPickerSample) DrawSample(dc, rc, width, *item);
    // Must follow DrawSample, since the sample has to be on the row before it is inverted twice.
    if (draw->itemState & ODS_SELECTED) InvertSelection(dc, rc, width);
    if (draw->itemState & ODS_FOCUS) DrawFocusRect(dc, &rc);
    return;
  }
  // Sent when the row gains the selection and when it loses it; one inversion is right for both.
  if (draw->itemAction & ODA_SELECT) InvertSelection(dc, rc, width);
  if (draw->itemAction & ODA_FOCUS) DrawFocusRect(dc, &rc);
}

void CColorCombo::DrawSample(void* context, const RECT& rc, int width, const CPickerItem& item) {
  HDC dc = static_cast<HDC>(context);
  const COLORREF c = static_cast<COLORREF>(item.value);
  HBRUSH brush = CreateSolidBrush(PALETTERGB(GetRValue(c), GetGValue(c), GetBValue(c)));
  HGDIOBJ old = SelectObject(dc, brush);
  Rectangle(dc, rc.left + 1, rc.top + 1, rc.left + 1 + width, rc.bottom - 1);
  SelectObject(dc, old);
  DeleteObject(brush);
}

void CLineStyleCombo::DrawSample(void* context, const RECT& rc, int width, const CPickerItem& item) {
  HDC dc = static_cast<HDC>(context);
  // Width 0 gives a one-pixel pen; CreatePen draws dash and dot styles solid when the pen is
  // wider.
  HPEN pen = CreatePen(item.value, 0, PALETTERGB(0, 0, 0));
  HGDIOBJ old = SelectObject(dc, pen);
  const int y = (rc.top + rc.bottom) / 2;
  MoveToEx(dc, rc.left + 1, y, nullptr);
  LineTo(dc, rc.left + 1 + width, y);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void CLineWidthCombo::DrawSample(void* context, const RECT& rc, int width, const CPickerItem& item) {
  HDC dc = static_cast<HDC>(context);
  // The bar is twice the line width, and at least 1 so that a width of 0 still shows. In a row
  // from 0 to 20, a value of 3 gives t 6 and y0 7: a centred bar from 7 to 13.
  int t = 2 * item.value;
  if (t < 1) t = 1;
  const int y0 = (rc.top + rc.bottom - t) / 2;
  HBRUSH brush = CreateSolidBrush(PALETTERGB(0, 0, 0));
  const RECT bar{rc.left + 1, y0, rc.left + 1 + width, y0 + t};
  FillRect(dc, &bar, brush);
  DeleteObject(brush);
}

// ---- trace colours ----

CIntSetting& NumTraceColorsSetting() { return g_numTraceColors; }

CStringSetting& TraceColorSetting(int index) {
  // Clamped rather than rejected: 0 answers trace_1 and 13 answers trace_12.
  return g_traceColors[std::clamp(index, 1, kSuiteTraceColorCount) - 1];
}

BEGIN_MESSAGE_MAP(CTraceColorCombo, CColorCombo)
  ON_CONTROL_REFLECT(CBN_SELENDOK, OnSelEndOk)
END_MESSAGE_MAP()

namespace {
// One handler serves all boxes of this class.
CTraceColorCombo::ChoiceHandler g_traceChoiceHandler = nullptr;
}  // namespace

void CTraceColorCombo::SetChoiceHandler(ChoiceHandler handler) { g_traceChoiceHandler = handler; }

void CTraceColorCombo::OnSelEndOk() {
  std::int32_t colour = Rgb(255, 255, 255);
  char name[100] = "";
  if (GetSelection(&colour, name, sizeof name) < 0) return;
  if (g_traceChoiceHandler) g_traceChoiceHandler(name, colour);
}

int CTraceColorCombo::GetCurrentColor(std::int32_t* colour, char* name, int size) const {
  if (!colour || !name || size <= 0) return 0;
  const int index = GetSelection(colour, name, size);
  // Entry 0 is "None", so it shares the answer 0 with no selection. GetSelection has already
  // stored its name by now, which is why the name is cleared below.
  if (index >= 1) return index;
  *name = '\0';
  return 0;
}

void CTraceColorCombo::FillColors() {
  Clear();
  // "None" has to come first: it puts trace colour i at entry i, which GetCurrentColor and
  // SelectNextColor depend on.
  AddItem(Rgb(255, 255, 255), "None", kPickerText);
  // A setting of 20 offers 12; zero or less leaves "None" alone and builds no table.
  const int count = std::min(g_numTraceColors.m_value, kSuiteTraceColorCount);
  if (count > 0) {
    CColorTable table(g_numTraceColors.m_value);
    for (int i = 1; i <= count; ++i) {
      const char* text = TraceColorSetting(i).m_value;
      if (!*text) text = kSuiteTraceColorDefaults[i - 1];
      // Without kPickerText the text is not drawn, but the item keeps it, and OnSelEndOk and
      // GetCurrentColor hand it out as the name.
      AddItem(static_cast<std::int32_t>(table.value(table.Intern(text))), text, kPickerSample);
    }
  }
  SendMessage(CB_SETCURSEL, 0);
}

void CTraceColorCombo::SelectNextColor() {
  const int index = static_cast<int>(SendMessage(CB_GETCURSEL));
  if (index < 1) return;
  // With 13 entries, 5 moves to 6, and 12 wraps to 1, passing over "None".
  const int next = index + 1 < GetItemCount() ? index + 1 : 1;
  SendMessage(CB_SETCURSEL, static_cast<WPARAM>(next));
}
