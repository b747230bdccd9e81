// Small containers beside the pointer list: scalarArray (an array of pointer
// pairs that reports misuse in a warning box), CNameSet (a set of names with a
// hashed bit table in front of large text blocks) and CKeyTree (an unbalanced
// search tree of keys, walked without recursion). Single-threaded.
#pragma once

#include <string>
#include <unordered_map>

// One element of a scalarArray.
struct scalarPair {
  void* first;
  void* second;
};

// An array of pointer pairs in one block that is reallocated on every
// insertion and removal: meant for short arrays. Misuse (negative size, index
// out of range) is shown in a warning box; the operation then does nothing
// (ElementAt answers null).
class scalarArray {
 public:
  // n elements, zeroed; 0 (or a reported negative n) gives an empty
  // array without a block.
  explicit scalarArray(int n = 0);
  // Frees the block, not the pointers.
  virtual ~scalarArray();
  scalarArray(const scalarArray&) = delete;
  scalarArray& operator=(const scalarArray&) = delete;

  // Pair i; &ElementAt(i)->first is the pointer to its first slot. Null
  // (after the report) when i is out of range.
  scalarPair* ElementAt(int i);
  void Add(void* first, void* second);
  // Inserts before pair i (i must be below the count: use Add to append).
  void InsertAt(int i, void* first, void* second);
  // Removes pair i; the block is freed when it was the last pair.
  void RemoveAt(int i);
  // Frees (with free) the first pointer of every pair, then the block.
  void DeleteAll();

  int GetCount() const { return m_count; }

 protected:
  scalarPair* m_block;
  int m_count;
};

// A scalarArray whose pairs use only the first pointer, a text allocated with
// malloc (StrDup) that DeleteAll frees. The destructor frees only the block:
// call DeleteAll to free the texts.
class scalarStringArray : public scalarArray {
 public:
  explicit scalarStringArray(int n = 0) : scalarArray(n) {}
  // Same count; each first pointer is a StrDup copy of the other's (null
  // stays null), second pointers are null.
  scalarStringArray(const scalarStringArray& other);
  scalarStringArray& operator=(const scalarStringArray&) = delete;
};

// A block of stored names: texts one after the other with their terminators,
// from the start of data; freeBytes counts down from size.
struct CNameSetBlock {
  CNameSetBlock* next;
  char* data;
  unsigned freeBytes;
  unsigned size;
};

// A set of names (compared ignoring letter case) that answers most negative
// lookups from a hashed bit table alone.
class CNameSet {
 public:
  // initialCapacity: bytes of text blocks made up front, in blocks of 64000
  // (the last holds the remainder); bitCount: size of the hash range (0 is
  // taken as 1).
  CNameSet(unsigned initialCapacity, unsigned bitCount);
  ~CNameSet();
  CNameSet(const CNameSet&) = delete;
  CNameSet& operator=(const CNameSet&) = delete;

  // 0 when the name is already in the set, 1 otherwise; with insert set the
  // name is then added (and 1 still returned).
  int Check(const char* name, int insert);
  // 1 when the name's bit was already set, 0 otherwise; sets the bit and
  // stores no text.
  int TestAndMark(const char* name);
  // Stores a copy of name in the blocks and returns it.
  char* StoreString(const char* name);
  // Overwrites stored in place when it is at least as long as name, else
  // stores name anew; returns the copy to use.
  char* ReplaceString(char* stored, const char* name);

  // The bit number of name for a hash range of bitCount bits.
  static unsigned HashBit(const char* name, unsigned bitCount);

  int GetCollisionCount() const { return m_collisions; }
  unsigned GetBitCount() const { return m_bitCount; }
  const CNameSetBlock* GetFirstBlock() const { return m_first; }
  const CNameSetBlock* GetCurrentBlock() const { return m_current; }

 private:
  bool TestBit(unsigned bit) const;
  bool Holds(const char* name) const;
  CNameSetBlock* AppendBlock(unsigned size);
  // The index of the stored texts, to answer Holds without reading every
  // block: the count of each text in capitals.
  void Index(const char* text, int change);

  int m_collisions;
  unsigned m_bitCount;
  unsigned m_byteCount;
  unsigned char* m_bits;
  CNameSetBlock* m_first;
  CNameSetBlock* m_current;
  CNameSetBlock* m_last;
  std::unordered_map<std::string, unsigned> m_index;
};

// A node of a CKeyTree: key is null until the caller stores one.
class CKeyTreeNode {
 public:
  CKeyTreeNode() : key(nullptr), smaller(nullptr), greater(nullptr) {}
  virtual ~CKeyTreeNode() = default;
  CKeyTreeNode(const CKeyTreeNode&) = delete;
  CKeyTreeNode& operator=(const CKeyTreeNode&) = delete;

  void* key;
  CKeyTreeNode* smaller;
  CKeyTreeNode* greater;
};

// An unbalanced search tree of keys ordered by the caller's compare function.
class CKeyTree {
 public:
  using ReleaseFn = void (*)(void* key);
  // compare(key, node key): negative, zero or positive.
  using CompareFn = int (*)(void* key, void* nodeKey);
  using VisitFn = void (*)(void* key, void* user);

  explicit CKeyTree(ReleaseFn release = nullptr);
  // Deletes every node, calling the release function (when set) with each
  // node's key first.
  virtual ~CKeyTree();
  CKeyTree(const CKeyTree&) = delete;
  CKeyTree& operator=(const CKeyTree&) = delete;

  // The node whose key compares equal to key; when there is none a new node
  // with a null key is hung where the search ended and returned, and the
  // caller stores the key in it.
  CKeyTreeNode* FindOrInsert(void* key, CompareFn compare);
  // Calls visit(key, user) for every node in ascending order.
  void ForEach(VisitFn visit, void* user);

  CKeyTreeNode* GetRoot() const { return m_root; }

 private:
  CKeyTreeNode* m_root;
  ReleaseFn m_release;
};
