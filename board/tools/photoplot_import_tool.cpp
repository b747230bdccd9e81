/*
 * Checks in Execute that the current layer takes graphics and asks for a file, then hands path and
 * layer to ImportFile, which does the reading. Each check that can refuse runs before an edit step
 * is begun, so a cancelled dialog or a file that cannot be opened adds no step to undo.
 */
#include "board/tools/photoplot_import_tool.h"

#include "board/model/board_diag_reporter.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/output/photoplot_reader.h"
#include "board/render/window_canvas.h"
#include "common/command_dialogs.h"
#include "common/file_cache.h"
#include "common/file_choice_record.h"

namespace {

// The graphics kind of the layers' placement check.
constexpr int kGraphicsKind = 1;

}  // namespace

PhotoplotImportTool::PhotoplotImportTool(PCBWindowCanvas* canvasIn) : PCBTool(canvasIn) {}

PhotoplotImportTool::~PhotoplotImportTool() = default;

void PhotoplotImportTool::Execute() {
  // Cleared first, so a run that ends early reports 0 and not the count of the import before it.
  m_imported = 0;
  PCBDesign* design = GetDesign();
  PCBWindowCanvas* canvas = GetCanvas();
  if (design == nullptr || canvas == nullptr) return;
  PCBLayerTable* layers = canvas->layerTable != nullptr ? canvas->layerTable : design->GetLayerTable();
  PCBLayer* layer = layers != nullptr ? layers->GetCurrent() : nullptr;
  if (layer == nullptr || layer->CheckPlacement(kGraphicsKind, 1) == 0) return;

  CCommandDialogs* dialogs = Dialogs();
  if (dialogs == nullptr) return;
  CFileChoiceRecord record;
  record.kind = kPhotoplotFileKind;
  record.titleId = kTitleImportPhotoplot;
  record.mode = kFileChoiceExisting;
  if (dialogs->RunDialog(CFileChoiceRecord::kTemplate, &record) != IDOK || record.path.empty()) return;
  ImportFile(record.path, layer);
}

// Canvas and design are used without a test here; Execute has already made sure of both.
void PhotoplotImportTool::ImportFile(const std::string& path, PCBLayer* layer) {
  FileCache cache;
  if (cache.Open(path.c_str(), FileCache::kOpenOnePage) != 0) {
    BoardDiagReporter().ReportError(PHOTOPLOT_MSG_CANNOT_OPEN, path.c_str());
    return;
  }
  PCBWindowCanvas* canvas = GetCanvas();
  SetCursor(PCB_CURSOR_HOURGLASS);
  // Both calls must come before the reading, so that the reader's items fall into the new step.
  canvas->DiscardNewerSteps();
  canvas->BeginEditStep();
  PhotoplotCacheSource source(&cache);
  PhotoplotReader reader(GetDesign(), layer, canvas);
  reader.Read(&source);
  // The source reads through the cache, which therefore stays open until Read has returned.
  cache.Close();
  m_imported = reader.GetItemCount();
  SetCursor(PCB_CURSOR_ARROW);
  RedrawBoard();
}
