// The change-order link's status, netlist stamps and backward output; the
// forward apply operations are in eco_apply.cpp.
#include "board/changeorders/pcb_eco_link.h"

#include <memory>
#include <string>
#include <vector>

#include "board/changeorders/backward_eco_log.h"
#include "board/changeorders/board_eco_list.h"
#include "board/changeorders/eco_status.h"
#include "board/changeorders/layout_netlist.h"
#include "board/changeorders/pcb_eco_list.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/environment.h"
#include "board/model/pcb_design.h"
#include "board/model/suite_links.h"
#include "board/model/item_texts.h"
#include "common/abortdlg.h"
#include "common/fsquery.h"
#include "common/pathname.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/changeorders/eco_file.h"
#include "schematic/changeorders/eco_item.h"

namespace {

// The name the schematic editor is told the request comes from.
constexpr char kBoardProgramName[] = "Trazelon";

enum EcoLinkMessage : unsigned {
  ECO_LINK_NO_SCHEMATIC_LINK = 26610,  // "No schematic editor link is there to back-annotate from "
  ECO_LINK_NOT_DELIVERED = 26611,      // "Tornvik did not take the back-annotation request; ..."
  ECO_LINK_COMPARE_TITLE = 31290,      // "Netlist Compare"
};

std::string FullPathOf(const char* path) {
  return static_cast<const char*>(CPathName(path != nullptr ? path : "").GetFullPath());
}

}  // namespace

PCBEcoLink::PCBEcoLink(PCBDesign* design)
    : m_design(design),
      m_committed(std::make_unique<PCBFcoStatus>()),
      m_libraries(std::make_unique<CPackageLibraryList>()) {}

PCBEcoLink::~PCBEcoLink() = default;

// --- the forward status

void PCBEcoLink::SetPending(std::unique_ptr<PCBFcoStatus> status, std::uint32_t level) {
  m_pending = std::move(status);
  m_pendingLevel = level;
}

void PCBEcoLink::NoteUndo(std::uint32_t designLevel) { m_currentLevel = designLevel > 0 ? designLevel - 1 : 0; }

void PCBEcoLink::NoteRedo(std::uint32_t designLevel) { m_currentLevel = designLevel + 1; }

void PCBEcoLink::DiscardAbove(std::uint32_t level) {
  if (m_pending && m_pendingLevel > level) m_pending.reset();
}

const PCBFcoStatus& PCBEcoLink::InForce() const {
  if (m_pending && m_pendingLevel >= m_currentLevel) return *m_pending;
  return *m_committed;
}

std::int32_t PCBEcoLink::InForceNetlistTime() const { return InForce().GetNetlistTime(); }

int PCBEcoLink::WriteStatus(CManagedFile* file) {
  if (file == nullptr) return 1;
  if (m_pending && m_currentLevel > m_pendingLevel && m_pending->GetNetlistTime() > m_committed->GetNetlistTime())
    m_committed->SetNetlistTime(m_pending->GetNetlistTime());
  return m_committed->Write(file);
}

char* PCBEcoLink::ReadStatus(CManagedFile* file, char* line, int size, int* error) {
  // Without a file, a line or somewhere to say how it went nothing is read,
  // and the record held stays.
  if (file == nullptr || line == nullptr || error == nullptr) return m_committed->Read(file, line, size, error);
  // The line's record replaces the one held: what it lacks (its level, or
  // everything when it is malformed) reads as 0, not as the last board's.
  *m_committed = PCBFcoStatus();
  return m_committed->Read(file, line, size, error);
}

// --- the change-order file last read

void PCBEcoLink::SetLastRead(std::unique_ptr<CEcoFileReader> file) { m_lastRead = std::move(file); }

std::uint32_t PCBEcoLink::LastReadStamp() const { return m_lastRead ? m_lastRead->GetHighestStamp() : 0; }

// --- netlists and backward changes

std::string PCBEcoLink::NetlistPath(const char* path) {
  if (path != nullptr && *path != '\0') {
    m_netlistPath = path;
  } else {
    if (m_design == nullptr || m_design->GetPath().empty()) return std::string();
    CString beside(m_design->GetPath().c_str());
    PathChangeExt(beside, ".nlf");
    m_netlistPath = static_cast<const char*>(beside);
  }
  return static_cast<const char*>(CPathName(m_netlistPath.c_str()).GetFullPath());
}

int PCBEcoLink::CompareNetlists(BoardEcoList* list, std::uint32_t stamp, const char* firstPath,
                                const char* secondPath, int* counter, NetNameFunction makeName, HWND owner,
                                int quiet) {
  if (list == nullptr) return 1;
  CAbortDlg progress(StringTableText(ECO_LINK_COMPARE_TITLE, 64).c_str(), owner);
  progress.m_quiet = quiet;
  progress.Open("", 0, 0);
  list->SetProgressDialog(&progress);
  std::vector<std::string> libraries;
  int result = list->LoadNetlists(FullPathOf(firstPath).c_str(), FullPathOf(secondPath).c_str(), &libraries);
  // A library the netlists name but that is not there (or does not read)
  // is left out: the comparison does not need it, the footprints it gives
  // are looked up again when the changes are applied.
  for (const std::string& path : libraries) {
    if (path.empty() || PathIsFile(path.c_str()) == 0 || m_libraries->ContainsPath(path.c_str())) continue;
    m_libraries->AddByName(path.c_str(), 0, 0, nullptr);
  }
  if (result == 0) {
    const std::int32_t backAnnotated =
        list->GetNewNetlist() != nullptr ? list->GetNewNetlist()->GetBackAnnotationTimestamp() : 0;
    result = list->CompareNetlists(backAnnotated != 0 ? static_cast<std::uint32_t>(backAnnotated) : stamp, counter,
                                   makeName);
  }
  list->SetProgressDialog(nullptr);
  progress.Close();
  return result;
}

CPackageLibraryList& PCBEcoLink::GetLibraries() { return *m_libraries; }

int PCBEcoLink::ReadNetlistStamps(const char* path, std::int32_t* netlistStamp, std::int32_t* backAnnotationStamp) {
  LayoutNetlist netlist;
  const int result = netlist.ReadTimestamps(path);
  if (netlistStamp != nullptr) *netlistStamp = netlist.GetNetlistTimestamp();
  if (backAnnotationStamp != nullptr) *backAnnotationStamp = netlist.GetBackAnnotationTimestamp();
  return result;
}

int PCBEcoLink::CollectBackwardChanges(PCBDesign* document, BackwardEcoLog* log, PCBEcoList* list) {
  if (document == nullptr || log == nullptr || list == nullptr) return 1;
  const std::uint32_t since = LastReadStamp();
  // Stamps are unsigned here, so "no status and a negative stamp" cannot
  // arise: without a status the file holds nothing the board left pending.
  PCBBcoStatus* status = log->GetStatus();
  if (status != nullptr && static_cast<std::int64_t>(status->GetTime()) > static_cast<std::int64_t>(since)) {
    log->SetFilePath(document->GetPath().c_str());
    CEcoFileReader file;
    if (file.Open(log->GetFilePath().c_str(), "rt") == 0) {
      file.Read("backwardECO", since);
      // The group headers the reader keeps apart lead what they head.
      CEcoFile read;
      for (CPtrDListNode* n = file.GroupHeaders().GetHead(); n != nullptr; n = n->next)
        read.mainList.AddTail(n->data);
      file.GroupHeaders().RemoveAll();
      for (CPtrDListNode* n = file.mainList.GetHead(); n != nullptr; n = n->next) read.mainList.AddTail(n->data);
      file.mainList.RemoveAll();
      list->MergeFrom(read);
      file.Close();
    }
  }
  if (log->CountPending() != 0) {
    PCBEcoList local;
    local.InsertGroupHeader(static_cast<std::uint32_t>(InForceNetlistTime()));
    for (EcoLogEntry* entry = log->First(); entry != nullptr; entry = log->Next()) entry->CopyInto(&local);
    list->MergeFrom(local);
  }
  return 0;
}

int PCBEcoLink::IssueBackwardChanges(PCBDesign* document, const char* boardPath, BoardEcoList* list) {
  if (document == nullptr || boardPath == nullptr || *boardPath == '\0' || list == nullptr) return 1;
  BackwardEcoLog& log = document->GetEnvironment().GetBackwardLog();
  log.SetFilePath(boardPath);
  const std::string path = log.GetFilePath();
  PCBDiagReporter& reporter = BoardDiagReporter();
  // A file that does not open is said, not passed over: the schematic
  // would otherwise be asked to read changes that were never written.
  if (list->Open(path.c_str(), "a") != 0) {
    reporter.ReportError(kEcoCannotOpen, path.c_str());
    return kEcoCannotOpen;
  }
  int result = list->StampSynchronized();
  if (result == 0) result = list->WriteIfNotEmpty(PCBEcoList::kBackwardHeader);
  const int closed = list->Close();
  if (result == 0) result = closed;
  if (result != 0) {
    // The file's own code (from 801) names what went wrong.
    reporter.ReportError(static_cast<unsigned>(result), path.c_str());
    return result;
  }
  // The schematic reads design, sending program, file: that order.
  PCBSuiteServices* suite = GetSuiteServices();
  if (suite == nullptr) {
    reporter.ReportError(ECO_LINK_NO_SCHEMATIC_LINK, path.c_str());
    return ECO_LINK_NO_SCHEMATIC_LINK;
  }
  if (suite->SendBackannotate(document->GetPath().c_str(), kBoardProgramName, path.c_str()) != 0) {
    reporter.ReportError(ECO_LINK_NOT_DELIVERED, path.c_str());
    return ECO_LINK_NOT_DELIVERED;
  }
  // In step only once the schematic has the request.
  log.LogSynchronized();
  return 0;
}
