// The fuzz entry of the received texts (see received_texts_fuzz.h). With
// KSTV_LIBFUZZER it is libFuzzer's entry: build/bin/schematic_received_texts_fuzz
// schematic/links/tests/received_texts_corpus.
//
// The first byte picks the sender (none, this program, an unknown one) and
// the message; the rest is the text. The links run on a desktop of their
// own without a hub, so nothing leaves the process.
#include "schematic/links/tests/received_texts_fuzz.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/links/launch_tools.h"
#include "schematic/links/tests/recording_flow.h"

namespace {

CLaunchTools& FuzzTools() {
  static CLaunchTools* tools = [] {
    std::string dir = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/kstv-links-fuzz-XXXXXX";
    if (mkdtemp(dir.data())) setenv("KSTV_DESKTOP", dir.c_str(), 1);
    DesktopReset();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "LinksFuzzWnd";
    RegisterClass(&wc);
    HWND wnd = CreateWindow("LinksFuzzWnd", "Tornvik", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    auto* made = new CLaunchTools("Tornvik", wnd, 0);
    made->SetDesignFlow(new links_flow::RecordingFlow);
    return made;
  }();
  return *tools;
}

}  // namespace

int ReceivedTextsFuzzOne(const std::uint8_t* data, std::size_t size) {
  CLaunchTools& tools = FuzzTools();
  auto* flow = static_cast<links_flow::RecordingFlow*>(tools.GetDesignFlow());
  flow->calls.clear();
  const unsigned pick = size ? data[0] : 0;
  const std::string text = size ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : std::string();
  const LONG self = IpcOwnId();
  const DWORD senders[] = {0, self > 0 ? static_cast<DWORD>(self) : 0, 0x7ffe};
  const DWORD sender = senders[pick % 3];
  const int commands[] = {kIpcCmdAppText, CLaunchTools::kCmdSelection, CLaunchTools::kCmdJobReport,
                          kIpcCmdProgramGone, kIpcCmdChildStarted, CLaunchTools::kCmdStatusText};
  const int command = commands[(pick / 3) % 6];
  int result = 0;
  if (command == kIpcCmdAppText) result = tools.HandleAppText(text.c_str(), sender);
  else if (command == CLaunchTools::kCmdSelection) result = tools.HandleSelection(text.c_str());
  // Every result is 0, the invalid-message code or a code the design flow
  // gave (0 here).
  if (result != 0 && result != CLaunchTools::kInvalidMessage) std::abort();
  std::vector<unsigned char> bytes(kIpcHeaderSize + text.size() + 1, 0);
  IpcSlot slot(bytes.data());
  slot.SetSender(sender);
  slot.SetReplySize(-1);
  std::copy(text.begin(), text.end(), slot.Text());
  IpcRecord record;
  static_cast<IpcSlot&>(record) = slot;
  result = tools.OnMessage(command, &record);
  if (result != 0 && result != CLaunchTools::kInvalidMessage) std::abort();
  kstv::testdriver::ClearMessageBoxLog();
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ReceivedTextsFuzzOne(data, size);
  return 0;
}
#endif
