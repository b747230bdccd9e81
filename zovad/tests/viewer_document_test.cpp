// The document's answers about its data: the display kind of the selected
// sections, the file being followed, the digital-only test, and the
// program-wide list of loaded files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zovad/app/viewer_document.h"
#include "zovad/context/viewer_context.h"

namespace {
namespace viewer_document_test {

TEST(ViewerDocumentTest, DisplayKindFollowsTheFirstSelectedSection) {
  struct Case {
    std::vector<std::string> analyses;  // of the selected sections
    int kind;                           // from a start of 99
  };
  const Case cases[] = {
      {{"AC"}, 1},        {{"DC sweep"}, 2},         {{"Transient"}, 4},
      {{"AC", "AC"}, 8},  {{"DC", "Transient"}, 16}, {{"Transient", "AC", "AC"}, 32},
      {{"Noise"}, 99},    {{""}, 99},                {{}, 99},
  };
  ViewerContext* saved = g_viewerContextSlot;
  ViewerContext context{};
  g_viewerContextSlot = &context;
  for (const Case& c : cases) {
    std::vector<DataSection> sections(c.analyses.size());
    DUzavuZer doc;
    for (size_t i = 0; i < sections.size(); ++i) {
      sections[i].analysisName = c.analyses[i];
      doc.selectedSections.push_back(&sections[i]);
    }
    context.displayKind = 99;
    DisplayKindUpdate(doc);
    EXPECT_EQ(context.displayKind, c.kind) << (c.analyses.empty() ? "none" : c.analyses[0]) << " x"
                                           << c.analyses.size();
  }
  g_viewerContextSlot = saved;
}

TEST(ViewerDocumentTest, FollowedFileAndDigitalOnlyData) {
  DataFileEntry a, b, c;
  b.autoUpdate = 1;
  c.autoUpdate = 40;
  DUzavuZer doc;
  EXPECT_EQ(DataFirstLimitedFile(doc), nullptr);
  doc.dataFiles = {&a, &b, &c};
  EXPECT_EQ(DataFirstLimitedFile(doc), &b);
  doc.dataFiles = {&a};
  EXPECT_EQ(DataFirstLimitedFile(doc), nullptr);

  DataSection digital, mixed;
  digital.dataType = kDataDigital;
  mixed.dataType = kDataMixed;
  EXPECT_EQ(DataAllSectionsDigital(doc), 1);
  doc.sections = {&digital, &digital};
  EXPECT_EQ(DataAllSectionsDigital(doc), 1);
  doc.sections = {&digital, &mixed};
  EXPECT_EQ(DataAllSectionsDigital(doc), 0);
}

TEST(ViewerDocumentTest, LoadedFilesAreFoundByEitherNameAndFreedWithTheirLastUser) {
  auto* first = new DataFileEntry;
  first->name = "C:\\work\\RUN.dat";
  first->textName = "C:\\work\\run.csd";
  first->sections.push_back(new DataSection);
  auto* second = new DataFileEntry;
  second->name = "C:\\work\\other.dat";
  DataFileListAdd(first);
  DataFileListAdd(second);
  EXPECT_EQ(DataFileListHead(), second);
  const std::pair<const char*, DataFileEntry*> finds[] = {
      {"C:\\work\\run.dat", first}, {"c:/WORK/run.DAT", first}, {"C:\\work\\run.csd", first},
      {"C:\\work\\sub\\..\\other.dat", second}, {"C:\\work\\run", nullptr}, {"", nullptr},
  };
  for (const auto& [path, entry] : finds) EXPECT_EQ(DataFileListFind(path), entry) << path;

  first->referenceCount = 1;
  EXPECT_EQ(DataFileEntryFree(first, false), 0) << "an entry in use was freed";
  EXPECT_EQ(DataFileListFind("C:\\work\\run.dat"), first);
  first->referenceCount = 0;
  EXPECT_EQ(DataFileEntryFree(first, false), 1);
  EXPECT_EQ(DataFileListFind("C:\\work\\run.dat"), nullptr);
  EXPECT_EQ(DataFileListHead(), second);
  EXPECT_EQ(DataFileEntryFree(second, false), 1);
  EXPECT_EQ(DataFileListHead(), nullptr);
}

}  // namespace viewer_document_test
}  // namespace
