// The fuzz entry of the package text reader, of library bodies and of
// records kept inside another file.
#include "schematic/library/tests/package_fuzz.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/package_def.h"

namespace {

// The package read from text: the reader's code in *code, the map code in
// *mapped.
std::unique_ptr<CPackageDef> ReadBody(const kstv::testing::TestDir& t, const std::string& text, int* code,
                                      int* mapped) {
  t.write("work/fuzz.pkg", text);
  CManagedFile file(CPathName(t.win("work/fuzz.pkg").c_str()), "rb");
  auto package = std::make_unique<CPackageDef>("FUZZ", nullptr, nullptr);
  package->entry->stream = &file;
  *code = package->LoadText(nullptr);
  package->entry->stream = nullptr;
  package->DetachFromEntry();
  char message[100] = "";
  *mapped = package->MapPins(message, sizeof message);
  return package;
}

std::string Written(const kstv::testing::TestDir& t, CPackageDef& package, int* code) {
  {
    CManagedFile out(CPathName(t.win("work/fuzz.out").c_str()), "wb");
    *code = package.WriteText(&out, package.GetName());
  }
  return t.exists("work/fuzz.out") ? t.read("work/fuzz.out") : std::string();
}

// The queries a placed part asks, on whatever was read.
void AskQuestions(const kstv::testing::TestDir& t, const CPackageDef& package) {
  {
    CManagedFile report(CPathName(t.win("work/fuzz.rpt").c_str()), "wb");
    package.WriteReport(&report);
  }
  char name[64];
  StringList wanted{"DIP8", "SO8"};
  package.GetTypeName(name, sizeof name, &wanted, true);
  package.GetTypeName(name, sizeof name, nullptr, false);
  std::string number, gate, pin;
  for (const CGateType* type : package.gateTypes) {
    for (const std::string& g : type->gates) {
      package.GetPinNumber("", g.c_str(), "1", &number, type->name.c_str());
      package.FindPinByNumber(package.pkgTypes.empty() ? "" : package.pkgTypes[0]->name.c_str(),
                              type->name.c_str(), "1", &gate, &pin);
    }
  }
  StringList list;
  package.CheckGateNames(&list);
  package.CheckPinNumbers("", &list);
  package.CheckSharedPinsConsistent(&list);
}

// The input as a record kept inside another file, its first line the
// header: 1 when a promise broke. The code is 0 or 1047; a clean read ends
// at the end of the file or at a "*" line, and holds as many gate and
// package types as the library reader finds in the same text.
int ReadEmbeddedBody(const kstv::testing::TestDir& t, const std::string& text) {
  t.write("work/fuzz.brd", text);
  CManagedFile file(CPathName(t.win("work/fuzz.brd").c_str()), "rb");
  char line[1024];
  if (file.ReadLine(line, sizeof line) == nullptr || std::strncmp(line, "*package", 8) != 0) return 0;
  CPackageDef package("", nullptr, nullptr);
  char* next = line;
  const int code = package.ReadEmbedded(&file, line, sizeof line, &next);
  if (code != 0) return code == 1047 ? 0 : 1;
  if (next != nullptr && next[0] != '*') return 1;
  int libraryCode = 0, mapped = 0;
  auto library = ReadBody(t, text, &libraryCode, &mapped);
  if (libraryCode != 0) return 0;
  return library->gateTypes.size() != package.gateTypes.size() || library->pkgTypes.size() != package.pkgTypes.size()
             ? 1
             : 0;
}

}  // namespace

int PackageFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  kstv::testing::TestDir t;
  if (ReadEmbeddedBody(t, std::string(reinterpret_cast<const char*>(data), size))) return 1;
  int code = 0, mapped = 0;
  auto first = ReadBody(t, std::string(reinterpret_cast<const char*>(data), size), &code, &mapped);
  AskQuestions(t, *first);
  if (code || mapped) return 0;
  int written = 0;
  const std::string text = Written(t, *first, &written);
  if (written) return 1;
  auto second = ReadBody(t, text, &code, &mapped);
  if (code || mapped) return 1;
  const std::string again = Written(t, *second, &written);
  return written || again != text ? 1 : 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (PackageFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
