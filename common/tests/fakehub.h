// Stand-ins for the hub in single-process messaging tests: the test plays
// the hub with a window of the hub's class and answers from the slots.
#pragma once

#include "common/ipcpool.h"
#include "platform/window/wintypes_ui.h"

namespace kstv::testing {

// Registers the class (once) and creates a plain window of it.
HWND MakeTestWindow(const char* className, WNDPROC proc, const char* title);

// What the hub does with a notice (a slot whose target is another program):
// copies it into a fresh slot and posts it on; 1 when posted, else 0.
LRESULT ForwardNotice(IpcSlot slot, UINT kstvMsg, WPARAM command);

// Writes a reply into the slot as the hub answers: cut to the announced
// reply size, which becomes the reply's length with its terminator.
void WriteSlotReply(IpcSlot slot, const char* reply);

}  // namespace kstv::testing
