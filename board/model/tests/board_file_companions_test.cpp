// The board file's companions: its backup copy (where it goes, what is
// copied, what is answered when nothing can be) and the check that the
// board is saved before a command goes on, with a double of the view that
// records the question and saves as it is told.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "board/model/document_link.h"
#include "board/model/footprint.h"
#include "board/model/fp_lib_index.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/style_lists.h"
#include "board/model/tests/support/backup_setting.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/settings.h"
#include "platform/testing/testdir.h"
#include "schematic/libfiles/library_file.h"

namespace board_file_companions_test {

using kstv::testing::TestDir;

TEST(BoardBackup, GoesToBackupWhenUsableElseToTheTemporaryDirectory) {
  TestDir dir;
  dir.write("work/board.tza", "the board\n");
  dir.write("work/plain.txt", "a file, no directory\n");
  PCBDesign design(dir.win("work/board.tza").c_str());
  struct Case {
    std::string backup;   // BACKUP
    std::string copyAt;   // where the copy is found
  };
  const std::vector<Case> cases = {
      {dir.win("work/bak"), "work/bak/board.tza"},           // made when missing
      {"", "tmp/board.tza"},                                 // not set
      {dir.win("work/plain.txt"), "tmp/board.tza"},          // names no directory
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.backup);
    BackupSetting backup(c.backup);
    ::unlink(dir.host(c.copyAt).c_str());
    EXPECT_EQ(design.BackupFile(), 0);
    EXPECT_EQ(dir.read(c.copyAt), "the board\n");
  }
  // The board file itself is left as it was.
  EXPECT_EQ(dir.read("work/board.tza"), "the board\n");
}

TEST(BoardBackup, NoFileIsZeroNoUsableDirectoryIsOne) {
  TestDir dir;
  BackupSetting backup("");
  PCBDesign untitled;
  EXPECT_EQ(untitled.BackupFile(), 0);
  PCBDesign gone(dir.win("work/missing.tza").c_str());
  EXPECT_EQ(gone.BackupFile(), 0);

  dir.write("work/board.tza", "the board\n");
  PCBDesign design(dir.win("work/board.tza").c_str());
  ASSERT_EQ(::chmod(dir.host("tmp").c_str(), 0555), 0);
  EXPECT_EQ(design.BackupFile(), 1);
  // The directory is looked for first: without one even a board without a
  // file answers 1.
  EXPECT_EQ(untitled.BackupFile(), 1);
  ::chmod(dir.host("tmp").c_str(), 0755);
  EXPECT_FALSE(dir.exists("tmp/board.tza"));
}

TEST(BoardBackup, AFootprintEditorDesignCopiesItsOpenLibrary) {
  TestDir dir;
  BackupSetting backup(dir.win("work/bak"));
  dir.write("work/board.tza", "the board\n");
  dir.write("work/parts.flb", "the library\n");
  PCBDesign design(dir.win("work/board.tza").c_str(), 1);
  CLibraryFile library;
  design.SetOpenFootprintLibrary(&library);
  // A library not yet on disk has no file to copy.
  EXPECT_EQ(design.BackupFile(), 0);
  library.file = new CManagedFile(CPathName(dir.win("work/parts.flb").c_str()), "rb");
  EXPECT_EQ(design.BackupFile(), 0);
  EXPECT_EQ(dir.read("work/bak/parts.flb"), "the library\n");
  EXPECT_FALSE(dir.exists("work/bak/board.tza"));
  design.SetOpenFootprintLibrary(nullptr);
}

// A view that answers the question as told, records it, and saves (writes
// the board file) when told to.
class TestView : public PCBDocumentLink {
 public:
  TestView(TestDir& dir, int answer, bool saveWrites) : m_dir(dir), m_answer(answer), m_saveWrites(saveWrites) {}
  int ViewHasUnsavedEdits() override { return unsavedEdits; }
  int AskYesNo(const char* text, unsigned captionId) override {
    asked.push_back(std::string(text) + " | " + std::to_string(captionId));
    return m_answer;
  }
  int RunSave() override {
    ++saves;
    if (m_saveWrites) m_dir.write("work/board.tza", "saved\n");
    return 0;
  }

  int unsavedEdits = 0;
  std::vector<std::string> asked;
  int saves = 0;

 private:
  TestDir& m_dir;
  int m_answer;
  bool m_saveWrites;
};

TEST(BoardEnsureSaved, AsksOnlyWhenUnsavedAndAnswersWhetherTheFileExists) {
  const std::string question = "Layout must be saved before continuing.  Save now? | 27000";
  struct Case {
    const char* what;
    bool fileThere;
    int modified;      // the design's modified state
    int viewEdits;     // edits the view holds
    int answer;
    bool saveWrites;
    int expected;
    bool asks;
    int saves;
  };
  const std::vector<Case> cases = {
      {"saved and unchanged", true, 0, 0, MSGBOX_NO, false, 1, false, 0},
      {"changed, Yes, saved", true, 1, 0, MSGBOX_YES, true, 1, true, 1},
      {"changed for good, No", true, 2, 0, MSGBOX_NO, true, 0, true, 0},
      {"view edits, Yes", true, 0, 1, MSGBOX_YES, true, 1, true, 1},
      {"never saved, Yes, saved", false, 0, 0, MSGBOX_YES, true, 1, true, 1},
      {"never saved, Yes, still no file", false, 0, 0, MSGBOX_YES, false, 0, true, 1},
      {"never saved, No", false, 0, 0, MSGBOX_NO, true, 0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDir dir;
    if (c.fileThere) dir.write("work/board.tza", "old\n");
    PCBDesign design(dir.win("work/board.tza").c_str());
    if (c.modified == 1) design.MarkModified();
    if (c.modified == 2) design.MarkModifiedSticky();
    TestView view(dir, c.answer, c.saveWrites);
    view.unsavedEdits = c.viewEdits;
    EXPECT_EQ(design.EnsureSaved(&view), c.expected);
    EXPECT_EQ(view.asked, c.asks ? std::vector<std::string>{question} : std::vector<std::string>{});
    EXPECT_EQ(view.saves, c.saves);
  }
}

TEST(BoardEnsureSaved, AFootprintEditorDesignWithAnOpenLibraryIsZeroWithoutAsking) {
  TestDir dir;
  dir.write("work/board.tza", "old\n");
  PCBDesign design(dir.win("work/board.tza").c_str(), 1);
  TestView view(dir, MSGBOX_YES, true);
  EXPECT_EQ(design.EnsureSaved(&view), 1);  // no library open: as a board
  CLibraryFile library;
  design.SetOpenFootprintLibrary(&library);
  design.MarkModified();
  EXPECT_EQ(design.EnsureSaved(&view), 0);
  design.ClearModified();
  EXPECT_EQ(design.EnsureSaved(&view), 0);
  EXPECT_TRUE(view.asked.empty());
  EXPECT_EQ(view.saves, 0);
  design.SetOpenFootprintLibrary(nullptr);
  // Without a view an unchanged saved board needs no question either.
  EXPECT_EQ(design.EnsureSaved(nullptr), 1);
}

// DEFAULTPADSTACK as the test sets it, put back afterwards.
class DefaultPadstack {
 public:
  explicit DefaultPadstack(const char* value) : m_saved(g_defaultPadstack.m_value) { g_defaultPadstack.Set(value); }
  ~DefaultPadstack() { g_defaultPadstack.Set(m_saved.c_str()); }

 private:
  std::string m_saved;
};

struct PinSeen {
  std::string number;
  double x;
  std::int32_t padstack;
  bool operator==(const PinSeen& o) const { return number == o.number && x == o.x && padstack == o.padstack; }
};

std::vector<PinSeen> PinsOf(PCBFootprint* footprint) {
  std::vector<PinSeen> seen;
  for (CPtrDListNode* node = footprint->Pins()->GetHead(); node != nullptr; node = node->next) {
    const auto* pin = static_cast<PCBPin*>(node->data);
    seen.push_back({pin->GetName(), pin->GetX(), pin->GetPadstack()});
  }
  return seen;
}

TEST(SynthesizedFootprint, PinsOfTheNamesOnTheDefaultPadstackInTheDesignsListAndIndex) {
  DefaultPadstack padstack("none");
  PCBDesign design;
  PCBItemContext ctx;
  ctx.design = &design;
  const std::int32_t pad60 = design.PadstackIdByName("PAD60");
  const int registered = design.GetPadstackTable().Count();

  // No pin names: the one pin "1". "none" is new to the registry: it gets
  // the next id.
  std::vector<std::string> none;
  PCBFootprint* out = nullptr;
  PCBFootprint* lone = design.AddSynthesizedFootprint(&ctx, &none, "LOST", &out);
  ASSERT_NE(lone, nullptr);
  EXPECT_EQ(out, lone);
  EXPECT_EQ(design.GetPadstackTable().Count(), registered + 1);
  const std::int32_t noneId = design.PadstackIdByName("none");
  EXPECT_EQ(noneId, pad60 + 1);
  EXPECT_EQ(PinsOf(lone), (std::vector<PinSeen>{{"1", 0.0, noneId}}));
  EXPECT_EQ(lone->synthesized, 1);
  EXPECT_STREQ(lone->GetFootprintName(), "LOST");

  // Names in their order, 0.1 inch apart; the names are used up.
  std::vector<std::string> names = {"B2", "A1", "10"};
  PCBFootprint* three = nullptr;
  {
    DefaultPadstack pad("pad60");  // an existing name in another case
    three = design.AddSynthesizedFootprint(&ctx, &names, "SOP3", nullptr);
  }
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(design.GetPadstackTable().Count(), registered + 1);
  const std::vector<PinSeen> expected = {{"B2", 0.0, pad60}, {"A1", 0.1, pad60}, {"10", 0.2, pad60}};
  ASSERT_EQ(PinsOf(three).size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(PinsOf(three)[i].number, expected[i].number);
    EXPECT_NEAR(PinsOf(three)[i].x, expected[i].x, 1e-12);
    EXPECT_EQ(PinsOf(three)[i].padstack, pad60);
  }

  // Both in the footprint list in order, each with the index entry that
  // hands it out as its own entry.
  FootprintList list(&design.GetFootprints());
  EXPECT_EQ(list.IndexOf(lone), 1);
  EXPECT_EQ(list.IndexOf(three), 2);
  FPLibIndex& index = design.GetFootprintIndex();
  for (PCBFootprint* footprint : {lone, three}) {
    CLibEntry* entry = index.FindEntry(footprint->GetFootprintName());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(footprint->entry, entry);
    EXPECT_EQ(entry->loadedObject, static_cast<CLibraryObject*>(footprint));
    EXPECT_EQ(footprint->flags & CLibraryObject::kOwnsEntry, 0);
  }
  EXPECT_EQ(index.GetOverflowCount(), 2);
  // The design frees both footprints and their entries (a leak or a second
  // free shows under the sanitizers).
}

}  // namespace board_file_companions_test
