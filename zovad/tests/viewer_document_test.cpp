// The document's answers about its data: the display kind of the selected
// sections, the file being followed, the digital-only test, and the
// program-wide list of loaded files, the section counts and the variables'
// read positions.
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

TEST(ViewerDocumentTest, SectionCountsAndVariablePositions) {
  EXPECT_EQ(SectionCountAnalog(nullptr), 0);
  EXPECT_EQ(SectionCountNested(nullptr), 0);
  // Analog with rows, mixed with rows, digital, analog without rows yet,
  // and two nested sweeps (one of them digital).
  DataSection s[6];
  s[0].analogRows = 10;
  s[1].dataType = kDataMixed;
  s[1].analogRows = 3;
  s[2].dataType = kDataDigital;
  s[2].analogRows = 5;
  s[4].analogRows = 7;
  s[4].secondarySweepName = "VIN";
  s[5].dataType = kDataDigital;
  s[5].secondarySweepName = "TEMP";
  DUzavuZer doc;
  for (DataSection& section : s) doc.sections.push_back(&section);
  EXPECT_EQ(SectionCountAnalog(&doc), 3);
  EXPECT_EQ(SectionCountNested(&doc), 2);

  doc.analogTable.resize(4);
  for (AnalogVariable& v : doc.analogTable) v.interpolationRow = 9;
  const std::int32_t list[] = {3, 7, -5, 1, -1, 0};  // 0 lies behind the end mark
  doc.ResetVariablePositions(list);
  std::vector<std::int32_t> rows;
  for (const AnalogVariable& v : doc.analogTable) rows.push_back(v.interpolationRow);
  EXPECT_EQ(rows, (std::vector<std::int32_t>{9, 0, 9, 0}));
}

TEST(ViewerDocumentTest, LoadedFilesAreFoundByEitherNameAndFreedWithTheirLastUser) {
  auto* first = new DataFileEntry;
  first->name = "C:\\work\\RUN.dat";
  first->textName = "C:\\work\\run.csd";
  first->sections.push_back(new DataSection);
  auto* second = new DataFileEntry;
  second->name = "C:\\work\\other.dat";
  // Newest, so met first: its name without the extension is the other
  // file's whole name, which the whole-name pass finds before it.
  auto* backup = new DataFileEntry;
  backup->name = "C:\\work\\run.dat.bak";
  DataFileListAdd(first);
  DataFileListAdd(second);
  DataFileListAdd(backup);
  EXPECT_EQ(DataFileListHead(), backup);
  struct Find {
    const char* name;
    DataFileEntry* whole;  // byBaseName clear
    DataFileEntry* base;   // byBaseName set
  };
  const Find finds[] = {
      {"C:\\work\\run.dat", first, first},
      {"c:/WORK/run.DAT", first, first},
      {"C:\\work\\run.csd", first, first},
      {"C:\\work\\sub\\..\\other.dat", second, second},
      {"C:\\work\\run", nullptr, first},
      {"c:/work/OTHER", nullptr, second},
      {"C:\\work\\run.d", nullptr, nullptr},
      {"C:\\work", nullptr, nullptr},
      {"", nullptr, nullptr},
  };
  for (const Find& f : finds) {
    EXPECT_EQ(FindDataFileByName(f.name, false), f.whole) << f.name;
    EXPECT_EQ(FindDataFileByName(f.name, true), f.base) << f.name << " by base name";
  }

  first->referenceCount = 1;
  EXPECT_EQ(DataFileEntryFree(first, false), 0) << "an entry in use was freed";
  EXPECT_EQ(FindDataFileByName("C:\\work\\run.dat", false), first);
  first->referenceCount = 0;
  EXPECT_EQ(DataFileEntryFree(first, false), 1);
  EXPECT_EQ(FindDataFileByName("C:\\work\\run.dat", false), nullptr);
  EXPECT_EQ(DataFileListHead(), backup);

  // A record taken out of the list before is destroyed without touching
  // the list.
  DataFileListRemove(backup);
  DestroyDataFileRecord(backup);
  EXPECT_EQ(DataFileListHead(), second);
  EXPECT_EQ(second->next, nullptr);
  EXPECT_EQ(DataFileEntryFree(second, false), 1);
  EXPECT_EQ(DataFileListHead(), nullptr);
}

}  // namespace viewer_document_test
}  // namespace
