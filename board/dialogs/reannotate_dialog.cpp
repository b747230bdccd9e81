/*
 * Asks where the renumbering starts, which way it runs and which families it covers, and gives the
 * answer back in two places: the shared ReannotateOptions and the caller's family vector. Opening
 * the dialog copies both into the controls, clicks change only the controls, and OK alone writes
 * back. OK erases vector entries by list line number, so the lines and the vector must keep the
 * same order while the dialog is open.
 */
#include "board/dialogs/reannotate_dialog.h"

#include "board/dialogs/list_selection.h"

namespace {

// CheckOnly walks a group from its first id to its last, so the four corners and the two
// directions must each stay consecutive.
constexpr int kLowerLeft = 101;
constexpr int kLowerRight = 102;
constexpr int kUpperLeft = 103;
constexpr int kUpperRight = 104;
constexpr int kRows = 105;
constexpr int kColumns = 106;
constexpr int kFamilies = 401;
constexpr int kSelectAll = 501;
constexpr int kUnselectAll = 502;
constexpr std::int32_t kHelpContext = 4185;

// The corner button of each corner option, in the options' order.
constexpr int kCornerButtons[] = {kLowerLeft, kLowerRight, kUpperLeft, kUpperRight};

}  // namespace

// The one object is made at the first call and lasts until the program ends, so the choices of one
// OK are what the next dialog opens with.
ReannotateOptions& ReannotateOptions::Current() {
  static ReannotateOptions options;
  return options;
}

ReannotateDialog::ReannotateDialog(std::vector<std::string>* families) : m_families(families) {
  SetTemplate("DLG_REANNOTATE");
  m_helpId = kHelpContext;
}

// Keeps one button of a group checked by setting every button in first..last; an id outside that
// range would leave the whole group unchecked.
void ReannotateDialog::CheckOnly(int first, int last, int id) {
  for (int button = first; button <= last; ++button) {
    if (button == id) {
      CheckItem(button);
    } else {
      UncheckItem(button);
    }
  }
}

int ReannotateDialog::OnInitDialog() {
  const ReannotateOptions& options = ReannotateOptions::Current();
  // Keeps the index inside kCornerButtons: a stored 2 checks button 103, while a stored 7 falls
  // back to 0 and checks 101.
  const int corner = options.corner >= 0 && options.corner <= 3 ? options.corner : 0;
  CheckOnly(kLowerLeft, kUpperRight, kCornerButtons[corner]);
  CheckOnly(kRows, kColumns, options.byRows ? kRows : kColumns);
  if (m_families != nullptr)
    for (const std::string& family : *m_families) AddListString(kFamilies, family.c_str());
  // Every family starts selected, so an immediate OK takes them all out of the vector and none is
  // left alone.
  if (GetListCount(kFamilies) > 0) SetListSelAll(kFamilies, TRUE);
  UpdateButtons();
  FocusItem(IDOK);
  return 0;
}

int ReannotateDialog::OnButton(int id) {
  switch (id) {
    case IDOK: {
      // From the last selected line to the first, so the lines still to
      // come keep their places in the list.
      if (m_families != nullptr) {
        const int count = static_cast<int>(GetListCount(kFamilies));
        for (int line = count - 1; line >= 0; --line)
          if (IsListItemSelected(kFamilies, line) != 0 && line < static_cast<int>(m_families->size()))
            m_families->erase(m_families->begin() + line);
      }
      ReannotateOptions& options = ReannotateOptions::Current();
      if (IsItemChecked(kLowerLeft) != 0) {
        options.corner = ReannotateOptions::LowerLeft;
      } else if (IsItemChecked(kLowerRight) != 0) {
        options.corner = ReannotateOptions::LowerRight;
      } else if (IsItemChecked(kUpperLeft) != 0) {
        options.corner = ReannotateOptions::UpperLeft;
      } else {
        // Upper right has no test of its own: it is the answer whenever the other three are
        // unchecked.
        options.corner = ReannotateOptions::UpperRight;
      }
      options.byRows = IsItemChecked(kRows) != 0;
      return 1;
    }
    case kLowerLeft:
    case kLowerRight:
    case kUpperLeft:
    case kUpperRight:
      CheckOnly(kLowerLeft, kUpperRight, id);
      UpdateButtons();
      return 0;
    case kRows:
    case kColumns:
      CheckOnly(kRows, kColumns, id);
      UpdateButtons();
      return 0;
    case kSelectAll:
    case kUnselectAll:
      SetListSelAll(kFamilies, id == kSelectAll ? TRUE : FALSE);
      UpdateButtons();
      return 0;
    // A click in the list changes the selection only, so just the two select buttons need bringing
    // up to date.
    case kFamilies:
      UpdateButtons();
      return 0;
    default: return 0;
  }
}

void ReannotateDialog::UpdateButtons() { UpdateSelectButtons(*this, kFamilies, kSelectAll, kUnselectAll); }
