// The recent-part combo box of the part bar: the user types a part name or
// picks one of the recently placed parts (the part browser holder's list),
// and the part is placed at once. Tab and Esc give the keyboard back to the
// active schematic window with the list restored; Enter places the name.
#pragma once

#include <cstdint>
#include <string>

#include "platform/framework/wnd.h"

class CPartNameCombo : public CWnd {
 public:
  // The box as a child of parent: editable, sorted, with a vertical scroll
  // bar and automatic horizontal scrolling.
  BOOL Create(const RECT& rect, CWnd* parent, UINT id);
  // The selected item's text, or the edit field's when none is selected.
  std::string GetText() const;
  // The recent names in list order, the oldest first; the edit field then
  // shows the most recent one (when there is one).
  void Fill();
  // Places the part of the name read (when there is one) through the part
  // browser holder; the edit field keeps the name.
  void PlaceTyped();
  // Tab, Esc and Enter (see the file comment).
  BOOL PreTranslateMessage(MSG* msg) override;

  void OnDoubleClick();
  void OnSelectionEnd();
  void OnDropDown();
  DECLARE_MESSAGE_MAP()

  // Set while the box refills itself for Tab or Esc: the selection notices
  // that refill causes place nothing.
  std::int32_t refilling = 0;
};
