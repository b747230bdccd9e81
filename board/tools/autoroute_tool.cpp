#include "board/tools/autoroute_tool.h"

#include <cstdio>

#include "board/autorouter/do_file.h"
#include "board/commands/autorouter_file_commands.h"
#include "board/commands/autorouter_rule_commands.h"
#include "board/commands/message_commands.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/board_settings.h"
#include "board/model/drc_rules.h"
#include "board/model/environment.h"
#include "board/model/interaction_options.h"
#include "board/model/item_texts.h"
#include "board/model/net_rules.h"
#include "board/model/pcb_design.h"
#include "board/model/suite_links.h"
#include "common/file_tool_launch.h"
#include "common/filecodes.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/textops.h"
#include "platform/controls/dialog.h"
#include "platform/kernel/files.h"
#include "platform/kernel/namespace.h"

namespace {

// The autorouter's tool bit at the application manager, which knows it as
// "ruvinoth".
constexpr int kAutorouterKind = 1024;
constexpr int kCannotStart = 10154;  // "Unable to start application"
constexpr unsigned kMinimaCaptionText = 0;
constexpr char kMinimaCaption[] = "Tools/QDT:Autoroute";
constexpr int kTextRoom = 512;

std::string Text(unsigned id) {
  EnsureFileCodeTexts();
  return StringTableText(id, kTextRoom);
}

void Warn(unsigned id, const std::string& detail = std::string()) {
  EnsureFileCodeTexts();
  MsgBoxWarningId(id, detail.empty() ? nullptr : detail.c_str());
}

// Whether a file is at path (a name of the program's form).
bool FileIsThere(const std::string& path) { return GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The route file of an earlier run gone, so that only this run's can end
// the wait: 1, or 0 when it stays, being read-only (the file's mark, the
// owner's write permission here, whoever runs the program) or not
// removable.
int RemoveOldRoutes(const std::string& path) {
  const DWORD attributes = GetFileAttributes(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return 1;
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return 0;
  return DeleteFile(path.c_str()) ? 1 : 0;
}

// path as this host names it, for a program that is not the suite's and
// knows no drive letters; as given when it has no host form.
std::string HostForm(const std::string& path) {
  std::string host;
  return HostPathFromName(path.c_str(), host) ? host : path;
}

}  // namespace

PCBAutorouteFiles AutorouteFiles(const PCBDesign& design) {
  PCBAutorouteFiles files;
  files.design = AutorouterFilePath(design, ".qdt");
  files.doFile = AutorouterFilePath(design, ".do");
  files.doName = AutorouterDesignDirName(design, ".do");
  files.output = AutorouterFilePath(design, ".qdo");
  files.routes = AutorouterFilePath(design, ".rte");
  return files;
}

namespace {

// word as one argument of the autorouter's command line.
std::string Quoted(const std::string& word) { return static_cast<const char*>(QuoteCommandArgument(word.c_str())); }

}  // namespace

int BuildAutorouteCommandLine(const char* command, const PCBAutorouteFiles& files, std::string* line) {
  const std::string text = command != nullptr ? command : "";
  if (text.size() > kAutorouteCommandRoom) return kAutorouteCommandTooLong;
  CString program, arguments;
  SplitCommandLine(text.c_str(), program, arguments);
  // SplitCommandLine leaves the program in quotes unless it began with one.
  std::string name = static_cast<const char*>(program);
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  std::string result = Quoted(name) + " " + static_cast<const char*>(arguments) + " -o " +
                       Quoted(HostForm(files.output)) + " -do " + Quoted(files.doName) + "   " +
                       Quoted(HostForm(files.design));
  if (result.size() > kAutorouteLineRoom) return kAutorouteLineTooLong;
  *line = std::move(result);
  return 0;
}

void PCBAutorouteWaitRecord::End() {
  ended = 1;
  if (window != nullptr) EndDialog(window, 0);
}

AutorouteTool::AutorouteTool(PCBWindowCanvas* canvas) : PCBTool(canvas) {}

AutorouteTool::~AutorouteTool() = default;

int AutorouteTool::CheckViaPadstack() {
  PCBDesign* design = GetDesign();
  PCBDocumentLink* document = Host() != nullptr ? Host()->GetDocumentLink() : nullptr;
  PCBPadstack* via = nullptr;
  if (design->GetNetRules().FindViaPadstack(document, &via) == 0) return 1;
  Warn(kAutorouteNoViaPadstack);
  PCBRouterSetupCommand setup(GetCanvas());
  setup.Run();
  if (design->GetNetRules().FindViaPadstack(document, &via) == 0) return 1;
  Warn(kAutorouteNoViaPadstack);
  return 0;
}

int AutorouteTool::PrepareRules() {
  PCBNetRules& rules = GetDesign()->GetNetRules();
  rules.DropInvalidRules();
  if (rules.CollectExportItems() != 0) return 0;
  rules.LoadNetRulesFromAttributes(nullptr);
  rules.DropStaleRules();
  return 1;
}

int AutorouteTool::AskAboutMinima() {
  PCBDesign* design = GetDesign();
  PCBNetRules& rules = design->GetNetRules();
  const double minClearance = design->GetRuleCheck().rules.Get(PCB_MIN_COPPER_CLEARANCE);
  const double minWidth = design->GetRuleCheck().rules.Get(PCB_MIN_TRACE_WIDTH);
  if (rules.defaultClearance >= minClearance && rules.viaClearance >= minClearance && rules.defaultWidth >= minWidth)
    return 1;
  const int answer = AskYesNoCancel(kMinimaCaption, Text(kAutorouteMinimaQuestion).c_str(), nullptr, 1);
  if (answer == MSGBOX_CANCEL) return 0;
  if (answer == MSGBOX_YES) {
    rules.mfgWidth = minWidth;
    rules.mfgClearance = minClearance;
    rules.useMfgMinimum = 1;
  }
  return 1;
}

int AutorouteTool::WriteDesignFile(const PCBAutorouteFiles& files) {
  PCBDesign* design = GetDesign();
  int error = 0;
  std::string detail;
  bool opened = false;
  {
    CManagedFile file(CPathName(files.design.c_str()), "wt");
    opened = file.m_stream != nullptr;
    if (!opened) {
      error = FILE_ERR_CANNOT_OPEN;
      detail = files.design;
    } else {
      SetCursor(PCB_CURSOR_HOURGLASS);
      SetStatusText(Text(kAutorouteCreating).c_str());
      error = design->WriteDesignFile(&file);
      const int closed = file.Close();
      if (error == 0 && closed != 0) {
        error = closed;
        detail = files.design;
      }
      SetStatusText("");
      SetCursor(PCB_CURSOR_ARROW);
    }
  }
  if (error == 0) return 1;
  // What the writer left is no design file: nothing is to start on it.
  if (opened) DeleteFile(files.design.c_str());
  BoardDiagReporter().ReportError(static_cast<unsigned>(error), detail.c_str());
  PCBViewMessagesCommand messages(GetCanvas());
  messages.Execute();
  return 0;
}

int AutorouteTool::Start(const PCBAutorouteFiles& files) {
  const char* command = g_qdtCommand.m_value;
  if (command == nullptr || *command == '\0') {
    Warn(kAutorouteNoCommand);
    return 0;
  }
  // The setting keeps 511 characters of a longer value: what it lost
  // would make another command.
  if (g_qdtCommand.m_cut) {
    Warn(kAutorouteCommandTooLong);
    return 0;
  }
  std::string line;
  if (const int code = BuildAutorouteCommandLine(command, files, &line); code != 0) {
    Warn(static_cast<unsigned>(code), code == kAutorouteLineTooLong ? files.design : std::string());
    return 0;
  }
  if (!RemoveOldRoutes(files.routes)) {
    Warn(FILE_ERR_WRITE_MODE, files.routes);
    return 0;
  }
  PCBSuiteServices* suite = GetSuiteServices();
  const int result = suite != nullptr ? suite->StartSuiteProgram(line.c_str(), kAutorouterKind, kAutorouteCreating)
                                      : kCannotStart;
  if (result != 0) {
    Warn(kCannotStart);
    return 0;
  }
  return 1;
}

void AutorouteTool::Wait() {
  CCommandDialogs* dialogs = Dialogs();
  if (dialogs == nullptr) return;
  PCBAutorouteWaitRecord record;
  waitDialog = &record;
  dialogs->RunDialog(PCBAutorouteWaitRecord::kTemplate, &record);
  waitDialog = nullptr;
}

void AutorouteTool::Run() {
  PCBDesign* design = GetDesign();
  if (design == nullptr) return;
  const int autoComplete = (design->GetEnvironment().GetOptions().flags & PCB_OPT_AUTO_COMPLETE_QDT) != 0;
  if (!EnsureSaved()) return;
  if (!CheckViaPadstack() || !PrepareRules() || !AskAboutMinima()) return;
  const PCBAutorouteFiles files = AutorouteFiles(*design);
  if (!WriteDesignFile(files)) return;
  design->GetNetRules().UpdateDoFile();
  // Nothing started (no command, a file in the way, a failed start): no
  // wait, since nothing would end it but the user, and a route file
  // already there is not this run's.
  if (!Start(files)) return;
  if (autoComplete) Wait();
}

void AutorouteTool::OnTimer(int elapsedMs) {
  if (waitDialog == nullptr) return;
  if (pollCountdown >= elapsedMs) {
    pollCountdown -= elapsedMs;
    return;
  }
  if (pollCountdown != 0) {
    pollCountdown = 0;
    return;
  }
  PCBDesign* design = GetDesign();
  if (design == nullptr) return;
  const std::string routes = AutorouterFilePath(*design, ".rte");
  PCBSuiteServices* suite = GetSuiteServices();
  const int running = suite != nullptr && suite->IsSuiteProgramRunning(kAutorouterKind);
  if (!running && FileIsThere(routes)) {
    waitDialog->End();
    waitDialog = nullptr;
    ReadRoutes();
  }
  pollCountdown = 1000;
}

void AutorouteTool::ReadRoutes() {
  PCBReadRoutesCommand read(GetCanvas());
  read.Execute();
}
