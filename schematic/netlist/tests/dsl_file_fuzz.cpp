// The fuzz entry of CDslFile (see dsl_file_fuzz.h). With KSTV_LIBFUZZER it
// is libFuzzer's entry: build/bin/schematic_dsl_file_fuzz
// schematic/netlist/tests/dsl_file_corpus.
#include "schematic/netlist/tests/dsl_file_fuzz.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/testing/testdir.h"
#include "schematic/netlist/dsl_file.h"

int DslFileFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Lines are read in pieces of at most 499 characters: this many at most.
  int pieces = 1;
  for (std::size_t at = 0, run = 0; at < text.size(); ++at) {
    if (text[at] == '\n' || ++run == 499) {
      ++pieces;
      run = 0;
    }
  }
  kstv::testing::TestDir t;
  t.write("work/f.dsl", text);
  CDslFile file(t.win("work/f.dsl").c_str());
  int broken = 0;
  for (const CDslProcEntry& entry : file.GetProcedures()) {
    if (entry.name.empty() || entry.name.find_first_of(" \t(") != std::string::npos) broken = 1;
    if (entry.line < 1 || entry.line > pieces) broken = 1;
    CPinSpecList ports;
    if (file.ReadProcedurePorts(entry.name.c_str(), &ports) != 0) broken = 1;
    bool twice = false;
    CPinSpecList pins;
    for (const auto& port : ports) {
      if (!*port->GetName() || !std::strchr("iohb", port->GetType())) broken = 1;
      for (const auto& other : pins) twice = twice || strcasecmp(other->GetName(), port->GetName()) == 0;
      pins.push_back(std::make_unique<CPinSpec>(port->GetName(), port->GetType()));
    }
    // A port named twice leaves its second entry without a pin.
    const int checked = file.CheckBlock(entry.name.c_str(), &pins, nullptr, "fuzz.sch", 1, 0, 0);
    if (checked != 0 && checked != 3409) broken = 1;
    if (checked == 0 && twice) broken = 1;
  }
  return broken;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (DslFileFuzzOne(data, size) != 0) std::abort();
  return 0;
}
#endif
