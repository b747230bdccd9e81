// The transmission-line table of one ".tln" file: the per-signal summary of
// the routed board's lines, one text row per signal, as the signal choice
// of the signal-integrity dialogs shows it, and the selection of the
// signals coupled to a row.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "schematic/signal_integrity/tline_file.h"

class CTlineTable {
 public:
  // Reads the file at tlnPath (its signals under their schematic names by
  // "pads.xnt", beside the file or along the library path) and builds the
  // rows sorted by column first in direction second.
  CTlineTable(const char* tlnPath, int first, int second);
  ~CTlineTable();
  CTlineTable(const CTlineTable&) = delete;
  CTlineTable& operator=(const CTlineTable&) = delete;

  // One text per row: the name, coupling, length, L in nH, R, C in pF, via
  // C in pF, Z0 and Tpd in ns. The count.
  int GetRows(std::vector<std::string>* rows) const;
  // Marks entry and the entries of the signals coupled to it: 0, or -1 when
  // entry names no signal (or the file did not open).
  int SelectCoupled(CTlineSelectEntry* entry, int count, CTlineSelectEntry* entries) const;

  std::unique_ptr<CTlineFile> lines;  // null when the file failed to open
  int error = 0;                      // 0, or -1 when it did not open
  std::vector<CTlineSignalRow> rows;
};
