// The netlist writers shared by the benchmarks.
#include "bench/support/bench_circuits.h"

#include <fstream>

// Resistor i joins nodes i and i + 1 and its capacitor hangs on the far one, so 3 sections use
// nodes 1 to 4, with RL and the printed voltage on node 4. The pulse stays high for 1 s, so the 10
// us run sees only its rising edge.
void WriteRcLadder(const std::filesystem::path& file, int sections) {
  std::ofstream out(file);
  out << "rc ladder of " << sections << " sections\n";
  out << "V1 1 0 PULSE(0 1 0 1n 1n 1 2)\n";
  for (int i = 1; i <= sections; ++i) {
    out << "R" << i << ' ' << i << ' ' << i + 1 << " 1k\n";
    out << "C" << i << ' ' << i + 1 << " 0 1n\n";
  }
  out << "RL " << sections + 1 << " 0 1k\n.TRAN 0.1u 10u\n.PRINT TRAN V(" << sections + 1 << ")\n.END\n";
}

void WriteInverterChain(const std::filesystem::path& file, int stages, int stopNs) {
  std::ofstream out(file);
  out << "chain of " << stages << " cmos inverters\n";
  out << "VDD 1 0 DC 5\nVIN 2 0 PULSE(0 5 1n 0.2n 0.2n 4n 10n)\n";
  for (int i = 0; i < stages; ++i) {
    // Node 1 is the supply and node 2 the input, so stage i reads 2 + i and drives 3 + i. With 4
    // stages the last output is node 6, the 2 + stages printed at the end.
    const int in = 2 + i, o = 3 + i;
    out << "MP" << i << ' ' << o << ' ' << in << " 1 1 PM L=1u W=4u AD=8p AS=8p PD=12u PS=12u\n";
    out << "MN" << i << ' ' << o << ' ' << in << " 0 0 NM L=1u W=2u AD=4p AS=4p PD=8u PS=8u\n";
    out << "C" << i << ' ' << o << " 0 20f\n";
  }
  out << ".MODEL NM NMOS(LEVEL=1 VTO=0.8 KP=80u GAMMA=0.4 PHI=0.65 LAMBDA=0.02 CGSO=3e-10 CGDO=3e-10\n"
         "+ CGBO=1e-10 CJ=3e-4 MJ=0.5 CJSW=5e-10 MJSW=0.33 PB=0.8)\n"
         ".MODEL PM PMOS(LEVEL=1 VTO=-0.9 KP=35u GAMMA=0.5 PHI=0.65 LAMBDA=0.03 CGSO=3e-10 CGDO=3e-10\n"
         "+ CGBO=1e-10 CJ=4e-4 MJ=0.5 CJSW=6e-10 MJSW=0.33 PB=0.8)\n";
  out << ".TRAN 0.05n " << stopNs << "n\n.PRINT TRAN V(" << 2 + stages << ")\n.END\n";
}

namespace {

// The six NAND gates of a positive-edge D flip-flop with clear (preset
// tied high), its inverted output fed back to its data input.
void AddFlipFlop(std::vector<CounterGate>& gates, int bit) {
  // A later bit is clocked by the inverted output of the bit before it, which rises when that
  // bit's Q falls from 1 to 0, so the counter counts up.
  const std::string clk = bit == 0 ? "CLK" : "QB" + std::to_string(bit - 1);
  const std::string g = "G" + std::to_string(bit) + "_";
  const std::string q = "Q" + std::to_string(bit), qb = "QB" + std::to_string(bit);
  auto nand = [&](const std::string& a, const std::string& b, const std::string& c, const std::string& o) {
    gates.push_back({"NAND3", {a, b, c}, o, 1, 1});
  };
  // While CLR is low, gates 2 and 4 and QB are forced high; Q then has three high inputs and goes
  // low, so each bit starts from 0.
  nand("HI", g + "4", g + "2", g + "1");
  nand(g + "1", "CLR", clk, g + "2");
  nand(g + "2", clk, g + "4", g + "3");
  nand(g + "3", "CLR", qb, g + "4");
  nand("HI", g + "2", qb, q);
  nand(q, "CLR", g + "3", qb);
}

std::string DigitalNode(const std::string& n) { return n == "HI" ? std::string("$D_HI") : n; }

}  // namespace

std::vector<CounterGate> CounterGates() {
  std::vector<CounterGate> gates;
  for (int bit = 0; bit < kCounterBits; ++bit) AddFlipFlop(gates, bit);
  for (int c = 0; c < kCounterChains; ++c) {
    // Chain c hangs on output Qc, so there may be no more chains than bits.
    std::string prev = "Q" + std::to_string(c);
    for (int k = 0; k < kCounterChainLength; ++k) {
      const std::string next = "C" + std::to_string(c) + "_" + std::to_string(k);
      gates.push_back({k % 2 == 0 ? "INV" : "BUF", {prev}, next, 0.5, 0.7});
      prev = next;
    }
  }
  return gates;
}

void WriteCounterCircuit(const std::filesystem::path& file, int cycles, int printStepNs) {
  std::ofstream out(file);
  out << "ripple counter with inverter chains\nVPWR $G_DPWR 0 5\nVGND $G_DGND 0 0\n";
  // The first plus sign continues the line, the second makes the time relative to the one before,
  // so the clock first rises at 35 ns. The halves are integer divisions: an odd period would come
  // out 1 ns short.
  out << "UCLK STIM(1,1) $G_DPWR $G_DGND CLK IO_STD\n+ 0ns 0\n+ 25ns 0\n+ REPEAT FOREVER\n"
      << "+ +" << kCounterPeriodNs / 2 << "ns 1\n+ +" << kCounterPeriodNs / 2 << "ns 0\n+ ENDREPEAT\n";
  out << "UCLR STIM(1,1) $G_DPWR $G_DGND CLR IO_STD\n+ 0ns 0\n+ 5ns 1\n";
  int u = 0;
  for (const CounterGate& g : CounterGates()) {
    // The delays written come from the models DN and DC below, not from g.rise and g.fall, so a
    // changed delay must be changed in both places.
    if (g.kind == "NAND3")
      out << "UN" << ++u << " NAND(3) $G_DPWR $G_DGND " << DigitalNode(g.in[0]) << ' ' << DigitalNode(g.in[1])
          << ' ' << DigitalNode(g.in[2]) << ' ' << g.out << " DN IO_STD\n";
    else
      out << "UC" << ++u << ' ' << g.kind << " $G_DPWR $G_DGND " << g.in[0] << ' ' << g.out << " DC IO_STD\n";
  }
  out << ".MODEL DN UGATE (TPLHTY=1ns TPHLTY=1ns)\n.MODEL DC UGATE (TPLHTY=0.5ns TPHLTY=0.7ns)\n"
         ".MODEL IO_STD UIO\n";
  // With 4 cycles the run stops at 105 ns, after rises at 35, 55, 75 and 95 ns.
  out << ".TRAN " << printStepNs << "ns " << 25 + kCounterPeriodNs * cycles << "ns\n.END\n";
}
