// The fuzz entry of the main frame's profile readers: placement and bar state.
#include "platform/framework/tests/profile_fuzz.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/framebase.h"
#include "platform/desktop/desktop.h"
#include "platform/framework/framework.h"
#include "platform/window/window.h"

namespace {

// A main frame with three toolbars and a status bar, as the suite's programs have.
class FuzzFrame : public CKstvFrame {
 public:
  CToolBar bars[3];
  CStatusBar status;
};
constexpr UINT kBarIds[] = {0xE800, 0xE803, 0xE804};

[[noreturn]] void Broken(const char* rule) {
  std::fprintf(stderr, "profile fuzz: %s\n", rule);
  std::abort();
}

// Folders of its own for a libFuzzer run; a test's when it set them.
struct FuzzWorld {
  std::string profile;
  FuzzWorld() {
    for (const char* name : {"KSTV_WINDIR", "KSTV_DESKTOP"}) {
      if (getenv(name)) continue;
      const char* tmp = getenv("TMPDIR");
      std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kstv-profile-fuzz-XXXXXX";
      if (mkdtemp(pattern.data())) setenv(name, pattern.c_str(), 1);
    }
    setenv("KSTV_DISPLAY", "headless", 1);
    profile = std::string(getenv("KSTV_WINDIR")) + "/ProfileFuzz.ini";
  }
};

FuzzWorld& World() {
  static FuzzWorld world;
  return world;
}

bool WriteProfile(const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(World().profile.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

// Each bar's edge and visibility, in the frame's child order.
std::vector<std::string> BarStates(FuzzFrame* frame) {
  std::vector<std::string> states;
  for (CControlBar* bar : {static_cast<CControlBar*>(&frame->bars[0]), static_cast<CControlBar*>(&frame->bars[1]),
                           static_cast<CControlBar*>(&frame->bars[2]), static_cast<CControlBar*>(&frame->status)}) {
    DWORD align = bar->GetBarAlign();
    if (align != CBRS_ALIGN_TOP && align != CBRS_ALIGN_BOTTOM && align != CBRS_ALIGN_LEFT && align != CBRS_ALIGN_RIGHT)
      Broken("a bar is at no edge");
    std::string state = std::to_string(align) + ((bar->GetStyle() & WS_VISIBLE) ? " shown" : " hidden");
    if (bar->IsFloating()) {
      // A floating bar's small frame lies wholly on the screen.
      RECT r;
      ::GetWindowRect(bar->GetDockingFrame()->m_hWnd, &r);
      if (r.left < 0 || r.top < 0 || r.right > GetSystemMetrics(SM_CXSCREEN) ||
          r.bottom > GetSystemMetrics(SM_CYSCREEN))
        Broken("a floating bar is off the screen");
      state += " floating at " + std::to_string(r.left) + "," + std::to_string(r.top);
    } else {
      RECT r;
      ::GetWindowRect(bar->m_hWnd, &r);
      state += " at " + std::to_string(r.left) + "," + std::to_string(r.top);
    }
    states.push_back(state);
  }
  return states;
}

void CheckPlacement(FuzzFrame* frame, int showCmd) {
  RECT r;
  ::GetWindowRect(frame->m_hWnd, &r);
  if (r.right <= r.left || r.bottom <= r.top) Broken("the frame has no area");
  if (r.left < 0 || r.top < 0 || r.right > GetSystemMetrics(SM_CXSCREEN) || r.bottom > GetSystemMetrics(SM_CYSCREEN))
    Broken("the frame is off the screen");
  if (showCmd != SW_SHOWNORMAL && showCmd != SW_SHOWMAXIMIZED) Broken("the show command is neither 1 nor 3");
}

void ReadProfile() {
  CWinApp app("ProfileFuzz");
  auto* frame = new FuzzFrame;
  if (!frame->LoadFrame(0x7F02)) Broken("the frame cannot be made");
  app.m_pMainWnd = frame;
  CheckPlacement(frame, app.m_nCmdShow);
  for (int i = 0; i < 3; ++i)
    if (!frame->bars[i].Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, kBarIds[i])) Broken("a bar cannot be made");
  if (!frame->status.Create(frame)) Broken("the status bar cannot be made");
  // The first two dock and float; the third only stretches along an edge.
  frame->EnableDocking(CBRS_ALIGN_ANY);
  for (int i = 0; i < 2; ++i) {
    frame->bars[i].EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(&frame->bars[i]);
  }
  LoadBarState(frame, "Toolbar");
  std::vector<std::string> loaded = BarStates(frame);
  SaveBarState(frame, "Toolbar");
  LoadBarState(frame, "Toolbar");
  if (BarStates(frame) != loaded) Broken("the saved bar state reads back otherwise");
  frame->DestroyWindow();
  // The main window's end posted WM_QUIT; the next input starts afresh.
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

}  // namespace

int FrameProfileFuzzOne(const std::uint8_t* data, std::size_t size) {
  World();
  if (!WriteProfile(data, size)) return 0;
  ReadProfile();
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return FrameProfileFuzzOne(data, size);
}
#endif
