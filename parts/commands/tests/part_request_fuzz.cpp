// The fuzz entry of the Part menu's Copy Part and Create Part requests.
#include "parts/commands/tests/part_request_fuzz.h"

#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>

#include "parts/app/parts_ipc_client.h"
#include "parts/app/pt_menu.h"
#include "parts/commands/file_commands.h"
#include "parts/commands/part_commands.h"
#include "parts/library/device_kinds.h"
#include "parts/library/device_mgr.h"
#include "parts/library/tests/support/recording_windows.h"
#include "platform/testing/testdir.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "schematic/modelfiles/model_library.h"

namespace {

// The Create New Part dialog answers Cancel: the request's lines are what
// is under test.
class CancellingDialogs : public partsPartDialogs {
 public:
  int newPart(HWND, const char*, partsNewPartChoice*) override { return 2; }
  int getPart(HWND, modLib*, std::string*) override { return 2; }
  int copyPart(HWND, modLib*, modLib*, std::string*, std::string*) override { return 2; }
  int saveAs(HWND, const char*, std::string*) override { return 2; }
};

// The program's frame for one input: the one top-level window of the
// thread (the player's command window), the dispatcher, the manager over
// a library of one diode, and the Part and File menus' handlers.
class Frame : public partsFileFrame, public ptMenuHost {
 public:
  explicit Frame(const std::string& library) : m_manager(m_windows, m_dir.host("kstv.ini")) {
    static const bool registered = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = &Proc;
      wc.lpszClassName = "PartRequestFuzzFrame";
      return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    m_window = CreateWindow("PartRequestFuzzFrame", "Varad", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    s_frame = this;
    m_manager.m_symbolOptions = [] {
      partSymbolOptions options;
      options.alwaysCreate = 0;
      return options;
    };
    m_manager.setLibrary(std::make_unique<modLib>(CPathName(library.c_str()), 0));
    // Only the Part menu: no file is written but the library's own.
    m_parts.registerWith(m_menu);
    usePartsDialogs(&m_dialogs);
  }
  ~Frame() override {
    usePartsDialogs(nullptr);
    partsPartCommands::unregisterFrom(m_menu);
    s_frame = nullptr;
    if (m_window) DestroyWindow(m_window);
    // A played File Exit leaves the quit message; no later input may see it.
    MSG message;
    while (PeekMessage(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  static LRESULT Proc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    if (message == WM_COMMAND && s_frame) {
      s_frame->m_menu.dispatchCommand(static_cast<UINT>(wp & 0xFFFF));
      return 0;
    }
    return DefWindowProc(w, message, wp, lp);
  }

  deviceMgr& manager() override { return m_manager; }
  HWND mainWindow() override { return m_window; }
  wlMenu* menu() override { return &m_menu; }
  void refreshMenu() override { m_menu.refresh(); }
  void setStatus(const char*) override {}
  modLibHub* messagingClient() override { return nullptr; }
  HWND frameWindow() override { return m_window; }
  HWND mdiClient() override { return nullptr; }
  int libraryOpen() override { return m_manager.hasLibrary(); }
  int libraryModified() override { return m_manager.library() && m_manager.library()->isModified(); }
  const char* libraryName() override { return "one.lib"; }
  int partCurrent() override { return m_manager.hasDevice(); }
  device* currentPart() override { return m_manager.currentDevice(); }
  int partWindowOpen() override { return 0; }
  int toolbarShown() override { return 0; }
  void updatePlotMenus(ptMenu&) override {}
  void applyDisplayOptions() override {}
  int closeChecks(const char*) override { return 1; }
  const char* simulatorHelpFile() override { return ""; }

  HWND m_window = nullptr;

 private:
  static Frame* s_frame;
  kstv::testing::TestDir m_dir;
  RecordingWindows m_windows;
  deviceMgr m_manager;
  ptMenu m_menu{*this};
  partsFileCommands m_files{*this};
  partsPartCommands m_parts{*this, m_files};
  CancellingDialogs m_dialogs;
};
Frame* Frame::s_frame = nullptr;

}  // namespace

int PartRequestFuzzOne(const std::uint8_t* data, std::size_t size) {
  static const bool kinds = [] {
    registerPartsKinds();
    return true;
  }();
  (void)kinds;
  if (size == 0) return 0;
  kstv::testing::TestDir dir;
  dir.write("one.lib", "*DEVICE=DA,D\n.model DA D(IS=1e-14)\n*$\n");
  const std::string library = dir.win("one.lib");
  // A text travels as a C string: it ends at its first NUL.
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string lines = rest.substr(0, rest.find('\0'));
  const bool create = data[0] % 2 != 0;
  // The request's own lines only (Copy reads four): what would follow them
  // is the received-text player's, fuzzed on its own.
  if (!create) {
    std::size_t end = 0;
    for (int n = 0; n < 4 && end != std::string::npos; ++n) {
      end = lines.find('\n', end);
      if (end != std::string::npos) ++end;
    }
    if (end != std::string::npos) lines.resize(end);
  }
  const std::string text = std::string(create ? "Part CreatePart\n" : "Part Copy_Part\n") + lines;
  std::string upper = lines;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  {
    Frame frame(library);
    if (!frame.m_window) return 1;
    g_partsQuiet = 0;
    PartsIpcClient::playText(text.c_str(), kPartsMenuTable);
  }
  if (g_playback.active != nullptr) return 2;
  if (g_partsQuiet != 0) return 3;
  modLib after{CPathName(library.c_str())};
  if (!after.hasPart("DA")) return 4;
  for (const modLibNode* node = after.firstNode(); node; node = node->next)
    if (node->name != "DA" && upper.find(node->name) == std::string::npos) return 5;
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (PartRequestFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
