// bench-libs: kstv_noxlume kstv_display kstv_bench_support
// The message viewer taking records.
//
//   BM_RecordsIntoOneWindowAgainstPython: 10,000 MW_DISPLAY records (as the
//   suite's clients write them) received by the viewer's main frame into one
//   design window, then the window closed, which writes its message list
//   file; in a child of this program. The peer, in the same run and
//   alternately: Debian's python3 splitting the same 10,000 record texts
//   into their keys and writing the same file layout with struct. Target:
//   ratio ours / python under 2; python3 missing makes the case fail.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/child_run.h"
#include "bench/support/work_folder.h"
#include "noxlume/app/main_frame.h"
#include "noxlume/app/mwmdi_app.h"
#include "noxlume/model/mwmdi_doc.h"
#include "platform/kernel/namespace.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRecords = 10000;

std::string RecordText(const std::string& design, int i) {
  const char* severities[] = {"INFO", "WARNING", "ERROR", "FATAL"};
  return "CMD~=MW_DISPLAY\nAPP~=Tornvik;1\nDES~=" + design + "\nHLP~=C:\\kstv\\drevnaer.hlp\nSEV~=" +
         severities[i % 4] + "\nHID~=1A\nTXT~=R" + std::to_string(i) +
         " has no value\nEXT~=\"see page 3\"CMD~=~GOTO \"design\" X=100 Y=200 PAGE=1~OBJ~=" + design +
         "\nTGT~=Tornvik\nFLG~=0";
}

// The viewer in this process: the records through its main frame, the
// window closed (its file written); 0 when the file is there.
int ReceiveAndSave(const fs::path& work) {
  char design[1024] = "";
  GetFullPathName((work / "amp.sch").string().c_str(), sizeof design, design, nullptr);
  auto* app = new CMwmdiApp;
  app->SetCommandLine({"noxlume"});
  if (!app->InitInstance()) return 1;
  for (int i = 0; i < kRecords; ++i) app->MainFrame()->ProcessRecord(0, RecordText(design, i).c_str(), 30);
  std::string key(design);
  key.resize(key.size() - 4);
  CMwmdiDoc* doc = app->FindDesignWindow(key.c_str());
  if (!doc || doc->GetMessageCount() != kRecords) return 2;
  doc->OnCloseDocument();
  return fs::exists(work / "amp.MVL") ? 0 : 3;
}

const char kPythonPeer[] = R"(import struct, sys
design = sys.argv[2]
sev = ['INFO', 'WARNING', 'ERROR', 'FATAL']
def rec(i):
    return ('CMD~=MW_DISPLAY\nAPP~=Tornvik;1\nDES~=' + design + '\nHLP~=C:\\kstv\\drevnaer.hlp\nSEV~=' + sev[i % 4] +
            '\nHID~=1A\nTXT~=R%d has no value\nEXT~="see page 3"CMD~=~GOTO "design" X=100 Y=200 PAGE=1~OBJ~=' % i +
            design + '\nTGT~=Tornvik\nFLG~=0')
def s(t):
    b = t.encode('cp1252')
    return (struct.pack('<B', len(b)) if len(b) < 255 else struct.pack('<BH', 255, len(b))) + b
out = [struct.pack('<HHH', 0xFFFF, 1, 9), b'CMwmdiDoc', struct.pack('<ii', 1, 2), s('Unnamed'),
       struct.pack('<iiii', -1, -1, -1, -1), struct.pack('<i', 1), s('Tornvik;1'), struct.pack('<i', 10000)]
for i in range(10000):
    f = {}
    for line in rec(i).split('\n'):
        k, _, v = line.partition('~=')
        f.setdefault(k, v)
    level = sev.index(f['SEV'])
    out.append(struct.pack('<iiiiii', i + 1, 0, level, 147, 0, int(f['HID'], 16)))
    for t in (f['SEV'], f['TXT'], 'see page 3', f['APP'], f['HLP'], f['TGT'], design, 'GOTO', '10:00AM'):
        out.append(s(t))
open(sys.argv[1], 'wb').write(b''.join(out))
)";

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void BM_RecordsIntoOneWindowAgainstPython(benchmark::State& state) {
  const fs::path work = EnterBenchWorkFolder("kstv-bench-noxlume");
  std::ofstream(work / "peer.py") << kPythonPeer;
  std::vector<double> ours, peer;
  for (auto _ : state) {
    fs::remove(work / "amp.MVL");
    ChildJob viewer;
    viewer.inProcess = [&] { return ReceiveAndSave(work); };
    const ChildSample a = RunChild(viewer);
    ChildJob python;
    python.argv = {"python3", (work / "peer.py").string(), (work / "peer.MVL").string(), "C:\\work\\amp.sch"};
    const ChildSample b = RunChild(python);
    if (!a.ok || !b.ok) {
      state.SkipWithError(!a.ok ? "the viewer failed" : "python3 failed or is missing");
      break;
    }
    ours.push_back(a.seconds);
    peer.push_back(b.seconds);
  }
  if (!ours.empty()) {
    state.counters["ours_s"] = Median(ours);
    state.counters["python_s"] = Median(peer);
    state.counters["ratio"] = Median(ours) / Median(peer);
  }
  RemoveBenchWorkFolder(work);
}
BENCHMARK(BM_RecordsIntoOneWindowAgainstPython)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
