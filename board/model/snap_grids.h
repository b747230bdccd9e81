// The snap grids of a board's settings: the list of grid spacings the user
// chooses from, the current spacing and whether snapping is on and the
// grid shown; written in the "*Environment" block as the "@snapGrids"
// block.
#pragma once

#include <cstdint>

#include "board/model/grid_value_list.h"
#include "common/ptrlist.h"

class CManagedFile;
class PCBItemContext;

enum PCBSnapGridFlag : std::uint32_t {
  PCB_SNAP_ON = 0x1,         // the "Snap" check box
  PCB_GRID_DISPLAYED = 0x2,  // the "Display" check box
};

class SnapGridSettings {
 public:
  // With defaults: the eighteen usual spacings, current 0.05, snapping on
  // and the grid shown; without: no spacing, current 0, both flags clear.
  explicit SnapGridSettings(bool defaults = true);
  // Frees the spacings.
  ~SnapGridSettings();
  SnapGridSettings(const SnapGridSettings&) = delete;
  SnapGridSettings& operator=(const SnapGridSettings&) = delete;

  // The spacings (inches), in list order.
  GridValueList& Grids() { return m_grids; }
  double current = 0.0;  // inches
  std::uint32_t flags = 0;

  // Takes the spacings of list (below 1e-5 dropped); when the current
  // spacing is not among them it is appended and the list sorted.
  void SetGrids(const GridValueList& list);

  // "@snapGrids", then a "snapGrid" line per spacing, the current one as
  // "currentSnapGrid" with the snap and display bits: 0 or the file's
  // error code.
  int WriteBlock(PCBItemContext* ctx, CManagedFile* file);
  // Reads the block from its "@snapGrids" line; answers the first line not
  // taken, *status 0 or the message number.
  char* ReadBlock(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status);

 private:
  CPtrDList m_list;
  GridValueList m_grids{&m_list};
};
