// Symbol and node tables of one circuit (modules STMISC, STGET, STADD, SYMTAB).
//
// Three hashed tables of one construction: analog nodes, digital nodes and
// symbols. Each entry gets a number that never changes for the run; entries
// sit in pages that are never moved, so entry pointers and numbers may be
// kept anywhere. Lookup by name goes through linear-hashing chains, by number
// through the page directory. Analog node 1 is the ground node "0"; number 0
// means "no node".
//
// This module also owns the naming rules of subcircuit expansion: the
// instance prefix ("X1." / "X1.X2."), numbered interface nodes ("2#") and
// the names that are never prefixed ("0", "$G_...", "$D_LO", "$D_HI",
// "$D_X", "$D_NC").
//
// Run-wide state lives in one record, `gSymtab` (the tables, the distribution
// list, the sorted node lists, the prefix and the prefixed-token buffer).
#pragma once

#include <cstdint>
#include <string>

// One table entry. Node tables use name/next/number; the symbol table also
// uses value/mark/cls. (Both kinds share one layout so that every lookup
// returns the same type.)
struct STEntry {
  char* name = nullptr;      // pooled copy of the name (never freed alone)
  STEntry* next = nullptr;   // next entry of the same hash chain
  long number = 0;           // the entry's own number (index in the pages)
  void* value = nullptr;     // symbol table: owned by whoever defined the name
  unsigned char mark = 0;    // symbol table: 'd' defined, 'r' referenced, or caller's
  unsigned char cls = 0;     // symbol table: name space chosen by the caller
};

enum : int { ST_ANALOG = 1, ST_DIGITAL = 2, ST_SYMBOL = 3 };
enum : unsigned char { ST_MARK_DEFINED = 'd', ST_MARK_REFERENCED = 'r' };
enum : int { ST_FIND_OR_ADD = 0, ST_ADD = 1, ST_NODE_REF = 2 };

// Table record.
struct SymTab {
  int kind = 0;                  // ST_ANALOG, ST_DIGITAL or ST_SYMBOL
  unsigned nBuckets = 0;         // N: hash chains now in use
  unsigned modulus = 0;          // M: twice the initial count, doubled when N reaches it
  unsigned growthStep = 0;       // buckets added per growth
  unsigned loadFactor = 0;       // growth considered when entries > loadFactor * N
  int chainTrigger = 0;          // ... and the longest chain seen exceeds this
  int longestChain = 0;          // longest chain met by a lookup / counted at growth
  long count = 0;                // number of the last entry added
  STEntry** buckets = nullptr;   // heads of the hash chains
  int entriesPerPage = 0;        // power of two: 64 node tables, 256 symbols
  unsigned char pageShift = 0;   // log2(entriesPerPage)
  int pageDirSize = 0;           // page slots (symbol table: 128 at first)
  STEntry** pages = nullptr;     // page k holds entries k*perPage .. (k+1)*perPage-1
  int growthStopped = 0;         // set once a growth attempt has given up
  bool dirGrows = false;         // the page directory grows with the table (all three tables)
};

// The expansion seam: the subcircuit call currently being expanded, seen by
// `PrefixToken` and node references "k#". The expansion code (subcircuit
// calls) implements it and sets `gSymtab.curCall`.
class ExpansionCall {
 public:
  virtual ~ExpansionCall() = default;
  // number of connections the call gives
  virtual int ConnectionCount() const = 0;
  // name of connection k (0-based), with the outer instance path already applied
  virtual const char* ConnectionName(int k) const = 0;
  // the analog node entry of connection k when it is already resolved, else null
  virtual STEntry* ConnectionNode(int k) const { (void)k; return nullptr; }
  // the called subcircuit's default node for position k; null when the
  // subcircuit is not defined (then "Subcircuit %s is undefined" is reported)
  virtual const char* DefaultNodeName(int k) const = 0;
  // the called subcircuit's name (for the message)
  virtual const char* SubcktName() const = 0;
  // appends text to the location text of connection k (for later messages)
  virtual void AddLocation(int k, const char* text) = 0;
};

// Distribution list element (newest first).
struct DistRec {
  DistRec* next = nullptr;
  STEntry* entry = nullptr;     // the distribution's symbol (class 4)
  long code = 0;                // 1 UNIFORM, 2 GAUSS, else set by its reader
  void* table = nullptr;        // a user distribution's table (freed with the list)
};

// Run-wide symbol-table record.
struct SymtabState {
  SymTab* analog = nullptr;
  SymTab* digital = nullptr;
  SymTab* symbols = nullptr;
  const char* groundName = nullptr;  // pooled "0"
  DistRec* distributions = nullptr;
  long* sortedAnalog = nullptr;      // entry numbers sorted by name, from index 0
  long sortedAnalogCount = 0;
  long* sortedDigital = nullptr;     // a 0 word in front, indexed from 1
  long sortedDigitalCount = 0;
  std::string prefix;                // instance path incl. trailing '.', empty at top
  std::string prefixedToken;         // result of PrefixToken
  bool prefixOff = false;            // switched off while distributions are entered
  ExpansionCall* curCall = nullptr;  // call being expanded (PrefixToken, "k#")
  int curPin = -1;                   // pin index while ReadNodeList reads pin i
  char** longNames = nullptr;        // names too long for the pool, freed with the tables
  long longNameCount = 0;
};
extern SymtabState gSymtab;

// Bucket counts and growth of the three tables.
inline constexpr unsigned kSymtabInitialBuckets = 1024;
inline constexpr unsigned kSymtabGrowthStep = 256;

// --- hashing and comparison ---
unsigned STHashName(const char* name, unsigned nBuckets, unsigned modulus);
// 0 when the names match (same length, equal after OR-ing 0x20), else nonzero
int STNameCmp(const char* a, const char* b);

// --- tables ---
SymTab* STCreateTable(int kind, unsigned initialBuckets, unsigned growthStep,
                      unsigned loadFactor, int chainTrigger, int entriesPerPage,
                      int pageDirSize, int pageShift);
void STFreeTable(SymTab* table);
STEntry* STFindEntry(SymTab* table, const char* name, int cls);
STEntry* STFindName(SymTab* table, const char* name);
STEntry* STFindNameClass(SymTab* table, const char* name, int cls);
STEntry* STAddEntry(SymTab* table, const char* name, int mark, int cls, int findFlag);
STEntry* STAddNode(SymTab* table, const char* name);
STEntry* STAddSymbol(SymTab* table, const char* name, int mark, int cls);
void STSetMark(STEntry* entry, int mark);
void STDelEntry(SymTab* table, STEntry* entry);
unsigned STChgName(SymTab* table, STEntry* entry, const char* newName);
STEntry* STNodeEntry(SymTab* table, long number);
STEntry* STSymbolEntry(SymTab* table, long number);
int STGrowTable(SymTab* table);  // 1 grown, 0 gave up

// --- entry accessors ---
const char* STEntryName(const STEntry* e);
STEntry* STNextEntry(const STEntry* e);
int STEntryMark(const STEntry* e);
int STEntryClass(const STEntry* e);

// --- sorted node lists ---
int STSortNodes(SymTab* table, long* outCount);

// --- per circuit ---
void SymtabInit();
// Frees the three tables, the sorted node lists, the distribution list and
// the long-name blocks; every pointer cleared (safe to call twice). Called by
// the circuit teardown. The string pool and the token buffer belong to their
// own modules' frees.
void SymtabFree();

int AddDistribution(const char* name, int mark, STEntry** outEntry);
int IsGlobalNodeName(const char* name);
// digital supply names "$D_LO", "$D_HI", "$D_X", "$D_NC" (case-insensitive)
int IsDigitalSupplyName(const char* name);

// Maps `token` to the name to use in the current subcircuit expansion and
// leaves it in gSymtab.prefixedToken. 1 when the token was a numbered
// interface node, else 0. `PrefixToken` does this on the reader's current
// token and has the listing's statement rebuild show the token as mapped;
// `PrefixStatementToken` does the same for token `index` of the statement
// (0 its first), kept while the statement was read on. PrefixName alone
// leaves the listing as it is: its names are not tokens of the statement.
int PrefixName(const char* token);
int PrefixToken();
int PrefixStatementToken(const char* token, int index);
// Reads `count` node tokens of the current device line into `numbers`
// (analog entry numbers). For a current device of letter Q (`SetCurDevice`)
// one more node, the substrate, may be taken: the caller gives room for
// count + 1 numbers, and numbers[count] stays 0 when none was taken.
// 0 success, 1 failure ("Missing node" reported).
int ReadNodeList(int count, long* numbers);
