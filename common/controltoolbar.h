// CControlToolBar: a toolbar that carries controls (combo boxes, edit
// fields, spin buttons) between its buttons. Each control sits in a
// separator slot of the bar that carries the control's id; the caller owns
// the control objects.
#pragma once

#include <vector>

#include "platform/framework/control_bars.h"

// What one toolbar position holds.
enum class ToolButtonKind : int { Button = 1, Separator = 2, ComboBox = 3, Edit = 4, Spin = 5 };

// One toolbar position, in order.
struct ToolButtonSpec {
  ToolButtonKind kind;
  UINT id;        // command id (button) or control id (combo box, edit, spin)
  int width;      // pixels: a separator's (0: the usual gap) or a control's
  DWORD style;    // the control's window style
  CWnd* control;  // the control object to create (combo box, edit, spin); not owned
};

class CControlToolBar : public CToolBar {
  DECLARE_DYNAMIC(CControlToolBar)
 public:
  // Sets the bar's buttons from the descriptions and creates their
  // controls as children of the bar; the bar's result of setting the
  // buttons (FALSE when that fails).
  BOOL SetupButtons(const ToolButtonSpec* specs, int count);
  // The button ids the bar was set up with (0 for every non-button position).
  const std::vector<UINT>& ButtonIds() const { return m_buttonIds; }
  void PostNcDestroy() override;

 private:
  // Gives position index its slot and its control.
  void SetupPosition(int index, const ToolButtonSpec& spec);
  std::vector<UINT> m_buttonIds;
};
