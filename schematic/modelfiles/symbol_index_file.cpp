// The symbol index file of generated symbols: its index kept in memory,
// texts loaded on demand, the whole file rewritten through a temporary file.
#include "schematic/modelfiles/symbol_index_file.h"

#include <strings.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/pathname.h"
#include "common/tempfile.h"
#include "platform/kernel/files.h"
#include "schematic/modelfiles/library_warnings.h"

namespace {

constexpr char kVersionLine[] = "*version 8.0 0\n";
constexpr char kIndexLine[] = "@index\n";
constexpr char kSymbolMark[] = "*symbol";
constexpr std::size_t kSymbolMarkLength = sizeof kSymbolMark - 1;

bool BeginsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// One whole line (its end kept) and the file position where it began; false
// at the end of the file or on a read error (*failed set then).
bool ReadOneLine(std::FILE* f, std::string* line, std::int64_t* position, std::int64_t* start, bool* failed) {
  line->clear();
  *start = *position;
  int c = 0;
  while ((c = getc_unlocked(f)) != EOF) {
    line->push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  *position += static_cast<std::int64_t>(line->size());
  if (std::ferror(f)) *failed = true;
  return !line->empty() && !*failed;
}

// A whole decimal number at *p (leading blanks skipped), moved past it.
bool ReadNumber(const char** p, long long* value) {
  while (**p == ' ' || **p == '\t') ++*p;
  char* end = nullptr;
  errno = 0;
  *value = std::strtoll(*p, &end, 10);
  if (end == *p || errno != 0) return false;
  *p = end;
  return true;
}

// The name, offset and length of a "symloc" line, and what follows them
// (the block mark of a library's index line); false when one is missing or
// out of range.
bool ScanSymloc(const std::string& line, std::string* name, long long* offset, long long* length,
                std::string* rest) {
  const char* p = line.c_str() + 6;
  if (*p != ' ' && *p != '\t') return false;
  while (*p == ' ' || *p == '\t') ++p;
  const char* start = p;
  while (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') ++p;
  if (p == start) return false;
  name->assign(start, p);
  if (!ReadNumber(&p, offset) || !ReadNumber(&p, length)) return false;
  const char* restEnd = p;
  while (*restEnd && *restEnd != '\r' && *restEnd != '\n') ++restEnd;
  rest->assign(p, restEnd);
  return *offset >= 0 && *length >= 0 && *offset <= INT32_MAX && *length <= INT32_MAX;
}

// The version line: "*version", a word and a number.
bool ScanVersion(const std::string& line) {
  if (!BeginsWith(line, "*version")) return false;
  const char* p = line.c_str() + 8;
  while (*p == ' ' || *p == '\t') ++p;
  const char* word = p;
  while (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') ++p;
  if (p == word) return false;
  long long stamp = 0;
  return ReadNumber(&p, &stamp);
}

}  // namespace

ptSymLib::ptSymLib(const CPathName& path)
    : m_path(path.GetGivenName().IsEmpty() ? path.GetFullPath().c_str() : path.GetGivenName().c_str()) {
  m_fullPath = path.GetFullPath().c_str();
  m_fileName = PathGetFileName(m_fullPath.c_str()).c_str();
  Open();
}

ptSymLib::~ptSymLib() {
  CloseStream();
  FreeNodes();
}

void ptSymLib::CloseStream() {
  if (m_stream) std::fclose(m_stream);
  m_stream = nullptr;
}

void ptSymLib::FreeNodes() {
  m_entries.Clear();
  m_cursor = nullptr;
}

void ptSymLib::Open() {
  CloseStream();
  FreeNodes();
  m_state = 0;
  KStat st;
  if (m_fullPath.empty() || kstat(m_fullPath.c_str(), &st) != 0) {
    // A new library: the version line alone, created exclusively.
    std::FILE* made = m_fullPath.empty() ? nullptr : kfopen(m_fullPath.c_str(), "wbx");
    if (made) {
      const bool written = std::fputs(kVersionLine, made) >= 0;
      if (std::fclose(made) == 0 && written) return;
      kremove(m_fullPath.c_str());
      WarnCannotOpen(m_fullPath.c_str());
      m_state = -1;
      return;
    }
    if (m_fullPath.empty() || errno != EEXIST) {
      WarnCannotOpen(m_fullPath.c_str());
      m_state = -1;
      return;
    }
  }
  m_stream = kfopen(m_fullPath.c_str(), "rb");
  if (!m_stream) {
    WarnCannotOpen(m_fullPath.c_str());
    m_state = -1;
    return;
  }
  m_state = ReadIndex();
  CloseStream();
}

int ptSymLib::ReadIndex() {
  FreeNodes();
  m_textStart = 0;
  std::string line;
  std::int64_t position = 0;
  std::int64_t start = 0;
  bool failed = false;
  if (!ReadOneLine(m_stream, &line, &position, &start, &failed)) return failed ? -1 : 0;
  if (!ScanVersion(line)) return -1;

  bool sawText = false;
  while (ReadOneLine(m_stream, &line, &position, &start, &failed)) {
    if (BeginsWith(line, kSymbolMark)) {
      sawText = true;
      break;
    }
    if (!BeginsWith(line, "symloc")) continue;
    std::string name, rest;
    long long offset = 0;
    long long length = 0;
    // An index line this class cannot take in would be lost by a save.
    if (!ScanSymloc(line, &name, &offset, &length, &rest)) return -1;
    if (length == 0) continue;
    auto* node = new Node;
    node->name = name;
    node->offset = static_cast<std::int32_t>(offset);
    node->length = static_cast<std::int32_t>(length);
    node->rest = rest;
    m_entries.Append(node);
  }
  if (failed) return -1;
  m_textStart = sawText ? start : position;

  // The index must describe the file: texts back to back from the first
  // "*symbol" line on, each inside the file.
  KStat st;
  if (kstat(m_fullPath.c_str(), &st) != 0) return -1;
  // The texts are found from the first "*symbol" line on: the first text
  // must be one.
  if (m_entries.head && m_entries.head->length < static_cast<std::int32_t>(kSymbolMarkLength)) return -1;
  std::int64_t expected = 0;
  for (Node* n = m_entries.head; n; n = n->next) {
    n->position = m_textStart + n->offset;
    if (!sawText || n->offset != expected || n->position + n->length > st.size) return -1;
    expected = static_cast<std::int64_t>(n->offset) + n->length;
  }
  return 0;
}

ptSymLib::Node* ptSymLib::Find(const char* name) const {
  if (!name) return nullptr;
  for (Node* n = m_entries.head; n; n = n->next)
    if (strcasecmp(n->name.c_str(), name) == 0) return n;
  return nullptr;
}

int ptSymLib::Contains(const char* name) const { return m_state != -1 && Find(name) ? 1 : 0; }

const char* ptSymLib::FirstName() {
  m_cursor = m_state == -1 ? nullptr : m_entries.head;
  return m_cursor ? m_cursor->name.c_str() : nullptr;
}

const char* ptSymLib::NextName() {
  if (m_cursor) m_cursor = m_cursor->next;
  return m_cursor ? m_cursor->name.c_str() : nullptr;
}

const char* ptSymLib::GetText(const char* name) {
  if (m_state == -1) return nullptr;
  Node* node = Find(name);
  if (!node) return nullptr;
  if (node->loaded) return node->text.c_str();
  if (node->position < 0) return nullptr;
  if (!m_stream) m_stream = kfopen(m_fullPath.c_str(), "rb");
  if (!m_stream) return nullptr;
  std::string text(static_cast<std::size_t>(node->length), '\0');
  const bool read = std::fseek(m_stream, static_cast<long>(node->position), SEEK_SET) == 0 &&
                    std::fread(text.data(), 1, text.size(), m_stream) == text.size();
  CloseStream();
  if (!read) return nullptr;
  if (!BeginsWith(text, kSymbolMark)) WarnText(modelmsg::kTextNotSymbol, {node->name.c_str(), m_fullPath.c_str()});
  node->text = std::move(text);
  node->loaded = true;
  return node->text.c_str();
}

int ptSymLib::Add(const char* name, const char* secondName, const char* text) {
  if (m_state == -1 || !name || !text || Find(name)) return -1;
  // The texts of the file are found by their "*symbol" lines.
  if (std::strncmp(text, kSymbolMark, kSymbolMarkLength) != 0) return -1;
  const std::size_t length = std::strlen(text);
  const Node* last = m_entries.tail;
  const std::int64_t offset = last ? static_cast<std::int64_t>(last->offset) + last->length : 0;
  if (length > static_cast<std::size_t>(INT32_MAX) || offset + static_cast<std::int64_t>(length) > INT32_MAX)
    return -1;
  auto* node = new Node;
  node->name = name;
  node->offset = static_cast<std::int32_t>(offset);
  node->length = static_cast<std::int32_t>(length);
  node->text = text;
  node->loaded = true;
  if (secondName) node->secondName = secondName;
  m_entries.Append(node);
  return 0;
}

int ptSymLib::Remove(const char* name) {
  if (m_state == -1) return -1;
  Node* node = Find(name);
  if (!node) return -1;
  if (m_cursor == node) m_cursor = nullptr;
  for (Node* n = node->next; n; n = n->next) n->offset -= node->length;
  m_entries.Unlink(node);
  delete node;
  return 0;
}

bool ptSymLib::WriteTo(std::FILE* out) {
  if (std::fputs(kVersionLine, out) < 0 || std::fputs(kIndexLine, out) < 0) return false;
  for (Node* n = m_entries.head; n; n = n->next)
    if (std::fprintf(out, "symloc %s %ld %d%s\n", n->name.c_str(), static_cast<long>(n->offset), n->length,
                     n->rest.c_str()) < 0)
      return false;
  std::string copied;
  for (Node* n = m_entries.head; n; n = n->next) {
    const std::string* text = &n->text;
    if (!n->loaded) {
      // Bytes of the old file, copied as they are.
      copied.assign(static_cast<std::size_t>(n->length), '\0');
      if (n->position < 0 || std::fseek(m_stream, static_cast<long>(n->position), SEEK_SET) != 0 ||
          std::fread(copied.data(), 1, copied.size(), m_stream) != copied.size())
        return false;
      if (!BeginsWith(copied, kSymbolMark))
        WarnText(modelmsg::kCopiedNotSymbol, {n->name.c_str(), m_fullPath.c_str()});
      text = &copied;
    }
    if (std::fwrite(text->data(), 1, text->size(), out) != text->size()) return false;
  }
  return std::fflush(out) == 0 && !std::ferror(out);
}

int ptSymLib::Save() {
  if (m_state == -1) return -1;
  const DWORD attributes = GetFileAttributes(m_fullPath.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    WarnText(modelmsg::kCannotModify, {m_fullPath.c_str()});
    return -1;
  }
  if (!m_stream) m_stream = kfopen(m_fullPath.c_str(), "rb");
  if (!m_stream) return -1;

  // A temporary file of its own beside the library, made exclusively, so
  // that two saves in one folder never share one; it takes the library's
  // place only whole. The writer holds its stream itself (a warning box
  // may come up in the middle of it), so it is a stream of its own, not a
  // managed file's, which the open-file table may close meanwhile.
  CPathName temp;
  if (OpenReplacementPath(m_fullPath.c_str(), &temp, "ptsymbol") != 0) {
    CloseStream();
    return -1;
  }
  std::FILE* out = kfopen(temp.GetFullPath(), "wb");
  bool written = out && WriteTo(out);
  if (out && std::fclose(out) != 0) written = false;
  CloseStream();
  if (!written) {
    DiscardReplacementPath(temp.GetFullPath());
    return -1;
  }
  if (CommitReplacementPath(temp.GetFullPath(), m_fullPath.c_str()) != 0) {
    WarnText(modelmsg::kCannotModify, {m_fullPath.c_str()});
    return -1;
  }
  m_stream = kfopen(m_fullPath.c_str(), "rb");
  if (!m_stream) {
    FreeNodes();
    m_state = -1;
    WarnCannotOpen(m_fullPath.c_str());
    return -1;
  }
  m_state = ReadIndex();
  CloseStream();
  return 0;
}
