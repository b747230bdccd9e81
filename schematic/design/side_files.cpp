// The files beside a design that the simulator and the logic tools read:
// the stimulus file (".stl") with the default stimuli of the interface
// ports, the optimizer parameters as ".param" statements (".par"), and the
// list of logic sources (".cnl").
#include <strings.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "common/filecodes.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/strings.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/analysis/opt_params.h"
#include "schematic/design/design_file.h"
#include "schematic/design/schematic.h"
#include "schematic/netlist/stimulus_names.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/sheets/connectivity_report.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_lists.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/port_instance.h"

namespace {

constexpr UINT kExtStimulus = 29310;  // ".stl"
constexpr UINT kExtParams = 29313;    // ".par"
constexpr UINT kExtLogic = 29461;     // ".cnl"
constexpr int kUnlabelledPort = 2932;  // a page's interface port without label
constexpr int kMsgUnlabelledPort = 2908;  // "Unlabeled port."
constexpr int kMsgNoStimulus = 2931;      // "There is no stimulus on Interface port '%s', schematic "

bool ContainsNoCase(const std::vector<std::string>& names, const char* name) {
  for (const std::string& n : names)
    if (strcasecmp(n.c_str(), name) == 0) return true;
  return false;
}

// The top-level design's path with the extension of the string-table text.
std::string SidePath(CSchematic* design, UINT extension) {
  char ext[16] = "";
  LoadString(nullptr, extension, ext, sizeof ext);
  char path[1024];
  return design->Top()->MakePath(ext, path, sizeof path) ? std::string(path) : std::string();
}

// Runs visit on every page: a page not in memory is loaded for the visit
// and dropped after it. A page that cannot be loaded makes its code the
// result and the walk goes on; visit's nonzero answer ends the walk and is
// the result.
template <typename Visit>
int VisitPages(CSchematic* design, Visit visit, int* pageError) {
  const int pages = design->GetPageCount();
  for (int i = 1; i <= pages; ++i) {
    CSchPage* page = nullptr;
    bool loadedHere = false;
    if (design->FindLoadedPage(i, &page) != 0 || !page) {
      page = nullptr;
      if (int code = design->GetPage(i, &page, 0)) {
        *pageError = code;
        continue;
      }
      loadedHere = true;
    }
    const int stop = page ? visit(page) : 0;
    if (loadedHere) design->UnloadPage(i);
    if (stop) return stop;
  }
  return 0;
}

}  // namespace

int CSchematic::WriteStimulusFile(const char* givenPath, CPtrDList* changed, CPortInstance* port) {
  const std::string path = givenPath && *givenPath ? std::string(givenPath) : SidePath(this, kExtStimulus);
  if (path.empty()) return FILE_ERR_NO_NAME;
  std::vector<std::string> defined;
  const bool isNew = !PathIsFile(path.c_str());
  if (!isNew)
    if (int code = ListStimuliInFile(path.c_str(), "DIGITAL", "*", &defined)) return code;

  CManagedFile stream{CPathName(path.c_str()), "a"};
  if (stream.m_state == MF_STATE_FAILED) return FILE_ERR_CANNOT_OPEN;
  int result = 0;
  std::string header;
  if (isNew) {
    char when[100] = "";
    const std::time_t now = static_cast<std::time_t>(KernelTime());
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(when, sizeof when, "%a %X %x", &local);
    char line[1200];
    std::snprintf(line, sizeof line, "* \"%s\" written on %s\n", path.c_str(), when);
    header = line;
    std::snprintf(line, sizeof line, "* by Schematic Editor, Version %d.%d\n", kDesignVersionMajor,
                  kDesignVersionMinor);
    header += line;
    result = stream.Printf("%s", header.c_str());
  }

  std::vector<std::string> written;
  int pageResult = 0;
  if (result == 0) {
    const int stop = VisitPages(
        this,
        [&](CSchPage* page) {
          const int code = page->WriteDefaultStimuli(&stream, &defined, changed, port, &written);
          // A page with an unlabelled port still gave its other ports their
          // stimulus names: it is kept as well, or a page loaded for the
          // walk would lose them.
          if ((code == 0 || code == kUnlabelledPort) && page->IsModified()) page->Write(nullptr, 0);
          if (code == 0) return 0;
          pageResult = code;
          // An unlabelled port is reported and the other pages go on; a
          // failed write ends the run.
          return code == kUnlabelledPort ? 0 : code;
        },
        &pageResult);
    result = stop ? stop : pageResult;
  }

  const int flushed = stream.Flush();
  if (result == 0) result = flushed;
  const int closed = stream.Close();
  if (result == 0) result = closed;
  // A new file that got only its header, or a file left empty, goes.
  const long size = PathGetFileSize(path.c_str());
  if (size == 0 || (isNew && size == static_cast<long>(header.size()))) PathDeleteFile(path.c_str());
  return result;
}

int CSchematic::CountPortsWithoutStimulus(const char* givenPath, int report) {
  int count = 0;
  const int code = ListPortsWithoutStimulus(givenPath, nullptr, report, &count);
  return code ? code : count;
}

int CSchematic::ListPortsWithoutStimulus(const char* givenPath, std::vector<CPortWithoutStimulus>* list, int report,
                                         int* count) {
  if (count) *count = 0;
  CPtrDList ports;
  std::vector<int> pages;
  const int collected = CollectPortNames(nullptr, &ports, nullptr, 1, &pages);
  auto freePorts = [&ports] {
    for (CPtrDListNode* n = ports.GetHead(); n; n = n->next) delete static_cast<CSchObject*>(n->data);
    ports.RemoveAll();
  };
  // Without the global names the pages answer 0: a code is a page that
  // could not be read, and what was collected is not the whole design.
  if (collected != 0) {
    freePorts();
    return collected;
  }
  if (ports.GetCount() == 0) return 0;
  const std::string path = givenPath && *givenPath ? std::string(givenPath) : SidePath(this, kExtStimulus);
  std::vector<std::string> defined;
  if (!path.empty() && PathIsFile(path.c_str()))
    if (int code = ListStimuliInFile(path.c_str(), "DIGITAL", "*", &defined)) {
      freePorts();
      return code;
    }

  char where[1024] = "";
  GetHierDescription(where, sizeof where);
  std::vector<std::string> seen;
  int found = 0;
  int k = ports.GetCount() - 1;
  for (CPtrDListNode* n = ports.GetTail(); n; n = n->prev, --k) {
    auto* port = dynamic_cast<CPortInstance*>(static_cast<CSchObject*>(n->data));
    if (!port) continue;
    const char erc = port->GetErcLetter();
    if (erc != 'i' && erc != 'b') continue;
    const int page = k < static_cast<int>(pages.size()) ? pages[static_cast<std::size_t>(k)] : 0;
    const char* label = port->GetLabel();
    if (!label || !*label) {
      ++found;
      if (report) ReportFinding(kMsgUnlabelledPort, FormatFinding(kMsgUnlabelledPort, where, nullptr), this, page,
                                *port->GetPosition(), 0);
      continue;
    }
    if (ContainsNoCase(seen, label)) continue;
    seen.emplace_back(label);
    // The simulator finds a port's stimulus by its STIMULUS name, so that
    // name (not the label, which may be a bus label) must be in the file.
    const char* stimulus = port->GetAttributes() ? GetAttrValueById(port->GetAttributes(), CAttribute::WK_STIMULUS)
                                                 : nullptr;
    if (stimulus && *stimulus && ContainsNoCase(defined, stimulus)) continue;
    ++found;
    if (report)
      ReportFinding(kMsgNoStimulus, FormatFinding(kMsgNoStimulus, label, nullptr) + where, this, page,
                    *port->GetPosition(), 1);
    if (list) {
      // The stimulus the editor is asked for: the one the port names, else
      // the name made from its label; its kind and width as the port gives
      // them.
      CPortWithoutStimulus item;
      char kind[64] = "";
      port->GetStimulus(nullptr, 0, nullptr, kind, sizeof kind);
      std::string made;
      port->GetStimulusName(&made, &item.width);
      item.name = stimulus && *stimulus ? stimulus : made;
      item.kind = kind;
      item.defined = ContainsNoCase(defined, item.name.c_str());
      list->push_back(std::move(item));
    }
  }
  freePorts();
  if (count) *count = found;
  return 0;
}

int CSchematic::WriteParamFile(const CToolOutput* tool) {
  (void)tool;  // the optimizer parameter part is the same for every interface
  const std::string path = SidePath(this, kExtParams);
  if (path.empty()) return 1;
  if (!PathIsFile(path.c_str())) return 0;
  if (PathGetFileSize(path.c_str()) == 0) {
    PathDeleteFile(path.c_str());
    return 0;
  }
  if (PathIsReadOnly(path.c_str())) return 0;

  CPartInstance* optimizer = nullptr;
  int pageError = 0;
  CSchematic* top = Top();
  COptParamList list;
  // The part is read while its page is in memory.
  VisitPages(
      top,
      [&](CSchPage* page) {
        CObjFilterIter it(page->GetPartList(), 1);
        for (CSchObject* o = it.First(); o; o = it.Next()) {
          auto* part = dynamic_cast<CPartInstance*>(o);
          if (part && part->IsOptimizerPart()) {
            optimizer = part;
            top->CollectOptParams(part, &list);
            return 1;
          }
        }
        return 0;
      },
      &pageError);
  if (!optimizer) return 0;

  // The analysis settings' optimizer switch chooses the values: on, the
  // current (optimized) ones; off, the initial ones. A write that fails
  // leaves no file, as the netlister's does, and the failure is answered.
  const int useCurrent = top->analyses ? top->analyses->IsOptParamOn() : 0;
  return COptParamList::WriteParamFile(path.c_str(), list, useCurrent);
}

int CSchematic::ReadLogicSources(std::vector<std::string>* list) {
  const std::string path = SidePath(this, kExtLogic);
  if (path.empty() || !PathIsFile(path.c_str())) return 0;
  if (!list) return 1;
  list->clear();
  CManagedFile file{CPathName(path.c_str()), "rt"};
  if (file.m_state == MF_STATE_FAILED) return 1;
  char line[1024];
  bool inSection = false;
  while (file.ReadLine(line, sizeof line)) {
    if (!inSection) {
      inSection = strcasecmp(line, "@dslfiles") == 0;
      continue;
    }
    if (line[0] == '@') break;
    list->push_back(line);
  }
  file.Close();
  return 1;
}
