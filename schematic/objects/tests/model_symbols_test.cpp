// Symbols from a model library, over the test library files of
// tests/support/library_files.h (built-in templates: kind 1 diode, kind 2
// npn; kind 3 has none). Expected library texts are written out by hand.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/testing/testdir.h"
#include "schematic/objects/model_symbols.h"
#include "schematic/objects/tests/support/library_files.h"

namespace {
namespace model_symbols_test {

class ModelSymbolsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetLibraryFiles(); }
  void TearDown() override { ResetLibraryFiles(); }
  // Writes a file of the test directory; answers its path as the suite
  // names it.
  std::string Write(const std::string& name, const std::string& text) {
    dir_.write(name, text);
    names_[dir_.win(name)] = name;
    return dir_.win(name);
  }
  std::string Read(const std::string& path) { return dir_.read(names_[path]); }
  std::map<std::string, std::string> names_;
  // Every library opened was closed again.
  void ExpectAllClosed() {
    EXPECT_EQ(LibraryFiles().modelOpened, LibraryFiles().modelClosed);
    EXPECT_EQ(LibraryFiles().symbolOpened, LibraryFiles().symbolClosed);
  }
  kstv::testing::TestDir dir_;
};

TEST(BuildModelSymbolText, BackQuoteMAndSTakeTheModelName) {
  const struct {
    const char* templ;
    const char* text;
  } cases[] = {
      {"", "*symbol D1N\n"},
      {"MODEL=`M\n", "*symbol D1N\nMODEL=D1N\n"},
      {"`S:B `M`S\n", "*symbol D1N\nD1N:B D1ND1N\n"},
      {"`x `m `` `", "*symbol D1N\n`x `m `` `"},  // other pairs and a last back-quote stay
  };
  for (const auto& c : cases) EXPECT_STREQ(BuildModelSymbolText("D1N", c.templ), c.text) << c.templ;
}

TEST_F(ModelSymbolsTest, ReplacesSameNamedSymbolsAtTheEndAndSkipsKindsWithoutTemplate) {
  const std::string models = Write("models.lib", "D1N 1\nQ2 2\nCORE1 3\nODD 0\n");
  const std::string symbols = Write("parts.slb",
                                    "*symbol q2\nold body\n"
                                    "*symbol KEEP\nkept body\n");
  EXPECT_EQ(GenerateModelSymbols(CString(models.c_str()), CString(symbols.c_str()), nullptr), MODEL_SYMBOLS_DONE);
  EXPECT_EQ(Read(symbols),
            "*symbol KEEP\nkept body\n"
            "*symbol D1N\n@type\nD\n@attributes\nMODEL=D1N\n"
            "*symbol Q2\n@type\nQ\n@pins\nQ2:B `x ``\n");
  EXPECT_EQ(LibraryFiles().writes, 1);
  EXPECT_EQ(LibraryFiles().templatesLoadedFrom, "");
  ExpectAllClosed();
}

TEST_F(ModelSymbolsTest, AnEmptyModelLibraryRewritesTheSymbolLibraryUnchanged) {
  const std::string models = Write("empty.lib", "");
  const std::string text = "*symbol A\nbody a\n*symbol B\nbody b\n";
  const std::string symbols = Write("parts.slb", text);
  EXPECT_EQ(GenerateModelSymbols(CString(models.c_str()), CString(symbols.c_str()), nullptr), MODEL_SYMBOLS_DONE);
  EXPECT_EQ(Read(symbols), text);
  EXPECT_EQ(LibraryFiles().writes, 1);
  ExpectAllClosed();
}

TEST_F(ModelSymbolsTest, AUserTemplateReplacesTheBuiltInOneForItsKind) {
  const std::string models = Write("models.lib", "D1 1\nD2 1\nQ1 2\n");
  const std::string symbols = Write("parts.slb", "");
  const std::string templates = Write("mytempl.slb", "*symbol diode\n@type\nD\n@note\nuser `M\n");
  EXPECT_EQ(GenerateModelSymbols(CString(models.c_str()), CString(symbols.c_str()), templates.c_str()),
            MODEL_SYMBOLS_DONE);
  EXPECT_EQ(LibraryFiles().templatesLoadedFrom, templates);
  EXPECT_EQ(Read(symbols),
            "*symbol D1\n@type\nD\n@note\nuser D1\n"
            "*symbol D2\n@type\nD\n@note\nuser D2\n"
            "*symbol Q1\n@type\nQ\n@pins\nQ1:B `x ``\n");
  ExpectAllClosed();
}

TEST_F(ModelSymbolsTest, FailuresHaveTheirOwnResultsAndCloseBothLibraries) {
  const std::string models = Write("models.lib", "D1 1\n");
  const std::string symbols = Write("parts.slb", "*symbol A\nbody a\n");
  const std::string missing = dir_.win("missing.lib");

  EXPECT_EQ(GenerateModelSymbols(CString(missing.c_str()), CString(symbols.c_str()), nullptr),
            MODEL_SYMBOLS_MODEL_LIBRARY_FAILED);
  EXPECT_EQ(LibraryFiles().symbolOpened, 0);
  ExpectAllClosed();

  // The model library is closed again when the symbol library fails.
  EXPECT_EQ(GenerateModelSymbols(CString(models.c_str()), CString(missing.c_str()), nullptr),
            MODEL_SYMBOLS_SYMBOL_LIBRARY_FAILED);
  EXPECT_EQ(LibraryFiles().modelOpened, 1);
  ExpectAllClosed();

  // A failed write is not reported as done.
  LibraryFiles().writeFails = true;
  EXPECT_EQ(GenerateModelSymbols(CString(models.c_str()), CString(symbols.c_str()), nullptr),
            MODEL_SYMBOLS_WRITE_FAILED);
  EXPECT_EQ(LibraryFiles().writes, 1);
  EXPECT_EQ(Read(symbols), "*symbol A\nbody a\n");
  ExpectAllClosed();
}

}  // namespace model_symbols_test
}  // namespace
