// The keep-in and the keep-out: their records read, written and read back,
// a bad head line, copies sharing the outline, properties and type names,
// the pick filter, the rule box and rule shape, the autorouter keep-out and
// the board file's maker. Expected values are worked by hand from the
// outlines at each case (sides 0.003 wide: the boxes grow by 0.0015).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/check_shape.h"
#include "board/model/keep_area.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_list.h"
#include "board/model/pick_filter.h"
#include "board/model/segment.h"
#include "board/model/tests/support/board_seams.h"
#include "board/model/tests/support/keeping_client.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace keep_area_test {

// The four sides run end to end from (0,0) over (1,0) and (1,1) to (0,1) and back. The text has
// the exact form the writer gives, so a test can both feed it to the reader and compare it with
// the writing, character by character.
const char* const kSquare =
    "@seg Component 0 0 1 0 0.003 0 -\n"
    "@seg Component 1 0 1 1 0.003 0 -\n"
    "@seg Component 1 1 0 1 0.003 0 -\n"
    "@seg Component 0 1 0 0 0.003 0 -\n";

// Each test gets its own board directory, layer table and context. Items are made inside the tests
// and handed the context on each call, so one item can be asked with the full context, a bare one
// or none.
class KeepArea : public ::testing::Test {
 protected:
  // The context holds plain pointers to the fixture's other members, so it is only good while they
  // live. A layer name that is not found fails here, and the test body is then not run.
  void SetUp() override {
    design_.SetLayerTable(&table_);
    ctx_.design = &design_;
    ctx_.layers = &table_;
    ctx_.canvas = &seams_.canvas;
    ctx_.units = &seams_.units;
    top_ = table_.FindByName("Component", 1);
    silk_ = table_.FindByName("SilkTop", 1);
    ASSERT_NE(top_, nullptr);
    ASSERT_NE(silk_, nullptr);
  }
  // Reads the record that begins text into item: the line that ended it
  // ("<eof>" at the end of the file).
  std::string Read(const std::string& text, PCBItem* item, int* status) {
    // The record goes through a real file, and each call overwrites the last one.
    dir_.write("work/in.tza", text);
    CManagedFile in(CPathName(dir_.win("work/in.tza").c_str()), "rb");
    char line[256];
    int code = 0;
    // The item's reader expects its head line to be in the buffer already, so the first line is
    // read here, as the caller in a board file would do.
    char* first = in.ReadLine(line, sizeof line, &code);
    *status = 0;
    char* next = item->ReadRecord(&ctx_, &in, first, sizeof line, status);
    // The answer is copied into a string because it may point into the local buffer, which ends
    // with this call.
    return next != nullptr ? next : "<eof>";
  }
  // Runs any writer on a fresh file and answers the file's text. The writer's own answer goes to
  // result, so a case can check it apart from the text.
  template <typename Writer>
  std::string Written(Writer write, int* result) {
    {
      // The inner scope ends the file before it is read. Flush and close are checked one by one,
      // since a buffered write can fail as late as that.
      CManagedFile out(CPathName(dir_.win("work/out.txt").c_str()), "wb");
      *result = write(&out);
      EXPECT_EQ(out.Flush(), 0);
      EXPECT_EQ(out.Close(), 0);
    }
    return dir_.read("work/out.txt");
  }
  std::string Write(PCBItem* item, int* result) {
    return Written([&](CManagedFile* out) { return item->WriteRecord(&ctx_, out); }, result);
  }
  // Corners go counter-clockwise from the lower left: Square(-3, -3) gives (-3,-3), (-2,-3),
  // (-2,-2), (-3,-2). Tests that compare corner by corner rely on this order.
  static std::vector<PCBPoint> Square(double x, double y, double side = 1) {
    return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
  }
  // A new keep-in (0) or keep-out (1).
  static std::unique_ptr<PCBKeepArea> Make(int kind, const std::vector<PCBPoint>* corners, PCBLayer* on) {
    // With null corners and a null layer the item starts empty, ready for a record to be read into
    // it.
    if (kind == 0) return std::make_unique<PCBKeepin>(corners, on);
    return std::make_unique<PCBKeepout>(corners, on);
  }

  kstv::testing::TestDir dir_;
  KeptBoardReports reports_;
  BoardSeams seams_;
  PCBLayerTable table_{0, 1};
  PCBDesign design_;
  PCBItemContext ctx_;
  PCBLayer* top_ = nullptr;
  PCBLayer* silk_ = nullptr;
};

// Each head is read with the same four sides, written, and read again into a second item, which
// must match the first. The kind's fixed answers are then checked on the item that was read.
TEST_F(KeepArea, RecordsReadWriteAndReadBackAsTheyWere) {
  struct Case {
    int kind;
    std::string head;     // as read
    std::string written;  // the head written back
    const char* type;
    int key;
    int otherKey;
  };
  // The last case has the keyword in capitals and a carriage return at the line's end; the writing
  // has neither, so the keyword is matched without case and the return is dropped.
  const std::vector<Case> cases = {
      {0, "*keepIn Component 0", "*keepIn Component 0", "Keepin", PCBKey::KEEPIN_LAYER, PCBKey::KEEPOUT_LAYER},
      {1, "*keepOut Component 0.005", "*keepOut Component 0.005", "Keepout", PCBKey::KEEPOUT_LAYER,
       PCBKey::KEEPIN_LAYER},
      // No clearance reads as 0; a layer the table lacks is kept by name.
      {1, "*keepOut Nowhere", "*keepOut Nowhere 0", "Keepout", PCBKey::KEEPOUT_LAYER, PCBKey::KEEPIN_LAYER},
      {0, "*KEEPIN Component 0\r", "*keepIn Component 0", "Keepin", PCBKey::KEEPIN_LAYER, PCBKey::KEEPOUT_LAYER},
  };
  for (const Case& c : cases) {
    std::unique_ptr<PCBKeepArea> item = Make(c.kind, nullptr, nullptr);
    int status = -1;
    // The second record's head ends the outline. The reader has to read that line to know it is
    // done, so it must hand it back whole or the caller would lose a record.
    EXPECT_EQ(Read(c.head + "\n" + kSquare + "*keepOut Solder 0\n", item.get(), &status), "*keepOut Solder 0")
        << c.head;
    EXPECT_EQ(status, 0) << c.head;
    const bool known = c.head.find("Nowhere") == std::string::npos;
    // An unknown layer name is no error: the status stays 0 and the layer is null, while the name
    // still comes out in the writing below.
    EXPECT_EQ(item->layer, known ? top_ : nullptr) << c.head;
    int result = -1;
    const std::string text = Write(item.get(), &result);
    EXPECT_EQ(text, c.written + "\n" + kSquare) << c.head;
    EXPECT_EQ(result, 0);
    // Read back: the same outline and clearance.
    std::unique_ptr<PCBKeepArea> again = Make(c.kind, nullptr, nullptr);
    // This text ends with the last side, so here the reader stops at the end of the file and not
    // at another record.
    Read(text, again.get(), &status);
    EXPECT_EQ(status, 0);
    EXPECT_DOUBLE_EQ(again->clearance, item->clearance);
    PCBShapeList first, second;
    // The item without a layer is not on the asked layer, so its walk answers 0 and adds no
    // vertex. For the others four joined sides give four vertices, one for each corner.
    EXPECT_EQ(item->GetVertices(top_, nullptr, &first, &ctx_), known ? kPCBWalkDone : 0);
    again->GetVertices(top_, nullptr, &second, &ctx_);
    EXPECT_EQ(first.vertices.size(), known ? 4u : 0u);
    // The sizes must agree before the loop, which indexes both lists by the first one's count.
    ASSERT_EQ(first.vertices.size(), second.vertices.size());
    for (std::size_t i = 0; i < first.vertices.size(); ++i) {
      EXPECT_EQ(first.vertices[i].x, second.vertices[i].x);
      EXPECT_EQ(first.vertices[i].y, second.vertices[i].y);
    }
    // The kind's name, key and key table.
    char name[32] = "x:";
    // The buffer starts with "x:" to show that the name is appended and does not replace what is
    // there.
    item->AppendTypeName(name, sizeof name, nullptr);
    EXPECT_EQ(std::string(name), std::string("x:") + c.type);
    PCBAttribute attr(c.key);
    EXPECT_EQ(item->GetProperty(&attr), 1);
    // The property is answered with 1 even when the layer is null; its value is then the empty
    // text.
    EXPECT_STREQ(attr.GetValue(), known ? "Component" : "");
    PCBAttribute other(c.otherKey);
    // The other kind's layer key is refused, so a keep-in cannot be taken for a keep-out through
    // its properties.
    EXPECT_EQ(item->GetProperty(&other), 0);
    const int* keys = nullptr;
    int count = 0;
    PCBAttributeList own;
    PCBAttributeList* list = &own;
    // The list pointer goes in set and must come out null: the call has to clear it, not just
    // leave it alone.
    item->GetAttributeKeys(&keys, &count, &list);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(keys[0], c.key);
    EXPECT_EQ(list, nullptr);
    // Neither is a fill nor a void to anyone collecting them.
    for (int kind = 0; kind < 3; ++kind) {
      PCBItemList collected;
      EXPECT_EQ(item->CollectByKind(&collected, kind), 0);
    }
  }
}

// Both kinds read every line, whatever keyword it begins with, so the reader does not depend on
// the keyword matching its item. After a bad head it still reads one line on, and the caller goes
// on from there.
TEST_F(KeepArea, ABadHeadIsReportedAndTheNextLineIsTheCallers) {
  // One character more than a layer name may have. The last case cuts it to 99, which still reads
  // with status 0 and no report.
  const std::string longName(100, 'L');
  struct Case {
    std::string line;
    int status;
    const char* text;  // in the report
  };
  // Spaces after the keyword count as no name, so both of the first two lines answer 10258. A name
  // that is too long answers 10257 with or without a clearance after it.
  const std::vector<Case> cases = {
      {"*keepIn", 10258, "Unexpected end of line during file readin"},
      {"*keepOut   ", 10258, "Unexpected end of line during file readin"},
      // No keep area has a syntax text of its own: the reader's general one.
      {"*keepOut " + longName + " 0", 10257, "Error during file readin"},
      {"*keepIn " + longName, 10257, "Error during file readin"},
      {"*keepIn " + longName.substr(0, 99) + " 0", 0, nullptr},  // 99 characters: a name
  };
  for (const Case& c : cases) {
    for (int kind = 0; kind < 2; ++kind) {
      std::unique_ptr<PCBKeepArea> item = Make(kind, nullptr, nullptr);
      int status = -1;
      // Reports pile up in the client, so they are cleared to make the count below belong to this
      // case alone.
      reports_.client.Clear();
      const std::string next = Read(c.line + "\n*text next\n", item.get(), &status);
      EXPECT_EQ(status, c.status) << c.line;
      EXPECT_EQ(next, "*text next") << c.line;
      // A bad head gives exactly one report and a good one none. The check is fatal because the
      // next lines index the first report.
      ASSERT_EQ(reports_.client.Texts().size(), c.status != 0 ? 1u : 0u) << c.line;
      if (c.text != nullptr) {
        EXPECT_NE(reports_.client.Texts()[0].find(c.text), std::string::npos) << reports_.client.Texts()[0];
        // The line goes with the text.
        EXPECT_NE(reports_.client.Texts()[0].find(c.line.substr(0, 20)), std::string::npos);
      }
    }
  }
}

TEST_F(KeepArea, TheRuleBoxAndTheRuleShapeAreBuiltOnceAndNeverCopied) {
  // Wholly at negative coordinates: the box is the outline's own.
  const std::vector<PCBPoint> corners = Square(-3, -3);
  // Half the side width of 0.003. The box therefore runs from -3.0015 to -1.9985 both ways.
  const double grow = 0.0015;
  PCBLayer* first = table_.GetAt(0);
  PCBLayer* last = table_.GetAt(table_.GetCount() - 1);
  struct Case {
    int kind;
    int boxKind;
    int checkKind;
    PCBLayer* from;
    PCBLayer* to;
  };
  // A keep-in's rule data spans the table from its first layer to its last, though the item lies
  // on one layer. A keep-out's covers its own layer only.
  const std::vector<Case> cases = {
      {0, PCB_KEEPIN_BOX, PCB_CHECK_KEEPIN, first, last},
      {1, PCB_KEEPOUT_BOX, PCB_CHECK_KEEPOUT, top_, top_},
  };
  for (const Case& c : cases) {
    std::unique_ptr<PCBKeepArea> item = Make(c.kind, &corners, top_);
    // Without a context no box is made and null is answered; the same item then builds it on the
    // next call.
    EXPECT_EQ(item->GetExtent(nullptr), nullptr);
    PCBItemExtent* box = item->GetExtent(&ctx_);
    ASSERT_NE(box, nullptr);
    EXPECT_DOUBLE_EQ(box->left, -3 - grow);
    EXPECT_DOUBLE_EQ(box->bottom, -3 - grow);
    EXPECT_DOUBLE_EQ(box->right, -2 + grow);
    EXPECT_DOUBLE_EQ(box->top, -2 + grow);
    EXPECT_EQ(box->clearance, 0.0);
    EXPECT_EQ(box->lowest, c.from);
    EXPECT_EQ(box->highest, c.to);
    EXPECT_EQ(box->state, c.boxKind);
    // The same pointer must come back, as the box is held by the item and not made anew on each
    // call.
    EXPECT_EQ(item->GetExtent(&ctx_), box);  // kept
    // The rule shape.
    PCBItemContext bare;
    // A context with nothing set answers 0. The full one answers 1, also on the second call, when
    // the shape is already there.
    EXPECT_EQ(item->BuildPadShapes(&bare), 0);
    EXPECT_EQ(item->BuildPadShapes(&ctx_), 1);
    EXPECT_EQ(item->BuildPadShapes(&ctx_), 1);
    CheckShapeIter shapes(item->GetRuleShapes());
    PCBCheckShape* shape = shapes.First();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->kind, c.checkKind);
    EXPECT_EQ(shape->owner, item.get());
    EXPECT_EQ(shape->item, item.get());
    EXPECT_EQ(shape->netId, 0);
    EXPECT_EQ(shape->clearance, 0.0);
    EXPECT_EQ(shape->startLayer, c.from);
    EXPECT_EQ(shape->endLayer, c.to);
    EXPECT_EQ(shape->subKind, 1);
    EXPECT_EQ(shape->active, 1);
    EXPECT_DOUBLE_EQ(shape->xMin, -3 - grow);
    EXPECT_DOUBLE_EQ(shape->xMax, -2 + grow);
    EXPECT_DOUBLE_EQ(shape->yMin, -3 - grow);
    EXPECT_DOUBLE_EQ(shape->yMax, -2 + grow);
    // The polygon holds the outline's bare corners. Only the limits above are grown by the half
    // width.
    ASSERT_NE(shape->polygon, nullptr);
    ASSERT_EQ(shape->polygon->size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ((*shape->polygon)[i].x, corners[i].x);
      EXPECT_EQ((*shape->polygon)[i].y, corners[i].y);
    }
    // A clone shares the outline, linked to its source, and has neither.
    std::unique_ptr<PCBItem> copy(item->Clone());
    // Cloning answers the base type, so the cast is needed to reach the outline. The unique
    // pointer keeps the ownership.
    auto* clone = static_cast<PCBKeepArea*>(copy.get());
    EXPECT_EQ(clone->RuleBox(), nullptr);
    EXPECT_EQ(clone->GetRuleShapes(), nullptr);
    EXPECT_EQ(clone->Outline(), item->Outline());
    EXPECT_EQ(clone->GetLink(), item.get());
    EXPECT_EQ(clone->layer, top_);
    // Unshared, it owns clones of the sides.
    EXPECT_EQ(clone->Unshare(), 0);
    EXPECT_EQ(clone->GetLink(), nullptr);
    ASSERT_NE(clone->Outline(), item->Outline());
    EXPECT_EQ(clone->Outline()->Count(), 4);
    EXPECT_NE(clone->Outline()->First(), item->Outline()->First());
    EXPECT_EQ(clone->Outline()->First()->x1, -3);
    // Only the keep-out frees its box when asked; both free their shapes.
    item->FreeExtent();
    // A keep-in still has its box after the call, so code that needs a fresh one cannot count on
    // this call alone.
    EXPECT_EQ(item->RuleBox() != nullptr, c.kind == 0);
    item->FreePadShapes();
    EXPECT_EQ(item->GetRuleShapes(), nullptr);
  }
}

// Each case sets the filter's word and current layer, and checks the answer together with the
// marks it leaves on the item and on its sides. The item lies on the top layer throughout.
TEST_F(KeepArea, ThePickFilterTakesAKindOnLiveShownLayersOnly) {
  const std::vector<PCBPoint> square = Square(0, 0);
  PCBLayer* other = table_.FindByName("Solder", 1);
  struct Case {
    std::uint32_t word;
    PCBLayer* current;
    int keepin;
    int keepout;
  };
  // A zero word takes both kinds. The current-layer bit compares layers only, and the kind bits
  // count along with the active bit. With the if-active bit too, both tests must pass: all kinds
  // on another layer gives 0.
  const std::vector<Case> cases = {
      {0, nullptr, 1, 1},
      {PCB_PICK_CURRENT_LAYER, top_, 1, 1},
      {PCB_PICK_CURRENT_LAYER, other, 0, 0},
      // A filter naming keep-ins takes keep-ins, not keep-outs.
      {PCB_PICK_ACTIVE | PCB_PICK_KEEPINS, other, 1, 0},
      {PCB_PICK_ACTIVE | PCB_PICK_KEEPOUTS, other, 0, 1},
      {PCB_PICK_ACTIVE | PCB_PICK_ALL_KINDS, other, 1, 1},
      {PCB_PICK_ACTIVE | PCB_PICK_FILLS, other, 0, 0},
      {PCB_PICK_ACTIVE | PCB_PICK_ALL_KINDS | PCB_PICK_CURRENT_LAYER_IF_ACTIVE, other, 0, 0},
      {PCB_PICK_ACTIVE | PCB_PICK_ALL_KINDS | PCB_PICK_CURRENT_LAYER_IF_ACTIVE, top_, 1, 1},
  };
  for (int kind = 0; kind < 2; ++kind) {
    std::unique_ptr<PCBKeepArea> item = Make(kind, &square, top_);
    for (const Case& c : cases) {
      PCBPickFilter filter;
      filter.word = c.word;
      filter.currentLayer = c.current;
      const int passes = kind == 0 ? c.keepin : c.keepout;
      // The sides start marked the other way round.
      for (PCBSegment* side = item->Outline()->First(); side != nullptr; side = item->Outline()->Next())
        SetBits(&side->state, PCB_PICKABLE, !passes);
      EXPECT_EQ(item->PassesFilterIn(&ctx_, &filter), passes) << kind << " " << std::hex << c.word;
      EXPECT_EQ(item->IsPickable(), passes);
      // On the current layer only the item's own mark changes.
      const int side = (c.word & PCB_PICK_CURRENT_LAYER) ? !passes : passes;
      EXPECT_EQ(item->Outline()->First()->IsPickable(), side) << kind << " " << std::hex << c.word;
    }
    // A null filter takes nothing and also clears the mark, which the last case above had left at
    // 1.
    EXPECT_EQ(item->PassesFilterIn(&ctx_, nullptr), 0);
    EXPECT_EQ(item->IsPickable(), 0);
    // A layer taken out: never without the current-layer bit, filter active or not.
    top_->SetDeleted(1);
    PCBPickFilter filter;
    EXPECT_EQ(item->PassesFilterIn(&ctx_, &filter), 0);
    filter.word = PCB_PICK_ACTIVE | PCB_PICK_ALL_KINDS;
    EXPECT_EQ(item->PassesFilterIn(&ctx_, &filter), 0);
    // The current-layer bit is answered by comparing layers before the deleted state matters, so
    // the same item passes again.
    filter.word = PCB_PICK_CURRENT_LAYER;
    filter.currentLayer = top_;
    EXPECT_EQ(item->PassesFilterIn(&ctx_, &filter), 1);
    // The layer belongs to the fixture and the keep-out's round uses it next, so it is put back.
    top_->SetDeleted(0);
  }
}

// The answer is 0 in every case: an item with nothing to write is no failure, and only the text
// tells the two apart.
TEST_F(KeepArea, AKeepoutOnASignalLayerIsTheAutoroutersKeepout) {
  // Corners (0,0.5), (1,0.5), (1,1.5) and (0,1.5), which the expected text repeats in that order
  // with six decimals.
  const std::vector<PCBPoint> square = Square(0, 0.5);
  struct Case {
    int kind;
    PCBLayer* on;
    std::string text;
  };
  const std::vector<Case> cases = {
      {1, top_,
       "    (keepout (polygon Component .001\n"
       "      0.000000 0.500000\n"
       "      1.000000 0.500000\n"
       "      1.000000 1.500000\n"
       "      0.000000 1.500000\n"
       "    ))\n"},
      {1, silk_, ""},
      {1, nullptr, ""},
      {0, top_, ""},  // a keep-in writes nothing
  };
  for (const Case& c : cases) {
    std::unique_ptr<PCBKeepArea> item = Make(c.kind, &square, c.on);
    int result = -1;
    EXPECT_EQ(Written([&](CManagedFile* out) { return item->WriteDsnShape(&ctx_, out); }, &result), c.text);
    EXPECT_EQ(result, 0);
    // Only a keep-out files itself for the autorouter.
    PCBItemList lists[2];
    // The call takes an array of lists. A keep-out goes into the first, and the second must stay
    // empty.
    item->AddToLists(lists);
    EXPECT_EQ(lists[0].GetCount(), c.kind == 1 ? 1 : 0);
    // The list's data is compared as a base item pointer, the type it was filed under, since a
    // derived pointer need not have the same address.
    if (c.kind == 1) EXPECT_EQ(lists[0].GetHead()->data, static_cast<PCBItem*>(item.get()));
    EXPECT_EQ(lists[1].GetCount(), 0);
  }
}

// The answer tells whether something was drawn: 0 with bodies left out or without a canvas, else
// 1.
TEST_F(KeepArea, TheOutlineDrawsUnlessBodiesAreLeftOut) {
  const std::vector<PCBPoint> square = Square(0, 0);
  for (int kind = 0; kind < 2; ++kind) {
    std::unique_ptr<PCBKeepArea> item = Make(kind, &square, top_);
    seams_.canvas.suppressBodies = 1;
    EXPECT_EQ(item->DrawBody(&seams_.canvas), 0);
    seams_.canvas.suppressBodies = 0;
    EXPECT_EQ(item->DrawBody(&seams_.canvas), 1);
    EXPECT_EQ(item->DrawBody(nullptr), 0);
  }
}

// An output device (film, drill, DXF, the aperture collection) gets no
// keep-in or keep-out outline, through the item's drawing as through its
// body; the screen gets the square's four sides.
TEST_F(KeepArea, AnOutputDeviceGetsNoOutline) {
  const std::vector<PCBPoint> square = Square(0, 0);
  struct Case {
    int outputDevice;
    int suppressBodies;
    std::size_t lines;
  } cases[] = {{0, 0, 4}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  for (int kind = 0; kind < 2; ++kind) {
    for (const Case& c : cases) {
      std::unique_ptr<PCBKeepArea> item = Make(kind, &square, top_);
      // The canvas log runs on from case to case, so it is emptied before each drawing is counted.
      seams_.canvas.log.clear();
      seams_.canvas.outputDevice = c.outputDevice;
      seams_.canvas.suppressBodies = c.suppressBodies;
      EXPECT_EQ(item->Draw(&seams_.canvas, nullptr), c.lines != 0 ? 1 : 0) << kind << " " << c.outputDevice;
      std::size_t lines = 0;
      // Only entries that begin with "line " are counted; other canvas calls may be logged without
      // upsetting the count.
      for (const std::string& entry : seams_.canvas.log) lines += entry.rfind("line ", 0) == 0 ? 1 : 0;
      EXPECT_EQ(lines, c.lines) << kind << " " << c.outputDevice << " " << c.suppressBodies;
    }
  }
  seams_.canvas.outputDevice = 0;
  seams_.canvas.suppressBodies = 0;
}

// The maker looks at the keyword alone: "*KEEPOUT x" makes an item though its layer and clearance
// are no good yet.
TEST_F(KeepArea, TheBoardFilesMakerMakesEachKindForItsKeyword) {
  struct Case {
    const char* line;
    const char* type;  // null: no item
  };
  // The keyword must match as a whole word, in any case. "*keepInX" begins with a known keyword
  // and still makes nothing, as do another record's keyword and an empty line.
  const Case cases[] = {
      {"*keepIn Component 0", "Keepin"}, {"*keepOut Component 0", "Keepout"}, {"*KEEPOUT x", "Keepout"},
      {"*keepInX Component 0", nullptr}, {"*areaVoid Component 0", nullptr}, {"", nullptr},
  };
  for (const Case& c : cases) {
    std::unique_ptr<PCBItem> made(NewKeepAreaForRecord(c.line));
    ASSERT_EQ(made != nullptr, c.type != nullptr) << c.line;
    if (made == nullptr) continue;
    char name[32] = "";
    made->AppendTypeName(name, sizeof name, nullptr);
    EXPECT_STREQ(name, c.type);
  }
  // A null line is answered with no item.
  EXPECT_EQ(NewKeepAreaForRecord(nullptr), nullptr);
}

}  // namespace keep_area_test
