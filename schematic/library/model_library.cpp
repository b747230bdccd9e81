// The model library reader: one pass over the file builds the index of its
// definitions; an entry's text is read back from the file only on request.
#include "schematic/library/model_library.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/kernel/files.h"
#include "schematic/library/library_warnings.h"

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

const char* ModelClassText(int deviceClass) {
  if (deviceClass >= 1 && deviceClass <= 10) return kClassTexts[deviceClass - 1];
  return "unknown";
}

modLib::modLib(const CPathName& path, int) : m_path(path) { open(); }

modLib::~modLib() { closeStream(); }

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
  node->offset = static_cast<std::int32_t>(m_entryStart);
  node->length = static_cast<std::int32_t>(m_entryLength);
  node->deviceClass = m_deviceClass;
  node->modelKind = m_modelKind;
  m_index.Append(node);
  m_entryName.clear();
  m_deviceClass = -1;
  m_modelKind = 0;
  m_entryLength = 0;
  m_entryStart = m_lineStart;
}

void modLib::open() {
  closeStream();
  m_index.Clear();
  m_cursor = nullptr;
  m_valid = false;
  m_entryName.clear();
  m_deviceClass = -1;
  m_modelKind = 0;
  m_entryStart = 0;
  m_entryLength = 0;
  m_seenDefinition = false;
  m_position = 0;
  m_lineStart = 0;
  m_readAt = m_readEnd = 0;
  m_readFailed = false;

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
  if (m_deviceClass < 1) m_deviceClass = 11;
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
  m_deviceClass = -1;
  for (const ModelType& t : kModelTypes) {
    if (type == t.type) {
      m_deviceClass = t.deviceClass;
      m_modelKind = t.modelKind;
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
    m_deviceClass = d.deviceClass;
    if (d.modelKind) {
      m_modelKind = d.modelKind;
    } else if (end - comma >= kFieldOffset + 3) {
      const char* field = comma + kFieldOffset;
      if (StartsWith(field, end, d.field1)) m_modelKind = d.kind1;
      if (StartsWith(field, end, d.field2)) m_modelKind = d.kind2;
    }
    return;
  }
}

const modLibNode* modLib::find(const char* name) const {
  if (!name) return nullptr;
  for (const modLibNode* n = m_index.head; n; n = n->next)
    if (strcasecmp(n->name.c_str(), name) == 0) return n;
  return nullptr;
}

int modLib::getModelKind(const char* name) const {
  const modLibNode* node = find(name);
  return node ? node->modelKind : -1;
}

char* modLib::getModelText(const char* name) {
  if (!m_file) {
    m_file = kfopen(m_path.GetFullPath(), "rt");
    if (!m_file) {
      WarnCannotOpen(m_path.GetFullPath());
      return nullptr;
    }
  }
  const modLibNode* node = find(name);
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
  if (std::fseek(m_file, node->offset, SEEK_SET) != 0) {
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

char* modLib::listEntry(int withClass) const {
  if (!m_cursor) return nullptr;
  std::string text = m_cursor->name;
  if (withClass) {
    text += '\t';
    text += ModelClassText(m_cursor->deviceClass);
  }
  return strdup(text.c_str());
}

char* modLib::firstModel(int withClass) {
  m_cursor = m_index.head;
  return listEntry(withClass);
}

char* modLib::nextModel(int withClass) {
  if (m_cursor) m_cursor = m_cursor->next;
  return listEntry(withClass);
}
