// A digital circuit of 1,000 gates for 10,000 clock cycles: a 12-bit ripple
// counter of edge-triggered D flip-flops built from six NAND gates each (72
// gates, each flip-flop's inverted output fed back to its data input and
// clocking the next bit), whose eight low bits each drive a chain of 116
// inverters and buffers (928 gates). The whole job runs in process (read,
// digital set-up, transient with the digital advances); the digital events
// processed per second of the job are printed.
// bench-libs: kstv_simulator
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "simulator/program/job_statistics.h"
#include "simulator/analyses/sequencing.h"
#include "simulator/program/run_record.h"
#include "simulator/digital/digital_data.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"

namespace {

constexpr int kBits = 12;
constexpr int kChains = 8;
constexpr int kChainLength = 116;
constexpr int kCycles = 10000;
constexpr int kPeriodNs = 20;

// One flip-flop: the six NAND gates of a positive-edge D flip-flop with
// clear (the preset input is tied high).
void WriteFlipFlop(std::ofstream& out, int bit, int& u) {
  const std::string clk = bit == 0 ? "CLK" : "QB" + std::to_string(bit - 1);
  const std::string g = "G" + std::to_string(bit) + "_";
  const std::string q = "Q" + std::to_string(bit), qb = "QB" + std::to_string(bit);
  auto nand = [&](const std::string& a, const std::string& b, const std::string& c, const std::string& o) {
    out << "UN" << ++u << " NAND(3) $G_DPWR $G_DGND " << a << ' ' << b << ' ' << c << ' ' << o << " DN IO_STD\n";
  };
  nand("$D_HI", g + "4", g + "2", g + "1");
  nand(g + "1", "CLR", clk, g + "2");
  nand(g + "2", clk, g + "4", g + "3");
  nand(g + "3", "CLR", qb, g + "4");
  nand("$D_HI", g + "2", qb, q);
  nand(q, "CLR", g + "3", qb);
}

struct Scratch {
  std::filesystem::path dir;
  Scratch() {
    char tmpl[] = "/tmp/kstv-bench-digital-XXXXXX";
    const char* made = mkdtemp(tmpl);
    if (made == nullptr) std::abort();
    dir = made;
    std::filesystem::current_path(dir);
    setenv("KSTV_WINDIR", dir.c_str(), 1);
    setenv("TMPDIR", dir.c_str(), 1);
    std::ofstream out(dir / "counter.cir");
    out << "ripple counter with inverter chains\n";
    out << "VPWR $G_DPWR 0 5\nVGND $G_DGND 0 0\n";
    out << "UCLK STIM(1,1) $G_DPWR $G_DGND CLK IO_STD\n+ 0ns 0\n+ 25ns 0\n+ REPEAT FOREVER\n"
        << "+ +" << kPeriodNs / 2 << "ns 1\n+ +" << kPeriodNs / 2 << "ns 0\n+ ENDREPEAT\n";
    out << "UCLR STIM(1,1) $G_DPWR $G_DGND CLR IO_STD\n+ 0ns 0\n+ 5ns 1\n";
    int u = 0;
    for (int b = 0; b < kBits; ++b) WriteFlipFlop(out, b, u);
    for (int c = 0; c < kChains; ++c) {
      std::string prev = "Q" + std::to_string(c);
      for (int k = 0; k < kChainLength; ++k) {
        const std::string next = "C" + std::to_string(c) + "_" + std::to_string(k);
        out << "UC" << ++u << (k % 2 == 0 ? " INV" : " BUF") << " $G_DPWR $G_DGND " << prev << ' ' << next
            << " DC IO_STD\n";
        prev = next;
      }
    }
    out << ".MODEL DN UGATE (TPLHTY=1ns TPHLTY=1ns)\n";
    out << ".MODEL DC UGATE (TPLHTY=0.5ns TPHLTY=0.7ns)\n";
    out << ".MODEL IO_STD UIO\n";
    out << ".TRAN " << kPeriodNs << "ns " << 25 + kPeriodNs * kCycles << "ns\n.END\n";
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::current_path("/", ec);
    std::filesystem::remove_all(dir, ec);
  }
};

Scratch& TheScratch() {
  static Scratch s;
  return s;
}

double gEvents = 0, gSeconds = 0, gDigitalSeconds = 0;

void BM_CounterJob(benchmark::State& state) {
  TheScratch();
  for (auto _ : state) {
    RunOptionsReset();
    g_runOptions.t = true;
    if (RunSetup("counter.cir", "counter.out") != 0) std::abort();
    RunRecordsAlloc();
    const auto start = std::chrono::steady_clock::now();
    const int result = RunOneCircuit();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    gEvents = gDigRun->events;
    gDigitalSeconds = gDigRun->cpuTime;
    gSeconds = took.count();
    CircuitFree();
    RunRecordsFree();
    RunTeardown();
    if (result != 0) state.SkipWithError("the job did not conclude");
  }
  state.counters["gates"] = kBits * 6 + kChains * kChainLength;
  state.counters["events"] = gEvents;
  state.counters["events/s"] = gSeconds > 0 ? gEvents / gSeconds : 0;
}
BENCHMARK(BM_CounterJob)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\n%d gates, %d clock cycles: %.0f events in %.3f s (digital simulation %.3f s): %.0f events per second\n",
              kBits * 6 + kChains * kChainLength, kCycles, gEvents, gSeconds, gDigitalSeconds,
              gSeconds > 0 ? gEvents / gSeconds : 0.0);
  return 0;
}
