// The change orders' tool road, end to end with the real programs: the
// schematic tool writes the layout netlists of examples/designs/layout.sch
// and of a variant of it (a copy edited here, with its cross-reference
// file: R1 renamed R7, pin 5 of U1 moved from net IN to net PULL); the
// board tool loads a board from the
// first, compares it with the second, applies the change orders, and a
// second comparison finds the board in step. The apply leaves the forward
// report beside the board and the rewritten netlist's stamp in the board's
// forward status.
//
// The expected change orders were worked out by hand from the two
// netlists (nets and pins listed below, checked first):
// - no net keeps identical pins, so the nets pair up by pins in common: IN
//   with IN (6, then 7 once R7 stands for R1), PULL with PULL (3), A_B with
//   A_B (1, then 2);
// - every part pairs with its namesake but R7, which pairs with R1 (same
//   type, footprint and value, and its nets IN and A_B are R1's): one
//   "*refrename R1 R7";
// - the board's IN has U1.5, the schematic's lacks it: "*delpinfromnet" of
//   U1.5 on IN (with the board's pins of IN); the schematic's PULL has U1.5,
//   the board's lacks it: "*addpintonet" of U1.5 on PULL (with the
//   schematic's pins of PULL);
// - in application order: pin deletions, renames, additions, after the
//   group header.
// Stamps and the group's number are the run's own and are not compared; a
// record's pin list is compared as a set (its order is the netlist
// reader's pin order).
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"

namespace {
namespace tool_road_test {

using kstv::testing::TestDir;
using NetPins = std::map<std::string, std::set<std::string>>;

std::string Bin(const char* program) { return kstv::testing::BinaryDir() + "/bin/" + program; }

std::string SourceFile(const std::string& rel) {
  std::string text;
  FILE* f = std::fopen((kstv::testing::SourceDir() + "/" + rel).c_str(), "rb");
  if (f == nullptr) return text;
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, n);
  std::fclose(f);
  return text;
}

// Replaces every from in text by to; the count of replacements made.
int ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  int count = 0;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
    ++count;
  }
  return count;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The nets of a layout netlist (one pin a "+" line) or of a board file (a
// connection of two pins a line) as sets of "REF.PIN".
NetPins NetsOf(const std::string& text) {
  NetPins nets;
  std::string net;
  for (const std::string& line : Lines(text)) {
    if (line.empty()) continue;
    if (line[0] == '*') {
      const std::vector<std::string> words = Words(line);
      net = words.size() >= 2 && words[0] == "*net" ? words[1] : std::string();
      continue;
    }
    if (net.empty() || line[0] != '+') continue;
    std::vector<std::string> words = Words(line);
    for (std::size_t i = 1; i < words.size(); ++i) nets[net].insert(words[i]);
  }
  return nets;
}

// One change-order record: its keyword, payload line and pin list.
struct Record {
  std::string keyword, payload;
  std::set<std::string> pins;
  bool operator==(const Record& other) const {
    return keyword == other.keyword && payload == other.payload && pins == other.pins;
  }
};

std::ostream& operator<<(std::ostream& out, const Record& r) {
  out << r.keyword << " | " << r.payload << " |";
  for (const std::string& pin : r.pins) out << " " << pin;
  return out;
}

// The records of change-order text: a line beginning with "*" opens one
// (its stamp passed over); a group header's next line is its number, any
// other record's next line its payload, and the lines after that up to the
// next record its pins.
std::vector<Record> RecordsOf(const std::string& text) {
  std::vector<Record> records;
  bool payloadDue = false;
  for (const std::string& line : Lines(text)) {
    if (line.empty()) continue;
    if (line[0] == '*') {
      records.push_back({Words(line)[0], "", {}});
      payloadDue = true;
      continue;
    }
    if (records.empty()) continue;
    Record& record = records.back();
    if (payloadDue) {
      payloadDue = false;
      if (record.keyword != "*ECOgroupheader") record.payload = line;
      continue;
    }
    record.pins.insert(line);
  }
  return records;
}

TEST(ChangeOrderToolRoad, TheBoardComesInStepWithTheChangedSchematic) {
  TestDir dir;
  // The designs find their libraries as "..\libraries"; so does the board
  // tool, from its working folder work/.
  for (const char* name : {"layout.slb", "layout.plb"})
    dir.write(std::string("libraries/") + name, SourceFile(std::string("examples/libraries/") + name));
  const std::string design = SourceFile("examples/designs/layout.sch");
  ASSERT_FALSE(design.empty());
  dir.write("work/layout.sch", design);
  dir.write("work/layout.xrf", SourceFile("examples/designs/layout.xrf"));
  std::string variant = design;
  ASSERT_EQ(ReplaceAll(variant, "REFDES=R1\n", "REFDES=R7\n"), 1);
  ASSERT_EQ(ReplaceAll(variant, "PKGREF=R1\n", "PKGREF=R7\n"), 1);
  // The label on the wire at U1B's second input (pin 5).
  ASSERT_EQ(ReplaceAll(variant, "180 216 hln 100 LABEL=IN\n", "180 216 hln 100 LABEL=PULL\n"), 2);
  dir.write("variant/layout.sch", variant);
  // The netlist is written only beside the design's cross-reference file,
  // which names the parts too.
  std::string xrf = SourceFile("examples/designs/layout.xrf");
  ASSERT_EQ(ReplaceAll(xrf, "\tR1:\t", "\tR7:\t"), 1);
  dir.write("variant/layout.xrf", xrf);

  std::string out;
  for (const char* folder : {"work", "variant"}) {
    const std::string base = std::string(folder) + "/layout";
    ASSERT_EQ(kstv::testing::RunCapture(
                  {Bin("kstv-schtool"), "netlist", dir.host(base + ".sch"), "trazelon", dir.host(base + ".nlf")}, &out,
                  true),
              0)
        << out;
  }
  // The fixture is what the expected records were worked out from.
  const NetPins before = {{"A_B", {"U1.3", "R1.2"}},
                          {"IN", {"U1.1", "U1.2", "U1.4", "U1.5", "R1.1", "R2.1", "R3.1", "R4.1"}},
                          {"PULL", {"R2.2", "R3.2", "R4.2"}}};
  const NetPins after = {{"A_B", {"U1.3", "R7.2"}},
                         {"IN", {"U1.1", "U1.2", "U1.4", "R7.1", "R2.1", "R3.1", "R4.1"}},
                         {"PULL", {"U1.5", "R2.2", "R3.2", "R4.2"}}};
  ASSERT_EQ(NetsOf(dir.read("work/layout.nlf")), before);
  ASSERT_EQ(NetsOf(dir.read("variant/layout.nlf")), after);

  const std::string board = dir.host("work/layout.tza");
  ASSERT_EQ(kstv::testing::RunCapture({Bin("kstv-boardtool"), "netlist", dir.host("work/layout.nlf"), board}, &out,
                                      true),
            0)
      << out;
  ASSERT_EQ(NetsOf(dir.read("work/layout.tza")), before);

  const std::string changed = dir.host("variant/layout.nlf");
  std::string records;
  ASSERT_EQ(kstv::testing::RunCapture({Bin("kstv-boardtool"), "compare", board, changed, "forward"}, &records), 0)
      << records;
  const std::vector<Record> expected = {
      {"*ECOgroupheader", "", {}},
      {"*delpinfromnet", "IN U1.5", {"U1.1", "U1.2", "U1.4", "U1.5", "R1.1", "R2.1", "R3.1", "R4.1"}},
      {"*refrename", "R1 R7", {}},
      {"*addpintonet", "PULL U1.5", {"U1.5", "R2.2", "R3.2", "R4.2"}},
  };
  EXPECT_EQ(RecordsOf(records), expected) << records;

  // The schematic rewrites the netlist beside the board; the records as a
  // forward change-order file are applied and the board saved.
  const std::string newNetlist = dir.read("variant/layout.nlf");
  dir.write("work/layout.nlf", newNetlist);
  dir.write("work/layout.eco", "*Kestrava forwardECO\n" + records);
  const std::int64_t started = std::time(nullptr);
  ASSERT_EQ(kstv::testing::RunCapture({Bin("kstv-boardtool"), "apply", board, dir.host("work/layout.eco")}, &out,
                                      true),
            0)
      << out;
  const std::int64_t ended = std::time(nullptr);
  // The saved board's own connections, read here: the schematic's nets.
  const std::string saved = dir.read("work/layout.tza");
  EXPECT_EQ(NetsOf(saved), after);
  // The forward status: "p" is the stamp of the netlist's
  // "*timestamp: netlist" line, read here from the file; "d" the time of
  // the run; "e" 0.
  std::string netlistStamp;
  for (const std::string& line : Lines(newNetlist))
    if (line.rfind("*timestamp: netlist ", 0) == 0) netlistStamp = Words(line).back();
  ASSERT_FALSE(netlistStamp.empty()) << newNetlist;
  std::string status;
  for (const std::string& line : Lines(saved))
    if (line.rfind("fcostatus ", 0) == 0) status = line;
  const std::vector<std::string> fields = Words(status);
  ASSERT_EQ(fields.size(), 7u) << status;
  EXPECT_EQ(fields[4].substr(fields[4].find(';') + 1), netlistStamp) << status;
  EXPECT_EQ(fields[5], "e");
  EXPECT_EQ(fields[6], "0");
  const std::time_t applied = std::stoll(fields[2].substr(fields[2].find(';') + 1));
  EXPECT_GE(applied, started);
  EXPECT_LE(applied, ended);
  // The report beside the board, dated as the C library's asctime (the
  // text of Python's time.asctime) dates the status's time.
  const std::string report = dir.read("work/layout.flg");
  EXPECT_EQ(report.rfind(std::string("*Kestrava Forward ECO Report\n\nForward ECO's incorporated: ") +
                             std::asctime(std::localtime(&applied)) + "\nBeginning of automatic changes.\n",
                         0),
            0u)
      << report;
  EXPECT_NE(report.find("Rename component with ref R1 to R7."), std::string::npos) << report;

  ASSERT_EQ(kstv::testing::RunCapture({Bin("kstv-boardtool"), "compare", board, changed, "forward"}, &records), 0)
      << records;
  EXPECT_EQ(RecordsOf(records), (std::vector<Record>{{"*ECOgroupheader", "", {}}})) << records;
}

}  // namespace tool_road_test
}  // namespace
