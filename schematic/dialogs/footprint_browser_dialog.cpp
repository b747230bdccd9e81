// The footprint browser: the filter over the layout footprint list and the
// commands that change it.
#include "schematic/dialogs/footprint_browser_dialog.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>

#include "common/textops.h"
#include "common/vlist.h"
#include "platform/controls/controls.h"
#include "platform/window/window.h"
#include "plot/window/pointer_shapes.h"
#include "schematic/libfiles/footprint_list.h"
#include "schematic/libfiles/lib_index.h"

namespace {

// Picks a footprint name by flagging the entries of the caller's list that pass the name pattern,
// pin count, technology and library selection, and showing the flagged ones. Filter rebuilds
// m_shown from those flags; ShowName then takes m_name from the name field and finds its row in
// m_shown, and ShowTechnology looks up the m_name that ShowName left, so the three run in that
// order. The name field has two uses: a text with wildcards becomes the pattern, while a plain
// text is the answer when OK finds no filter changed.
constexpr int kHelpFootprintBrowser = 57602;
constexpr UINT kMsgFullList = 31295;     // "Full List"
constexpr UINT kMsgPartialList = 31296;  // "Partial List - %s"
constexpr int kTextRoom = 100;

// The technology filter's texts, loaded once per run: "ALL", "SMT", "THRU"
// (a text that fails to load stays empty).
const std::string* TechnologyTexts() {
  static const std::string texts[3] = {DialogText(31293), DialogText(31291), DialogText(31292)};
  return texts;
}

}  // namespace

CFootprintBrowserDlg::CFootprintBrowserDlg(CFootprintLibraryList* list) : m_list(list) {
  SetTemplate("DLGFPBROWSER");
  m_helpId = kHelpFootprintBrowser;
}

std::string CFootprintBrowserDlg::Field(int id) {
  // Holds 99 characters and the terminator, so a longer entry is cut.
  char text[kTextRoom] = "";
  GetItemText(id, text, sizeof text);
  return text;
}

int CFootprintBrowserDlg::OnInitDialog() {
  CWaitShape wait;
  SetItemText(kNameField, m_pattern.c_str());
  if (m_list) {
    m_list->EnsureLoaded();
    for (int i = 0; i < m_list->GetCount(); ++i)
      if (const CLibraryFile* library = m_list->GetAt(i))
        AddListString(kLibraries, static_cast<const char*>(library->GetPath()));
    CNamePair* items = nullptr;
    // Filter reads the names through m_list itself, so the pointer handed back here is not kept.
    m_list->GetFootprintNames(&items, 1);
  }
  SetItemText(kStatus, "");
  // Has to come after the paths are added and before Filter, which hides footprints whose library
  // line is not selected.
  SetListSelAll(kLibraries, TRUE);
  const std::string* technologies = TechnologyTexts();
  for (int i = 0; i < 3; ++i) AddComboString(kTechnologyBox, technologies[i].c_str());
  SetComboCurSel(kTechnologyBox, 0);
  SetItemText(kPinFilter, "ALL");
  // Matches the text just put in the field, so the first OK does not take the pin filter as
  // changed.
  m_lastPins = "ALL";
  Filter();
  FocusItem(kNameField);
  SendDlgItemMessage(m_hWnd, kNameField, EM_SETSEL, 0, -1);
  return 0;
}

// Works without a list too: the count is then 0 and the shown list is emptied.
int CFootprintBrowserDlg::Filter() {
  CWaitShape wait;
  const std::string pins = Field(kPinFilter);
  const bool anyPins = pins.empty() || strcasecmp(pins.c_str(), "ALL") == 0;
  // Text that is not a number gives 0, and so does a negative one: "-8" shows only footprints
  // whose pin count is 0, while "14" wants exactly 14.
  int wantedPins = anyPins ? 0 : std::atoi(pins.c_str());
  if (wantedPins < 0) wantedPins = 0;
  char technology[kTextRoom] = "";
  GetComboSelText(kTechnologyBox, technology);
  // An empty text counts as any technology, which also covers an entry whose text failed to load.
  const bool anyTechnology = !*technology || strcasecmp(technology, "ALL") == 0;
  CNamePair* items = m_list ? m_list->items : nullptr;
  const int count = m_list ? m_list->itemCount : 0;
  // With an empty pattern the flags stay as they were last set, and the list is rebuilt from them.
  if (!m_pattern.empty()) {
    for (int i = 0; i < count; ++i) {
      CNamePair& item = items[i];
      bool visible = WildcardMatch(m_pattern.c_str(), item.name) != 0;
      CFootprintEntry* record = visible ? m_list->FindFootprint(item.name) : nullptr;
      visible = record && (anyPins || record->pinCount == wantedPins) &&
                (anyTechnology || strcasecmp(record->mountType, technology) == 0);
      if (visible) {
        // Finds the first library line that begins with the entry's text, searching from the top
        // and ignoring case. No such line gives a negative result, which hides the footprint.
        const LRESULT line = SendDlgItemMessage(m_hWnd, kLibraries, LB_FINDSTRING, static_cast<WPARAM>(-1),
                                                reinterpret_cast<LPARAM>(item.text ? item.text : ""));
        visible = line >= 0 && IsListItemSelected(kLibraries, static_cast<int>(line));
      }
      item.flag = visible ? 1 : 0;
    }
  }
  m_shown.clear();
  // The entries point at names owned by the footprint list and keep their index there, so m_shown
  // must be rebuilt if that list changes.
  for (int i = 0; i < count; ++i)
    if (items[i].flag) m_shown.push_back(DlgListEntry{items[i].name, i, 1});
  CVListItem(m_hWnd, kList).LoadStrings(m_shown.data(), static_cast<int>(m_shown.size()), 0);
  ShowStatus();
  return static_cast<int>(m_shown.size());
}

void CFootprintBrowserDlg::ShowStatus() {
  const int count = m_list ? m_list->itemCount : 0;
  // Compares counts, not the pattern: "*" with one library unselected is still a partial list, and
  // no list at all (0 of 0) reads as full.
  if (static_cast<int>(m_shown.size()) == count) {
    SetItemText(kStatus, DialogText(kMsgFullList).c_str());
    return;
  }
  char text[2 * kTextRoom + 64] = "";
  std::snprintf(text, sizeof text, DialogText(kMsgPartialList).c_str(), m_pattern.c_str());
  SetItemText(kStatus, text);
}

void CFootprintBrowserDlg::ShowName() {
  m_name = Field(kNameField);
  // An empty field shows the pattern again, but m_name stays empty, so no row is selected and no
  // pin count appears.
  SetItemText(kNameField, m_name.empty() ? m_pattern.c_str() : m_name.c_str());
  int row = -1;
  for (size_t i = 0; !m_name.empty() && i < m_shown.size(); ++i)
    if (strcasecmp(m_shown[i].text, m_name.c_str()) == 0) {
      row = static_cast<int>(i);
      break;
    }
  CVListItem(m_hWnd, kList).SetCurSel(kVListThis, row);
  CFootprintEntry* record = m_name.empty() || !m_list ? nullptr : m_list->FindFootprint(m_name.c_str());
  SetItemText(kPinsShown, record && record->pinCount > 0 ? std::to_string(record->pinCount).c_str() : "");
}

void CFootprintBrowserDlg::ShowTechnology() {
  CFootprintEntry* record = m_name.empty() || !m_list ? nullptr : m_list->FindFootprint(m_name.c_str());
  SetItemText(kTechnologyShown, record ? record->mountType : "");
}

void CFootprintBrowserDlg::ClearName() {
  m_name.clear();
  SetItemText(kNameField, "");
}

int CFootprintBrowserDlg::OnCommand(int id, WPARAM wParam) {
  const WORD code = HIWORD(wParam);
  if (id == kList) {
    if (code != LBN_SELCHANGE && code != LBN_DBLCLK) return 0;
    const int row = CVListItem(m_hWnd, kList).GetCurSel();
    if (row >= 0 && row < static_cast<int>(m_shown.size())) {
      SetItemText(kNameField, m_shown[static_cast<size_t>(row)].text);
      ShowName();
      ShowTechnology();
      ShowStatus();
    }
    // ShowName has set m_name from the clicked row by now, so a double click answers with that
    // footprint without passing through OnButton.
    if (code == LBN_DBLCLK && !m_name.empty()) {
      m_result = IDOK;
      EndDialog(m_hWnd, 1);
    }
    return 0;
  }
  if (id == kTechnologyBox) {
    if (code == CBN_CLOSEUP || code == CBN_SELCHANGE) {
      Filter();
      ShowName();
      ShowTechnology();
      ShowStatus();
    }
    return 0;
  }
  if (id == kLibraries) {
    if (code == LBN_SELCHANGE) {
      // The chosen footprint may belong to a library just unselected, so the name is dropped
      // before filtering. A technology change keeps it.
      ClearName();
      Filter();
      ShowName();
      ShowTechnology();
    }
    return 0;
  }
  return -1;
}

bool CFootprintBrowserDlg::ReadFilters() {
  bool changed = false;
  const std::string typed = Field(kNameField);
  // A pattern is never an answer: it filters.
  if (HasWildcards(typed.c_str())) {
    m_pattern = typed;
    changed = true;
  }
  const std::string pins = Field(kPinFilter);
  if (strcasecmp(pins.c_str(), m_lastPins.c_str()) != 0) {
    m_lastPins = pins;
    changed = true;
  }
  return changed;
}

int CFootprintBrowserDlg::OnButton(int id) {
  switch (id) {
    case IDOK: {
      const std::string typed = Field(kNameField);
      // A changed filter wins over a typed name: with "SO8" typed and the pins changed from "ALL"
      // to "8", this OK only filters and clears the name, and the next one can answer.
      if (ReadFilters()) {
        ClearName();
        Filter();
        ShowName();
        ShowTechnology();
        ShowStatus();
        return 0;
      }
      // The answer is the name the field shows now, typed or chosen.
      m_name = typed;
      return 1;
    }
    case kSelectAll:
      SetListSelAll(kLibraries, TRUE);
      Filter();
      ShowName();
      ShowTechnology();
      ShowStatus();
      return 0;
    case kUnselectAll:
      ClearName();
      SetListSelAll(kLibraries, FALSE);
      Filter();
      ShowName();
      ShowTechnology();
      ShowStatus();
      return 0;
    default:
      return 1;
  }
}
