// The fuzz entry of the change-order status readers.
#include "board/changeorders/tests/eco_status_fuzz.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "board/changeorders/eco_status.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace {

bool Begins(const char* line, const char* keyword) { return strncasecmp(line, keyword, std::strlen(keyword)) == 0; }

// Every status line of the file to its record; other lines passed over. 0,
// or 1 when a reader ran past the file or lost the line it was given.
int ReadAll(const std::string& path, int size, PCBBcoStatus& backward, PCBFcoStatus& forward) {
  CManagedFile file(CPathName(path.c_str()), "rb");
  std::string buffer(static_cast<std::size_t>(size), '\0');
  char* line = buffer.data();
  int code = 0;
  char* at = file.ReadLine(line, size, &code);
  int lines = 0;
  while (at != nullptr) {
    // A reader always moves on one line: a file of n lines ends in n reads.
    if (++lines > 70000) return 1;
    if (Begins(at, PCBBcoStatus::kKeyword))
      at = backward.Read(&file, at, size, &code);
    else if (Begins(at, PCBFcoStatus::kKeyword))
      at = forward.Read(&file, at, size, &code);
    else
      at = file.ReadLine(line, size, &code);
    if (at != nullptr && at != line) return 1;
  }
  return 0;
}

}  // namespace

int EcoStatusFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  kstv::testing::TestDir t;
  t.write("work/in.tza", std::string(reinterpret_cast<const char*>(data), size));
  PCBBcoStatus backward;
  PCBFcoStatus forward;
  // A small buffer too: long lines then come in several pieces.
  for (int room : {64, 1024}) {
    if (ReadAll(t.win("work/in.tza"), room, backward, forward) != 0) return 1;
  }
  {
    CManagedFile out(CPathName(t.win("work/out.tza").c_str()), "wb");
    if (backward.Write(&out) != 0 || forward.Write(&out) != 0) return 1;
    if (out.Close() != 0) return 1;
  }
  PCBBcoStatus backwardAgain(1, 1);
  PCBFcoStatus forwardAgain(1, 1, 1);
  if (ReadAll(t.win("work/out.tza"), 1024, backwardAgain, forwardAgain) != 0) return 1;
  if (backwardAgain.GetTime() != backward.GetTime() || backwardAgain.GetLevel() != backward.GetLevel()) return 1;
  if (forwardAgain.GetTime() != forward.GetTime() || forwardAgain.GetNetlistTime() != forward.GetNetlistTime() ||
      forwardAgain.GetLevel() != forward.GetLevel())
    return 1;
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (EcoStatusFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
