// Pair arrays, name sets and key trees.
#include "common/containers.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/msgbox.h"
#include "common/ptrlist.h"
#include "common/textops.h"

namespace {

// ---- scalarArray misuse reports ----

enum class Misuse { Construct, Index, Insert, Delete };

// In the order of Misuse.
const char* const kMisuseTexts[] = {
    "ct: n<0",
    "index: i >= n",
    "ins: i >= n",
    "del: i >= n",
};

void ReportMisuse(Misuse misuse) {
  char text[64];
  std::snprintf(text, sizeof text, "scalarArray barf - %s\n",
                kMisuseTexts[static_cast<int>(misuse)]);
  MsgBoxWarningId(0, text);
}

scalarPair* NewBlock(int count) {
  return count > 0 ? new scalarPair[static_cast<size_t>(count)]() : nullptr;
}

// ---- CNameSet ----

constexpr unsigned kBlockSize = 64000;      // blocks made by the constructor
constexpr unsigned kMinAddedBlock = 1024;   // least size of a block added later

unsigned char Capital(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

}  // namespace

// ---------------------------------------------------------------- scalarArray

scalarArray::scalarArray(int n) : m_block(nullptr), m_count(0) {
  if (n < 0) {
    ReportMisuse(Misuse::Construct);
    return;
  }
  // Zeroed rather than left uninitialised, so that DeleteAll on pairs never
  // set frees nothing instead of garbage.
  m_block = NewBlock(n);
  m_count = n;
}

scalarArray::~scalarArray() {
  delete[] m_block;
  m_block = nullptr;
  m_count = 0;
}

scalarPair* scalarArray::ElementAt(int i) {
  if (i < 0 || i >= m_count) {
    ReportMisuse(Misuse::Index);
    return nullptr;
  }
  return &m_block[i];
}

void scalarArray::Add(void* first, void* second) {
  scalarPair* block = NewBlock(m_count + 1);
  if (m_count > 0)
    std::memcpy(block, m_block, sizeof(scalarPair) * static_cast<size_t>(m_count));
  block[m_count] = scalarPair{first, second};
  delete[] m_block;
  m_block = block;
  ++m_count;
}

void scalarArray::InsertAt(int i, void* first, void* second) {
  if (i < 0 || i >= m_count) {
    ReportMisuse(Misuse::Insert);
    return;
  }
  scalarPair* block = NewBlock(m_count + 1);
  std::memcpy(block, m_block, sizeof(scalarPair) * static_cast<size_t>(i));
  block[i] = scalarPair{first, second};
  std::memcpy(block + i + 1, m_block + i, sizeof(scalarPair) * static_cast<size_t>(m_count - i));
  delete[] m_block;
  m_block = block;
  ++m_count;
}

void scalarArray::RemoveAt(int i) {
  if (i < 0 || i >= m_count) {
    ReportMisuse(Misuse::Delete);
    return;
  }
  scalarPair* block = NewBlock(m_count - 1);
  if (block) {
    std::memcpy(block, m_block, sizeof(scalarPair) * static_cast<size_t>(i));
    std::memcpy(block + i, m_block + i + 1, sizeof(scalarPair) * static_cast<size_t>(m_count - i - 1));
  }
  delete[] m_block;
  m_block = block;
  --m_count;
}

void scalarArray::DeleteAll() {
  for (int i = 0; i < m_count; ++i)
    std::free(m_block[i].first);
  delete[] m_block;
  m_block = nullptr;
  m_count = 0;
}

scalarStringArray::scalarStringArray(const scalarStringArray& other) : scalarArray(other.m_count) {
  for (int i = 0; i < m_count; ++i) {
    const char* text = static_cast<const char*>(other.m_block[i].first);
    m_block[i] = scalarPair{text ? StrDup(text) : nullptr, nullptr};
  }
}

// ---------------------------------------------------------------- CNameSet

CNameSet::CNameSet(unsigned initialCapacity, unsigned bitCount)
    : m_collisions(0),
      // A hash range of 0 would make every bit number a division by zero.
      m_bitCount(bitCount == 0 ? 1 : bitCount),
      m_byteCount(static_cast<unsigned>((std::uint64_t{m_bitCount} + 7) / 8)),
      m_bits(new unsigned char[m_byteCount]()),
      m_first(nullptr),
      m_current(nullptr),
      m_last(nullptr) {
  for (unsigned left = initialCapacity; left > 0;) {
    unsigned size = left < kBlockSize ? left : kBlockSize;
    AppendBlock(size);
    left -= size;
  }
  m_current = m_first;
}

CNameSet::~CNameSet() {
  for (CNameSetBlock* b = m_first; b;) {
    CNameSetBlock* next = b->next;
    delete[] b->data;
    delete b;
    b = next;
  }
  delete[] m_bits;
}

unsigned CNameSet::HashBit(const char* name, unsigned bitCount) {
  std::uint32_t h = 0;
  unsigned shift = 0;
  for (size_t i = std::strlen(name); i-- > 0;) {
    h ^= std::uint32_t{Capital(static_cast<unsigned char>(name[i]))} << shift;
    shift = shift + 8 <= 24 ? shift + 8 : (shift + 9) % 8;
  }
  std::uint32_t l = h & 0xFFFFu;
  std::uint32_t u = h >> 16;
  std::uint32_t v = l * 40263u + ((l * 28071u) >> 16) - u * 1656263257u;
  return v % (bitCount == 0 ? 1 : bitCount);
}

bool CNameSet::TestBit(unsigned bit) const {
  return (m_bits[bit / 8] >> (bit % 8)) & 1;
}

bool CNameSet::Holds(const char* name) const {
  std::string key(name);
  for (char& c : key) c = static_cast<char>(Capital(static_cast<unsigned char>(c)));
  return m_index.count(key) != 0;
}

void CNameSet::Index(const char* text, int change) {
  std::string key(text);
  for (char& c : key) c = static_cast<char>(Capital(static_cast<unsigned char>(c)));
  if (change > 0) {
    m_index[key] += static_cast<unsigned>(change);
    return;
  }
  const auto at = m_index.find(key);
  if (at == m_index.end()) return;
  if (at->second <= static_cast<unsigned>(-change)) m_index.erase(at);
  else at->second -= static_cast<unsigned>(-change);
}

CNameSetBlock* CNameSet::AppendBlock(unsigned size) {
  CNameSetBlock* block = new CNameSetBlock{nullptr, new char[size], size, size};
  if (m_last)
    m_last->next = block;
  else
    m_first = block;
  m_last = block;
  return block;
}

int CNameSet::Check(const char* name, int insert) {
  unsigned bit = HashBit(name, m_bitCount);
  bool wasSet = TestBit(bit);
  if (!insert)
    return (wasSet && Holds(name)) ? 0 : 1;
  m_bits[bit / 8] |= static_cast<unsigned char>(1u << (bit % 8));
  if (wasSet && Holds(name))
    return 0;
  StoreString(name);
  if (wasSet)
    ++m_collisions;
  return 1;
}

int CNameSet::TestAndMark(const char* name) {
  unsigned bit = HashBit(name, m_bitCount);
  int wasSet = TestBit(bit) ? 1 : 0;
  m_bits[bit / 8] |= static_cast<unsigned char>(1u << (bit % 8));
  return wasSet;
}

char* CNameSet::StoreString(const char* name) {
  size_t need = std::strlen(name) + 1;
  CNameSetBlock* block = nullptr;
  for (CNameSetBlock* b = m_current; b; b = b->next) {
    if (b->freeBytes >= need) {
      block = b;
      break;
    }
  }
  if (!block) {
    block = AppendBlock(static_cast<unsigned>(need > kMinAddedBlock ? need : kMinAddedBlock));
    m_current = block;
  }
  char* copy = block->data + (block->size - block->freeBytes);
  std::memcpy(copy, name, need);
  block->freeBytes -= static_cast<unsigned>(need);
  Index(copy, 1);
  return copy;
}

char* CNameSet::ReplaceString(char* stored, const char* name) {
  if (!stored)
    return StoreString(name);
  size_t oldLen = std::strlen(stored);
  size_t newLen = std::strlen(name);
  if (oldLen < newLen)
    return StoreString(name);
  Index(stored, -1);
  std::memcpy(stored, name, newLen);
  // Clear the rest of the old text too: left in place, its tail would read as
  // a stored name of its own. Each cleared byte reads as an empty text.
  std::memset(stored + newLen, 0, oldLen - newLen + 1);
  Index(stored, 1);
  if (oldLen > newLen) Index("", static_cast<int>(oldLen - newLen));
  return stored;
}

// ---------------------------------------------------------------- CKeyTree

CKeyTree::CKeyTree(ReleaseFn release) : m_root(nullptr), m_release(release) {}

CKeyTree::~CKeyTree() {
  // In-order walk with an explicit stack; each node is released once its
  // greater subtree has been taken.
  CPtrDList stack;
  CKeyTreeNode* node = m_root;
  m_root = nullptr;
  for (;;) {
    for (; node; node = node->smaller)
      stack.AddTail(node);
    CPtrDListCursor top{stack.GetTail()};
    if (!top.node)
      break;
    CKeyTreeNode* visit = static_cast<CKeyTreeNode*>(top.node->data);
    stack.RemoveAt(top);
    node = visit->greater;
    if (m_release)
      m_release(visit->key);
    delete visit;
  }
}

CKeyTreeNode* CKeyTree::FindOrInsert(void* key, CompareFn compare) {
  CKeyTreeNode** link = &m_root;
  while (*link) {
    int c = compare(key, (*link)->key);
    if (c == 0)
      return *link;
    link = c < 0 ? &(*link)->smaller : &(*link)->greater;
  }
  *link = new CKeyTreeNode;
  return *link;
}

void CKeyTree::ForEach(VisitFn visit, void* user) {
  // The stack is local to the walk so that a visit function may start another
  // walk of the same tree.
  CPtrDList stack;
  CKeyTreeNode* node = m_root;
  for (;;) {
    for (; node; node = node->smaller)
      stack.AddTail(node);
    CPtrDListCursor top{stack.GetTail()};
    if (!top.node)
      break;
    CKeyTreeNode* at = static_cast<CKeyTreeNode*>(top.node->data);
    stack.RemoveAt(top);
    visit(at->key, user);
    node = at->greater;
  }
}
