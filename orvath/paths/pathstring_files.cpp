// pathstring: what the file system says about a path (existence, attributes,
// size and time from its find data), setting a file's last-write time,
// creating a directory with its parents, and the long and short forms of a
// path.
#include <cstring>

#include "orvath/paths/pathstring.h"
#include "platform/kernel/file_times.h"
#include "platform/kernel/files.h"
#include "platform/kernel/find.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/namespace.h"

namespace {

// Counts the terminating null. GetShortPathName answers the length without it on success, 0 on
// failure and the needed size when the buffer is too small, so only results from 1 to 259 are
// usable.
constexpr DWORD kShortPathRoom = 260;

// The find data of exactly this name (a wildcard would match others).
bool FindExactly(const std::string& name, WIN32_FIND_DATA& data) {
  if (name.find_first_of("*?") != std::string::npos) return false;
  HANDLE h = FindFirstFile(name.c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return false;
  // The search is needed for its first hit alone; data is the caller's and stays filled after the
  // handle is closed.
  FindClose(h);
  return true;
}

DWORD Attributes(const std::string& name) { return GetFileAttributes(name.c_str()); }

}  // namespace

bool pathstring::systemName(std::string& name) const {
  // c_str() would end at the embedded NUL, and the system would then act on a shorter, different
  // path.
  if (find('\0') != npos) return false;
  name = *this;
  return true;
}

int pathstring::exists() const {
  std::string name;
  return systemName(name) && Attributes(name) != INVALID_FILE_ATTRIBUTES;
}

int pathstring::existsDirectory() const {
  std::string name;
  if (!systemName(name)) return 0;
  const DWORD a = Attributes(name);
  // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing path would pass
  // as a directory.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

int pathstring::existsFile() const {
  std::string name;
  if (!systemName(name)) return 0;
  const DWORD a = Attributes(name);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

int pathstring::isReadOnly() const {
  std::string name;
  if (!systemName(name)) return 0;
  const DWORD a = Attributes(name);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY) != 0;
}

int pathstring::setReadOnly(int on) const {
  std::string name;
  if (!systemName(name)) return 0;
  const DWORD a = Attributes(name);
  if (a == INVALID_FILE_ATTRIBUTES) return 0;
  if (((a & FILE_ATTRIBUTE_READONLY) != 0) == (on != 0)) return 1;
  // The bit is known to differ here, so the exclusive or flips it and keeps the others: 0x21 with
  // on == 0 becomes 0x20.
  return SetFileAttributes(name.c_str(), a ^ FILE_ATTRIBUTE_READONLY) ? 1 : 0;
}

long long pathstring::getFileSize() const {
  std::string name;
  WIN32_FIND_DATA data;
  if (!systemName(name) || !FindExactly(name, data)) return 0;
  // The high half is widened before the shift, which a 32-bit value could not take; high 1 and low
  // 5 give 4294967301.
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

int pathstring::getFileTime_LastWrite(FILETIME& t) const {
  std::string name;
  WIN32_FIND_DATA data;
  if (!systemName(name) || !FindExactly(name, data)) {
    t = FILETIME{};
    return 0;
  }
  t = data.ftLastWriteTime;
  return 1;
}

int pathstring::setFileTime_LastWrite(const FILETIME& t) const {
  std::string name;
  if (!systemName(name)) return 0;
  HANDLE h = CreateFile(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 0;
  // The null pointers leave the creation and last-access times alone. The result is kept so that
  // the handle is closed on failure too.
  const BOOL set = SetFileTime(h, nullptr, nullptr, &t);
  CloseHandle(h);
  return set ? 1 : 0;
}

int pathstring::createDirectory() const {
  std::string name;
  if (!systemName(name)) return 0;
  const std::vector<Span> components = componentSpans();
  // The longest prefix, ending at a component, that exists.
  size_t existing = components.size();
  // existing is a count, so the prefix ends at component existing - 1. For C:\a\b\c with only C:\a
  // present it falls from 4 to 2.
  while (existing > 0 && Attributes(name.substr(0, components[existing - 1].end)) == INVALID_FILE_ATTRIBUTES)
    --existing;
  if (existing > 0 && !(Attributes(name.substr(0, components[existing - 1].end)) & FILE_ATTRIBUTE_DIRECTORY))
    return 0;
  // Parents come first because CreateDirectory makes one level only. Directories already made stay
  // when a later one fails.
  for (size_t i = existing; i < components.size(); ++i)
    if (!CreateDirectory(name.substr(0, components[i].end).c_str(), nullptr)) return 0;
  return existsDirectory();
}

int pathstring::getLFN(std::string& out) const {
  if (empty()) return 0;
  const std::vector<Span> components = componentSpans();
  // The drive stays as it is; the names after it are looked up in turn.
  size_t i = hasDriveLetter() ? 1 : 0;
  // The head keeps the separators before the first name looked up: "C:\" for C:\PROGRA~1\new.txt,
  // or the whole text when there is only a drive.
  const size_t headEnd = i < components.size() ? components[i].begin : size();
  std::string result = substr(0, headEnd);
  std::string name;
  const bool searchable = systemName(name);
  for (; i < components.size(); ++i) {
    const Span c = components[i];
    const std::string piece = substr(c.begin, c.end - c.begin);
    WIN32_FIND_DATA data;
    // Each lookup uses the original text up to this component. The first miss or dot component
    // ends the search, and everything from there on counts as unresolved.
    if (!searchable || piece == "." || piece == ".." || !FindExactly(name.substr(0, c.end), data)) break;
    if (c.begin > headEnd) result += '\\';
    result += data.cFileName;
  }
  // Taken before the next loop moves i to the end.
  const int remaining = static_cast<int>(components.size() - i);
  // The rest as it stands, each component behind one separator.
  pathstring rest(result);
  for (; i < components.size(); ++i) {
    const Span c = components[i];
    if (c.begin > headEnd) rest += '\\';
    rest.append(*this, c.begin, c.end - c.begin);
  }
  // Component spans leave out a trailing separator, so it is put back here, unless the head
  // already supplied it, as in "C:\".
  if (back() == '\\' && !rest.empty() && rest.back() != '\\') rest += '\\';
  rest.removeExtraCharacters();
  // Assigned last, so out may be this very path: the steps above still read its text through the
  // spans.
  out = rest;
  return remaining;
}

int pathstring::getSFN(std::string& out) const {
  if (empty()) return 0;
  std::string name;
  char buf[kShortPathRoom];
  if (!systemName(name)) {
    out = *this;
    return getNumberOfComponents();
  }
  DWORD n = GetShortPathName(name.c_str(), buf, kShortPathRoom);
  if (n > 0 && n < kShortPathRoom) {
    out.assign(buf, n);
    return 0;
  }
  // The longest prefix, ending at a component, that has a short form.
  const std::vector<Span> components = componentSpans();
  size_t resolved = components.size();
  std::string result;
  // Shortens the path from its end. If only C:\Program Files exists in C:\Program Files\new\a,
  // resolved goes from 4 to 2, "new" and "a" are appended to the short form, and the answer is 2.
  for (; resolved > 0; --resolved) {
    n = GetShortPathName(name.substr(0, components[resolved - 1].end).c_str(), buf, kShortPathRoom);
    if (n > 0 && n < kShortPathRoom) {
      result.assign(buf, n);
      break;
    }
  }
  pathstring rest(resolved == 0 ? std::string() : result);
  for (size_t i = resolved; i < components.size(); ++i) {
    const Span c = components[i];
    // appendComponent would put a separator before the first component; copying from position 0
    // keeps "C:" as it is and a UNC name's leading backslashes.
    if (resolved == 0 && i == 0)
      rest.append(*this, 0, c.end);  // nothing resolved: the path's own start
    else
      rest.appendComponent(substr(c.begin, c.end - c.begin));
  }
  out = rest;
  return static_cast<int>(components.size() - resolved);
}
