// The section list of a data file that holds nothing, or whose size cannot
// be had: the load fails with the head line and its detail, the two lines
// the loader writes for this check.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/testing/testdir.h"
#include "plot/texts/plot_texts.h"
#include "simulator/datafile/datfile.h"
#include "zovad/data/data_file_entry.h"
#include "zovad/data/data_file_loading.h"
#include "zovad/tests/trace_fixture.h"

namespace {
namespace empty_data_file_test {

constexpr char kLines[] = " Error in trying to read data file.\n The data file is empty.\n";

TEST(EmptyDataFile, BothCheckFailuresGiveTheHeadLineAndTheEmptyLine) {
  tracetest::RecordingHost host;
  kstv::testing::TestDir dir;
  dir.write("empty.dat", "");
  for (const bool open : {true, false}) {
    SCOPED_TRACE(open ? "an empty file" : "no file to ask the size of");
    DataFileEntry entry;
    if (open) {
      entry.file = DatOpen(dir.host("empty.dat").c_str(), DAT_READ);
      ASSERT_NE(entry.file, nullptr);
    }
    EXPECT_EQ(LoadDataFileSections(&entry), 1);
    EXPECT_STREQ(MessageBufferText(), kLines);
    EXPECT_TRUE(entry.sections.empty());
    MessageBufferShow();
    if (entry.file) DatClose(entry.file);
    entry.file = nullptr;
  }
  ASSERT_EQ(host.boxes.size(), 2u);
  EXPECT_EQ(host.boxes[0], std::string("Zovad|") + kLines);
}

}  // namespace empty_data_file_test
}  // namespace
