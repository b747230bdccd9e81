// Symbol and node tables: hash values, numbering, growth, case rules,
// subcircuit prefixes and the whole-name rule for long hierarchical names.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "simulator/program/run_record.h"
#include "simulator/reader/reading_loop.h"
#include "simulator/util/memory.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/tokens.h"

namespace {
namespace symbol_tables_test {

namespace {

class SymtabTest : public ::testing::Test {
 protected:
  void SetUp() override { SymtabInit(); }
  void TearDown() override {
    SymtabFree();
    StrPoolFree();
    TokenBufferFree();
  }
  kstv::testing::TestDir dir_;
};

// A subcircuit call as the expansion code presents it.
class FakeCall : public ExpansionCall {
 public:
  std::vector<std::string> conns;
  std::vector<std::string> defaults;  // by position; "" = none
  std::vector<std::string> locations;
  bool defined = true;
  int ConnectionCount() const override { return static_cast<int>(conns.size()); }
  const char* ConnectionName(int k) const override { return conns[k].c_str(); }
  const char* DefaultNodeName(int k) const override {
    if (!defined || k >= static_cast<int>(defaults.size()) || defaults[k].empty()) return nullptr;
    return defaults[k].c_str();
  }
  const char* SubcktName() const override { return "AMP"; }
  void AddLocation(int k, const char* text) override {
    if (static_cast<int>(locations.size()) <= k) locations.resize(k + 1);
    locations[k] += text;
  }
};

// Every hashed entry sits in the chain its name hashes to; returns the count.
long CheckChains(SymTab* t) {
  long n = 0;
  for (unsigned b = 0; b < t->nBuckets; ++b)
    for (STEntry* e = t->buckets[b]; e; e = e->next) {
      EXPECT_EQ(STHashName(e->name, t->nBuckets, t->modulus), b) << e->name;
      ++n;
    }
  return n;
}

}  // namespace

// Expected buckets: the worked values listed with the table design (ABC,
// "0", NET1); ABCDE, 0123456789 and the 1280-bucket column were computed
// independently with a short Python transcription of the hash steps.
TEST(SymtabHash, BucketValues) {
  struct Case {
    const char* name;
    unsigned n, m, bucket;
  } cases[] = {
      {"ABC", 1024, 2048, 861},  {"abc", 1024, 2048, 861},   {"0", 1024, 2048, 356},
      {"NET1", 1024, 2048, 681}, {"Net1", 1024, 2048, 681},  {"ABCDE", 1024, 2048, 91},
      {"ABCDE", 1280, 2048, 1115}, {"0123456789", 1024, 2048, 826},
  };
  for (const Case& c : cases)
    EXPECT_EQ(STHashName(c.name, c.n, c.m), c.bucket) << c.name << " N=" << c.n;
}

TEST(SymtabHash, NameComparison) {
  EXPECT_EQ(STNameCmp("Net1", "NET1"), 0);
  EXPECT_NE(STNameCmp("NET1", "NET10"), 0);
  EXPECT_NE(STNameCmp("NET1", "NET2"), 0);
}

TEST_F(SymtabTest, InitialState) {
  SymTab* a = gSymtab.analog;
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->count, 1);
  EXPECT_STREQ(STNodeEntry(a, 0)->name, "0");
  EXPECT_STREQ(STNodeEntry(a, 1)->name, "0");
  EXPECT_EQ(STFindName(a, "0")->number, 1);
  EXPECT_EQ(gSymtab.digital->count, 0);
  EXPECT_EQ(a->nBuckets, 1024u);
  EXPECT_EQ(a->modulus, 2048u);
  EXPECT_EQ(gSymtab.symbols->entriesPerPage, 256);
  EXPECT_EQ(gSymtab.symbols->pageDirSize, 128);
  EXPECT_STREQ(gTok.token, "0");
  EXPECT_EQ(gSymtab.prefixedToken, "0");
  // Distributions: newest first, class 4.
  ASSERT_NE(gSymtab.distributions, nullptr);
  EXPECT_STREQ(gSymtab.distributions->entry->name, "GAUSS");
  EXPECT_EQ(gSymtab.distributions->code, 2);
  ASSERT_NE(gSymtab.distributions->next, nullptr);
  EXPECT_STREQ(gSymtab.distributions->next->entry->name, "UNIFORM");
  EXPECT_EQ(gSymtab.distributions->next->code, 1);
  EXPECT_NE(STFindEntry(gSymtab.symbols, "uniform", 4), nullptr);
  EXPECT_EQ(STFindEntry(gSymtab.symbols, "UNIFORM", 5), nullptr);
}

TEST_F(SymtabTest, NumberingAndCase) {
  SymTab* a = gSymtab.analog;
  STEntry* n1 = STAddEntry(a, "Net1", 0, 0, ST_FIND_OR_ADD);
  STEntry* n2 = STAddEntry(a, "OUT", 0, 0, ST_FIND_OR_ADD);
  EXPECT_EQ(n1->number, 2);
  EXPECT_EQ(n2->number, 3);
  EXPECT_EQ(STAddEntry(a, "NET1", 0, 0, ST_FIND_OR_ADD), n1);
  EXPECT_EQ(a->count, 3);
  EXPECT_EQ(STNodeEntry(a, 2), n1);
  // Digital numbers start at 1.
  EXPECT_EQ(STAddEntry(gSymtab.digital, "D1", 0, 0, ST_FIND_OR_ADD)->number, 1);
  // A parameter and a distribution of one name are two symbols.
  STEntry* p = STAddEntry(gSymtab.symbols, "R1", 'd', 5, ST_FIND_OR_ADD);
  STEntry* d = STAddEntry(gSymtab.symbols, "R1", 'd', 4, ST_FIND_OR_ADD);
  EXPECT_NE(p, d);
  EXPECT_EQ(STEntryClass(p), 5);
  EXPECT_EQ(STEntryClass(d), 4);
}

TEST_F(SymtabTest, ReferenceThenDefinition) {
  SymTab* s = gSymtab.symbols;
  STEntry* r = STAddEntry(s, "GAIN", 'r', 5, ST_FIND_OR_ADD);
  EXPECT_EQ(STEntryMark(r), 'r');
  STEntry* d = STAddEntry(s, "gain", 'd', 5, ST_FIND_OR_ADD);
  EXPECT_EQ(d, r);
  EXPECT_EQ(STEntryMark(d), 'd');
  // A further reference leaves it defined.
  EXPECT_EQ(STEntryMark(STAddEntry(s, "GAIN", 'r', 5, ST_FIND_OR_ADD)), 'd');
}

TEST_F(SymtabTest, DefinedTwiceEndsTheRun) {
  STAddEntry(gSymtab.symbols, "GAIN", 'd', 5, ST_FIND_OR_ADD);
  EXPECT_THROW(STAddEntry(gSymtab.symbols, "GAIN", 'd', 5, ST_FIND_OR_ADD), SimAbort);
}

TEST_F(SymtabTest, BadFindFlagEndsTheRun) {
  EXPECT_THROW(STAddEntry(gSymtab.symbols, "X", 'd', 5, 7), SimAbort);
}

TEST_F(SymtabTest, NodeEntryBeyondCountEndsTheRun) {
  EXPECT_THROW(STNodeEntry(gSymtab.analog, 2), SimAbort);
}

TEST_F(SymtabTest, GrowthSplitsAndKeepsEverything) {
  SymTab* t = gSymtab.digital;
  std::vector<STEntry*> added;
  for (int i = 0; i < 2048; ++i)
    added.push_back(STAddEntry(t, ("N" + std::to_string(i)).c_str(), 0, 0, ST_FIND_OR_ADD));
  EXPECT_EQ(t->nBuckets, 1024u);  // not above load factor x N yet
  ASSERT_GT(t->longestChain, 4) << "precondition: some chain longer than the trigger";
  added.push_back(STAddEntry(t, "N2048", 0, 0, ST_FIND_OR_ADD));
  EXPECT_EQ(t->nBuckets, 1280u);
  EXPECT_EQ(t->modulus, 2048u);
  EXPECT_EQ(CheckChains(t), 2049);
  for (int i = 0; i < 6000 - 2049; ++i)
    added.push_back(
        STAddEntry(t, ("N" + std::to_string(2049 + i)).c_str(), 0, 0, ST_FIND_OR_ADD));
  // N went past 2048, so the modulus doubled on the way.
  EXPECT_GT(t->nBuckets, 2048u);
  EXPECT_EQ(t->modulus, 4096u);
  EXPECT_EQ(CheckChains(t), 6000);
  for (int i = 0; i < 6000; ++i) {
    std::string name = "n" + std::to_string(i);
    STEntry* e = STFindName(t, name.c_str());
    ASSERT_EQ(e, added[i]) << name;
    EXPECT_EQ(e->number, i + 1);
    EXPECT_EQ(STNodeEntry(t, i + 1), e);  // entries never move
  }
}

// The symbol table grows with the circuit: numbers go past 32767 (a
// 20,000-section ladder has 40,000 device names), every entry keeps its
// number and place, and every name is still found.
TEST_F(SymtabTest, SymbolNumbersGoPast32767) {
  SymTab* s = gSymtab.symbols;
  const long start = s->count;  // the two distributions
  std::vector<STEntry*> added;
  for (long i = start + 1; i <= 70000; ++i) {
    STEntry* e = STAddEntry(s, ("S" + std::to_string(i)).c_str(), 'd', 5, ST_ADD);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->number, i);
    added.push_back(e);
  }
  for (long i = start + 1; i <= 70000; i += 997) {
    STEntry* e = STSymbolEntry(s, i);
    EXPECT_EQ(e, added[static_cast<size_t>(i - start - 1)]);
    EXPECT_EQ(STFindNameClass(s, ("s" + std::to_string(i)).c_str(), 5), e);
  }
  EXPECT_EQ(STSymbolEntry(s, 32768)->number, 32768);
}

TEST_F(SymtabTest, DeleteAndRename) {
  SymTab* d = gSymtab.digital;
  STEntry* e = STAddEntry(d, "DNODE", 0, 0, ST_FIND_OR_ADD);
  long number = e->number;
  STDelEntry(d, e);
  EXPECT_EQ(STFindName(d, "DNODE"), nullptr);
  EXPECT_STREQ(STNodeEntry(d, number)->name, "DELETED");
  EXPECT_EQ(STFindName(d, "DELETED"), nullptr);  // unlinked, not renamed into a chain

  STEntry* r = STAddEntry(gSymtab.analog, "OLDNAME", 0, 0, ST_FIND_OR_ADD);
  unsigned b = STChgName(gSymtab.analog, r, "NewName");
  EXPECT_EQ(b, STHashName("NEWNAME", gSymtab.analog->nBuckets, gSymtab.analog->modulus));
  EXPECT_EQ(STFindName(gSymtab.analog, "OLDNAME"), nullptr);
  EXPECT_EQ(STFindName(gSymtab.analog, "newname"), r);
}

TEST_F(SymtabTest, SortedNodeLists) {
  for (const char* n : {"b10", "A2", "a1", "c", "B"})
    STAddEntry(gSymtab.analog, n, 0, 0, ST_FIND_OR_ADD);
  long count = 0;
  EXPECT_EQ(STSortNodes(gSymtab.analog, &count), 0);
  ASSERT_EQ(count, 6);  // ground included
  std::vector<std::string> names;
  for (long i = 0; i < count; ++i)
    names.push_back(STNodeEntry(gSymtab.analog, gSymtab.sortedAnalog[i])->name);
  // Shorter first; equal lengths without regard to case ('0' sorts before letters).
  EXPECT_EQ(names, (std::vector<std::string>{"0", "B", "c", "a1", "A2", "b10"}));

  for (const char* n : {"QB", "qa", "Z"}) STAddEntry(gSymtab.digital, n, 0, 0, ST_FIND_OR_ADD);
  EXPECT_EQ(STSortNodes(gSymtab.digital, &count), 0);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(gSymtab.sortedDigital[0], 0);  // indexed from 1
  EXPECT_STREQ(STNodeEntry(gSymtab.digital, gSymtab.sortedDigital[1])->name, "Z");
  EXPECT_STREQ(STNodeEntry(gSymtab.digital, gSymtab.sortedDigital[2])->name, "qa");
  EXPECT_STREQ(STNodeEntry(gSymtab.digital, gSymtab.sortedDigital[3])->name, "QB");
}

TEST_F(SymtabTest, Distributions) {
  STEntry* e = nullptr;
  EXPECT_EQ(AddDistribution("gauss", 'r', &e), 0);  // exists already
  EXPECT_STREQ(e->name, "GAUSS");
  gSymtab.prefix = "X1.";
  EXPECT_EQ(AddDistribution("MYDIST", 'd', &e), 1);
  EXPECT_STREQ(e->name, "MYDIST");  // never prefixed
  EXPECT_EQ(gSymtab.distributions->entry, e);
  gSymtab.prefix.clear();
}

TEST(SymtabNames, GlobalAndSupplyNames) {
  EXPECT_EQ(IsGlobalNodeName("$G_VDD"), 1);
  EXPECT_EQ(IsGlobalNodeName("$g_vdd"), 1);
  EXPECT_EQ(IsGlobalNodeName("$GVDD"), 0);
  EXPECT_EQ(IsDigitalSupplyName("$d_hi"), 1);
  EXPECT_EQ(IsDigitalSupplyName("$D_NC"), 1);
  EXPECT_EQ(IsDigitalSupplyName("$D_HIGH"), 0);
}

TEST_F(SymtabTest, PrefixingInsideAnExpansion) {
  FakeCall call;
  call.conns = {"A", "B", "C"};
  call.defaults = {"", "", "", "X1.DEF3"};
  gSymtab.prefix = "X1.";
  gSymtab.curCall = &call;
  struct Case {
    const char* token;
    const char* expect;
    int result;
  } cases[] = {
      {"5", "X1.5", 0},       {"N2", "X1.N2", 0},     {"$G_VDD", "$G_VDD", 0},
      {"$g_vdd", "$g_vdd", 0}, {"0", "0", 0},          {"$D_HI", "$D_HI", 0},
      {"$d_nc", "$d_nc", 0},  {"2#", "C", 1},         {"0#", "A", 1},
      {"3#", "X1.DEF3", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PrefixName(c.token), c.result) << c.token;
    EXPECT_EQ(gSymtab.prefixedToken, c.expect) << c.token;
  }
  // Outside an expansion the token is kept.
  gSymtab.prefix.clear();
  EXPECT_EQ(PrefixName("N2"), 0);
  EXPECT_EQ(gSymtab.prefixedToken, "N2");
  gSymtab.curCall = nullptr;
}

TEST_F(SymtabTest, InterfaceNodeRecordsPinLocation) {
  FakeCall call;
  call.conns = {"A", "B", "C"};
  gSymtab.prefix = "X1.";
  gSymtab.curCall = &call;
  gSymtab.curPin = 1;
  EXPECT_EQ(PrefixName("2#"), 1);
  ASSERT_EQ(call.locations.size(), 3u);
  EXPECT_NE(call.locations[2].find(":1 "), std::string::npos) << call.locations[2];
  EXPECT_EQ(gSymtab.curPin, -1);
  gSymtab.prefix.clear();
  gSymtab.curCall = nullptr;
}

TEST_F(SymtabTest, NodeReferences) {
  SymTab* a = gSymtab.analog;
  FakeCall call;
  call.conns = {"IN", "OUT", "VCC"};
  STEntry* vcc = STAddEntry(a, "VCC", 0, 0, ST_FIND_OR_ADD);
  gSymtab.prefix = "X1.";
  gSymtab.curCall = &call;
  EXPECT_EQ(STAddEntry(a, "2#", 0, 0, ST_NODE_REF), vcc);
  EXPECT_EQ(STAddEntry(a, "0", 0, 0, ST_NODE_REF)->number, 1);
  EXPECT_STREQ(STAddEntry(a, "N5", 0, 0, ST_NODE_REF)->name, "X1.N5");
  EXPECT_STREQ(STAddEntry(a, "$G_VDD", 0, 0, ST_NODE_REF)->name, "$G_VDD");
  gSymtab.prefix.clear();
  gSymtab.curCall = nullptr;
  EXPECT_STREQ(STAddEntry(a, "N5", 0, 0, ST_NODE_REF)->name, "N5");
  // Outside an expansion an interface node is an input error (no abort).
  EXPECT_EQ(STAddEntry(a, "2#", 0, 0, ST_NODE_REF), nullptr);
  EXPECT_EQ(STAddEntry(a, "Q#", 0, 0, ST_NODE_REF), nullptr);  // "Bad node: %s"
}

// Deep hierarchical names used to be cut at 133 characters, which made two
// distinct nodes one. The whole name is kept, also past the pool's 511.
TEST_F(SymtabTest, LongHierarchicalNamesStayDistinct) {
  SymTab* a = gSymtab.analog;
  std::string path;
  for (int i = 0; i < 30; ++i) path += "XINST" + std::to_string(i) + ".";
  ASSERT_GT(path.size(), 133u);
  gSymtab.prefix = path;
  PrefixName("NODEA");
  std::string nameA = gSymtab.prefixedToken;
  PrefixName("NODEB");
  std::string nameB = gSymtab.prefixedToken;
  EXPECT_EQ(nameA, path + "NODEA");
  STEntry* ea = STAddEntry(a, nameA.c_str(), 0, 0, ST_FIND_OR_ADD);
  STEntry* eb = STAddEntry(a, nameB.c_str(), 0, 0, ST_FIND_OR_ADD);
  EXPECT_NE(ea, eb);
  EXPECT_EQ(std::string(ea->name), nameA);
  // Node references (flag 2) keep the whole joined name as well.
  EXPECT_EQ(STAddEntry(a, "NODEA", 0, 0, ST_NODE_REF), ea);
  EXPECT_NE(STAddEntry(a, "NODEC", 0, 0, ST_NODE_REF), ea);

  // Longer than a pool string (511): still whole and distinct.
  std::string longA(600, 'N'), longB(600, 'N');
  longA += "1";
  longB += "2";
  STEntry* la = STAddEntry(a, longA.c_str(), 0, 0, ST_FIND_OR_ADD);
  STEntry* lb = STAddEntry(a, longB.c_str(), 0, 0, ST_FIND_OR_ADD);
  EXPECT_NE(la, lb);
  EXPECT_EQ(std::strlen(la->name), 601u);
  EXPECT_EQ(STFindName(a, longB.c_str()), lb);
  gSymtab.prefix.clear();
}

TEST_F(SymtabTest, FreeTwiceIsHarmless) {
  SymtabFree();
  SymtabFree();
  EXPECT_EQ(gSymtab.analog, nullptr);
  StrPoolFree();
  TokenBufferFree();
  SymtabInit();
  EXPECT_EQ(gSymtab.analog->count, 1);
}

// Device nodes read from a real circuit file through the token reader; a Q
// device takes a fourth (substrate) node only when the token looks like one.
TEST(SymtabReadNodeList, NodesAndSubstrate) {
  kstv::testing::TestDir dir;
  {
    FILE* f = std::fopen("t.cir", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("title\nQ1 C B E 0 QMOD\nQ2 C B E QMOD\nQ3 C B E [SUB] QMOD\nR1 A\n", f);
    std::fclose(f);
  }
  ASSERT_EQ(RunSetup("t.cir", "t.out"), 0);
  SymtabInit();
  ASSERT_EQ(TokenStart(), 0);
  auto statement = [](const char* name) {
    ASSERT_EQ(NextToken(), 0);
    ASSERT_STREQ(gTok.token, name);
    gReadin.statementName = name;
  };
  long nums[4];
  statement("Q1");
  ASSERT_EQ(ReadNodeList(3, nums), 0);
  EXPECT_STREQ(STNodeEntry(gSymtab.analog, nums[0])->name, "C");
  EXPECT_STREQ(STNodeEntry(gSymtab.analog, nums[2])->name, "E");
  EXPECT_EQ(nums[3], 1);  // "0": a number character, so the substrate
  ASSERT_EQ(NextToken(), 0);
  EXPECT_STREQ(gTok.token, "QMOD");
  EXPECT_EQ(NextToken(), 1);

  statement("Q2");
  ASSERT_EQ(ReadNodeList(3, nums), 0);
  EXPECT_EQ(nums[3], 0);  // the model name is left for the caller
  ASSERT_EQ(NextToken(), 0);
  EXPECT_STREQ(gTok.token, "QMOD");
  EXPECT_EQ(NextToken(), 1);

  statement("Q3");
  ASSERT_EQ(ReadNodeList(3, nums), 0);
  ASSERT_NE(nums[3], 0);  // followed by "]"
  EXPECT_STREQ(STNodeEntry(gSymtab.analog, nums[3])->name, "SUB");
  ASSERT_EQ(NextToken(), 0);
  EXPECT_STREQ(gTok.token, "QMOD");
  EXPECT_EQ(NextToken(), 1);

  statement("R1");
  std::string listing;
  ListingCaptureSet(&listing);
  EXPECT_EQ(ReadNodeList(2, nums), 1);
  ListingCaptureSet(nullptr);
  EXPECT_NE(listing.find("ERROR -- Missing node"), std::string::npos) << listing;
  EXPECT_EQ(gSymtab.curPin, -1);
  gReadin.statementName.clear();
  SymtabFree();
  StrPoolFree();
  TokenBufferFree();
  RunTeardown();
}

}  // namespace symbol_tables_test
}  // namespace
