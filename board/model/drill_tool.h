// One drill size of a design: the tool that drills every hole of that
// diameter, with its T code, feed and speed, the symbol that marks its
// holes on the drill drawing, and how many holes it drills (plated and not,
// in all and per pair of first and last layer). The design keeps a list of
// them (its drill tool list); the board file writes each as a "*drill"
// line and the NC drill output reads them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CManagedFile;

// The drill tool record's messages (drill_tools.kres; 10258 is the layer
// reader's table's).
enum PCBDrillRecordMessage : unsigned {
  PCB_DRILL_MSG_OUT_OF_RANGE = 10276,  // "Data out of range"
};

// The holes counted for one (first layer, last layer) pair, by layer
// number.
struct PCBDrillPairCount {
  std::int32_t firstLayer = 0;
  std::int32_t lastLayer = 0;
  std::int32_t hits = 0;
  std::int32_t plated = 0;
};

// One hole more on (first, last) in list: the pair's entry is made when it
// is missing; plated holes count twice there, as hits and as plated.
void AddDrillPairCount(std::vector<PCBDrillPairCount>* list, std::int32_t first, std::int32_t last, int plated);

class PCBDrillTool {
 public:
  // A tool whose diameter is not set yet (-1.0): no T code, feed, speed or
  // symbol, no holes counted.
  PCBDrillTool() = default;
  explicit PCBDrillTool(double diameter) : diameter(diameter) {}
  // Copies carry the symbol and the pair counts with them.
  std::unique_ptr<PCBDrillTool> Clone() const;

  // The drill drawing's symbol, null when the tool has none.
  const char* GetSymbol() const { return m_symbol.empty() ? nullptr : m_symbol.c_str(); }
  // Null or an empty text: no symbol.
  void SetSymbol(const char* symbol);

  // One hole more of this size from first to last layer (layer numbers).
  void CountHole(int plated, std::int32_t firstLayer, std::int32_t lastLayer);
  // No holes counted: both counts 0 and no pair counts.
  void ResetCounts();
  // The holes other counted (both counts and the pair counts) become this
  // tool's.
  void TakeCounts(const PCBDrillTool& other);

  // The board file's line of the tool, "*drill" T code, diameter, feed,
  // speed and the symbol when there is one; written only for a diameter
  // above 0 and a positive T code or a symbol. 0, or the code of the
  // failed write.
  int WriteRecord(CManagedFile* file) const;
  // Reads the tool from its "*drill" line: a T code below 0, a diameter of
  // 0 or less, or a token that is no number gives 10276; a missing token
  // gives 10258 (both reported with the line); a negative feed or speed
  // reads as 0. Answers the line after it (null at the end of the file);
  // *status: 0, the error, or the file's read error.
  char* ReadRecord(CManagedFile* file, char* line, int size, int* status);
  // The same reading of one "*drill" line alone: 0 or the error (reported
  // as ReadRecord reports it).
  int ParseRecord(const char* line);
  // The pair counts in the order the pairs were first counted; empty when
  // the tool has none.
  const std::vector<PCBDrillPairCount>& GetPairCounts() const { return m_pairs; }

  double diameter = -1.0;  // inches; -1.0: not set
  std::int32_t tCode = 0;  // 0 or less: no T code yet
  std::int32_t hitCount = 0;
  std::int32_t platedCount = 0;
  std::int32_t feed = 0;   // written only when above 0
  std::int32_t speed = 0;  // written only when above 0

 private:
  // Empty: no symbol.
  std::string m_symbol;
  std::vector<PCBDrillPairCount> m_pairs;
};
