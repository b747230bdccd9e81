// Description files, wrapped text and finding a document's data file by
// name. Expected texts worked by hand from the rules in data_file_names.h.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/testdir.h"
#include "zovad/app/viewer_document.h"
#include "zovad/data/data_file_names.h"

namespace {
namespace data_file_names_test {

// The second and third rows differ by one column: in "aaa bbb ccc" index 7 is a blank, so width 7
// breaks there, while at width 6 index 6 is a letter and the break falls back to the blank at
// index 3.
TEST(WrapTextTest, BreaksAtTheLastBlankBeforeEachBoundary) {
  struct Case {
    const char* text;
    int width;
    const char* wrapped;
  } cases[] = {
      {"short", 10, "short"},
      {"aaa bbb ccc", 7, "aaa bbb\nccc"},       // the blank at the boundary itself
      {"aaa bbb ccc", 6, "aaa\nbbb\nccc"},
      {"aa\tbb cc", 5, "aa\tbb\ncc"},
      {"abcdefgh ij", 4, "abcdefgh\nij"},       // no blank in the segment: the first after it
      {"abcdefgh", 4, "abcdefgh"},              // none at all
      {"one two three four", 9, "one two\nthree\nfour"},
  };
  for (const Case& c : cases) {
    // WrapText edits its string in place, turning the chosen blank into the newline, so each
    // literal is copied first.
    std::string text = c.text;
    WrapText(&text, c.width);
    EXPECT_EQ(text, c.wrapped) << c.text << " / " << c.width;
  }
}

TEST(DataFileNamesTest, ADataFileIsFoundUnderEachOfItsNames) {
  DataFileEntry first, second, converted;
  first.name = "C:\\runs\\Amp.dat";
  second.name = "C:\\runs\\filter.dat";
  converted.name = "C:\\tmp\\kwv1.TMP";
  // A converted file is looked up by textName, here "mixed", while its name holds the temporary
  // file.
  converted.textName = "C:\\runs\\mixed.csd";
  DUzavuZer doc;
  doc.dataFiles = {&first, &second, &converted};
  // Numbers are 1-based positions in dataFiles, -1 for no match. Case, slash direction and a
  // missing extension don't matter, but a partial folder path or a cut extension fails.
  const std::pair<const char*, int> cases[] = {
      {"c:/runs/amp.DAT", 1}, {"C:\\runs\\amp", 1}, {"AMP.dat", 1}, {"amp", 1},
      {"filter", 2},          {"C:\\runs\\filter.dat", 2}, {"mixed", 3}, {"mixed.csd", 3},
      {"runs\\amp", -1},      {"amp.da", -1},       {"", -1},    {"nothing", -1},
  };
  for (const auto& [name, number] : cases) EXPECT_EQ(FindDataFileIndex(doc, name), number) << name;
}

TEST(DataFileNamesTest, TheDescriptionIsTheFirstLineOfTheDscFile) {
  kstv::testing::TestDir dir;
  dir.write("work/run.dsc", "Output stage, 3 corners\nsecond line\n");
  dir.write("work/long.dsc", std::string(300, 'x') + "\n");
  std::string line;
  // The caller passes the .dat name; the .dsc beside it is what gets read.
  ASSERT_TRUE(ReadDescriptionFile(dir.win("work/run.dat").c_str(), &line));
  EXPECT_EQ(line, "Output stage, 3 corners\n");
  ASSERT_TRUE(ReadDescriptionFile(dir.win("work/long.dat").c_str(), &line));
  // A line stops at 255 characters, so the 300-character one arrives cut and without its newline.
  EXPECT_EQ(line, std::string(255, 'x'));
  EXPECT_FALSE(ReadDescriptionFile(dir.win("work/none.dat").c_str(), &line));
}

}  // namespace data_file_names_test
}  // namespace
