// The symbol text: reading each header form and section, the failures and
// their messages, writing back, and the order of old symbols' graphics.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "platform/kernel/strings.h"
#include "platform/testing/testdir.h"
#include "schematic/library/symbol.h"
#include "schematic/library/tests/package_test_support.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/record_io.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/sheets/dib_picture.h"
#include "schematic/sheets/picture_item.h"

namespace symbol_text_test {

using package_test_support::KeepingReporter;

// A library of symbols by name that records the aliases it is given.
class TestLibrary : public CSymbolLibraryLink {
 public:
  CSymbol* FindSymbol(const char* name) override {
    for (auto& [n, s] : symbols)
      if (lstrcmpi(n.c_str(), name) == 0) return s;
    return nullptr;
  }
  int SetAliases(CSymbol*, const char* list) override {
    aliases.push_back(list);
    return aliasAnswer;
  }
  const char* GetPath() const override { return "lib.slb"; }
  std::map<std::string, CSymbol*> symbols;
  std::vector<std::string> aliases;
  int aliasAnswer = 0;
};

struct ReadResult {
  std::unique_ptr<CSymbol> symbol;
  int code = 0;
  std::string next;  // the line that ended the symbol ("<eof>" at the end)
};

ReadResult ReadSymbol(const kstv::testing::TestDir& dir, const std::string& text, CSymbolLibraryLink* library = nullptr,
                      const char* name = "SYM") {
  dir.write("work/in.sym", text);
  CManagedFile file(CPathName(dir.win("work/in.sym").c_str()), "rb");
  ReadResult r;
  r.symbol = std::make_unique<CSymbol>(name);
  char line[1024];
  char* first = NextRecordLine(&file, line, sizeof line);
  char* next = r.symbol->ReadText(&file, first, sizeof line, &r.code, library);
  r.next = next ? next : "<eof>";
  return r;
}

std::string WriteSymbol(const kstv::testing::TestDir& dir, CSymbol& symbol, const char* name = nullptr) {
  {
    CManagedFile out(CPathName(dir.win("work/out.sym").c_str()), "wb");
    EXPECT_EQ(symbol.WriteText(&out, name), 0);
  }
  return dir.read("work/out.sym");
}

class SymbolText : public ::testing::Test {
 protected:
  kstv::testing::TestDir dir_;
  KeepingReporter reporter_;
};

// A base symbol with one pin and one box.
std::unique_ptr<CSymbol> MakeBase() {
  kstv::testing::TestDir dir;
  ReadResult r = ReadSymbol(dir,
                            "*symbol BASE\nd base\n@type p\n@attributes\na 0 u 13 0 0 0 hln 100 COST=5\n"
                            "@pins\np 2 12 2 hln 100 A n 0 10 h\n@graphics 40 20 0 0 10\nr 0 10 0 30 20\n");
  EXPECT_EQ(r.code, 0);
  return std::move(r.symbol);
}

TEST_F(SymbolText, HeaderForms) {
  auto base = MakeBase();
  TestLibrary library;
  library.symbols["BASE"] = base.get();
  struct Case {
    const char* header;
    bool block;
    bool ako;
    const char* aliases;  // what the library was given, "" for nothing
  };
  const Case cases[] = {
      {"*symbol R1,RES,RESISTOR", false, false, "RES,RESISTOR"},
      {"*symbol A ako BASE", false, true, ""},
      {"*symbol A b ako BASE", true, true, ""},
      {"*symbol A bus", true, false, ""},
      {"*symbol A b", true, false, ""},
  };
  for (const Case& c : cases) {
    library.aliases.clear();
    ReadResult r = ReadSymbol(dir_, std::string(c.header) + "\nd text\n@type p\n", &library, "ENTRY");
    EXPECT_EQ(r.code, 0) << c.header;
    EXPECT_STREQ(r.symbol->GetName(), "ENTRY") << "the name stays the entry's";
    EXPECT_EQ(r.symbol->IsBlock(), c.block) << c.header;
    EXPECT_EQ(r.symbol->GetAkoBase(), c.ako ? base.get() : nullptr) << c.header;
    EXPECT_EQ(library.aliases.empty() ? std::string() : library.aliases[0], c.aliases) << c.header;
    if (c.ako) {
      // The base's pins, drawing and attributes; written back as header,
      // description, type and attributes only.
      EXPECT_TRUE(r.symbol->SharesPinsWith(base.get()));
      EXPECT_EQ(r.symbol->GetGraphicCount(), 1);
      ASSERT_NE(r.symbol->FindAttributeNamedLike("COST"), nullptr);
      EXPECT_EQ(WriteSymbol(dir_, *r.symbol, "A"), std::string(c.header) + "\nd text\n@type p\n@attributes\n");
    }
  }
}

TEST_F(SymbolText, AkoFailures) {
  {
    // No library (a block inside a design file): blocks cannot be AKO.
    ReadResult r = ReadSymbol(dir_, "*symbol A ako BASE\nd x\n@type p\n");
    EXPECT_EQ(r.code, CSymbol::kErrReadIn);
    ASSERT_EQ(reporter_.texts.size(), 1u);
    EXPECT_EQ(reporter_.texts[0], "Error reading block:  Blocks cannot be AKO. SYM");
  }
  reporter_.texts.clear();
  TestLibrary library;
  ReadResult r = ReadSymbol(dir_, "*symbol A ako MISSING\nd x\n@type p\n", &library);
  EXPECT_EQ(r.code, CSymbol::kErrAkoNotFound);
  EXPECT_EQ(r.symbol->GetState(), CSymbol::kRead) << "counts as read";
  ASSERT_EQ(reporter_.texts.size(), 1u);
  EXPECT_EQ(reporter_.texts[0], "AKO definition not found:  reading symbol SYM (@type), line = \"\"");
  // The base's name is not lost on writing.
  EXPECT_EQ(WriteSymbol(dir_, *r.symbol, "A"), "*symbol A ako MISSING\nd x\n@type p\n@attributes\n");
}

// The failure of an AKO base is traced to the last section read and the
// line that ended it, whichever section that was.
TEST_F(SymbolText, AkoFailuresNameTheLastSectionRead) {
  TestLibrary library;
  struct Case {
    const char* text;
    const char* report;
  };
  const Case cases[] = {
      {"*symbol A ako MISSING\nd x\n@type p\n@attributes\na 0 u 13 0 0 0 hln 100 COST=5\n*end\n",
       "AKO definition not found:  reading symbol SYM (@attributes), line = \"*end\""},
      {"*symbol A ako MISSING\nd x\n@attributes\n@views\n@type p\n",
       "AKO definition not found:  reading symbol SYM (@type), line = \"\""},
      {"*symbol A ako MISSING\nd x\n@type p\n@views\na 0 u 13 0 0 0 hln 100 DEFAULT\n",
       "AKO definition not found:  reading symbol SYM (@views), line = \"\""},
  };
  for (const Case& c : cases) {
    reporter_.texts.clear();
    ReadResult r = ReadSymbol(dir_, c.text, &library);
    EXPECT_EQ(r.code, CSymbol::kErrAkoNotFound) << c.text;
    ASSERT_EQ(reporter_.texts.size(), 1u) << c.text;
    EXPECT_EQ(reporter_.texts[0], c.report);
  }

  // A base that cannot be bound (here the symbol itself) reports 3261 with
  // the same trace.
  class SelfLibrary : public CSymbolLibraryLink {
   public:
    CSymbol* FindSymbol(const char*) override { return self; }
    int SetAliases(CSymbol*, const char*) override { return 0; }
    const char* GetPath() const override { return "lib.slb"; }
    CSymbol* self = nullptr;
  } selfLibrary;
  reporter_.texts.clear();
  dir_.write("work/in.sym", "*symbol A ako A\nd x\n@type p\n@attributes\n*end\n");
  CManagedFile file(CPathName(dir_.win("work/in.sym").c_str()), "rb");
  CSymbol symbol("SYM");
  selfLibrary.self = &symbol;
  char line[1024];
  int code = 0;
  symbol.ReadText(&file, NextRecordLine(&file, line, sizeof line), sizeof line, &code, &selfLibrary);
  EXPECT_EQ(code, CSymbol::kErrAkoReadIn);
  EXPECT_EQ(symbol.GetState(), CSymbol::kRead);
  ASSERT_EQ(reporter_.texts.size(), 1u);
  EXPECT_EQ(reporter_.texts[0], "AKO definition readin error:  reading symbol SYM (@attributes), line = \"*end\"");
}

// Each case: a body after "*symbol S\nd desc\n", the result code and the
// texts reported (in order).
TEST_F(SymbolText, SectionsAndTheirFailures) {
  struct Case {
    const char* body;
    int code;
    std::vector<std::string> reports;
  };
  const Case cases[] = {
      {"@type x\n", 0, {}},
      {"@type q\n@pins\n", 3228,
       {"Invalid symbol type : q", "Error reading @type subsection reading symbol SYM (@type), line = \"@type q\""}},
      {"@graphics 40 20 0 10\n", 0, {}},
      {"@graphics 40 20 0\n", 3228,
       {"Error reading @graphics subsection reading symbol SYM (@graphics), line = \"@graphics 40 20 0\""}},
      {"@GRAPHICS 40 20 0 10\n", 3228,
       {"Error reading @graphics subsection reading symbol SYM (@graphics), line = \"@GRAPHICS 40 20 0 10\""}},
      {"\n@pins\n", 3228, {"Invalid format:  reading symbol SYM (unknown), line = \"\""}},
      {"@graphics 40 20 0 0\nC 0 1 1 1\nr 0 0 0 10 10\n", 0, {"Filled circles not yet implemented"}},
      {"@graphics 40 20 0 0\nQ 1 2\n", 0, {"Unknown graphics keyword Q 1 2"}},
      // The first failing record fails the section, whatever follows it.
      {"@graphics 40 20 0 0\na 0 1 2 3 4 5\nr 0 0 0 10 10\n", 3228,
       {"Invalid arc data reading symbol SYM (@graphics), line = \"\""}},
      {"@graphics 40 20 0 0\na 0 1 2 3 4 5\nv 0 0 0\n10 0\n;\n", 3228,
       {"Invalid arc data reading symbol SYM (@graphics), line = \"\""}},
      {"@graphics 40 20 0 0\na 0 1 2 3 4 5\ns 26 0 0 hln 100 text\n", 3228,
       {"Invalid arc data reading symbol SYM (@graphics), line = \"\""}},
      {"@pins\np 2 12 2 hln 100 A q 0 10 h\n", 3228,
       {"Error reading @pins subsection reading symbol SYM (@pin), line = \"\""}},
      // A text whose byte count runs past the file.
      {"@graphics 40 20 0 0\nz 26 0 0 hln 100 99999999\nshort\n", 3228, {}},
  };
  for (const Case& c : cases) {
    reporter_.texts.clear();
    ReadResult r = ReadSymbol(dir_, std::string("*symbol S\nd desc\n") + c.body);
    EXPECT_EQ(r.code, c.code) << c.body;
    if (std::string(c.body).rfind("@graphics 40 20 0 0\nz", 0) == 0) {
      ASSERT_EQ(reporter_.texts.size(), 1u);
      EXPECT_NE(reporter_.texts[0].find("(@graphics)"), std::string::npos);
      continue;
    }
    const std::vector<std::string>& texts = reporter_.texts;
    EXPECT_EQ(texts, c.reports) << c.body;
  }
}

TEST_F(SymbolText, TypeLettersAndGraphicsElement) {
  ReadResult x = ReadSymbol(dir_, "*symbol S\nd\n@graphics 40 20 0 10 99\nr 0 0 0 10 10\n@type x\n");
  EXPECT_EQ(x.code, 0);
  EXPECT_EQ(x.symbol->GetType(), 'g');
  EXPECT_EQ(x.symbol->GetDisplayElement(), DE_PORT);
  EXPECT_EQ(x.symbol->GetGraphic(0)->GetDisplayElement(), DE_PORT) << "the items follow the type";
  EXPECT_EQ(x.symbol->GetOrigin()->y, 10);
  // A symbol without a stored element gets the four-number line; reading
  // it back takes the element from the type.
  x.symbol->SetDisplayElement(-1);
  const std::string text = WriteSymbol(dir_, *x.symbol, "S");
  EXPECT_NE(text.find("@graphics 40 20 0 10\n"), std::string::npos) << text;
  ReadResult back = ReadSymbol(dir_, text);
  EXPECT_EQ(back.symbol->GetDisplayElement(), DE_PORT);
}

TEST_F(SymbolText, VersionOnWriting) {
  ReadResult plain = ReadSymbol(dir_, "*symbol S\nd\n@type p\n");
  plain.symbol->SetModified();
  EXPECT_EQ(WriteSymbol(dir_, *plain.symbol, "S"),
            "*symbol S\nd \n@type p 8.0\n@attributes\n@pins\n@graphics 40 20 0 0 10\n");
  ReadResult old = ReadSymbol(dir_, "*symbol S\nd\n@type p 7.1\n");
  EXPECT_EQ(WriteSymbol(dir_, *old.symbol, "S"),
            "*symbol S\nd \n@type p 7.1\n@attributes\n@pins\n@graphics 40 20 0 0 10\n");
}

TEST_F(SymbolText, OldSymbolsDrawTheirLargerShapesFirst) {
  CRecordingDevice device;
  COutputDevice* previous = SetCurrentOutputDevice(&device);
  for (const char* version : {"7.1", "8.0"}) {
    ReadResult r = ReadSymbol(dir_, std::string("*symbol S\nd\n@type p ") + version +
                                        "\n@graphics 100 100 0 0\nr 0 0 0 10 10\nr 0 0 0 100 100\n");
    ASSERT_EQ(r.code, 0);
    device.Clear();
    const CSchPoint at(0, 0);
    r.symbol->Draw(&at, 0, 0, nullptr, 1);
    const auto rects = device.CallsNamed("DrawRect");
    ASSERT_EQ(rects.size(), 2u);
    if (std::string(version) == "7.1") {
      EXPECT_EQ(rects[0].Describe(), "DrawRect 0 0 100 100");
    } else {
      EXPECT_EQ(rects[0].Describe(), "DrawRect 0 0 10 10");
    }
  }
  SetCurrentOutputDevice(previous);
}

TEST_F(SymbolText, IpinAttributeHidesItsPin) {
  ReadResult r = ReadSymbol(dir_,
                            "*symbol S\nd\n@type p\n@attributes\na 0 u 0 0 0 0 hln 100 ipin(A)=GND\n"
                            "@pins\np 2 12 2 hln 100 a n 0 10 h\np 2 12 2 hln 100 B n 0 20 h\n");
  ASSERT_EQ(r.code, 0);
  int hidden = -1;
  const char* value = nullptr;
  EXPECT_STREQ(r.symbol->GetPinInfo(0, &hidden, &value), "a");
  EXPECT_EQ(hidden, 1);
  EXPECT_STREQ(value, "GND");
  r.symbol->GetPinInfo(1, &hidden, &value);
  EXPECT_EQ(hidden, 0);
  EXPECT_EQ(value, nullptr);
}

// A picture saved while its image was not loaded is kept and written back
// as it came; a kind letter '-' before a bitmap's name reads as the bitmap
// it names (as on pages), so no record a symbol was saved with is refused.
TEST_F(SymbolText, PictureRecordsAreKeptAsTheyCame) {
  const std::string head = "*symbol S\nd pictures\n@type p 8.0\n@attributes\n@pins\n@graphics 40 20 0 0 10\n";
  const std::string kept = "i - 0 0 10 10 \"photo.gif\"\ni b 5 5 20 20 \"logo.bmp\"\n";
  ReadResult r = ReadSymbol(dir_, head + kept + "i - 1 2 3 4 \"missing.bmp\"\n");
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(reporter_.texts.empty());
  EXPECT_EQ(r.symbol->GetGraphicCount(), 3);
  EXPECT_EQ(WriteSymbol(dir_, *r.symbol, "S"), head + kept + "i b 1 2 3 4 \"missing.bmp\"\n");
}

// A symbol's bitmap picture is loaded as the symbol is read and drawn with
// the part: stretched into its box placed at the part's position, the
// corners turned and mirrored with the part (the image itself never is).
// Worked by hand with the symbol origin (0, 0) at (100, 50): the box
// (5, 5)-(20, 20) lies at (105, 55)-(120, 70); a quarter turn about
// (100, 50) takes (x, y) to (100 + (y - 50), 50 + (100 - x)), so the
// corners go to (105, 45) and (120, 30); mirrored, x becomes 200 - x:
// (95, 55) and (80, 70).
TEST_F(SymbolText, ASymbolsBitmapPictureIsDrawnWhereThePartPlacesIt) {
  std::vector<std::string> loaded;
  SetPictureImageLoader([&](int kind, const std::string& path, CPictureImage* image) {
    loaded.push_back(std::to_string(kind) + " " + path);
    image->status = 0;
    image->width = 15;
    image->height = 15;
    image->bitmap = std::make_shared<CDibPicture>();
  });
  ReadResult r = ReadSymbol(dir_,
                            "*symbol S\nd\n@type p 8.0\n@graphics 40 20 0 0 10\ni b 5 5 20 20 \"logo.bmp\"\n"
                            "r 0 0 0 40 20\n");
  SetPictureImageLoader(nullptr);
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(loaded, (std::vector<std::string>{std::to_string(PICTURE_BITMAP) + " logo.bmp"}));
  CRecordingDevice device;
  COutputDevice* previous = SetCurrentOutputDevice(&device);
  const CSchPoint at(100, 50);
  std::vector<std::string> pictures;
  for (auto [rotation, mirror] : {std::pair{0, 0}, {900, 0}, {0, 1}}) {
    device.Clear();
    r.symbol->Draw(&at, rotation, mirror, nullptr, 1);
    for (const RecordedCall& c : device.CallsNamed("DrawPicture")) pictures.push_back(c.Describe());
  }
  SetCurrentOutputDevice(previous);
  EXPECT_EQ(pictures, (std::vector<std::string>{"DrawPicture 105 55 120 70", "DrawPicture 105 45 120 30",
                                                "DrawPicture 95 55 80 70"}));
}

// A symbol with a record of every kind written as it was read. The
// attribute, pin and item fields are those of the text format.
TEST_F(SymbolText, WritesBackWhatItRead) {
  const std::string text =
      "*symbol RES b\n"
      "d A resistor\n"
      "@type p 8.0\n"
      "@attributes\n"
      "a 0 u 13 0 0 30 hln 100 COST=5\n"
      "@views\n"
      "a 0 u 13 0 0 0 hln 100 DEFAULT=res.lib\n"
      "@pins\n"
      "p 2 12 2 hln 100 A n 0 10 h\n"
      "a 0 s 13 0 9 8 hrb 100 SWAP=1\n"
      "p 2 -2 2 hrn 100 B r 40 10 u\n"
      "@graphics 40 20 0 0 10\n"
      "r 0 10 5 30 15\n"
      "a 0 30 10 20 0 10 10 \n"
      "c 0 20 10 5\n"
      "v 0 0 0\n10 0\n10 10\n;\n"
      "z 26 5 5 hln 100 11\nhello\nworld\n";
  ReadResult r = ReadSymbol(dir_, text + "*end blocksym\n");
  ASSERT_EQ(r.code, 0) << (reporter_.texts.empty() ? "" : reporter_.texts[0]);
  EXPECT_EQ(r.next, "*end blocksym");
  EXPECT_STREQ(r.symbol->GetDescription(), "A resistor");
  EXPECT_STREQ(r.symbol->GetDefaultImplementation(), "res.lib");
  ASSERT_EQ(r.symbol->GetPinCount(), 2);
  EXPECT_EQ(r.symbol->GetPin(1)->GetDirection(), 'u');
  EXPECT_EQ(r.symbol->GetGraphicCount(), 5);
  EXPECT_EQ(WriteSymbol(dir_, *r.symbol, "RES"), text);
}

// Inside a design file a broken symbol's remaining lines are passed over up
// to the line that ends it, so none is taken for a page record; in a
// library the reading stops where the failure was.
TEST_F(SymbolText, BrokenSymbolInADesignFileIsPassedOver) {
  const std::string text = "*symbol S\nd x\n@bogus\na 0 u 13 0 0 0 hln 100 X=1\np 2 1 2 hln 100 A n 0 0 h\n"
                           "*end blocksym\nw 5\n";
  ReadResult embedded = ReadSymbol(dir_, text);
  EXPECT_EQ(embedded.code, CSymbol::kErrReadIn);
  EXPECT_EQ(embedded.next, "*end blocksym");
  TestLibrary library;
  ReadResult fromLibrary = ReadSymbol(dir_, text, &library);
  EXPECT_EQ(fromLibrary.code, CSymbol::kErrReadIn);
  EXPECT_EQ(fromLibrary.next, "@bogus");
}

TEST_F(SymbolText, CrLfLinesReadAsLf) {
  const std::string text =
      "*symbol S\nd crlf\n@type g 8.0\n@attributes\na 0 u 13 0 0 0 hln 100 NOTE=x\n@pins\n"
      "p 2 12 2 hln 100 A n 0 10 h\n@graphics 40 20 0 0 12\nr 0 10 5 30 15\nv 0 0 0\n10 0\n;\n";
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  ReadResult r = ReadSymbol(dir_, crlf);
  ASSERT_EQ(r.code, 0) << (reporter_.texts.empty() ? "" : reporter_.texts[0]);
  EXPECT_STREQ(r.symbol->GetDescription(), "crlf");
  EXPECT_EQ(WriteSymbol(dir_, *r.symbol, "S"), text);
}

TEST_F(SymbolText, LongWordsAreCutAtTheirScanWidths) {
  const std::string longName(300, 'N');
  ReadResult r = ReadSymbol(dir_, "*symbol S\nd\n@type p\n@pins\np 2 1 2 hln 100 " + longName + " n 0 0 h\n");
  EXPECT_EQ(r.code, CSymbol::kErrReadIn) << "the cut word leaves the type field wrong";
  EXPECT_EQ(r.symbol->GetPinCount(), 0);
}

TEST_F(SymbolText, DescriptionAlone) {
  dir_.write("work/d.sym", "*symbol S\nd  A long description\n@type p\n");
  CManagedFile file(CPathName(dir_.win("work/d.sym").c_str()), "rb");
  char line[1024];
  char* first = NextRecordLine(&file, line, sizeof line);
  char buffer[8];
  EXPECT_EQ(CSymbol::ReadDescription(&file, first, sizeof line, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "A long ");
  char other[] = "*symbol X";
  EXPECT_EQ(CSymbol::ReadDescription(&file, other, sizeof line, buffer, sizeof buffer), CSymbol::kErrReadIn)
      << "the next line is @type, not a description";
}

// A bad attribute line ends its section: the failure names that line, and
// in a design file the symbol's remaining lines are passed over to the
// block's end line. The line lacks its size and name (code 1201, a code
// with no text of its own, so the report is the context after a blank).
TEST_F(SymbolText, BadAttributeLineIsNamedAndPassedOver) {
  const std::string bad = "a 0 u 13 0 0 0 hln";
  struct Case {
    const char* section;
    const char* header;
  };
  const Case cases[] = {{"@attributes", "@attributes\n"}, {"@views", "@views\n"}};
  for (const Case& c : cases) {
    const std::string text = std::string("*symbol S\nd x\n") + c.header + "a 0 u 13 0 0 0 hln 100 X=1\n" + bad +
                             "\n@pins\np 2 1 2 hln 100 A n 0 0 h\n*end blocksym\nw 5\n";
    reporter_.texts.clear();
    ReadResult embedded = ReadSymbol(dir_, text);
    EXPECT_EQ(embedded.code, CSymbol::kErrReadIn) << c.section;
    EXPECT_EQ(embedded.next, "*end blocksym") << c.section;
    EXPECT_EQ(reporter_.texts,
              std::vector<std::string>{std::string(" reading symbol SYM (") + c.section + "), line = \"" + bad + "\""})
        << c.section;
    TestLibrary library;
    ReadResult fromLibrary = ReadSymbol(dir_, text, &library);
    EXPECT_EQ(fromLibrary.code, CSymbol::kErrReadIn) << c.section;
    EXPECT_EQ(fromLibrary.next, bad) << c.section;
  }
}

}  // namespace symbol_text_test
