// The symbol library's listings for the part browser and the library
// dialogs: names with duplicate flags, names of one symbol type, names by
// description, and AKO symbols bound again when their base changes. The
// libraries are laid out by hand (offsets counted from the first body).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "common/containers.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/library/name_filter.h"
#include "schematic/libfiles/name_pair.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"

namespace {
namespace symbol_listings_test {

struct Entry {
  std::string location;  // the index line's location text
  std::string body;
  bool block = false;
};

std::string Symbol(const std::string& header, const std::string& description, char type) {
  return "*symbol " + header + "\nd " + description + "\n@type " + std::string(1, type) + " 8.0\n";
}

struct Listed {
  std::string name;
  std::string base;
  int flag;
  bool operator==(const Listed& o) const { return name == o.name && base == o.base && flag == o.flag; }
};

std::ostream& operator<<(std::ostream& out, const Listed& l) {
  return out << "{" << l.name << ", " << l.base << ", " << l.flag << "}";
}

class SymbolListingsTest : public ::testing::Test {
 protected:
  // Reads a library of the entries into library_.
  void Open(const std::vector<Entry>& entries) {
    std::string index, bodies;
    for (const Entry& e : entries) {
      index += "symloc " + e.location + " " + std::to_string(bodies.size()) + " " + std::to_string(e.body.size()) +
               (e.block ? " b" : "") + "\n";
      bodies += e.body;
    }
    dir_.write("work/lib.slb", "*version 8.0 0\n@index\n" + index + bodies);
    ASSERT_EQ(library_.Read(CPathName(dir_.win("work/lib.slb").c_str())), 0);
  }

  std::vector<Listed> Names(char type, int withBase) {
    CNamePair* records = nullptr;
    int count = -1;
    library_.ListNamesOfType(&records, &count, type, withBase);
    std::vector<Listed> out;
    for (int i = 0; i < count; ++i) {
      out.push_back({records[i].name, records[i].text ? records[i].text : "", records[i].flag});
      std::free(records[i].text);
    }
    if (count == 0) {
      EXPECT_EQ(records, nullptr) << "an empty list has no array";
    }
    delete[] records;
    return out;
  }

  std::vector<std::string> ByDescription(const char* expression, int skipBlocks) {
    CNameFilterSet filter;
    filter.filter.Parse(expression);
    const char** names = nullptr;
    int count = 0;
    EXPECT_EQ(library_.ListByDescription(&names, &count, &filter, skipBlocks), 1);
    std::vector<std::string> out(names, names + count);
    delete[] names;
    return out;
  }

  CSymbol* Load(const char* name) {
    CSymbol* symbol = nullptr;
    EXPECT_EQ(library_.FindEntry(name, &symbol), 0) << name;
    return symbol;
  }

  kstv::testing::TestDir dir_;
  CSymbolLibrary library_;
};

TEST_F(SymbolListingsTest, ANameAnEarlierEntryHasIsFlagged) {
  Open({{"RES", Symbol("RES", "Resistor", 'p')}, {"R,RES", Symbol("R", "Short resistor", 'p')}});
  const std::vector<Listed> expected = {{"RES", "", 0}, {"R", "", 0}, {"RES", "", 1}};
  EXPECT_EQ(Names('\0', 0), expected);
}

TEST_F(SymbolListingsTest, OneTypeWithItsAliasesAndBases) {
  Open({{"RES", Symbol("RES", "Resistor", 'p')},
        {"PORT,GLOB,OFFPAGE", Symbol("PORT", "Global port", 'g')},
        {"RSMD:RES", Symbol("RSMD ako RES", "Surface-mount resistor", 'p')},
        {"FILT", Symbol("FILT b", "Filter block", 'b'), true}});
  const std::vector<Listed> ports = {{"PORT", "", 0}, {"GLOB", "", 0}, {"OFFPAGE", "", 0}};
  EXPECT_EQ(Names('g', 0), ports) << "the count includes the aliases";
  const std::vector<Listed> parts = {{"RES", "", 0}, {"RSMD", "RES", 0}};
  EXPECT_EQ(Names('p', 1), parts);
  EXPECT_TRUE(Names('b', 0).empty()) << "block entries are never listed";
  EXPECT_TRUE(Names('k', 0).empty());
  EXPECT_EQ(Names('\0', 0).size(), 5u);
}

TEST_F(SymbolListingsTest, NamesByDescription) {
  Open({{"RES,R", Symbol("RES", "Carbon film resistor", 'p')},
        {"PORT", Symbol("PORT", "Global port", 'g')},
        {"FILT", Symbol("FILT b", "Resistor network block", 'b'), true}});
  EXPECT_EQ(ByDescription("resistor", 1), (std::vector<std::string>{"RES", "R"}));
  EXPECT_EQ(ByDescription("resistor", 0), (std::vector<std::string>{"RES", "R", "FILT"}));
  EXPECT_EQ(ByDescription("film&port global", 1), (std::vector<std::string>{"PORT"}))
      << "(film AND port) OR global";
  EXPECT_TRUE(ByDescription("capacitor", 0).empty());

  // A loaded symbol answers with the description it holds now.
  Load("PORT")->SetDescription("Carbon resistor port");
  EXPECT_EQ(ByDescription("carbon", 1), (std::vector<std::string>{"RES", "R", "PORT"}));
  int count = 0;
  CNameFilterSet filter;
  EXPECT_EQ(library_.ListByDescription(nullptr, &count, &filter, 0), 0);
}

TEST_F(SymbolListingsTest, DerivedSymbolsFollowANewBaseOrLetGo) {
  const std::string pins = "@pins\np 4 -4 6 hlb 100 1 n 0 0 h\n";
  Open({{"BASE1", Symbol("BASE1", "First base", 'p') + pins},
        {"BASE2", Symbol("BASE2", "Second base", 'p') + pins + "p 4 36 6 hrb 100 2 n 40 0 u\n"},
        {"D1:BASE1", Symbol("D1 ako BASE1", "Derived", 'p')},
        {"D2:base1", Symbol("D2 ako base1", "Derived too", 'p')},
        {"D3:BASE2", Symbol("D3 ako BASE2", "Derived from the second", 'p')}});
  CSymbol* base1 = Load("BASE1");
  CSymbol* base2 = Load("BASE2");
  CSymbol* d1 = Load("D1");
  CSymbol* d2 = Load("D2");
  CSymbol* d3 = Load("D3");
  ASSERT_TRUE(d1 && d2 && d3);
  ASSERT_EQ(d1->GetAkoBase(), base1);
  ASSERT_EQ(d2->GetAkoBase(), base1);

  EXPECT_EQ(library_.RebindAko("base1", base2), 0);
  EXPECT_EQ(d1->GetAkoBase(), base2);
  EXPECT_EQ(d2->GetAkoBase(), base2);
  EXPECT_EQ(d1->GetPinCount(), 2) << "the new base's pins";
  EXPECT_EQ(d3->GetAkoBase(), base2);

  EXPECT_EQ(library_.RebindAko("BASE1", nullptr), 0);
  EXPECT_EQ(d1->GetAkoBase(), nullptr);
  EXPECT_EQ(d2->GetAkoBase(), nullptr);
  EXPECT_STREQ(d1->GetAkoName(), "BASE1") << "it still names its base";
  EXPECT_EQ(d1->GetPinCount(), 0);
  EXPECT_EQ(d3->GetAkoBase(), base2) << "another base's symbols are left alone";
  EXPECT_EQ(library_.RebindAko(nullptr, base2), 1);
  EXPECT_EQ(library_.RebindAko("", nullptr), 1);
}

// An entry name whose bit in the 16384-bit table was already set (here by
// the earlier entry name R, as the two names share a bit) is compared with
// the earlier entries' names and aliases: H, an alias of R, is flagged the
// second time, once as R's alias (not flagged) and once as an entry name.
TEST_F(SymbolListingsTest, AnEntryNameEqualToAnEarlierAliasIsFlagged) {
  constexpr unsigned kBits = 16384;  // the listing's table
  std::string shared;
  const unsigned bit = CNameSet::HashBit("R", kBits);
  for (int i = 0; i < 1000000 && shared.empty(); ++i) {
    const std::string name = "H" + std::to_string(i);
    if (CNameSet::HashBit(name.c_str(), kBits) == bit) shared = name;
  }
  ASSERT_FALSE(shared.empty()) << "no name shares R's bit";
  Open({{"R," + shared, Symbol("R", "Resistor", 'p')}, {shared, Symbol(shared, "Other", 'p')}});
  const std::vector<Listed> expected = {{"R", "", 0}, {shared, "", 0}, {shared, "", 1}};
  EXPECT_EQ(Names('\0', 0), expected);
  EXPECT_EQ(Names('p', 0), expected);
}

}  // namespace symbol_listings_test
}  // namespace
