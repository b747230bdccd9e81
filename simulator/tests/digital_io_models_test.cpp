// Digital interface models: the keyword comparisons, the DINPUT and DOUTPUT
// model checks, the header of a DOUTPUT file as written and the signal-name
// headers of DINPUT files as read.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/circuit/model_checks.h"
#include "simulator/reader/reading_loop.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/reader/digital_model_checks.h"
#include "simulator/reader/digital_io_models.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"
#include "simulator/reader/models.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/device_lines.h"
#include "simulator/tests/circuit_run.h"
#include "simulator/reader/statement_reading.h"

namespace {
namespace digital_io_models_test {

// Checks keyword matching on plain strings, then runs DINPUT and DOUTPUT models from small
// circuits through their checks and file headers. In the circuit tests Read builds the circuit and
// sets the options, Check runs the check of one model, and only then is a header written or read.
// The checks share state between models, since models naming the same file share one open file, so
// the order of the Check calls matters. DioFree ends that sharing and comes before a written file
// is read back.
TEST(MatchKeyword, Cases) {
  struct Case {
    const char* keyword;
    const char* text;
    // 0 when keyword and text end together, 1 on a difference or a text that ends early, otherwise
    // the character just after the keyword: PRINT against PRINT/DGTLCHG gives '/'.
    int match;   // MatchKeyword
    // 0 once the whole keyword has matched, whatever follows: LOGIC against LOGICX gives 0 here
    // but 'X' from MatchKeyword.
    int prefix;  // MatchKeywordPrefix
  };
  // The literal "\xC1" "B" is split because a hex escape takes in every hex digit that follows,
  // and B is one.
  const Case cases[] = {
      {"LOGIC:", "logic:", 0, 0},
      {"LOGIC", "LOGICX", 'X', 0},
      {"PRINT", "PRINT/DGTLCHG", '/', 0},
      {"LOGIC", "LOG", 1, 1},         // text ends inside the keyword
      {"LOGIC", "LOGOC", 1, 1},       // a different letter
      {"IO_LEVEL", "io_level", 0, 0},
      {"A", "\xC1", 0, 0},            // bit 0x80 is not compared either
      {"A", "\xC1" "B", 'B', 0},
      {"", "X", 'X', 0},
      {"", "", 0, 0},
      {"A1", "a1", 0, 0},
      {"A1", "A\x11", 0, 0},          // '1' (0x31) and 0x11 differ in bit 0x20 only
      {"A1", "A2", 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchKeyword(c.keyword, c.text), c.match) << c.keyword << " " << c.text;
    EXPECT_EQ(MatchKeywordPrefix(c.keyword, c.text), c.prefix) << c.keyword << " " << c.text;
  }
}

class DioRun : public CircuitRunTest {
 protected:
  void SetUp() override {
    CircuitRunTest::SetUp();
    keepOptions_ = true;
    DigModelTypesSetup();
  }
  void FreeRun() override {
    // The model information points at model records (see owner), so it is released before the base
    // class frees the run. Some tests have already called DioFree by then, so it must cope with a
    // repeated call.
    DioFree();
    CircuitRunTest::FreeRun();
  }
  void Read(const std::vector<std::string>& lines) {
    OpenRun(CircuitText("diochk", lines));
    if (!running_) return;
    MustNotAbort([this] { BeginCircuit(&start_, &mc_); });
    // An ASSERT in a helper returns from the helper only; the calling test carries on after a
    // failure here.
    ASSERT_FALSE(g_runFlags.errorSeen) << listing_;
    // The header tests count on device order: O1 must get column 1 and O3 column 3, as in the
    // statements.
    ReverseReaderLists();
    // From here on the listing holds only what the checks report, not the text of the circuit.
    listing_.clear();
    // One digital cycle is 1/1e10 = 1e-10 s, and the GMIN below puts the resistance limit 1/GMIN
    // at 1e12. The expected values of the check tests follow from these.
    gOptions.digfreq = 1e10;
    gOptions.reltol = 1e-3;
    gOptions.gmin = 1e-12;
  }
  // Models are looked up by capital letter ('O', 'N'), while Device takes the small letter of the
  // device list.
  void Check(int letter, const char* name) {
    ModelRec* m = ModelFind(letter, name);
    ASSERT_NE(m, nullptr) << name;
    MustNotAbort([&] { ModelCheck(letter, m); });
  }
  DeviceRec* Device(int letter, const char* name) {
    for (auto* d = static_cast<DeviceRec*>(*DevListHead(letter)); d; d = d->link)
      if (std::string(d->name) == name) return d;
    ADD_FAILURE() << name;
    return nullptr;
  }
  std::string FileText(const std::string& name) {
    // Binary mode keeps line ends as they were written. A file that cannot be opened gives an
    // empty string, which then fails the comparison.
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The leading blank lets this be appended straight to a .MODEL line. Both states have VHI above
  // VLO, so they add no reports of their own.
  static constexpr const char* kStates = " S0NAME=0 S0VHI=1 S0VLO=0 S1NAME=1 S1VHI=5 S1VLO=4";
  // The smaller switching time, 1n of S0, is the minimum expected for I1.
  static constexpr const char* kInStates = " S0NAME=0 S0TSW=1n S0RLO=1 S0RHI=100k S1NAME=1 S1TSW=2n S1RLO=100k S1RHI=1";
};

// The DOUTPUT headers as the layout rules give them, for three O devices
// with the signal names AB, C and DEF (in statement order).
TEST_F(DioRun, DoutputHeaders) {
  struct Case {
    int format;
    std::string expected;
  };
  const std::string period = std::string("/* TIMEDEF n PERIOD = ") + "%s" + "NS; */\n";
  // Format 1 writes each name downwards in its own column, padding short ones with blanks: AB, C
  // and DEF give the rows "ACD", "B E" and "  F".
  const Case cases[] = {
      {1, "\n"
          "            ACD\n"
          "            B E\n"
          "              F\n"
          "            ---\n\n"},
      {2, "\nAB C DEF \n"},
      {3, "\nAB C DEF \n"},
      {5, "| To use this waveform file, issue these commands:\n"
          "| VECTOR SorvanIn AB C DEF \n"
          "|\n| WFM SorvanIn < out5.txt\n|\n"},
  };
  for (const Case& c : cases) {
    const std::string file = "out" + std::to_string(c.format) + ".txt";
    Read({".MODEL DO DOUTPUT FILE=" + file + " FORMAT=" + std::to_string(c.format) + kStates,
          "O1 A 0 DO SIGNAME=AB", "O2 B 0 DO SIGNAME=C", "O3 C 0 DO SIGNAME=DEF"});
    Check('O', "DO");
    EXPECT_FALSE(g_runFlags.errorSeen) << listing_;
    ModelRec* m = ModelFind('O', "DO");
    EXPECT_EQ(DoutputWriteHeader(m), 0);
    // Columns count from 1; 0 stands for a device without one, as the DINPUT table below shows.
    EXPECT_EQ(DioDeviceColumn(Device('o', "O1")), 1);
    EXPECT_EQ(DioDeviceColumn(Device('o', "O3")), 3);
    // Release the file before reading it back, since buffered text may not have reached the disk
    // yet. The model record outlives this call and is still used below.
    DioFree();
    EXPECT_EQ(FileText(file), c.expected) << "format " << c.format;
    // Formats 3, 4 and 5 write changes only.
    EXPECT_EQ(m->cells[kDoutCHGONLY].value, c.format >= 3 ? 1.0f : 0.0f) << c.format;
  }
}

TEST_F(DioRun, DoutputFormat4Header) {
  Read({std::string(".MODEL DO DOUTPUT FILE=out4.txt FORMAT=4 TIMESTEP=20n TIMESCALE=2") + kStates,
        "O1 A 0 DO SIGNAME=AB", "O2 B 0 DO SIGNAME=C"});
  Check('O', "DO");
  DoutputWriteHeader(ModelFind('O', "DO"));
  DioFree();
  // 20 ns / 2 = 10 ns: below 1e-6, so nanoseconds.
  const std::string expected = std::string("/* To use this simulation input file use these commands: */\n") +
                               "/* Just after other TIMEDEF statements add: */\n" + "/* TIMEDEF n PERIOD = " +
                               NumToText(10, 1, 1) + "NS; */\n" + "/* Just after other INPUT definitions add: */\n" +
                               "/* INPUT   n AB C */\n";
  EXPECT_EQ(FileText("out4.txt"), expected);
}

TEST_F(DioRun, DoutputChecks) {
  Read({std::string(".MODEL D1 DOUTPUT TIMESTEP=2.4e-10") + kStates,  // 2.4 digital cycles
        ".MODEL D2 DOUTPUT FILE=x.txt TIMESCALE=0.4 S0NAME=0 S0VHI=1 S0VLO=1",
        ".MODEL D3 DOUTPUT FILE=y.txt FORMAT=9",
        std::string(".MODEL D4 DOUTPUT FILE=X.TXT TIMESTEP=2n") + kStates,
        std::string(".MODEL D5 DOUTPUT FILE=none/z.txt") + kStates,
        std::string(".MODEL D6 DOUTPUT FILE=y.txt FORMAT=9") + kStates, "O1 A 0 D1", "O2 A 0 D2"});
  // Statement order matters: D2 has to be checked before D4 to become the owner of the shared
  // file.
  for (const char* m : {"D1", "D2", "D3", "D4", "D5", "D6"}) Check('O', m);
  // D6 shares D3's file with the same (default) step, scale and format.
  EXPECT_FALSE(Has("models D3 and D6")) << listing_;
  const DioModelInfo* d1 = DioInfo(ModelFind('O', "D1"));
  ASSERT_NE(d1, nullptr);
  // D1 names no FILE, which selects this mode; the check itself fills in the format, CHGONLY and
  // FILE values tested below.
  EXPECT_EQ(d1->mode, kDioModeSimulator);
  // The step is held in whole digital cycles: 2.4e-10 s x 1e10 = 2.4, rounded to 2.
  EXPECT_EQ(d1->timeStep, 2.0);
  EXPECT_EQ(d1->format, 6);
  EXPECT_EQ(ModelFind('O', "D1")->cells[kDoutCHGONLY].value, 1.0f);
  EXPECT_STREQ(ModelFind('O', "D1")->cells[kDoutFILE].text, "DSO_ATOD");
  // S0VHI and S0VLO of D2 are both 1, so equality is already refused. D4 clashes with D2 twice: 2n
  // against the default step, and the default scale against 0.4.
  const char* expected[] = {
      "No digital net specified for O1, but model D1 is a DSO_AtoD model",
      "TIMESCALE less than 1 for DOUTPUT model D2",
      "S0VHI less than or equal to S0VLO for DOUTPUT model D2",
      "No states defined for DOUTPUT model D3",
      "Format is not between 1 and 5 for DOUTPUT model D3",
      "DOUTPUT models D2 and D4 use the same file but do not have the same timestep",
      "DOUTPUT models D2 and D4 use the same file but do not have the same timescale",
      "Unable to open file none/z.txt for DOUTPUT model D5",
  };
  for (const char* e : expected) EXPECT_TRUE(Has(e)) << e << "\n" << listing_;
  EXPECT_FALSE(Has("Digital net specified for O2")) << listing_;
  const DioModelInfo* d4 = DioInfo(ModelFind('O', "D4"));
  ASSERT_NE(d4, nullptr);
  // x.txt and X.TXT count as one file: the comparison ignores case, and the later model takes over
  // the first one's file.
  EXPECT_EQ(d4->owner, ModelFind('O', "D2"));
  EXPECT_EQ(d4->file, DioInfo(ModelFind('O', "D2"))->file);
}

TEST_F(DioRun, DinputChecks) {
  // The file must exist before the checks run, because they open it; I4 shows the report for a
  // missing one.
  dir_.write("work/in.txt", "A B\n");
  Read({std::string(".MODEL I1 DINPUT") + kInStates,
        ".MODEL I2 DINPUT FILE=in.txt S0NAME=0 S0TSW=0 S0RLO=0 S0RHI=1",
        ".MODEL I3 DINPUT FILE=in.txt FORMAT=3 TIMESTEP=2n S0NAME=0 S0TSW=1n S0RLO=1 S0RHI=2e12 S3NAME=x "
        "S3TSW=0.5n S3RLO=1 S3RHI=1",
        std::string(".MODEL I4 DINPUT FILE=missing.txt") + kInStates,
        std::string(".MODEL I5 DINPUT FILE=in.txt FORMAT=8") + kInStates, "N1 A 0 B I1", "N2 A 0 B I2"});
  // I5 is held back: it names in.txt too and would be compared with I2 instead of being checked
  // alone.
  for (const char* m : {"I1", "I2", "I3", "I4"}) Check('N', m);
  const DioModelInfo* i1 = DioInfo(ModelFind('N', "I1"));
  ASSERT_NE(i1, nullptr);
  EXPECT_EQ(i1->mode, kDioModeSimulator);
  // No TIMESTEP is given, so the step is one digital cycle, here in seconds: 1/1e10.
  EXPECT_DOUBLE_EQ(i1->timeStep, 1e-10);
  EXPECT_FLOAT_EQ(static_cast<float>(i1->minSwitchTime), 1e-9f);  // the cells are floats
  const DioModelInfo* i2 = DioInfo(ModelFind('N', "I2"));
  const DioModelInfo* i3 = DioInfo(ModelFind('N', "I3"));
  ASSERT_TRUE(i2 && i3);
  EXPECT_EQ(i2->mode, kDioModeFile);
  EXPECT_NE(i2->file, nullptr);
  EXPECT_EQ(i3->file, i2->file);
  EXPECT_EQ(i3->owner, ModelFind('N', "I2"));
  // Both keep the smaller switching time (I2's is 0, reported).
  EXPECT_EQ(i2->minSwitchTime, i3->minSwitchTime);
  // I2 breaks three rules with one state: zero resistance, zero switching time and too few states.
  // S0RHI of I3 is 2e12, above 1/GMIN = 1e12.
  const char* expected[] = {
      "No digital net specified for N1, but model I1 is a DSO_DtoA model",
      "S0RLO or S0RHI less than or equal to zero for DINPUT model I2",
      "S0TSW less than or equal to zero for model I2",
      "Less than two states defined for DINPUT model I2",
      "S0RLO or S0RHI greater than 1/GMIN for DINPUT model I3",
      "DINPUT models I2 and I3 use the same file but do not have the same timestep",
      "DINPUT models I2 and I3 use the same file but do not have the same format",
      "Unable to open missing.txt for DINPUT model I4",
  };
  for (const char* e : expected) EXPECT_TRUE(Has(e)) << e << "\n" << listing_;
  // States need not be numbered without gaps: S0 and S3 make two.
  EXPECT_FALSE(Has("Less than two states defined for DINPUT model I3")) << listing_;
  EXPECT_FALSE(Has("Digital net specified for N2")) << listing_;
  listing_.clear();
  // Drops I2's hold on in.txt, so that I5 opens it as its first user.
  DioFree();
  Check('N', "I5");
  EXPECT_TRUE(Has("Format is not between 1 and 5 for DINPUT model I5")) << listing_;
}

// Signal-name headers of DINPUT files: the column each N device gets.
TEST_F(DioRun, DinputHeaders) {
  struct Case {
    int format;
    const char* text;
    std::vector<int> columns;  // of N1 (AB), N2 (BD), N3 (C), N4 (A)
    // Offset of the first name column in the line, counted from 0: in "TIME ABC" the A is at 5.
    // Formats 2 and 3 leave it 0. It is compared only in rows without an error.
    int headerColumn;
    const char* error;  // null: none
  };
  // Formats 1, 4 and 5 are read downwards: ABC above BD gives AB, BD and C. In format 2 a
  // backslash continues the list, so BD comes third. N4's name A never matches, as the start of AB
  // is not enough.
  const Case cases[] = {
      {2, "\n  \nAB C \\\n BD\n0 1 0\n", {1, 3, 2, 0}, 0, nullptr},
      {3, "ab\tbd c\n", {1, 2, 3, 0}, 0, nullptr},
      {2, "", {0, 0, 0, 0}, 0, "End of file reading DINPUT signal name data from file h.txt"},
      {1, "TIME ABC\n     BD\n     ---\n0 000\n", {1, 2, 3, 0}, 5, nullptr},
      {1, "TIME | ABC\n       BD\n\n", {1, 2, 3, 0}, 7, nullptr},
      {4, "*** comment\nT ABC\n*** more\n  BD\n  ---\n", {1, 2, 3, 0}, 2, nullptr},
      {4, "T ABC\n  BD\n\n x\n------\n", {1, 2, 3, 0}, 2, nullptr},
      {4, "T ABC\n  BD\n\n", {1, 2, 3, 0}, 2,
       "End of file or I/O Error reading DINPUT signal name data from file h.txt"},
      {5, "T ABC\n  BD\n  ---\nxx\nTIME\n", {1, 2, 3, 0}, 2, nullptr},
      {1, "TIME ABC\n     BD\n", {0, 0, 0, 0}, 0,
       "End of file or I/O Error reading DINPUT signal name data from file h.txt"},
  };
  for (const Case& c : cases) {
    // Rewritten before each Read, because Check opens the file and the header is then read from
    // that open handle.
    dir_.write("work/h.txt", c.text);
    Read({std::string(".MODEL I DINPUT FILE=h.txt FORMAT=") + std::to_string(c.format) + kInStates,
          "N1 A 0 B I SIGNAME=AB", "N2 A 0 B I SIGNAME=BD", "N3 A 0 B I SIGNAME=C", "N4 A 0 B I SIGNAME=A"});
    Check('N', "I");
    ASSERT_FALSE(g_runFlags.errorSeen) << listing_;
    const DioModelInfo* info = DioInfo(ModelFind('N', "I"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(DinputReadHeader(info->file, "h.txt", c.format), c.error ? 1 : 0) << c.text;
    const char* names[] = {"N1", "N2", "N3", "N4"};
    // Columns are compared for error rows too: format 4 has already assigned them when the file
    // ends early, while format 1 leaves all at 0.
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(DioDeviceColumn(Device('n', names[k])), c.columns[k]) << c.format << " " << c.text << " " << names[k];
    if (!c.error) {
      EXPECT_EQ(info->headerColumn, c.headerColumn) << c.text;
    } else {
      EXPECT_TRUE(Has(c.error)) << listing_;
    }
    // Lets go of h.txt before the next round writes new text into it.
    DioFree();
  }
}

}  // namespace digital_io_models_test
}  // namespace
