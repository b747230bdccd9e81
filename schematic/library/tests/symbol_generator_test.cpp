// Symbols generated from model definitions: the template table and its
// replacements, the box symbol of a subcircuit, the parsing of the header
// and of logical lines, GenerateSymbol's results, every generated text read
// back through the symbol reader, and the end-to-end road: kstv-schtool
// gensym on an analog model library, symnet.py (an independent reader of
// the index file and expander of the TEMPLATE attributes) turning every
// symbol into an instance, and ngspice accepting the netlist. Expected
// texts were laid out by hand from the template and box rules.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_generator.h"
#include "schematic/modelfiles/symbol_index_file.h"
#include "schematic/library/symbol_library.h"
#include "schematic/modelfiles/symbol_templates.h"
#include "schematic/objects/attribute.h"

namespace {
namespace symbol_generator_test {

namespace td = kstv::testdriver;

std::string Take(char* text) {
  std::string out = text ? text : "<null>";
  std::free(text);
  return out;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

std::string Source(const std::string& rel) { return std::string(KSTV_SCH_TEST_DIR) + "/" + rel; }

class SymbolGeneratorTest : public ::testing::Test {
 protected:
  void TearDown() override { LoadTemplateOverrides(nullptr); }
  std::string Put(const std::string& name, const std::string& bytes) {
    dir_.write("work/" + name, bytes);
    return dir_.win("work/" + name);
  }
  std::string Get(const std::string& name) const { return dir_.read("work/" + name); }
  kstv::testing::TestDir dir_;
};

TEST_F(SymbolGeneratorTest, TheDiodeTemplateIsTheElevenLinesOfTheTable) {
  EXPECT_EQ(Take(TemplateSymbolText(1, "D1N4148", "D1N4148")),
            "*symbol D1N4148\n"
            "d diode device\n"
            "@type p\n"
            "@attributes\n"
            "a 0 u 0 0 0 0 hln 100 AREA=\n"
            "a 0 sp 13 0 15 25 hln 100 MODEL=D1N4148\n"
            "a 0 sp 9 0 15 0 hln 100 REFDES=D?\n"
            "a 1 sp 0 0 0 0 hln 100 TEMPLATE=D^@REFDES %1 %2 @MODEL ?AREA/@AREA/\n"
            "@pins\n"
            "p 0 5 10 hln 100 1 n 0 10 h\n"
            "p 0 25 10 hln 100 2 n 30 10 u\n"
            "@graphics 30 20 0 10 10\n"
            "v 0 20 5\n20 15\n;\n"
            "v 0 12 5\n12 15\n20 10\n12 5\n;\n"
            "v 0 10 10\n12 10\n;\n");
  EXPECT_EQ(Take(TemplateSymbolText(0, "X", "X")), "<null>");
  EXPECT_EQ(Take(TemplateSymbolText(24, "X", "X")), "<null>");
}

TEST_F(SymbolGeneratorTest, ReplacementsComeFromATemplateLibraryUntilDropped) {
  // Rows are found by name without case; kind 20 takes the first of its two
  // rows; other back-quote pairs stay as they are.
  {
    ptSymLib templates(CPathName(Put("templates.slb", "").c_str()));
    ASSERT_EQ(templates.Add("DIODE", nullptr, "*symbol DIODE\nd mine `M as `S\n@type p\n"), 0);
    ASSERT_EQ(templates.Add("trn", nullptr, "*symbol trn\nd line `x `` `\n"), 0);
    ASSERT_EQ(templates.Add("TRN1", nullptr, "*symbol TRN1\nd second line\n"), 0);
    ASSERT_EQ(templates.Save(), 0);
  }
  LoadTemplateOverrides(dir_.win("work/templates.slb").c_str());
  EXPECT_EQ(Take(TemplateSymbolText(1, "SYM", "MOD")), "*symbol SYM\nd mine MOD as SYM\n@type p\n");
  EXPECT_EQ(Take(TemplateSymbolText(20, "T1", "T1")), "*symbol T1\nd line `x `` `\n");
  // A second library without a DIODE symbol drops the first one's.
  {
    ptSymLib other(CPathName(Put("other.slb", "").c_str()));
    ASSERT_EQ(other.Add("RES", nullptr, "*symbol RES\nd other\n"), 0);
    ASSERT_EQ(other.Save(), 0);
  }
  LoadTemplateOverrides(dir_.win("work/other.slb").c_str());
  EXPECT_EQ(Take(TemplateSymbolText(1, "D1", "D1")).rfind("*symbol D1\nd diode device\n", 0), 0u);
  EXPECT_EQ(Take(TemplateSymbolText(18, "R1", "R1")), "*symbol R1\nd other\n");
  LoadTemplateOverrides(nullptr);
  EXPECT_NE(Take(TemplateSymbolText(18, "R1", "R1")), "*symbol R1\nd other\n");
  // A library that does not exist replaces nothing; opening it makes it, an
  // index file of the version line alone.
  LoadTemplateOverrides(dir_.win("work/templates.slb").c_str());
  LoadTemplateOverrides(dir_.win("work/none.slb").c_str());
  EXPECT_EQ(Take(TemplateSymbolText(1, "D2", "D2")).rfind("*symbol D2\nd diode device\n", 0), 0u);
  ASSERT_TRUE(dir_.exists("work/none.slb"));
  EXPECT_EQ(Get("none.slb"), "*version 8.0 0\n");
}

TEST_F(SymbolGeneratorTest, ASubcircuitGetsABoxWithAPinPerTerminal) {
  SubcktHeader amp;
  amp.terminals = {"IN1", "IN2", "OUT"};
  EXPECT_EQ(SubcircuitBoxSymbolText("AMP", amp),
            "*symbol AMP\n"
            "d 3-connection subckt symbol\n@type p\n@attributes\n"
            "a 0 sp 9 0 10 -2 hln 100 REFDES=U?\n"
            "a 0 sp 11 0 60 40 hrn 100 PART=AMP\n"
            "a 0 sp 0 0 0 0 hln 100 MODEL=AMP\n"
            "a 0 sp 0 0 0 0 hln 100 TEMPLATE=X^@REFDES %IN1 %IN2 %OUT @MODEL\n@pins\n"
            "p 2 13 12 hln 100 IN1 n 0 10 h\na 0 u 1 0 5 8 hrn 100 PIN=1\n"
            "a 0 u 0 0 0 10 hln 100 ERC=b\na 0 u 0 0 0 10 hln 100 FLOAT=e\n"
            "p 2 13 22 hln 100 IN2 n 0 20 h\na 0 u 1 0 5 18 hrn 100 PIN=2\n"
            "a 0 u 0 0 0 10 hln 100 ERC=b\na 0 u 0 0 0 10 hln 100 FLOAT=e\n"
            "p 2 57 12 hrn 100 OUT n 70 10 u\na 0 u 1 0 65 8 hln 100 PIN=3\n"
            "a 0 u 0 0 0 10 hln 100 ERC=b\na 0 u 0 0 0 10 hln 100 FLOAT=e\n"
            "@graphics 70 30 0 10 10\nr 0 10 0 60 30\n");

  // A left name of five characters: 55 + 35 = 90.
  SubcktHeader wide;
  wide.terminals = {"INPUT", "B"};
  EXPECT_NE(SubcircuitBoxSymbolText("W", wide).find("@graphics 90 20 0 10 10\nr 0 10 0 80 20\n"), std::string::npos);

  // Optional terminals: supply names above, the others below, numbered on.
  SubcktHeader x = ParseSubcktHeader(".SUBCKT X A B OPTIONAL: VCC=VDD GND=0");
  const std::string text = SubcircuitBoxSymbolText("X", x);
  EXPECT_NE(text.find("TEMPLATE=X^@REFDES %A %B %VCC %GND @MODEL\n"), std::string::npos) << text;
  EXPECT_NE(text.find("p 16 18 -10 vln 100 VCC n 20 -10 d\na 0 u 1 0 15 0 hln 100 PIN=3\n"
                      "a 0 u 0 0 0 10 hln 100 ERC=x\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("p 16 18 30 dln 100 GND n 20 30 v\na 0 u 1 0 15 30 hln 100 PIN=4\n"
                      "a 0 u 0 0 0 10 hln 100 ERC=x\n"),
            std::string::npos)
      << text;
}

TEST_F(SymbolGeneratorTest, HeadersAndLogicalLinesAreTakenApart) {
  const struct {
    const char* line;
    std::vector<std::string> terminals, optional, parameters, texts;
  } cases[] = {
      {".SUBCKT AMP in1 in2 out", {"IN1", "IN2", "OUT"}, {}, {}, {}},
      {".SUBCKT X A OPTIONAL: P=Q PARAMS: R=1", {"A"}, {"P=Q"}, {}, {}},  // PARAMS: after optional pins
      {".SUBCKT F a b PARAMS: g = 1 h=2 TEXT: t = \"x\"", {"A", "B"}, {}, {"G=1", "H=2"}, {}},
      {".SUBCKT G a b TEXT: f=x.lib", {"A", "B"}, {}, {}, {"F=X.LIB"}},
      {".SUBCKT H V(a) b\\c ; comment", {"V(A)", "B\\C"}, {}, {}, {}},
      {".SUBCKT K a {b} c", {"A"}, {}, {}, {}},  // a brace ends the header
      {".SUBCKT", {}, {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const SubcktHeader h = ParseSubcktHeader(c.line);
    EXPECT_EQ(h.terminals, c.terminals);
    EXPECT_EQ(h.optionalTerminals, c.optional);
    EXPECT_EQ(h.parameters, c.parameters);
    EXPECT_EQ(h.texts, c.texts);
  }

  const char* text = "* comment\n  .subckt A 1 2 ; pins\n* between\n+ 3\n\n+ 4\nR1 1 2 1k\n.ends\n";
  std::vector<std::string> lines;
  std::string line;
  for (const char* p = NextLogicalLine(text, &line); p; p = NextLogicalLine(p, &line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{".subckt A 1 2   3  4", "R1 1 2 1k", ".ends"}));
  EXPECT_EQ(NextLogicalLine("* only\n\n", &line), nullptr);
}

TEST_F(SymbolGeneratorTest, GenerateSymbolAnswersWhatHappened) {
  const std::string models = Put("models.lib",
                                 "*$\n*DEVICE=OPA,OPAMP,NPN,INT\n.SUBCKT OPA 1 2 3 4 5\n.ENDS\n*$\n"
                                 ".SUBCKT AMP in1 in2\n+ out PARAMS: gain=10\n.ENDS\n"
                                 ".MODEL ODD FOO\n.MODEL DX D\n");
  const std::string index = dir_.win("work/gen.slb");
  EXPECT_EQ(GenerateSymbol(models.c_str(), index.c_str(), "amp"), GENERATE_SYMBOL_DONE);
  EXPECT_EQ(GenerateSymbol(models.c_str(), index.c_str(), "DX"), GENERATE_SYMBOL_DONE);
  EXPECT_EQ(GenerateSymbol(models.c_str(), index.c_str(), "OPA"), GENERATE_SYMBOL_DONE);
  // A model of kind 0 without a .SUBCKT line adds nothing.
  EXPECT_EQ(GenerateSymbol(models.c_str(), index.c_str(), "ODD"), GENERATE_SYMBOL_DONE);
  EXPECT_EQ(GenerateSymbol(models.c_str(), index.c_str(), "NONE"), GENERATE_SYMBOL_NO_SUCH_MODEL);
  EXPECT_EQ(GenerateSymbol(dir_.win("work/none.lib").c_str(), index.c_str(), "DX"),
            GENERATE_SYMBOL_MODEL_LIBRARY_FAILED);
  const std::string broken = Put("broken.slb", "not a library\n");
  EXPECT_EQ(GenerateSymbol(models.c_str(), broken.c_str(), "DX"), GENERATE_SYMBOL_INDEX_FILE_FAILED);
  EXPECT_EQ(Get("broken.slb"), "not a library\n");

  ptSymLib lib(CPathName(index.c_str()));
  std::vector<std::string> names;
  for (const char* n = lib.FirstName(); n; n = lib.NextName()) names.emplace_back(n);
  EXPECT_EQ(names, (std::vector<std::string>{"amp", "DX", "OPA"}));
  EXPECT_EQ(std::string(lib.GetText("amp")).rfind("*symbol amp\nd 3-connection subckt symbol\n", 0), 0u);
  EXPECT_NE(std::string(lib.GetText("OPA")).find("TEMPLATE=X^@REFDES %+ %- %V+ %V- %OUT @MODEL"), std::string::npos);

  // A second generation replaces the symbol, which moves to the end.
  EXPECT_EQ(GenerateSymbol(models.c_str(), index.c_str(), "DX"), GENERATE_SYMBOL_DONE);
  ptSymLib again(CPathName(index.c_str()));
  names.clear();
  for (const char* n = again.FirstName(); n; n = again.NextName()) names.emplace_back(n);
  EXPECT_EQ(names, (std::vector<std::string>{"amp", "OPA", "DX"}));
}

// A symbol made but not kept is no success: when the index file cannot be
// written (here it is read-only, which the save refuses for root too) the
// answer is the index file's failure, the file stays as it was and the
// save's warning names it.
TEST_F(SymbolGeneratorTest, GenerateSymbolAnswersAnIndexFileThatCannotBeSaved) {
  td::ClearMessageBoxLog();
  const std::string models = Put("models.lib", ".MODEL DX D\n");
  const std::string index = Put("ro.slb", "*version 8.0 0\n");
  ASSERT_EQ(chmod(dir_.host("work/ro.slb").c_str(), 0444), 0);
  EXPECT_EQ(GenerateSymbol(models.c_str(), index.c_str(), "DX"), GENERATE_SYMBOL_INDEX_FILE_FAILED);
  EXPECT_EQ(Get("ro.slb"), "*version 8.0 0\n");
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Cannot modify symbol library"), std::string::npos) << td::MessageBoxLog()[0];
  ASSERT_EQ(chmod(dir_.host("work/ro.slb").c_str(), 0644), 0);
}

// Reads every symbol of the index file through the library file reader and
// the symbol reader; each TEMPLATE pin name is a pin, each pin is named.
void ExpectSymbolsReadBack(const std::string& path, const std::vector<std::string>& names) {
  static std::vector<std::string> reports;
  reports.clear();
  SymbolReportFunction previous = SetSymbolReportFunction([](int code, const char* detail, const char*) {
    reports.push_back(std::to_string(code) + " " + (detail ? detail : ""));
    return code;
  });
  CSymbolLibrary library;
  ASSERT_EQ(library.Read(CPathName(path.c_str())), 0);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    CSymbol* symbol = nullptr;
    ASSERT_EQ(library.FindEntry(name.c_str(), &symbol), 0);
    ASSERT_TRUE(symbol);
    CAttribute* templ = symbol->FindAttributeNamedLike("TEMPLATE");
    ASSERT_TRUE(templ);
    std::set<std::string> used;
    for (const std::string& w : Words(templ->GetValue()))
      if (w[0] == '%') {
        EXPECT_TRUE(symbol->FindPin(w.c_str() + 1)) << w;
        used.insert(w.substr(1));
      }
    EXPECT_EQ(used.size(), static_cast<std::size_t>(symbol->GetPinCount()));
    EXPECT_GT(symbol->GetGraphicCount(), 0);
    EXPECT_NE(symbol->FindAttributeNamedLike("MODEL"), nullptr);
    EXPECT_NE(symbol->FindAttributeNamedLike("REFDES"), nullptr);
  }
  SetSymbolReportFunction(previous);
  EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(SymbolGeneratorTest, EveryTemplateAndBoxReadsBackThroughTheSymbolReader) {
  ptSymLib lib(CPathName(dir_.win("work/all.slb").c_str()));
  std::vector<std::string> names;
  for (int i = 0; i < SymbolTemplateCount(); ++i) {
    const CSymbolTemplate& row = SymbolTemplateRows()[i];
    // Every row, also the second one of kind 20, with its marks expanded.
    std::string text = std::string("*symbol ") + row.name + "\n" + row.text;
    for (std::size_t at; (at = text.find("`M")) != std::string::npos;) text.replace(at, 2, row.name);
    ASSERT_EQ(lib.Add(row.name, nullptr, text.c_str()), 0) << row.name;
    names.emplace_back(row.name);
  }
  for (const char* header : {".SUBCKT AMP IN1 IN2 OUT", ".SUBCKT X A B OPTIONAL: VCC=VDD GND=0 AGND=0",
                             ".SUBCKT LONGNAMES INPUT_PLUS INPUT_MINUS OUT", ".SUBCKT NONE"}) {
    const std::string name = Words(header)[1];
    ASSERT_EQ(lib.Add(name.c_str(), nullptr, SubcircuitBoxSymbolText(name.c_str(), ParseSubcktHeader(header)).c_str()),
              0);
    names.push_back(name);
  }
  ASSERT_EQ(lib.Save(), 0);
  ExpectSymbolsReadBack(dir_.win("work/all.slb"), names);
}

TEST_F(SymbolGeneratorTest, NgspiceAcceptsAnInstanceOfEveryGeneratedSymbol) {
  const std::string python = "/usr/bin/python3";
  const std::string ngspice = kstv::testing::FindTool("ngspice");
  KSTV_REQUIRE_TOOL(!ngspice.empty(), "ngspice");
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("python3").empty(), "python3");
  const std::string tool = kstv::testing::BinaryDir() + "/bin/kstv-schtool";
  std::ifstream fixture(Source("library/tests/analog_models.lib"));
  std::stringstream models;
  models << fixture.rdbuf();
  ASSERT_FALSE(models.str().empty());
  const std::string lib = Put("analog.lib", models.str());
  const std::string index = dir_.win("work/analog.slb");

  // The device models and the *DEVICE= subcircuit through the library-wide
  // pass, every other subcircuit one by one.
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({tool, "gensym", lib, index}, &out, true), 0) << out;
  for (const char* subckt : {"AMP", "RCFILTER", "BRIDGE", "TWOSTAGE"})
    ASSERT_EQ(kstv::testing::RunCapture({tool, "gensym", lib, index, subckt}, &out, true), 0) << subckt << out;
  ExpectSymbolsReadBack(index, {"D1N", "QN", "QP", "JN", "JP", "MN", "MP", "OPA", "AMP", "RCFILTER", "BRIDGE",
                                "TWOSTAGE"});

  ASSERT_EQ(kstv::testing::RunCapture({python, Source("library/tests/symnet.py"), dir_.host("work/analog.slb"),
                                       dir_.host("work/analog.lib"), dir_.host("work/check.cir")},
                                      &out, true),
            0)
      << out;
  EXPECT_NE(Get("check.cir").find("X_U"), std::string::npos) << Get("check.cir");
  ASSERT_EQ(kstv::testing::RunCapture({ngspice, "-b", dir_.host("work/check.cir")}, &out, true), 0) << out;
  EXPECT_EQ(out.find("Error"), std::string::npos) << out;
  EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
  EXPECT_EQ(out.find("unknown"), std::string::npos) << out;
  // Every instance took part: the operating point lists their nodes.
  EXPECT_NE(out.find("n12_"), std::string::npos) << out;
}

}  // namespace symbol_generator_test
}  // namespace
