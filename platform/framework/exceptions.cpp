// The framework's exceptions and the messages they give.
#include "platform/framework/exceptions.h"

#include <cerrno>

#include "platform/framework/messages.h"
#include "platform/framework/app.h"
#include "platform/window/window.h"

using kstv::framework::FrameworkText;

// Turns a failure into a heap exception and, later, into words for the user. The Afx throw
// functions allocate the object and throw its pointer; a catcher can call ReportError, which asks
// the virtual GetErrorMessage for the text. File errors go through two tables, one from errno to
// cause and one from cause to text.
IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

bool CException::GetErrorMessage(CString& message) const {
  // The base has no text of its own. CUserException inherits this, so reporting one shows only the
  // caller's fallback.
  message.Empty();
  return false;
}

// Does not free the exception: the catcher still has to call Delete afterwards. A null fallback
// gives an empty box text.
int CException::ReportError(unsigned type, const char* fallback) const {
  CString text;
  if (!GetErrorMessage(text)) text = fallback ? fallback : "";
  return AfxMessageBox(text, type);
}

bool CMemoryException::GetErrorMessage(CString& message) const {
  message = FrameworkText(IDS_FW_OUT_OF_MEMORY);
  return true;
}

namespace {
// The file causes and their texts, in the cause's order.
struct CauseRow {
  int cause;
  UINT text;
};
// Searched by value, not indexed. The cause none has no row, so it gives no message;
// removeCurrentDir and lockViolation share the text of a related cause.
constexpr CauseRow kFileCauses[] = {
    {CFileException::genericException, IDS_FW_FILE_GENERIC},
    {CFileException::fileNotFound, IDS_FW_FILE_NOT_FOUND},
    {CFileException::badPath, IDS_FW_FILE_BAD_PATH},
    {CFileException::tooManyOpenFiles, IDS_FW_FILE_TOO_MANY_OPEN},
    {CFileException::accessDenied, IDS_FW_FILE_ACCESS_DENIED},
    {CFileException::invalidFile, IDS_FW_FILE_INVALID},
    {CFileException::removeCurrentDir, IDS_FW_FILE_ACCESS_DENIED},
    {CFileException::directoryFull, IDS_FW_FILE_DIRECTORY_FULL},
    {CFileException::badSeek, IDS_FW_FILE_BAD_SEEK},
    {CFileException::hardIO, IDS_FW_FILE_HARD_IO},
    {CFileException::sharingViolation, IDS_FW_FILE_SHARING},
    {CFileException::lockViolation, IDS_FW_FILE_SHARING},
    {CFileException::diskFull, IDS_FW_FILE_DISK_FULL},
    {CFileException::endOfFile, IDS_FW_FILE_END_OF_FILE},
};

// The host error numbers and their causes.
struct ErrnoRow {
  // A long, like m_lOsError, so the two compare without narrowing.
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

// The file name is the only argument passed, so a text used here can take at most one string.
CString Formatted(UINT t, const CString& name) {
  CString s;
  s.Format(FrameworkText(t), name.c_str());
  return s;
}
}  // namespace

int CFileException::OsErrorToException(long osError) {
  for (const ErrnoRow& r : kErrnoCauses)
    if (r.osError == osError) return r.cause;
  // Numbers without a row end here, among them 0 and the default -1.
  return genericException;
}

bool CFileException::GetErrorMessage(CString& message) const {
  for (const CauseRow& r : kFileCauses)
    if (r.cause == m_cause) {
      message = Formatted(r.text, m_strFileName);
      return true;
    }
  // Clears what the caller's string held before, so that no old text is taken for this error's
  // message.
  message.Empty();
  return false;
}

bool CArchiveException::GetErrorMessage(CString& message) const {
  if (m_cause == none) {
    message.Empty();
    return false;
  }
  // These names are CArchiveException's own: endOfFile is 3 here but 14 in CFileException, so
  // causes must not be passed between the two classes. Other causes, such as readOnly or an
  // unknown number, get the generic text rather than none.
  bool format = m_cause == endOfFile || m_cause == badIndex || m_cause == badClass || m_cause == badSchema;
  message = Formatted(format ? IDS_FW_ARCHIVE_BAD_FORMAT : IDS_FW_ARCHIVE_GENERIC, m_strFileName);
  return true;
}

// Stores cause and osError as given. A caller that has only an errno must first map it with
// OsErrorToException.
void AfxThrowFileException(int cause, long osError, const char* fileName) {
  throw new CFileException(cause, osError, fileName);
}
void AfxThrowArchiveException(int cause, const char* fileName) {
  throw new CArchiveException(cause, fileName);
}
void AfxThrowMemoryException() { throw new CMemoryException; }
void AfxThrowUserException() { throw new CUserException; }
