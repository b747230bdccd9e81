// The registry of open designs: one design per file and position shared by
// use count, the definition that refuses an occurrence beside it, file
// requests that a registry of the application may refuse, and the lookups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/fsquery.h"
#include "common/ptrlist.h"
#include "platform/testing/testdir.h"
#include "schematic/design/design_file.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/design/target_record.h"
#include "schematic/objects/tests/support/design_text.h"

namespace {
namespace schematic_list_test {

using kstv::testing::TestDir;

// A registry as the application makes it: the manager holds some files.
class RefusingList : public CSchematicList {
 public:
  int RequestFile(const char* path) override {
    requests.push_back(PathGetFileName(path).c_str());
    return held == requests.back() ? 2610 : 0;
  }
  void ReleaseFile(const char* path) override { releases.push_back(PathGetFileName(path).c_str()); }
  std::string held;
  std::vector<std::string> requests;
  std::vector<std::string> releases;
};

class SchematicList : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"top.sch", "child.sch"})
      dir.write(std::string("work/") + name, DesignFileText({WirePageBlock(1, {{1, 2}})}, 3));
  }
  std::string W(const char* name) { return dir.win(std::string("work/") + name); }
  TestDir dir;
  RefusingList list;
};

TEST_F(SchematicList, TheSameFileTwiceIsOneDesignWithTwoUses) {
  CSchematic* first = nullptr;
  CSchematic* second = nullptr;
  ASSERT_EQ(list.Open(W("top.sch").c_str(), nullptr, nullptr, nullptr, &first, 0), 0);
  // The same file named another way: letter case, '/' and no extension.
  std::string other = W("TOP");
  for (char& c : other)
    if (c == '\\') c = '/';
  ASSERT_EQ(list.Open(other.c_str(), nullptr, nullptr, nullptr, &second, 0), 0);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->useCount, 2);
  EXPECT_EQ(list.requests, (std::vector<std::string>{"top.sch"})) << "asked once, when first opened";
  EXPECT_EQ(first->GetPageCount(), 1);
  EXPECT_NE(list.GetDesignFile(first), nullptr);

  // The caller's pointer is cleared only when the design goes.
  EXPECT_EQ(list.Release(&second, 1), 0);
  EXPECT_EQ(second, first);
  EXPECT_EQ(list.Contains(first), 1);
  EXPECT_EQ(first->useCount, 1);
  EXPECT_TRUE(list.releases.empty());
  EXPECT_EQ(list.Release(&first, 1), 0);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.releases, (std::vector<std::string>{"top.sch"}));
  // Only registered designs are counted or released.
  CSchematic stranger;
  CSchematic* pointer = &stranger;
  EXPECT_EQ(list.AddRef(pointer), -1);
  EXPECT_EQ(list.Release(&pointer, 1), -1);
  EXPECT_EQ(pointer, &stranger);
}

TEST_F(SchematicList, ARefusedFileOpensNothing) {
  list.held = "top.sch";
  CSchematic* design = reinterpret_cast<CSchematic*>(1);
  EXPECT_EQ(list.Open(W("top.sch").c_str(), nullptr, nullptr, nullptr, &design, 0), 2610);
  EXPECT_EQ(design, nullptr);
  EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(SchematicList, AnOccurrenceBesideTheDefinitionIsRefusedUnlessAllowed) {
  CSchematic* top = nullptr;
  CSchematic* definition = nullptr;
  ASSERT_EQ(list.Open(W("top.sch").c_str(), nullptr, nullptr, nullptr, &top, 0), 0);
  ASSERT_EQ(list.Open(W("child.sch").c_str(), nullptr, nullptr, nullptr, &definition, 0), 0);
  // The parent holds an occurrence record of the child at position "1;5:".
  top->targets->AddTail(new CTarget("1;5:\"child\"1;2:", "VALUE", "10k"));

  CSchematic* got = nullptr;
  EXPECT_EQ(list.Open(W("child.sch").c_str(), top, "1;5:", nullptr, &got, 0), 2910);
  EXPECT_EQ(got, definition);
  EXPECT_EQ(definition->useCount, 2);
  list.Release(&got, 1);

  CSchematic* occurrence = nullptr;
  ASSERT_EQ(list.Open(W("child.sch").c_str(), top, "1;5:", nullptr, &occurrence, 1), 0);
  EXPECT_NE(occurrence, definition);
  EXPECT_EQ(occurrence->parent, top);
  EXPECT_EQ(occurrence->instancePath, "1;5:");
  ASSERT_EQ(occurrence->targets->GetCount(), 1) << "the parent's records for the position";
  EXPECT_EQ(occurrence->instanceView, 1);
  // Lookups.
  EXPECT_EQ(list.FindByName(W("child.sch").c_str(), nullptr), definition);
  EXPECT_EQ(list.FindByName(W("child.sch").c_str(), "1;5:"), occurrence);
  EXPECT_EQ(list.FindDefinition(W("child.sch").c_str()), definition);
  EXPECT_EQ(list.CountByName(W("child.sch").c_str(), nullptr), 2);
  EXPECT_EQ(list.CollectChildren(top, nullptr), 1);
  CPtrDList hierarchy;
  EXPECT_EQ(list.CollectHierarchy(W("top.sch").c_str(), &hierarchy), top);
  ASSERT_EQ(hierarchy.GetCount(), 2);
  EXPECT_EQ(hierarchy.GetTail()->data, occurrence);
  // The children lose the records shown for their position, which stay
  // with their owner.
  EXPECT_EQ(list.RefreshChildren(top), 0);
  EXPECT_EQ(occurrence->targets->GetCount(), 0);
  EXPECT_EQ(top->targets->GetCount(), 1);
  list.Release(&occurrence, 1);
  list.Release(&definition, 1);
  list.Release(&top, 1);
  EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(SchematicList, AFailedReadStillRegistersAndAMissingFileIsMadeNew) {
  dir.write("work/bad.sch", "not a design\n");
  CSchematic* bad = nullptr;
  EXPECT_EQ(list.Open(W("bad.sch").c_str(), nullptr, nullptr, nullptr, &bad, 0), 2801);
  ASSERT_NE(bad, nullptr);
  EXPECT_EQ(list.Contains(bad), 1);
  CSchematic* fresh = nullptr;
  EXPECT_EQ(list.Open(W("new").c_str(), nullptr, nullptr, nullptr, &fresh, 0), 0);
  // Named by its path; the file is made by the first save, not here.
  EXPECT_EQ(std::string(fresh->GetPathName().GetFullPath()), W("new.sch"));
  EXPECT_FALSE(dir.exists("work/new.sch"));
  EXPECT_EQ(fresh->fileState, static_cast<std::uint32_t>(DESIGN_FILE_NEW));
  list.Release(&bad, 1);
  list.Release(&fresh, 1);
}

TEST_F(SchematicList, AnUntitledDesignIsNamedInTheCurrentFolderAndWritesNothing) {
  // The test runs in its work folder.
  CSchematic* untitled = nullptr;
  EXPECT_EQ(list.CreateUntitled(&untitled), 0);
  ASSERT_NE(untitled, nullptr);
  EXPECT_EQ(untitled->useCount, 1);
  EXPECT_EQ(list.Contains(untitled), 1);
  EXPECT_FALSE(dir.exists("work/.sch"));
  EXPECT_EQ(list.FindByFileName(W(".sch").c_str()), untitled);
  // A second one beside it is just as new (no file of the first in its
  // way).
  CSchematic* second = nullptr;
  EXPECT_EQ(list.CreateUntitled(&second), 0);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, untitled);
  list.Release(&second, 1);
  // No design, no library to take off; otherwise the count of those given.
  CPathName library(W("lib.slb").c_str());
  EXPECT_EQ(list.DetachLibrariesFromAll(&library, nullptr), 1);
  list.Release(&untitled, 1);
  EXPECT_EQ(list.DetachLibrariesFromAll(&library, &library), 0);
}

TEST_F(SchematicList, TheProgramsRegistryIsTheOneInstalled) {
  CSchematicList* base = GetSchematicList();
  EXPECT_EQ(SetSchematicList(&list), nullptr);
  EXPECT_EQ(GetSchematicList(), &list);
  EXPECT_EQ(SetSchematicList(nullptr), &list);
  EXPECT_EQ(GetSchematicList(), base);
  DestroySchematicList();
}

}  // namespace schematic_list_test
}  // namespace
