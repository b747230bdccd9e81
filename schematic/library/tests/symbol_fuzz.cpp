// The fuzz entry of the symbol text reader.
#include "schematic/library/tests/symbol_fuzz.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/record_io.h"
#include "schematic/objects/sch_object.h"

namespace {

// Reads the text through a real file: the header line is fetched first and handed to ReadText,
// which takes the rest from the same open file.
std::unique_ptr<CSymbol> ReadBody(const kstv::testing::TestDir& t, const std::string& text, int* code) {
  t.write("work/fuzz.sym", text);
  CManagedFile file(CPathName(t.win("work/fuzz.sym").c_str()), "rb");
  auto symbol = std::make_unique<CSymbol>("blocksym1");
  char line[1024];
  char* first = NextRecordLine(&file, line, sizeof line);
  symbol->ReadText(&file, first, sizeof line, code);
  return symbol;
}

std::string Written(const kstv::testing::TestDir& t, CSymbol& symbol, int* code) {
  {
    // The inner block ends the output file's lifetime before the text is read back below.
    CManagedFile out(CPathName(t.win("work/fuzz.out").c_str()), "wb");
    *code = symbol.WriteText(&out, "blocksym1");
  }
  return t.exists("work/fuzz.out") ? t.read("work/fuzz.out") : std::string();
}

// What a placed block asks of its symbol, on whatever was read.
void AskQuestions(CSymbol& symbol) {
  CSchRect box;
  const CSchPoint at(100, 100);
  symbol.GetPlacedExtent(&at, 900, 1, &box);
  symbol.HitDistance(&at, &at, 0, 0);
  for (int i = 0; i < symbol.GetPinCount(); ++i) {
    int hidden = 0;
    const char* ipin = nullptr;
    symbol.GetPinInfo(i, &hidden, &ipin);
    CSchPoint p;
    symbol.GetPinPosition(i, &p, 10, 10, 0, 2700);
  }
}

}  // namespace

int SymbolFuzzOne(const std::uint8_t* data, std::size_t size) {
  // Inputs over 64 KiB count as passed without being read.
  if (size > 65536) return 0;
  kstv::testing::TestDir t;
  int code = 0;
  auto first = ReadBody(t, std::string(reinterpret_cast<const char*>(data), size), &code);
  // Asked before the code is tested, so a symbol left half read by a failure must also survive the
  // questions.
  AskQuestions(*first);
  // A rejected input breaks no promise; only a clean read has to survive the round trip.
  if (code) return 0;
  int written = 0;
  const std::string text = Written(t, *first, &written);
  if (written) return 1;
  auto second = ReadBody(t, text, &code);
  if (code) return 1;
  const std::string again = Written(t, *second, &written);
  // Compares the two written texts, not the input, which may be laid out differently from what the
  // writer produces.
  return written || again != text ? 1 : 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer records a crash, not a returned 1, as a finding.
  if (SymbolFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
