// The fuzz entry of the "@padStack" record reader.
#include "board/model/tests/padstack_fuzz.h"

#include <strings.h>

#include <cstdlib>
#include <string>

#include "board/model/padstack.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace padstack_fuzz {

// Returns false when the record or the closing of the file fails, and text is then left untouched.
bool Write(const PCBPadstack& padstack, const kstv::testing::TestDir& dir, std::string* text) {
  {
    CManagedFile out(CPathName(dir.win("work/out.tza").c_str()), "wb");
    // Closed explicitly so that a failing close counts too, and before the file is read below.
    if (padstack.WriteRecord(nullptr, &out) != 0 || out.Close() != 0) return false;
  }
  *text = dir.read("work/out.tza");
  return true;
}

// The writing of the first record of the file at name, read back.
bool ReadBack(const kstv::testing::TestDir& dir, const std::string& written, std::string* again) {
  dir.write("work/back.tza", written);
  CManagedFile file(CPathName(dir.win("work/back.tza").c_str()), "rb");
  std::string buffer(4096, '\0');
  int code = 0;
  char* at = file.ReadLine(buffer.data(), 4096, &code);
  if (at == nullptr) return false;
  PCBPadstack padstack;
  int status = 0;
  // A null return means the input ended with the record, so a line left over after it fails the
  // read-back.
  if (padstack.Read(nullptr, &file, at, 4096, &status) != nullptr || status != 0) return false;
  return Write(padstack, dir, again);
}

}  // namespace padstack_fuzz

int PadstackFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  kstv::testing::TestDir t;
  t.write("work/in.tza", std::string(reinterpret_cast<const char*>(data), size));
  CManagedFile file(CPathName(t.win("work/in.tza").c_str()), "rb");
  const int lineSize = 512;
  std::string buffer(lineSize, '\0');
  char* line = buffer.data();
  int code = 0;
  char* at = file.ReadLine(line, lineSize, &code);
  while (at != nullptr) {
    // Compares nine characters without regard to case, so a longer word with this beginning also
    // enters the reader.
    if (strncasecmp(at, "@padStack", 9) != 0) {
      at = file.ReadLine(line, lineSize, &code);
      continue;
    }
    PCBPadstack padstack;
    int status = 0;
    // The reader hands back the line to go on with; reading another here would skip a record that
    // follows directly.
    at = padstack.Read(nullptr, &file, at, lineSize, &status);
    // A rejected record is no failure; the loop goes on from the returned line, or ends on null.
    if (status != 0) continue;
    std::string first, second;
    if (!padstack_fuzz::Write(padstack, t, &first)) return 1;
    // Writing is compared with writing, not with the input, whose spelling may differ.
    if (!padstack_fuzz::ReadBack(t, first, &second) || second != first) return 1;
  }
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The abort makes a mismatch a crash, which libFuzzer reports.
  if (PadstackFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
