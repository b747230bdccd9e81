// The model library file: one pass over the file builds the index of its
// definitions; an entry's text is read back from the file only on request;
// a save copies every part, one at a time, into a new file that replaces
// the old one once it is complete.
#include "schematic/modelfiles/model_library.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "common/ipcclient.h"
#include "common/tempfile.h"
#include "platform/kernel/files.h"
#include "platform/kernel/namespace.h"
#include "schematic/modelfiles/library_warnings.h"

namespace {

// Character classes of the indexing pass.
constexpr int kSeparator = 0;
constexpr int kNumberChar = 1;
constexpr int kLetterChar = 2;
constexpr int kEnd = 4;
constexpr int kNameChars = kNumberChar | kLetterChar;

// ".MODEL" types: the device class and the model kind each gives, in the
// order the types are tried.
struct ModelType {
  const char* type;
  int deviceClass;
  int modelKind;
};
constexpr ModelType kModelTypes[] = {
    {"D", 1, 1},       {"NPN", 2, 2},     {"PNP", 2, 3},      {"NJF", 3, 4},   {"PJF", 3, 5},
    {"NMOS", 4, 6},    {"PMOS", 4, 7},    {"NIGBT", 6, 9},    {"CORE", 5, 8},  {"LPNP", 19, 23},
    {"GASFET", 12, 15}, {"CAP", 13, 16},  {"IND", 14, 17},    {"RES", 15, 18}, {"VSWITCH", 16, 19},
    {"ISWITCH", 18, 21}, {"TRN", 17, 20},
    // The model editor's p-channel IGBT: the kind and code of its n-channel
    // twin, as its device line gives them.
    {"PIGBT", 6, 9},
};

// "*DEVICE=" kind words, compared by prefix in this order. The two with a
// fourth field take their kind from it: the three characters eleven places
// after the comma (the fixed layout the model editor writes).
struct DeviceKind {
  const char* prefix;
  int deviceClass;
  int modelKind;  // 0: from the fourth field
  const char* field1;
  int kind1;
  const char* field2;
  int kind2;
};
constexpr DeviceKind kDeviceKinds[] = {
    {"OPAMP", 7, 0, "INT", 10, "EXT", 11},
    {"VCOMP", 8, 0, "GND", 12, "FLT", 22},
    {"VREG", 9, 13, nullptr, 0, nullptr, 0},
    {"VREF", 10, 14, nullptr, 0, nullptr, 0},
    {"NPN", 2, 2, nullptr, 0, nullptr, 0},
    {"PNP", 2, 3, nullptr, 0, nullptr, 0},
    {"NJF", 3, 4, nullptr, 0, nullptr, 0},
    {"PJF", 3, 5, nullptr, 0, nullptr, 0},
    {"NMOS", 4, 6, nullptr, 0, nullptr, 0},
    {"PMOS", 4, 7, nullptr, 0, nullptr, 0},
    {"NIGB", 6, 9, nullptr, 0, nullptr, 0},
    // The model editor writes the p-channel IGBT as PIGBT: same kind and
    // code, its polarity is the model text's.
    {"PIGB", 6, 9, nullptr, 0, nullptr, 0},
    {"D", 1, 1, nullptr, 0, nullptr, 0},
    {"CORE", 5, 8, nullptr, 0, nullptr, 0},
};
constexpr int kFieldOffset = 11;

// The listing texts of the classes 1 to 10; every other class is "unknown".
constexpr const char* kClassTexts[] = {"D", "Q", "J", "M", "K", "Z", "OPAMP", "VCOMP", "VREG", "VREF"};

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether text begins with prefix (upper case) in any letter case: the
// lines are compared as if turned into upper case.
bool StartsWith(const char* text, const char* end, const char* prefix) {
  for (; *prefix; ++prefix, ++text)
    if (text >= end || Upper(*text) != *prefix) return false;
  return true;
}

}  // namespace

const char* ModelClassText(int kind) {
  if (kind >= 1 && kind <= 10) return kClassTexts[kind - 1];
  return "unknown";
}

void modLibHubClient::RequestFile(const char* path, int mode) {
  BOOL granted = FALSE;
  DWORD holder = 0;
  IpcRequestFile(path, mode, &granted, &holder);
}
void modLibHubClient::ReleaseFile(const char* path, int mode) { IpcReleaseFile(path, mode); }
void modLibHubClient::MarkFile(const char* path, int bits) { IpcLockFile(path, bits); }
void modLibHubClient::UnmarkFile(const char* path, int bits) { IpcUnlockFile(path, bits); }

modLib::modLib(const CPathName& path, int) : m_path(path) { open(); }

modLib::~modLib() {
  closeStream();
  if (m_hub) m_hub->ReleaseFile(fullPath(), 1);
}

CString modLib::title() const { return PathGetFileName(m_path.GetFullPath()); }

CString modLib::basePath() const { return PathRemoveExt(m_path.GetFullPath()); }

void modLib::closeStream() {
  if (m_file) std::fclose(m_file);
  m_file = nullptr;
}

void modLib::initCharClasses() {
  for (std::int32_t& c : m_classes) c = kSeparator;
  for (int c = 'a'; c <= 'z'; ++c) m_classes[c] = kLetterChar;
  for (int c = 'A'; c <= 'Z'; ++c) m_classes[c] = kLetterChar;
  for (char c : {'_', '$', '/', '*', '%'}) m_classes[static_cast<int>(c)] = kLetterChar;
  for (int c = '0'; c <= '9'; ++c) m_classes[c] = kNumberChar;
  for (char c : {'.', '+', '-'}) m_classes[static_cast<int>(c)] = kNumberChar;
  m_classes[static_cast<int>('{')] = 8;
  m_classes[static_cast<int>('}')] = 16;
  m_classes[static_cast<int>('"')] = 32;
  m_classes[static_cast<int>('|')] = 64;
  m_classes[0] = kEnd;
  m_classes[static_cast<int>('\n')] = kEnd;
  m_classes[static_cast<int>(';')] = kEnd;
}

const char* modLib::readWord(const char* text, const char* end, std::string* word) const {
  word->clear();
  while (text < end && charClass(*text) == kSeparator) ++text;
  if (text >= end || charClass(*text) == kEnd) return text;
  while (text < end && (charClass(*text) & kNameChars)) word->push_back(Upper(*text++));
  return text;
}

int modLib::getline(char* buffer, int size) {
  if (!m_file) {
    WarnText(modelmsg::kGetlineNoFile, {});
    return 0;
  }
  m_lineStart = m_position;
  if (!buffer || size < 2) return -1;
  int n = 0;
  bool ended = false;
  while (n < size - 1 && !ended) {
    if (m_readAt == m_readEnd && !fillReadBuffer()) break;
    const std::size_t room = static_cast<std::size_t>(size - 1 - n);
    const std::size_t have = m_readEnd - m_readAt;
    const std::size_t take = have < room ? have : room;
    const char* from = m_readBuffer.data() + m_readAt;
    const void* lineEnd = std::memchr(from, '\n', take);
    const std::size_t count = lineEnd ? static_cast<std::size_t>(static_cast<const char*>(lineEnd) - from) + 1 : take;
    std::memcpy(buffer + n, from, count);
    n += static_cast<int>(count);
    m_readAt += count;
    ended = lineEnd != nullptr;
  }
  buffer[n] = '\0';
  m_position += n;
  if (n == 0 || m_readFailed) return -1;
  if (!ended && n == size - 1 && (m_readAt < m_readEnd || fillReadBuffer())) {
    // The line goes on: warn and hand out the part read.
    const std::string sizeText = std::to_string(size);
    const CString fileName = PathGetFileName(m_path.GetFullPath());
    WarnText(modelmsg::kLineTooLong, {sizeText.c_str(), fileName});
  }
  return n;
}

bool modLib::fillReadBuffer() {
  m_readAt = 0;
  m_readEnd = 0;
  if (!m_file || m_readFailed) return false;
  if (m_readBuffer.empty()) m_readBuffer.resize(kReadBufferSize);
  m_readEnd = std::fread(m_readBuffer.data(), 1, m_readBuffer.size(), m_file);
  if (std::ferror(m_file)) m_readFailed = true;
  return m_readEnd > 0;
}

void modLib::addnode() {
  if (m_entryName.empty() || m_entryLength == 0) return;
  if (!m_file) {
    WarnText(modelmsg::kAddNodeNoFile, {});
    return;
  }
  auto* node = new modLibNode;
  node->name = m_entryName;
  node->offset = m_entryStart;
  node->length = m_entryLength;
  node->kind = m_kind;
  node->deviceCode = m_deviceCode;
  m_index.Append(node);
  m_entryName.clear();
  m_kind = -1;
  m_deviceCode = 0;
  m_entryLength = 0;
  m_entryStart = m_lineStart;
}

void modLib::open() {
  closeStream();
  m_index.Clear();
  m_cursor = nullptr;
  m_valid = false;
  m_entryName.clear();
  m_kind = -1;
  m_deviceCode = 0;
  m_entryStart = 0;
  m_entryLength = 0;
  m_seenDefinition = false;
  m_position = 0;
  m_lineStart = 0;
  m_readAt = m_readEnd = 0;
  m_readFailed = false;
  m_modified = false;
  m_readOnly = false;

  const CString& full = m_path.GetFullPath();
  m_file = full.IsEmpty() ? nullptr : kfopen(full, "rt");
  if (!m_file) {
    WarnCannotOpen(full);
    return;
  }
  KStat st;
  if (kstat(full, &st) != 0) {
    WarnText(modelmsg::kStatFailed, {});
    closeStream();
    return;
  }
  m_readOnly = (st.mode & K_S_IWRITE) == 0;
  initCharClasses();

  char buffer[kLineSize + 1];
  int n = 0;
  while ((n = getline(buffer, kLineSize)) >= 1) {
    const char* end = buffer + n;
    // Blank lines and comment lines that start with ';' belong to the entry
    // being gathered.
    const char* p = buffer;
    while (p < end && charClass(*p) == kSeparator) ++p;
    if (p >= end || charClass(*p) == kEnd) {
      m_entryLength += n;
      continue;
    }
    if (StartsWith(p, end, "*$")) {
      // A separator line ends the entry before it; what follows belongs to
      // the next definition.
      m_entryLength += n;
      if (m_seenDefinition && !m_entryName.empty()) {
        addnode();
        m_entryStart = m_lineStart + n;
      }
      continue;
    }
    if (StartsWith(p, end, ".SUBCKT")) {
      indexSubcircuit(p, end, n, buffer);
    } else if (StartsWith(p, end, ".MODEL")) {
      indexModel(p, end, n);
    } else {
      if (StartsWith(p, end, "*DEVICE=")) indexDeviceComment(p, end);
      m_entryLength += n;
    }
  }
  m_valid = !m_readFailed;
  if (m_seenDefinition && !m_entryName.empty()) addnode();
  closeStream();
}

void modLib::indexSubcircuit(const char* line, const char* end, int n, char* buffer) {
  if (m_seenDefinition && !m_entryName.empty()) addnode();
  m_entryLength += n;
  readWord(line + 7, end, &m_entryName);
  if (m_kind < 1) m_kind = 11;
  m_seenDefinition = true;
  // The definition's lines, up to its ".ENDS" (or any ".END...").
  int k = 0;
  while ((k = getline(buffer, kLineSize)) >= 1) {
    m_entryLength += k;
    const char* bodyEnd = buffer + k;
    const char* p = buffer;
    while (p < bodyEnd && charClass(*p) == kSeparator) ++p;
    if (StartsWith(p, bodyEnd, ".END")) break;
    if (StartsWith(p, bodyEnd, ".SUBCKT")) {
      // The nested definition stays part of this entry.
      WarnText(modelmsg::kNestedSubckt, {m_entryName.c_str()});
      break;
    }
  }
}

void modLib::indexModel(const char* line, const char* end, int n) {
  if (m_seenDefinition && !m_entryName.empty()) addnode();
  m_seenDefinition = true;
  m_entryLength += n;
  const char* p = readWord(line + 6, end, &m_entryName);
  // The character after the name (a blank or a parenthesis) is passed over.
  if (p < end) ++p;
  std::string type;
  readWord(p, end, &type);
  m_kind = -1;
  for (const ModelType& t : kModelTypes) {
    if (type == t.type) {
      m_kind = t.deviceClass;
      m_deviceCode = t.modelKind;
      break;
    }
  }
}

void modLib::indexDeviceComment(const char* line, const char* end) {
  const char* comma = static_cast<const char*>(std::memchr(line, ',', static_cast<std::size_t>(end - line)));
  if (!comma) return;
  const char* word = comma + 1;
  for (const DeviceKind& d : kDeviceKinds) {
    if (!StartsWith(word, end, d.prefix)) continue;
    m_kind = d.deviceClass;
    if (d.modelKind) {
      m_deviceCode = d.modelKind;
    } else if (end - comma >= kFieldOffset + 3) {
      const char* field = comma + kFieldOffset;
      if (StartsWith(field, end, d.field1)) m_deviceCode = d.kind1;
      if (StartsWith(field, end, d.field2)) m_deviceCode = d.kind2;
    }
    return;
  }
}

modLibNode* modLib::findNode(const char* name) {
  if (!name) return nullptr;
  for (modLibNode* n = m_index.head; n; n = n->next)
    if (strcasecmp(n->name.c_str(), name) == 0) return n;
  return nullptr;
}

const modLibNode* modLib::find(const char* name) const { return const_cast<modLib*>(this)->findNode(name); }

int modLib::devCodeOf(const char* name) const {
  const modLibNode* node = find(name);
  return node ? node->deviceCode : -1;
}

int modLib::kindOf(const char* name) const {
  const modLibNode* node = find(name);
  return node ? node->kind : -2;
}

int modLib::hasPart(const char* name) const { return find(name) ? 1 : 0; }

char* modLib::getPart(const char* name) {
  const modLibNode* node = find(name);
  if (node && node->inMemory) return strdup(node->text.c_str());
  if (!m_file) {
    m_file = kfopen(m_path.GetFullPath(), "rt");
    if (!m_file) {
      WarnCannotOpen(m_path.GetFullPath());
      return nullptr;
    }
  }
  if (!node) {
    closeStream();
    return nullptr;
  }
  auto* text = static_cast<char*>(std::malloc(static_cast<std::size_t>(node->length) + 1));
  if (!text) {
    WarnText(modelmsg::kOutOfMemory, {});
    closeStream();
    return nullptr;
  }
  if (std::fseek(m_file, static_cast<long>(node->offset), SEEK_SET) != 0) {
    std::free(text);
    closeStream();
    return nullptr;
  }
  // A file that became shorter since it was indexed gives what is left.
  const std::size_t got = std::fread(text, 1, static_cast<std::size_t>(node->length), m_file);
  text[got] = '\0';
  closeStream();
  return text;
}

char* modLib::listEntry(int withTag) const {
  if (!m_cursor) return nullptr;
  std::string text = m_cursor->name;
  if (withTag) {
    text += '\t';
    text += ModelClassText(m_cursor->kind);
  }
  return strdup(text.c_str());
}

char* modLib::firstName(int withTag) {
  m_cursor = m_index.head;
  return listEntry(withTag);
}

char* modLib::nextName(int withTag) {
  if (m_cursor) m_cursor = m_cursor->next;
  return listEntry(withTag);
}

void modLib::markModified() {
  m_modified = true;
  if (m_hub) m_hub->MarkFile(fullPath(), 1);
}

int modLib::addPart(const char* name, const char* text, int kind, int deviceCode) {
  auto* node = new modLibNode;
  for (const char* c = name ? name : ""; *c; ++c) node->name.push_back(Upper(*c));
  node->text = text ? text : "";
  node->inMemory = true;
  node->length = static_cast<std::int64_t>(node->text.size());
  node->kind = kind;
  node->deviceCode = deviceCode;
  m_index.Append(node);
  markModified();
  return 0;
}

int modLib::deletePart(const char* name) {
  if (!name) return -1;
  modLibNode* node = findNode(name);
  if (!node) return 0;
  m_cursor = node->next;
  m_index.Unlink(node);
  delete node;
  markModified();
  return 0;
}

namespace {

// The copy buffer of a save: parts are copied through it one piece at a
// time, so a part of any length is kept whole.
constexpr std::size_t kCopySize = 8192;

bool WriteAll(std::FILE* out, const char* data, std::size_t size) {
  return size == 0 || std::fwrite(data, 1, size, out) == size;
}

// Whether two names (spelled differently) name one existing file.
bool SameFile(const char* a, const char* b) {
  std::string hostA, hostB;
  struct stat stA, stB;
  return HostPathFromName(a, hostA) && HostPathFromName(b, hostB) && ::stat(hostA.c_str(), &stA) == 0 &&
         ::stat(hostB.c_str(), &stB) == 0 && stA.st_dev == stB.st_dev && stA.st_ino == stB.st_ino;
}

}  // namespace

bool modLib::writeParts(std::FILE* source, std::FILE* out) {
  std::vector<char> buffer(kCopySize);
  // Parts mostly follow each other in the old file: a seek (which drops
  // the stream's buffer) only where one does not.
  std::int64_t at = -1;
  for (const modLibNode* node = m_index.head; node; node = node->next) {
    if (node->inMemory) {
      if (!WriteAll(out, node->text.data(), node->text.size())) return false;
      continue;
    }
    if (node->offset != at && std::fseek(source, static_cast<long>(node->offset), SEEK_SET) != 0) return false;
    at = node->offset + node->length;
    // The last line of the part (its start within the part's last
    // kCopySize bytes is enough: a separator line is short) and the
    // line end the part uses.
    std::string tail;
    std::int64_t left = node->length;
    while (left > 0) {
      const std::size_t want = left < static_cast<std::int64_t>(kCopySize) ? static_cast<std::size_t>(left) : kCopySize;
      const std::size_t got = std::fread(buffer.data(), 1, want, source);
      if (got != want) return false;
      if (!WriteAll(out, buffer.data(), got)) return false;
      tail.append(buffer.data(), got);
      if (tail.size() > 2 * kCopySize) tail.erase(0, tail.size() - kCopySize);
      left -= static_cast<std::int64_t>(got);
    }
    if (tail.empty()) continue;
    const bool endsWithLineEnd = tail.back() == '\n';
    const std::size_t contentEnd = endsWithLineEnd ? tail.size() - 1 : tail.size();
    const std::size_t before = contentEnd == 0 ? std::string::npos : tail.rfind('\n', contentEnd - 1);
    // A part of one line (a ".MODEL" line of a file without separators)
    // gets nothing added while the part that followed it in the file still
    // follows it. Any other part after it (one added in memory, or one that
    // came after a deleted part) may begin with comment and "*DEVICE="
    // lines, which would otherwise give their codes to this part when the
    // file is read again.
    const bool oneLine = before == std::string::npos && node->length <= static_cast<std::int64_t>(tail.size());
    const modLibNode* next = node->next;
    const bool followedAsInFile = !next || (!next->inMemory && next->offset == node->offset + node->length);
    if (oneLine && followedAsInFile) continue;
    const std::size_t lastLine = before == std::string::npos ? 0 : before + 1;
    const char* p = tail.c_str() + lastLine;
    const char* end = tail.c_str() + contentEnd;
    while (p < end && charClass(*p) == kSeparator) ++p;
    const bool separated = StartsWith(p, end, "*$");
    const bool crlf = endsWithLineEnd ? contentEnd > 0 && tail[contentEnd - 1] == '\r'
                                      : before != std::string::npos && before > 0 && tail[before - 1] == '\r';
    const char* lineEnd = crlf ? "\r\n" : "\n";
    if (!endsWithLineEnd && !WriteAll(out, lineEnd, std::strlen(lineEnd))) return false;
    if (!separated && (!WriteAll(out, "*$", 2) || !WriteAll(out, lineEnd, std::strlen(lineEnd)))) return false;
  }
  return true;
}

int modLib::save(const char* newPath) {
  const CString current = fullPath();
  if (m_hub) m_hub->ReleaseFile(current, 1);
  // Another spelling of the library's own file saves it in place.
  const bool saveAs = newPath && *newPath && std::strcmp(newPath, current) != 0 && !SameFile(newPath, current);
  CPathName targetName = saveAs ? CPathName(newPath) : m_path;
  const CString target = targetName.GetFullPath();
  if (saveAs && m_hub) m_hub->UnmarkFile(current, 1);
  if (m_hub) m_hub->RequestFile(target, 3);

  // The hold the library had is taken again whatever the outcome, so a
  // failed save leaves the manager's view as it was before.
  const auto giveBack = [&](int rc) {
    if (m_hub) {
      m_hub->ReleaseFile(target, 3);
      m_hub->RequestFile(current, 1);
      if (m_modified) m_hub->MarkFile(current, 1);
    }
    return rc;
  };

  // Parts still in the file are read from the old file, which stays as it
  // is until the new one replaces it (also when newPath names it under
  // another spelling).
  std::FILE* source = nullptr;
  bool needsSource = false;
  for (const modLibNode* n = m_index.head; n; n = n->next) needsSource = needsSource || !n->inMemory;
  if (needsSource) {
    source = kfopen(current, "rb");
    if (!source) {
      WarnText(modelmsg::kSaveCannotOpen, {});
      return giveBack(-1);
    }
  }
  CPathName temp;
  if (OpenReplacementPath(target, &temp, "lib") != 0) {
    if (source) std::fclose(source);
    WarnText(modelmsg::kSaveCannotCreate, {});
    return giveBack(-1);
  }
  const CString tempName = temp.GetFullPath();
  std::FILE* out = kfopen(tempName, "wb");
  // Larger stream buffers than the default: fewer system calls over a
  // library of many megabytes.
  constexpr std::size_t kStreamBuffer = 64 * 1024;
  if (source) std::setvbuf(source, nullptr, _IOFBF, kStreamBuffer);
  if (out) std::setvbuf(out, nullptr, _IOFBF, kStreamBuffer);
  bool written = out != nullptr && writeParts(source, out);
  if (source) std::fclose(source);
  if (out) {
    written = std::fflush(out) == 0 && !std::ferror(out) && written;
    written = std::fclose(out) == 0 && written;
  }
  if (!written) {
    DiscardReplacementPath(tempName);
    WarnText(modelmsg::kSaveCannotCreate, {});
    return giveBack(-1);
  }
  if (CommitReplacementPath(tempName, target) != 0) {
    WarnText(modelmsg::kSaveCannotRename, {});
    return giveBack(-1);
  }
  if (m_hub) {
    m_hub->ReleaseFile(target, 3);
    m_hub->RequestFile(target, 1);
    m_hub->UnmarkFile(target, 1);
  }
  if (saveAs) m_path = targetName;
  // The index is built again from the file just written: every part lies
  // in the file now.
  open();
  if (!m_valid) return -1;
  m_readOnly = false;
  // The new index stands: the library has no unsaved changes.
  if (m_hub) m_hub->UnmarkFile(fullPath(), 1);
  return 0;
}
