// The file a hierarchical part names as its implementation: the symbol's
// choice, resolved in the search directory, primitives and errors passed on.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/hierarchy_interface.h"
#include "schematic/sheets/part_instance.h"

namespace {
namespace implementation_file_test {

int Cancel(const CPtrDList&) { return -1; }
int Second(const CPtrDList&) { return 1; }

struct Answer {
  int code;
  std::string text;
  std::string view;
};

Answer Ask(CSymbol* symbol) {
  TestSchematic design;
  auto* page = new CSchPage;
  AddTestPage(&design, page);
  Answer a;
  {
    CPartInstance part("BLOCK", symbol, "h", 0, 0, 1, page);
    CString text = "old";
    char view[100] = "x";
    a.code = part.EditImplementation(&text, page, nullptr, view);
    a.text = static_cast<const char*>(text);
    a.view = view;
  }
  delete page;
  return a;
}

TEST(ImplementationFile, ResolvedFromTheSymbolsChoice) {
  kstv::testing::TestDir dir;  // the current directory is work/
  dir.write("work/child.sch", "");
  // Neither a library nor a design file: the search starts in the current
  // directory, with ".sch" as the default extension.
  const std::string found = static_cast<const char*>(CPathName(dir.win("work/child.sch").c_str()).GetFullPath());
  const std::string missing = static_cast<const char*>(CPathName(dir.win("work/absent").c_str()).GetFullPath());
  const struct {
    const char* implementation;
    int code;
    std::string text;
  } cases[] = {
      {"child", 0, found},
      {"child.sch", 0, found},
      {"absent", 0, missing},  // not found: the name made absolute, nothing added
      {"*", 3240, ""},         // a primitive names no file
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.implementation);
    std::unique_ptr<CSymbol> symbol(MakeTestSymbol("BLOCK", 'p', {{"PART", "BLOCK"}}));
    symbol->SetImplementation("SORVAN", c.implementation);
    const Answer a = Ask(symbol.get());
    EXPECT_EQ(c.code, a.code);
    EXPECT_EQ(c.text, a.text);
    if (c.code == 0) EXPECT_EQ("SORVAN", a.view);
  }
}

TEST(ImplementationFile, SeveralImplementationsAskTheUser) {
  kstv::testing::TestDir dir;
  dir.write("work/two.sch", "");
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("BLOCK", 'p', {{"PART", "BLOCK"}}));
  symbol->SetImplementation("SORVAN", "one");
  symbol->SetImplementation("LAYOUT", "two");
  ImplementationChooser previous = SetImplementationChooser(&Cancel);
  EXPECT_EQ(-1, Ask(symbol.get()).code);
  SetImplementationChooser(&Second);
  const Answer a = Ask(symbol.get());
  EXPECT_EQ(0, a.code);
  EXPECT_EQ(static_cast<const char*>(CPathName(dir.win("work/two.sch").c_str()).GetFullPath()), a.text);
  EXPECT_EQ("LAYOUT", a.view);
  SetImplementationChooser(previous);
}

TEST(ImplementationFile, FoundBesideTheSymbolsLibraryFirst) {
  kstv::testing::TestDir dir;  // the current directory is work/
  dir.write("lib/parts.slb", LibraryText({{"P", PortSymbol("P", 'i')}}));
  dir.write("lib/sub.sch", "");
  dir.write("work/sub.sch", "");  // the current directory comes only after the library's
  TestSchematic design;
  auto* page = new CSchPage;
  AddTestPage(&design, page);
  auto* libraries = new CSymbolLibraryList;
  design.symbolLibraries = libraries;
  ASSERT_EQ(0, libraries->AddByName(dir.win("lib/parts.slb").c_str(), 0, 0, nullptr));
  CSymbol* symbol = nullptr;
  ASSERT_NE(nullptr, FindLibraryEntry(libraries, "P", 0, &symbol, nullptr));
  ASSERT_NE(nullptr, symbol);
  {
    CPartInstance part("P", symbol, "h", 0, 0, 1, page);
    CPathName out;
    EXPECT_EQ(1, ResolveImplementationPath(&part, "sub", &out));
    EXPECT_EQ(static_cast<const char*>(CPathName(dir.win("lib/sub.sch").c_str()).GetFullPath()),
              std::string(static_cast<const char*>(out.GetFullPath())));
    // A part whose symbol no library of the design holds searches the
    // current directory.
    std::unique_ptr<CSymbol> loose(MakeTestSymbol("P", 'p', {{"PART", "P"}}));
    CPartInstance other("P", loose.get(), "h", 0, 0, 2, page);
    EXPECT_EQ(1, ResolveImplementationPath(&other, "sub", &out));
    EXPECT_EQ(static_cast<const char*>(CPathName(dir.win("work/sub.sch").c_str()).GetFullPath()),
              std::string(static_cast<const char*>(out.GetFullPath())));
  }
  design.symbolLibraries = nullptr;
  delete libraries;
  delete page;
}

TEST(ImplementationFile, APartWithoutSymbolNamesNothing) {
  const Answer a = Ask(nullptr);
  EXPECT_EQ(2871, a.code);
  EXPECT_EQ("", a.text);
}

}  // namespace implementation_file_test
}  // namespace
