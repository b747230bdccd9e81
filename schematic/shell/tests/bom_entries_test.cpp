// Bill of materials records: reading netlist part entries, comparing them,
// sorting designators (checked against GNU sort -V) and the report lines.
// Expected lines are worked out by hand from the column widths 8, 16, 32
// and 16.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "common/name_value_lists.h"
#include "common/pathname.h"
#include "common/ptrlist.h"
#include "platform/testing/testdir.h"
#include "common/bom_entries.h"
#include "common/bom_report.h"

namespace bom_entries_test {

const char* const kWanted[] = {"value", "tolerance"};
const char kFormat[] = "%-8s%-16s%-32s%-16s";

std::vector<std::pair<std::string, std::string>> Pairs(CPtrDList* list) {
  std::vector<std::pair<std::string, std::string>> out;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
    auto* p = static_cast<CStringPair*>(n->data);
    out.emplace_back(p->name, p->value);
  }
  return out;
}

std::vector<std::string> Texts(CPtrDList* list) {
  std::vector<std::string> out;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next)
    out.emplace_back(static_cast<const char*>(n->data));
  return out;
}

std::string Pad(std::string s, size_t width) {
  s.resize(width, ' ');
  return s;
}

std::string Str(const char* s) { return s ? s : "(null)"; }

// The designator column (from column 56) of each line, trailing blanks cut.
std::vector<std::string> DesignatorColumn(const CBomItem& item) {
  std::vector<std::string> out;
  for (const std::string& line : Texts(item.GetLines())) {
    std::string d = line.size() > 56 ? line.substr(56) : "";
    d.erase(d.find_last_not_of(' ') + 1);
    out.push_back(d);
  }
  return out;
}

// Lines of GNU sort -V over the given texts.
std::vector<std::string> GnuVersionSort(const std::vector<std::string>& texts) {
  kstv::testing::TestDir dir;
  std::string input;
  for (const std::string& t : texts) input += t + "\n";
  dir.write("work/refs.txt", input);
  std::string command = "sort -V '" + dir.host("work/refs.txt") + "'";
  FILE* pipe = popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr);
  std::vector<std::string> out;
  char buf[256];
  while (pipe && std::fgets(buf, sizeof buf, pipe)) {
    std::string s = buf;
    if (!s.empty() && s.back() == '\n') s.pop_back();
    out.push_back(s);
  }
  EXPECT_EQ(pipe ? pclose(pipe) : -1, 0);
  return out;
}


TEST(BomEntry, ReadsEntriesAndAttributes) {
  kstv::testing::TestDir dir;
  dir.write("work/parts.net",
            "PART RES 0805 R1\r\n"
            "@attribute value=10k\r\n"
            "@ATTRIBUTE tolerance 5 %\n"
            "@attribute power=0.25W\n"
            "display value\n"
            "@pinAttributes\n"
            "@attribute value=ignored\n"
            "PART CAP 0603 C1\n"
            "@attribute value=1u\n"
            "@attribute\n"
            "PART CAP C2\n");
  CManagedFile file(CPathName(dir.win("work/parts.net").c_str()), "rb");
  char line[256];
  ASSERT_NE(file.ReadLine(line, sizeof line), nullptr);

  CBomEntry r1(kWanted, 2);
  int err = -1;
  EXPECT_EQ(r1.Read(&file, line, sizeof line, &err), 0);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(Str(r1.GetKey1()), "RES");
  EXPECT_EQ(Str(r1.GetKey2()), "0805");
  EXPECT_EQ(Str(r1.GetRefDes()), "R1");
  using P = std::pair<std::string, std::string>;
  EXPECT_EQ(Pairs(r1.GetAttributes()), (std::vector<P>{{"value", "10k"}, {"tolerance", "5 %"}}));
  EXPECT_EQ(std::string(line), "PART CAP 0603 C1");

  // An attribute line without a name stops the entry with 50; what was
  // read before stays.
  CBomEntry c1(nullptr, 0);
  EXPECT_EQ(c1.Read(&file, line, sizeof line, &err), 50);
  EXPECT_EQ(err, 50);
  EXPECT_EQ(Str(c1.GetRefDes()), "C1");
  EXPECT_EQ(Pairs(c1.GetAttributes()), (std::vector<P>{{"value", "1u"}}));

  // Three tokens: 50 and nothing stored.
  ASSERT_NE(file.ReadLine(line, sizeof line), nullptr);
  CBomEntry c2(kWanted, 2);
  EXPECT_EQ(c2.Read(&file, line, sizeof line, &err), 50);
  EXPECT_EQ(c2.GetKey1(), nullptr);
  EXPECT_EQ(c2.GetRefDes(), nullptr);

  // Every attribute kept without wanted names; the end of the file empties
  // the line.
  dir.write("work/all.net", "PART RES 0805 R9\n@attribute power=1W\n");
  CManagedFile all(CPathName(dir.win("work/all.net").c_str()), "rb");
  ASSERT_NE(all.ReadLine(line, sizeof line), nullptr);
  CBomEntry r9(nullptr, 0);
  EXPECT_EQ(r9.Read(&all, line, sizeof line, &err), 0);
  EXPECT_EQ(Pairs(r9.GetAttributes()), (std::vector<P>{{"power", "1W"}}));
  EXPECT_EQ(std::string(line), "");
}

TEST(BomEntry, Differs) {
  kstv::testing::TestDir dir;
  dir.write("work/p.net",
            "PART RES 0805 R1\n@attribute value=10k\n"
            "PART res 0805 R2\n@attribute VALUE=10K\n"
            "PART RES 0805 R3\n@attribute value=22k\n"
            "PART RES 0603 R4\n@attribute value=10k\n"
            "PART RES 0805 R5\n@attribute value=10k\n@attribute tolerance=1%\n");
  CManagedFile file(CPathName(dir.win("work/p.net").c_str()), "rb");
  char line[256];
  ASSERT_NE(file.ReadLine(line, sizeof line), nullptr);
  std::vector<std::unique_ptr<CBomEntry>> e;
  for (int i = 0; i < 5; ++i) {
    e.emplace_back(new CBomEntry(kWanted, 2));
    int err = 0;
    ASSERT_EQ(e.back()->Read(&file, line, sizeof line, &err), 0);
  }
  EXPECT_EQ(e[0]->Differs(*e[1]), 0);  // case only
  EXPECT_EQ(e[0]->Differs(*e[2]), 1);  // other value: a second item
  EXPECT_EQ(e[0]->Differs(*e[3]), 1);  // other key
  EXPECT_EQ(e[0]->Differs(*e[4]), 1);  // more attributes
  EXPECT_EQ(e[4]->Differs(*e[0]), 1);

  CBomItem item(*e[0]);
  EXPECT_EQ(item.Differs(*e[1]), 0);
  EXPECT_EQ(Str(item.GetRefDes()), "R1");
}

TEST(BomItem, DesignatorsSortAsVersionSort) {
  CBomEntry entry(nullptr, 0);
  const std::vector<std::vector<std::string>> cases = {
      {"R10", "R2", "R1"},
      {"U1", "R100", "C12", "R20", "C3", "R2", "R10", "R1"},
  };
  for (const auto& refs : cases) {
    CBomItem item(entry);
    for (const std::string& r : refs) item.AddRefDes(r.c_str());
    item.SortRefDes();
    EXPECT_EQ(Texts(item.GetRefDesList()), GnuVersionSort(refs));
  }
  CBomItem item(entry);
  for (const char* r : {"R10", "R2", "R1"}) item.AddRefDes(r);
  item.SortRefDes();
  EXPECT_EQ(Texts(item.GetRefDesList()), (std::vector<std::string>{"R1", "R2", "R10"}));
}

TEST(BomItem, LinesThreeDesignatorsEach) {
  CBomEntry entry(nullptr, 0);
  CBomItem item(entry);
  const char* refs[] = {"R10", "R11", "R12", "R13", "R14", "R15", "R16", "R17", "R18"};
  for (const char* r : refs) item.AddRefDes(r);
  item.SetItemText("RES-0805");
  ASSERT_EQ(item.Format(kFormat, nullptr), 0);
  const std::string blank32(32, ' ');
  EXPECT_EQ(Texts(item.GetLines()),
            (std::vector<std::string>{
                "9       RES-0805        " + blank32 + "R10, R11, R12,  ",
                std::string(" ") + std::string(7, ' ') + std::string(16, ' ') + blank32 + "R13, R14, R15,  ",
                std::string(24, ' ') + blank32 + "R16, R17, R18   ",
            }));

  // Columns follow one another, each with its heading from the report's
  // columns; an attribute no column shows prints its name.
  item.AddColumn("value", "10k");
  item.AddColumn("tolerance", "5%");
  item.AddColumn("mfr", "Ohmcraft Precision Thick Film Resistor Series");
  const std::string attrs = g_bomAttrs.m_value, descriptionFile = g_compDescFile.m_value;
  g_bomAttrs.Set("Value: @value,Tol: @tolerance");
  g_compDescFile.Set("");
  CBomReport report;
  g_bomAttrs.Set(attrs.c_str());
  g_compDescFile.Set(descriptionFile.c_str());
  ASSERT_EQ(item.Format(kFormat, &report), 0);
  std::vector<std::string> descriptions;
  for (const std::string& line : Texts(item.GetLines())) descriptions.push_back(line.substr(24, 32));
  EXPECT_EQ(descriptions, (std::vector<std::string>{
                              Pad("Value: 10k ", 32),
                              Pad("Tol: 5% ", 32),
                              Pad("mfrOhmcraft Precision Thick ", 32),
                              Pad("Film Resistor Series ", 32),
                          }));
  EXPECT_EQ(DesignatorColumn(item),
            (std::vector<std::string>{"R10, R11, R12,", "R13, R14, R15,", "R16, R17, R18", ""}));
}

TEST(BomItem, WideTextsStillEnd) {
  CBomEntry entry(nullptr, 0);
  CBomItem item(entry);
  const std::string wide16 = "ABCDEFGHIJKLMNOP";            // 16 characters
  const std::string wide24 = "VERYLONGDESIGNATOR123456";    // wider than its column
  const std::string wide40(40, 'Q');                         // over three lines
  item.AddRefDes("R1");
  item.AddRefDes(wide16.c_str());
  item.AddRefDes(wide24.c_str());
  item.AddRefDes("R2");
  item.AddRefDes("R3");
  item.AddRefDes(wide40.c_str());
  item.AddColumn("note", std::string(45, 'w').c_str());  // one word wider than the column
  ASSERT_EQ(item.Format(kFormat, nullptr), 0);
  for (const std::string& line : Texts(item.GetLines())) EXPECT_LE(line.size(), 80u) << line;
  // A designator wider than its column is cut there and goes on at the
  // start of the next line, the designators after it following as usual.
  EXPECT_EQ(DesignatorColumn(item),
            (std::vector<std::string>{"R1,", wide16, wide24.substr(0, 16), wide24.substr(16) + ", R2,", "R3,",
                                      std::string(16, 'Q'), std::string(16, 'Q'), std::string(8, 'Q')}));
  // The description word is split over two lines, nothing lost.
  std::vector<std::string> lines = Texts(item.GetLines());
  EXPECT_EQ(lines[0].substr(24, 32), "note" + std::string(26, 'w') + "  ");
  EXPECT_EQ(lines[1].substr(24, 32), std::string(19, 'w') + std::string(13, ' '));

  // A format wider than the line is cut at 80 columns.
  ASSERT_EQ(item.Format("%-30s%-30s%-32s%-16s", nullptr), 0);
  for (const std::string& line : Texts(item.GetLines())) EXPECT_EQ(line.size(), 80u);

  // No designators and no columns: one line.
  CBomItem none(entry);
  ASSERT_EQ(none.Format(kFormat, nullptr), 0);
  EXPECT_EQ(Texts(none.GetLines()), (std::vector<std::string>{"0       " + std::string(16, ' ') + " " +
                                                              std::string(31 + 16, ' ')}));
}

}  // namespace bom_entries_test
