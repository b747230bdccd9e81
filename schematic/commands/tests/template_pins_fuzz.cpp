// The fuzz entry of AppendTemplatePins (see template_pins_fuzz.h).
#include "schematic/commands/tests/template_pins_fuzz.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "schematic/commands/symbolize_commands.h"

// Turns one input into a buffer, a fill level and a pin name, makes a single AppendTemplatePins
// call and checks what it left behind. Inputs that cannot form a case count as passed, and under
// libFuzzer a broken promise becomes an abort, which the fuzzer records as a crash.
int TemplatePinsFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size < 3 || size > 4096) return 0;
  const int room = (data[0] | (data[1] << 8)) & 0x7ff;
  // The modulus lets taken reach room itself, so a full buffer without a terminator occurs too:
  // room 4 and a third byte of 9 give 9 % 5 = 4.
  const int taken = room > 0 ? data[2] % (room + 1) : 0;
  const std::string name(reinterpret_cast<const char*>(data + 3), size - 3);
  if (name.find('\0') != std::string::npos) return 0;
  // The buffer holds exactly room bytes: "x" repeated up to taken, ended
  // when there is room for the terminator.
  std::unique_ptr<char[]> buffer(new char[static_cast<std::size_t>(room) + (room == 0 ? 1 : 0)]);
  std::memset(buffer.get(), 'x', static_cast<std::size_t>(taken));
  if (taken < room) buffer[taken] = '\0';
  int used = taken;
  const int result = AppendTemplatePins(buffer.get(), room, name.c_str(), &used);
  for (int i = 0; i < taken; ++i)
    if (buffer[i] != 'x') return 1;
  if (result == 0) {
    // The test against room comes first, so that buffer[used] is not read past the end.
    if (used >= room || buffer[used] != '\0' || static_cast<int>(std::strlen(buffer.get())) != used) return 1;
    return 0;
  }
  return result == 1 && used >= taken ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (TemplatePinsFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
