// "&File/&Export/&DXF" of the board window: the layers the user chooses
// written into one DXF file for mechanical drawing programs, through the
// DXF writer (board/output/dxf_device.h). The import half is the board
// tools' DxfImportTool (board/tools/dxf_import_tool.h).
#pragma once

#include <string>

#include "board/commands/pcb_tool.h"

// The command's texts (dxf_commands.kres; the DXF file kind 6, which the
// import shares, and the title 32239 "Export DXF" are the file kinds').
enum PCBDxfOutputText : unsigned {
  PCB_TEXT_WRITING_DXF = 27457,  // "Writing selected layers to DXF file..."
};
inline constexpr int kDxfFileKind = 6;
inline constexpr int kExportDxfTitle = 32239;

class PCBDxfOutputCommand : public PCBTool {
 public:
  // The one-shot command of the board window's canvas.
  explicit PCBDxfOutputCommand(PCBWindowCanvas* canvas);

  // Only with a design: "DXF Output Options" over every layer of the
  // table (Cancel ends it), then the file dialog for the file to write,
  // proposing the design's name with ".dxf" (Cancel ends it). Under the
  // wait cursor and "Writing selected layers to DXF file..." the board's
  // connections and pours are brought up to date and the chosen layers
  // written in the dialog's unit, elevation on; the layers'
  // states are as before afterwards. A file that cannot be made (805) or
  // whose writing or closing fails (801, 803, 809) is told to the message
  // list with its path, and no part of it is left: the file is written
  // beside its name and takes its place only whole. The items measure
  // themselves again for the window at the end.
  void Execute() override;

  // The file the last run wrote ("" when none).
  const std::string& WrittenPath() const { return m_written; }

 private:
  std::string m_written;
};
