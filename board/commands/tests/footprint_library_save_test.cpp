// The footprint library window's Save and Save As: Save rewrites the
// library's own ".flb" file after keeping the old one in BACKUP, and stops
// when that copy cannot be made; a library without a ".flb" file goes to
// Save As, which appends ".flb" to the chosen name and names the design
// after the new file only when the library was written there.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/commands/file_commands.h"
#include "board/model/footprint_save.h"
#include "board/model/fp_library.h"
#include "board/model/pcb_design.h"
#include "board/model/tests/support/backup_setting.h"
#include "board/render/window_canvas.h"
#include "common/command_dialogs.h"
#include "common/file_choice_record.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_file.h"

namespace footprint_library_save_test {

namespace td = kstv::testdriver;

// The window the saves run in: the file dialogs asked for and their
// answers ("" cancels).
class Window : public PCBToolHost, public CCommandDialogs {
 public:
  void SetStatusText(const char*) override {}
  CCommandDialogs* GetDialogs() override { return this; }
  void SetCursor(int) override {}
  void RedrawBoard() override {}
  void UpdateTitle() override { ++titles; }
  PCBDocumentLink* GetDocumentLink() override { return nullptr; }
  HWND GetCanvasWindow() override { return nullptr; }
  void HideTrack() override {}
  void RedrawTrack() override {}
  int RunDialog(const char* templateName, CDialogRecord* record) override {
    if (std::string(templateName) != CFileChoiceRecord::kTemplate) {
      others.emplace_back(templateName);
      // The footprint name entry takes the next of names; else Cancel.
      auto* entry = dynamic_cast<CTextEntryRecord*>(record);
      if (entry == nullptr || names.empty()) return 2;
      entry->text = names.front();
      names.erase(names.begin());
      return 1;
    }
    auto* choice = static_cast<CFileChoiceRecord*>(record);
    // The footprint libraries' kind (filter 32209), titled "Save As".
    EXPECT_EQ(choice->kind, 8);
    EXPECT_EQ(choice->titleId, 32232);
    EXPECT_EQ(choice->mode, kFileChoiceSave);
    proposals.push_back(choice->path);
    if (answers.empty()) return 2;
    choice->path = answers.front();
    answers.erase(answers.begin());
    return choice->path.empty() ? 2 : 1;
  }
  std::vector<std::string> proposals, answers, others, names;
  int titles = 0;
};

// The example library's bytes.
std::string ExampleLibrary() {
  std::ifstream in(kstv::testing::SourceDir() + "/examples/libraries/footprints_board.flb", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The names a library file's index holds, in index order ("unreadable"
// when the file does not read as a library).
std::vector<std::string> IndexNames(const std::string& path) {
  FPLibrary library;
  std::vector<std::string> names;
  if (library.Read(CPathName(path.c_str())) != 0) return {"unreadable"};
  CLibIndexPos pos;
  for (CLibEntry* e = library.GetIndex()->GetFirst(&pos); e != nullptr; e = library.GetIndex()->GetNext(&pos))
    names.emplace_back(static_cast<const char*>(e->name));
  return names;
}

// The names of examples/libraries/footprints_board.flb (its index lines).
const std::vector<std::string> kExampleNames{"DIP14", "DIP4", "AXIAL"};

class FootprintLibrarySave : public ::testing::Test {
 protected:
  void SetUp() override {
    td::ClearMessageBoxLog();
    canvas = std::make_unique<PCBWindowCanvas>(&design, &window);
    dir.write("work/keep", "");
    dir.write("backups/keep", "");
  }
  void TearDown() override { td::ClearMessageBoxLog(); }
  // The example library copied to rel, opened as the design's library, its
  // DIP4 removed in memory: the write to come has something to change.
  CLibraryFile* OpenExampleAs(const std::string& rel) {
    dir.write(rel, ExampleLibrary());
    dir.write("work/before.flb", dir.read(rel));
    design.SetName(dir.win(rel).c_str());
    EXPECT_EQ(design.OpenFootprintLibrary(), 1);
    CLibraryFile* library = design.GetOpenFootprintLibrary();
    library->RemoveEntry("DIP4");
    library->modified = 1;
    // The footprint under edit has a name and changes: the save stores it
    // (as an empty footprint) before the library is written.
    design.SetFootprintName("NEW1");
    design.MarkModified();
    return library;
  }
  bool SameFiles(const std::string& a, const std::string& b) {
    std::string out;
    return kstv::testing::RunCapture({"/usr/bin/cmp", dir.host(a), dir.host(b)}, &out, true) == 0;
  }

  kstv::testing::TestDir dir;
  BackupSetting backup{dir.win("backups")};
  Window window;
  PCBDesign design;
  std::unique_ptr<PCBWindowCanvas> canvas;
};

TEST_F(FootprintLibrarySave, SaveRewritesTheLibraryFileAndKeepsTheOldOneInBackup) {
  OpenExampleAs("work/lib.flb");
  PCBSaveFootprintLibraryCommand save(canvas.get());
  save.RunState();
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();
  EXPECT_EQ(save.Saved(), 1);
  EXPECT_TRUE(SameFiles("backups/lib.flb", "work/before.flb"));
  // DIP4 removed; the stored footprint's entry comes after the others.
  EXPECT_EQ(IndexNames(dir.win("work/lib.flb")), (std::vector<std::string>{"DIP14", "AXIAL", "NEW1"}));
  EXPECT_TRUE(window.others.empty());
  EXPECT_EQ(design.GetModifiedState(), 0);
  EXPECT_TRUE(window.proposals.empty());
}

// The board's Save mend holds here too: without a copy of the old library
// nothing is written, and the changes stay unsaved.
TEST_F(FootprintLibrarySave, AFailedBackupStopsTheSave) {
  OpenExampleAs("work/lib.flb");
  PCBSaveFootprintLibraryCommand save(canvas.get());
  // The example (2103 bytes) cannot be copied under a 1024-byte limit.
  ASSERT_TRUE(kstv::testing::WithFileSizeLimit(1024, [&] { save.RunState(); }));
  EXPECT_EQ(td::MessageBoxLog(), (std::vector<std::string>{"Error|Cannot perform backup, abandoning save. Disk may "
                                                           "be full. " +
                                                           dir.win("work/lib.flb")}));
  EXPECT_EQ(save.Saved(), 0);
  EXPECT_TRUE(SameFiles("work/lib.flb", "work/before.flb"));
  EXPECT_EQ(design.GetModifiedState(), 1);
}

// A footprint without a name is named by the save, and the titles show
// the name.
TEST_F(FootprintLibrarySave, TheNameTheSaveAsksForGoesToTheTitles) {
  OpenExampleAs("work/lib.flb");
  design.SetFootprintName("");
  window.names = {"NAMED"};
  PCBSaveFootprintLibraryCommand save(canvas.get());
  save.RunState();
  EXPECT_EQ(window.others, (std::vector<std::string>{"DLGEDIT1"}));
  EXPECT_EQ(save.Saved(), 1);
  EXPECT_EQ(design.GetFootprintName(), "NAMED");
  EXPECT_EQ(window.titles, 1);
}

// Save goes to Save As for a library without a ".flb" file; Save As
// proposes the design's name with ".flb" appended and appends it to the
// chosen name when it lacks it.
TEST_F(FootprintLibrarySave, ALibraryWithoutAnFlbFileIsSavedAs) {
  struct Case {
    const char* what;
    const char* library;  // the library's file ("" none: a new library)
    const char* answer;   // "" cancels
    const char* proposal;
    const char* written;  // "" nothing
  };
  const Case cases[] = {
      {"a new library, a name without extension", "", "work/new", ".flb", "work/new.flb"},
      {"a library of another extension", "work/lib.lbr", "work/out.FLB", "work/lib.lbr.flb", "work/out.FLB"},
      {"a cancel writes nothing", "work/lib.lbr", "", "work/lib.lbr.flb", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    td::ClearMessageBoxLog();
    PCBDesign fresh;
    Window host;
    PCBWindowCanvas window(&fresh, &host);
    if (*c.library != '\0') {
      dir.write(c.library, ExampleLibrary());
      fresh.SetName(dir.win(c.library).c_str());
    }
    ASSERT_EQ(fresh.OpenFootprintLibrary(), 1);
    const std::string before = fresh.GetPath();
    if (*c.answer != '\0') host.answers.push_back(dir.win(c.answer));
    PCBSaveFootprintLibraryCommand save(&window);
    save.RunState();
    EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();
    const std::string proposal = *c.library != '\0' ? dir.win(c.proposal) : std::string(c.proposal);
    EXPECT_EQ(host.proposals, (std::vector<std::string>{proposal}));
    EXPECT_EQ(save.Saved(), *c.written != '\0' ? 1 : 0);
    if (*c.written == '\0') {
      EXPECT_EQ(fresh.GetPath(), before);
      continue;
    }
    EXPECT_EQ(IndexNames(dir.win(c.written)),
              *c.library != '\0' ? kExampleNames : std::vector<std::string>{});
    EXPECT_EQ(fresh.GetPath(), dir.win(c.written));
    EXPECT_EQ(static_cast<const char*>(fresh.GetOpenFootprintLibrary()->GetPath()), dir.win(c.written));
    EXPECT_EQ(host.titles, 1);
    if (*c.library != '\0') {
      EXPECT_EQ(dir.read(c.library), ExampleLibrary());
    }
  }
}

// A Save As whose file cannot be made says so with the chosen name; the
// design keeps its own name and its changes, so no later Save points at a
// file that was never written.
TEST_F(FootprintLibrarySave, ASaveAsThatCannotWriteKeepsTheDesignsName) {
  OpenExampleAs("work/lib.lbr");
  window.answers.push_back(dir.win("missing/dir/x.flb"));
  PCBSaveFootprintLibraryAsCommand saveAs(canvas.get());
  saveAs.RunState();
  EXPECT_EQ(td::MessageBoxLog(), (std::vector<std::string>{"Error|Unable to open library " +
                                                           dir.win("missing/dir/x.flb")}));
  EXPECT_EQ(saveAs.Saved(), 0);
  EXPECT_EQ(design.GetPath(), dir.win("work/lib.lbr"));
  EXPECT_EQ(design.GetModifiedState(), 1);
  EXPECT_EQ(window.titles, 0);
}

}  // namespace footprint_library_save_test
