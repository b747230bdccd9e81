// The resource file tests/data/sample.kres is compiled at build time by
// kstv_resources() into this test program; these tests read it back through
// the runtime lookups.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/handles.h"
#include "platform/kernel/strings.h"
#include "platform/resources/resources.h"
#include "platform/window/menu.h"  // the MF_* and accelerator flag values

// Defined by the test library (tests/reslib.cpp).
int ResourceLibraryAnswer();

namespace {
namespace registry_test {

namespace {

std::string Load(UINT id) {
  char buf[256];
  int n = LoadString(nullptr, id, buf, sizeof buf);
  return std::string(buf, static_cast<size_t>(n));
}

TEST(ResourceRegistry, StringTablesReachLoadStringWithEscapesDecoded) {
  EXPECT_EQ(Load(1001), "Sample \"title\"");
  EXPECT_EQ(Load(1002), "Tab\there\nnext line \xE9");
}

TEST(ResourceRegistry, NamesMatchByIdByTextWithoutCaseAndByHashForm) {
  HINSTANCE module = FindResourceModule("RESOURCES_TESTS");
  ASSERT_NE(module, nullptr);
  const DialogTemplate* byText = FindDialogTemplate(nullptr, "dlgAuto");
  ASSERT_NE(byText, nullptr);
  EXPECT_STREQ(byText->caption, "Automatic");
  const DialogTemplate* byId = FindDialogTemplate(module, MAKEINTRESOURCE(132));
  ASSERT_NE(byId, nullptr);
  EXPECT_EQ(FindDialogTemplate(module, "#132"), byId);
  // A handle that is no module's searches them all, as a program's own
  // start-up instance does.
  int someObject = 0;
  EXPECT_EQ(FindDialogTemplate(&someObject, MAKEINTRESOURCE(132)), byId);
  EXPECT_NE(FindMenuTemplate(module, "context"), nullptr);

  struct Missing {
    const char* what;
    const void* found;
  } missing[] = {
      {"dialog id 133", FindDialogTemplate(module, MAKEINTRESOURCE(133))},
      {"dialog named DLGNONE", FindDialogTemplate(nullptr, "DLGNONE")},
      {"menu 132 (only a dialog has that id)", FindMenuTemplate(module, MAKEINTRESOURCE(132))},
      {"null name", FindAcceleratorTemplate(module, nullptr)},
      {"bitmap 1 (only an icon has that id)", FindImageTemplate(module, ImageKind::Bitmap, MAKEINTRESOURCE(1))},
  };
  for (const Missing& m : missing) {
    SetLastError(0);
    EXPECT_EQ(m.found, nullptr) << m.what;
  }
  SetLastError(0);
  EXPECT_EQ(FindDialogTemplate(module, "DLGNONE"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_EQ(FindResourceModule("no such module"), nullptr);
}

TEST(ResourceRegistry, MenuTemplateIsPreOrderWithFlagsIdsFromHeaderAndDefines) {
  const MenuTemplate* m = FindMenuTemplate(nullptr, MAKEINTRESOURCE(100));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->topCount, 2u);
  ASSERT_EQ(m->total, 7u);
  struct Row {
    UINT flags, id;
    const char* text;
    UINT count;
  } want[] = {
      {MF_POPUP, 0, "&File", 4},          {0, 101, "&Open...\tCtrl+O", 0},  // IDM_OPEN from ids.h
      {MF_GRAYED, 0x66, "&Save\tCtrl+S", 0},                                // hexadecimal in ids.h
      {MF_SEPARATOR, 0, "", 0},           {0, 103, "E&xit", 0},            // "(103)" in ids.h
      {MF_POPUP, 0, "&Help", 1},          {MF_CHECKED, 104, "&About", 0},  // define in the file
  };
  for (UINT i = 0; i < m->total; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(m->items[i].flags, want[i].flags);
    EXPECT_EQ(m->items[i].id, want[i].id);
    EXPECT_STREQ(m->items[i].text, want[i].text);
    EXPECT_EQ(m->items[i].count, want[i].count);
  }
  const MenuTemplate* context = FindMenuTemplate(nullptr, "CONTEXT");
  ASSERT_NE(context, nullptr);
  ASSERT_EQ(context->total, 2u);
  EXPECT_EQ(context->items[1].flags, MF_DISABLED);
}

TEST(ResourceRegistry, AcceleratorEntriesCarryVirtualKeysCharactersAndModifiers) {
  const AccelTemplate* a = FindAcceleratorTemplate(nullptr, MAKEINTRESOURCE(100));
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->count, 5u);
  AccelTemplateEntry want[] = {
      {FVIRTKEY | FCONTROL, 'O', 101},
      {FVIRTKEY | FCONTROL | FSHIFT, 0x74, 105},  // VK_F5
      {FVIRTKEY | FNOINVERT, 0x2E, 106},          // VK_DELETE
      {0, 'a', 107},                              // the character, case kept
      {FALT, 'x', 108},
  };
  for (UINT i = 0; i < a->count; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a->entries[i].fVirt, want[i].fVirt);
    EXPECT_EQ(a->entries[i].key, want[i].key);
    EXPECT_EQ(a->entries[i].cmd, want[i].cmd);
  }
}

// One control of a template as a test expects it; a style of 0 is not
// compared.
struct Item {
  const char* cls;
  int id;
  const char* text;
  short x, y, cx, cy;
  unsigned style = 0;
};

void ExpectItems(const DialogTemplate* d, const std::vector<Item>& want) {
  ASSERT_EQ(d->count, want.size());
  for (UINT i = 0; i < d->count; ++i) {
    SCOPED_TRACE(i);
    const DialogItemTemplate& it = d->items[i];
    EXPECT_STREQ(it.className, want[i].cls);
    EXPECT_EQ(it.id, want[i].id);
    EXPECT_STREQ(it.text, want[i].text);
    EXPECT_EQ(it.x, want[i].x);
    EXPECT_EQ(it.y, want[i].y);
    EXPECT_EQ(it.cx, want[i].cx);
    EXPECT_EQ(it.cy, want[i].cy);
    if (want[i].style) {
      EXPECT_EQ(it.style, want[i].style);
    }
  }
}

// Expected geometry worked out by hand from the layout rules: 4 dialog
// units per character, a 7-unit margin, 4 between rows and columns; the
// label column is as wide as "Kind of part:" (13 characters: 52 + 2).
TEST(ResourceRegistry, AutomaticLayoutPutsLabelsLeftRowsDownButtonsBottomRight) {
  const DialogTemplate* d = FindDialogTemplate(nullptr, "DLGAUTO");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->style, 0x80C800C0u);  // WS_POPUP|WS_CAPTION|WS_SYSMENU|DS_MODALFRAME, DS_SETFONT for the font
  EXPECT_STREQ(d->fontName, "MS Sans Serif");
  EXPECT_EQ(d->pointSize, 8);
  EXPECT_EQ(d->cx, 172);  // field right edge 65 + 100, plus the margin
  EXPECT_EQ(d->cy, 77);   // rows end at 49; the button row at 56, 14 high, margin
  ExpectItems(d, {
                     {"Static", -1, "&Name:", 7, 9, 54, 8},
                     {"Edit", 301, "", 65, 7, 100, 12},
                     {"Static", -1, "&Kind of part:", 7, 25, 54, 8},
                     {"ComboBox", 302, "", 65, 23, 100, 72},
                     {"Button", 303, "&Verbose", 7, 39, 44, 10},
                     {"Button", 1, "OK", 61, 56, 50, 14},
                     {"Button", 2, "Cancel", 115, 56, 50, 14},
                 });
  EXPECT_EQ(d->items[1].style, 0x50810080u);  // WS_CHILD|WS_VISIBLE + the edit default: border, tab stop, auto-scroll
}

// Expected geometry worked out by hand from the block rules (FORMAT.md):
// grid columns 42 + 4 + 100 ("Step size:" the widest label of the first
// column) and 18 + 4 + 40, 8 apart; the row below the grid (28 high) and 4
// further down: group boxes of their contents plus 6 at the sides, 11 above
// and 5 below, stretched to the row's height 38, 8 apart; radio buttons 2
// apart; the column of two buttons 4 apart. The body is 216 wide and 70
// high from (7, 7); the button row 7 below it.
TEST(ResourceRegistry, BlocksLayOutGridsRowsGroupBoxesAndRadioGroups) {
  const DialogTemplate* d = FindDialogTemplate(nullptr, "DLGBLOCKS");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->cx, 230);  // 7 + 216 + 7
  EXPECT_EQ(d->cy, 105);  // 77 + 7 + 14 + 7
  constexpr unsigned kChild = 0x50000000u, kGroup = 0x00020000u, kTab = 0x00010000u;
  ExpectItems(d, {
      {"Static", -1, "&Start:", 7, 9, 42, 8, kChild},
      {"Edit", 301, "", 53, 7, 100, 12, 0x50810080u},
      {"Static", -1, "E&nd:", 161, 9, 18, 8, kChild},
      {"Edit", 302, "", 183, 7, 40, 12, 0x50810080u},
      {"Static", -1, "Step &size:", 7, 25, 42, 8, kChild},
      {"Edit", 303, "", 53, 23, 100, 12, 0x50810080u},
      {"Button", 304, "&Log", 161, 24, 28, 10, kChild | kTab | 3},  // centred on the 12-high row
      {"Button", -1, "Sweep", 7, 39, 52, 38, kChild | 7},
      {"Button", 101, "&Linear", 13, 50, 40, 10, kChild | kGroup | kTab | 9},  // opens the radio group
      {"Button", 102, "&Octave", 13, 62, 40, 10, kChild | 9},
      {"Button", 210, "Variable", 67, 39, 56, 38, kChild | kGroup | 7},  // ends the group
      {"Button", 103, "&Voltage", 73, 50, 44, 10, kChild | kGroup | kTab | 9},
      {"Button", 501, "&Add", 131, 39, 50, 14, kChild | kGroup | kTab},
      {"Button", 502, "&Delete", 131, 57, 50, 14, kChild | kTab},
      {"Button", 1, "OK", 119, 84, 50, 14, kChild | kTab | 1},
      {"Button", 2, "Cancel", 173, 84, 50, 14, kChild | kTab},
  });
}

// Whatever the layout, a laid-out dialog must be tidy: everything inside,
// nothing overlapping (a drop-down combo box counts with its closed height)
// except the items a group box frames, which lie wholly inside it.
TEST(ResourceRegistry, LaidOutControlsStayInsideAndDoNotOverlap) {
  auto isGroupBox = [](const DialogItemTemplate& t) {
    return std::strcmp(t.className, "Button") == 0 && (t.style & 0xF) == 7;
  };
  for (const char* name : {"DLGAUTO", "#132", "DLGBLOCKS"}) {
    const DialogTemplate* d = FindDialogTemplate(nullptr, name);
    ASSERT_NE(d, nullptr) << name;
    for (UINT i = 0; i < d->count; ++i) {
      const DialogItemTemplate& a = d->items[i];
      int ah = std::strcmp(a.className, "ComboBox") == 0 ? 12 : a.cy;
      EXPECT_GE(a.x, 0) << name << " item " << i;
      EXPECT_GE(a.y, 0) << name << " item " << i;
      EXPECT_LE(a.x + a.cx, d->cx) << name << " item " << i;
      EXPECT_LE(a.y + ah, d->cy) << name << " item " << i;
      for (UINT j = i + 1; j < d->count; ++j) {
        const DialogItemTemplate& b = d->items[j];
        int bh = std::strcmp(b.className, "ComboBox") == 0 ? 12 : b.cy;
        bool apart = a.x + a.cx <= b.x || b.x + b.cx <= a.x || a.y + ah <= b.y || b.y + bh <= a.y;
        bool framed = isGroupBox(a) && b.x >= a.x && b.y >= a.y && b.x + b.cx <= a.x + a.cx && b.y + bh <= a.y + ah;
        EXPECT_TRUE(apart || framed) << name << ": items " << i << " and " << j << " overlap";
      }
    }
  }
}

TEST(ResourceRegistry, GivenGeometryAndStylesAreKept) {
  const DialogTemplate* d = FindDialogTemplate(nullptr, MAKEINTRESOURCE(132));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->style, 0x80C00080u);  // as given: no font, so no DS_SETFONT
  EXPECT_EQ(d->fontName, nullptr);
  EXPECT_EQ(d->x, 10);
  EXPECT_EQ(d->y, 20);
  EXPECT_EQ(d->cx, 160);
  EXPECT_EQ(d->cy, 60);
  ASSERT_EQ(d->count, 4u);
  EXPECT_EQ(d->items[0].style, 0x50000000u);
  EXPECT_EQ(d->items[1].style, 0x40800000u);  // "not WS_VISIBLE" took the default bit out
  EXPECT_STREQ(d->items[2].className, "KstvVList");
  EXPECT_STREQ(d->items[2].text, "");
  EXPECT_EQ(d->items[2].exStyle, 0x200u);
  EXPECT_EQ(d->items[3].x, 10);
  EXPECT_EQ(d->items[3].y, 40);
  EXPECT_EQ(d->items[3].style, 0x50000001u);  // a given style replaces the class default
}

// dots.png was written by a short script: 3 x 2 RGBA pixels, row 0 red,
// green, fully transparent; row 1 blue, white at alpha 128, black.
TEST(ResourceRegistry, ImagesDecodeToArgbPixelsWithHotSpots) {
  ImagePixels icon;
  ASSERT_TRUE(LoadImagePixels(nullptr, ImageKind::Icon, MAKEINTRESOURCE(1), &icon));
  ASSERT_EQ(icon.width, 3);
  ASSERT_EQ(icon.height, 2);
  const std::uint32_t want[] = {0xFFFF0000u, 0xFF00FF00u, 0x00000000u, 0xFF0000FFu, 0x80FFFFFFu, 0xFF000000u};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(icon.pixels[i], want[i]) << "pixel " << i;
  ImagePixels cursor;
  ASSERT_TRUE(LoadImagePixels(nullptr, ImageKind::Cursor, "pen", &cursor));
  EXPECT_EQ(cursor.hotX, 2);
  EXPECT_EQ(cursor.hotY, 1);
}

TEST(ResourceRegistry, ToolbarHoldsItsButtonIdsAndItsStripIsTheBitmapOfItsName) {
  const ToolbarTemplate* t = FindToolbarTemplate(nullptr, MAKEINTRESOURCE(110));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->imageWidth, 1);
  EXPECT_EQ(t->imageHeight, 2);
  // IDM_OPEN and IDM_SAVE from #define lines, IDM_FIND (0x6A) from a constexpr line; 0 is the separator.
  ASSERT_EQ(t->count, 4u);
  const UINT want[] = {101, 0, 0x66, 0x6A};
  for (UINT i = 0; i < 4; ++i) EXPECT_EQ(t->ids[i], want[i]) << "button " << i;
  ImagePixels strip;
  ASSERT_TRUE(LoadImagePixels(nullptr, ImageKind::Bitmap, MAKEINTRESOURCE(110), &strip));
  EXPECT_EQ(strip.width, 3);
  EXPECT_EQ(FindToolbarTemplate(nullptr, MAKEINTRESOURCE(111)), nullptr);
}

TEST(ResourceRegistry, BadPngBytesFailCleanly) {
  const ImageTemplate* t = FindImageTemplate(nullptr, ImageKind::Icon, MAKEINTRESOURCE(1));
  ASSERT_NE(t, nullptr);
  ImagePixels out;
  const char text[] = "no picture here, only words";
  SetLastError(0);
  EXPECT_FALSE(DecodePng(text, sizeof text, &out));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  EXPECT_FALSE(DecodePng(t->png, t->size / 2, &out));  // cut short: the pixel data is missing
  EXPECT_FALSE(DecodePng(nullptr, 100, &out));
  EXPECT_EQ(out.width, 0);
}

}  // namespace

namespace {

TEST(ResourceRegistry, SecondFileSetAndStaticLibraryResourcesAreRegistered) {
  // A second kstv_resources call on the program adds to the same module.
  HINSTANCE module = FindResourceModule("resources_tests");
  ASSERT_NE(module, nullptr);
  EXPECT_NE(FindAcceleratorTemplate(module, "MOREKEYS"), nullptr);
  EXPECT_NE(FindDialogTemplate(module, "DLGAUTO"), nullptr);
  EXPECT_EQ(Load(1003), "from the second file");
  // The library's code is linked for this call; its resource tables are not
  // referred to by anything, yet they are there, under the library's name.
  EXPECT_EQ(ResourceLibraryAnswer(), 42);
  HINSTANCE lib = FindResourceModule("kstv_resources_testlib");
  ASSERT_NE(lib, nullptr);
  EXPECT_NE(FindMenuTemplate(lib, "LIBMENU"), nullptr);
  EXPECT_EQ(FindMenuTemplate(module, "LIBMENU"), nullptr);  // a module's handle searches that module only
  EXPECT_NE(FindMenuTemplate(nullptr, "LIBMENU"), nullptr);
}

}  // namespace

}  // namespace registry_test
}  // namespace
