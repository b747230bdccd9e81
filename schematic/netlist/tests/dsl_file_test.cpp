// Logic description files: the procedure scan with its comment and
// COMP_OFF/COMP_ON filter, the header's ports, the block check with its
// messages, the pin names' DSL forms and the skeleton's line breaks. The
// expected ports and lines follow the language's rules as written down for
// the file class (declarations split at ';', a direction keyword per
// declaration, clause keywords ending a name list).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/fuzz_corpus.h"
#include "platform/testing/testdir.h"
#include "schematic/design/viewer_records.h"
#include "schematic/netlist/dsl_file.h"
#include "schematic/netlist/netlist_messages.h"
#include "schematic/netlist/tests/dsl_file_fuzz.h"

namespace {
namespace dsl_file_test {

using kstv::testing::TestDir;

// Keeps every item the check sends the message viewer.
struct KeptMessages {
  SchToolRecordingClient viewer{"top.sch"};
  CMessageViewerClient* client() { return &viewer; }
  std::vector<std::string> Field(const char* key) const {
    std::vector<std::string> out;
    for (const std::string& r : viewer.records)
      if (!SchToolRecordField(r, "TXT").empty()) out.push_back(SchToolRecordField(r, key));
    return out;
  }
  std::vector<std::string> Texts() const { return Field("TXT"); }
  std::vector<std::string> Actions() const { return Field("EXT"); }
};

std::string Ports(const CPinSpecList& ports) {
  std::string out;
  // A port of no direction (type 0) shows as "-".
  for (const auto& p : ports)
    out += std::string(p->GetName()) + ":" + (p->GetType() ? static_cast<char>(p->GetType()) : '-') + " ";
  return out;
}

CPinSpecList Pins(const std::vector<std::pair<const char*, char>>& pins) {
  CPinSpecList list;
  for (const auto& [name, letter] : pins) list.push_back(std::make_unique<CPinSpec>(name, letter));
  return list;
}

// Procedures and ports of small files, one row each.
TEST(DslFile, ProceduresAndPorts) {
  const struct {
    const char* text;
    const char* procedures;  // name@line ...
    const char* name;        // the procedure whose ports are read
    const char* ports;
  } rows[] = {
      // A name after '"' or inside COMP_OFF ... COMP_ON is no procedure.
      {"\" PROCEDURE hidden (\nCOMP_OFF\nPROCEDURE off ( INPUT x; );\nCOMP_ON\nPROCEDURE seen ( INPUT a; );\n",
       "seen@5 ", "seen", "a:i "},
      // PROCEDURE counter( registers counter.
      {"procedure counter( INPUT clk ; OUTPUT q ; );\nEND counter;\n", "counter@1 ", "counter", "clk:i q:o "},
      // OUTPUT q ENABLED_BY oe: one tri-state port, oe is no port.
      {"PROCEDURE t (\n OUTPUT q ENABLED_BY oe ;\n);\n", "t@1 ", "t", "q:h "},
      // INPUT a, b ; c: three inputs.
      {"PROCEDURE three ( INPUT a, b ; c );\n", "three@1 ", "three", "a:i b:i c:i "},
      // Clause keywords end a list; BIPUT gives bidirectional ports.
      {"PROCEDURE r ( INPUT d CLOCKED_BY clk ; BIPUT io1,io2 ; );\n", "r@1 ", "r", "d:i io1:b io2:b "},
      // COMP_OFF and COMP_ON on one line: the text after COMP_ON counts.
      {"x COMP_OFF y COMP_ON PROCEDURE both ( INPUT z; );\n", "both@1 ", "both", "z:i "},
      // A header that never balances: everything gathered is read.
      {"PROCEDURE open ( INPUT a ;\n OUTPUT b ;\n", "open@1 ", "open", "a:i b:o "},
      // Names ahead of any direction keyword are ports of no direction.
      {"PROCEDURE loose ( p, q ; OUTPUT y );\n", "loose@1 ", "loose", "p:- q:- y:o "},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    TestDir dir;
    dir.write("work/f.dsl", row.text);
    CDslFile file(dir.win("work/f.dsl").c_str());
    EXPECT_TRUE(file.Exists());
    std::string found;
    for (const CDslProcEntry& e : file.GetProcedures()) found += e.name + "@" + std::to_string(e.line) + " ";
    EXPECT_EQ(found, row.procedures);
    CPinSpecList ports;
    EXPECT_EQ(file.ReadProcedurePorts(row.name, &ports), 0);
    EXPECT_EQ(Ports(ports), row.ports);
  }
}

// Lines past 499 characters are read in pieces that count as lines of
// their own; a missing procedure is 3406 and a missing file scans nothing.
TEST(DslFile, LongLinesMissingProceduresAndFiles) {
  TestDir dir;
  dir.write("work/long.dsl", std::string(700, 'x') + "\nPROCEDURE after ( INPUT a ; );\n");
  CDslFile file(dir.win("work/long.dsl").c_str());
  ASSERT_EQ(file.GetProcedures().size(), 1u);
  EXPECT_EQ(file.GetProcedures()[0].line, 3);  // 499 + 201 characters: two lines
  CPinSpecList ports;
  EXPECT_EQ(file.ReadProcedurePorts("nothere", &ports), 3406);
  EXPECT_EQ(file.ReadProcedurePorts(" af ter ", &ports), 0);  // white space does not count
  EXPECT_EQ(Ports(ports), "a:i ");
  CDslFile missing(dir.win("work/none.dsl").c_str());
  EXPECT_FALSE(missing.Exists());
  EXPECT_TRUE(missing.GetProcedures().empty());
}

TEST(DslFile, DslNamesOfPins) {
  const struct {
    const char* name;
    bool sanitize;
    const char* dsl;
  } rows[] = {{"D[3]", true, "D3"},          {"D[0:7]", true, "D[0..7]"}, {"D[0-3]", true, "D[0..3]"},
              {"D[0..3]", true, "D[0..3]"},  {"A-B", true, "A_B"},       {"A-B", false, "A-B"},
              {"RST\\", true, "RST_"},       {"", true, ""}};
  for (const auto& row : rows) EXPECT_EQ(MakeDslName(row.name, row.sanitize), row.dsl) << row.name;
}

// The block check: pin D[0:7] matches port D[0..7]; a missing pin is 3402
// with the action that opens the file at the procedure's line, a port
// without pin 3401, a direction mismatch 3410 with the text of 3403.
TEST(DslFile, BlockCheckReportsEveryMismatch) {
  TestDir dir;
  dir.write("work/b.dsl", "\" block\nPROCEDURE blk ( INPUT D[0..7], EN ; OUTPUT Q, EXTRA ; );\nEND blk;\n");
  CDslFile file(dir.win("work/b.dsl").c_str());
  KeptMessages kept;
  CPinSpecList good = Pins({{"D[0:7]", 'i'}, {"EN", 'i'}, {"Q", 'o'}, {"EXTRA", 'o'}});
  EXPECT_EQ(file.CheckBlock("blk", &good, kept.client(), "top.sch", 1, 10, 20), 0);
  ASSERT_EQ(kept.Texts().size(), 1u);
  EXPECT_EQ(kept.Texts()[0], "Checking DSL Procedure  'top.sch'");

  kept.viewer.records.clear();
  CPinSpecList bad = Pins({{"D[0:7]", 'i'}, {"EN", 'o'}, {"Q", 'o'}, {"MISSING", 'i'}});
  EXPECT_EQ(file.CheckBlock("blk", &bad, kept.client(), "top.sch", 1, 10, 20), 3409);
  ASSERT_EQ(kept.Texts().size(), 4u);
  EXPECT_EQ(kept.Texts()[1], "  Pin/port direction mismatch: pin 'EN' (Output) does not match DSL port 'EN' (Input)");
  EXPECT_EQ(kept.Texts()[2], "  DSL procedure does not include pin  'MISSING'");
  EXPECT_NE(kept.Actions()[2].find("file open \"" + dir.win("work/b.dsl") + "\" goto 2"), std::string::npos)
      << kept.Actions()[2];
  EXPECT_EQ(kept.Texts()[3], "  No corresponding pin for port  'EXTRA'");
  EXPECT_EQ(file.CheckBlock("other", &bad, kept.client(), "top.sch", 1, 10, 20), 3406);

  // Names ahead of the first direction keyword are ports of no direction:
  // a block pin of that name does not match it, and one no pin has is
  // reported like any other port.
  TestDir loose;
  loose.write("work/l.dsl", "PROCEDURE l ( p, q ; OUTPUT y ; );\n");
  CDslFile looseFile(loose.win("work/l.dsl").c_str());
  kept.viewer.records.clear();
  CPinSpecList y = Pins({{"y", 'o'}, {"p", 'i'}});
  EXPECT_EQ(looseFile.CheckBlock("l", &y, kept.client(), "top.sch", 1, 10, 20), 3409);
  EXPECT_EQ(kept.Texts(), (std::vector<std::string>{
                              "Checking DSL Procedure  'top.sch'",
                              "  Pin/port direction mismatch: pin 'p' (Input) does not match DSL port 'p' (Unknown)",
                              "  No corresponding pin for port  'q'"}));
}

// A skeleton for 30 inputs I00..I29 breaks before I14 and I26 with
// " ; \n\tINPUT "; the edit line is the line that asks for the code, and
// the new procedure is found by a new scan.
TEST(DslFile, SkeletonBreaksLongDeclarations) {
  TestDir dir;
  dir.write("work/s.dsl", "PROCEDURE old ( INPUT a ; );\nEND old;\n");
  CDslFile file(dir.win("work/s.dsl").c_str());
  std::vector<std::pair<const char*, char>> spec;
  std::vector<std::string> names;
  for (int i = 0; i < 30; ++i) names.push_back((i < 10 ? "I0" : "I") + std::to_string(i));
  for (const std::string& n : names) spec.emplace_back(n.c_str(), 'i');
  spec.emplace_back("Q", 'o');
  spec.emplace_back("Z", 'h');
  spec.emplace_back("IO", 'b');
  CPinSpecList pins = Pins(spec);
  KeptMessages kept;
  ASSERT_EQ(file.AppendProcedureSkeleton("wide", pins, kept.client(), "top.sch", 1, 0, 0), 0);
  std::string inputs;
  for (int i = 0; i < 30; ++i) {
    if (i == 14 || i == 26) inputs += " ; \n\tINPUT ";
    else if (i) inputs += ", ";
    inputs += names[static_cast<std::size_t>(i)];
  }
  EXPECT_EQ(dir.read("work/s.dsl"),
            "PROCEDURE old ( INPUT a ; );\nEND old;\n"
            "\nPROCEDURE wide ( \n\tINPUT " + inputs + " ;\n\tOUTPUT Q ;"
            "\n\tOUTPUT Z ENABLED_BY   ; \"enter Enable signal for this HighZ port.\n\tBIPUT IO ;"
            "\n); \n\t\" TODO: add your DSL code below.\n\n\nEND wide; \n");
  const CDslProcEntry* entry = file.FindProcedure("wide");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->line, 4);
  // Lines 4 to 11 hold the head, the inputs (three lines), Q, Z, IO and
  // ");": the TODO comment is line 12.
  EXPECT_EQ(file.GetEditLine(), 12);
  CPinSpecList ports;
  ASSERT_EQ(file.ReadProcedurePorts("wide", &ports), 0);
  EXPECT_EQ(ports.size(), 33u);
  EXPECT_EQ(file.CheckBlock("wide", &pins, kept.client(), "top.sch", 1, 0, 0), 0);
}

// The fuzz entry's corpus: the example procedure, COMP_OFF regions and
// comments, an unbalanced header with names of no direction, a long line.
TEST(DslFile, FuzzCorpusReplays) { kstv::testing::ReplayFuzzCorpus("schematic/netlist/tests/dsl_file_corpus", 4, DslFileFuzzOne); }

}  // namespace dsl_file_test
}  // namespace
