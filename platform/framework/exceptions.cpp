// The framework's exceptions and the messages they give.
#include "platform/framework/exceptions.h"

#include <cerrno>

#include "platform/framework/messages.h"
#include "platform/framework/app.h"
#include "platform/window/window.h"

using kstv::framework::FrameworkText;
using kstv::framework::Text;

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

bool CException::GetErrorMessage(CString& message) const {
  message.Empty();
  return false;
}

int CException::ReportError(unsigned type, const char* fallback) const {
  CString text;
  if (!GetErrorMessage(text)) text = fallback ? fallback : "";
  return AfxMessageBox(text, type);
}

bool CMemoryException::GetErrorMessage(CString& message) const {
  message = FrameworkText(Text::OutOfMemory);
  return true;
}

namespace {
// The file causes and their texts, in the cause's order.
struct CauseRow {
  int cause;
  Text text;
};
constexpr CauseRow kFileCauses[] = {
    {CFileException::genericException, Text::FileGeneric},
    {CFileException::fileNotFound, Text::FileNotFound},
    {CFileException::badPath, Text::FileBadPath},
    {CFileException::tooManyOpenFiles, Text::FileTooManyOpen},
    {CFileException::accessDenied, Text::FileAccessDenied},
    {CFileException::invalidFile, Text::FileInvalid},
    {CFileException::removeCurrentDir, Text::FileAccessDenied},
    {CFileException::directoryFull, Text::FileDirectoryFull},
    {CFileException::badSeek, Text::FileBadSeek},
    {CFileException::hardIO, Text::FileHardIO},
    {CFileException::sharingViolation, Text::FileSharing},
    {CFileException::lockViolation, Text::FileSharing},
    {CFileException::diskFull, Text::FileDiskFull},
    {CFileException::endOfFile, Text::FileEndOfFile},
};

// The host error numbers and their causes.
struct ErrnoRow {
  long osError;
  int cause;
};
constexpr ErrnoRow kErrnoCauses[] = {
    {ENOENT, CFileException::fileNotFound},   {ENOTDIR, CFileException::badPath},
    {ENAMETOOLONG, CFileException::badPath},  {EMFILE, CFileException::tooManyOpenFiles},
    {ENFILE, CFileException::tooManyOpenFiles}, {EACCES, CFileException::accessDenied},
    {EPERM, CFileException::accessDenied},    {EROFS, CFileException::accessDenied},
    {EISDIR, CFileException::accessDenied},   {EBADF, CFileException::invalidFile},
    {ESPIPE, CFileException::badSeek},        {EINVAL, CFileException::badSeek},
    {EIO, CFileException::hardIO},            {ETXTBSY, CFileException::sharingViolation},
    {ENOSPC, CFileException::diskFull},       {EDQUOT, CFileException::diskFull},
    {EFBIG, CFileException::diskFull},
};

CString Formatted(Text t, const CString& name) {
  CString s;
  s.Format(FrameworkText(t), name.c_str());
  return s;
}
}  // namespace

int CFileException::OsErrorToException(long osError) {
  for (const ErrnoRow& r : kErrnoCauses)
    if (r.osError == osError) return r.cause;
  return genericException;
}

bool CFileException::GetErrorMessage(CString& message) const {
  for (const CauseRow& r : kFileCauses)
    if (r.cause == m_cause) {
      message = Formatted(r.text, m_strFileName);
      return true;
    }
  message.Empty();
  return false;
}

bool CArchiveException::GetErrorMessage(CString& message) const {
  if (m_cause == none) {
    message.Empty();
    return false;
  }
  bool format = m_cause == endOfFile || m_cause == badIndex || m_cause == badClass || m_cause == badSchema;
  message = Formatted(format ? Text::ArchiveBadFormat : Text::ArchiveGeneric, m_strFileName);
  return true;
}

void AfxThrowFileException(int cause, long osError, const char* fileName) {
  throw new CFileException(cause, osError, fileName);
}
void AfxThrowArchiveException(int cause, const char* fileName) {
  throw new CArchiveException(cause, fileName);
}
void AfxThrowMemoryException() { throw new CMemoryException; }
void AfxThrowUserException() { throw new CUserException; }
