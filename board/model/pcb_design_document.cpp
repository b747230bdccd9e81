// What the board document asks of its design: its name, the padstack
// names the board lacks, emptying what came from the libraries before a
// load, the first layer made current, the automatic checks held off and a
// footprint editor's library.
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "board/changeorders/eco_status.h"
#include "board/changeorders/pcb_eco_link.h"
#include "board/model/board_file.h"
#include "board/model/document_link.h"
#include "board/model/environment.h"
#include "board/model/footprint.h"
#include "board/model/interaction_options.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/suite_links.h"
#include "board/model/fp_lib_index.h"
#include "board/model/fp_library.h"
#include "common/fsquery.h"
#include "common/pathname.h"
#include "schematic/libfiles/package_def.h"

void PCBDesign::SetName(const char* path) {
  m_newDesign = 0;
  m_path = path != nullptr ? path : "";
}

int PCBDesign::ListMissingPadstacks(std::vector<std::string>* missing) {
  if (missing == nullptr) return 0;
  if (m_padstackNames.Count() == m_padstacks.Count()) return 1;
  for (int i = 0; i < m_padstackNames.Count(); ++i) {
    const std::string& name = m_padstackNames.At(i)->GetName();
    if (m_padstacks.IndexOfName(name.c_str()) < 0) missing->push_back(name);
  }
  return 0;
}

void PCBDesign::Reset() {
  m_padstackNames.Clear();
  m_padstacks.Clear();
  // The bindings pair packages with footprints: they go before either.
  DestroyAllBindings(&m_componentSources.bindings);
  m_componentSources.packages.clear();
  m_componentSources.ownedPackages.clear();
  m_componentSources.generatedPackages.clear();
  // The footprints before their index: each lets go of its entry.
  FootprintList(&m_footprints).DeleteAll();
  FootprintList(&m_retiredFootprints).DeleteAll();
  m_footprintIndex = std::make_unique<FPLibIndex>();
}

void PCBDesign::SetCurrentLayerToFirst() {
  if (m_layers == nullptr) return;
  if (PCBLayer* first = m_layers->GetAt(0)) m_layers->SetCurrent(first);
}

void PCBDesign::SuspendAutoChecks(PCBOptions* saved) {
  PCBEnvironment* program = PCBEnvironment::Application();
  if (saved != nullptr) program->CopyOptionsOut(saved);
  program->GetOptions().flags &= ~static_cast<std::uint32_t>(PCB_OPT_AUTO_NETLIST_CHECK);
  m_flags |= PCB_DESIGN_CHECKS_SUSPENDED;
}

void PCBDesign::ResumeAutoChecks(const PCBOptions& saved) {
  PCBEnvironment::Application()->CopyOptionsIn(saved);
  m_flags &= ~static_cast<std::uint32_t>(PCB_DESIGN_CHECKS_SUSPENDED);
}

namespace {
// The automatic netlist check is the program's setting, which a request
// from another program turns off while it mends a board.
bool AutoNetlistCheck() {
  return (PCBEnvironment::Application()->GetOptions().flags & PCB_OPT_AUTO_NETLIST_CHECK) != 0;
}
}  // namespace

void PCBDesign::RequestCheckOnOpen(PCBDocumentLink* document) {
  if (m_activation != 1 || (document != nullptr && document->IsViewBusy() != 0)) return;
  m_activation = 0;
  if (!AutoNetlistCheck() || m_path.empty() || IsFootprintLibrary() != 0 || m_comparisonRequests > 0) return;
  if (PCBSuiteServices* suite = GetSuiteServices()) suite->SendCheckNetlists(m_path.c_str());
}

void PCBDesign::CheckOnActivate(PCBDocumentLink* document) {
  if (m_comparisonRequests <= 0) return;
  --m_comparisonRequests;
  if (!AutoNetlistCheck() || m_newDesign != 0 || m_path.empty() || document == nullptr) return;
  // The design's netlist name, or the netlist beside the board under its
  // name, as the comparison itself takes it.
  const std::string& named = GetBoardFileState().netlistPath;
  CString netlist(named.empty() ? m_path.c_str() : named.c_str());
  PathChangeExt(netlist, ".nlf");
  // Most boards have no layout netlist beside them: nothing to compare, and
  // no reading error box on every activation.
  if (!PathIsFile(static_cast<const char*>(netlist))) return;
  PCBEcoLink& link = m_environment->GetEcoLink();
  std::int32_t stamp = 0;
  link.ReadNetlistStamps(static_cast<const char*>(netlist), &stamp, nullptr);
  if (stamp > link.InForceNetlistTime() && document->IsViewBusy() == 0)
    document->RunNetlistCompare(PCBDocumentLink::kCompareAutomatic, static_cast<const char*>(netlist));
}

int PCBDesign::OpenFootprintLibrary(const char* from) {
  if (m_openFootprintLibrary != nullptr) return 0;
  std::unique_ptr<FPLibrary> library;
  try {
    library = std::make_unique<FPLibrary>();
  } catch (const std::bad_alloc&) {
    return 0;
  }
  // A library that exists is the one under edit; one that does not yet is
  // made empty and gets its file when it is first saved.
  const std::string file = from != nullptr && *from != '\0' ? std::string(from) : m_path;
  if (!file.empty() && PathIsFile(file.c_str()) && library->Read(CPathName(file.c_str())) != 0) return 0;
  m_ownFootprintLibrary = std::move(library);
  m_openFootprintLibrary = m_ownFootprintLibrary.get();
  return 1;
}
