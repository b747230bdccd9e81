// Private-profile (ini) files: lookup of sections and keys, lists of names,
// writes that replace the whole file in one step, and the write-back cache.
//
// Without write-back the file is read afresh by every call. A write builds
// the new text in memory, writes it to a temporary file created exclusively
// beside the old one and renames it over it, so a reader (or a crash) never
// sees half a file; from its read to the rename it holds the file's folder
// locked, so that programs writing one file at once keep each other's
// changes. With write-back each file's lines are kept after the
// first read, writes change the kept lines and are queued, and a flush
// replays the queue onto the file as it then is, in one replace. Line
// endings: readers take CRLF and LF; a rewrite keeps the style of the file's
// first line; a new file gets LF.
#include "platform/kernel/profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/files.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/kinternal.h"
#include "platform/kernel/namespace.h"

namespace {

// --- text helpers ------------------------------------------------------------

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (kstv::kernel::FoldCase(static_cast<unsigned char>(a[i])) !=
        kstv::kernel::FoldCase(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// One pair of matching outer quotes goes; the text inside is kept as it is.
std::string_view StripQuotes(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

// --- the file as lines ----------------------------------------------------------

enum class LineKind { Blank, Comment, Section, Entry };

struct ParsedLine {
  LineKind kind = LineKind::Blank;
  std::string_view name;   // section name or key, blanks trimmed
  std::string_view value;  // entries: text after the first '=', blanks trimmed
};

// A line without '=' inside a section is a key with an empty value.
ParsedLine ParseLine(std::string_view line) {
  ParsedLine p;
  std::string_view t = Trim(line);
  if (t.empty()) return p;
  if (t.front() == ';') {
    p.kind = LineKind::Comment;
    return p;
  }
  if (t.front() == '[') {
    p.kind = LineKind::Section;
    std::string_view rest = t.substr(1);
    std::size_t close = rest.find(']');
    p.name = Trim(rest.substr(0, close));
    return p;
  }
  p.kind = LineKind::Entry;
  std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) {
    p.name = t;
  } else {
    p.name = Trim(t.substr(0, eq));
    p.value = Trim(t.substr(eq + 1));
  }
  return p;
}

struct IniText {
  std::vector<std::string> lines;  // without their line endings
  bool crlf = false;               // the first line ended in CRLF
};

IniText SplitLines(const std::string& bytes) {
  IniText ini;
  std::size_t firstLf = bytes.find('\n');
  ini.crlf = firstLf != std::string::npos && firstLf > 0 && bytes[firstLf - 1] == '\r';
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t lf = bytes.find('\n', pos);
    std::size_t end = lf == std::string::npos ? bytes.size() : lf;
    std::size_t textEnd = (end > pos && bytes[end - 1] == '\r') ? end - 1 : end;
    ini.lines.emplace_back(bytes, pos, textEnd - pos);
    pos = lf == std::string::npos ? bytes.size() : lf + 1;
  }
  return ini;
}

std::string JoinLines(const IniText& ini) {
  const char* eol = ini.crlf ? "\r\n" : "\n";
  std::string out;
  for (const std::string& line : ini.lines) {
    out += line;
    out += eol;
  }
  return out;
}

// Index of the first header of the section, or npos.
std::size_t FindSection(const IniText& ini, std::string_view section) {
  for (std::size_t i = 0; i < ini.lines.size(); ++i) {
    ParsedLine p = ParseLine(ini.lines[i]);
    if (p.kind == LineKind::Section && EqualNoCase(p.name, section)) return i;
  }
  return std::string::npos;
}

// One past the last line of the section whose header is at 'header'.
std::size_t SectionEnd(const IniText& ini, std::size_t header) {
  std::size_t i = header + 1;
  while (i < ini.lines.size() && ParseLine(ini.lines[i]).kind != LineKind::Section) ++i;
  return i;
}

// Adds name unless a name equal but for letter case is already listed (the
// lookups only ever reach the first of such twins).
void AddDistinct(std::vector<std::string>& names, std::string_view name) {
  for (const std::string& n : names)
    if (EqualNoCase(n, name)) return;
  names.emplace_back(name);
}

// --- file names and file access ----------------------------------------------

// Calls a "fill this buffer or tell me the size" function until the text fits.
template <typename Fill>
bool FillString(Fill fill, std::string& out) {
  std::vector<char> buf(MAX_PATH);
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD n = fill(buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return false;
    if (n < buf.size()) {
      out.assign(buf.data(), n);
      return true;
    }
    buf.resize(n + 1);
  }
  SetLastError(ERROR_FILENAME_EXCED_RANGE);
  return false;
}

// Windows-form full name of a profile file. A bare name (no directory part)
// is the file of that name in the Windows directory.
bool ResolveProfileName(const char* fileName, std::string& winName) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (std::strpbrk(fileName, "\\/:") == nullptr) {
    std::string dir;
    if (!FillString([](char* b, DWORD n) { return static_cast<DWORD>(GetWindowsDirectory(b, n)); }, dir))
      return false;
    winName = dir + "\\" + fileName;
    return true;
  }
  return FillString([fileName](char* b, DWORD n) { return GetFullPathName(fileName, n, b, nullptr); }, winName);
}

enum class ReadOutcome { Read, Missing, Failed };

// Reads the whole file. Missing covers a name that does not exist; any other
// failure (a directory, no permission, an I/O error) leaves errno set.
ReadOutcome ReadWhole(const std::string& winName, std::string& bytes) {
  bytes.clear();
  FILE* f = kfopen(winName.c_str(), "rb");
  if (!f) return (errno == ENOENT || errno == ENOTDIR) ? ReadOutcome::Missing : ReadOutcome::Failed;
  char chunk[8192];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
  bool failed = std::ferror(f) != 0;
  int err = errno;
  std::fclose(f);
  if (failed) {
    errno = err ? err : EIO;
    return ReadOutcome::Failed;
  }
  return ReadOutcome::Read;
}

// The lines of a profile file for a lookup; false when it cannot be read.
bool LoadForReading(const char* fileName, IniText& ini) {
  std::string winName, bytes;
  if (!ResolveProfileName(fileName, winName)) return false;
  if (ReadWhole(winName, bytes) != ReadOutcome::Read) return false;
  ini = SplitLines(bytes);
  return true;
}

// Permission bits for a file the layer creates: what the process's umask
// leaves of 0666, as for any file a program creates.
mode_t NewFileMode() {
  FILE* f = std::fopen("/proc/self/status", "r");  // host file, not a name from the user
  mode_t mask = 022;
  if (f) {
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      if (std::strncmp(line, "Umask:", 6) == 0) {
        mask = static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8));
        break;
      }
    }
    std::fclose(f);
  }
  return 0666 & ~mask;
}

BOOL FailWithErrno(int err) {
  SetLastError(ErrnoToLastError(err ? err : EIO));
  return FALSE;
}

// Writes bytes to a new temporary file beside winName and renames it over
// winName. On failure the old file is untouched and the temporary is gone.
BOOL ReplaceFileContents(const std::string& winName, mode_t mode, const std::string& bytes) {
  std::size_t sep = winName.find_last_of("\\/");
  std::string dir = sep == std::string::npos ? std::string() : winName.substr(0, sep + 1);
  std::string base = sep == std::string::npos ? winName : winName.substr(sep + 1);

  static std::atomic<unsigned> serial{0};
  std::string tmp;
  FILE* f = nullptr;
  for (int attempt = 0; attempt < 100 && !f; ++attempt) {
    tmp = dir + base + "." + std::to_string(getpid()) + "-" + std::to_string(serial++) + ".tmp";
    f = kfopen(tmp.c_str(), "wbx");
    if (!f && errno != EEXIST) return FailWithErrno(errno);
  }
  if (!f) return FailWithErrno(EEXIST);

  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = ok && std::fflush(f) == 0;
  ok = ok && fchmod(fileno(f), mode) == 0;
  ok = ok && fsync(fileno(f)) == 0;
  int err = errno;
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && krename(tmp.c_str(), winName.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    kremove(tmp.c_str());
    return FailWithErrno(err);
  }
  return TRUE;
}

// --- copying results to the caller ---------------------------------------------

// A value: cut to size - 1 characters; the count copied.
DWORD CopyText(std::string_view text, char* buf, DWORD size) {
  std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(buf, text.data(), n);
  buf[n] = '\0';
  return static_cast<DWORD>(n);
}

// A list: each name and its NUL, then one more NUL. A list that does not fit
// ends in a cut name and two NULs inside size bytes and counts size - 2.
DWORD CopyList(const std::vector<std::string>& names, char* buf, DWORD size) {
  if (size < 2) {
    buf[0] = '\0';
    return 0;
  }
  std::size_t pos = 0;
  for (const std::string& name : names) {
    if (pos + name.size() + 1 <= size - 1) {
      std::memcpy(buf + pos, name.data(), name.size());
      pos += name.size();
      buf[pos++] = '\0';
      continue;
    }
    if (pos < size - 2) std::memcpy(buf + pos, name.data(), size - 2 - pos);
    buf[size - 2] = '\0';
    buf[size - 1] = '\0';
    return size - 2;
  }
  buf[pos] = '\0';
  if (pos == 0) buf[1] = '\0';  // an empty list is a pair of NULs
  return static_cast<DWORD>(pos);
}

// The default loses its trailing blanks; for a list call it also gets the
// list's final NUL when there is room, so that it reads as a list too.
DWORD CopyDefault(const char* defaultValue, char* buf, DWORD size, bool asList) {
  std::string_view d = defaultValue ? defaultValue : "";
  while (!d.empty() && IsBlank(d.back())) d.remove_suffix(1);
  DWORD n = CopyText(d, buf, size);
  if (asList && n + 1 < size) buf[n + 1] = '\0';
  return n;
}

std::vector<std::string> SectionNames(const IniText& ini) {
  std::vector<std::string> names;
  for (const std::string& line : ini.lines) {
    ParsedLine p = ParseLine(line);
    if (p.kind == LineKind::Section) AddDistinct(names, p.name);
  }
  return names;
}

// --- changing the lines -----------------------------------------------------------

bool DeleteSection(IniText& ini, std::string_view section) {
  bool changed = false;
  for (std::size_t h = FindSection(ini, section); h != std::string::npos; h = FindSection(ini, section)) {
    std::size_t end = SectionEnd(ini, h);
    ini.lines.erase(ini.lines.begin() + static_cast<std::ptrdiff_t>(h),
                    ini.lines.begin() + static_cast<std::ptrdiff_t>(end));
    changed = true;
  }
  return changed;
}

bool DeleteKey(IniText& ini, std::string_view section, std::string_view key) {
  std::size_t h = FindSection(ini, section);
  if (h == std::string::npos) return false;
  bool changed = false;
  for (std::size_t i = h + 1; i < SectionEnd(ini, h);) {
    ParsedLine p = ParseLine(ini.lines[i]);
    if (p.kind == LineKind::Entry && EqualNoCase(p.name, key)) {
      ini.lines.erase(ini.lines.begin() + static_cast<std::ptrdiff_t>(i));
      changed = true;
    } else {
      ++i;
    }
  }
  return changed;
}

// True when the lines changed (a value written again as it was is no change).
bool SetValue(IniText& ini, std::string_view section, std::string_view key, std::string_view value) {
  std::size_t h = FindSection(ini, section);
  if (h == std::string::npos) {
    ini.lines.push_back("[" + std::string(section) + "]");
    ini.lines.push_back(std::string(key) + "=" + std::string(value));
    return true;
  }
  std::size_t end = SectionEnd(ini, h);
  std::size_t insertAt = h + 1;  // after the section's last line that is not blank
  for (std::size_t i = h + 1; i < end; ++i) {
    ParsedLine p = ParseLine(ini.lines[i]);
    if (p.kind == LineKind::Entry && EqualNoCase(p.name, key)) {
      // The key keeps the spelling it has in the file.
      std::string line = std::string(p.name) + "=" + std::string(value);
      if (ini.lines[i] == line) return false;
      ini.lines[i] = std::move(line);
      return true;
    }
    if (p.kind != LineKind::Blank) insertAt = i + 1;
  }
  ini.lines.insert(ini.lines.begin() + static_cast<std::ptrdiff_t>(insertAt),
                   std::string(key) + "=" + std::string(value));
  return true;
}

// One write request: key absent deletes the section, value absent the key.
struct ProfileChange {
  std::string section;  // trimmed
  bool hasKey = false;
  std::string key;      // trimmed
  bool hasValue = false;
  std::string value;
};

ProfileChange MakeChange(std::string_view section, const char* key, const char* value) {
  ProfileChange c;
  c.section = std::string(section);
  c.hasKey = key != nullptr;
  if (key) c.key = std::string(Trim(key));
  c.hasValue = key != nullptr && value != nullptr;
  if (c.hasValue) c.value = value;
  return c;
}

// True when the lines changed.
bool ApplyChange(IniText& ini, const ProfileChange& c) {
  if (!c.hasKey) return DeleteSection(ini, c.section);
  if (!c.hasValue) return DeleteKey(ini, c.section, c.key);
  return SetValue(ini, c.section, c.key, c.value);
}

// Names and values that would change the structure of the file when written
// (a second line, a key that reads as a section or a comment) are refused.
bool ValidForWriting(std::string_view section, const char* key, const char* value) {
  if (HasLineBreak(section) || section.find(']') != std::string_view::npos) return false;
  if (key) {
    std::string_view k = Trim(key);
    if (HasLineBreak(k) || k.find('=') != std::string_view::npos) return false;
    if (!k.empty() && (k.front() == '[' || k.front() == ';')) return false;
  }
  if (value && HasLineBreak(value)) return false;
  return true;
}

// An exclusive advisory lock on the folder holding a host file, for as long
// as the object lives; nothing when the folder cannot be opened or locked.
class FolderLock {
 public:
  explicit FolderLock(const std::string& hostFile) {
    std::size_t slash = hostFile.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string(".") : hostFile.substr(0, slash == 0 ? 1 : slash);
    fd_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);  // host folder of a resolved name
    if (fd_ < 0) return;
    int r;
    do {
      r = flock(fd_, LOCK_EX);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) close(fd_);  // closing the descriptor releases the lock
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

// Applies the changes to the file as it is now and replaces it in one step
// when they change it. The Windows-form name must be resolved already.
BOOL WriteChanges(std::string winName, const std::vector<ProfileChange>& changes) {
  std::string host;
  if (!HostPathFromName(winName.c_str(), host)) return FALSE;

  // A profile reached through a symbolic link is rewritten where the link
  // points; renaming over the link would replace it with a plain file.
  struct stat st{};
  if (lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char* real = realpath(host.c_str(), nullptr);
    if (real) {
      host = real;
      std::free(real);
    }
  }
  // From here on the name spells the file as it is on disk (the name space
  // may have matched it in another letter case), so that the rename replaces
  // that very file; kept as given when the host name has no exact Windows
  // form (characters outside code page 1252).
  std::string canonical = NameFromHostPath(host), back;
  if (HostPathFromName(canonical.c_str(), back) && back == host) winName = canonical;

  // Other programs of the suite rewrite the same file as this one does;
  // from the read to the rename this write holds the file's folder, so
  // that no writer replaces the file with a text read before another's
  // change. A folder that cannot be held (it cannot be opened for reading)
  // is written as before, unguarded.
  FolderLock held(host);

  std::string bytes;
  ReadOutcome outcome = ReadWhole(winName, bytes);
  if (outcome == ReadOutcome::Failed) return FailWithErrno(errno);
  bool exists = outcome == ReadOutcome::Read;
  if (exists && kaccess(winName.c_str(), 2) != 0) return FailWithErrno(errno);

  IniText ini = SplitLines(bytes);
  bool changed = false;
  for (const ProfileChange& c : changes) changed = ApplyChange(ini, c) || changed;
  if (!changed) return TRUE;  // nothing to delete: the file stays as it is, or absent

  mode_t mode = NewFileMode();
  if (exists && stat(host.c_str(), &st) == 0) mode = st.st_mode & 07777;
  return ReplaceFileContents(winName, mode, JoinLines(ini));
}

// --- the write-back cache -------------------------------------------------------

struct KeptProfile {
  std::string winName;                  // as resolved for the first access
  IniText ini;                          // the file as read, with the pending changes applied
  bool exists = false;                  // the file existed, or a pending change creates it
  std::vector<ProfileChange> pending;   // not yet written, in order
};

struct WriteBackState {
  std::mutex lock;
  bool on = false;
  bool exitHookSet = false;
  std::map<std::string, KeptProfile> files;  // by the resolved name, letter case folded
};

WriteBackState& WriteBack() {
  static WriteBackState state;
  return state;
}

std::string CacheKey(const std::string& winName) {
  std::string key = winName;
  for (char& c : key) c = c == '/' ? '\\' : static_cast<char>(kstv::kernel::FoldCase(static_cast<unsigned char>(c)));
  return key;
}

// The kept lines of a profile, read on first use; null when write-back is
// off or the file cannot be read. Caller holds the lock.
KeptProfile* Kept(WriteBackState& wb, const char* fileName) {
  if (!wb.on) return nullptr;
  std::string winName;
  if (!ResolveProfileName(fileName, winName)) return nullptr;
  std::string key = CacheKey(winName);
  auto it = wb.files.find(key);
  if (it != wb.files.end()) return &it->second;
  std::string bytes;
  ReadOutcome outcome = ReadWhole(winName, bytes);
  if (outcome == ReadOutcome::Failed) return nullptr;
  KeptProfile kept;
  kept.winName = winName;
  kept.exists = outcome == ReadOutcome::Read;
  kept.ini = SplitLines(bytes);
  return &wb.files.emplace(key, std::move(kept)).first->second;
}

// Writes the pending changes of every kept file and forgets the kept lines.
// Caller holds the lock.
BOOL FlushLocked(WriteBackState& wb) {
  BOOL ok = TRUE;
  DWORD firstError = 0;
  for (auto& [key, kept] : wb.files) {
    if (kept.pending.empty()) continue;
    if (!WriteChanges(kept.winName, kept.pending) && ok) {
      ok = FALSE;
      firstError = GetLastError();
    }
  }
  wb.files.clear();
  if (!ok) SetLastError(firstError);
  return ok;
}

void FlushAtExit() {
  WriteBackState& wb = WriteBack();
  std::lock_guard<std::mutex> guard(wb.lock);
  FlushLocked(wb);
}

// The lines for a lookup: the kept ones under write-back, else the file
// read now. False when it cannot be read.
bool LinesForReading(const char* fileName, IniText& ini) {
  WriteBackState& wb = WriteBack();
  {
    std::lock_guard<std::mutex> guard(wb.lock);
    if (wb.on) {
      KeptProfile* kept = Kept(wb, fileName);
      if (!kept || !kept->exists) return false;
      ini = kept->ini;
      return true;
    }
  }
  return LoadForReading(fileName, ini);
}

}  // namespace

void SetProfileWriteBack(BOOL on) {
  WriteBackState& wb = WriteBack();
  std::lock_guard<std::mutex> guard(wb.lock);
  if (on && !wb.exitHookSet) {
    std::atexit(FlushAtExit);  // the state above was built first, so it outlives the hook
    wb.exitHookSet = true;
  }
  if (!on) FlushLocked(wb);
  wb.on = on != FALSE;
}

BOOL FlushProfileWrites() {
  WriteBackState& wb = WriteBack();
  std::lock_guard<std::mutex> guard(wb.lock);
  return FlushLocked(wb);
}

DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                              char* buf, DWORD size, const char* fileName) {
  if (!buf || size == 0) return 0;
  bool asList = section == nullptr || key == nullptr;
  IniText ini;
  if (!LinesForReading(fileName, ini)) return CopyDefault(defaultValue, buf, size, asList);

  if (!section) return CopyList(SectionNames(ini), buf, size);

  std::string_view sec = Trim(section);
  std::size_t h = FindSection(ini, sec);
  if (h == std::string::npos) return CopyDefault(defaultValue, buf, size, asList);
  std::size_t end = SectionEnd(ini, h);

  if (!key) {
    std::vector<std::string> keys;
    for (std::size_t i = h + 1; i < end; ++i) {
      ParsedLine p = ParseLine(ini.lines[i]);
      if (p.kind == LineKind::Entry) AddDistinct(keys, p.name);
    }
    return CopyList(keys, buf, size);
  }

  std::string_view k = Trim(key);
  for (std::size_t i = h + 1; i < end; ++i) {
    ParsedLine p = ParseLine(ini.lines[i]);
    if (p.kind == LineKind::Entry && EqualNoCase(p.name, k)) return CopyText(StripQuotes(p.value), buf, size);
  }
  return CopyDefault(defaultValue, buf, size, false);
}

UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* fileName) {
  char text[64];
  if (!section || !key) return static_cast<UINT>(defaultValue);
  if (GetPrivateProfileString(section, key, "", text, sizeof text, fileName) == 0)
    return static_cast<UINT>(defaultValue);  // missing or empty
  // Decimal with an optional sign; reading stops at the first non-digit and
  // text without digits gives 0. Negative values come back in two's
  // complement, so that a caller casting to int gets them back.
  const char* p = text;
  while (IsBlank(*p)) ++p;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  UINT n = 0;
  for (; *p >= '0' && *p <= '9'; ++p) n = n * 10u + static_cast<UINT>(*p - '0');
  return negative ? 0u - n : n;
}

DWORD GetPrivateProfileSectionNames(char* buf, DWORD size, const char* fileName) {
  if (!buf || size == 0) return 0;
  IniText ini;
  if (!LinesForReading(fileName, ini)) return CopyList({}, buf, size);
  return CopyList(SectionNames(ini), buf, size);
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* fileName) {
  if (!section) {
    // All three null asks to flush the cache.
    if (!key && !value) return FlushProfileWrites();
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string_view sec = Trim(section);
  if (!ValidForWriting(sec, key, value)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ProfileChange change = MakeChange(sec, key, value);

  WriteBackState& wb = WriteBack();
  {
    std::lock_guard<std::mutex> guard(wb.lock);
    if (wb.on) {
      KeptProfile* kept = Kept(wb, fileName);
      if (kept) {
        // Queued only when it changes the lines: a value written again as
        // it was, or a delete of nothing, leaves the file alone.
        if (ApplyChange(kept->ini, change)) {
          kept->exists = true;
          kept->pending.push_back(std::move(change));
        }
        return TRUE;
      }
      // A file that cannot be read is written through, which reports why.
    }
  }

  std::string winName;
  if (!ResolveProfileName(fileName, winName)) return FALSE;
  return WriteChanges(winName, {change});
}

namespace {

constexpr char kSystemProfile[] = "win.ini";

bool IsNamed(const char* text, std::string_view name) { return text && EqualNoCase(Trim(text), name); }

}  // namespace

DWORD GetProfileString(const char* section, const char* key, const char* defaultValue, char* buf,
                       DWORD size) {
  if (!buf || size == 0) return 0;
  if (IsNamed(section, "windows") && IsNamed(key, "device")) {
    std::string printer = std::string(KSTV_PRINTER_NAME) + "," + KSTV_PRINTER_DRIVER + "," + KSTV_PRINTER_PORT;
    return GetPrivateProfileString(section, key, printer.c_str(), buf, size, kSystemProfile);
  }
  if (IsNamed(section, "devices")) {
    // The file's own list of printers wins once it has one.
    char probe[4];
    if (GetPrivateProfileString(section, nullptr, "", probe, sizeof probe, kSystemProfile) == 0) {
      if (key == nullptr) return CopyList({KSTV_PRINTER_NAME}, buf, size);
      if (IsNamed(key, KSTV_PRINTER_NAME)) {
        std::string value = std::string(KSTV_PRINTER_DRIVER) + "," + KSTV_PRINTER_PORT;
        return CopyText(value, buf, size);
      }
    }
  }
  return GetPrivateProfileString(section, key, defaultValue, buf, size, kSystemProfile);
}

BOOL WriteProfileString(const char* section, const char* key, const char* value) {
  return WritePrivateProfileString(section, key, value, kSystemProfile);
}
