// The main frame's second toolbar, the ComboBar: a toolbar whose grid,
// layer and style placeholders become separators holding three owner-drawn
// drop-down lists. The boxes keep no data: opening one asks the active
// board to fill it, picking a line tells the board the line's text.
#pragma once

#include <cstdint>

#include "platform/framework/control_bars.h"
#include "platform/framework/wnd.h"

#include "board/document/pcb_doc.h"

// The base of the three boxes: their creation, their notices and their
// owner drawing. Each kind says which of the board document's lists it
// shows and how it draws a line.
class PCBToolbarCombo : public CWnd {
 public:
  // The box as a child of parent at rect (its list included), with id.
  BOOL Create(const RECT& rect, CWnd* parent, UINT id);
  // A non-null text becomes the box's only line, selected.
  void ShowValue(const char* text);
  void Disable() { EnableWindow(FALSE); }
  void Enable() { EnableWindow(TRUE); }
  // Empties the box.
  void Reset();

  // The notices the box reflects from its parent.
  void OnDropDown();
  void OnSelEndOk();
  void OnCloseUp();
  // Owner drawing: draw-item draws the line (nothing for an empty box or
  // a negative index); measure-item leaves the height set at creation;
  // compare-item answers 0.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  DECLARE_MESSAGE_MAP()

 protected:
  // The board document's list the box shows.
  virtual PCBToolbarList List() const = 0;
  // Draws line text of the request; the grid and style boxes draw text only.
  virtual void DrawLine(const DRAWITEMSTRUCT* draw, const char* text, PCBDoc* board);
};

class GridCombo : public PCBToolbarCombo {
 protected:
  PCBToolbarList List() const override { return PCB_TOOLBAR_GRIDS; }
};

// A line naming a layer of the active board shows the layer's colour
// before its text; any other line shows its text in the swatch's place.
class LayerCombo : public PCBToolbarCombo {
 protected:
  PCBToolbarList List() const override { return PCB_TOOLBAR_LAYERS; }
  void DrawLine(const DRAWITEMSTRUCT* draw, const char* text, PCBDoc* board) override;
};

class StyleCombo : public PCBToolbarCombo {
 protected:
  PCBToolbarList List() const override { return PCB_TOOLBAR_STYLES; }
};

class PCBComboBar : public CToolBar {
 public:
  // The boxes' command ids, the placeholders of toolbar 137.
  static constexpr UINT kGridId = 32797;
  static constexpr UINT kLayerId = 32777;
  static constexpr UINT kStyleId = 32796;

  ~PCBComboBar() override;
  // Turns the placeholders into separators of the boxes' widths and makes
  // the boxes in them, in grid, layer, style order, with the shared font.
  // A missing placeholder or a box that cannot be made leaves the boxes
  // after it unmade; that is not a failure.
  void CreateBoxes();
  // Empties the three boxes.
  void ResetCombos();
  // The button of command from, when there is one, carries command to
  // instead (its place and image stay).
  void ChangeButtonCommand(UINT from, UINT to);

  GridCombo grid;
  LayerCombo layer;
  StyleCombo style;

 private:
  HFONT m_font = nullptr;
};
