// The waveform data file as the output layer writes it: sections, names,
// rows, blocks, clamping, the scratch-file buffer and the live save.
//
// Whole jobs run through RunOneCircuit with a data path handed to the
// writer; the file is read back byte by byte with a small walker of the
// chunk frames (signature, "I" index records, "H" header records, "N" name
// entries, chained "S" and "A" chunks, "i"/"h" blocks) written here from
// the file layout alone. Expected values are analytic (noted at each test).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "simulator/program/job_statistics.h"
#include "simulator/program/run_record.h"
#include "simulator/program/run_files.h"
#include "simulator/program/run_loop.h"
#include "simulator/program/hub_link.h"
#include "simulator/program/suite_links.h"
#include "simulator/output/output_points.h"
#include "simulator/reader/output_requests.h"
#include "simulator/output/title_block.h"
#include "simulator/datafile/datfile.h"
#include "simulator/tests/circuit_run.h"
#include "simulator/tests/link_hub.h"
#include "simulator/util/physical_constants.h"

namespace {
namespace data_file_output_test {

// --- reading the binary form -------------------------------------------------------------

std::uint32_t U32(const std::string& b, size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b.at(at))) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b.at(at + 1))) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b.at(at + 2))) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b.at(at + 3))) << 24;
}
double F64(const std::string& b, size_t at) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b.at(at + static_cast<size_t>(i)));
  double d;
  std::memcpy(&d, &v, 8);
  return d;
}
float F32(const std::string& b, size_t at) {
  const std::uint32_t v = U32(b, at);
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}

// Keyword records "key=value\0" of a chunk body (from the byte after the
// 9-byte frame to the chunk's end).
std::map<std::string, std::string> Records(const std::string& b, size_t chunk) {
  std::map<std::string, std::string> out;
  const size_t end = chunk + U32(b, chunk + 5);
  for (size_t at = chunk + 9; at < end;) {
    const size_t z = b.find('\0', at);
    const std::string rec = b.substr(at, z - at);
    const size_t eq = rec.find('=');
    out[rec.substr(0, eq)] = eq == std::string::npos ? "" : rec.substr(eq + 1);
    at = z + 1;
  }
  return out;
}
long Hex(const std::string& text) { return std::strtol(text.c_str() + 2, nullptr, 16); }

struct Rows {
  long count = 0;
  std::vector<double> sweep;
  std::vector<std::vector<float>> values;  // per row: the F slots
};

struct Section {
  size_t index = 0;  // position of the "I" letter
  std::uint32_t extent = 0;
  std::map<std::string, std::string> header;
  std::vector<std::string> names;  // one entry per variable, names joined by ';'
  Rows rows;                       // a section without blocks
  struct Block {
    std::map<std::string, std::string> header;
    Rows rows;
  };
  std::vector<Block> blocks;
  int slots = 0;  // F
};

// Reads `count` rows from the "S" and "A" chains starting at the given
// chunk positions (0 = none).
Rows ReadRows(const std::string& b, size_t s, size_t a, long count, int slots) {
  Rows r;
  r.count = count;
  for (long i = 0; i < count; ++i) {
    if (i > 0 && i % 10 == 0) {
      s = U32(b, s + 1) ? s + U32(b, s + 1) : 0;
      a = (a && U32(b, a + 1)) ? a + U32(b, a + 1) : 0;
    }
    if (!s) break;
    EXPECT_EQ('S', b.at(s));
    r.sweep.push_back(F64(b, s + 9 + static_cast<size_t>(i % 10) * 8));
    std::vector<float> row;
    if (a) {
      EXPECT_EQ('A', b.at(a));
      for (int k = 0; k < slots; ++k)
        row.push_back(F32(b, a + 9 + (static_cast<size_t>(i % 10) * static_cast<size_t>(slots) + static_cast<size_t>(k)) * 4));
    }
    r.values.push_back(row);
  }
  return r;
}

std::vector<Section> ReadSections(const std::string& b) {
  std::vector<Section> out;
  size_t at = 0;
  while (at + 8 <= b.size() && U32(b, at) == 0xFFFFFFFFu && U32(b, at + 4) == 0xF8FFFFFFu) {
    Section sec;
    sec.index = at + 8;
    EXPECT_EQ('I', b.at(sec.index));
    sec.extent = U32(b, sec.index + 1);
    auto index = Records(b, sec.index);
    auto rel = [&](const char* key) -> size_t {
      const long v = Hex(index[key]);
      return v > 0 ? sec.index + static_cast<size_t>(v) : 0;
    };
    sec.header = Records(b, rel("H"));
    const int anaCols = std::atoi(sec.header["AnaCols"].c_str());
    const int complex = std::atoi(sec.header["Complex"].c_str());
    sec.slots = anaCols > 1 ? (anaCols - 1) * complex : 0;
    if (size_t n = rel("N")) {
      const size_t end = n + U32(b, n + 5);
      for (size_t p = n + 9; p < end;) {
        const size_t z = b.find('\0', p);
        sec.names.push_back(b.substr(p, z - p));
        p = z + 1;
      }
    }
    if (size_t i = rel("i")) {
      while (i) {
        EXPECT_EQ('i', b.at(i));
        auto bi = Records(b, i);
        auto brel = [&](const char* key) -> size_t {
          const long v = Hex(bi[key]);
          return v > 0 ? i + static_cast<size_t>(v) : 0;
        };
        Section::Block blk;
        blk.header = Records(b, brel("h"));
        blk.rows = ReadRows(b, brel("S"), brel("A"), Hex(blk.header["AnaRows"]), sec.slots);
        sec.blocks.push_back(blk);
        i = U32(b, i + 1) ? i + U32(b, i + 1) : 0;
      }
    } else {
      sec.rows = ReadRows(b, rel("S"), rel("A"), Hex(sec.header["AnaRows"]), sec.slots);
    }
    out.push_back(sec);
    if (sec.extent == 0) break;
    at = sec.index + sec.extent;
  }
  return out;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The independent reader (datread.py, written from the file layout alone)
// checks the file's structure: 0 when it accepts it.
void ExpectReaderAccepts(const std::string& path) {
  const std::string out = path + ".check";
  const std::string command = std::string("python3 ") + KSTV_DATREAD + " --check '" + path + "' > '" + out + "' 2>&1";
  EXPECT_EQ(0, std::system(command.c_str())) << ReadFile(out);
}

int Column(const Section& s, const std::string& entry) {
  for (size_t i = 0; i < s.names.size(); ++i)
    if (s.names[i] == entry) return static_cast<int>(i);
  return -1;
}

// --- whole jobs with a data file ------------------------------------------------------------

class PrbioWrtJobTest : public AnalysisJobTest {
 protected:
  void TearDown() override {
    SetAutoUpdateMode(0);
    DatSetSizeLimit(0);
    AnalysisJobTest::TearDown();
  }
  // Runs the job with the data (and text data) path handed to the writer,
  // then ends the run, which closes the file; the file's bytes.
  std::string RunWithData(const std::string& text, const std::string& data = "t.dat") {
    OpenRun(text);
    PrbioSetDataPaths(data.c_str(), data.c_str());
    listing_.clear();
    result_ = -1;
    Try([&] { result_ = RunOneCircuit(); });
    std::string listing = listing_;
    Finish();
    listing_ = listing;
    EXPECT_EQ(nullptr, PrbioDataFile()) << "the run's end closes the data file";
    const std::string path = dir_.host("work/" + data);
    if (std::ifstream(path).good() && result_ == 0) ExpectReaderAccepts(path);
    return ReadFile(path);
  }
  int result_ = -1;
};

// RC charging after a 1 V step at 1 ms: V(2) = 1 - exp(-(t - 1 ms) / RC)
// with RC = 1 kOhm * 1 uF = 1 ms; I(R1) = (V(1) - V(2)) / 1 kOhm.
TEST_F(PrbioWrtJobTest, TransientSectionHoldsTheZovadVariablesRowByRow) {
  const std::string bytes = RunWithData(
      "rc\nV1 1 0 PULSE(0 1 1m 1n 1n 10 20)\nR1 1 2 1k\nC1 2 0 1u\n.TRAN 0.1m 6m\n.ZOVAD V(2) I(R1)\n.END\n");
  ASSERT_EQ(0, result_) << listing_;
  auto sections = ReadSections(bytes);
  ASSERT_EQ(1u, sections.size());
  const Section& s = sections[0];
  EXPECT_EQ("Transient Analysis", s.header.at("Analysis"));
  EXPECT_EQ("rc", s.header.at("CirName"));
  EXPECT_EQ("3", s.header.at("AnaCols"));
  EXPECT_EQ("1", s.header.at("Complex"));
  EXPECT_EQ("0", s.header.at("AllCol"));
  EXPECT_EQ("4", s.header.at("SweepMode"));
  EXPECT_EQ("Time", s.header.at("Param1"));
  EXPECT_EQ("8.0", s.header.at("RevNo"));
  EXPECT_DOUBLE_EQ(6e-3, std::atof(s.header.at("EndSweep").c_str()));
  ASSERT_EQ((std::vector<std::string>{"Time", "V(2)", "I(R1)"}), s.names);
  ASSERT_GT(s.rows.count, 20);
  ASSERT_EQ(static_cast<size_t>(s.rows.count), s.rows.values.size());
  EXPECT_DOUBLE_EQ(0.0, s.rows.sweep.front());
  EXPECT_NEAR(6e-3, s.rows.sweep.back(), 1e-12);
  for (long r = 0; r < s.rows.count; ++r) {
    const double t = s.rows.sweep[static_cast<size_t>(r)];
    if (r > 0) {
      EXPECT_GT(t, s.rows.sweep[static_cast<size_t>(r - 1)]);
    }
    const double v2 = t <= 1e-3 ? 0.0 : 1.0 - std::exp(-(t - 1e-3) / 1e-3);
    const double v1 = t <= 1e-3 ? 0.0 : 1.0;
    if (t > 0.99e-3 && t < 1.01e-3) continue;  // on the edge itself
    EXPECT_NEAR(v2, s.rows.values[static_cast<size_t>(r)][0], 5e-3) << "t=" << t;
    EXPECT_NEAR((v1 - v2) / 1e3, s.rows.values[static_cast<size_t>(r)][1], 5e-6) << "t=" << t;
  }
  // The next section would start at the extent: the file ends there.
  EXPECT_EQ(bytes.size(), s.index + s.extent);
}

// The file counts a section's columns in 16-bit fields: all values of a
// ladder of 11,000 sections are 11,001 node voltages and 22,001 currents
// (one per resistor, capacitor and the source), 33,002 > 32,767. The run
// ends with the reason instead of writing a header with a wrapped count.
TEST_F(PrbioWrtJobTest, MoreVariablesThanTheFileCountsEndTheRunWithTheReason) {
  std::ostringstream text;
  text << "ladder\nV1 1 0 PULSE(0 1 0 1n 1n 1 2)\n";
  for (int i = 1; i <= 11000; ++i)
    text << "R" << i << ' ' << i << ' ' << i + 1 << " 1k\nC" << i << ' ' << i + 1 << " 0 1n\n";
  text << ".TRAN 0.1u 1u\n.ZOVAD\n.END\n";
  const std::string bytes = RunWithData(text.str());
  EXPECT_NE(0, result_);
  EXPECT_NE(listing_.find("ERROR -- Too many variables for the Zovad datafile: 33002.  Maximum is 32767."),
            std::string::npos)
      << listing_.substr(listing_.size() > 3000 ? listing_.size() - 3000 : 0);
  EXPECT_TRUE(ReadSections(bytes).empty()) << "no section was begun";
}

// All values: every node voltage with its device-terminal names, one current
// per two-terminal device, four per bipolar transistor; the header's count
// equals the names sent and the row length. Expected DC values: V1 = 5 V,
// node 2 at 5 * 1k / (1k + 1k) less the base current's share; the four
// transistor currents sum to zero (Kirchhoff).
TEST_F(PrbioWrtJobTest, AllValuesNamesEveryNodeAndCurrentInOneOrder) {
  const std::string bytes = RunWithData(
      "all\nV1 1 0 5\nR1 1 2 1k\nR2 2 0 1k\nRC 1 3 1k\nQ1 3 2 0 QN\n.MODEL QN NPN\n.DC V1 4 5 1\n.ZOVAD\n.END\n");
  ASSERT_EQ(0, result_) << listing_;
  auto sections = ReadSections(bytes);
  ASSERT_EQ(1u, sections.size());
  const Section& s = sections[0];
  EXPECT_EQ("1", s.header.at("AllCol"));
  EXPECT_EQ("DC Sweep", s.header.at("Analysis"));
  ASSERT_EQ(static_cast<size_t>(std::atoi(s.header.at("AnaCols").c_str())), s.names.size());
  EXPECT_EQ("V1", s.names[0]);
  // Nodes 1, 2, 3 with their terminals; the substrate on ground is not a
  // written node.
  const int n1 = Column(s, "V(1);V1(R1);V1(RC);V1(V1)");
  const int n2 = Column(s, "V(2);VB(Q1);V2(R1);V1(R2)");
  const int n3 = Column(s, "V(3);VC(Q1);V2(RC)");
  EXPECT_EQ(1, n1) << ::testing::PrintToString(s.names);
  EXPECT_EQ(2, n2) << ::testing::PrintToString(s.names);
  EXPECT_EQ(3, n3) << ::testing::PrintToString(s.names);
  for (const char* name : {"I(R1)", "I(R2)", "I(RC)", "I(V1)", "IC(Q1)", "IB(Q1)", "IE(Q1)", "IS(Q1)"})
    EXPECT_GE(Column(s, name), 4) << name << " in " << ::testing::PrintToString(s.names);
  EXPECT_EQ(12u, s.names.size());
  // The terminal currents come in terminal order after the two-terminal ones.
  EXPECT_EQ(Column(s, "IC(Q1)") + 3, Column(s, "IS(Q1)"));
  EXPECT_GT(Column(s, "IC(Q1)"), Column(s, "I(V1)"));
  ASSERT_EQ(2, s.rows.count);
  for (const auto& row : s.rows.values) {
    ASSERT_EQ(11u, row.size());
    const auto at = [&](const char* name) { return row[static_cast<size_t>(Column(s, name) - 1)]; };
    EXPECT_NEAR(0.0, at("IC(Q1)") + at("IB(Q1)") + at("IE(Q1)") + at("IS(Q1)"), 1e-9);
    EXPECT_NEAR((at("V(1);V1(R1);V1(RC);V1(V1)") - at("V(2);VB(Q1);V2(R1);V1(R2)")) / 1e3, at("I(R1)"), 1e-7);
  }
  EXPECT_NEAR(5.0, s.rows.values[1][0], 1e-6);
}

// All values over several sections in one run (a DC sweep and a transient,
// each at two temperatures): every row of every section holds its own
// values in its named places. A series chain V1 - R1 - X1.R1 - X1.D1 carries
// one current, so I(R1) = I(X1.R1) = I(X1.D1), and each resistor's current
// is its voltage over 1 kOhm; the diode's drop, and so node 3, moves with
// the temperature.
TEST_F(PrbioWrtJobTest, AllValuesRowsHoldTheirNamedValuesInEverySection) {
  const std::string bytes = RunWithData(
      "chain\nV1 1 0 PULSE(0 2 0 10u 10u 1 2)\nR1 1 2 1k\nX1 2 0 LEG\n"
      ".SUBCKT LEG A B\nR1 A 3 1k\nD1 3 B DM\n.ENDS\n.MODEL DM D(IS=1e-14)\n"
      ".DC V1 1 2 0.5\n.TRAN 5u 30u\n.TEMP 27 127\n.ZOVAD\n.END\n");
  ASSERT_EQ(0, result_) << listing_;
  const auto sections = ReadSections(bytes);
  ASSERT_EQ(4u, sections.size());
  const auto column = [](const Section& s, const std::string& first) {
    for (size_t i = 0; i < s.names.size(); ++i)
      if (s.names[i] == first || s.names[i].rfind(first + ";", 0) == 0) return static_cast<int>(i);
    return -1;
  };
  std::map<std::string, std::vector<double>> lastNode3;  // by analysis: node 3 of the last row, per section
  for (const Section& s : sections) {
    const int v1 = column(s, "V(1)"), v2 = column(s, "V(2)"), v3 = column(s, "V(X1.3)");
    const int ir1 = column(s, "I(R1)"), ixr = column(s, "I(X1.R1)"), ixd = column(s, "I(X1.D1)");
    ASSERT_TRUE(v1 > 0 && v2 > 0 && v3 > 0 && ir1 > 0 && ixr > 0 && ixd > 0) << ::testing::PrintToString(s.names);
    ASSERT_GT(s.rows.count, 2);
    for (const auto& row : s.rows.values) {
      const auto at = [&](int c) { return static_cast<double>(row[static_cast<size_t>(c - 1)]); };
      EXPECT_NEAR((at(v1) - at(v2)) / 1e3, at(ir1), 1e-8);
      EXPECT_NEAR((at(v2) - at(v3)) / 1e3, at(ixr), 1e-8);
      EXPECT_NEAR(at(ir1), at(ixr), 1e-8);
      EXPECT_NEAR(at(ir1), at(ixd), 1e-3 * std::fabs(at(ir1)) + 1e-9);  // the diode at its last iterate
    }
    lastNode3[s.header.at("Analysis")].push_back(s.rows.values.back()[static_cast<size_t>(v3 - 1)]);
  }
  for (const auto& [analysis, node3] : lastNode3) {
    ASSERT_EQ(2u, node3.size()) << analysis;
    EXPECT_GT(std::fabs(node3[0] - node3[1]), 0.05) << analysis << ": the temperatures' rows are their own";
  }
}

// Every value of an all-values row is clamped as a single value is: the
// 1e-35 A that V1's 1e-20 V drives through 1e15 ohms (below 1e-30) is
// written as 0 in every current, V(2) too; the others as they are (V2 =
// 0.25 V into 1 + 3 ohms: V(4) = 0.1875 V, 0.0625 A), in the order of the
// names; the text form numbers the row's values from 1 (in hexadecimal).
TEST_F(PrbioWrtJobTest, AllValuesRowsAreClampedAndWholeInBothForms) {
  const std::string circuit =
      "clamp\nV1 1 0 DC 1e-20\nR1 1 2 1e15\nR2 2 0 1\nV2 3 0 DC 0.25\nR3 3 4 1\nR4 4 0 3\n.TRAN 1u 3u\n";
  const std::vector<std::string> names = {"V(1)",  "V(2)",  "V(3)",  "V(4)",  "I(R1)",
                                          "I(R2)", "I(R3)", "I(R4)", "I(V1)", "I(V2)"};
  const std::vector<double> expected = {1e-20, 0, 0.25, 0.1875, 0, 0, 0.0625, 0.0625, 0, -0.0625};

  const std::string bytes = RunWithData(circuit + ".ZOVAD\n.END\n");
  ASSERT_EQ(0, result_) << listing_;
  const auto sections = ReadSections(bytes);
  ASSERT_EQ(1u, sections.size());
  const Section& s = sections[0];
  ASSERT_EQ(names.size() + 1, s.names.size());
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(0u, s.names[i + 1].rfind(names[i], 0)) << s.names[i + 1];
  ASSERT_GT(s.rows.count, 10);  // more than one "A" chunk
  for (const auto& row : s.rows.values) {
    ASSERT_EQ(expected.size(), row.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(static_cast<float>(expected[i]), row[i]) << names[i];
  }

  const std::string text = RunWithData(circuit + ".ZOVAD/CSDF\n.END\n", "t.csd");
  ASSERT_EQ(0, result_) << listing_;
  size_t rows = 0;
  for (size_t at = text.find("#C "); at != std::string::npos; at = text.find("#C ", at + 1)) {
    std::istringstream line(text.substr(at + 3, text.find("#", at + 3) - at - 3));
    double sweep = 0;
    int count = 0;
    line >> sweep >> count;
    ASSERT_EQ(10, count) << text.substr(at, 200);
    for (int c = 1; c <= count; ++c) {
      std::string entry;
      line >> entry;
      const size_t colon = entry.find(':');
      ASSERT_NE(std::string::npos, colon) << entry;
      EXPECT_EQ(c, std::strtol(entry.c_str() + colon + 1, nullptr, 16)) << entry;
      EXPECT_NEAR(expected[static_cast<size_t>(c - 1)], std::strtod(entry.substr(0, colon).c_str(), nullptr), 1e-6)
          << names[static_cast<size_t>(c - 1)];
    }
    ++rows;
  }
  EXPECT_EQ(static_cast<size_t>(s.rows.count), rows);
}

// AC: two f32 slots per value, real part first. V(2) of a 1 kOhm / 1 kOhm
// divider driven by AC 1 is 0.5 + 0j at every frequency.
TEST_F(PrbioWrtJobTest, AcSectionWritesComplexSlots) {
  const std::string bytes =
      RunWithData("ac\nV1 1 0 AC 1\nR1 1 2 1k\nR2 2 0 1k\n.AC LIN 3 1k 3k\n.ZOVAD V(2) I(R1)\n.END\n");
  ASSERT_EQ(0, result_) << listing_;
  auto sections = ReadSections(bytes);
  ASSERT_EQ(1u, sections.size());
  const Section& s = sections[0];
  EXPECT_EQ("AC Sweep", s.header.at("Analysis"));
  EXPECT_EQ("2", s.header.at("Complex"));
  EXPECT_EQ("Frequency", s.names[0]);
  ASSERT_EQ(3, s.rows.count);
  EXPECT_EQ(4, s.slots);
  for (long r = 0; r < 3; ++r) {
    EXPECT_DOUBLE_EQ(1e3 * static_cast<double>(r + 1), s.rows.sweep[static_cast<size_t>(r)]);
    const auto& row = s.rows.values[static_cast<size_t>(r)];
    EXPECT_NEAR(0.5, row[0], 1e-6);
    EXPECT_NEAR(0.0, row[1], 1e-9);
    EXPECT_NEAR(0.5e-3, row[2], 1e-9);  // I(R1) = 0.5 V / 1 kOhm
    EXPECT_NEAR(0.0, row[3], 1e-9);
  }
}

// All values of an AC section: the G source gets no variable in AC, the
// header's count is the number of names and every row is full; V(2) of the
// divider is 0.5 V at every frequency (diode and G source off at 0 V bias:
// the diode's small-signal conductance at 0 V is IS/VT, about 4e-13 S).
TEST_F(PrbioWrtJobTest, AllValuesAcCountsWhatItNames) {
  const std::string bytes = RunWithData(
      "acall\nV1 1 0 AC 1\nR1 1 2 1k\nR2 2 0 1k\nD1 2 0 DM\n.MODEL DM D\nG1 3 0 1 0 1m\nR3 3 0 1k\n"
      ".AC LIN 2 1k 2k\n.ZOVAD\n.END\n");
  ASSERT_EQ(0, result_) << listing_;
  auto sections = ReadSections(bytes);
  ASSERT_EQ(1u, sections.size());
  const Section& s = sections[0];
  ASSERT_EQ(static_cast<size_t>(std::atoi(s.header.at("AnaCols").c_str())), s.names.size());
  EXPECT_EQ(-1, Column(s, "I(G1)")) << ::testing::PrintToString(s.names);
  for (const char* name : {"I(D1)", "I(R1)", "I(R2)", "I(R3)", "I(V1)"})
    EXPECT_GT(Column(s, name), 0) << name << " in " << ::testing::PrintToString(s.names);
  EXPECT_EQ(1, Column(s, "V(1);VC1(G1);V1(R1);V1(V1)")) << "the controlling node names G1's VC1";
  const int n2 = Column(s, "V(2);V1(D1);V2(R1);V1(R2)");
  ASSERT_GT(n2, 0) << ::testing::PrintToString(s.names) << "\n" << ::testing::PrintToString(s.header);
  ASSERT_EQ(2, s.rows.count);
  for (const auto& row : s.rows.values) {
    ASSERT_EQ(static_cast<size_t>(2 * (s.names.size() - 1)), row.size());
    EXPECT_NEAR(0.5, row[static_cast<size_t>(2 * (n2 - 1))], 1e-6);
    // G1 drives 1 mS * V(1) = 1 mA into R3: V(3) = -1 V (current from 3 to 0).
    EXPECT_NEAR(1.0, std::fabs(row[static_cast<size_t>(2 * (Column(s, "V(3);V1(G1);V1(R3)") - 1))]), 1e-6);
  }
}

// With aliases the variables carry the schematic names: a node its pin
// names (bare for a net entry whose name begins with '_', "ref:pin"
// otherwise) with the V prefix, its own name, then the terminal voltages
// under the devices' schematic names; a device quantity the schematic name.
TEST_F(PrbioWrtJobTest, AliasesNameTheVariablesAfterTheSchematic) {
  const std::string bytes = RunWithData(
      "alias\nV_V1 1 0 1\nR_R1 1 2 1k\nR_R2 2 0 1k\nQ_Q1 0 2 0 QN\n.MODEL QN NPN\n.DC V_V1 0 1 1\n"
      ".ZOVAD V(1) IC(Q_Q1)\n.ALIASES\nV_V1 V1(+=1 -=0)\nR_R1 R1(1=1 2=2)\nR_R2 R2(1=2 2=0)\n"
      "Q_Q1 Q1(c=0 b=2 e=0 s=0)\n_ _(IN=1)\n.ENDALIASES\n.END\n");
  ASSERT_EQ(0, result_) << listing_;
  auto sections = ReadSections(bytes);
  ASSERT_EQ(1u, sections.size());
  const Section& s = sections[0];
  ASSERT_EQ(static_cast<size_t>(std::atoi(s.header.at("AnaCols").c_str())), s.names.size());
  ASSERT_LE(3u, s.names.size()) << ::testing::PrintToString(s.names);
  // The reader puts the schematic's output names on the list first (ground
  // alias, nodes, device currents); the statement's two items come last.
  const size_t n = s.names.size();
  ASSERT_LE(4u, n);
  EXPECT_EQ("V(IN);V(V1:+);V(R1:1);V(1);V1(R1);V1(V1)", s.names[n - 2]) << ::testing::PrintToString(s.names);
  EXPECT_EQ("IC(Q1)", s.names[n - 1]);
  // The ground node: its pins under their references, then its own name,
  // then the terminals on it, each once.
  EXPECT_EQ(1, Column(s, "V(V1:-);V(Q1:c);V(Q1:e);V(Q1:s);V(R2:2);V(0);VC(Q1);VE(Q1);VS(Q1);V2(R2);V2(V1)"))
      << ::testing::PrintToString(s.names);
  ASSERT_EQ(2, s.rows.count);
  EXPECT_NEAR(1.0, s.rows.values[1][n - 3], 1e-6);
}

// All values of an AC section with noise: the G source gets no variable in
// AC, the noise names follow the circuit's variables, and the header's
// count is the number of names, every row full. The total output noise
// NTOT(ONOISE) is the square of V(ONOISE) (V^2/Hz against V/rtHz).
TEST_F(PrbioWrtJobTest, AllValuesAcWithNoiseCountsWhatItNames) {
  const std::string bytes = RunWithData(
      "acn\nV1 1 0 AC 1\nR1 1 2 1k\nR2 2 0 1k\nD1 2 0 DM\n.MODEL DM D\nG1 2 0 1 0 1m\n"
      ".AC LIN 2 1k 2k\n.NOISE V(2) V1\n.ZOVAD\n.END\n");
  ASSERT_EQ(0, result_) << listing_;
  auto sections = ReadSections(bytes);
  ASSERT_EQ(1u, sections.size());
  const Section& s = sections[0];
  ASSERT_EQ(static_cast<size_t>(std::atoi(s.header.at("AnaCols").c_str())), s.names.size());
  EXPECT_EQ(-1, Column(s, "I(G1)"));
  const int in = Column(s, "V(INOISE)");
  const int out = Column(s, "V(ONOISE)");
  const int total = Column(s, "NTOT(ONOISE)");
  ASSERT_GT(in, 0) << ::testing::PrintToString(s.names);
  EXPECT_EQ(in + 1, out);
  EXPECT_EQ(static_cast<int>(s.names.size()) - 1, total);
  for (const char* name : {"I(D1)", "I(R1)", "I(R2)", "I(V1)", "NRS(D1)", "NSID(D1)", "NFID(D1)", "NTOT(D1)",
                           "NTOT(R1)", "NTOT(R2)"})
    EXPECT_GT(Column(s, name), 0) << name << " in " << ::testing::PrintToString(s.names);
  EXPECT_LT(Column(s, "I(V1)"), in);
  EXPECT_GT(Column(s, "NTOT(R1)"), out);
  ASSERT_EQ(2, s.rows.count);
  for (const auto& row : s.rows.values) {
    ASSERT_EQ(static_cast<size_t>(2 * (s.names.size() - 1)), row.size());
    const double vout = row[static_cast<size_t>(2 * (out - 1))];
    EXPECT_GT(vout, 0.0);
    EXPECT_NEAR(vout * vout, row[static_cast<size_t>(2 * (total - 1))], 1e-6 * vout * vout);
  }
}

// A DC sweep with an outer sweep: one section, one block per outer value
// with the outer value in its header and its own row count. V(2) is half of
// V1 (divider), whatever V2 does.
TEST_F(PrbioWrtJobTest, NestedDcSweepWritesOneBlockPerOuterValue) {
  const std::string bytes = RunWithData(
      "nest\nV1 1 0 0\nR1 1 2 1k\nR2 2 0 1k\nV2 3 0 0\nR3 3 0 1k\n.DC V1 0 2 1 V2 0 1 1\n.ZOVAD V(2) V(3)\n.END\n");
  ASSERT_EQ(0, result_) << listing_;
  auto sections = ReadSections(bytes);
  ASSERT_EQ(1u, sections.size());
  const Section& s = sections[0];
  EXPECT_EQ("V2", s.header.at("Param2"));
  EXPECT_EQ(0, Hex(s.header.at("AnaRows"))) << "a section with blocks keeps its own count at 0";
  ASSERT_EQ(2u, s.blocks.size());
  for (size_t k = 0; k < 2; ++k) {
    const auto& blk = s.blocks[k];
    EXPECT_DOUBLE_EQ(static_cast<double>(k), std::atof(blk.header.at("Param2Val").c_str()));
    ASSERT_EQ(3, blk.rows.count);
    for (long r = 0; r < 3; ++r) {
      EXPECT_DOUBLE_EQ(static_cast<double>(r), blk.rows.sweep[static_cast<size_t>(r)]);
      EXPECT_NEAR(0.5 * static_cast<double>(r), blk.rows.values[static_cast<size_t>(r)][0], 1e-6);
      EXPECT_NEAR(static_cast<double>(k), blk.rows.values[static_cast<size_t>(r)][1], 1e-6);
    }
  }
}

// The text form for .ZOVAD/CSDF: header, quoted names, one "#C" row per
// point and the end line.
TEST_F(PrbioWrtJobTest, CsdfVariantWritesTheTextForm) {
  const std::string text = RunWithData(
      "csdf\nV1 1 0 1\nR1 1 2 1k\nR2 2 0 1k\n.DC V1 0 2 1\n.ZOVAD/CSDF V(2)\n.END\n", "t.csd");
  ASSERT_EQ(0, result_) << listing_;
  EXPECT_EQ(0u, text.find("#H")) << text;
  EXPECT_NE(std::string::npos, text.find("ANALYSIS='DC Sweep'")) << text;
  EXPECT_NE(std::string::npos, text.find("#N")) << text;
  EXPECT_NE(std::string::npos, text.find("'V(2)'")) << text;
  size_t rows = 0;
  for (size_t at = text.find("#C "); at != std::string::npos; at = text.find("#C ", at + 1)) ++rows;
  EXPECT_EQ(3u, rows) << text;
  EXPECT_NE(std::string::npos, text.find("\r\n#;\r\n")) << text;
}

// Each .STEP value gets a section of its own, named in its subtitle; a
// nested DC sweep of the text form gets a section per outer value with the
// outer variable in the header.
TEST_F(PrbioWrtJobTest, StepSectionsCarryTheStepInTheSubtitle) {
  const std::string bytes = RunWithData(
      "step\nV1 1 0 1\nR1 1 2 1k\nR2 2 0 1k\nV2 3 0 0\nR3 3 0 1k\n.DC V1 0 1 1\n.STEP V2 LIST 1 2\n.ZOVAD V(2) V(3)\n.END\n");
  ASSERT_EQ(0, result_) << listing_;
  auto sections = ReadSections(bytes);
  ASSERT_EQ(2u, sections.size());
  EXPECT_NE(sections[0].header.at("CirSub"), sections[1].header.at("CirSub"));
  for (size_t k = 0; k < 2; ++k) {
    const Section& s = sections[k];
    EXPECT_EQ(0u, s.header.at("CirSub").rfind("Step V2 = ", 0)) << s.header.at("CirSub");
    EXPECT_EQ(k == 0 ? 1.0 : 2.0, std::atof(s.header.at("CirSub").c_str() + 10)) << s.header.at("CirSub");
    ASSERT_EQ(2, s.rows.count);
    EXPECT_NEAR(static_cast<double>(k + 1), s.rows.values[1][1], 1e-6);
  }
  EXPECT_EQ(sections[0].index + sections[0].extent + 8, sections[1].index);
}

TEST_F(PrbioWrtJobTest, TextFormNestedSweepWritesASectionPerOuterValue) {
  const std::string text = RunWithData(
      "nestcsdf\nV1 1 0 0\nR1 1 2 1k\nR2 2 0 1k\nV2 3 0 0\nR3 3 0 1k\n.DC V1 0 2 1 V2 0 1 1\n"
      ".ZOVAD/CSDF V(2)\n.END\n",
      "t.csd");
  ASSERT_EQ(0, result_) << listing_;
  size_t sections = 0;
  for (size_t at = text.find("#H"); at != std::string::npos; at = text.find("#H", at + 1)) ++sections;
  EXPECT_EQ(2u, sections) << text;
  EXPECT_NE(std::string::npos, text.find("SWEEP2PARM='V2'")) << text;
  size_t ends = 0;
  for (size_t at = text.find("#;"); at != std::string::npos; at = text.find("#;", at + 1)) ++ends;
  EXPECT_EQ(2u, ends) << text;
}

// A file that cannot be made ends the checks with the circuit-file error.
TEST_F(PrbioWrtJobTest, UnwritableDataPathIsReported) {
  RunWithData("bad\nV1 1 0 1\nR1 1 0 1k\n.DC V1 0 1 1\n.ZOVAD V(1)\n.END\n", "no/such/dir/t.dat");
  EXPECT_NE(0, result_);
  EXPECT_TRUE(Has("Unable to open zovad file")) << listing_;
}

// A second section the data file's size limit cannot take whole: the run
// ends with the limit's reason, and the file holds the first section as a
// run without the limit wrote it, byte for byte, and nothing readable of
// the second: its rows must not go on in the first section's chains, and a
// section begun but cut short in its name list is unmade (its signature
// blanked), so that readers end at the first.
TEST_F(PrbioWrtJobTest, ASectionPastTheSizeLimitEndsTheRunAndLeavesTheFirstWhole) {
  const std::string circuit =
      "step\nV1 1 0 1\nR1 1 2 1k\nR2 2 0 1k\nV2 3 0 0\nR3 3 0 1k\n.DC V1 0 99 1\n.STEP V2 LIST 1 2\n"
      ".ZOVAD V(2) V(3)\n.END\n";
  const std::string whole = RunWithData(circuit);
  ASSERT_EQ(0, result_) << listing_;
  const auto sections = ReadSections(whole);
  ASSERT_EQ(2u, sections.size());
  const size_t first = sections[1].index - 8;  // where the second section's signature begins
  const size_t names = sections[1].index + static_cast<size_t>(Hex(Records(whole, sections[1].index)["N"]));
  ASSERT_EQ('N', whole.at(names));
  const struct {
    const char* what;
    size_t limit;
  } cases[] = {
      // Room for a pair of "S" and "A" chunks (89 + 89 bytes) but not for
      // the second section's signature, index and header (over 400 bytes).
      {"no room for the section's begin", first + 300},
      // The signature, index and header fit, the name list does not.
      {"a byte short of the name list", names + U32(whole, names + 5) - 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const DatPos limit = static_cast<DatPos>(c.limit);
    DatSetSizeLimit(limit);
    const std::string cut = RunWithData(circuit, "cut.dat");
    DatSetSizeLimit(0);
    EXPECT_NE(0, result_);
    EXPECT_TRUE(Has("would pass its size limit of " + std::to_string(limit) + " bytes")) << listing_;
    EXPECT_FALSE(Has("JOB CONCLUDED")) << listing_;
    ASSERT_GE(cut.size(), first);
    EXPECT_TRUE(cut.substr(0, first) == whole.substr(0, first)) << cut.size() << " bytes, the first section has " << first;
    EXPECT_LE(cut.size(), c.limit);
    // Nothing of the second section, or no signature in front of it.
    if (cut.size() > first) {
      EXPECT_EQ(std::string(8, '\0'), cut.substr(first, 8));
    }
    EXPECT_EQ(1u, ReadSections(cut).size());
    ExpectReaderAccepts(dir_.host("work/cut.dat"));
  }
}

// A data file whose writes all fail (/dev/full answers every write "no
// space"): the rows wait in the writer's pages, so the failure shows when
// they go out, at the latest before the run is reported concluded; the run
// ends with the disk-full message instead.
TEST_F(PrbioWrtJobTest, AFullDiskUnderTheDataFileEndsTheRunWithTheReason) {
  RunWithData("rc\nV1 1 0 SIN(0 1 1k)\nR1 1 2 1k\nC1 2 0 1u\n.TRAN 10u 2m\n.ZOVAD V(2) I(R1)\n.END\n", "/dev/full");
  EXPECT_NE(0, result_);
  EXPECT_TRUE(Has("On file /dev/full.  The disk is probably full")) << listing_;
  EXPECT_FALSE(Has("JOB CONCLUDED")) << listing_;
}

// --- values into the scratch buffer ----------------------------------------------------------

class PrbioWrtScratchTest : public CircuitRunTest {
 protected:
  void SetUp() override {
    CircuitRunTest::SetUp();
    OpenRun("scratch\nR1 1 0 1\n.END\n");
    PrbOutReset();
  }
  void TearDown() override {
    PrbOutReset();
    CircuitRunTest::TearDown();
  }
};

// Magnitudes below 1e-30 become 0 (1e-30 itself stays), beyond 1e30 the
// bound; each part of a complex value on its own; sweep values of AC
// points carry 2*pi*f.
TEST_F(PrbioWrtScratchTest, ValuesAreClampedAndWrittenAsLittleEndianFloats) {
  PrbioSetTarget(kPrbTargetPrint);
  ASSERT_NE(nullptr, gPrbOut.file);
  FILE* f = gPrbOut.file;
  const long start = std::ftell(f);
  PrbioWrtSweep(1000.0, OUTPUT_AC);
  const double in[] = {2e-31, 5e30, -7e30, 1e-30, -2.5, 0.0};
  for (double x : in) PrbioWrtReal(x);
  PrbioWrt(3e-31, -9e30);
  PrbioWrtShort(-2);
  PrbioWrtRawString("ab");
  PrbioFlush();
  EXPECT_EQ(0, gPrbOut.count);
  std::fseek(f, start, SEEK_SET);
  std::string b(4 * 10 + 2 + 3, '\0');
  ASSERT_EQ(b.size(), std::fread(b.data(), 1, b.size(), f));
  EXPECT_FLOAT_EQ(1000.0f, F32(b, 0));
  EXPECT_FLOAT_EQ(static_cast<float>(kTwoPi * 1000.0), F32(b, 4));
  EXPECT_DOUBLE_EQ(kTwoPi * 1000.0, gPrbOut.omega);
  const float want[] = {0.0f, 1e30f, -1e30f, 1e-30f, -2.5f, 0.0f, 0.0f, -1e30f};
  for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(want[i], F32(b, 8 + 4 * static_cast<size_t>(i))) << i;
  EXPECT_EQ('\xFE', b[40]);
  EXPECT_EQ('\xFF', b[41]);
  EXPECT_EQ(std::string("ab\0", 3), b.substr(42, 3));
}

// The buffer goes to the file once it holds more than 768 bytes.
TEST_F(PrbioWrtScratchTest, BufferIsWrittenOnceItHoldsMoreThan768Bytes) {
  PrbioSetTarget(kPrbTargetPlot);
  for (int i = 0; i < 192; ++i) PrbioWrtReal(1.0);
  EXPECT_EQ(768, gPrbOut.count);
  PrbioWrtReal(1.0);
  EXPECT_EQ(0, gPrbOut.count);
}

// A disk that fills while the buffer is written ends the run naming the file.
TEST_F(PrbioWrtScratchTest, ShortWriteEndsTheRunWithTheDiskFullMessage) {
  FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(nullptr, full);
  PrbioSetTarget(kPrbTargetPrint);
  gPrbOut.file = full;
  std::snprintf(gPrbOut.path, sizeof gPrbOut.path, "%s", "/dev/full");
  ShownDialogsClear();
  PrbioWrtReal(1.0);
  EXPECT_FALSE(Try([] { PrbioFlush(); }));
  std::fclose(full);
  bool shown = false;
  for (const ShownDialog& d : ShownDialogs())
    shown = shown || d.text.find("On file /dev/full.  The disk is probably full") != std::string::npos;
  EXPECT_TRUE(shown || Has("On file /dev/full.  The disk is probably full")) << listing_;
}

// The watch line: the value text and the number shown by form letter.
TEST_F(PrbioWrtScratchTest, WatchLineFormatsByFormLetter) {
  PrbioSetTarget(kPrbTargetWatch);
  PrbioWrtReal(2e-31);
  EXPECT_DOUBLE_EQ(0.0, PrbioShownValue());
  EXPECT_EQ(10u, std::strlen(PrbioValueText()));
  struct Case {
    int letter;
    double shown;
  };
  // 3 + 4j: magnitude 5, phase atan2(4, 3) = 53.13 degrees, 20 log10 5 dB.
  const Case cases[] = {{'R', 3.0}, {'I', 4.0}, {'M', 5.0}, {'P', 53.13010235415598}, {'D', 13.979400086720377}};
  for (const Case& c : cases) {
    PrbioSetFormLetter(c.letter);
    PrbioWrt(3.0, 4.0);
    EXPECT_NEAR(c.shown, PrbioShownValue(), 1e-9) << static_cast<char>(c.letter);
  }
  PrbioSetFormLetter('G');
  PrbioWrt(3.0, 4.0);
  EXPECT_TRUE(Has("PrbioWrt 'G' undefined")) << listing_;
}

// The subtitle: the .STEP value, the separator, the statistical run's kind
// and description; the header record stays within what a reader takes
// (132 characters with key and "=").
TEST_F(PrbioWrtScratchTest, SubtitleJoinsStepAndMonteCarloRunAndStaysReadable) {
  gOut.zovadSeen = 1;
  gOut.zovadAll = 1;
  gTitle.stepActive = true;
  gTitle.stepText = "2";
  gTitle.statKind = 1;
  gTitle.statRunText = std::string(200, 'x');
  PrbioSetDataPaths("u.dat", "u.dat");
  ASSERT_EQ(0, PrbioOpenDataFile());
  EXPECT_EQ(0, PrbioBeginSection(OUTPUT_TRANSIENT, 'A', 0, 0, 1));
  PrbioEndSection();
  PrbioCloseDataFile();
  gTitle = TitleState();
  gOut.zovadSeen = 0;
  gOut.zovadAll = 0;
  auto sections = ReadSections(ReadFile(dir_.host("work/u.dat")));
  ASSERT_EQ(1u, sections.size());
  const std::string sub = sections[0].header.at("CirSub");
  EXPECT_EQ(0u, sub.find("Step 2;   Monte Carlo xxx")) << sub;
  EXPECT_LE(sub.size() + std::strlen("CirSub="), 132u);
}

// A run stopped by closing the program: the present section is ended with
// its row count and the file closed, so the viewer can read what was done.
TEST_F(PrbioWrtScratchTest, FinishingTheDataFilesEndsTheOpenSection) {
  gOut.zovadSeen = 1;
  gOut.zovadAll = 1;
  PrbioSetDataPaths("f.dat", "f.dat");
  ASSERT_EQ(0, PrbioOpenDataFile());
  ASSERT_EQ(0, PrbioBeginSection(OUTPUT_DC_SWEEP, 'A', 0, 0, 1));
  PrbioSetTarget(kPrbTargetData);
  for (double x : {0.5, 1.0, 1.5}) {
    PrbioWrtSweep(x, OUTPUT_DC_SWEEP);
    PrbioFlush();
    ++gPrbOut.analogRows;
  }
  RunDataFilesFinish();
  EXPECT_EQ(nullptr, PrbioDataFile());
  gOut.zovadSeen = 0;
  gOut.zovadAll = 0;
  auto sections = ReadSections(ReadFile(dir_.host("work/f.dat")));
  ASSERT_EQ(1u, sections.size());
  EXPECT_EQ((std::vector<double>{0.5, 1.0, 1.5}), sections[0].rows.sweep);
}

// --- the live-save rule --------------------------------------------------------------------

TEST(PrbioWrtLiveSaveRule, ModesAndRequestBits) {
  // Mode 3 with fraction 0.1 over a sweep from 0 to 10: due once the written
  // value moved 1 or more from the last saved one.
  LiveSaveState s;
  s.mode = kAutoPercent;
  s.fraction = 0.1;
  s.span = 10.0;
  s.savedSweep = 0.0;
  for (double x : {0.0, 0.5, 0.99}) {
    s.lastSweep = x;
    EXPECT_FALSE(PrbioLiveSaveDue(s)) << x;
  }
  s.lastSweep = 1.0;
  EXPECT_TRUE(PrbioLiveSaveDue(s));
  s.savedSweep = 1.0;
  s.lastSweep = 1.5;
  EXPECT_FALSE(PrbioLiveSaveDue(s));
  s.lastSweep = 2.25;
  EXPECT_TRUE(PrbioLiveSaveDue(s));

  // Mode 2: n seconds; mode 1: 10 seconds.
  LiveSaveState t;
  t.mode = kAutoSeconds;
  t.seconds = 5;
  t.sinceSave = 4;
  EXPECT_FALSE(PrbioLiveSaveDue(t));
  t.sinceSave = 5;
  EXPECT_TRUE(PrbioLiveSaveDue(t));
  t.mode = kAutoAuto;
  EXPECT_FALSE(PrbioLiveSaveDue(t));
  t.sinceSave = 10;
  EXPECT_TRUE(PrbioLiveSaveDue(t));

  // A request bit: only the row rule applies, and only from the second row.
  for (int bit : {int(kAutoFirst), int(kAutoAnnounce)}) {
    LiveSaveState r;
    r.mode = kAutoSeconds | bit;
    r.sinceSave = 1000;
    r.analogRows = 1;
    EXPECT_FALSE(PrbioLiveSaveDue(r)) << bit;
    r.analogRows = 2;
    EXPECT_TRUE(PrbioLiveSaveDue(r)) << bit;
  }
  LiveSaveState off;
  off.sinceSave = 1e9;
  off.analogRows = 100;
  EXPECT_FALSE(PrbioLiveSaveDue(off));
}

// The save as the viewer sees it, with the real hub and a test program in
// the viewer's role: the data file is complete on disk after each save and
// the viewer is told how many rows it holds; a request bit waits for a
// second row and is cleared by the save.
class PrbioWrtLiveSaveTest : public linkhub::LinkHubTest {
 protected:
  void TearDown() override {
    PrbioCloseDataFile();
    gOut.zovadSeen = 0;
    gOut.zovadAll = 0;
    PrbOutReset();
    SetAutoUpdateMode(0);
    linkhub::LinkHubTest::TearDown();
  }
  std::vector<std::string> ViewerTexts(const linkhub::Peer& p) {
    std::vector<std::string> out;
    for (const std::string& l : linkhub::ReadLines(p.log))
      if (l.rfind("Limit Rows:", 0) == 0) out.push_back(l);
    return out;
  }
  // One row: its sweep value and a value per variable, flushed, then
  // counted (the order of a point).
  void Row(double x) {
    PrbioWrtSweep(x, OUTPUT_TRANSIENT);
    for (int k = 0; k < gPrbOut.variableCount; ++k) PrbioWrtReal(x);
    PrbioFlush();
    ++gPrbOut.analogRows;
  }
};

TEST_F(PrbioWrtLiveSaveTest, RequestBitSavesAtTheSecondRowAndTellsTheViewer) {
  StartHub();
  linkhub::Peer viewer = StartPeer("Zovad");
  BecomeSimulator();
  ASSERT_TRUE(FindViewer());

  gOut.zovadSeen = 1;
  gOut.zovadAll = 1;
  PrbOutReset();
  const std::string path = dir_.host("work/live.dat");
  PrbioSetDataPaths(path.c_str(), path.c_str());
  ASSERT_EQ(0, PrbioOpenDataFile());
  ASSERT_EQ(0, PrbioBeginSection(OUTPUT_TRANSIENT, 'A', 0, 0, 1));
  PrbioSetTarget(kPrbTargetData);

  SetAutoUpdateMode(kAutoFirst | kAutoSeconds);
  Row(0.0);  // flushed with no row counted yet
  Row(1.0);  // one row: the request waits
  EXPECT_EQ(kAutoFirst | kAutoSeconds, AutoUpdateMode());
  Row(2.0);  // two rows: saved, the viewer told, the request cleared
  EXPECT_EQ(int(kAutoSeconds), AutoUpdateMode());
  ASSERT_TRUE(linkhub::WaitFor([&] { return !ViewerTexts(viewer).empty(); }, 10000))
      << "no notification:\n" << linkhub::ReadAll(viewer.log);
  EXPECT_EQ("Limit Rows: Analog = 2 Digital = 0 DigTime =       0.000000e+00", ViewerTexts(viewer).front());

  // On disk the section is complete with the two counted rows, while the
  // writer carries on with the section.
  ExpectReaderAccepts(path);
  auto sections = ReadSections(ReadFile(path));
  ASSERT_EQ(1u, sections.size());
  EXPECT_EQ(2, sections[0].rows.count);
  EXPECT_EQ((std::vector<double>{0.0, 1.0}), sections[0].rows.sweep);

  SetAutoUpdateMode(0);
  Row(3.0);
  std::int32_t a = 0, d = 0;
  EXPECT_EQ(0, PrbioEndBlock(1, &a, &d));
  EXPECT_EQ(4, a);
  PrbioCloseDataFile();
  ExpectReaderAccepts(path);
  sections = ReadSections(ReadFile(path));
  ASSERT_EQ(1u, sections.size());
  EXPECT_EQ((std::vector<double>{0.0, 1.0, 2.0, 3.0}), sections[0].rows.sweep);
}

}  // namespace data_file_output_test
}  // namespace
