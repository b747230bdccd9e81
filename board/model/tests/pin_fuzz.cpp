// The fuzz entry of the footprint pin line.
#include "board/model/tests/pin_fuzz.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/tests/support/board_seams.h"
#include "common/managedfile.h"
#include "common/ptrlist.h"
#include "platform/testing/testdir.h"

namespace {

// Feeds arbitrary bytes through the pin reader and writer and checks that the text settles.
// PinFuzzOne stores the input as a file; Round reads it with ReadAll into a PinList, which owns
// the pins, and writes the accepted ones out again. Three rounds run in a chain, each reading what
// the one before wrote, and the last two outputs must be equal.
struct PinList {
  CPtrDList pins;
  ~PinList() { DeleteAllPins(&pins); }
};

// Reads every "pin" line of the file; *faults counts the lines refused.
void ReadAll(const std::string& path, int size, PCBItemContext* ctx, PinList* out, int* faults) {
  CManagedFile file(CPathName(path.c_str()), "rb");
  std::string buffer(static_cast<std::size_t>(size), '\0');
  char* line = buffer.data();
  int code = 0;
  char* at = file.ReadLine(line, size, &code);
  while (at != nullptr) {
    if (std::strncmp(at, "pin", 3) == 0) {
      auto pin = std::make_unique<PCBPin>();
      int status = 0;
      // ReadRecord hands back the line after the record, so this branch must not read another one
      // itself; that would drop a line.
      at = pin->ReadRecord(ctx, &file, at, size, &status);
      if (status == 0) {
        out->pins.AddTail(pin.release());
      } else {
        ++*faults;
      }
    } else {
      at = file.ReadLine(line, size, &code);
    }
  }
}

int Round(kstv::testing::TestDir& t, const std::string& in, const std::string& out, int size, std::string* text,
          int* faults) {
  PCBDesign design;
  PCBItemContext ctx;
  ctx.design = &design;
  PinList pins;
  ReadAll(t.win(in), size, &ctx, &pins, faults);
  {
    CManagedFile file(CPathName(t.win(out).c_str()), "wb");
    if (WriteAllPins(&pins.pins, &ctx, &file) != 0) return 1;
    // Closed before the text is read back, and a failing close counts as a failed round.
    if (file.Close() != 0) return 1;
  }
  *text = t.read(out);
  return 0;
}

}  // namespace

int PinFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  BoardSeams seams;
  kstv::testing::TestDir t;
  t.write("work/in.tza", std::string(reinterpret_cast<const char*>(data), size));
  std::string first, second, third;
  int faults = 0;
  if (Round(t, "work/in.tza", "work/one.tza", 1024, &first, &faults) != 0) return 1;
  // Refused lines are normal in raw input, so the count restarts here; from now on the lines come
  // from the writer and a fault breaks the promise.
  faults = 0;
  if (Round(t, "work/one.tza", "work/two.tza", 4096, &second, &faults) != 0) return 1;
  if (faults != 0) return 1;
  if (Round(t, "work/two.tza", "work/three.tza", 4096, &third, &faults) != 0) return 1;
  return faults == 0 && second == third ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (PinFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
