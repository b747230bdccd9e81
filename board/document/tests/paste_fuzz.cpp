// The fuzz entry of the board clipboard's paste.
#include "board/document/tests/paste_fuzz.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "board/document/clipboard.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/window.h"

namespace paste_fuzz {

// One desktop and one window for every input.
struct Desk {
  // The desktop's folder is set in the environment before the reset, so the clipboard and window
  // used afterwards belong to this private folder.
  Desk() {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "PasteFuzzView";
    RegisterClass(&wc);
    window = CreateWindowEx(0, "PasteFuzzView", "view", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  kstv::testing::TestDir dir;
  HWND window = nullptr;
};

// Replaces the clipboard's content with one CF_TEXT block. A failed step only clears ok, so a
// clipboard that was opened is still closed.
bool PutText(HWND window, const std::string& text) {
  if (!OpenClipboard(window)) return false;
  bool ok = EmptyClipboard() != FALSE;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  // Once this succeeds the block belongs to the clipboard, so it is not freed here.
  ok = SetClipboardData(CF_TEXT, block) != nullptr && ok;
  return CloseClipboard() != FALSE && ok;
}

}  // namespace paste_fuzz

int PasteFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  // Made on the first input and kept until the process ends, so later inputs skip the set-up.
  static paste_fuzz::Desk* desk = new paste_fuzz::Desk;
  if (desk->window == nullptr) return 1;
  const char* bytes = reinterpret_cast<const char*>(data);
  // The length stops at the first zero byte or at size: the five bytes "ab\0cd" give "ab", and
  // input without a zero is not read past its end.
  const std::string text(bytes, strnlen(bytes, size));
  if (!paste_fuzz::PutText(desk->window, text)) return 1;
  PCBDesign target;
  PCBDesign scratch;
  PCBLayerTable* own = scratch.GetLayerTable();
  PCBItemList items;
  int rc = 0;
  {
    // The clipboard object is gone before the checks below, so they also cover what its destructor
    // does.
    PCBClipboard clipboard;
    rc = clipboard.Paste(&target, desk->window, &items, &scratch);
  }
  int failed = scratch.GetLayerTable() != own ? 1 : 0;
  if (rc == BOARD_MSG_PASTE_LAYERS_MISMATCHED && items.GetCount() != 0) failed = 1;
  if (rc == 1) failed = 1;  // the clipboard held text: taking it cannot fail
  // The list holds bare pointers, so the items are deleted here and the nodes by RemoveAll.
  for (CPtrDListNode* n = items.GetHead(); n != nullptr; n = n->next) delete static_cast<PCBItem*>(n->data);
  items.RemoveAll();
  return failed;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (PasteFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
