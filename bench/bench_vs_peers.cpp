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
//   the same gates printed every 1 ns                   sorvanad / vvp (the analog
//                                                       engine steps at every print step)
//   waveform data file, 1,000 variables x 100,000 points (401 MB)
//                                                       the writer / dd conv=fdatasync
//   data-file run: an RC ladder of 200 sections for 40,000 print steps with
//   every value in the data file (97 MB)              sorvanad / ngspice -b -r
//                                                       (its raw file, 96 MB)
//   its output path: the run and then its data file synced to the disk, less
//   the same run without a data file                  output path / dd
//                                                       conv=fdatasync of as
//                                                       many bytes
//   electrical rule check of a flat design of 100 pages x 100 resistors
//   (10,000 parts)                                      kstv-schtool netlist erc /
//                                                       kstv-schtool netlist (the
//                                                       simulation netlist run of
//                                                       the same design)
//
// After the table, the viewer's figures from the viewer benchmarks beside
// this one (no peer): a cursor's one-pixel step on a trace whose x turns
// back, at 10^6, 10^7 and 10^8 points (bench_cursor_tracking), and a
// 10^8-point trace shown in zovad, its time and peak memory
// (bench_large_trace; 10^7 points with --quick). --only cursor or --only
// large runs just that one.
//
// The ladders also give the log-log slope of time against size for both
// simulators. The data file is written by a child of this program through
// the writer's requests (bench/support) and then synced to the disk, as dd
// syncs its copy of the same number of bytes.
//
// Options: --quick (ladders of 1,000 and 10,000 sections, smaller cases, two
// runs), --runs N, --cpu K (the processor both sides are pinned to; default
// the last one this process may use), --sorvanad PATH (default
// build/bin/sorvanad beside build/bench; kstv-schtool is taken from the same
// folder), --only WORD (cases whose name holds
// WORD). A peer that is missing makes its case fail; the table says so.
//
// Like a user's desktop, the bench's desktop keeps one hub running through
// all the cases: before the first timed run a small registered program
// (kstv-ipc-peer, beside the programs under test) is started, which starts
// the hub and keeps it from ending between two runs, so every timed run of
// ours finds the hub as a run started from the desktop does, and no timed
// run starts it. Both are pinned to the runs' processor, as a hub started
// by a pinned run would be: the hub answers a run's requests while the run
// waits, and on that processor it answers at once, where on the others it
// may first wait for a processor behind other work. The table says whether
// the hub was kept.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/bench_circuits.h"
#include "bench/support/child_run.h"
#include "bench/support/flat_design.h"
#include "bench/support/transient_data_file.h"
#include "bench/support/work_folder.h"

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
  ChildJob ours, theirs;
  int ladderSections = 0;  // the ladders: their size, for the slope
};

// A case with a base run measures ours less the base (the same work without
// the part measured), run in turn with the other two; by case name.
std::map<std::string, ChildJob> gBase;

const ChildJob* BaseOf(const Case& c) {
  const auto b = gBase.find(c.name);
  return b == gBase.end() ? nullptr : &b->second;
}

// The files a case writes whose sizes the table shows: ours, the peer's.
struct WrittenFiles {
  std::string ours, peer;
};
std::map<std::string, WrittenFiles> gWritten;  // by case name

struct Result {
  const Case* c = nullptr;
  bool oursOk = true, peerOk = true;
  ChildSample ours, peer, base;  // medians
};

std::string Path(const std::string& file) { return (gWork / file).string(); }

ChildJob Sorvanad(const std::string& circuit) { return {{gOptions.sorvanad, "-wonly", "-wno_notify", Path(circuit)}, {}}; }
ChildJob Ngspice(const std::string& circuit) {
  return {{"ngspice", "-b", "-o", Path(circuit + ".ngout"), Path(circuit)}, {}};
}

std::string WriteLadder(int sections) {
  const std::string name = "rc" + std::to_string(sections) + ".cir";
  WriteRcLadder(Path(name), sections);
  return name;
}

// 100 ns of transient.
std::string WriteInverters(int stages) {
  const std::string name = "inv" + std::to_string(stages) + ".cir";
  WriteInverterChain(Path(name), stages, 100);
  return name;
}

// Writes the netlist text to the work folder under name; answers name.
std::string WriteNetlist(const std::string& name, const std::string& text) {
  std::ofstream(Path(name)) << text;
  return name;
}

// A full-wave bridge from a 50 Hz, 10 V source into 1 kohm and 100 uF.
std::string WriteBridge(double stopMs) {
  std::ostringstream out;
  out << "diode bridge\nV1 1 2 SIN(0 10 50)\nRG 2 0 1MEG\n"
         "D1 1 3 DMOD\nD2 2 3 DMOD\nD3 0 1 DMOD\nD4 0 2 DMOD\n"
         "RL 3 0 1k\nCL 3 0 100u\n.MODEL DMOD D(IS=1e-14 RS=0.1 CJO=10p)\n"
      << ".TRAN 10u " << stopMs << "m\n.PRINT TRAN V(3)\n.END\n";
  return WriteNetlist("bridge.cir", out.str());
}

// A resistively loaded BJT differential pair with a tail resistor, AC
// from 1 kHz to 1 GHz in equal steps.
std::string WriteDiffPair(int points) {
  std::ostringstream out;
  out << "bjt differential pair\nVCC 1 0 12\nVEE 6 0 -12\n"
         "VIN 2 0 DC 0 AC 1\nRB2 3 0 1k\nRS 2 7 1k\n"
         "Q1 4 7 5 QN\nQ2 8 3 5 QN\nRC1 1 4 10k\nRC2 1 8 10k\nRE 5 6 10k\n"
         ".MODEL QN NPN(BF=100 IS=1e-15 VAF=100 CJE=1p CJC=0.5p TF=0.3n RB=50)\n"
      << ".AC LIN " << points << " 1k 1G\n.PRINT AC VM(8) VP(8)\n.END\n";
  return WriteNetlist("diffpair.cir", out.str());
}

// The data-file run: every node voltage and device current of an RC
// ladder at every print step. The peer writes its raw file of all its
// vectors at every time point; its largest step is set so that the two
// files are about the same size (our rows hold single-precision values of
// three variables a section, its rows double-precision node voltages).
constexpr int kDataRunSections = 200;

void WriteDataRunCircuits(bool quick, std::string* ours, std::string* theirs) {
  const char* stop = quick ? "0.2m" : "2m";
  std::ostringstream body;
  body << "V1 1 0 PULSE(0 1 0 1u 1u 1m 2m)\n";
  for (int i = 1; i <= kDataRunSections; ++i)
    body << "R" << i << " " << i << " " << i + 1 << " 1k\nC" << i << " " << i + 1 << " 0 1n\n";
  *ours = WriteNetlist("datarun.cir", "rc ladder, every value\n" + body.str() + ".TRAN 0.05u " + stop +
                                          " 0 0.05u\n.ZOVAD\n.END\n");
  *theirs = WriteNetlist("datarun_ng.cir", "rc ladder, every value\n" + body.str() + ".TRAN 0.05u " + stop +
                                               " 0 0.034u\n.END\n");
  WriteNetlist("datarun_none.cir", "rc ladder, no data file\n" + body.str() + ".TRAN 0.05u " + stop +
                                       " 0 0.05u\n.END\n");
}

// The data-file run, then its data file synced to the disk (as dd syncs
// its copy): the child's times cover its own child's.
int DataRunAndSync() {
  if (!RunChild(Sorvanad("datarun.cir")).ok) return 1;
  const int fd = open(Path("datarun.dat").c_str(), O_RDONLY);
  if (fd < 0) return 1;
  const int synced = fdatasync(fd);
  close(fd);
  return synced == 0 ? 0 : 1;
}

// --- the digital case ---------------------------------------------------------

// The counter with its inverter chains (bench/support) for both
// simulators: ours as digital primitives, the peer's in Verilog with the
// same gates and delays.
std::string WriteCounter(int cycles, int printStepNs, const std::string& name) {
  WriteCounterCircuit(Path(name), cycles, printStepNs);
  return name;
}

// The same circuit in Verilog; compiled here once, its run timed.
bool WriteCounterVerilog(int cycles, std::string* compiled) {
  const std::string source = Path("counter.v");
  *compiled = Path("counter.vvp");
  std::ofstream out(source);
  out << "`timescale 1ns/10ps\nmodule counter;\nreg CLK, CLR;\nwire HI = 1'b1;\n";
  const std::vector<CounterGate> gates = CounterGates();
  for (const CounterGate& g : gates) out << "wire " << g.out << ";\n";
  int u = 0;
  for (const CounterGate& g : gates) {
    const char* prim = g.kind == "NAND3" ? "nand" : g.kind == "INV" ? "not" : "buf";
    out << prim << " #(" << g.rise << ", " << g.fall << ") u" << ++u << " (" << g.out;
    for (const std::string& i : g.in) out << ", " << i;
    out << ");\n";
  }
  out << "initial begin CLR = 0; #5 CLR = 1; end\n"
      << "initial begin CLK = 0; #25; forever begin #" << kCounterPeriodNs / 2 << " CLK = 1; #" << kCounterPeriodNs / 2
      << " CLK = 0; end end\n"
      << "initial begin #" << 25 + kCounterPeriodNs * cycles << " $finish; end\nendmodule\n";
  out.close();
  return RunChild({{"iverilog", "-o", *compiled, source}, {}}, gOptions.cpu).ok;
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

// --- the rule check case -------------------------------------------------------

// The check and the netlist run each have a copy of the design in a folder
// of their own: the netlist run writes its files beside the design.
ChildJob SchtoolNetlist(const std::string& folder, bool check) {
  const fs::path dir = gWork / folder;
  fs::create_directories(dir);
  const fs::path design = WriteFlatResistorDesign(dir, 100, 100, false, true);
  const std::string schtool = (fs::path(gOptions.sorvanad).parent_path() / "kstv-schtool").string();
  std::vector<std::string> argv{schtool, "netlist", design.string()};
  if (check) argv.push_back("erc");
  return {argv, {}};
}

// --- the desktop's hub ----------------------------------------------------------

pid_t gHubKeeper = -1;  // the registered program that keeps the hub up

// Answers whether the keeper registered with the hub within a few seconds.
bool KeepHubRunning() {
  const fs::path peer = fs::path(gOptions.sorvanad).parent_path() / "kstv-ipc-peer";
  const std::string log = Path("hub-keeper.log");
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    // The runs' processor; the hub started from here inherits it.
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(gOptions.cpu, &set);
    sched_setaffinity(0, sizeof set, &set);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 1);
      dup2(null, 2);
    }
    execl(peer.c_str(), peer.c_str(), "BenchDesk", log.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  gHubKeeper = pid;
  for (int i = 0; i < 200; ++i) {
    std::ifstream in(log);
    std::string first;
    if (std::getline(in, first) && first.rfind("REGISTERED ", 0) == 0) return true;
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      gHubKeeper = -1;
      return false;
    }
    usleep(50000);
  }
  return false;
}

// The hub ends by itself once the keeper's window has gone.
void StopKeepingHub() {
  if (gHubKeeper <= 0) return;
  kill(gHubKeeper, SIGTERM);
  waitpid(gHubKeeper, nullptr, 0);
  gHubKeeper = -1;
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
  const std::string fine = digital + ", print 1 ns";
  if (Wanted(digital) || Wanted(fine)) {
    // Without iverilog there is nothing to run: the peer's side fails.
    std::string compiled;
    const bool built = WriteCounterVerilog(cycles, &compiled);
    ChildJob vvp{{"vvp", "-n", built ? compiled : Path("missing.vvp")}, {}};
    if (Wanted(digital))
      cases.push_back({digital, "vvp", Sorvanad(WriteCounter(cycles, kCounterPeriodNs, "counter.cir")), vvp, 0});
    // The same circuit and peer run; only the print step is finer.
    if (Wanted(fine))
      cases.push_back({fine, "vvp", Sorvanad(WriteCounter(cycles, 1, "counter_1ns.cir")), vvp, 0});
  }
  if (Wanted("data-file run")) {
    std::string file, peerFile;
    WriteDataRunCircuits(quick, &file, &peerFile);
    ChildJob ngspice{{"ngspice", "-b", "-r", Path("datarun.raw"), "-o", Path("datarun.ngout"), Path(peerFile)}, {}};
    Case c{quick ? "data-file run, 0.2 ms" : "data-file run, 2 ms", "ngspice", Sorvanad(file), ngspice, 0};
    gWritten[c.name] = {Path("datarun.dat"), Path("datarun.raw")};
    cases.push_back(c);
  }
  if (Wanted("data-file output path")) {
    std::string file, peerFile;
    WriteDataRunCircuits(quick, &file, &peerFile);
    // dd writes as many bytes as the run's data file holds.
    std::error_code e;
    const auto bytes = RunChild(Sorvanad(file)).ok ? fs::file_size(Path("datarun.dat"), e) : 0;
    ChildJob dd{{"dd", "if=/dev/zero", "of=" + Path("dd.dat"), "bs=1M", "count=" + std::to_string(e ? 0 : bytes),
                 "iflag=count_bytes", "conv=fdatasync", "status=none"},
                {}};
    Case c{quick ? "data-file output path, 0.2 ms" : "data-file output path, 2 ms", "dd", {{}, DataRunAndSync}, dd, 0};
    gBase[c.name] = Sorvanad("datarun_none.cir");
    cases.push_back(c);
  }
  const int points = quick ? 10000 : 100000;
  const std::string data = "data file, " + std::to_string(points) + " rows";
  if (Wanted(data)) {
    // dd copies as many whole mebibytes as cover our file.
    const long bytes = DataFileBytes(points);
    const long mebibytes = (bytes + (1L << 20) - 1) >> 20;
    ChildJob dd{{"dd", "if=/dev/zero", "of=" + Path("dd.dat"), "bs=1M", "count=" + std::to_string(mebibytes),
            "conv=fdatasync", "status=none"},
           {}};
    ChildJob ours{{}, [points] { return WriteDataFileAndSync(points); }};
    cases.push_back({data + " (" + std::to_string(bytes / 1000000) + " MB)", "dd", ours, dd, 0});
  }
  // The memory column is the figure of this case: the check's peak against
  // the netlist run's.
  if (Wanted("rule check"))
    cases.push_back({"rule check, 10,000 parts", "netlist", SchtoolNetlist("erc", true), SchtoolNetlist("nl", false), 0});
  return cases;
}

// --- running and reporting ------------------------------------------------------

Result RunCase(const Case& c) {
  Result r;
  r.c = &c;
  std::vector<double> t[3], cpu[3], mem[3];
  const ChildJob* base = BaseOf(c);
  const int sides = base ? 3 : 2;
  for (int run = 0; run < gOptions.runs; ++run) {
    for (int side = 0; side < sides; ++side) {
      const ChildJob& job = side == 0 ? c.ours : side == 1 ? c.theirs : *base;
      const ChildSample s = RunChild(job, gOptions.cpu);
      // The base run is part of ours.
      bool& ok = side == 1 ? r.peerOk : r.oursOk;
      if (!s.ok) ok = false;
      t[side].push_back(s.seconds);
      cpu[side].push_back(s.cpu);
      mem[side].push_back(s.peakMb);
    }
    if (!r.oursOk && !r.peerOk) break;
  }
  r.ours = {r.oursOk, Median(t[0]), Median(cpu[0]), Median(mem[0])};
  r.peer = {r.peerOk, Median(t[1]), Median(cpu[1]), Median(mem[1])};
  if (sides == 3) r.base = {r.oursOk, Median(t[2]), Median(cpu[2]), Median(mem[2])};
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

void PrintTable(const std::vector<Result>& results, bool hubKept) {
  std::printf("\n%-34s %-8s %10s %10s %9s %9s %9s %9s %9s\n", "case", "peer", "ours s", "peer s", "time",
              "CPU", "memory", "ours MB", "peer MB");
  std::vector<std::pair<double, double>> ours, peer;
  for (const Result& r : results) {
    std::printf("%-34s %-8s ", r.c->name.c_str(), r.c->peer.c_str());
    if (!r.oursOk || !r.peerOk) {
      std::printf("%s\n", !r.oursOk ? "ours failed (refused or crashed)" : "the peer failed or is missing");
      continue;
    }
    if (BaseOf(*r.c)) {
      // Ours less the base run; the memory is the whole run's.
      const double seconds = r.ours.seconds - r.base.seconds, cpu = r.ours.cpu - r.base.cpu;
      std::printf("%10.3f %10.3f %9.2f %9.2f %9s %9.1f %9.1f\n", seconds, r.peer.seconds, seconds / r.peer.seconds,
                  cpu / std::max(r.peer.cpu, 1e-6), "-", r.ours.peakMb, r.peer.peakMb);
      std::printf("%-34s (run and sync %.3f s, the run without a data file %.3f s)\n", "", r.ours.seconds,
                  r.base.seconds);
      continue;
    }
    std::printf("%10.3f %10.3f %9.2f %9.2f %9.2f %9.1f %9.1f\n", r.ours.seconds, r.peer.seconds,
                r.ours.seconds / r.peer.seconds, r.ours.cpu / std::max(r.peer.cpu, 1e-6),
                r.ours.peakMb / std::max(r.peer.peakMb, 1e-6), r.ours.peakMb, r.peer.peakMb);
    if (const auto w = gWritten.find(r.c->name); w != gWritten.end()) {
      std::error_code e1, e2;
      const auto ours = fs::file_size(w->second.ours, e1), peer = fs::file_size(w->second.peer, e2);
      if (!e1 && !e2)
        std::printf("%-34s (files written: ours %.1f MB, peer %.1f MB)\n", "", ours / 1e6, peer / 1e6);
    }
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
  if (hubKept)
    std::printf("(one hub ran on the bench's desktop through every case, started before the timed runs and kept "
                "up by a registered program, both on processor %d: every run of ours found it)\n",
                gOptions.cpu);
  else
    std::printf("(no hub could be kept running on the bench's desktop: a run that found none started it)\n");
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

// The lines a sibling benchmark prints on its standard output; false when
// it could not run or failed.
bool RunSibling(const std::string& command, std::vector<std::string>* lines) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  char buf[1024];
  while (std::fgets(buf, sizeof buf, pipe)) {
    std::string line = buf;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    lines->push_back(line);
  }
  return pclose(pipe) == 0;
}

void PrintViewerFigures() {
  const bool cursor = Wanted("cursor step");
  const bool trace = Wanted("large trace");
  if (!cursor && !trace) return;
  const fs::path here = fs::canonical("/proc/self/exe").parent_path();
  std::printf("\nviewer (no peer)\n");
  if (cursor) {
    // One row per size in the benchmark library's comma-separated form:
    // name,iterations,real_time,cpu_time,time_unit,...
    const std::string filter = gOptions.quick ? "BM_CursorStepOnTurningTrace/1000000$" : "BM_CursorStepOnTurningTrace";
    std::vector<std::string> lines;
    const bool ok = RunSibling("'" + (here / "bench_cursor_tracking").string() + "' --benchmark_filter='" + filter +
                                   "' --benchmark_format=csv 2>/dev/null",
                               &lines);
    int shown = 0;
    for (const std::string& line : lines) {
      if (line.rfind("\"BM_CursorStepOnTurningTrace/", 0) != 0) continue;
      std::vector<std::string> fields;
      std::stringstream in(line);
      for (std::string f; std::getline(in, f, ',');) fields.push_back(f);
      if (fields.size() < 5) continue;
      const std::string points = fields[0].substr(fields[0].find('/') + 1, fields[0].size() - fields[0].find('/') - 2);
      std::string unit = fields[4];
      unit.erase(std::remove(unit.begin(), unit.end(), '"'), unit.end());
      std::printf("  cursor step on a turning trace, %s points: %.4f %s a step (target under 16 ms at 100000000)\n",
                  points.c_str(), std::atof(fields[2].c_str()), unit.c_str());
      ++shown;
    }
    if (!ok || shown == 0) std::printf("  cursor step on a turning trace: the benchmark did not run\n");
  }
  if (trace) {
    std::vector<std::string> lines;
    std::string command = "'" + (here / "bench_large_trace").string() + "' --cpu " + std::to_string(gOptions.cpu) +
                          " --runs " + std::to_string(gOptions.quick ? 1 : std::min(gOptions.runs, 3));
    if (gOptions.quick) command += " --points 10000000";
    const bool ok = RunSibling(command + " 2>/dev/null", &lines);
    std::printf("  large trace in zovad:\n");
    for (const std::string& line : lines) std::printf("    %s\n", line.c_str());
    if (!ok) std::printf("    the benchmark failed\n");
  }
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
    gOptions.sorvanad = SorvanadBesideBench().string();
  if (gOptions.cpu < 0) gOptions.cpu = LastAllowedCpu();
  gWork = EnterBenchWorkFolder("kstv-bench-peers");
  if (gWork.empty()) return 1;

  // Before the cases are made: making one runs the simulator once.
  const bool hubKept = KeepHubRunning();
  const std::vector<Case> cases = MakeCases();
  std::vector<Result> results;
  for (const Case& c : cases) results.push_back(RunCase(c));
  StopKeepingHub();
  PrintTable(results, hubKept);
  PrintViewerFigures();
  RemoveBenchWorkFolder(gWork);
  return 0;
}
