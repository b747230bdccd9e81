// The hole drill schedule: the drill tool table as a text table of comment
// lines (job logs, the hole drill report), one row per tool with its
// diameter, symbol, feed, speed and its plated, not plated and total hole
// counts; a board whose holes span several layer pairs gets a table per
// pair before the table of all layers.
#pragma once

class CManagedFile;
class PCBDrillToolTable;
class PCBLayerTable;
struct PCBDrillPairCount;

// "Totals for all layers:", which heads the table of all layers
// (drill_output.kres).
inline constexpr unsigned PCB_DRILL_TEXT_ALL_LAYERS = 26447;

// Where the schedule's lines go: each is a comment line (WriteCommentLine)
// of file at indent with prefix and suffix (null: none).
struct PCBScheduleLines {
  CManagedFile* file = nullptr;
  int indent = 0;
  const char* prefix = nullptr;
  const char* suffix = nullptr;
};

// Writes tools' schedule (the tools are sorted by T code first). With
// layers, a table with two or more layer pairs gets a section per pair
// (named by its layers; the writing ends at a pair whose layer is
// missing), then the section of all layers. 0, or the code of the first
// failed write.
int WriteDrillSchedule(PCBDrillToolTable* tools, const PCBScheduleLines& out, const PCBLayerTable* layers);

// One table of tools as they stand (not sorted here): the heads, a row per
// tool that drills holes of pair (null: of any layers), the totals. 0, or
// the code of the first failed write.
int WriteDrillTable(const PCBDrillToolTable& tools, const PCBScheduleLines& out, const PCBDrillPairCount* pair);
