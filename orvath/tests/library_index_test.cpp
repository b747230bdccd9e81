// The "symloc" index of a library file item: keys, base names, numbers and
// block flags as read, where the index ends (checked by an independent
// reader, library_check.py, which finds it with bytes.find), lookups by
// any of an entry's names, and the system library question.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvath/items/library_file_item.h"
#include "orvath/library/engine_entry.h"
#include "orvath/scanning/function_object.h"
#include "orvath/workspace/design_workspace.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace {
namespace library_index_test {

using kstv::testing::FindTool;
using kstv::testing::RunCapture;
using kstv::testing::SourceDir;
using kstv::testing::TestDir;

class Reports : public InternalFunctionObject {
 public:
  int resolveReference(pathstring&, int, int) override { return 1; }
  void issueReport(const DME_callBackAction& action, const char*, fileItem* other) override {
    actions.push_back(action.value());
    items.push_back(other);
  }
  std::vector<int> actions;
  std::vector<fileItem*> items;
};

std::string IndexEnd(const TestDir& t, const std::string& rel) {
  std::string out;
  if (FindTool("python3").empty()) {
    ADD_FAILURE() << "python3 is not installed";
    return out;
  }
  EXPECT_EQ(RunCapture({"/usr/bin/python3", SourceDir() + "/orvath/tests/library_check.py", t.host(rel)}, &out), 0);
  return out.substr(0, out.find('\n'));
}

struct Library {
  Library(const TestDir& t, const std::string& rel) : ws(pathstring(t.win("work/lib").c_str())) {
    item = dynamic_cast<LibraryFileItem*>(ws.getOrCreateLibraryItem(t.win(rel).c_str(), nullptr));
  }
  DesignWorkspace ws;
  LibraryFileItem* item;
};

TEST(LibraryIndexRead, FieldsKeysAndWhereTheIndexEnds) {
  TestDir t;
  // CRLF lines; a header, the index, then the body. Missing numbers read
  // 0, an index line without a name adds nothing, a marker other than b
  // leaves the flag clear.
  t.write("work/lib/a.slb",
          "*version 9.1 0\r\n@index\r\nsymloc R,RES:x 0 12\r\nSYMLOC BLK 12 20 b\r\nsymloc NONUM\r\nsymloc \r\n"
          "symloc C 32 4 z\r\n*symbol R\r\nsymloc LATE 0 1\r\n");
  Library lib(t, "work/lib/a.slb");
  lib.item->generateIndexList();
  const auto& index = lib.item->getIndex();
  ASSERT_EQ(index.size(), 4u);
  struct Want {
    const char* key;
    const char* base;  // null: none
    int offset, size, block;
  };
  const Want want[] = {{",r,res,", "x", 0, 12, 0}, {",blk,", nullptr, 12, 20, 1}, {",nonum,", nullptr, 0, 0, 0},
                       {",c,", nullptr, 32, 4, 0}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(index[i]->key, want[i].key);
    EXPECT_EQ(index[i]->hasBase, want[i].base ? 1 : 0) << i;
    if (want[i].base) {
      EXPECT_EQ(index[i]->baseName, want[i].base);
    }
    EXPECT_EQ(index[i]->offset, want[i].offset) << i;
    EXPECT_EQ(index[i]->size, want[i].size) << i;
    EXPECT_EQ(index[i]->blockFlag, want[i].block) << i;
    EXPECT_EQ(index[i]->owner, lib.item);
  }
  // The first body line's offset, as the independent reader finds it.
  EXPECT_EQ(IndexEnd(t, "work/lib/a.slb"), "end " + std::to_string(lib.item->getIndexEnd()));
  EXPECT_EQ(lib.item->getIndexEnd(), static_cast<int>(t.read("work/lib/a.slb").find("*symbol R")));

  // Any of the names, in any case; not a part of one.
  Reports r;
  for (const char* name : {"R", "res", "Res"}) EXPECT_EQ(lib.item->findEntry(name, &r), index[0]) << name;
  EXPECT_EQ(lib.item->findEntry("RE", &r), nullptr);
  EXPECT_EQ(lib.item->findEntry("late", &r), nullptr);  // after the index: body text
  EXPECT_TRUE(r.actions.empty());                        // the index was there already
}

TEST(LibraryIndexRead, IndexToTheEndOfTheFileAndLibrariesWithoutOne) {
  TestDir t;
  t.write("work/lib/last.slb", "*version 9.1 0\n@index\nsymloc ONLY 0 0");
  Library last(t, "work/lib/last.slb");
  Reports r;
  ASSERT_NE(last.item->findEntry("only", &r), nullptr);
  EXPECT_EQ(last.item->getIndex().size(), 1u);
  EXPECT_EQ(last.item->getIndexEnd(), static_cast<int>(t.read("work/lib/last.slb").size()));
  EXPECT_EQ(IndexEnd(t, "work/lib/last.slb"), "end " + std::to_string(t.read("work/lib/last.slb").size()));
  EXPECT_EQ(r.actions, std::vector<int>{DME_callBackAction::SearchingLibrary});
  EXPECT_EQ(r.items, std::vector<fileItem*>{last.item});

  // Without index lines every lookup reads the file again, and says so; a
  // file that cannot be opened leaves the index empty.
  t.write("work/lib/none.slb", "*version 9.1 0\n*symbol A\n");
  Library none(t, "work/lib/none.slb");
  Reports again;
  EXPECT_EQ(none.item->findEntry("a", &again), nullptr);
  EXPECT_EQ(none.item->findEntry("a", &again), nullptr);
  EXPECT_EQ(again.actions.size(), 2u);
  Library gone(t, "work/lib/gone.slb");
  EXPECT_EQ(gone.item->findEntry("a", nullptr), nullptr);
  EXPECT_TRUE(gone.item->getIndex().empty());
  // clearIndex empties it; the next lookup reads it again.
  last.item->clearIndex();
  EXPECT_TRUE(last.item->getIndex().empty());
  EXPECT_NE(last.item->findEntry("only", nullptr), nullptr);
}

TEST(LibraryIndexRead, SystemLibraryByLocalityWhateverTheKind) {
  TestDir t;
  t.write("work/sys/m.lib", "* models\n");
  t.write("work/ws/m.lib", "* models\n");
  t.write("work/kstv.ini", "[KESTRAVA]\nLIBPATH=" + t.win("work/sys") + "\n");
  SetIniFileContext(t.win("work/kstv.ini").c_str(), nullptr);
  {
    DesignWorkspace ws(pathstring(t.win("work/ws").c_str()));
    auto* inside = dynamic_cast<LibraryFileItem*>(ws.getOrCreateLibraryItem(t.win("work/sys/m.lib").c_str(), nullptr));
    auto* outside = dynamic_cast<LibraryFileItem*>(ws.getOrCreateLibraryItem(t.win("work/ws/m.lib").c_str(), nullptr));
    EXPECT_EQ(inside->isSystemLibrary(), 1);
    EXPECT_EQ(outside->isSystemLibrary(), 0);
  }
  RemoveIniFileContext();
}

}  // namespace library_index_test
}  // namespace
