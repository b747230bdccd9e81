// The Tools menu's FPGA commands (see fpga_commands.h) and their rows of
// the schematic command object.
#include "schematic/commands/fpga_commands.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/abortdlg.h"
#include "common/appenv.h"
#include "common/ipcclient.h"
#include "common/msgbox.h"
#include "common/mvrecord.h"
#include "common/pathname.h"
#include "common/ptrlist.h"
#include "platform/kernel/namespace.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_status_bar.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/fpga_settings.h"
#include "schematic/design/page_walks.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/dialogs/setup_dialogs.h"
#include "schematic/netlist/netlist_files.h"
#include "common/file_tool_launch.h"
#include "schematic/render/cursor_set.h"
#include "schematic/view/page_edit_context.h"

namespace {

// This one name keys both lookups: the configured tool interfaces and the implementation entries
// of a design hierarchy. All three commands first require the interface, then work on designs
// opened through the schematic list. Each opened design is a reference that has to be released on
// every way out, and texts taken from it have to be copied before that.
constexpr char kXilinx[] = "XILINX";
constexpr UINT kNoXilinxInterface = 2668;  // "XILINX is not one of the configured interfaces."
constexpr UINT kNoXilinxSubdesign = 2670;  // "This design does not contain any XILINX subdesigns. ..."
constexpr UINT kNetNotFound = 2683;        // "Xilinx net '%s' not found"
constexpr UINT kNetFound = 29204;          // "Xilinx net found '%s'"
constexpr int kAborted = 2431;             // "Netlisting aborted."
constexpr int kWarningsOnly = 2453;
// Titles of the vendor's windows are compared over this many characters.
constexpr int kTitleRoom = 100;

// Null covers both cases, no interface list at all and a list without this entry, so callers need
// a single test. The result points into the list and is not to be freed.
const CToolInterface* XilinxInterface() {
  CToolInterfaceList* tools = GetToolInterfaceList();
  return tools ? tools->FindByName(kXilinx) : nullptr;
}

// The message viewer is reached through the top design of the hierarchy, so a subdesign passed in
// clears the same messages as its root. Without a viewer nothing happens.
void ClearMessages(CSchematic* design) {
  if (CMessageViewerClient* viewer = design->Top()->diagRecord) viewer->Clear();
}

void ShowMessages(CEditWindow* window, CSchematic* design) {
  if (window)
    window->ShowMessageWindow();
  else if (CMessageViewerClient* viewer = design->Top()->diagRecord)
    viewer->BringToTop();
}

// The implementation targets of a hierarchy, freed with the object.
struct CTargets {
  CTargets() = default;
  // The list owns its entries. Copying is deleted because two objects would free the same entries.
  ~CTargets() { CImplementationEntry::FreeList(&list); }
  CTargets(const CTargets&) = delete;
  CTargets& operator=(const CTargets&) = delete;
  // The FPGA subdesigns: XILINX entries whose file is a schematic.
  std::vector<CImplementationEntry*> Fpga() const {
    // The vector borrows entries from the list, so it must not be used after this object is gone.
    std::vector<CImplementationEntry*> out;
    CImplementationIter it(&list, kXilinx);
    for (CImplementationEntry* e = it.First(); e; e = it.Next())
      if (IsSchematicFileName(e->file.GetFullPath())) out.push_back(e);
    return out;
  }
  CPtrDList list;
};

CSchematic* OpenTarget(CSchematic* design, const CImplementationEntry& entry) {
  CSchematic* opened = nullptr;
  const int code = GetSchematicList()->Open(entry.file.GetFullPath(), design, entry.occurrence.c_str(), &entry.path,
                                            &opened, 1);
  // A failed open may still hand back a design. It is released here, so a caller gets either null
  // or a design it must release itself.
  if (code != 0 && opened) GetSchematicList()->Release(&opened, 0);
  return code == 0 ? opened : nullptr;
}

std::string Formatted(UINT id, const char* value) {
  // Both buffers bound the result: a long value is cut so that the text holds at most 1023
  // characters. The string of id must take exactly one %s.
  char format[512] = "";
  AppLoadText(id, format, sizeof format);
  char text[1024] = "";
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The vendor's design manager: a top-level window titled "Duzodu Radovad..."
// that is not the suite's hub comes forward (the last one met). Answers
// how many such windows (the hub among them) there are.
struct CVendorWindows {
  HWND hub = nullptr;
  HWND main = nullptr;
  HWND remembered = nullptr;
  int count = 0;
};

BOOL VisitTopWindow(HWND h, LPARAM data) {
  auto* found = reinterpret_cast<CVendorWindows*>(data);
  // The program's own main window is left out before its title is looked at, so it never adds to
  // the count.
  if (h == found->main) return TRUE;
  char title[kTitleRoom + 1] = "";
  GetWindowText(h, title, sizeof title);
  // Only the length of the hub title is compared, ignoring case, so a title that continues with a
  // file name still matches.
  if (strncasecmp(title, kIpcHubTitle, std::strlen(kIpcHubTitle)) != 0) return TRUE;
  ++found->count;
  // The hub is counted but not remembered. Each later match overwrites the earlier one, and
  // answering TRUE keeps the enumeration going to the last window.
  if (h != found->hub) found->remembered = h;
  return TRUE;
}

int BringVendorWindowForward() {
  CVendorWindows found;
  found.hub = FindWindow(kIpcHubClass, kIpcHubTitle);
  found.main = GetProgramMainWindow();
  EnumWindows(VisitTopWindow, reinterpret_cast<LPARAM>(&found));
  if (HWND h = found.remembered) {
    // A minimized window is restored, since merely showing it would leave it an icon.
    ShowWindow(h, IsIconic(h) ? SW_RESTORE : SW_SHOW);
    // The system may refuse to change the foreground window; activating it is the fallback.
    if (!SetForegroundWindow(h)) SetActiveWindow(h);
  }
  return found.count;
}

// Runs command line with the current directory set to directory, then
// puts the previous one back.
void RunInDirectory(const std::string& command, const std::string& directory) {
  char previous[1100] = "";
  // If the current directory cannot be read, known stays false and no attempt is made to go back
  // to it.
  const bool known = GetCurrentDirectory(sizeof previous, previous) > 0;
  CAppEnv* env = GetAppEnv();
  if (env)
    env->SetCwd(directory.c_str());
  else
    SetCurrentDirectory(directory.c_str());
  RunCommandOnFile(command.c_str(), nullptr);
  if (known) {
    if (env)
      env->SetCwd(previous);
    else
      SetCurrentDirectory(previous);
  }
}

// The XILINX interface is configured (else 2668 is shown) and the design
// was saved for netlisting.
bool ReadyToNetlist(CDrevnaApp* app, CEditWindow* window, CSchematic* design) {
  // The interface is tested before the save, so a missing configuration does not cause the design
  // to be saved.
  if (!XilinxInterface()) {
    MsgBoxWarningId(kNoXilinxInterface, nullptr);
    return false;
  }
  return app->SaveDesignForNetlist(window, design->Top(), design, 0) == 0;
}

}  // namespace

int RunFpgaTool(CEditWindow* window, CSchematic* design) {
  // Inside a running design flow its progress dialog is open: its stop
  // button, pressed during any step, ends the command after that step.
  const bool inFlow = CAbortDlg::GetWindow() != nullptr;
  // inFlow is captured by value at the start, so a progress dialog opened later by a step does not
  // count as the flow's.
  auto stopped = [inFlow] { return inFlow && CAbortDlg::GetStopState() == CAbortDlg::kUserStopped; };
  CDrevnaApp* app = CDrevnaApp::Get();
  if (!design || !app || !ReadyToNetlist(app, window, design)) return 1;
  if (stopped()) return kAborted;
  CSchematic* top = nullptr;
  if (app->FindXilinxSubdesign(&top, design, 1) != 0 || !top) return kAborted;
  if (stopped()) {
    GetSchematicList()->Release(&top, 0);
    return kAborted;
  }
  // Within a flow the messages of its earlier steps are kept; a command run alone starts with an
  // empty list.
  if (!inFlow) ClearMessages(design);
  int result = app->NetlistForXilinx(top, 0, 1);
  // The XNF netlists go into the folder beside the top-level FPGA design,
  // named after it.
  const char* topPath = top->GetPathName().GetFullPath();
  // The folder is built as a string of its own because topPath comes from the design released just
  // below.
  const std::string netlistFolder = std::string(static_cast<const char*>(PathGetDriveDir(topPath))) +
                                    static_cast<const char*>(PathGetBaseName(topPath));
  GetSchematicList()->Release(&top, 0);
  if (stopped()) return kAborted;
  if (result != 0 && result != kAborted) ShowMessages(window, design);
  // Warnings have been shown by now. 2453 becomes 0, so the design manager still comes up, while
  // another nonzero result such as 2431 returns before it.
  if (result == kWarningsOnly) result = 0;
  if (result != 0) return result;

  const int windows = BringVendorWindowForward();
  CFpgaSettings settings;
  settings.Load();
  // The count includes the hub. The hub alone gives 1 and the command is started; the hub with one
  // vendor window gives 2 and that window, already brought forward, is enough.
  if (windows < 2 && !settings.configuredCommand.empty())
    RunInDirectory(settings.configuredCommand, netlistFolder);
  return result;
}

int CreateAllXnf(CEditWindow* window, CSchematic* design) {
  CDrevnaApp* app = CDrevnaApp::Get();
  if (!design || !app || !ReadyToNetlist(app, window, design)) return 1;
  ClearMessages(design);
  CSchematic* root = design->Top();
  CTargets targets;
  int result = root->CollectImplementations(&targets.list, 0);
  // An empty list answers 1 whatever the collection returned, so this test comes before the use of
  // result.
  if (targets.list.GetCount() == 0) {
    MsgBoxInfoId(kNoXilinxSubdesign, 0, nullptr);
    return 1;
  }
  if (result == 0)
    for (CImplementationEntry* entry : targets.Fpga()) {
      CSchematic* opened = OpenTarget(root, *entry);
      if (!opened) continue;
      // A failure is only noted as 1 and the loop goes on, so one bad subdesign does not keep the
      // others from being netlisted.
      if (app->NetlistForXilinx(opened, 1, 0) != 0) result = 1;
      GetSchematicList()->Release(&opened, 0);
    }
  // Only the netlisting outcome opens the messages; a collection error with another code goes to
  // the caller as it is.
  if (result == 1) ShowMessages(window, design);
  return result;
}

int FindFpgaNet(CEditWindow* window, CSchematic* design) {
  CDrevnaApp* app = CDrevnaApp::Get();
  if (!design || !app || !XilinxInterface()) return -1;
  CTargets targets;
  std::vector<std::string> candidates;
  // A design with a valid implementation of its own is the only candidate and must be XILINX.
  // Otherwise the candidates are gathered from the whole hierarchy.
  if (design->HasValidImpl()) {
    const char* impl = design->GetImplName();
    if (!impl || strcasecmp(impl, kXilinx) != 0) {
      MsgBoxInfoId(kNoXilinxSubdesign, 0, nullptr);
      return -1;
    }
    char title[1100] = "";
    design->GetTitleText(title, sizeof title);
    // The design is wrapped in an entry of the same kind, so the lookup after the dialog serves
    // both branches. The list takes the entry and frees it.
    targets.list.AddTail(
        CImplementationEntry::Make(kXilinx, design->GetPathName().GetFullPath(), title, design->GetHierPath()));
    candidates.push_back(static_cast<const char*>(design->GetPathName().GetFullPath()));
  } else {
    design->Top()->CollectImplementations(&targets.list, 0);
    for (CImplementationEntry* entry : targets.Fpga()) candidates.push_back(static_cast<const char*>(entry->file.GetFullPath()));
    if (candidates.empty()) {
      MsgBoxInfoId(kNoXilinxSubdesign, 0, nullptr);
      return -1;
    }
  }
  CFindXilinxNetDlg dialog(candidates);
  if (dialog.Run(window ? window->hwnd : app->GetMainWindowHandle()) != IDOK) return -1;
  const std::string& net = dialog.GetNetName();
  CImplementationEntry* chosen = nullptr;
  CImplementationIter it(&targets.list, kXilinx);
  // The dialog answers with a path, which is matched back to its entry. When several occurrences
  // share one file, the first is taken.
  for (CImplementationEntry* e = it.First(); e && !chosen; e = it.Next())
    if (PathCompare(e->file.GetFullPath(), dialog.GetDesign().c_str()) == 0) chosen = e;
  int result = -1;
  // With no matching entry, or a design that does not open, the answer stays -1 and the status bar
  // is left alone.
  if (CSchematic* opened = chosen ? OpenTarget(design, *chosen) : nullptr) {
    int found = 0;
    {
      CWaitShape wait;
      found = app->FindNetInFpgaDesign(opened, net.c_str());
    }
    GetSchematicList()->Release(&opened, 0);
    if (found) result = 0;
    if (CMainStatusBar* bar = app->GetStatusBar())
      bar->SetPrompt(Formatted(found ? kNetFound : kNetNotFound, net.c_str()).c_str());
  }
  return result;
}

// ---- the command object's rows ----

int CSchematicCommands::OnRunXactStep(CPageEditContext* context) {
  // Without a context or window nothing runs and the answer is 0, which is also the answer of a
  // successful run.
  return context && context->window ? RunFpgaTool(context->window, context->shownSchematic) : 0;
}

int CSchematicCommands::OnCreateAllXnf(CPageEditContext* context) {
  return context && context->window ? CreateAllXnf(context->window, context->shownSchematic) : 0;
}

int CSchematicCommands::OnFindXilinxNet(CPageEditContext* context) {
  return context && context->window ? FindFpgaNet(context->window, context->shownSchematic) : 0;
}
