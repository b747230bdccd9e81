// Push into a logic description: the model name (PLMODEL, MODEL, or made
// from the file's base name and stored on the part), the description file
// along the library path, the procedure's interface against the part's
// pins, and the text editor at the procedure.
#include "schematic/commands/logic_model_commands.h"

#include <cctype>
#include <memory>
#include <string>

#include "common/fsquery.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "schematic/app/app.h"
#include "schematic/app/app_contents.h"
#include "schematic/design/schematic.h"
#include "schematic/dialogs/find_dialogs.h"
#include "schematic/library/symbol.h"
#include "schematic/links/launch_tools.h"
#include "schematic/netlist/dsl_file.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/sch_object.h"
#include "schematic/objects/snapshots.h"
#include "schematic/sheets/page.h"
#include "schematic/view/page_edit_context.h"

namespace {

constexpr int kInterfaceMismatch = 3409;

std::string AttributeText(CSchObject* part, const char* name) {
  CAttribute* attribute = part->FindAttribute(name);
  const char* value = attribute ? attribute->GetValue() : nullptr;
  return value ? value : "";
}

// The base name of the file with every character but letters and digits
// made "_".
std::string ModelNameFromFile(const char* implementation) {
  std::string name = static_cast<const char*>(PathGetBaseName(implementation));
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

void ShowLocatedItems(CMessageViewerClient* viewer) { CLocationListDlg(10, 'i').ShowMessageWindow(viewer); }

}  // namespace

int EditDslModel(CEditWindow*, CPageEditContext* context, CSchObject* part, const char* implementation) {
  if (!context || !part || !implementation || !*implementation) return 0;
  CSchematic* design = context->shownSchematic;
  std::string model = AttributeText(part, "plmodel");
  if (model.empty()) model = AttributeText(part, "model");
  if (model.empty()) {
    model = ModelNameFromFile(implementation);
    part->ReplaceAttribute(new CAttribute(CAttribute::WK_PLMODEL, model.c_str(), 13));
    if (context->currentPage) context->currentPage->SetModified(1);
  }

  CPathName found;
  FindFileOnPath(".", g_libPath.m_value, implementation, ".dsl", found);
  const std::string dslPath = static_cast<const char*>(found.GetFullPath());

  CSymbol* symbol = part->GetSymbol();
  CPtrDList* specs = symbol ? symbol->GetPinSpecs() : nullptr;
  if (!specs) return 0;
  CPinSpecList pins;
  for (CPtrDListNode* n = specs->GetHead(); n; n = n->next) {
    auto* spec = static_cast<CPinSpec*>(n->data);
    pins.push_back(std::make_unique<CPinSpec>(spec->GetName(), spec->GetType()));
  }
  DeletePinSpecs(specs);
  delete specs;

  CSchematic* root = design ? design->Top() : nullptr;
  CMessageViewerClient* viewer = root ? root->diagRecord : nullptr;
  const std::string designFile = design ? static_cast<const char*>(design->GetPathName().GetFullPath()) : "";
  const CSchPoint* where = part->GetPosition();
  const int x = where ? where->x : 0;
  const int y = where ? where->y : 0;

  CDslFile dsl(dslPath.c_str());
  if (dsl.FindProcedure(model.c_str())) {
    const int checked = dsl.CheckBlock(model.c_str(), &pins, viewer, designFile.c_str(), context->pageNumber, x, y);
    if (checked == kInterfaceMismatch) {
      MsgBoxWarningId(kInterfaceMismatch, nullptr);
      ShowLocatedItems(viewer);
    } else if (checked != 0) {
      MsgBoxWarningId(static_cast<UINT>(checked), dslPath.c_str());
    }
  } else if (dsl.AppendProcedureSkeleton(model.c_str(), pins, viewer, designFile.c_str(), context->pageNumber, x,
                                         y) != 0) {
    MsgBoxWarningId(kInterfaceMismatch, nullptr);
    ShowLocatedItems(viewer);
  }

  CDrevnaApp* app = CDrevnaApp::Get();
  CLaunchTools* tools = app && app->GetContents() ? app->GetContents()->ipcClient : nullptr;
  if (!tools) return 0;
  return tools->ShowFileAtLine(dslPath.c_str(), static_cast<unsigned>(dsl.GetEditLine() + 1));
}
