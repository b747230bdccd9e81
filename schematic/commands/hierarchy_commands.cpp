// The Navigate commands that move a view through the design hierarchy:
// Push into the design behind a selected block or part, Pop back to the
// level above, Top, Where (the levels pushed into) and Edit Schematic
// Definition (the design shown with its own values instead of those of an
// instance).
#include <cstdio>
#include <string>
#include <vector>

#include "common/fsquery.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "platform/kernel/files.h"
#include "platform/kernel/strings.h"
#include "platform/kernel/namespace.h"
#include "schematic/app/app.h"
#include "schematic/app/app_contents.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/resource_ids.h"
#include "schematic/commands/fpga_commands.h"
#include "schematic/commands/save_questions.h"
#include "schematic/commands/logic_model_commands.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/view/hier_node.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/dialogs/find_dialogs.h"
#include "schematic/dialogs/generic_dialogs.h"
#include "schematic/dialogs/sch_dialog.h"
#include "schematic/links/launch_tools.h"
#include "schematic/netlist/bus_names.h"
#include "schematic/netlist/netlist_files.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/hierarchy_path.h"
#include "schematic/objects/sch_object.h"
#include "schematic/render/cursor_set.h"
#include "schematic/sheets/edit_levels.h"
#include "schematic/sheets/page.h"
#include "schematic/view/page_edit_context.h"

namespace {

constexpr int kNotPushable = 2871;
constexpr UINT kNoBlockDirectory = 2693;
constexpr UINT kNoPartDirectory = 2694;
constexpr UINT kImplementationChanged = 29172;
constexpr UINT kNoMatchingImplementation = 2665;
// Whether to show the netlist a push meets as text.
constexpr UINT kViewXnfNetlist = 29209;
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

// The implementation check after a push through object into the level
// shown in context shown, when
// the object's IMPL is the implementation it named: a new level takes
// the object's interface, IMPL and FAMILY; an existing level with another
// IMPL says so (it keeps its own).
void CheckImplementation(CSchematicCommands* commands, CSchObject* object, const std::string& implementation,
                         CPageEditContext* shown, bool existed) {
  CSchematic* level = shown->shownSchematic;
  const std::string impl = AttrValue(object, CAttribute::WK_IMPL);
  if (lstrcmpi(impl.c_str(), implementation.c_str()) != 0) return;
  if (!existed) {
    // A new level shows its empty first page; the ports go there.
    if (!shown->currentPage) commands->ShowPageAfterChange(shown, 0, 1, 1);
    CSymbol* symbol = object->GetSymbol();
    if (symbol && shown->currentPage) shown->currentPage->AddInterfacePorts(symbol);
    const std::string family = AttrValue(object, CAttribute::WK_FAMILY);
    if (!impl.empty() && object->GetImplementation(impl.c_str())) {
      level->SetImpl(impl.c_str());
      // The level's libraries follow the family, as FPGA Settings makes
      // them (FAMILY comes with them).
      if (!family.empty())
        if (const int rc = ReconfigureFamilyLibraries(level, impl.c_str(), family.c_str()); rc > 0)
          MsgBoxWarningIdNamed(static_cast<UINT>(rc), family.c_str());
      return;
    }
    if (!family.empty()) level->designAttributes.Set("FAMILY", family.c_str());
    return;
  }
  const char* own = level->GetImplName();
  if (!own || !*own) {
    MsgBoxInfoId(kNoMatchingImplementation, IDS_DREVNA_CAPTION, nullptr);
  } else if (lstrcmpi(own, impl.c_str()) != 0) {
    const std::string format = DialogText(kImplementationChanged);
    char text[512];
    std::snprintf(text, sizeof text, format.c_str(), impl.c_str(), own);
    MsgBoxInfo(DialogText(IDS_DREVNA_CAPTION).c_str(), text, nullptr);
  }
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
  // Naming the design below an object may change it (a block given its
  // lower level): the change is one undo step, taken back when nothing is
  // pushed into.
  CPageEditScope step(context->currentPage);
  // The first selected object that names a design below it.
  CSchObject* pushed = nullptr;
  CString target;
  std::string implementation;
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
    implementation = impl;
  }
  if (!pushed) return 0;
  step.Accept();
  step.Close();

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
  // it is never opened as one (a save would overwrite it). The netlist can
  // be read in the text editor instead; a logic description opens there at
  // the part's procedure.
  if (IsXnfFileName(fullPath.c_str())) {
    CLaunchTools* tools = app->GetContents() ? app->GetContents()->ipcClient : nullptr;
    if (MsgBoxYesNoId(kViewXnfNetlist, IDS_DREVNA_CAPTION, nullptr, 0) == MSGBOX_YES && tools)
      tools->ShowFileAtLine(fullPath.c_str(), 1);
    return 1;
  }
  if (HasDslExtension(fullPath.c_str())) {
    // The push itself succeeded; an error of the editing is shown, not
    // handed back as a push result. The launcher has already shown a
    // start it could not make (2641).
    const int rc = EditDslModel(context->window, context, pushed, target);
    if (rc != 0 && rc != CLaunchTools::kCannotStart) MsgBoxWarningId(static_cast<UINT>(rc), nullptr);
    return 1;
  }

  const std::string refdes = AttrValue(pushed, CAttribute::WK_REFDES);
  const std::string instance = refdes.empty() ? std::string(1, '?') : refdes;
  const bool existed = PathExists(fullPath.c_str()) != 0;
  CSchematic* loaded = GetSchematicList() ? GetSchematicList()->FindByName(fullPath.c_str(), nullptr) : nullptr;
  CEditWindow* shown = loaded ? app->FindEditWindow(loaded, nullptr) : nullptr;
  CPageEditContext* level = nullptr;
  if (shown) {
    app->ActivateEditWindow(shown);
    level = shown->GetPageContext();
  } else {
    CWaitShape wait;
    CEditWindow* from = context->window;
    navigation::CHierNode* node = from ? from->PushHierarchyLevel(loaded, pushed) : nullptr;
    if (!node) return 0;
    CHierPath path;
    path.CopyFrom(design->GetHierPath());
    path.Append(instance.c_str());
    node->SetPath(&path);
    if (!node->instanceText) node->SetInstanceText(instance.c_str());
    node->SetDirectory(directory.c_str());
    CEditWindow* window = app->OpenSubDesignWindow(node, &file, design);
    if (!window) {
      node->parent->RemoveChild(node);
      delete node;
      return 0;
    }
    node->window = window;
    level = window->GetPageContext();
  }
  if (level && level->shownSchematic) CheckImplementation(this, pushed, implementation, level, existed);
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
  // At the top there is no level to go back to, unless the design was
  // pushed into from a symbol: Pop shows that symbol again.
  if (!node || !node->parent || (design->IsTopLevel() && node->parent->isSchematic)) return 0;
  if (!app->ConfirmCloseDesign(design)) return 0;
  if (window->OpenHierarchyLevel(node->parent) != 0) return 0;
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
  context->selection.Clear();
  root->SetInstanceView(1);
  window->CloseHierarchyLevels();
  return 0;
}

int CSchematicCommands::OnWhere(CPageEditContext* context) {
  if (!context || !context->shownSchematic) return 0;
  CSchematic* design = context->shownSchematic;
  CString path;
  CHierPath hierarchy;
  if (context->window && context->window->GetHierNode())
    context->window->GetHierarchyPath(&hierarchy, nullptr, 0);
  else
    hierarchy.CopyFrom(design->GetHierPath());
  hierarchy.Format(&path);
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
