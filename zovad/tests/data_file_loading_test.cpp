// Loading data files into a viewer document, end to end: the real simulator
// writes the example circuits' files (binary and text form); the document
// opens them, and its sections, variable tables and column values must be
// what the independent reader datread.py finds in the same files. Appends
// keep the indices already given; refused appends and malformed files leave
// the document and the program-wide list as they were.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/ipcclient.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/resources/resgdi.h"
#include "platform/window/cursor.h"
#include "platform/window/window.h"
#include "plot/tests/test_host.h"
#include "simulator/datafile/datfile.h"
#include "simulator/datafile/tests/datfile_testutil.h"
#include "zovad/app/viewer_document.h"
#include "zovad/data/data_file_loading.h"
#include "zovad/data/variable_tables.h"
#include "zovad/tests/simulated_files.h"

namespace {
namespace data_file_loading_test {

namespace fs = std::filesystem;
using kstv::testing::RunCapture;

// What datread.py prints of one section: its name entries (names of an
// entry joined by ';'), and its analog rows (x, then each column's real
// and, for complex data, imaginary part), subsections one after the other.
struct ReadSection {
  std::string analysis;
  std::vector<std::string> analogNames, digitalNames;
  std::vector<std::vector<double>> rows;
};

std::vector<double> RowValues(const std::string& text) {
  std::vector<double> values;
  std::string token;
  std::istringstream in(text);
  while (in >> token) {
    const size_t slash = token.find('/');
    values.push_back(std::strtod(token.substr(0, slash).c_str(), nullptr));
    if (slash != std::string::npos) values.push_back(std::strtod(token.substr(slash + 1).c_str(), nullptr));
  }
  return values;
}

std::vector<ReadSection> ParseIndependent(const std::string& dump) {
  std::vector<ReadSection> sections;
  std::istringstream in(dump);
  std::string line;
  enum { kNone, kAnalogNames, kDigitalNames, kAnalogRows } mode = kNone;
  while (std::getline(in, line)) {
    if (line.rfind("section ", 0) == 0) {
      sections.emplace_back();
      mode = kNone;
    } else if (line.rfind("  Analysis=", 0) == 0) {
      sections.back().analysis = line.substr(11);
    } else if (line.rfind("analog names", 0) == 0) {
      mode = kAnalogNames;
    } else if (line.rfind("digital names", 0) == 0) {
      mode = kDigitalNames;
    } else if (line.rfind("analog rows", 0) == 0) {
      mode = kAnalogRows;
    } else if (line.rfind("  ", 0) != 0 || line.find(": ") == std::string::npos) {
      if (line.rfind("  ", 0) != 0) mode = kNone;
    } else if (mode != kNone) {
      const std::string value = line.substr(line.find(": ") + 2);
      if (mode == kAnalogNames) sections.back().analogNames.push_back(value);
      if (mode == kDigitalNames) sections.back().digitalNames.push_back(value);
      if (mode == kAnalogRows) sections.back().rows.push_back(RowValues(value));
    }
  }
  return sections;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::string Joined(const VariableNames& names) {
  std::string text;
  for (const std::string& n : names) text += (text.empty() ? "" : ";") + n;
  return text;
}

// datread prints six significant digits (a relative 1e-5 covers them); the
// text form keeps 4 significant digits of a value (relative 6e-4, as the
// conversion check compare_converted.py allows).
double g_tolerance = 1e-5;
bool Near(double expected, double actual) {
  return std::fabs(expected - actual) <= g_tolerance * std::fabs(expected) + 1e-30;
}

class DataFileLoading : public simulatedfiles::SimulatedSuite<DataFileLoading> {
 public:
  // The examples written once by the real simulator, with the hub running
  // (the simulator needs it) on a desktop of their own.
  static void Simulate() {
    const fs::path examples = fs::path(kstv::testing::SourceDir()) / "examples";
    fs::create_directories(files_->host("circuits"));
    fs::copy_file(examples / "circuits/digital_io.lib", files_->host("circuits/digital_io.lib"));
    std::vector<fs::path> circuits;
    for (const char* name : {"rc_transient", "ac_lowpass", "step_rc", "temp_diode", "mixed"})
      for (const std::string suffix : {"", "_csdf"}) circuits.push_back(examples / "waveforms" / (name + suffix + ".cir"));
    simulated_ = simulatedfiles::SimulateCircuits(*files_, circuits);
  }

 protected:
  void SetUp() override {
    ASSERT_EQ(simulated_, 0) << "the simulator did not write the example files";
    KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("python3").empty(), "python3");
    // No hub on the test's own desktop: every file is granted at once.
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
  }
  void TearDown() override {
    SetSectionsQuestion(nullptr);
    SetAnalysisTypeQuestion(nullptr);
    unsetenv("KSTV_DESKTOP");
    DesktopReset();
  }

  static std::string File(const std::string& name) { return files_->host("work/" + name); }

  // The fixture script's files of the older revisions and of the limits,
  // in the test's own work folder.
  void MakeFixtures() {
    std::string out;
    ASSERT_EQ(0, RunCapture({kstv::testing::FindTool("python3"),
                             kstv::testing::SourceDir() + "/simulator/datafile/tests/make_fixtures.py",
                             dir_.host("work")},
                            &out));
  }

  static std::vector<ReadSection> Independent(const std::string& path) {
    std::string out;
    EXPECT_EQ(0, RunCapture({kstv::testing::FindTool("python3"), KSTV_DATREAD, path}, &out)) << path;
    return ParseIndependent(out);
  }

  // Every section's names and every analog value of the document against
  // the independent reader's of the binary file.
  static void ExpectSameAsIndependent(DUzavuZer& doc, const std::vector<ReadSection>& expected) {
    ASSERT_EQ(doc.sections.size(), expected.size());
    size_t analog = 0;
    for (size_t s = 0; s < expected.size(); ++s) {
      SCOPED_TRACE("section " + std::to_string(s + 1));
      const ReadSection& e = expected[s];
      const DataSection& section = *doc.sections[s];
      EXPECT_EQ(section.analysisName, e.analysis);
      ASSERT_EQ(doc.firstAnalogIndex[s], static_cast<int>(analog));
      ASSERT_EQ(section.analogNames.size(), e.analogNames.size());
      for (size_t c = 0; c < e.analogNames.size(); ++c, ++analog) {
        ASSERT_LT(analog, doc.analogTable.size());
        const AnalogVariable& v = doc.analogTable[analog];
        EXPECT_EQ(Joined(*v.names), e.analogNames[c]);
        EXPECT_EQ(v.section, static_cast<int>(s));
        const int index = static_cast<int>(analog);
        ASSERT_EQ(doc.ColumnsLoad(1, &index), 1);
        const size_t complexStep = section.valueWidth == 2 ? 2 : 1;
        ASSERT_EQ(v.values->re.size(), e.rows.size());
        for (size_t r = 0; r < e.rows.size(); ++r) {
          const size_t at = c == 0 ? 0 : 1 + (c - 1) * complexStep;
          ASSERT_LT(at, e.rows[r].size());
          EXPECT_TRUE(Near(e.rows[r][at], v.values->re[r])) << "column " << c << " row " << r << ": "
                                                              << e.rows[r][at] << " vs " << v.values->re[r];
          if (c > 0 && complexStep == 2) {
            EXPECT_TRUE(Near(e.rows[r][at + 1], v.values->im[r])) << "imaginary, column " << c << " row " << r;
          }
        }
      }
      std::vector<std::string> digital;
      for (const VariableNames& n : section.digitalNames) digital.push_back(Joined(n));
      EXPECT_EQ(digital, e.digitalNames);
    }
    EXPECT_EQ(doc.analogTable.size(), analog);
  }

  static void Release(DUzavuZer& doc) {
    std::vector<DataFileEntry*> files = doc.dataFiles;
    VariableTablesRelease(doc);
    doc.selectedSections.clear();
    doc.dataFiles.clear();
    for (DataFileEntry* e : files) {
      --e->referenceCount;
      DataFileEntryFree(e, true);
    }
  }

  kstv::testing::TestDir dir_;
  plottest::TestPlotHost host_;
};

TEST_F(DataFileLoading, SimulatorFilesLoadAsTheIndependentReaderReadsThem) {
  // Binary files and their text twins (converted on opening): the same
  // sections, names and values.
  for (const char* name : {"rc_transient", "ac_lowpass", "step_rc", "temp_diode", "mixed"}) {
    const std::vector<ReadSection> expected = Independent(File(std::string(name) + ".dat"));
    for (const std::string& file : {std::string(name) + ".dat", std::string(name) + "_csdf.csd"}) {
      SCOPED_TRACE(file);
      g_tolerance = file.find("_csdf") != std::string::npos ? 6e-4 : 1e-5;
      DUzavuZer doc;
      doc.openedForOptimizer = true;  // every section, no question
      ASSERT_TRUE(doc.OpenDataFile(File(file).c_str())) << (host_.boxes.empty() ? "" : host_.boxes.back());
      ASSERT_EQ(doc.dataFiles.size(), 1u);
      EXPECT_EQ(doc.dataFiles[0]->referenceCount, 1);
      EXPECT_EQ(DataFileListHead(), doc.dataFiles[0]);
      ExpectSameAsIndependent(doc, expected);
      std::int32_t rows = 0;
      for (const ReadSection& s : expected) rows = std::max<std::int32_t>(rows, static_cast<std::int32_t>(s.rows.size()));
      // Stepped runs keep their blocks one after the other: at least the
      // longest section's rows, plus one.
      EXPECT_GE(doc.maxPoints, rows + 1);
      const std::string binary = doc.dataFiles[0]->name;
      Release(doc);
      EXPECT_EQ(DataFileListHead(), nullptr);
      // The binary file converted from the text goes with its entry.
      if (file.find("_csdf") != std::string::npos) {
        EXPECT_FALSE(fs::exists(binary)) << binary;
      }
    }
  }
  g_tolerance = 1e-5;
  EXPECT_TRUE(host_.boxes.empty()) << host_.boxes.front();
}

TEST_F(DataFileLoading, AnAppendKeepsTheIndicesAlreadyGiven) {
  DUzavuZer doc;
  doc.openedForOptimizer = true;
  ASSERT_TRUE(doc.OpenDataFile(File("rc_transient.dat").c_str()));
  const std::vector<AnalogVariable> before = doc.analogTable;
  const std::vector<ReadSection> first = Independent(File("rc_transient.dat"));
  std::string path = File("step_rc.dat");
  DataFileEntry* entry = nullptr;
  int previous = -1;
  ASSERT_TRUE(doc.AppendDataFile(&path, &entry, &previous, true, false));
  EXPECT_EQ(previous, 1);
  ASSERT_TRUE(doc.AppendDataFileFinish(path.c_str(), entry, previous));
  ASSERT_EQ(doc.dataFiles.size(), 2u);
  EXPECT_EQ(doc.dataFiles[1], entry);
  ASSERT_EQ(doc.sections.size(), 4u);
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(doc.analogTable[i].names, before[i].names) << i;
    EXPECT_EQ(doc.analogTable[i].values, before[i].values) << i;
    EXPECT_EQ(doc.analogTable[i].section, 0);
  }
  std::vector<ReadSection> all = first;
  for (const ReadSection& s : Independent(File("step_rc.dat"))) all.push_back(s);
  ExpectSameAsIndependent(doc, all);
  // The merged x values cover both files: every x of every section is in
  // the list, which rises.
  ASSERT_GT(doc.mergedX.Count(), 0);
  for (size_t i = 1; i < doc.mergedX.values.size(); ++i) ASSERT_LT(doc.mergedX.values[i - 1], doc.mergedX.values[i]);
  Release(doc);
}

TEST_F(DataFileLoading, RefusedAppendsLeaveTheDocumentAsItWas) {
  DUzavuZer doc;
  doc.openedForOptimizer = true;
  ASSERT_TRUE(doc.OpenDataFile(File("rc_transient.dat").c_str()));
  const size_t analog = doc.analogTable.size();
  struct Case {
    std::string file;
    std::string box;
  } cases[] = {
      {File("rc_transient.dat"), "Kestrava|File \"" + File("rc_transient.dat") + "\" is already loaded"},
      {File("ac_lowpass.dat"), "Kestrava|No Transient Analysis sections in file \"" + File("ac_lowpass.dat") + "\""},
      {File("missing.dat"), "Kestrava|Unable to open \"" + File("missing.dat") + "\""},
  };
  for (const Case& c : cases) {
    host_.boxes.clear();
    std::string path = c.file;
    DataFileEntry* entry = nullptr;
    int previous = 0;
    EXPECT_FALSE(doc.AppendDataFile(&path, &entry, &previous, true, false)) << c.file;
    ASSERT_EQ(host_.boxes.size(), 1u) << c.file;
    EXPECT_EQ(host_.boxes[0], c.box);
    EXPECT_EQ(doc.dataFiles.size(), 1u);
    EXPECT_EQ(doc.sections.size(), 1u);
    EXPECT_EQ(doc.selectedSections.size(), 1u);
    EXPECT_EQ(doc.analogTable.size(), analog);
    EXPECT_EQ(doc.analysisLetter, 'T');
    // Only the document's own file stays in the program-wide list.
    EXPECT_EQ(DataFileListHead(), doc.dataFiles[0]);
    EXPECT_EQ(DataFileListHead()->next, nullptr);
  }
  Release(doc);
}

TEST_F(DataFileLoading, AColumnWithTwoNamesIsFoundUnderEither) {
  // The transient file with its second name entry patched, same length,
  // from "V(2)" into the two names "N" and "AL" (';' separates the names
  // of one entry).
  std::string bytes = files_->read("work/rc_transient.dat");
  const size_t at = bytes.find(std::string("V(2)\0", 5));
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, 4, "N;AL");
  dir_.write("work/alias.dat", bytes);
  DUzavuZer doc;
  ASSERT_TRUE(doc.OpenDataFile(dir_.host("work/alias.dat").c_str()));
  ASSERT_GE(doc.analogTable.size(), 2u);
  EXPECT_EQ(*doc.analogTable[1].names, (VariableNames{"N", "AL"}));
  // Both names lead to the same column, whose values are the file's V(2).
  const std::vector<ReadSection> expected = Independent(File("rc_transient.dat"));
  const int index = 1;
  ASSERT_EQ(doc.ColumnsLoad(1, &index), 1);
  ASSERT_EQ(doc.analogTable[1].values->re.size(), expected[0].rows.size());
  for (size_t r = 0; r < expected[0].rows.size(); ++r)
    EXPECT_TRUE(Near(expected[0].rows[r][1], doc.analogTable[1].values->re[r])) << r;
  Release(doc);
}

// Value columns held as the file stores them are read a piece of rows at
// a time: over more rows than two pieces, alone and two together, they
// give the same values, bit for bit, as the columns read whole as doubles.
TEST_F(DataFileLoading, ColumnsReadAsStoredGiveTheValuesOfAWholeRead) {
  constexpr int kRows = 600000;
  const std::string path = dir_.host("work/long.dat");
  {
    DatFile* w = DatOpen(path.c_str(), DAT_WRITE);
    ASSERT_NE(w, nullptr);
    dattest::Header tran("Transient Analysis", 2, 1, "Time");
    ASSERT_EQ(0, dattest::BeginSection(w, tran));
    ASSERT_EQ(0, dattest::WriteNames(w, DAT_ANALOG_NAMES, {{"Time"}, {"V(1)"}, {"V(2)"}}));
    for (int r = 0; r < kRows; ++r)
      ASSERT_EQ(0, dattest::WriteRow(w, r * 1e-9, {std::sin(r * 1e-3) * 0.37, r * 1e-7 - 0.01}));
    ASSERT_EQ(0, dattest::EndSection(w, tran, kRows, 0));
    ASSERT_EQ(0, DatClose(w));
  }
  auto read = [&](std::vector<int> columns, bool asDoubles, std::vector<std::vector<double>>* out, bool* narrow) {
    DUzavuZer doc;
    ASSERT_TRUE(doc.OpenDataFile(path.c_str()));
    ASSERT_EQ(doc.ColumnsLoad(static_cast<int>(columns.size()), columns.data(), asDoubles), 1);
    out->clear();
    *narrow = true;
    for (int c : columns) {
      const ColumnValues& v = doc.analogTable[static_cast<std::size_t>(c)].values->re;
      *narrow = *narrow && v.Narrow();
      out->emplace_back(v.begin(), v.end());
    }
    Release(doc);
  };
  // The document loads one value column at a time; the reader is asked
  // for both at once, as its callers may.
  auto readTogether = [&](std::vector<std::vector<double>>* out, bool* narrow) {
    DUzavuZer doc;
    ASSERT_TRUE(doc.OpenDataFile(path.c_str()));
    ASSERT_EQ(doc.sections.size(), 1u);
    DataSection& s = *doc.sections[0];
    ASSERT_NE(s.entry, nullptr);
    ASSERT_NE(s.entry->reader, nullptr);
    ASSERT_EQ(s.entry->reader->ReadColumnsAsStored(s, {1, 2}), 1);
    out->clear();
    *narrow = true;
    for (int c : {1, 2}) {
      const ColumnValues& v = s.analogValues[static_cast<std::size_t>(c)].re;
      *narrow = *narrow && v.Narrow() && s.analogValues[static_cast<std::size_t>(c)].loaded;
      out->emplace_back(v.begin(), v.end());
    }
    Release(doc);
  };
  std::vector<std::vector<double>> whole, together, alone, both;
  bool narrow = false;
  read({1, 2}, true, &whole, &narrow);
  EXPECT_FALSE(narrow);
  read({1, 2}, false, &together, &narrow);
  EXPECT_TRUE(narrow);
  readTogether(&both, &narrow);
  EXPECT_TRUE(narrow);
  ASSERT_EQ(both.size(), 2u);
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(both[k].size(), static_cast<std::size_t>(kRows));
    EXPECT_EQ(std::memcmp(both[k].data(), whole[k].data(), sizeof(double) * kRows), 0) << k;
  }
  read({2}, false, &alone, &narrow);
  EXPECT_TRUE(narrow);
  ASSERT_EQ(whole.size(), 2u);
  ASSERT_EQ(together.size(), 2u);
  ASSERT_EQ(alone.size(), 1u);
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(whole[k].size(), static_cast<std::size_t>(kRows));
    ASSERT_EQ(together[k].size(), whole[k].size());
    EXPECT_EQ(std::memcmp(together[k].data(), whole[k].data(), sizeof(double) * kRows), 0) << k;
  }
  ASSERT_EQ(alone[0].size(), whole[1].size());
  EXPECT_EQ(std::memcmp(alone[0].data(), whole[1].data(), sizeof(double) * kRows), 0);
  EXPECT_EQ(whole[1][kRows - 1], static_cast<double>(static_cast<float>((kRows - 1) * 1e-7 - 0.01)));
}

TEST_F(DataFileLoading, MalformedFilesFailTheOpenAndTheProgramGoesOn) {
  const std::string rc = files_->read("work/rc_transient.dat");
  const std::string csdf = files_->read("work/rc_transient_csdf.csd");
  // A count that cannot be one gives its field's lines, naming the byte
  // after the record. Each record takes the place of the analysis record
  // (blanks after the value make it as long, so the chunk's words stay
  // right), which the simulator writes after AnaCols; the row counts are
  // hex, 0xFFFFFFFF and 0x80000000 being -1 and the least 32-bit number.
  const std::string analysis = "Analysis=Transient Analysis";
  const std::size_t analysisEnd = rc.find(analysis) + analysis.size() + 1;
  const auto inAnalysis = [&](const std::string& record) {
    return Replaced(rc, analysis, (record + std::string(analysis.size(), ' ')).substr(0, analysis.size()));
  };
  const auto formatLines = [](std::size_t byte, const std::string& line) {
    return " Error in trying to read data file at byte " + std::to_string(byte) +
           "\n The file does not have the proper format.\n" + line;
  };
  std::string badState = files_->read("work/mixed_csdf.csd");
  const size_t last = badState.rfind("+411:1");
  ASSERT_NE(last, std::string::npos);
  badState.replace(last, 6, "+4UU:1");
  struct Case {
    const char* name;
    std::string bytes;
    std::string expected;  // in the boxes shown
  } cases[] = {
      {"empty.dat", "", " Unable to read the beginning-of-section marker for the first section\n"},
      {"text.dat", "hello world, not data\n", "ERROR: Unknown data file format."},
      {"rev1.dat", std::string(8, '\xFF') + std::string(64, '\0'), "Invalid zovad data file format\n"},
      // Cut inside the first section's header: nothing can be kept.
      {"cut.dat", rc.substr(0, 40), "Analysis failed on \""},
      // The simulator's text file cut inside its column names.
      {"cut.csd", csdf.substr(0, csdf.find("#N") + 6), " End of file encountered before end of column names.\n"},
      // The mixed text file with a logic state U in its last row.
      {"state.csd", badState, "Bad logic state U in input line: "},
      // A later revision than the reader knows (marker ...F9).
      {"rev9.dat", std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xF9", 8) + std::string(64, '\0'),
       "Zovad|Error: This version of zovad cannot read a BINARY9 data file.\n"},
      // A header whose value width is neither 1 nor 2: the format lines
      // name the byte after the record.
      {"complex3.dat", Replaced(rc, "Complex=1", "Complex=3"),
       " Error in trying to read data file at byte " + std::to_string(rc.find("Complex=1") + 10) +
           "\n The file does not have the proper format.\n"
           " The real/complex flag of section number 1 must be 1 or 2\n"},
      // A datatype other than 0, 1 and 2: its lines name the byte after the
      // record, one higher (as for the fixed revisions' datatype field).
      {"datatype7.dat", Replaced(rc, "DataType=0", "DataType=7"),
       " Error in trying to read data file at byte " + std::to_string(rc.find("DataType=0") + 12) +
           "\n The file does not have the proper format.\n"
           " Unable to read the datatype of section number 1\n"},
      {"anacols.dat", inAnalysis("AnaCols=-3"),
       formatLines(analysisEnd, " Unable to read the column count of section number 1\n")},
      {"anacols_wide.dat", inAnalysis("AnaCols=40000"),
       formatLines(analysisEnd, " Unable to read the column count of section number 1\n")},
      {"anarows.dat", inAnalysis("AnaRows=0xFFFFFFFF"),
       formatLines(analysisEnd, " Unable to read the nrows of section number 1\n")},
      {"digrows.dat", inAnalysis("DigRows=0x80000000"),
       formatLines(analysisEnd, " Unable to read the nrows of section number 1\n")},
      {"digcols.dat", inAnalysis("DigCols=-1"),
       formatLines(analysisEnd, " Unable to read number of digital cols\n   in section number 1\n")},
      {"sweepmode.dat", inAnalysis("SweepMode=70000"),
       formatLines(analysisEnd, " Unable to read the sweep mode of section number 1\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_.boxes.clear();
    dir_.write(std::string("work/") + c.name, c.bytes);
    const std::string path = dir_.host(std::string("work/") + c.name);
    DUzavuZer doc;
    EXPECT_FALSE(doc.OpenDataFile(path.c_str()));
    EXPECT_EQ(doc.dataFiles.size(), 0u);
    EXPECT_EQ(doc.sections.size(), 0u);
    EXPECT_EQ(doc.totalAnalogRows, 0);
    EXPECT_EQ(DataFileListHead(), nullptr);
    ASSERT_FALSE(host_.boxes.empty());
    std::string shown;
    for (const std::string& b : host_.boxes) shown += b + "\n";
    EXPECT_NE(shown.find(c.expected), std::string::npos) << shown;
    // No converted binary is left in the temporary folder.
    for (const auto& f : fs::directory_iterator(dir_.host("tmp"))) {
      ADD_FAILURE() << "left behind: " << f.path();
    }
  }
}

// A later section whose datatype is none of 0, 1 and 2 ends the sections
// with its reason: the ones before it are kept, and the box names the
// section and the byte after its datatype record (one higher).
TEST_F(DataFileLoading, ASectionWithAnUnknownDatatypeEndsTheSectionsWithItsReason) {
  std::string bytes = files_->read("work/step_rc.dat");
  const std::size_t first = bytes.find("DataType=0"), second = bytes.find("DataType=0", first + 1);
  ASSERT_NE(second, std::string::npos);
  bytes[second + 9] = '7';
  dir_.write("work/datatype.dat", bytes);
  host_.boxes.clear();
  DUzavuZer doc;
  doc.openedForOptimizer = true;
  ASSERT_TRUE(doc.OpenDataFile(dir_.host("work/datatype.dat").c_str()));
  EXPECT_EQ(doc.sections.size(), 1u);
  EXPECT_EQ(host_.boxes, (std::vector<std::string>{"Zovad| Error in trying to read data file at byte " +
                                                   std::to_string(second + 12) +
                                                   "\n The file does not have the proper format.\n"
                                                   " Unable to read the datatype of section number 2\n"}));
  Release(doc);
}

TEST_F(DataFileLoading, OlderRevisionsLoadAndReportTheirFormatFaults) {
  // Fixtures of the fixed-order revisions, put together field by field by
  // the reader's own fixture script with Python's struct; every value is
  // exact in 32-bit floating point.
  std::string cutLine;
  ASSERT_EQ(0, RunCapture({kstv::testing::FindTool("python3"),
                           kstv::testing::SourceDir() + "/simulator/datafile/tests/make_fixtures.py", dir_.host("work")},
                          &cutLine));
  const long cut = std::strtol(cutLine.substr(cutLine.find(' ') + 1).c_str(), nullptr, 10);
  ASSERT_GT(cut, 0) << cutLine;

  {  // Revision 3: two sections, the third column named "n2" and "V(2)".
    DUzavuZer doc;
    doc.openedForOptimizer = true;
    ASSERT_TRUE(doc.OpenDataFile(dir_.host("work/rev3.dat").c_str()));
    ASSERT_EQ(doc.sections.size(), 2u);
    ASSERT_EQ(doc.analogTable.size(), 6u);
    EXPECT_EQ(*doc.analogTable[2].names, (VariableNames{"n2", "V(2)"}));
    EXPECT_EQ(doc.firstAnalogIndex, (std::vector<int>{0, 3}));
    const int column = 5;  // the second section's third column
    ASSERT_EQ(doc.ColumnsLoad(1, &column), 1);
    EXPECT_EQ(doc.analogTable[5].values->re, (std::vector<double>{20.0, 21.0}));
    EXPECT_EQ(doc.analogTable[3].values->re, (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(doc.maxPoints, 4 + 1);
    Release(doc);
  }
  {  // Revision 6, mixed: digital names with an alias, the digital columns in the table.
    DUzavuZer doc;
    doc.openedForOptimizer = true;
    ASSERT_TRUE(doc.OpenDataFile(dir_.host("work/rev6.dat").c_str()));
    ASSERT_EQ(doc.sections.size(), 2u);
    ASSERT_EQ(doc.digitalTable.size(), 4u);
    EXPECT_EQ(*doc.digitalTable[1].names, (VariableNames{"B", "Bx"}));
    EXPECT_EQ(doc.digitalTable[3].section, 1);
    EXPECT_EQ(doc.sections[0]->digitalEvents.size(), 2u);
    Release(doc);
  }
  {  // Revision 5 with its digital data in a subsection of their own: the
     // digital names come from that subsection.
    DUzavuZer doc;
    doc.openedForOptimizer = true;
    ASSERT_TRUE(doc.OpenDataFile(dir_.host("work/rev5_digital.dat").c_str()));
    ASSERT_EQ(doc.sections.size(), 1u);
    EXPECT_EQ(doc.sections[0]->digitalColumns, 2);
    ASSERT_EQ(doc.digitalTable.size(), 2u);
    EXPECT_EQ(*doc.digitalTable[0].names, (VariableNames{"D1"}));
    EXPECT_EQ(*doc.digitalTable[1].names, (VariableNames{"D2", "clk"}));
    ASSERT_EQ(doc.analogTable.size(), 3u);
    EXPECT_EQ(*doc.analogTable[2].names, (VariableNames{"b"}));
    Release(doc);
  }
  {  // Revision 3 cut inside the names of its third column (index 2).
    host_.boxes.clear();
    DUzavuZer doc;
    const std::string path = dir_.host("work/rev3_cut.dat");
    EXPECT_FALSE(doc.OpenDataFile(path.c_str()));
    ASSERT_EQ(host_.boxes.size(), 2u);
    EXPECT_EQ(host_.boxes[0], "Zovad| Error in trying to read data file at byte " + std::to_string(cut) +
                                  "\n The file does not have the proper format.\n"
                                  " Unable to read name of data column number 2\n   in section number 1\n");
    EXPECT_EQ(host_.boxes[1], "Kestrava|Analysis failed on \"" + path + "\"");
    EXPECT_EQ(DataFileListHead(), nullptr);
  }
}

TEST_F(DataFileLoading, SectionAndSubsectionLimits) {
  // Files of revision 5 from the fixture script (Python's struct): 120 or
  // 100 subsections in the first section and a plain section after them;
  // 401 or 400 plain sections of one row (0, k, -k) each.
  MakeFixtures();
  const struct {
    const char* file;
    size_t sections, firstSubsections;
    std::vector<std::string> boxes;
  } cases[] = {
      {"subsections120.dat", 2, 100, {"Zovad|Subsections over 100 will be ignored.\n"}},
      {"subsections100.dat", 2, 100, {}},
      {"sections401.dat", 400, 0,
       {"Zovad| Error in trying to read the data file\n The file has more than 400 sections\n"
        " Truncating sections beyond 400\n"}},
      {"sections400.dat", 400, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    host_.boxes.clear();
    DUzavuZer doc;
    doc.openedForOptimizer = true;
    ASSERT_TRUE(doc.OpenDataFile(dir_.host(std::string("work/") + c.file).c_str()));
    EXPECT_EQ(host_.boxes, c.boxes);
    ASSERT_EQ(doc.sections.size(), c.sections);
    EXPECT_EQ(doc.sections[0]->subsections.size(), c.firstSubsections);
    if (c.firstSubsections) {
      EXPECT_EQ(doc.sections[0]->subsections[99].secondarySweepValue, 99.0);
      // The plain section after the subsections: one row.
      EXPECT_EQ(doc.sections[1]->subsections.size(), 0u);
      EXPECT_EQ(doc.sections[1]->totalAnalogRows, 1);
    } else {
      const int column = doc.firstAnalogIndex[399] + 1;  // section 400's "a"
      ASSERT_EQ(doc.ColumnsLoad(1, &column), 1);
      EXPECT_EQ(doc.analogTable[static_cast<size_t>(column)].values->re, (std::vector<double>{399.0}));
    }
    Release(doc);
  }
}

// The pointer shape seen by the status line while the file loads.
HCURSOR g_cursorWhileLoading = nullptr;
void NoteCursor(const char*) { g_cursorWhileLoading = GetCursor(); }

TEST_F(DataFileLoading, TheWaitCursorShowsWhileAFileOpens) {
  const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  ASSERT_EQ(GetCursor(), arrow);
  SetStatusLineShow(NoteCursor);
  for (const std::string& file : {File("rc_transient.dat"), File("missing.dat")}) {
    SCOPED_TRACE(file);
    g_cursorWhileLoading = nullptr;
    DUzavuZer doc;
    doc.openedForOptimizer = true;
    const bool opened = doc.OpenDataFile(file.c_str());
    EXPECT_EQ(opened, file == File("rc_transient.dat"));
    if (opened) {
      EXPECT_EQ(g_cursorWhileLoading, LoadCursor(nullptr, IDC_WAIT));
      Release(doc);
    }
    EXPECT_EQ(GetCursor(), arrow);  // back after a success and after a failure
  }
  SetStatusLineShow(nullptr);
}

// The sections question, counted.
int g_sectionQuestions = 0;
bool CountSectionQuestion(const std::vector<std::string>&, std::vector<int>* chosen) {
  ++g_sectionQuestions;
  chosen->assign({0});
  return true;
}

LRESULT ProgramProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

TEST_F(DataFileLoading, AnOpenAskedForByTheOptimizerTakesEverySection) {
  // This test registers with a real hub under a name; the open then comes
  // from command text of that program (the file has two sections).
  MakeFixtures();
  kstv::testing::ChildProcesses hub;
  simulatedfiles::StartHub(hub);
  ASSERT_NE(IpcFindHubWindow(), nullptr);
  WNDCLASS wc{};
  wc.lpfnWndProc = ProgramProc;
  wc.lpszClassName = "KstvOptimizerStandIn";
  RegisterClass(&wc);
  SetSectionsQuestion(CountSectionQuestion);
  const struct {
    const char* name;
    bool optimizer;
  } cases[] = {{"Vaskor", false}, {"DEVUZEREV", true}, {"Devuzerevx", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HWND self = CreateWindow("KstvOptimizerStandIn", c.name, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    char answer[60];
    int capacity = sizeof answer;
    const DWORD id = IpcRegister(c.name, self, answer, &capacity, FALSE);
    ASSERT_NE(id, 0u);
    g_sectionQuestions = 0;
    DUzavuZer doc;
    doc.commandSender = id;
    ASSERT_TRUE(doc.OpenDataFile(dir_.host("work/rev3.dat").c_str()));
    EXPECT_EQ(doc.openedForOptimizer, c.optimizer);
    EXPECT_EQ(g_sectionQuestions, c.optimizer ? 0 : 1);
    EXPECT_EQ(doc.selectedSections.size(), c.optimizer ? 2u : 1u);
    Release(doc);
    IpcUnregister();
    DestroyWindow(self);
  }
  hub.EndAll();
}

}  // namespace data_file_loading_test
}  // namespace
