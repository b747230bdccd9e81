// pathstring: construction, tidying, the parts of a path, comparisons and
// the edits that rewrite it. The file-system queries are in
// pathstring_files.cpp.
#include "orvath/paths/pathstring.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>

#include "platform/kernel/namespace.h"
#include "platform/kernel/strings.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// White space as the C library's isspace gives it in the C locale.
bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool IsDotsOnly(const std::string& piece) {
  return !piece.empty() && piece.find_first_not_of('.') == std::string::npos;
}

// Lower case of a code page 1252 letter, as lstrcmpi compares it.
char LowerCase(char ch) {
  CharLowerBuff(&ch, 1);
  return ch;
}

// Both texts equal without regard to case, compared from the end.
bool EqualNoCaseFromEnd(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = a.size(); i-- > 0;)
    if (a[i] != b[i] && LowerCase(a[i]) != LowerCase(b[i])) return false;
  return true;
}

constexpr DWORD kFullPathRoom = 260;

}  // namespace

// --- construction -------------------------------------------------------------

pathstring::pathstring(const pathstring& p, unsigned pos, unsigned n, const allocator&)
    : std::string(p, pos, n) {
  tidyUp(0);
}

pathstring::pathstring(const char* text, unsigned n, const allocator&)
    : std::string(text ? text : "", text ? strnlen(text, n) : 0) {
  tidyUp(0);
}

pathstring::pathstring(const char* text, const allocator&) : std::string(text ? text : "") { tidyUp(0); }

pathstring::pathstring(const char* first, const char* last, const allocator&)
    : std::string(first && last > first ? std::string(first, last) : std::string()) {
  tidyUp(0);
}

pathstring::pathstring(const std::string& text) : std::string(text) {}

pathstring& pathstring::operator=(const std::string& text) {
  std::string::operator=(text);
  tidyUp(0);
  return *this;
}

pathstring& pathstring::operator=(const char* text) {
  std::string::operator=(text ? text : "");
  tidyUp(0);
  return *this;
}

// --- tidying ------------------------------------------------------------------

void pathstring::tidyUp(int full) {
  removeExtraCharacters();
  removeDotDirectorySpecifiers();
  if (!full) return;
  std::string name;
  if (!systemName(name)) return;
  char buf[kFullPathRoom];
  const DWORD n = GetFullPathName(name.c_str(), kFullPathRoom, buf, nullptr);
  if (n == 0 || n >= kFullPathRoom) return;
  assign(buf, n);
  removeExtraCharacters();
}

void pathstring::removeExtraCharacters() {
  std::string out;
  out.reserve(size());
  auto takeBackBlanks = [&out] {
    while (!out.empty() && out.back() == ' ') out.pop_back();
  };
  for (char c : static_cast<const std::string&>(*this)) {
    if (c == '"') continue;
    if (IsSeparator(c)) {
      takeBackBlanks();
      if (!out.empty() && out.back() == '\\' && out.size() != 1) continue;
      out += '\\';
    } else if (IsWhiteSpace(c)) {
      if (out.empty() || out.back() == '\\' || out.back() == ':') continue;
      out += ' ';
    } else if (c == ':') {
      takeBackBlanks();
      out += ':';
    } else {
      out += c;
    }
  }
  std::string::operator=(std::move(out));
}

void pathstring::removeDotDirectorySpecifiers() {
  // Most paths hold no component made of dots only: nothing to do.
  bool dots = false;
  for (size_t at = find('.'); at != npos && !dots; at = find('.', at + 1)) {
    // A component starts the text, or follows a separator or a drive's colon.
    if (at > 0 && (*this)[at - 1] != '\\' && (*this)[at - 1] != ':') continue;
    const size_t end = find_first_not_of('.', at);
    dots = end == npos || (*this)[end] == '\\';
  }
  if (!dots) return;
  // The head (drive, UNC server and share, and the separators after them)
  // never goes; the rest is split at its separators.
  const std::vector<Span> components = componentSpans();
  size_t headEnd = hasDriveLetter() ? 2 : 0;
  if (isUNCname()) headEnd = components[std::min<size_t>(1, components.size() - 1)].end;
  while (headEnd < size() && (*this)[headEnd] == '\\') ++headEnd;
  const std::string head = substr(0, headEnd);

  std::vector<std::string> pieces;
  bool trailingSeparator = false;
  for (size_t start = headEnd; start < size();) {
    size_t sep = find('\\', start);
    if (sep == npos) sep = size();
    pieces.push_back(substr(start, sep - start));
    trailingSeparator = sep + 1 == size();
    start = sep + 1;
  }

  // removable: how many kept components lie behind the last dot component
  // that stayed (a dot component that stayed is no name to climb over).
  std::vector<std::string> kept;
  size_t removable = 0;
  bool changed = false;
  for (std::string& piece : pieces) {
    if (!IsDotsOnly(piece)) {
      kept.push_back(std::move(piece));
      ++removable;
      continue;
    }
    const size_t climb = piece.size() - 1;
    if (climb <= removable) {
      kept.resize(kept.size() - climb);
      removable -= climb;
      changed = true;
    } else {
      kept.push_back(std::move(piece));
      removable = 0;
    }
  }
  if (!changed) return;

  std::string out = head;
  if (kept.empty() && !trailingSeparator) {
    // "\\srv\share\a\.." ends at the share; a root separator stays.
    std::string bare = head;
    while (!bare.empty() && bare.back() == '\\') bare.pop_back();
    const bool driveOnly = bare.size() == 2 && bare[1] == ':';
    if (!bare.empty() && !driveOnly) out = bare;
  }
  for (size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) out += '\\';
    out += kept[i];
  }
  if (trailingSeparator && !kept.empty()) out += '\\';
  std::string::operator=(std::move(out));
}

// --- tests --------------------------------------------------------------------

int pathstring::hasDriveLetter() const { return size() >= 2 && (*this)[1] == ':'; }

int pathstring::isUNCname() const {
  const size_t first = find_first_not_of('\\');
  return first != npos && first >= 2;
}

// --- locating the parts ---------------------------------------------------------

size_t pathstring::lastSeparator() const { return find_last_of("\\/"); }

size_t pathstring::lastExtensionDot() const {
  const size_t dot = rfind('.');
  if (dot == npos) return npos;
  const size_t sep = lastSeparator();
  return sep != npos && sep > dot ? npos : dot;
}

pathstring::Span pathstring::driveSpan() const { return hasDriveLetter() ? Span{0, 2} : Span{}; }

pathstring::Span pathstring::directorySpan() const {
  const size_t start = hasDriveLetter() ? 2 : 0;
  const size_t sep = lastSeparator();
  if (sep == npos || sep < start) return {};
  return {start, sep + 1};
}

pathstring::Span pathstring::pathSpan() const {
  const size_t sep = lastSeparator();
  return sep == npos ? Span{} : Span{0, sep + 1};
}

pathstring::Span pathstring::pathNoSlashSpan() const {
  const size_t sep = lastSeparator();
  return sep == npos ? Span{} : Span{0, sep};
}

pathstring::Span pathstring::baseSpan() const {
  const size_t sep = lastSeparator();
  if (sep != npos) return {sep + 1, size()};
  return {hasDriveLetter() ? size_t{2} : size_t{0}, size()};
}

pathstring::Span pathstring::rootSpan() const {
  const Span base = baseSpan();
  const size_t dot = rfind('.');
  if (dot == npos || dot < base.begin) return base;
  return {base.begin, dot};
}

pathstring::Span pathstring::extSpan() const {
  const size_t dot = lastExtensionDot();
  return dot == npos ? Span{size(), size()} : Span{dot, size()};
}

pathstring::Span pathstring::extNoDotSpan() const {
  const Span ext = extSpan();
  return ext.begin == ext.end ? ext : Span{ext.begin + 1, ext.end};
}

pathstring::Span pathstring::nameNoExtSpan() const {
  const size_t dot = lastExtensionDot();
  return {0, dot == npos ? size() : dot};
}

std::vector<pathstring::Span> pathstring::componentSpans() const {
  std::vector<Span> spans;
  size_t pos = 0;
  if (hasDriveLetter()) {
    spans.push_back({0, 2});
    pos = 2;
  }
  for (;;) {
    while (pos < size() && IsSeparator((*this)[pos])) ++pos;
    if (pos >= size()) return spans;
    size_t end = pos;
    while (end < size() && !IsSeparator((*this)[end])) ++end;
    spans.push_back({pos, end});
    pos = end;
  }
}

pathstring::Span pathstring::componentSpan(int i) const {
  if (i < 0) return {};
  const std::vector<Span> spans = componentSpans();
  return static_cast<size_t>(i) < spans.size() ? spans[static_cast<size_t>(i)] : Span{};
}

int pathstring::getNumberOfComponents() const { return static_cast<int>(componentSpans().size()); }

pathstring::Span pathstring::uncShareNameSpan() const {
  if (!isUNCname()) return {};
  const Span share = componentSpan(1);
  return share.end == 0 ? Span{} : Span{0, share.end};
}

std::string pathstring::leadingComponents(int k) const {
  if (k <= 0) return std::string();
  return substr(0, componentSpan(k - 1).end);
}

void pathstring::setPart(Span s, const char*& begin, const char*& end) const {
  assert(s.begin <= s.end && s.end <= size());
  begin = data() + s.begin;
  end = data() + s.end;
}

pathstring pathstring::partOf(Span s) const { return pathstring(substr(s.begin, s.end - s.begin)); }

#define KSTV_PATHSTRING_ACCESSOR(name, span)                                                        \
  void pathstring::name(const char*& begin, const char*& end) const { setPart(span(), begin, end); } \
  void pathstring::name(std::string& out) const {                                                   \
    const Span s = span();                                                                          \
    out.assign(*this, s.begin, s.end - s.begin);                                                     \
  }                                                                                                  \
  pathstring pathstring::name() const { return partOf(span()); }
KSTV_PATHSTRING_ACCESSOR(getDrive, driveSpan)
KSTV_PATHSTRING_ACCESSOR(getDirectory, directorySpan)
KSTV_PATHSTRING_ACCESSOR(getPath, pathSpan)
KSTV_PATHSTRING_ACCESSOR(getPathNoSlash, pathNoSlashSpan)
KSTV_PATHSTRING_ACCESSOR(getBase, baseSpan)
KSTV_PATHSTRING_ACCESSOR(getRoot, rootSpan)
KSTV_PATHSTRING_ACCESSOR(getExt, extSpan)
KSTV_PATHSTRING_ACCESSOR(getExtNoDot, extNoDotSpan)
KSTV_PATHSTRING_ACCESSOR(getNameNoExt, nameNoExtSpan)
KSTV_PATHSTRING_ACCESSOR(getUNCShareName, uncShareNameSpan)
#undef KSTV_PATHSTRING_ACCESSOR

void pathstring::getDriveNoColon(const char*& begin, const char*& end) const {
  setPart(hasDriveLetter() ? Span{0, 1} : Span{}, begin, end);
}
void pathstring::getDriveNoColon(std::string& out) const { out.assign(*this, 0, hasDriveLetter() ? 1 : 0); }
pathstring pathstring::getDriveNoColon() const { return partOf(hasDriveLetter() ? Span{0, 1} : Span{}); }

void pathstring::getPathComponent(int i, const char*& begin, const char*& end) const {
  setPart(componentSpan(i), begin, end);
}
void pathstring::getPathComponent(int i, std::string& out) const {
  const Span s = componentSpan(i);
  out.assign(*this, s.begin, s.end - s.begin);
}
pathstring pathstring::getPathComponent(int i) const { return partOf(componentSpan(i)); }

// --- comparisons ----------------------------------------------------------------

int pathstring::compareExactNames(const pathstring& other) const { return lstrcmpi(c_str(), other.c_str()); }

int pathstring::compareExactNames(const char* text) const { return compareExactNames(pathstring(text)); }

int pathstring::compareEqualQuickly(const pathstring& other) const { return EqualNoCaseFromEnd(*this, other); }

int pathstring::isInDirectory(const pathstring& dir) const {
  pathstring path = *this, directory = dir;
  path.tidyUp(0);
  directory.tidyUp(0);
  const int k = directory.getNumberOfComponents();
  if (k > path.getNumberOfComponents()) return 0;
  return EqualNoCaseFromEnd(path.leadingComponents(k), directory.leadingComponents(k));
}

int pathstring::isInDirectory(const char* dir) const { return isInDirectory(pathstring(dir)); }

// --- edits -----------------------------------------------------------------------

void pathstring::appendComponent(const char* name) {
  *this += '\\';
  if (name) *this += name;
  removeExtraCharacters();
}

void pathstring::appendComponent(const std::string& name) {
  *this += '\\';
  *this += name;
  removeExtraCharacters();
}

void pathstring::assignRelativeTo(const pathstring& base) {
  removeExtraCharacters();
  removeDotDirectorySpecifiers();
  if (isUNCname() || (hasDriveLetter() && size() > 2 && (*this)[2] == '\\')) return;
  if (!empty() && (*this)[0] == '\\') {
    insert(0, base.getDrive());
  } else if (hasDriveLetter()) {
    const pathstring drive = getDrive();
    if (base.isUNCname() || !EqualNoCaseFromEnd(drive, base.getDrive())) return;
    *this = pathstring(base + '\\' + substr(2));
  } else {
    *this = pathstring(base + '\\' + *this);
  }
  tidyUp(0);
}

void pathstring::assignRelativeTo(const char* base) { assignRelativeTo(pathstring(base)); }

void pathstring::assignRelativeTo(const char* text, const char* base) {
  std::string::operator=(text ? text : "");
  assignRelativeTo(base);
}

void pathstring::assignRelativeTo(const char* text, const pathstring& base) {
  std::string::operator=(text ? text : "");
  assignRelativeTo(base);
}

void pathstring::assignRelativeTo(const std::string& text, const char* base) {
  std::string::operator=(text);
  assignRelativeTo(base);
}

void pathstring::assignRelativeTo(const std::string& text, const pathstring& base) {
  std::string::operator=(text);
  assignRelativeTo(base);
}

int pathstring::makeRelativeTo(const pathstring& base) {
  pathstring tidyBase = base;
  tidyBase.tidyUp(0);
  tidyUp(0);
  // The first k components match when the texts up to the end of component
  // k - 1 are equal: grown one component at a time.
  const std::vector<Span> mine = componentSpans(), theirs = tidyBase.componentSpans();
  const int n = static_cast<int>(theirs.size());
  const size_t most = std::min(mine.size(), theirs.size());
  size_t k = 0, shared = 0;
  while (k < most && mine[k].end == theirs[k].end &&
         EqualNoCaseFromEnd(substr(shared, mine[k].end - shared), tidyBase.substr(shared, theirs[k].end - shared))) {
    shared = mine[k].end;
    ++k;
  }
  if (k == 0) return 0;
  replace(0, shared, std::string(static_cast<size_t>(n) - k + 1, '.') + '\\');
  removeExtraCharacters();
  removeDotDirectorySpecifiers();
  return static_cast<int>(k);
}

int pathstring::makeRelativeTo(const char* base) { return makeRelativeTo(pathstring(base)); }

void pathstring::changeExt(const pathstring& ext) {
  std::string wanted;
  ext.getExtNoDot(wanted);
  // "dsc." has an empty extension: the whole text is the new one.
  if (wanted.empty()) wanted = ext;
  const size_t dot = lastExtensionDot();
  if (wanted.empty()) {
    if (dot != npos) erase(dot);
    return;
  }
  if (dot != npos)
    replace(dot + 1, npos, wanted);
  else
    *this += '.' + wanted;
}

void pathstring::changeExt(const char* ext) { changeExt(pathstring(ext)); }

void pathstring::changePath(const pathstring& dir) {
  std::string component;
  getBase(component);
  const size_t sep = dir.lastSeparator();
  if (sep == npos) {
    std::string::operator=(component);
  } else {
    std::string::operator=(dir.substr(0, sep + 1) + '\\' + component);
  }
  removeExtraCharacters();
}

void pathstring::changePath(const char* dir) { changePath(pathstring(dir)); }

void pathstring::forceEndInSlash() {
  *this += '\\';
  removeExtraCharacters();
}

void pathstring::forceDotIfNoExt() {
  if (empty() || back() == '\\' || lastExtensionDot() != npos) return;
  *this += '.';
}
