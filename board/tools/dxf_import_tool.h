// "&File/&Import/&DXF" of the board window: reads a DXF drawing the user
// picks and turns its lines, arcs, circles, polylines, texts and block
// insertions into graphic items on the board layers the layer assignment
// gives the drawing's layers, as one edit step (none when nothing came
// in). What the board cannot hold is reported to the message list and
// left out; what was read before a fault in the file stays.
#pragma once

#include "board/commands/dxf_commands.h"
#include "board/commands/pcb_tool.h"
#include "common/command_dialogs.h"

class DxfImport;
class LayerNameMap;
class PCBDesign;

// The layer assignment's exchange: the design whose layer table holds the
// destinations, the map of every DXF layer name the drawing uses (each to
// a board layer or none, as the dialog leaves it) and the drawing's
// entities, whose unit the dialog sets (DxfImport::SetUnit).
struct DxfLayerAssignRecord : CDialogRecord {
  static constexpr const char* kTemplate = "DLG_DXF_LAYER_CONTROL";
  PCBDesign* design = nullptr;
  LayerNameMap* layers = nullptr;
  DxfImport* import = nullptr;
};

// The command's texts (dxf_import_tool.kres; the file kind 6 is the
// export's, the title 32238 "Import DXF" the file kinds').
enum PCBDxfImportText : unsigned {
  PCB_TEXT_READING_DXF = 27458,  // "Reading in entities from DXF file..."
};
inline constexpr int kImportDxfTitle = 32238;

class DxfImportTool : public PCBTool {
 public:
  // The one-shot command of the board window's canvas.
  explicit DxfImportTool(PCBWindowCanvas* canvas);

  // Only with a design: the file dialog for an existing DXF file (Cancel
  // ends it); a file that cannot be opened is 805 with the path. Then,
  // under the wait cursor and "Reading in entities from DXF file...", the
  // drawing is read whole (a file that ends without its EOF group is also
  // shown in a box, 10355), its layer names collected, the layer
  // assignment asked (its answer is not looked at: Cancel leaves every
  // name without a layer) and the items built; the board is drawn again.
  void Execute() override;

  // The number of items the last run made.
  long ItemsMade() const { return m_made; }

 private:
  long m_made = 0;
};
// The command's name in the board view's command set.
using PCBDxfImportCommand = DxfImportTool;
