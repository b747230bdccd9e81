// Enhanced metafiles in memory: the checked bytes behind a handle, their
// header and palette, copies and deletion (see metafile.h). Drawing them is
// metafile_player.cpp, translating Windows metafiles metafile_wmf.cpp.
#include <cstdio>
#include <memory>

#include "platform/gdi/metafile_records.h"
#include "platform/kernel/files.h"

namespace kstv::gdi::metafile {

bool CheckEnhMetaFile(const std::vector<std::uint8_t>& data) {
  Bytes b(data.data(), data.size());
  if (b.U32(0) != EMR_HEADER || b.Bad()) return false;
  const std::uint32_t headerSize = b.U32(4);
  if (headerSize < kEmfHeaderMinimum || headerSize % 4 || !b.Has(0, headerSize)) return false;
  if (b.U32(40) != ENHMETA_SIGNATURE) return false;
  // The header's own count of bytes may not claim more than there is; the
  // records are walked within it.
  std::size_t total = b.U32(48);
  if (total < headerSize || total > data.size()) return false;
  std::size_t at = headerSize;
  while (at < total) {
    if (!b.Has(at, 8)) return false;
    const std::uint32_t type = b.U32(at);
    const std::uint32_t size = b.U32(at + 4);
    if (size < 8 || size % 4 || !b.Has(at, size) || at + size > total) return false;
    at += size;
    if (type == EMR_EOF) return true;
  }
  return false;
}

HENHMETAFILE MakeEnhMetaFile(std::vector<std::uint8_t> bytes) {
  if (!CheckEnhMetaFile(bytes)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  auto object = std::make_unique<EnhMetaFileObject>();
  object->bytes = std::move(bytes);
  return AddObject(std::move(object));
}

EnhMetaFileObject* FindEnhMetaFile(HENHMETAFILE emf) { return FindAs<EnhMetaFileObject>(emf, OBJ_ENHMETAFILE); }

namespace {

// The end-of-file record's offset, or 0 (the walk was checked when the
// metafile was made).
std::size_t EofRecord(const std::vector<std::uint8_t>& data) {
  Bytes b(data.data(), data.size());
  std::size_t at = b.U32(4);
  while (b.Has(at, 8)) {
    if (b.U32(at) == EMR_EOF) return at;
    at += b.U32(at + 4);
  }
  return 0;
}

}  // namespace
}  // namespace kstv::gdi::metafile

using namespace kstv::gdi::metafile;

HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* data) {
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return MakeEnhMetaFile(std::vector<std::uint8_t>(data, data + size));
}

UINT GetEnhMetaFileHeader(HENHMETAFILE emf, UINT size, ENHMETAHEADER* header) {
  EnhMetaFileObject* object = FindEnhMetaFile(emf);
  if (!object) return 0;
  if (!header) return sizeof(ENHMETAHEADER);
  Bytes b(object->bytes.data(), object->bytes.size());
  const std::uint32_t recordSize = b.U32(4);
  // Fields past the end of a short header record read as 0.
  auto field = [&](std::size_t offset) { return offset + 4 <= recordSize ? b.U32(offset) : 0u; };
  auto signedField = [&](std::size_t offset) { return static_cast<LONG>(static_cast<std::int32_t>(field(offset))); };
  ENHMETAHEADER h{};
  h.iType = field(0);
  h.nSize = recordSize;
  h.rclBounds = RECT{signedField(8), signedField(12), signedField(16), signedField(20)};
  h.rclFrame = RECT{signedField(24), signedField(28), signedField(32), signedField(36)};
  h.dSignature = field(40);
  h.nVersion = field(44);
  h.nBytes = field(48);
  h.nRecords = field(52);
  h.nHandles = static_cast<WORD>(field(56) & 0xFFFF);
  h.sReserved = static_cast<WORD>(field(56) >> 16);
  h.nDescription = field(60);
  h.offDescription = field(64);
  h.nPalEntries = field(68);
  h.szlDevice = SIZE{signedField(72), signedField(76)};
  h.szlMillimeters = SIZE{signedField(80), signedField(84)};
  h.cbPixelFormat = field(88);
  h.offPixelFormat = field(92);
  h.bOpenGL = field(96);
  h.szlMicrometers = SIZE{signedField(100), signedField(104)};
  const UINT n = size < sizeof(h) ? size : static_cast<UINT>(sizeof(h));
  std::memcpy(header, &h, n);
  return n;
}

UINT GetEnhMetaFilePaletteEntries(HENHMETAFILE emf, UINT count, PALETTEENTRY* entries) {
  EnhMetaFileObject* object = FindEnhMetaFile(emf);
  if (!object) return GDI_ERROR;
  // The palette is kept in the end-of-file record: its entry count, the
  // offset of the entries within the record, the entries (red, green,
  // blue, flags).
  const std::size_t eof = EofRecord(object->bytes);
  if (!eof) return 0;
  Bytes b(object->bytes.data(), object->bytes.size());
  const std::uint32_t recordSize = b.U32(eof + 4);
  Bytes record(object->bytes.data() + eof, recordSize);
  const std::uint32_t available = record.U32(8);
  const std::uint32_t offset = record.U32(12);
  if (record.Bad() || available == 0 || !record.Has(offset, std::size_t{available} * 4)) return 0;
  if (!entries) return available;
  const UINT n = count < available ? count : available;
  for (UINT i = 0; i < n; ++i) {
    const std::uint8_t* e = record.At(offset + i * 4);
    entries[i] = PALETTEENTRY{e[0], e[1], e[2], e[3]};
  }
  return n;
}

UINT GetEnhMetaFileBits(HENHMETAFILE emf, UINT size, BYTE* data) {
  EnhMetaFileObject* object = FindEnhMetaFile(emf);
  if (!object) return 0;
  const UINT total = static_cast<UINT>(object->bytes.size());
  if (!data) return total;
  const UINT n = size < total ? size : total;
  std::memcpy(data, object->bytes.data(), n);
  return n;
}

HENHMETAFILE CopyEnhMetaFile(HENHMETAFILE emf, const char* fileName) {
  EnhMetaFileObject* object = FindEnhMetaFile(emf);
  if (!object) return nullptr;
  if (fileName) {
    FILE* f = kfopen(fileName, "wb");
    if (!f) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    const bool written = std::fwrite(object->bytes.data(), 1, object->bytes.size(), f) == object->bytes.size();
    if (std::fclose(f) != 0 || !written) {
      kremove(fileName);
      SetLastError(ERROR_WRITE_FAULT);
      return nullptr;
    }
  }
  return MakeEnhMetaFile(object->bytes);
}

BOOL DeleteEnhMetaFile(HENHMETAFILE emf) {
  if (!FindEnhMetaFile(emf)) return FALSE;
  kstv::gdi::RemoveObject(emf);
  return TRUE;
}
