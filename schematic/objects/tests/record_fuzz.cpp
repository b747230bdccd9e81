// The fuzz entry of the graphic item record readers.
#include "schematic/objects/tests/record_fuzz.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "schematic/objects/arc_item.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/circle_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/polyline_item.h"
#include "schematic/objects/text_box_item.h"
#include "schematic/objects/text_item.h"

namespace {

// Display elements the symbol and page readers create these items on.
template <typename Item, int Element>
CGraphicItem* Make() {
  return new Item(Element);
}

// Readers by record letter. The text records add their rows here.
const RecordReaderEntry kReaders[] = {
    {'r', &Make<CBoxItem, DE_SYMBOLS>, false},
    {'v', &Make<CPolylineItem, DE_SYMBOLS>, false},
    {'a', &Make<CArcItem, DE_ANN_GRAPHICS>, false},
    {'c', &Make<CCircleItem, DE_ANN_GRAPHICS>, false},
    {'z', [] { return static_cast<CGraphicItem*>(new CTextItem(nullptr)); }, false},
    {'s', [] { return static_cast<CGraphicItem*>(new CTextItem(nullptr)); }, true},
    {'t', [] { return static_cast<CGraphicItem*>(new CTextBoxItem(std::string(), nullptr, DE_TEXT2)); }, false},
};

constexpr int kLineSize = 1024;

std::string WriteItem(const kstv::testing::TestDir& t, CGraphicItem& item, int* code) {
  {
    CManagedFile out(CPathName(t.win("work/out.txt").c_str()), "wb");
    *code = item.Write(&out);
  }
  return t.exists("work/out.txt") ? t.read("work/out.txt") : std::string();
}

// The text written by an item read from text (which holds one record);
// empty when the record did not read cleanly.
std::string Rewrite(const kstv::testing::TestDir& t, const std::string& text, bool* clean) {
  *clean = false;
  t.write("work/again.txt", text);
  CManagedFile in(CPathName(t.win("work/again.txt").c_str()), "rb");
  char line[kLineSize];
  if (!in.ReadLine(line, sizeof line)) return std::string();
  const RecordReaderEntry* entry = FindRecordReader(line[0]);
  if (!entry) return std::string();
  std::unique_ptr<CGraphicItem> item(entry->make());
  int err = 0;
  if (entry->legacy) {
    item->ReadLegacy(&in, line, sizeof line, &err);
  } else {
    item->Read(&in, line, sizeof line, &err);
  }
  if (err) return std::string();
  int code = 0;
  std::string written = WriteItem(t, *item, &code);
  *clean = code == 0;
  return written;
}

}  // namespace

const RecordReaderEntry* FindRecordReader(char letter) {
  for (const RecordReaderEntry& e : kReaders) {
    if (e.letter == letter) return &e;
  }
  return nullptr;
}

int RecordFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  kstv::testing::TestDir t;
  t.write("work/records.txt", std::string(reinterpret_cast<const char*>(data), size));
  CManagedFile in(CPathName(t.win("work/records.txt").c_str()), "rb");
  char line[kLineSize];
  char* next = in.ReadLine(line, sizeof line);
  int broken = 0;
  for (int records = 0; next && records < 200; ++records) {
    const RecordReaderEntry* entry = FindRecordReader(next[0]);
    if (!entry) {
      next = in.ReadLine(line, sizeof line);
      continue;
    }
    std::unique_ptr<CGraphicItem> item(entry->make());
    int err = 0;
    next = entry->legacy ? item->ReadLegacy(&in, line, sizeof line, &err) : item->Read(&in, line, sizeof line, &err);
    if (err) continue;
    // A cleanly read record writes a text that reads back to itself.
    int code = 0;
    const std::string first = WriteItem(t, *item, &code);
    if (code) return 1;
    bool clean = false;
    const std::string second = Rewrite(t, first, &clean);
    if (!clean) broken = 1;
    // An arc's reader chooses the sweep again on every read (its middle
    // must lie on it within a tolerance), so only the other records must
    // come back byte for byte.
    if (entry->letter != 'a' && second != first) broken = 1;
  }
  return broken;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (RecordFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
