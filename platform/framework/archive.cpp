// CArchive's fixed-width little-endian fields and length-prefixed strings.
#include "platform/framework/archive.h"

#include <cassert>
#include <cstring>
#include <string>

#include "platform/framework/file.h"
#include "platform/framework/object.h"

// Turns numbers, strings and whole objects into bytes of a CFile and back, in the one direction
// fixed at construction. Numbers go through StoreUnsigned and LoadUnsigned, strings add a length
// prefix, and object records add a class name and schema before the object's own Serialize
// continues on the same archive. Nothing marks field types or boundaries, so loading must ask for
// the same fields in the same order as storing wrote them. The file must not be null and must
// outlive the archive, which does not own it.
CArchive::CArchive(CFile* file, unsigned mode) : file_(file), mode_(mode == load ? load : store) {
  assert(file);
}

// Throws on a storing archive. A short count is no error here; ReadExact is the variant that
// insists on all bytes.
unsigned CArchive::Read(void* buf, unsigned count) {
  if (!IsLoading()) AfxThrowArchiveException(CArchiveException::writeOnly, file_->GetFilePath());
  return file_->Read(buf, count);
}

void CArchive::Write(const void* buf, unsigned count) {
  if (IsLoading()) AfxThrowArchiveException(CArchiveException::readOnly, file_->GetFilePath());
  file_->Write(buf, count);
}

void CArchive::ReadExact(void* buf, unsigned count) {
  if (Read(buf, count) != count) AfxThrowArchiveException(CArchiveException::endOfFile, file_->GetFilePath());
}

// Writes the lowest byte first: 0x1234 in 2 bytes becomes 34 12. bytes may be at most 8, the size
// of the buffer.
void CArchive::StoreUnsigned(std::uint64_t v, int bytes) {
  unsigned char b[8];
  for (int i = 0; i < bytes; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
  Write(b, static_cast<unsigned>(bytes));
}

std::uint64_t CArchive::LoadUnsigned(int bytes) {
  unsigned char b[8];
  ReadExact(b, static_cast<unsigned>(bytes));
  std::uint64_t v = 0;
  // Each byte is widened before the shift, since an int could not hold shifts of 32 and more.
  for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(b[i]) << (8 * i);
  return v;
}

// Reads byte by byte, so the file position ends right after the newline and other fields can
// follow. An empty line answers true with an empty string; a last line without a newline is still
// delivered. One carriage return before the end is dropped.
bool CArchive::ReadString(CString& line) {
  std::string s;
  char c;
  bool any = false;
  while (Read(&c, 1) == 1) {
    any = true;
    if (c == '\n') break;
    s.push_back(c);
  }
  if (!s.empty() && s.back() == '\r') s.pop_back();
  line = CString(s.c_str(), static_cast<int>(s.size()));
  return any;
}

// Adds neither a newline nor a terminating zero; a caller who wants ReadString to find the line's
// end must include the newline.
void CArchive::WriteString(const char* text) { Write(text, static_cast<unsigned>(std::strlen(text))); }

CArchive& CArchive::operator<<(BYTE v) { StoreUnsigned(v, 1); return *this; }
CArchive& CArchive::operator<<(WORD v) { StoreUnsigned(v, 2); return *this; }
CArchive& CArchive::operator<<(LONG v) { StoreUnsigned(static_cast<std::uint32_t>(v), 4); return *this; }
CArchive& CArchive::operator<<(DWORD v) { StoreUnsigned(v, 4); return *this; }
CArchive& CArchive::operator<<(double v) {
  std::uint64_t bits;
  // Copies the bit pattern, so the value comes back exactly, with no rounding through text.
  std::memcpy(&bits, &v, 8);
  StoreUnsigned(bits, 8);
  return *this;
}

// The prefix grows with the length: 254 is FE, 300 is FF 2C 01, and 65534 is FF FF FF FE FF 00 00.
// FF and FFFF are kept as marks, so lengths from 255 and from 65534 move to the next wider form.
CArchive& CArchive::operator<<(const CString& s) {
  auto n = static_cast<std::uint32_t>(s.GetLength());
  if (n < 0xFF) {
    StoreUnsigned(n, 1);
  } else if (n < 0xFFFE) {
    StoreUnsigned(0xFF, 1);
    StoreUnsigned(n, 2);
  } else {
    StoreUnsigned(0xFF, 1);
    StoreUnsigned(0xFFFF, 2);
    StoreUnsigned(n, 4);
  }
  Write(s.c_str(), n);
  return *this;
}

CArchive& CArchive::operator>>(BYTE& v) { v = static_cast<BYTE>(LoadUnsigned(1)); return *this; }
CArchive& CArchive::operator>>(WORD& v) { v = static_cast<WORD>(LoadUnsigned(2)); return *this; }
CArchive& CArchive::operator>>(LONG& v) {
  // Going through the 32-bit signed type restores the sign whatever the width of LONG: FE FF FF FF
  // reads as -2.
  v = static_cast<LONG>(static_cast<std::int32_t>(static_cast<std::uint32_t>(LoadUnsigned(4))));
  return *this;
}
CArchive& CArchive::operator>>(DWORD& v) { v = static_cast<DWORD>(LoadUnsigned(4)); return *this; }
CArchive& CArchive::operator>>(double& v) {
  std::uint64_t bits = LoadUnsigned(8);
  std::memcpy(&v, &bits, 8);
  return *this;
}

CArchive& CArchive::operator>>(CString& s) {
  std::uint64_t n = LoadUnsigned(1);
  // Each mark read is replaced by the wider length that follows it; a one-byte length can never
  // equal 0xFFFF, so the second test only fires after the first.
  if (n == 0xFF) n = LoadUnsigned(2);
  if (n == 0xFFFF) n = LoadUnsigned(4);
  // The bytes come in pieces, so a length that lies about the file is
  // caught at its end rather than allocated up front.
  std::string bytes;
  char chunk[4096];
  while (n > 0) {
    // A string of 9000 bytes is read as 4096, 4096 and 808.
    unsigned take = static_cast<unsigned>(n < sizeof chunk ? n : sizeof chunk);
    ReadExact(chunk, take);
    bytes.append(chunk, take);
    n -= take;
  }
  if (bytes.find('\0') != std::string::npos)
    AfxThrowArchiveException(CArchiveException::badSchema, file_->GetFilePath());
  // s is assigned only here, so it keeps its old value when any earlier step throws.
  s = CString(bytes.c_str(), static_cast<int>(bytes.size()));
  return *this;
}

namespace {
// Opens every object record. Each record names its class in full, so an object written twice is
// read back as two separate objects.
constexpr WORD kNewClassTag = 0xFFFF;
}

// The record holds no length for the object's data, so the class's Serialize must read back
// exactly what it wrote, or the fields after it are misread.
void CArchive::WriteObject(const CObject* object) {
  assert(object && object->IsSerializable());
  const CRuntimeClass* cls = object->GetRuntimeClass();
  const std::size_t nameLength = std::strlen(cls->m_lpszClassName);
  *this << kNewClassTag << static_cast<WORD>(cls->m_wSchema) << static_cast<WORD>(nameLength);
  Write(cls->m_lpszClassName, static_cast<unsigned>(nameLength));
  // Serialize serves both directions and is therefore not const, though storing is handed a const
  // object.
  const_cast<CObject*>(object)->Serialize(*this);
}

CObject* CArchive::ReadObject(const CRuntimeClass* expected) {
  WORD tag = 0, schema = 0, nameLength = 0;
  *this >> tag;
  if (tag != kNewClassTag) AfxThrowArchiveException(CArchiveException::badClass, file_->GetFilePath());
  *this >> schema >> nameLength;
  std::string name(nameLength, '\0');
  ReadExact(name.data(), nameLength);
  // FromName takes a zero-terminated name, so a name with a zero inside would be looked up by its
  // first part only; it is treated as unknown instead.
  CRuntimeClass* cls = name.find('\0') == std::string::npos ? CRuntimeClass::FromName(name.c_str()) : nullptr;
  if (!cls || !cls->m_pfnCreateObject || cls->m_wSchema == 0xFFFF || (expected && !cls->IsDerivedFrom(expected)))
    AfxThrowArchiveException(CArchiveException::badClass, file_->GetFilePath());
  // Checked before the object is made, so Serialize only ever sees data of its class's current
  // schema.
  if (schema != cls->m_wSchema) AfxThrowArchiveException(CArchiveException::badSchema, file_->GetFilePath());
  CObject* object = cls->CreateObject();
  if (!object) AfxThrowArchiveException(CArchiveException::badClass, file_->GetFilePath());
  // Until the return the object belongs to this function, so an exception from Serialize frees it
  // and goes on to the caller.
  try {
    object->Serialize(*this);
  } catch (...) {
    delete object;
    throw;
  }
  return object;
}
