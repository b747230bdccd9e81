// The Navigate commands that move a view through the design hierarchy:
// Push into the design behind a selected block or part, Pop back to the
// level above, Top, Where (the levels pushed into) and Edit Schematic
// Definition (the design shown with its own values instead of those of an
// instance).
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "common/pathname.h"
#include "platform/kernel/files.h"
#include "platform/kernel/namespace.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/resource_ids.h"
#include "schematic/commands/save_questions.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/hier_node.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/dialogs/find_dialogs.h"
#include "schematic/dialogs/generic_dialogs.h"
#include "schematic/dialogs/sch_dialog.h"
#include "schematic/netlist/bus_names.h"
#include "schematic/netlist/netlist_files.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/hierarchy_path.h"
#include "schematic/objects/sch_object.h"
#include "schematic/render/cursor_set.h"
#include "schematic/sheets/page.h"
#include "schematic/view/page_edit_context.h"

namespace {

constexpr int kNotPushable = 2871;
constexpr UINT kNoBlockDirectory = 2693;
constexpr UINT kNoPartDirectory = 2694;
constexpr UINT kCloseIntermediateQuestion = 29144;
constexpr int kTargetRoom = 1024;

// The value of a well-known attribute of an object; "" when absent.
std::string AttrValue(CSchObject* object, int index) {
  CAttribute* attribute = FindAttrById(object->GetAttributes(), index, 0);
  return attribute && attribute->GetValue() ? attribute->GetValue() : "";
}

// The name a level of the Where list shows.
std::string LevelName(CSchematic* design) {
  const std::string path = CDrevnaApp::DesignFileName(design);
  return path.empty() ? "<new>" : static_cast<const char*>(PathGetFileName(path.c_str()));
}

}  // namespace

int CSchematicCommands::OnPush(CPageEditContext* context) {
  if (!context || !context->shownSchematic || !context->currentPage) return 0;
  CSchematic* design = context->shownSchematic;
  CDrevnaApp* app = CDrevnaApp::Get();
  if (!app) return 0;
  if (!CDrevnaApp::DesignHasFileName(design)) {
    MsgBoxInfoId(kDrevnaSaveNewFirst, IDS_DREVNA_CAPTION, nullptr);
    if (OnSaveAs(context) != 0 || !CDrevnaApp::DesignHasFileName(design)) return 2;
  }
  // The first selected object that names a design below it.
  CSchObject* pushed = nullptr;
  CString target;
  for (CPtrDListNode* n = context->selection.objects.GetHead(); n && !pushed; n = n->next) {
    auto* object = static_cast<CSchObject*>(n->data);
    CString text;
    char impl[kTargetRoom] = "";
    const int answer = object->EditImplementation(&text, context->currentPage, nullptr, impl);
    if (answer == kNotPushable) continue;
    if (answer != 0 || text.IsEmpty()) {
      // A block that cannot name its design ends the command.
      if (object->IsBlock()) return 1;
      continue;
    }
    pushed = object;
    target = text;
  }
  if (!pushed) return 0;

  const std::string designPath = static_cast<const char*>(design->GetPathName().GetFullPath());
  const std::string designDirectory = static_cast<const char*>(PathGetDriveDir(designPath.c_str()));
  if (!designDirectory.empty()) SetCurrentDirectory(designDirectory.c_str());
  const CPathName file(static_cast<const char*>(target));
  const std::string fullPath = static_cast<const char*>(file.GetFullPath());
  const std::string directory = static_cast<const char*>(PathGetDriveDir(fullPath.c_str()));
  const DWORD attributes = directory.empty() ? 0 : GetFileAttributes(directory.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    MsgBoxWarningId(pushed->IsBlock() ? kNoBlockDirectory : kNoPartDirectory, fullPath.c_str());
    return 2;
  }

  // A netlist or a logic description below the object is no schematic:
  // it is never opened as one (a save would overwrite it).
  if (IsXnfFileName(fullPath.c_str()) || HasDslExtension(fullPath.c_str())) return 1;

  const std::string refdes = AttrValue(pushed, CAttribute::WK_REFDES);
  const std::string instance = refdes.empty() ? std::string(1, '?') : refdes;
  CSchematic* loaded = GetSchematicList() ? GetSchematicList()->FindByName(fullPath.c_str(), nullptr) : nullptr;
  CEditWindow* shown = loaded ? app->FindEditWindow(loaded, nullptr) : nullptr;
  if (shown) {
    app->ActivateEditWindow(shown);
  } else {
    CWaitShape wait;
    navigation::CHierNode* parentNode = app->MakeWindowNode(design);
    if (!parentNode) return 0;
    navigation::CHierNode* node = parentNode->AddChild(nullptr);
    CHierPath path;
    path.CopyFrom(design->GetHierPath());
    path.Append(instance.c_str());
    node->SetPath(&path);
    node->SetInstanceText(instance.c_str());
    node->isBlock = pushed->IsBlock() ? 1 : 0;
    node->SetDirectory(directory.c_str());
    CEditWindow* window = app->OpenSubDesignWindow(node, &file, design);
    if (!window) {
      parentNode->RemoveChild(node);
      delete node;
      return 0;
    }
    node->window = window;
  }
  CCursorSet::SetShape(CURSOR_ARROW);
  if (context->window) context->window->ClearPrompt();
  return 1;
}

int CSchematicCommands::OnPop(CPageEditContext* context) {
  CEditWindow* window = context ? context->window : nullptr;
  CDrevnaApp* app = CDrevnaApp::Get();
  if (!window || !app || !context->shownSchematic || !context->secondSchematic) return 0;
  CSchematic* design = context->shownSchematic;
  navigation::CHierNode* node = window->GetHierNode();
  // At the top there is no level to go back to.
  if (design->IsTopLevel() || !node || !node->parent) return 0;
  if (!app->ConfirmCloseDesign(design)) return 0;
  if (!app->OpenDesignWindow(node->parent, context, nullptr)) return 0;
  design->SetInstanceView(0);
  app->CloseDesignDocument(window, design);
  return 0;
}

int CSchematicCommands::OnTop(CPageEditContext* context) {
  CEditWindow* window = context ? context->window : nullptr;
  CDrevnaApp* app = CDrevnaApp::Get();
  if (!window || !app || !context->shownSchematic || !context->secondSchematic) return 0;
  CSchematic* design = context->shownSchematic;
  CSchematic* root = design->Top();
  if (root == design) return 0;
  if (!app->ConfirmCloseDesign(design)) return 0;
  const std::string question = DialogText(kCloseIntermediateQuestion);
  CYesNoQuestion box(question.c_str(), DialogText(IDS_DREVNA_CAPTION).c_str(), 0);
  if (box.Ask(nullptr) != MSGBOX_YES) return 0;
  context->selection.Clear();
  if (CEditWindow* top = app->FindEditWindow(root, nullptr)) app->ActivateEditWindow(top);
  app->CloseHierarchyDocuments(root);
  return 0;
}

int CSchematicCommands::OnWhere(CPageEditContext* context) {
  if (!context || !context->shownSchematic) return 0;
  CSchematic* design = context->shownSchematic;
  CString path;
  if (CHierPath* hierarchy = design->GetHierPath()) hierarchy->Format(&path);
  std::vector<std::string> levels;
  if (context->window) {
    char** names = nullptr;
    const int count = context->window->GetLevelNames(&names);
    for (int i = 0; i < count; ++i) {
      levels.emplace_back(names[i]);
      delete[] names[i];
    }
    delete[] names;
  }
  // A window outside the hierarchy is its own one level.
  if (levels.empty()) levels.push_back(LevelName(design));
  CWhereDlg dialog(LevelName(design), static_cast<const char*>(path), std::move(levels));
  dialog.Run(nullptr);
  return 0;
}

int CSchematicCommands::OnEditSchematicDefinition(CPageEditContext* context) {
  if (!context || !context->shownSchematic) return 0;
  CSchematic* design = context->shownSchematic;
  const std::string path = CDrevnaApp::DesignFileName(design);
  if (!path.empty() && GetSchematicList() && GetSchematicList()->CountByName(path.c_str(), nullptr) >= 2) {
    MsgBoxInfoId(kDrevnaCloseOtherInstances, IDS_DREVNA_CAPTION, nullptr);
    return 0;
  }
  const bool changed = CDrevnaApp::PageHasChanges(context->currentPage) || design->IsReadOnly();
  if (changed && AskSaveDesign(nullptr, context, 0) != 0) return 0;
  context->selection.Clear();
  design->SetInstanceView(0);
  if (context->window) context->window->Redraw();
  return 0;
}
