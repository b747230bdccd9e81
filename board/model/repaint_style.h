// How a board is painted: in one walk over the items or layer by layer,
// filled or outlined, and whether the current layer is painted over the
// others. A board window's canvas holds one, and so does every print job
// (the board file's "repaintStyle" line in both places), which is why it
// lives with the model rather than with the window.
#pragma once

#include "platform/kernel/wintypes.h"

class CManagedFile;

// How a repaint draws: the paint passes, filled or outlined shapes, and
// whether the current layer is painted over the others.
enum PCBPassStyle : int {
  PCB_PASSES_INVALID = 0,
  PCB_PASSES_ONE_PASS = 1,  // "onePass", shown "One Pass"
  PCB_PASSES_FORMAL = 2,    // "formal", shown "Formal"
};
enum PCBFillStyle : int {
  PCB_STYLE_INVALID = 0,
  PCB_STYLE_FILL = 1,     // "fill", shown "Fill"
  PCB_STYLE_OUTLINE = 2,  // "outline", shown "Outline"
};

struct PCBRepaintStyle {
  int passes = PCB_PASSES_ONE_PASS;
  int style = PCB_STYLE_FILL;
  int currentLayerLast = 1;

  // The setting names of the passes and the style ("onePass", "formal";
  // "fill", "outline"); "invalid" for any other value.
  static const char* PassesName(int passes);
  static const char* StyleName(int style);
  // The value whose setting name equals name ignoring case, 0 when none.
  static int PassesByName(const char* name);
  static int StyleByName(const char* name);
  // The string-table ids of the texts the user reads for the passes and
  // the style ("One Pass", "Formal"; "Fill", "Outline"); "Invalid"
  // for any other value.
  static UINT PassesTextId(int passes);
  static UINT StyleTextId(int style);

  // The board file's "repaintStyle" line: "repaintStyle", "c" when the
  // current layer is painted last (else "-"), the style name, the passes
  // name. 0, or non-zero when the write failed.
  int WriteLine(CManagedFile* file) const;
  // Reads that line: passes and style 1 and the flag clear first; the flag
  // is set when the flag word holds a "c" anywhere; a style or passes word
  // that is no setting name reads as 0 (invalid). Fewer than four words:
  // 10317 "repaintStyle : syntax error: " reported with the line, and
  // 10317 answered; else 0.
  int Read(const char* line);
};

enum PCBRepaintStyleMessage : int {
  BOARD_MSG_REPAINT_STYLE_SYNTAX = 10317,  // "repaintStyle : syntax error: "
};
// The display texts (repaint_style.kres).
enum PCBRepaintStyleText : UINT {
  BOARD_TEXT_ONE_PASS = 26470,  // "One Pass"
  BOARD_TEXT_FORMAL = 26471,    // "Formal"
  BOARD_TEXT_FILL = 26472,      // "Fill"
  BOARD_TEXT_OUTLINE = 26473,   // "Outline"
};
