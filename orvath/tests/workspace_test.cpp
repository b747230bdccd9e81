// DesignWorkspace over real files and its own design file items: reading
// the directory into items, finding and making items by path, the order of
// the item list, library items, visit marks, the context its items see,
// and open workspaces told of new settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "orvath/library/engine_entry.h"
#include "orvath/workspace/design_workspace.h"
#include "platform/testing/testdir.h"

namespace {
namespace workspace_test {

using kstv::testing::TestDir;
using L = DME_Locality;
using T = DME_fileTypeEnum;

std::vector<std::string> Names(const std::vector<DesignFileItem*>& items) {
  std::vector<std::string> names;
  for (fileItem* item : items) names.push_back(item->getName());
  return names;
}

std::vector<std::string> Names(const List<fileItem*>& items) {
  std::vector<std::string> names;
  for (fileItem* item : items) names.push_back(item->getName());
  return names;
}

DesignFileItem* Design(fileItem* item) { return dynamic_cast<DesignFileItem*>(item); }

TEST(DesignWorkspaceItems, RefreshMakesAnItemPerFileInOrder) {
  TestDir t;
  t.write("work/d/b.cir", "R1 1 0 1k\n");
  t.write("work/d/A.sch", "*version 9.1\n");
  t.write("work/d/c.txt", "#H text\n");
  t.write("work/d/sub/inner.sch", "*version 9.1\n");  // below the directory: no item
  DME_Status status;
  std::unique_ptr<workspace> ws(OpenWorkspace(status, t.win("work/d").c_str()));
  ASSERT_NE(ws, nullptr);
  auto* dws = static_cast<DesignWorkspace*>(ws.get());
  // All local: by path without regard to case, so "A.sch" before "b.cir".
  EXPECT_EQ(Names(dws->getItems()), (std::vector<std::string>{"A.sch", "b.cir", "c.txt"}));
  // Each exists and has its kind: the extension, and for the schematic
  // and the text file their first bytes ("*version", "#H").
  const T kinds[] = {T::SCH, T::CIR, T::TXT};
  for (size_t i = 0; i < 3; ++i) {
    DesignFileItem* item = dws->getItems()[i];
    EXPECT_EQ(item->exists(), 1);
    EXPECT_EQ(item->getFileType().value(), kinds[i]) << item->getName();
    EXPECT_EQ(item->getLocality().value(), L::Local);
  }

  // Found by path: tidied, in any letter case; nothing made.
  const std::string dir = t.win("work/d");
  fileItem* a = dws->findFileItem((dir + "\\.\\a.SCH").c_str());
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a->getName(), "A.sch");
  EXPECT_EQ(dws->findFileItem((dir + "\\none.sch").c_str()), nullptr);
  EXPECT_EQ(dws->getItems().size(), 3u);
  // Asked again, the same item.
  EXPECT_EQ(dws->getOrCreateFileItem((dir + "\\A.SCH").c_str(), nullptr), a);
  EXPECT_EQ(dws->getItems().size(), 3u);

  // A file outside the directory becomes an item in order (External after
  // every local one); a missing one too, not existing; it exists once its
  // file appears and the workspace is read again. A removed file stays
  // listed without existing.
  t.write("work/other/lib.cir", "R2 1 0 2k\n");
  fileItem* outside = dws->getOrCreateFileItem(t.win("work/other/lib.cir").c_str(), nullptr);
  fileItem* missing = dws->getOrCreateFileItem((dir + "\\later.sch").c_str(), nullptr);
  ASSERT_NE(outside, nullptr);
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(outside->exists(), 1);
  EXPECT_EQ(outside->getLocality().value(), L::External);
  EXPECT_EQ(missing->exists(), 0);
  EXPECT_STREQ(missing->getName(), "later.sch");
  EXPECT_EQ(Names(dws->getItems()), (std::vector<std::string>{"A.sch", "b.cir", "c.txt", "later.sch", "lib.cir"}));

  t.write("work/d/later.sch", "*version 9.1\n");
  std::filesystem::remove(t.host("work/d/c.txt"));
  ws->refresh();
  EXPECT_EQ(dws->getItems().size(), 5u);
  EXPECT_EQ(missing->exists(), 1);
  EXPECT_EQ(missing->getSize(), 13);  // the new entry: "*version" 8, " 9.1" 4, "\n" 1
  EXPECT_EQ(missing->getFileType().value(), T::SCH);
  EXPECT_EQ(outside->exists(), 1);
  EXPECT_EQ(dws->findFileItem((dir + "\\c.txt").c_str())->exists(), 0);
}

// Lookups go through an index of the items by path: it must follow every
// item made, kept in place of an equal one, and purged, for both lists.
TEST(DesignWorkspaceItems, LookupsFollowItemsMadeAndPurged) {
  TestDir t;
  for (const char* f : {"m.sch", "C.sch", "x.sch", "a.sch", "Q.txt"}) t.write(std::string("work/d/") + f, "x");
  t.write("work/e/ext.cir", "R1 1 0 1k\n");
  DME_Status status;
  std::unique_ptr<workspace> ws(OpenWorkspace(status, t.win("work/d").c_str()));
  ASSERT_NE(ws, nullptr);
  auto* dws = static_cast<DesignWorkspace*>(ws.get());
  const std::string dir = t.win("work/d");
  std::string slashed = dir;
  std::replace(slashed.begin(), slashed.end(), '\\', '/');

  // Made in any order, kept in order; each found under any spelling.
  for (const char* f : {"zz.sch", "b.sch", "N.sch"}) dws->getOrCreateFileItem((dir + "\\" + f).c_str(), nullptr);
  fileItem* ext = dws->getOrCreateFileItem(t.win("work/e/ext.cir").c_str(), nullptr);
  EXPECT_EQ(Names(dws->getItems()),
            (std::vector<std::string>{"a.sch", "b.sch", "C.sch", "m.sch", "N.sch", "Q.txt", "x.sch", "zz.sch",
                                      "ext.cir"}));
  for (DesignFileItem* item : dws->getItems()) {
    std::string upper = item->fullPathString();
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(dws->findFileItem(upper.c_str()), item) << upper;
  }
  EXPECT_EQ(dws->findFileItem((slashed + "/q.TXT").c_str()), dws->findFileItem((dir + "\\Q.txt").c_str()));
  EXPECT_EQ(dws->findFileItemRelative("M.SCH"), dws->findFileItem((dir + "\\m.sch").c_str()));
  EXPECT_EQ(dws->findFileItem((dir + "\\m.sc").c_str()), nullptr);

  // An equal item passed in is not taken: the kept one answers.
  WIN32_FIND_DATA data{};
  std::strcpy(data.cFileName, "C.SCH");
  auto* twin = new DesignFileItem(data, dir.c_str(), &dws->getItemContext());
  EXPECT_EQ(dws->insertFileItem(twin), dws->findFileItem((dir + "\\c.sch").c_str()));
  EXPECT_NE(dws->findFileItem((dir + "\\c.sch").c_str()), twin);
  delete twin;

  // A file renamed on disk: the new name is a new item, the old one stays
  // without existing.
  fileItem* m = dws->findFileItem((dir + "\\m.sch").c_str());
  std::filesystem::rename(t.host("work/d/m.sch"), t.host("work/d/Renamed.sch"));
  ws->refresh();
  fileItem* renamed = dws->findFileItem((dir + "\\RENAMED.SCH").c_str());
  ASSERT_NE(renamed, nullptr);
  EXPECT_NE(renamed, m);
  EXPECT_EQ(renamed->exists(), 1);
  EXPECT_EQ(dws->findFileItem((dir + "\\m.sch").c_str()), m);
  EXPECT_EQ(m->exists(), 0);

  // Library items: their own index, the first made answering.
  fileItem* lib = dws->getOrCreateLibraryItem((dir + "\\Q.txt").c_str(), nullptr);
  EXPECT_EQ(dws->getOrCreateLibraryItem((slashed + "/q.txt").c_str(), nullptr), lib);
  EXPECT_EQ(dws->findLibraryItem((dir + "\\Q.TXT").c_str()), lib);
  EXPECT_NE(dws->findFileItem((dir + "\\Q.txt").c_str()), lib);

  // Purged: the external item nothing reaches leaves the index too, and
  // asking again makes a new one.
  dws->purgeUnreferencedItems();
  EXPECT_EQ(dws->findFileItem(t.win("work/e/EXT.cir").c_str()), nullptr);
  EXPECT_EQ(dws->findLibraryItem((dir + "\\Q.TXT").c_str()), lib);  // in the directory: kept
  fileItem* again = dws->getOrCreateFileItem(t.win("work/e/ext.cir").c_str(), nullptr);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(dws->findFileItem(t.win("work/E/Ext.CIR").c_str()), again);
  EXPECT_EQ(dws->getItems().back(), again);
  (void)ext;
}

TEST(DesignWorkspaceItems, ItemsSeeTheirWorkspace) {
  TestDir t;
  // The schematic names its circuit file in a block's file attribute.
  t.write("work/d/amp.sch", "*version 9.1\n*page 1\na 0 u 0 0 0 0 hln 100 FILENAME=amp.cir\n");
  t.write("work/d/amp.cir", "R1 1 0 1k\n");
  t.write("work/d/solo.cir", "R1 1 0 1k\n");
  DME_Status status;
  std::unique_ptr<workspace> ws(OpenWorkspace(status, t.win("work/d").c_str()));
  ASSERT_NE(ws, nullptr);
  auto* dws = static_cast<DesignWorkspace*>(ws.get());
  const std::string dir = t.win("work/d");
  // A circuit beside its schematic is listed under it; the workspace
  // answers the item's lookup of the schematic.
  EXPECT_EQ(dws->findFileItem((dir + "\\amp.cir").c_str())->isTopLevel(), 0);
  EXPECT_EQ(dws->findFileItem((dir + "\\solo.cir").c_str())->isTopLevel(), 1);

  // Visit marks: the workspace clears them on every item; a selection walk
  // clears them through the workspace before and after.
  DesignFileItem* amp = Design(dws->findFileItem((dir + "\\amp.sch").c_str()));
  DesignFileItem* solo = Design(dws->findFileItem((dir + "\\solo.cir").c_str()));
  solo->setMarks(2);
  amp->selectWithLocalDependencies(0);
  EXPECT_EQ(solo->getMarks(), 0u);
  EXPECT_EQ(amp->getMarks(), 0u);
  EXPECT_TRUE(amp->isSelected());
  EXPECT_TRUE(dws->findFileItem((dir + "\\amp.cir").c_str())->isSelected());
  EXPECT_FALSE(solo->isSelected());
  solo->setMarks(1);
  amp->setMarks(4);
  dws->clearVisitMarks();
  EXPECT_EQ(solo->getMarks(), 0u);
  EXPECT_EQ(amp->getMarks(), 0u);
}

TEST(DesignWorkspaceItems, LibraryItemsAndNewSettings) {
  TestDir t;
  // The schematic names one library in a block's file attribute.
  t.write("work/d/amp.sch", "*version 9.1\n*page 1\na 0 u 0 0 0 0 hln 100 FILENAME=libs\\z.slb\n");
  t.write("work/d/libs/z.slb", "x");  // a LIBPATH directory inside the workspace
  t.write("work/libs/a.slb", "x");
  t.write("work/kstv.ini", "[KESTRAVA]\nLIBPATH=" + t.win("work/libs") + ";" + t.win("work/d/libs") + "\n");
  DME_Status status;
  std::unique_ptr<workspace> ws(OpenWorkspace(status, t.win("work/d").c_str()));
  ASSERT_NE(ws, nullptr);
  auto* dws = static_cast<DesignWorkspace*>(ws.get());

  // Library items: in order of creation, found by path, apart from items.
  fileItem* z = dws->getOrCreateLibraryItem(t.win("work/d/libs/z.slb").c_str(), nullptr);
  fileItem* a = dws->getOrCreateLibraryItem(t.win("work/libs/a.slb").c_str(), nullptr);
  EXPECT_EQ(Names(dws->getLibraryItems()), (std::vector<std::string>{"z.slb", "a.slb"}));
  EXPECT_EQ(dws->findLibraryItem(t.win("work/libs/A.SLB").c_str()), a);
  EXPECT_EQ(dws->getOrCreateLibraryItem(t.win("work/d/libs/z.slb").c_str(), nullptr), z);
  EXPECT_EQ(dws->findFileItem(t.win("work/d/libs/z.slb").c_str()), nullptr);
  // Without settings no directory is a library directory.
  EXPECT_EQ(z->getLocality().value(), L::Local_subdir);
  EXPECT_EQ(a->getLocality().value(), L::External);

  // The same file as an item of the list: before the external item
  // while there are no settings.
  t.write("work/x.cir", "R1 1 0 1k\n");
  fileItem* zItem = dws->getOrCreateFileItem(t.win("work/d/libs/z.slb").c_str(), nullptr);
  dws->getOrCreateFileItem(t.win("work/x.cir").c_str(), nullptr);
  EXPECT_EQ(Names(dws->getItems()), (std::vector<std::string>{"amp.sch", "z.slb", "x.cir"}));
  DesignFileItem* amp = dws->getItems()[0];

  // Once the settings exist, items made from then on see both LIBPATH
  // directories as system ones (the one inside the workspace too) and go
  // last; items made before keep their locality.
  SetIniFileContext(t.win("work/kstv.ini").c_str(), nullptr);
  fileItem* aItem = dws->getOrCreateFileItem(t.win("work/libs/a.slb").c_str(), nullptr);
  EXPECT_EQ(aItem->getLocality().value(), L::System);
  t.write("work/d/libs/y.slb", "x");
  EXPECT_EQ(dws->getOrCreateFileItem(t.win("work/d/libs/y.slb").c_str(), nullptr)->getLocality().value(), L::System);
  EXPECT_EQ(zItem->getLocality().value(), L::Local_subdir);
  EXPECT_EQ(Names(dws->getItems()), (std::vector<std::string>{"amp.sch", "z.slb", "x.cir", "y.slb", "a.slb"}));

  // The first call only created the reader; the second re-reads, makes
  // the items' dependency scans stale and places every item again: the
  // ones made before the settings now lie in a system directory too, and
  // the list is ordered by the new localities.
  List<fileItem*>* deps = amp->getAllDependencies(nullptr, 0);
  EXPECT_EQ(Names(*deps), (std::vector<std::string>{"z.slb"}));
  EXPECT_EQ(deps->first()->item, zItem);
  delete deps;
  // The schematic now names y.slb, with its size and time kept: only the
  // re-read settings make the next question scan it again.
  const auto written = std::filesystem::last_write_time(t.host("work/d/amp.sch"));
  std::string text = t.read("work/d/amp.sch");
  text.replace(text.find("z.slb"), 5, "y.slb");
  t.write("work/d/amp.sch", text);
  std::filesystem::last_write_time(t.host("work/d/amp.sch"), written);
  deps = amp->getAllDependencies(nullptr, 0);
  EXPECT_EQ(Names(*deps), (std::vector<std::string>{"z.slb"}));
  delete deps;
  SetIniFileContext(t.win("work/kstv.ini").c_str(), nullptr);
  deps = amp->getAllDependencies(nullptr, 0);
  EXPECT_EQ(Names(*deps), (std::vector<std::string>{"y.slb"}));
  delete deps;
  EXPECT_EQ(z->getLocality().value(), L::System);
  EXPECT_EQ(zItem->getLocality().value(), L::System);
  EXPECT_EQ(zItem->isInSystemDirectory(), 1);
  // System items by path: work\d\libs sorts before work\libs.
  EXPECT_EQ(Names(dws->getItems()), (std::vector<std::string>{"amp.sch", "x.cir", "y.slb", "z.slb", "a.slb"}));
  EXPECT_EQ(dws->findFileItem(t.win("work/d/libs/z.slb").c_str()), zItem);

  // A workspace opened now sees the settings from the start; an item in
  // the workspace directory itself stays local though it is a LIBPATH one.
  std::unique_ptr<workspace> ws2(OpenWorkspace(status, t.win("work/d/libs").c_str()));
  ASSERT_NE(ws2, nullptr);
  auto* dws2 = static_cast<DesignWorkspace*>(ws2.get());
  EXPECT_EQ(Names(dws2->getItems()), (std::vector<std::string>{"y.slb", "z.slb"}));
  for (fileItem* item : dws2->getItems()) EXPECT_EQ(item->getLocality().value(), L::Local);
  EXPECT_EQ(dws2->getOrCreateFileItem(t.win("work/libs/a.slb").c_str(), nullptr)->getLocality().value(), L::System);
  RemoveIniFileContext();
}

}  // namespace workspace_test
}  // namespace
