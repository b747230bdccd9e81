// bench-libs: kstv_bench_support
// The simulator against its peers, case by case in one run: each case runs
// our side and the peer's side alternately (ours, peer, ours, peer, ...),
// both pinned to the same processor, and the medians of the runs give the
// ratios ours / peer of wall time, processor time (user + system) and peak
// memory (maximum resident set), all three from the wait4 resource usage of
// the child (below 1: we are faster or smaller).
//
//   RC ladders of 1,000 to 100,000 sections, transient  sorvanad / ngspice -b
//   chains of 100 and 1,000 CMOS inverters, 100 ns     sorvanad / ngspice -b
//   diode bridge, 100 ms                                sorvanad / ngspice -b
//   BJT differential pair, AC, 10,000 points            sorvanad / ngspice -b
//   1,000 gates for 10,000 clock cycles                 sorvanad / vvp (the same
//                                                       gates and delays in Verilog)
//   waveform data file, 1,000 variables x 100,000 points (401 MB)
//                                                       the writer / dd conv=fdatasync
//
// The ladders also give the log-log slope of time against size for both
// simulators. The data file is written by a child of this program through
// the writer's requests (bench/support) and then synced to the disk, as dd
// syncs its copy of the same number of bytes.
//
// Options: --quick (ladders of 1,000 and 10,000 sections, smaller cases, two
// runs), --runs N, --cpu K (the processor both sides are pinned to; default
// the last one this process may use), --sorvanad PATH (default
// build/bin/sorvanad beside build/bench), --only WORD (cases whose name holds
// WORD). A peer that is missing makes its case fail; the table says so.
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/support/transient_data_file.h"

namespace {

namespace fs = std::filesystem;

struct Options {
  bool quick = false;
  int runs = 5;
  int cpu = -1;
  std::string sorvanad;
  std::string only;
};
Options gOptions;
fs::path gWork;

// --- one measured child -------------------------------------------------------

struct Sample {
  bool ok = false;
  double seconds = 0;  // wall
  double cpu = 0;      // user + system
  double peakMb = 0;   // maximum resident set
};

// What a child does: run a program (argv), or call a function of ours.
struct Job {
  std::vector<std::string> argv;
  std::function<int()> inProcess;
};

void PinToCpu(int cpu) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  sched_setaffinity(0, sizeof set, &set);
}

Sample Measure(const Job& job) {
  Sample s;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) return s;
  if (pid == 0) {
    PinToCpu(gOptions.cpu);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 1);
      dup2(null, 2);
    }
    if (job.inProcess) _exit(job.inProcess());
    std::vector<char*> argv;
    for (const std::string& a : job.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage = {};
  if (wait4(pid, &status, 0, &usage) != pid) return s;
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  s.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  s.seconds = took.count();
  s.cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + usage.ru_stime.tv_sec +
          usage.ru_stime.tv_usec * 1e-6;
  s.peakMb = usage.ru_maxrss / 1024.0;  // kilobytes on this platform
  return s;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// --- the cases ----------------------------------------------------------------

struct Case {
  std::string name;
  std::string peer;  // program name of the peer, for the table
  Job ours, theirs;
  int ladderSections = 0;  // the ladders: their size, for the slope
};

struct Result {
  const Case* c = nullptr;
  bool oursOk = true, peerOk = true;
  Sample ours, peer;  // medians
};

std::string Path(const std::string& file) { return (gWork / file).string(); }

Job Sorvanad(const std::string& circuit) { return {{gOptions.sorvanad, "-wonly", "-wno_notify", Path(circuit)}, {}}; }
Job Ngspice(const std::string& circuit) {
  return {{"ngspice", "-b", "-o", Path(circuit + ".ngout"), Path(circuit)}, {}};
}

// n sections of 1 kohm and 1 nF, a 1 V step, 10 us of transient.
std::string WriteLadder(int sections) {
  const std::string name = "rc" + std::to_string(sections) + ".cir";
  std::ofstream out(Path(name));
  out << "rc ladder of " << sections << " sections\n";
  out << "V1 1 0 PULSE(0 1 0 1n 1n 1 2)\n";
  for (int i = 1; i <= sections; ++i) {
    out << "R" << i << ' ' << i << ' ' << i + 1 << " 1k\n";
    out << "C" << i << ' ' << i + 1 << " 0 1n\n";
  }
  out << "RL " << sections + 1 << " 0 1k\n.TRAN 0.1u 10u\n.PRINT TRAN V(" << sections + 1 << ")\n.END\n";
  return name;
}

// A chain of CMOS inverters (level 1, with overlap and junction
// capacitances and 20 fF per stage), a pulse train at the first input.
std::string WriteInverters(int stages) {
  const std::string name = "inv" + std::to_string(stages) + ".cir";
  std::ofstream out(Path(name));
  out << "chain of " << stages << " cmos inverters\n";
  out << "VDD 1 0 DC 5\nVIN 2 0 PULSE(0 5 1n 0.2n 0.2n 4n 10n)\n";
  for (int i = 0; i < stages; ++i) {
    const int in = 2 + i, o = 3 + i;
    out << "MP" << i << ' ' << o << ' ' << in << " 1 1 PM L=1u W=4u AD=8p AS=8p PD=12u PS=12u\n";
    out << "MN" << i << ' ' << o << ' ' << in << " 0 0 NM L=1u W=2u AD=4p AS=4p PD=8u PS=8u\n";
    out << "C" << i << ' ' << o << " 0 20f\n";
  }
  out << ".MODEL NM NMOS(LEVEL=1 VTO=0.8 KP=80u GAMMA=0.4 PHI=0.65 LAMBDA=0.02 CGSO=3e-10 CGDO=3e-10\n"
         "+ CGBO=1e-10 CJ=3e-4 MJ=0.5 CJSW=5e-10 MJSW=0.33 PB=0.8)\n"
         ".MODEL PM PMOS(LEVEL=1 VTO=-0.9 KP=35u GAMMA=0.5 PHI=0.65 LAMBDA=0.03 CGSO=3e-10 CGDO=3e-10\n"
         "+ CGBO=1e-10 CJ=4e-4 MJ=0.5 CJSW=6e-10 MJSW=0.33 PB=0.8)\n";
  out << ".TRAN 0.05n 100n\n.PRINT TRAN V(" << 2 + stages << ")\n.END\n";
  return name;
}

// A full-wave bridge from a 50 Hz, 10 V source into 1 kohm and 100 uF.
std::string WriteBridge(double stopMs) {
  const std::string name = "bridge.cir";
  std::ofstream out(Path(name));
  out << "diode bridge\nV1 1 2 SIN(0 10 50)\nRG 2 0 1MEG\n"
         "D1 1 3 DMOD\nD2 2 3 DMOD\nD3 0 1 DMOD\nD4 0 2 DMOD\n"
         "RL 3 0 1k\nCL 3 0 100u\n.MODEL DMOD D(IS=1e-14 RS=0.1 CJO=10p)\n"
      << ".TRAN 10u " << stopMs << "m\n.PRINT TRAN V(3)\n.END\n";
  return name;
}

// A resistively loaded BJT differential pair with a tail resistor, AC
// from 1 kHz to 1 GHz in equal steps.
std::string WriteDiffPair(int points) {
  const std::string name = "diffpair.cir";
  std::ofstream out(Path(name));
  out << "bjt differential pair\nVCC 1 0 12\nVEE 6 0 -12\n"
         "VIN 2 0 DC 0 AC 1\nRB2 3 0 1k\nRS 2 7 1k\n"
         "Q1 4 7 5 QN\nQ2 8 3 5 QN\nRC1 1 4 10k\nRC2 1 8 10k\nRE 5 6 10k\n"
         ".MODEL QN NPN(BF=100 IS=1e-15 VAF=100 CJE=1p CJC=0.5p TF=0.3n RB=50)\n"
      << ".AC LIN " << points << " 1k 1G\n.PRINT AC VM(8) VP(8)\n.END\n";
  return name;
}

// --- the digital case ---------------------------------------------------------

constexpr int kBits = 12;
constexpr int kChains = 8;
constexpr int kChainLength = 116;
constexpr int kPeriodNs = 20;

// A 12-bit ripple counter of edge-triggered D flip-flops made of six NAND
// gates each, whose eight low bits each drive a chain of 116 inverters and
// buffers: 1,000 gates. The same netlist for both simulators: ours as
// digital primitives, the peer's in Verilog with the same delays.
struct Gate {
  std::string kind;  // NAND3, INV, BUF
  std::vector<std::string> in;
  std::string out;
  double rise, fall;  // ns
};

std::vector<Gate> CounterGates() {
  std::vector<Gate> gates;
  for (int bit = 0; bit < kBits; ++bit) {
    const std::string clk = bit == 0 ? "CLK" : "QB" + std::to_string(bit - 1);
    const std::string g = "G" + std::to_string(bit) + "_";
    const std::string q = "Q" + std::to_string(bit), qb = "QB" + std::to_string(bit);
    auto nand = [&](const std::string& a, const std::string& b, const std::string& c, const std::string& o) {
      gates.push_back({"NAND3", {a, b, c}, o, 1, 1});
    };
    nand("HI", g + "4", g + "2", g + "1");
    nand(g + "1", "CLR", clk, g + "2");
    nand(g + "2", clk, g + "4", g + "3");
    nand(g + "3", "CLR", qb, g + "4");
    nand("HI", g + "2", qb, q);
    nand(q, "CLR", g + "3", qb);
  }
  for (int c = 0; c < kChains; ++c) {
    std::string prev = "Q" + std::to_string(c);
    for (int k = 0; k < kChainLength; ++k) {
      const std::string next = "C" + std::to_string(c) + "_" + std::to_string(k);
      gates.push_back({k % 2 == 0 ? "INV" : "BUF", {prev}, next, 0.5, 0.7});
      prev = next;
    }
  }
  return gates;
}

std::string WriteCounterCircuit(int cycles) {
  const std::string name = "counter.cir";
  std::ofstream out(Path(name));
  out << "ripple counter with inverter chains\nVPWR $G_DPWR 0 5\nVGND $G_DGND 0 0\n";
  out << "UCLK STIM(1,1) $G_DPWR $G_DGND CLK IO_STD\n+ 0ns 0\n+ 25ns 0\n+ REPEAT FOREVER\n"
      << "+ +" << kPeriodNs / 2 << "ns 1\n+ +" << kPeriodNs / 2 << "ns 0\n+ ENDREPEAT\n";
  out << "UCLR STIM(1,1) $G_DPWR $G_DGND CLR IO_STD\n+ 0ns 0\n+ 5ns 1\n";
  int u = 0;
  auto node = [](const std::string& n) { return n == "HI" ? std::string("$D_HI") : n; };
  for (const Gate& g : CounterGates()) {
    if (g.kind == "NAND3")
      out << "UN" << ++u << " NAND(3) $G_DPWR $G_DGND " << node(g.in[0]) << ' ' << node(g.in[1]) << ' '
          << node(g.in[2]) << ' ' << g.out << " DN IO_STD\n";
    else
      out << "UC" << ++u << ' ' << g.kind << " $G_DPWR $G_DGND " << g.in[0] << ' ' << g.out << " DC IO_STD\n";
  }
  out << ".MODEL DN UGATE (TPLHTY=1ns TPHLTY=1ns)\n.MODEL DC UGATE (TPLHTY=0.5ns TPHLTY=0.7ns)\n"
         ".MODEL IO_STD UIO\n";
  out << ".TRAN " << kPeriodNs << "ns " << 25 + kPeriodNs * cycles << "ns\n.END\n";
  return name;
}

// The same circuit in Verilog; compiled here once, its run timed.
bool WriteCounterVerilog(int cycles, std::string* compiled) {
  const std::string source = Path("counter.v");
  *compiled = Path("counter.vvp");
  std::ofstream out(source);
  out << "`timescale 1ns/10ps\nmodule counter;\nreg CLK, CLR;\nwire HI = 1'b1;\n";
  std::vector<Gate> gates = CounterGates();
  for (const Gate& g : gates) out << "wire " << g.out << ";\n";
  int u = 0;
  for (const Gate& g : gates) {
    const char* prim = g.kind == "NAND3" ? "nand" : g.kind == "INV" ? "not" : "buf";
    out << prim << " #(" << g.rise << ", " << g.fall << ") u" << ++u << " (" << g.out;
    for (const std::string& i : g.in) out << ", " << i;
    out << ");\n";
  }
  out << "initial begin CLR = 0; #5 CLR = 1; end\n"
      << "initial begin CLK = 0; #25; forever begin #" << kPeriodNs / 2 << " CLK = 1; #" << kPeriodNs / 2
      << " CLK = 0; end end\n"
      << "initial begin #" << 25 + kPeriodNs * cycles << " $finish; end\nendmodule\n";
  out.close();
  Job compile{{"iverilog", "-o", *compiled, source}, {}};
  return Measure(compile).ok;
}

// --- the data file case -------------------------------------------------------

constexpr int kDataVariables = 1000;

int WriteDataFileAndSync(int points) {
  const std::string path = Path("bench.dat");
  if (WriteBenchTransient(path, kDataVariables, points) < 0) return 1;
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0 || fdatasync(fd) != 0) return 1;
  close(fd);
  return 0;
}

// The size our writer gives, in bytes (-1 when it fails).
long DataFileBytes(int points) {
  if (WriteBenchTransient(Path("size.dat"), kDataVariables, points) < 0) return -1;
  struct stat info;
  if (stat(Path("size.dat").c_str(), &info) != 0) return -1;
  std::remove(Path("size.dat").c_str());
  return static_cast<long>(info.st_size);
}

// --- building the list ----------------------------------------------------------

bool Wanted(const std::string& name) { return gOptions.only.empty() || name.find(gOptions.only) != std::string::npos; }

std::vector<Case> MakeCases() {
  std::vector<Case> cases;
  const bool quick = gOptions.quick;
  const std::vector<int> ladders =
      quick ? std::vector<int>{1000, 10000} : std::vector<int>{1000, 3000, 10000, 16000, 20000, 50000, 100000};
  for (int n : ladders) {
    const std::string name = "RC ladder " + std::to_string(n);
    if (!Wanted(name)) continue;
    const std::string file = WriteLadder(n);
    cases.push_back({name, "ngspice", Sorvanad(file), Ngspice(file), n});
  }
  for (int n : quick ? std::vector<int>{100} : std::vector<int>{100, 1000}) {
    const std::string name = std::to_string(n) + " CMOS inverters, 100 ns";
    if (!Wanted(name)) continue;
    const std::string file = WriteInverters(n);
    cases.push_back({name, "ngspice", Sorvanad(file), Ngspice(file), 0});
  }
  if (Wanted("diode bridge")) {
    const std::string file = WriteBridge(quick ? 20 : 100);
    cases.push_back({quick ? "diode bridge, 20 ms" : "diode bridge, 100 ms", "ngspice", Sorvanad(file),
                     Ngspice(file), 0});
  }
  if (Wanted("BJT")) {
    const int points = quick ? 1000 : 10000;
    const std::string file = WriteDiffPair(points);
    cases.push_back({"BJT diff pair, AC " + std::to_string(points), "ngspice", Sorvanad(file), Ngspice(file), 0});
  }
  const int cycles = quick ? 1000 : 10000;
  const std::string digital = "1000 gates, " + std::to_string(cycles) + " cycles";
  if (Wanted(digital)) {
    std::string compiled;
    const std::string file = WriteCounterCircuit(cycles);
    // Without iverilog there is nothing to run: the peer's side fails.
    const bool built = WriteCounterVerilog(cycles, &compiled);
    Job vvp{{"vvp", "-n", built ? compiled : Path("missing.vvp")}, {}};
    cases.push_back({digital, "vvp", Sorvanad(file), vvp, 0});
  }
  const int points = quick ? 10000 : 100000;
  const std::string data = "data file, " + std::to_string(points) + " rows";
  if (Wanted(data)) {
    // dd copies as many whole mebibytes as cover our file.
    const long bytes = DataFileBytes(points);
    const long mebibytes = (bytes + (1L << 20) - 1) >> 20;
    Job dd{{"dd", "if=/dev/zero", "of=" + Path("dd.dat"), "bs=1M", "count=" + std::to_string(mebibytes),
            "conv=fdatasync", "status=none"},
           {}};
    Job ours{{}, [points] { return WriteDataFileAndSync(points); }};
    cases.push_back({data + " (" + std::to_string(bytes / 1000000) + " MB)", "dd", ours, dd, 0});
  }
  return cases;
}

// --- running and reporting ------------------------------------------------------

Result RunCase(const Case& c) {
  std::vector<double> t[2], cpu[2], mem[2];
  Result r;
  r.c = &c;
  for (int run = 0; run < gOptions.runs; ++run) {
    for (int side = 0; side < 2; ++side) {
      const Sample s = Measure(side == 0 ? c.ours : c.theirs);
      bool& ok = side == 0 ? r.oursOk : r.peerOk;
      if (!s.ok) ok = false;
      t[side].push_back(s.seconds);
      cpu[side].push_back(s.cpu);
      mem[side].push_back(s.peakMb);
    }
    if (!r.oursOk && !r.peerOk) break;
  }
  r.ours = {r.oursOk, Median(t[0]), Median(cpu[0]), Median(mem[0])};
  r.peer = {r.peerOk, Median(t[1]), Median(cpu[1]), Median(mem[1])};
  std::fprintf(stderr, "  %s done\n", c.name.c_str());
  return r;
}

// Least-squares slope of log(seconds) against log(sections).
double LogLogSlope(const std::vector<std::pair<double, double>>& points) {
  const double n = static_cast<double>(points.size());
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const auto& [x, y] : points) {
    const double lx = std::log(x), ly = std::log(y);
    sx += lx;
    sy += ly;
    sxx += lx * lx;
    sxy += lx * ly;
  }
  const double d = n * sxx - sx * sx;
  return d != 0 ? (n * sxy - sx * sy) / d : 0;
}

void PrintTable(const std::vector<Result>& results) {
  std::printf("\n%-34s %-8s %10s %10s %9s %9s %9s %9s %9s\n", "case", "peer", "ours s", "peer s", "time",
              "CPU", "memory", "ours MB", "peer MB");
  std::vector<std::pair<double, double>> ours, peer;
  for (const Result& r : results) {
    std::printf("%-34s %-8s ", r.c->name.c_str(), r.c->peer.c_str());
    if (!r.oursOk || !r.peerOk) {
      std::printf("%s\n", !r.oursOk ? "ours failed (refused or crashed)" : "the peer failed or is missing");
      continue;
    }
    std::printf("%10.3f %10.3f %9.2f %9.2f %9.2f %9.1f %9.1f\n", r.ours.seconds, r.peer.seconds,
                r.ours.seconds / r.peer.seconds, r.ours.cpu / std::max(r.peer.cpu, 1e-6),
                r.ours.peakMb / std::max(r.peer.peakMb, 1e-6), r.ours.peakMb, r.peer.peakMb);
    if (r.c->ladderSections > 0) {
      ours.emplace_back(r.c->ladderSections, r.ours.seconds);
      peer.emplace_back(r.c->ladderSections, r.peer.seconds);
    }
  }
  if (ours.size() >= 2)
    std::printf("\nRC ladders, log-log slope of time against sections: ours %.2f, ngspice %.2f\n",
                LogLogSlope(ours), LogLogSlope(peer));
  std::printf("(ratios ours / peer of the medians of %d interleaved runs on processor %d; below 1: ours "
              "faster or smaller)\n",
              gOptions.runs, gOptions.cpu);
}

bool ReadOptions(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--quick") {
      gOptions.quick = true;
      gOptions.runs = 2;
    } else if (a == "--runs" && hasValue) {
      gOptions.runs = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--cpu" && hasValue) {
      gOptions.cpu = std::atoi(argv[++i]);
    } else if (a == "--sorvanad" && hasValue) {
      gOptions.sorvanad = fs::absolute(argv[++i]).string();
    } else if (a == "--only" && hasValue) {
      gOptions.only = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: bench_vs_peers [--quick] [--runs N] [--cpu K] [--sorvanad PATH] [--only WORD]\n");
      return false;
    }
  }
  return true;
}

int LastAllowedCpu() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
  for (int c = CPU_SETSIZE - 1; c >= 0; --c)
    if (CPU_ISSET(c, &set)) return c;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!ReadOptions(argc, argv)) return 2;
  if (gOptions.sorvanad.empty())
    gOptions.sorvanad = (fs::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / "sorvanad").string();
  if (gOptions.cpu < 0) gOptions.cpu = LastAllowedCpu();
  char pattern[] = "/tmp/kstv-bench-peers-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  gWork = pattern;
  // The simulator keeps its settings and desktop in the work folder.
  setenv("KSTV_WINDIR", gWork.c_str(), 1);
  setenv("KSTV_DESKTOP", (gWork / "desktop").c_str(), 1);
  setenv("KSTV_DISPLAY", "headless", 1);
  fs::current_path(gWork);

  const std::vector<Case> cases = MakeCases();
  std::vector<Result> results;
  for (const Case& c : cases) results.push_back(RunCase(c));
  PrintTable(results);
  std::error_code ec;
  fs::current_path("/", ec);
  fs::remove_all(gWork, ec);
  return 0;
}
