// The seed corpus of the object record fuzz entry, replayed: every input
// runs to its end and what a clean record writes reads back to itself.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/fuzz_corpus.h"
#include "schematic/objects/tests/object_record_fuzz.h"

namespace {
namespace object_record_fuzz_replay_test {

TEST(ObjectRecordFuzzCorpus, EveryInputRunsToItsEnd) {
  kstv::testing::ReplayFuzzCorpus("schematic/objects/tests/object_record_corpus", 6, ObjectRecordFuzzOne);
}

// The fuzz entry reads a clean block record and what it writes reads back
// the same; a broken one is refused.
TEST(BlockRecordFuzzEntry, CleanRecordsReadBackAndBrokenOnesAreRefused) {
  std::string text =
      "block 12 blocksym12 100 200 h|*symbol blocksym12|d |@type p|@attributes|@pins|p 2 2 22 hln 100 P1 l 0 20 h|"
      "@graphics 40 100 0 0 10|r 0 0 0 40 100|*end blocksym";
  const ObjectRecordReader* reader = FindObjectRecordReader(text.c_str());
  ASSERT_NE(reader, nullptr);
  EXPECT_STREQ(reader->prefix, "block ");
  std::string written, again;
  ASSERT_EQ(reader->readAndWrite(text.data(), &written), 0);
  EXPECT_EQ(written.rfind("block 12 blocksym12 100 200 h|", 0), 0u) << written;
  EXPECT_NE(written.find("|p 2 2 22 hln 100 P1 l 0 20 h|"), std::string::npos) << written;
  EXPECT_EQ(written.substr(written.size() - 14), "|*end blocksym");
  std::string copy = written;
  ASSERT_EQ(reader->readAndWrite(copy.data(), &again), 0);
  EXPECT_EQ(again, written);
  std::string broken = "block 12 blocksym12 100 200 h|*symbol blocksym12|@size 40 100";
  EXPECT_EQ(reader->readAndWrite(broken.data(), &again), 2870);
}

}  // namespace object_record_fuzz_replay_test
}  // namespace
