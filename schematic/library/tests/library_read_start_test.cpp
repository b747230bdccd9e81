// A library file that opens but cannot be positioned at its start: the
// failure is reported once, with the library's path as its text. A named
// pipe is such a file on Linux (it opens for reading while another handle
// holds it, and every seek on it fails).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/library/symbol_library.h"
#include "schematic/library/tests/package_test_support.h"

namespace {

TEST(LibraryReadStart, AFileThatCannotBePositionedIsReportedWithItsPath) {
  kstv::testing::TestDir dir;
  dir.write("work/keep.txt", "");
  const std::string host = dir.host("work/pipe.slb");
  ASSERT_EQ(mkfifo(host.c_str(), 0600), 0);
  // Read and write: opening does not wait for a peer, and the library's own
  // open for reading then finds a writer and returns at once.
  const int holder = open(host.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(holder, 0);

  package_test_support::KeepingReporter reporter;
  CSymbolLibrary library;
  const CPathName path(dir.win("work/pipe.slb").c_str());
  EXPECT_EQ(library.Read(path), 1050);
  ASSERT_EQ(reporter.texts.size(), 1u);
  // The code's text, then the library's full path as the report's text
  // (without it the report names no file at all).
  const std::string text = reporter.texts[0];
  const std::string full = static_cast<const char*>(path.GetFullPath());
  ASSERT_GE(text.size(), full.size()) << text;
  EXPECT_EQ(text.substr(text.size() - full.size()), full) << text;
  EXPECT_EQ(library.index->GetTotal(), 0);
  close(holder);
}

}  // namespace
