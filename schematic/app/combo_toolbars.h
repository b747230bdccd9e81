// The main frame's two toolbars with a combo box in one of their slots:
// the part bar (toolbar 135, the recent-part combo in slot 5, 150 pixels
// wide) and the simulation bar (toolbar 137, the marker colour box in slot
// 3, 75 pixels wide). Docked at a side a bar shows the slot as an ordinary
// button instead of the box; docked along the top or bottom, or floating,
// the box comes back.
#pragma once

#include <cstdint>

#include "platform/framework/control_bars.h"
#include "schematic/app/recent_part_combo.h"
#include "schematic/render/color_picker.h"
#include "schematic/shell/part_browser.h"

// A toolbar whose slot holds a combo box.
class CComboSlotBar : public CToolBar {
 public:
  struct Layout {
    UINT resource;     // the toolbar resource
    UINT comboId;      // the box's id, the slot's command
    int slot;          // the slot's button index
    int width;         // the box's width, pixels
    int dropHeight;    // the height of its list, pixels
  };
  CComboSlotBar(const Layout& layout, CWnd* combo) : m_layout(layout), m_combo(combo) {}

  // Makes the bar in parent, loads its toolbar, makes the box in the slot
  // and fills it. FALSE when one of them fails.
  BOOL Create(CWnd* parent, DWORD style, UINT id);
  // With LM_COMMIT the box is hidden for a side and shown otherwise before
  // the bar lays out; a measure only is taken in the state asked for.
  CSize CalcDynamicLayout(int length, DWORD mode) override;
  // The buttons' states, then the box's, as its command's update asks.
  void OnUpdateCmdUI(CCmdTarget* target, BOOL disableIfNoHandler) override;
  // 1 while the slot is a button (the bar lies at a side), 0 while the box shows.
  std::int32_t IsComboHidden() const { return m_comboHidden; }
  // The bar is visible (and, floating, its small frame too).
  bool IsBarVisible() const;

 protected:
  // Makes the box as a child of the bar at rect.
  virtual BOOL CreateCombo(const RECT& rect) = 0;
  // Fills the box once it is made.
  virtual void FillCombo() = 0;
  // The box in the slot again, or the slot as a button.
  void ShowCombo();
  void HideCombo();

  Layout m_layout;
  CWnd* m_combo;  // the derived class's member
  std::int32_t m_comboHidden = 0;
};

// The part bar: the recent-part combo (115), the button that stands for
// it at a side, and the Place Part command's part.
class CPartToolBar : public CComboSlotBar, public IPartBar {
 public:
  CPartToolBar();
  // Command 115: the box's list dropped down when it shows, else the
  // recent-parts dialog, whose Get New Part (4614) opens the part browser.
  void OnRecentPart();
  // Update of 115: the box refilled when the most recent name changed
  // while the user is not typing in it; enabled while the active schematic
  // view may get a new part (route: where 4614's update is asked).
  void OnUpdateRecentPart(CCmdUI* ui, CCmdTarget* route);
  bool IsBarShown() const override { return IsBarVisible(); }
  int PlaceNamedPart() override;

  // The recent-parts dialog (installed at start-up; without one the
  // command does nothing): its result.
  using RecentPartDialog = int (*)(CWnd* owner);
  static void SetRecentPartDialog(RecentPartDialog run);

  CPartNameCombo combo;

 protected:
  BOOL CreateCombo(const RECT& rect) override;
  void FillCombo() override { combo.Fill(); }
};

// The simulation bar: the marker colour box (116).
class CSimToolBar : public CComboSlotBar {
 public:
  CSimToolBar();
  // Command 116: the box's list dropped down when it shows, else the
  // "Marker Color" dialog over the box's selection, whose OK with an entry
  // chosen selects that entry in the box.
  void OnMarkerColor();
  // Update of 116: enabled while there is an active schematic view.
  void OnUpdateMarkerColor(CCmdUI* ui);

  // The "Marker Color" dialog (installed at start-up; without one the
  // command does nothing when the box does not show): its result, the
  // selection in and out.
  using MarkerColorDialog = int (*)(CWnd* owner, int* selection);
  static void SetMarkerColorDialog(MarkerColorDialog run);

  // A colour chosen in a marker colour box (this bar's or the "Marker
  // Color" dialog's; installed at start-up as the boxes' choice handler)
  // colours the selected markers of the active schematic view, in a
  // command bracket ("None" takes their colour off); the keyboard focus
  // then goes back to that view.
  static void ColourSelectedMarkers(const char* name, std::int32_t colour);

  CTraceColorCombo combo;

 protected:
  BOOL CreateCombo(const RECT& rect) override;
  void FillCombo() override { combo.FillDefault(); }
};
