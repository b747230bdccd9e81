// Message-filter hooks: the modal loops of dialog boxes and menus show each
// message to the program's hooks before they handle it, so a program can
// act on keys (F1 for help) wherever the focus is.
//
// A program has one thread, so the chain belongs to the process. A hook
// removed while the chain is being called stays in place, dead, until the
// outermost call returns: CallNextHookEx of a hook that unhooked itself must
// still find where it stood.
#include <cstdint>
#include <vector>

#include "platform/kernel/handles.h"
#include "platform/window/window.h"

namespace {

struct Hook {
  std::uintptr_t id;
  HOOKPROC proc;
  bool alive;
};

struct Chain {
  std::vector<Hook> hooks;  // newest first
  std::uintptr_t nextId = 1;
  int calling = 0;  // depth of calls into the chain
};

Chain& TheChain() {
  static Chain c;
  return c;
}

std::uintptr_t IdOf(HHOOK h) { return reinterpret_cast<std::uintptr_t>(h); }

void DropDead(Chain& c) {
  if (c.calling > 0) return;
  for (auto it = c.hooks.begin(); it != c.hooks.end();)
    it = it->alive ? it + 1 : c.hooks.erase(it);
}

// Calls the first live hook from index `from` on; 0 when there is none.
LRESULT CallFrom(std::size_t from, int code, WPARAM wParam, LPARAM lParam) {
  Chain& c = TheChain();
  for (std::size_t i = from; i < c.hooks.size(); ++i) {
    if (!c.hooks[i].alive) continue;
    HOOKPROC proc = c.hooks[i].proc;
    ++c.calling;
    LRESULT r = proc(code, wParam, lParam);
    --c.calling;
    DropDead(c);
    return r;
  }
  return 0;
}

}  // namespace

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE, DWORD threadId) {
  if (idHook != WH_MSGFILTER) {
    SetLastError(ERROR_INVALID_HOOK_FILTER);
    return nullptr;
  }
  if (!proc) {
    SetLastError(ERROR_INVALID_FILTER_PROC);
    return nullptr;
  }
  if (threadId != 0 && threadId != GetCurrentThreadId()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Chain& c = TheChain();
  std::uintptr_t id = c.nextId++;
  c.hooks.insert(c.hooks.begin(), Hook{id, proc, true});
  return reinterpret_cast<HHOOK>(id);
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  Chain& c = TheChain();
  for (Hook& h : c.hooks) {
    if (h.id == IdOf(hook) && h.alive) {
      h.alive = false;
      DropDead(c);
      return TRUE;
    }
  }
  SetLastError(ERROR_INVALID_HOOK_HANDLE);
  return FALSE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  Chain& c = TheChain();
  for (std::size_t i = 0; i < c.hooks.size(); ++i) {
    if (c.hooks[i].id == IdOf(hook)) return CallFrom(i + 1, code, wParam, lParam);
  }
  return 0;
}

BOOL CallMsgFilter(MSG* msg, int code) {
  if (!msg) return FALSE;
  return CallFrom(0, code, 0, reinterpret_cast<LPARAM>(msg)) != 0 ? TRUE : FALSE;
}
