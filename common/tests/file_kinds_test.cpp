// The file-kind table: the row a kind gets, the filter each row offers, and
// the flags of each mode of the chooser.
#include "common/file_kinds.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/strings.h"

namespace {
namespace file_kinds_test {

std::string Text(UINT id) {
  char buf[1024] = "";
  LoadString(nullptr, id, buf, sizeof buf);
  return buf;
}

TEST(FileKinds, UnknownKindsGetTheAllFilesRow) {
  for (int kind : {29, 30, 31, 99, -1}) {
    const FileKindRow& row = FindFileKind(kind);
    EXPECT_EQ(row.kind, 32) << kind;
    EXPECT_STREQ(row.extension, ".*") << kind;
    EXPECT_EQ(Text(static_cast<UINT>(row.filterId)), "All Files (*.*)|*.*") << kind;
  }
  EXPECT_EQ(kFileKinds[kFileKindCount - 1].kind, 32);
}

TEST(FileKinds, EachRowsFilterOffersItsExtension) {
  // Written from the table's texts: every filter's first pattern is its
  // row's extension, except kind 12, whose extension (".ncd") differs from
  // its pattern (*.tdf) by design. Kinds 13 and 14 share ".nlf"; kind 8's
  // row stands before kind 7's.
  for (int i = 0; i < kFileKindCount; ++i) {
    const FileKindRow& row = kFileKinds[i];
    const std::string filter = Text(static_cast<UINT>(row.filterId));
    const std::size_t bar = filter.find('|');
    ASSERT_NE(bar, std::string::npos) << row.kind;
    const std::string pattern = filter.substr(bar + 1, filter.find_first_of("|;", bar + 1) - bar - 1);
    if (row.kind == 12) {
      EXPECT_EQ(pattern, "*.tdf");
    } else {
      EXPECT_EQ(pattern, std::string("*") + row.extension) << row.kind;
    }
    EXPECT_EQ(&FindFileKind(row.kind), &row) << "the first row of kind " << row.kind;
  }
  EXPECT_STREQ(FindFileKind(13).extension, FindFileKind(14).extension);
  EXPECT_EQ(kFileKinds[7].kind, 8);
  EXPECT_EQ(kFileKinds[8].kind, 7);
}

TEST(FileKinds, ModeFlags) {
  EXPECT_EQ(ChooseModeFlags(kChooseSave), 0x22);
  EXPECT_EQ(ChooseModeFlags(kChooseExisting), 0x14);
  EXPECT_EQ(ChooseModeFlags(kChooseMayBeNew), 0x06);
  EXPECT_EQ(ChooseModeFlags(7), 0x06);
}

TEST(FileKinds, BoardAndRouterDesignsAndNetlists) {
  // The board file is ".tza" and the router's design ".qdt", as the files
  // the suite writes are named; kind 13 offers three netlist kinds at once.
  struct Case {
    int kind;
    const char* extension;
    const char* filter;
  } cases[] = {
      {19, ".tza", "PCB Database (*.tza)|*.tza|All Files (*.*)|*.*|"},
      {4, ".qdt", "QDT Design Files (*.qdt)|*.qdt|All Files (*.*)|*.*|"},
      {13, ".nlf",
       "Netlists (*.nlf;*.bnl;*.pad)|*.nlf;*.bnl;*.pad|Schematic Netlist (*.nlf)|*.nlf|Layout Netlist "
       "(*.bnl)|*.bnl|PADS Netlist (*.pad)|*.pad|All Files (*.*)|*.*|"},
  };
  for (const Case& c : cases) {
    const FileKindRow& row = FindFileKind(c.kind);
    EXPECT_EQ(row.kind, c.kind);
    EXPECT_STREQ(row.extension, c.extension) << c.kind;
    EXPECT_EQ(Text(static_cast<UINT>(row.filterId)), c.filter) << c.kind;
  }
  // Kept in the table of texts though no kind uses it.
  EXPECT_EQ(Text(32224), "Testpoint Report Files (*.tps)|*.tps|All Files (*.*)|*.*|");
  EXPECT_EQ(Text(32255), "Open Trazelon Layout");
}

}  // namespace file_kinds_test
}  // namespace
