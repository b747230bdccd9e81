// The fuzz entry of the layout netlist reader.
#include "board/changeorders/tests/layout_netlist_fuzz.h"

#include <strings.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "board/changeorders/layout_netlist.h"
#include "platform/testing/testdir.h"

namespace {

// 0 when the netlist's records hold together, else 1.
int CheckNetlist(const LayoutNetlist& netlist) {
  int linked = 0;
  for (const auto& net : netlist.nets) {
    for (std::size_t i = 0; i < net->pins.size(); ++i) {
      const NetlistPin& pin = *net->pins[i];
      // Starting at i + 1 compares each pair of pins once. Case is ignored, so "U1.1" and "u1.1"
      // in one net count as the same pin given twice.
      for (std::size_t j = i + 1; j < net->pins.size(); ++j)
        if (strcasecmp(pin.GetFileRefdes().c_str(), net->pins[j]->GetFileRefdes().c_str()) == 0 &&
            strcasecmp(pin.GetFilePinName().c_str(), net->pins[j]->GetFilePinName().c_str()) == 0)
          return 1;
      if (pin.GetFileRefdes().empty() || pin.GetFilePinName().empty()) return 1;
      // A pin whose component is null is allowed and stays out of the count.
      if (!pin.component) continue;
      ++linked;
      if (strcasecmp(pin.component->GetRefdes().c_str(), pin.GetFileRefdes().c_str()) != 0) return 1;
    }
  }
  int entries = 0;
  // A component with two pins on one net has two entries, so the sum is held against linked pins,
  // not against nets.
  for (const auto& component : netlist.components) entries += component->NetCount();
  return entries == linked ? 0 : 1;
}

bool TempFolderEmpty(const kstv::testing::TestDir& t) {
  std::error_code error;
  // On an error is_empty answers false, so a folder that can't be examined fails the check too.
  return std::filesystem::is_empty(t.host("tmp"), error);
}

}  // namespace

int LayoutNetlistFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  kstv::testing::TestDir t;
  const std::string text(reinterpret_cast<const char*>(data), size);
  t.write("work/in.nlf", text);
  t.write("work/in.pad", "*PADS-PCB*\n" + text);
  for (const char* name : {"work/in.nlf", "work/in.pad"}) {
    LayoutNetlist netlist;
    std::vector<std::string> libraries;
    // The result code is ignored on purpose: a load that stops at a bad record keeps the ones
    // before it, and those must hold together as well.
    netlist.Load(t.win(name).c_str(), &libraries);
    if (CheckNetlist(netlist) != 0) return 1;
    if (!TempFolderEmpty(t)) return 1;
    for (const std::string& library : libraries)
      if (library.empty()) return 1;
    LayoutNetlist stamps;
    // Only has to run to its end; neither its result nor the stamps are compared.
    stamps.ReadTimestamps(t.win(name).c_str());
  }
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (LayoutNetlistFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
