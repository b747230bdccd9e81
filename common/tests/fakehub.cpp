/*
 * Lets a test play the hub: it makes the window that receives messages, passes notices on in slots
 * of their own and answers in the caller's slot.
 */
#include "common/tests/fakehub.h"

#include <algorithm>
#include <cstring>

#include "platform/window/window.h"

namespace kstv::testing {

HWND MakeTestWindow(const char* className, WNDPROC proc, const char* title) {
  WNDCLASS wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = className;
  RegisterClass(&wc);
  return CreateWindow(className, title, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
}

LRESULT ForwardNotice(IpcSlot slot, UINT kstvMsg, WPARAM command) {
  IpcSlot copy = IpcAllocSlot();
  if (!copy) return 0;
  std::memcpy(copy.bytes(), slot.bytes(), kIpcSlotSize);
  copy.SetReplySize(0);
  // After a successful post the copy is left to the receiver; a failed one frees it here.
  if (!PostMessage(HwndFromId(slot.GetTarget()), kstvMsg, command, IpcSlotOffset(copy))) {
    IpcFreeSlot(copy);
    return 0;
  }
  return 1;
}

void WriteSlotReply(IpcSlot slot, const char* reply) {
  // The size counts the terminator and must be at least 1: "hello" with size 4 becomes "hel".
  std::int32_t cap = slot.GetReplySize();
  std::size_t n = std::min<std::size_t>(std::strlen(reply), static_cast<std::size_t>(cap - 1));
  std::memcpy(slot.Text(), reply, n);
  slot.Text()[n] = '\0';
  slot.SetReplySize(static_cast<std::int32_t>(n + 1));
}

}  // namespace kstv::testing
