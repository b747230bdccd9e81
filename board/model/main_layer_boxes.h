// The main window's layer box and layer-pair box as the layer table sees
// them, its style and grid boxes as the design settings see them, and its
// status line as the items see it: when the current layer, pair, style or
// grid changes, the box's content is replaced by one text, which is
// selected. The board editor's main window
// implements it; without a main window nothing is shown and both answer 0.
#pragma once

class PCBMainLayerBoxes {
 public:
  PCBMainLayerBoxes() = default;
  virtual ~PCBMainLayerBoxes() = default;
  PCBMainLayerBoxes(const PCBMainLayerBoxes&) = delete;
  PCBMainLayerBoxes& operator=(const PCBMainLayerBoxes&) = delete;

  // Empties the layer box and gives it name as its only, selected entry:
  // 1 when a main window showed it, 0 when there is none.
  virtual int ShowCurrentLayer(const char* name);
  // The same for the layer-pair box and the current pair's text.
  virtual int ShowCurrentPair(const char* text);
  // The same for the style box and the current style's (or pad stack's)
  // name, and for the grid box and the current grid's text.
  virtual int ShowCurrentStyle(const char* name);
  virtual int ShowCurrentGrid(const char* text);
  // Shows text in the main window's status line: 1 when shown, 0 when
  // there is no main window.
  virtual int ShowStatusText(const char* text);
};

// Installs the main window's boxes (not owned; null: none again) and
// answers the ones installed before (null for none).
PCBMainLayerBoxes* SetMainLayerBoxes(PCBMainLayerBoxes* boxes);
// The installed boxes, else the answer of no main window: never null.
PCBMainLayerBoxes* GetMainLayerBoxes();
