// Path names and the text operations on Windows-form paths. Only resolving
// (PathResolveFull and what builds on it), the short form and the display
// title ask the kernel's name space; everything else is pure text work.
#include "common/pathname.h"

#include <cstring>

#include "platform/kernel/namespace.h"
#include "platform/kernel/wintypes.h"

namespace {

bool IsSep(char c) { return c == '\\' || c == '/'; }

// The standard split of a path into drive, directory (with its trailing
// separator), base name and extension (with its dot).
struct PathParts {
  CString drive, dir, base, ext;
};

PathParts SplitPath(const char* path) {
  PathParts p;
  if (!path || !*path) return p;
  const char* s = path;
  if (s[0] && s[1] == ':') {
    p.drive = CString(s, 2);
    s += 2;
  }
  const char* lastSep = nullptr;
  for (const char* q = s; *q; ++q)
    if (IsSep(*q)) lastSep = q;
  if (lastSep) {
    p.dir = CString(s, static_cast<int>(lastSep - s + 1));
    s = lastSep + 1;
  }
  const char* dot = std::strrchr(s, '.');
  if (dot) {
    p.base = CString(s, static_cast<int>(dot - s));
    p.ext = dot;
  } else {
    p.base = s;
  }
  return p;
}

// Text-only normalisation of a joined path: slashes, doubled separators,
// dot segments.
CString NormalizeText(const char* text) {
  CString s(text);
  PathNormalizeSlashes(s);
  PathCollapseSeparators(s);
  PathRemoveDotSegments(s);
  return s;
}

}  // namespace

// --- CPathName -------------------------------------------------------------

CPathName::CPathName(const char* name, const char* dir) : m_givenName(name) {
  if (dir && *dir)
    m_fullPath = NormalizeText(CString(dir) + "\\" + m_givenName);
  else
    m_fullPath = PathResolveFull(m_givenName);
}

CPathName::CPathName(const char* text) : m_fullPath(PathResolveFull(text)), m_givenName(text) {}

CPathName& CPathName::operator=(const char* text) {
  // The text may be this object's own field: copy it first.
  CString t(text);
  m_fullPath = t;
  m_givenName = t;
  return *this;
}

CString CPathName::GetDir() const { return SplitPath(m_fullPath).dir; }

CPathName CPathName::GetShortPath() const {
  CPathName result;
  if (m_fullPath.IsEmpty()) return result;
  char buf[MAX_PATH + 1];
  DWORD n = GetShortPathName(m_fullPath, buf, sizeof buf);
  if (n == 0 || n > static_cast<DWORD>(MAX_PATH)) return result;
  result = buf;
  return result;
}

// --- normalisation ---------------------------------------------------------

CString PathResolveFull(const char* text) {
  CString s(text);
  PathNormalizeSlashes(s);
  PathCollapseSeparators(s);
  if (s.IsEmpty()) return s;
  char buf[MAX_PATH + 1];
  DWORD n = GetFullPathName(s, sizeof buf, buf, nullptr);
  if (n == 0 || n >= sizeof buf) return s;
  return CString(buf);
}

void PathNormalizeSlashes(CString& text) { text.Replace('/', '\\'); }

void PathCollapseSeparators(CString& text) {
  const int len = text.GetLength();
  if (len <= 3) return;
  std::string out;
  out.reserve(static_cast<size_t>(len));
  out += text[0];
  // The first and last characters always stay, so a UNC path keeps its
  // leading pair of backslashes.
  for (int i = 1; i < len - 1; ++i) {
    if (IsSep(text[i]) && IsSep(text[i + 1])) continue;
    out += text[i];
  }
  out += text[len - 1];
  text = out.c_str();
}

void PathRemoveDotSegments(CString& text) {
  std::string s = text.str();
  size_t pos = 0;
  while (pos < s.size()) {
    size_t bs = s.find("\\.", pos);
    if (bs == std::string::npos) break;
    size_t end = bs + 1;
    while (end < s.size() && s[end] == '.') ++end;
    if (end == s.size()) break;  // a trailing "\.." stays unresolved
    if (s[end] != '\\') {        // a name that begins with a dot
      pos = end;
      continue;
    }
    const size_t dots = end - bs - 1;
    // Walk back over `dots` backslashes, the first being the one before the
    // dots; the text from the backslash after the dots moves there.
    size_t at = bs;
    size_t counted = 1;
    while (counted < dots) {
      if (at == 0) break;
      size_t prev = s.rfind('\\', at - 1);
      if (prev == std::string::npos) break;
      at = prev;
      ++counted;
    }
    if (counted < dots) break;  // not enough directories to go up: leave the rest
    s.erase(at, end - at);
    pos = at;
  }
  text = s.c_str();
}

// --- parts of a path -------------------------------------------------------

CString PathGetDrive(const char* path) { return SplitPath(path).drive; }

CString PathGetDriveDir(const char* path) {
  PathParts p = SplitPath(path);
  return p.drive + p.dir;
}

CPathName PathGetDirPath(const char* path) {
  CPathName result;
  CString withSep = PathGetDriveDir(path);
  if (withSep.IsEmpty()) return result;
  result.m_givenName = withSep;
  result.m_fullPath = IsSep(withSep[withSep.GetLength() - 1]) ? withSep.Left(withSep.GetLength() - 1) : withSep;
  return result;
}

CString PathGetBaseName(const char* path) { return SplitPath(path).base; }

CString PathGetFileName(const char* path) {
  PathParts p = SplitPath(path);
  return p.base + p.ext;
}

CString PathGetExt(const char* path, bool keepDot) {
  CString ext = SplitPath(path).ext;
  return keepDot ? ext : ext.Mid(1);
}

CString PathRemoveExt(const char* path) {
  PathParts p = SplitPath(path);
  return p.drive + p.dir + p.base;
}

CString PathGetUncRoot(const char* path) {
  CString s(path);
  if (s.GetLength() < 2 || s[0] != '\\' || s[1] != '\\') return CString();
  int server = s.Find('\\', 2);
  if (server < 0) return s;
  int share = s.Find('\\', server + 1);
  return share < 0 ? s : s.Left(share);
}

CString PathGetComponent(const char* path, int n) {
  CString s(path);
  if (n < 0) return CString();
  int start = (s.GetLength() >= 2 && s[0] == '\\' && s[1] == '\\') ? 2 : 0;
  for (int i = 0; i < n; ++i) {
    int sep = s.Find('\\', start);
    if (sep < 0) return CString();
    start = sep + 1;
  }
  int sep = s.Find('\\', start);
  return sep < 0 ? s.Mid(start) : s.Mid(start, sep - start);
}

// --- changing a path -------------------------------------------------------

CString PathChangeExt(CString& path, const char* newExt) {
  CString old = PathGetExt(path);
  CString result = PathRemoveExt(path);
  if (newExt && *newExt) {
    if (newExt[0] != '.') result += '.';
    result += newExt;
  }
  path = result;
  return old;
}

CString PathChangeExt(CPathName& path, const char* newExt) {
  CString text = path.m_fullPath;
  CString old = PathChangeExt(text, newExt);
  path = text;
  return old;
}

CPathName PathMoveToDir(CPathName& path, const char* dir) {
  CPathName oldDir = PathGetDirPath(path.m_fullPath);
  if (path.m_fullPath.IsEmpty()) return oldDir;
  CString moved = CString(dir) + "\\" + PathGetFileName(path.m_fullPath);
  path = CPathName(static_cast<const char*>(moved));
  return oldDir;
}

// --- comparing and showing -------------------------------------------------

int PathCompare(const char* path, const char* text) {
  CString t(text);
  PathNormalizeSlashes(t);
  // Code page 1252 has no lead bytes, so a byte-wise comparison in capitals
  // is the multibyte-aware one.
  return CString(path).CompareNoCase(t);
}

CString PathAbbreviate(const char* path, int maxLen, int* outLen) {
  const CString s(path);
  const int len = s.GetLength();
  int root = 2;  // after "C:"
  if (maxLen > 0 && len > maxLen && len >= 2 && s[0] == '\\' && s[1] == '\\') {
    root = s.Find('\\', 2);  // the separator after the server name
    if (root < 0) {
      if (outLen) *outLen = len;
      return CString();
    }
  }
  return PathAbbreviateAfterRoot(path, root, maxLen, outLen);
}

CString PathAbbreviateAfterRoot(const char* path, int root, int maxLen, int* outLen) {
  int dummy = 0;
  int& out = outLen ? *outLen : dummy;
  CString s(path);
  const int len = s.GetLength();
  if (maxLen <= 0 || len == 0) {
    out = 0;
    return CString();
  }
  if (len <= maxLen) {
    out = len;
    return s;
  }
  const int start = len - maxLen + root + 4;  // room for the root and "..."
  if (start < len) {
    int sep = s.Find('\\', start);
    if (sep >= 0) {
      CString r = s.Left(root + 1) + "..." + s.Mid(sep);
      out = r.GetLength();
      return r;
    }
    CString name = PathGetFileName(s);
    const int k = name.GetLength() < 5 ? name.GetLength() : 5;
    const int needed = k + 8 + root;
    if (maxLen < needed) {
      out = -needed;
      return CString();
    }
    CString r = s.Left(root + 1) + "..." + "\\" + name.Left(maxLen - root - 8) + "...";
    out = r.GetLength();
    return r;
  }
  int i = len - 1;
  while (i > root && s[i] != '\\') --i;
  out = i - len - root - 4;
  return CString();
}

CString MakeDisplayName(const char* path, bool withDir, bool limit, int maxLen, int* outLen) {
  int dummy = 0;
  int& out = outLen ? *outLen : dummy;
  out = 0;
  if (!path || !*path) return CString();
  CString fileName = PathGetFileName(path);
  CString title;
  char buf[MAX_PATH + 1];
  if (GetFileTitle(fileName, buf, MAX_PATH) == 0)
    title = buf;
  else
    title = fileName;
  if (withDir) {
    CString text = PathGetDriveDir(path) + title;
    if (limit) return PathAbbreviate(CPathName(static_cast<const char*>(text)), maxLen, &out);
    out = text.GetLength();
    return text;
  }
  if (limit && maxLen < title.GetLength()) {
    if (maxLen > 7) {
      out = maxLen;
      return title.Left(maxLen - 3) + "...";
    }
    out = -8;
    return title;
  }
  out = title.GetLength();
  return title;
}

namespace {
char* CopyIfFits(const CString& text, char* buf, int size) {
  if (text.GetLength() >= size) return nullptr;
  std::memcpy(buf, text.c_str(), static_cast<size_t>(text.GetLength()) + 1);
  return buf;
}
}  // namespace

char* PathFileNameToBuffer(const char* path, char* buf, int size) {
  if (!path || !buf || size <= 0) return nullptr;
  return CopyIfFits(PathGetFileName(PathResolveFull(path)), buf, size);
}

char* PathDriveDirToBuffer(const char* path, char* buf, int size) {
  if (!path || !buf || size <= 0) return nullptr;
  return CopyIfFits(PathGetDriveDir(PathResolveFull(path)), buf, size);
}
