// The fuzz entry of the change-order link's forward status.
#include "board/changeorders/tests/forward_status_fuzz.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "board/changeorders/eco_status.h"
#include "board/changeorders/pcb_eco_link.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace forward_status_fuzz {

struct Values {
  std::int32_t time = 0, netlist = 0, level = 0;
  bool operator==(const Values& o) const { return time == o.time && netlist == o.netlist && level == o.level; }
};

Values Of(const PCBFcoStatus& status) { return {status.GetTime(), status.GetNetlistTime(), status.GetLevel()}; }

// Whether line's first word is the forward status keyword, as the
// environment reader compares it.
bool IsStatusLine(const char* line) {
  const std::size_t word = std::strcspn(line, " \t\r\n");
  return word == std::strlen(PCBFcoStatus::kKeyword) && strncasecmp(line, PCBFcoStatus::kKeyword, word) == 0;
}

// What a fresh link holds after reading the file's first line as its
// status line; false when the read failed to move on.
bool ReadAlone(const kstv::testing::TestDir& dir, const std::string& text, Values* out) {
  dir.write("work/one.tza", text + "\n");
  CManagedFile file(CPathName(dir.win("work/one.tza").c_str()), "rb");
  std::vector<char> buffer(text.size() + 2);
  int code = 0;
  char* at = file.ReadLine(buffer.data(), static_cast<int>(buffer.size()), &code);
  if (at == nullptr) return false;
  PCBEcoLink link(nullptr);
  link.ReadStatus(&file, at, static_cast<int>(buffer.size()), &code);
  *out = Of(link.GetCommitted());
  return true;
}

}  // namespace forward_status_fuzz

int ForwardStatusFuzzOne(const std::uint8_t* data, std::size_t size) {
  using namespace forward_status_fuzz;
  if (size < 3 || size > 65536) return 0;
  kstv::testing::TestDir t;
  t.write("work/in.tza", std::string(reinterpret_cast<const char*>(data) + 3, size - 3));
  PCBEcoLink link(nullptr);
  constexpr int kRoom = 1024;
  std::vector<char> buffer(kRoom);
  std::vector<std::pair<std::string, Values>> read;
  {
    CManagedFile file(CPathName(t.win("work/in.tza").c_str()), "rb");
    char* line = buffer.data();
    int code = 0;
    char* at = file.ReadLine(line, kRoom, &code);
    for (int lines = 0; at != nullptr; ++lines) {
      if (lines > 70000) return 1;
      if (!IsStatusLine(at)) {
        at = file.ReadLine(line, kRoom, &code);
        continue;
      }
      const std::string text = at;
      const Values before = Of(link.GetCommitted());
      // Without a file or an error out the line comes back and nothing
      // is read.
      int missing = 0;
      if (link.ReadStatus(nullptr, at, kRoom, &missing) != at || missing != 1) return 1;
      if (link.ReadStatus(&file, at, kRoom, nullptr) != at) return 1;
      if (!(Of(link.GetCommitted()) == before)) return 1;
      at = link.ReadStatus(&file, at, kRoom, &code);
      if (at != nullptr && at != line) return 1;
      if (read.size() < 32) read.emplace_back(text, Of(link.GetCommitted()));
    }
  }
  for (const auto& [text, values] : read) {
    Values alone;
    if (!ReadAlone(t, text, &alone) || !(alone == values)) return 1;
  }
  // A pending status, the current level, then the written line read back.
  const Values committed = Of(link.GetCommitted());
  const bool pending = (data[0] & 1) != 0;
  const std::int32_t pendingStamp = static_cast<std::int32_t>(data[0] >> 1) * 1000003 - 1000003;
  const std::uint32_t pendingLevel = data[1] % 8, currentLevel = data[2] % 8;
  if (pending) link.SetPending(std::make_unique<PCBFcoStatus>(0, pendingStamp, 0), pendingLevel);
  link.SetCurrentLevel(currentLevel);
  Values expected = committed;
  // The stamp a pending status is made with is never below 0.
  const std::int32_t kept = pendingStamp < 0 ? 0 : pendingStamp;
  if (pending && currentLevel > pendingLevel && kept > committed.netlist) expected.netlist = kept;
  {
    CManagedFile out(CPathName(t.win("work/out.tza").c_str()), "wb");
    if (link.WriteStatus(&out) != 0 || out.Close() != 0) return 1;
  }
  if (link.WriteStatus(nullptr) != 1) return 1;
  PCBEcoLink again(nullptr);
  CManagedFile back(CPathName(t.win("work/out.tza").c_str()), "rb");
  int code = 0;
  char* at = back.ReadLine(buffer.data(), kRoom, &code);
  if (at == nullptr || !IsStatusLine(at)) return 1;
  again.ReadStatus(&back, at, kRoom, &code);
  return Of(again.GetCommitted()) == expected ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (ForwardStatusFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
