// The layout, optimizer and logic-synthesis commands: the order of the
// steps, the questions and the messages around the packager, the
// netlister and the program launcher, which do the work.
#include "schematic/commands/layout_link_commands.h"

#include <strings.h>

#include <string>

#include "common/fsquery.h"
#include "common/msgbox.h"
#include "common/mvrecord.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/resource_ids.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/packaging.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/dialogs/package_dialogs.h"
#include "schematic/dialogs/sch_dialog.h"
#include "schematic/flow/simulate_road.h"
#include "schematic/libfiles/package_classes.h"
#include "schematic/links/launch_tools.h"
#include "schematic/netlist/netlist_part.h"
#include "common/file_tool_launch.h"
#include "schematic/objects/tool_output.h"
#include "schematic/render/cursor_set.h"
#include "schematic/sheets/page.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/view/page_edit_context.h"

namespace {

constexpr int kNoLayoutEditor = 2622;
constexpr UINT kUndefinedLayoutFormat = 2623;
constexpr int kNetlistAborted = 2431;
constexpr int kErcWarnings = 2453;
constexpr UINT kAnnotating = 29024;
constexpr UINT kAnnotationComplete = 29025;
constexpr UINT kPackaging = 29100;
constexpr UINT kUnannotating = 29101;
constexpr UINT kPackagingComplete = 29102;
constexpr UINT kUnannotationComplete = 29103;
constexpr UINT kPackagingWillBeDeleted = 29104;
constexpr UINT kNotPackaged = 29106;
constexpr UINT kStartingSynthesis = 29126;
constexpr UINT kStartingOptimizer = 29143;
constexpr UINT kBoardEditorFormat = 29152;  // "TRAZELON"
constexpr UINT kStartingBoardEditor = 29154;
constexpr UINT kUpdateNetlist = 29174;
constexpr UINT kPickForCrossProbe = 29175;
constexpr UINT kOnlyPartsCrossProbe = 2676;
constexpr int kModeCrossProbe = 18;

CSchematic* DesignOf(CPageEditContext* context) { return context ? context->shownSchematic : nullptr; }
CSchematic* RootOf(CPageEditContext* context) {
  CSchematic* design = DesignOf(context);
  return design ? design->Top() : nullptr;
}

CMessageViewerClient* RootViewer(CSchematic* design) { return design ? design->Top()->diagRecord : nullptr; }
void ClearMessages(CSchematic* design) {
  if (CMessageViewerClient* viewer = RootViewer(design)) viewer->Clear();
}
void MessagesToTop(CSchematic* design) {
  if (CMessageViewerClient* viewer = RootViewer(design)) viewer->BringToTop();
}

// Before the packaging goes, the loaded pages of root's hierarchy other
// than the context's own leave memory, so that each is read again without
// the values of the records dropped. A page with changes is written back
// into its design first (a write that fails is shown and keeps the page);
// a page that a window shows stays, since its window would be left on a
// freed page.
void UnloadOtherPages(CPageEditContext* context, CSchematic* root) {
  CDrevnaApp* app = CDrevnaApp::Get();
  CSchematicList* designs = GetSchematicList();
  if (!app || !designs || !root) return;
  for (CSchematic* design : designs->GetDesigns()) {
    if (design->Top() != root) continue;
    for (int number = 1; number <= design->GetPageCount(); ++number) {
      CSchPage* page = nullptr;
      if (design->FindLoadedPage(number, &page) != 0 || !page || page == context->currentPage) continue;
      if (app->CountViews(design, number) > 0) continue;
      if (CDrevnaApp::PageHasChanges(page)) {
        const int written = page->Write(nullptr, nullptr);
        if (written != 0) {
          MsgBoxWarningId(static_cast<UINT>(written), design->GetPathName().GetFullPath());
          continue;
        }
      }
      design->UnloadPage(number);
    }
  }
}

// A design never saved is saved first (Save As): false when it still has
// no name.
bool SavedFirst(CPageEditContext* context) {
  CSchematic* design = DesignOf(context);
  CDrevnaApp* app = CDrevnaApp::Get();
  if (!design || !app) return false;
  if (CDrevnaApp::DesignHasFileName(design)) return true;
  MsgBoxInfoId(kDrevnaSaveNewFirst, IDS_DREVNA_CAPTION, nullptr);
  if (!app->schematicCommands || app->schematicCommands->OnSaveAs(context) != 0) return false;
  return CDrevnaApp::DesignHasFileName(design);
}

// The layout interface of name (null: LAYOUTFORMAT) with its program and
// file fields; null after warning 2623.
CToolInterface* LayoutInterface(const char* name) {
  const char* format = name ? name : g_layoutFormat.m_value;
  CToolInterfaceList* table = GetToolInterfaceList();
  CToolInterface* row = table ? table->FindByName(format) : nullptr;
  if (!row || row->name.empty() || row->ext.empty()) {
    MsgBoxWarningId(kUndefinedLayoutFormat, format);
    return nullptr;
  }
  return row;
}

// A changed value goes into the setting, to be written back at exit.
void StoreIfChanged(CIntSetting& setting, int value) {
  if (setting.m_value == value) return;
  setting.m_value = value;
  setting.m_changed = 1;
}

// A suite program started through the launcher and told to open file.
int StartProgram(const char* command, int bit, UINT prompt, const std::string& file) {
  CDrevnaApp* app = CDrevnaApp::Get();
  CLaunchTools* tools = app ? app->GetLaunchTools() : nullptr;
  if (!tools) return CLaunchTools::kCannotStart;
  DWORD id = 0;
  const int started = tools->Launch(command, bit, static_cast<int>(prompt), &id);
  if (started != 0) {
    if (started != CLaunchTools::kCannotStart) MsgBoxWarningId(static_cast<UINT>(started), nullptr);
    return started;
  }
  tools->OpenInTool(file.c_str(), bit);
  return 0;
}

}  // namespace

int PackageCommand(CPageEditContext* context) {
  CSchematic* design = DesignOf(context);
  CSchematic* root = RootOf(context);
  CDrevnaApp* app = CDrevnaApp::Get();
  if (!design || !app) return 0;
  CPackageOptions options;
  options.scope = g_annoAssign.m_value;
  options.start = g_refStart.m_value;
  options.pageIncrement = g_refPageStartInc.m_value;
  options.levelIncrement = g_refSchStartInc.m_value;
  options.function = g_annoFunction.m_value;
  // The dialog works on a copy of the program's class order; a cancelled
  // run drops it.
  CPackageClasses& packageClasses = GetPackageClasses();
  options.classes = packageClasses.classes;
  options.priorities = packageClasses.classOrder;
  CPackageOptionsDlg dialog(&options);
  if (dialog.Run(app->GetMainWindowHandle()) != IDOK) return 1;
  if (!app->ConfirmIrreversible(context)) return 1;

  CWaitShape wait;
  if (app->SaveDesignForNetlist(context->window, root, design, 0) != 0) return 1;
  StoreIfChanged(g_annoAssign, options.scope);
  StoreIfChanged(g_refStart, options.start);
  StoreIfChanged(g_refPageStartInc, options.pageIncrement);
  StoreIfChanged(g_refSchStartInc, options.levelIncrement);
  StoreIfChanged(g_annoFunction, options.function);
  if (options.prioritiesChanged) {
    packageClasses.classOrder = options.priorities;
    packageClasses.MarkOrderChanged();
    packageClasses.Save();
  }
  ClearMessages(root);

  int result = 0;
  UINT success = 0;
  CSchematicList* designs = GetSchematicList();
  switch (options.function) {
    case 0: {
      ShowMainPrompt(kPackaging);
      context->selection.Clear();
      CToolInterface* row = LayoutInterface(nullptr);
      if (!row) return 1;
      CLayoutFormatEntry format;
      format.name = row->name;
      result = root->PackageAndAssign(options.scope, &format);
      if (result == 0 || result == kErcWarnings) {
        if (designs) designs->RefreshInstances(root);
        app->RefreshDesignViews(root);
      }
      success = kPackagingComplete;
      break;
    }
    case 1: {
      bool go = true;
      if (root->HasPackagingData()) {
        if (MsgBoxYesNoId(kPackagingWillBeDeleted, IDS_DREVNA_CAPTION, app->GetMainWindowHandle(), 0) == MSGBOX_YES) {
          context->selection.Clear();
          UnloadOtherPages(context, root);
          root->DropTargets(2, context->currentPage);
          if (designs) designs->RefreshInstances(root);
        } else {
          go = false;
        }
      }
      if (go) {
        ShowMainPrompt(kAnnotating);
        result = design->AssignRefDes(options.scope, options.start);
        app->RefreshDesignViews(root);
      }
      success = kAnnotationComplete;
      break;
    }
    default:
      ShowMainPrompt(kUnannotating);
      if (options.scope != 0) {
        context->selection.Clear();
        UnloadOtherPages(context, root);
        result = root->DropTargets(options.scope, context->currentPage);
        if (result == 0 && designs) designs->RefreshInstances(root);
        app->RefreshDesignViews(root);
      }
      success = kUnannotationComplete;
      break;
  }
  const int saved = app->SaveDesign(context->window, root, nullptr, 0);
  if (result == 0) result = saved;
  if (result == kNetlistAborted) {
    ClearMainPrompt();
  } else if (result != 0) {
    // ERC warnings count as success for going on, but the user is shown them.
    ClearMainPrompt();
    MessagesToTop(root);
  } else {
    ShowMainPrompt(success);
  }
  return result;
}

int CreateLayoutNetlist(CPageEditContext* context, const char* interfaceName) {
  CSchematic* design = DesignOf(context);
  CSchematic* root = RootOf(context);
  CDrevnaApp* app = CDrevnaApp::Get();
  if (!design || !app) return 0;
  CToolInterface* row = LayoutInterface(interfaceName);
  if (!row) return 0;
  if (app->SaveDesignForNetlist(context->window, root, design, 0) != 0) return 1;
  ClearMessages(root);
  if (!root->HasPackagingData()) {
    const int answer = MsgBoxYesNoCancelId(kNotPackaged, IDS_DREVNA_CAPTION, app->GetMainWindowHandle(), 0);
    if (answer == MSGBOX_CANCEL) return 1;
    if (answer == MSGBOX_YES) {
      const int packaged = PackageCommand(context);
      if (packaged != 0 && packaged != kErcWarnings) return 1;
    }
  }
  int rebuild = 0;
  int result = app->RunNetlister(root, 1, row, &rebuild);
  app->SaveDesign(context->window, root, nullptr, 0);
  if (result != 0 && result != kNetlistAborted) MessagesToTop(root);
  return result == kErcWarnings ? 0 : result;
}

int RunLayoutEditor(CPageEditContext* context) {
  CSchematic* root = RootOf(context);
  if (!root) return 0;
  const std::string boardEditor = DialogText(kBoardEditorFormat);
  CToolInterfaceList* table = GetToolInterfaceList();
  const CToolInterface* row = table ? table->FindByName(g_layoutFormat.m_value) : nullptr;
  const std::string netlist = DesignFilePath(root, row ? row->ext.c_str() : "");
  if (strcasecmp(g_layoutFormat.m_value, boardEditor.c_str()) != 0) {
    if (!*g_layoutCmd.m_value) {
      MsgBoxWarningId(kNoLayoutEditor, nullptr);
      return 0;
    }
    // Another maker's editor gets the netlist file as its argument.
    return RunCommandOnFile(g_layoutCmd.m_value, netlist.c_str());
  }
  bool make = !row || netlist.empty() || !PathIsFile(netlist.c_str());
  if (!make) {
    CToolOutput target(row->name.c_str());
    row->FillTarget(&target);
    if (!root->IsNetlistCurrent(&target))
      make = MsgBoxYesNoId(kUpdateNetlist, IDS_DREVNA_CAPTION, nullptr, 0) == MSGBOX_YES;
  }
  if (make)
    if (const int made = CreateLayoutNetlist(context, nullptr)) return made;
  return StartProgram(g_layoutCmd.m_value, CLaunchTools::kBoardEditor, kStartingBoardEditor,
                      DesignFilePath(root, ".sch"));
}

int CrossZovadLayout(CPageEditContext* context) {
  if (!context) return 0;
  if (context->selection.objects.GetCount() == 0) {
    context->mode = kModeCrossProbe;
    CCursorSet::SetShape(CURSOR_CROSSHAIR);
    if (context->window) context->window->ShowPromptId(static_cast<int>(kPickForCrossProbe));
    return 0;
  }
  CDrevnaApp* app = CDrevnaApp::Get();
  if (!app) return 0;
  int error = 0;
  if (app->SendSelectionToLayout(context->window, &context->selection.objects, &error) == 0)
    MsgBoxWarningId(static_cast<UINT>(error ? error : kOnlyPartsCrossProbe), nullptr);
  return 0;
}

int RunLogicSynthesis(CPageEditContext* context) {
  if (!SavedFirst(context)) return 1;
  return StartProgram(g_kavroCmd.m_value, CLaunchTools::kSynthesis, kStartingSynthesis,
                      DesignFilePath(RootOf(context), ".sch"));
}

int RunOptimizer(CPageEditContext* context) {
  CToolInterfaceList* table = GetToolInterfaceList();
  const CToolInterface* row = table ? table->FindByName("SORVAN") : nullptr;
  CDrevnaApp* app = CDrevnaApp::Get();
  if (!row || !app) return 0;
  if (!SavedFirst(context)) return 1;
  CSchematic* root = RootOf(context);
  CToolOutput target(row->name.c_str());
  row->FillTarget(&target);
  const std::string circuit = DesignFilePath(root, row->ext.c_str());
  if (!root->IsNetlistCurrent(&target) || !PathIsFile(circuit.c_str())) {
    int rebuild = 0;
    const int netlisted = app->RunNetlister(root, 0, row, &rebuild);
    if (netlisted != 0 && netlisted != kErcWarnings) MsgBoxWarningId(static_cast<UINT>(netlisted), nullptr);
  }
  return StartProgram(g_optimizerCmd.m_value, CLaunchTools::kOptimizer, kStartingOptimizer,
                      DesignFilePath(root, ".opt"));
}

int UseOptimizedParams(CSchematic* design) {
  if (!design) return 1;
  CSchematic* holder = design->GetParent() ? design->GetParent() : design;
  if (holder->analyses) holder->analyses->optParam.on = !holder->analyses->optParam.on;
  // The netlists change with the values: stale, and both designs unsaved.
  design->SetModified(1);
  design->MarkNeedsSave();
  design->Top()->MarkNeedsSave();
  return 0;
}

int CSchematicCommands::OnPackage(CPageEditContext* context) { return PackageCommand(context); }
int CSchematicCommands::OnCreateLayoutNetlist(CPageEditContext* context) { return CreateLayoutNetlist(context, nullptr); }
int CSchematicCommands::OnRunLayoutEditor(CPageEditContext* context) { return RunLayoutEditor(context); }
int CSchematicCommands::OnCrossZovad(CPageEditContext* context) { return CrossZovadLayout(context); }
int CSchematicCommands::OnRunKavro(CPageEditContext* context) { return RunLogicSynthesis(context); }
int CSchematicCommands::OnRunDevuzerev(CPageEditContext* context) { return RunOptimizer(context); }
int CSchematicCommands::OnUseOptimizedParams(CPageEditContext* context) {
  return UseOptimizedParams(context ? context->shownSchematic : nullptr);
}
