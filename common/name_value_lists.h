// Small containers the design, the netlisters and the bill of materials
// (which keeps a part's attributes and its printed columns in pairs)
// share: name/value lists (CStringPair in a pointer list) with their
// one-line text form "a <name>=<value>", sorted lists of named items, and a
// tree of name/value lists addressed by three names. Names are compared
// without regard to case.
#pragma once

class CManagedFile;
class CPtrDList;
struct CPtrDListNode;

struct CStringPair {
  char* name = nullptr;   // owned (malloc'ed)
  char* value = nullptr;  // owned (malloc'ed)
  unsigned flags = 0;     // bit 0: not written to files
};

// Bit 0 of a pair's flags: the pair is not written to files.
constexpr unsigned kPairNotWritten = 1;

// Frees both texts of every pair, the pairs and the list.
void DeleteStringPairList(CPtrDList* list);
// The pair whose name equals name ignoring case; null when none.
CStringPair* FindStringPair(CPtrDList* list, const char* name);

// Replaces the pair's value by a copy: -1 for a missing text or pair (or
// when memory runs out), else 0.
int SetStringPairValue(CStringPair* pair, const char* text);
// A new pair of copies (null texts as empty ones).
CStringPair* NewStringPair(const char* name, const char* value, unsigned flags = 0);
// The pair of that name from the iterator's position on: the node holding
// it, else null.
CPtrDListNode* FindStringPairFrom(CPtrDListNode* from, const char* name);
// Unlinks the pair from the list (the pair itself is left alone).
void RemoveNameValue(CPtrDList* list, CStringPair* pair);
// "a <name>=<value>\n" for every pair whose bit 0 is clear: 0, or the first
// write error.
int WriteNameValueList(CPtrDList* list, CManagedFile* file);
// Reads pair lines into the list while the current line (in line on entry)
// begins with 'a': the name is the word before the first '=' (from after
// the last blank before it), the value the rest of the line. A pair line without '=' sets
// *error and is skipped. Bit 0 of flags goes into every pair's flags.
// Answers the first line that is not a pair line (in line), or null at the
// end of the file.
char* ReadNameValueList(CPtrDList* list, CManagedFile* file, char* line, int size, int* error, unsigned flags);
// 1 when some pair of other has no pair of its name in reference, or one
// whose value differs (compared without case); else 0.
int CompareNameValueLists(CPtrDList* reference, CPtrDList* other);

// Whether two pair lists hold the same pairs, in any order, names and values
// compared without case (a null list holds none): 0 when they do. Lists of
// different lengths answer a's count minus b's; otherwise, for the first
// pair of a in list order that b lacks by name the answer is 1, and for the
// first whose value differs the case-blind comparison of a's value with b's
// (negative or positive).
namespace CNamedItemList {
int Compare(CPtrDList* a, CPtrDList* b);
}  // namespace CNamedItemList

// An item that holds its own copy of a name ("???" when given none).
class CNamedItem {
 public:
  explicit CNamedItem(const char* name);
  virtual ~CNamedItem();
  CNamedItem(const CNamedItem&) = delete;
  CNamedItem& operator=(const CNamedItem&) = delete;
  void SetName(const char* name);
  const char* GetName() const { return m_name; }

 private:
  char* m_name;
};

// A pointer list of CNamedItem kept in ascending name order; it owns its
// items.
class CSortedNameList {
 public:
  // unique: an item whose name the list holds is refused; otherwise an
  // equal name goes before the ones there.
  explicit CSortedNameList(bool unique);
  ~CSortedNameList();
  CSortedNameList(const CSortedNameList&) = delete;
  CSortedNameList& operator=(const CSortedNameList&) = delete;

  // 1 when inserted, 0 when a unique list refused it (the caller keeps it).
  int Insert(CNamedItem* item);
  // The list's item of that name; without one and with add set, item goes
  // in through Insert, *added is set and item is answered; else null.
  CNamedItem* FindOrAdd(CNamedItem* item, int add, int* added);
  CNamedItem* Find(const char* name) const;
  CPtrDList& Items() { return *m_items; }

 private:
  bool m_unique;
  CPtrDList* m_items;
};

// Three levels of named nodes below a root, the last level's nodes holding
// a name/value list. Each level remembers the child it used last, so that
// writes to the same path search nothing.
class CKeyedValueTree {
 public:
  CKeyedValueTree();
  ~CKeyedValueTree();
  CKeyedValueTree(const CKeyedValueTree&) = delete;
  CKeyedValueTree& operator=(const CKeyedValueTree&) = delete;

  // Finds or makes the node of each key, then sets the value of the pair of
  // that name in the last node's list or appends one; an empty name sets no
  // pair. 0, or 1 when memory for a new pair runs out.
  int Set(const char* key1, const char* key2, const char* key3, const char* name, const char* value);
  // The last level's list of a path; null when the path was never set.
  CPtrDList* Find(const char* key1, const char* key2, const char* key3) const;

  struct Node;

 private:
  Node* m_root;
};
