// Symbol and node tables (modules STMISC, STGET, STADD, SYMTAB): creation,
// hashing, lookup, adding, growth by linear-hashing splits, deletion and
// renaming, access by number, sorted node lists, the per-circuit start and
// the naming rules of subcircuit expansion.
#include "simulator/circuit/symbol_tables.h"

#include <algorithm>
#include <cassert>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/reader/reading_loop.h"
#include "simulator/util/memory.h"
#include "simulator/reader/tokens.h"

// Holds one circuit's names in three growing tables: analog nodes, digital nodes and symbols. An
// entry sits in a page slot chosen by its number, counted from 1, and in a hash chain chosen by
// its name, so it can be reached either way. SymtabInit builds the tables; STAddEntry then finds
// or adds names and may trigger growth, which relinks entries without moving them, so entry
// pointers hold until SymtabFree. During subcircuit expansion the prefix, current call and current
// pin in gSymtab steer how PrefixInto and NodeReference turn local names into full ones, and
// ReadNodeList turns a device's node tokens into node numbers.
SymtabState gSymtab;

namespace {

// ---- what this module asks of the allocator, the reporter and the reader

void* SymSeamAlloc(size_t n) { return MemAlloc(n); }
void* SymSeamAllocQuiet(size_t n) {
  MemSetMode(MEM_MODE_QUIET);
  return MemAlloc(n);
}
void SymSeamFree(void* p) { MemFree(p); }
char* SymSeamPoolDup(const char* s) { return StrPoolDup(s); }

// Help-id pairing (reporting module and line), then the report itself.
void SymReportAt(const char* module, int line, int helpId, unsigned flags, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
void SymReportAt(const char* module, int line, int helpId, unsigned flags, const char* format, ...) {
  // Text beyond 1023 characters is cut. The finished text goes on through "%s", so a percent sign
  // inside a node or symbol name is not read as a format.
  char text[1024];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  SendMessageHelpID(module, line, helpId);
  SimError(flags, "%s", text);
}
// A macro, so that __LINE__ is the line of the reporting call; inside a function it would be the
// same line for every report.
#define SymSeamReport(module, helpId, flags, ...) \
  SymReportAt(module, __LINE__, helpId, flags, __VA_ARGS__)

void SymMissingAt(const char* module, int line, int helpId, const char* what) {
  SendMessageHelpID(module, line, helpId);
  ReadinErrorMissing(what);
}
#define SymSeamMissing(module, helpId, what) SymMissingAt(module, __LINE__, helpId, what)

void SymSeamSetAnalogNodeCount(long n) {
  // The summary record may not exist yet, in which case the count is dropped. Slot 0 holds the
  // analog nodes; SymtabInit sets slot 1.
  if (g_runRecords.summary) g_runRecords.summary->nodeCount[0] = static_cast<int32_t>(n);
}

void SymSeamSetCurrentSymbol(const STEntry* e) { MsgItemSetSymbol("STADD", __LINE__, e->name); }

// The device being read: the statement name (instance path and first token).
const char* SymSeamCurrentDeviceName() { return gReadin.statementName.c_str(); }
int SymSeamCurrentDeviceLetter() {
  const char* name = gReadin.statementName.c_str();
  // Inside an expansion the statement name starts with the instance path, so the device letter
  // follows the last dot: "x1.x2.q5" gives 'Q'. A subcircuit call at top level, "X1", has no dot
  // and gives 'X'.
  if (*name == 'X' || *name == 'x') {
    if (const char* dot = std::strrchr(name, '.')) name = dot + 1;
  }
  int c = static_cast<unsigned char>(*name);
  return (c >= 'a' && c <= 'z') ? c - 32 : c;
}

int SymSeamNextToken() { return NextToken(); }
const char* SymSeamTokenText() { return gTok.token ? gTok.token : ""; }
void SymSeamTokenAgain() { gTok.state = kStmtRepeat; }
bool SymSeamTokenFollowedBy(char c) {
  return gTok.pos >= 0 && gTok.pos < kLineBufSize && gTok.line[gTok.pos] == c;
}

// Reporting modules of the messages (the help-id pairing names them).
constexpr const char* kModSTMISC = "STMISC";
constexpr const char* kModSTGET = "STGET";
constexpr const char* kModSTADD = "STADD";
constexpr const char* kModSYMTAB = "SYMTAB";

// Strings longer than the pool takes keep their whole text in a block of
// their own (a cut would make two long hierarchical names one node).
constexpr size_t kPoolMaxText = 511;

// Stores a name for the life of the circuit and returns the stored copy. A long name gets its own
// block, which is entered in gSymtab.longNames so that SymtabFree can release it. Returns null
// when memory runs out.
char* PoolName(const char* name) {
  size_t n = std::strlen(name);
  if (n <= kPoolMaxText) return SymSeamPoolDup(name);
  char* copy = static_cast<char*>(SymSeamAlloc(n + 1));
  if (!copy) return nullptr;
  std::memcpy(copy, name, n + 1);
  // The larger list is made before the old one is given up, so a failure here loses only the new
  // copy and leaves the earlier long names registered.
  char** list = static_cast<char**>(
      SymSeamAlloc(sizeof(char*) * static_cast<size_t>(gSymtab.longNameCount + 1)));
  if (!list) {
    SymSeamFree(copy);
    return nullptr;
  }
  if (gSymtab.longNames) {
    std::memcpy(list, gSymtab.longNames,
                sizeof(char*) * static_cast<size_t>(gSymtab.longNameCount));
    SymSeamFree(gSymtab.longNames);
  }
  list[gSymtab.longNameCount++] = copy;
  gSymtab.longNames = list;
  return copy;
}

bool IsNodeKind(int kind) { return kind == ST_ANALOG || kind == ST_DIGITAL; }

// Splits a number into page and slot, which works only because entriesPerPage is 1 << pageShift.
// With 64 entries and shift 6, number 130 is slot 2 of page 2. The page must exist already:
// nothing is checked here.
STEntry* EntrySlot(SymTab* t, long number) {
  STEntry* page = t->pages[number >> t->pageShift];
  return &page[number & (t->entriesPerPage - 1)];
}

// Makes sure the page of `number` exists; false when it cannot be made.
bool EnsurePage(SymTab* t, long number) {
  long pageIndex = number >> t->pageShift;
  // With 16 directory slots of 64 entries, number 1024 is the first to need page 16, so the
  // directory doubles to 32. Just the directory is copied; the pages stay where they are, which
  // keeps existing STEntry pointers valid.
  if (pageIndex >= t->pageDirSize) {
    if (!t->dirGrows) return false;
    int newSize = t->pageDirSize * 2;
    while (pageIndex >= newSize) newSize *= 2;
    auto** dir = static_cast<STEntry**>(SymSeamAlloc(sizeof(STEntry*) * static_cast<size_t>(newSize)));
    if (!dir) return false;
    std::memcpy(dir, t->pages, sizeof(STEntry*) * static_cast<size_t>(t->pageDirSize));
    SymSeamFree(t->pages);
    t->pages = dir;
    t->pageDirSize = newSize;
  }
  // A null slot means "no page yet", so this depends on the allocator handing out zeroed blocks
  // for the directory; the part beyond the copied slots is not cleared here.
  if (!t->pages[pageIndex]) {
    t->pages[pageIndex] = static_cast<STEntry*>(
        SymSeamAlloc(sizeof(STEntry) * static_cast<size_t>(t->entriesPerPage)));
    if (!t->pages[pageIndex]) return false;
  }
  return true;
}

// Runs after each add. The table grows when it is both full enough and slow enough: with load
// factor 2, trigger 4 and 8 buckets, it needs at least 17 entries and a chain on which some search
// visited 5. After one failed growth it stops trying, so the failure is reported once and the
// table goes on with longer chains.
void TryGrowth(SymTab* t) {
  if (t->growthStopped) return;
  if (static_cast<unsigned long>(t->count) <=
      static_cast<unsigned long>(t->loadFactor) * t->nBuckets)
    return;
  if (t->longestChain <= t->chainTrigger) return;
  if (!STGrowTable(t)) t->growthStopped = 1;
}

// Puts the entry at the head of its chain. The name must be set first, since it decides the
// bucket, and the bucket is right only for the table's present nBuckets and modulus.
void PushChain(SymTab* t, STEntry* e) {
  unsigned b = STHashName(e->name, t->nBuckets, t->modulus);
  e->next = t->buckets[b];
  t->buckets[b] = e;
}

// Unlinks e from the chain of its current name; false when it is not there.
bool Unlink(SymTab* t, STEntry* e, unsigned bucket) {
  // link addresses the pointer that leads to the entry, so the head of the chain and an entry
  // further down are removed by the same assignment. The bucket must be that of the name the entry
  // was linked under.
  STEntry** link = &t->buckets[bucket];
  while (*link && *link != e) link = &(*link)->next;
  if (!*link) return false;
  *link = e->next;
  e->next = nullptr;
  return true;
}

bool IsNumberChar(char c) {
  return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-';
}

// "k#": a number k followed by '#'; -1 for "not a number", else k.
bool ParseInterfaceNode(const char* name, long* k) {
  // The result says whether the name has the "k#" form, not whether k is usable: "12#" gives true
  // and 12, "a#" gives true and -1, while "#" alone and "N1" give false and leave *k untouched.
  size_t n = std::strlen(name);
  if (n < 2 || name[n - 1] != '#') return false;
  long v = 0;
  for (size_t i = 0; i + 1 < n; ++i) {
    if (name[i] < '0' || name[i] > '9') {
      *k = -1;
      return true;
    }
    v = v * 10 + (name[i] - '0');
    // Stops long digit strings before v can overflow; such a number counts as malformed.
    if (v > 1000000) {
      *k = -1;
      return true;
    }
  }
  *k = v;
  return true;
}

bool EqualNoCaseUpper(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    int ca = (*a >= 'a' && *a <= 'z') ? *a - 32 : *a;
    int cb = (*b >= 'a' && *b <= 'z') ? *b - 32 : *b;
    if (ca != cb) return false;
  }
  return *a == *b;
}

// Only s is folded to upper case, so the prefix must be passed in upper case.
bool StartsNoCaseUpper(const char* s, const char* prefix) {
  for (; *prefix; ++s, ++prefix) {
    if (!*s) return false;
    int ca = (*s >= 'a' && *s <= 'z') ? *s - 32 : *s;
    if (ca != *prefix) return false;
  }
  return true;
}

// Sort order of node lists: shorter name first; equal lengths by the first
// character that differs after OR-ing 0x20 into both.
bool NodeNameLess(const char* a, const char* b) {
  // Example: "OUT" comes before "IN10" because it is shorter, and "N2" before "n3" because case is
  // ignored.
  size_t la = std::strlen(a), lb = std::strlen(b);
  if (la != lb) return la < lb;
  for (size_t i = 0; i < la; ++i) {
    int ca = static_cast<unsigned char>(a[i]) | 0x20;
    int cb = static_cast<unsigned char>(b[i]) | 0x20;
    if (ca != cb) return ca < cb;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------- hashing

unsigned STHashName(const char* name, unsigned nBuckets, unsigned modulus) {
  // The name is taken from its last character to its first, each XORed in at shifts 0, 8, 16, 24,
  // then 1, 9, 17, then 2, 10, 18 and so on. Letters are upper-cased first, so "out" and "OUT"
  // land in the same bucket, as the case-blind lookups require.
  uint32_t h = 0;
  unsigned s = 0;
  for (size_t i = std::strlen(name); i-- > 0;) {
    uint32_t c = static_cast<unsigned char>(name[i]);
    if (c >= 'a' && c <= 'z') c -= 32;
    h ^= c << s;
    s = (s + 8 <= 24) ? s + 8 : (s + 9) & 7;
  }
  uint64_t product = static_cast<uint64_t>(h) * 0x9D476DA7ull;
  uint32_t m = static_cast<uint32_t>(product >> 16);
  unsigned b = m % modulus;
  // Linear hashing: a remainder whose bucket does not exist yet falls back to the bucket it will
  // later be split from. With 10 buckets and modulus 16, remainder 9 stays at 9 and remainder 13
  // goes to 13 - 8 = 5. This needs modulus / 2 <= nBuckets <= modulus, which creation and growth
  // maintain.
  if (b >= nBuckets) b -= modulus / 2;
  return b;
}

// Returns 0 for equal and 1 for different; it gives no order, so it cannot serve for sorting.
// NodeNameLess does that.
int STNameCmp(const char* a, const char* b) {
  size_t la = std::strlen(a);
  if (la != std::strlen(b)) return 1;
  for (size_t i = 0; i < la; ++i)
    if ((static_cast<unsigned char>(a[i]) | 0x20) != (static_cast<unsigned char>(b[i]) | 0x20))
      return 1;
  return 0;
}

// ---------------------------------------------------------------- tables

SymTab* STCreateTable(int kind, unsigned initialBuckets, unsigned growthStep,
                      unsigned loadFactor, int chainTrigger, int entriesPerPage,
                      int pageDirSize, int pageShift) {
  assert(entriesPerPage == (1 << pageShift));
  // Quiet allocations: a failure is reported here with the table's own texts.
  auto* t = static_cast<SymTab*>(SymSeamAllocQuiet(sizeof(SymTab)));
  if (!t) {
    SymSeamReport(kModSTMISC, 1368, 0x001, "Out of Memory for Symtab creation");
    return nullptr;
  }
  new (t) SymTab();
  t->kind = kind;
  t->nBuckets = initialBuckets;
  // Twice the bucket count, so a new table has no bucket split yet and STGrowTable begins with
  // bucket 0.
  t->modulus = initialBuckets * 2;
  t->growthStep = growthStep;
  t->loadFactor = loadFactor;
  t->chainTrigger = chainTrigger;
  t->entriesPerPage = entriesPerPage;
  t->pageShift = static_cast<unsigned char>(pageShift);
  t->pageDirSize = pageDirSize;
  t->buckets = static_cast<STEntry**>(SymSeamAllocQuiet(sizeof(STEntry*) * initialBuckets));
  t->pages = static_cast<STEntry**>(
      SymSeamAllocQuiet(sizeof(STEntry*) * static_cast<size_t>(pageDirSize)));
  // Page 0 is made at once, so slot 0 exists even though added entries are numbered from 1;
  // SymtabInit writes the ground name there.
  if (t->pages)
    t->pages[0] = static_cast<STEntry*>(
        SymSeamAllocQuiet(sizeof(STEntry) * static_cast<size_t>(entriesPerPage)));
  if (!t->buckets || !t->pages || !t->pages[0]) {
    SymSeamFree(t->buckets);
    if (t->pages) SymSeamFree(t->pages[0]);
    SymSeamFree(t->pages);
    SymSeamFree(t);
    SymSeamReport(kModSTMISC, 1369, 0x001, "Out of memory for symbol table creation");
    return nullptr;
  }
  return t;
}

void STFreeTable(SymTab* t) {
  if (!t) return;
  if (t->kind != ST_ANALOG && t->kind != ST_DIGITAL && t->kind != ST_SYMBOL) {
    SymSeamReport(kModSTMISC, 1371, 0x001, "Unknown Symbol table type");
    return;
  }
  SymSeamFree(t->buckets);
  t->buckets = nullptr;
  if (t->pages) {
    // Stopping at the first null page is enough: numbers are handed out without gaps, so pages
    // fill the directory from the front.
    for (int k = 0; k < t->pageDirSize && t->pages[k]; ++k) SymSeamFree(t->pages[k]);
    SymSeamFree(t->pages);
    t->pages = nullptr;
  }
  SymSeamFree(t);
}

// A lookup also records how many entries it visited. TryGrowth reads that figure, so a search that
// writes nothing else can still be what lets the next add grow the table.
STEntry* STFindName(SymTab* t, const char* name) {
  unsigned b = STHashName(name, t->nBuckets, t->modulus);
  int visited = 0;
  STEntry* e = t->buckets[b];
  for (; e; e = e->next) {
    ++visited;
    if (STNameCmp(e->name, name) == 0) break;
  }
  if (visited > t->longestChain) t->longestChain = visited;
  return e;
}

// In the symbol table one name may exist once per class, so both must match. The visited count
// includes entries of other classes, since they lengthen the chain too.
STEntry* STFindNameClass(SymTab* t, const char* name, int cls) {
  unsigned b = STHashName(name, t->nBuckets, t->modulus);
  int visited = 0;
  STEntry* e = t->buckets[b];
  for (; e; e = e->next) {
    ++visited;
    if (e->cls == static_cast<unsigned char>(cls) && STNameCmp(e->name, name) == 0) break;
  }
  if (visited > t->longestChain) t->longestChain = visited;
  return e;
}

// Node tables have no classes; cls is ignored for them.
STEntry* STFindEntry(SymTab* t, const char* name, int cls) {
  if (IsNodeKind(t->kind)) return STFindName(t, name);
  if (t->kind == ST_SYMBOL) return STFindNameClass(t, name, cls);
  SymSeamReport(kModSTGET, 1347, 0x001, "Unknown Symbol Table type");
  return nullptr;
}

// Adds without looking for an existing entry; callers that must not create duplicates go through
// ST_FIND_OR_ADD.
STEntry* STAddNode(SymTab* t, const char* name) {
  char* pooled = PoolName(name);
  if (!pooled) {
    SymSeamReport(kModSTADD, 1358, 0x007, "Out of Node Table memory");
    return nullptr;
  }
  long number = t->count + 1;
  if (!EnsurePage(t, number)) {
    SymSeamReport(kModSTADD, 1358, 0x007, "Out of Node Table memory");
    return nullptr;
  }
  // The count moves only after the name and the page are secured, so a failed add leaves no hole
  // in the numbering.
  t->count = number;
  if (t->kind == ST_ANALOG) SymSeamSetAnalogNodeCount(number);
  STEntry* e = EntrySlot(t, number);
  e->name = pooled;
  e->number = number;
  PushChain(t, e);
  // Growth may relink e into another chain but does not move it, so e can still be returned.
  TryGrowth(t);
  return e;
}

STEntry* STAddSymbol(SymTab* t, const char* name, int mark, int cls) {
  long number = t->count + 1;
  char* pooled = PoolName(name);
  if (!pooled) {
    SymSeamReport(kModSTADD, -1361, 0x007, "Symbols Table overflow");
    return nullptr;
  }
  if (!EnsurePage(t, number)) {
    SymSeamReport(kModSTADD, 1363, 0x007, "Symbols table overflow");
    return nullptr;
  }
  t->count = number;
  STEntry* e = EntrySlot(t, number);
  e->name = pooled;
  e->number = number;
  e->value = nullptr;
  e->mark = static_cast<unsigned char>(mark);
  e->cls = static_cast<unsigned char>(cls);
  PushChain(t, e);
  TryGrowth(t);
  return e;
}

void STSetMark(STEntry* e, int mark) { e->mark = static_cast<unsigned char>(mark); }

namespace {

// Resolves a node name as written in a subcircuit body. "k#" means connection k of the current
// call, or the definition's default node when k lies beyond the connections. "0" is always the
// ground entry, number 1. Global names, and all names while no prefix applies, are used as
// written; the rest get the prefix, so "N2" under prefix "X1." becomes "X1.N2".
STEntry* NodeReference(const char* name) {
  SymTab* analog = gSymtab.analog;
  long k = 0;
  if (ParseInterfaceNode(name, &k)) {
    if (k < 0) {
      SymSeamReport(kModSTADD, 1349, 0, "Bad node: %s", name);
      return nullptr;
    }
    ExpansionCall* call = gSymtab.curCall;
    if (gSymtab.prefix.empty() || !call) {
      SymSeamReport(kModSTADD, 1350, 0, "Not in expand");
      return nullptr;
    }
    if (k < call->ConnectionCount()) {
      // The call may already hold the resolved entry; otherwise its connection is looked up by
      // name, and added if new.
      if (STEntry* resolved = call->ConnectionNode(static_cast<int>(k))) return resolved;
      return STAddEntry(analog, call->ConnectionName(static_cast<int>(k)), 0, 0, ST_FIND_OR_ADD);
    }
    // Beyond the call's connections: the definition's default node.
    const char* def = call->DefaultNodeName(static_cast<int>(k));
    if (!def) {
      SymSeamReport(kModSTADD, 1349, 0, "Bad node: %s", name);
      return nullptr;
    }
    return STAddEntry(analog, def, 0, 0, ST_FIND_OR_ADD);
  }
  if (STNameCmp(name, "0") == 0) return STNodeEntry(analog, 1);
  if (gSymtab.prefix.empty() || gSymtab.prefixOff || IsGlobalNodeName(name))
    return STAddEntry(analog, name, 0, 0, ST_FIND_OR_ADD);
  // The whole joined name is kept: a cut would merge distinct deep nodes.
  std::string joined = gSymtab.prefix + name;
  return STAddEntry(analog, joined.c_str(), 0, 0, ST_FIND_OR_ADD);
}

}  // namespace

// ST_FIND_OR_ADD looks first and adds only when nothing is found; ST_ADD adds without looking;
// ST_NODE_REF ignores t, mark and cls and works on the analog table. Null means that an error was
// reported.
STEntry* STAddEntry(SymTab* t, const char* name, int mark, int cls, int findFlag) {
  if (!IsNodeKind(t->kind) && t->kind != ST_SYMBOL) {
    SymSeamReport(kModSTADD, 1347, 0x001, "Unknown Symbol Table type");
    return nullptr;
  }
  switch (findFlag) {
    case ST_FIND_OR_ADD: {
      STEntry* e = STFindEntry(t, name, cls);
      if (e) {
        if (t->kind != ST_SYMBOL) return e;
        // A symbol may be referenced before it is defined: the later definition raises the mark
        // from referenced to defined on the same entry. A second definition is an error, while a
        // reference to an existing symbol leaves its mark alone.
        if (mark == ST_MARK_DEFINED && e->mark == ST_MARK_DEFINED) {
          SymSeamReport(kModSTADD, 1346, 0x001, "Name %s is defined more than once\n", name);
          return nullptr;
        }
        if (mark == ST_MARK_DEFINED && e->mark == ST_MARK_REFERENCED) STSetMark(e, mark);
        return e;
      }
      return STAddEntry(t, name, mark, cls, ST_ADD);
    }
    case ST_ADD: {
      if (t->kind != ST_SYMBOL) return STAddNode(t, name);
      STEntry* e = STAddSymbol(t, name, mark, cls);
      if (e && mark == ST_MARK_DEFINED) SymSeamSetCurrentSymbol(e);
      return e;
    }
    case ST_NODE_REF:
      return NodeReference(name);
    default:
      SymSeamReport(kModSTADD, 1351, 0x001, "Internal: Bad find flag type in STAddEntry");
      return nullptr;
  }
}

// The entry leaves its chain, so lookups and STSortNodes no longer meet it, but its slot, number
// and the table's count stay. Other entries thus keep their numbers, and access by number finds
// the name "DELETED".
void STDelEntry(SymTab* t, STEntry* e) {
  unsigned b = STHashName(e->name, t->nBuckets, t->modulus);
  if (!Unlink(t, e, b)) {
    SymSeamReport(kModSTADD, 1352, 0x007, "Cannot delete symbol table entry");
    return;
  }
  char* pooled = SymSeamPoolDup("DELETED");
  if (!pooled) {
    SymSeamReport(kModSTADD, 1353, 0x001, "No more string memory in STDelEntry");
    return;
  }
  e->name = pooled;
}

unsigned STChgName(SymTab* t, STEntry* e, const char* newName) {
  if (!IsNodeKind(t->kind) && t->kind != ST_SYMBOL) {
    SymSeamReport(kModSTADD, 1347, 0x001, "Unknown Symbol Table type");
    return 0;
  }
  // The new name is stored before anything is unlinked, so running out of memory leaves the entry
  // as it was.
  char* pooled = PoolName(newName);
  if (!pooled) {
    SymSeamReport(kModSTADD, 1354, 0x001, "No More String Memory in STChgName");
    return 0;
  }
  unsigned oldBucket = STHashName(e->name, t->nBuckets, t->modulus);
  unsigned newBucket = STHashName(pooled, t->nBuckets, t->modulus);
  // The old bucket has to be worked out while e->name still holds the old name. If both names hash
  // to the same bucket, the chain stays as it is and only the name changes. Whether the new name
  // is already taken is not checked.
  if (oldBucket != newBucket) {
    if (!Unlink(t, e, oldBucket)) {
      if (t->kind == ST_SYMBOL)
        SymSeamReport(kModSTADD, 1356, 0x001, "STChgName: Can't find STE1");
      else
        SymSeamReport(kModSTADD, 1355, 0x001, "STChgName: Can't find NTE1");
      return 0;
    }
    e->next = t->buckets[newBucket];
    t->buckets[newBucket] = e;
  }
  e->name = pooled;
  return newBucket;
}

// Accepts 0 to count. Number 0 is not an added entry; in the analog table it carries the ground
// name, while the ground node is number 1.
STEntry* STNodeEntry(SymTab* t, long number) {
  if (number > t->count) {
    SymSeamReport(kModSTMISC, 1372, 0x001,
                  t->kind == ST_ANALOG
                      ? "Analog Node table entry %ld greater than total entries %ld"
                      : "Digital Node table entry %ld greater than total entries %ld",
                  number, t->count);
    return nullptr;
  }
  if (number < 0 || (number >> t->pageShift) >= t->pageDirSize) {
    SymSeamReport(kModSTMISC, 1373, 0x001, "Node table entry out of bounds");
    return nullptr;
  }
  return EntrySlot(t, number);
}

STEntry* STSymbolEntry(SymTab* t, long number) {
  if (number > t->count) {
    SymSeamReport(kModSTMISC, 1374, 0x001,
                  "Symbols table entry %ld greater than total entries %ld", number, t->count);
    return nullptr;
  }
  if (number < 0 || (number >> t->pageShift) >= t->pageDirSize) {
    SymSeamReport(kModSTMISC, 1375, 0x001, "Symbol table entry out of bounds");
    return nullptr;
  }
  return EntrySlot(t, number);
}

// One step of linear hashing: adds growthStep buckets and redistributes only the buckets they are
// split from. With 8 buckets, modulus 16 and step 2, buckets 0 and 1 are split into 0, 1, 8 and 9;
// the next step splits 2 and 3 into 2, 3, 10 and 11. Returns 0 with the old table intact when it
// cannot grow.
int STGrowTable(SymTab* t) {
  if (t->count > static_cast<long>(t->entriesPerPage) * t->pageDirSize && !t->dirGrows) return 0;
  unsigned n = t->nBuckets, m = t->modulus, s = t->growthStep;
  unsigned n2 = n + s;
  // Neither the added buckets nor the length counters are cleared below, so both blocks must
  // arrive zeroed.
  auto** fresh = static_cast<STEntry**>(SymSeamAllocQuiet(sizeof(STEntry*) * n2));
  auto* lengths = static_cast<int*>(SymSeamAllocQuiet(sizeof(int) * n2));
  if (!fresh || !lengths) {
    SymSeamFree(fresh);
    SymSeamFree(lengths);
    SymSeamReport(kModSTADD, 1366, 0x005, "Out of Memory for Symbol tables");
    return 0;
  }
  std::memcpy(fresh, t->buckets, sizeof(STEntry*) * n);
  t->longestChain = 0;
  unsigned first = n - m / 2;
  assert(first + s <= n);
  // The copy brought the old chain heads along. They must go before relinking, or entries would be
  // pushed in front of chains that already contain them.
  for (unsigned b = first; b < first + s; ++b) fresh[b] = nullptr;
  // When every bucket has been split the modulus doubles: 14 buckets plus 2 reach 16, and the
  // modulus goes from 16 to 32. The buckets left alone stay correct, since a remainder of 16 to 31
  // falls back by 16. The test is for equality, so the step must divide the initial bucket count.
  unsigned m2 = (n2 == m) ? 2 * m : m;
  int longest = 0;
  for (unsigned b = first; b < first + s; ++b) {
    for (STEntry* e = t->buckets[b]; e;) {
      // Saved first, because relinking overwrites e->next.
      STEntry* next = e->next;
      unsigned nb = STHashName(e->name, n2, m2);
      e->next = fresh[nb];
      fresh[nb] = e;
      if (++lengths[nb] > longest) longest = lengths[nb];
      e = next;
    }
  }
  // Covers only the buckets just split. Later lookups raise it again, so a further growth waits
  // until long chains are actually met.
  t->longestChain = longest;
  SymSeamFree(t->buckets);
  SymSeamFree(lengths);
  t->buckets = fresh;
  t->nBuckets = n2;
  t->modulus = m2;
  return 1;
}

// ---------------------------------------------------------------- accessors

const char* STEntryName(const STEntry* e) { return e->name; }
STEntry* STNextEntry(const STEntry* e) { return e->next; }
int STEntryMark(const STEntry* e) { return e->mark; }
int STEntryClass(const STEntry* e) { return e->cls; }

// ---------------------------------------------------------------- sorting

int STSortNodes(SymTab* t, long* outCount) {
  long n = 0;
  for (unsigned b = 0; b < t->nBuckets; ++b)
    for (STEntry* e = t->buckets[b]; e; e = e->next) ++n;
  // The digital list starts at index 1 and the analog list at index 0: three digital nodes fill
  // list[1] to list[3]. The count passed out does not include the unused first place.
  long lead = (t->kind == ST_DIGITAL) ? 1 : 0;
  auto* list = static_cast<long*>(SymSeamAlloc(sizeof(long) * static_cast<size_t>(n + lead + 1)));
  long i = lead;
  for (unsigned b = 0; b < t->nBuckets; ++b)
    for (STEntry* e = t->buckets[b]; e; e = e->next) list[i++] = e->number;
  // Names are unique under this order, so any correct sort gives the one
  // result; std::sort also avoids a deep recursion on large tables.
  std::sort(list + lead, list + lead + n, [t](long a, long b) {
    return NodeNameLess(EntrySlot(t, a)->name, EntrySlot(t, b)->name);
  });
  if (t->kind == ST_DIGITAL) {
    SymSeamFree(gSymtab.sortedDigital);
    gSymtab.sortedDigital = list;
    gSymtab.sortedDigitalCount = n;
  } else {
    SymSeamFree(gSymtab.sortedAnalog);
    gSymtab.sortedAnalog = list;
    gSymtab.sortedAnalogCount = n;
  }
  if (outCount) *outCount = n;
  return 0;
}

// ---------------------------------------------------------------- per circuit

void SymtabInit() {
  // Clears whatever the previous circuit left, so this can be called again without a separate
  // SymtabFree.
  SymtabFree();
  // The last four numbers are chain trigger, entries per page, directory size and page shift.
  // Entries and shift must agree, 64 = 1 << 6 here and 256 = 1 << 8 for the symbols, or EntrySlot
  // would address wrong slots.
  gSymtab.analog = STCreateTable(ST_ANALOG, kSymtabInitialBuckets, kSymtabGrowthStep, 2, 4, 64, 16, 6);
  gSymtab.analog->dirGrows = true;
  gSymtab.digital = STCreateTable(ST_DIGITAL, kSymtabInitialBuckets, kSymtabGrowthStep, 2, 4, 64, 16, 6);
  gSymtab.digital->dirGrows = true;
  gSymtab.symbols = STCreateTable(ST_SYMBOL, kSymtabInitialBuckets, kSymtabGrowthStep, 2, 4, 256, 128, 8);
  gSymtab.symbols->dirGrows = true;  // numbers are not limited: the circuit's size decides
  StrPoolStart();
  TokenBufferInit();
  // InitGroundName: entry 0 carries the ground name outside the chains,
  // entry 1 is the ground node itself.
  gSymtab.groundName = SymSeamPoolDup("0");
  gSymtab.analog->pages[0][0].name = const_cast<char*>(gSymtab.groundName);
  // Has to be the first add to this table: that makes ground number 1, which NodeReference relies
  // on.
  STAddEntry(gSymtab.analog, "0", 0, 0, ST_ADD);
  gSymtab.analog->count = 1;
  SymSeamSetAnalogNodeCount(1);
  if (g_runRecords.summary) g_runRecords.summary->nodeCount[1] = 1;
  gSymtab.digital->count = 0;
  TokenSet("0");
  gSymtab.prefixedToken = "0";
  gSymtab.prefix.clear();
  gSymtab.prefixOff = false;
  gSymtab.curCall = nullptr;
  gSymtab.curPin = -1;
  STEntry* e = nullptr;
  // A new record goes to the head of the list, so gSymtab.distributions is the one just added.
  // Codes 1 and 2 mark the built-in distributions, whose table SymtabFree does not release.
  if (AddDistribution("UNIFORM", ST_MARK_DEFINED, &e)) gSymtab.distributions->code = 1;
  if (AddDistribution("GAUSS", ST_MARK_DEFINED, &e)) gSymtab.distributions->code = 2;
}

void SymtabFree() {
  // Each pointer is cleared before its block goes, so a report that aborts
  // (and frees the circuit again) never meets a block twice.
  SymTab* tables[3] = {gSymtab.analog, gSymtab.digital, gSymtab.symbols};
  gSymtab.analog = gSymtab.digital = gSymtab.symbols = nullptr;
  for (SymTab* t : tables) STFreeTable(t);
  SymSeamFree(gSymtab.sortedAnalog);
  gSymtab.sortedAnalog = nullptr;
  gSymtab.sortedAnalogCount = 0;
  SymSeamFree(gSymtab.sortedDigital);
  gSymtab.sortedDigital = nullptr;
  gSymtab.sortedDigitalCount = 0;
  // Each record is taken off the list before it is freed, so the list never points at a released
  // block.
  while (DistRec* d = gSymtab.distributions) {
    gSymtab.distributions = d->next;
    if (d->code != 1 && d->code != 2) SymSeamFree(d->table);
    SymSeamFree(d);
  }
  for (long i = 0; i < gSymtab.longNameCount; ++i) SymSeamFree(gSymtab.longNames[i]);
  SymSeamFree(gSymtab.longNames);
  gSymtab.longNames = nullptr;
  gSymtab.longNameCount = 0;
  gSymtab.groundName = nullptr;
  gSymtab.prefix.clear();
  gSymtab.prefixedToken.clear();
  gSymtab.prefixOff = false;
  gSymtab.curCall = nullptr;
  gSymtab.curPin = -1;
}

// Returns 1 only when a new record was made. For a name already present it returns 0 but still
// hands out the entry; *outEntry is null when the add failed or the name was defined twice.
int AddDistribution(const char* name, int mark, STEntry** outEntry) {
  SymTab* t = gSymtab.symbols;
  long before = t->count;
  bool wasOff = gSymtab.prefixOff;
  gSymtab.prefixOff = true;  // distribution names are never prefixed
  STEntry* e = STAddEntry(t, name, mark, 4, ST_FIND_OR_ADD);
  gSymtab.prefixOff = wasOff;
  if (outEntry) *outEntry = e;
  // An unchanged count shows that the entry was found rather than added, so it has its record
  // already.
  if (!e || t->count == before) return 0;
  auto* d = static_cast<DistRec*>(SymSeamAlloc(sizeof(DistRec)));
  new (d) DistRec();
  d->entry = e;
  d->next = gSymtab.distributions;
  gSymtab.distributions = d;
  return 1;
}

// The case of the prefix does not matter: "$g_vdd" is global too.
int IsGlobalNodeName(const char* name) { return StartsNoCaseUpper(name, "$G_") ? 1 : 0; }

int IsDigitalSupplyName(const char* name) {
  static const char* const kSupply[] = {"$D_LO", "$D_HI", "$D_X", "$D_NC"};
  for (const char* s : kSupply)
    if (EqualNoCaseUpper(name, s)) return 1;
  return 0;
}

// ---------------------------------------------------------------- prefixing

namespace {

// Maps token into gSymtab.prefixedToken (the rules of PrefixName); *mapped
// tells whether the name changed by the expansion's rules (an interface node
// or a prefixed name), the forms the listing's statement rebuild shows.
int PrefixInto(const char* token, bool* mapped) {
  std::string& out = gSymtab.prefixedToken;
  *mapped = false;
  // At top level, or with prefixing switched off, even a "k#" token passes through unchanged.
  if (gSymtab.prefix.empty() || gSymtab.prefixOff) {
    out = token;
    return 0;
  }
  size_t n = std::strlen(token);
  if (n > 0 && token[n - 1] == '#') {
    long k = 0;
    if (!ParseInterfaceNode(token, &k) || k < 0) {
      SymSeamReport(kModSYMTAB, 1380, 0x007, "Invalid nnn# in PrefixToken");
      out = token;
      return 0;
    }
    ExpansionCall* call = gSymtab.curCall;
    if (!call) {
      SymSeamReport(kModSYMTAB, 1380, 0x007, "Invalid nnn# in PrefixToken");
      out = token;
      return 0;
    }
    int conns = call->ConnectionCount();
    // Connections come first and defaults after: with 2 connections, "1#" gives the second
    // connection's name and "2#" asks the definition for a default node.
    if (k < conns) {
      out = call->ConnectionName(static_cast<int>(k));
    } else {
      const char* def = call->DefaultNodeName(static_cast<int>(k));
      if (!def) {
        SymSeamReport(kModSYMTAB, -393, 0, "Subcircuit %s is undefined", call->SubcktName());
        out = token;
        return 1;
      }
      out = def;
    }
    // Notes which device pin touches the connection, for example "R1:0 " for pin 0 of R1. Default
    // nodes get no note. Clearing curPin keeps a later token from being noted under the same pin.
    if (gSymtab.curPin != -1 && k < conns) {
      std::string loc = SymSeamCurrentDeviceName();
      loc += ':';
      loc += std::to_string(gSymtab.curPin);
      loc += ' ';
      call->AddLocation(static_cast<int>(k), loc.c_str());
      gSymtab.curPin = -1;
    }
    *mapped = true;
    // 1 means the token was an interface node, not that something failed; an undefined subcircuit
    // gives 1 as well, while a malformed "k#" gives 0.
    return 1;
  }
  // Ground, global nodes and the digital supply names mean the same at every level, so they are
  // never prefixed.
  if (STNameCmp(token, "0") == 0 || IsGlobalNodeName(token) || IsDigitalSupplyName(token)) {
    out = token;
    return 0;
  }
  // The whole prefixed name is kept (no cut): two deep names that differ
  // only far to the right must stay two nodes.
  out = gSymtab.prefix + token;
  *mapped = true;
  return 0;
}

}  // namespace

// Leaves the result in gSymtab.prefixedToken, which the next call overwrites.
int PrefixName(const char* token) {
  bool mapped = false;
  return PrefixInto(token, &mapped);
}

int PrefixStatementToken(const char* token, int index) {
  // The copy: the mapping may report, and a report may move the reader on.
  const std::string read = token;
  bool mapped = false;
  int r = PrefixInto(read.c_str(), &mapped);
  // The listing's statement is touched only when expansion really changed the name.
  if (mapped) TokenRebuildName(index, read.c_str(), gSymtab.prefixedToken.c_str());
  return r;
}

int PrefixToken() { return PrefixStatementToken(SymSeamTokenText(), kRebuildLastToken); }

// Reads count nodes and stores their numbers, adding unknown nodes to the analog table. Returns 1
// when the statement ends too early. For devices with an optional substrate node, numbers needs
// room for count + 1 values. A stored 0 means no node, since real nodes start at 1.
int ReadNodeList(int count, long* numbers) {
  for (int i = 0; i < count; ++i) {
    // Set before the token is mapped, so PrefixInto can note the pin; it is put back to -1 on the
    // way out so that other tokens are not taken for pins.
    gSymtab.curPin = i;
    if (SymSeamNextToken() != 0) {
      gSymtab.curPin = -1;
      SymSeamMissing(kModSYMTAB, 382, "node");
      return 1;
    }
    PrefixToken();
    STEntry* e = STAddEntry(gSymtab.analog, gSymtab.prefixedToken.c_str(), 0, 0, ST_FIND_OR_ADD);
    numbers[i] = e ? e->number : 0;
  }
  gSymtab.curPin = -1;
  const DeviceReaderRow* row = DeviceReaderOf(SymSeamCurrentDeviceLetter());
  if (row != nullptr && row->bodyCopy == BodyCopy::kSubstrateNode) {
    numbers[count] = 0;
    if (SymSeamNextToken() != 0) return 0;  // the statement ended: no substrate
    const char* tok = SymSeamTokenText();
    size_t n = std::strlen(tok);
    bool interfaceNode = !gSymtab.prefix.empty() && n >= 2 && tok[n - 1] == '#';
    // The next token may be a substrate node or the model name, and only its form can tell. With
    // count 3, "1 2 3 0 MOD" stores ground, number 1, in numbers[3], while "1 2 3 MOD" leaves 0
    // there and gives MOD back. A node name that starts with a letter is taken as substrate only
    // when ']' follows it.
    bool substrate = interfaceNode || IsNumberChar(tok[0]) || SymSeamTokenFollowedBy(']') ||
                     IsGlobalNodeName(tok);
    if (!substrate) {
      SymSeamTokenAgain();  // it is the model name
      return 0;
    }
    gSymtab.curPin = count;
    PrefixToken();
    gSymtab.curPin = -1;
    STEntry* e = STAddEntry(gSymtab.analog, gSymtab.prefixedToken.c_str(), 0, 0, ST_FIND_OR_ADD);
    numbers[count] = e ? e->number : 0;
  }
  return 0;
}
