// The footprint report and the footprint's autorouter image, against files
// worked out by hand from DIP4 of the example library
// (examples/libraries/footprints_board.flb) and MIXED of
// footprint_report_data/fixture.flb (each number: the inches times 1000 for
// mils or 25.4 for millimetres, split at the point, the fraction's trailing
// zeros blanked).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/model/footprint.h"
#include "board/model/fp_lib_index.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_units.h"
#include "common/filecodes.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/libfiles/footprint_list.h"

namespace footprint_report_test {

// A display unit of the test's choice: 1 mils, 2 millimetres.
class TestUnits : public PCBUnits {
 public:
  int unit = 1;
  double ToUserUnits(double inches) override { return unit == 1 ? inches * 1000.0 : inches * 25.4; }
  int GetUnitName(char* buffer, int size) override {
    std::snprintf(buffer, static_cast<std::size_t>(size), "%s", unit == 1 ? "mil" : "mm");
    return 0;
  }
};

std::string S(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

std::string SourceFile(const std::string& path) {
  std::ifstream in(kstv::testing::SourceDir() + "/" + path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
std::string DataFile(const std::string& name) { return SourceFile("board/model/tests/footprint_report_data/" + name); }
// The library of DIP4 and the one of MIXED.
std::string Example() { return SourceFile("examples/libraries/footprints_board.flb"); }
std::string Fixture() { return DataFile("fixture.flb"); }

class FootprintReports : public ::testing::Test {
 protected:
  FootprintReports() {
    ctx_.design = &design_;
    ctx_.layers = design_.GetLayerTable();
    ctx_.units = &units_;
  }

  // The footprint of name from a library of the given text.
  PCBFootprint* Load(const char* name, const std::string& libraryText) {
    dir_.write("work/lib.flb", libraryText);
    library_ = std::make_unique<CFootprintLibrary>(new FPLibIndex);
    EXPECT_EQ(library_->Read(CPathName(dir_.win("work/lib.flb").c_str())), 0);
    auto* entry = dynamic_cast<FPLibEntry*>(library_->GetIndex()->FindEntry(name));
    if (entry == nullptr) {
      ADD_FAILURE() << "no entry " << name;
      return nullptr;
    }
    PCBFootprint* footprint = nullptr;
    EXPECT_EQ(entry->LoadFootprint(&design_, name, library_.get(), &footprint), 0);
    return footprint;
  }
  // A one-footprint library of record (which starts "*footprint").
  static std::string OneFootprint(const std::string& name, const std::string& record) {
    return "*version 8.0 1\n@index\nsymloc " + name + " 0 " + std::to_string(record.size()) + " 1 THRU\n" + record;
  }
  std::vector<std::string> Entries(PCBFootprint* footprint) {
    std::vector<std::string> entries;
    footprint->Report(&ctx_, &entries);
    return entries;
  }
  std::string Report(PCBFootprint* footprint) {
    std::string text;
    for (const std::string& entry : Entries(footprint)) text += entry;
    return text;
  }
  std::string Image(PCBFootprint* footprint) {
    {
      CManagedFile out(CPathName(dir_.win("work/image.dsn").c_str()), "wb");
      EXPECT_EQ(footprint->WriteDsnImage(&ctx_, &out), 0);
      EXPECT_EQ(out.Close(), 0);
    }
    return dir_.read("work/image.dsn");
  }

  kstv::testing::TestDir dir_;
  PCBDesign design_;
  TestUnits units_;
  PCBItemContext ctx_;
  std::unique_ptr<CFootprintLibrary> library_;
};

TEST_F(FootprintReports, ReportsEqualTheHandWorkedFiles) {
  struct Case {
    const char* footprint;
    std::string library;
    int unit;
    const char* file;
  } cases[] = {
      // Four through pins 0.1 apart in a row, a rectangle from (-0.05,
      // -0.05) to (0.35, 0.05) on the boundary layer, the centroid between
      // the middle pins.
      {"DIP4", Example(), 1, "DIP4_mil.fpr"},
      {"DIP4", Example(), 2, "DIP4_mm.fpr"},
      // Two top-side pins 0.1 apart and two bottom-side ones 0.15 apart
      // (never measured against each other: varied), one of them at 0.25
      // mil; the lines in natural order of the whole line, so "A2" before
      // "a10" and the right-aligned names before the longer one; an arc on
      // the boundary layer: no rectangle; no centroid.
      {"MIXED", Fixture(), 1, "MIXED_mil.fpr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    units_.unit = c.unit;
    PCBFootprint* footprint = Load(c.footprint, c.library);
    ASSERT_NE(footprint, nullptr);
    EXPECT_EQ(Report(footprint), DataFile(c.file));
  }
}

TEST_F(FootprintReports, TheBoundaryExtentsAreOneLineInTwoEntriesAndNoPinsGiveNothing) {
  PCBFootprint* dip = Load("DIP4", Example());
  ASSERT_NE(dip, nullptr);
  const std::vector<std::string> entries = Entries(dip);
  // Head, units, spacing, two for the distances, three for the centres,
  // the boundary centre and outline, the extents in two, the pin heading
  // and column line, four pins.
  ASSERT_EQ(entries.size(), 18u);
  EXPECT_EQ(entries[10], S(6) + "   -50" + S(7) + " " + "   -50" + S(7) + S(6));
  EXPECT_EQ(entries[11], "   350" + S(7) + " " + "    50" + S(7) + "\n");
  dip->Report(&ctx_, nullptr);

  PCBFootprint* empty = Load("EMPTY", OneFootprint("EMPTY", "*footprint EMPTY 0 SMT\n@graphics\n"
                                                            "line [BoundaryTop] 0 0 1 0 0.01 0\n@pins\n"));
  ASSERT_NE(empty, nullptr);
  std::vector<std::string> nothing = {"kept"};
  empty->Report(&ctx_, &nothing);
  EXPECT_EQ(nothing, std::vector<std::string>{"kept"});
}

TEST_F(FootprintReports, APinWithNoOtherPinToMeasureToShowsNoDistance) {
  // Top-side pins and one bottom-side pin: the bottom one is measured
  // against no pin; the spacing is varied (1,000,000 against 0.01), and
  // the extents hold only the two top pins.
  PCBFootprint* lone = Load("LONE", OneFootprint("LONE", "*footprint LONE 3 SMT\n@pins\n"
                                                         "pin 1 0 0 0 P smtTop\n"
                                                         "pin 2 0.1 0 0 P smtTop\n"
                                                         "pin 3 0.05 0.05 0 P smtBot\n"));
  ASSERT_NE(lone, nullptr);
  const std::string report = Report(lone);
  EXPECT_NE(report.find("      Pin to pin spacing:          varied\n\n"), std::string::npos) << report;
  EXPECT_NE(report.find("      Max X/Y distances between pins:\n" + S(6) + "   100" + S(7) + " " + "     0" + S(7) + "\n\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find(S(6) + "    50" + S(7) + " " + "     0" + S(7) + "  Center of Pins\n"), std::string::npos)
      << report;
  // No graphic on the boundary layer.
  EXPECT_NE(report.find("\n      Boundary Outline:            NOT Rectangular\n"), std::string::npos) << report;
  const std::string pinStart = S(6) + S(9);
  EXPECT_NE(report.find(pinStart + "3 " + "    50" + S(7) + " " + "    50" + S(7) + " " + "     0" + S(7) + "  " + "P" +
                        S(15) + "  " + "smtBot" + S(3) + " " + S(13) + "\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find(pinStart + "1 " + "     0" + S(7) + " " + "     0" + S(7) + " " + "     0" + S(7) + "  " + "P" +
                        S(15) + "  " + "smtTop" + S(3) + " " + "   100" + S(7) + "\n"),
            std::string::npos)
      << report;

  // One pin alone: a constant spacing of nothing to show.
  PCBFootprint* one = Load("ONE", OneFootprint("ONE", "*footprint ONE 1 THRU\n@pins\npin 1 0 0 0 P thru\n"));
  ASSERT_NE(one, nullptr);
  EXPECT_NE(Report(one).find("      Pin to pin spacing:          constant\n" + S(6 + 6 + 7) + "\n\n"), std::string::npos)
      << Report(one);
}

TEST_F(FootprintReports, ExtentsThatNothingWidenedShowBlankFields) {
  // A lone pin is compared with no pin and a top-side pin never with a
  // bottom-side one, so no pin widens the pin extents; no graphic (or only
  // a slanted line, which adds no point) gives no boundary point. The
  // fields of those extents, the distances and the centre of pins are
  // blank in their widths instead of the start values (-20000 and 100000
  // once cut to six characters).
  const std::string none = S(6) + S(7);  // one blank integer and fraction
  const std::string tail = "      Max X/Y distances between pins:\n" + S(6) + none + " " + none + "\n\n" +
                           "      Centers:\n" + S(6) + "     0" + S(7) + " " + "     0" + S(7) +
                           "  Machine Placement Center\n" + S(6) + none + " " + none + "  Center of Pins\n" +
                           "\n      Boundary Outline:            NOT Rectangular\n" + S(6) + none + " " + none +
                           S(6) + none + " " + none + "\n" + "\n      Pin Information:\n" +
                           "           Pin #      X             Y         Angle         Padstack          Type      "
                           "Min Pin-Pin\n";
  const std::string constantNone = "      Pin to pin spacing:          constant\n" + S(6) + none + "\n\n";
  struct Case {
    const char* name;
    const char* record;
    std::string expected;
  } cases[] = {
      {"ONE", "*footprint ONE 1 THRU\n@pins\npin 1 0.5 0.25 0 P thru\n",
       "\nFootprint: ONE\n\n      Units:                       mil\n\n" + constantNone + tail + S(6) + S(9) + "1 " +
           "   500" + S(7) + " " + "   250" + S(7) + " " + "     0" + S(7) + "  P" + S(15) + "  thru" + S(5) + " " +
           none + "\n"},
      {"TOPBOT",
       "*footprint TOPBOT 2 SMT\n@graphics\nline [BoundaryTop] 0 0 0.1 0.1 0 0\n@pins\n"
       "pin B 0.1 0 0 P smtBot\npin A 0 0 0 P smtTop\n",
       "\nFootprint: TOPBOT\n\n      Units:                       mil\n\n" + constantNone + tail + S(6) + S(9) +
           "A " + "     0" + S(7) + " " + "     0" + S(7) + " " + "     0" + S(7) + "  P" + S(15) + "  smtTop" +
           S(3) + " " + none + "\n" + S(6) + S(9) + "B " + "   100" + S(7) + " " + "     0" + S(7) + " " + "     0" +
           S(7) + "  P" + S(15) + "  smtBot" + S(3) + " " + none + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PCBFootprint* footprint = Load(c.name, OneFootprint(c.name, c.record));
    ASSERT_NE(footprint, nullptr);
    EXPECT_EQ(Report(footprint), c.expected);
  }
}

TEST_F(FootprintReports, PinLinesStandInNaturalOrderAsAnIndependentSortKeyPutsThem) {
  // Names in file order; the lines must come out as a stable sort by
  // footprint_report_order.py's key puts them: "1" to "10" by value, "A2"
  // before "a10", "$" after letters, and (the names being right-aligned)
  // shorter names before longer ones.
  const char* names[] = {"10", "9", "a10", "A2", "1", "B$", "Ba", "2", "z2", "Z"};
  std::string record = "*footprint ORDER 10 THRU\n@pins\n";
  double x = 0.0;
  for (const char* name : names) {
    record += std::string("pin ") + name + " " + std::to_string(x) + " 0 0 P thru\n";
    x += 0.1;
  }
  PCBFootprint* footprint = Load("ORDER", OneFootprint("ORDER", record));
  ASSERT_NE(footprint, nullptr);
  const std::string report = Report(footprint);
  std::vector<std::string> order;
  for (std::size_t at = report.find("Min Pin-Pin\n") + 11; at != std::string::npos; at = report.find('\n', at + 1)) {
    const std::size_t start = at + 1 + 6;
    if (start + 10 > report.size()) break;
    std::string name = report.substr(start, 10);
    name.erase(0, name.find_first_not_of(' '));
    order.push_back(name);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"1", "2", "9", "Z", "10", "A2", "Ba", "B$", "z2", "a10"}));
  dir_.write("work/order.fpr", report);
  const std::string python = kstv::testing::FindTool("python3");
  KSTV_REQUIRE_TOOL(!python.empty(), "python3");
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture({python, kstv::testing::SourceDir() + "/board/model/tests/footprint_report_order.py",
                                       dir_.host("work/order.fpr")},
                                      &out, true),
            0)
      << out;
  EXPECT_EQ(out, "ordered 10\n");
}

TEST_F(FootprintReports, SynthesizedFootprintsSayItInTheirHead) {
  PCBFootprint* dip = Load("DIP4", Example());
  ASSERT_NE(dip, nullptr);
  dip->synthesized = 1;
  EXPECT_EQ(Entries(dip).front(), "\nFootprint: DIP4 (synthesized)\n");
}

TEST_F(FootprintReports, ImagesEqualTheHandWorkedFiles) {
  // Plain pins; surface pins with their side's padstack suffix, rotated
  // ones with their angle; the hole's keep-out on both copper layers
  // (diameter 0.125 grown by twice the drill clearance minimum 0.012); the
  // arc, lines and centroid write nothing.
  struct Case {
    const char* footprint;
    std::string library;
    const char* file;
  } cases[] = {{"DIP4", Example(), "DIP4.img"}, {"MIXED", Fixture(), "MIXED.img"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    PCBFootprint* footprint = Load(c.footprint, c.library);
    ASSERT_NE(footprint, nullptr);
    EXPECT_EQ(Image(footprint), DataFile(c.file));
  }
}

TEST_F(FootprintReports, AnImageWithoutDesignOrFileOrWithAFailingWriteSaysSo) {
  PCBFootprint* dip = Load("DIP4", Example());
  ASSERT_NE(dip, nullptr);
  CManagedFile out(CPathName(dir_.win("work/unused.dsn").c_str()), "wb");
  PCBItemContext noDesign;
  EXPECT_EQ(dip->WriteDsnImage(&noDesign, &out), 1);
  EXPECT_EQ(dip->WriteDsnImage(nullptr, &out), 1);
  EXPECT_EQ(dip->WriteDsnImage(&ctx_, nullptr), 1);
  EXPECT_EQ(out.Close(), 0);
  EXPECT_EQ(dir_.read("work/unused.dsn"), "");
  dir_.write("work/ro.dsn", "");
  CManagedFile readOnly(CPathName(dir_.win("work/ro.dsn").c_str()), "rb");
  EXPECT_EQ(dip->WriteDsnImage(&ctx_, &readOnly), FILE_ERR_WRITE_MODE);

  // A full disk met while the pins are written (their 400 lines overflow
  // the stream's buffer after the head went in): the file's code, as for
  // the head.
  std::string record = "*footprint MANY 400 THRU\n@pins\n";
  for (int i = 1; i <= 400; ++i) record += "pin " + std::to_string(i) + " " + std::to_string(i * 0.1) + " 0 0 P thru\n";
  PCBFootprint* many = Load("MANY", OneFootprint("MANY", record));
  ASSERT_NE(many, nullptr);
  CManagedFile full(CPathName("/dev/full"), "wb");
  ASSERT_EQ(full.m_state, MF_STATE_OPEN);
  EXPECT_EQ(many->WriteDsnImage(&ctx_, &full), FILE_ERR_DISK_FULL);
}

}  // namespace footprint_report_test
