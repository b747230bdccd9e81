// File > Checkpoint...: the checkpoint dialog library makes, lists and
// restores checkpoints of the current design's directory. The dialog comes
// from the shared library libravemund.so, which the program links (it takes
// the platform layer from the program); this file alone refers to it, so
// the other users of the schematic library do without it.
#include <string>

#include "orvath/ravemund/checkpoint_dialog.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/view/page_edit_context.h"

void CDrevnaApp::OnCheckpoint() {
  CEditWindow* window = GetActiveEditWindow();
  CPageEditContext* context = window ? window->GetPageContext() : nullptr;
  CSchematic* design = context ? context->shownSchematic : nullptr;
  const std::string path = DesignFileName(design);
  CheckPointDialog dialog(path.c_str(), &CDrevnaApp::CheckpointCallback);
  dialog.DoModal();
}
