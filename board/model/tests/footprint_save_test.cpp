// The footprint under edit: its check as a footprint (which message for
// which missing part, the message list shown only when there is one), its
// store into the footprint editor's library (asked for a name when it has
// none, nothing stored after Cancel or without changes, an entry of the
// name replaced and read again) and the word to every open board.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/model/footprint.h"
#include "board/model/footprint_graphics.h"
#include "board/model/footprint_save.h"
#include "board/model/footprint_text.h"
#include "board/model/fp_centroid.h"
#include "board/model/fp_lib_index.h"
#include "board/model/fp_library.h"
#include "board/model/fp_pin.h"
#include "board/model/graphic_items.h"
#include "board/model/layer_table.h"
#include "board/model/padstack.h"
#include "board/model/pcb_design.h"
#include "board/model/tests/support/keeping_client.h"
#include "common/command_dialogs.h"
#include "common/managedfile.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "schematic/libfiles/library_file.h"

namespace footprint_save_test {

// A footprint with everything the check asks for: a BoundaryTop outline
// line, a SilkTop line, one centroid, both templates and two pins.
const char kFullRecord[] =
    "*footprint FULL 2 THRU\n"
    "@refdes 8\n"
    "display  [SilkTop] SilkTop 0.15 0.1 0 0 0.0625 0.008 0 0 0.5\n"
    "@comptype 16\n"
    "display  [AssyDrwTop] AssemblyTop 0.15 -0.1 0 0 0.0625 0.008 0 0 0.5\n"
    "@graphics\n"
    "line [BoundaryTop] -0.05 -0.05 0.15 -0.05 0 0\n"
    "line [SilkTop] -0.05 0.08 0.15 0.08 0 0\n"
    "centroid [BoundaryTop] 0.05 0\n"
    "@pins\n"
    "pin 1 0 0 0 PAD60 thru\n"
    "pin 2 0.1 0 0 PAD60 thru\n";

// A library file of one footprint record (offset 0, its length).
std::string LibraryOf(const std::string& name, const std::string& record, int pins) {
  return "*version 8.0 1\n@index\nsymloc " + name + " 0 " + std::to_string(record.size()) + " " +
         std::to_string(pins) + " THRU\n" + record;
}

// The dialogs: the name entries asked for, answered from a list (empty:
// Cancel).
class NameDialogs : public CCommandDialogs {
 public:
  int RunDialog(const char* templateName, CDialogRecord* record) override {
    auto* entry = dynamic_cast<CTextEntryRecord*>(record);
    EXPECT_STREQ(templateName, "DLGEDIT1");
    if (entry == nullptr) return 2;
    asked.push_back(entry->caption + "|" + entry->prompt + "|" + std::to_string(entry->size));
    shown.push_back(entry->text);
    if (answers.empty()) return 2;
    entry->text = answers.front();
    answers.erase(answers.begin());
    return 1;
  }
  std::vector<std::string> asked, shown, answers;
};

// Open boards, as the program lists them.
class Boards : public PCBOpenBoardDesigns {
 public:
  Boards() : m_before(SetOpenBoardDesigns(this)) {}
  ~Boards() override { SetOpenBoardDesigns(m_before); }
  std::vector<PCBDesign*> ListBoardDesigns() override { return designs; }
  std::vector<PCBDesign*> designs;

 private:
  PCBOpenBoardDesigns* m_before;
};

class FootprintSave : public ::testing::Test {
 public:
  // The editor's design over lib.flb holding record as name, with the
  // footprint's items in it as Get puts them there; define (when given)
  // makes the padstack definitions first.
  void Open(const std::string& name, const std::string& record, int pins,
            const std::function<void(PCBDesign&)>& define = nullptr) {
    dir_.write("lib.flb", LibraryOf(name, record, pins));
    design_ = std::make_unique<PCBDesign>(dir_.win("lib.flb").c_str(), 1);
    if (define) define(*design_);
    ASSERT_EQ(design_->OpenFootprintLibrary(), 1);
    auto* library = dynamic_cast<FPLibrary*>(design_->GetOpenFootprintLibrary());
    ASSERT_NE(library, nullptr);
    PCBFootprint* footprint = nullptr;
    ASSERT_EQ(library->FindFootprint(design_.get(), name.c_str(), &footprint, nullptr), 0);
    ASSERT_GT(footprint->PutIntoDesign(design_.get()), 0);
    delete footprint;
    design_->SetFootprintName(name.c_str());
  }
  // Every live item of the kind is taken out of the footprint.
  template <typename Kind>
  void Drop() {
    PCBLiveWalk walk(*design_);
    for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
      if (dynamic_cast<Kind*>(item) != nullptr) item->SetFlagged();
  }
  // A line on SilkTop in a new step: an edit not yet stored.
  void Edit() {
    design_->DiscardNewerSteps();
    design_->BeginEditStep();
    auto* line = new PCBGraphicLine(0, 0.2, 0.1, 0.2, 0.01, design_->GetLayerTable()->GetSilkTop());
    design_->StampItem(line);
    design_->AddToHistory(line);
  }
  int OnTopRecords() const {
    return static_cast<int>(std::count_if(reports_.client.records.begin(), reports_.client.records.end(),
                                          [](const std::string& r) { return r.find("MW_ON_TOP") != std::string::npos; }));
  }
  CLibraryFile* Library() const { return design_->GetOpenFootprintLibrary(); }

  kstv::testing::TestDir dir_;
  KeptBoardReports reports_;
  std::unique_ptr<PCBDesign> design_;
};

// Each missing part gives its message, in the check's order; the message
// list comes up only when there was one. The texts are the string table's,
// a pin's followed by the reporter's blank and its number (worked out
// from the record by hand).
TEST_F(FootprintSave, TheCheckReportsWhatTheFootprintLacks) {
  std::string twoCentroids = kFullRecord;
  twoCentroids.insert(twoCentroids.find("@pins"), "centroid [BoundaryTop] 0.1 0.1\n");
  std::string noOutline = kFullRecord;
  noOutline.erase(noOutline.find("line [BoundaryTop]"), std::string("line [BoundaryTop] -0.05 -0.05 0.15 -0.05 0 0\n").size());
  const auto noPadsNoDrill = [](PCBDesign& design) {
    auto made = std::make_unique<PCBPadstack>("PAD60");
    made->id = design.PadstackIdByName("PAD60");
    made->drillDiameter = 0;
    design.GetPadstackDefinitions().Append(std::move(made));
  };
  struct Case {
    const char* name;
    std::string record;
    std::function<void(FootprintSave&)> change;
    std::function<void(PCBDesign&)> define;
    std::vector<std::string> texts;
  } cases[] = {
      {"complete", kFullRecord, nullptr, nullptr, {}},
      {"two centroids", twoCentroids, nullptr, nullptr, {"Multiple machine placement centers"}},
      {"no centroid", kFullRecord, [](FootprintSave& t) { t.Drop<FPCentroid>(); }, nullptr,
       {"No machine placement center"}},
      // The centroid lies on BoundaryTop but is no outline of the footprint.
      {"no outline", noOutline, nullptr, nullptr, {"No extent information on BoundaryTop"}},
      {"no graphics", kFullRecord, [](FootprintSave& t) { t.Drop<PCBGraphicLine>(); }, nullptr,
       {"No extent information on BoundaryTop", "No graphics on silkTop"}},
      {"no templates", kFullRecord, [](FootprintSave& t) { t.Drop<PCBFootprintText>(); }, nullptr,
       {"No REFDES template", "No TYPE_NAME template"}},
      {"padstack without pads or drill", kFullRecord, nullptr, noPadsNoDrill,
       {"Through-hole pin has padstack without drill:  1",
        "Pin has padstack without pads defined on top and bottom:  1",
        "Through-hole pin has padstack without drill:  2",
        "Pin has padstack without pads defined on top and bottom:  2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open("FULL", c.record, 2, c.define);
    if (c.change) c.change(*this);
    reports_.client.Clear();
    EXPECT_EQ(design_->CheckFootprint(nullptr), static_cast<int>(c.texts.size()));
    std::vector<std::string> texts = reports_.client.Texts();
    for (std::string& text : texts)
      while (!text.empty() && text.back() == ' ') text.pop_back();
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(OnTopRecords(), c.texts.empty() ? 0 : 1);
  }
}

// A complete, changed footprint is stored without the message list: the
// library's entry takes the new record (read again, with the added line),
// the library is marked changed for the window's Save, and its written file
// reads back with the footprint's new index line.
TEST_F(FootprintSave, AChangedFootprintReplacesItsEntryAndEveryBoardIsTold) {
  Open("FULL", kFullRecord, 2);
  Boards boards;
  PCBDesign boardA, boardB;
  boards.designs = {&boardA, &boardB};
  NameDialogs dialogs;
  Edit();
  reports_.client.Clear();
  ASSERT_EQ(design_->SaveFootprint(nullptr, &dialogs), 0);
  EXPECT_TRUE(dialogs.asked.empty());
  EXPECT_EQ(OnTopRecords(), 0);
  EXPECT_EQ(Library()->modified, 1);
  for (PCBDesign* board : boards.designs) EXPECT_EQ(board->GetFlags() & PCB_DESIGN_LIBRARIES_CHANGED, 1u);
  PCBFootprint* again = nullptr;
  ASSERT_EQ(dynamic_cast<FPLibrary*>(Library())->FindFootprint(design_.get(), "FULL", &again, nullptr), 0);
  // Two lines on SilkTop now: the record's and the edit's.
  int silkLines = 0;
  for (const auto& graphic : again->Graphics())
    if (auto* line = dynamic_cast<PCBLine*>(graphic.get());
        line != nullptr && line->layers[0] != nullptr && line->layers[0]->GetKind() == PCB_KIND_SILK_TOP)
      ++silkLines;
  EXPECT_EQ(silkLines, 2);
  ASSERT_EQ(Library()->Save(), 0);
  const std::string saved = dir_.read("lib.flb");
  EXPECT_NE(saved.find("\nsymloc FULL 0 "), std::string::npos) << saved;
  EXPECT_NE(saved.find(" 2 THRU\n*footprint FULL 2 THRU\n"), std::string::npos) << saved;
  FPLibrary reread;
  ASSERT_EQ(reread.Read(CPathName(dir_.win("lib.flb").c_str())), 0);
  PCBFootprint* read = nullptr;
  ASSERT_EQ(reread.FindFootprint(design_.get(), "FULL", &read, nullptr), 0);
  EXPECT_EQ(read->Pins()->GetCount(), 2);
  EXPECT_EQ(read->FindCentroid(nullptr), 1);
}

// Two centroids: 10174 once, the message list shown, and the footprint is
// stored all the same.
TEST_F(FootprintSave, AFootprintWithErrorsIsStillStored) {
  std::string twoCentroids = kFullRecord;
  twoCentroids.insert(twoCentroids.find("@pins"), "centroid [BoundaryTop] 0.1 0.1\n");
  Open("FULL", twoCentroids, 2);
  design_->SetFootprintName("TWIN");
  design_->MarkModified();
  NameDialogs dialogs;
  reports_.client.Clear();
  ASSERT_EQ(design_->SaveFootprint(nullptr, &dialogs), 0);
  EXPECT_EQ(std::count_if(reports_.client.texts.begin(), reports_.client.texts.end(),
                          [](const std::string& t) { return t.find("Multiple machine placement centers") == 0; }),
            1);
  EXPECT_EQ(OnTopRecords(), 1);
  CLibEntry* entry = Library()->GetIndex()->FindEntry("TWIN");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(static_cast<FPLibEntry*>(entry)->pinCount, 2);
}

// Without a name the entry asks "Footprint Name" / "Enter name" (80
// characters); Cancel stores nothing and the library's file stays as it
// was (the window's Save would write nothing new); OK stores under the name
// typed. Without changes nothing is asked or stored.
TEST_F(FootprintSave, AnUnnamedFootprintIsNamedFirstAndCancelStoresNothing) {
  Open("FULL", kFullRecord, 2);
  const std::string before = dir_.read("lib.flb");
  NameDialogs dialogs;
  EXPECT_EQ(design_->SaveFootprint(nullptr, &dialogs), 0);
  EXPECT_TRUE(dialogs.asked.empty());
  EXPECT_EQ(Library()->modified, 0);

  design_->SetFootprintName("");
  Edit();
  EXPECT_EQ(design_->SaveFootprint(nullptr, &dialogs), 1);
  EXPECT_EQ(dialogs.asked, (std::vector<std::string>{"Footprint Name|Enter name|81"}));
  EXPECT_EQ(Library()->modified, 0);
  EXPECT_EQ(Library()->CountNames(0), 1);
  EXPECT_EQ(Library()->state, CLibraryFile::kRead);
  EXPECT_EQ(dir_.read("lib.flb"), before);

  dialogs.answers = {"NEWFP"};
  EXPECT_EQ(design_->SaveFootprint(nullptr, &dialogs), 0);
  EXPECT_EQ(design_->GetFootprintName(), "NEWFP");
  ASSERT_NE(Library()->GetIndex()->FindEntry("NEWFP"), nullptr);
  ASSERT_NE(Library()->GetIndex()->FindEntry("FULL"), nullptr);
  ASSERT_EQ(Library()->Save(), 0);
  FPLibrary reread;
  ASSERT_EQ(reread.Read(CPathName(dir_.win("lib.flb").c_str())), 0);
  PCBFootprint* read = nullptr;
  ASSERT_EQ(reread.FindFootprint(design_.get(), "NEWFP", &read, nullptr), 0);
  EXPECT_EQ(read->Pins()->GetCount(), 2);

  // A library not yet saved under a name of its own asks for the name too,
  // showing the one the footprint has; Cancel stores nothing.
  design_->SetNewDesign(1);
  dialogs.asked.clear();
  dialogs.shown.clear();
  const int entries = Library()->CountNames(0);
  Edit();
  EXPECT_EQ(design_->SaveFootprint(nullptr, &dialogs), 1);
  EXPECT_EQ(dialogs.asked, (std::vector<std::string>{"Footprint Name|Enter name|81"}));
  EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"NEWFP"}));
  EXPECT_EQ(Library()->CountNames(0), entries);
}

// The footprint editor's auto-save: a changed library goes to lib.flv
// beside its file, a copy the library reader reads with the stored
// footprints, while lib.flb keeps its bytes and stays the library's file,
// still changed; nothing is written without a change since; a failed write
// leaves the old copy and no temporary, and the next one writes.
TEST_F(FootprintSave, AutoSaveCopiesTheChangedLibraryBesideItsFile) {
  Open("FULL", kFullRecord, 2);
  const std::string before = dir_.read("lib.flb");
  EXPECT_EQ(design_->AutoSavePath(), dir_.win("lib.flv"));
  NameDialogs dialogs;
  design_->SetFootprintName("NEWFP");
  Edit();
  ASSERT_EQ(design_->SaveFootprint(nullptr, &dialogs), 0);
  ASSERT_EQ(design_->AutoSave(nullptr), 0);
  EXPECT_EQ(dir_.read("lib.flb"), before);
  EXPECT_EQ(std::string(Library()->GetPath()), dir_.win("lib.flb"));
  EXPECT_EQ(Library()->modified, 1);
  EXPECT_NE(Library()->GetIndex()->FindEntry("NEWFP"), nullptr);
  FPLibrary copy;
  ASSERT_EQ(copy.Read(CPathName(dir_.win("lib.flv").c_str())), 0);
  for (const char* name : {"FULL", "NEWFP"}) {
    PCBFootprint* read = nullptr;
    ASSERT_EQ(copy.FindFootprint(design_.get(), name, &read, nullptr), 0) << name;
    EXPECT_EQ(read->Pins()->GetCount(), 2) << name;
    EXPECT_EQ(read->FindCentroid(nullptr), 1) << name;
  }
  const std::string saved = dir_.read("lib.flv");

  // No change since: nothing is written.
  ASSERT_EQ(design_->RemoveAutoSaveFile(), 0);
  ASSERT_EQ(design_->AutoSave(nullptr), 0);
  EXPECT_FALSE(dir_.exists("lib.flv"));

  // A change, and a write that fails under a file-size limit.
  dir_.write("lib.flv", "earlier\n");
  Edit();
  int failed = 0;
  ASSERT_TRUE(kstv::testing::WithFileSizeLimit(200, [&] { failed = design_->AutoSave(nullptr); }));
  EXPECT_NE(failed, 0);
  EXPECT_EQ(dir_.read("lib.flv"), "earlier\n");
  std::vector<std::string> files;
  if (DIR* d = opendir(dir_.host("").c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') files.emplace_back(e->d_name);
    closedir(d);
  }
  std::sort(files.begin(), files.end());
  // Beside the test folder's own three.
  EXPECT_EQ(files, (std::vector<std::string>{"lib.flb", "lib.flv", "tmp", "windows", "work"}));
  ASSERT_EQ(design_->AutoSave(nullptr), 0);
  EXPECT_EQ(dir_.read("lib.flv"), saved);
  EXPECT_EQ(dir_.read("lib.flb"), before);
}

// A library read back from its safety copy has the copy as its own file:
// the auto-save leaves that file as it is.
TEST_F(FootprintSave, AutoSaveLeavesALibraryReadFromItsCopyAlone) {
  const std::string copy = LibraryOf("FULL", kFullRecord, 2);
  dir_.write("lib.flb", "*version 8.0 1\n@index\n");
  dir_.write("lib.flv", copy);
  design_ = std::make_unique<PCBDesign>(dir_.win("lib.flb").c_str(), 1);
  ASSERT_EQ(design_->OpenFootprintLibrary(dir_.win("lib.flv").c_str()), 1);
  EXPECT_EQ(design_->AutoSavePath(), dir_.win("lib.flv"));
  Edit();
  ASSERT_EQ(design_->AutoSave(nullptr), 0);
  EXPECT_EQ(dir_.read("lib.flv"), copy);
  PCBFootprint* read = nullptr;
  ASSERT_EQ(dynamic_cast<FPLibrary*>(Library())->FindFootprint(design_.get(), "FULL", &read, nullptr), 0);
  EXPECT_EQ(read->Pins()->GetCount(), 2);
}

// The footprint the items make: every pin with its number, the graphics and
// the centroid, both templates; a superseded item takes no part.
TEST_F(FootprintSave, TheFootprintMadeHoldsEveryLiveItem) {
  Open("FULL", kFullRecord, 2);
  Drop<PCBGraphicLine>();
  design_->SetFootprintName("MADE");
  std::unique_ptr<PCBFootprint> made = design_->MakeFootprint(nullptr);
  EXPECT_STREQ(made->GetName(), "MADE");
  EXPECT_EQ(made->Pins()->GetCount(), 2);
  EXPECT_EQ(made->FindCentroid(nullptr), 1);
  EXPECT_EQ(made->Graphics().size(), 1u);
  EXPECT_EQ(made->refdesLength, 8);
  EXPECT_EQ(made->typeNameLength, 16);
}

TEST(MarkLibrariesChanged, WithoutOpenBoardsMarksNothing) {
  PCBOpenBoardDesigns* before = SetOpenBoardDesigns(nullptr);
  EXPECT_EQ(MarkLibrariesChanged(nullptr, "X"), 0);
  SetOpenBoardDesigns(before);
}

}  // namespace footprint_save_test
