#include "board/app/footprint_requests.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "board/app/program_dialogs.h"
#include "board/app/window_lookup.h"
#include "board/commands/footprint_library_commands.h"
#include "board/commands/footprint_problem_command.h"
#include "board/footprint/fp_doc.h"
#include "board/footprint/fp_view.h"
#include "board/model/environment.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/suite_links.h"
#include "board/render/window_canvas.h"
#include "board/view/pcb_view.h"
#include "board/view/view_core.h"
#include "common/msgbox.h"
#include "platform/framework/doctemplate.h"

namespace {

// The layers' display flags of a board, kept while a resolution runs: its
// dialogs may show or hide layers for what they present.
class KeptLayerDisplay {
 public:
  explicit KeptLayerDisplay(PCBLayerTable* table) : m_table(table) {
    if (m_table == nullptr) return;
    for (int i = 0; i < m_table->GetCount(); ++i)
      if (PCBLayer* layer = m_table->GetAt(i)) m_shown.emplace_back(layer, layer->IsDisplayed());
  }
  ~KeptLayerDisplay() {
    if (m_table == nullptr) return;
    bool changed = false;
    for (const auto& [layer, shown] : m_shown) {
      // A layer the resolution removed is no longer in the table.
      bool present = false;
      for (int i = 0; i < m_table->GetCount() && !present; ++i) present = m_table->GetAt(i) == layer;
      if (!present || (layer->IsDisplayed() != 0) == (shown != 0)) continue;
      layer->Flag(shown ? PCB_LAYER_SET : PCB_LAYER_CLEAR, PCB_LFLAG_DISPLAYED);
      changed = true;
    }
    if (changed) m_table->RebuildDisplayOrder(0);
  }
  KeptLayerDisplay(const KeptLayerDisplay&) = delete;
  KeptLayerDisplay& operator=(const KeptLayerDisplay&) = delete;

 private:
  PCBLayerTable* m_table;
  std::vector<std::pair<PCBLayer*, int>> m_shown;
};

}  // namespace

int PCBFootprintRequests::EditFootprint(const char* libraryPath, const char* name) {
  if (libraryPath == nullptr || *libraryPath == '\0' || name == nullptr || *name == '\0') return -1;
  const std::size_t length = std::strlen(libraryPath);
  if (length < 4 || strcasecmp(libraryPath + length - 4, ".flb") != 0) return -1;
  FPDoc* document = OpenFootprintLibrary(libraryPath);
  if (document == nullptr) {
    // No such file: a new library of that name. Its library has no file
    // yet, so the first Save asks where to write it, proposing the name.
    CDocTemplate* libraries = TemplateOfExtension(".flb");
    document = libraries != nullptr ? dynamic_cast<FPDoc*>(GiveBoardDialogs(libraries->OpenDocumentFile(nullptr)))
                                    : nullptr;
    PCBDesign* made = document != nullptr ? document->GetDesign() : nullptr;
    if (made != nullptr && document->GetFirstViewPosition() != nullptr) {
      made->SetName(libraryPath);
      made->SetFootprintName(name);
      document->SetPathName(libraryPath, TRUE);
    }
  }
  PCBDesign* design = document != nullptr ? document->GetDesign() : nullptr;
  if (design == nullptr) return 0;
  FPView* view = ActivateFootprintView(design->GetPath().c_str());
  if (view == nullptr || view->GetCanvas() == nullptr || view->GetCore() == nullptr) return 0;
  // The footprint under edit is saved or given up first; Cancel fetches
  // nothing.
  if (!view->CanSwitchFootprint()) return 0;
  PCBFootprintGetCommand get(view->GetCanvas(), name);
  view->GetCore()->StartTool(&get);
  return 0;
}

void PCBFootprintRequests::FixFootprint(const char* text) {
  if (text == nullptr) return;
  std::string path;
  int kind = 0;
  char name[1024] = "";
  if (!ParseFixFootprint(text, &path, &kind, name)) return;
  if (FindBoardDoc(path.c_str()) == nullptr) {
    MsgBoxWarningId(PCB_TEXT_DESIGN_CLOSED, nullptr);
    return;
  }
  PCBView* view = ActivateBoardView(path.c_str());
  PCBViewCore* core = view != nullptr ? view->GetCore() : nullptr;
  PCBWindowCanvas* canvas = core != nullptr ? core->GetCanvas() : nullptr;
  PCBDesign* design = canvas != nullptr ? canvas->design : nullptr;
  if (design == nullptr) return;
  // Kind 5 (a footprint that is not in its library) is resolved as a
  // footprint no library holds.
  const int resolved = kind == 5 ? PCB_FP_PROBLEM_SYNTHESIZED : kind;
  PCBOptions saved{};
  design->SuspendAutoChecks(&saved);
  {
    KeptLayerDisplay kept(canvas->layerTable);
    PCBFootprintProblemCommand command(canvas, resolved, name, 0);
    core->StartTool(&command);
    // A footprint to be created is drawn in the footprint editor of its
    // library, brought forward with the new footprint of that name under
    // edit; a library that is no footprint library's file is only brought
    // forward.
    if (command.create != 0 && !command.createLibrary.empty() &&
        EditFootprint(command.createLibrary.c_str(), command.createName.c_str()) < 0)
      ActivateFootprintView(command.createLibrary.c_str());
  }
  design->ResumeAutoChecks(saved);
}
