// Tests of the viewer's class-library document: a copy for a second window
// shares the section and data-file records (their counts raised by one
// each) and has variable tables of its own, its own placeholder name list
// when there are no analog variables among them; a live file and the names
// its files are shown by.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zovad/program/viewer_doc.h"

namespace {
namespace viewer_doc_test {

TEST(ZovadDocumentCopy, SharesTheRecordsAndOwnsItsTables) {
  DataFileEntry entry;
  entry.name = "C:\\w\\run.dat";
  entry.referenceCount = 1;
  DataSection section;
  section.entry = &entry;
  section.useCount = 1;
  ZovadDocument source;
  source.dataFiles = {&entry};
  source.sections = {&section};
  source.selectedSections = {&section};
  source.analysisLetter = 'T';
  source.maxPoints = 11;
  source.firstAnalogIndex = {-1};
  // No analog variables: the one entry names the document's placeholder.
  source.placeholderNames = {"Time"};
  source.analogTable = {AnalogVariable{}};
  source.analogTable[0].names = &source.placeholderNames;
  source.digitalTable = {DigitalVariable{}};

  ZovadDocument copy;
  copy.CopyState(source);
  EXPECT_EQ(copy.dataFiles, source.dataFiles);
  EXPECT_EQ(copy.sections, source.sections);
  EXPECT_EQ(entry.referenceCount, 2);
  EXPECT_EQ(section.useCount, 2);
  EXPECT_EQ(copy.analysisLetter, 'T');
  EXPECT_EQ(copy.maxPoints, 11);
  EXPECT_EQ(copy.firstAnalogIndex, std::vector<int>{-1});
  ASSERT_EQ(copy.analogTable.size(), 1u);
  EXPECT_EQ(copy.analogTable[0].names, &copy.placeholderNames);
  EXPECT_EQ(copy.placeholderNames, (VariableNames{"Time"}));
  EXPECT_EQ(copy.digitalTable.size(), 1u);

  // The records are the test's: nothing for the documents to give back.
  for (ZovadDocument* d : {&source, &copy}) {
    d->dataFiles.clear();
    d->sections.clear();
  }
}

TEST(ZovadDocumentFiles, LiveFilesAndTheNamesShown) {
  DataFileEntry converted, live;
  converted.name = "C:\\tmp\\k1.dat";
  converted.textName = "C:\\w\\run.csd";
  live.name = "C:\\w\\live.dat";
  live.autoUpdate = 45;
  ZovadDocument doc;
  doc.dataFiles = {&converted};
  int percent = -1;
  EXPECT_FALSE(doc.HasLiveDataFile(&percent));
  EXPECT_EQ(percent, 0);
  doc.dataFiles.push_back(&live);
  EXPECT_TRUE(doc.HasLiveDataFile(&percent));
  EXPECT_EQ(percent, 45);
  // A converted text file is shown by the name the user gave.
  EXPECT_EQ(doc.DataFileDisplayPaths(), (std::vector<std::string>{"C:\\w\\run.csd", "C:\\w\\live.dat"}));
  doc.dataFiles.clear();
}

}  // namespace viewer_doc_test
}  // namespace
