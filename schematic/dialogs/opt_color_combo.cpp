// The option dialogs' colour box (see opt_color_combo.h). Every line's item
// data points at its item, which the box owns; lines are found through
// their item data, in box order.
#include "schematic/dialogs/opt_color_combo.h"

#include <strings.h>

#include <cstdint>
#include <cstring>

#include "platform/controls/commdlg.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"
#include "schematic/dialogs/sch_dialog.h"
#include "schematic/render/color_picker.h"

namespace {

constexpr UINT kNoneTextId = 23955;    // "None"
constexpr UINT kCustomTextId = 23956;  // "Custom Color..."
constexpr size_t kTextRoom = 100;      // of the two texts

// Loaded at the first box made, kept for the program's run.
std::string g_noneText;
std::string g_customText;
// Shared by every box, so the string table is read once even when a dialog makes several.
bool g_textsLoaded = false;

}  // namespace

COptColorCombo::COptColorCombo() {
  if (g_textsLoaded) return;
  g_noneText = DialogText(kNoneTextId).substr(0, kTextRoom - 1);
  g_customText = DialogText(kCustomTextId).substr(0, kTextRoom - 1);
  g_textsLoaded = true;
}

COptColorCombo::~COptColorCombo() = default;

// A negative position appends; otherwise the line goes in at that position. If the box refuses the
// line, the item is freed on return, so m_items holds only items that have a line.
void COptColorCombo::AddLine(std::unique_ptr<Item> item, int at) {
  const char* text = item->isText ? item->text.c_str() : "";
  const LRESULT line = at < 0 ? SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))
                              : SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
  if (line < 0) return;
  // The line keeps a bare pointer while m_items owns the item. Moving the unique_ptr does not move
  // the item, so the pointer stays good as the vector grows.
  SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(item.get()));
  m_items.push_back(std::move(item));
}

void COptColorCombo::AddTextItem(const char* text) {
  auto item = std::make_unique<Item>();
  item->isText = 1;
  item->text = text != nullptr ? text : "";
  AddLine(std::move(item), -1);
}

void COptColorCombo::AddColorItem(COLORREF color) {
  auto item = std::make_unique<Item>();
  item->color = color;
  AddLine(std::move(item), -1);
}

void COptColorCombo::Fill() {
  AddTextItem(g_noneText.c_str());
  for (const auto& c : kStandardPickerColors) AddColorItem(RGB(c[0], c[1], c[2]));
  AddTextItem(g_customText.c_str());
}

// The item data is only compared with the owned pointers and never followed, so an error value
// from the box gives null instead of a bad access.
const COptColorCombo::Item* COptColorCombo::LineItem(int line) const {
  if (line < 0) return nullptr;
  const LRESULT data = SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(line));
  for (const auto& item : m_items)
    if (reinterpret_cast<LRESULT>(item.get()) == data) return item.get();
  return nullptr;
}

// Text items are passed over because they carry a colour field too, which could otherwise match.
int COptColorCombo::FindColor(COLORREF color) const {
  const int count = static_cast<int>(SendMessage(CB_GETCOUNT));
  for (int line = 0; line < count; ++line) {
    const Item* item = LineItem(line);
    if (item != nullptr && !item->isText && item->color == color) return line;
  }
  return -1;
}

// The None line has no mark of its own and is known by its text, so a text item added with the
// same wording would be found as well.
int COptColorCombo::FindNone() const {
  const int count = static_cast<int>(SendMessage(CB_GETCOUNT));
  for (int line = 0; line < count; ++line) {
    const Item* item = LineItem(line);
    if (item != nullptr && item->isText && strcasecmp(item->text.c_str(), g_noneText.c_str()) == 0) return line;
  }
  return -1;
}

int COptColorCombo::AddColor(COLORREF color) {
  if (FindColor(color) >= 0) return 1;
  AddColorItem(color);
  return FindColor(color);
}

// With nothing selected the box answers -1, which LineItem turns into null. *color is written only
// for a colour line, so callers must look at the result before using it.
int COptColorCombo::GetSelection(COLORREF* color) const {
  const Item* item = LineItem(static_cast<int>(SendMessage(CB_GETCURSEL)));
  if (item == nullptr) return kNoSelection;
  if (item->isText) return kTextSelected;
  if (color != nullptr) *color = item->color;
  return kColorSelected;
}

// A missing colour is added and then selected, but a missing None line is not put back: 0 is
// returned and the selection stays. Any other kind leaves the line at -1, which clears the
// selection.
int COptColorCombo::Select(int kind, COLORREF color) {
  int line = -1;
  if (kind == kSelectColor) {
    line = FindColor(color);
    if (line < 0) {
      AddColorItem(color);
      line = FindColor(color);
    }
  } else if (kind == kSelectNone) {
    line = FindNone();
    if (line < 0) return 0;
  }
  SendMessage(CB_SETCURSEL, static_cast<WPARAM>(line));
  return 1;
}

int COptColorCombo::RemoveNone() {
  const int line = FindNone();
  if (line < 0) return 1;
  // Fetched before the line is deleted, since the same index then belongs to the next line. The
  // item is freed after the deletion, so the box never holds a pointer to a freed item.
  const Item* item = LineItem(line);
  SendMessage(CB_DELETESTRING, static_cast<WPARAM>(line));
  for (auto it = m_items.begin(); it != m_items.end(); ++it)
    if (it->get() == item) {
      m_items.erase(it);
      break;
    }
  return 1;
}

void COptColorCombo::MeasureItem(MEASUREITEMSTRUCT* measure) {
  if (measure != nullptr) measure->itemHeight = kLineHeight;
}

void COptColorCombo::DrawItem(DRAWITEMSTRUCT* draw) {
  // An item id of -1 means that there is no line to draw, as in an empty box.
  if (draw == nullptr || draw->itemID == static_cast<UINT>(-1)) return;
  HDC dc = draw->hDC;
  const RECT& r = draw->rcItem;
  if (const Item* item = LineItem(static_cast<int>(draw->itemID))) {
    if (item->isText) {
      FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
      const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
      const int oldMode = SetBkMode(dc, TRANSPARENT);
      TextOut(dc, r.left + 1, r.top, item->text.c_str(), static_cast<int>(item->text.size()));
      SetBkMode(dc, oldMode);
      SetTextColor(dc, oldText);
    } else {
      HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
      HBRUSH brush = CreateSolidBrush(item->color);
      HGDIOBJ oldPen = SelectObject(dc, pen);
      HGDIOBJ oldBrush = SelectObject(dc, brush);
      // Leaves a one-pixel margin. GDI excludes the right and bottom edges, so for a line from
      // (0,0) to (100,16) the swatch covers columns 1 to 98 and rows 1 to 14.
      Rectangle(dc, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
      // The old objects go back first, because a pen or brush must not be deleted while a device
      // context still has it selected.
      SelectObject(dc, oldBrush);
      SelectObject(dc, oldPen);
      DeleteObject(brush);
      DeleteObject(pen);
    }
  }
  // Comes last so that the line's own painting does not cover the focus frame.
  if (draw->itemAction & ODA_FOCUS) DrawFocusRect(dc, &r);
}

// Tests equality rather than order: 1 for equal, 0 for different, and two null pointers count as
// equal. The first item decides whether texts or colours are compared.
int COptColorCombo::CompareItem(COMPAREITEMSTRUCT* compare) {
  if (compare == nullptr) return 0;
  const auto* first = reinterpret_cast<const Item*>(compare->itemData1);
  const auto* second = reinterpret_cast<const Item*>(compare->itemData2);
  if (first == nullptr || second == nullptr) return first == second ? 1 : 0;
  if (first->isText) return std::strcmp(first->text.c_str(), second->text.c_str()) == 0 ? 1 : 0;
  return first->color == second->color ? 1 : 0;
}

void COptColorCombo::OnSelChange() {
  const Item* item = LineItem(static_cast<int>(SendMessage(CB_GETCURSEL)));
  if (item == nullptr || !item->isText || strcasecmp(item->text.c_str(), g_customText.c_str()) != 0) return;
  // Static, so the custom colours set in the colour dialog are still there the next time, in
  // whichever box it is opened.
  static COLORREF customColors[16] = {};
  CHOOSECOLOR cc{};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = ::GetParent(m_hWnd);
  cc.rgbResult = RGB(0, 0, 0);
  cc.lpCustColors = customColors;
  cc.Flags = CC_RGBINIT | CC_FULLOPEN;
  if (ChooseColor(&cc)) {
    auto swatch = std::make_unique<Item>();
    swatch->color = cc.rgbResult;
    AddLine(std::move(swatch), 0);
  }
  // Moves the selection off the custom line in both cases: to the new swatch, just inserted at the
  // top, or after a cancel to whatever line is first. Setting it by message sends no new selection
  // change, so this does not call itself.
  SendMessage(CB_SETCURSEL, 0);
}

// The box acts first so that a dialog asking GetSelection in its own handler finds the colour just
// chosen, not the custom text line.
BOOL COptColorCombo::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // The dialog still hears of a selection change after the box answered it.
  if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE) OnSelChange();
  return COwnerDrawnCombo::OnChildNotify(message, wParam, lParam, result);
}
