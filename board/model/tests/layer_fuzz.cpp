// The fuzz entry of the layer sections' reader.
#include "board/model/tests/layer_fuzz.h"

#include <strings.h>

#include <cstdlib>
#include <string>

#include "board/model/layer_table.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace layer_fuzz {

// Every "*Layers" section of the file read into the table.
void ReadAll(const std::string& path, int size, PCBLayerTable* table) {
  CManagedFile file(CPathName(path.c_str()), "rb");
  std::string buffer(static_cast<std::size_t>(size), '\0');
  char* line = buffer.data();
  int code = 0;
  char* at = file.ReadLine(line, size, &code);
  while (at != nullptr) {
    // Lines outside a section are skipped. The compare takes seven characters in any case, so a
    // longer word that begins the same way also opens a section.
    if (strncasecmp(at, "*Layers", 7) != 0) {
      at = file.ReadLine(line, size, &code);
      continue;
    }
    int status = 0;
    // The section's reader answers the line that ended it, which is tested next without reading
    // on; otherwise a section following directly would be missed. The status is not used, so a bad
    // section does not end the loop.
    at = table->ReadSection(nullptr, &file, at, size, &status);
  }
}

// The rules a table must keep after any input: a current layer found under its own id, a current
// pair, indexes equal to positions, and two counts that agree.
bool Whole(const PCBLayerTable& table) {
  if (table.GetCurrent() == nullptr || table.FindById(table.GetCurrent()->GetId()) != table.GetCurrent()) return false;
  if (table.GetCurrentPair() == nullptr) return false;
  for (int i = 0; i < table.GetCount(); ++i)
    if (table.GetAt(i)->GetIndex() != i) return false;
  return table.GetCount() == table.GetListCount();
}

bool Write(const PCBLayerTable& table, const kstv::testing::TestDir& dir, const std::string& name,
           std::string* text) {
  {
    CManagedFile out(CPathName(dir.win(name).c_str()), "wb");
    if (table.WriteSection(&out) != 0 || out.Close() != 0) return false;
  }
  *text = dir.read(name);
  return true;
}

// Only the second and third writings are compared. The first comes from the raw input and serves
// as the second table's input.
int OneTable(const kstv::testing::TestDir& dir, int footprint) {
  PCBLayerTable first(footprint, 1);
  ReadAll(dir.win("work/in.tza"), 1024, &first);
  if (!Whole(first)) return 1;
  std::string one, two, three;
  if (!Write(first, dir, "work/one.tza", &one)) return 1;
  PCBLayerTable second(footprint, 1);
  ReadAll(dir.win("work/one.tza"), 4096, &second);
  if (!Whole(second) || !Write(second, dir, "work/two.tza", &two)) return 1;
  PCBLayerTable third(footprint, 1);
  ReadAll(dir.win("work/two.tza"), 4096, &third);
  if (!Whole(third) || !Write(third, dir, "work/three.tza", &three)) return 1;
  return two == three ? 0 : 1;
}

}  // namespace layer_fuzz

int LayerFuzzOne(const std::uint8_t* data, std::size_t size) {
  // Larger inputs are passed over and count as good.
  if (size > 65536) return 0;
  kstv::testing::TestDir t;
  t.write("work/in.tza", std::string(reinterpret_cast<const char*>(data), size));
  if (layer_fuzz::OneTable(t, 0) != 0) return 1;
  return layer_fuzz::OneTable(t, 1);
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The fuzzer notices a crash, not an answer of 1, so a failure has to abort.
  if (LayerFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
