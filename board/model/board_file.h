// The native board file (".tza") as a whole: the order its records are
// written in, the reader that hands each record to the part of the model
// that owns it, and what the design keeps of a file for the next writing
// (the netlist it was loaded from, the records no model part reads yet).
//
// The aperture and drill tool records are kept as the lines read, in
// their order, and written back in their places; the other records (the
// design settings' "*Environment", the output settings' "*CAM" and the
// jobs' "*job" among them) go to their owners' readers and writers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class PCBItem;

// The board file's messages (board_file.kres; 10257 and 10258 are the
// layer reader's table's, layers.kres).
enum PCBBoardFileMessage : unsigned {
  BOARD_MSG_FILE_READIN = 10257,      // "Error during file readin"
  BOARD_MSG_FILE_END_OF_LINE = 10258,  // "Unexpected end of line during file readin"
  BOARD_MSG_FILE_SINGLE_PIN_NET = 10284,  // "Single pin net found during file readin: "
};

// A new item of an item record that stands on its own (text, hole, void,
// keep-in, keep-out, graphic), by the line's first word taken case aside;
// null for another word. Nets and components are read by their readers.
std::unique_ptr<PCBItem> NewItemForRecord(const char* line);

// The header line; a first word that begins it (case aside) is the header.
inline constexpr const char kBoardFileHeader[] = "*Trazelon ASCII File Version 6.2 - Format 1.0";
// The reader's line buffer.
inline constexpr int kBoardFileLineSize = 1024;
// The longest netlist name the "*netlistName" line carries.
inline constexpr std::size_t kBoardFileNetlistNameLength = 99;

// The records kept as read, one slot each where it is written back.
enum PCBBoardFileRawSlot : int {
  BOARD_RAW_APERTURE = 0,     // "*aperture"
  BOARD_RAW_DRILL,            // "*drill..."
  BOARD_RAW_SLOTS
};

// What the design keeps of its board file besides its items and tables.
struct PCBBoardFileState {
  // The netlist the board was loaded from ("" when none) and its type
  // (0 native, 1 the other kind, written as "PADS").
  std::string netlistPath;
  std::int32_t netlistType = 0;
  // Whether an auto-save was made, and the design's change count then.
  bool autoSaved = false;
  std::uint64_t autoSavedChange = 0;
  // Each slot's lines in file order, record head lines included, without
  // their line ends.
  std::vector<std::string> raw[BOARD_RAW_SLOTS];
};

// The component and pin of each pin id of the live items, the first in
// list order as the design's walk finds them: what the connections look up
// while the board is written, when nothing changes the list.
struct PCBPinIdIndex {
  std::unordered_map<std::int32_t, std::pair<PCBItem*, PCBItem*>> pins;
};
