// The design's simulation status, its bias solution and the netlist and
// result staleness that edits cause.
#include "schematic/design/schematic.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/settings.h"
#include "schematic/design/design_seams.h"
#include "schematic/netlist/alias_table.h"
#include "schematic/netlist/bus_names.h"
#include "schematic/objects/tool_output.h"

// Tracks a design's simulation state and decides whether its results and netlist still match the
// drawing. The state lives on the top-level design, backed by its 's' status record, so sheets
// below reach it through Top(). A run moves from started to results or failed, either when its
// outcome is reported or when OpenBiasSolution reads the listing. ApplyStatusRecords rebuilds the
// state from the records and compares times with the 'c' record to find staleness. The last method
// turns marker signals into output expressions through the alias table.
CIntSetting g_simulationDataSigDigits("SimulationDataSigDigits", 4, nullptr, 1);
CBoolSetting g_warnSimulationBackAnnotate("WarnSimulationDataBackAnnotate", 1, nullptr, 1);
CBoolSetting g_biasBackAnnotate("BiasBackAnnotate", 1, nullptr, 1);
CBoolSetting g_biasBackAnnotateCache("BiasBackAnnotateCache", 1, nullptr, 1);

namespace {

// The heading of the bias section of a simulator listing.
constexpr char kBiasHeading[] = "SMALL SIGNAL BIAS SOLUTION";

// Changes an existing 's' record only; MarkSimulationStarted is what adds one to a design that has
// none.
void SetSimRecord(CDesignStatus& records, int value) {
  CStatusRecord* r = records.Find('s');
  if (r) {
    r->Touch(0);
    r->number = value;
  }
}

}  // namespace

bool CSchematic::IsSimulating() const { return Top()->simState == SIM_STARTED; }
bool CSchematic::IsResultStale() const { return Top()->simState == SIM_STALE; }

// A failed run leaves no usable listing behind, even when a stream from an
// earlier examination is still open: only states 3 and 4 hold results.
bool CSchematic::HasBiasSolution() const {
  // An open stream is not enough: a new run sets SIM_STARTED without closing simOutput, so the
  // earlier listing stays open but is not offered.
  const CSchematic* top = Top();
  return (top->simState == SIM_RESULTS || top->simState == SIM_STALE) && top->simOutput != nullptr;
}

void CSchematic::MarkSimulationStarted() {
  CSchematic* top = Top();
  top->simState = SIM_STARTED;
  CStatusRecord* r = top->statusRecords.Find('s');
  if (!r) {
    r = new CStatusRecord;
    r->Set(0, nullptr, "s", kStatusSimulationRunning, "", 0);
    top->statusRecords.AddTail(r);
  }
  r->Touch(0);
  r->number = kStatusSimulationRunning;
  top->MarkNeedsSave();
}

int CSchematic::SetSimulationResult(int failed) {
  CSchematic* top = Top();
  // Zero means success in the argument and in the record alike: ApplyStatusRecords reads number 0
  // back as SIM_RESULTS.
  top->simState = failed ? SIM_FAILED : SIM_RESULTS;
  SetSimRecord(top->statusRecords, failed ? kStatusSimulationFailed : 0);
  return 0;
}

// The order matters: the 's' record must set the state before the 'c' record is examined, because
// SIM_NONE is never turned into SIM_STALE.
void CSchematic::ApplyStatusRecords() {
  if (!IsTopLevel()) return;
  CStatusRecord* n = statusRecords.Find('n');
  if (n && n->number == 0) netlistStale = 0;
  CStatusRecord* s = statusRecords.Find('s');
  if (s) {
    if (s->number == 0) {
      simState = SIM_RESULTS;
      // Opening can overrule the record: a missing or empty listing turns SIM_RESULTS into
      // SIM_FAILED and stores the failure in 's'.
      OpenBiasSolution(nullptr);
    } else if (s->number == kStatusSimulationRunning) {
      simState = SIM_STARTED;
    } else {
      simState = SIM_FAILED;
    }
  }
  if (CStatusRecord* c = statusRecords.Find('c')) {
    // The listing's creation time as the kernel keeps it; a result newer
    // than the last change is still current.
    std::time_t resultTime = 0;
    char listing[1024];
    if (MakePath(".out", listing, sizeof listing))
      resultTime = static_cast<std::time_t>(PathGetFileTime(CPathName(listing).GetFullPath(), 2));
    // The later of the two times counts. With the listing at 100, 's' at 120 and the change at
    // 110, the result stays current; a change at 130 makes it stale.
    if (s && s->time > resultTime) resultTime = s->time;
    if (resultTime < c->time && simState != SIM_NONE) simState = SIM_STALE;
    changeTime = c->time;
    // Moving changeTime to now makes records stamped earlier fail the time test in
    // IsNetlistCurrent.
    if (n && n->time < c->time) {
      netlistStale = 1;
      changeTime = std::time(nullptr);
    }
  }
}

// Returns 1 when the listing was read to its bias heading or to its end without error. The
// previous stream is deleted first, so a pointer from GetBiasSolution does not outlive this call.
int CSchematic::OpenBiasSolution(const char* listingPath) {
  if (!IsTopLevel()) return 0;
  CStatusRecord* s = statusRecords.Find('s');
  char made[1024] = {};
  const char* path = listingPath;
  if (!path) path = MakePath(".out", made, sizeof made);
  delete simOutput;
  simOutput = nullptr;
  biasOffset = 0;

  int result = 0;
  if (path) {
    CPathName name(path);
    if (PathIsFile(name.GetFullPath()) && PathGetFileSize(name.GetFullPath()) > 0)
      simOutput = new CManagedFile(name, "r");
  }
  if (simOutput && simOutput->m_state != MF_STATE_FAILED) {
    char line[100];
    bool found = false;
    int error = 0;
    // A long listing may hold its bias section anywhere: it is read to the
    // heading or to its end.
    while (simOutput->ReadLine(line, sizeof line, &error)) {
      if (std::strstr(line, kBiasHeading)) {
        found = true;
        break;
      }
    }
    if (found) {
      long position = 0;
      // The heading line has already been read, so the offset lies just past it.
      if (simOutput->Tell(&position) == 0) {
        biasOffset = static_cast<std::int32_t>(position);
        result = 1;
      }
    } else if (error == 0) {
      // A listing without the heading still counts as a result; biasOffset stays 0.
      result = 1;
    }
    if (result) {
      simOutput->Suspend();
      // Only a started run is promoted; a stale result stays stale when its listing is reopened.
      if (simState == SIM_STARTED) {
        simState = SIM_RESULTS;
        if (s) {
          s->Touch(0);
          s->number = 0;
        }
      }
    }
  }
  // A missing path, an absent or empty file, a failed open and a read or Tell error all end here.
  if (!result) {
    delete simOutput;
    simOutput = nullptr;
    biasOffset = 0;
    if (s) s->number = kStatusSimulationFailed;
    simState = SIM_FAILED;
  }
  return result;
}

void CSchematic::GetBiasSolution(CManagedFile** stream, long* position) {
  CSchematic* top = Top();
  if (stream) *stream = top->simOutput;
  if (position) *position = top->biasOffset;
}

bool CSchematic::IsNetlistCurrent(const CToolOutput* tool) {
  CSchematic* top = Top();
  if (!tool || !tool->name) return top->netlistStale == 0;
  // A simulation netlist's run is recorded as 'n' without a name; every
  // other tool's as 'i' under the tool's name.
  const bool simulation = tool->kind == 1;
  auto current = [&](CSchematic* design, std::time_t changed) {
    CStatusRecord* r = simulation ? design->statusRecords.Find('n') : design->statusRecords.Find('i', tool->name);
    return r && (r->number == 0 || r->number == 2453) && r->time >= changed;
  };
  if (IsTopLevel()) return current(this, changeTime);
  // A lower design passes if its own record is no older than its parent's last change. Otherwise
  // the question climbs, so a current record higher up covers the designs below it.
  if (current(this, parent->changeTime)) return true;
  return parent->IsNetlistCurrent(tool);
}

int CSchematic::GetSimDataSigDigits() {
  CSchematic* top = Top();
  if (const char* value = top->GetAttrValue("SimDataSigDigits")) return std::atoi(value);
  return g_simulationDataSigDigits.m_value;
}

void CSchematic::SetSimDataSigDigits(int digits) {
  CSchematic* top = Top();
  char text[32];
  std::snprintf(text, sizeof text, "%d", digits);
  top->designAttributes.Set("SimDataSigDigits", text);
  top->MarkNeedsSave();
}

CBiasPointFile* CSchematic::GetBiasPointFile(int reload) {
  CSchematic* top = Top();
  // A call from a lower design cannot force a reload; it shares the top's cache and fills it only
  // when empty.
  if (top != this) reload = 0;
  if (reload || !top->biasCache) {
    delete top->biasCache;
    top->biasCache = nullptr;
    char path[1024];
    if (top->MakePath(".1op", path, sizeof path) && PathExists(CPathName(path).GetFullPath())) {
      CBiasPointFile* results = MakeBiasPointFile(path, GetSimDataSigDigits());
      if (results && results->IsValid())
        top->biasCache = results;
      else
        delete results;
    }
  }
  return top->biasCache;
}

// With caching off this deletes the object GetBiasPointFile returned, so callers must be done with
// it.
void CSchematic::ReleaseBiasPointFile() {
  if (g_biasBackAnnotateCache.m_value) return;
  CSchematic* top = Top();
  delete top->biasCache;
  top->biasCache = nullptr;
}

// Accepts a braced bus, an expression with '(' or a plain name. Once the arguments pass, text is
// emptied first, so a later failure leaves it empty.
char* CSchematic::MarkerZovadOutputs(const char* signal, char* text, int size) {
  if (!signal || !*signal || !text || size <= 0) return nullptr;
  text[0] = '\0';
  const CAliasTable* aliases = (parent ? parent : this)->aliasTable;
  if (!aliases) return nullptr;
  std::string out;
  char node[512];
  const size_t length = std::strlen(signal);
  if (signal[0] == '{' && signal[length - 1] == '}') {
    std::string inner(signal + 1, length >= 2 ? length - 2 : 0);
    const int count = CountSignalsInName(inner.c_str());
    for (int i = 0; i < count; ++i) {
      char member[512];
      if (!GetSignalInName(inner.c_str(), i, member, sizeof member)) continue;
      std::string bare;
      // Brackets are dropped before the lookup: "D[3]" is sought as "D3".
      for (const char* p = member; *p; ++p)
        if (*p != '[' && *p != ']') bare += *p;
      // Members without a node are skipped, so a bus may give an empty text and still succeed.
      if (aliases->FindNode(bare.c_str(), node, sizeof node)) {
        out += "N(";
        out += node;
        out += ") ";
      }
    }
  } else if (std::strchr(signal, '(')) {
    if (aliases->TranslateOutputVariable(signal, node, sizeof node) != 0) return nullptr;
    std::string expression = node;
    size_t comma = expression.find(',');
    if (comma != std::string::npos) {
      // Two nodes are saved as two terms: "V(a,b)" -> "V(a) V(b)".
      expression = expression.substr(0, comma) + ") V(" + expression.substr(comma + 1);
    }
    out = expression;
  } else {
    if (!aliases->FindNode(signal, node, sizeof node)) return nullptr;
    out = "N(";
    out += node;
    out += ")";
  }
  // Text that does not fit is refused, not cut: 10 characters need a size of 11.
  if (static_cast<int>(out.size()) >= size) return nullptr;
  std::snprintf(text, static_cast<size_t>(size), "%s", out.c_str());
  return text;
}
