// The layer table: the default stack, the walks and look-ups, the
// "*Layers" sections read and written (with the faults a file can hold,
// seen through the board reporter's viewer client), and undo and redo of
// layer changes through the snapshots. The expected stack and file text
// are the Part's default table written out by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/model/tests/support/keeping_client.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/layer_table.h"
#include "board/model/main_layer_boxes.h"
#include "common/managedfile.h"
#include "common/mvrecord.h"
#include "platform/testing/testdir.h"

namespace layer_table_test {

// The default board file text of the two sections.
const char kDefaultSections[] =
    "*Layers\n"
    "@layer [BoardOutline] BoardOutline -D-- 192 220 192\n"
    "@layer [BoardKeepin] BoardSigKeepin -D-- 192 0 0\n"
    "@layer [BoundaryTop] BoundaryTop -D-- 160 0 0\n"
    "@layer [AssyDrwTop] AssemblyTop -D-- 128 128 128\n"
    "@layer [SMTAssyDrwTop] SMTAssemblyTop -D-- 128 128 128\n"
    "@layer [PasteMaskTop] PasteTop ---- 128 128 128\n"
    "@layer [SolderMaskTop] MaskTop ---- 128 128 128\n"
    "@layer [SilkTop] SilkTop -D-- 255 0 255\n"
    "@layer [Top] Component SD-- 255 0 0\n"
    "@layer [Bottom] Solder SD-- 0 0 255\n"
    "@layer [SilkBottom] SilkBot -D-- 0 160 160\n"
    "@layer [SolderMaskBottom] MaskBot ---- 128 128 128\n"
    "@layer [PasteMaskBottom] PasteBot ---- 128 128 128\n"
    "@layer [AssyDrwBottom] AssemblyBot -D-- 128 128 128\n"
    "@layer [SMTAssyDrwBottom] SMTAssemblyBot -D-- 128 128 128\n"
    "@layer [BoundaryBottom] BoundaryBot -D-- 0 0 160\n"
    "@layer [DrillSymbol] Drill -D-- 160 160 160\n"
    "@layer [Ratsnest] Ratsnest -D-- 0 255 255\n"
    "@layer [DRC] DRC -D-- 255 255 0\n"
    "@currentLayer Component\n"
    "*LayerPairs\n"
    "@layerPair Component / Solder\n"
    "@currentPair Component / Solder\n";

// Gives each test its own directory and a client that keeps the reported texts. Write and Read go
// through real files, so line ends, buffer limits and the hand-over of the line that ends the
// section are tested along with the table.
class LayerTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reporter is shared by the whole process, so the client it had is remembered and its
    // context is cleared; otherwise state left by one test could reach the next.
    previous_ = BoardDiagReporter().SetViewerClient(&client_);
    BoardDiagReporter().SetContext(nullptr);
    BoardDiagReporter().SetSubContext(0);
  }
  // The keeping client dies with the fixture, so the reporter must get its former client back
  // first.
  void TearDown() override { BoardDiagReporter().SetViewerClient(previous_); }

  std::string Write(const PCBLayerTable& table) {
    {
      // Binary mode keeps each "\n" a single byte, which the exact comparison with the expected
      // text needs. The inner block ends the file object's life before the file is read back.
      CManagedFile out(CPathName(dir_.win("work/out.tza").c_str()), "wb");
      EXPECT_EQ(table.WriteSection(&out), 0);
      EXPECT_EQ(out.Close(), 0);
    }
    return dir_.read("work/out.tza");
  }
  // Reads text from its first line; *rest gets the line that ended the
  // section ("<eof>" at the end).
  int Read(PCBLayerTable& table, const std::string& text, std::string* rest = nullptr) {
    dir_.write("work/in.tza", text);
    CManagedFile file(CPathName(dir_.win("work/in.tza").c_str()), "rb");
    // The longest line read in these tests is "@currentPair " with a pair text of 201 characters,
    // 214 in all, so it fits this buffer.
    char line[256];
    int code = 0;
    // ReadSection expects the current line to be read already and hands back the line that stopped
    // it, so the first line is fetched here. This lets sections be chained without reading a line
    // twice.
    char* first = file.ReadLine(line, sizeof line, &code);
    int status = 0;
    char* next = table.ReadSection(nullptr, &file, first, sizeof line, &status);
    // The text is copied out at once because the line buffer ends with this call.
    if (rest != nullptr) *rest = next != nullptr ? next : "<eof>";
    return status;
  }
  // Copies the names in stack order, so the result stays usable after the table changes.
  static std::vector<std::string> Names(const PCBLayerTable& table) {
    std::vector<std::string> names;
    for (int i = 0; i < table.GetCount(); ++i) names.push_back(table.GetAt(i)->GetName());
    return names;
  }

  kstv::testing::TestDir dir_;
  KeepingViewerClient client_;
  // Kept just to be given back in TearDown; the fixture does not own it.
  CMessageViewerClient* previous_ = nullptr;
};

TEST_F(LayerTableTest, AFreshBoardTableHoldsTheDefaultStack) {
  PCBLayerTable table(0, 1);
  // The stack is not sorted by kind: 15 stands before 14, so an index cannot be worked out from a
  // kind. Kind 20 is missing from the default stack.
  const int kinds[19] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 14, 16, 17, 18, 19};
  ASSERT_EQ(table.GetCount(), 19);
  for (int i = 0; i < 19; ++i) {
    // Ids are handed out from 100 in stack order, which is why later tests can write them as plain
    // numbers: Component, at index 8, is 108.
    EXPECT_EQ(table.GetAt(i)->GetId(), 100 + i);
    EXPECT_EQ(table.GetAt(i)->GetKind(), kinds[i]);
    EXPECT_EQ(table.GetAt(i)->GetIndex(), i);
    // These four kinds are the paste and mask layers, whose lines carry "----" in the default
    // text, without the D of a displayed layer.
    int hidden = kinds[i] == 6 || kinds[i] == 7 || kinds[i] == 12 || kinds[i] == 13;
    EXPECT_EQ(table.GetAt(i)->IsDisplayed(), hidden ? 0 : 1) << i;
  }
  // The 19 layers used 100 to 118, so the next layer added gets 119.
  EXPECT_EQ(table.NextId(), 119);
  EXPECT_EQ(table.GetCurrent(), table.GetTop());
  EXPECT_STREQ(table.GetTop()->GetName(), "Component");
  EXPECT_STREQ(table.GetBottom()->GetName(), "Solder");
  EXPECT_STREQ(table.GetDrill()->GetName(), "Drill");
  EXPECT_STREQ(table.GetRatsnest()->GetName(), "Ratsnest");
  EXPECT_EQ(table.GetCurrentIndex(), 8);
  ASSERT_EQ(table.Pairs().GetCount(), 1);
  char text[100];
  table.GetCurrentPair()->GetName(text, sizeof text, &table);
  EXPECT_STREQ(text, "Component / Solder");
  // A fresh table already holds one snapshot, the state that the first undo can return to.
  EXPECT_EQ(table.GetSnapshotCount(), 1);
  // Passes: paste and mask layers hidden, copper at 8 and 9.
  EXPECT_EQ(table.FirstDisplayed(), 0);
  EXPECT_EQ(table.LastDisplayed(), 18);
  EXPECT_EQ(table.FirstSignal(), 8);
  EXPECT_EQ(table.LastSignal(), 9);
  EXPECT_EQ(table.FirstPaste(), -1);
  EXPECT_EQ(table.FirstMask(), -1);
  // Flag(1, 7) sets the flag that marks a layer as displayed. The first and last answers come from
  // a stored display order, so it is rebuilt before they are asked again. Paste then runs from 5
  // to 12, while mask has 11 at both ends because index 6 is still hidden.
  table.GetAt(5)->Flag(1, 7);
  table.GetAt(12)->Flag(1, 7);
  table.GetAt(11)->Flag(1, 7);
  table.RebuildDisplayOrder(1);
  EXPECT_EQ(table.FirstPaste(), 5);
  EXPECT_EQ(table.LastPaste(), 12);
  EXPECT_EQ(table.FirstMask(), 11);
  EXPECT_EQ(table.LastMask(), 11);
  // Accessors by kind.
  EXPECT_STREQ(table.GetSilkTop()->GetName(), "SilkTop");
  EXPECT_STREQ(table.GetSilkBottom()->GetName(), "SilkBot");
  EXPECT_STREQ(table.GetAssemblyTop()->GetName(), "AssemblyTop");
  EXPECT_STREQ(table.GetSmtAssemblyTop()->GetName(), "SMTAssemblyTop");
  EXPECT_STREQ(table.GetSmtAssemblyBottom()->GetName(), "SMTAssemblyBot");
  EXPECT_STREQ(table.GetAssemblyBottom()->GetName(), "AssemblyBot");
  EXPECT_STREQ(table.GetBoundaryTop()->GetName(), "BoundaryTop");
  EXPECT_STREQ(table.GetDrcLayer()->GetName(), "DRC");
  EXPECT_STREQ(table.GetBoardOutline()->GetName(), "BoardOutline");
  EXPECT_STREQ(table.GetBoardKeepin()->GetName(), "BoardSigKeepin");
}

// The first constructor argument picks the footprint stack. Without the two board layers the ids
// still start at 100, so the same id means different layers in a board table and a footprint
// table.
TEST_F(LayerTableTest, AFootprintTableHasNoOutlineNorKeepin) {
  PCBLayerTable table(1, 1);
  ASSERT_EQ(table.GetCount(), 17);
  for (int i = 0; i < 17; ++i) EXPECT_EQ(table.GetAt(i)->GetId(), 100 + i);
  EXPECT_EQ(table.GetAt(0)->GetKind(), 3);
  // Look-ups by kind answer null for a kind that the table does not hold.
  EXPECT_EQ(table.GetBoardOutline(), nullptr);
  EXPECT_EQ(table.GetBoardKeepin(), nullptr);
  // With 0 as the second argument no default stack is built. Such a table has no current layer,
  // and the walk over displayed layers starts at -1.
  PCBLayerTable bare(0, 0);
  EXPECT_EQ(bare.GetCount(), 0);
  EXPECT_EQ(bare.GetCurrent(), nullptr);
  EXPECT_EQ(bare.FirstDisplayed(), -1);
}

TEST_F(LayerTableTest, WritingAndReadingBackChangesNothing) {
  PCBLayerTable table(0, 1);
  EXPECT_EQ(Write(table), kDefaultSections);
  PCBLayerTable again(0, 1);
  std::string rest;
  // The line "*next" belongs to someone else. It ends the section and comes back to the caller
  // without its line end.
  EXPECT_EQ(Read(again, std::string(kDefaultSections) + "*next\n", &rest), 0);
  EXPECT_EQ(rest, "*next");
  EXPECT_EQ(Write(again), kDefaultSections);
  // The pair line of the text matches the default pair already in the table, so no second one is
  // added.
  EXPECT_EQ(again.Pairs().GetCount(), 1);
  EXPECT_TRUE(client_.texts.empty()) << client_.records[0];
  // CRLF lines read the same.
  std::string crlf;
  // Each line feed gets a carriage return in front. Had one stayed in a name or a pair text, the
  // writing below would differ.
  for (char c : std::string(kDefaultSections)) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  PCBLayerTable third(0, 1);
  EXPECT_EQ(Read(third, crlf), 0);
  EXPECT_EQ(Write(third), kDefaultSections);
}

TEST_F(LayerTableTest, IdsNeverComeFromTheFileAndUserLayersKeepFileOrder) {
  PCBLayerTable table(0, 1);
  std::string text = std::string(kDefaultSections);
  std::string top = "@layer [Top] Component SD-- 255 0 0\n";
  // The two user layers are put right behind the top line, because the place of a user layer
  // follows from the line before it.
  text.replace(text.find(top), top.size(),
               top + "@layer [UserLayer] Inner1 SD-h 1 2 3\n@layer [UserLayer] Inner2 S-Pv 4 5 6\n");
  // 23 is the length of "@currentLayer Component", and the 31 below that of "@currentPair
  // Component / Solder". The name is given in lower case, and the layer "Inner2" is still found.
  text.replace(text.find("@currentLayer Component"), 23, "@currentLayer inner2");
  text.replace(text.find("@currentPair Component / Solder"), 31, "@layerPair Inner1 / Inner2\n@currentPair Inner1 / Inner2");
  EXPECT_EQ(Read(table, text), 0);
  std::vector<std::string> expected = {"BoardOutline", "BoardSigKeepin", "BoundaryTop", "AssemblyTop",
                                       "SMTAssemblyTop", "PasteTop", "MaskTop", "SilkTop", "Component", "Inner1",
                                       "Inner2", "Solder", "SilkBot", "MaskBot", "PasteBot", "AssemblyBot",
                                       "SMTAssemblyBot", "BoundaryBot", "Drill", "Ratsnest", "DRC"};
  EXPECT_EQ(Names(table), expected);
  // New layers take their ids from the table's counter, 119 and 120, while the default layers keep
  // theirs. Solder moves from index 9 to 11 and is still 109, so whatever refers to it by id stays
  // valid.
  EXPECT_EQ(table.GetAt(9)->GetId(), 119);
  EXPECT_EQ(table.GetAt(10)->GetId(), 120);
  EXPECT_EQ(table.GetAt(11)->GetId(), 109);  // Solder kept its own id
  // The P in "S-Pv" protects the layer. The same word has no D, so the layer would be hidden if it
  // had not been made current.
  EXPECT_EQ(table.GetAt(10)->IsProtected(), 1);
  EXPECT_EQ(table.GetAt(10)->IsDisplayed(), 1);  // made current: displayed
  EXPECT_EQ(table.GetCurrent(), table.GetAt(10));
  EXPECT_EQ(table.FirstSignal(), 8);
  // The signal range has grown from 8 and 9 to 8 and 11, because the user layers lie between the
  // outer copper layers.
  EXPECT_EQ(table.LastSignal(), 11);
  char pair[100];
  table.GetCurrentPair()->GetName(pair, sizeof pair, &table);
  EXPECT_STREQ(pair, "Inner1 / Inner2");
  // Written and read once more into a fresh table: the same text, new ids
  // from the fresh table's counter.
  std::string written = Write(table);
  PCBLayerTable again(0, 1);
  EXPECT_EQ(Read(again, written), 0);
  EXPECT_EQ(Write(again), written);
  // Ids are not part of the text. They agree here because both tables started from the same
  // counter and met the layers in the same order.
  EXPECT_EQ(again.GetAt(9)->GetId(), 119);
}

TEST_F(LayerTableTest, AUserLayerLineWithoutAnEarlierLayerGoesLast) {
  PCBLayerTable table(0, 1);
  // "First" comes before any other layer line and goes to the end, index 19. "Second" follows
  // Component at 8 and is put at 9, which pushes "First" to 20.
  EXPECT_EQ(Read(table, "*Layers\n@layer [UserLayer] First SD-- 1 1 1\n@layer [Top] Component SD-- 1 1 1\n"
                        "@layer [UserLayer] Second SD-- 1 1 1\n*LayerPairs\n"),
            0);
  std::vector<std::string> names = Names(table);
  ASSERT_EQ(names.size(), 21u);
  EXPECT_EQ(names[9], "Second");
  EXPECT_EQ(names[20], "First");
}

TEST_F(LayerTableTest, TheSamePairLineTwiceMakesOnePair) {
  PCBLayerTable table(0, 1);
  // The second line differs from the first in case alone and adds nothing, while the third has the
  // layers the other way round and is a pair of its own. The current pair is chosen by order as
  // well.
  EXPECT_EQ(Read(table, "*Layers\n*LayerPairs\n@layerPair SilkTop / SilkBot\n@layerPair silktop / silkbot\n"
                        "@layerPair SilkBot / SilkTop\n@currentPair SilkBot / SilkTop\n"),
            0);
  ASSERT_EQ(table.Pairs().GetCount(), 3);  // the default pair, then the two orders
  EXPECT_EQ(table.Pairs().GetAt(1)->FirstId(), 107);
  EXPECT_EQ(table.Pairs().GetAt(1)->SecondId(), 110);
  EXPECT_EQ(table.GetCurrentPair(), table.Pairs().GetAt(2));
  // The last argument of FindPairByText decides about case: 0 compares exactly, 1 ignores it.
  EXPECT_EQ(table.FindPairByText("SilkTop / SilkBot", 0), table.Pairs().GetAt(1));
  EXPECT_EQ(table.FindPairByText("silktop / silkbot", 0), nullptr);
  EXPECT_EQ(table.FindPairByText("silktop / silkbot", 1), table.Pairs().GetAt(1));
}

// A layer may be left without a name (a blank name field, a tool): no
// "@layer" line could carry an empty name back, so it is written under its
// kind's default name, raised past every name another layer bears, and the
// pair and current-layer lines use the same name. Read back, every layer,
// pair and the current layer are there again.
TEST_F(LayerTableTest, ALayerWithoutANameIsWrittenUnderItsDefaultNameAndComesBack) {
  PCBLayerTable table(0, 1);
  // "UserLayer1" is taken on purpose, so the two layers without a name have to be written as
  // "UserLayer2" and "UserLayer3". Each insertion goes behind the one before, which keeps ids and
  // stack order in step.
  table.InsertBefore(9, new PCBUserLayer("UserLayer1", 0));  // 119
  table.InsertBefore(10, new PCBUserLayer("", 0));           // 120
  table.InsertBefore(11, new PCBUserLayer("", 0));           // 121
  // An emptied default layer falls back to the name of its own kind. Its line is written as
  // "Solder", so that part of the expected text needs no change.
  table.GetBottom()->SetName("");
  // The pair names both unnamed layers by id. Its line has to carry the same made-up names as
  // their "@layer" lines, or it could not be matched on reading.
  table.Pairs().Append(new PCBLayerPair(120, 121));
  table.SetCurrentPair(table.Pairs().GetAt(1));
  table.SetCurrent(table.FindById(121));
  std::string written = Write(table);
  std::string expected = kDefaultSections;
  std::string top = "@layer [Top] Component SD-- 255 0 0\n";
  expected.replace(expected.find(top), top.size(),
                   top + "@layer [UserLayer] UserLayer1 SD-- 128 128 128\n"
                         "@layer [UserLayer] UserLayer2 SD-- 128 128 128\n"
                         "@layer [UserLayer] UserLayer3 SD-- 128 128 128\n");
  expected.replace(expected.find("@currentLayer Component"), 23, "@currentLayer UserLayer3");
  expected.replace(expected.find("@currentPair Component / Solder"), 31,
                   "@layerPair UserLayer2 / UserLayer3\n@currentPair UserLayer2 / UserLayer3");
  EXPECT_EQ(written, expected);

  PCBLayerTable again(0, 1);
  EXPECT_EQ(Read(again, written), 0);
  // The streamed message is evaluated only if the expectation fails, and then there is a first
  // text to show.
  EXPECT_TRUE(client_.texts.empty()) << client_.texts[0];
  // 19 default layers and the 3 user layers.
  ASSERT_EQ(again.GetCount(), 22);
  EXPECT_STREQ(again.GetAt(10)->GetName(), "UserLayer2");
  EXPECT_STREQ(again.GetAt(11)->GetName(), "UserLayer3");
  EXPECT_STREQ(again.GetBottom()->GetName(), "Solder");
  EXPECT_EQ(again.GetCurrent(), again.GetAt(11));
  ASSERT_EQ(again.Pairs().GetCount(), 2);
  EXPECT_EQ(again.GetCurrentPair(), again.Pairs().GetAt(1));
  EXPECT_EQ(again.Pairs().GetAt(1)->FirstId(), again.GetAt(10)->GetId());
  EXPECT_EQ(again.Pairs().GetAt(1)->SecondId(), again.GetAt(11)->GetId());
  // The made-up names are real names after the reading, so the second writing has nothing left to
  // invent and gives the same text.
  EXPECT_EQ(Write(again), written);
}

// A name read from a file may hold a "/". Its pair lines come back whole,
// and the forms without blanks around the "/" read as they always did.
TEST_F(LayerTableTest, PairsOfLayersWhoseNamesHoldASlashComeBack) {
  PCBLayerTable table(0, 1);
  std::string text = std::string(kDefaultSections);
  std::string top = "@layer [Top] Component SD-- 255 0 0\n";
  // One name has its slash inside, the other has slashes at both ends and in the middle, so no
  // fixed choice of slash splits all the pair lines below correctly.
  text.replace(text.find(top), top.size(),
               top + "@layer [UserLayer] In/1 SD-- 1 2 3\n@layer [UserLayer] /A/B/ SD-- 4 5 6\n");
  // Cutting "In/1 / Solder" at its first slash would give "In" and "1 / Solder", which no layer
  // bears. The lines for silk and mask leave out blanks around the slash and must still be read as
  // two names.
  text.replace(text.find("@currentPair Component / Solder"), 31,
               "@layerPair In/1 / Solder\n@layerPair component / /a/b/\n@layerPair SilkTop/SilkBot\n"
               "@layerPair MaskTop /MaskBot\n@currentPair In/1 / Solder");
  EXPECT_EQ(Read(table, text), 0);
  EXPECT_TRUE(client_.texts.empty()) << client_.texts[0];
  ASSERT_EQ(table.Pairs().GetCount(), 5);
  // The pairs stand in file order behind the default pair. "In/1" has the id 119 and "/A/B/" 120;
  // silk is 107 and 110, mask 106 and 111.
  const std::int32_t ids[5][2] = {{108, 109}, {119, 109}, {108, 120}, {107, 110}, {106, 111}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(table.Pairs().GetAt(i)->FirstId(), ids[i][0]) << i;
    EXPECT_EQ(table.Pairs().GetAt(i)->SecondId(), ids[i][1]) << i;
  }
  EXPECT_EQ(table.GetCurrentPair(), table.Pairs().GetAt(1));
  std::string written = Write(table);
  // The line was read in lower case and is written with the names as the layers bear them.
  EXPECT_NE(written.find("@layerPair Component / /A/B/\n"), std::string::npos) << written;
  PCBLayerTable again(0, 1);
  EXPECT_EQ(Read(again, written), 0);
  EXPECT_TRUE(client_.texts.empty()) << client_.texts[0];
  EXPECT_EQ(again.Pairs().GetCount(), 5);
  EXPECT_EQ(Write(again), written);
}

// Two names of 99 characters make a pair text of 201: written whole, so
// that the pair is found again (a text cut short names a layer that does
// not exist).
TEST_F(LayerTableTest, APairOfLongNamesIsWrittenWholeAndComesBack) {
  const std::string a(99, 'a'), b(99, 'b');
  PCBLayerTable table(0, 1);
  // No "@currentLayer" line is given, and the top line comes first so that the long-named layers
  // have a place behind it, "a" before "b".
  std::string text = "*Layers\n@layer [Top] Component SD-- 255 0 0\n@layer [UserLayer] " + a +
                     " SD-- 1 2 3\n@layer [UserLayer] " + b + " SD-- 4 5 6\n*LayerPairs\n@layerPair " + a +
                     " / " + b + "\n@currentPair " + a + " / " + b + "\n";
  EXPECT_EQ(Read(table, text), 0);
  ASSERT_EQ(table.Pairs().GetCount(), 2);
  std::string written = Write(table);
  // The whole text is 99 + 3 + 99 = 201 characters, twice what the 100-byte buffers of the other
  // tests could hold.
  EXPECT_NE(written.find("@currentPair " + a + " / " + b + "\n"), std::string::npos);
  PCBLayerTable again(0, 1);
  EXPECT_EQ(Read(again, written), 0);
  EXPECT_TRUE(client_.texts.empty()) << client_.texts[0];
  ASSERT_EQ(again.Pairs().GetCount(), 2);
  EXPECT_EQ(again.GetCurrentPair(), again.Pairs().GetAt(1));
  // The two long-named layers got the first free ids, so the pair really refers to them and not to
  // some other layers.
  EXPECT_EQ(again.Pairs().GetAt(1)->FirstId(), 119);
  EXPECT_EQ(again.Pairs().GetAt(1)->SecondId(), 120);
  EXPECT_EQ(Write(again), written);
}

// Each body puts a faulty line before a good one, and the good one has to take effect. Status and
// report are independent: a line can set a status without a report, cause a report with status 0,
// do both or do neither.
TEST_F(LayerTableTest, BadLinesAreReportedOnceOrIgnoredAndReadingGoesOn) {
  struct Case {
    const char* what;
    int footprint;
    const char* body;  // between "*Layers\n" and the end
    int status;
    std::vector<std::string> reports;
  };
  const Case cases[] = {
      {"kind the table lacks", 1, "@layer [BoardOutline] X SD-- 1 2 3\n@layer [Top] T SD-- 1 2 3\n", 0,
       {"Error during file readin @layer [BoardOutline] X SD-- 1 2 3 "}},
      {"@layer without keyword", 0, "@layer\n@layer [Bottom] B SD-- 1 2 3\n", 10258, {}},
      {"short @layer line", 0, "@layer [Top] T SD--\n@layer [Bottom] B SD-- 1 2 3\n", 0, {}},
      {"user layer without flag word", 0, "@layer [UserLayer] U\n@layer [Bottom] B SD-- 1 2 3\n", 10258, {}},
      {"@currentLayer without name", 0, "@currentLayer\n@layer [Bottom] B SD-- 1 2 3\n", 0, {}},
      {"@currentLayer of no layer", 0, "@currentLayer Nowhere\n@layer [Bottom] B SD-- 1 2 3\n", 0, {}},
      {"other words", 0, "@nothing at all\n@layer [Bottom] B SD-- 1 2 3\n", 0, {}},
      {"pair line without second name", 0,
       "@layer [Bottom] B SD-- 1 2 3\n*LayerPairs\n@layerPair Component\n@layerPair SilkTop / B\n", 10258,
       {"Unexpected end of line during file readin @layerPair Component "}},
      {"pair of an unknown layer", 0,
       "@layer [Bottom] B SD-- 1 2 3\n*LayerPairs\n@layerPair Component / Nowhere\n@layerPair SilkTop / B\n", 10265,
       {"Invalid layerpair line:  @layerPair Component / Nowhere "}},
      {"unknown current pair", 0,
       "@layer [Bottom] B SD-- 1 2 3\n*LayerPairs\n@currentPair SilkTop / B\n@layerPair SilkTop / B\n", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One client collects through the whole loop, so the reports of the case before must go first.
    client_.Clear();
    // A new table for each case keeps names and pairs read by one from hiding a failure in the
    // next.
    PCBLayerTable table(c.footprint, 1);
    std::string rest;
    EXPECT_EQ(Read(table, std::string("*Layers\n") + c.body + "*next\n", &rest), c.status);
    EXPECT_EQ(rest, "*next");
    EXPECT_EQ(client_.texts, c.reports);
    // The table stays whole: the later lines were read, the current layer
    // and pair are valid.
    EXPECT_STREQ(table.GetBottom()->GetName(), c.footprint ? "Solder" : "B");
    ASSERT_NE(table.GetCurrent(), nullptr);
    EXPECT_STREQ(table.GetCurrent()->GetName(), table.GetTop()->GetName());
    ASSERT_NE(table.GetCurrentPair(), nullptr);
    // In the last case the current pair is named before its own "@layerPair" line, when the table
    // does not know it yet. The line is passed over, and the default pair at index 0 stays
    // current.
    EXPECT_EQ(table.GetCurrentPair(), table.Pairs().GetAt(0));
  }
  // The footprint table took nothing from the outline line.
  PCBLayerTable footprint(1, 1);
  Read(footprint, "*Layers\n@layer [BoardOutline] X SD-- 1 2 3\n");
  // The name must not end up on any other layer just because the kind is missing.
  EXPECT_EQ(footprint.FindByName("X", 0), nullptr);
  EXPECT_EQ(footprint.GetCount(), 17);
  // A short top line changed nothing of the top layer.
  PCBLayerTable board(0, 1);
  Read(board, "*Layers\n@layer [Top] T SD--\n");
  EXPECT_STREQ(board.GetTop()->GetName(), "Component");
  // Red is the lowest byte, so the default 255 0 0 reads 0x0000FF. The line had no colour numbers,
  // and neither its name nor anything else was taken.
  EXPECT_EQ(board.GetTop()->GetColour(), 0x0000FFu);
}

TEST_F(LayerTableTest, OnlyALayersLineStartsTheSectionAndPairsAreOptional) {
  PCBLayerTable table(0, 1);
  std::string rest;
  // A line that does not start the section comes straight back with status 0, and the table is
  // untouched.
  EXPECT_EQ(Read(table, "*Other\n@layer [Top] T SD-- 1 2 3\n", &rest), 0);
  EXPECT_EQ(rest, "*Other");
  EXPECT_STREQ(table.GetTop()->GetName(), "Component");
  // The section word may be in lower case, and another section may follow directly without any
  // pair lines.
  EXPECT_EQ(Read(table, "*layers\n@layer [Top] T SD-- 1 2 3\n@currentLayer t\n*Components\n", &rest), 0);
  EXPECT_EQ(rest, "*Components");
  EXPECT_STREQ(table.GetTop()->GetName(), "T");
  // The end of the file ends the section without an error. Reading into a table in use replaces
  // what the lines name, so "T" becomes "U".
  EXPECT_EQ(Read(table, "*Layers\n@layer [Top] U SD-- 1 2 3\n", &rest), 0);
  EXPECT_EQ(rest, "<eof>");
  EXPECT_STREQ(table.GetTop()->GetName(), "U");
}

TEST_F(LayerTableTest, MirrorKindsMapAsTheTableSays) {
  PCBLayerTable table(0, 1);
  struct Case {
    const char* from;
    const char* to;
  };
  // The assembly layers cross over: AssemblyTop goes with SMTAssemblyBot, and SMTAssemblyTop with
  // AssemblyBot. DRC, Drill and BoardOutline are their own mirrors.
  const Case cases[] = {{"BoundaryTop", "BoundaryBot"}, {"BoundaryBot", "BoundaryTop"},
                        {"AssemblyTop", "SMTAssemblyBot"}, {"SMTAssemblyTop", "AssemblyBot"},
                        {"PasteTop", "PasteBot"},         {"MaskBot", "MaskTop"},
                        {"SilkTop", "SilkBot"},           {"Component", "Solder"},
                        {"Solder", "Component"},          {"DRC", "DRC"},
                        {"Drill", "Drill"},               {"BoardOutline", "BoardOutline"}};
  for (const Case& c : cases) {
    // Emptied for each case so that a layer from the one before cannot pass for an answer.
    PCBLayer* out[2] = {};
    EXPECT_EQ(table.GetMirrorPair(table.FindByName(c.from, 0), out), 0) << c.from;
    EXPECT_STREQ(out[0]->GetName(), c.from);
    EXPECT_STREQ(out[1]->GetName(), c.to) << c.from;
  }
  PCBLayer* out[2] = {};
  EXPECT_EQ(table.GetLayerAndMirror("[silkbottom]", out), 0);
  EXPECT_STREQ(out[0]->GetName(), "SilkBot");
  EXPECT_STREQ(out[1]->GetName(), "SilkTop");
  // No layer in this table has the keyword, so the call answers -1. It still fills both places,
  // with the top and the bottom layer, and a caller has to look at the answer to tell.
  EXPECT_EQ(table.GetLayerAndMirror("[UserLayer]", out), -1);
  EXPECT_EQ(out[0], table.GetTop());
  EXPECT_EQ(out[1], table.GetBottom());
  auto* user = new PCBUserLayer("U", 0);
  table.InsertBefore(9, user);
  // A user layer is its own mirror, and that counts as success.
  EXPECT_EQ(table.GetMirrorPair(user, out), 0);
  EXPECT_EQ(out[1], user);
  // A footprint table without the outline: the outline kind has no mirror
  // there, nor does a bottom layer that was taken out.
  PCBLayerTable footprint(1, 1);
  // Kind 10 is the bottom layer. With it gone the top layer has no partner: the answer is -1, and
  // the layer itself stands in both places.
  std::unique_ptr<PCBLayer> bottom(footprint.RemoveAt(footprint.IndexOfKind(10)));
  EXPECT_EQ(footprint.GetMirrorPair(footprint.GetTop(), out), -1);
  EXPECT_EQ(out[0], footprint.GetTop());
  EXPECT_EQ(out[1], footprint.GetTop());
}

TEST_F(LayerTableTest, WalksLookUpsAndNames) {
  PCBLayerTable table(0, 1);
  PCBLayer* top = table.GetTop();
  PCBLayer* bottom = table.GetBottom();
  auto* inner = new PCBUserLayer("Inner", 0);
  // The new layer goes to index 9, between Component at 8 and Solder, which moves to 10.
  table.InsertBefore(9, inner);
  EXPECT_EQ(inner->GetId(), 119);
  EXPECT_EQ(table.NextRoutable(top, 0, 0), inner);
  EXPECT_EQ(table.NextRoutable(inner, 0, 0), bottom);
  // The walk does not wrap round: behind the last routable layer comes null, even with both
  // switches on.
  EXPECT_EQ(table.NextRoutable(bottom, 1, 1), nullptr);
  EXPECT_EQ(table.PrevRoutable(bottom, 0, 0), inner);
  // The last argument of NextRoutable admits protected layers, the middle one hidden layers.
  // Without them the walk steps over the inner layer to the bottom one.
  inner->Flag(1, 9);  // protected
  EXPECT_EQ(table.NextRoutable(top, 0, 0), bottom);
  EXPECT_EQ(table.NextRoutable(top, 0, 1), inner);
  // The protection is cleared before the layer is hidden, so that each of the two conditions is
  // tested alone.
  inner->Flag(2, 9);
  inner->Flag(2, 7);  // hidden
  EXPECT_EQ(table.NextRoutable(top, 0, 0), bottom);
  EXPECT_EQ(table.NextRoutable(top, 1, 0), inner);
  // A layer that is not in the table has no place to walk from, so the answer is null.
  PCBUserLayer stranger("S", 5);
  EXPECT_EQ(table.NextRoutable(&stranger, 1, 1), nullptr);
  // Pair partners: only signal, unprotected, live, displayed partners.
  EXPECT_EQ(table.GetPairPartner(top), bottom);
  EXPECT_EQ(table.GetPairPartner(bottom), top);
  auto* innerPair = new PCBLayerPair(inner, top);
  table.Pairs().Append(innerPair);
  // The inner layer is itself hidden at this point and still gets a partner, because the partner's
  // state is what counts.
  EXPECT_EQ(table.GetPairPartner(inner), top);  // not in the current pair: the first pair holding it
  bottom->Flag(1, 9);
  EXPECT_EQ(table.GetPairPartner(top), nullptr);  // protected partner
  // The current pair is now inner and top, so the top layer's partner is no longer the protected
  // bottom layer but the inner one, still hidden until flag 7 is set below.
  table.SetCurrentPair(innerPair);
  EXPECT_EQ(table.GetCurrentPair(), innerPair);
  EXPECT_EQ(table.GetPairPartner(top), nullptr);  // hidden partner
  inner->Flag(1, 7);
  EXPECT_EQ(table.GetPairPartner(top), inner);
  // The silk layer is in none of the pairs.
  EXPECT_EQ(table.GetPairPartner(table.GetSilkTop()), nullptr);
  // Names.
  EXPECT_EQ(table.FindByName("component", 0), nullptr);
  EXPECT_EQ(table.FindByName("component", 1), top);
  EXPECT_EQ(table.FindByName(nullptr, 1), nullptr);
  // "Component" and "COMPONENT" now both match when case is ignored. The look-up answers null
  // rather than pick one, while the exact look-up is still clear.
  inner->SetName("COMPONENT");
  EXPECT_EQ(table.FindByName("component", 1), nullptr);  // two match
  EXPECT_EQ(table.FindByName("COMPONENT", 0), inner);
  std::uint32_t colour = 0;
  EXPECT_EQ(table.GetColourByName("Solder", &colour), 1);
  EXPECT_EQ(colour, 0xFF0000u);  // blue in the third byte
  EXPECT_EQ(table.GetColourByName("solder", &colour), 0);
  char name[12] = "UserLayer1";
  // The name in use differs in case from the wanted one and still counts as taken, so the number
  // is raised to 2. The 12 bytes leave room for one more digit.
  inner->SetName("userlayer1");
  table.MakeNameUnique(name, sizeof name, nullptr);
  EXPECT_STREQ(name, "UserLayer2");
  std::strcpy(name, "UserLayer1");
  table.MakeNameUnique(name, sizeof name, inner);  // its own name does not count
  EXPECT_STREQ(name, "UserLayer1");
  // An unknown name leaves the current layer as it was.
  table.SetCurrentByName("Nowhere");
  EXPECT_EQ(table.GetCurrent(), top);
  // Hidden first, to show that making a layer current also displays it.
  table.GetSilkTop()->Flag(2, 7);
  table.SetCurrentByName("SilkTop");
  EXPECT_EQ(table.GetCurrent(), table.GetSilkTop());
  EXPECT_EQ(table.GetSilkTop()->IsDisplayed(), 1);
  EXPECT_EQ(table.FirstPaste(), -1);
  // No rebuild is called here: SetCurrent brings the display order up to date itself.
  table.SetCurrent(table.GetAt(5));  // a hidden paste layer made current opens the paste pass
  EXPECT_EQ(table.FirstPaste(), 5);
  EXPECT_EQ(table.GetCurrentIndex(), 5);
  table.SetCurrentByName("SilkTop");
  EXPECT_EQ(table.CheckPlacement(1, 0), 1);
  EXPECT_EQ(table.CheckPlacement(4, 0), 0);
  EXPECT_EQ(table.IndexOfId(119), 9);
  EXPECT_EQ(table.IndexOfId(5), -1);
  // Ratsnest stood at 17 in the default stack; the inserted layer moved it to 18.
  EXPECT_EQ(table.IndexOfKeyword("[ratsnest]"), 18);
}

// The boxes of a main window, recording what they were given.
class RecordingBoxes : public PCBMainLayerBoxes {
 public:
  int ShowCurrentLayer(const char* name) override {
    // The text is stored as a string of its own, so the record does not depend on the caller's
    // buffer after the call.
    layers.push_back(name);
    return 1;
  }
  int ShowCurrentPair(const char* text) override {
    pairs.push_back(text);
    return 1;
  }
  std::vector<std::string> layers, pairs;
};

TEST_F(LayerTableTest, TheMainWindowsBoxesShowTheCurrentLayerAndPair) {
  RecordingBoxes boxes;
  // The boxes are set before the table is built because the building already shows the first layer
  // and pair. These are the first entries in both lists.
  PCBMainLayerBoxes* before = SetMainLayerBoxes(&boxes);
  PCBLayerTable table(0, 1);
  table.SetCurrent(table.GetBottom());
  // Passing null does not leave the table without a pair: the default pair is shown a second time.
  table.SetCurrentPair(nullptr);
  // The boxes are local to this test, so the former ones must be back in place before it ends.
  SetMainLayerBoxes(before);
  EXPECT_EQ(boxes.layers, (std::vector<std::string>{"Component", "Solder"}));
  EXPECT_EQ(boxes.pairs, (std::vector<std::string>{"Component / Solder", "Component / Solder"}));
}

TEST_F(LayerTableTest, SavedStatesOfAllLayers) {
  PCBLayerTable table(0, 1);
  // The saved state lies in flag 8, which the checks below read: set for the displayed silk layer,
  // clear for the hidden paste layer at index 5.
  table.SaveAllStates();
  table.ClearFlag7All();
  table.GetTop()->Flag(1, 7);
  table.RebuildDisplayOrder(1);
  // Only the top layer was displayed again, so the first and the last displayed layer are both
  // index 8.
  EXPECT_EQ(table.FirstDisplayed(), 8);
  EXPECT_EQ(table.LastDisplayed(), 8);
  EXPECT_EQ(table.GetSilkTop()->TestFlag(8), 1);
  EXPECT_EQ(table.GetAt(5)->TestFlag(8), 0);
  table.RestoreAllStates();
  // Restoring puts back the flags; the display order is rebuilt before it is asked for.
  table.RebuildDisplayOrder(1);
  EXPECT_EQ(table.FirstDisplayed(), 0);
  EXPECT_EQ(table.GetAt(5)->IsDisplayed(), 0);
  table.FlagAll(1, 2);
  for (int i = 0; i < table.GetCount(); ++i) EXPECT_EQ(table.GetAt(i)->TestFlag(2), 1);
}

// An edit step of the layer dialogs: the change, then the snapshot at the
// new level.
void Step(PCBLayerTable& table, int level) {
  // The order of the steps matters: the snapshot has to find the layers renumbered and the new
  // level set, since undo and redo look for it by that level.
  table.Renumber();
  table.SetEditLevel(level);
  table.TakeSnapshot();
}

TEST_F(LayerTableTest, UndoAndRedoMoveTheSameLayerObjects) {
  PCBLayerTable table(0, 1);
  // Leaves one snapshot at level 0, so there is neither an older state nor a newer one.
  table.ResetHistory();
  EXPECT_EQ(table.CanUndo(0), 0);
  EXPECT_EQ(table.CanRedo(0), 0);

  // Level 1 adds a user layer, level 2 recolours the silk layer and makes
  // the user layer current, level 3 removes the user layer.
  auto* inner = new PCBUserLayer("Inner", 0);
  table.InsertBefore(9, inner);
  Step(table, 1);
  table.GetSilkTop()->SetColour(1, 2, 3);
  table.SetCurrent(inner);
  Step(table, 2);
  // The layer taken out belongs to this pointer until the end of the test. The layer that undo
  // brings back is therefore recognised below by id, name and place, not by comparing pointers.
  std::unique_ptr<PCBLayer> removed(table.RemoveAt(table.IndexOfId(119)));
  // The removed layer had been current since level 2, so another has to take over before the
  // snapshot is taken.
  table.SetCurrent(table.GetTop());
  Step(table, 3);
  EXPECT_EQ(table.GetCount(), 19);
  EXPECT_TRUE(table.CanUndo(3));
  EXPECT_FALSE(table.CanRedo(3));

  // Undo of the removal brings the layer back, in its place, current again.
  ASSERT_EQ(table.Undo(3), 1);
  EXPECT_EQ(table.GetEditLevel(), 2);
  ASSERT_EQ(table.GetCount(), 20);
  PCBLayer* back = table.GetAt(9);
  EXPECT_EQ(back->GetId(), 119);
  EXPECT_STREQ(back->GetName(), "Inner");
  EXPECT_EQ(table.GetCurrent(), back);
  EXPECT_EQ(back->IsDeleted(), 0);
  // Undo of the colour.
  ASSERT_EQ(table.Undo(2), 1);
  // The default 255 0 255 is back. The current layer is part of the snapshot too and returns to
  // the top layer of level 1.
  EXPECT_EQ(table.GetSilkTop()->GetColour(), 0xFF00FFu);
  EXPECT_EQ(table.GetCurrent(), table.GetTop());
  EXPECT_EQ(table.GetAt(9), back);
  // Undo of the addition takes it out of the live list.
  ASSERT_EQ(table.Undo(1), 1);
  EXPECT_EQ(table.GetCount(), 19);
  EXPECT_EQ(table.FindById(119), nullptr);
  // Level 0 is the oldest state, so there is nothing to go back to and the answer is 0.
  EXPECT_EQ(table.Undo(0), 0);
  // Redo brings back the very same object with the same id.
  ASSERT_TRUE(table.CanRedo(0));
  // Redo is given the level it starts from, unlike Undo: Redo(0) leads to level 1.
  ASSERT_EQ(table.Redo(0), 1);
  EXPECT_EQ(table.GetEditLevel(), 1);
  EXPECT_EQ(table.GetAt(9), back);
  EXPECT_EQ(back->GetId(), 119);
  ASSERT_EQ(table.Redo(1), 1);
  // SetColour(1, 2, 3) puts the first number in the lowest byte, hence 0x030201.
  EXPECT_EQ(table.GetSilkTop()->GetColour(), 0x030201u);
  EXPECT_EQ(table.GetCurrent(), back);
  // Redo of the removal: the object leaves, marked deleted, and undo
  // brings it back once more.
  ASSERT_EQ(table.Redo(2), 1);
  EXPECT_EQ(table.GetCount(), 19);
  // The object has left the live list but still exists for the history, which is why it can be
  // asked here and can return unchanged below.
  EXPECT_EQ(back->IsDeleted(), 1);
  EXPECT_EQ(table.GetCurrent(), table.GetTop());
  ASSERT_EQ(table.Undo(3), 1);
  EXPECT_EQ(table.GetAt(9), back);
  EXPECT_EQ(back->IsDeleted(), 0);
  // Nothing was recorded above level 3.
  EXPECT_EQ(table.Redo(3), 0);

  // A new edit after an undo discards the newer snapshots.
  ASSERT_EQ(table.Undo(2), 1);
  // The undo before led to level 1. Dropping what is newer leaves the snapshots of levels 0 and 1,
  // so no redo is possible from here.
  table.DiscardNewer(1);
  EXPECT_EQ(table.GetSnapshotCount(), 2);
  EXPECT_FALSE(table.CanRedo(1));
  // The history starts again from the present state: one snapshot, level 0. The order counts from
  // one, so index 9 has the order 10.
  table.ResetHistory();
  EXPECT_EQ(table.GetSnapshotCount(), 1);
  EXPECT_EQ(table.GetEditLevel(), 0);
  EXPECT_EQ(table.GetAt(9)->GetOrder(), 10);
}

}  // namespace layer_table_test
