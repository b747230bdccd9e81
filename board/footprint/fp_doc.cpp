#include "board/footprint/fp_doc.h"

#include "board/model/pcb_design.h"
#include "platform/kernel/strings.h"
#include "schematic/libfiles/library_list.h"

namespace {
// The main window's text while a footprint window is active.
constexpr unsigned kFootprintEditorTitleText = 130;
}  // namespace

IMPLEMENT_DYNCREATE(FPDoc, PCBDoc)

// Every command of the footprint editor is the view's.
BEGIN_MESSAGE_MAP(FPDoc, PCBDoc)
END_MESSAGE_MAP()

FPDoc::FPDoc() { ChangeToFirstLibraryDir(); }

std::string FPDoc::SetDesignTitle(const std::string& fileName) {
  const PCBDesign* design = GetDesign();
  const std::string label = design == nullptr || design->GetFootprintName().empty() ? "<unnamed>" : design->GetFootprintName();
  SetTitle((fileName + " : " + label).c_str());
  char text[256] = "";
  LoadString(nullptr, kFootprintEditorTitleText, text, sizeof text);
  return text;
}
