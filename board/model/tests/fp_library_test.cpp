// Footprint libraries: the example library is in the writer's form (every
// footprint read and written again gives its bytes back), footprints are
// found by name or alias in a library and along a list of libraries, and a
// damaged or invalid footprint says so. Files are checked by the
// independent reader libread.py; the expected pins and codes are written
// out by hand.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "board/model/footprint.h"
#include "board/model/footprint_graphics.h"
#include "board/model/fp_lib_index.h"
#include "board/model/fp_library.h"
#include "board/model/pcb_design.h"
#include "board/model/pin.h"
#include "board/model/tests/support/keeping_client.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "schematic/libfiles/package_codes.h"

namespace {
namespace fp_library_test {

std::string ReadSource(const std::string& relative) {
  std::string text;
  if (FILE* f = std::fopen((kstv::testing::SourceDir() + "/" + relative).c_str(), "rb")) {
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}

// A library of the index lines and the bodies (the reader does not check
// the stamp).
std::string Library(const std::vector<std::string>& lines, const std::string& bodies) {
  std::string text = "*version 8.0 1\n@index\n";
  for (const std::string& line : lines) text += line + "\n";
  return text + bodies;
}

class FPLibraryTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) { return dir_.win("work/" + name); }
  void Put(const std::string& name, const std::string& bytes) { dir_.write("work/" + name, bytes); }
  std::string Get(const std::string& name) { return dir_.read("work/" + name); }
  void LibRead(const std::string& name) {
    const std::string python = kstv::testing::FindTool("python3");
    KSTV_REQUIRE_TOOL(!python.empty(), "python3");
    std::string out;
    EXPECT_EQ(kstv::testing::RunCapture({python, kstv::testing::SourceDir() + "/schematic/library/tests/libread.py",
                                         dir_.host("work/" + name)},
                                        &out, true),
              0)
        << out;
  }

  kstv::testing::TestDir dir_;
  PCBDesign design_;
  KeptBoardReports reports_;
};

struct PinCase {
  const char* name;
  double x, y;
};

TEST_F(FPLibraryTest, TheExampleLibraryIsWhatTheWriterWrites) {
  const std::string example = ReadSource("examples/libraries/footprints_board.flb");
  ASSERT_FALSE(example.empty());
  Put("board.flb", example);
  LibRead("board.flb");
  FPLibrary library;
  ASSERT_EQ(library.Read(CPathName(Path("board.flb").c_str())), 0);

  // Four through pins 0.1 apart on PAD60, centroid (0.15, 0).
  PCBFootprint* dip4 = nullptr;
  int error = -1;
  ASSERT_EQ(library.FindFootprint(&design_, "DIP4", &dip4, &error), 0);
  EXPECT_EQ(error, 0);
  ASSERT_NE(dip4, nullptr);
  const PinCase dip4Pins[] = {{"1", 0, 0}, {"2", 0.1, 0}, {"3", 0.2, 0}, {"4", 0.3, 0}};
  int i = 0;
  for (CPtrDListNode* node = dip4->Pins()->GetHead(); node != nullptr; node = node->next, ++i) {
    const auto* pin = static_cast<const PCBPin*>(node->data);
    ASSERT_LT(i, 4);
    EXPECT_STREQ(pin->GetName(), dip4Pins[i].name);
    EXPECT_DOUBLE_EQ(pin->GetX(), dip4Pins[i].x);
    EXPECT_DOUBLE_EQ(pin->GetY(), dip4Pins[i].y);
    EXPECT_EQ(pin->GetSide(), PCB_PIN_THRU);
    EXPECT_EQ(design_.GetPadstackTable().NameOfId(pin->GetPadstack()), "PAD60");
  }
  EXPECT_EQ(i, 4);
  int centroids = 0;
  for (const auto& item : dip4->Graphics()) {
    if (auto* centroid = dynamic_cast<PCBCentroid*>(item.get())) {
      PCBPoint at{};
      centroid->GetPlacementPoint(&at);
      EXPECT_DOUBLE_EQ(at.x, 0.15);
      EXPECT_DOUBLE_EQ(at.y, 0.0);
      ++centroids;
    }
  }
  EXPECT_EQ(centroids, 1);
  EXPECT_EQ(dip4->Graphics().size(), 5u);  // the boundary's four sides and the centroid

  // Every footprint read whole, then written by itself into a copy of the
  // library: the same bytes, stamp and offsets included.
  const struct {
    const char* name;
    int pins;
  } footprints[] = {{"DIP14", 14}, {"DIP4", 4}, {"AXIAL", 2}};
  for (const auto& f : footprints) {
    PCBFootprint* footprint = nullptr;
    ASSERT_EQ(library.FindFootprint(&design_, f.name, &footprint, nullptr), 0) << f.name;
    EXPECT_EQ(footprint->Pins()->GetCount(), f.pins) << f.name;
    EXPECT_EQ(footprint->IsValid(), 1) << f.name;
    footprint->state = CLibraryObject::kChanged;
  }
  EXPECT_EQ(reports_.client.Texts().size(), 0u);
  ASSERT_EQ(library.WriteCopy(Path("written.flb").c_str()), 0);
  EXPECT_EQ(Get("written.flb"), example);
  // And the library's own save of it changes nothing either.
  ASSERT_EQ(library.Write(Path("saved.flb").c_str()), 0);
  EXPECT_EQ(Get("saved.flb"), example);
}

// An edited footprint saved into its library: its index line takes the new
// pin count and length, the entry after it moves on by the added line, and
// the file still reads whole.
TEST_F(FPLibraryTest, AnEditedFootprintSavedIntoItsLibraryMovesTheEntriesAfterIt) {
  Put("board.flb", ReadSource("examples/libraries/footprints_board.flb"));
  {
    FPLibrary library;
    ASSERT_EQ(library.Read(CPathName(Path("board.flb").c_str())), 0);
    PCBFootprint* dip4 = nullptr;
    ASSERT_EQ(library.FindFootprint(&design_, "DIP4", &dip4, nullptr), 0);
    // "pin 5 0.4 0 0 PAD60 thru\n": 25 bytes more.
    dip4->Pins()->AddTail(new PCBPin(0.4, 0, "5", design_.PadstackIdByName("PAD60"), PCB_PIN_THRU, 0));
    ASSERT_EQ(dip4->SaveToLibrary(nullptr, nullptr, 0, &design_), 0);
    ASSERT_EQ(library.Save(), 0);
  }
  const std::string saved = Get("board.flb");
  EXPECT_NE(saved.find("@index\nsymloc DIP14 0 812 14 THRU\nsymloc DIP4 812 525 5 THRU\nsymloc AXIAL 1337 678 2 THRU\n"),
            std::string::npos)
      << saved.substr(0, 120);
  EXPECT_NE(saved.find("*footprint DIP4 5 THRU\n"), std::string::npos);
  LibRead("board.flb");
  FPLibrary again;
  ASSERT_EQ(again.Read(CPathName(Path("board.flb").c_str())), 0);
  for (const auto& [name, pins] : {std::pair{"DIP4", 5}, std::pair{"AXIAL", 2}}) {
    PCBFootprint* footprint = nullptr;
    ASSERT_EQ(again.FindFootprint(&design_, name, &footprint, nullptr), 0) << name;
    EXPECT_EQ(footprint->Pins()->GetCount(), pins) << name;
  }
}

// A footprint asked for without a design cannot be read: on every road to
// its load the code says so, again on the next ask, and the library's save
// keeps the footprint's index line and record as they were (never "0 SMT"
// from an empty footprint). A load with a design reads it after all.
TEST_F(FPLibraryTest, AFootprintAskedForWithoutADesignIsNeverTakenForOneReadWhole) {
  const std::string example = ReadSource("examples/libraries/footprints_board.flb");
  ASSERT_NE(example.find("\nsymloc DIP4 812 500 4 THRU\n"), std::string::npos);
  Put("board.flb", example);
  enum Road { kLibrary, kEntry, kFootprint };
  for (Road road : {kLibrary, kEntry, kFootprint}) {
    SCOPED_TRACE(road);
    FPLibrary library;
    ASSERT_EQ(library.Read(CPathName(Path("board.flb").c_str())), 0);
    auto* entry = dynamic_cast<FPLibEntry*>(library.GetFootprintIndex()->FindEntry("DIP4"));
    ASSERT_NE(entry, nullptr);
    PCBFootprint* footprint = nullptr;
    for (int ask = 0; ask < 2; ++ask) {
      int code = -1;
      if (road == kLibrary) {
        int error = -1;
        code = library.FindFootprint(nullptr, "DIP4", &footprint, &error);
        EXPECT_EQ(error, BOARD_MSG_FP_READIN);
      } else if (road == kEntry) {
        code = entry->LoadFootprint(nullptr, "DIP4", &library, &footprint);
      } else {
        if (footprint == nullptr) {
          footprint = new PCBFootprint("DIP4", entry);
          footprint->library = &library;
          entry->loadedObject = footprint;
        }
        code = footprint->Load(nullptr);
      }
      EXPECT_EQ(code, BOARD_MSG_FP_READIN) << ask;
      ASSERT_NE(footprint, nullptr);
      EXPECT_EQ(footprint->IsReadWhole(), 0);
      EXPECT_EQ(footprint->Pins()->GetCount(), 0);
    }
    ASSERT_EQ(library.Write(Path("saved.flb").c_str()), 0);
    EXPECT_EQ(Get("saved.flb"), example);
    EXPECT_EQ(entry->pinCount, 4);
    EXPECT_STREQ(entry->mountType, "THRU");

    ASSERT_EQ(footprint->Load(&design_), 0);
    EXPECT_EQ(footprint->Pins()->GetCount(), 4);
    EXPECT_EQ(footprint->IsReadWhole(), 1);
    ASSERT_EQ(library.Write(Path("again.flb").c_str()), 0);
    EXPECT_EQ(Get("again.flb"), example);
  }
}

TEST_F(FPLibraryTest, FindFootprintTakesNamesAndAliasesAndKeepsALoadError) {
  const std::string good = "*footprint G 1 THRU\n@pins\npin 1 0 0 0 PAD60 thru\n";
  const std::string bad = "*footprint B 1 THRU\n@bogus\n@pins\npin 1 0 0 0 PAD60 thru\n";
  Put("lib.flb", Library({"symloc G,GALIAS 0 " + std::to_string(good.size()) + " 1 THRU",
                          "symloc B " + std::to_string(good.size()) + " " + std::to_string(bad.size()) + " 1 THRU"},
                         good + bad));
  FPLibrary library;
  ASSERT_EQ(library.Read(CPathName(Path("lib.flb").c_str())), 0);
  ASSERT_NE(library.GetFootprintIndex(), nullptr);

  const struct {
    const char* name;
    int code;
    bool made;
  } cases[] = {{"G", 0, true}, {"galias", 0, true}, {"NONE", pkgcode::kPartNotFound, false}, {"B", 1021, true},
               {"B", 1021, true}};
  for (const auto& c : cases) {
    PCBFootprint* out = reinterpret_cast<PCBFootprint*>(&library);  // must be overwritten
    int error = -1;
    EXPECT_EQ(library.FindFootprint(&design_, c.name, &out, &error), c.code) << c.name;
    EXPECT_EQ(error, c.code) << c.name;
    EXPECT_EQ(out != nullptr, c.made) << c.name;
  }
  PCBFootprint* byName = nullptr;
  PCBFootprint* byAlias = nullptr;
  library.FindFootprint(&design_, "G", &byName, nullptr);
  library.FindFootprint(&design_, "GALIAS", &byAlias, nullptr);
  EXPECT_EQ(byName, byAlias);  // one entry, one footprint
}

TEST_F(FPLibraryTest, TheListSearchesInOrderAndStopsAtTheFirstLibraryWithTheName) {
  const std::string one = "*footprint ONE 1 THRU\n@pins\npin 1 0 0 0 PAD60 thru\n";
  const std::string damaged = "*footprint BOTH 1 THRU\n@bogus\n@pins\npin 1 0 0 0 PAD60 thru\n";
  const std::string twice = "*footprint TWICE 2 THRU\n@pins\npin 1 0 0 0 PAD60 thru\npin 1 0.1 0 0 PAD60 thru\n";
  const long a = static_cast<long>(one.size()), b = static_cast<long>(damaged.size());
  Put("first.flb", Library({"symloc ONE 0 " + std::to_string(a) + " 1 THRU",
                            "symloc BOTH " + std::to_string(a) + " " + std::to_string(b) + " 1 THRU",
                            "symloc TWICE " + std::to_string(a + b) + " " + std::to_string(twice.size()) + " 2 THRU"},
                           one + damaged + twice));
  const std::string both = "*footprint BOTH 1 THRU\n@pins\npin 1 0 0 0 PAD60 thru\n";
  const std::string only = "*footprint SECOND 1 THRU\n@pins\npin 1 0 0 0 PAD60 thru\n";
  Put("second.flb", Library({"symloc BOTH 0 " + std::to_string(both.size()) + " 1 THRU",
                             "symloc SECOND " + std::to_string(both.size()) + " " + std::to_string(only.size()) +
                                 " 1 THRU"},
                            both + only));
  FPLibraryList list;
  CLibraryFile* first = nullptr;
  CLibraryFile* second = nullptr;
  ASSERT_EQ(list.OpenLibrary(Path("first.flb").c_str(), &first), 0);
  ASSERT_EQ(list.OpenLibrary(Path("second.flb").c_str(), &second), 0);
  ASSERT_NE(dynamic_cast<FPLibrary*>(first), nullptr);
  list.libraries.AddTail(first);
  list.libraries.AddTail(second);
  list.ownsLibraries = 1;

  const struct {
    const char* name;
    CLibraryFile* from;  // the footprint's library, null for none
    int error;
  } cases[] = {
      {"ONE", first, 0},
      {"SECOND", second, 0},  // only in the second library
      {"BOTH", first, 1021},  // the first library's damaged record; the second one is not asked
      {"TWICE", first, BOARD_MSG_FP_BAD_DEFINITION},  // handed out although not valid
      {"NOWHERE", nullptr, 0},
  };
  for (const auto& c : cases) {
    int error = -1;
    PCBFootprint* found = list.FindFootprint(&design_, c.name, &error);
    EXPECT_EQ(found != nullptr ? found->library : nullptr, c.from) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
  int error = -1;
  EXPECT_EQ(list.FindFootprint(nullptr, "ONE", &error), nullptr);
  EXPECT_EQ(list.FindFootprint(&design_, nullptr, &error), nullptr);

  // Without an error argument the error is shown with the name.
  kstv::testdriver::ClearMessageBoxLog();
  EXPECT_NE(list.FindFootprint(&design_, "TWICE", nullptr), nullptr);
  ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  EXPECT_NE(kstv::testdriver::MessageBoxLog()[0].find("Bad Footprint definition. TWICE"), std::string::npos)
      << kstv::testdriver::MessageBoxLog()[0];
  EXPECT_NE(list.FindFootprint(&design_, "ONE", nullptr), nullptr);
  EXPECT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);

  // A file that is no library: its reader's code and no library.
  Put("broken.flb", "not a library\n");
  CLibraryFile* none = first;
  EXPECT_NE(list.OpenLibrary(Path("broken.flb").c_str(), &none), 0);
  EXPECT_EQ(none, nullptr);
}

// The list filled from the footprint library settings holds footprint
// libraries, found again by path without regard to case, removed with a
// count and deleted with the list.
TEST_F(FPLibraryTest, TheListFromTheSettingsHoldsFootprintLibraries) {
  Put("board.flb", ReadSource("examples/libraries/footprints_board.flb"));
  Put("smt.flb", ReadSource("examples/libraries/footprints_smt.flb"));
  dir_.write("windows/kstv.ini", "[TRAZELON FOOTPRINTS]\nLIB1=" + Path("smt.flb") + "\nLIB2=" + Path("board.flb") + "\n");
  FPLibraryList list;
  list.EnsureLoaded();
  ASSERT_EQ(list.GetCount(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_NE(dynamic_cast<FPLibrary*>(list.GetAt(i)), nullptr) << i;
  int error = -1;
  PCBFootprint* dip4 = list.FindFootprint(&design_, "dip4", &error);
  ASSERT_NE(dip4, nullptr);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(dip4->library, list.GetAt(1));
  std::string upper = Path("board.flb");
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(list.FindOpen(upper.c_str()), list.GetAt(1));

  FPLibraryList other;
  EXPECT_EQ(list.AppendTo(&other), 0);
  EXPECT_EQ(other.GetCount(), 2);
  EXPECT_EQ(other.Remove(list.GetAt(0)), 1);
  EXPECT_EQ(other.GetCount(), 1);
  list.DeleteAll();  // the libraries leave the other list as they go
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(other.GetCount(), 0);
}

}  // namespace fp_library_test
}  // namespace
