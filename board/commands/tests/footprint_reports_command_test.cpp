// The footprint editor's report command: the statistics of every entry of
// the library under edit (an unreadable one standing as "Error reading"
// and a blank line) or of the footprint under edit, written into a .fpr
// file named after the library or the footprint, a second run asking for
// the name, a file that cannot be made told with 805, the file printed on
// the application's (virtual PDF) printer, and the one-footprint
// report of the Statistics buttons in a file named after the footprint.
//
// The expected reports are board/model/tests/footprint_report_data/
// DIP4_mil.fpr, worked out by hand from DIP4 of the example library (four
// through pins 0.1 inch apart, a rectangle from (-0.05, -0.05) to (0.35,
// 0.05), the centroid at (0.15, 0); every number the inches times 1000).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/commands/footprint_reports_command.h"
#include "board/commands/tests/packaging_support.h"
#include "board/model/footprint.h"
#include "board/model/fp_library.h"
#include "board/model/pcb_design.h"
#include "common/file_choice_record.h"
#include "common/frame_printer.h"
#include "common/pathname.h"
#include "common/printer_info.h"
#include "common/settings.h"
#include "platform/framework/app.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_print.h"
#include "platform/kernel/namespace.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"

namespace footprint_reports_command_test {

namespace td = kstv::testdriver;
using packaging_test::ScriptedWindow;

std::string SourceFile(const std::string& path) {
  std::ifstream in(kstv::testing::SourceDir() + "/" + path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// DIP4's report in mils, worked out by hand (see the head of the file).
std::string Dip4Report() { return SourceFile("board/model/tests/footprint_report_data/DIP4_mil.fpr"); }

// DIP4's record of the example library (its "*footprint" line to the
// line before the next record), under another name when given.
std::string Dip4Record(const std::string& name = "DIP4") {
  const std::string text = SourceFile("examples/libraries/footprints_board.flb");
  const std::size_t from = text.find("*footprint DIP4 ");
  const std::size_t to = text.find("*footprint", from + 1);
  std::string record = text.substr(from, to == std::string::npos ? std::string::npos : to - from);
  record.replace(11, 4, name);
  return record;
}

// A library of the records, in this order, under their names.
std::string Library(const std::vector<std::pair<std::string, std::string>>& records) {
  std::string index, bodies;
  for (const auto& [name, body] : records) {
    index += "symloc " + name + " " + std::to_string(bodies.size()) + " " + std::to_string(body.size()) + " 4 THRU\n";
    bodies += body;
  }
  return "*version 8.0 1\n@index\n" + index + bodies;
}

// The report command's answers, given to the dialog it asks for.
struct Answer {
  int statistics = 1;
  int current = 1;
  int view = 0;
  int print = 0;
};

class FootprintReportsCommandTest : public ::testing::Test {
 protected:
  FootprintReportsCommandTest() : canvas_(&design_, &window_) {
    saved_ = g_inkvaretCmd.m_value;
    g_inkvaretCmd.Set("");
    td::ClearMessageBoxLog();
  }
  ~FootprintReportsCommandTest() override {
    design_.SetOpenFootprintLibrary(nullptr);
    g_inkvaretCmd.Set(saved_.c_str());
    g_inkvaretCmd.m_changed = 0;
  }

  // The library of text at work/<file> becomes the library under edit.
  void OpenLibrary(const std::string& file, const std::string& text) {
    dir_.write("work/" + file, text);
    library_ = std::make_unique<FPLibrary>();
    ASSERT_EQ(library_->Read(CPathName(dir_.win("work/" + file).c_str())), 0);
    design_.SetOpenFootprintLibrary(library_.get());
  }
  // The dialog's answer, the choices it was shown checked.
  void ThenReports(const Answer& answer, int button = 1) {
    window_.Then(kFootprintReportsTemplate, [=](CDialogRecord* r) {
      auto* choices = dynamic_cast<FootprintReportChoices*>(r);
      EXPECT_NE(choices, nullptr);
      if (choices == nullptr) return 2;
      // What a new command offers.
      EXPECT_EQ(choices->currentFootprint, 1);
      EXPECT_EQ(choices->viewResults, 1);
      EXPECT_EQ(choices->printResults, 0);
      choices->statistics = answer.statistics;
      choices->currentFootprint = answer.current;
      choices->viewResults = answer.view;
      choices->printResults = answer.print;
      return button;
    });
  }
  void Run() {
    PCBFootprintReportsCommand command(&canvas_);
    command.Execute();
    lines_ = command.ResultLines();
    path_ = static_cast<const char*>(command.ResultPath().GetFullPath());
  }
  bool BoxSaid(const std::string& part) const {
    for (const std::string& line : td::MessageBoxLog())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> WorkFiles() const { return packaging_test::FolderFiles(dir_.host("work")); }

  kstv::testing::TestDir dir_;
  PCBDesign design_;
  ScriptedWindow window_;
  PCBWindowCanvas canvas_;
  std::unique_ptr<FPLibrary> library_;
  std::string saved_;
  std::vector<std::string> lines_;
  std::string path_;
};

TEST_F(FootprintReportsCommandTest, EntireLibraryReportsEveryEntryInIndexOrderBesideTheLibrary) {
  // BAD's record has a section no footprint has: it is not read whole.
  OpenLibrary("parts.flb", Library({{"DIP4", Dip4Record()},
                                    {"BAD", "*footprint BAD 4 THRU\n@nonsense\n"},
                                    {"DIP4B", Dip4Record("DIP4B")}}));
  // DIP4B is in use before the report.
  PCBFootprint* inUse = nullptr;
  ASSERT_EQ(library_->FindFootprint(&design_, "DIP4B", &inUse, nullptr), 0);
  ThenReports({1, 0, 0, 0});
  Run();
  EXPECT_TRUE(window_.Done());
  std::string second = Dip4Report();
  second.replace(second.find("DIP4"), 4, "DIP4B");
  EXPECT_EQ(dir_.read("work/parts.fpr"), Dip4Report() + "Error reading BAD\n\n" + second);
  EXPECT_EQ(path_, dir_.win("work/parts.fpr"));
  // The prompt stays with the path after the command.
  ASSERT_FALSE(window_.status.empty());
  EXPECT_EQ(window_.status.back(), "Writing to:  " + dir_.win("work/parts.fpr"));
  // The footprints read for the report are not kept; the one in use stays.
  EXPECT_EQ(library_->GetIndex()->FindEntry("DIP4")->loadedObject, nullptr);
  EXPECT_EQ(library_->GetIndex()->FindEntry("DIP4B")->loadedObject, inUse);
}

TEST_F(FootprintReportsCommandTest, ASecondRunAsksForTheNameAndCancelWritesNothing) {
  OpenLibrary("parts.flb", Library({{"DIP4", Dip4Record()}}));
  ThenReports({1, 0, 0, 0});
  Run();
  ASSERT_EQ(dir_.read("work/parts.fpr"), Dip4Report());
  dir_.write("work/parts.fpr", "older\n");

  // The file exists: "Save Footprint Report As" proposes it; Cancel.
  ThenReports({1, 0, 0, 0});
  window_.ThenFile(7, 32242, kFileChoiceSave, "");
  window_.status.clear();
  Run();
  EXPECT_EQ(dir_.read("work/parts.fpr"), "older\n");
  for (const std::string& text : window_.status) EXPECT_EQ(text.find("Writing to:"), std::string::npos) << text;

  // Another name is written, the old file left as it was.
  ThenReports({1, 0, 0, 0});
  window_.ThenFile(7, 32242, kFileChoiceSave, dir_.win("work/other.fpr"));
  Run();
  EXPECT_TRUE(window_.Done());
  EXPECT_EQ(dir_.read("work/other.fpr"), Dip4Report());
  EXPECT_EQ(dir_.read("work/parts.fpr"), "older\n");
}

TEST_F(FootprintReportsCommandTest, CancelOrNoReportTickedDoesNothing) {
  OpenLibrary("parts.flb", Library({{"DIP4", Dip4Record()}}));
  const std::vector<std::string> before = WorkFiles();
  ThenReports({1, 0, 1, 0}, 2);
  Run();
  ThenReports({0, 0, 1, 0});
  Run();
  EXPECT_TRUE(window_.Done());
  EXPECT_EQ(WorkFiles(), before);
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

TEST_F(FootprintReportsCommandTest, AFileThatCannotBeMadeIsToldOnceAndNotShown) {
  OpenLibrary("parts.flb", Library({{"DIP4", Dip4Record()}}));
  struct Case {
    const char* what;
    bool folderInPlace;     // a folder where the report would go
    const char* chosen;     // the name the file dialog gives ("": not asked)
    const char* told;       // the path of the warning
  } cases[] = {
      {"folder", true, "", "work/parts.fpr"},
      {"no such folder", false, "work/missing/r.fpr", "work/missing/r.fpr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    td::ClearMessageBoxLog();
    std::filesystem::remove_all(dir_.host("work/parts.fpr"));
    if (c.folderInPlace) {
      std::filesystem::create_directories(dir_.host("work/parts.fpr"));
    } else {
      dir_.write("work/parts.fpr", "older\n");
    }
    ThenReports({1, 0, 1, 0});
    if (c.chosen[0] != '\0') window_.ThenFile(7, 32242, kFileChoiceSave, dir_.win(c.chosen));
    window_.status.clear();
    Run();
    EXPECT_TRUE(window_.Done());
    ASSERT_EQ(td::MessageBoxLog().size(), 1u);
    EXPECT_NE(td::MessageBoxLog()[0].find("Cannot open file: " + dir_.win(c.told)), std::string::npos)
        << td::MessageBoxLog()[0];
    // Neither written nor shown (no "no text editor" box), no prompt.
    for (const std::string& text : window_.status) EXPECT_EQ(text.find("Writing to:"), std::string::npos) << text;
    EXPECT_FALSE(dir_.exists("work/missing"));
  }
  EXPECT_EQ(dir_.read("work/parts.fpr"), "older\n");
}

TEST_F(FootprintReportsCommandTest, ViewResultsOpensTheFileInTheTextEditor) {
  OpenLibrary("parts.flb", Library({{"DIP4", Dip4Record()}}));
  ThenReports({1, 0, 1, 0});
  Run();
  // No editor is named: the editor's own answer, after the file was written.
  EXPECT_EQ(dir_.read("work/parts.fpr"), Dip4Report());
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Can't open file because no text editor is specified."), std::string::npos)
      << td::MessageBoxLog()[0];
}

TEST_F(FootprintReportsCommandTest, PrintResultsPrintsTheFileUntitledFromAMarginOfEightCharacters) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("pdftotext").empty(), "poppler-utils");
  ASSERT_EQ(::mkdir(dir_.host("print").c_str(), 0755), 0);
  setenv("KSTV_PRINT_DIR", dir_.host("print").c_str(), 1);
  CWinApp app("Tornvik");
  const PrinterDefaultsSource previous = SetPrinterDefaultsSource(FramePrinterDefaults);
  OpenLibrary("parts.flb", Library({{"DIP4", Dip4Record()}}));
  ThenReports({1, 0, 0, 1});
  Run();
  SetPrinterDefaultsSource(previous);
  unsetenv("KSTV_PRINT_DIR");
  EXPECT_TRUE(window_.Done());
  EXPECT_TRUE(td::MessageBoxLog().empty());
  // The left margin in points: 8 average character widths of the printer's
  // font, asked of the printer itself.
  HDC ic = CreateIC(KSTV_PRINTER_DRIVER, KSTV_PRINTER_NAME, nullptr, nullptr);
  ASSERT_NE(ic, nullptr);
  TEXTMETRIC tm{};
  ASSERT_TRUE(GetTextMetrics(ic, &tm));
  const double margin = 8.0 * tm.tmAveCharWidth * 72.0 / GetDeviceCaps(ic, LOGPIXELSX);
  DeleteDC(ic);
  // No title given: the printer's document has the default name.
  std::string html;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/pdftotext", "-bbox", dir_.host("print/Kestrava Text File.pdf"), "-"},
                                      &html),
            0);
  // The first word printed is the report's own first one (no header above
  // it), at the margin.
  const std::size_t word = html.find("<word xMin=\"");
  ASSERT_NE(word, std::string::npos) << html;
  const std::size_t text = html.find('>', word) + 1;
  EXPECT_EQ(html.substr(text, html.find("</word>", text) - text), "Footprint:");
  EXPECT_NEAR(std::atof(html.c_str() + word + 12), margin, 0.6);
}

TEST_F(FootprintReportsCommandTest, TheFootprintUnderEditIsReportedUnderItsName) {
  // DIP4 taken apart into the design's items, as the editor shows it, and
  // made into a footprint again by the report.
  OpenLibrary("parts.flb", Library({{"DIP4", Dip4Record()}}));
  PCBFootprint* dip = nullptr;
  ASSERT_EQ(library_->FindFootprint(&design_, "DIP4", &dip, nullptr), 0);
  ASSERT_GT(dip->PutIntoDesign(&design_), 0);
  design_.SetFootprintName("DIP4");
  struct Case {
    const char* what;
    bool library;  // a library under edit
    int current;
  } cases[] = {
      {"current footprint", true, 1},
      {"entire library, no library under edit", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir_.host("work/DIP4.fpr"));
    design_.SetOpenFootprintLibrary(c.library ? library_.get() : nullptr);
    ThenReports({1, c.current, 0, 0});
    Run();
    EXPECT_TRUE(window_.Done());
    EXPECT_EQ(path_, dir_.win("work/DIP4.fpr"));
    EXPECT_EQ(dir_.read("work/DIP4.fpr"), Dip4Report());
  }
}

TEST_F(FootprintReportsCommandTest, ANameWhoseFileSystemCannotBeToldGetsATemporaryFile) {
  OpenLibrary("parts.flb", Library({{"DIP4", Dip4Record()}}));
  PCBFootprint* dip = nullptr;
  ASSERT_EQ(library_->FindFootprint(&design_, "DIP4", &dip, nullptr), 0);
  ASSERT_GT(dip->PutIntoDesign(&design_), 0);
  // In the working folder the long name makes a path of over 260
  // characters, whose volume cannot be told; a footprint not named yet
  // names no file at all. Either report goes to a fresh temporary ".fpr"
  // in the temporary folder, asked nothing.
  for (const std::string& name : {std::string(270, 'N'), std::string()}) {
    SCOPED_TRACE(name.size());
    design_.SetFootprintName(name.c_str());
    ThenReports({1, 1, 0, 0});
    Run();
    EXPECT_TRUE(window_.Done());
    EXPECT_EQ(PathCompare(PathGetDirPath(path_.c_str()).GetFullPath(), dir_.win("tmp").c_str()), 0) << path_;
    EXPECT_EQ(std::string(PathGetExt(path_.c_str(), true).c_str()), ".fpr");
    std::string host;
    ASSERT_TRUE(HostPathFromName(path_.c_str(), host));
    std::ifstream in(host, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string expected = Dip4Report();
    expected.replace(expected.find("DIP4"), 4, name);
    EXPECT_EQ(text.str(), expected);
    EXPECT_TRUE(td::MessageBoxLog().empty());
  }
}

TEST_F(FootprintReportsCommandTest, StatisticsButtonsWriteAFileNamedAfterTheFootprint) {
  struct Case {
    const char* footprint;
    const char* file;
  } cases[] = {
      {"SO-8/W", "SO-8_W"},
      {"A+b*c$d", "A_b_c_d"},
      {"x.1_Y-2", "x.1_Y-2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.footprint);
    td::ClearMessageBoxLog();
    OpenLibrary("one.flb", Library({{c.footprint, Dip4Record(c.footprint)}}));
    PCBFootprint* footprint = nullptr;
    ASSERT_EQ(library_->FindFootprint(&design_, c.footprint, &footprint, nullptr), 0);
    EXPECT_EQ(PCBFootprintReportsCommand::ReportFileName(c.footprint), c.file);
    EXPECT_EQ(PCBFootprintReportsCommand::WriteOneFootprintReport(footprint, &canvas_), 0);
    std::string expected = Dip4Report();
    expected.replace(expected.find("DIP4"), 4, c.footprint);
    EXPECT_EQ(dir_.read(std::string("work/") + c.file), expected);
    // Then shown in the text editor (none is named here).
    EXPECT_TRUE(BoxSaid("Can't open file because no text editor is specified."));
  }
}

}  // namespace footprint_reports_command_test
