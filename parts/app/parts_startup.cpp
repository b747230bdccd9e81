// The model editor's start-up and teardown.
#include "parts/app/parts_startup.h"

#include <cstdio>
#include <memory>
#include <string>

#include "common/appenv.h"
#include "common/settings.h"
#include "parts/app/parts_app_ids.h"
#include "parts/app/parts_frame.h"
#include "parts/app/parts_ipc_client.h"
#include "parts/app/parts_program.h"
#include "parts/app/pt_menu.h"
#include "parts/app/parts_toolbar.h"
#include "parts/library/device_kinds.h"
#include "platform/kernel/files.h"
#include "platform/kernel/strings.h"
#include "platform/resources/resources.h"
#include "platform/window/window.h"
#include "plot/model/plot_records.h"
#include "plot/window/pointer_shapes.h"
#include "winlayer/wl_app.h"
#include "winlayer/wl_heap.h"
#include "winlayer/wl_loop.h"
#include "winlayer/wl_menu.h"
#include "winlayer/wl_settings.h"
#include "winlayer/wl_status.h"

namespace {

// The longest ini path text 32001 gives.
constexpr int kIniTextRoom = 80;
constexpr int kSimulatorRoom = 256;

std::string LoadedText(UINT id, int room) {
  std::string text(static_cast<std::size_t>(room) + 1, '\0');
  const int n = LoadString(nullptr, id, text.data(), room + 1);
  text.resize(static_cast<std::size_t>(n > 0 ? n : 0));
  return text;
}

}  // namespace

std::vector<ZovadOption> partsOptionTable() {
  return {{"bn", 1, false, {}}, {"bs", 1, false, {}}, {"c", 1, false, {}}, {"g", 1, false, {}}, {"i", 1, false, {}},
          {"m", 1, false, {}},  {"n", 0, false, {}},  {"s", 1, false, {}}, {"l", 1, false, {}}};
}

partsSymbolKeys::partsSymbolKeys()
    : useInternalBaseSymbol("UseInternalBaseSymbol", 1, nullptr, 0),
      baseSymLibPath("BaseSymLibPath", "(none)", nullptr, 0),
      alwaysCreateSymbol("AlwaysCreateSymbol", 1, nullptr, 0),
      symbolPathAsModel("SymbolPathAsModel", 1, nullptr, 0),
      userSymLibPath("UserSymLibPath", "(none)", nullptr, 0),
      standalone("STANDALONE", "", nullptr, 0) {}

// Built while the program loads, so that the start-up read finds them.
partsSymbolKeys& partsSymbolSettings() {
  static partsSymbolKeys keys;
  return keys;
}
namespace {
[[maybe_unused]] partsSymbolKeys& g_symbolKeysAtLoad = partsSymbolSettings();
[[maybe_unused]] ptPlacementKeys& g_placementAtLoad = framePlacement();
}  // namespace

void ptDisplayOptions::holdScrollBars() {
  if (PlotWindowData* w = CurrentPlotData()) w->scrollBars = kNeverScrollBars;
}

void ptDisplayOptions::ApplyToWindow() {
  holdScrollBars();
  CDisplayOptions::ApplyToWindow();
  holdScrollBars();
}

void ptDisplayOptions::ReadFromWindow() {
  holdScrollBars();
  CDisplayOptions::ReadFromWindow();
  holdScrollBars();
}

void ptDisplayOptions::SetDefaults() {
  holdScrollBars();
  CDisplayOptions::SetDefaults();
  holdScrollBars();
}

ptDisplayOptions::~ptDisplayOptions() {
  // Only a registry that read the file writes to it: after an option error
  // nothing was read and nothing is written.
  CSettingRegistry& registry = CSettingRegistry::Get();
  if (!registry.IsLoaded()) return;
  partsSymbolKeys& keys = partsSymbolSettings();
  for (CSettingKey* key : std::initializer_list<CSettingKey*>{
           &displayToolbar, &keys.alwaysCreateSymbol, &keys.symbolPathAsModel, &keys.userSymLibPath,
           &keys.useInternalBaseSymbol, &keys.baseSymLibPath, &keys.standalone})
    registry.SaveSetting(key);
}

int parsePartsOptions(std::vector<std::string>* words, std::vector<ZovadOption>* table) {
  std::vector<std::string> messages;
  if (ParseOptionWords(words, table, &messages) == 0) return 0;
  std::string text;
  for (const std::string& m : messages) text += m;
  // A box without an icon: headless, its text reaches standard error.
  MessageBox(nullptr, text.c_str(), kProgramName, MB_OK);
  return 1;
}

std::string partsIniFile(const std::vector<ZovadOption>& table) {
  const ZovadOption& i = table[kPartsOptI];
  if (i.given && !i.arguments.empty()) return i.arguments[0];
  return LoadedText(kDefaultIniText, kIniTextRoom);
}

HINSTANCE partsProgramInstance() { return FindResourceModule("kstv_parts_app"); }

int partsWinMain(HINSTANCE instance, HINSTANCE prevInstance, const std::vector<std::string>& args, int showCmd) {
  // Without a handle of its own the program is the module of its frame's
  // resources: a toolbar image entry with no instance would be taken for a
  // ready bitmap and never loaded.
  if (!instance) instance = partsProgramInstance();
  // A copy already running is brought up; this one ends.
  if (HWND first = FindWindow(kFrameClassName, nullptr)) {
    // The window may be another process's: it restores itself when it
    // takes the system command, from minimised or maximised alike.
    PostMessage(first, WM_SYSCOMMAND, SC_RESTORE, 0);
    SetForegroundWindow(first);
    return 0;
  }
  RegisterDefaultStringTable(kAppEnvStrings, kAppEnvStringCount);
  // Every kind of part the editor makes or reads: without them New, Get
  // and Import find no kind to build.
  registerPartsKinds();
  std::vector<std::string> words(args.begin() + (args.empty() ? 0 : 1), args.end());
  std::vector<ZovadOption> options = partsOptionTable();
  int exitCode = 0;
  {
    wlApp app(instance, prevInstance, showCmd);
    if (parsePartsOptions(&words, &options) != 0) {
      memHeapReleaseAll();
      return 1;
    }
    // Made once the options are good: its keys are written back when it
    // goes, and an option error must leave every ini file as it was.
    ptDisplayOptions display;
    const std::string ini = partsIniFile(options);
    wlLoadSettings(ini.c_str(), nullptr, nullptr);
    if (prevInstance) {
      MessageBox(nullptr, LoadedText(kOneCopyOnlyText, 100).c_str(), nullptr, MB_OK | MB_ICONERROR | MB_TASKMODAL);
      return 1;
    }
    PlotWindowData windowData;
    windowData.scrollBars = ptDisplayOptions::kNeverScrollBars;
    g_plotCurrent.windowData = &windowData;

    char simulator[kSimulatorRoom + 1] = {};
    if (!CSettingRegistry::Get().GetSuiteIniString("TORNVIK", "SIMULATOR", simulator, sizeof simulator, 0))
      std::snprintf(simulator, sizeof simulator, "%s", "sorvan");
    const char* simulatorHelpName = lstrcmpi(simulator, "sorvanad") == 0 ? "sorvanad.hlp" : "sorvan.hlp";

    ptProgram program(ini, display, simulatorHelpName);
    ptMenu menu(program);
    // The File menu's recent libraries are the display options' four keys.
    CStringSetting* const recentFiles[wlMenu::kRecentFiles] = {&display.lastFile1, &display.lastFile2,
                                                               &display.lastFile3, &display.lastFile4};
    menu.setRecentFiles(recentFiles, kFileMenuGroup, kFileRecentFirst - kFileMenuGroup);
    menu.rebuildRecentFiles();
    ptFrameWindow frame(kProgramName, menu.handle(), instance, showCmd, prevInstance == nullptr);
    frame.setMenu(&menu);
    wlMessageLoop loop(&frame);
    std::unique_ptr<ptToolbar> toolbar;
    std::unique_ptr<wlStatusLine> status;
    std::unique_ptr<HelpFile> partsHelp, libraryHelp, simulatorHelp;
    std::unique_ptr<PartsIpcClient> messaging;
    std::unique_ptr<CursorShapeTable> cursors;
    if (frame.window()) {
      toolbar = std::make_unique<ptToolbar>(frame.window(), instance);
      frame.setToolbar(toolbar.get());
      if (display.displayToolbar.m_value)
        toolbar->show();
      else
        toolbar->hide(1);
      // The program's pointer shapes (the plot tools' and the wait shape
      // the plot commands set by index).
      cursors = std::make_unique<CursorShapeTable>();
      partsHelp = std::make_unique<HelpFile>(frame.window(), "parts.hlp");
      libraryHelp = std::make_unique<HelpFile>(frame.window(), "libref.hlp");
      simulatorHelp = std::make_unique<HelpFile>(frame.window(), simulatorHelpName);
      wlWindow::setMenuHelpFile(partsHelp.get());
      const int weights[] = {1};
      status = std::make_unique<wlStatusLine>(frame.window(), display.statusLineOn.m_value, 1, weights, 0);
      frame.setStatusLine(status.get());
      frame.layoutClient();
      program.attach(&frame, toolbar.get(), &menu);
      menu.refresh();
      // Registered as "Varad" once the frame can take what other programs
      // send: their texts run through the menu table.
      messaging = std::make_unique<PartsIpcClient>(frame.window(), program, kPartsMenuTable);
      frame.m_ipcClient = messaging.get();

      partsSymbolKeys& symbols = partsSymbolSettings();
      if (!symbols.useInternalBaseSymbol.m_value) {
        const DWORD attributes = GetFileAttributes(symbols.baseSymLibPath.m_value);
        const bool present = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
        char text[CStringSetting::kMaxLength + 200];
        std::snprintf(text, sizeof text, LoadedText(present ? kNoSymbolReaderText : kNoBaseSymbolText, 200).c_str(),
                      symbols.baseSymLibPath.m_value);
        app.showWarning(text, frame.window());
      }
      // The first plain word names the library to open, created when
      // missing.
      if (!words.empty()) {
        program.fileCommands().openLibrary(words[0].c_str());
        menu.refresh();
      }
    }
    exitCode = loop.run(&frame, wlMessageLoop::kMdiAccelerators);
    // File Exit posts the quit message itself: the frame's place is still
    // to be written then.
    if (frame.window() && IsWindow(frame.window())) {
      frame.closing();
      DestroyWindow(frame.window());
    }
    // Unregistered before the frame's parts go: nothing may arrive for them.
    frame.m_ipcClient = nullptr;
    messaging.reset();
    program.attach(nullptr, nullptr, nullptr);
    wlWindow::setMenuHelpFile(nullptr);
    frame.setStatusLine(nullptr);
    status.reset();
    cursors.reset();
    frame.setToolbar(nullptr);
    toolbar.reset();
    g_plotCurrent.windowData = nullptr;
  }
  memHeapReleaseAll();
  return exitCode;
}
