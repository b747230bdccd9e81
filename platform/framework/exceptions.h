// The framework's exceptions: thrown as pointers to heap objects (throw new
// ...) and ended by the catcher with Delete(). A file exception carries its
// cause, the system error number and the file name, and words them as the
// message the user sees.
#pragma once

#include "platform/framework/cstring.h"
#include "platform/framework/object.h"

class CException : public CObject {
  DECLARE_DYNAMIC(CException)
 public:
  CException() = default;
  // Frees the exception (every catcher of a framework exception calls it).
  void Delete() { delete this; }
  // The message for the user; FALSE (and an empty text) when there is none.
  virtual bool GetErrorMessage(CString& message) const;
  // Shows the message in an error box (with fallback when there is none); answers the box's answer.
  int ReportError(unsigned type = 0x30, const char* fallback = nullptr) const;
};

class CMemoryException : public CException {
  DECLARE_DYNAMIC(CMemoryException)
 public:
  bool GetErrorMessage(CString& message) const override;
};

// Ends a dialog's data exchange after the user was told what is wrong.
class CUserException : public CException {
  DECLARE_DYNAMIC(CUserException)
};

class CFileException : public CException {
  DECLARE_DYNAMIC(CFileException)
 public:
  enum {
    none,
    genericException,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile
  };
  explicit CFileException(int cause = none, long osError = -1, const char* fileName = nullptr)
      : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}
  // The cause for a host error number (errno).
  static int OsErrorToException(long osError);
  bool GetErrorMessage(CString& message) const override;

  int m_cause;
  long m_lOsError;
  CString m_strFileName;
};

class CArchiveException : public CException {
  DECLARE_DYNAMIC(CArchiveException)
 public:
  enum { none, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };
  explicit CArchiveException(int cause = none, const char* fileName = nullptr)
      : m_cause(cause), m_strFileName(fileName) {}
  bool GetErrorMessage(CString& message) const override;

  int m_cause;
  CString m_strFileName;
};

[[noreturn]] void AfxThrowFileException(int cause, long osError = -1, const char* fileName = nullptr);
[[noreturn]] void AfxThrowArchiveException(int cause, const char* fileName = nullptr);
[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowUserException();
