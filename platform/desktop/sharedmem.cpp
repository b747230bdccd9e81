// Named shared memory ("file mappings" backed by no file).
//
// A named block is a file of the desktop directory mapped shared into each
// process that holds it. Holding means keeping the file open with a shared
// flock (OpenNamedFile), so the object lives exactly while some handle or
// view holds it and the next creator after that finds it fresh. An unnamed
// block is an anonymous memory file private to this process.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "platform/desktop/desktop.h"
#include "platform/desktop/dinternal.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/kobject.h"

namespace {

constexpr DWORD ERROR_INVALID_ADDRESS = 487;
constexpr DWORD ERROR_MAPPED_ALIGNMENT = 1132;
// Views start on multiples of the allocation granularity, as on the
// original platform (also a multiple of every host page size).
constexpr std::uint64_t kGranularity = 65536;
// Every byte of a block is reserved when it is made; this bounds what one
// call may reserve.
constexpr std::uint64_t kMaxBytes = std::uint64_t{1} << 30;

// The open block; handles and views share it, and the block is released
// (the file closed, its hold dropped) when the last of them goes.
struct Block {
  int fd = -1;
  std::uint64_t size = 0;
  bool writable = false;
  ~Block() {
    if (fd >= 0) close(fd);
  }
};

class MappingObject : public kstv::kernel::KernelObject {
 public:
  explicit MappingObject(std::shared_ptr<Block> block) : block_(std::move(block)) {}
  const std::shared_ptr<Block>& block() const { return block_; }

 private:
  std::shared_ptr<Block> block_;
};

struct View {
  std::shared_ptr<Block> block;
  std::size_t length = 0;
};

struct Views {
  std::mutex lock;
  std::map<std::uintptr_t, View> byAddress;
};

Views& AllViews() {
  static Views views;
  return views;
}

bool ProtectFlags(DWORD protect, bool* writable) {
  switch (protect & 0xFF) {
    case PAGE_READONLY:
      *writable = false;
      return true;
    case PAGE_READWRITE:
      *writable = true;
      return true;
    default:
      return false;
  }
}

HANDLE NewHandle(std::shared_ptr<Block> block) {
  return kstv::kernel::AddHandle(std::make_unique<MappingObject>(std::move(block)));
}

std::shared_ptr<Block> OpenUnnamed(std::uint64_t size, bool writable) {
  int fd = memfd_create("kstv-mapping", MFD_CLOEXEC);
  if (fd < 0) {
    SetLastError(ErrnoToLastError(errno));
    return nullptr;
  }
  auto block = std::make_shared<Block>();
  block->fd = fd;
  block->size = size;
  block->writable = writable;
  int err = posix_fallocate(fd, 0, static_cast<off_t>(size));
  if (err) {
    SetLastError(ErrnoToLastError(err));
    return nullptr;
  }
  return block;
}

}  // namespace

HANDLE CreateFileMapping(HANDLE file, void* /*securityAttributes*/, DWORD protect, DWORD sizeHigh,
                         DWORD sizeLow, const char* name) {
  bool writable = false;
  std::uint64_t size = (std::uint64_t{sizeHigh} << 32) | sizeLow;
  // Only blocks backed by no file are made here.
  if (file != INVALID_HANDLE_VALUE || !ProtectFlags(protect, &writable) || size == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (size > kMaxBytes) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::string leaf = kstv::desktop::ObjectLeaf('n', name ? name : "");
  if (leaf.empty()) {
    std::shared_ptr<Block> block = OpenUnnamed(size, writable);
    if (!block) return nullptr;
    HANDLE h = NewHandle(std::move(block));
    SetLastError(ERROR_SUCCESS);
    return h;
  }
  bool existed = false;
  int fd = kstv::desktop::OpenNamedFile(leaf, true, size, &existed, nullptr);
  if (fd < 0) return nullptr;
  auto block = std::make_shared<Block>();
  block->fd = fd;
  block->writable = writable;
  struct stat st{};
  if (fstat(fd, &st) != 0) {
    SetLastError(ErrnoToLastError(errno));
    return nullptr;
  }
  // An existing block keeps the size its creator gave it.
  block->size = static_cast<std::uint64_t>(st.st_size);
  HANDLE h = NewHandle(std::move(block));
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

HANDLE OpenFileMapping(DWORD access, BOOL /*inheritHandle*/, const char* name) {
  std::string leaf = kstv::desktop::ObjectLeaf('n', name ? name : "");
  if (leaf.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  bool existed = false;
  int fd = kstv::desktop::OpenNamedFile(leaf, false, 0, &existed, nullptr);
  if (fd < 0) return nullptr;
  auto block = std::make_shared<Block>();
  block->fd = fd;
  block->writable = (access & FILE_MAP_WRITE) != 0;
  struct stat st{};
  if (fstat(fd, &st) != 0) {
    SetLastError(ErrnoToLastError(errno));
    return nullptr;
  }
  block->size = static_cast<std::uint64_t>(st.st_size);
  HANDLE h = NewHandle(std::move(block));
  SetLastError(ERROR_SUCCESS);
  return h;
}

void* MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, std::size_t bytes) {
  auto* object = dynamic_cast<MappingObject*>(kstv::kernel::HandleObject(mapping));
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const std::shared_ptr<Block>& block = object->block();
  bool write = (access & FILE_MAP_WRITE) != 0;
  if (write && !block->writable) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  std::uint64_t offset = (std::uint64_t{offsetHigh} << 32) | offsetLow;
  if (offset % kGranularity != 0) {
    SetLastError(ERROR_MAPPED_ALIGNMENT);
    return nullptr;
  }
  if (offset >= block->size || bytes > block->size - offset) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::size_t length = bytes ? bytes : static_cast<std::size_t>(block->size - offset);
  int prot = PROT_READ | (write ? PROT_WRITE : 0);
  void* view = mmap(nullptr, length, prot, MAP_SHARED, block->fd, static_cast<off_t>(offset));
  if (view == MAP_FAILED) {
    SetLastError(ErrnoToLastError(errno));
    return nullptr;
  }
  Views& views = AllViews();
  std::lock_guard<std::mutex> guard(views.lock);
  views.byAddress[reinterpret_cast<std::uintptr_t>(view)] = View{block, length};
  return view;
}

BOOL UnmapViewOfFile(const void* view) {
  View doomed;
  {
    Views& views = AllViews();
    std::lock_guard<std::mutex> guard(views.lock);
    auto it = views.byAddress.find(reinterpret_cast<std::uintptr_t>(view));
    if (it == views.byAddress.end()) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    doomed = std::move(it->second);
    views.byAddress.erase(it);
  }
  munmap(const_cast<void*>(view), doomed.length);
  return TRUE;  // the block goes with doomed when nothing else holds it
}
