// Checkpoints of a schematic design: numbering and creation, listing,
// descriptions in the attribute file, removal, restoring, and the journal.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "orvath/checkpoints/checkpoint.h"
#include "orvath/items/callback.h"
#include "orvath/workspace/design_workspace.h"
#include "platform/testing/testdir.h"

namespace {
namespace checkpoint_test {

using kstv::testing::TestDir;

// Notes where each copy went: the %9 of its finished report.
class CopyDestinations : public callBack {
 public:
  void report(callBackRecord& r) override {
    if (r.action.value() == DME_callBackAction::FinishedCopy) copies.push_back(r.text9);
  }
  std::vector<std::string> copies;
};

std::vector<std::string> Names(List<fileItem*>& list) {
  std::vector<std::string> names;
  for (fileItem* f : list) names.push_back(f->getName());
  return names;
}

TEST(CheckPointCreate, NumbersFollowTheLargestAndStopAt999) {
  TestDir t;
  t.write("work/amp.sch", "*version 9.1\n");
  t.write("work/notes.txt", "not selected");
  DesignWorkspace ws(pathstring(t.win("work").c_str()));
  ws.refresh();
  ws.findFileItem(t.win("work/amp.sch").c_str())->select();
  CopyDestinations cb;
  DME_localizeEnum mode(DME_localizeEnum::IncludeLocal);
  // No root yet: made, and the first is 001.
  CheckPoint first;
  ASSERT_EQ(first.create(t.win("work/amp.sch").c_str(), &ws, &cb, &mode), 0);
  EXPECT_STREQ(first.getName(), "chkpoint.001");
  EXPECT_EQ(first.getNumber(), 1);
  EXPECT_TRUE(std::filesystem::is_directory(t.host("work/amp/chkpoint.001")));
  EXPECT_EQ(cb.copies, std::vector<std::string>{t.win("work/amp/chkpoint.001")});
  // The selected file is in the checkpoint, the other one is not.
  EXPECT_EQ(t.read("work/amp/chkpoint.001/amp.sch"), "*version 9.1\n");
  EXPECT_FALSE(t.exists("work/amp/chkpoint.001/notes.txt"));
  // With 001 and 005 the next is 006; gaps are not reused.
  std::filesystem::create_directory(t.host("work/amp/chkpoint.005"));
  CheckPoint next;
  ASSERT_EQ(next.create(t.win("work/amp.sch").c_str(), &ws, &cb, &mode), 0);
  EXPECT_STREQ(next.getName(), "chkpoint.006");
  // With 999 there is no next, and nothing is made.
  std::filesystem::create_directory(t.host("work/amp/chkpoint.999"));
  CheckPoint none;
  EXPECT_EQ(none.create(t.win("work/amp.sch").c_str(), &ws, &cb, &mode), 0x0064000D);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(t.host("work/amp")), {}), 4);
  // An empty object has number 0; the item answers of a checkpoint.
  CheckPoint empty;
  EXPECT_EQ(empty.getNumber(), 0);
  EXPECT_EQ(next.getCategory().value(), 19);
  EXPECT_EQ(next.getLocality().value(), DME_Locality::invalid);
}

TEST(CheckPointList, OnlyCheckPointDirectoriesInListingOrder) {
  TestDir t;
  for (const char* d : {"chkpoint.003", "chkpoint.01", "chkpoint.abc", "chkpoint.010", "data.007"})
    std::filesystem::create_directories(t.host(std::string("work/amp/") + d));
  t.write("work/amp/chkpoint.004", "a file");
  List<fileItem*> list;
  CheckPoint earlier;
  list.append(&earlier);
  EXPECT_EQ(getCheckPoints(t.win("work/amp.sch").c_str(), &list), 0);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"", "chkpoint.003", "chkpoint.010"}));
  for (auto* n = list.next(list.first()); n; n = list.next(n)) delete n->item;
  EXPECT_EQ(hasCheckPoints(t.win("work/amp.sch").c_str()), 1);
  EXPECT_EQ(hasCheckPoints(t.win("work/amp.SCH").c_str()), 1);
  EXPECT_EQ(hasCheckPoints(t.win("work/amp.txt").c_str()), 0);
  EXPECT_EQ(hasCheckPoints(t.win("work/other.sch").c_str()), 0);
  List<fileItem*> nothing;
  EXPECT_EQ(getCheckPoints(t.win("work/other.sch").c_str(), &nothing), 0);
  EXPECT_TRUE(nothing.isEmpty());
}

TEST(CheckPointDescription, AttributeFileRoundTrip) {
  TestDir t;
  std::filesystem::create_directories(t.host("work/amp/chkpoint.002"));
  CheckPoint cp(t.win("work/amp/chkpoint.002").c_str());
  EXPECT_EQ(cp.getDesignPath(), t.win("work/amp.sch"));
  cp.setDescription("first line\nsecond line");
  EXPECT_EQ(cp.descriptionWritten(), 1);
  const std::string file = t.read("work/amp/chkpoint.002/amp.dsc");
  EXPECT_EQ(file.rfind("Checkpoint-Attributes: CreationTime: ", 0), 0u) << file;
  EXPECT_EQ(file.substr(file.find('\n') + 1), "first line\nsecond line");
  CheckPoint again(t.win("work/amp/chkpoint.002").c_str());
  EXPECT_STREQ(again.getDescription(), "first line\nsecond line");
  // 5,000 characters read back as 4,999.
  cp.setDescription(std::string(5000, 'd').c_str());
  EXPECT_EQ(std::string(again.getDescription()), std::string(4999, 'd'));
  // A time of one number only: zeroed, then the directory's time.
  t.write("work/amp/chkpoint.002/amp.dsc", "Checkpoint-Attributes: CreationTime: 5\nx");
  CheckPoint fallback(t.win("work/amp/chkpoint.002").c_str());
  EXPECT_NE(fallback.getLastWriteTime()->dwHighDateTime, 0u);
  // The attribute file cannot be written: told.
  std::filesystem::remove_all(t.host("work/amp/chkpoint.002"));
  cp.setDescription("lost");
  EXPECT_EQ(cp.descriptionWritten(), 0);
}

TEST(CheckPointRemoveRestore, OnlyCheckPointDirectoriesGo) {
  TestDir t;
  std::filesystem::create_directories(t.host("work/amp/chkpoint.002/sub"));
  std::filesystem::create_directories(t.host("work/amp/data.007"));
  CheckPoint cp;
  EXPECT_EQ(cp.remove(t.win("work/amp/data.007").c_str(), nullptr), 0x0064000A);
  EXPECT_TRUE(std::filesystem::exists(t.host("work/amp/data.007")));
  EXPECT_EQ(cp.remove(t.win("work/amp/chkpoint.003").c_str(), nullptr), 0x0064000C);
  EXPECT_EQ(cp.remove(t.win("work/amp/chkpoint.002").c_str(), nullptr), 0);
  EXPECT_FALSE(std::filesystem::exists(t.host("work/amp/chkpoint.002")));
  // Restoring copies into the schematic's directory, not the root.
  DesignWorkspace ws(pathstring(t.win("work/amp").c_str()));
  CopyDestinations cb;
  DME_localizeEnum mode(DME_localizeEnum::IncludeNone);
  EXPECT_EQ(cp.restore(t.win("work/amp/chkpoint.002").c_str(), &ws, &cb, &mode), 0);
  EXPECT_EQ(cb.copies, std::vector<std::string>{t.win("work")});
}

TEST(CheckPointJournal, BlocksPerCheckPoint) {
  TestDir t;
  // Creation times worked out with Python: (datetime(1997,7,3,9,30) -
  // datetime(1601,1,1)).total_seconds() * 10**7 split into the low and
  // high 32 bits, and the same for 1998-12-25 18:05.
  t.write("work/amp/chkpoint.003/amp.dsc", "Checkpoint-Attributes: CreationTime: 2910526464 29132691\nbefore the change\nline two");
  t.write("work/amp/chkpoint.007/amp.dsc", "CHECKPOINT-ATTRIBUTES: CreationTime: 375516672 29241393\n");
  std::filesystem::create_directories(t.host("work/amp/chkpoint.009"));
  ASSERT_EQ(createJournal(t.win("work/amp.sch").c_str(), t.win("work/journal.txt").c_str()), 0);
  const std::string bar = "\n" + std::string(80, '=') + "\n";
  const std::string expected =
      "Checkpoint 003 :\n\nbefore the change\nline two\n\n Checkpoint created:: 7/3/1997, 9:30\n\n" + bar +
      "Checkpoint 007 :\n\n\n\n Checkpoint created:: 12/25/1998, 18:05\n\n" + bar +
      "Checkpoint 009 :\n\n<<Error:: Could not open " + t.win("work/amp/chkpoint.009/amp.dsc") + " >>\n" + bar;
  EXPECT_EQ(t.read("work/journal.txt"), expected);
  EXPECT_EQ(createJournal(nullptr, t.win("work/j2.txt").c_str()), -1);
  EXPECT_EQ(createJournal(t.win("work/other.sch").c_str(), t.win("work/j2.txt").c_str()), 0);
  EXPECT_FALSE(t.exists("work/j2.txt"));
}

}  // namespace checkpoint_test
}  // namespace
