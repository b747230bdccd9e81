// The clipboard, and the global memory blocks its data travels in.
//
// The clipboard belongs to the desktop: its contents live in one file of
// the desktop directory (format, size, bytes per entry), replaced whole by
// a rename so a reader never sees half of it. A process opens it, changes
// it in memory, and writes it when it closes. With the screen backend the
// text is also handed to and taken from the screen's clipboard (the bridge
// in backend.h).
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/desktop/desktop.h"
#include "platform/kernel/handles.h"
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

struct Clip {
  bool open = false;
  DWORD owner = 0;
  bool changed = false;
  std::map<UINT, std::string> data;      // what this process sees while it has it open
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

// A damaged or missing store reads as an empty clipboard.
std::map<UINT, std::string> ReadStore() {
  std::map<UINT, std::string> out;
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
    out[format] = all.substr(at, size);
    at += size;
  }
  return out;
}

bool WriteStore(const std::map<UINT, std::string>& data) {
  std::string all;
  for (const auto& [format, bytes] : data) {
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

std::map<UINT, std::string> Current() {
  if (C().open) return C().data;
  std::map<UINT, std::string> data = ReadStore();
  if (C().bridgeGet) {
    // Text another program of the screen put there wins over ours.
    std::string text;
    if (C().bridgeGet(&text) && TextPart(data[CF_TEXT]) != text) data[CF_TEXT] = text + '\0';
    if (data[CF_TEXT].empty()) data.erase(CF_TEXT);
  }
  return data;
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
  C().data = Current();
  C().open = true;
  C().owner = IdFromHwnd(owner);
  C().changed = false;
  return TRUE;
}

BOOL CloseClipboard() {
  if (!C().open) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  C().open = false;
  if (!C().changed) return TRUE;
  C().changed = false;
  bool ok = WriteStore(C().data);
  if (C().bridgeSet) {
    auto it = C().data.find(CF_TEXT);
    C().bridgeSet(it == C().data.end() ? std::string() : TextPart(it->second));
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
  C().data.clear();
  C().changed = true;
  FreeHandedOut();
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  if (!C().open) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  if (format == CF_BITMAP) {
    std::string bytes;
    if (!C().bitmaps || !C().bitmaps->toBytes(data, &bytes)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    C().data[format] = bytes;
    C().changed = true;
    // The clipboard owns the bitmap now; its pixels are copied, so it goes.
    C().bitmaps->destroy(data);
    return data;
  }
  Block* b = FindBlock(data);
  if (!b || format == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::string bytes(b->bytes.begin(), b->bytes.end());
  // Text always ends at its zero, with one added when the block had none.
  if (format == CF_TEXT) bytes = TextPart(bytes) + '\0';
  C().data[format] = bytes;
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
  auto it = C().data.find(format);
  if (it == C().data.end()) return nullptr;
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
  std::map<UINT, std::string> data = Current();
  return data.count(format) ? TRUE : FALSE;
}
