// The fuzz entry of the footprint editor pin's "@fpPin" record.
#include "board/model/tests/fp_pin_fuzz.h"

#include <cstdlib>
#include <string>

#include "board/model/fp_pin.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace fp_pin_fuzz {

constexpr int kLineSize = 1024;

// Every line of the file at name read as a record; each pin read whole is
// written to out.
bool ReadAndWrite(PCBItemContext* view, const kstv::testing::TestDir& dir, const char* name, const char* out,
                  std::string* written) {
  CManagedFile in(CPathName(dir.win(name).c_str()), "rb");
  {
    CManagedFile file(CPathName(dir.win(out).c_str()), "wb");
    char line[kLineSize];
    char* at = in.ReadLine(line, sizeof line);
    for (int guard = 0; at != nullptr; ++guard) {
      if (guard > 100000) return false;
      FPPin pin;
      int status = 0;
      at = pin.ReadRecord(view, &in, at, sizeof line, &status);
      // A refused line (a word missing, a layer the design lacks) gives no
      // pin; every pin read whole must write a line that reads back.
      if (status != 0) continue;
      if (pin.WriteRecord(view, &file) != 0) return false;
    }
    if (file.Close() != 0) return false;
  }
  *written = dir.read(out);
  return true;
}

}  // namespace fp_pin_fuzz

int FPPinFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  kstv::testing::TestDir t;
  t.write("work/in.tza", std::string(reinterpret_cast<const char*>(data), size));
  PCBDesign design;
  PCBItemContext view;
  view.design = &design;
  view.layers = design.GetLayerTable();
  std::string first, second;
  if (!fp_pin_fuzz::ReadAndWrite(&view, t, "work/in.tza", "work/first.tza", &first)) return 1;
  if (!fp_pin_fuzz::ReadAndWrite(&view, t, "work/first.tza", "work/second.tza", &second)) return 1;
  return second == first ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (FPPinFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
