// What the design asks of the objects it holds for its dialogs and file
// commands: the message viewer's next message, the design's name in the
// viewer and the size of the open footprint library.
#include "board/model/pcb_design.h"

#include "board/model/board_diag_reporter.h"
#include "common/mvrecord.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_file.h"

namespace {

// The name under which the board editor's messages stand in the viewer.
constexpr char kBoardEditorTarget[] = "Trazelon";

}  // namespace

std::int32_t PCBDesign::LibraryFootprintCount() const {
  if (m_openFootprintLibrary == nullptr || m_openFootprintLibrary->GetIndex() == nullptr) return 0;
  return m_openFootprintLibrary->GetIndex()->GetTotal();
}

void PCBDesign::SetMessageViewerClient(std::unique_ptr<CMessageViewerClient> client) {
  m_messageViewerClient = std::move(client);
}

void PCBDesign::SetViewerDesign(const char* name, const char* text, BOOL autoRaise) {
  if (m_messageViewerClient != nullptr) m_messageViewerClient->SetDesign(name, text, autoRaise);
}

void PCBDesign::RenameViewerDesign(const char* name, BOOL autoRaise) {
  if (m_messageViewerClient != nullptr) m_messageViewerClient->ChangeDesign(name, autoRaise);
}

void PCBDesign::EndViewerDesign() {
  if (m_messageViewerClient != nullptr) m_messageViewerClient->EndDesign();
}

void PCBDesign::LocateNextMessage() {
  if (m_messageViewerClient != nullptr) m_messageViewerClient->Locate(kBoardEditorTarget);
}

PCBDesignReportRoute::PCBDesignReportRoute(const PCBDesign* design) {
  if (design == nullptr) return;
  CMessageViewerClient* own = design->GetMessageViewerClient();
  if (own == nullptr && !design->IsQuiet()) return;
  m_previous = BoardDiagReporter().SetViewerClient(own);
  m_routed = true;
}

PCBDesignReportRoute::~PCBDesignReportRoute() {
  if (m_routed) BoardDiagReporter().SetViewerClient(m_previous);
}
