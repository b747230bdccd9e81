// Driving an output device over a design's items, and the layer
// restriction an output runs under.
//
// An output pass walks the design's item list in list order, which is
// edit-level order: it stops at the first item newer than the design's
// current edit level (an undone edit and everything after it), skips the
// items that answer IsFlagged (replaced versions), and lets every other
// item draw itself into the device with the given filter (an item that
// gets a filter draws nothing unless it passes it). Items draw only on the
// layers whose displayed flag is set, so a caller shows just the layers to
// output for the pass: PCBLayerRestriction.
#pragma once

#include <vector>

class PCBCanvas;
class PCBDesign;
class PCBLayer;
class PCBLayerTable;
class PCBPickFilter;

// One output pass of design's items into device with filter (null: none).
// The number of items that drew something; 0 without a design or device.
int RunOutputPass(PCBDesign* design, PCBCanvas* device, const PCBPickFilter* filter);

// While it lives, only the layers it shows are displayed: it saves every
// layer's flags, clears the displayed flag on all of them and shows the
// layers given; at its end every layer's flags come back as they were.
// The layer table's display order is refreshed at each change.
class PCBLayerRestriction {
 public:
  // Every layer hidden, then shown displayed (nulls ignored).
  explicit PCBLayerRestriction(PCBLayerTable* table, const std::vector<PCBLayer*>& shown = {});
  ~PCBLayerRestriction();
  PCBLayerRestriction(const PCBLayerRestriction&) = delete;
  PCBLayerRestriction& operator=(const PCBLayerRestriction&) = delete;

  // Sets or clears layer's displayed flag (null: nothing).
  void Show(PCBLayer* layer);
  void Hide(PCBLayer* layer);
  // Only layer displayed (null: none).
  void ShowOnly(PCBLayer* layer);

 private:
  PCBLayerTable* m_table;
};
