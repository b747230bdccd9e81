// The fuzz entry of CSendrikSettings::Read (see sendrik_settings_fuzz.h).
// With KSTV_LIBFUZZER it is libFuzzer's entry:
// build/bin/schematic_sendrik_settings_fuzz
// schematic/signal_integrity/tests/sendrik_settings_corpus.
#include "schematic/signal_integrity/tests/sendrik_settings_fuzz.h"

#include <cstdlib>
#include <string>

#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "schematic/signal_integrity/sendrik_settings.h"

namespace {

// Reads the file at rel of t as a section; -1 when the section line is
// missing, else the bad-line mark.
int ReadSection(const kstv::testing::TestDir& t, const char* rel, CSendrikSettings* settings) {
  CManagedFile in(CPathName(t.win(rel).c_str()), "rt");
  // Room for every line the input can make.
  static char line[8192];
  if (in.ReadLine(line, sizeof line) == nullptr) return -1;
  int bad = 0;
  settings->Read(&in, line, sizeof line, &bad);
  in.Close();
  return bad;
}

std::string WriteSection(const kstv::testing::TestDir& t, const char* rel, CSendrikSettings* settings) {
  {
    CManagedFile out(CPathName(t.win(rel).c_str()), "wt");
    if (settings->Write(&out) != 0) std::abort();
    out.Close();
  }
  return t.exists(rel) ? t.read(rel) : std::string();
}

}  // namespace

int SendrikSettingsFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 4000) return 0;
  kstv::testing::TestDir t;
  t.write("work/in.sch", "@sendrik\n" + std::string(reinterpret_cast<const char*>(data), size));
  CSendrikSettings first;
  if (ReadSection(t, "work/in.sch", &first) < 0) return 1;
  const std::string written = WriteSection(t, "work/once.sch", &first);
  if (written.empty()) return 0;
  if (written.rfind("@sendrik\n", 0) != 0) return 1;
  CSendrikSettings second;
  if (ReadSection(t, "work/once.sch", &second) != 0) return 1;
  return WriteSection(t, "work/twice.sch", &second) == written ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (SendrikSettingsFuzzOne(data, size) != 0) std::abort();
  return 0;
}
#endif
