// The message slot pool: one block of shared memory, "kstv@mem.tmp", that
// every suite process maps. Its first 64 bytes are the free flags (one per
// slot, 1 = free, 0 = taken); 64 slots of 1024 bytes follow. A window message
// names a slot by its byte offset in the block, never by an address, because
// each process maps the block at its own address.
//
// The block is a cross-process format: the slot fields are little-endian
// 32-bit values at fixed offsets and are only ever read and written through
// IpcSlot's accessors.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/kernel/wintypes.h"

constexpr int kIpcSlotCount = 64;
constexpr int kIpcSlotSize = 1024;
constexpr int kIpcTextSize = 1000;  // text field, terminator included
constexpr int kIpcFlagsSize = 64;
constexpr int kIpcBlockSize = kIpcFlagsSize + kIpcSlotCount * kIpcSlotSize;  // 65600
static_assert(kIpcBlockSize == 65600);

// Field offsets inside a slot.
constexpr int kIpcOffTarget = 0;
constexpr int kIpcOffSender = 4;
constexpr int kIpcOffReplySize = 8;
constexpr int kIpcOffLongTextLength = 12;
constexpr int kIpcOffLink = 16;
constexpr int kIpcOffText = 20;
constexpr int kIpcHeaderSize = kIpcOffText;  // the fields before the text

inline constexpr char kIpcBlockName[] = "kstv@mem.tmp";
inline constexpr char kIpcMutexName[] = "KstvMemMapMutexName";

// A view of one slot's bytes: a pool slot, or a process-private copy laid out
// the same way (header followed by a text that may then be longer than 1000
// bytes). It does not own the bytes. A default-made IpcSlot is null.
class IpcSlot {
 public:
  IpcSlot() = default;
  explicit IpcSlot(unsigned char* bytes) : p_(bytes) {}

  explicit operator bool() const { return p_ != nullptr; }
  bool operator==(const IpcSlot& o) const { return p_ == o.p_; }
  unsigned char* bytes() const { return p_; }

  // Window handle of the receiver; 0 = the hub itself.
  DWORD GetTarget() const { return Get(kIpcOffTarget); }
  void SetTarget(DWORD v) const { Put(kIpcOffTarget, v); }
  // Program id of the sender; 0 when the hub sends.
  DWORD GetSender() const { return Get(kIpcOffSender); }
  void SetSender(DWORD v) const { Put(kIpcOffSender, v); }
  // Capacity of the sender's reply buffer, then the reply's length; -1 = no
  // reply wanted (the receiver frees the slot).
  std::int32_t GetReplySize() const { return static_cast<std::int32_t>(Get(kIpcOffReplySize)); }
  void SetReplySize(std::int32_t v) const { Put(kIpcOffReplySize, static_cast<DWORD>(v)); }
  // 0 for an inline text; else the long text's length with terminator, the
  // text field then naming the temporary file that holds it.
  std::int32_t GetLongTextLength() const {
    return static_cast<std::int32_t>(Get(kIpcOffLongTextLength));
  }
  void SetLongTextLength(std::int32_t v) const { Put(kIpcOffLongTextLength, static_cast<DWORD>(v)); }
  // Always 0 in the shared block. It is a 32-bit field there: a process-local
  // address never goes into it (a private copy keeps its pool slot apart).
  DWORD GetLink() const { return Get(kIpcOffLink); }
  void SetLink(DWORD v) const { Put(kIpcOffLink, v); }

  // The text field (kIpcTextSize bytes in a pool slot).
  char* Text() const { return reinterpret_cast<char*>(p_ + kIpcOffText); }
  // Copies text (null = empty) into the text field, cut to 999 bytes and
  // terminated.
  void SetText(const char* text) const;

  // Little-endian 32-bit access to any field offset.
  DWORD Get(int offset) const {
    const unsigned char* b = p_ + offset;
    return static_cast<DWORD>(b[0]) | static_cast<DWORD>(b[1]) << 8 |
           static_cast<DWORD>(b[2]) << 16 | static_cast<DWORD>(b[3]) << 24;
  }
  void Put(int offset, DWORD v) const {
    unsigned char* b = p_ + offset;
    b[0] = static_cast<unsigned char>(v);
    b[1] = static_cast<unsigned char>(v >> 8);
    b[2] = static_cast<unsigned char>(v >> 16);
    b[3] = static_cast<unsigned char>(v >> 24);
  }

 private:
  unsigned char* p_ = nullptr;
};

// Maps the block (creating it and the guarding mutex when needed); 1 when
// mapped, 0 on failure. The first process to create the block marks every
// slot free. Mapping again while mapped answers 1 and changes nothing.
int IpcMapPool();
// A slot now marked taken, or a null IpcSlot when none became free within
// 100 attempts, the mutex could not be had, or the pool is not mapped.
IpcSlot IpcAllocSlot();
// Marks the slot free again; a slot outside the block is ignored.
void IpcFreeSlot(IpcSlot slot);
// Unmaps the view and closes the mapping and mutex handles.
void IpcUnmapPool();
// The slot at a byte offset in the block (what travels as lParam). Null when
// the pool is not mapped or the offset does not start a slot.
IpcSlot IpcSlotAt(std::int64_t offset);
// The slot's byte offset in the block (64 + 1024 * index); 0 for a slot not
// in the block.
LONG IpcSlotOffset(IpcSlot slot);
