// CArchive: a document's bytes in one direction over a CFile. Numbers are
// written little-endian with fixed widths (BYTE 1, WORD 2, LONG/DWORD 4,
// double 8 as IEEE bits); a CString as its length (a BYTE below 255, or 0xFF
// and a WORD below 0xFFFE, or 0xFF 0xFFFF and a DWORD) and its bytes. Reading past the end
// throws CArchiveException endOfFile.
#pragma once

#include <cstdint>

#include "platform/framework/cstring.h"
#include "platform/framework/exceptions.h"
#include "platform/kernel/wintypes.h"

class CFile;
class CDocument;
class CObject;
struct CRuntimeClass;

class CArchive {
 public:
  enum Mode { store = 0, load = 1 };
  CArchive(CFile* file, unsigned mode);
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  bool IsLoading() const { return mode_ == load; }
  bool IsStoring() const { return mode_ == store; }
  CFile* GetFile() const { return file_; }
  // Nothing is buffered here: Close only ends the archive's use.
  void Close() {}

  // Reads up to count bytes; answers how many came.
  unsigned Read(void* buf, unsigned count);
  void Write(const void* buf, unsigned count);
  // A text line without its end; FALSE at the end of the file.
  bool ReadString(CString& line);
  void WriteString(const char* text);

  CArchive& operator<<(BYTE v);
  CArchive& operator<<(WORD v);
  CArchive& operator<<(LONG v);
  CArchive& operator<<(DWORD v);
  CArchive& operator<<(double v);
  CArchive& operator<<(const CString& s);
  CArchive& operator>>(BYTE& v);
  CArchive& operator>>(WORD& v);
  CArchive& operator>>(LONG& v);
  CArchive& operator>>(DWORD& v);
  CArchive& operator>>(double& v);
  CArchive& operator>>(CString& s);

  // Writes the object as one object record (its class must be serializable).
  void WriteObject(const CObject* object);
  // Reads one object record of the class expected or one derived from it:
  // the object is made by its class name and filled by its Serialize; the
  // caller owns it. Another tag, a class that is unknown, not creatable, not
  // serializable or not derived from expected throws badClass; another schema than the
  // class's throws badSchema; a record cut short throws endOfFile (the
  // half-read object is freed).
  CObject* ReadObject(const CRuntimeClass* expected);

  // The document being read or written, for Serialize functions that need it.
  CDocument* m_pDocument = nullptr;

 private:
  void ReadExact(void* buf, unsigned count);
  void StoreUnsigned(std::uint64_t v, int bytes);
  std::uint64_t LoadUnsigned(int bytes);
  CFile* file_;
  Mode mode_;
};
