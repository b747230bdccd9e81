// The package text: fixtures read and written back line for line, header
// words, AKO packages written as their header, chained package types left
// out, and the reader's failures with what it keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schematic/libfiles/package_codes.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/libfiles/package_library.h"
#include "schematic/library/tests/package_test_support.h"

namespace package_text_test {

using namespace package_test_support;

class PackageText : public ::testing::Test {
 protected:
  kstv::testing::TestDir dir;
  KeepingReporter reporter;
};

// The name line of a package with its aliases, as a stand-alone file has it.
std::string NameLine(const CPackageDef& package) {
  std::string line = package.GetName();
  for (int i = 0; i < package.entry->GetAliasCount(); ++i) line += std::string(",") + package.entry->GetAlias(i);
  return line;
}

TEST_F(PackageText, FixturesReadAndWriteBackLineForLine) {
  const char* fixtures[][2] = {{"dual2.pkg", "DUAL2"}, {"multigate.pkg", "GATES7"}};
  for (const auto& f : fixtures) {
    SCOPED_TRACE(f[0]);
    const std::string text = Fixture(f[0]);
    int code = -1;
    auto package = ReadPackageText(dir, text, &code, f[1]);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(WrittenText(dir, *package, NameLine(*package).c_str()), text);
  }
  // DUAL2 as read: one gate type of two gates with one swap group, one
  // package type with two footprint names, three pins and two shared pins.
  int code = -1;
  auto dual = ReadPackageText(dir, Fixture("dual2.pkg"), &code, "DUAL2");
  ASSERT_EQ(dual->gateTypes.size(), 1u);
  EXPECT_EQ(dual->gateTypes[0]->gates, (StringList{"A", "B"}));
  EXPECT_EQ(dual->gateTypes[0]->swapGroups, (StringList{"IN1,IN2"}));
  ASSERT_EQ(dual->pkgTypes.size(), 1u);
  EXPECT_TRUE(dual->pkgTypes[0]->AnswersTo("so8"));
  EXPECT_EQ(dual->pkgTypes[0]->pinouts[0]->gateType, dual->gateTypes[0]);
  EXPECT_EQ(dual->pkgTypes[0]->pinouts[0]->FindPin("OUT")->numbers, (StringList{"3", "7"}));
  EXPECT_EQ(dual->pkgTypes[0]->sharedPins->PinCount(), 2);
  // CRLF line ends read the same; the package is written back with LF.
  std::string crlf;
  for (char c : Fixture("dual2.pkg")) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  auto fromCrlf = ReadPackageText(dir, crlf, &code, "DUAL2");
  ASSERT_EQ(code, 0);
  EXPECT_EQ(WrittenText(dir, *fromCrlf), Fixture("dual2.pkg"));
  // The header's names after the first become aliases.
  auto multi = ReadPackageText(dir, Fixture("multigate.pkg"), &code, "GATES7");
  ASSERT_EQ(multi->entry->GetAliasCount(), 2);
  EXPECT_STREQ(multi->entry->GetAlias(1), "GATES7B");
}

TEST_F(PackageText, HeaderWords) {
  struct Case {
    const char* header;
    bool block;
    const char* base;
  } cases[] = {
      {"*package P b ako BASE1", true, "BASE1"},
      {"*package P ako BASE1", false, "BASE1"},
      {"*package P bogus", true, ""},  // only the first letter is tested
      {"*package P AKO BASE2", false, "BASE2"},
      {"*PACKAGE P x", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    int code = -1;
    auto package = ReadPackageText(dir, std::string(c.header) + "\n", &code);
    EXPECT_EQ(code, *c.base ? pkgcode::kAkoNotFound : 0);
    EXPECT_EQ((package->flags & CLibraryObject::kBlockMark) != 0, c.block);
    EXPECT_STREQ(package->GetBaseName(), c.base);
  }
}

TEST_F(PackageText, AkoPackageWritesItsHeaderOnly) {
  int code = -1;
  auto base = ReadPackageText(dir, Fixture("dual2.pkg"), &code, "DUAL2");
  ASSERT_EQ(code, 0);
  CPackageDef derived("NAND2B", nullptr, nullptr);
  ASSERT_EQ(derived.ResolveAko("", nullptr, base.get()), 0);
  EXPECT_STREQ(derived.GetBaseName(), "DUAL2");
  // It shares the base's gate types and owns copies of its package types.
  ASSERT_EQ(derived.gateTypes.size(), 1u);
  EXPECT_EQ(derived.gateTypes[0], base->gateTypes[0]);
  ASSERT_EQ(derived.pkgTypes.size(), 1u);
  EXPECT_EQ(derived.pkgTypes[0]->flags, CPkgType::kFromAkoBase);
  EXPECT_EQ(derived.pkgTypes[0]->pinouts[0]->gateType, base->gateTypes[0]);
  EXPECT_EQ(WrittenText(dir, derived), "*package NAND2B ako DUAL2\n");
  derived.SetBlockMark(true);
  EXPECT_EQ(WrittenText(dir, derived), "*package NAND2B b ako DUAL2\n");
  EXPECT_EQ(derived.AddPin("X", "NAND"), pkgcode::kAkoUnchangeable);

  // A stand-alone AKO package whose base is nowhere keeps its header: it is
  // still written as a kind of its base, not as an empty package.
  auto alone = ReadPackageText(dir, Fixture("ako.pkg"), &code, "NAND2B");
  EXPECT_EQ(code, pkgcode::kAkoNotFound);
  EXPECT_FALSE(alone->IsAko());
  EXPECT_EQ(WrittenText(dir, *alone), Fixture("ako.pkg"));
}

TEST_F(PackageText, ChainedTypesAreNotWritten) {
  int code = -1;
  auto package = ReadPackageText(dir, Fixture("dual2.pkg"), &code, "DUAL2");
  auto chained = ReadPackageText(dir, "*package DUAL2\n@types 2\ng NAND A,B\n@pinout\nt TSSOP8\ng NAND\np IN1 1,5\n"
                                      "t CHIP\ng NAND\np IN1 9,10\n",
                                 &code, "DUAL2");
  ASSERT_EQ(code, 0);
  package->MergeTypes(*chained);
  char message[100] = "";
  ASSERT_EQ(package->MapPins(message, sizeof message), 0);
  // The chained types come first, in their own order, flagged.
  ASSERT_EQ(package->pkgTypes.size(), 3u);
  EXPECT_EQ(package->pkgTypes[0]->name, "TSSOP8");
  EXPECT_EQ(package->pkgTypes[1]->name, "CHIP");
  EXPECT_EQ(package->pkgTypes[0]->flags, CPkgType::kFromChained);
  std::string number;
  EXPECT_EQ(package->GetPinNumber("CHIP", "B", "IN1", &number, "NAND"), 0);
  EXPECT_EQ(number, "10");
  // Edited or not, the written text holds only the package's own type.
  package->SetModified();
  EXPECT_EQ(WrittenText(dir, *package), Fixture("dual2.pkg"));
}

TEST_F(PackageText, SpecialLines) {
  int code = -1;
  // "@pino" and anything after it opens the pinout; an "@attributes"
  // section is skipped and never written; a gate type without a gate list
  // has one unnamed gate; a pin without numbers has one empty number and is
  // written as the letter, a blank, the name and a blank.
  auto package = ReadPackageText(dir,
                                 "*package P\n@attributes\nFOO=1\nBAR=2\n@types 1\ng G\n@pinouts_and_more\n"
                                 "t T\ng G\np X\np Y 4\ns V 1, 2 \n",
                                 &code);
  ASSERT_EQ(code, 0);
  ASSERT_EQ(package->gateTypes.size(), 1u);
  EXPECT_EQ(package->gateTypes[0]->gates, (StringList{""}));
  EXPECT_EQ(package->pkgTypes[0]->pinouts[0]->FindPin("X")->numbers, (StringList{""}));
  EXPECT_EQ(package->pkgTypes[0]->sharedPins->FindPin("V")->numbers, (StringList{"1", "2"}));
  EXPECT_EQ(WrittenText(dir, *package), "*package P\n@types 1\ng G \n@pinout\nt T\ng G\np X \np Y 4\ns V 1,2\n");
  EXPECT_TRUE(reporter.texts.empty());
}

TEST_F(PackageText, NameWordsAreCutAtTheScanWidths) {
  const std::string longName(150, 'N');
  const std::string cut(100, 'N');
  int code = -1;
  auto package = ReadPackageText(dir,
                                 "*package P ako " + longName + "\n",
                                 &code);
  EXPECT_STREQ(package->GetBaseName(), cut.c_str());
  package = ReadPackageText(dir,
                            "*package P\n@types 1\ng " + longName + " " + longName + "," + longName +
                                "\n@pinout\nt " + longName + "\ng " + longName + "\np X 1,2\n",
                            &code);
  ASSERT_EQ(code, 0);
  EXPECT_EQ(package->gateTypes[0]->name, cut);
  EXPECT_EQ(package->gateTypes[0]->gates, (StringList{cut, cut}));
  EXPECT_EQ(package->pkgTypes[0]->name, cut);
  EXPECT_EQ(package->pkgTypes[0]->pinouts[0]->gateType, package->gateTypes[0]);
}

// Each bad text: the code reported, the read's result 1047, and what the
// package kept of the text before the failure.
TEST_F(PackageText, BadTextsAreReportedOnceAndKeepWhatWasRead) {
  struct Case {
    const char* text;
    int reported;
    const char* reportStart;
    size_t gateTypesKept;
  } cases[] = {
      {"", pkgcode::kEndOfFile, "Unexpected end of file, reading  reading package P", 0},
      {"*symbol P\n", pkgcode::kBadFormat, "Invalid format:  reading package P (header); line: *symbol P", 0},
      // The line after the header is taken as it stands: empty, it is no section.
      {"*package P\n\n@types 1\ng G A\n", pkgcode::kBadFormat, "Invalid format:  reading package P (unknown); line: ", 0},
      {"*package P\n@types\n", pkgcode::kTypesSection, "Error reading @type subsection reading package P (types); line: @types", 0},
      {"*package P\n@types 1\ng\n", pkgcode::kGateTypeRead, "Error reading gate types", 0},
      {"*package P\n@types 1\ng G A\n@pinout\nt T\np X 1\n", pkgcode::kMissingGateType,
       "Missing gate type in pin out section reading package P (pinout); line: p X 1", 1},
      {"*package P\n@types 1\ng G A\n@pinout\nt T\ng H\np X 1\n", pkgcode::kBadGateType, "Invalid gate type ", 1},
      {"*package P\n@types 1\ng G A\n@pinout\nt T\ng G\np\n", pkgcode::kBadPinName, "Invalid pin name ", 1},
      {"*package P\n@types 1\ng G A\n@bogus\n", pkgcode::kBadFormat, "Invalid format:  reading package P (unknown); line: @bogus", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    reporter.texts.clear();
    int code = -1;
    auto package = ReadPackageText(dir, c.text, &code);
    EXPECT_EQ(code, pkgcode::kReadError);
    ASSERT_EQ(reporter.texts.size(), 1u);
    EXPECT_EQ(reporter.texts[0].rfind(c.reportStart, 0), 0u) << reporter.texts[0];
    EXPECT_EQ(package->gateTypes.size(), c.gateTypesKept);
  }
}

TEST_F(PackageText, MapPinsWithoutGateTypesNamesTheBlock) {
  int code = -1;
  auto package = ReadPackageText(dir, "*package P\n@types 0\n@pinout\nt T\ng NAND\np X 1\n", &code);
  ASSERT_EQ(code, 0);
  char message[100] = "";
  EXPECT_EQ(package->MapPins(message, sizeof message), pkgcode::kBadGateType);
  EXPECT_STREQ(message, "NAND");
  // Without any types section the pinout stays unlinked, and the package
  // is written without one, so that it reads back the same.
  const std::string pinoutOnly = "*package P\n@pinout\nt T\ng NAND\np X 1\n";
  package = ReadPackageText(dir, pinoutOnly, &code);
  ASSERT_EQ(code, 0);
  EXPECT_EQ(package->MapPins(message, sizeof message), 0);
  EXPECT_EQ(WrittenText(dir, *package), pinoutOnly);
  // A pinout read before its types is linked by MapPins, which also counts
  // the gates again.
  package = ReadPackageText(dir, "*package P\n@pinout\nt T\ng NAND\np X 1,2\n@types 7\ng NAND A,B\n", &code);
  ASSERT_EQ(code, 0);
  EXPECT_EQ(package->pkgTypes[0]->pinouts[0]->gateType, nullptr);
  EXPECT_EQ(package->MapPins(message, sizeof message), 0);
  EXPECT_EQ(package->pkgTypes[0]->pinouts[0]->gateType, package->gateTypes[0]);
  EXPECT_EQ(package->gateCount, 2);
}

// A package library over one file of bodies: AKO packages bound through
// GetPackage, a missing base, and the chained library's types taken over
// once.
class PackageLibraryTest : public PackageText {
 protected:
  // Entries of locations "name position length" over the file's bodies.
  void Fill(CPackageLibrary* library, const char* file, const std::vector<std::string>& bodies,
            const std::vector<std::string>& names) {
    std::string all;
    for (const std::string& b : bodies) all += b;
    dir.write(file, all);
    files.push_back(std::make_unique<CManagedFile>(CPathName(dir.win(file).c_str()), "rb"));
    library->index->AllocateEntries(static_cast<int>(bodies.size()));
    CLibIndexPos pos;
    long offset = 0;
    size_t i = 0;
    for (CLibEntry* e = library->index->GetFirst(&pos); e; e = library->index->GetNext(&pos), ++i) {
      e->SetFromText(&library->names, names[i].c_str(), offset, static_cast<long>(bodies[i].size()));
      offset += static_cast<long>(bodies[i].size());
    }
    library->index->Rebase(0, files.back().get());
  }
  std::vector<std::unique_ptr<CManagedFile>> files;
};

TEST_F(PackageLibraryTest, AkoPackagesBindToTheirBaseInTheLibrary) {
  auto library = std::make_unique<CPackageLibrary>();
  Fill(library.get(), "work/lib.bodies",
       {"*package NAND2B ako DUAL2\n", Fixture("dual2.pkg"), "*package LOST ako NOWHERE\n"},
       {"NAND2B:DUAL2", "DUAL2", "LOST"});
  CPackageDef* derived = nullptr;
  int loadedNow = 0;
  ASSERT_EQ(library->GetPackage("nand2b", &derived, &loadedNow), 0);
  EXPECT_EQ(loadedNow, 1);
  CPackageDef* base = nullptr;
  ASSERT_EQ(library->GetPackage("DUAL2", &base, nullptr), 0);
  EXPECT_EQ(derived->base, base);
  EXPECT_EQ(derived->gateTypes, base->gateTypes);
  EXPECT_EQ(derived->gateCount, 2);
  std::string number;
  EXPECT_EQ(derived->GetPinNumber("DIP8", "B", "IN2", &number, "NAND"), 0);
  EXPECT_EQ(number, "6");
  EXPECT_EQ(WrittenText(dir, *derived), "*package NAND2B ako DUAL2\n");

  // A base that is not in the library: reported, and the package stays.
  CPackageDef* lost = nullptr;
  EXPECT_EQ(library->GetPackage("LOST", &lost, nullptr), pkgcode::kAkoNotFound);
  ASSERT_NE(lost, nullptr);
  EXPECT_FALSE(lost->IsAko());
  EXPECT_EQ(reporter.texts.back(), "No package AKO definition found:  LOST");
  EXPECT_EQ(library->GetPackage("NONE", &lost, nullptr), pkgcode::kPartNotFound);

  // The base edited into a new object: the derived package follows it.
  int error = -1;
  auto replacement = std::make_unique<CPackageDef>(*base, &error);
  EXPECT_EQ(error, 0);
  replacement->AddPkgType("SO8X");
  EXPECT_EQ(library->RefreshDerived("DUAL2", replacement.get()), 0);
  EXPECT_EQ(derived->base, replacement.get());
  EXPECT_EQ(derived->pkgTypes.size(), 2u);
  EXPECT_EQ(library->RefreshDerived("DUAL2", nullptr), 0);
  EXPECT_FALSE(derived->IsAko());
  EXPECT_TRUE(derived->pkgTypes.empty());
}

TEST_F(PackageLibraryTest, ChainedTypesAreTakenOverOnce) {
  auto library = std::make_unique<CPackageLibrary>();
  Fill(library.get(), "work/main.bodies", {Fixture("dual2.pkg")}, {"DUAL2"});
  library->chained = new CPackageLibrary;
  Fill(library->chained, "work/chained.bodies",
       {"*package DUAL2\n@types 2\ng NAND A,B\n@pinout\nt TSSOP8\ng NAND\np IN1 11,15\n"}, {"DUAL2"});
  CPackageDef* package = nullptr;
  int loadedNow = 0;
  ASSERT_EQ(library->GetPackage("DUAL2", &package, &loadedNow), 0);
  ASSERT_EQ(library->GetPackage("DUAL2", &package, &loadedNow), 0);
  EXPECT_EQ(loadedNow, 0);
  // Asked twice with a loaded-now flag, the chained type is there once.
  ASSERT_EQ(package->pkgTypes.size(), 2u);
  EXPECT_EQ(package->pkgTypes[0]->name, "TSSOP8");
  EXPECT_EQ(package->pkgTypes[0]->pinouts[0]->gateType, package->gateTypes[0]);
  EXPECT_EQ(WrittenText(dir, *package), Fixture("dual2.pkg"));
}

TEST_F(PackageLibraryTest, AChainedLibraryAddsOnlyWhatItHasAndItsFailureCounts) {
  const struct {
    const char* title;
    std::string own;      // the body of LOST... or DUAL2 in the library
    const char* ownName;
    std::string chained;  // the chained library's one body
    const char* chainedName;
    int code;
    size_t types;         // package types of the package (none: no package)
  } cases[] = {
      // No package of the name there: the package keeps its own pinout.
      {"absent", Fixture("dual2.pkg"), "DUAL2", "*package OTHER\n@types 1\ng G X\n", "OTHER", 0, 1},
      // The base is missing (1041) and the chained package fails: its code
      // replaces 1041, and no package is handed out.
      {"chained fails", "*package LOST ako NOWHERE\n", "LOST", "*package LOST\n@bad\n", "LOST",
       pkgcode::kReadError, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    auto library = std::make_unique<CPackageLibrary>();
    Fill(library.get(), "work/own.bodies", {c.own}, {c.ownName});
    library->chained = new CPackageLibrary;
    Fill(library->chained, "work/chained.bodies", {c.chained}, {c.chainedName});
    CPackageDef* package = nullptr;
    EXPECT_EQ(library->GetPackage(c.ownName, &package, nullptr), c.code);
    if (c.types == 0) {
      EXPECT_EQ(package, nullptr);
      EXPECT_EQ(library->index->FindEntry(c.ownName)->loadedObject, nullptr);
      continue;
    }
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->pkgTypes.size(), c.types);
  }
}

TEST_F(PackageLibraryTest, PackagesCannotBeKindsOfEachOther) {
  auto library = std::make_unique<CPackageLibrary>();
  Fill(library.get(), "work/loop.bodies",
       {"*package A ako B\n@types 1\ng G X\n", "*package B ako A\n@types 1\ng G Y\n"}, {"A:B", "B:A"});
  CPackageDef* a = nullptr;
  library->GetPackage("A", &a, nullptr);
  ASSERT_NE(a, nullptr);
  CPackageDef* b = nullptr;
  library->GetPackage("B", &b, nullptr);
  ASSERT_NE(b, nullptr);
  // One of the two binds; the other refuses the loop and keeps its types.
  EXPECT_NE(a->IsAko(), b->IsAko());
  const CPackageDef* free = a->IsAko() ? b : a;
  ASSERT_EQ(free->gateTypes.size(), 1u);
  EXPECT_EQ((a->IsAko() ? a : b)->gateTypes[0], free->gateTypes[0]);
}

}  // namespace package_text_test
