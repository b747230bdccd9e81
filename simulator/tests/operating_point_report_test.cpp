// The operating point information report through whole jobs: layout of the
// blocks and columns, the rows of each kind and values checked by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "simulator/tests/circuit_run.h"

namespace {
namespace operating_point_report_test {

class OpInfoJob : public AnalysisJobTest {
 protected:
  // The listing from the report's heading on (empty when there is none).
  std::string Report() const {
    const size_t at = listing_.find("OPERATING POINT INFORMATION");
    return at == std::string::npos ? std::string() : listing_.substr(at);
  }
  // The section of one kind: from its heading line to the next heading or
  // the end of the report.
  std::string Section(const std::string& heading) const {
    const std::string report = Report();
    const std::string head = "\n\n\n**** " + heading + "\n";
    const size_t at = report.find(head);
    if (at == std::string::npos) return std::string();
    const size_t end = report.find("\n\n\n****", at + head.size());
    size_t stop = end == std::string::npos ? report.find("JOB CONCLUDED", at) : end;
    return report.substr(at, stop == std::string::npos ? std::string::npos : stop - at);
  }
};

// The lines of a text.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The values of every line that starts with the label padded to 10, block
// after block, in order.
std::vector<double> RowValues(const std::string& section, const std::string& label) {
  std::vector<double> values;
  std::string key = label;
  key.resize(10, ' ');
  for (const std::string& line : Lines(section)) {
    if (line.compare(0, 10, key) != 0) continue;
    std::istringstream in(line.substr(10));
    for (std::string word; in >> word;) values.push_back(std::strtod(word.c_str(), nullptr));
  }
  return values;
}

std::vector<std::string> RowLabels(const std::string& section) {
  std::vector<std::string> labels;
  for (const std::string& line : Lines(section)) {
    if (line.size() < 10 || line[0] == ' ' || line[0] == '*') continue;
    std::string label = line.substr(0, 10);
    label.erase(label.find_last_not_of(' ') + 1);
    labels.push_back(label);
  }
  return labels;
}

// The NAME row of a block: "NAME" in 10, one blank, then each name as
// "  %-10s" padded to its column.
std::string NameRow(const std::string& label, const std::vector<std::pair<std::string, int>>& cols) {
  std::string row = label;
  row.resize(10, ' ');
  row += ' ';
  for (const auto& [name, width] : cols) {
    std::string cell = "  " + name;
    if (cell.size() < 12) cell.resize(12, ' ');
    if (static_cast<int>(cell.size()) < width) cell.resize(static_cast<size_t>(width), ' ');
    row += cell;
  }
  return row;
}

int CountLines(const std::string& section, const std::string& prefix) {
  int n = 0;
  for (const std::string& line : Lines(section))
    if (line.compare(0, prefix.size(), prefix) == 0) ++n;
  return n;
}

// V1 - R1 (1k) - D1 to ground. With IS = 1e-14, N = 1 the bias point is
// near VD = Vt ln(4.3 mA / IS) = 0.69 V, ID = (5 - VD) / 1k; REQ = 1 / gd with gd = (ID + IS) / Vt
// (Vt = kT/q at 27 C), CAP the depletion capacitance of the forward
// linearisation above FC * VJ = 0.5 V: CJO (F3 + M VD / VJ) / F2 with
// F2 = (1 - FC)^(1 + M), F3 = 1 - FC (1 + M).
TEST_F(OpInfoJob, OneDiodeGivesItsBlockWithThreeSignificantDigits) {
  ASSERT_EQ(RunJob("diode\nV1 1 0 DC 5\nR1 1 2 1k\nD1 2 0 DMOD\n.MODEL DMOD D(IS=1e-14 CJO=1p)\n.OP\n.END\n"), 0)
      << listing_;
  const std::string section = Section("DIODES");
  ASSERT_FALSE(section.empty()) << listing_;
  const std::vector<std::string> lines = Lines(section);
  // "\n\n\n**** DIODES\n" then the heads' "\n" and "\nNAME...".
  ASSERT_GE(lines.size(), 11u) << section;
  EXPECT_EQ(lines[3], "**** DIODES");
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(lines[6], NameRow("NAME", {{"D1", 12}}));
  EXPECT_EQ(lines[7], NameRow("MODEL", {{"DMOD", 12}}));
  EXPECT_EQ(RowLabels(section), (std::vector<std::string>{"NAME", "MODEL", "ID", "VD", "REQ", "CAP"}));
  // Every value "  %-9s" in a 12-character column, three significant digits.
  for (int i = 8; i < 12; ++i) {
    ASSERT_EQ(lines[static_cast<size_t>(i)].size(), 22u) << lines[static_cast<size_t>(i)];
    const std::string value = lines[static_cast<size_t>(i)].substr(12);
    EXPECT_NE(value.find('.'), std::string::npos);
    EXPECT_EQ(value.find('E') - value.find('.'), 3u) << value;
  }
  const double vd = RowValues(section, "VD").at(0);
  const double id = RowValues(section, "ID").at(0);
  EXPECT_NEAR(vd, 0.69, 0.01);
  EXPECT_NEAR(id, (5.0 - vd) / 1000.0, 0.01 * id);
  const double vt = 1.380649e-23 * 300.15 / 1.602176634e-19;
  EXPECT_NEAR(RowValues(section, "REQ").at(0), vt / id, 0.01 * vt / id);
  const double f2 = std::pow(0.5, 1.5), f3 = 1.0 - 0.5 * 1.5;
  const double cap = 1e-12 * (f3 + 0.5 * vd / 1.0) / f2;
  EXPECT_NEAR(RowValues(section, "CAP").at(0), cap, 0.01 * cap);
  EXPECT_TRUE(Section("BIPOLAR JUNCTION TRANSISTORS").empty());
  EXPECT_EQ(Count("OPERATING POINT INFORMATION"), 1);
}

// Columns per block: 10 plus the column widths must stay below WIDTH.
TEST_F(OpInfoJob, DevicesFillBlocksAsWideAsTheListing) {
  std::string twelve;
  for (int i = 1; i <= 12; ++i) twelve += "D" + std::to_string(i) + " 2 0 DMOD\n";
  struct Case {
    const char* what;
    std::string width;
    std::string devices;
    std::vector<int> perBlock;
  };
  const std::vector<Case> cases = {
      {"twelve short names at 80", "", twelve, {5, 5, 2}},
      {"twelve short names at 132", ".WIDTH OUT=132\n", twelve, {10, 2}},
      // A 15-character name takes 24 characters: 10 + 24 + 4 * 12 = 82.
      {"a long name at 80", "", "DLONGNAME123456 2 0 DMOD\n" + twelve.substr(0, twelve.find("D5 ")), {4, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(RunJob("blocks\n" + c.width + "V1 1 0 DC 5\nR1 1 2 1k\n" + c.devices +
                     ".MODEL DMOD D(IS=1e-14)\n.OP\n.END\n"),
              0)
        << listing_;
    const std::string section = Section("DIODES");
    std::vector<int> perBlock;
    for (const std::string& line : Lines(section)) {
      if (line.compare(0, 4, "NAME") != 0) continue;
      std::istringstream in(line.substr(10));
      int n = 0;
      for (std::string w; in >> w;) ++n;
      perBlock.push_back(n);
    }
    EXPECT_EQ(perBlock, c.perBlock) << section;
    EXPECT_EQ(CountLines(section, "CAP"), static_cast<int>(c.perBlock.size()));
    Finish();
  }
  // The long name's column is 24 wide and the model column follows it.
  const std::string section = Section("DIODES");
  const std::vector<std::string> lines = Lines(section);
  // The list keeps the order of the lines.
  EXPECT_NE(section.find(NameRow("NAME", {{"DLONGNAME123456", 24}, {"D1", 12}, {"D2", 12}, {"D3", 12}}) + "\n"),
            std::string::npos)
      << section;
}

// A common-emitter stage. The relations among the rows hold to the three
// digits shown; XCJC below 1 turns CBX, FT into CBX2, FT2.
TEST_F(OpInfoJob, BipolarRowsFollowTheirDefinitions) {
  for (const std::string xcjc : {"", " XCJC=0.5"}) {
    SCOPED_TRACE(xcjc);
    ASSERT_EQ(RunJob("bjt\nVCC 1 0 DC 12\nR1 1 2 47k\nR2 2 0 10k\nRC 1 3 4.7k\nRE 4 0 1k\nQ1 3 2 4 QN\n"
                     ".MODEL QN NPN(IS=1e-15 BF=120 VAF=60 RB=50 RE=1 RC=10 CJE=2p CJC=1p TF=0.4n" +
                     xcjc + ")\n.OP\n.END\n"),
              0)
        << listing_;
    const std::string section = Section("BIPOLAR JUNCTION TRANSISTORS");
    ASSERT_FALSE(section.empty()) << listing_;
    std::vector<std::string> expected = {"NAME", "MODEL", "IB", "IC",  "VBE", "VBC", "VCE", "BETADC", "GM", "RPI",
                                         "RX",   "RO",    "CBE", "CBC", "CJS", "BETAAC"};
    expected.push_back(xcjc.empty() ? "CBX" : "CBX2");
    expected.push_back(xcjc.empty() ? "FT" : "FT2");
    EXPECT_EQ(RowLabels(section), expected) << section;
    // The block ends with "\n\n" after its last row.
    const std::vector<std::string> lines = Lines(section);
    const auto last = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.compare(0, 4, xcjc.empty() ? "FT  " : "FT2 ") == 0;
    });
    ASSERT_NE(last, lines.end());
    EXPECT_NE(section.find("\n" + *last + "\n\n"), std::string::npos) << section;
    auto one = [&](const char* label) { return RowValues(section, label).at(0); };
    EXPECT_NEAR(one("VCE"), one("VBE") - one("VBC"), 0.01);
    EXPECT_NEAR(one("BETADC"), one("IC") / one("IB"), 0.01 * one("BETADC"));
    EXPECT_NEAR(one("BETAAC"), one("RPI") * one("GM"), 0.01 * one("BETAAC"));
    EXPECT_NEAR(one("RX"), 50.0, 0.5);
    // GM = IC / Vt near the forward-active bias (Early effect aside).
    const double vt = 1.380649e-23 * 300.15 / 1.602176634e-19;
    EXPECT_NEAR(one("GM"), one("IC") / vt, 0.05 * one("GM"));
    Finish();
  }
}

// An IGBT switched on into 10 Ohm and a GaAsFET with a 1 kOhm drain
// resistor: the voltage rows are the terminal and internal node differences
// (VAE + VEB + VDS spans collector to emitter), the collector and drain
// currents those of the load resistors.
TEST_F(OpInfoJob, IgbtAndGasfetBlocksFollowTheirDefinitions) {
  ASSERT_EQ(RunJob("igbt and gasfet\nVCC 1 0 DC 10\nRL 1 2 10\nVG 3 0 DC 15\nZ1 2 3 0 ZMOD\n"
                   ".MODEL ZMOD NIGBT(AREA=1e-5 AGD=5e-6 TAU=1e-6)\n"
                   "VDD 4 0 DC 5\nRD 4 5 1k\nVGS 6 0 DC -0.5\nB1 5 6 0 GMOD\n"
                   ".MODEL GMOD GASFET(VTO=-2 BETA=1e-3 CGS=1p CGD=0.5p CDS=0.1p)\n.OP\n.END\n"),
            0)
      << listing_;
  const std::string igbt = Section("IGBTS");
  ASSERT_FALSE(igbt.empty()) << listing_;
  EXPECT_EQ(RowLabels(igbt),
            (std::vector<std::string>{"NAME", "MODEL", "IC", "VCE", "VGE", "Internal v", "VAE", "VDS", "VEB", "IBSS",
                                      "ICSS", "IMULT", "IMOS", "Derivative", "CDS", "CDG", "CEB", "CCER", "CMULT"}))
      << igbt;
  EXPECT_NE(igbt.find("\nInternal volgages and currents:\nVAE"), std::string::npos) << igbt;
  EXPECT_NE(igbt.find("\nDerivatives of charges:\nCDS"), std::string::npos) << igbt;
  auto z = [&](const char* label) { return RowValues(igbt, label).at(0); };
  EXPECT_NEAR(z("VGE"), 15.0, 0.01);
  EXPECT_NEAR(z("VAE") + z("VEB") + z("VDS"), z("VCE"), 0.01 * std::fabs(z("VCE")) + 1e-3);
  EXPECT_NEAR(z("IC"), (10.0 - z("VCE")) / 10.0, 0.01 * std::fabs(z("IC")) + 1e-6);

  const std::string gasfet = Section("GASFETS");
  ASSERT_FALSE(gasfet.empty()) << listing_;
  EXPECT_EQ(RowLabels(gasfet),
            (std::vector<std::string>{"NAME", "MODEL", "ID", "VGS", "VDS", "GM", "GDS", "CGS", "CGD", "CDS"}));
  auto b = [&](const char* label) { return RowValues(gasfet, label).at(0); };
  EXPECT_NEAR(b("VGS"), -0.5, 1e-3);
  EXPECT_NEAR(b("ID"), (5.0 - b("VDS")) / 1000.0, 0.01 * std::fabs(b("ID")));
  EXPECT_GT(b("GM"), 0.0);
  // The printers' order: IGBTs after the bipolar transistors, GaAsFETs after the MOSFETs.
  EXPECT_LT(Report().find("**** IGBTS"), Report().find("**** GASFETS"));
}

// The capacitance form decides the rows and parts the blocks: level 1 with
// XQC 0.6 is of the Meyer form, level 3 with XQC 0.4 of the charge form.
TEST_F(OpInfoJob, MosfetCapacitanceFormsNeverShareABlock) {
  ASSERT_EQ(RunJob("mos\nVDD 1 0 DC 5\nVG 2 0 DC 2\nRD1 1 3 10k\nRD2 1 4 10k\n"
                   "M1 3 2 0 0 NM1 W=10u L=2u\nM2 4 2 0 0 NM3 W=10u L=2u\n"
                   ".MODEL NM1 NMOS(LEVEL=1 VTO=0.8 KP=50u CGSO=1n CGDO=2n CGBO=3n LD=0.1u WD=0.2u XQC=0.6)\n"
                   ".MODEL NM3 NMOS(LEVEL=3 VTO=0.8 KP=50u TOX=50n XQC=0.4)\n.OP\n.END\n"),
            0)
      << listing_;
  const std::string section = Section("MOSFETS");
  ASSERT_FALSE(section.empty()) << listing_;
  EXPECT_EQ(CountLines(section, "NAME"), 2) << section;
  const std::vector<std::string> common = {"NAME", "MODEL", "ID",  "VGS", "VDS",   "VBS",   "VTH",  "VDSAT",
                                           "GM",   "GDS",   "GMB", "CBD", "CBS",   "CGSOV", "CGDOV", "CGBOV"};
  std::vector<std::string> expected = common;
  // In the order of the lines: M1 (Meyer form), then M2 (charge form).
  for (const char* l : {"CGS", "CGD", "CGB"}) expected.push_back(l);
  expected.insert(expected.end(), common.begin(), common.end());
  for (const char* l : {"DQGDVGB", "DQGDVDB", "DQGDVSB", "DQBDVGB", "DQBDVDB", "DQBDVSB"}) expected.push_back(l);
  EXPECT_EQ(RowLabels(section), expected) << section;
  EXPECT_NE(section.find("\n Derivatives of gate (dQg/dVxy) and bulk (dQb/dVxy) charges\nDQGDVGB"),
            std::string::npos)
      << section;
  // M1's overlaps: Weff = W - 2 WD = 9.6u, Leff = L - 2 LD = 1.8u.
  EXPECT_NEAR(RowValues(section, "CGSOV").at(0), 1e-9 * 9.6e-6, 1e-16);
  EXPECT_NEAR(RowValues(section, "CGDOV").at(0), 2e-9 * 9.6e-6, 1e-16);
  EXPECT_NEAR(RowValues(section, "CGBOV").at(0), 3e-9 * 1.8e-6, 1e-17);
  EXPECT_NEAR(RowValues(section, "VGS").at(0), 2.0, 1e-6);
  // M1 in saturation: ID = KP/2 W/Leff (VGS - VTO)^2 (W not reduced by WD
  // in the current of level 1), read against its drain resistor.
  const double id = RowValues(section, "ID").at(0);
  EXPECT_NEAR(RowValues(section, "VDS").at(0), 5.0 - 10e3 * id, 0.02);
}

// Controlled sources: G, E, F, H in that order, no MODEL row, four
// significant digits. E doubles V(2) = 1 V; G draws 1 mA/V * 1 V through
// 1k; F mirrors twice the 1 mA of VS, H gives 1k * that current.
TEST_F(OpInfoJob, ControlledSourcesShowTheirOutputs) {
  ASSERT_EQ(RunJob("ctl\nV1 1 0 DC 2\nR1 1 2 1k\nR2 2 0 1k\nE1 3 0 2 0 2\nRE 3 0 1k\n"
                   "G1 0 4 2 0 1m\nRG 4 0 1k\nVS 5 6 DC 0\nRS 1 5 1k\nRS2 6 0 1k\n"
                   "F1 0 7 VS 2\nRF 7 0 1k\nH1 8 0 VS 1k\nRH 8 0 1k\n.OP\n.END\n"),
            0)
      << listing_;
  const std::string report = Report();
  const size_t g = report.find("**** VOLTAGE-CONTROLLED CURRENT SOURCES");
  const size_t e = report.find("**** VOLTAGE-CONTROLLED VOLTAGE SOURCES");
  const size_t f = report.find("**** CURRENT-CONTROLLED CURRENT SOURCES");
  const size_t h = report.find("**** CURRENT-CONTROLLED VOLTAGE SOURCES");
  ASSERT_TRUE(g != std::string::npos && e != std::string::npos && f != std::string::npos && h != std::string::npos)
      << report;
  EXPECT_TRUE(g < e && e < f && f < h);
  const std::string es = Section("VOLTAGE-CONTROLLED VOLTAGE SOURCES");
  EXPECT_EQ(RowLabels(es), (std::vector<std::string>{"NAME", "V-SOURCE", "I-SOURCE"}));
  EXPECT_NEAR(RowValues(es, "V-SOURCE").at(0), 2.0, 1e-3);
  EXPECT_NEAR(std::fabs(RowValues(es, "I-SOURCE").at(0)), 2e-3, 1e-6);
  // Four significant digits: "d.dddE+dd".
  EXPECT_NE(es.find("\nV-SOURCE     2.000E+00\nI-SOURCE    -2.000E-03"), std::string::npos) << es;
  const std::string gs = Section("VOLTAGE-CONTROLLED CURRENT SOURCES");
  EXPECT_EQ(RowLabels(gs), (std::vector<std::string>{"NAME", "I-SOURCE"}));
  EXPECT_NEAR(std::fabs(RowValues(gs, "I-SOURCE").at(0)), 1e-3, 1e-6);
  const std::string fs = Section("CURRENT-CONTROLLED CURRENT SOURCES");
  EXPECT_NEAR(std::fabs(RowValues(fs, "I-SOURCE").at(0)), 2e-3, 1e-6);
  const std::string hs = Section("CURRENT-CONTROLLED VOLTAGE SOURCES");
  EXPECT_NEAR(std::fabs(RowValues(hs, "V-SOURCE").at(0)), 1.0, 1e-3);
}

// The report comes with .OP and with the transient's initial point of
// .TRAN/OP; a plain .TRAN or a bias point without .OP gives none.
TEST_F(OpInfoJob, ReportFollowsTheRequests) {
  const std::string body = "V1 1 0 DC 5\nR1 1 2 1k\nD1 2 0 DMOD\nC1 2 0 1n\n.MODEL DMOD D(IS=1e-14)\n";
  struct Case {
    const char* control;
    int reports;
  };
  for (const Case& c : std::vector<Case>{{".OP\n", 1}, {".TRAN/OP 1n 10n\n", 1}, {".TRAN 1n 10n\n", 0},
                                         {".DC V1 0 1 1\n", 0}}) {
    SCOPED_TRACE(c.control);
    ASSERT_EQ(RunJob("req\n" + body + c.control + ".END\n"), 0) << listing_;
    EXPECT_EQ(Count("OPERATING POINT INFORMATION"), c.reports) << listing_;
    EXPECT_EQ(Count("**** DIODES"), c.reports);
    Finish();
  }
}

}  // namespace operating_point_report_test
}  // namespace
