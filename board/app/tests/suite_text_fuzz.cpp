// The fuzz entry of the texts other programs send the board editor.
#include "board/app/tests/suite_text_fuzz.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/app/pcb_app.h"
#include "board/app/suite_link.h"
#include "board/app/tests/trazelon_program.h"
#include "board/app/window_lookup.h"
#include "common/ipcclient.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace suite_text_fuzz {

// Feeds one fuzz input as text to the suite link of a board program running in this process.
// SuiteTextFuzzOne builds the record and hands it straight to Dispatch, while LinkWndProc serves
// messages that arrive through the fallback link's window. Both use one Desk, built on first need
// and kept until SuiteTextFuzzRelease, so what one input changes in the program is still there for
// the next.
LRESULT LinkWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The program with its board, the hub and the link, for every input.
struct Desk {
  Desk() {
    setenv("KSTV_DISPLAY", "headless", 1);
    trazelon_program::PrepareDesktop(dir);
    unsetenv("PARENT");
    dir.write("work/two-layer.tza", trazelon_program::ExampleBoardText("two-layer.tza"));
    hub.Spawn({kstv::testing::BinaryDir() + "/bin/quenta"});
    kstv::testdriver::WaitUntil([] { return IpcFindHubWindow() != nullptr; }, 10000);
    bool started = false;
    app = trazelon_program::StartProgram({dir.win("work/two-layer.tza")}, &started);
    // A failed start leaves link null, which SuiteTextFuzzOne reports as 1.
    if (!started) return;
    link = GetSuiteLink();
    if (!link) {
      WNDCLASS wc{};
      wc.lpfnWndProc = LinkWndProc;
      wc.lpszClassName = "SuiteTextFuzzLink";
      RegisterClass(&wc);
      window = CreateWindow("SuiteTextFuzzLink", "link", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
      link = new PCBSuiteLink("Trazelon", window, 0);
      ownLink = true;
    }
  }
  // A link made here goes before the window it was given; dir, the first member, is destroyed
  // last, after the program and the hub have ended.
  ~Desk() {
    if (ownLink) delete link;
    trazelon_program::StopProgram(app);
    if (window) DestroyWindow(window);
    hub.EndAll();
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }
  kstv::testing::TestDir dir;
  kstv::testing::ChildProcesses hub;
  PCBApp* app = nullptr;
  PCBSuiteLink* link = nullptr;
  bool ownLink = false;
  HWND window = nullptr;
};

// Returns a reference so that callers can set the pointer. It stays null while the Desk
// constructor runs, so LinkWndProc passes messages sent during CreateWindow to DefWindowProc.
Desk*& TheDesk() {
  static Desk* desk = nullptr;
  return desk;
}

LRESULT LinkWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  IpcRecord record;
  int command = 0;
  if (TheDesk() && TheDesk()->link && IpcReceive(msg, wParam, lParam, &record, &command)) {
    TheDesk()->link->OnMessage(command, &record);
    IpcReleaseMessage(&record);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace suite_text_fuzz

int SuiteTextFuzzOne(const std::uint8_t* data, std::size_t size) {
  using suite_text_fuzz::TheDesk;
  if (size < 1 || size > 8192) return 0;
  SuiteTextFuzzPrepare();
  suite_text_fuzz::Desk& desk = *TheDesk();
  if (!desk.link || IpcOwnId() <= 0) return 1;
  const int command = (data[0] & 1) ? PCBSuiteLink::kCmdSelection : kIpcCmdAppText;
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  // The bound matters because the input need not hold a zero byte: 'A', 'B', 0, 'C' gives "AB",
  // and an input of size 1 gives an empty text.
  std::string text(bytes, strnlen(bytes, size - 1));
  // "@B" stands for the open board's path without its extension, so that
  // inputs can name the board wherever the desk made it.
  const std::string stem = desk.dir.win("work/two-layer");
  for (std::size_t at = text.find("@B"); at != std::string::npos; at = text.find("@B", at + stem.size()))
    text.replace(at, 2, stem);
  // The record as a slot holds it: the header, sent from this program.
  std::vector<unsigned char> record(kIpcHeaderSize + text.size() + 1, 0);
  IpcSlot slot(record.data());
  slot.SetSender(static_cast<DWORD>(IpcOwnId()));
  std::memcpy(record.data() + kIpcHeaderSize, text.c_str(), text.size() + 1);
  desk.link->Dispatch(command, slot);
  // Work the text left queued runs before the view is checked.
  kstv::testdriver::RunUntilIdle();
  kstv::testdriver::ClearMessageBoxLog();
  return GetActiveBoardView() != nullptr ? 0 : 1;
}

void SuiteTextFuzzPrepare() {
  if (!suite_text_fuzz::TheDesk()) suite_text_fuzz::TheDesk() = new suite_text_fuzz::Desk;
}

void SuiteTextFuzzRelease() {
  delete suite_text_fuzz::TheDesk();
  // Null again, so a later SuiteTextFuzzPrepare builds a new desk.
  suite_text_fuzz::TheDesk() = nullptr;
}

#ifdef KSTV_LIBFUZZER
// Aborting turns a nonzero result into a crash, which libFuzzer reports with its input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (SuiteTextFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
