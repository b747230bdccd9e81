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

// The orders the table sorts its tools in.
enum PCBDrillToolOrder : int {
  PCB_DRILL_BY_TCODE = 0,     // T code, then diameter
  PCB_DRILL_BY_DIAMETER = 1,  // diameter
  PCB_DRILL_BY_HITS = 2,      // hit count, then diameter
};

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
  PCBDrillTool* FindByTCode(std::int32_t tCode) const;
  // Exact comparison; null for a null text.
  PCBDrillTool* FindBySymbol(const char* symbol) const;
  // Takes tool (owned from now on) at the end.
  void Append(PCBDrillTool* tool);
  // Takes tool at the end with a symbol no other tool has: 0. Refuses (1,
  // tool stays the caller's) a null tool, a T code of 0 or less, a
  // diameter of 0 or less, or a T code another tool has; 0 and nothing
  // done when tool is in the table already.
  int AddTool(PCBDrillTool* tool);
  // Gives tool a symbol no other tool of the table has: its own, or "+"
  // when plus is set and it has none, or "A"; a taken "+..." becomes "A",
  // any other taken name is stepped (IncrementName; a name that cannot be
  // stepped gets a "1" appended first).
  void MakeUniqueSymbol(PCBDrillTool* tool, int plus);
  // Unlinks tool and deletes it: 1, or 0 when it is not in the table.
  int Remove(PCBDrillTool* tool);
  // Counts one hole of diameter over first..last: into the tool of the
  // diameter, appended with only that diameter when there is none, and
  // into the table's pair counts. The tool counted.
  PCBDrillTool* CountHole(double diameter, int plated, int firstLayer, int lastLayer);
  // Deletes every tool without a positive T code or with a diameter of 0
  // or less; the others forget their counts, the table its pair counts.
  void Purge();
  // Every tool without a positive T code gets the smallest T code no tool
  // has, counting up from 1, in table order. How many got one.
  int AssignMissingTCodes();
  // Stable sort of the tools in order, ascending or (descending set)
  // descending.
  void Sort(PCBDrillToolOrder order, int descending);
  // 1 when the table's holes span two or more layer pairs.
  int HasSeveralLayerPairs() const { return m_pairs.size() >= 2 ? 1 : 0; }
  // Appends a copy of every tool of other (all fields) and takes other's
  // pair counts.
  void CopyFrom(const PCBDrillToolTable& other);
  // Deletes every tool and the pair counts.
  void Clear();
  // Reads the "*drill" lines of a tool definition file (path in either
  // form) into the table through AddTool, dropping the tools it refuses.
  // Empty and comment lines and lines of other kinds are passed over; a
  // line of only blanks, the end of the file or a bad record ends the
  // reading (silently), and what was read before stays. Lines are cut at
  // kImportLineSize - 1 characters. 0, or FILE_ERR_CANNOT_OPEN when the
  // file cannot be opened.
  int Import(const char* path);

  static constexpr int kImportLineSize = 1024;
  const std::vector<PCBDrillPairCount>& Pairs() const { return m_pairs; }

 private:
  std::vector<std::unique_ptr<PCBDrillTool>> m_tools;
  std::vector<PCBDrillPairCount> m_pairs;
};
