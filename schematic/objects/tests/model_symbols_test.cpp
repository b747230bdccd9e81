// Symbols from a model library into a symbol index file. The templates of
// diode and npn are replaced by short ones from a template library, so that
// the expected files can be laid out by hand: the header, one index line
// per text with its offset counted from the first text, the texts.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/testdir.h"
#include "schematic/modelfiles/symbol_templates.h"
#include "schematic/objects/model_symbols.h"

namespace {
namespace model_symbols_test {

using Texts = std::vector<std::pair<std::string, std::string>>;

std::string IndexFile(const Texts& texts) {
  std::string index, all;
  for (const auto& t : texts) {
    index += "symloc " + t.first + " " + std::to_string(all.size()) + " " + std::to_string(t.second.size()) + "\n";
    all += t.second;
  }
  return "*version 8.0 0\n@index\n" + index + all;
}

// Open descriptors of the process: every library opened is closed again.
std::size_t OpenDescriptors() {
  std::size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)e;
    ++n;
  }
  return n;
}

class ModelSymbolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The first file operation of the process sets up what stays open for
    // its life (the file system watch of the name space): counted from after
    // one generation.
    Generate(Write("warm.lib", ""), dir_.win("work/warm.slb"), "");
    before_ = OpenDescriptors();
  }
  void TearDown() override {
    LoadTemplateOverrides(nullptr);
    EXPECT_EQ(OpenDescriptors(), before_);
  }
  std::string Write(const std::string& name, const std::string& text) {
    dir_.write("work/" + name, text);
    return dir_.win("work/" + name);
  }
  std::string Read(const std::string& name) { return dir_.read("work/" + name); }
  // A template library replacing the diode and npn templates.
  std::string Templates(const std::string& diode, const std::string& npn) {
    Texts texts;
    if (!diode.empty()) texts.push_back({"diode", "*symbol diode\n" + diode});
    if (!npn.empty()) texts.push_back({"NPN", "*symbol NPN\n" + npn});
    return Write("templates.slb", IndexFile(texts));
  }
  int Generate(const std::string& models, const std::string& symbols, const std::string& templates) {
    return GenerateModelSymbols(CString(models.c_str()), CString(symbols.c_str()),
                                templates.empty() ? nullptr : templates.c_str());
  }
  kstv::testing::TestDir dir_;
  std::size_t before_ = 0;
};

TEST_F(ModelSymbolsTest, BackQuoteMAndSTakeTheModelName) {
  const std::string models = Write("models.lib", ".MODEL D1N D\n");
  const std::string symbols = Write("parts.slb", "");
  const std::string templates = Templates("MODEL=`M\n`S:B `M`S\n`x `m `` `\n", "");
  EXPECT_EQ(Generate(models, symbols, templates), MODEL_SYMBOLS_DONE);
  EXPECT_EQ(Read("parts.slb"), IndexFile({{"D1N", "*symbol D1N\nMODEL=D1N\nD1N:B D1ND1N\n`x `m `` `\n"}}));
}

TEST_F(ModelSymbolsTest, ReplacesSameNamedSymbolsAtTheEndAndSkipsModelsWithoutTemplate) {
  // A subcircuit without *DEVICE= and a model of an unknown type have no
  // template.
  const std::string models =
      Write("models.lib", ".MODEL D1N D\n.MODEL Q2 NPN\n.SUBCKT SUB 1 2\n.ENDS\n.MODEL ODD FOO\n");
  const std::string symbols =
      Write("parts.slb", IndexFile({{"q2", "*symbol q2\nold body\n"}, {"KEEP", "*symbol KEEP\nkept body\n"}}));
  const std::string templates = Templates("@type\nD\nMODEL=`M\n", "@type\nQ\n@pins\n`S:B\n");
  EXPECT_EQ(Generate(models, symbols, templates), MODEL_SYMBOLS_DONE);
  EXPECT_EQ(Read("parts.slb"), IndexFile({{"KEEP", "*symbol KEEP\nkept body\n"},
                                          {"D1N", "*symbol D1N\n@type\nD\nMODEL=D1N\n"},
                                          {"Q2", "*symbol Q2\n@type\nQ\n@pins\nQ2:B\n"}}));
}

TEST_F(ModelSymbolsTest, AnEmptyModelLibraryRewritesTheSymbolLibraryUnchanged) {
  const std::string models = Write("empty.lib", "");
  const std::string text = IndexFile({{"A", "*symbol A\nbody a\n"}, {"B", "*symbol B\nbody b\n"}});
  const std::string symbols = Write("parts.slb", text);
  EXPECT_EQ(Generate(models, symbols, ""), MODEL_SYMBOLS_DONE);
  EXPECT_EQ(Read("parts.slb"), text);
}

TEST_F(ModelSymbolsTest, AUserTemplateReplacesTheBuiltInOneForItsKind) {
  const std::string models = Write("models.lib", ".MODEL D1 D\n.MODEL D2 D\n.MODEL Q1 NPN\n");
  // An empty file is a library without symbols yet.
  const std::string symbols = Write("parts.slb", "");
  const std::string templates = Templates("@type\nD\n@note\nuser `M\n", "");
  EXPECT_EQ(Generate(models, symbols, templates), MODEL_SYMBOLS_DONE);
  const std::string saved = Read("parts.slb");
  const std::string d1 = "*symbol D1\n@type\nD\n@note\nuser D1\n";
  const std::string d2 = "*symbol D2\n@type\nD\n@note\nuser D2\n";
  EXPECT_EQ(saved.substr(0, saved.find("symloc Q1")),
            "*version 8.0 0\n@index\nsymloc D1 0 " + std::to_string(d1.size()) + "\nsymloc D2 " +
                std::to_string(d1.size()) + " " + std::to_string(d2.size()) + "\n");
  EXPECT_NE(saved.find(d1 + d2 + "*symbol Q1\nd npn bipolar transistor\n"), std::string::npos) << saved;
  // The replacement stays for later passes.
  const std::string more = Write("more.lib", ".MODEL D3 D\n");
  EXPECT_EQ(Generate(more, symbols, ""), MODEL_SYMBOLS_DONE);
  EXPECT_NE(Read("parts.slb").find("*symbol D3\n@type\nD\n@note\nuser D3\n"), std::string::npos);
}

TEST_F(ModelSymbolsTest, FailuresHaveTheirOwnResultsAndLeaveTheLibraryAsItWas) {
  const std::string models = Write("models.lib", ".MODEL D1 D\n");
  const std::string text = IndexFile({{"A", "*symbol A\nbody a\n"}});
  const std::string symbols = Write("parts.slb", text);

  EXPECT_EQ(Generate(dir_.win("work/missing.lib"), symbols, ""), MODEL_SYMBOLS_MODEL_LIBRARY_FAILED);
  EXPECT_EQ(Generate(models, dir_.win("work/no/dir/parts.slb"), ""), MODEL_SYMBOLS_SYMBOL_LIBRARY_FAILED);
  // An index whose text lies past the end of the file is not rewritten.
  const std::string broken = "*version 8.0 0\n@index\nsymloc A 0 999\n*symbol A\nbody a\n";
  EXPECT_EQ(Generate(models, Write("broken.slb", broken), ""), MODEL_SYMBOLS_SYMBOL_LIBRARY_FAILED);
  EXPECT_EQ(Read("broken.slb"), broken);
  // A read-only library cannot be written.
  ASSERT_EQ(chmod(dir_.host("work/parts.slb").c_str(), 0444), 0);
  EXPECT_EQ(Generate(models, symbols, ""), MODEL_SYMBOLS_WRITE_FAILED);
  EXPECT_EQ(Read("parts.slb"), text);
}

}  // namespace model_symbols_test
}  // namespace
