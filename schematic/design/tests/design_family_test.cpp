// The programmable-logic family of a design: the family's libraries
// replace the old family's in the library entries, FAMILY follows, and a
// change of family saves the design and brings every page to the new
// libraries (loading pages that are not loaded when a view is asked for).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "common/pathname.h"
#include "common/ptrlist.h"
#include "platform/testing/testdir.h"
#include "schematic/design/design_file.h"
#include "schematic/design/schematic.h"
#include "schematic/library/page_index.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"

namespace {
namespace design_family_test {

using kstv::testing::TestDir;

// Two families and one the table does not know.
int Table(const char* family, std::vector<std::string>* libraries) {
  static const std::map<std::string, std::vector<std::string>> kFamilies = {
      {"XC3000", {"xc3k"}}, {"XC4000", {"xc4k", "xblox"}}};
  const auto it = kFamilies.find(family);
  if (it == kFamilies.end()) return 1027;
  *libraries = it->second;
  return 0;
}

// Every page the family change visits: "number view relink", with "+"
// when a list for replaced instances came with it.
std::vector<std::string>* g_visits = nullptr;
int g_pageAnswer = 0;
int Visit(CSchPage* page, const char* view, int relink, CPtrDList* moved) {
  g_visits->push_back(std::to_string(page->GetPageNumber()) + " " + (view ? view : "-") + " " +
                      std::to_string(relink) + (moved ? "+" : ""));
  return g_pageAnswer;
}

// Writes a small block for every page asked of it.
class BlockWriter : public IDesignFileServices {
 public:
  int WritePage(CPageLoc* loc, CManagedFile* out, long* length) override {
    const std::string block = "*page " + std::to_string(loc->pageNumber) + "\nw 1\n";
    *length = static_cast<long>(block.size());
    ++written;
    return out->Write(block.data(), 1, block.size());
  }
  int written = 0;
};

class DesignFamily : public ::testing::Test {
 protected:
  void SetUp() override {
    SetFamilyLibraryTable(Table);
    SetFamilyPageUpdate(Visit);
    g_visits = &visits;
    g_pageAnswer = 0;
    for (const char* lib : {"xc3k.slb", "xc4k.slb", "xblox.slb", "keep.slb"}) dir.write(std::string("work/") + lib, "s");
  }
  void TearDown() override {
    SetFamilyLibraryTable(nullptr);
    SetFamilyPageUpdate(nullptr);
    g_visits = nullptr;
  }
  TestDir dir;
  std::vector<std::string> visits;
};

TEST_F(DesignFamily, TheNewFamilysLibrariesReplaceTheOldOnes) {
  CDesignFile design;
  ASSERT_EQ(design.CreateFile(CPathName(dir.win("work/d.sch").c_str())), 0);
  design.StoreLibraryNames({"xc3k [.slb]", "keep [.slb]"});
  design.Design().designAttributes.Set("FAMILY", "XC3000");
  design.Design().fileState = 0;
  // A family the table does not know changes nothing.
  EXPECT_EQ(design.SetFamily("", "NOSUCH"), 1027);
  EXPECT_STREQ(design.Design().GetAttrValue("FAMILY"), "XC3000");
  EXPECT_EQ(design.Design().fileState, 0u);

  EXPECT_EQ(design.SetFamily("", "XC4000"), 0);
  EXPECT_EQ(design.LibraryNames(), (std::vector<std::string>{"keep [.slb]", "xc4k [.slb]", "xblox [.slb]"}));
  EXPECT_STREQ(design.Design().GetAttrValue("FAMILY"), "XC4000");
  EXPECT_TRUE(design.Design().NeedsSave());
  EXPECT_EQ(design.libraries.Get(LOCAL_SYMBOL_LIBRARY).size(), 3u);  // loaded again
  EXPECT_EQ(design.ChangeFamily(nullptr, "XC3000", nullptr, 0), -1);
  EXPECT_EQ(design.ChangeFamily("", nullptr, nullptr, 0), -1);
}

TEST_F(DesignFamily, AChangeSavesTheDesignAndVisitsEveryPage) {
  TestSchematic schematic;
  CDesignFile design(&schematic);
  BlockWriter writer;
  design.SetServices(&writer);
  ASSERT_EQ(design.CreateFile(CPathName(dir.win("work/f.sch").c_str())), 0);
  // Page 1 is loaded and edited twice; page 2 is not loaded.
  auto* edited = new CSchPage(&schematic);
  AddTestPage(&schematic, edited);
  static_cast<CPageLoc*>(schematic.pageIndex.GetHead()->data)->page = edited;
  edited->NextLevel();
  edited->NextLevel();
  edited->SetModified(0);
  std::unique_ptr<CSchPage> stored(new CSchPage(&schematic));
  AddTestPage(&schematic, stored.get());

  // 2907 from a page is no error.
  g_pageAnswer = 2907;
  ASSERT_EQ(design.ChangeFamily("", "XC3000", "VHDL", 1), 0);
  EXPECT_EQ(visits, (std::vector<std::string>{"1 VHDL 1", "2 VHDL 0"}));
  EXPECT_EQ(schematic.loads, 1);
  EXPECT_EQ(schematic.unloads, 1);
  EXPECT_EQ(edited->GetEditLevel(), 1);  // the history went with the save
  EXPECT_EQ(writer.written, 2);         // the edited page, and page 2 that had no block
  CDesignFile back;
  ASSERT_EQ(back.Read(CPathName(dir.win("work/f.sch").c_str())), 0);
  EXPECT_EQ(back.Design().pageIndex.GetCount(), 2);
  EXPECT_STREQ(back.Design().GetAttrValue("FAMILY"), "XC3000");

  // Without a view only the loaded page is visited, and the caller's list
  // for replaced instances goes with its relink; a page error is the
  // result.
  visits.clear();
  g_pageAnswer = 2823;
  CPtrDList replaced;
  EXPECT_EQ(design.ChangeFamily("", "XC4000", nullptr, 0, &replaced), 2823);
  EXPECT_EQ(visits, std::vector<std::string>{"1 - 1+"});
  EXPECT_EQ(schematic.loads, 1);
}

}  // namespace design_family_test
}  // namespace
