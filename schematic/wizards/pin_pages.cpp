// The new-symbol road's pin pages: Add Pins (basic and advanced), Review
// Pins and the Change Pins dialog. Every change is made on the wizard's
// symbol at once; the lists mirror its pins.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/msgbox.h"
#include "common/textops.h"
#include "platform/controls/controls.h"
#include "platform/kernel/strings.h"
#include "platform/window/window.h"
#include "schematic/library/symbol.h"
#include "schematic/netlist/bus_names.h"
#include "schematic/objects/attribute.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_wizard.h"
#include "schematic/wizards/new_symbol_pages.h"

namespace {

// Lets the user add, order, review and change the pins of a new symbol through list boxes whose
// lines stand for live pins. An operation finds its pins from the selected lines, changes the
// symbol directly, then lays out the body again and has the editor redrawn. On the way from one
// page to the next, names and numbers are checked for duplicates. A line finds its pin by a hidden
// key in its text or by its place, so line texts, list order and pin order must be kept in step.
// The dialog for changing pins also works on the live pins and keeps copies to take back what was
// not applied.
constexpr int kAddPinsHelp = 53765;
constexpr int kReviewHelp = 53766;
constexpr int kChangeHelp = 53769;

constexpr UINT kNameRequired = 24730;
constexpr UINT kNoCommas = 27744;
constexpr UINT kNumberRequired = 27745;
constexpr UINT kTooMany = 27746;
constexpr UINT kDuplicateName = 27747;
constexpr UINT kDuplicateNumber = 27748;
constexpr UINT kCannotStepName = 27749;
constexpr UINT kMultipleSignals = 27750;
constexpr UINT kCannotStepNumber = 27751;
constexpr UINT kSpacerCaption = 27752;
constexpr UINT kFixDuplicateName = 27753;
constexpr UINT kFixDuplicateNumber = 27754;
constexpr UINT kWarnDuplicateName = 27755;
constexpr UINT kWarnDuplicateNumber = 27756;
constexpr UINT kStepFailed = 1;
constexpr UINT kStartNameLabel = 27758;
constexpr UINT kStartNumberLabel = 27759;
constexpr UINT kNameLabel = 27760;
constexpr UINT kNumberLabel = 27761;

constexpr int kNameField = 301;
constexpr int kNumberField = 302;
constexpr int kCountField = 303;
constexpr int kNameUp = 205;
constexpr int kNumberUp = 207;
constexpr int kNameDown = 206;
constexpr int kNumberDown = 208;
constexpr int kFirstSideRadio = 200;  // + side
constexpr int kFirstSideList = 400;   // + side
constexpr int kAdd = 103;
constexpr int kChange = 104;
constexpr int kDelete = 105;
constexpr int kInsertSpace = 106;
constexpr int kPreviousSide = 107;
constexpr int kNextSide = 108;
constexpr int kUp = 109;
constexpr int kDown = 110;
constexpr int kAddMultiple = 111;
constexpr int kMaxPinsAtOnce = 100;

// Sides of the Add Pins page: 1 Left, 2 Top, 3 Right, 4 Bottom.
constexpr char kSideLetter[5] = {0, 'h', 'd', 'u', 'v'};

// The inverse of kSideLetter. Any letter other than 'd', 'u' and 'v' counts as Left, so each pin
// belongs to exactly one side.
int SideOfPin(const CSymbolPin* pin) {
  switch (pin->GetDirection()) {
    case 'd': return 2;
    case 'u': return 3;
    case 'v': return 4;
    default: return 1;
  }
}

// Ignores case. A null text equals nothing, not even another null, so two pins without a number do
// not match.
bool Same(const char* a, const char* b) { return a && b && lstrcmpi(a, b) == 0; }

bool IsSpacerPin(const CSymbolPin* pin) {
  return pin && strncasecmp(pin->GetName(), kSpacerPrefix, std::strlen(kSpacerPrefix)) == 0;
}

// Texts shorter than from stay whole, so the mark never replaces a single character. With keep 9
// and from 11, the 11 characters of ADDRESS_BUS become ADDRESS_B*, while a text of 10 characters
// is unchanged.
std::string Cut(const std::string& text, std::size_t keep, std::size_t from) {
  return text.size() >= from ? text.substr(0, keep) + "*" : text;
}

// The origin of a body laid out around its pins: the first shown pin on
// the left, else on the top, else on the right, else the last on the
// bottom; (0, 10) without one.
void SetSymbolOrigin(CSymbol* s) {
  // Hidden pins and spacers are passed over, so the origin lies on a pin that can be seen.
  auto shown = [](const CSymbolPin* p) { return !p->IsHidden() && !IsSpacerPin(p); };
  for (int side : {1, 2, 3}) {
    for (int i = 0; i < s->GetPinCount(); ++i)
      if (shown(s->GetPin(i)) && SideOfPin(s->GetPin(i)) == side) {
        s->SetOrigin(s->GetPin(i)->GetLocalPosition());
        return;
      }
  }
  // The bottom is walked from the end of the pin array, unlike the other three sides.
  for (int i = s->GetPinCount() - 1; i >= 0; --i)
    if (shown(s->GetPin(i)) && SideOfPin(s->GetPin(i)) == 4) {
      s->SetOrigin(s->GetPin(i)->GetLocalPosition());
      return;
    }
  s->SetOrigin(CSchPoint(0, 10));
}

// Shape choice 2 keeps the body and the pins where they are, and without pins there is nothing to
// fit. Otherwise the origin is set after the arranging, because it is taken from the final place
// of a pin. Pin indexes read before this call may be out of date after it.
void FitBody(CNewSymbolWizardData* data, CSymbol* s) {
  if (data->shapeChoice == 2 || s->GetPinCount() == 0) return;
  s->ArrangePins(data->shapeChoice == 1, 1, 0);
  SetSymbolOrigin(s);
}

// Turns pin about its point to face the side of letter.
void TurnPin(CSymbolPin* pin, char letter) {
  // The order of the letters is the order of the turns: each Rotate90 is counted as one step back
  // in it.
  static const char kOrder[] = "hduv";
  auto index = [](char c) {
    const char* at = std::strchr(kOrder, c);
    // strchr also finds the terminating zero, so a zero letter is sent to index 0 explicitly, as
    // an unknown letter is.
    return at && c ? static_cast<int>(at - kOrder) : 0;
  };
  // Adding 4 before the second remainder keeps the count within 0 to 3. From 'h' (0) to 'u' (2),
  // -2 becomes 2 turns; from 'v' (3) to 'u' (2) it is 1 turn.
  const int turns = ((index(pin->GetDirection()) - index(letter)) % 4 + 4) % 4;
  const CSchPoint about = pin->GetLocalPosition();
  for (int i = 0; i < turns; ++i) pin->Rotate90(about);
}

// Columns count from 0 and are parted by tabs. In a line of three columns, n = 2 skips two tabs
// and takes the rest; a column the line does not have gives an empty text.
std::string Column(const std::string& line, int n) {
  std::size_t start = 0;
  for (int i = 0; i < n; ++i) {
    start = line.find('\t', start);
    if (start == std::string::npos) return "";
    ++start;
  }
  const std::size_t end = line.find('\t', start);
  return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string ListLine(CDlgBase* dlg, int id, int index) {
  // A bad index gives a negative length, which must be caught before it is cast to a size.
  const LRESULT length = SendDlgItemMessage(dlg->m_hWnd, id, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return "";
  // One character more than the length makes room for the terminating zero; the resize below takes
  // it off again.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  dlg->GetListText(id, text.data(), index);
  text.resize(std::strlen(text.c_str()));
  return text;
}

// The indexes come in ascending order. Callers rely on this when they take the first or last one
// or delete lines from the end.
std::vector<int> Selected(CDlgBase* dlg, int id) {
  std::vector<int> lines;
  const int count = static_cast<int>(dlg->GetListCount(id));
  for (int i = 0; i < count; ++i)
    if (dlg->IsListItemSelected(id, i)) lines.push_back(i);
  return lines;
}

void Warn(UINT id, const std::string& detail, HWND owner) {
  MsgBoxWarning((DialogText(id) + detail).c_str(), owner);
}

}  // namespace

// ---- Add Pins ----

CAddPinsPage::CAddPinsPage(CNewSymbolWizardData* data, int advanced)
    : CNewSymbolStepPage(advanced ? "DLGWIZADVADDPINS" : "DLGWIZBASADDPINS", kAddPinsHelp, data),
      m_advanced(advanced ? 1 : 0),
      m_spacerCaption(DialogText(kSpacerCaption).substr(0, 99)) {}

int CAddPinsPage::OnInitDialog() {
  CNewSymbolStepPage::OnInitDialog();
  CSymbol* s = Symbol();
  m_side = 1;
  SelectSide(1);
  char name[100] = "pin1", number[100] = "1";
  // A failed call may have left anything in the two buffers, so both are set again rather than
  // just one.
  if (s && s->NextPinNames(name, sizeof name, number, sizeof number) != 0) {
    std::snprintf(name, sizeof name, "pin1");
    std::snprintf(number, sizeof number, "1");
  }
  SetItemText(kNameField, name);
  SetItemText(kNumberField, number);
  if (m_advanced) {
    CheckItem(kNameUp);
    CheckItem(kNumberUp);
    SetItemText(kCountField, "1");
  }
  const int stops[] = {38, 65, 7};
  for (int side = 1; side <= 4; ++side) SetListTabStops(kFirstSideList + side, 3, stops);
  if (s) {
    // Sorted before the lists are filled, so that the nth line of a list is the nth pin of that
    // side in the pin array. LinePin needs this match for pins that share a name.
    s->SortPins(0);
    for (int i = 0; i < s->GetPinCount(); ++i) {
      CSymbolPin* pin = s->GetPin(i);
      AddListString(kFirstSideList + SideOfPin(pin), PinLine(pin).c_str());
    }
  }
  FocusItem(kNameField);
  SelectAllText(kNameField);
  Refresh();
  return 0;
}

// The first column may be cut for display, so the third repeats the full name. LinePin reads that
// column, and a change to the column order must be made in both places.
std::string CAddPinsPage::PinLine(const CSymbolPin* pin) const {
  if (IsSpacer(pin)) return m_spacerCaption + "\t \t" + pin->GetName();
  const char* number = pin->GetPinNumber();
  return Cut(pin->GetName(), 9, 11) + "\t" + (number ? number : "") + "\t" + pin->GetName();
}

// Finds the pin by the full name in the line's third column. A name held by one pin settles it.
// When several pins share it, the line's place among the pins of its side decides, and the pin
// there must still bear the name; otherwise the result is null. Callers have to allow for null.
CSymbolPin* CAddPinsPage::LinePin(int list, int index) {
  CSymbol* s = Symbol();
  if (!s) return nullptr;
  const std::string name = Column(ListLine(this, list, index), 2);
  std::vector<CSymbolPin*> named;
  std::vector<CSymbolPin*> onSide;
  for (int i = 0; i < s->GetPinCount(); ++i) {
    CSymbolPin* pin = s->GetPin(i);
    if (Same(pin->GetName(), name.c_str())) named.push_back(pin);
    if (kFirstSideList + SideOfPin(pin) == list) onSide.push_back(pin);
  }
  if (named.size() == 1) return named[0];
  if (named.empty() || index >= static_cast<int>(onSide.size())) return nullptr;
  CSymbolPin* pin = onSide[static_cast<std::size_t>(index)];
  return Same(pin->GetName(), name.c_str()) ? pin : nullptr;
}

std::vector<int> CAddPinsPage::SelectedLines(int list) { return Selected(this, list); }

// Sets a pin at a position of a side, counted from 1, and turns it to face that side. Positions
// are 10 units apart, downwards on Left and Right and to the right on Top and Bottom. On the left,
// with the base at (0, 10), position 3 is (0, 30).
void CAddPinsPage::PlacePin(CSymbolPin* pin, int side, int position) {
  CSymbol* s = Symbol();
  CSchPoint base;
  switch (side) {
    case 2: base = CSchPoint(10, 0); break;
    case 3: base = CSchPoint(s->GetWidth(), 10); break;
    case 4: base = CSchPoint(10, s->GetHeight()); break;
    default: base = CSchPoint(0, 10); break;
  }
  // When the body is fitted to its pins, the first pin already on the side gives the base in place
  // of the fixed corner. For shape choice 2 the fixed corner stays.
  if (m_data->shapeChoice != 2 && s->GetPinCount() > 0)
    for (int i = 0; i < s->GetPinCount(); ++i)
      if (SideOfPin(s->GetPin(i)) == side) {
        base = s->GetPin(i)->GetLocalPosition();
        break;
      }
  const int step = (position - 1) * 10;
  pin->MoveTo(side == 1 || side == 3 ? CSchPoint(base.x, base.y + step) : CSchPoint(base.x + step, base.y));
  // Turned after the move, because TurnPin rotates about the pin's own point, which then stays in
  // place.
  TurnPin(pin, kSideLetter[side]);
}

// Makes the pins of a side follow the order of its list. It is called after lines were inserted,
// deleted or moved, since those steps alone change only the texts.
void CAddPinsPage::ReplaceSide(int side) {
  const int list = kFirstSideList + side;
  std::vector<CSymbolPin*> pins;
  // All the pins are looked up before the first is placed: PlacePin may turn a pin to another
  // side, which would change what LinePin finds for the later lines.
  for (int i = 0; i < static_cast<int>(GetListCount(list)); ++i) pins.push_back(LinePin(list, i));
  int position = 0;
  for (CSymbolPin* pin : pins) {
    if (!pin) continue;
    // A hidden pin goes to position 1 and uses up no place, so the shown pins are left without a
    // gap for it. The lines A, hidden G, B get the positions 1, 1 and 2.
    PlacePin(pin, side, pin->IsHidden() ? 1 : ++position);
  }
}

// The last step of each operation of the page. The body is fitted first, as this may move the pins
// that the editor then shows.
void CAddPinsPage::Refresh() {
  CSymbol* s = Symbol();
  if (!s) return;
  FitBody(m_data, s);
  RedrawEditor();
  // The editor's selection follows the selected lines of the current side.
  if (m_data->context && m_data->context->symbol == s) {
    for (int i = 0; i < s->GetPinCount(); ++i) s->GetPin(i)->SetSelected(0);
    for (int line : SelectedLines(kFirstSideList + m_side))
      if (CSymbolPin* pin = LinePin(kFirstSideList + m_side, line)) pin->SetSelected(1);
  }
}

// Guesses the type letter from the start of the name, ignoring case, and only then from the side.
// The I/O forms are tested before the plain I, which would catch them too: IOW gets 'b', INT gets
// 'i'. CLK matches no prefix and gets 'i' on the left, 'o' on the right and 'x' on the top or
// bottom.
void CAddPinsPage::GuessPinErc(CSymbolPin* pin) {
  const char* name = pin->GetName();
  auto begins = [name](const char* prefix) { return strncasecmp(name, prefix, std::strlen(prefix)) == 0; };
  char letter = 'x';
  if (begins("GND") || begins("VCC") || begins("VDD") || begins("PWR")) {
    letter = 'p';
  } else if (begins("I/O") || begins("I-O") || begins("IO")) {
    letter = 'b';
  } else if (begins("I")) {
    letter = 'i';
  } else if (begins("O")) {
    letter = 'o';
  } else if (m_side == 1) {
    letter = 'i';
  } else if (m_side == 3) {
    letter = 'o';
  }
  pin->SetErc(letter);
  // Pins of type 'p' start hidden, so a pin named VCC does not appear as a shown pin once it is
  // added.
  if (pin->GetErc() == 'p') pin->SetHidden(1);
}

// Checks the fields first and then adds the pins one by one, stepping name and number after each.
// A problem inside the loop ends it but keeps the pins already added. The fields then show where
// the series stopped, and the focus goes to the field concerned.
void CAddPinsPage::AddPins() {
  CSymbol* s = Symbol();
  if (!s) return;
  char name[100], number[100];
  // The fields are copied into buffers of 100 because the step functions change the text in place.
  // Longer texts are cut at 99 characters.
  std::snprintf(name, sizeof name, "%s", PageItemText(this, kNameField).c_str());
  std::snprintf(number, sizeof number, "%s", PageItemText(this, kNumberField).c_str());
  UINT nameError = 0;
  if (!name[0]) {
    nameError = kNameRequired;
  } else if (const int bad = CheckNetName(name)) {
    nameError = static_cast<UINT>(bad);
  } else if (std::strchr(name, ',')) {
    nameError = kNoCommas;
  }
  if (nameError) {
    MsgBoxWarningId(nameError, nullptr);
    FocusItem(kNameField);
    SelectAllText(kNameField);
    return;
  }
  if (!number[0]) {
    MsgBoxWarningId(kNumberRequired, nullptr);
    FocusItem(kNumberField);
    return;
  }
  int count = 1;
  if (m_advanced) {
    count = std::atoi(PageItemText(this, kCountField).c_str());
    // Text that is no number reads as 0 and so adds one pin, as do 1 and negative counts.
    if (count < 2) count = 1;
    if (count > kMaxPinsAtOnce) {
      MsgBoxWarningId(kTooMany, nullptr);
      // The largest count allowed is put into the field, so a second press of Add goes through
      // with it.
      SetItemText(kCountField, "100");
      FocusItem(kCountField);
      SelectAllText(kCountField);
      return;
    }
  }
  s->SortPins(0);
  const int list = kFirstSideList + m_side;
  int focus = kNameField;
  for (int n = 0; n < count; ++n) {
    // Both duplicate checks come before the pin is made, so leaving the loop here leaves no
    // half-finished pin behind.
    if (s->HasPinNamed(name)) {
      Warn(kDuplicateName, std::string("\n\n") + name, m_hWnd);
      focus = kNameField;
      break;
    }
    if (s->HasPinNumber(number)) {
      Warn(kDuplicateNumber, std::string("\n\n") + number, m_hWnd);
      focus = kNumberField;
      break;
    }
    auto* pin = new CSymbolPin(name, 'n', number);
    s->AddPin(pin);
    // The type is guessed after the pin has its name, and the side it falls back on is the current
    // one.
    GuessPinErc(pin);
    pin->SetFloat('n');
    // The pin's own line is not in the list yet, hence the + 1: with 3 lines present it takes
    // position 4. Adding the line first would leave a gap.
    PlacePin(pin, m_side, static_cast<int>(GetListCount(list)) + 1);
    const LRESULT line = AddListString(list, PinLine(pin).c_str());
    if (line >= 0) SelectListItem(list, static_cast<int>(line));

    // The step is made after the last pin too, so that the fields are ready for the next Add. A
    // name that stands for several signals cannot be stepped: a series ends after its first pin,
    // while for a single pin the name is cut at its last '[' and the rest is left for the user to
    // complete. The basic page counts upwards without exception.
    if (CountSignalsInName(name) < 2) {
      const bool up = !m_advanced || IsItemChecked(kNameUp);
      if ((up ? IncrementNameIndex(name, sizeof name) : DecrementNameIndex(name, sizeof name)) != 0) {
        Warn(kCannotStepName, std::string("\n\n") + name, m_hWnd);
        focus = kNameField;
        break;
      }
    } else if (count > 1) {
      Warn(kMultipleSignals, std::string("\n\n") + name, m_hWnd);
      focus = kNameField;
      break;
    } else if (char* bracket = std::strrchr(name, '[')) {
      *bracket = '\0';
    }
    SetItemText(kNameField, name);
    // The number has its own direction, so names may count up while the numbers count down.
    const bool up = !m_advanced || IsItemChecked(kNumberUp);
    if ((up ? IncrementName(number, sizeof number) : DecrementName(number, sizeof number)) != 0) {
      Warn(kCannotStepNumber, std::string("\n\n") + number, m_hWnd);
      focus = kNumberField;
      break;
    }
    SetItemText(kNumberField, number);
  }
  FocusItem(focus);
  SelectAllText(focus);
  Refresh();
}

// The spacer goes above the first selected line, or to the end when none is selected. The wizard
// makes the spacer, so without a wizard nothing happens.
void CAddPinsPage::InsertSpace() {
  CSymbol* s = Symbol();
  if (!s || !m_data->wizard) return;
  CSymbolPin* spacer = m_data->wizard->NewSpacerPin();
  s->AddPin(spacer);
  const int list = kFirstSideList + m_side;
  const std::vector<int> selected = SelectedLines(list);
  int line = selected.empty() ? static_cast<int>(GetListCount(list)) : selected.front();
  line = static_cast<int>(InsertListString(list, PinLine(spacer).c_str(), line));
  if (line >= 0) SelectListItem(list, line);
  PlacePin(spacer, m_side, line + 1);
  ReplaceSide(m_side);
  Refresh();
}

void CAddPinsPage::DeletePins() {
  CSymbol* s = Symbol();
  if (!s) return;
  const int list = kFirstSideList + m_side;
  std::vector<int> selected = SelectedLines(list);
  std::vector<CSymbolPin*> pins;
  // The pins are looked up while all lines are still there, because LinePin reads the line's text
  // and may use its index.
  for (int line : selected) pins.push_back(LinePin(list, line));
  for (std::size_t i = selected.size(); i-- > 0;) {
    DeleteListString(list, selected[i]);
    // The pin is deleted only once the symbol has let go of it; otherwise the symbol would keep a
    // pointer to a deleted pin.
    if (pins[i] && s->RemovePin(pins[i]) >= 0) delete pins[i];
  }
  ReplaceSide(m_side);
  Refresh();
}

// Spacers and lines without a pin are left out, and lines and pins stay paired by index. The
// dialog's result is not needed, since it changes the live pins itself and takes them back on
// Cancel.
void CAddPinsPage::ChangePins() {
  CSymbol* s = Symbol();
  if (!s) return;
  const int list = kFirstSideList + m_side;
  std::vector<int> lines;
  std::vector<CSymbolPin*> pins;
  for (int line : SelectedLines(list)) {
    CSymbolPin* pin = LinePin(list, line);
    if (!pin || IsSpacer(pin)) continue;
    lines.push_back(line);
    pins.push_back(pin);
  }
  if (pins.empty()) return;
  CChangePinsDlg dialog(pins, s);
  dialog.DoModalOver(this);
  // The lines are made anew even after Cancel. A renamed pin needs it, as LinePin would search for
  // the old name. Deleting and inserting at the same index leaves the other lines in place.
  for (std::size_t i = 0; i < pins.size(); ++i) {
    DeleteListString(list, lines[i]);
    InsertListString(list, PinLine(pins[i]).c_str(), lines[i]);
    SelectListItem(list, lines[i]);
  }
  Refresh();
}

void CAddPinsPage::MovePinsInSide(bool up) {
  const int list = kFirstSideList + m_side;
  const int count = static_cast<int>(GetListCount(list));
  std::vector<int> selected = SelectedLines(list);
  if (count < 2 || selected.empty()) return;
  // Each move shifts the lines between its two places, so the selected
  // lines are followed by who they are (their index before the moves), not
  // by a place fixed before the first move: only they move, and they stay
  // selected wherever the wrap-around took them.
  std::vector<int> order(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) order[static_cast<std::size_t>(i)] = i;
  if (!up) std::reverse(selected.begin(), selected.end());
  for (int line : selected) {
    const int from = static_cast<int>(std::find(order.begin(), order.end(), line) - order.begin());
    int to = up ? from - 1 : from + 1;
    if (up && from == 0) to = count - 1;
    if (!up && from == count - 1) to = 0;
    const std::string text = ListLine(this, list, from);
    DeleteListString(list, from);
    // The place is counted after the line was taken out, so count - 1 appends it at the end. The
    // vector below repeats the same removal and insertion and must stay in step with the list.
    InsertListString(list, text.c_str(), to);
    order.erase(order.begin() + from);
    order.insert(order.begin() + to, line);
  }
  SetListSelAll(list, FALSE);
  for (int at = 0; at < count; ++at)
    if (std::find(selected.begin(), selected.end(), order[static_cast<std::size_t>(at)]) != selected.end())
      SelectListItem(list, at);
  // Only texts have moved so far; this brings the pins into the new order.
  ReplaceSide(m_side);
  Refresh();
}

void CAddPinsPage::MovePinsToSide(bool next) {
  const int from = m_side;
  // Both directions wrap around within 1 to 4. Next takes 4 to 4 % 4 + 1 = 1, and previous takes 1
  // to 3 % 4 + 1 = 4 and 2 to 4 % 4 + 1 = 1.
  const int to = next ? from % 4 + 1 : (from + 2) % 4 + 1;
  const int source = kFirstSideList + from;
  const int target = kFirstSideList + to;
  std::vector<int> selected = SelectedLines(source);
  if (selected.empty()) return;
  SetListSelAll(target, FALSE);
  std::vector<CSymbolPin*> moved;
  for (std::size_t i = selected.size(); i-- > 0;) {
    const std::string text = ListLine(this, source, selected[i]);
    // Looked up before the line is deleted, as the lookup reads its text.
    moved.push_back(LinePin(source, selected[i]));
    DeleteListString(source, selected[i]);
    InsertListString(target, text.c_str(), 0);
  }
  // The moved lines now fill the first places of the target list, so counting them is enough to
  // select them.
  for (std::size_t i = 0; i < moved.size(); ++i) SelectListItem(target, static_cast<int>(i));
  // The moved pins face their new side before the sides are walked, so
  // that each line finds its pin there.
  for (CSymbolPin* pin : moved)
    if (pin) TurnPin(pin, kSideLetter[to]);
  // The old side is placed again too, so that the pins left there close the gaps.
  ReplaceSide(from);
  ReplaceSide(to);
  SelectSide(to);
  Refresh();
}

// Clears the selection in the other three lists, so that selected lines exist on the current side
// alone. The operations read only that side's list. The editor is not updated here; callers follow
// with Refresh.
void CAddPinsPage::SelectSide(int side) {
  m_side = side;
  for (int other = 1; other <= 4; ++other) {
    if (other == side) {
      CheckItem(kFirstSideRadio + other);
    } else {
      UncheckItem(kFirstSideRadio + other);
      SetListSelAll(kFirstSideList + other, FALSE);
    }
  }
}

int CAddPinsPage::OnControl(int id, int code, LPARAM lParam) {
  if (id > kFirstSideList && id <= kFirstSideList + 4) {
    // A click in another side's list makes that side current before anything else is done, so a
    // double click changes the pins of the list it was made in.
    if (id - kFirstSideList != m_side) SelectSide(id - kFirstSideList);
    if (code == LBN_DBLCLK) ChangePins();
    Refresh();
    return 0;
  }
  return CNewSymbolStepPage::OnControl(id, code, lParam);
}

int CAddPinsPage::OnButton(int id) {
  switch (id) {
    case kAdd: AddPins(); return 0;
    case kChange: ChangePins(); return 0;
    case kDelete: DeletePins(); return 0;
    case kInsertSpace: InsertSpace(); return 0;
    case kPreviousSide: MovePinsToSide(false); return 0;
    case kNextSide: MovePinsToSide(true); return 0;
    case kUp: MovePinsInSide(true); return 0;
    case kDown: MovePinsInSide(false); return 0;
    case kAddMultiple:
      // Set before the page ends, because CreateNextPage reads it to tell this button from a plain
      // Next.
      m_multiple = 1;
      EndPage(kWizardNext);
      return 0;
    case kNextId:
    case kFinishId:
      // The marks on the pins serve this page only and are taken off when it is left forwards.
      if (CSymbol* s = Symbol())
        if (m_data->context && m_data->context->symbol == s)
          for (int i = 0; i < s->GetPinCount(); ++i) s->GetPin(i)->SetSelected(0);
      return id == kNextId ? kWizardNext : kWizardFinish;
    default:
      // Covers the side buttons 201 to 204; 205 to 208 are the counting directions and go on to
      // the base class.
      if (id > kFirstSideRadio && id <= kFirstSideRadio + 4) {
        SelectSide(id - kFirstSideRadio);
        Refresh();
        return 0;
      }
      return CNewSymbolStepPage::OnButton(id);
  }
}

IWizardPage* CAddPinsPage::CreateNextPage() {
  if (m_multiple && !m_advanced) {
    // Reset at once, so that a plain Next after coming back to this page leads to the review.
    m_multiple = 0;
    return new CAddPinsPage(m_data, 1);
  }
  return new CReviewPinsPage(m_data);
}

// ---- Review Pins ----

CReviewPinsPage::CReviewPinsPage(CNewSymbolWizardData* data)
    : CNewSymbolStepPage("DLGWIZREVPINS", kReviewHelp, data) {}

// Eight columns, the last of which is the pin's index in the symbol; LinePin finds the pin by it.
// Any sorting of the pins therefore makes the existing lines invalid. The side names follow the
// numbering of GetPinSide, where 2 is Bottom and 4 is Top, not that of the Add Pins page.
std::string CReviewPinsPage::FormatPinLine(const CSymbolPin* pin) const {
  static const char* const kSides[] = {"", "Left", "Bottom", "Right", "Top"};
  CSymbol* s = Symbol();
  const char* number = pin->GetPinNumber();
  auto* editable = const_cast<CSymbolPin*>(pin);
  return std::string(kSides[CSymbol::GetPinSide(pin)]) + "\t" + Cut(pin->GetName(), 10, 12) + "\t" +
         (number ? Cut(number, 4, 6) : "") + "\t" + CChoiceLists::GraphicCaption(pin) + "\t" +
         CChoiceLists::ErcCaption(editable) + "\t" + (pin->IsHidden() ? "N" : "Y") + "\t" +
         CChoiceLists::FloatCaption(pin) + "\t" + std::to_string(s ? s->IndexOfPin(pin) : -1);
}

CSymbolPin* CReviewPinsPage::LinePin(int index) {
  CSymbol* s = Symbol();
  const std::string line = ListLine(this, 401, index);
  // The index stands behind the last tab, so the search runs from the end and does not depend on
  // the columns before it.
  const std::size_t tab = line.rfind('\t');
  if (!s || tab == std::string::npos) return nullptr;
  CSymbolPin* pin = s->GetPin(std::atoi(line.c_str() + tab + 1));
  return pin && !IsSpacer(pin) ? pin : nullptr;
}

int CReviewPinsPage::OnInitDialog() {
  CNewSymbolStepPage::OnInitDialog();
  const int stops[] = {29, 67, 87, 135, 183, 207, 230};
  SetListTabStops(401, 7, stops);
  if (CSymbol* s = Symbol()) {
    // Sorted before the lines are made, because each line records its pin's index.
    s->SortPins(0);
    for (int i = 0; i < s->GetPinCount(); ++i)
      if (!IsSpacer(s->GetPin(i))) AddListString(401, FormatPinLine(s->GetPin(i)).c_str());
  }
  return 1;
}

void CReviewPinsPage::ChangePins() {
  CSymbol* s = Symbol();
  if (!s) return;
  std::vector<CSymbolPin*> pins;
  // The pins are kept as pointers, which stay valid when the fit changes their indexes; the line
  // numbers would not.
  for (int line : Selected(this, 401))
    if (CSymbolPin* pin = LinePin(line)) pins.push_back(pin);
  if (pins.empty()) return;
  CChangePinsDlg dialog(pins, s);
  dialog.DoModalOver(this);
  FitBody(m_data, s);
  // The fit sorts the pins again, so every line (which names its pin by
  // its place in the pin array) is made anew; the changed pins stay
  // selected.
  SendDlgItemMessage(m_hWnd, 401, LB_RESETCONTENT, 0, 0);
  for (int i = 0; i < s->GetPinCount(); ++i)
    if (!IsSpacer(s->GetPin(i))) AddListString(401, FormatPinLine(s->GetPin(i)).c_str());
  for (int line = 0; line < static_cast<int>(GetListCount(401)); ++line)
    if (std::find(pins.begin(), pins.end(), LinePin(line)) != pins.end()) SelectListItem(401, line);
  Highlight();
}

void CReviewPinsPage::Highlight() {
  CSymbol* s = Symbol();
  if (!s) return;
  // The editor shows the pins of the selected lines selected, as the Add
  // Pins page does.
  if (m_data->context && m_data->context->symbol == s) {
    for (int i = 0; i < s->GetPinCount(); ++i) s->GetPin(i)->SetSelected(0);
    for (int line : Selected(this, 401))
      if (CSymbolPin* pin = LinePin(line)) pin->SetSelected(1);
  }
  RedrawEditor();
}

// Lets the page be left only when no duplicate is found. Otherwise it names one conflict, opens
// the change dialog on the pins involved and returns 0, so the page stays. It does not check again
// after the dialog; the next press of Next or Finish does.
int CReviewPinsPage::CheckDuplicates() {
  CSymbol* s = Symbol();
  if (!s) return kWizardNext;
  // The first pin in pin order that shares its name, or else its number,
  // with another pin.
  CSymbolPin* found = nullptr;
  bool byName = true;
  for (int i = 0; i < s->GetPinCount() && !found; ++i) {
    CSymbolPin* pin = s->GetPin(i);
    if (!IsSpacer(pin) && s->HasOtherPinNamed(pin)) {
      found = pin;
    } else if (s->HasOtherPinNumber(pin)) {
      found = pin;
      byName = false;
    }
  }
  if (!found) {
    if (m_data->context && m_data->context->symbol == s)
      for (int i = 0; i < s->GetPinCount(); ++i) s->GetPin(i)->SetSelected(0);
    RedrawEditor();
    return kWizardNext;
  }
  const std::string name = found->GetName();
  const std::string number = found->GetPinNumber() ? found->GetPinNumber() : "";
  Warn(byName ? kFixDuplicateName : kFixDuplicateNumber, byName ? name : number, m_hWnd);
  // Every pin in conflict with the one told is offered for change: those
  // with its name and those with its number.
  SetListSelAll(401, FALSE);
  for (int line = 0; line < static_cast<int>(GetListCount(401)); ++line) {
    CSymbolPin* pin = LinePin(line);
    if (!pin) continue;
    // An empty number is not compared, or a conflict of names would also select pins that merely
    // have no number.
    if (Same(pin->GetName(), name.c_str()) || (!number.empty() && Same(pin->GetPinNumber(), number.c_str())))
      SelectListItem(401, line);
  }
  ChangePins();
  return 0;
}

int CReviewPinsPage::OnControl(int id, int code, LPARAM lParam) {
  if (id == 401) {
    if (code == LBN_DBLCLK) {
      ChangePins();
    } else if (code == LBN_SELCHANGE) {
      Highlight();
    }
    return 0;
  }
  return CNewSymbolStepPage::OnControl(id, code, lParam);
}

int CReviewPinsPage::OnButton(int id) {
  switch (id) {
    case 103: ChangePins(); return 0;
    case 104:
    case 105:
      SetListSelAll(401, id == 104 ? TRUE : FALSE);
      // Selecting lines from code sends no LBN_SELCHANGE, so the editor has to be updated here.
      Highlight();
      return 0;
    case kNextId:
    case kFinishId:
      // Finish goes through the same check as Next, so it offers no way around a duplicate.
      if (CheckDuplicates() == 0) return 0;
      return id == kNextId ? kWizardNext : kWizardFinish;
    default: return CNewSymbolStepPage::OnButton(id);
  }
}

IWizardPage* CReviewPinsPage::CreateNextPage() { return new CSymbolPackagingPage(m_data); }

// ---- Change Pins ----

namespace {

// Control ids hold only within their own dialog: 303 is the net field here and the pin count on
// the Add Pins page. The name and number fields keep 301 and 302 in both.
constexpr int kList = 401;
constexpr int kNet = 303;
constexpr int kGraphicCombo = 801;
constexpr int kErcCombo = 802;
constexpr int kFloatCombo = 803;
constexpr int kVisible = 201;
constexpr int kApply = 1;
constexpr int kOk = 101;
constexpr int kSelectAll = 102;
constexpr int kUnselectAll = 103;
constexpr int kNetLabel = 607;
constexpr int kNameLabelId = 608;
constexpr int kNumberLabelId = 609;

// Gives an empty text both for a missing attribute and for one without a value. Where the
// difference matters, callers ask FindIpinAttribute themselves.
std::string IpinValue(const CSymbol* s, const char* pinName) {
  const CAttribute* a = s->FindIpinAttribute(pinName);
  return a && a->GetValue() ? a->GetValue() : "";
}

}  // namespace

CChangePinsDlg::CChangePinsDlg(const std::vector<CSymbolPin*>& pins, CSymbol* symbol)
    : m_pins(pins), m_symbol(symbol) {
  SetTemplate("DLGWIZCHGPINS");
  m_helpId = kChangeHelp;
  // Records the state Cancel returns to. m_copies and m_ipins run parallel to m_pins; a null entry
  // in m_ipins means that the pin had no attribute, an empty text that it had one without a value.
  // The hidden state is copied separately here, in Commit and in Revert.
  for (CSymbolPin* pin : m_pins) {
    m_copies.emplace_back(pin->Clone());
    m_copies.back()->SetHidden(pin->IsHidden());
    m_ipins.emplace_back(symbol->FindIpinAttribute(pin->GetName())
                             ? std::make_unique<std::string>(IpinValue(symbol, pin->GetName()))
                             : nullptr);
  }
}

CChangePinsDlg::~CChangePinsDlg() = default;

// Carries no key column: a line's index is the pin's index in m_pins, so the lines must stay in
// that order.
std::string CChangePinsDlg::FormatPinLine(const CSymbolPin* pin) {
  const char* number = pin->GetPinNumber();
  return Cut(pin->GetName(), 12, 14) + "\t" + (number ? Cut(number, 5, 7) : "") + "\t" +
         CChoiceLists::GraphicCaption(pin) + "\t" + CChoiceLists::ErcCaption(const_cast<CSymbolPin*>(pin)) + "\t" +
         (pin->IsHidden() ? "N" : "Y") + "\t" + CChoiceLists::FloatCaption(pin);
}

int CChangePinsDlg::OnInitDialog() {
  const int stops[] = {45, 66, 115, 167, 195};
  SetListTabStops(kList, 5, stops);
  m_lists.FillPinTypes(this, 0, kErcCombo);
  m_lists.FillUnconnected(this, 0, kFloatCombo);
  m_lists.FillPinGraphics(this, 0, kGraphicCombo);
  // The empty entry has to come last in each box. ShowSelection chooses it for mixed values, and
  // Apply takes the last entry to mean no change.
  for (int id : {kErcCombo, kFloatCombo, kGraphicCombo}) AddComboString(id, "");
  ShowSelection();
  if (!m_pins.empty()) {
    FocusField(kNameField);
    SelectListItem(kList, 0);
  } else {
    for (int id : {kNameField, kNumberField, kGraphicCombo, kErcCombo, kVisible, kNet, kFloatCombo, kApply,
                   kSelectAll, kUnselectAll})
      DisableItem(id);
  }
  ShowSelection();
  return 0;
}

void CChangePinsDlg::FocusField(int id) {
  FocusItem(id);
  SelectAllText(id);
}

void CChangePinsDlg::ShowSelection() {
  // Read before the list is emptied, as that loses the selection. With several lines selected the
  // labels speak of a start name and number, because Apply steps both from pin to pin.
  std::vector<int> selected = Selected(this, kList);
  SetItemText(kNameLabelId, DialogText(selected.size() > 1 ? kStartNameLabel : kNameLabel).c_str());
  SetItemText(kNumberLabelId, DialogText(selected.size() > 1 ? kStartNumberLabel : kNumberLabel).c_str());
  SendDlgItemMessage(m_hWnd, kList, LB_RESETCONTENT, 0, 0);
  for (CSymbolPin* pin : m_pins) AddListString(kList, FormatPinLine(pin).c_str());
  for (int line : selected) SelectListItem(kList, line);

  // The value every selected pin shares, else empty.
  std::string name, number, graphic, erc, net, mode;
  int visible = -1;  // 1 all shown, 0 all hidden, 2 mixed
  bool first = true;
  // The first pin sets the field and a later pin with another value clears it. A1 and A1 show A1,
  // while A1 and A2 show an empty field, which Apply takes as no change. Case is ignored.
  auto common = [&first](std::string* field, const std::string& value) {
    if (first) {
      *field = value;
    } else if (lstrcmpi(field->c_str(), value.c_str()) != 0) {
      field->clear();
    }
  };
  for (int line : selected) {
    if (line < 0 || line >= static_cast<int>(m_pins.size())) continue;
    CSymbolPin* pin = m_pins[static_cast<std::size_t>(line)];
    common(&name, pin->GetName());
    common(&number, pin->GetPinNumber() ? pin->GetPinNumber() : "");
    common(&graphic, CChoiceLists::GraphicCaption(pin));
    common(&erc, CChoiceLists::ErcCaption(pin));
    common(&mode, CChoiceLists::FloatCaption(pin));
    common(&net, IpinValue(m_symbol, pin->GetName()));
    const int shown = pin->IsHidden() ? 0 : 1;
    // Once mixed, it stays mixed, since shown is 0 or 1 and never equals 2.
    visible = first ? shown : (visible == shown ? visible : 2);
    // Cleared only after all the fields have taken the first pin's values; any earlier, and the
    // remaining fields would be compared with empty texts.
    first = false;
  }
  SetItemText(kNameField, name.c_str());
  SetItemText(kNumberField, number.c_str());
  // The net field is open only when all the selected pins are hidden. Mixed pins and an empty
  // selection take the other branch, with the box unchecked and the net empty.
  if (visible == 0) {
    UncheckItem(kVisible);
    EnableItem(kNet);
    EnableItem(kNetLabel);
    SetItemText(kNet, net.c_str());
  } else {
    if (visible == 1) {
      CheckItem(kVisible);
    } else {
      UncheckItem(kVisible);
    }
    DisableItem(kNet);
    DisableItem(kNetLabel);
    SetItemText(kNet, "");
  }
  const std::pair<int, std::string*> combos[] = {{kGraphicCombo, &graphic}, {kErcCombo, &erc}, {kFloatCombo, &mode}};
  for (const auto& [id, value] : combos) {
    const LRESULT count = SendDlgItemMessage(m_hWnd, id, CB_GETCOUNT, 0, 0);
    // Starts at the empty last entry and keeps it when the value is mixed or not in the box.
    LRESULT at = count - 1;
    if (!value->empty()) {
      const LRESULT found = SendDlgItemMessage(m_hWnd, id, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                               reinterpret_cast<LPARAM>(value->c_str()));
      if (found >= 0) at = found;
    }
    SetComboCurSel(id, static_cast<int>(at));
  }
  const int fields[] = {kNameField, kNumberField, kGraphicCombo, kErcCombo, kVisible, kFloatCombo, kApply,
                        608, 609, 610, 611, 612, 613};
  for (int id : fields) {
    if (selected.empty()) {
      DisableItem(id);
    } else {
      EnableItem(id);
    }
  }
  if (selected.empty()) {
    DisableItem(kNet);
    DisableItem(kNetLabel);
  }
}

// Checks the fields, changes the selected pins, commits and moves the selection on. The result
// tells whether OK may close the dialog: true also with nothing selected, false when a text was
// refused or could not be stepped. An empty name or number field leaves that value of each pin as
// it is.
bool CChangePinsDlg::Apply() {
  std::vector<int> selected = Selected(this, kList);
  if (selected.empty()) return true;
  char name[100], number[100];
  std::snprintf(name, sizeof name, "%s", PageItemText(this, kNameField).c_str());
  std::snprintf(number, sizeof number, "%s", PageItemText(this, kNumberField).c_str());
  const std::string net = PageItemText(this, kNet);
  const bool hide = !IsItemChecked(kVisible);
  if (name[0]) {
    UINT error = static_cast<UINT>(CheckNetName(name));
    if (!error && std::strchr(name, ',')) error = kNoCommas;
    if (error) {
      MsgBoxWarningId(error, nullptr);
      FocusField(kNameField);
      return false;
    }
  }
  // The net is checked before any pin is touched, and only when it will be used, so a refusal here
  // needs no Revert.
  if (hide && !net.empty())
    if (const int error = CheckNetName(net.c_str())) {
      MsgBoxWarningId(static_cast<UINT>(error), nullptr);
      FocusField(kNet);
      return false;
    }
  auto letter = [this](int id, CChoiceLists::Kind kind) -> char {
    const LRESULT at = GetComboCurSel(id);
    const LRESULT count = SendDlgItemMessage(m_hWnd, id, CB_GETCOUNT, 0, 0);
    // Gives 0, no change, for no choice and for the empty last entry. In a box of five entries,
    // places 0 to 3 give a letter and place 4 gives 0.
    return at >= 0 && at < count - 1 ? CChoiceLists::LetterAt(kind, static_cast<int>(at)) : 0;
  };
  const char graphic = letter(kGraphicCombo, CChoiceLists::kPinGraphic);
  const char erc = letter(kErcCombo, CChoiceLists::kPinType);
  const char mode = letter(kFloatCombo, CChoiceLists::kUnconnected);
  const bool setName = name[0] != '\0';
  const bool setNumber = number[0] != '\0';
  for (int line : selected) {
    CSymbolPin* pin = m_pins[static_cast<std::size_t>(line)];
    if (setName) {
      // A duplicate is only warned of here, so that names can be exchanged in several steps; the
      // review page refuses it later. A pin that keeps its own name causes no warning.
      if (!Same(pin->GetName(), name) && m_symbol->HasPinNamed(name)) Warn(kWarnDuplicateName, name, m_hWnd);
      // The attribute is found by the pin's name, so it is moved to the new name before the pin is
      // renamed; afterwards the old name would be lost.
      if (m_symbol->FindIpinAttribute(pin->GetName())) {
        const std::string value = IpinValue(m_symbol, pin->GetName());
        m_symbol->SetIpinAttribute(pin->GetName(), nullptr, true);
        m_symbol->SetIpinAttribute(name, value.c_str(), false);
      }
      pin->SetName(name);
      if (IncrementNameIndex(name, sizeof name) != 0) {
        MsgBoxWarningId(kStepFailed, nullptr);
        // Some pins may already be changed at this point. Revert takes all pins of the dialog back
        // to the last commit, so the operation is done either completely or not at all.
        Revert();
        FocusField(kNameField);
        return false;
      }
    }
    if (setNumber) {
      if (!Same(pin->GetPinNumber(), number) && m_symbol->HasPinNumber(number))
        Warn(kWarnDuplicateNumber, number, m_hWnd);
      pin->SetPinNumber(number);
      if (IncrementName(number, sizeof number) != 0) {
        MsgBoxWarningId(kStepFailed, nullptr);
        Revert();
        FocusField(kNumberField);
        return false;
      }
    }
    // With the box unchecked and no net given, neither branch runs and each pin keeps its
    // visibility and net. A mixed selection is shown in just this way, so applying another field
    // does not disturb it. Showing a pin removes its net attribute.
    if (hide && !net.empty()) {
      pin->SetHidden(1);
      m_symbol->SetIpinAttribute(pin->GetName(), net.c_str(), false);
    } else if (!hide) {
      pin->SetHidden(0);
      m_symbol->SetIpinAttribute(pin->GetName(), nullptr, true);
    }
    if (graphic) pin->ChangeType(graphic, 1);
    if (erc) pin->SetErc(erc);
    if (mode) pin->SetFloat(mode);
  }
  // From here on Cancel returns to this state, not to the one the dialog opened with.
  Commit();
  SetListSelAll(kList, FALSE);
  if (selected.back() + 1 < static_cast<int>(m_pins.size())) SelectListItem(kList, selected.back() + 1);
  ShowSelection();
  FocusField(kNameField);
  return true;
}

void CChangePinsDlg::Commit() {
  for (std::size_t i = 0; i < m_pins.size(); ++i) {
    m_copies[i]->AssignFrom(*m_pins[i]);
    m_copies[i]->SetHidden(m_pins[i]->IsHidden());
    m_ipins[i] = m_symbol->FindIpinAttribute(m_pins[i]->GetName())
                     ? std::make_unique<std::string>(IpinValue(m_symbol, m_pins[i]->GetName()))
                     : nullptr;
  }
}

// Takes the pins back to the last commit, or to the opening state when nothing was applied.
void CChangePinsDlg::Revert() {
  for (std::size_t i = 0; i < m_pins.size(); ++i) {
    CSymbolPin* pin = m_pins[i];
    // The attribute goes by the pin's present name and comes back under the copy's name, so both
    // steps must precede AssignFrom, which brings the old name back to the pin.
    if (m_symbol->FindIpinAttribute(pin->GetName())) m_symbol->SetIpinAttribute(pin->GetName(), nullptr, true);
    if (m_ipins[i]) m_symbol->SetIpinAttribute(m_copies[i]->GetName(), m_ipins[i]->c_str(), false);
    pin->AssignFrom(*m_copies[i]);
    pin->SetHidden(m_copies[i]->IsHidden());
  }
}

int CChangePinsDlg::OnControl(int id, int code, LPARAM) {
  switch (id) {
    case kApply:
      Apply();
      return 0;
    case kOk:
      // A refused field keeps the dialog open for correction.
      if (Apply()) {
        m_result = 1;
        EndDialog(m_hWnd, 1);
      }
      return 1;
    case IDCANCEL:
      Revert();
      // EndDialog gets 1 for both OK and Cancel; only m_result tells them apart.
      m_result = -1;
      EndDialog(m_hWnd, 1);
      return 1;
    case kSelectAll:
    case kUnselectAll:
      SetListSelAll(kList, id == kSelectAll ? TRUE : FALSE);
      // The list sends no notification for a selection made from code, so the fields are filled
      // again here.
      ShowSelection();
      return 0;
    case kList:
      if (code == LBN_SELCHANGE) {
        ShowSelection();
        FocusField(kNameField);
      }
      return 0;
    case kVisible:
      // Only opens or closes the net field; the pins do not change until Apply.
      if (IsItemChecked(kVisible)) {
        DisableItem(kNet);
        DisableItem(kNetLabel);
        SetItemText(kNet, "");
      } else {
        EnableItem(kNet);
        EnableItem(kNetLabel);
        FocusItem(kNet);
      }
      return 0;
    default:
      OnButton(id);
      return 0;
  }
}

int CChangePinsDlg::OnButton(int id) { return CSchDialog::OnButton(id); }
