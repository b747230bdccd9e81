// What storing a footprint tells the open boards: each has its libraries
// changed, so that on its next activation it looks for footprints newer
// than the ones it holds. The model knows no documents; the program lists
// the designs of its open board documents through this seam.
#pragma once

#include <string>
#include <vector>

#include "common/command_dialogs.h"

class PCBCanvas;
class PCBDesign;

// The footprint check's messages (footprints.kres).
enum PCBFootprintCheckMessage : unsigned {
  BOARD_MSG_FP_NO_MACHINE_CENTER = 10156,      // "No machine placement center"
  BOARD_MSG_FP_NO_BOUNDARY_EXTENT = 10159,     // "No extent information on BoundaryTop"
  BOARD_MSG_FP_NO_SILK_GRAPHICS = 10160,       // "No graphics on silkTop"
  BOARD_MSG_FP_NO_REFDES_TEMPLATE_CHECK = 10162,  // "No REFDES template"
  BOARD_MSG_FP_NO_TYPE_TEMPLATE_CHECK = 10163,    // "No TYPE_NAME template"
  BOARD_MSG_FP_MULTIPLE_CENTERS = 10174,       // "Multiple machine placement centers"
  BOARD_MSG_FP_THRU_WITHOUT_DRILL = 10175,     // "Through-hole pin has padstack without drill: "
  BOARD_MSG_FP_SMT_WITH_DRILL = 10176,         // "SMT pin has padstack with drill defined: "
  BOARD_MSG_FP_NO_PADS = 10177,                // "Pin has padstack without pads defined on top and bottom: "
};

class PCBOpenBoardDesigns {
 public:
  virtual ~PCBOpenBoardDesigns() = default;
  // The design of every open board document (footprint libraries left out).
  virtual std::vector<PCBDesign*> ListBoardDesigns() = 0;
};
// Installs the program's list (not owned; null: none, so no board is open)
// and answers the one before.
PCBOpenBoardDesigns* SetOpenBoardDesigns(PCBOpenBoardDesigns* boards);

// Sets PCB_DESIGN_LIBRARIES_CHANGED in the flags of every open board's
// design; canvas and name are the saving window's and footprint's, which
// every board is told about alike. How many designs were marked.
int MarkLibrariesChanged(PCBCanvas* canvas, const char* name);

// The one-line name entry ("DLGEDIT1"): caption, prompt, the text shown
// and typed (at most size - 1 characters); 1 for OK with text.
struct CTextEntryRecord : CDialogRecord {
  static constexpr const char* kTemplate = "DLGEDIT1";
  std::string caption;
  std::string prompt;
  std::string text;
  int size = 81;
};
