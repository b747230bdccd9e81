// The clipboard, and the global memory blocks its data travels in.
//
// The clipboard belongs to the desktop: its contents live in one file of
// the desktop directory (format, size, bytes per entry), replaced whole by
// a rename so a reader never sees half of it. A process opens it, changes
// it in memory, and writes it when it closes. With the screen backend the
// text is also handed to and taken from the screen's clipboard (the bridge
// in backend.h).
//
// The store also names the owner (the window that emptied the clipboard
// last) and the formats it announced without data. A reader that meets such
// a format asks the owner for it (WM_RENDERFORMAT, sent across processes
// with a bound); the owner writes what it renders straight into the store,
// where the reader then finds it.
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/desktop/desktop.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "platform/window/backend.h"
#include "platform/window/window.h"
#include "platform/window/winimpl.h"

using namespace kstv::window;

namespace {

// --- global memory ----------------------------------------------------------------

struct Block {
  std::vector<unsigned char> bytes;
  int locks = 0;
};

std::map<void*, std::unique_ptr<Block>>& Blocks() {
  static std::map<void*, std::unique_ptr<Block>> m;
  return m;
}

Block* FindBlock(HGLOBAL h) {
  auto it = Blocks().find(h);
  return it == Blocks().end() ? nullptr : it->second.get();
}

HGLOBAL NewBlock(const void* data, std::size_t size) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
  if (h && size) std::memcpy(FindBlock(h)->bytes.data(), data, size);
  return h;
}

// --- the clipboard ------------------------------------------------------------------

// What the store holds: the data by format, the owner and the formats it
// announced without data.
struct Store {
  std::map<UINT, std::string> data;
  DWORD owner = 0;        // window handle; 0 none
  std::set<UINT> delayed;
};

struct Clip {
  bool open = false;
  DWORD openedBy = 0;    // the window given to OpenClipboard
  bool changed = false;
  Store store;           // what this process sees while it has it open
  DWORD ownerHere = 0;   // a window of this process that emptied it last (maybe no longer the owner)
  std::map<UINT, HGLOBAL> handedOut;     // blocks given by GetClipboardData
  HANDLE handedOutBitmap = nullptr;      // the bitmap given for CF_BITMAP
  const ClipboardBitmapHooks* bitmaps = nullptr;
  ClipboardTextGet bridgeGet = nullptr;
  ClipboardTextSet bridgeSet = nullptr;
};

Clip& C() {
  static Clip c;
  return c;
}

std::string StorePath() { return DesktopDir() + "/clipboard"; }

void PutU32(std::string* out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::uint32_t GetU32(const std::string& in, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
  return v;
}

// Format 0 is no data format: its record holds the owner and then the
// announced formats, four bytes each.
constexpr UINT kOwnerRecord = 0;

// A damaged or missing store reads as an empty clipboard.
Store ReadStore() {
  Store out;
  std::FILE* f = std::fopen(StorePath().c_str(), "rb");
  if (!f) return out;
  std::string all;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) all.append(buf, n);
  std::fclose(f);
  std::size_t at = 0;
  while (at + 8 <= all.size()) {
    std::uint32_t format = GetU32(all, at), size = GetU32(all, at + 4);
    at += 8;
    if (size > all.size() - at) return {};
    if (format == kOwnerRecord) {
      if (size % 4 != 0 || size < 4) return {};
      out.owner = GetU32(all, at);
      for (std::size_t i = 4; i < size; i += 4) out.delayed.insert(GetU32(all, at + i));
    } else {
      out.data[format] = all.substr(at, size);
    }
    at += size;
  }
  return out;
}

bool WriteStore(const Store& store) {
  std::string all;
  if (store.owner || !store.delayed.empty()) {
    PutU32(&all, kOwnerRecord);
    PutU32(&all, static_cast<std::uint32_t>(4 * (1 + store.delayed.size())));
    PutU32(&all, store.owner);
    for (UINT format : store.delayed) PutU32(&all, format);
  }
  for (const auto& [format, bytes] : store.data) {
    PutU32(&all, format);
    PutU32(&all, static_cast<std::uint32_t>(bytes.size()));
    all += bytes;
  }
  std::string tmp = StorePath() + ".tmp." + std::to_string(::getpid());
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(all.data(), 1, all.size(), f) == all.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), StorePath().c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

void FreeHandedOutBitmap() {
  if (C().handedOutBitmap && C().bitmaps) C().bitmaps->destroy(C().handedOutBitmap);
  C().handedOutBitmap = nullptr;
}

void FreeHandedOut() {
  for (auto& [format, h] : C().handedOut) GlobalFree(h);
  C().handedOut.clear();
  FreeHandedOutBitmap();
}

// The text of CF_TEXT up to its terminating zero.
std::string TextPart(const std::string& bytes) {
  std::size_t end = bytes.find('\0');
  return end == std::string::npos ? bytes : bytes.substr(0, end);
}

bool IsTextFormat(UINT format) { return format == CF_TEXT || format == CF_DSPTEXT; }

Store Current() {
  if (C().open) return C().store;
  Store store = ReadStore();
  if (C().bridgeGet) {
    // Text another program of the screen put there wins over ours.
    std::string text;
    if (C().bridgeGet(&text) && TextPart(store.data[CF_TEXT]) != text) {
      store.data[CF_TEXT] = text + '\0';
      store.delayed.erase(CF_TEXT);
    }
    if (store.data[CF_TEXT].empty()) store.data.erase(CF_TEXT);
  }
  return store;
}

// The process that has the window, 0 when it is gone.
DWORD ProcessOf(DWORD hwnd) {
  DesktopWindowInfo info;
  return hwnd && DesktopGetWindow(hwnd, &info) ? info.pid : 0;
}

// Sends a clipboard message to a window of any process; another process
// gets at most kClipboardRenderWaitMs to answer. False when the window is
// gone or did not answer in time.
bool SendToOwner(DWORD hwnd, UINT msg, WPARAM wParam) {
  if (Window* w = LocalId(hwnd)) {
    CallProc(w, msg, wParam, 0);
    return true;
  }
  DWORD pid = ProcessOf(hwnd);
  if (!pid || pid == GetCurrentProcessId()) return false;
  EnsureReceiver();
  DesktopMessage m;
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wParam;
  m.senderPid = GetCurrentProcessId();
  std::int64_t ignored = 0;
  return DesktopSend(pid, m, kClipboardRenderWaitMs, &ignored);
}

// The clipboard is open here and format was announced without data: the
// owner renders it. A local owner sets it in our open copy; another
// process's owner writes it into the store, where it is fetched.
void RenderDelayed(UINT format) {
  Store& s = C().store;
  const DWORD owner = s.owner;
  const bool local = LocalId(owner) != nullptr;
  if (!SendToOwner(owner, WM_RENDERFORMAT, format) || local) return;
  Store now = ReadStore();
  auto it = now.data.find(format);
  if (it == now.data.end()) return;
  s.data[format] = it->second;
  s.delayed.erase(format);
}

// Stores the bytes of a format the clipboard is given.
void Put(Store* store, UINT format, std::string bytes) {
  // Text always ends at its zero, with one added when the block had none.
  if (IsTextFormat(format)) bytes = TextPart(bytes) + '\0';
  store->data[format] = std::move(bytes);
  store->delayed.erase(format);
}

}  // namespace

namespace kstv::window {

void SetClipboardBridge(ClipboardTextGet get, ClipboardTextSet set) {
  C().bridgeGet = get;
  C().bridgeSet = set;
}

void SetClipboardBitmapHooks(const ClipboardBitmapHooks* hooks) { C().bitmaps = hooks; }

}  // namespace kstv::window

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes) {
  auto b = std::make_unique<Block>();
  try {
    b->bytes.assign(bytes ? bytes : 1, 0);  // zero-filled whatever the flags
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  b->bytes.resize(bytes);
  (void)flags;
  void* h = b.get();
  Blocks()[h] = std::move(b);
  return h;
}

void* GlobalLock(HGLOBAL block) {
  Block* b = FindBlock(block);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  ++b->locks;
  // A zero-size block still gets a pointer that is not null.
  static unsigned char none = 0;
  return b->bytes.empty() ? &none : b->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL block) {
  Block* b = FindBlock(block);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (b->locks > 0) --b->locks;
  if (b->locks == 0) {
    SetLastError(ERROR_SUCCESS);
    return FALSE;
  }
  return TRUE;
}

std::size_t GlobalSize(HGLOBAL block) {
  Block* b = FindBlock(block);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return b->bytes.size();
}

HGLOBAL GlobalFree(HGLOBAL block) {
  auto it = Blocks().find(block);
  if (it == Blocks().end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return block;
  }
  Blocks().erase(it);
  return nullptr;
}

BOOL OpenClipboard(HWND owner) {
  if (owner && !Local(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (C().open) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  C().store = Current();
  C().open = true;
  C().openedBy = IdFromHwnd(owner);
  C().changed = false;
  return TRUE;
}

BOOL CloseClipboard() {
  if (!C().open) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  // The screen's clipboard takes text only as it is: a delayed CF_TEXT is
  // rendered for it now.
  if (C().changed && C().bridgeSet && C().store.delayed.count(CF_TEXT)) RenderDelayed(CF_TEXT);
  C().open = false;
  if (!C().changed) return TRUE;
  C().changed = false;
  bool ok = WriteStore(C().store);
  if (C().bridgeSet) {
    auto it = C().store.data.find(CF_TEXT);
    C().bridgeSet(it == C().store.data.end() ? std::string() : TextPart(it->second));
  }
  if (!ok) {
    SetLastError(ERROR_WRITE_FAULT);
    return FALSE;
  }
  return TRUE;
}

BOOL EmptyClipboard() {
  if (!C().open) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  // The old owner lets go of what it kept for rendering.
  if (DWORD old = C().store.owner) SendToOwner(old, WM_DESTROYCLIPBOARD, 0);
  C().store = Store();
  C().store.owner = C().openedBy;
  if (C().openedBy) C().ownerHere = C().openedBy;
  C().changed = true;
  FreeHandedOut();
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  if (format == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!C().open) {
    // The owner answering WM_RENDERFORMAT: an announced format goes
    // straight into the store.
    Store store = ReadStore();
    Block* b = FindBlock(data);
    if (!LocalId(store.owner) || !store.delayed.count(format) || !b || format == CF_BITMAP) {
      SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
      return nullptr;
    }
    Put(&store, format, std::string(b->bytes.begin(), b->bytes.end()));
    GlobalFree(data);
    if (!WriteStore(store)) {
      SetLastError(ERROR_WRITE_FAULT);
      return nullptr;
    }
    return data;
  }
  if (!data) {
    // Announced without data: the owner renders it when it is asked for.
    if (!C().store.owner) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    C().store.data.erase(format);
    C().store.delayed.insert(format);
    C().changed = true;
    SetLastError(ERROR_SUCCESS);
    return nullptr;
  }
  if (format == CF_BITMAP) {
    std::string bytes;
    if (!C().bitmaps || !C().bitmaps->toBytes(data, &bytes)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    Put(&C().store, format, bytes);
    C().changed = true;
    // The clipboard owns the bitmap now; its pixels are copied, so it goes.
    C().bitmaps->destroy(data);
    return data;
  }
  Block* b = FindBlock(data);
  if (!b) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Put(&C().store, format, std::string(b->bytes.begin(), b->bytes.end()));
  C().changed = true;
  // The clipboard owns the block now; its bytes are copied, so it goes.
  GlobalFree(data);
  return data;
}

HANDLE GetClipboardData(UINT format) {
  if (!C().open) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  if (C().store.delayed.count(format)) RenderDelayed(format);
  auto it = C().store.data.find(format);
  if (it == C().store.data.end()) return nullptr;
  if (format == CF_BITMAP) {
    FreeHandedOutBitmap();
    if (!C().bitmaps) return nullptr;
    C().handedOutBitmap = C().bitmaps->fromBytes(it->second);
    return C().handedOutBitmap;
  }
  auto old = C().handedOut.find(format);
  if (old != C().handedOut.end()) {
    GlobalFree(old->second);
    C().handedOut.erase(old);
  }
  HGLOBAL h = NewBlock(it->second.data(), it->second.size());
  if (h) C().handedOut[format] = h;
  return h;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  Store store = Current();
  return store.data.count(format) || store.delayed.count(format) ? TRUE : FALSE;
}

HWND GetClipboardOwner() {
  DWORD owner = Current().owner;
  return ProcessOf(owner) ? HwndFromId(owner) : nullptr;
}

namespace kstv::window {

void ClipboardOwnerLeaving(DWORD id) {
  if (C().ownerHere != id) return;
  C().ownerHere = 0;
  if (ReadStore().owner != id) return;
  Window* w = LocalId(id);
  if (w && !ReadStore().delayed.empty()) CallProc(w, WM_RENDERALLFORMATS, 0, 0);
  // What was not rendered goes with its owner.
  Store store = ReadStore();
  if (store.owner != id) return;
  store.owner = 0;
  store.delayed.clear();
  WriteStore(store);
}

}  // namespace kstv::window
