// Reading an "@padStack" record: what a written record reads back as, the
// optional last flag, the spokes' angle, the layer kinds kept, the line
// that ends a record, and the faults a file can hold as the board reporter's
// viewer client sees them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/model/tests/support/keeping_client.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/padstack.h"
#include "common/managedfile.h"
#include "common/mvrecord.h"
#include "platform/testing/testdir.h"

namespace padstack_read_test {

// Runs the padstack record reader and writer over files in a test directory and compares fields,
// status, the line that ended the record and the reported texts. While a test runs, the fixture's
// client stands in as the reporter's viewer client and keeps the reports until a case clears them.
// The two helpers can be chained, text to definition and back to text, which is how the round
// trips are made.
class PadstackReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = BoardDiagReporter().SetViewerClient(&client_);
    BoardDiagReporter().SetContext(nullptr);
    BoardDiagReporter().SetSubContext(0);
  }
  void TearDown() override {
    // The client set in SetUp is a member of this fixture, so it has to be taken out before the
    // fixture is destroyed.
    BoardDiagReporter().SetViewerClient(previous_);
    BoardDiagReporter().SetContext(nullptr);
  }

  // Reads text's first line as the record's header; *rest gets the line
  // that ended it ("<eof>" at the end of the file).
  int Read(PCBPadstack* padstack, const std::string& text, std::string* rest = nullptr) {
    dir_.write("work/in.tza", text);
    CManagedFile file(CPathName(dir_.win("work/in.tza").c_str()), "rb");
    char line[256];
    int code = 0;
    // The record reader takes its header line already read, so the first line is fetched here and
    // passed on together with the buffer's size.
    char* first = file.ReadLine(line, sizeof line, &code);
    // No case expects -1, so a reader that leaves the status unset fails the check.
    int status = -1;
    char* next = padstack->Read(nullptr, &file, first, sizeof line, &status);
    // The answer may point into the local buffer, so it is copied before this method returns.
    if (rest != nullptr) *rest = next != nullptr ? next : "<eof>";
    return status;
  }
  std::string Write(const PCBPadstack& padstack) {
    {
      CManagedFile out(CPathName(dir_.win("work/out.tza").c_str()), "wb");
      // gtest's fatal checks need a function returning void, so these are EXPECTs: after a failure
      // the text is still returned and compared.
      EXPECT_EQ(padstack.WriteRecord(nullptr, &out), 0);
      EXPECT_EQ(out.Close(), 0);
    }
    return dir_.read("work/out.tza");
  }

  kstv::testing::TestDir dir_;
  KeepingViewerClient client_;
  CMessageViewerClient* previous_ = nullptr;
};

// Spelled just as the writer spells it, because the round trip compares whole texts. The three
// pads differ in shape and size, so swapped pads would show, and the two blanks in the description
// must survive. With Top, Bottom and template present, no warning is due.
const char kFullRecord[] =
    "@padStack P60 0.035 1.5 -2 0.01 0 0.002 0.001 0\n"
    "description: oval top,  square bottom\n"
    "template: square 0.04 0.04 0.015 0 0.01\n"
    "onLayer: Component [Top] oval 0.06 0.03 0.02 45 0.012\n"
    "onLayer: Solder [Bottom] rectangular 0.08 0.04 0.015 45 0.01\n"
    "onLayer: Inner1 [UserLayer] round 0.05 0.05 0.015 45 0.01\n";

TEST_F(PadstackReadTest, AWrittenRecordReadsBackAsItWas) {
  PCBPadstack fresh("VIA20");
  const std::string written = Write(fresh);
  // A new definition has no pads: a warning each for Top and Bottom, and
  // the definition is read all the same.
  const std::vector<std::string> freshWarnings = {"Padstack definition has no Top layer values:  VIA20",
                                                  "Padstack definition has no Bottom layer values:  VIA20"};
  struct Case {
    std::string text;
    std::vector<std::string> reports;
  };
  // The new definition is warned about its layers but not about a template, so its written record
  // must already carry a template line.
  const Case cases[] = {{written, freshWarnings}, {kFullRecord, {}}};
  for (const Case& c : cases) {
    client_.Clear();
    PCBPadstack padstack;
    std::string rest;
    // The added line gives the reader something to stop at; it must come back whole, not be
    // swallowed by the record.
    EXPECT_EQ(Read(&padstack, c.text + "*next\n", &rest), 0) << c.text;
    EXPECT_EQ(rest, "*next");
    EXPECT_EQ(Write(padstack), c.text);
    EXPECT_EQ(client_.texts, c.reports) << c.text;
  }
  // The empty description of a new definition reads as empty.
  PCBPadstack again;
  Read(&again, written);
  EXPECT_EQ(again.GetDescription(), "");
  EXPECT_EQ(again.GetName(), "VIA20");
}

TEST_F(PadstackReadTest, CarriageReturnsAreNoPartOfTheValues) {
  std::string text(kFullRecord);
  std::string crlf;
  // Each line end becomes CR LF. A CR kept in the description or in a line's last value would show
  // in the comparison with the plain text below.
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  PCBPadstack padstack;
  EXPECT_EQ(Read(&padstack, crlf), 0);
  EXPECT_EQ(padstack.GetDescription(), "oval top,  square bottom");
  EXPECT_EQ(Write(padstack), text);
}

TEST_F(PadstackReadTest, FieldsOfTheHeaderAndPadLines) {
  struct Case {
    const char* what;
    const char* text;
    // The ninth value after the keyword. Left out it reads as 1, and another nonzero value becomes
    // 1 too: 2 gives 1, 0 stays 0.
    int removeUnused;
    // The sixth value, also brought down to 0 or 1: 5 reads as 1.
    int alwaysThrough;
    // Only two angles come out: a positive one reads as 45, zero or a negative one as 0. So 90
    // gives 45 and -45 gives 0.
    double templateAngle;
    // The names of the pads kept, in file order. The bracketed kind decides, case aside: [top] and
    // [BOTTOM] stay, [SilkTop] and [Nowhere] are dropped.
    std::vector<std::string> padLayers;
  };
  const Case cases[] = {
      {"no last flag", "@padStack P 0.02 0 0 0.01 1 0 0\ntemplate: round 0.04 0.04 0.015 45 0.01\n", 1, 1, 45, {}},
      {"last flag 0", "@padStack P 0.02 0 0 0.01 5 0 0 0\ntemplate: round 0.04 0.04 0.015 90 0.01\n", 0, 1, 45, {}},
      {"last flag 2", "@padStack P 0.02 0 0 0.01 0 0 0 2\ntemplate: round 0.04 0.04 0.015 0 0.01\n", 1, 0, 0, {}},
      {"negative angle", "@padStack P 0.02 0 0 0.01 0 0 0\ntemplate: round 0.04 0.04 0.015 -45 0.01\n", 1, 0, 0, {}},
      {"kinds kept and dropped",
       "@padStack P 0.02 0 0 0.01 1 0 0\n"
       "template: round 0.04 0.04 0.015 45 0.01\n"
       "onLayer: SilkTop [SilkTop] round 0.04 0.04 0.015 45 0.01\n"
       "onLayer: C [top] round 0.04 0.04 0.015 45 0.01\n"
       "onLayer: In1 [UserLayer] round 0.04 0.04 0.015 45 0.01\n"
       "onLayer: X [Nowhere] round 0.04 0.04 0.015 45 0.01\n"
       "onLayer: S [BOTTOM] round 0.04 0.04 0.015 45 0.01\n",
       1, 1, 45, {"C", "In1", "S"}},
  };
  for (const Case& c : cases) {
    PCBPadstack padstack;
    std::string rest;
    // The status is not looked at: cases without pad lines would bring warnings, and only the
    // fields matter here.
    Read(&padstack, c.text, &rest);
    // Reaching the end of the file shows that a pad line of a dropped kind is still consumed and
    // does not end the record.
    EXPECT_EQ(rest, "<eof>") << c.what;
    EXPECT_EQ(padstack.removeUnusedInnerPads, c.removeUnused) << c.what;
    EXPECT_EQ(padstack.alwaysThrough, c.alwaysThrough) << c.what;
    EXPECT_EQ(padstack.padTemplate.orientation, c.templateAngle) << c.what;
    std::vector<std::string> layers;
    // A definition without pads may have no list at all, hence the null test on each turn.
    for (int i = 0; padstack.GetPads() != nullptr && i < padstack.GetPads()->Count(); ++i) {
      layers.push_back(padstack.GetPads()->At(i)->GetLayerName());
    }
    EXPECT_EQ(layers, c.padLayers) << c.what;
  }
}

TEST_F(PadstackReadTest, FaultsAreReportedWithTheLineAndMissingPartsWarned) {
  struct Case {
    const char* what;
    std::string text;
    // A missing part only warns and leaves 0; a malformed line gives 10322.
    int status;
    // After a fault the bad line is used up and the record given up, so the next line comes back
    // even if it belongs to the record: the short template line leaves its first onLayer line.
    const char* rest;
    // A syntax error quotes the line, then the record's keyword and name. The header without a
    // name has none to add.
    std::vector<std::string> reports;
  };
  const char kTopBottom[] =
      "onLayer: C [Top] round 0.04 0.04 0.015 45 0.01\n"
      "onLayer: S [Bottom] round 0.04 0.04 0.015 45 0.01\n";
  const std::string template_ = "template: round 0.04 0.04 0.015 45 0.01\n";
  const std::string whole = template_ + kTopBottom;
  const Case cases[] = {
      {"whole", (std::string("@padStack P 0.02 0 0 0.01 1 0 0\n") + whole + "*next\n"), 0, "*next", {}},
      {"another word ends the record", "@padStack P 0.02 0 0 0.01 1 0 0\n@padStack Q 1 0 0 1 1 0 0\n", 0,
       "@padStack Q 1 0 0 1 1 0 0",
       {"Padstack definition has no Top layer values:  P", "Padstack definition has no Bottom layer values:  P",
        "Padstack definition has no Template values:  P"}},
      {"header without paste shrink", "@padStack P 0.02 0 0 0.01 1 0\nnext line\n", 10322, "next line",
       {"@padstack : syntax error:  @padStack P 0.02 0 0 0.01 1 0 @padStack, P "}},
      {"header without name", "@padStack\nnext line\n", 10322, "next line",
       {"@padstack : syntax error:  @padStack "}},
      {"short template line",
       (std::string("@padStack P 0.02 0 0 0.01 1 0 0\ntemplate: round 0.04 0.04 0.015 45\n") + kTopBottom),
       10322, "onLayer: C [Top] round 0.04 0.04 0.015 45 0.01",
       {"@padstack : syntax error:  template: round 0.04 0.04 0.015 45 @padStack, P "}},
      // The record's keywords are exact: another spelling ends the record.
      {"a keyword in capitals", "@padStack P 0.02 0 0 0.01 1 0 0\nTemplate: round 0.04 0.04 0.015 45 0.01\n", 0,
       "Template: round 0.04 0.04 0.015 45 0.01",
       {"Padstack definition has no Top layer values:  P", "Padstack definition has no Bottom layer values:  P",
        "Padstack definition has no Template values:  P"}},
      {"onLayer without its kind", "@padStack P 0.02 0 0 0.01 1 0 0\nonLayer: C\n", 10322, "<eof>",
       {"@padstack : syntax error:  onLayer: C @padStack, P "}},
  };
  for (const Case& c : cases) {
    client_.Clear();
    // Reports include the reporter's context, so a name left from an earlier case could otherwise
    // turn up in this one's text.
    BoardDiagReporter().SetContext(nullptr);
    PCBPadstack padstack;
    std::string rest;
    EXPECT_EQ(Read(&padstack, c.text, &rest), c.status) << c.what;
    EXPECT_EQ(rest, c.rest) << c.what;
    EXPECT_EQ(client_.texts, c.reports) << c.what;
  }
}

TEST_F(PadstackReadTest, AWordTooLongForItsFieldIsTheRecordsSyntaxError) {
  const std::string digits(80, '1');
  // The lines themselves fit the 256 characters Read allows: the first has 10 for the keyword and
  // blank, 210 for the name and 20 for the rest, 240 in all. So the word's length is what fails,
  // not the line's.
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"a name of 210 characters", "@padStack " + std::string(210, 'n') + " 0.02 0 0 0.01 1 0 0\nnext line\n"},
      {"a drill of 80 digits", "@padStack P " + digits + " 0 0 0.01 1 0 0\nnext line\n"},
      {"a pad width of 80 digits",
       "@padStack P 0.02 0 0 0.01 1 0 0\nonLayer: C [Top] round " + digits + " 0.04 0.015 45 0.01\nnext line\n"},
  };
  for (const auto& c : cases) {
    client_.Clear();
    BoardDiagReporter().SetContext(nullptr);
    PCBPadstack padstack;
    std::string rest;
    EXPECT_EQ(Read(&padstack, c.text, &rest), 10322) << c.what;
    EXPECT_EQ(rest, "next line") << c.what;
    // Fatal, because the next check indexes the first text.
    ASSERT_EQ(client_.texts.size(), 1u) << c.what;
    // Only the start is compared, as the rest quotes the overlong line.
    EXPECT_EQ(client_.texts[0].rfind("@padstack : syntax error:  ", 0), 0u) << c.what;
  }
}

}  // namespace padstack_read_test
