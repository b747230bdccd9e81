// Symbols from a model library into a real symbol library file (test model
// libraries and templates of tests/support/library_files.h: built-in
// templates kind 1 diode, kind 2 npn; kind 3 has none). Expected library
// texts are laid out by hand: header, index lines with offsets counted from
// the first body, bodies; the stamp is the checksum of the bodies (checked
// against an independent Python stamp in stamp_checksum_test).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "schematic/objects/model_symbols.h"
#include "schematic/objects/tests/support/library_files.h"

namespace {
namespace model_symbols_test {

using Bodies = std::vector<std::pair<std::string, std::string>>;

int OpenManagedFiles() {
  CManagedFileTable* table = CManagedFileTable::Peek();
  return table ? table->GetCount() : 0;
}

class ModelSymbolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLibraryFiles();
    filesBefore_ = OpenManagedFiles();
  }
  void TearDown() override { ResetLibraryFiles(); }
  // Writes a file of the test directory; answers its path as the suite
  // names it.
  std::string Write(const std::string& name, const std::string& text) {
    dir_.write(name, text);
    names_[dir_.win(name)] = name;
    return dir_.win(name);
  }
  std::string Read(const std::string& path) { return dir_.read(names_[path]); }
  // The library file of these bodies (name, text) with the stamp of the
  // bodies.
  std::string Library(const Bodies& bodies) {
    std::string index, all;
    for (const auto& b : bodies) {
      index += "symloc " + b.first + " " + std::to_string(all.size()) + " " + std::to_string(b.second.size()) + "\n";
      all += b.second;
    }
    dir_.write("work/bodies.bin", all);
    CManagedFile f(CPathName(dir_.win("work/bodies.bin").c_str()), "rb");
    return "*version 8.0 " + std::to_string(FileChecksum(&f)) + "\n@index\n" + index + all;
  }
  std::map<std::string, std::string> names_;
  // Every library opened was closed again: no managed file is left behind.
  void ExpectAllClosed() {
    EXPECT_EQ(LibraryFiles().modelOpened, LibraryFiles().modelClosed);
    EXPECT_EQ(OpenManagedFiles(), filesBefore_);
  }
  kstv::testing::TestDir dir_;
  int filesBefore_ = 0;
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
  const std::string symbols = Write("parts.slb", Library({{"q2", "*symbol q2\nold body\n"},
                                                          {"KEEP", "*symbol KEEP\nkept body\n"}}));
  EXPECT_EQ(GenerateModelSymbols(CString(models.c_str()), CString(symbols.c_str()), nullptr), MODEL_SYMBOLS_DONE);
  EXPECT_EQ(Read(symbols), Library({{"KEEP", "*symbol KEEP\nkept body\n"},
                                    {"D1N", "*symbol D1N\n@type\nD\n@attributes\nMODEL=D1N\n"},
                                    {"Q2", "*symbol Q2\n@type\nQ\n@pins\nQ2:B `x ``\n"}}));
  EXPECT_EQ(LibraryFiles().templatesLoadedFrom, "");
  ExpectAllClosed();
}

TEST_F(ModelSymbolsTest, AnEmptyModelLibraryRewritesTheSymbolLibraryUnchanged) {
  const std::string models = Write("empty.lib", "");
  const std::string text = Library({{"A", "*symbol A\nbody a\n"}, {"B", "*symbol B\nbody b\n"}});
  const std::string symbols = Write("parts.slb", text);
  EXPECT_EQ(GenerateModelSymbols(CString(models.c_str()), CString(symbols.c_str()), nullptr), MODEL_SYMBOLS_DONE);
  EXPECT_EQ(Read(symbols), text);
  ExpectAllClosed();
}

TEST_F(ModelSymbolsTest, AUserTemplateReplacesTheBuiltInOneForItsKind) {
  const std::string models = Write("models.lib", "D1 1\nD2 1\nQ1 2\n");
  // An empty file is a library without symbols yet.
  const std::string symbols = Write("parts.slb", "");
  const std::string templates = Write("mytempl.slb", "*symbol diode\n@type\nD\n@note\nuser `M\n");
  EXPECT_EQ(GenerateModelSymbols(CString(models.c_str()), CString(symbols.c_str()), templates.c_str()),
            MODEL_SYMBOLS_DONE);
  EXPECT_EQ(LibraryFiles().templatesLoadedFrom, templates);
  EXPECT_EQ(Read(symbols), Library({{"D1", "*symbol D1\n@type\nD\n@note\nuser D1\n"},
                                    {"D2", "*symbol D2\n@type\nD\n@note\nuser D2\n"},
                                    {"Q1", "*symbol Q1\n@type\nQ\n@pins\nQ1:B `x ``\n"}}));
  ExpectAllClosed();
}

TEST_F(ModelSymbolsTest, FailuresHaveTheirOwnResultsAndCloseBothLibraries) {
  const std::string models = Write("models.lib", "D1 1\n");
  const std::string missing = dir_.win("missing.lib");
  const std::string symbols = Write("parts.slb", Library({{"A", "*symbol A\nbody a\n"}}));

  EXPECT_EQ(GenerateModelSymbols(CString(missing.c_str()), CString(symbols.c_str()), nullptr),
            MODEL_SYMBOLS_MODEL_LIBRARY_FAILED);
  ExpectAllClosed();

  // The model library is closed again when the symbol library fails.
  EXPECT_EQ(GenerateModelSymbols(CString(models.c_str()), CString(missing.c_str()), nullptr),
            MODEL_SYMBOLS_SYMBOL_LIBRARY_FAILED);
  EXPECT_EQ(LibraryFiles().modelOpened, 1);
  ExpectAllClosed();

  // A failed write (a body the index places past the end of the file) is
  // not reported as done, and the library file stays as it was.
  const std::string broken = "*version 8.0 0\n@index\nsymloc A 0 999\n*symbol A\nbody a\n";
  const std::string brokenPath = Write("broken.slb", broken);
  EXPECT_EQ(GenerateModelSymbols(CString(models.c_str()), CString(brokenPath.c_str()), nullptr),
            MODEL_SYMBOLS_WRITE_FAILED);
  EXPECT_EQ(Read(brokenPath), broken);
  ExpectAllClosed();
}

}  // namespace model_symbols_test
}  // namespace
