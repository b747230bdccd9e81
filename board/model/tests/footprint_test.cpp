// The footprint record: read (with the damaged sections reported once and
// skipped), written back in the same form, loaded once from its library
// entry, and a failed load that keeps its code and never speaks for the
// entry's index line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/model/footprint.h"
#include "board/model/footprint_graphics.h"
#include "board/model/fp_lib_index.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/tests/support/keeping_client.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "schematic/libfiles/lib_index.h"

namespace footprint_test {

// A record in the writer's form: two pins, one through.
const char kDip[] =
    "*footprint DIP2 2 THRU\n"
    "@refdes 4\n"
    "display  [SilkTop] SilkTop 0 0.1 0 0 0.05 0.01 1 1 0.5\n"
    "@comptype 8\n"
    "display  [AssyDrwTop] AssemblyTop 0 -0.1 0 0 0.05 0.01 1 1 0.5\n"
    "@graphics\n"
    "line [BoundaryTop] -0.05 -0.05 0.15 -0.05 0.01 0\n"
    "arc [SilkTop] 0 0 0.05 0 180 0.01\n"
    "centroid [BoundaryTop] 0.05 0\n"
    "@pins\n"
    "pin 1 0 0 0 PAD60 thru\n"
    "pin 2 0.1 0 90 PAD60 smtTop\n"
    "*footprint NEXT 0 SMT\n";

class Footprints : public ::testing::Test {
 protected:
  Footprints() {
    ctx_.design = &design_;
    ctx_.layers = design_.GetLayerTable();
  }

  // Reads the record of text that starts after its header: the status, the
  // line that ended it in *next.
  int Read(PCBFootprint* fp, const std::string& text, std::string* next = nullptr) {
    dir_.write("work/in.flb", text);
    CManagedFile file(CPathName(dir_.win("work/in.flb").c_str()), "rb");
    char line[PCBFootprint::kLineSize];
    int code = 0, status = -1;
    file.ReadLine(line, sizeof line, &code);
    char* at = fp->ReadRecord(&ctx_, &file, line, sizeof line, &status);
    if (next != nullptr) *next = at != nullptr ? at : "<eof>";
    return status;
  }
  std::string Written(PCBFootprint* fp) {
    {
      CManagedFile out(CPathName(dir_.win("work/out.flb").c_str()), "wb");
      EXPECT_EQ(fp->WriteRecord(&ctx_, &out), 0);
      EXPECT_EQ(out.Close(), 0);
    }
    return dir_.read("work/out.flb");
  }
  // How many kept reports carry text.
  int Reported(const std::string& text) const {
    const auto& texts = reports_.client.Texts();
    return static_cast<int>(
        std::count_if(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(text) != std::string::npos; }));
  }

  kstv::testing::TestDir dir_;
  PCBDesign design_;
  PCBItemContext ctx_;
  KeptBoardReports reports_;
};

TEST_F(Footprints, RecordInTheWritersFormIsWrittenBackByteEqual) {
  PCBFootprint fp("DIP2");
  std::string next;
  EXPECT_EQ(Read(&fp, kDip, &next), 0);
  EXPECT_EQ(next.rfind("*footprint NEXT", 0), 0u);
  EXPECT_EQ(fp.refdesLength, 4);
  EXPECT_EQ(fp.typeNameLength, 8);
  EXPECT_EQ(fp.Graphics().size(), 3u);
  EXPECT_EQ(fp.Pins()->GetCount(), 2);
  const std::string written = Written(&fp);
  EXPECT_EQ(written, std::string(kDip).substr(0, std::string(kDip).find("*footprint NEXT")));
  EXPECT_EQ(fp.IsValid(), 1);
}

// The mounting type and pin count of the header, from the pins' sides.
TEST_F(Footprints, HeaderCountsPinsAndSaysThruForOneThroughPin) {
  const struct {
    const char* pins;
    const char* header;
  } cases[] = {
      {"", "*footprint F 0 SMT\n"},
      {"pin 1 0 0 0 P smtTop\npin 2 1 0 0 P smtBot\n", "*footprint F 2 SMT\n"},
      {"pin 1 0 0 0 P smtTop\npin 2 1 0 0 P thru\n", "*footprint F 2 THRU\n"},
  };
  for (const auto& c : cases) {
    PCBFootprint fp("F");
    Read(&fp, std::string("*footprint F 0 SMT\n@pins\n") + c.pins);
    const std::string written = Written(&fp);
    EXPECT_EQ(written.substr(0, written.find('\n') + 1), c.header) << c.pins;
  }
}

TEST_F(Footprints, UnknownLineIsReportedOnceAndTheSectionsAfterItAreRead) {
  PCBFootprint fp("DIP2");
  std::string text = kDip;
  // A blank line right after the header, then a stray line before "@refdes".
  text.insert(text.find('\n') + 1, "\nstray words\n");
  EXPECT_EQ(Read(&fp, text), 1021);
  EXPECT_EQ(Reported("reading footprint DIP2 (unknown)"), 1);
  EXPECT_EQ(fp.refdesLength, 4);
  EXPECT_EQ(fp.Graphics().size(), 3u);
  EXPECT_EQ(fp.Pins()->GetCount(), 2);
}

// Damaged lines inside sections: each failing section reported once, the
// rest kept; a bad pin or graphic is left out.
TEST_F(Footprints, DamagedLinesInsideSectionsAreSkipped) {
  PCBFootprint fp("F");
  const int status = Read(&fp,
                          "*footprint F 0 SMT\n"
                          "@REFDES 500\n"
                          "@comptype 0\n"
                          "@graphics\n"
                          "arcfoo [SilkTop] 0 0 1 0 90 0.01\n"
                          "circle 1 2 3\n"
                          "line [SilkTop] 0 0\n"
                          "line [SilkTop] 0 0 1 0 0.01 0\n"
                          "@pins\n"
                          "PIN 1 0 0 PAD60 thru\n"
                          "pad 2\n"
                          "more garbage\n"
                          "pin 3 1 0 0 PAD60 thru\n");
  EXPECT_EQ(status, 10258);
  EXPECT_EQ(fp.refdesLength, 80);
  EXPECT_EQ(fp.typeNameLength, 1);
  // "arcfoo" is an arc; the unknown keyword and the short line are not kept.
  ASSERT_EQ(fp.Graphics().size(), 2u);
  EXPECT_NE(dynamic_cast<PCBArc*>(fp.Graphics()[0].get()), nullptr);
  EXPECT_EQ(Reported("Unknown graphics keyword"), 1);
  // The five-field pin (no angle) and the pin after the garbage.
  ASSERT_EQ(fp.Pins()->GetCount(), 2);
  EXPECT_STREQ(static_cast<PCBPin*>(fp.Pins()->GetHead()->data)->GetName(), "1");
  EXPECT_EQ(static_cast<PCBPin*>(fp.Pins()->GetHead()->data)->GetAngle(), 0.0);
  EXPECT_EQ(Reported("does not begin with 'pin '"), 1);
  EXPECT_EQ(Reported("reading footprint F (graphics)"), 1);
  // No displays: both warnings, and the footprint is still whole enough to write.
  EXPECT_EQ(Reported("No REFDES Template"), 1);
  EXPECT_EQ(Reported("No TYPE_NAME Template"), 1);
  EXPECT_EQ(Written(&fp).substr(0, 23), "*footprint F 2 THRU\n@re");
}

// A line longer than the reader's buffer is one error of its section; the
// line after it is read as a line of its own. Only a graphic line left out
// (a long one, or a hole the layers of which are unknown) leaves the
// footprint whole otherwise; a lost pin or an unknown section does not.
TEST_F(Footprints, LineLongerThanTheBufferIsOneErrorOfItsSection) {
  const std::string tail(1500, 'x');
  const struct {
    std::string body;
    int status;
    std::size_t graphics;
    int pins;
    int onlyGraphicLinesLost;
  } cases[] = {
      {"@pins\npin " + tail + " 0 0 0 P thru\npin 2 0 0 0 P thru\n", 10326, 0, 1, 0},
      {"@pins\npin 1 0 0 0 P thru " + tail + " pin 3 0 0 0 P thru\n", 10326, 0, 0, 0},
      // The "@pins" inside the long line's rest is dropped with it.
      {"@graphics\nline [SilkTop] 0 0 1 1 0.01 0 " + tail + "@pins\nline [SilkTop] 0 0 1 1 0.01 0\n", 10152, 1, 0, 1},
      {"@graphics\nline [SilkTop] 0 0 1 1 0.01 0\n" + tail + "\n", 10152, 1, 0, 1},
      {tail + "\n@pins\npin 2 0 0 0 P thru\n", 1021, 0, 1, 0},
      {"@graphics\nhole [Top] [Nowhere] 1 2 0.1 0\n@pins\npin 1 0 0 0 P thru\n", 10256, 0, 1, 1},
  };
  for (const auto& c : cases) {
    reports_.client.Clear();
    PCBFootprint fp("F");
    EXPECT_EQ(Read(&fp, "*footprint F 0 SMT\n" + c.body), c.status) << c.body.substr(0, 30);
    EXPECT_EQ(fp.LostOnlyGraphicLines(), c.onlyGraphicLinesLost) << c.body.substr(0, 30);
    EXPECT_EQ(fp.Graphics().size(), c.graphics) << c.body.substr(0, 30);
    EXPECT_EQ(fp.Pins()->GetCount(), c.pins) << c.body.substr(0, 30);
    // The failing section's message, the line's own and the two template warnings.
    EXPECT_LE(reports_.client.Texts().size(), 4u) << c.body.substr(0, 30);
  }
  // A graphic line left out and a pin lost: damage beyond the graphics.
  PCBFootprint both("F");
  EXPECT_EQ(Read(&both, "*footprint F 0 SMT\n@graphics\nhole [Top] [Nowhere] 1 2 0.1 0\n@pins\npin " + tail +
                            " 0 0 0 P thru\n"),
            10326);
  EXPECT_EQ(both.LostOnlyGraphicLines(), 0);
}

// In the label sections too a line longer than the buffer is one display
// syntax error, reported with the section once, and the sections after it
// are read.
TEST_F(Footprints, LongLineInALabelSectionIsOneSyntaxErrorAndTheRestIsRead) {
  const std::string tail(1500, 'x');
  const std::string display = "display  [SilkTop] SilkTop 0 0.1 0 0 0.05 0.01 1 1 0.5";
  const struct {
    std::string body;
    int refdes, typeName;
    std::size_t attributes;
  } cases[] = {
      {"@refdes 4\n" + display + " " + tail + "\n", 0, 0, 0},
      {"@comptype 8\n" + display + " " + tail + "\n", 0, 0, 0},
      {"@attribute A=1\n@attribute B=" + tail + "\n", 0, 0, 1},
      {"@refdes 4\n" + display + "\n" + display + " " + tail + "\n", 1, 0, 0},
      {"@attribute A=1\n" + display + " " + tail + "\n", 0, 0, 0},
  };
  for (const auto& c : cases) {
    reports_.client.Clear();
    PCBFootprint fp("F");
    const std::string rest = "@graphics\nline [SilkTop] 0 0 1 1 0.01 0\n@pins\npin 2 0 0 0 P thru\n";
    EXPECT_EQ(Read(&fp, "*footprint F 0 SMT\n" + c.body + rest), 10308) << c.body.substr(0, 20);
    EXPECT_EQ(fp.RefdesTemplate()->Count(), c.refdes) << c.body.substr(0, 20);
    EXPECT_EQ(fp.TypeNameTemplate()->Count(), c.typeName) << c.body.substr(0, 20);
    EXPECT_EQ(fp.Attributes().size(), c.attributes) << c.body.substr(0, 20);
    EXPECT_EQ(fp.Graphics().size(), 1u) << c.body.substr(0, 20);
    EXPECT_EQ(fp.Pins()->GetCount(), 1) << c.body.substr(0, 20);
    EXPECT_EQ(Reported("(refdes/type/attributes)"), 1) << c.body.substr(0, 20);
    EXPECT_EQ(Reported("(unknown)"), 0) << c.body.substr(0, 20);
  }
}

TEST_F(Footprints, TwoCentroidsOrARepeatedPinNumberAreInvalid) {
  const struct {
    const char* body;
    int valid;
  } cases[] = {
      {"@graphics\ncentroid [BoundaryTop] 0 0\ncentroid [BoundaryTop] 1 0\n", 0},
      {"@pins\npin 1 0 0 0 P thru\npin 1 1 0 0 P thru\n", 0},
      {"@pins\npin a 0 0 0 P thru\npin A 1 0 0 P thru\n", 1},
  };
  for (const auto& c : cases) {
    PCBFootprint fp("F");
    Read(&fp, std::string("*footprint F 0 SMT\n") + c.body);
    EXPECT_EQ(fp.IsValid(), c.valid) << c.body;
  }
}

// A footprint made without an entry owns a footprint entry, which takes the
// summary its record is written with; a footprint entry takes it through
// its own summary rule (pin count 0 is taken only from the footprint it
// holds).
TEST_F(Footprints, WritingHandsTheSummaryToTheFootprintEntry) {
  PCBFootprint own("OWN");
  Read(&own, "*footprint OWN 0 SMT\n@pins\npin 1 0 0 0 P smtTop\npin 2 1 0 0 P thru\n");
  auto* made = dynamic_cast<FPLibEntry*>(own.entry);
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->name, "OWN");
  Written(&own);
  EXPECT_EQ(made->pinCount, 2);
  EXPECT_STREQ(made->mountType, "THRU");

  FPLibEntry entry;
  entry.SetName("E");
  entry.pinCount = 5;
  entry.mountType = "THRU";
  PCBFootprint empty("", &entry);
  Read(&empty, "*footprint E 0 SMT\n@pins\n");
  // Not the entry's footprint: pin count 0 leaves what the entry holds.
  Written(&empty);
  EXPECT_EQ(entry.pinCount, 5);
  EXPECT_STREQ(entry.mountType, "THRU");
  // The entry's own footprint speaks for it.
  entry.loadedObject = &empty;
  Written(&empty);
  EXPECT_EQ(entry.pinCount, 0);
  EXPECT_STREQ(entry.mountType, "SMT");
}

class FootprintLoads : public Footprints {
 protected:
  // An index entry of the footprint at the start of path's text.
  void Entry(const std::string& text) {
    dir_.write("work/lib.flb", text);
    file_ = std::make_unique<CManagedFile>(CPathName(dir_.win("work/lib.flb").c_str()), "rb");
    entry_.SetName("DIP2");
    entry_.stream = file_.get();
    entry_.position = 0;
    entry_.length = static_cast<int32_t>(text.size());
    entry_.pinCount = 14;
    entry_.mountType = "THRU";
  }
  ~FootprintLoads() override { entry_.stream = nullptr; }

  std::unique_ptr<CManagedFile> file_;
  CFootprintEntry entry_;
};

TEST_F(FootprintLoads, LoadingTwiceReadsTheFileOnce) {
  Entry(kDip);
  PCBFootprint fp("", &entry_);
  EXPECT_EQ(fp.Load(&design_), 0);
  EXPECT_EQ(fp.IsLoaded(), 1);
  // The second load does not go to the file: without one it still succeeds.
  entry_.stream = nullptr;
  EXPECT_EQ(fp.Load(&design_), 0);
  EXPECT_EQ(fp.Pins()->GetCount(), 2);
  EXPECT_STREQ(fp.GetFootprintName(), "DIP2");
}

TEST_F(FootprintLoads, SavedFootprintWritesItsRecordAndIsNotReadAgain) {
  Entry(kDip);
  PCBFootprint fp("", &entry_);
  ASSERT_EQ(fp.Load(&design_), 0);
  EXPECT_EQ(fp.SaveToLibrary(dir_.win("work/saved.fpd").c_str(), nullptr, 0, &design_), 0);
  const std::string dip = kDip;
  EXPECT_EQ(dir_.read("work/saved.fpd"), dip.substr(0, dip.find("*footprint NEXT")));
  EXPECT_EQ(fp.Load(&design_), 0);
  EXPECT_EQ(fp.Pins()->GetCount(), 2);
}

TEST_F(FootprintLoads, FailedLoadKeepsItsCodeAndLeavesTheIndexLineAlone) {
  // No file at the record's position.
  PCBFootprint unreachable("", &entry_);
  EXPECT_EQ(unreachable.Load(&design_), 10254);
  EXPECT_EQ(unreachable.Load(&design_), 10254);
  // An empty record position: 1055 reported, 10152 answered.
  Entry("");
  PCBFootprint empty("", &entry_);
  EXPECT_EQ(empty.Load(&design_), 10152);
  EXPECT_EQ(Reported("reading footprint DIP2"), 1);
  // Neither writes an empty record over the one it could not read.
  {
    CManagedFile out(CPathName(dir_.win("work/out.flb").c_str()), "wb");
    EXPECT_EQ(empty.WriteToFile(&out), 10152);
    EXPECT_EQ(out.Close(), 0);
  }
  EXPECT_EQ(dir_.read("work/out.flb"), "");
  // A damaged record loads, keeps its code for later asks and does not
  // refresh the index line from what it kept.
  Entry("*footprint DIP2 14 THRU\n@bogus\n@pins\npin 1 0 0 0 P smtTop\n");
  PCBFootprint damaged("", &entry_);
  EXPECT_EQ(damaged.Load(&design_), 1021);
  EXPECT_EQ(damaged.Load(&design_), 1021);
  EXPECT_EQ(damaged.IsReadWhole(), 0);
  Written(&damaged);
  EXPECT_EQ(entry_.pinCount, 14);
  EXPECT_STREQ(entry_.mountType, "THRU");
  // A whole one does.
  Entry(kDip);
  PCBFootprint whole("", &entry_);
  EXPECT_EQ(whole.Load(&design_), 0);
  Written(&whole);
  EXPECT_EQ(entry_.pinCount, 2);
  EXPECT_STREQ(entry_.mountType, "THRU");
}

}  // namespace footprint_test
