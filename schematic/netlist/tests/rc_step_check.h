// The circuit file of an RC low pass (R 1k into C 1u on node OUT: RC = 1 ms,
// driven by a 0 to 1 V step at t = 0) run under ngspice, an independent
// simulator, with the suite-only lines left out (the ".zovad" request and
// the include of the alias file) and a save request and three measurements
// added. V(OUT) at
// RC, 2RC and 5RC must be 1 - e^(-t/RC) within 0.5 %, which holds only when
// the device lines, the node names and the transient statement came out as
// the simulator reads them.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "platform/testing/tools.h"

namespace rc_step_check {

// circuit: the circuit file's text; aliasFile: the alias file it includes;
// deckPath: where the deck goes (host path), beside the netlist file the
// circuit file includes.
inline void ExpectRcStepResponse(const std::string& circuit, const std::string& aliasFile,
                                 const std::string& deckPath) {
  std::istringstream cir(circuit);
  std::string deck, line;
  while (std::getline(cir, line)) {
    if (line.rfind(".zovad", 0) == 0 || line == ".INC \"" + aliasFile + "\"") continue;
    // In batch mode ngspice runs an analysis (here also the design's AC
    // sweep) only when something is saved.
    if (line == ".END")
      deck += ".save all\n.meas tran v1 FIND v(out) AT=1m\n.meas tran v2 FIND v(out) AT=2m\n.meas tran v5 FIND v(out) AT=5m\n";
    deck += line + "\n";
  }
  std::ofstream(deckPath) << deck;
  std::string output;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/ngspice", "-b", deckPath}, &output), 0) << output;
  for (const auto& [name, t] : {std::pair<const char*, double>{"v1", 1.0}, {"v2", 2.0}, {"v5", 5.0}}) {
    const std::size_t at = output.find(std::string(name) + " ");
    ASSERT_NE(at, std::string::npos) << output;
    const std::size_t eq = output.find('=', at);
    const double value = std::strtod(output.c_str() + eq + 1, nullptr);
    const double expected = 1.0 - std::exp(-t);
    EXPECT_NEAR(value, expected, 0.005 * expected) << name;
  }
}

}  // namespace rc_step_check
