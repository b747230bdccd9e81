// The ComboBar and its three boxes.
#include "board/app/combo_bar.h"

#include <cstdlib>
#include <string>

#include "board/app/window_lookup.h"
#include "board/document/pcb_doc.h"
#include "board/render/swatch_list_entry.h"
#include "board/view/pcb_view.h"
#include "platform/controls/commctrl.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_text.h"
#include "platform/kernel/strings.h"
#include "platform/window/window.h"
#include "platform/window/wintypes_ui.h"

namespace {

// The sizes' texts; each size is the number its text begins with.
constexpr UINT kBorderText = 32810;      // "7 Pixels"
constexpr UINT kItemHeightText = 32809;  // "16 Pixels"
constexpr UINT kVisibleItemsText = 32813;
constexpr UINT kGridWidthText = 32795;
constexpr UINT kLayerWidthText = 32784;
constexpr UINT kStyleWidthText = 32787;
constexpr UINT kFontFaceText = 32783;

// The buffer starts out empty, so an id without a text gives an empty string, which Number turns
// into 0.
std::string Text(UINT id) {
  char text[256] = "";
  LoadString(nullptr, id, text, sizeof text);
  return text;
}

// atoi stops at the first character that is no digit: "16 Pixels" gives 16.
int Number(UINT id) { return std::atoi(Text(id).c_str()); }

}  // namespace

// The combo box sends these notices to its parent, which reflects them back, so the toolbar needs
// no handlers for its boxes.
BEGIN_MESSAGE_MAP(PCBToolbarCombo, CWnd)
  ON_CONTROL_REFLECT(CBN_DROPDOWN, OnDropDown)
  ON_CONTROL_REFLECT(CBN_SELENDOK, OnSelEndOk)
  ON_CONTROL_REFLECT(CBN_CLOSEUP, OnCloseUp)
END_MESSAGE_MAP()

BOOL PCBToolbarCombo::Create(const RECT& rect, CWnd* parent, UINT id) {
  // CBS_HASSTRINGS makes the list keep the texts themselves; OnSelEndOk and the owner drawing read
  // them back with CB_GETLBTEXT. CBS_OWNERDRAWFIXED gives all lines one height, which CreateBoxes
  // sets.
  constexpr DWORD kStyle =
      WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
  return CreateEx(0, "ComboBox", nullptr, kStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent->m_hWnd, reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)));
}

// Null leaves the box as it is. Setting the selection by message sends no notice, so showing a
// value does not come back to the board as a choice.
void PCBToolbarCombo::ShowValue(const char* text) {
  if (!text) return;
  SendMessage(CB_RESETCONTENT);
  SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  SendMessage(CB_SETCURSEL, 0);
}

void PCBToolbarCombo::Reset() { SendMessage(CB_RESETCONTENT); }

void PCBToolbarCombo::OnDropDown() {
  if (PCBDoc* board = GetActiveBoardDoc()) board->FillList(List(), m_hWnd);
}

void PCBToolbarCombo::OnSelEndOk() {
  PCBDoc* board = GetActiveBoardDoc();
  if (!board) return;
  const LRESULT index = SendMessage(CB_GETCURSEL);
  // CB_ERR is negative: no line is selected.
  if (index < 0) return;
  const LRESULT length = SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index));
  if (length < 0) return;
  // One character more than the length, for the null CB_GETLBTEXT writes; the resize then cuts the
  // text at that null. "Top" needs 4 characters and ends with 3.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::char_traits<char>::length(text.c_str()));
  board->ListSelectionMade(List(), text.c_str());
  // Looked up after the board has acted on the choice. RDW_UPDATENOW repaints the view before this
  // returns instead of leaving it to a later paint message.
  if (PCBView* view = GetActiveBoardView())
    RedrawWindow(view->m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

// The list closes after a choice and after a cancel alike, so in both cases the keyboard goes back
// to the board.
void PCBToolbarCombo::OnCloseUp() {
  if (PCBView* view = GetActiveBoardView()) ::SetFocus(view->m_hWnd);
}

BOOL PCBToolbarCombo::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  LRESULT ignored = 0;
  if (!result) result = &ignored;
  switch (message) {
    case WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      *result = TRUE;
      // An itemID of -1 stands for no line, as when nothing is selected. The field is unsigned,
      // hence the cast before the comparison.
      if (!draw || SendMessage(CB_GETCOUNT) <= 0 || static_cast<int>(draw->itemID) < 0) return TRUE;
      const LRESULT length = SendMessage(CB_GETLBTEXTLEN, draw->itemID);
      if (length < 0) return TRUE;
      std::string text(static_cast<std::size_t>(length) + 1, '\0');
      SendMessage(CB_GETLBTEXT, draw->itemID, reinterpret_cast<LPARAM>(text.data()));
      text.resize(std::char_traits<char>::length(text.c_str()));
      DrawLine(draw, text.c_str(), GetActiveBoardDoc());
      return TRUE;
    }
    case WM_MEASUREITEM: *result = TRUE; return TRUE;
    case WM_COMPAREITEM: *result = 0; return TRUE;
    default: return CWnd::OnChildNotify(message, wParam, lParam, result);
  }
}

void PCBToolbarCombo::DrawLine(const DRAWITEMSTRUCT* draw, const char* text, PCBDoc*) {
  DrawSwatchListEntry(draw, text, SWATCH_TEXT_ONLY, nullptr);
}

// Without an active board, or with a text that names none of its layers, no colour is known and
// swatch is not used.
void LayerCombo::DrawLine(const DRAWITEMSTRUCT* draw, const char* text, PCBDoc* board) {
  COLORREF swatch = 0;
  if (board && board->GetLayerColor(text, &swatch)) {
    DrawSwatchListEntry(draw, text, SWATCH_COLOUR, &swatch);
  } else {
    DrawSwatchListEntry(draw, text, SWATCH_EMPTY_PLACE, nullptr);
  }
}

PCBComboBar::~PCBComboBar() {
  if (m_font) DeleteObject(m_font);
}

// Relies on the toolbar having its buttons already, as it measures the first one and looks the
// placeholders up by command. Each return inside the loop also skips the font, so boxes made by
// then keep their default one.
void PCBComboBar::CreateBoxes() {
  const int border = Number(kBorderText);
  const int itemHeight = Number(kItemHeightText);
  const int visible = Number(kVisibleItemsText);
  RECT first{};
  GetItemRect(0, &first);
  // Centred on the first button's height; the division truncates toward zero.
  const int offset = (static_cast<int>(first.bottom - first.top) - border - itemHeight) / 2;
  struct Box {
    PCBToolbarCombo* box;
    UINT id;
    int width;
  };
  const Box boxes[] = {{&grid, kGridId, Number(kGridWidthText)},
                       {&layer, kLayerId, Number(kLayerWidthText)},
                       {&style, kStyleId, Number(kStyleWidthText)}};
  for (const Box& b : boxes) {
    const int index = CommandToIndex(b.id);
    if (index < 0) return;
    // For a separator the image argument is its width. Widening it moves the items to its right,
    // so the rectangle is read only afterwards, box by box.
    SetButtonInfo(index, b.id, TBSTYLE_SEP, b.width);
    RECT rect{};
    GetItemRect(index, &rect);
    rect.top += offset;
    // A combo box's height includes its dropped list: 10 visible lines of 16 pixels add 160. The
    // offset moves top and bottom alike.
    rect.bottom += offset + visible * itemHeight;
    if (!b.box->Create(rect, this, b.id)) return;
    // The lines and the selection field alike.
    b.box->SendMessage(CB_SETITEMHEIGHT, 0, itemHeight);
    b.box->SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), itemHeight);
  }
  m_font = CreateFont(16, 0, 0, 0, 600, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS,
                      Text(kFontFaceText).c_str());
  if (!m_font) return;
  // WM_SETFONT does not hand over ownership: the three boxes share this font and the bar deletes
  // it.
  for (const Box& b : boxes) b.box->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
}

void PCBComboBar::ResetCombos() {
  // The casts give the list one element type, as the boxes are of three classes. A box CreateBoxes
  // did not reach has no window and is passed over.
  for (PCBToolbarCombo* box : {static_cast<PCBToolbarCombo*>(&grid), static_cast<PCBToolbarCombo*>(&layer),
                               static_cast<PCBToolbarCombo*>(&style)})
    if (box->m_hWnd) box->Reset();
}

void PCBComboBar::ChangeButtonCommand(UINT from, UINT to) {
  const int index = CommandToIndex(from);
  if (index < 0) return;
  TBBUTTON button{};
  if (!SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button))) return;
  // The style and image just read are passed back, so only the command changes. From then on the
  // button is found under the new id.
  SetButtonInfo(index, to, button.fsStyle, button.iBitmap);
}
