// The control toolbar: buttons set up from descriptions, and the controls
// that sit in the separator slots between them.
#include "common/controltoolbar.h"

#include "platform/controls/commctrl.h"

IMPLEMENT_DYNAMIC(CControlToolBar, CToolBar)

namespace {

// A combo box's slot is this much wider than the combo's given width.
constexpr int kComboSlotExtra = 8;
// A combo box reaches this many slot heights below its slot, less kComboDropTrim
// pixels: room for its drop-down list.
constexpr int kComboDropSlots = 8;
constexpr int kComboDropTrim = 56;
// An edit field is this much shorter than its slot.
constexpr int kEditShorter = 7;

// The window class a control position makes.
const char* ControlClass(ToolButtonKind kind) {
  switch (kind) {
    case ToolButtonKind::ComboBox: return "ComboBox";
    case ToolButtonKind::Edit: return "Edit";
    default: return UPDOWN_CLASS;
  }
}

}  // namespace

BOOL CControlToolBar::SetupButtons(const ToolButtonSpec* specs, int count) {
  m_buttonIds.assign(static_cast<size_t>(count), ID_SEPARATOR);
  for (int i = 0; i < count; ++i)
    if (specs[i].kind == ToolButtonKind::Button) m_buttonIds[static_cast<size_t>(i)] = specs[i].id;
  if (!SetButtons(m_buttonIds.data(), count)) return FALSE;
  for (int i = 0; i < count; ++i)
    if (specs[i].kind != ToolButtonKind::Button) SetupPosition(i, specs[i]);
  return TRUE;
}

void CControlToolBar::SetupPosition(int index, const ToolButtonSpec& spec) {
  if (spec.kind == ToolButtonKind::Separator) {
    if (spec.width != 0) SetButtonInfo(index, ID_SEPARATOR, TBSTYLE_SEP, spec.width);
    return;
  }
  // A control position without id or without control object makes nothing.
  if (spec.id == 0 || !spec.control) return;
  bool combo = spec.kind == ToolButtonKind::ComboBox;
  SetButtonInfo(index, spec.id, TBSTYLE_SEP, combo ? spec.width + kComboSlotExtra : spec.width);
  RECT slot;
  GetItemRect(index, &slot);
  RECT place = slot;
  if (combo) place.bottom += kComboDropSlots * (slot.bottom - slot.top) - kComboDropTrim;
  if (spec.kind == ToolButtonKind::Edit) place.bottom -= kEditShorter;
  spec.control->CreateEx(0, ControlClass(spec.kind), nullptr, spec.style | WS_CHILD, place.left, place.top,
                         place.right - place.left, place.bottom - place.top, m_hWnd,
                         reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(spec.id)));
}

void CControlToolBar::PostNcDestroy() {
  // The window's final destruction frees the id array.
  m_buttonIds.clear();
  m_buttonIds.shrink_to_fit();
  CToolBar::PostNcDestroy();
}
