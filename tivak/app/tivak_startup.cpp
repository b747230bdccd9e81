// The stimulus editor's start-up and tear-down.
#include "tivak/app/tivak_startup.h"

#include <fenv.h>

#include <cfenv>
#include <memory>
#include <string>

#include "common/appenv.h"
#include "common/settings.h"
#include "platform/kernel/strings.h"
#include "platform/resources/resources.h"
#include "platform/resources/resgdi.h"
#include "platform/window/cursor.h"
#include "platform/window/window.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_records.h"
#include "plot/render/draw_hooks.h"
#include "plot/window/plot_window_list.h"
#include "tivak/app/tivak_app_ids.h"
#include "tivak/app/tivak_frame.h"
#include "tivak/app/tivak_ipc_client.h"
#include "tivak/app/tivak_program.h"
#include "tivak/app/tivak_toolbar.h"
#include "tivak/app/tv_menu.h"
#include "tivak/app/tv_menu_host.h"
#include "tivak/commands/edit_commands.h"
#include "tivak/commands/command_files.h"
#include "tivak/commands/file_commands.h"
#include "tivak/commands/window_commands.h"
#include "tivak/commands/startup_files.h"
#include "tivak/commands/plot_commands.h"
#include "tivak/commands/stimulus_commands.h"
#include "tivak/commands/tools_help_commands.h"
#include "tivak/model/stim_options.h"
#include "tivak/view/digital_rows.h"
#include "tivak/view/stim_document.h"
#include "tivak/view/stim_plot_ops.h"
#include "tivak/commands/print_commands.h"
#include "tivak/view/stim_printing.h"
#include "tivak/view/tivak_plot_host.h"
#include "winlayer/wl_app.h"
#include "winlayer/wl_heap.h"
#include "winlayer/wl_loop.h"
#include "winlayer/wl_status.h"

namespace {

// The longest settings path text 32001 gives.
constexpr int kIniTextRoom = 80;
// The plot display key scrollbars: "always".
constexpr int kScrollBarsAlways = 8;

std::string LoadedText(UINT id, int room) {
  std::string text(static_cast<std::size_t>(room) + 1, '\0');
  const int n = LoadString(nullptr, id, text.data(), room + 1);
  text.resize(static_cast<std::size_t>(n > 0 ? n : 0));
  return text;
}

// A running copy is brought forward: restored when minimised, then the
// foreground and active window.
bool BringUpRunningCopy() {
  HWND first = FindWindow(kTivakFrameClass, nullptr);
  if (!first) return false;
  SetForegroundWindow(first);
  // The window may be another process's: it restores itself when it
  // takes the system command.
  if (IsIconic(first)) PostMessage(first, WM_SYSCOMMAND, SC_RESTORE, 0);
  SetActiveWindow(first);
  return true;
}

}  // namespace

std::vector<ZovadOption> tivakOptionTable() { return {{"i", 1, false, {}}, {"c", 1, false, {}}, {"l", 1, false, {}}}; }

int parseTivakOptions(std::vector<std::string>* words, std::vector<ZovadOption>* table) {
  std::vector<std::string> messages;
  if (ParseOptionWords(words, table, &messages) == 0) return 0;
  std::string text;
  for (const std::string& m : messages) text += m;
  MessageBox(nullptr, text.c_str(), kTivakProgramTitle, MB_OK);
  return 1;
}

std::string tivakIniFile(const std::vector<ZovadOption>& table) {
  const ZovadOption& i = table[kTivakOptI];
  if (i.given && !i.arguments.empty()) return i.arguments[0];
  return LoadedText(kTivakDefaultIniText, kIniTextRoom);
}

HINSTANCE tivakProgramInstance() { return FindResourceModule("kstv_tivak_app"); }

int tivakWinMain(HINSTANCE instance, HINSTANCE prevInstance, const std::vector<std::string>& args, int showCmd) {
  // Without a handle of its own the program is the module of its main
  // window's resources: the toolbar's images are found there.
  if (!instance) instance = tivakProgramInstance();
  if (BringUpRunningCopy()) return 1;
  RegisterDefaultStringTable(kAppEnvStrings, kAppEnvStringCount);
  std::vector<std::string> words(args.begin() + (args.empty() ? 0 : 1), args.end());

  // The options object; its keys are read with the settings file below.
  auto options = std::make_unique<stimOptions>();
  setStimEditorOptions(options.get());
  options->scrollBars.m_value = kScrollBarsAlways;
  const std::string title = LoadedText(kTivakTitleText, kTivakTitleRoom);
  auto app = std::make_unique<wlApp>(instance, prevInstance, showCmd);
  // An early end: what was made goes, in the tear-down's order.
  auto endEarly = [&] {
    setStimEditorOptions(nullptr);
    options.reset();
    app.reset();
    memHeapReleaseAll();
    return 1;
  };
  std::vector<ZovadOption> table = tivakOptionTable();
  if (parseTivakOptions(&words, &table) != 0) return endEarly();
  const std::string ini = tivakIniFile(table);
  CSettingRegistry::Get().Load(ini.c_str(), title.c_str(), 0, nullptr, nullptr);
  if (prevInstance) {
    MessageBox(nullptr, LoadedText(kTivakOneCopyOnlyText, 100).c_str(), nullptr, MB_OK | MB_ICONERROR | MB_TASKMODAL);
    return endEarly();
  }

  auto windowData = std::make_unique<PlotWindowData>();
  windowData->scrollBars = kScrollBarsAlways;
  auto cursors = std::make_unique<CursorState>();
  g_plotCurrent.windowData = windowData.get();
  g_plotCurrent.cursors = cursors.get();

  auto programObject = std::make_unique<tvProgram>(ini, *options);
  tvProgram& program = *programObject;
  CStringSetting* const recentFiles[4] = {&options->lastFile1, &options->lastFile2, &options->lastFile3,
                                          &options->lastFile4};
  auto menu = std::make_unique<tvMenu>(recentFiles);
  program.setMenu(menu.get());
  auto commandFiles = std::make_unique<tvMenuCommandFiles>(*menu);

  auto frame = std::make_unique<tvFrameWindow>(title.c_str(), menu->handle(), instance, showCmd, prevInstance == nullptr);
  tvFrameWindow* frameObject = frame.get();
  frame->setMenu(menu.get());
  program.setFrame(frameObject);
  tvMenuHost host;
  host.frameWindow = [frameObject] { return frameObject->window(); };
  host.mdiClient = [frameObject] { return frameObject->m_mdiClient; };
  host.setFrameTitle = [&program](const char* text) { program.setTitle(text); };
  menu->setHost(host);
  // The item states read the current window's library and plot.
  tvConnectMenuHost(*menu);

  // The engine draws stimuli and the editor's digital rows, lays out and
  // scales the editor's axes and makes its plot windows through the host.
  PlotSetDrawHooks(&drawStimulusTrace, &drawDigitalRow);
  auto plotHost = std::make_unique<TivakPlotHost>();
  plotHost->mainWindow = frame->window();
  plotHost->mdiClient = frame->m_mdiClient;
  plotHost->options = options.get();
  SetPlotHost(plotHost.get());
  // The plot windows paint their plots and take part in activation from
  // the start, as every window opened from a file must show its plots.
  const int viewerStartedBefore = g_plotWindowCounters.viewerStarted;
  g_plotWindowCounters.viewerStarted = 1;
  installFileCommands(*menu);
  useProgramStimulusDialogs();
  installStimulusCommands(*menu);
  installPlotCommands(*menu);
  installToolsHelpCommands(*menu);
  // The page settings (read now), the printer and the print commands.
  auto printing = std::make_unique<stimPrinting>();
  tvPrintCommands printCommands(*printing);
  printCommands.registerWith(*menu);
  installEditCommands(*menu);

  auto loop = std::make_unique<wlMessageLoop>(frameObject);
  std::unique_ptr<tvToolbar> toolbar;
  std::unique_ptr<HelpFile> editorHelp, simulatorHelp;
  std::unique_ptr<wlStatusLine> status;
  std::unique_ptr<TivakIpcClient> messaging;
  int exitCode = 0;
  if (frame->registrationFailed()) {
    // The program cannot go on without its window class.
    exitCode = 1;
  } else if (!frame->window()) {
    MessageBox(nullptr, LoadedText(kTivakNoWindowText, 100).c_str(), nullptr, MB_OK | MB_ICONWARNING | MB_TASKMODAL);
    exitCode = 1;
  } else {
    toolbar = std::make_unique<tvToolbar>(frame->window(), frame->m_mdiClient, options->displayToolbar.m_value != 0);
    frame->setToolbar(toolbar.get());
    program.setToolbar(toolbar.get());
    program.registerViewBars();
    menu->applyStartState(options->displayToolbar.m_value != 0, options->statusLineOn.m_value != 0);
    editorHelp = std::make_unique<HelpFile>(frame->window(), "tivak.hlp");
    const bool advanced = lstrcmpi(options->simulator.m_value, "SORVANAD") == 0;
    simulatorHelp = std::make_unique<HelpFile>(frame->window(), advanced ? "sorvanad.hlp" : "sorvan.hlp");
    program.setHelpFiles(editorHelp.get(), simulatorHelp.get());
    wlWindow::setMenuHelpFile(editorHelp.get());
    const int weights[] = {1};
    status = std::make_unique<wlStatusLine>(frame->window(), options->statusLineOn.m_value, 1, weights, 0);
    frame->setStatusLine(status.get());
    program.setStatusLine(status.get());
    frame->layoutClient();
    // Registered as "Tivak" once the window can take what other programs
    // send: their texts run through the command table.
    messaging = std::make_unique<TivakIpcClient>(frame->window(), *menu);
    frame->m_ipcClient = messaging.get();

    // The start-up log and command file, under the busy cursor.
    HCURSOR before = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    applyStartupFileOptions(table);
    SetCursor(before);
    fedisableexcept(FE_ALL_EXCEPT);
    // The first plain word names the library to open, quietly.
    if (!words.empty())
      if (tvFileCommands* files = tivakFileCommands()) files->fileOpen(words[0].c_str(), kTvOpenAllMessages);
    exitCode = loop->run(frameObject, wlMessageLoop::kMdiAccelerators);
    // File Exit ends the loop itself: the window's place is still to be
    // written then.
    if (frame->window() && IsWindow(frame->window())) {
      frame->closing();
      DestroyWindow(frame->window());
    }
  }

  // Tear-down, in its order: the messaging client (nothing may arrive for
  // the parts that go next), the status line, the value field with its
  // toolbar, the main window, the menu, the options (which write their
  // changed keys), the help objects, the message loop, the application
  // object, the command log, the plot records.
  frame->m_ipcClient = nullptr;
  messaging.reset();
  frame->setStatusLine(nullptr);
  program.setStatusLine(nullptr);
  status.reset();
  frame->setToolbar(nullptr);
  program.setToolbar(nullptr);
  toolbar.reset();
  program.setFrame(nullptr);
  frame.reset();
  SetPlotHost(nullptr);
  plotHost.reset();
  g_plotWindowCounters.viewerStarted = viewerStartedBefore;
  PlotSetDrawHooks(nullptr, nullptr);
  uninstallToolsHelpCommands(*menu);
  tvPrintCommands::unregisterFrom(*menu);
  printing.reset();
  uninstallEditCommands(*menu);
  uninstallStimulusCommands(*menu);
  uninstallPlotCommands(*menu);
  uninstallFileCommands(*menu);
  commandFiles.reset();
  program.setMenu(nullptr);
  menu.reset();
  // The program object forgets the help files while it still exists.
  program.setHelpFiles(nullptr, nullptr);
  programObject.reset();
  setStimEditorOptions(nullptr);
  options.reset();
  wlWindow::setMenuHelpFile(nullptr);
  editorHelp.reset();
  simulatorHelp.reset();
  loop.reset();
  app.reset();
  closeCommandLog();
  g_plotCurrent = PlotEngineCurrent{};
  cursors.reset();
  windowData.reset();
  memHeapReleaseAll();
  return exitCode;
}
