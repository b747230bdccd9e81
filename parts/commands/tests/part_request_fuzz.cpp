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
#include "parts/commands/tests/support/test_frame.h"
#include "platform/testing/testdir.h"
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

// The program's frame for one input with only the Part menu's handlers
// (no file is written but the library's own) over a library.
class Frame : public partsTestFrame {
 public:
  explicit Frame(const std::string& library) {
    MakeNoSymbols();
    OpenLibrary(library);
    m_parts.registerWith(menuBar);
    usePartsDialogs(&m_dialogs);
  }
  ~Frame() override {
    usePartsDialogs(nullptr);
    partsPartCommands::unregisterFrom(menuBar);
  }
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

 private:
  partsFileCommands m_files{*this};
  partsPartCommands m_parts{*this, m_files};
  CancellingDialogs m_dialogs;
};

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
    if (!frame.frame) return 1;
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
