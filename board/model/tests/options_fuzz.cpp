// The fuzz entry of the "options" line's reader.
#include "board/model/tests/options_fuzz.h"

#include <strings.h>

#include <cstdlib>
#include <string>

#include "board/model/interaction_options.h"
#include "board/model/token_reader.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace options_fuzz {

// Checks that an options record keeps its ranges and its written form through repeated reading.
// All matching lines of a file go into the same record, whose reader returns the line at which the
// loop goes on. An input without such a line leaves a default record, which has to pass the same
// tests.
void ReadAll(const std::string& path, int size, PCBOptions* options) {
  CManagedFile file(CPathName(path.c_str()), "rb");
  std::string buffer(static_cast<std::size_t>(size), '\0');
  char* line = buffer.data();
  int code = 0;
  char* at = file.ReadLine(line, size, &code);
  while (at != nullptr) {
    char first[100];
    int position = 0;
    GetToken(first, sizeof first, at, &position);
    int status = 0;
    if (strcasecmp(first, "options") == 0) at = options->ReadRecord(nullptr, &file, at, size, &status);
    else at = file.ReadLine(line, size, &code);
  }
}

// The mask admits bits 2 and 4 to 11: flags of 0x014 pass, while 0x008 leaves 8 and fails. The
// tolerance is compared exactly, so it must still be the very double 0.001 after any input.
bool Bounded(const PCBOptions& o) {
  return (o.units == 1 || o.units == 2) && o.traceAngleMode >= 0 && o.traceAngleMode <= 3 &&
         (o.flags & ~0xFF4u) == 0 && o.tolerance == 0.001;
}

bool Write(const PCBOptions& options, const kstv::testing::TestDir& dir, const std::string& name, std::string* text) {
  {
    CManagedFile out(CPathName(dir.win(name).c_str()), "wb");
    if (options.WriteRecord(&out) != 0 || out.Close() != 0) return false;
  }
  *text = dir.read(name);
  return true;
}

}  // namespace options_fuzz

int OptionsFuzzOne(const std::uint8_t* data, std::size_t size) {
  using namespace options_fuzz;
  if (size > 65536) return 0;
  kstv::testing::TestDir t;
  t.write("work/in.tza", std::string(reinterpret_cast<const char*>(data), size));
  PCBOptions first, second, third;
  ReadAll(t.win("work/in.tza"), 256, &first);
  std::string one, two, three;
  // The order matters: the range test stops a bad record before it is written.
  if (!Bounded(first) || !Write(first, t, "work/one.tza", &one)) return 1;
  ReadAll(t.win("work/one.tza"), 4096, &second);
  if (!Bounded(second) || !Write(second, t, "work/two.tza", &two)) return 1;
  ReadAll(t.win("work/two.tza"), 4096, &third);
  if (!Bounded(third) || !Write(third, t, "work/three.tza", &three)) return 1;
  // All three texts must agree here, so the first writing already has to be the settled form.
  return one == two && two == three ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (OptionsFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
