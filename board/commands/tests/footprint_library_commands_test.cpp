// The footprint editor's library commands on a real library file: Get of a
// name the library lacks starts an empty footprint of it; Copy and Import
// of a library never saved ask to save it first; Import over a name the
// library holds asks, offers the file again after No and replaces the
// footprint only after a whole read (a bad file leaves the library file
// byte for byte as it was); a file that cannot be opened says so with its
// path; Save To Library writes another library or refuses a read-only one;
// the footprint problem command says a fixed problem is fixed unless quiet.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/commands/footprint_library_commands.h"
#include "board/commands/file_commands.h"
#include "board/commands/footprint_problem_command.h"
#include "board/commands/tests/support/footprint_window.h"
#include "board/model/document_link.h"
#include "board/model/footprint.h"
#include "board/model/footprint_save.h"
#include "board/model/fp_library.h"
#include "board/model/fp_pin.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/board_diag_reporter.h"
#include "common/mvrecord.h"
#include "board/render/window_canvas.h"
#include "common/command_dialogs.h"
#include "common/file_choice_record.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "schematic/libfiles/library_file.h"

namespace footprint_library_commands_test {

namespace td = kstv::testdriver;
using footprint_window::KeptReports;
using footprint_window::LibraryText;
using footprint_window::Window;

// A footprint file of three pins under another name in its header.
const char kThreePinFile[] =
    "*footprint THREE 3 THRU\n"
    "@refdes 8\n"
    "@comptype 16\n"
    "@graphics\n"
    "@pins\n"
    "pin 1 0 0 0 PAD60 thru\n"
    "pin 2 0.1 0 0 PAD60 thru\n"
    "pin 3 0.2 0 0 PAD60 thru\n";

// The footprint import dialog's answer: that file as that name.
std::function<int(CDialogRecord*)> ImportAs(const std::string& path, const std::string& name) {
  return [=](CDialogRecord* record) {
    auto* import = dynamic_cast<CLibraryImportRecord*>(record);
    EXPECT_NE(import, nullptr);
    if (import == nullptr) return 2;
    EXPECT_EQ(import->extension, ".fpd");
    EXPECT_EQ(import->title, "Import Footprint:");
    EXPECT_EQ(import->label, "Footprint Name:");
    import->path = path;
    import->name = name;
    return 1;
  };
}

class FootprintLibraryCommands : public ::testing::Test {
 protected:
  void SetUp() override { td::ClearMessageBoxLog(); }
  void TearDown() override { td::ClearMessageBoxLog(); }
  // The editor over the library file name (written first when text is
  // given; else a new library that has no file yet).
  void Open(const std::string& name, const char* text) {
    if (text != nullptr) dir_.write(name, text);
    design_ = std::make_unique<PCBDesign>(dir_.win(name).c_str(), 1);
    ASSERT_EQ(design_->OpenFootprintLibrary(), 1);
    canvas_ = std::make_unique<PCBWindowCanvas>(design_.get(), &window_);
    window_.design = design_.get();
    window_.canvas = canvas_.get();
  }
  int LivePins() {
    int pins = 0;
    PCBLiveWalk walk(*design_);
    for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
      if (dynamic_cast<FPPin*>(item) != nullptr && !item->IsFlagged()) ++pins;
    return pins;
  }
  // Pins of name in the library file as it is on disk now (-1: none).
  int PinsOnDisk(const std::string& file, const char* name) {
    FPLibrary library;
    if (library.Read(CPathName(dir_.win(file).c_str())) != 0) return -1;
    PCBFootprint* footprint = nullptr;
    if (library.FindFootprint(design_.get(), name, &footprint, nullptr) != 0 || footprint == nullptr) return -1;
    return footprint->Pins()->GetCount();
  }

  kstv::testing::TestDir dir_;
  KeptReports reports_;
  Window window_;
  std::unique_ptr<PCBDesign> design_;
  std::unique_ptr<PCBWindowCanvas> canvas_;
};

// Get of a name the library holds brings its pins; of a name it lacks, an
// empty footprint of that name and no message. Both make SilkTop current.
TEST_F(FootprintLibraryCommands, GetFetchesAFootprintOrStartsAnEmptyOneOfTheName) {
  Open("lib.flb", LibraryText().c_str());
  struct Case {
    const char* name;
    int pins;
  } cases[] = {{"TWO", 2}, {"NOPE", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PCBFootprintGetCommand get(canvas_.get(), c.name);
    get.Execute();
    EXPECT_EQ(LivePins(), c.pins);
    EXPECT_EQ(design_->GetFootprintName(), c.name);
    EXPECT_EQ(design_->GetLayerTable()->GetCurrent(), design_->GetLayerTable()->GetSilkTop());
    EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();
    EXPECT_TRUE(window_.asked.empty());
  }
  // Without a name the browser asks; its Cancel changes nothing.
  PCBFootprintGetCommand browse(canvas_.get());
  browse.Execute();
  EXPECT_EQ(window_.asked, (std::vector<std::string>{"DLG_PCB_FP_BROWSER"}));
  EXPECT_EQ(design_->GetFootprintName(), "NOPE");
}

// Copy and Import in a library that has no file yet ask 27047 first: No
// ends the command before its dialog; Yes saves the library (its file then
// exists) and the command goes on to its dialog.
TEST_F(FootprintLibraryCommands, CopyAndImportInANeverSavedLibraryAskToSaveFirst) {
  const std::string question = "Footprint library must be saved before continuing.  Save now?";
  struct Case {
    const char* name;
    int answer;
    std::vector<std::string> dialogs;
  } cases[] = {
      {"copy, No", MSGBOX_NO, {}},
      {"copy, Yes", MSGBOX_YES, {"DLGCPSYM"}},
      {"import, No", MSGBOX_NO, {}},
      {"import, Yes", MSGBOX_YES, {"DLGIMPT"}},
  };
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = "new" + std::to_string(run++) + ".flb";
    Open(file, nullptr);
    window_.asked.clear();
    window_.questions.clear();
    window_.yesNo = {c.answer};
    if (std::string(c.name).rfind("copy", 0) == 0) {
      PCBFootprintCopyCommand copy(canvas_.get());
      copy.Execute();
    } else {
      PCBFootprintImportCommand import(canvas_.get());
      import.Execute();
    }
    EXPECT_EQ(window_.questions, std::vector<std::string>{question});
    EXPECT_EQ(window_.asked, c.dialogs);
    EXPECT_EQ(dir_.exists(file), c.answer == MSGBOX_YES);
  }
  // A library read from a file that is not a ".flb" asks as well.
  Open("old.lbr", LibraryText().c_str());
  window_.asked.clear();
  window_.questions.clear();
  window_.yesNo = {MSGBOX_NO};
  PCBFootprintCopyCommand copy(canvas_.get());
  copy.Execute();
  EXPECT_EQ(window_.questions, std::vector<std::string>{question});
  EXPECT_TRUE(window_.asked.empty());
}

// Import over a name the library holds: No offers the file dialog again;
// Yes with a file that is no footprint record reports 1021 to the message
// list and leaves the library file byte-identical; Yes with a good file
// replaces the footprint (three pins now) and saves the library at once.
TEST_F(FootprintLibraryCommands, ImportOverAnExistingNameReplacesOnlyAfterAWholeRead) {
  Open("lib.flb", LibraryText().c_str());
  dir_.write("three.fpd", kThreePinFile);
  dir_.write("bad.fpd", "not a footprint\n");
  const std::string before = dir_.read("lib.flb");
  window_.script = {ImportAs(dir_.win("three.fpd"), "TWO"), ImportAs(dir_.win("bad.fpd"), "TWO")};
  td::QueueMessageBoxAnswer(IDNO);
  td::QueueMessageBoxAnswer(IDYES);
  PCBFootprintImportCommand first(canvas_.get());
  first.Execute();
  EXPECT_EQ(window_.asked, (std::vector<std::string>{"DLGIMPT", "DLGIMPT", "DLGIMPT"}));
  ASSERT_EQ(td::MessageBoxLog().size(), 2u);
  EXPECT_NE(td::MessageBoxLog()[0].find("This name matches one already in the library: Continue?"), std::string::npos);
  EXPECT_EQ(td::MessageBoxLog()[0].rfind("Duplicate Name|", 0), 0u) << td::MessageBoxLog()[0];
  bool invalid = false;
  for (const std::string& text : reports_.Texts())
    invalid = invalid || text.rfind("Invalid format: ", 0) == 0;
  EXPECT_TRUE(invalid);
  EXPECT_EQ(window_.saves, 0);
  EXPECT_EQ(dir_.read("lib.flb"), before);
  EXPECT_EQ(PinsOnDisk("lib.flb", "TWO"), 2);

  td::ClearMessageBoxLog();
  window_.asked.clear();
  window_.script = {ImportAs(dir_.win("three.fpd"), "TWO")};
  td::QueueMessageBoxAnswer(IDYES);
  PCBFootprintImportCommand second(canvas_.get());
  second.Execute();
  EXPECT_EQ(window_.asked, (std::vector<std::string>{"DLGIMPT"}));
  EXPECT_EQ(window_.saves, 1);
  EXPECT_EQ(LivePins(), 3);
  EXPECT_EQ(design_->GetFootprintName(), "TWO");
  EXPECT_EQ(PinsOnDisk("lib.flb", "TWO"), 3);
}

// A footprint file that cannot be opened is 805 "Cannot open file: " with
// its path (never "Out of memory"), and the dialog comes back.
TEST_F(FootprintLibraryCommands, AFootprintFileThatCannotBeOpenedIsSaidWithItsPath) {
  Open("lib.flb", LibraryText().c_str());
  const std::string missing = dir_.win("missing.fpd");
  window_.script = {ImportAs(missing, "NEW")};
  PCBFootprintImportCommand import(canvas_.get());
  import.Execute();
  EXPECT_EQ(window_.asked, (std::vector<std::string>{"DLGIMPT", "DLGIMPT"}));
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Cannot open file: "), std::string::npos) << td::MessageBoxLog()[0];
  EXPECT_NE(td::MessageBoxLog()[0].find("missing.fpd"), std::string::npos) << td::MessageBoxLog()[0];
  EXPECT_EQ(design_->GetOpenFootprintLibrary()->GetIndex()->FindEntry("NEW"), nullptr);
  EXPECT_EQ(window_.saves, 0);
}

// Save To Library: a library file that does not exist is made with the
// footprint; a read-only one is refused with 1034 in the message list and
// stays as it was; the library under edit itself is the window's Save,
// changed or not.
TEST_F(FootprintLibraryCommands, SaveToLibraryWritesAnotherLibraryOrSaysWhyNot) {
  Open("lib.flb", LibraryText().c_str());
  PCBFootprintGetCommand get(canvas_.get(), "TWO");
  get.Execute();
  auto choose = [](const std::string& path) {
    return [=](CDialogRecord* record) {
      auto* choice = dynamic_cast<CFileChoiceRecord*>(record);
      EXPECT_NE(choice, nullptr);
      if (choice == nullptr) return 2;
      EXPECT_EQ(choice->kind, 8);
      EXPECT_EQ(choice->titleId, 32241);
      choice->path = path;
      return 1;
    };
  };
  window_.script = {choose(dir_.win("other.flb"))};
  PCBFootprintSaveToLibraryCommand toNew(canvas_.get());
  toNew.Execute();
  EXPECT_EQ(PinsOnDisk("other.flb", "TWO"), 2);
  EXPECT_EQ(window_.saves, 0);

  dir_.write("locked.flb", LibraryText());
  ASSERT_EQ(chmod(dir_.host("locked.flb").c_str(), 0444), 0);
  const std::string locked = dir_.read("locked.flb");
  design_->SetFootprintName("ELSE");
  reports_.Clear();
  window_.script = {choose(dir_.win("locked.flb"))};
  PCBFootprintSaveToLibraryCommand toLocked(canvas_.get());
  toLocked.Execute();
  ASSERT_FALSE(reports_.Texts().empty());
  EXPECT_EQ(reports_.Texts()[0].rfind("Cannot open file for writing ", 0), 0u) << reports_.Texts()[0];
  EXPECT_EQ(dir_.read("locked.flb"), locked);

  // The library under edit, also when it holds changes not yet written.
  for (int state : {CLibraryFile::kRead, CLibraryFile::kOwnBodies}) {
    design_->GetOpenFootprintLibrary()->state = state;
    const int saves = window_.saves;
    window_.script = {choose(dir_.win("lib.flb"))};
    PCBFootprintSaveToLibraryCommand toOwn(canvas_.get());
    toOwn.Execute();
    EXPECT_EQ(window_.saves, saves + 1) << state;
  }
}

// Copy's "Select Lib" starts from the library under edit's file each time;
// a name the chosen library lacks is said as "Part not found" alone, and
// nothing is saved.
TEST_F(FootprintLibraryCommands, CopySelectsALibraryFromTheOneUnderEdit) {
  Open("lib.flb", LibraryText().c_str());
  dir_.write("other.flb", LibraryText());
  std::vector<std::string> starts;
  auto selectLib = [](CDialogRecord*) { return CLibraryCopyRecord::kSelectLibrary; };
  auto choose = [&](CDialogRecord* record) {
    auto* choice = dynamic_cast<CFileChoiceRecord*>(record);
    EXPECT_NE(choice, nullptr);
    if (choice == nullptr) return 2;
    starts.push_back(choice->path);
    choice->path = dir_.win("other.flb");
    return 1;
  };
  auto unknown = [](CDialogRecord* record) {
    auto* copy = dynamic_cast<CLibraryCopyRecord*>(record);
    EXPECT_NE(copy, nullptr);
    if (copy == nullptr) return 2;
    EXPECT_NE(copy->source, nullptr);
    // The dialog is labelled for footprints.
    EXPECT_EQ(copy->title, "Copy Footprint Definition");
    EXPECT_EQ(copy->newLabel, "New Footprint Name:");
    EXPECT_EQ(copy->existingLabel, "Existing Footprint Name:");
    copy->newName = "COPY";
    copy->existingName = "NOPE and more";
    return 1;
  };
  window_.script = {selectLib, choose, selectLib, choose, unknown};
  PCBFootprintCopyCommand copy(canvas_.get());
  copy.Execute();
  const std::string own = static_cast<const char*>(design_->GetOpenFootprintLibrary()->GetPath());
  EXPECT_EQ(starts, (std::vector<std::string>{own, own}));
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  const std::string box = td::MessageBoxLog()[0];
  EXPECT_EQ(box.substr(box.size() - std::string("|Part not found").size()), "|Part not found") << box;
  EXPECT_EQ(window_.saves, 0);
}

// Set Name asks "Enter Name:" / "Footprint Name:" with the current name and
// takes the answer; New empties the footprint and its name.
TEST_F(FootprintLibraryCommands, SetNameAndNewChangeTheFootprintUnderEdit) {
  Open("lib.flb", LibraryText().c_str());
  PCBFootprintGetCommand get(canvas_.get(), "TWO");
  get.Execute();
  std::string shown;
  window_.script = {[&](CDialogRecord* record) {
    auto* entry = dynamic_cast<CTextEntryRecord*>(record);
    EXPECT_NE(entry, nullptr);
    if (entry == nullptr) return 2;
    shown = entry->caption + "|" + entry->prompt + "|" + entry->text;
    entry->text = "RENAMED";
    return 1;
  }};
  const int titles = window_.titles;
  PCBFootprintSetNameCommand name(canvas_.get());
  name.Execute();
  EXPECT_EQ(window_.asked, (std::vector<std::string>{"DLGEDIT1"}));
  EXPECT_EQ(shown, "Enter Name:|Footprint Name:|TWO");
  EXPECT_EQ(design_->GetFootprintName(), "RENAMED");
  EXPECT_GT(window_.titles, titles);

  PCBFootprintNewCommand fresh(canvas_.get());
  fresh.Execute();
  EXPECT_EQ(LivePins(), 0);
  EXPECT_EQ(design_->GetFootprintName(), "");
}

// A problem no component has any more: "This footprint problem has already
// been fixed." unless the command is quiet; no problem dialog either way.
TEST_F(FootprintLibraryCommands, AFixedFootprintProblemSaysSoUnlessQuiet) {
  PCBDesign board;
  PCBWindowCanvas on(&board, &window_);
  for (int kind = 1; kind <= 4; ++kind)
    for (int quiet = 0; quiet <= 1; ++quiet) {
      SCOPED_TRACE(std::to_string(kind) + (quiet ? " quiet" : ""));
      td::ClearMessageBoxLog();
      window_.asked.clear();
      PCBFootprintProblemCommand problem(&on, kind, "DIP8", quiet);
      problem.Execute();
      EXPECT_TRUE(window_.asked.empty());
      EXPECT_EQ(problem.create, 0);
      if (quiet) {
        EXPECT_TRUE(td::MessageBoxLog().empty());
      } else {
        ASSERT_EQ(td::MessageBoxLog().size(), 1u);
        EXPECT_NE(td::MessageBoxLog()[0].find("This footprint problem has already been fixed."), std::string::npos)
            << td::MessageBoxLog()[0];
      }
    }
}

// A problem components still have: its dialog by kind over their reference
// designators (R1 of examples/boards/tiny.tza, its footprint marked
// synthesized in its record); Create hands the footprint to make back.
// With a component given, "Confirm  Footprint" over that one alone.
TEST_F(FootprintLibraryCommands, AnOpenProblemRunsItsDialogOverTheComponentsThatHaveIt) {
  std::ifstream in(kstv::testing::SourceDir() + "/examples/boards/tiny.tza", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string board = text.str();
  const std::string r1 = "*component RES R0805 R1 1 1 0 Component NONE\n";
  ASSERT_NE(board.find(r1), std::string::npos);
  board.replace(board.find(r1), r1.size(), "*component RES R0805 R1 1 1 0 Component s\n");
  dir_.write("tiny.tza", board);
  PCBDesign design(dir_.win("tiny.tza").c_str());
  PCBWindowCanvas on(&design, &window_);
  PCBOpenBoardCommand open(&on, dir_.win("tiny.tza").c_str());
  open.RunState();
  // The open told of the synthesized footprint; the command's boxes follow.
  td::ClearMessageBoxLog();
  PCBItem* r1Item = design.FindComponentByRefdes("R1");
  ASSERT_NE(r1Item, nullptr);

  std::vector<std::string> seen;
  auto answer = [&](int code, const char* create) {
    return [&seen, code, create](CDialogRecord* record) {
      auto* problem = dynamic_cast<PCBFootprintProblemRecord*>(record);
      EXPECT_NE(problem, nullptr);
      if (problem == nullptr) return 2;
      std::string line = std::to_string(problem->kind) + " " + problem->name + ":";
      for (const std::string& name : problem->components) line += " " + name;
      seen.push_back(line);
      if (create != nullptr) problem->createName = create;
      return code;
    };
  };
  window_.script = {answer(PCBFootprintProblemRecord::kCreate, "R0805NEW")};
  PCBFootprintProblemCommand synthesized(&on, 2, "R0805", 0);
  synthesized.Execute();
  EXPECT_EQ(window_.asked, (std::vector<std::string>{"DLG_FIX_FP_ERROR2"}));
  EXPECT_EQ(seen, (std::vector<std::string>{"2 R0805: R1"}));
  EXPECT_EQ(synthesized.create, 1);
  EXPECT_EQ(synthesized.createName, "R0805NEW");
  EXPECT_TRUE(td::MessageBoxLog().empty());

  window_.asked.clear();
  seen.clear();
  window_.script = {answer(1, nullptr)};
  PCBFootprintProblemCommand direct(&on, 4, "RES", 0);
  direct.item = r1Item;
  direct.Execute();
  EXPECT_EQ(window_.asked, (std::vector<std::string>{"DLG_FIX_FP_ERROR_4"}));
  EXPECT_EQ(seen, (std::vector<std::string>{"4 RES: R1"}));
  EXPECT_EQ(direct.create, 0);
}

}  // namespace footprint_library_commands_test
