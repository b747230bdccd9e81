// The file classes: CFile (binary, over the kernel's file functions, so
// Windows-form names work), CStdioFile (text lines) and CMemFile (bytes in
// memory). Failures throw CFileException (pointer; the catcher calls
// Delete) with the cause and the file name, except where an Open that takes
// an exception record answers FALSE instead.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/framework/cstring.h"
#include "platform/framework/exceptions.h"

class CFile : public CObject {
  DECLARE_DYNAMIC(CFile)
 public:
  enum OpenFlags : unsigned {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
  };
  enum SeekPosition { begin = 0, current = 1, end = 2 };

  CFile() = default;
  // Opens at once; throws CFileException on failure.
  CFile(const char* fileName, unsigned openFlags);
  ~CFile() override;

  // FALSE on failure, with the cause in *error when given.
  virtual bool Open(const char* fileName, unsigned openFlags, CFileException* error = nullptr);
  virtual unsigned Read(void* buf, unsigned count);
  virtual void Write(const void* buf, unsigned count);
  virtual std::int64_t Seek(std::int64_t offset, unsigned from);
  virtual std::int64_t GetLength() const;
  virtual std::int64_t GetPosition() const;
  virtual void Flush();
  // Closes; a failure to write what was buffered throws.
  virtual void Close();
  // Closes without throwing.
  virtual void Abort();
  void SeekToBegin() { Seek(0, begin); }
  std::int64_t SeekToEnd() { return Seek(0, end); }
  bool IsOpen() const { return file_ != nullptr; }

  const CString& GetFilePath() const { return path_; }
  CString GetFileName() const;   // the last part of the path
  CString GetFileTitle() const;  // the name without its extension

  static void Remove(const char* fileName);
  static void Rename(const char* oldName, const char* newName);

 protected:
  [[noreturn]] void ThrowErrno(int err) const;
  std::FILE* file_ = nullptr;
  CString path_;
};

class CStdioFile : public CFile {
  DECLARE_DYNAMIC(CStdioFile)
 public:
  CStdioFile() = default;
  CStdioFile(const char* fileName, unsigned openFlags) : CFile(fileName, openFlags) {}
  // One line without its end (LF or CRLF); FALSE at the end of the file.
  bool ReadString(CString& line);
  void WriteString(const char* text);
};

class CMemFile : public CFile {
  DECLARE_DYNAMIC(CMemFile)
 public:
  CMemFile() = default;
  bool Open(const char*, unsigned, CFileException* = nullptr) override { return true; }
  unsigned Read(void* buf, unsigned count) override;
  void Write(const void* buf, unsigned count) override;
  std::int64_t Seek(std::int64_t offset, unsigned from) override;
  std::int64_t GetLength() const override { return static_cast<std::int64_t>(bytes_.size()); }
  std::int64_t GetPosition() const override { return static_cast<std::int64_t>(pos_); }
  void Flush() override {}
  void Close() override {}
  void Abort() override {}
  const std::vector<unsigned char>& Bytes() const { return bytes_; }
  void SetBytes(std::vector<unsigned char> bytes) { bytes_ = std::move(bytes); pos_ = 0; }

 private:
  std::vector<unsigned char> bytes_;
  size_t pos_ = 0;
};
