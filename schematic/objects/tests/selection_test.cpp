// Selection handles, the selection queries, the DXF device's initial state
// and the symbol wizard's preview through its temporary library. Expected
// values are worked out by hand; the recording device maps page and device
// coordinates one to one, so a 9-pixel handle has half-size 4.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/fsquery.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "platform/window/backend.h"
#include "platform/window/cursor.h"
#include "platform/window/testdriver.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/arc_item.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/selection_handles.h"
#include "schematic/objects/selection_queries.h"
#include "schematic/objects/busy_indicator.h"
#include "schematic/objects/symbol_preview.h"
#include "schematic/render/dxf_device.h"
#include "schematic/objects/tests/support/recording_device.h"

// The message boxes of the controls layer, put back after a test looked at
// the boxes itself.
namespace kstv::controls {
bool MessageBoxHook(HWND owner, const char* text, const char* caption, UINT type, int* answer);
}

namespace {
namespace selection_test {

TEST(SelectionHandles, CornersAddedTwiceLeaveFourAndEdgesFindThem) {
  CRecordingDevice device;
  CCurrentDeviceScope scope(&device);
  CBoxItem box(10, 20, 110, 70, DE_SYMBOLS);
  CHandleList handles(CSchPoint(1000, 2000));
  for (int round = 0; round < 2; ++round) {
    CSchPoint* points = nullptr;
    int* codes = nullptr;
    const int n = box.GetHandles(&points, &codes);
    handles.AddHandles(points, codes, n);
    delete[] points;
    delete[] codes;
  }
  ASSERT_EQ(handles.GetCount(), 4);
  // The handle at (110, 70), shifted by the origin: square 1106..1114,
  // 2066..2074; its edge points find it, one further does not.
  EXPECT_EQ(handles.FindAt(CSchPoint(1114, 2074)), handles.GetAt(3));
  EXPECT_EQ(handles.FindAt(CSchPoint(1106, 2066))->m_code, 7);
  EXPECT_EQ(handles.FindAt(CSchPoint(1115, 2070)), nullptr);
  EXPECT_EQ(handles.GetAt(0)->GetRect(), CSchRect(6, 16, 14, 24));

  // Overlapping handles: the earlier one wins.
  CHandleList close(CSchPoint(0, 0));
  const CSchPoint points[2] = {{0, 0}, {3, 0}};
  const int codes[2] = {0, 1};
  close.AddHandles(points, codes, 2);
  EXPECT_EQ(close.FindAt(CSchPoint(2, 0))->m_code, 0);
  EXPECT_EQ(close.FindAt(CSchPoint(7, 0))->m_code, 1);
}

TEST(SelectionHandles, DrawEraseAndRepaintBands) {
  CRecordingDevice device;
  CCurrentDeviceScope scope(&device);
  device.SetLineColor(0x123456);
  CHandleList handles(CSchPoint(100, 100));
  const CSchPoint points[2] = {{0, 0}, {50, 20}};
  const int codes[2] = {4, 7};
  handles.AddHandles(points, codes, 2);
  EXPECT_EQ(handles.DrawAll(), 1);
  const auto drawn = device.CallsNamed("DrawHandle");
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[1].DescribeWithState(), "DrawHandle 150 120 9 9 | c=0 f=16777215 m=0 s=0 w=0");
  EXPECT_EQ(device.GetLineColorValue(), 0x123456u);

  device.Clear();
  EXPECT_EQ(handles.EraseAll(0), 1);
  EXPECT_EQ(device.CallsNamed("DrawHandle")[0].lineColor, 0xffffffu);
  // Squares cover U = (-4, -4)-(54, 24), points B = (0, 0)-(50, 20); both
  // shifted by (100, 100): the four bands between them.
  std::vector<std::string> bands;
  for (const RecordedCall& c : device.CallsNamed("Invalidate")) bands.push_back(c.Describe());
  EXPECT_EQ(bands, (std::vector<std::string>{"Invalidate 96 96 100 120 0", "Invalidate 100 96 154 100 0",
                                              "Invalidate 150 100 154 124 0", "Invalidate 96 120 150 124 0"}));
  device.Clear();
  handles.EraseAll(1);
  ASSERT_EQ(device.CallsNamed("Invalidate").size(), 1u);
  EXPECT_EQ(device.CallsNamed("Invalidate")[0].Describe(), "Invalidate 96 96 154 124 0");

  CCurrentDeviceScope none(nullptr);
  EXPECT_EQ(handles.EraseAll(1), 0);
  EXPECT_EQ(handles.GetAt(0)->GetRect(), CSchRect());
}

// A device on which a pixel is a tenth of a page unit.
class TinyPixels : public CRecordingDevice {
 public:
  void DeviceToLogical(CSchPoint* p) override { *p = CSchPoint(p->x / 10, p->y / 10); }
};

TEST(SelectionHandles, HalfSizeIsAtLeastOne) {
  TinyPixels device;
  CCurrentDeviceScope scope(&device);
  // 9 pixels are 0 page units: the half-size becomes 1.
  EXPECT_EQ(CHandle(CSchPoint(5, 5), 9, 0).GetRect(), CSchRect(4, 4, 6, 6));
}

TEST(SelectionQueries, CommonKindAndCommonAttributes) {
  CBoxItem red(0, 0, 1, 1, DE_SYMBOLS), blue(0, 0, 1, 1, DE_SYMBOLS);
  CDisplayAttrs colour;
  colour.m_lineColor = 0x0000ff;
  red.ApplyDisplayAttrs(colour, kAttrLineColor, 0);
  colour.m_lineColor = 0xff0000;
  blue.ApplyDisplayAttrs(colour, kAttrLineColor, 0);

  CPtrDList list;
  EXPECT_EQ(CommonKind(list), 2);
  CDisplayAttrs out;
  out.m_lineWidth = 77;
  std::uint32_t mask = 0;
  CommonDisplayAttrs(&mask, list, &out);
  EXPECT_EQ(mask, 0xffffu);
  EXPECT_EQ(out.m_lineWidth, 77);  // unchanged

  list.AddTail(&red);
  list.AddTail(&blue);
  EXPECT_EQ(CommonKind(list), 0);
  CommonDisplayAttrs(&mask, list, &out);
  EXPECT_EQ(mask, 0xffffu & ~kAttrLineColor);
  EXPECT_EQ(out.m_lineColor, 0x0000ffu);  // the first item's

  // A text-kind item among graphics: mixed.
  class TextLike : public CBoxItem {
   public:
    TextLike() : CBoxItem(DE_SYMBOLS) {}
    int GetItemKind() override { return ITEMKIND_TEXT; }
  } text;
  list.AddTail(&text);
  EXPECT_EQ(CommonKind(list), 2);
  CPtrDList texts;
  texts.AddTail(&text);
  EXPECT_EQ(CommonKind(texts), 1);
}

TEST(DxfDevice, StartsWithWhiteSolidLinesAndThePendingHeader) {
  kstv::testing::TestDir t;
  CManagedFile file(CPathName(t.win("work/out.dxf").c_str()), "wb");
  CDxfDevice device(&file, 0.01);
  EXPECT_EQ(device.GetFile(), &file);
  EXPECT_DOUBLE_EQ(device.GetScale(), 0.01);
  EXPECT_STREQ(device.GetLineTypeName(), "SOLIDLINE");
  EXPECT_EQ(device.GetLineColourIndex(), 7);
  EXPECT_EQ(device.GetFillColourIndex(), 7);
  EXPECT_TRUE(device.IsHeaderPending());
  EXPECT_EQ(device.GetClipRect(), nullptr);
  EXPECT_STREQ(CDxfDevice::kLineTypes[2], "DOTTEDLINE");
}

// The regular files of a directory.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  std::string out;
  kstv::testing::RunCapture({"/usr/bin/find", dir, "-type", "f"}, &out);
  std::size_t start = 0;
  while (start < out.size()) {
    const std::size_t end = out.find('\n', start);
    names.push_back(out.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return names;
}

// A busy indicator that counts what is asked of it: Begin answers a
// token of its own, which End must give back, and notes the pointer.
struct CountingBusy : IBusyIndicator {
  std::intptr_t Begin(BusyPointer pointer) override {
    ++begun;
    busy = true;
    pointers.push_back(pointer);
    return 77;
  }
  void End(BusyPointer pointer, std::intptr_t token) override {
    ++ended;
    busy = false;
    pointers.push_back(pointer);
    lastToken = token;
  }
  int begun = 0, ended = 0;
  std::intptr_t lastToken = 0;
  bool busy = false;
  std::vector<BusyPointer> pointers;
};
CountingBusy* g_countingBusy = nullptr;
// Whether the busy pointer was up while a message box came up.
bool g_busyAtBox = false;
bool NoteBusyAtBox(HWND, const char*, const char*, UINT, int*) {
  g_busyAtBox = g_countingBusy && g_countingBusy->busy;
  return false;
}

TEST(SymbolPreview, BuildsThroughATemporaryLibraryThatIsRemoved) {
  kstv::testing::TestDir t;
  kstv::testdriver::ClearMessageBoxLog();
  // A model library whose over-long first line makes the reader warn while
  // the symbol is generated.
  t.write("work/models.lib", "* " + std::string(1100, '-') + "\n.SUBCKT OPAMP5X IN+ IN- V+ V- OUT\n.ENDS\n");
  CSymbolWizardData data{"OPAMP5X", "five-pin amplifier", t.win("work/models.lib").c_str()};
  CSymbolPreviewStep step(&data);
  EXPECT_STREQ(step.GetWizardName().c_str(), "OPAMP5X");
  CountingBusy busy;
  g_countingBusy = &busy;
  IBusyIndicator* const previous = SetBusyIndicator(&busy);
  g_busyAtBox = false;
  kstv::window::SetMessageBoxHook(NoteBusyAtBox);
  std::unique_ptr<CSymbolPreview> preview = step.BuildPreviewSymbol();
  kstv::window::SetMessageBoxHook(kstv::controls::MessageBoxHook);
  ASSERT_TRUE(preview);
  EXPECT_STREQ(preview->GetSymbol()->GetName(), "OPAMP5X");
  EXPECT_EQ(preview->GetSymbol()->GetPinCount(), 5);
  EXPECT_TRUE(g_busyAtBox);  // the generation runs under the busy pointer
  EXPECT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  // Once begun and ended, with the token Begin gave.
  EXPECT_EQ(busy.begun, 1);
  EXPECT_EQ(busy.ended, 1);
  EXPECT_EQ(busy.lastToken, 77);
  // The platform's wait cursor, as the preview always showed it.
  EXPECT_EQ(busy.pointers, (std::vector<BusyPointer>{BusyPointer::kSystemWait, BusyPointer::kSystemWait}));
  EXPECT_FALSE(busy.busy);
  // The library was made in the temporary directory and is gone.
  EXPECT_TRUE(FilesIn(t.host("tmp")).empty());

  // Failing generation (no such model): no preview, no file left.
  data.name = "MISSING";
  EXPECT_FALSE(step.BuildPreviewSymbol());
  EXPECT_TRUE(FilesIn(t.host("tmp")).empty());
  EXPECT_FALSE(busy.busy);
  EXPECT_EQ(busy.begun, busy.ended);
  SetBusyIndicator(previous);
  g_countingBusy = nullptr;

  // No description yet: nothing happens, the library is not even read.
  kstv::testdriver::ClearMessageBoxLog();
  data.name = "OPAMP5X";
  data.description = "";
  EXPECT_FALSE(step.BuildPreviewSymbol());
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
}

TEST(SymbolPreview, NoTemporaryFileMeansNoPreview) {
  kstv::testing::TestDir t;
  kstv::testdriver::ClearMessageBoxLog();
  t.write("work/models.lib", ".SUBCKT X1 A B\n.ENDS\n");
  // A directory where no file can be created, not even by root.
  const char* old = std::getenv("TMPDIR");
  const std::string saved = old ? old : "";
  setenv("TMPDIR", "/proc", 1);
  CSymbolWizardData data{"X1", "a symbol", t.win("work/models.lib").c_str()};
  CSymbolPreviewStep step(&data);
  EXPECT_FALSE(step.BuildPreviewSymbol());
  // Generation was not tried: it would have warned that it cannot make the
  // library file.
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
  setenv("TMPDIR", saved.c_str(), 1);
}

}  // namespace selection_test
}  // namespace
