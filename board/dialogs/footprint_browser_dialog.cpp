/*
 * Lets the user pick a footprint by name, in a basic layout or a wider advanced one with preview
 * and statistics. Selecting a row or searching puts a name in the field and runs Load, which sets
 * the current footprint and its library path together. Ok checks the name in the field, and both
 * it and Cancel leave through Finish, which stores layout, position and result before the window
 * ends. The measured width, the saved position and the layout setting are shared by all browsers
 * of a run.
 */
#include "board/dialogs/footprint_browser_dialog.h"

#include <utility>

#include "board/dialogs/footprint_preview.h"
#include "board/model/board_settings.h"
#include "board/model/fp_lib_index.h"
#include "board/model/token_reader.h"
#include "common/msgbox.h"
#include "common/textops.h"
#include "common/vlist.h"
#include "platform/controls/controls.h"
#include "platform/resources/resgdi.h"
#include "platform/window/window.h"
#include "plot/window/pointer_shapes.h"
#include "schematic/libfiles/footprint_list.h"

namespace {

// The texts of the browser (footprint_browser_dialog.kres).
constexpr unsigned kEmptyName = 31792;       // "Cannot have an empty footprint name."
constexpr unsigned kSelectFirst = 31793;     // "Please make a selection before you click 'Statistics'"
constexpr unsigned kNoDefinition = 10153;    // "No footprint definition found: "

// Room of the name field's first word.
constexpr int kNameRoom = 100;

// The advanced layout is this much wider than the template.
constexpr double kAdvancedWidthFactor = 1.3;

// The dialog's full width, measured when the first browser of the run opens.
int g_measuredWidth = 0;

// The advanced layout has its own OK, Cancel and Help buttons; OnCommand leads them to the same
// handling as the basic ones.
const int kAdvancedOnly[] = {PcbFootprintBrowserDialog::kBasicId, PcbFootprintBrowserDialog::kAdvancedOkId,
                             PcbFootprintBrowserDialog::kAdvancedCancelId, PcbFootprintBrowserDialog::kAdvancedHelpId,
                             PcbFootprintBrowserDialog::kStatisticsId, PcbFootprintBrowserDialog::kPreviewId,
                             PcbFootprintBrowserDialog::kPreviewFrameId};
const int kBasicOnly[] = {PcbFootprintBrowserDialog::kAdvancedId, IDOK, IDCANCEL, kDlgHelpButtonId};

}  // namespace

PcbFootprintBrowserDialog::PcbFootprintBrowserDialog(PCBDesign* design, CFootprintLibraryList* libraries,
                                                     StatisticsReport statistics)
    : CFootprintBrowserDlg(libraries),
      m_design(design),
      m_statistics(std::move(statistics)),
      m_startLayout(g_fpBrowserAdvanced.m_value ? kLayoutAdvanced : kLayoutBasic),
      m_layout(m_startLayout) {
  SetTemplate("DLG_PCB_FP_BROWSER");
}

DlgPosition& PcbFootprintBrowserDialog::SavedPosition() {
  static DlgPosition position;
  return position;
}

int PcbFootprintBrowserDialog::OnInitDialog() {
  // The board's libraries live on between browsers: their footprint names
  // are gathered afresh, so each browser lists the libraries as they are.
  if (m_list != nullptr) m_list->FreeNames();
  CFootprintBrowserDlg::OnInitDialog();
  for (int id : {kSelectAll, kUnselectAll, kPinsShown, kTechnologyShown, kLibraries, kStatus}) HideItem(id);
  SelectFirst();
  // Measured once, before ShowLayout first changes the frame. A later measurement could take in
  // the advanced width and widen it again.
  if (g_measuredWidth == 0) {
    RECT frame{};
    GetWindowRect(m_hWnd, &frame);
    g_measuredWidth = frame.right - frame.left;
  }
  ShowLayout(m_startLayout);
  return 0;
}

void PcbFootprintBrowserDialog::ShowLayout(int layout) {
  const bool advanced = layout == kLayoutAdvanced;
  for (int id : kBasicOnly) advanced ? HideItem(id) : ShowItem(id);
  for (int id : kAdvancedOnly) advanced ? ShowItem(id) : HideItem(id);
  RECT frame{};
  GetWindowRect(m_hWnd, &frame);
  // Both widths come from the measured one, not from the present frame, so repeated switching does
  // not add up: 400 becomes 520 and then 400 again.
  const int width = advanced ? static_cast<int>(g_measuredWidth * kAdvancedWidthFactor) : g_measuredWidth;
  SetWindowPos(m_hWnd, nullptr, 0, 0, width, frame.bottom - frame.top, SWP_NOMOVE | SWP_NOZORDER);
  // From here on OnDrawItem may paint the preview; until the first layout is in place it draws
  // nothing.
  m_laidOut = true;
  m_layout = layout;
  RedrawPreview();
}

void PcbFootprintBrowserDialog::Load(const std::string& name) {
  // Cleared first, so that an empty name, an unknown one or a failed load leaves no footprint and
  // an empty path instead of those of the previous choice.
  m_footprint = nullptr;
  m_libraryPath.clear();
  CFootprintLibrary* library = nullptr;
  FPLibEntry* entry = name.empty() ? nullptr : FindLibraryEntry(m_list, name.c_str(), &library);
  PCBFootprint* footprint = nullptr;
  // LoadFootprint reports success as 0, and the pointer is tested as well before it is taken over.
  if (entry != nullptr && library != nullptr &&
      entry->LoadFootprint(m_design, name.c_str(), library, &footprint) == 0 && footprint != nullptr) {
    m_footprint = footprint;
    m_libraryPath = static_cast<const char*>(library->GetPath());
  }
  SetItemText(kLibraryShownId, m_libraryPath.c_str());
}

void PcbFootprintBrowserDialog::RedrawPreview() {
  if (HWND preview = GetDlgItem(m_hWnd, kPreviewId)) InvalidateRect(preview, nullptr, TRUE);
}

void PcbFootprintBrowserDialog::SelectFirst() {
  if (m_shown.empty()) {
    m_footprint = nullptr;
    m_libraryPath.clear();
    SetItemText(kLibraryShownId, "");
    RedrawPreview();
    return;
  }
  // Row 0 of the list is the front of m_shown. ShowDetails relies on the same pairing when it uses
  // the row as an index.
  CVListItem(m_hWnd, kList).SetCurSel(kVListThis, 0);
  const std::string name = m_shown.front().text;
  SetItemText(kNameField, name.c_str());
  Load(name);
  RedrawPreview();
}

void PcbFootprintBrowserDialog::ShowDetails() {
  const int row = CVListItem(m_hWnd, kList).GetCurSel();
  if (row < 0 || row >= static_cast<int>(m_shown.size())) return;
  const std::string name = m_shown[static_cast<size_t>(row)].text;
  SetItemText(kNameField, name.c_str());
  if (CFootprintEntry* entry = m_list != nullptr ? m_list->FindFootprint(name.c_str()) : nullptr) {
    const std::string pins = std::to_string(entry->pinCount);
    SetItemText(kPinFilter, pins.c_str());
    m_lastPins = pins;
    SelectComboString(kTechnologyBox, entry->mountType);
  }
  // Runs even when the list has no entry for the name; in that case just the pin and technology
  // fields keep their old contents.
  Load(name);
  RedrawPreview();
}

int PcbFootprintBrowserDialog::Ok() {
  const std::string typed = Field(kNameField);
  char word[kNameRoom] = "";
  int position = 0;
  // Only the first word of the field is used as the name, so a field holding nothing but blanks
  // ends up at the empty-name message.
  GetToken(word, sizeof word, typed.c_str(), &position);
  const std::string name = word;
  if (name.empty()) {
    MsgBoxInfo(nullptr, DialogText(kEmptyName).c_str(), m_hWnd);
    return 0;
  }
  // A pattern is a search, not a choice: the base class handles it, the first match is shown and
  // the dialog stays open.
  if (HasWildcards(name.c_str())) {
    CFootprintBrowserDlg::OnButton(IDOK);
    SelectFirst();
    return 0;
  }
  if (m_list == nullptr || m_list->FindFootprint(name.c_str()) == nullptr) {
    MsgBoxWarningIdNamed(kNoDefinition, name.c_str());
    return 0;
  }
  // Without a line in the list there is nothing the name was chosen from.
  if (CVListItem(m_hWnd, kList).GetCurSel() < 0) return Finish(IDCANCEL);
  m_name = name;
  // The name may have been typed without moving the row, so the footprint loaded so far can belong
  // to another name.
  Load(name);
  return Finish(IDOK);
}

int PcbFootprintBrowserDialog::Finish(int result) {
  // The layout is stored after Cancel as well, but only if it differs from the one the dialog
  // opened with; m_changed is set along with a new value.
  if (m_layout != m_startLayout) {
    const int advanced = m_layout == kLayoutAdvanced ? 1 : 0;
    if (g_fpBrowserAdvanced.m_value != advanced) {
      g_fpBrowserAdvanced.m_value = advanced;
      g_fpBrowserAdvanced.m_changed = 1;
    }
  }
  if (result != IDOK) {
    // Any result but OK hands back no footprint, even if one was on show in the preview.
    m_footprint = nullptr;
    m_libraryPath.clear();
  }
  int left = 0, top = 0;
  // The position is read while the window still exists, that is before EndDialog.
  GetPosition(&left, &top);
  SavedPosition().left = left;
  SavedPosition().top = top;
  m_result = result;
  // EndDialog gets 1 for OK and Cancel alike; m_result is what tells them apart.
  EndDialog(m_hWnd, 1);
  return 0;
}

int PcbFootprintBrowserDialog::OnCommand(int id, WPARAM wParam) {
  const WORD code = HIWORD(wParam);
  if (id == kList) {
    if (code == LBN_SELCHANGE) ShowDetails();
    if (code == LBN_DBLCLK) {
      // ShowDetails has to come first: it writes the row's name into the field, and Ok reads the
      // name from there.
      ShowDetails();
      Ok();
    }
    return 0;
  }
  // A technology picked reads the typed filters too and starts the choice
  // afresh over what they leave.
  if (id == kTechnologyBox) {
    if (code == CBN_CLOSEUP || code == CBN_SELCHANGE) {
      ReadFilters();
      ClearName();
      Filter();
    }
    return 0;
  }
  if (id == IDCANCEL || id == kAdvancedCancelId) return Finish(IDCANCEL);
  if (id == IDOK || id == kAdvancedOkId) return Ok();
  if (id == kAdvancedHelpId) {
    // Passed on as a click on the standard help button, so both layouts share one way to the help.
    SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(kDlgHelpButtonId, BN_CLICKED), 0);
    return 0;
  }
  return CFootprintBrowserDlg::OnCommand(id, wParam);
}

int PcbFootprintBrowserDialog::OnButton(int id) {
  switch (id) {
    case kSearchId:
      // The order matters: Filter works on what ReadFilters has taken from the fields, and
      // SelectFirst then replaces a choice that may no longer be listed.
      ReadFilters();
      Filter();
      SelectFirst();
      return 0;
    case kAdvancedId:
      ShowLayout(kLayoutAdvanced);
      return 0;
    case kBasicId:
      ShowLayout(kLayoutBasic);
      return 0;
    case kStatisticsId:
      if (m_footprint == nullptr) {
        MsgBoxInfo(nullptr, DialogText(kSelectFirst).c_str(), m_hWnd);
      } else if (m_statistics) {
        m_statistics(m_footprint);
      }
      return 0;
    default:
      return CFootprintBrowserDlg::OnButton(id);
  }
}

int PcbFootprintBrowserDialog::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
  // Focus and selection changes alone do not repaint the preview, only requests to draw the entire
  // item, such as those RedrawPreview brings about.
  if (id != kPreviewId || item == nullptr || (item->itemAction & ODA_DRAWENTIRE) == 0) return 0;
  if (!m_laidOut || m_layout != kLayoutAdvanced) return 0;
  return DrawFootprintPreview(m_design, m_footprint, item->hwndItem, item->hDC, item->rcItem);
}
