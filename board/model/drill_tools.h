// The design's drill tool table: one tool per hole diameter with the holes
// counted for it (plated and not, in all and per pair of layers), and the
// pair counts of the whole table. The
// board's holes are counted into it before each drill run; the tools'
// T codes, feeds, speeds and symbols survive the recount.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "board/model/drill_tool.h"

class PCBDrillToolTable {
 public:
  PCBDrillToolTable() = default;
  PCBDrillToolTable(const PCBDrillToolTable&) = delete;
  PCBDrillToolTable& operator=(const PCBDrillToolTable&) = delete;

  int GetCount() const { return static_cast<int>(m_tools.size()); }
  // The tool at index (from 0), null outside the table.
  PCBDrillTool* GetAt(int index) const;
  // The first tool whose diameter equals diameter within 0.000001.
  PCBDrillTool* FindByDiameter(double diameter) const;
  // Takes tool (owned from now on) at the end.
  void Append(PCBDrillTool* tool);
  // Unlinks tool and deletes it: 1, or 0 when it is not in the table.
  int Remove(PCBDrillTool* tool);
  // Counts one hole of diameter over first..last: into the tool of the
  // diameter, appended with only that diameter when there is none, and
  // into the table's pair counts. The tool counted.
  PCBDrillTool* CountHole(double diameter, int plated, int firstLayer, int lastLayer);
  // Forgets every tool's counts and the table's pair counts.
  void ClearCounts();
  // Appends a copy of every tool of other (all fields) and takes other's
  // pair counts.
  void CopyFrom(const PCBDrillToolTable& other);
  // Deletes every tool and the pair counts.
  void Clear();
  const std::vector<PCBDrillPairCount>& Pairs() const { return m_pairs; }

 private:
  std::vector<std::unique_ptr<PCBDrillTool>> m_tools;
  std::vector<PCBDrillPairCount> m_pairs;
};
