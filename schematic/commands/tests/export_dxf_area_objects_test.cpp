// kstv-schtool dxf with an area: only the objects that meet the area are
// written. The design is a copy of examples/designs/gate2.sch; every
// expected number is read from that file and its symbols in
// examples/libraries/sim.slb by hand: the area (30,50)-(110,70) of page 1
// maps a point to (x, 50 + 70 - y) x 0.01.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace {
namespace export_dxf_area_objects_test {

namespace fs = std::filesystem;

struct DxfLine {
  std::string x1, y1, x2, y2;
};

// The LINE entities of a DXF text, their end points as written.
std::vector<DxfLine> LinesOf(const std::string& text) {
  std::vector<DxfLine> lines;
  std::istringstream in(text);
  std::string code, value;
  DxfLine* current = nullptr;
  while (std::getline(in, code) && std::getline(in, value)) {
    const int group = std::stoi(code);
    if (group == 0) {
      current = nullptr;
      if (value == "LINE") current = &lines.emplace_back();
      continue;
    }
    if (!current) continue;
    if (group == 10) current->x1 = value;
    if (group == 20) current->y1 = value;
    if (group == 11) current->x2 = value;
    if (group == 21) current->y2 = value;
  }
  return lines;
}

bool HasLine(const std::vector<DxfLine>& lines, const DxfLine& want) {
  for (const DxfLine& l : lines)
    if (l.x1 == want.x1 && l.y1 == want.y1 && l.x2 == want.x2 && l.y2 == want.y2) return true;
  return false;
}

TEST(DxfAreaExport, OnlyObjectsMeetingTheAreaAreWritten) {
  kstv::testing::TestDir dir;
  const std::string examples = kstv::testing::SourceDir() + "/examples/";
  fs::create_directories(dir.host("work/designs"));
  fs::create_directories(dir.host("work/libraries"));
  fs::copy_file(examples + "designs/gate2.sch", dir.host("work/designs/gate2.sch"));
  fs::copy_file(examples + "libraries/sim.slb", dir.host("work/libraries/sim.slb"));
  std::string err;
  const std::vector<std::string> argv{kstv::testing::BinaryDir() + "/bin/kstv-schtool", "dxf",
                                      dir.win("work/designs/gate2.sch"), "1:30,50,110,70",
                                      dir.win("work/area.dxf")};
  ASSERT_EQ(kstv::testing::RunCapture(argv, &err, true), 0) << err;
  const std::string text = dir.read("work/area.dxf");
  const std::vector<DxfLine> lines = LinesOf(text);

  // Inside: the wire (40,60)-(100,60) and the outline of port A (IF_IN at
  // (40,60): (0,0) (6,-5) (20,-5) (20,5) (6,5) back to (0,0)).
  EXPECT_TRUE(HasLine(lines, {"0.4", "0.6", "1", "0.6"})) << text;
  const DxfLine portA[] = {{"0.4", "0.6", "0.46", "0.65"},
                           {"0.46", "0.65", "0.6", "0.65"},
                           {"0.6", "0.65", "0.6", "0.55"},
                           {"0.6", "0.55", "0.46", "0.55"},
                           {"0.46", "0.55", "0.4", "0.6"}};
  for (const DxfLine& l : portA) EXPECT_TRUE(HasLine(lines, l)) << l.x1 << "," << l.y1 << " " << l.x2 << "," << l.y2;
  EXPECT_NE(text.find("  1\nA\n"), std::string::npos);
  EXPECT_NE(text.find("  1\nR1\n"), std::string::npos);

  // Outside: port B, R2 and the wires at y = 120 (and the wire from
  // (240,120) up to (240,60)) would be pressed onto the area's bottom edge
  // y = 70, written as 0.5. Nothing inside the area reaches that edge: R1's
  // box spans y 57..63, port A 55..65.
  for (const DxfLine& l : lines) {
    EXPECT_NE(l.y1, "0.5") << l.x1 << "," << l.y1 << " " << l.x2 << "," << l.y2;
    EXPECT_NE(l.y2, "0.5") << l.x1 << "," << l.y1 << " " << l.x2 << "," << l.y2;
  }
  EXPECT_EQ(text.find("  1\nB\n"), std::string::npos);
  EXPECT_EQ(text.find("  1\nR2\n"), std::string::npos);
}

}  // namespace export_dxf_area_objects_test
}  // namespace
