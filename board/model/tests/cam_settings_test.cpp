// The manufacturing output settings: what a new design takes from the ini
// keys, the "*CAM" record's lines read and written (the expected values
// worked out by hand from the record's letters and words), the ini write
// back, the digit check, the two summaries and the comment lines they are
// made of, and the record inside a whole board file.
#include "board/model/cam_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/model/board_file.h"
#include "board/model/board_settings.h"
#include "board/model/comment_line.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/tests/support/keeping_client.h"
#include "common/filecodes.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"

namespace {
namespace cam_settings_test {

// The sixteen ini keys as they were, with their changed marks, put back
// when a test has set them.
class IniKeysKept {
 public:
  IniKeysKept() {
    for (CIntSetting* s : Ints()) m_ints.push_back({s->m_value, s->m_changed});
    for (CBoolSetting* s : Bools()) m_bools.push_back({s->m_value, s->m_changed});
    for (CEnumSetting* s : Enums()) m_enums.push_back({s->m_value, s->m_changed});
  }
  ~IniKeysKept() {
    for (std::size_t i = 0; i < Ints().size(); ++i) Ints()[i]->m_value = m_ints[i].value, Ints()[i]->m_changed = m_ints[i].changed;
    for (std::size_t i = 0; i < Bools().size(); ++i)
      Bools()[i]->m_value = m_bools[i].value, Bools()[i]->m_changed = m_bools[i].changed;
    for (std::size_t i = 0; i < Enums().size(); ++i)
      Enums()[i]->m_value = m_enums[i].value, Enums()[i]->m_changed = m_enums[i].changed;
  }
  static std::vector<CIntSetting*> Ints() {
    return {&g_ncdIntegerDigits, &g_ncdDecimalDigits, &g_ppIntegerDigits, &g_ppDecimalDigits};
  }
  static std::vector<CBoolSetting*> Bools() {
    return {&g_ncdMetricUnits, &g_ncdSortX, &g_ncdRegenerateJobs, &g_ppUseG54, &g_ppUseG04,
            &g_ppUseG75,       &g_ppMetricUnits, &g_prnPrintBW, &g_prnViewFit};
  }
  static std::vector<CEnumSetting*> Enums() { return {&g_ncdZeroSuppression, &g_ppZeroSuppression, &g_ppFormat}; }
  static void ClearMarks() {
    for (CIntSetting* s : Ints()) s->m_changed = 0;
    for (CBoolSetting* s : Bools()) s->m_changed = 0;
    for (CEnumSetting* s : Enums()) s->m_changed = 0;
  }

 private:
  struct Kept {
    int value;
    int changed;
  };
  std::vector<Kept> m_ints, m_bools, m_enums;
};

// The record as the defaults of the ini keys give it: NCD with only
// "regenerate" on (--r), 2.4 digits, trailing zeros; the symbol style c
// with r and +, size 1; the symbols' style of height 0.05, line width
// 0.001, angle 0, position 6, last size 0.01; PP without metric but with
// G54 (5), G04 (c) and G75 (3), RS274X, 2.4, trailing; PRN fitted only.
const char kDefaultRecord[] =
    "*CAM\n"
    "NCD --r 2 4 trailing\n"
    "NCDsymbol cr+ 1\n"
    "textStyle NCDsymbol 0.05 0.001 0 6 0.01\n"
    "PP -5c3 RS274X 2 4 trailing\n"
    "PRN -f\n";

std::string Written(const PCBCamSettings& settings, const kstv::testing::TestDir& dir) {
  {
    CManagedFile out(CPathName(dir.win("cam.txt").c_str()), "wb");
    EXPECT_EQ(settings.WriteRecord(&out), 0);
  }
  return dir.read("cam.txt");
}

// Reads text (which begins with the "*CAM" line) into settings: the line
// the reader answered ("" at the end) and the status.
struct ReadResult {
  std::string next;
  int status = -1;
};
ReadResult ReadInto(PCBCamSettings* settings, const kstv::testing::TestDir& dir, const std::string& text) {
  dir.write("in.txt", text);
  CManagedFile in(CPathName(dir.win("in.txt").c_str()), "rb");
  char line[1024];
  ReadResult result;
  char* first = in.ReadLine(line, sizeof line);
  EXPECT_NE(first, nullptr);
  char* next = settings->ReadRecord(&in, first, sizeof line, &result.status);
  result.next = next != nullptr ? next : "";
  return result;
}

TEST(CamSettings, ANewObjectTakesTheIniKeysAndTheSymbolDefaults) {
  kstv::testing::TestDir dir;
  PCBCamSettings defaults(7);
  EXPECT_EQ(defaults.owner, 7);
  EXPECT_EQ(defaults.symbolSize, 1.0);
  ASSERT_NE(defaults.symbolStyle, nullptr);
  EXPECT_EQ(defaults.symbolStyle->name, "NCDsymbol");
  EXPECT_EQ(defaults.symbolStyle->justification, 6);
  EXPECT_EQ(defaults.symbolStyle->height, 0.05);
  EXPECT_EQ(defaults.symbolStyle->width, 0.001);
  EXPECT_EQ(defaults.symbolStyle->angle, 0.0);
  EXPECT_EQ(defaults.symbolStyle->lineWidth, 0.01);
  EXPECT_EQ(defaults.flags, 0x8u | 0x40 | 0x80 | 0x4 | 0x100 | 0x200 | 0x400 | 0x2000);
  EXPECT_EQ(Written(defaults, dir), kDefaultRecord);

  // Other ini values: decimal points are no zero suppression of the
  // settings (0), the G75 bit stays set with its key off, and the digits
  // are copied as they are, out of range or not.
  IniKeysKept kept;
  g_ncdZeroSuppression.m_value = PCB_ZEROS_DECIMAL_POINT;
  g_ppZeroSuppression.m_value = PCB_ZEROS_LEADING;
  g_ppFormat.m_value = PCB_PHOTOPLOT_RS274D;
  g_ppUseG75.m_value = 0;
  g_ppUseG54.m_value = 0;
  g_ncdMetricUnits.m_value = 1;
  g_ncdIntegerDigits.m_value = 9;
  g_prnPrintBW.m_value = 1;
  g_prnViewFit.m_value = 0;
  PCBCamSettings other;
  EXPECT_EQ(other.ncZeroSuppression.Get(), 0);
  EXPECT_EQ(other.photoplotZeroSuppression.Get(), PCB_ZEROS_LEADING);
  EXPECT_EQ(other.photoplotFormat.Get(), PCB_PHOTOPLOT_RS274D);
  EXPECT_EQ(other.ncIntegerDigits, 9);
  EXPECT_EQ(Written(other, dir),
            "*CAM\nNCD m-r 9 4 invalid\nNCDsymbol cr+ 1\ntextStyle NCDsymbol 0.05 0.001 0 6 0.01\n"
            "PP --c3 RS274D 2 4 leading\nPRN b-\n");
  // The symbols' style dropped, the record has no style line.
  other.DeleteSymbolStyle();
  EXPECT_EQ(Written(other, dir),
            "*CAM\nNCD m-r 9 4 invalid\nNCDsymbol cr+ 1\nPP --c3 RS274D 2 4 leading\nPRN b-\n");
}

// Each line read alone into settings of the default ini values, then
// the record written back.
TEST(CamSettings, EachLineOfTheRecordSetsItsValues) {
  kstv::testing::TestDir dir;
  const struct {
    const char* line;
    const char* written;  // the line as written back
    std::uint32_t flags;  // the whole flag word after reading
  } cases[] = {
      // Format RS-274-D, 3.5 digits, leading zeros, and G75 on although
      // the letters leave it out.
      {"PP ---- RS274D 3 5 leading", "PP ---3 RS274D 3 5 leading", 0x8 | 0x40 | 0x80 | 0x4 | 0x400 | 0x2000},
      // Metric, sorted by X, regenerated; 6 is out of range: 2 and 4.
      {"NCD mxr 6 2 trailing", "NCD mxr 2 4 trailing", 0x1 | 0x2 | 0x4 | 0x8 | 0x40 | 0x80 | 0x700 | 0x2000},
      // Style d without r and +; a size of 0 is 1.
      {"NCDsymbol d-- 0", "NCDsymbol d-- 1", 0x20 | 0x4 | 0x700 | 0x2000},
      // The style letter t; a missing size is 1 too.
      {"NCDsymbol t-+", "NCDsymbol t-+ 1", 0x10 | 0x80 | 0x4 | 0x700 | 0x2000},
      {"NCDsymbol cr- 2.5", "NCDsymbol cr- 2.5", 0x8 | 0x40 | 0x4 | 0x700 | 0x2000},
      // Keywords in any case; an unknown keyword is invalid.
      {"ncd --- 5 1 Bogus", "NCD --- 5 1 invalid", 0x8 | 0x40 | 0x80 | 0x700 | 0x2000},
      {"pp m5c3 rs274x 1 1 NONE", "PP m5c3 RS274X 1 1 none", 0x8 | 0x40 | 0x80 | 0x4 | 0xF00 | 0x2000},
      {"PP m--- gerber 0 4 trailing", "PP m--3 invalid 2 4 trailing", 0x8 | 0x40 | 0x80 | 0x4 | 0xC00 | 0x2000},
      {"PRN bf", "PRN bf", 0x8 | 0x40 | 0x80 | 0x4 | 0x700 | 0x3000},
      {"PRN --", "PRN --", 0x8 | 0x40 | 0x80 | 0x4 | 0x700},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    PCBCamSettings settings;
    const ReadResult read = ReadInto(&settings, dir, std::string("*CAM\n") + c.line + "\n*aperture 10 round 0.01\n");
    EXPECT_EQ(read.status, 0);
    EXPECT_EQ(read.next, "*aperture 10 round 0.01");
    EXPECT_EQ(settings.flags, c.flags);
    const std::string text = Written(settings, dir);
    EXPECT_NE(text.find(std::string("\n") + c.written + "\n"), std::string::npos) << text;
  }
  // The first case's values themselves.
  PCBCamSettings pp;
  ReadInto(&pp, dir, "*CAM\nPP ---- RS274D 3 5 leading\n");
  EXPECT_EQ(pp.photoplotFormat.Get(), PCB_PHOTOPLOT_RS274D);
  EXPECT_EQ(pp.photoplotIntegerDigits, 3);
  EXPECT_EQ(pp.photoplotDecimalDigits, 5);
  EXPECT_EQ(pp.photoplotZeroSuppression.Get(), PCB_ZEROS_LEADING);
}

// The symbols' style follows NCD or NCDsymbol; elsewhere its line is the
// next record's. A style line too short for a style changes nothing.
TEST(CamSettings, TheSymbolStyleLineFollowsTheDrillLines) {
  kstv::testing::TestDir dir;
  PCBCamSettings settings;
  ReadResult read = ReadInto(&settings, dir, "*CAM\nNCDsymbol c-- 1\ntextStyle NCDsymbol 0.07 0.003 90 4 0.02\nPRN b-\n");
  EXPECT_EQ(read.status, 0);
  EXPECT_EQ(read.next, "");
  ASSERT_NE(settings.symbolStyle, nullptr);
  EXPECT_EQ(settings.symbolStyle->height, 0.07);
  EXPECT_EQ(settings.symbolStyle->width, 0.003);
  EXPECT_EQ(settings.symbolStyle->angle, 90.0);
  EXPECT_EQ(settings.symbolStyle->justification, 4);
  EXPECT_EQ(settings.symbolStyle->lineWidth, 0.02);

  PCBCamSettings after;
  read = ReadInto(&after, dir, "*CAM\nPRN b-\ntextStyle NCDsymbol 0.07 0.003 90 4 0.02\n");
  EXPECT_EQ(read.next, "textStyle NCDsymbol 0.07 0.003 90 4 0.02");
  EXPECT_EQ(after.symbolStyle->height, 0.05);

  PCBCamSettings shortLine;
  read = ReadInto(&shortLine, dir, "*CAM\nNCD --- 2 4 none\ntextStyle NCDsymbol 0.07\nPRN b-\n");
  EXPECT_EQ(read.status, 0);
  EXPECT_EQ(shortLine.symbolStyle->height, 0.05);
  EXPECT_EQ(shortLine.flags & PCB_CAM_PRN_BW, PCB_CAM_PRN_BW);

  // Read into settings whose style was dropped, the line gives one again.
  PCBCamSettings dropped;
  dropped.DeleteSymbolStyle();
  ReadInto(&dropped, dir, "*CAM\nNCD --- 2 4 none\ntextStyle NCDsymbol 0.07 0.003 0 6 0.01\n");
  ASSERT_NE(dropped.symbolStyle, nullptr);
  EXPECT_EQ(dropped.symbolStyle->height, 0.07);
}

// What the record leaves out keeps the ini value as it is when the record
// is read, not as it was when the settings were made.
TEST(CamSettings, ValuesTheRecordLeavesOutAreTheIniValues) {
  kstv::testing::TestDir dir;
  IniKeysKept kept;
  PCBCamSettings settings;
  g_ncdIntegerDigits.m_value = 3;
  g_ppFormat.m_value = PCB_PHOTOPLOT_RS274D;
  g_ppMetricUnits.m_value = 1;
  // Digits read keep their words; a missing word keeps the ini's.
  const ReadResult read = ReadInto(&settings, dir, "*CAM\nNCD x\nPRN b-\n");
  EXPECT_EQ(read.status, 0);
  EXPECT_EQ(settings.ncIntegerDigits, 3);
  EXPECT_EQ(settings.ncDecimalDigits, 4);
  EXPECT_EQ(settings.ncZeroSuppression.Get(), PCB_ZEROS_TRAILING);
  EXPECT_EQ(settings.photoplotFormat.Get(), PCB_PHOTOPLOT_RS274D);
  EXPECT_EQ(settings.flags & (PCB_CAM_NC_SORT_X | PCB_CAM_NC_REGENERATE | PCB_CAM_PP_METRIC),
            PCB_CAM_NC_SORT_X | PCB_CAM_PP_METRIC);
}

// A line without a word (blanks only) is 10258, told with the line; the
// line after it is answered and the record ends there.
TEST(CamSettings, ALineWithoutAWordEndsTheRecordWithItsMessage) {
  kstv::testing::TestDir dir;
  KeptBoardReports reports;
  PCBCamSettings settings;
  const ReadResult read = ReadInto(&settings, dir, "*CAM\nPRN b-\n   \nPP m--3 RS274D 2 4 none\n*DRC 1 1 1 1 1 1\n");
  EXPECT_EQ(read.status, 10258);
  EXPECT_EQ(read.next, "PP m--3 RS274D 2 4 none");
  EXPECT_EQ(settings.flags & PCB_CAM_PRN_BW, PCB_CAM_PRN_BW);
  EXPECT_EQ(settings.photoplotFormat.Get(), PCB_PHOTOPLOT_RS274X);
  ASSERT_EQ(reports.client.Texts().size(), 1u);
  EXPECT_NE(reports.client.Texts()[0].find("Unexpected end of line during file readin"), std::string::npos)
      << reports.client.Texts()[0];
}

TEST(CamSettings, AFailedWriteAnswersOne) {
  kstv::testing::TestDir dir;
  dir.write("ro.txt", "");
  CManagedFile readOnly(CPathName(dir.win("ro.txt").c_str()), "rb");
  PCBCamSettings settings;
  EXPECT_EQ(settings.WriteRecord(&readOnly), 1);
  EXPECT_EQ(settings.WritePhotoplotSummary(&readOnly, 0, "G04", "*"), FILE_ERR_WRITE_MODE);
  EXPECT_EQ(settings.WriteNcSummary(&readOnly, 0, nullptr, nullptr), FILE_ERR_WRITE_MODE);
}

TEST(CamSettings, TheDigitsAreValidFromOneToFiveAndForcedToTwoAndFour) {
  const struct {
    int integer, decimal, valid;
  } cases[] = {{1, 1, 1}, {5, 5, 1}, {2, 4, 1}, {0, 4, 0}, {2, 6, 0}, {6, 2, 0}, {-1, 3, 0}, {3, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.integer) + "." + std::to_string(c.decimal));
    PCBCamSettings settings;
    settings.ncIntegerDigits = settings.photoplotIntegerDigits = c.integer;
    settings.ncDecimalDigits = settings.photoplotDecimalDigits = c.decimal;
    EXPECT_EQ(settings.ValidateNcDigits(0), c.valid);
    EXPECT_EQ(settings.ncIntegerDigits, c.integer);
    EXPECT_EQ(settings.ValidateNcDigits(1), c.valid);
    EXPECT_EQ(settings.ValidatePhotoplotDigits(1), c.valid);
    EXPECT_EQ(settings.ncIntegerDigits, c.valid ? c.integer : 2);
    EXPECT_EQ(settings.ncDecimalDigits, c.valid ? c.decimal : 4);
    EXPECT_EQ(settings.photoplotIntegerDigits, c.valid ? c.integer : 2);
    EXPECT_EQ(settings.photoplotDecimalDigits, c.valid ? c.decimal : 4);
  }
}

// The save operations store every value of their group, mark only the
// keys that change, and store PPuseG75 as on whatever the flag says.
TEST(CamSettings, SavingStoresTheValuesAndMarksTheChangedKeys) {
  IniKeysKept kept;
  g_ppUseG75.m_value = 0;
  PCBCamSettings settings;
  IniKeysKept::ClearMarks();
  settings.ncIntegerDigits = 3;
  settings.ncZeroSuppression.Set(PCB_ZEROS_NONE);
  settings.flags |= PCB_CAM_NC_SORT_X;
  settings.flags &= ~PCB_CAM_PP_G75;
  settings.flags &= ~PCB_CAM_PP_G04;
  settings.photoplotFormat.Set(PCB_PHOTOPLOT_RS274D);
  settings.flags |= PCB_CAM_PRN_BW;
  settings.SaveNcToIni();
  EXPECT_EQ(g_ncdIntegerDigits.m_value, 3);
  EXPECT_EQ(g_ncdIntegerDigits.m_changed, 1);
  EXPECT_EQ(g_ncdDecimalDigits.m_changed, 0);
  EXPECT_EQ(g_ncdZeroSuppression.m_value, PCB_ZEROS_NONE);
  EXPECT_EQ(g_ncdZeroSuppression.m_changed, 1);
  EXPECT_EQ(g_ncdSortX.m_value, 1);
  EXPECT_EQ(g_ncdSortX.m_changed, 1);
  EXPECT_EQ(g_ncdRegenerateJobs.m_changed, 0);
  // The photoplot's and print's keys wait for their own saves.
  EXPECT_EQ(g_ppFormat.m_value, PCB_PHOTOPLOT_RS274X);
  EXPECT_EQ(g_prnPrintBW.m_value, 0);
  settings.SavePhotoplotToIni();
  EXPECT_EQ(g_ppFormat.m_value, PCB_PHOTOPLOT_RS274D);
  EXPECT_EQ(g_ppFormat.m_changed, 1);
  EXPECT_EQ(g_ppUseG04.m_value, 0);
  EXPECT_EQ(g_ppUseG04.m_changed, 1);
  EXPECT_EQ(g_ppUseG75.m_value, 1);
  EXPECT_EQ(g_ppUseG75.m_changed, 1);
  EXPECT_EQ(g_ppUseG54.m_changed, 0);
  settings.SavePrintToIni();
  EXPECT_EQ(g_prnPrintBW.m_value, 1);
  EXPECT_EQ(g_prnPrintBW.m_changed, 1);
  EXPECT_EQ(g_prnViewFit.m_changed, 0);
  // Loaded back, the settings are the same.
  PCBCamSettings again;
  EXPECT_EQ(again.ncZeroSuppression.Get(), PCB_ZEROS_NONE);
  EXPECT_EQ(again.ncIntegerDigits, 3);
  EXPECT_EQ(again.flags, settings.flags | PCB_CAM_PP_G75);
}

// The comment line's four forms (prefix and suffix, or neither; a text,
// or none).
TEST(CamSettings, CommentLines) {
  kstv::testing::TestDir dir;
  {
    CManagedFile out(CPathName(dir.win("c.txt").c_str()), "wb");
    EXPECT_EQ(WriteCommentLine(&out, "text", 2, "G04", "*"), 0);
    EXPECT_EQ(WriteCommentLine(&out, nullptr, 2, "G04", "*"), 0);
    EXPECT_EQ(WriteCommentLine(&out, "text", 0, nullptr, nullptr), 0);
    EXPECT_EQ(WriteCommentLine(&out, "text", 3, "", nullptr), 0);
    EXPECT_EQ(WriteCommentLine(&out, nullptr, 0, nullptr, nullptr), 0);
  }
  EXPECT_EQ(dir.read("c.txt"), "G04   text *\nG04*\ntext\n   text\n\n");
}

TEST(CamSettings, TheSummariesTellTheSettingsLineByLine) {
  kstv::testing::TestDir dir;
  PCBCamSettings settings;
  {
    CManagedFile out(CPathName(dir.win("s.txt").c_str()), "wb");
    EXPECT_EQ(settings.WritePhotoplotSummary(&out, 0, "G04", "*"), 0);
  }
  EXPECT_EQ(dir.read("s.txt"),
            "G04 Photoplot settings: *\n"
            "G04    Format:  RS-274-X *\n"
            "G04    Numeric Format:  2.4 (XX.XXXX) *\n"
            "G04    Absolute positioning *\n"
            "G04    English Units *\n"
            "G04    Zero Supression:  Trailing *\n"
            "G04    360 Circular Interpolation (G75) *\n"
            "G04    Insert G54 before aperture changes *\n"
            "G04*\n");

  // Metric, no G54, an invalid format and leading zeros; digits out of
  // range are told as the writers use them.
  settings.flags = (settings.flags | PCB_CAM_PP_METRIC) & ~PCB_CAM_PP_G54;
  settings.photoplotFormat.Set(0);
  settings.photoplotZeroSuppression.Set(PCB_ZEROS_LEADING);
  settings.photoplotIntegerDigits = 9;
  // The drill's: metric, sorted by X, 3.3, no zero suppression; for a
  // log, without prefix or suffix, at indent 2.
  settings.flags |= PCB_CAM_NC_METRIC | PCB_CAM_NC_SORT_X;
  settings.ncIntegerDigits = 3;
  settings.ncDecimalDigits = 3;
  settings.ncZeroSuppression.Set(PCB_ZEROS_NONE);
  {
    CManagedFile out(CPathName(dir.win("s.txt").c_str()), "wb");
    EXPECT_EQ(settings.WritePhotoplotSummary(&out, 1, "G04", "*"), 0);
    EXPECT_EQ(settings.WriteNcSummary(&out, 2, nullptr, nullptr), 0);
  }
  EXPECT_EQ(dir.read("s.txt"),
            "G04  Photoplot settings: *\n"
            "G04     Format:  Invalid *\n"
            "G04     Numeric Format:  2.4 (XX.XXXX) *\n"
            "G04     Absolute positioning *\n"
            "G04     Metric Units *\n"
            "G04     Zero Supression:  Leading *\n"
            "G04     360 Circular Interpolation (G75) *\n"
            "G04     No G54 before aperture changes *\n"
            "G04*\n"
            "  NCD settings:\n"
            "     Numeric Format:  3.3 (XXX.XXX)\n"
            "     Metric Units\n"
            "     Zero Supression:  None\n"
            "     Sort output by X then Y\n"
            "\n");
  settings.flags &= ~(PCB_CAM_NC_METRIC | PCB_CAM_NC_SORT_X);
  {
    CManagedFile out(CPathName(dir.win("s.txt").c_str()), "wb");
    EXPECT_EQ(settings.WriteNcSummary(&out, 0, nullptr, nullptr), 0);
  }
  EXPECT_EQ(dir.read("s.txt"),
            "NCD settings:\n   Numeric Format:  3.3 (XXX.XXX)\n   English Units\n   Zero Supression:  None\n"
            "   Sort output by Y then X\n\n");
}

// --- in the board file

struct Board {
  Board() {
    canvas.design = &design;
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    ctx.canvas = &canvas;
  }
  PCBDesign design;
  PCBCanvas canvas;
  PCBItemContext ctx;
};

int ReadBoard(Board* board, const kstv::testing::TestDir& dir, const std::string& text) {
  dir.write("in.tza", text);
  CManagedFile in(CPathName(dir.win("in.tza").c_str()), "rb");
  return board->design.ReadBoardFile(&board->ctx, &in);
}

std::string WriteBoard(Board* board, const kstv::testing::TestDir& dir) {
  {
    CManagedFile out(CPathName(dir.win("out.tza").c_str()), "wb");
    EXPECT_EQ(board->design.WriteBoardFile(&board->ctx, &out), 0);
  }
  return dir.read("out.tza");
}

// A board without the record gets the ini values and writes them as its
// record, after the net rules and before the rule check's.
TEST(CamSettingsInTheBoardFile, ABoardWithoutTheRecordGetsTheIniValues) {
  kstv::testing::TestDir dir;
  IniKeysKept kept;
  g_ppFormat.m_value = PCB_PHOTOPLOT_RS274D;
  g_prnPrintBW.m_value = 1;
  Board board;
  ASSERT_EQ(ReadBoard(&board, dir, "*DRC 0.012 0.006 0.008 0.01 0.01 0.01\r\n"), 0);
  EXPECT_EQ(board.design.GetCamSettings().photoplotFormat.Get(), PCB_PHOTOPLOT_RS274D);
  const std::string text = WriteBoard(&board, dir);
  const std::string record =
      "*CAM\nNCD --r 2 4 trailing\nNCDsymbol cr+ 1\ntextStyle NCDsymbol 0.05 0.001 0 6 0.01\n"
      "PP -5c3 RS274D 2 4 trailing\nPRN bf\n*DRC 0.012";
  EXPECT_NE(text.find(record), std::string::npos) << text;
  EXPECT_LT(text.find("*netrules"), text.find("*CAM"));
}

// The record read from a board file (CRLF lines too) hands the next
// record's line back to the board reader; a faulty record makes the read
// fail with its message.
TEST(CamSettingsInTheBoardFile, TheRecordIsReadAndTheNextRecordsFollow) {
  kstv::testing::TestDir dir;
  Board board;
  ASSERT_EQ(ReadBoard(&board, dir,
                      "*CAM\r\nNCD mx- 3 3 leading\r\nNCDsymbol dr- 1.5\r\n"
                      "textStyle NCDsymbol 0.06 0.002 0 6 0.01\r\nPP m5c3 RS274D 2 5 none\r\nPRN b-\r\n"
                      "*job t\r\n@page 1\r\nlayer [Top]\r\n*DRC 0.012 0.006 0.008 0.01 0.01 0.01\r\n"),
            0);
  const PCBCamSettings& cam = board.design.GetCamSettings();
  EXPECT_EQ(cam.ncIntegerDigits, 3);
  EXPECT_EQ(cam.photoplotDecimalDigits, 5);
  EXPECT_EQ(cam.symbolSize, 1.5);
  EXPECT_EQ(cam.symbolStyle->height, 0.06);
  const std::string text = WriteBoard(&board, dir);
  EXPECT_NE(text.find("*CAM\nNCD mx- 3 3 leading\nNCDsymbol dr- 1.5\ntextStyle NCDsymbol 0.06 0.002 0 6 0.01\n"
                      "PP m5c3 RS274D 2 5 none\nPRN b-\n*job t\ntype print\nflags -\ntranslation\n"
                      "repaintStyle - fill onePass\n@page 1\nselFilter psvrfgthkm--e\nlayer [Top]\n*DRC "),
            std::string::npos)
      << text;

  KeptBoardReports reports;
  Board faulty;
  EXPECT_NE(ReadBoard(&faulty, dir, "*CAM\nNCD mx- 3 3 leading\n \t \n*DRC 0.012 0.006 0.008 0.01 0.01 0.01\n"), 0);
  ASSERT_FALSE(reports.client.Texts().empty());
  EXPECT_NE(reports.client.Texts()[0].find("Unexpected end of line during file readin"), std::string::npos);
  EXPECT_EQ(faulty.design.GetCamSettings().ncIntegerDigits, 3);
}

}  // namespace cam_settings_test
}  // namespace
