// Picture items and the placed graphic object: kinds by file name, the "i"
// record both ways (the stored box wins, an image that cannot be loaded is
// written back as read), load warnings through the decoder seam, the
// drawing of a loaded bitmap into its box, and the page graphic record
// around an item. Expected texts are reasoned by hand
// from the record layouts.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "common/settings.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "schematic/design/schematic.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/sheets/dib_picture.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/picture_item.h"
#include "schematic/sheets/placed_graphic.h"

namespace {
namespace picture_item_test {

using kstv::testing::TestDir;

// Puts the real decoder back and empties the message log.
class Pictures : public ::testing::Test {
 protected:
  void SetUp() override { kstv::testdriver::ClearMessageBoxLog(); }
  void TearDown() override { SetPictureImageLoader(nullptr); }
  int Warnings(const char* text) {
    int n = 0;
    for (const std::string& line : kstv::testdriver::MessageBoxLog())
      if (line.find(text) != std::string::npos) ++n;
    return n;
  }
};

struct ReadResult {
  std::unique_ptr<CSchObject> object;
  int err = 0;
  std::string next;
  std::string written;
};

// Reads the first line of text as a page graphic record and writes the
// object again.
ReadResult ReadGraphic(const TestDir& t, const std::string& text) {
  t.write("in.txt", text);
  ReadResult r;
  CManagedFile in(CPathName(t.win("in.txt").c_str()), "rb");
  char line[1024];
  if (!in.ReadLine(line, sizeof line)) return r;
  r.object = std::make_unique<CPlacedGraphic>();
  const char* next = r.object->Read(&in, line, sizeof line, &r.err);
  r.next = next ? next : "<end>";
  {
    CManagedFile out(CPathName(t.win("out.txt").c_str()), "wb");
    EXPECT_EQ(r.object->Write(&out), 0);
  }
  r.written = t.exists("out.txt") ? t.read("out.txt") : std::string();
  return r;
}

TEST_F(Pictures, KindsByFileName) {
  struct Case {
    const char* name;
    int kind;
  } cases[] = {{"logo.BMP", PICTURE_BITMAP}, {"a.dib", PICTURE_BITMAP}, {"x.Emf", PICTURE_METAFILE},
               {"y.wmf", PICTURE_METAFILE},  {"photo.jpg", PICTURE_UNSUPPORTED}, {"bmp", PICTURE_UNSUPPORTED}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PictureKindOf(c.name), c.kind);
  }
  EXPECT_EQ(Warnings("Graphics Format Not Supported"), 2);
}

TEST_F(Pictures, GraphicRecordsReadAndWriteBack) {
  TestDir t;
  struct Case {
    const char* in;
    const char* written;
    unsigned long id;
    int x, y;
  } cases[] = {
      {"r 12 r 0 5 6 15 16\nNEXT\n", "r 12 r 0 5 6 15 16\n", 12, 5, 6},
      {"i 7 i b 0 0 50 50 \"logo.bmp\"\nNEXT\n", "i 7 i b 0 0 50 50 \"logo.bmp\"\n", 7, 0, 0},
      {"i 8 i m -10 -20 40 30 \"a b.wmf\"\r\nNEXT\r\n", "i 8 i m -10 -20 40 30 \"a b.wmf\"\n", 8, -10, -20},
      // A picture whose image was never loaded keeps its record; before it
      // was read as a malformed box and emptied the page.
      {"i 9 i - 0 0 50 50 \"photo.jpg\"\nNEXT\n", "i 9 i - 0 0 50 50 \"photo.jpg\"\n", 9, 0, 0},
      // An unquoted name keeps every character; the kind follows the name.
      {"i 3 i - 1 2 3 4 my pic.bmp\nNEXT\n", "i 3 i b 1 2 3 4 \"my pic.bmp\"\n", 3, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    ReadResult r = ReadGraphic(t, c.in);
    EXPECT_EQ(r.err, 0);
    EXPECT_EQ(r.next, "NEXT");
    EXPECT_EQ(r.written, c.written);
    EXPECT_EQ(r.object->GetId(), c.id);
    EXPECT_EQ(r.object->GetPosition()->x, c.x);
    EXPECT_EQ(r.object->GetPosition()->y, c.y);
  }
  // The images are not there: the readers answer that the file cannot be
  // opened (their status 3), which the picture's table gives as "Error
  // Processing Picture Data", once for each of the three bitmap and
  // metafile pictures (the base-class picture of photo.jpg loads nothing);
  // the records above were written back as read all the same.
  EXPECT_EQ(kstv::testdriver::MessageBoxLog().size(), 3u);
  EXPECT_EQ(Warnings("Error Processing Picture Data"), 3);
}

TEST_F(Pictures, UnknownKindShortRecordAndEmptyObject) {
  TestDir t;
  ReadResult unknown = ReadGraphic(t, "q 3 q 1 2\nNEXT\n");
  EXPECT_EQ(unknown.next, "NEXT");
  EXPECT_EQ(unknown.written, "");  // no item: nothing written
  ReadResult shortRecord = ReadGraphic(t, "i 4 i b 1 2 3\nNEXT\n");
  EXPECT_EQ(shortRecord.err, 2213);
  EXPECT_EQ(shortRecord.next, "NEXT");
  auto* picture = dynamic_cast<CPictureItem*>(static_cast<CPlacedGraphic*>(shortRecord.object.get())->GetItem());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->GetFileName(), "");
  CPlacedGraphic empty;
  EXPECT_EQ(empty.Draw(nullptr), 0);
  EXPECT_EQ(empty.HitTest(nullptr, 5, nullptr, nullptr), nullptr);
}

// A record whose two kind letters differ names no item: none is made and
// the reader goes on at the next line. Blanking the line up to a second
// letter of the first kind would find none here (or one inside the item's
// own fields) and hand the item a record it never wrote.
TEST_F(Pictures, TwoKindLettersThatDifferMakeNoItem) {
  TestDir t;
  for (const char* text : {"r 12 v 0 5 6 15 16\nNEXT\n", "v 4 r 0 10 20 30 40 v\nNEXT\n"}) {
    SCOPED_TRACE(text);
    ReadResult r = ReadGraphic(t, text);
    EXPECT_EQ(r.next, "NEXT");
    EXPECT_EQ(r.written, "");
    EXPECT_EQ(static_cast<CPlacedGraphic*>(r.object.get())->GetItem(), nullptr);
  }
}

TEST_F(Pictures, StoredBoxWinsAndLoadFailuresWarn) {
  int loads = 0;
  int error = 0;
  SetPictureImageLoader([&](int kind, const std::string&, CPictureImage* image) {
    ++loads;
    EXPECT_EQ(kind, PICTURE_BITMAP);
    if (error) {
      image->status = 1;
      image->error = error;
      return;
    }
    image->status = 0;
    image->width = 200;
    image->height = 100;
  });
  TestDir t;
  ReadResult r = ReadGraphic(t, "i 5 i b 0 0 50 50 \"big.bmp\"\n");
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(r.written, "i 5 i b 0 0 50 50 \"big.bmp\"\n");
  auto* picture = dynamic_cast<CPictureItem*>(static_cast<CPlacedGraphic*>(r.object.get())->GetItem());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->IsLoaded(), 1);

  struct Case {
    int error;
    const char* text;
  } cases[] = {{4, "Error Reading in Graphics File"},
               {5, "Graphics Format Not Supported"},
               {9, "Error Processing Picture Data"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    kstv::testdriver::ClearMessageBoxLog();
    error = c.error;
    CBitmapPicture failed(nullptr, DE_ANN_GRAPHICS);
    failed.SetFile("bad.bmp");
    EXPECT_EQ(Warnings(c.text), 1);
    EXPECT_EQ(failed.GetImageKindLetter(), '-');
    EXPECT_EQ(failed.IsLoaded(), 0);
    EXPECT_EQ(failed.GetFileName(), "bad.bmp");
  }
  // An empty name changes nothing.
  loads = 0;
  CBitmapPicture none(nullptr, DE_ANN_GRAPHICS);
  none.SetFile("");
  EXPECT_EQ(loads, 0);
}

// A loaded bitmap is stretched into its box placed at the origin, with a
// line width of 1; without the fill flag only the frame shows; selected,
// the image comes first and the frame in the selection colour over it. A
// picture whose image failed to load draws nothing, and selected only its
// frame. Copies share the image. The rectangles are the record's box
// (10, 20)-(50, 40) moved by the origin (100, 200).
TEST_F(Pictures, ALoadedBitmapIsDrawnIntoItsBoxAndSelectedWithAFrame) {
  int status = 0;
  SetPictureImageLoader([&](int, const std::string&, CPictureImage* image) {
    image->status = status;
    image->error = status ? 4 : 0;
    if (status) return;
    image->width = 8;
    image->height = 4;
    image->bitmap = std::make_shared<CDibPicture>();
  });
  TestDir t;
  ReadResult r = ReadGraphic(t, "i 5 i b 10 20 50 40 \"q.bmp\"\n");
  auto* picture = dynamic_cast<CPictureItem*>(static_cast<CPlacedGraphic*>(r.object.get())->GetItem());
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->IsLoaded(), 1);
  CRecordingDevice device;
  CCurrentDeviceScope scope(&device);
  const unsigned long selection = GetDisplayMap().GetItem(DE_SELECTION).m_attrs.m_lineColor;
  const CSchPoint origin(100, 200);
  auto drawn = [&device] {
    std::string out;
    for (const RecordedCall& c : device.Calls())
      if (c.name == "DrawPicture" || c.name == "DrawRect")
        out += c.Describe() + " w=" + std::to_string(c.lineWidth) + " c=" + std::to_string(c.lineColor) + "\n";
    device.Clear();
    return out;
  };
  device.SetLineWidth(3);
  const std::string plain = "DrawPicture 110 220 150 240 w=1 c=" + std::to_string(device.GetLineColorValue()) + "\n";
  EXPECT_EQ(picture->Draw(&origin, nullptr, 0, 0, 1, 0, 1, nullptr), 0);
  EXPECT_EQ(drawn(), plain);
  EXPECT_EQ(device.GetLineWidthValue(), 3) << "the pen is restored";
  // The frame too is drawn one unit wide, whatever width the item's
  // display element gives its lines.
  CDisplayAttrs& element = GetDisplayMap().GetItem(DE_ANN_GRAPHICS).m_attrs;
  const int elementWidth = element.m_lineWidth;
  element.m_lineWidth = 4;
  picture->Draw(&origin, nullptr, 0, 0, 1, 0, 0, nullptr);
  element.m_lineWidth = elementWidth;
  const std::string frame = drawn();
  EXPECT_EQ(frame.rfind("DrawRect 110 220 150 240 w=1 ", 0), 0u) << frame;
  picture->DrawSelected(&origin, nullptr);
  EXPECT_EQ(drawn(), plain + "DrawRect 110 220 150 240 w=1 c=" + std::to_string(selection) + "\n");
  std::unique_ptr<CGraphicItem> copy(picture->Clone());
  copy->Draw(&origin, nullptr, 0, 0, 1, 0, 1, nullptr);
  EXPECT_EQ(drawn(), plain);

  status = 1;
  CBitmapPicture failed(nullptr, DE_ANN_GRAPHICS);
  failed.SetFile("gone.bmp");
  EXPECT_EQ(Warnings("Error Reading in Graphics File"), 1);
  EXPECT_EQ(failed.Draw(&origin, nullptr, 0, 0, 1, 0, 1, nullptr), 1);
  EXPECT_EQ(drawn(), "");
  failed.DrawSelected(&origin, nullptr);
  EXPECT_EQ(drawn(), "DrawRect 100 200 100 200 w=1 c=" + std::to_string(selection) + "\n");
}

TEST_F(Pictures, PicturesNeverTurnAndHitInsideTheBox) {
  CPictureItem picture(DE_ANN_GRAPHICS);
  EXPECT_EQ(picture.CanRotate(), 0);
  EXPECT_EQ(picture.CanFlip(), 0);
  EXPECT_EQ(picture.GetKindLetter(), 'i');
  CHitInfo hit;
  CBoxItem frame(0, 0, 40, 20, DE_ANN_GRAPHICS);
  // A box is hit on its outline only; a picture anywhere inside.
  EXPECT_EQ(frame.HitTest(CSchPoint(20, 10), 2, &hit), 0);
  TestDir t;
  ReadResult r = ReadGraphic(t, "i 1 i b 0 0 40 20 \"p.bmp\"\n");
  auto* item = static_cast<CPlacedGraphic*>(r.object.get())->GetItem();
  EXPECT_EQ(item->HitTest(CSchPoint(20, 10), 2, &hit), 1);
  EXPECT_EQ(hit.hitDistance, 0);
  EXPECT_EQ(item->HitTest(CSchPoint(60, 10), 2, &hit), 0);
  EXPECT_EQ(item->Rotate(CSchPoint(0, 0), nullptr), 1);
  EXPECT_EQ(*item->GetPosition(), CSchPoint(0, 0));
}

TEST_F(Pictures, PlacedGraphicMovesAttachesAndRefusesInstanceEdits) {
  CSchematic design;
  CSchPage page(&design, nullptr);
  CBoxItem box(10, 10, 30, 20, DE_ANN_GRAPHICS);
  auto* g = new CPlacedGraphic(&box);
  EXPECT_NE(g->GetItem(), &box);  // holds its own copy
  EXPECT_EQ(g->GetId(), 0u);
  g->AttachToPage(&page, 0);
  EXPECT_NE(g->GetId(), 0u);
  EXPECT_EQ(page.GetGraphicList()->GetCount(), 1);
  const int delta[2] = {5, 5};
  g->Move(delta);
  EXPECT_EQ(*g->GetPosition(), CSchPoint(15, 15));
  CSchRect extent;
  g->GetExtent(&extent);
  EXPECT_EQ(extent.left, 15);
  EXPECT_EQ(extent.top, 15);
  EXPECT_EQ(extent.right, 35);
  EXPECT_EQ(extent.bottom, 25);
  CSchRect around(0, 0, 40, 40), smaller(0, 0, 30, 40);
  EXPECT_EQ(g->IsInside(&around, 0), g);
  EXPECT_EQ(g->IsInside(&smaller, 0), nullptr);

  int edit = -1, changed = -1;
  EXPECT_EQ(g->EditProperties(&design, &page, &edit, &changed), 0);
  EXPECT_EQ(edit, 1);
  EXPECT_EQ(changed, 0);
  design.instanceView = 1;
  edit = changed = -1;
  EXPECT_EQ(g->EditProperties(&design, &page, &edit, &changed), 0);
  EXPECT_EQ(edit, -1);
  EXPECT_EQ(Warnings("This operation not allowed while editing an instance"), 1);
  design.instanceView = 0;
  EXPECT_EQ(g->GetItem()->GetDisplayElement(), DE_ANN_GRAPHICS);
  EXPECT_EQ(g->SetDisplayElement(DE_SYMBOLS), 0);
  EXPECT_EQ(g->GetItem()->GetDisplayElement(), DE_SYMBOLS);
  g->DetachFromPage(&page, 0);
  EXPECT_EQ(page.GetGraphicList()->GetCount(), 0);
  delete g;
}

// Switched on, a placed graphic draws its item in the selection colour;
// off, in the item's own.
TEST_F(Pictures, PlacedGraphicHighlight) {
  CBoxItem box(10, 10, 30, 20, DE_ANN_GRAPHICS);
  CPlacedGraphic g(&box);
  CRecordingDevice device;
  CCurrentDeviceScope scope(&device);
  auto colours = [&device] {
    std::string out;
    for (const RecordedCall& c : device.Calls())
      if (c.name == "DrawRect") out += std::to_string(c.lineColor) + " ";
    device.Clear();
    return out;
  };
  g.ShowHighlight(1);
  EXPECT_EQ(colours(), std::to_string(GetDisplayMap().GetItem(DE_SELECTION).m_attrs.m_lineColor) + " ");
  g.ShowHighlight(0);
  EXPECT_EQ(colours(), std::to_string(GetDisplayMap().GetItem(DE_ANN_GRAPHICS).m_attrs.m_lineColor) + " ");
  CPlacedGraphic empty;
  EXPECT_EQ(empty.ShowHighlight(1), 0);
  EXPECT_EQ(colours(), "");
}

// The record ends with the quoted file name, whatever display settings the
// item holds; a display token that an earlier writer put after the name is
// read back without becoming part of the name. Expected lines from the
// record layout "%c %c %d %d %d %d", a blank, the quoted name, "\n".
TEST_F(Pictures, TheRecordEndsWithTheQuotedName) {
  SetPictureImageLoader([](int, const std::string&, CPictureImage* image) {
    image->status = 0;
    image->width = 50;
    image->height = 50;
  });
  TestDir t;
  ReadResult plain = ReadGraphic(t, "i 2 i b 0 0 50 50 \"a.bmp\"\n");
  EXPECT_EQ(plain.written, "i 2 i b 0 0 50 50 \"a.bmp\"\n");
  auto* picture = dynamic_cast<CPictureItem*>(static_cast<CPlacedGraphic*>(plain.object.get())->GetItem());
  ASSERT_NE(picture, nullptr);
  CDisplayAttrs red;
  red.m_lineColor = 0x0000FF;
  picture->ApplyDisplayAttrs(red, kAttrLineColor, 0);
  CManagedFile out(CPathName(t.win("coloured.txt").c_str()), "wb");
  EXPECT_EQ(picture->Write(&out), 0);
  out.Close();
  EXPECT_EQ(t.read("coloured.txt"), "i b 0 0 50 50 \"a.bmp\"\n");

  ReadResult older = ReadGraphic(t, "i 3 i b 0 0 50 50 \"a.bmp\" d_info:,255/0/0,,,,,,,,,,,,, \nNEXT\n");
  EXPECT_EQ(older.err, 0);
  EXPECT_EQ(older.next, "NEXT");
  EXPECT_EQ(older.written, "i 3 i b 0 0 50 50 \"a.bmp\"\n");
}

// SetFile loads the file it is given, not a file of the same base name
// found in the current directory or on LIBPATH.
TEST_F(Pictures, SetFileLoadsTheNamedFile) {
  std::vector<std::string> paths;
  SetPictureImageLoader([&paths](int, const std::string& path, CPictureImage* image) {
    paths.push_back(path);
    image->status = 0;
  });
  TestDir t;
  t.write("lib/a.bmp", "BM");
  const std::string savedLibPath = g_libPath.m_value;
  std::snprintf(g_libPath.m_value, sizeof g_libPath.m_value, "%s", t.win("lib").c_str());
  const std::string named = t.win("elsewhere/a.bmp");
  CBitmapPicture picture(named.c_str(), DE_ANN_GRAPHICS);
  std::snprintf(g_libPath.m_value, sizeof g_libPath.m_value, "%s", savedLibPath.c_str());
  EXPECT_EQ(paths, std::vector<std::string>{named});
  EXPECT_EQ(picture.GetFileName(), named);
}

// Dragged, a picture shows only its box moved by the offset; drawn in the
// device's inverting mode, only its frame: the image itself is never
// drawn twice for exclusive-or feedback. Rectangles: the box (10, 20)-(50,
// 40) moved by (5, 7).
TEST_F(Pictures, DragAndInvertedDrawingsShowTheBoxOnly) {
  SetPictureImageLoader([](int, const std::string&, CPictureImage* image) {
    image->status = 0;
    image->bitmap = std::make_shared<CDibPicture>();
  });
  TestDir t;
  ReadResult r = ReadGraphic(t, "i 5 i b 10 20 50 40 \"q.bmp\"\n");
  auto* item = dynamic_cast<CPictureItem*>(static_cast<CPlacedGraphic*>(r.object.get())->GetItem());
  ASSERT_NE(item, nullptr);
  CPictureItem& picture = *item;
  ASSERT_EQ(picture.IsLoaded(), 1);
  CRecordingDevice device;
  CCurrentDeviceScope scope(&device);
  auto drawn = [&device] {
    std::string out;
    for (const RecordedCall& c : device.Calls())
      if (c.name == "DrawPicture" || c.name == "DrawMetafile" || c.name == "DrawRect")
        out += c.Describe() + " m=" + std::to_string(c.drawMode) + "\n";
    device.Clear();
    return out;
  };
  const CSchPoint offset(5, 7);
  picture.DrawRubberBand(&offset);
  const std::string dragged = drawn();
  EXPECT_EQ(dragged.find("DrawPicture"), std::string::npos) << dragged;
  EXPECT_EQ(dragged.rfind("DrawRect 15 27 55 47 ", 0), 0u) << dragged;
  picture.DrawInverted(&offset, nullptr, 0, 0);
  EXPECT_EQ(drawn(), "DrawRect 15 27 55 47 m=" + std::to_string(DRAWMODE_INVERT) + "\n");
}

}  // namespace picture_item_test
}  // namespace
