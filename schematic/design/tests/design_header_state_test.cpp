// What the design header carries from one session to the next: the change
// time in the "@status" section, the severity and design of the header
// reader's reports, the hierarchy separator an "IMPL" attribute gives, the
// optimizer part pass each read and save starts. Expected values
// come from the header layout and the rules of the status records, worked
// out by hand for each fixture.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/diagreport.h"
#include "common/managedfile.h"
#include "common/mvrecord.h"
#include "platform/testing/testdir.h"
#include "schematic/design/design_file.h"
#include "schematic/design/design_status.h"
#include "schematic/design/schematic.h"
#include "schematic/objects/tool_output.h"

namespace {
namespace design_header_state_test {

using kstv::testing::TestDir;

// Keeps every record a message-viewer client would send.
class RecordingClient : public CMessageViewerClient {
 public:
  explicit RecordingClient(std::vector<std::string>* records)
      : CMessageViewerClient(nullptr, "t.hlp", nullptr), records_(records) {}
  int SendRecord(const char* record) override {
    records_->push_back(record);
    return 1;
  }

 private:
  std::vector<std::string>* records_;
};

// The design file reader's reporter for the test: its default client keeps
// the records of reports that name no design.
class RecordingReporter : public CDiagReporter {
 public:
  RecordingReporter() : CDiagReporter("Drevna", 0), client_(&undirected) {
    SetViewerClient(&client_);
    previous_ = SetDesignFileReporter(this);
  }
  ~RecordingReporter() override { SetDesignFileReporter(previous_); }
  std::vector<std::string> undirected;

 private:
  RecordingClient client_;
  CDiagReporter* previous_ = nullptr;
};

// The display records among records (set-design records left out).
std::vector<std::string> Displays(const std::vector<std::string>& records) {
  std::vector<std::string> out;
  for (const std::string& r : records)
    if (r.find("TXT~=") != std::string::npos && r.find("SEV~=") != std::string::npos) out.push_back(r);
  return out;
}

std::string ReadHost(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The "@status" lines of a written design file, up to its first page block.
std::vector<std::string> StatusLines(const std::string& file) {
  std::vector<std::string> lines;
  const size_t at = file.find("@status\n");
  if (at == std::string::npos) return lines;
  std::istringstream in(file.substr(at + 8));
  std::string line;
  while (std::getline(in, line) && line[0] != '*') lines.push_back(line);
  return lines;
}

std::string Block(int number) { return "*page " + std::to_string(number) + "\nw 1 2 3\n"; }

// A design of one page block with the given header sections after "u".
std::string Design(const std::string& sections) {
  return "*version 8.0 0\nu 5\n" + sections + Block(1);
}

const char kIndex[] = "@index\npageloc 1 0 16 One\n";  // "*page 1\nw 1 2 3\n" is 16 bytes

struct Fixture {
  TestDir dir;
  RecordingReporter reporter;
  std::string Win(const std::string& rel) const { return dir.win("work/" + rel); }
  CPathName Path(const std::string& rel) const { return CPathName(Win(rel).c_str()); }
};

// The change time is written in the 'c' record: an existing one takes it,
// and without one a record is written when the netlist or the simulation
// results are out of date, and none otherwise.
TEST(DesignChangeTime, TheStatusSectionCarriesTheChangeTime) {
  const struct {
    const char* what;
    const char* status;  // the "@status" records of the file read
    int netlistStale;
    int simState;
    int changeRecords;  // 'c' lines written
  } cases[] = {
      {"an existing record", "c 01:02:03:04:05:06;10\n", 0, 0, 1},
      {"none, netlist stale", "", 1, 0, 1},
      {"none, results out of date", "", 0, 4, 1},
      {"none, all current", "", 0, 3, 0},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.dir.write("work/d.sch", Design(std::string("@attributes\n") + kIndex + "@status\n" + c.status));
    CDesignFile design;
    ASSERT_EQ(design.Read(f.Path("d.sch")), 0) << c.what;
    design.Design().changeTime = 1234567;
    design.Design().netlistStale = c.netlistStale;
    design.Design().simState = c.simState;
    ASSERT_EQ(design.Save(f.Path("e.sch")), 0) << c.what;
    int found = 0;
    for (const std::string& line : StatusLines(ReadHost(f.dir.host("work/e.sch")))) {
      if (line[0] != 'c') continue;
      ++found;
      EXPECT_EQ(line.substr(line.size() - 8), ";1234567") << c.what << ": " << line;
    }
    EXPECT_EQ(found, c.changeRecords) << c.what;
    // Only the written copy has the record; the design's own list is as read.
    EXPECT_EQ(design.Design().statusRecords.Find('c') != nullptr, c.status[0] != '\0') << c.what;
  }
}

// An edit after the last netlist survives a save: reopened, the design's
// netlist counts as stale again and the layout netlist of a tool made
// before the edit is not current; without the edit it is.
TEST(DesignChangeTime, AnEditAfterTheNetlistIsStaleAfterReopening) {
  const std::time_t now = std::time(nullptr);
  const std::string status = "n 0 01:02:03:04:05:06;" + std::to_string(now - 200) + " e \n" +
                             "i PADS 01:02:03:04:05:06;" + std::to_string(now - 100) + " e 0 \n" +
                             "c 01:02:03:04:05:06;" + std::to_string(now - 300) + "\n";
  CToolOutput pads("PADS");
  pads.kind = 3;
  for (const bool edited : {false, true}) {
    Fixture f;
    f.dir.write("work/d.sch", Design(std::string("@attributes\n") + kIndex + "@status\n" + status));
    {
      CDesignFile design;
      ASSERT_EQ(design.Read(f.Path("d.sch")), 0);
      ASSERT_EQ(design.Design().netlistStale, 0);
      ASSERT_EQ(design.Design().changeTime, now - 300);
      if (edited) design.Design().Touch();
      ASSERT_EQ(design.Save(f.Path("d.sch")), 0);
    }
    CDesignFile reopened;
    ASSERT_EQ(reopened.Read(f.Path("d.sch")), 0);
    EXPECT_EQ(reopened.Design().netlistStale, edited ? 1 : 0) << "edited " << edited;
    EXPECT_EQ(reopened.Design().IsNetlistCurrent(&pads), !edited) << "edited " << edited;
    if (!edited) EXPECT_EQ(reopened.Design().changeTime, now - 300);
  }
}

// A present "@analysis" section that cannot be read is reported as such
// (after the analysis reader's own report of the line), as an error of the
// design, and fails the read.
TEST(DesignHeaderReports, ABadAnalysisSectionIsReportedWithItsOwnText) {
  Fixture f;
  f.dir.write("work/d.sch", "*version 8.0 0\nu 5\n@analysis\n.TRAN 1 0 0\n");
  CDesignFile design;
  EXPECT_EQ(design.Read(f.Path("d.sch")), 2801);
  const std::vector<std::string> shown = Displays(f.reporter.undirected);
  ASSERT_EQ(shown.size(), 2U);
  EXPECT_NE(shown[0].find("TXT~=Invalid Transient/Fourier format"), std::string::npos) << shown[0];
  EXPECT_NE(shown[1].find("TXT~=Analysis section: Improper format or missing in @analysis section in file " +
                          f.Win("d.sch") + ", line:'.TRAN 1 0 0'"),
            std::string::npos)
      << shown[1];
  EXPECT_NE(shown[1].find("SEV~=ERROR"), std::string::npos) << shown[1];
}

// The extraction settings: a bad line is reported as an error and the read
// goes on; a section the file ends in is reported, then fails the read.
TEST(DesignHeaderReports, BadExtractionSettingsAreErrors) {
  const struct {
    const char* what;
    std::string file;
    int code;
    std::vector<std::string> texts;  // the texts shown, in order
  } cases[] = {
      {"a bad value", Design(std::string("@sendrik\nmaxcond=0\n@attributes\n") + kIndex + "@status\n"), 0,
       {"Incorrect setting(s) for parasitic extraction, using default(s) in @sendrik section in file $, "
        "line:'maxcond=0'"}},
      {"the file ends in the section", "*version 8.0 0\nu 5\n@sendrik\nmode=list\n", 2801,
       {"Incorrect setting(s) for parasitic extraction, using default(s) in @sendrik section in file $, line:'",
        "Invalid format  in @sendrik section in file $, line:'"}},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.dir.write("work/d.sch", c.file);
    CDesignFile design;
    EXPECT_EQ(design.Read(f.Path("d.sch")), c.code) << c.what;
    const std::vector<std::string> shown = Displays(f.reporter.undirected);
    ASSERT_EQ(shown.size(), c.texts.size()) << c.what;
    for (size_t i = 0; i < shown.size(); ++i) {
      std::string text = c.texts[i];
      text.replace(text.find('$'), 1, f.Win("d.sch"));
      EXPECT_NE(shown[i].find("TXT~=" + text), std::string::npos) << c.what << ": " << shown[i];
      EXPECT_NE(shown[i].find("SEV~=ERROR"), std::string::npos) << c.what << ": " << shown[i];
    }
  }
}

// A missing local library is reported as a warning of the design that
// names it: through the design's own message-viewer client.
TEST(DesignHeaderReports, AMissingLocalLibraryIsReportedForItsDesign) {
  Fixture f;
  f.dir.write("work/d.sch", Design(std::string("@libraries\nnolib [.slb]\n@attributes\n") + kIndex + "@status\n"));
  std::vector<std::string> designRecords;
  CDesignFile design;
  design.Design().diagRecord = new RecordingClient(&designRecords);
  EXPECT_EQ(design.Read(f.Path("d.sch")), 1027);
  EXPECT_TRUE(Displays(f.reporter.undirected).empty());
  const std::vector<std::string> shown = Displays(designRecords);
  ASSERT_EQ(shown.size(), 1U);
  EXPECT_NE(shown[0].find("TXT~=Local library 'nolib.slb' not found for '" + f.Win("d.sch") + "'"),
            std::string::npos)
      << shown[0];
  EXPECT_NE(shown[0].find("SEV~=WARNING"), std::string::npos) << shown[0];
}

// After a read the first separator of the design's hierarchical path says
// whether its "IMPL" attribute names a valid implementation ('/') or not.
TEST(DesignImplementation, TheReadSetsTheFirstSeparatorFromImpl) {
  const struct {
    const char* attributes;
    char separator;
  } cases[] = {
      {"a IMPL=XC4000\n", '/'},
      {"a IMPL=XILINX\n", '/'},
      {"a IMPL=TTL\n", '.'},
      {"", '.'},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.dir.write("work/d.sch", Design(std::string("@attributes\n") + c.attributes + kIndex + "@status\n"));
    CDesignFile design;
    design.Design().hierPath.Append("HB1");
    // The opposite separator beforehand shows that the read set it.
    design.Design().hierPath.SetTopSeparator(c.separator == '/' ? '.' : '/');
    ASSERT_EQ(design.Read(f.Path("d.sch")), 0) << c.attributes;
    EXPECT_EQ(design.Design().hierPath.GetLevel(0)->separator, c.separator) << c.attributes;
  }
}

// Every design header read and every save starts a new pass over optimizer
// parameter parts: a second design's part is taken, not refused as a
// second part of the same pass.
TEST(DesignOptimizerPass, EachReadAndSaveStartsANewPass) {
  Fixture f;
  const std::string file = Design(std::string("@attributes\n") + kIndex + "@status\n");
  f.dir.write("work/a.sch", file);
  f.dir.write("work/b.sch", file);
  CDesignFile a;
  ASSERT_EQ(a.Read(f.Path("a.sch")), 0);
  EXPECT_EQ(a.Design().LoadOptParams(nullptr), 0);
  EXPECT_EQ(a.Design().LoadOptParams(nullptr), 2905) << "a second part in the same pass";
  CDesignFile b;
  ASSERT_EQ(b.Read(f.Path("b.sch")), 0);
  b.Design().fileState = 1;
  EXPECT_EQ(b.Design().LoadOptParams(nullptr), 0) << "the read started a new pass";
  // Without a ".opt" file beside it the design is marked to write one.
  EXPECT_EQ(b.Design().fileState & DESIGN_FILE_WRITE_PARAMS, DESIGN_FILE_WRITE_PARAMS);
  EXPECT_EQ(b.Design().LoadOptParams(nullptr), 2905);
  ASSERT_EQ(a.Save(f.Path("a.sch")), 0);
  EXPECT_EQ(b.Design().LoadOptParams(nullptr), 0) << "the save started a new pass";
}

}  // namespace design_header_state_test
}  // namespace
