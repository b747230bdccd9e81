// The layout netlist reader: result codes, the header's stamps, the records
// kept and the orderings. Expected values are worked out by hand from the
// file texts; the modification time of a file is taken with stat(2).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <string>
#include <vector>

#include "board/changeorders/layout_netlist.h"
#include "common/fsquery.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"

namespace {
namespace layout_netlist_test {

using kstv::testing::TestDir;

const std::string kHead =
    "*Trazelon Netlist Version 8.0: Format 1.0\n"
    "*timestamp: netlist 1050000000\n"
    "*timestamp: last backannotation 1040000000\n";

std::vector<std::string> PinTexts(const NetlistNet& net) {
  std::vector<std::string> texts;
  for (const auto& pin : net.pins) texts.push_back(pin->GetFileRefdes() + "." + pin->GetFilePinName());
  return texts;
}

TEST(LayoutNetlist, ResultCodesOfTheReader) {
  struct Case {
    const char* what;
    std::string text;
    int result;
  };
  const std::vector<Case> cases = {
      {"empty file", "", 1},
      {"header and stamps only: the header reads one line past them", kHead, 1},
      {"header ends inside its stamps", "*Trazelon Netlist\n*timestamp: netlist 5\n", 1},
      {"another first line beginning with *", "*Other Netlist\n*end\n", 1},
      {"plus one line of any kind", kHead + "*end\n", 0},
      {"a first line without * passes untested", "netlist\n*end\n", 0},
      {"*component with two fields", kHead + "*component RES R0805\n", 50},
      {"@attribute without a name", kHead + "*component RES R0805 R1\n@attribute =5\n", 50},
      {"trailing blanks after the last pin", kHead + "*net A\n+ U1.1 U2.3  \n", 1070},
      {"a pin without its pin name", kHead + "*net A\n+ U1.\n", 1070},
      {"*net without a name", kHead + "*net\n+ U1.1\n", 1070},
      {"a keyword that only begins with *net", kHead + "*network A\n+ U1.1\n", 1064},
  };
  for (const Case& c : cases) {
    TestDir dir;
    dir.write("n.nlf", c.text);
    LayoutNetlist netlist;
    std::vector<std::string> libraries;
    EXPECT_EQ(netlist.Load(dir.host("n.nlf").c_str(), &libraries), c.result) << c.what;
  }
}

TEST(LayoutNetlist, HeaderStampsAndEmptyLists) {
  TestDir dir;
  // 4294967296 is 2^32: held at the largest 32-bit stamp, not wrapped to 0.
  dir.write("n.nlf",
            "*Trazelon netlist extracted from x.tza\n*timestamp: netlist 4294967296\n"
            "*timestamp: last backannotation 1040000000\n*end\n");
  LayoutNetlist netlist;
  EXPECT_EQ(netlist.Load(dir.host("n.nlf").c_str(), nullptr), 0);
  EXPECT_EQ(netlist.GetNetlistTimestamp(), 2147483647);
  EXPECT_EQ(netlist.GetBackAnnotationTimestamp(), 1040000000);
  EXPECT_EQ(netlist.components.Count(), 0);
  EXPECT_EQ(netlist.nets.Count(), 0);
  EXPECT_EQ(netlist.ReadTimestamps(dir.host("n.nlf").c_str()), 0);

  // The netlist stamp's keyword is read in any case, the back-annotation
  // stamp's only as written: in capitals it is the first record line.
  dir.write("c.nlf", "*TRAZELON NETLIST\n*TIMESTAMP: NETLIST 7\n*TIMESTAMP: LAST BACKANNOTATION 9\n");
  LayoutNetlist capitals;
  EXPECT_EQ(capitals.ReadTimestamps(dir.host("c.nlf").c_str()), 0);
  EXPECT_EQ(capitals.GetNetlistTimestamp(), 7);
  EXPECT_EQ(capitals.GetBackAnnotationTimestamp(), 0);
}

TEST(LayoutNetlist, RecordsPinsAttributesAndLibraries) {
  TestDir dir;
  dir.write("n.nlf", kHead +
                         "*localLib \"lib/a.plb\"\n*localLib lib/a.plb\n*localLib \"\"\n*localLib lib/b.plb\n"
                         "*component RES R0805 R4 1.5 0\n"
                         "@attribute COMP_X=1\n@attribute value=10k\ndisplay 1 2\n"
                         "@pinAttributes\n@attribute tolerance=5%\n"
                         "*component IC DIP8 U1\n@attribute TOLERANCE=1%\n"
                         "*component IC DIP8 U2\n"
                         "*net A extra words\n@attribute NET_CLASS=x\n"
                         "+ U1.1 U2.3 R4.2\n+ U1.1\n"
                         "*net B\n+ X9.1.2\n"
                         "*end\n");
  dir.write("lib/a.plb", "");
  LayoutNetlist netlist;
  std::vector<std::string> libraries;
  ASSERT_EQ(netlist.Load(dir.host("n.nlf").c_str(), &libraries), 0);
  // The quotes group a field; the same name again is not added twice, and
  // empty quotes add nothing. The names are the schematic's, relative to
  // the design's folder where the netlist lies, not to the working folder
  // (the test's): they are found beside the netlist.
  ASSERT_EQ(libraries.size(), 2u);
  EXPECT_EQ(PathIsFile(libraries[0].c_str()), 1) << libraries[0];
  // Both in the netlist's "lib" folder, whether there or not.
  auto folderOf = [](const std::string& path) { return path.substr(0, path.find_last_of("\\/") + 1); };
  EXPECT_EQ(libraries[0].substr(libraries[0].size() - 5), "a.plb");
  EXPECT_EQ(libraries[1].substr(libraries[1].size() - 5), "b.plb");
  EXPECT_EQ(folderOf(libraries[0]), folderOf(libraries[1]));

  ASSERT_EQ(netlist.components.Count(), 3);
  // Component order: type first (IC before RES), then reference designator.
  EXPECT_EQ(netlist.components.At(0)->GetRefdes(), "U1");
  EXPECT_EQ(netlist.components.At(1)->GetRefdes(), "U2");
  const NetlistComponent* r4 = netlist.components.At(2);
  EXPECT_EQ(r4->GetRefdes(), "R4");
  EXPECT_EQ(r4->GetFootprint(), "R0805");
  // COMP_X is not compared; the tolerance after "@pinAttributes" is not
  // the component's.
  ASSERT_EQ(r4->description.GetAttributes().size(), 1u);
  EXPECT_EQ(*r4->GetAttribute("value"), "10k");
  EXPECT_EQ(r4->GetAttribute("tolerance"), nullptr);
  EXPECT_EQ(*netlist.components.At(0)->GetAttribute("tolerance"), "1%");

  ASSERT_EQ(netlist.nets.Count(), 2);
  // Nets with more pins first; the pin given twice is kept once; the text
  // after the name and the net's attribute line are passed over.
  const NetlistNet* a = netlist.nets.At(0);
  EXPECT_EQ(a->name, "A");
  // Linked pins sort by type (IC before RES), footprint, "value", then
  // "tolerance", where U1 (which has one) sorts after U2 (which has none).
  EXPECT_EQ(PinTexts(*a), (std::vector<std::string>{"U2.3", "U1.1", "R4.2"}));
  EXPECT_EQ(a->PinListText(), "U2.3,U1.1,R4.2");
  EXPECT_TRUE(a->attributes.empty());
  // A pin name may itself hold a "."; a pin of no component stays unlinked.
  const NetlistNet* b = netlist.nets.At(1);
  EXPECT_EQ(PinTexts(*b), (std::vector<std::string>{"X9.1.2"}));
  EXPECT_EQ(b->pins[0]->component, nullptr);
  // Each pin on a net is one entry of its component's net list.
  EXPECT_EQ(r4->NetCount(), 1);
  EXPECT_EQ(r4->nets[0], a);
  EXPECT_EQ(r4->PinTotal(), 3);
}

TEST(LayoutNetlist, UnlinkedPinsSortByPinNameThenRefdes) {
  TestDir dir;
  dir.write("n.nlf", kHead + "*net A\n+ U2.2 U1.2 U3.1\n*end\n");
  LayoutNetlist netlist;
  ASSERT_EQ(netlist.Load(dir.host("n.nlf").c_str(), nullptr), 0);
  ASSERT_EQ(netlist.nets.Count(), 1);
  EXPECT_EQ(PinTexts(*netlist.nets.At(0)), (std::vector<std::string>{"U3.1", "U1.2", "U2.2"}));
}

TEST(LayoutNetlist, AFailingRecordStopsAndKeepsTheRecordsBefore) {
  TestDir dir;
  dir.write("n.nlf", kHead + "*component RES R0805 R1\n*net A\n+ R1.1 R1.2\n*net B\n+ R1.1 \n*net C\n+ R1.1\n");
  LayoutNetlist netlist;
  EXPECT_EQ(netlist.Load(dir.host("n.nlf").c_str(), nullptr), 1070);
  EXPECT_EQ(netlist.components.Count(), 1);
  ASSERT_EQ(netlist.nets.Count(), 1);
  EXPECT_EQ(netlist.nets.At(0)->name, "A");
  netlist.Clear();
  EXPECT_EQ(netlist.components.Count(), 0);
  EXPECT_EQ(netlist.nets.Count(), 0);
  // Loaded again, the netlist holds the second file only.
  dir.write("m.nlf", kHead + "*component RES R0805 R1\n*net A\n+ R1.1 R1.2\n*end\n");
  ASSERT_EQ(netlist.Load(dir.host("n.nlf").c_str(), nullptr), 1070);
  ASSERT_EQ(netlist.Load(dir.host("m.nlf").c_str(), nullptr), 0);
  EXPECT_EQ(netlist.components.Count(), 1);
  EXPECT_EQ(netlist.nets.Count(), 1);
  EXPECT_EQ(netlist.components.At(0)->NetCount(), 2);
}

TEST(LayoutNetlist, AMissingFileIsSaidAndAnEmptyPathIsNot) {
  TestDir dir;
  kstv::testdriver::ClearMessageBoxLog();
  LayoutNetlist netlist;
  EXPECT_EQ(netlist.Load("", nullptr), 1);
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
  const std::string missing = dir.host("none.nlf");
  EXPECT_EQ(netlist.Load(missing.c_str(), nullptr), 1);
  ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  EXPECT_NE(kstv::testdriver::MessageBoxLog()[0].find("Unable to open layout netlist file: "), std::string::npos);
  EXPECT_NE(kstv::testdriver::MessageBoxLog()[0].find("none.nlf"), std::string::npos);
}

TEST(LayoutNetlist, APadsNetlistsStampIsItsModificationTime) {
  TestDir dir;
  dir.write("p.pad", "*PADS-PCB*\n*PART*\nR1 RES@R0805\n*END*\n");
  const std::string path = dir.host("p.pad");
  utimbuf times{1060000000, 1060000000};
  ASSERT_EQ(utime(path.c_str(), &times), 0);
  struct stat status {};
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  LayoutNetlist netlist;
  EXPECT_EQ(netlist.ReadTimestamps(path.c_str()), 1);
  EXPECT_EQ(netlist.GetNetlistTimestamp(), static_cast<std::int32_t>(status.st_mtime));
  EXPECT_EQ(netlist.GetNetlistTimestamp(), 1060000000);
}

TEST(LayoutNetlist, APadsNetlistIsTranslatedThenRead) {
  TestDir dir;
  // No mapping files: types and decals are taken as they stand. R{1-3}
  // stands for R1 and R2, with value and tolerance.
  dir.write("work/p.pad",
            "*PADS-PCB*\n*PART*\nR{1-3} RES,10k,5%@AXIAL\nU1 74LS00@DIP14\n"
            "*NET*\n*SIGNAL* GND\nU1.7 R1.2\nR2.2\n*END*\n");
  LayoutNetlist netlist;
  ASSERT_EQ(netlist.Load(dir.win("work/p.pad").c_str(), nullptr), 0);
  ASSERT_EQ(netlist.components.Count(), 3);
  // Type "74LS00" sorts before "RES".
  EXPECT_EQ(netlist.components.At(0)->GetRefdes(), "U1");
  EXPECT_EQ(netlist.components.At(0)->GetFootprint(), "DIP14");
  const NetlistComponent* r1 = netlist.components.At(1);
  EXPECT_EQ(r1->GetRefdes(), "R1");
  EXPECT_EQ(r1->GetType(), "RES");
  EXPECT_EQ(r1->GetFootprint(), "AXIAL");
  EXPECT_EQ(*r1->GetAttribute("value"), "10k");
  EXPECT_EQ(*r1->GetAttribute("tolerance"), "5%");
  EXPECT_EQ(netlist.components.At(2)->GetRefdes(), "R2");
  ASSERT_EQ(netlist.nets.Count(), 1);
  EXPECT_EQ(netlist.nets.At(0)->name, "GND");
  EXPECT_EQ(PinTexts(*netlist.nets.At(0)), (std::vector<std::string>{"U1.7", "R1.2", "R2.2"}));
  // The translation lived in the temporary folder only while it was read.
  EXPECT_TRUE(std::filesystem::is_empty(dir.host("tmp")));

  // A translation that stopped at a net without its name is not read at
  // all: its code, and not one of the parts translated before.
  dir.write("work/cut.pad", "*PADS-PCB*\n*PART*\nU1 74LS00@DIP14\n*NET*\n*SIGNAL*\nU1.7\n*END*\n");
  LayoutNetlist cut;
  EXPECT_EQ(cut.Load(dir.win("work/cut.pad").c_str(), nullptr), 1070);
  EXPECT_EQ(cut.components.Count(), 0);
  EXPECT_TRUE(std::filesystem::is_empty(dir.host("tmp")));

  // A file already standing under the translation's first name is neither
  // written nor read nor removed: the translation takes a name of its own.
  dir.write("tmp/p.000", "*Trazelon Netlist\n*end\n");
  LayoutNetlist again;
  ASSERT_EQ(again.Load(dir.win("work/p.pad").c_str(), nullptr), 0);
  EXPECT_EQ(again.components.Count(), 3);
  EXPECT_EQ(dir.read("tmp/p.000"), "*Trazelon Netlist\n*end\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.host("tmp")), {}), 1);
}

TEST(LayoutNetlist, LongLinesReadAsSeveral) {
  TestDir dir;
  // A pin line of 1100 characters is read 1023 characters at a time.
  std::string pins = "+ ";
  while (pins.size() < 1100) pins += "U1.1 ";
  pins.resize(1100);
  pins.back() = '1';
  dir.write("n.nlf", kHead + "*component IC DIP8 U1\n*net A\n" + pins + "\n*net B\n+ U1.2\n*end\n");
  LayoutNetlist netlist;
  // The first 1023 characters are "+ ", 204 times "U1.1 " and "U": the
  // last pin of that line has no pin name.
  EXPECT_EQ(netlist.Load(dir.host("n.nlf").c_str(), nullptr), 1070);
}

}  // namespace layout_netlist_test
}  // namespace
