// File, Photoplot, Import Graphics: a photoplot file the user chooses is
// read onto the board's current layer as graphics (the reader of
// board/output/photoplot_reader.h), every item of it in one edit step, so
// that one Undo takes the whole import back. Items made before the reader
// stopped early stay in that step.
#pragma once

#include <string>

#include "board/commands/pcb_tool.h"

class PCBLayer;

// The menu command id.
inline constexpr unsigned kImportGraphicsCommand = 32900;
// The photoplot file kind of the file dialog and its title, "Import
// PhotoPlot Graphics" (common/file_kinds.kres).
inline constexpr int kPhotoplotFileKind = 10;
inline constexpr int kTitleImportPhotoplot = 32243;

// The one-shot import command of the board window's canvas.
class PhotoplotImportTool : public PCBTool {
 public:
  explicit PhotoplotImportTool(PCBWindowCanvas* canvas);
  ~PhotoplotImportTool() override;

  // The current layer must take graphics (the layer's own refusal shown
  // otherwise); then the file dialog for an existing photoplot file, the
  // file opened through a one-page read cache (805 with the path when it
  // cannot be), a new edit step, the reading, and the board drawn again.
  // A cancel or a refused layer imports nothing.
  void Execute() override;

  // The items the last import made.
  int GetImportedCount() const { return m_imported; }

 private:
  // Reads path onto layer in a new edit step.
  void ImportFile(const std::string& path, PCBLayer* layer);

  int m_imported = 0;
};

// The board editor's other name for the command.
using ImportGraphicsTool = PhotoplotImportTool;
