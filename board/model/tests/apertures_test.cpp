// The aperture definitions: normalising, matching, the sorted list, the
// "*aperture" line read and written (also inside a whole board file), the
// RS-274X definition statements, the usage enumeration and the photoplot
// reader's definition records. Expected values are worked out by hand from
// the rules; the macro coordinates with /usr/bin/python3 (math.cos/sin and
// "%g"), as each case says.
#include "board/model/apertures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/tests/support/board_text.h"
#include "board/model/tests/support/keeping_client.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/kernel/strings.h"
#include "platform/testing/testdir.h"

namespace {
namespace apertures_test {

struct Sizes {
  int shape;
  double height;
  double width;
  double angle;
};

Sizes SizesOf(const PCBAperture& a) { return {a.GetShape(), a.GetHeight(), a.GetWidth(), a.GetAngle()}; }

TEST(ApertureNormalize, ShapeFromTheSizesThenTheAngleIntoZeroToNinety) {
  struct Case {
    Sizes in;
    Sizes out;
  } cases[] = {
      // Equal sides: an oval is round, a rectangle square; round has no angle.
      {{2, 0.06, 0.06, 20}, {1, 0.06, 0.06, 0}},
      {{4, 0.05, 0.05, 10}, {3, 0.05, 0.05, 10}},
      {{1, 0.05, 0.08, 33}, {2, 0.05, 0.08, 33}},
      {{1, 0.05, 0.05, 33}, {1, 0.05, 0.05, 0}},
      {{3, 0.05, 0.0500000004, 0}, {3, 0.05, 0.0500000004, 0}},
      // 135 is 45 with the sides exchanged; 90 is 0 exchanged; 180 is 0.
      {{4, 0.05, 0.1, 135}, {4, 0.1, 0.05, 45}},
      {{3, 0.05, 0.05, 90}, {3, 0.05, 0.05, 0}},
      {{4, 0.05, 0.1, 90}, {4, 0.1, 0.05, 0}},
      {{2, 0.05, 0.1, 90}, {2, 0.1, 0.05, 0}},
      {{4, 0.05, 0.1, 180}, {4, 0.05, 0.1, 0}},
      {{4, 0.05, 0.1, 179.9999995}, {4, 0.05, 0.1, 0}},
      // fmod first: 370 is 10; -30 is 150, then 60 exchanged.
      {{4, 0.05, 0.1, 370}, {4, 0.05, 0.1, 10}},
      {{4, 0.05, 0.1, -30}, {4, 0.1, 0.05, 60}},
      // No shape: nothing changes.
      {{0, 0.05, 0.1, 135}, {0, 0.05, 0.1, 135}},
  };
  for (const Case& c : cases) {
    PCBAperture a(10, 1, c.in.shape, c.in.height, c.in.width, c.in.angle);
    const Sizes got = SizesOf(a);
    EXPECT_EQ(got.shape, c.out.shape) << c.in.shape << " " << c.in.angle;
    EXPECT_DOUBLE_EQ(got.height, c.out.height) << c.in.angle;
    EXPECT_DOUBLE_EQ(got.width, c.out.width) << c.in.angle;
    EXPECT_NEAR(got.angle, c.out.angle, 1e-9) << c.in.angle;
  }
  // Out of range usage and shape are stored as 0.
  PCBAperture odd(11, 7, 9, 0.02, 0.06, 90);
  EXPECT_EQ(odd.GetUsage(), 0);
  EXPECT_EQ(odd.GetShape(), 0);
}

// A definition read from a line keeps its angle unnormalised: the only way
// the square's plus-or-minus-90 rule can meet a definition.
std::unique_ptr<PCBAperture> ReadOne(const kstv::testing::TestDir& dir, const std::string& text, int* status,
                                     std::string* next) {
  dir.write("work/in.txt", text);
  CManagedFile in(CPathName(dir.win("work/in.txt").c_str()), "rb");
  char line[1024];
  char* first = in.ReadLine(line, sizeof line);
  EXPECT_NE(first, nullptr);
  auto a = std::make_unique<PCBAperture>();
  *status = 0;
  char* after = a->ReadRecord(nullptr, &in, first, sizeof line, status);
  *next = after != nullptr ? after : "(end)";
  if (!next->empty() && next->back() == '\n') next->pop_back();
  return a;
}

TEST(ApertureMatch, UsageBothShapeSizesAndTheSquaresQuarterTurns) {
  kstv::testing::TestDir dir;
  int status = 0;
  std::string next;
  std::unique_ptr<PCBAperture> square100 = ReadOne(dir, "*aperture flashed square 0.05 0.05 100 10\n", &status, &next);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(square100->GetAngle(), 100.0);
  struct Case {
    const PCBAperture* definition;
    PCBAperture wanted;
    int matches;
  };
  const PCBAperture square10(10, 1, 3, 0.05, 0.05, 10);
  const PCBAperture oval10(10, 1, 2, 0.05, 0.1, 10);
  const PCBAperture roundBoth(10, 3, 1, 0.05, 0.05, 0);
  const PCBAperture roundFlashed(10, 1, 1, 0.05, 0.05, 0);
  const Case cases[] = {
      {&square10, PCBAperture(0, 1, 3, 0.05, 0.05, 10), 1},
      // 100 before normalisation is 10 plus 90.
      {square100.get(), PCBAperture(0, 1, 3, 0.05, 0.05, 10), 1},
      {square100.get(), PCBAperture(0, 1, 3, 0.05, 0.05, 20), 0},
      // An oval has no quarter-turn rule: 10 does not serve 80.
      {&oval10, PCBAperture(0, 1, 2, 0.05, 0.1, 80), 0},
      {&oval10, PCBAperture(0, 1, 2, 0.05, 0.1, 10.0000005), 1},
      // Both serves flashed and drawn; flashed serves both, not drawn.
      {&roundBoth, PCBAperture(0, 1, 1, 0.05, 0.05, 0), 1},
      {&roundBoth, PCBAperture(0, 2, 1, 0.05, 0.05, 0), 1},
      {&roundFlashed, PCBAperture(0, 3, 1, 0.05, 0.05, 0), 1},
      {&roundFlashed, PCBAperture(0, 2, 1, 0.05, 0.05, 0), 0},
      // Sizes within 0.000001; shapes must be equal.
      {&roundFlashed, PCBAperture(0, 1, 1, 0.0500005, 0.0500005, 0), 1},
      {&roundFlashed, PCBAperture(0, 1, 1, 0.050002, 0.050002, 0), 0},
      {&roundFlashed, PCBAperture(0, 1, 3, 0.05, 0.05, 0), 0},
  };
  int row = 0;
  for (const Case& c : cases) EXPECT_EQ(c.definition->Matches(c.wanted), c.matches) << "row " << row++;
}

TEST(ApertureList, InsertSortedRefusesNoCodeAndRepeatsAndFindMatchTakesTheFirst) {
  PCBApertureList list;
  auto* d12 = new PCBAperture(12, 1, 1, 0.05, 0.05, 0);
  auto* d10 = new PCBAperture(10, 3, 1, 0.05, 0.05, 0);
  auto* d11 = new PCBAperture(11, 2, 1, 0.02, 0.02, 0);
  EXPECT_EQ(list.InsertSorted(d12), 1);
  EXPECT_EQ(list.InsertSorted(d10), 1);
  EXPECT_EQ(list.InsertSorted(d11), 1);
  PCBAperture noCode(0, 1, 1, 0.07, 0.07, 0);
  PCBAperture repeat(11, 1, 1, 0.07, 0.07, 0);
  EXPECT_EQ(list.InsertSorted(&noCode), 0);
  EXPECT_EQ(list.InsertSorted(&repeat), 0);
  EXPECT_EQ(list.InsertSorted(nullptr), 0);
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetAt(0), d10);
  EXPECT_EQ(list.GetAt(1), d11);
  EXPECT_EQ(list.GetAt(2), d12);
  EXPECT_EQ(list.GetAt(3), nullptr);
  EXPECT_EQ(list.GetAt(-1), nullptr);
  EXPECT_EQ(list.FindByDCode(11), d11);
  EXPECT_EQ(list.FindByDCode(13), nullptr);

  // D10 (both) and D12 (flashed) both serve a flashed round 0.05: the
  // first in D code order wins. No match leaves the wanted D code alone.
  PCBAperture wanted(0, 1, 1, 0.05, 0.05, 0);
  EXPECT_EQ(list.FindMatch(&wanted), 1);
  EXPECT_EQ(wanted.GetDCode(), 10);
  PCBAperture none(77, 1, 1, 0.3, 0.3, 0);
  EXPECT_EQ(list.FindMatch(&none), 0);
  EXPECT_EQ(none.GetDCode(), 77);

  // CopyFrom: normalised copies, a repeated code dropped; the source
  // untouched.
  PCBApertureList other;
  other.Append(new PCBAperture(12, 1, 4, 0.05, 0.1, 135));
  other.Append(new PCBAperture(20, 1, 4, 0.05, 0.1, 135));
  other.Append(new PCBAperture(15, 1, 1, 0.05, 0.05, 0));
  list.CopyFrom(other);
  ASSERT_EQ(list.GetCount(), 5);
  EXPECT_EQ(list.GetAt(2), d12);
  EXPECT_EQ(list.GetAt(3)->GetDCode(), 15);
  EXPECT_EQ(list.GetAt(4)->GetDCode(), 20);
  EXPECT_EQ(list.GetAt(4)->GetAngle(), 45.0);
  EXPECT_EQ(other.GetCount(), 3);
  // SortByDCode puts an appended list in order.
  other.SortByDCode();
  EXPECT_EQ(other.GetAt(0)->GetDCode(), 12);
  EXPECT_EQ(other.GetAt(1)->GetDCode(), 15);
  EXPECT_EQ(other.GetAt(2)->GetDCode(), 20);
  list.DeleteAll();
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(ApertureRecord, ReadsEachTokenInTurnAndAnswersTheNextLine) {
  kstv::testing::TestDir dir;
  struct Case {
    const char* line;
    int usage;
    int shape;
    double width;
    double height;
    double angle;
    int dCode;
    int status;
  } cases[] = {
      {"*aperture flashed rectangular 0.1 0.05 30 10", 1, 4, 0.1, 0.05, 30, 10, 0},
      // Not normalised on reading; keywords without regard to case.
      {"*aperture BOTH Oval 0.06 0.06 135 12", 3, 2, 0.06, 0.06, 135, 12, 0},
      // An unknown keyword reads as 0.
      {"*aperture sideways blob 0.1 0.2 0 13", 0, 0, 0.1, 0.2, 0, 13, 0},
      // A missing token: 10258, the values before it kept.
      {"*aperture drawn round 0.02", 2, 1, 0.02, 0, 0, 0, 10258},
      {"*aperture drawn round 0.02 0.02 0", 2, 1, 0.02, 0.02, 0, 0, 10258},
      {"*aperture", 0, 0, 0, 0, 0, 0, 10258},
  };
  for (const Case& c : cases) {
    int status = 0;
    std::string next;
    std::unique_ptr<PCBAperture> a = ReadOne(dir, std::string(c.line) + "\n*drill 1 0.03\n", &status, &next);
    EXPECT_EQ(status, c.status) << c.line;
    EXPECT_EQ(next, "*drill 1 0.03") << c.line;
    EXPECT_EQ(a->GetUsage(), c.usage) << c.line;
    EXPECT_EQ(a->GetShape(), c.shape) << c.line;
    EXPECT_EQ(a->GetWidth(), c.width) << c.line;
    EXPECT_EQ(a->GetHeight(), c.height) << c.line;
    EXPECT_EQ(a->GetAngle(), c.angle) << c.line;
    EXPECT_EQ(a->GetDCode(), c.dCode) << c.line;
  }
  // The last line of the file: the reader answers the end.
  int status = 0;
  std::string next;
  ReadOne(dir, "*aperture flashed round 0.05 0.05 0 10\n", &status, &next);
  EXPECT_EQ(next, "(end)");
}

TEST(ApertureRecord, WritesUsageShapeWidthHeightAngleAndCode) {
  kstv::testing::TestDir dir;
  {
    CManagedFile out(CPathName(dir.win("work/out.txt").c_str()), "w");
    PCBAperture a(10, 1, 4, 0.05, 0.1, 30);
    PCBAperture odd(11, 0, 0, 0.02, 0.06, 135);
    EXPECT_EQ(a.WriteRecord(nullptr, &out), 0);
    EXPECT_EQ(odd.WriteRecord(nullptr, &out), 0);
    out.Close();
  }
  // Width before height; an invalid usage or shape is written "invalid".
  EXPECT_EQ(dir.read("work/out.txt"),
            "*aperture flashed rectangular 0.1 0.05 30 10\n*aperture invalid invalid 0.06 0.02 135 11\n");
  PCBAperture a(10, 1, 1, 0.05, 0.05, 0);
  EXPECT_EQ(a.WriteRecord(nullptr, nullptr), 1);
}

TEST(ApertureDefinition, TheStatementsByShapeRotationAndUnit) {
  struct Case {
    PCBAperture aperture;
    int rotate;
    int metric;
    const char* text;
  } cases[] = {
      // 0.05 in is 1.27 mm.
      {PCBAperture(10, 1, 1, 0.05, 0.05, 0), 0, 1, "%ADD10C,1.27*%\n"},
      {PCBAperture(10, 1, 1, 0.05, 0.05, 0), 0, 0, "%ADD10C,0.05*%\n"},
      {PCBAperture(11, 1, 2, 0.05, 0.1, 0), 0, 0, "%ADD11O,0.1X0.05*%\n"},
      {PCBAperture(12, 1, 4, 0.05, 0.1, 0), 0, 0, "%ADD12R,0.1X0.05*%\n"},
      {PCBAperture(13, 1, 3, 0.05, 0.05, 0), 0, 1, "%ADD13R,1.27X1.27*%\n"},
      // Turned by 90: the sides exchanged.
      {PCBAperture(12, 1, 4, 0.05, 0.1, 0), 1, 0, "%ADD12R,0.05X0.1*%\n"},
      {PCBAperture(10, 1, 4, 0.05, 0.1, 30), 0, 0, "%AMAP10*\n21,1,0.1,0.05,0.0,0.0,30*\n%\n%ADD10AP10*%\n"},
      // 30 + 90 = 120: 30 with the sides exchanged; the angle is no length.
      {PCBAperture(10, 1, 4, 0.05, 0.1, 30), 1, 1, "%AMAP10*\n21,1,1.27,2.54,0.0,0.0,30*\n%\n%ADD10AP10*%\n"},
      // Oval 0.1 x 0.05 at 30: d = 0.05, the line (0.025, 0) to (-0.025, 0)
      // turned by 30: (0.025 cos 30, 0.025 sin 30) = (0.0216506, 0.0125)
      // and its mirror through the centre (python3: '%g' % (0.025 *
      // math.cos(math.radians(30)))).
      {PCBAperture(10, 1, 2, 0.05, 0.1, 30), 0, 0,
       "%AMAP10*\n20,1,0.05,0.0216506,0.0125,-0.0216506,-0.0125,0.0*\n1,1,0.05,0.0216506,0.0125*\n"
       "1,1,0.05,-0.0216506,-0.0125*\n%\n%ADD10AP10*%\n"},
      // Taller than wide, 0.04 x 0.1 at 20: d = 0.04, the line (0, 0.03) to
      // (0, -0.03) turned: (-0.03 sin 20, 0.03 cos 20) = (-0.0102606,
      // 0.0281908) (python3 likewise).
      {PCBAperture(14, 1, 2, 0.1, 0.04, 20), 0, 0,
       "%AMAP14*\n20,1,0.04,-0.0102606,0.0281908,0.0102606,-0.0281908,0.0*\n1,1,0.04,-0.0102606,0.0281908*\n"
       "1,1,0.04,0.0102606,-0.0281908*\n%\n%ADD14AP14*%\n"},
      // "%g" would write 1e-05: "%.5f" instead.
      {PCBAperture(15, 1, 1, 0.00001, 0.00001, 0), 0, 0, "%ADD15C,0.00001*%\n"},
      // No shape: no statement (no usage can ask for it; a reader would
      // meet an undefined template).
      {PCBAperture(16, 1, 0, 0.05, 0.05, 0), 0, 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.aperture.DefinitionText(c.rotate, c.metric), c.text) << c.text;
  }
  // The stored aperture is as before after a turned definition.
  PCBAperture a(10, 1, 4, 0.05, 0.1, 30);
  a.DefinitionText(1, 0);
  EXPECT_EQ(a.GetWidth(), 0.1);
  EXPECT_EQ(a.GetAngle(), 30.0);
}

TEST(ApertureDefinition, WritesTheStatementsToTheFileAndNothingForNoShape) {
  kstv::testing::TestDir dir;
  {
    CManagedFile out(CPathName(dir.win("work/defs.txt").c_str()), "w");
    EXPECT_EQ(PCBAperture(10, 1, 1, 0.05, 0.05, 0).WriteDefinition(&out, 0, 1), 0);
    EXPECT_EQ(PCBAperture(11, 1, 0, 0.05, 0.05, 0).WriteDefinition(&out, 0, 1), 0);
    EXPECT_EQ(PCBAperture(12, 1, 4, 0.05, 0.1, 30).WriteDefinition(&out, 0, 0), 0);
    out.Close();
  }
  EXPECT_EQ(dir.read("work/defs.txt"), "%ADD10C,1.27*%\n%AMAP12*\n21,1,0.1,0.05,0.0,0.0,30*\n%\n%ADD12AP12*%\n");
  EXPECT_NE(PCBAperture(10, 1, 1, 0.05, 0.05, 0).WriteDefinition(nullptr, 0, 0), 0);
}

TEST(ApertureUsageName, KeywordsTextsAndInvalid) {
  struct Case {
    std::int32_t value;
    const char* name;
    UINT text;
  } cases[] = {{1, "flashed", 26453}, {2, "drawn", 26454}, {3, "both", 26455}, {0, "invalid", 26452}, {4, "invalid", 26452}};
  for (const Case& c : cases) {
    ApertureUsageName usage(c.value);
    EXPECT_STREQ(usage.Name(), c.name);
    EXPECT_EQ(usage.TextId(), c.text);
  }
  char text[64];
  LoadString(nullptr, 26453, text, sizeof text);
  EXPECT_STREQ(text, "Flashed");
  LoadString(nullptr, 26454, text, sizeof text);
  EXPECT_STREQ(text, "Drawn");
  ApertureUsageName usage(1);
  usage.SetFromName("BOTH");
  EXPECT_EQ(usage.Get(), 3);
  usage.SetFromName("sometimes");
  EXPECT_EQ(usage.Get(), 0);
  // The shape names are the pads'.
  ApertureShapeName shape(4);
  EXPECT_STREQ(shape.Name(), "rectangular");
}

TEST(ApertureShapeName, KeywordsTextsAndInvalid) {
  struct Case {
    std::int32_t value;
    const char* name;
    UINT id;
    const char* text;
  } cases[] = {{1, "round", 26448, "Round"},
               {2, "oval", 26449, "Oval"},
               {3, "square", 26450, "Square"},
               {4, "rectangular", 26451, "Rectangular"},
               {0, "invalid", 26452, "Invalid"},
               {5, "invalid", 26452, "Invalid"}};
  for (const Case& c : cases) {
    ApertureShapeName shape(c.value);
    EXPECT_STREQ(shape.Name(), c.name) << c.value;
    EXPECT_EQ(shape.TextId(), c.id) << c.value;
    char text[64];
    LoadString(nullptr, shape.TextId(), text, sizeof text);
    EXPECT_STREQ(text, c.text) << c.value;
  }
}

// The board file keeps the definitions in D code order and writes them
// back where they stood; a line without a D code or with a repeated one
// adds nothing, a short line is reported and fails the read.
TEST(ApertureRecord, TheBoardFileReadsTheDefinitionsAndWritesThemBack) {
  struct Case {
    const char* lines;
    int failed;
    const char* written;
    std::vector<std::string> reports;
  } cases[] = {
      {"*aperture drawn round 0.01 0.01 0 11\n*aperture flashed rectangular 0.1 0.05 30 10\n"
       "*aperture flashed round 0.02 0.02 0 0\n*aperture flashed round 0.03 0.03 0 10\n",
       0, "*aperture flashed rectangular 0.1 0.05 30 10\n*aperture drawn round 0.01 0.01 0 11\n", {}},
      {"*aperture flashed round 0.02\n*aperture flashed round 0.03 0.03 0 12\n", 1,
       "*aperture flashed round 0.03 0.03 0 12\n", {"Unexpected end of line during file readin"}},
  };
  for (const Case& c : cases) {
    KeptBoardReports reports;
    PCBDesign design;
    EXPECT_EQ(ReadBoardText(&design, std::string("*Trazelon ASCII File Version 6.2 - Format 1.0\n") + c.lines) != 0
                  ? 1
                  : 0,
              c.failed)
        << c.lines;
    const std::string written = WriteBoardText(&design);
    std::string apertures;
    for (std::size_t at = written.find("*aperture"); at != std::string::npos; at = written.find("*aperture", at + 1))
      apertures += written.substr(at, written.find('\n', at) - at + 1);
    EXPECT_EQ(apertures, c.written) << c.lines;
    std::vector<std::string> said;
    for (const std::string& text : reports.client.Texts())
      if (text.find("Unexpected end of line") != std::string::npos) said.push_back("Unexpected end of line during file readin");
    EXPECT_EQ(said, c.reports) << c.lines;
  }
}

class CountedPrimitive : public PhotoplotPrimitive {
 public:
  explicit CountedPrimitive(int value) : value(value) {}
  std::unique_ptr<PhotoplotPrimitive> Copy() const override { return std::make_unique<CountedPrimitive>(value); }
  int value;
};

TEST(PhotoplotApertureDef, CopiesCloneThePrimitivesAndTheListFindsFromItsCursor) {
  PhotoplotApertureDef def(std::string(120, 'n').c_str(), 10);
  EXPECT_EQ(std::string(def.GetName()), std::string(99, 'n'));
  def.SetName("AP10");
  def.AddPrimitive(std::make_unique<CountedPrimitive>(1));
  def.AddPrimitive(std::make_unique<CountedPrimitive>(2));
  def.AddPrimitive(nullptr);
  PhotoplotApertureDef copy(def);
  ASSERT_EQ(copy.GetPrimitiveCount(), 2);
  EXPECT_NE(copy.GetPrimitive(0), def.GetPrimitive(0));
  EXPECT_EQ(static_cast<const CountedPrimitive*>(copy.GetPrimitive(1))->value, 2);
  EXPECT_STREQ(copy.GetName(), "AP10");
  EXPECT_EQ(copy.GetDCode(), 10);
  EXPECT_EQ(copy.GetPrimitive(2), nullptr);

  PhotoplotApertureDefList list;
  list.Append(std::make_unique<PhotoplotApertureDef>("C", 10));
  list.Append(std::make_unique<PhotoplotApertureDef>("ap11", 11));
  list.Append(std::make_unique<PhotoplotApertureDef>("AP11", 12));
  list.Append(nullptr);
  ASSERT_EQ(list.GetCount(), 3);
  PhotoplotApertureDef* first = list.FindByName("Ap11", 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetDCode(), 11);
  PhotoplotApertureDef* second = list.FindByName("AP11", 1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetDCode(), 12);
  EXPECT_EQ(list.FindByName("AP11", 1), nullptr);
  // The cursor was dropped: from it is from the head again.
  EXPECT_EQ(list.FindByName("ap11", 1), first);
  EXPECT_EQ(list.FindByDCode(10, 0), list.GetAt(0));
  EXPECT_EQ(list.FindByDCode(10, 1), nullptr);
  EXPECT_EQ(list.FindByName(nullptr, 0), nullptr);
  list.DeleteAll();
  EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace apertures_test
}  // namespace
