// Name/value lists, sorted name lists and keyed value trees.
#include "common/name_value_lists.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "common/ptrlist.h"
#include "common/textops.h"

namespace {

// Keeps texts under case-blind names in three shapes, with linear searches throughout. The pair
// functions work on a pointer list whose pairs hold malloc'ed copies of their texts, so pairs are
// made by NewStringPair and freed together with their list. The sorted list holds items in
// ascending order, which lets a search stop early. The tree walks three keys down to a leaf and
// keeps an ordinary pair list there, using the same pair functions to find, change and free its
// contents.
const char* const kNoName = "???";

// A null name matches nothing, not even another null, and never reaches strcasecmp.
bool SameName(const char* a, const char* b) { return a && b && strcasecmp(a, b) == 0; }

// Also takes a half-built pair from NewStringPair, since free accepts a null text.
void FreePair(CStringPair* pair) {
  if (!pair) return;
  std::free(pair->name);
  std::free(pair->value);
  delete pair;
}

}  // namespace

// ---- name/value lists ----

void DeleteStringPairList(CPtrDList* list) {
  if (!list) return;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) FreePair(static_cast<CStringPair*>(n->data));
  delete list;
}

CStringPair* FindStringPair(CPtrDList* list, const char* name) {
  if (!list) return nullptr;
  CPtrDListNode* node = FindStringPairFrom(list->GetHead(), name);
  return node ? static_cast<CStringPair*>(node->data) : nullptr;
}

CPtrDListNode* FindStringPairFrom(CPtrDListNode* from, const char* name) {
  if (!name) return nullptr;
  for (CPtrDListNode* n = from; n; n = n->next) {
    auto* pair = static_cast<CStringPair*>(n->data);
    if (pair && SameName(pair->name, name)) return n;
  }
  return nullptr;
}

int SetStringPairValue(CStringPair* pair, const char* text) {
  if (!pair || !text) return -1;
  // Copied before the old value is freed: text may point into that value, and a failed copy leaves
  // the pair unchanged.
  char* copy = StrDup(text);
  if (!copy) return -1;
  std::free(pair->value);
  pair->value = copy;
  return 0;
}

CStringPair* NewStringPair(const char* name, const char* value, unsigned flags) {
  auto* pair = new CStringPair;
  pair->name = StrDup(name ? name : "");
  pair->value = StrDup(value ? value : "");
  pair->flags = flags;
  if (!pair->name || !pair->value) {
    FreePair(pair);
    return nullptr;
  }
  return pair;
}

// Once unlinked, the pair is out of DeleteStringPairList's reach, so the caller has to free it or
// put it in another list.
void RemoveNameValue(CPtrDList* list, CStringPair* pair) {
  if (!list || !pair) return;
  CPtrDListNode* node = nullptr;
  if (!list->Find(pair, node)) return;
  CPtrDListCursor cursor{node};
  list->RemoveAt(cursor);
}

int WriteNameValueList(CPtrDList* list, CManagedFile* file) {
  if (!list || !file) return 0;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
    auto* pair = static_cast<CStringPair*>(n->data);
    if (!pair || (pair->flags & kPairNotWritten)) continue;
    if (int err = file->Printf("a %s=%s\n", pair->name ? pair->name : "", pair->value ? pair->value : ""))
      return err;
  }
  return 0;
}

char* ReadNameValueList(CPtrDList* list, CManagedFile* file, char* line, int size, int* error, unsigned flags) {
  if (!list || !file || !line || size <= 0) return nullptr;
  char* current = line;
  while (current && current[0] == 'a') {
    char* equals = std::strchr(current, '=');
    if (!equals) {
      if (error) *error = 1;
    } else {
      // Walks back from the first '=' to the nearest blank: "a color=x=2" gives the name "color"
      // and the value "x=2". The name must be copied before the next ReadLine, which reuses the
      // same buffer.
      const char* nameStart = equals;
      while (nameStart > current && *(nameStart - 1) != ' ' && *(nameStart - 1) != '\t') --nameStart;
      const std::string name(nameStart, static_cast<std::size_t>(equals - nameStart));
      if (CStringPair* pair = NewStringPair(name.c_str(), equals + 1, flags & kPairNotWritten))
        list->AddTail(pair);
      else if (error)
        *error = 1;
    }
    current = file->ReadLine(line, size);
  }
  return current;
}

// The test goes one way: with A=1, B=2 in reference and a=1 in other the answer is 0, with the two
// swapped it is 1. A null reference holds no pairs, so a pair in other then gives 1.
int CompareNameValueLists(CPtrDList* reference, CPtrDList* other) {
  if (!other) return 0;
  for (CPtrDListNode* n = other->GetHead(); n; n = n->next) {
    auto* pair = static_cast<CStringPair*>(n->data);
    if (!pair) continue;
    CStringPair* mine = FindStringPair(reference, pair->name);
    if (!mine || strcasecmp(mine->value ? mine->value : "", pair->value ? pair->value : "") != 0) return 1;
  }
  return 0;
}

int CNamedItemList::Compare(CPtrDList* a, CPtrDList* b) {
  const int countA = a ? a->GetCount() : 0;
  const int countB = b ? b->GetCount() : 0;
  if (countA != countB) return countA - countB;
  // The counts are equal here, so b is null or empty as well.
  if (!a) return 0;
  for (CPtrDListNode* n = a->GetHead(); n; n = n->next) {
    auto* pair = static_cast<CStringPair*>(n->data);
    if (!pair) continue;
    CStringPair* theirs = FindStringPair(b, pair->name);
    if (!theirs) return 1;
    const int order = strcasecmp(pair->value ? pair->value : "", theirs->value ? theirs->value : "");
    if (order != 0) return order;
  }
  return 0;
}

// ---- sorted name lists ----

CNamedItem::CNamedItem(const char* name) : m_name(StrDup(name ? name : kNoName)) {}
CNamedItem::~CNamedItem() { std::free(m_name); }

// An item already in a CSortedNameList is not moved by a new name; names should be settled before
// Insert, as Find relies on the order.
void CNamedItem::SetName(const char* name) {
  char* copy = StrDup(name ? name : kNoName);
  if (!copy) return;
  std::free(m_name);
  m_name = copy;
}

CSortedNameList::CSortedNameList(bool unique) : m_unique(unique), m_items(new CPtrDList) {}

CSortedNameList::~CSortedNameList() {
  for (CPtrDListNode* n = m_items->GetHead(); n; n = n->next) delete static_cast<CNamedItem*>(n->data);
  m_items->RemoveAll();
  delete m_items;
}

int CSortedNameList::Insert(CNamedItem* item) {
  if (!item) return 0;
  const char* name = item->GetName() ? item->GetName() : "";
  for (CPtrDListNode* n = m_items->GetHead(); n; n = n->next) {
    const int order = strcasecmp(static_cast<CNamedItem*>(n->data)->GetName(), name);
    if (order == 0 && m_unique) return 0;
    // The first item not below the new name marks the place: B going into A, C passes A and lands
    // before C. Equal names stop here too, so the newest comes first.
    if (order >= 0) {
      CPtrDListCursor cursor{n};
      m_items->InsertBefore(item, cursor);
      return 1;
    }
  }
  m_items->AddTail(item);
  return 1;
}

CNamedItem* CSortedNameList::Find(const char* name) const {
  if (!name) return nullptr;
  for (CPtrDListNode* n = m_items->GetHead(); n; n = n->next) {
    auto* item = static_cast<CNamedItem*>(n->data);
    const int order = strcasecmp(item->GetName(), name);
    if (order == 0) return item;
    if (order > 0) break;  // ascending: nothing further can match
  }
  return nullptr;
}

// item serves as the search key and as the candidate to add. Unless *added is 1 the list has not
// taken it, and the caller still owns it even when a found item is answered.
CNamedItem* CSortedNameList::FindOrAdd(CNamedItem* item, int add, int* added) {
  if (added) *added = 0;
  if (!item) return nullptr;
  if (CNamedItem* found = Find(item->GetName())) return found;
  if (!add || !Insert(item)) return nullptr;
  if (added) *added = 1;
  return item;
}

// ---- keyed value trees ----

struct CKeyedValueTree::Node {
  explicit Node(const char* n) : name(n ? n : "") {}
  ~Node() {
    for (Node* child : children) delete child;
    if (pairs) DeleteStringPairList(pairs);
  }
  std::string name;
  std::vector<Node*> children;
  // Points at one of children, so the destructor must not delete it separately.
  Node* last = nullptr;       // the child used last
  CPtrDList* pairs = nullptr;  // the last level's list
};

namespace {

using TreeNode = CKeyedValueTree::Node;

TreeNode* FindChild(const TreeNode* parent, const char* key) {
  const char* k = key ? key : "";
  // A shortcut only: FindOrMakeChild adds a key just when it is missing, so siblings have distinct
  // names and the scan would find the same node.
  if (parent->last && strcasecmp(parent->last->name.c_str(), k) == 0) return parent->last;
  for (TreeNode* child : parent->children)
    if (strcasecmp(child->name.c_str(), k) == 0) return child;
  return nullptr;
}

TreeNode* FindOrMakeChild(TreeNode* parent, const char* key) {
  TreeNode* child = FindChild(parent, key);
  if (!child) {
    child = new TreeNode(key);
    parent->children.push_back(child);
  }
  parent->last = child;
  return child;
}

}  // namespace

CKeyedValueTree::CKeyedValueTree() : m_root(new Node("")) {}
CKeyedValueTree::~CKeyedValueTree() { delete m_root; }

int CKeyedValueTree::Set(const char* key1, const char* key2, const char* key3, const char* name, const char* value) {
  // The innermost call runs first, so the path grows from key1 to key3, and it is made even when
  // no pair follows.
  Node* leaf = FindOrMakeChild(FindOrMakeChild(FindOrMakeChild(m_root, key1), key2), key3);
  if (!name || !*name) return 0;
  if (!leaf->pairs) leaf->pairs = new CPtrDList;
  // A null value is stored as an empty text because SetStringPairValue refuses null; its -1
  // becomes 1 here.
  if (CStringPair* pair = FindStringPair(leaf->pairs, name)) return SetStringPairValue(pair, value ? value : "") ? 1 : 0;
  CStringPair* pair = NewStringPair(name, value);
  if (!pair) return 1;
  leaf->pairs->AddTail(pair);
  return 0;
}

// Makes no nodes and leaves the remembered children alone. The list stays the tree's property, and
// a path set only with an empty name has none yet, so it answers null too.
CPtrDList* CKeyedValueTree::Find(const char* key1, const char* key2, const char* key3) const {
  const Node* a = FindChild(m_root, key1);
  const Node* b = a ? FindChild(a, key2) : nullptr;
  const Node* c = b ? FindChild(b, key3) : nullptr;
  return c ? c->pairs : nullptr;
}
