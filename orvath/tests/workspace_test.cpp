// DesignWorkspace over a stand-in item kind: reading the directory into
// items, finding and making items by path, the order of the item list,
// library items, visit marks, and open workspaces told of new settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "orvath/library/engine_entry.h"
#include "orvath/workspace/design_workspace.h"
#include "platform/kernel/strings.h"
#include "platform/testing/testdir.h"

namespace {
namespace workspace_test {

using kstv::testing::TestDir;

// What the workspace did to one item.
struct FakeItem {
  pathstring path;
  std::string name;  // the name in the find data it was made from
  int library = 0;
  int exists = -1;
  int classified = 0;
  int visitCleared = 0;
  int flushed = 0;
};

FakeItem* Fake(fileItem* item) { return reinterpret_cast<FakeItem*>(item); }
const FakeItem* Fake(const fileItem* item) { return reinterpret_cast<const FakeItem*>(item); }

class FakeKind : public workspaceItemKind {
 public:
  int destroyed = 0;
  fileItem* create(const WIN32_FIND_DATA& data, const pathstring& directory, DesignWorkspace&, int library) override {
    auto* item = new FakeItem;
    item->path = pathstring(std::string(directory) + data.cFileName);
    item->name = data.cFileName;
    item->library = library;
    return reinterpret_cast<fileItem*>(item);
  }
  void destroy(fileItem* item) override {
    ++destroyed;
    delete Fake(item);
  }
  const pathstring& fullPath(const fileItem* item) override { return Fake(item)->path; }
  void update(fileItem* item, const WIN32_FIND_DATA*, int exists) override { Fake(item)->exists = exists; }
  void classify(fileItem* item) override { ++Fake(item)->classified; }
  // One locality for all: the order is the paths' without regard to case.
  int compare(const fileItem* a, const fileItem* b) override {
    return lstrcmpi(Fake(a)->path.c_str(), Fake(b)->path.c_str());
  }
  void clearVisitMarks(fileItem* item) override { ++Fake(item)->visitCleared; }
  void flushLibraryCaches(fileItem* item, int resetScans) override { Fake(item)->flushed += resetScans; }
};

// Sets the stand-in kind for one test.
struct KindScope {
  FakeKind kind;
  KindScope() { setWorkspaceItemKind(&kind); }
  ~KindScope() { setWorkspaceItemKind(nullptr); }
};

std::vector<std::string> Names(const std::vector<fileItem*>& items) {
  std::vector<std::string> names;
  for (fileItem* item : items) names.push_back(Fake(item)->name);
  return names;
}

TEST(DesignWorkspaceItems, RefreshMakesAnItemPerFileInOrder) {
  TestDir t;
  KindScope scope;
  t.write("work/d/b.cir", "");
  t.write("work/d/A.sch", "");
  t.write("work/d/c.txt", "");
  t.write("work/d/sub/inner.sch", "");  // below the directory: no item
  DME_Status status;
  std::unique_ptr<workspace> ws(OpenWorkspace(status, t.win("work/d").c_str()));
  ASSERT_NE(ws, nullptr);
  auto* dws = static_cast<DesignWorkspace*>(ws.get());
  EXPECT_EQ(Names(dws->getItems()), (std::vector<std::string>{"A.sch", "b.cir", "c.txt"}));
  for (fileItem* item : dws->getItems()) {
    EXPECT_EQ(Fake(item)->exists, 1);
    EXPECT_EQ(Fake(item)->classified, 1);
  }

  // Found by path: tidied, in any letter case; nothing made.
  const std::string dir = t.win("work/d");
  fileItem* a = dws->findFileItem((dir + "\\.\\a.SCH").c_str());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(Fake(a)->name, "A.sch");
  EXPECT_EQ(dws->findFileItem((dir + "\\none.sch").c_str()), nullptr);
  EXPECT_EQ(dws->getItems().size(), 3u);
  // Asked again, the same item.
  EXPECT_EQ(dws->getOrCreateFileItem((dir + "\\A.SCH").c_str(), nullptr), a);
  EXPECT_EQ(dws->getItems().size(), 3u);

  // A file outside the directory becomes an item in order; a missing one
  // too, not existing; it exists once its file appears and the workspace
  // is read again. A removed file stays listed without existing.
  t.write("work/other/lib.cir", "");
  fileItem* outside = dws->getOrCreateFileItem(t.win("work/other/lib.cir").c_str(), nullptr);
  fileItem* missing = dws->getOrCreateFileItem((dir + "\\later.sch").c_str(), nullptr);
  ASSERT_NE(outside, nullptr);
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(Fake(outside)->exists, 1);
  EXPECT_EQ(Fake(missing)->exists, 0);
  EXPECT_EQ(Fake(missing)->name, "later.sch");
  EXPECT_EQ(Names(dws->getItems()), (std::vector<std::string>{"A.sch", "b.cir", "c.txt", "later.sch", "lib.cir"}));

  t.write("work/d/later.sch", "");
  std::filesystem::remove(t.host("work/d/c.txt"));
  ws->refresh();
  EXPECT_EQ(dws->getItems().size(), 5u);
  EXPECT_EQ(Fake(missing)->exists, 1);
  EXPECT_EQ(Fake(outside)->exists, 1);
  EXPECT_EQ(Fake(dws->findFileItem((dir + "\\c.txt").c_str()))->exists, 0);

  ws.reset();
  EXPECT_EQ(scope.kind.destroyed, 5);
}

TEST(DesignWorkspaceItems, LibraryItemsMarksAndNewSettings) {
  TestDir t;
  KindScope scope;
  t.write("work/d/amp.sch", "");
  t.write("work/libs/z.slb", "");
  t.write("work/libs/a.slb", "");
  t.write("work/kstv.ini", "[KESTRAVA]\nLIBPATH=" + t.win("work/libs") + "\n");
  DME_Status status;
  std::unique_ptr<workspace> ws(OpenWorkspace(status, t.win("work/d").c_str()));
  ASSERT_NE(ws, nullptr);
  auto* dws = static_cast<DesignWorkspace*>(ws.get());

  // Library items: in order of creation, found by path, apart from items.
  fileItem* z = dws->getOrCreateLibraryItem(t.win("work/libs/z.slb").c_str(), nullptr);
  fileItem* a = dws->getOrCreateLibraryItem(t.win("work/libs/a.slb").c_str(), nullptr);
  EXPECT_EQ(Names(dws->getLibraryItems()), (std::vector<std::string>{"z.slb", "a.slb"}));
  EXPECT_EQ(Fake(z)->library, 1);
  EXPECT_EQ(dws->findLibraryItem(t.win("work/libs/A.SLB").c_str()), a);
  EXPECT_EQ(dws->getOrCreateLibraryItem(t.win("work/libs/z.slb").c_str(), nullptr), z);
  EXPECT_EQ(dws->findFileItem(t.win("work/libs/z.slb").c_str()), nullptr);

  dws->clearVisitMarks();
  EXPECT_EQ(Fake(dws->getItems()[0])->visitCleared, 1);
  EXPECT_EQ(Fake(z)->visitCleared, 1);

  // New settings reach every open workspace's items; the first call only
  // creates the reader.
  SetIniFileContext(t.win("work/kstv.ini").c_str(), nullptr);
  EXPECT_EQ(Fake(z)->flushed, 0);
  SetIniFileContext(t.win("work/kstv.ini").c_str(), nullptr);
  EXPECT_EQ(Fake(z)->flushed, 1);
  EXPECT_EQ(Fake(dws->getItems()[0])->flushed, 1);
  RemoveIniFileContext();
}

TEST(DesignWorkspaceItems, WithoutAnItemKindTheWorkspaceHoldsNoItems) {
  TestDir t;
  t.write("work/d/amp.sch", "");
  DME_Status status;
  std::unique_ptr<workspace> ws(OpenWorkspace(status, t.win("work/d").c_str()));
  ASSERT_NE(ws, nullptr);
  auto* dws = static_cast<DesignWorkspace*>(ws.get());
  EXPECT_TRUE(dws->getItems().empty());
  EXPECT_EQ(dws->getOrCreateFileItem(t.win("work/d/amp.sch").c_str(), nullptr), nullptr);
}

}  // namespace workspace_test
}  // namespace
