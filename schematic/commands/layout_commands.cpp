// The Tools menu's layout commands (see layout_commands.h) and their rows
// of the schematic command object.
#include "schematic/commands/layout_commands.h"

#include <strings.h>

#include <memory>
#include <string>

#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/mvrecord.h"
#include "common/settings.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_status_bar.h"
#include "schematic/commands/save_questions.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/schematic.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/dialogs/change_order_dialogs.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "common/file_tool_launch.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/view/page_edit_context.h"

namespace {

constexpr UINT kUndefinedFormat = 2623;  // "Undefined layout format chosen: "
constexpr UINT kLogNotSupported = 2657;  // "Back annotation log not supported with "
constexpr UINT kLogNotFound = 2658;      // "Back annotation log not found: "
constexpr UINT kNoPackageInfo = 29087;   // "No part is selected with package info"
constexpr int kNothingPending = 29452;   // "No unprocessed back annotation were found."
constexpr char kBoardEditorFormat[] = "TRAZELON";

IPackageViewer* g_packageViewer = nullptr;

// An untitled design is bound to a bare ".sch" until it is first saved:
// that is no file of its own to put a layout file beside.
bool HasFilePath(CSchematic* design) { return CDrevnaApp::DesignHasFileName(design); }

// The design's path with extension in place of its own.
std::string PathWith(CSchematic* design, const char* extension) {
  char path[1024] = "";
  return design->MakePath(extension, path, sizeof path) ? path : "";
}

const CToolInterface* CurrentLayoutFormat() {
  CToolInterfaceList* table = GetToolInterfaceList();
  return table ? table->FindByName(g_layoutFormat.m_value) : nullptr;
}

}  // namespace

IPackageViewer* SetPackageViewer(IPackageViewer* viewer) {
  IPackageViewer* previous = g_packageViewer;
  g_packageViewer = viewer;
  return previous;
}

int OnBackAnnotate(CEditWindow* window, CSchematic* design, const char* file, const char* format, int automatic) {
  CDrevnaApp* app = CDrevnaApp::Get();
  if (!design || !app) return 1;
  if (!automatic && window && AskSaveDesign(nullptr, window->GetPageContext(), 0) != 0) return 1;
  std::string chosenFormat = format ? format : "";
  std::string chosenFile = file ? file : "";
  if (!file && !automatic) {
    chosenFormat = g_layoutFormat.m_value;
    std::unique_ptr<CManagedFile> opened;
    if (RunBackAnnotateDialog(GetToolInterfaceList(), design->GetPathName().GetFullPath(), &chosenFormat, &opened,
                              nullptr, &chosenFile) != IDOK)
      return 1;
    // The back annotation opens the file again by its path.
    opened.reset();
  }
  CMessageViewerClient* viewer = design->Top()->diagRecord;
  if (viewer) viewer->Clear();
  const int result = app->OnBackAnnotate(design->GetPathName().GetFullPath(), chosenFormat.c_str(), chosenFile.c_str());
  if (result != 0 && result != kNothingPending) {
    if (window)
      window->ShowMessageWindow();
    else if (viewer)
      viewer->BringToTop();
  } else if (result == 0 && (automatic || strcasecmp(chosenFormat.c_str(), kBoardEditorFormat) == 0)) {
    ShowBackAnnotationLog(window, design);
  }
  return result;
}

int ShowBackAnnotationLog(CEditWindow*, CSchematic* design) {
  const CToolInterface* row = CurrentLayoutFormat();
  if (!row || row->name.empty() || row->ext.empty()) {
    MsgBoxWarningId(kUndefinedFormat, g_layoutFormat.m_value);
    return 0;
  }
  if (strcasecmp(row->name.c_str(), kBoardEditorFormat) != 0) {
    MsgBoxWarningId(kLogNotSupported, row->name.c_str());
    return 0;
  }
  if (!HasFilePath(design)) return 0;
  const std::string log = PathWith(design, ".blg");
  if (!CheckFileAccess(log.c_str(), 4)) {
    MsgBoxWarningId(kLogNotFound, log.c_str());
    return 0;
  }
  return RunCommandOnFile(g_inkvaretCmd.m_value, log.c_str());
}

int OnBrowseLayoutNetlist(CSchematic* design) {
  if (!HasFilePath(design)) return 0;
  const CToolInterface* row = CurrentLayoutFormat();
  const std::string netlist = PathWith(design, row ? row->ext.c_str() : "");
  return RunCommandOnFile(g_inkvaretCmd.m_value, netlist.c_str());
}

int OnViewPackage(CPageEditContext* context) {
  bool shown = false;
  if (context)
    for (CPtrDListNode* n = context->selection.objects.GetHead(); n; n = n->next) {
      auto* part = dynamic_cast<CPartInstance*>(static_cast<CSchObject*>(n->data));
      CPackageDef* package = part ? part->GetPackage() : nullptr;
      if (!package) continue;
      shown = true;
      CAttribute* type = part->GetAttributes() ? FindAttrById(part->GetAttributes(), CAttribute::WK_PKGTYPE, 0) : nullptr;
      if (g_packageViewer) g_packageViewer->Show(package, type && type->GetValue() ? type->GetValue() : "");
    }
  if (!shown)
    if (CDrevnaApp* app = CDrevnaApp::Get())
      if (CMainStatusBar* bar = app->GetStatusBar()) bar->SetPromptId(kNoPackageInfo);
  return 0;
}

// ---- the command object's rows ----

int CSchematicCommands::OnBackAnnotate(CPageEditContext* context) {
  if (!context) return 1;
  return ::OnBackAnnotate(context->window, context->shownSchematic, nullptr, nullptr, 0);
}

int CSchematicCommands::CheckLayoutBackAnnotation(CPageEditContext* context) {
  CSchematic* design = context ? context->shownSchematic : nullptr;
  CDrevnaApp* app = CDrevnaApp::Get();
  if (!app || !design || !design->IsTopLevel() || !HasFilePath(design)) return 0;
  if (strcasecmp(g_layoutFormat.m_value, kBoardEditorFormat) != 0) return 0;
  const CToolInterface* row = CurrentLayoutFormat();
  // A suite without the board editor configured has no change orders to
  // look for; a row that cannot name the file is the user's to mend.
  if (!row) return 0;
  if (row->ext.empty() || row->ecoExt.empty()) {
    MsgBoxWarningId(kUndefinedFormat, g_layoutFormat.m_value);
    return 0;
  }
  const std::string changeOrders = PathWith(design, row->ecoExt.c_str());
  if (changeOrders.empty()) return 0;
  return app->OnBackAnnotate(design->GetPathName().GetFullPath(), row->name.c_str(), changeOrders.c_str());
}

int CSchematicCommands::OnBrowseBackAnnotationLog(CPageEditContext* context) {
  return context ? ShowBackAnnotationLog(context->window, context->shownSchematic) : 0;
}

int CSchematicCommands::OnBrowseNetlist(CPageEditContext* context) {
  return context ? OnBrowseLayoutNetlist(context->shownSchematic) : 0;
}

int CSchematicCommands::OnViewPackageDefinition(CPageEditContext* context) { return OnViewPackage(context); }
