/*
 * Edits a grid spacing, two flag bits and a list of spacings through pointers to the caller's
 * data. The spacing and the flags are written on OK only, while the list changes at once with each
 * button and is also sorted when the dialog opens. The vector and the list box hold the same
 * order, so selected indexes both. After a change, Refill sorts, rebuilds the list box and finds
 * the line again by value, because sorting may have moved it.
 */
#include "board/dialogs/snap_grid_dialog.h"

#include <algorithm>
#include <cmath>

#include "board/model/pcb_units.h"
#include "board/model/snap_grids.h"
#include "platform/controls/controls.h"

namespace {

constexpr std::uint32_t kSnapBit = PCB_SNAP_ON;
constexpr std::uint32_t kDisplayBit = PCB_GRID_DISPLAYED;
// Two spacings closer than this are the same.
constexpr double kSameSpacing = 1e-6;

}  // namespace

SnapGridDialog::SnapGridDialog(double* spacing, std::uint32_t* flags, std::vector<double>* grids, PCBUnits* units)
    : m_spacing(spacing), m_flags(flags), m_grids(grids), m_units(units) {
  SetTemplate(kSnapGridTemplate);
  m_helpId = kHelpId;
}

int SnapGridDialog::OnInitDialog() {
  LimitItemText(kSpacingId, kTextLimit);
  FillList();
  const int at = Find(*m_spacing);
  selected = at >= 0 ? at : 0;
  SetListCurSel(kGridsId, selected);
  char text[100] = "";
  (m_units != nullptr ? m_units : GetBoardUnits())->FormatLength(*m_spacing, text, sizeof text);
  SetItemText(kSpacingId, text);
  SelectAllText(kSpacingId);
  FocusItem(kSpacingId);
  if (*m_flags & kSnapBit)
    CheckItem(kSnapId);
  else
    UncheckItem(kSnapId);
  if (*m_flags & kDisplayBit)
    CheckItem(kDisplayId);
  else
    UncheckItem(kDisplayId);
  return 0;
}

int SnapGridDialog::OnCommand(int id, WPARAM wParam) {
  if (id != kGridsId) return CDlgBase::OnCommand(id, wParam);
  if (HIWORD(wParam) == LBN_SELCHANGE) OnButton(id);
  return 0;
}

int SnapGridDialog::OnButton(int id) {
  const bool hasLine = selected >= 0 && selected < static_cast<int>(m_grids->size());
  switch (id) {
    case IDCANCEL: return 1;
    case IDOK: {
      const double spacing = ReadSpacing();
      // A spacing of 0 or less leaves the current one as it was; the two flags are stored and the
      // dialog closes all the same.
      if (spacing > 0) {
        *m_spacing = spacing;
        char text[100] = "";
        (m_units != nullptr ? m_units : GetBoardUnits())->FormatLength(spacing, text, sizeof text);
        SetItemText(kSpacingId, text);
      }
      *m_flags = (*m_flags & ~(kSnapBit | kDisplayBit)) | (IsItemChecked(kSnapId) != 0 ? kSnapBit : 0u) |
                 (IsItemChecked(kDisplayId) != 0 ? kDisplayBit : 0u);
      return 1;
    }
    case kGridsId: {
      const LRESULT line = GetListCurSel(kGridsId);
      if (line >= 0) ShowLine(static_cast<int>(line));
      return 0;
    }
    case kAddId: {
      const double spacing = ReadSpacing();
      // With 0.1 listed, 0.1000005 is refused as a duplicate (5e-7 apart), while 0.100002 is
      // added.
      if (spacing <= 0 || Find(spacing) >= 0) return 0;
      m_grids->push_back(spacing);
      Refill(spacing);
      return 0;
    }
    case kChangeId: {
      const double spacing = ReadSpacing();
      // The search includes the selected line, so a spacing equal to its present value changes
      // nothing.
      if (!hasLine || spacing <= 0 || Find(spacing) >= 0) return 0;
      (*m_grids)[static_cast<std::size_t>(selected)] = spacing;
      Refill(spacing);
      return 0;
    }
    case kDeleteId: {
      // The last remaining spacing cannot be deleted, which also keeps size() - 1 below from
      // wrapping.
      if (!hasLine || m_grids->size() < 2) return 0;
      m_grids->erase(m_grids->begin() + selected);
      // The selection stays at the same index, or moves to the new last line: deleting index 2 of
      // three gives min(2, 1) = 1.
      const std::size_t next = std::min(static_cast<std::size_t>(selected), m_grids->size() - 1);
      Refill((*m_grids)[next]);
      return 0;
    }
    default: return 0;
  }
}

double SnapGridDialog::ReadSpacing() {
  return ReadLengthItem(kSpacingId, *(m_units != nullptr ? m_units : GetBoardUnits()));
}

int SnapGridDialog::Find(double value) const {
  for (std::size_t i = 0; i < m_grids->size(); ++i)
    if (std::fabs((*m_grids)[i] - value) <= kSameSpacing) return static_cast<int>(i);
  return -1;
}

void SnapGridDialog::FillList() {
  std::sort(m_grids->begin(), m_grids->end());
  SendDlgItemMessage(m_hWnd, kGridsId, LB_RESETCONTENT, 0, 0);
  PCBUnits* units = m_units != nullptr ? m_units : GetBoardUnits();
  for (double grid : *m_grids) {
    char text[kTextLimit + 1] = "";
    units->FormatLength(grid, text, sizeof text);
    AddListString(kGridsId, text);
  }
}

void SnapGridDialog::Refill(double value) {
  FillList();
  const int at = Find(value);
  if (at >= 0) ShowLine(at);
}

void SnapGridDialog::ShowLine(int index) {
  selected = index;
  SetListCurSel(kGridsId, index);
  char text[kTextLimit + 1] = "";
  GetListText(kGridsId, text, index);
  SetItemText(kSpacingId, text);
}
