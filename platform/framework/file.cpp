// CFile, CStdioFile and CMemFile over the kernel's streams (kfopen).
#include "platform/framework/file.h"

#include <cerrno>
#include <cstring>

#include "platform/kernel/files.h"

// Moves bytes through a stdio stream for CFile, and through a byte vector with a position for
// CMemFile. Open picks the stream mode and must succeed before CFile can read, write or seek;
// without a stream those calls throw invalidFile, while Flush, Close and Abort do nothing.
// CStdioFile adds text lines on the same stream, and ThrowErrno turns errno into the thrown cause.
IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CStdioFile, CFile)
IMPLEMENT_DYNAMIC(CMemFile, CFile)

namespace {
// The stream mode for the open flags; the caller decides about an existing file.
const char* StreamMode(unsigned flags, bool exists) {
  // The low two bits hold the access; the share and type bits have no effect on the mode.
  unsigned access = flags & 3;
  // Without modeCreate the file must exist. Write access also takes "r+b", because "wb" would
  // empty the file.
  if (!(flags & CFile::modeCreate)) return access == CFile::modeRead ? "rb" : "r+b";
  // For example modeCreate | modeNoTruncate | modeWrite (0x3001) gives "r+b" for an existing file,
  // which keeps its bytes, and "wb" for a missing one.
  if ((flags & CFile::modeNoTruncate) && exists) return access == CFile::modeRead ? "rb" : "r+b";
  return access == CFile::modeWrite ? "wb" : "w+b";
}
}  // namespace

CFile::CFile(const char* fileName, unsigned openFlags) {
  // Only a local record of the failure; what is thrown is a new heap object that the catcher can
  // Delete.
  CFileException error;
  if (!Open(fileName, openFlags, &error)) AfxThrowFileException(error.m_cause, error.m_lOsError, fileName);
}

CFile::~CFile() {
  if (file_) Abort();
}

bool CFile::Open(const char* fileName, unsigned openFlags, CFileException* error) {
  // Reopening drops the earlier stream first, without reporting its errors.
  if (file_) Abort();
  path_ = fileName;
  bool exists = kaccess(fileName, 0) == 0;
  file_ = kfopen(fileName, StreamMode(openFlags, exists));
  if (file_) return true;
  // Saved at once, before later calls can change errno.
  int err = errno;
  if (error) {
    error->m_cause = CFileException::OsErrorToException(err);
    error->m_lOsError = err;
    error->m_strFileName = fileName;
  }
  return false;
}

void CFile::ThrowErrno(int err) const {
  AfxThrowFileException(CFileException::OsErrorToException(err), err, path_);
}

unsigned CFile::Read(void* buf, unsigned count) {
  if (!file_) AfxThrowFileException(CFileException::invalidFile, -1, path_);
  size_t n = std::fread(buf, 1, count, file_);
  // A short count alone is not an error: at the end of the file the caller gets fewer bytes, or 0.
  if (n < count && std::ferror(file_)) ThrowErrno(errno);
  return static_cast<unsigned>(n);
}

void CFile::Write(const void* buf, unsigned count) {
  if (!file_) AfxThrowFileException(CFileException::invalidFile, -1, path_);
  // A short write that left errno at 0 is reported as a full disk.
  if (std::fwrite(buf, 1, count, file_) != count) ThrowErrno(errno ? errno : ENOSPC);
}

std::int64_t CFile::Seek(std::int64_t offset, unsigned from) {
  if (!file_) AfxThrowFileException(CFileException::invalidFile, -1, path_);
  static const int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  // The range test comes first and so keeps kWhence from being read past its three entries.
  if (from > end || fseeko(file_, static_cast<off_t>(offset), kWhence[from]) != 0)
    AfxThrowFileException(CFileException::badSeek, errno, path_);
  return GetPosition();
}

std::int64_t CFile::GetPosition() const {
  if (!file_) AfxThrowFileException(CFileException::invalidFile, -1, path_);
  return static_cast<std::int64_t>(ftello(file_));
}

std::int64_t CFile::GetLength() const {
  if (!file_) AfxThrowFileException(CFileException::invalidFile, -1, path_);
  // The size is found by seeking to the end, so the old position is kept and restored.
  off_t here = ftello(file_);
  fseeko(file_, 0, SEEK_END);
  off_t size = ftello(file_);
  fseeko(file_, here, SEEK_SET);
  return static_cast<std::int64_t>(size);
}

void CFile::Flush() {
  if (file_ && std::fflush(file_) != 0) ThrowErrno(errno);
}

void CFile::Close() {
  if (!file_) return;
  std::FILE* f = file_;
  // Cleared before anything can throw, so the object counts as closed even when Close fails and
  // the destructor won't close the stream twice.
  file_ = nullptr;
  // Read before fclose, which ends the stream's life. It catches an earlier write error even if
  // the close itself succeeds.
  bool failed = std::ferror(f) != 0;
  if (std::fclose(f) != 0 || failed) ThrowErrno(errno ? errno : EIO);
}

void CFile::Abort() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

CString CFile::GetFileName() const {
  // With no separator this stays -1 and Mid(0) returns the whole path; "C:notes.txt" gives
  // "notes.txt".
  int slash = -1;
  for (int i = 0; i < path_.GetLength(); ++i)
    if (path_[i] == '\\' || path_[i] == '/' || path_[i] == ':') slash = i;
  return path_.Mid(slash + 1);
}

CString CFile::GetFileTitle() const {
  CString name = GetFileName();
  // Only the last extension goes: "a.tar.gz" becomes "a.tar".
  int dot = name.ReverseFind('.');
  return dot < 0 ? name : name.Left(dot);
}

void CFile::Remove(const char* fileName) {
  if (kremove(fileName) != 0)
    AfxThrowFileException(CFileException::OsErrorToException(errno), errno, fileName);
}

void CFile::Rename(const char* oldName, const char* newName) {
  if (krename(oldName, newName) != 0)
    AfxThrowFileException(CFileException::OsErrorToException(errno), errno, oldName);
}

bool CStdioFile::ReadString(CString& line) {
  if (!file_) AfxThrowFileException(CFileException::invalidFile, -1, path_);
  std::string s;
  int c;
  // Tells an empty line (true, empty text) from the end of the file (false). A last line without
  // LF still counts as a line.
  bool any = false;
  while ((c = std::fgetc(file_)) != EOF) {
    any = true;
    if (c == '\n') break;
    s.push_back(static_cast<char>(c));
  }
  if (std::ferror(file_)) ThrowErrno(errno);
  // The stream is opened in binary mode, so the CR of a CRLF arrives here. Only one CR at the end
  // is removed.
  if (!s.empty() && s.back() == '\r') s.pop_back();
  line = CString(s.c_str(), static_cast<int>(s.size()));
  return any;
}

// Writes neither the terminating zero nor a line end; the caller puts "\n" in the text.
void CStdioFile::WriteString(const char* text) { Write(text, static_cast<unsigned>(std::strlen(text))); }

unsigned CMemFile::Read(void* buf, unsigned count) {
  // A position at or past the end reads 0 bytes; testing it first keeps the subtraction from
  // wrapping around.
  size_t n = pos_ >= bytes_.size() ? 0 : std::min<size_t>(count, bytes_.size() - pos_);
  if (n) std::memcpy(buf, bytes_.data() + pos_, n);
  pos_ += n;
  return static_cast<unsigned>(n);
}

void CMemFile::Write(const void* buf, unsigned count) {
  // Grows only when needed, so writing inside the data overwrites it. After a seek past the end
  // the gap is filled with zeros: size 4, position 6, count 2 gives size 8.
  if (pos_ + count > bytes_.size()) bytes_.resize(pos_ + count);
  if (count) std::memcpy(bytes_.data() + pos_, buf, count);
  pos_ += count;
}

std::int64_t CMemFile::Seek(std::int64_t offset, unsigned from) {
  std::int64_t base = from == begin ? 0 : from == current ? static_cast<std::int64_t>(pos_) : GetLength();
  std::int64_t to = base + offset;
  // Checked before pos_ changes, so a failed seek leaves the position alone. Going past the end is
  // allowed.
  if (from > end || to < 0) AfxThrowFileException(CFileException::badSeek, -1, path_);
  pos_ = static_cast<size_t>(to);
  return to;
}
