// The program's back-annotation tools (see layout_back_annotation.h).
#include "schematic/flow/layout_back_annotation.h"

#include <string>

#include "common/ipcclient.h"
#include "common/managedfile.h"
#include "platform/window/wintypes_ui.h"
#include "schematic/app/app.h"
#include "schematic/commands/layout_commands.h"
#include "schematic/design/schematic.h"
#include "schematic/changeorders/eco_file.h"
#include "schematic/design/sch_diag_reporter.h"
#include "schematic/flow/back_annotator.h"

namespace {

constexpr int kCannotOpen = 805;  // "Cannot open file: "

}  // namespace

CLayoutChangeFile::CLayoutChangeFile(std::unique_ptr<CManagedFile> input) : m_input(std::move(input)) {}

// Defined here, where both owned classes are complete; the header only declares them, and
// unique_ptr needs the full type to delete.
CLayoutChangeFile::~CLayoutChangeFile() = default;

// The board editor's section: every record after the stamp the design
// last took (group headers always), read by the change-order reader that
// the board editor's job then takes over. Its read errors were reported
// with the file's line.
int CLayoutChangeFile::ReadSection(int after) {
  // A second call starts with a new reader, so counts and stamps from the earlier read are
  // dropped.
  m_reader = std::make_unique<CEcoFileReader>();
  m_reader->SetReporter(&SchDiagReporter(), nullptr);
  // The reader borrows the file; m_reader is declared after m_input, so it is destroyed first.
  m_reader->SetFile(m_input.get(), false);
  // A negative stamp must become 0 before the cast: -1 would turn into 4294967295.
  return m_reader->Read("backwardECO", after > 0 ? static_cast<std::uint32_t>(after) : 0);
}

int CLayoutChangeFile::ItemCount() const { return m_reader ? static_cast<int>(m_reader->mainList.GetCount()) : 0; }
int CLayoutChangeFile::PendingCount() const { return m_reader ? m_reader->CountChanges() : 0; }
int CLayoutChangeFile::LastItemNumber() const {
  return m_reader ? static_cast<int>(m_reader->GetHighestStamp()) : 0;
}
// The highest group number serves as the netlist time; 0 until a section is read.
std::time_t CLayoutChangeFile::LayoutNetlistTime() const {
  return m_reader ? static_cast<std::time_t>(m_reader->GetHighestGroupNumber()) : 0;
}
void CLayoutChangeFile::SetPreviewNote(int textId) {
  if (m_reader) m_reader->SetPreviewNote(textId);
}

CLayoutBackAnnotationTools::CLayoutBackAnnotationTools() : m_previous(SetBackAnnotationTools(this)) {}

// Objects must end in the reverse order of their creation, or a later one would reinstall a
// pointer to one already destroyed.
CLayoutBackAnnotationTools::~CLayoutBackAnnotationTools() { SetBackAnnotationTools(m_previous); }

int CLayoutBackAnnotationTools::OpenChangeOrders(const char* path, std::unique_ptr<IChangeOrderFile>* out) {
  if (!path || !*path) return kCannotOpen;
  auto input = std::make_unique<CManagedFile>(CPathName(path), "rt");
  // A failed open shows in the state; *out is then left untouched.
  if (input->m_state != MF_STATE_OPEN) return kCannotOpen;
  *out = std::make_unique<CLayoutChangeFile>(std::move(input));
  return 0;
}

int CLayoutBackAnnotationTools::Apply(CSchematic* design, IChangeOrderFile* file, const char* tool, int* changes) {
  *changes = 0;
  // A null file and one of another class both give null here and answer 805.
  auto* changeFile = dynamic_cast<CLayoutChangeFile*>(file);
  if (!design || !changeFile) return kCannotOpen;
  // Reader() is null unless ReadSection ran first, so that call decides whether the job gets
  // change orders already read.
  CBackAnnotation job(design, changeFile->Input(), tool, changeFile->Reader());
  int fullyApplied = 0;
  const int result = job.Run(&fullyApplied);
  *changes = fullyApplied ? 1 : 0;
  return result;
}

void CLayoutBackAnnotationTools::ReportSuccess(CSchematic* design, const char*) {
  CDrevnaApp* app = CDrevnaApp::Get();
  CEditWindow* window = app ? app->FindEditWindowForFile(design->GetPathName().GetFullPath(), 0) : nullptr;
  ShowBackAnnotationLog(window, design);
}

int CLayoutBackAnnotationTools::Renetlist(CSchematic* design, const CToolInterface* row) {
  CDrevnaApp* app = CDrevnaApp::Get();
  return app ? app->RunNetlister(design, 1, row, nullptr) : 1;
}

int CLayoutBackAnnotationTools::PostToSelf(const char* design, const char* tool, const char* file) {
  const LONG self = IpcOwnId();
  if (self <= 0) return 1;
  // Design a.sch, tool pads and file b.eco give: backannotate "a.sch" pads "b.eco" and a final
  // blank. None of the three may be null.
  const std::string text = std::string("backannotate \"") + design + "\" " + tool + " \"" + file + "\" ";
  // IpcNotify's non-zero answer is turned into 0 for success.
  return IpcNotify(kIpcCmdAppText, text.c_str(), HwndFromId(static_cast<DWORD>(self))) != 0 ? 0 : 1;
}
