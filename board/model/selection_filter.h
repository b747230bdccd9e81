// The selection filter of a board: one flag word that picking and drawing
// test, written in the "*Environment" block as the "selFilter" line (its
// low 13 bits as 13 letters, "-" for a clear bit).
#pragma once

#include <cstdint>

class CManagedFile;
class PCBItemContext;

// The settings readers' and writers' message numbers (environment.kres).
enum PCBEnvironmentMessage : int {
  BOARD_MSG_OUT_OF_MEMORY = 51,            // "Out of memory"
  BOARD_MSG_TRACE_STYLES_SYNTAX = 10310,   // "@traceStyles : syntax error: "
  BOARD_MSG_TEXT_STYLES_SYNTAX = 10311,    // "@textStyles : syntax error: "
  BOARD_MSG_SNAP_GRIDS_SYNTAX = 10312,     // "@snapGrids : syntax error: "
  BOARD_MSG_GRAPHIC_STYLES_SYNTAX = 10313, // "@graphicStyles : syntax error: "
  BOARD_MSG_SEL_FILTER_SYNTAX = 10321,     // "selFilter : syntax error: "
};

class PCBSelectionFilter {
 public:
  // The bits the line carries, from the first letter on (p s v r f g t h k
  // m c a e); 0x2000 to 0x10000 are never written.
  static constexpr int kLetterCount = 13;

  std::uint32_t word = 0;

  // "selFilter " and the 13 letters: 0 or the file's error code.
  int WriteLine(PCBItemContext* ctx, CManagedFile* file) const;
  // Clears bits 0x1 to 0x10000, then sets the bit of every known letter of
  // the line's second word; without a second word reports 10321 with the
  // line. Answers the next line; *status 0 or the message number.
  char* ReadLine(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status);
};
