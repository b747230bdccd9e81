// The application object's answers when a simulation has ended or the
// waveform viewer asks for its next step: the run's outcome recorded on the
// design, the bias values shown on its pages, the viewer started on the
// run's data file (the signal-integrity run's data joined in front when the
// design asks for both), and the traces of the design's markers sent.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/filecodes.h"
#include "common/fsquery.h"
#include "common/ipcclient.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "platform/kernel/strings.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/dialogs/generic_dialogs.h"
#include "schematic/flow/simulate_road.h"
#include "schematic/links/launch_tools.h"
#include "schematic/netlist/netlist_builder.h"
#include "schematic/objects/sch_object.h"
#include "schematic/objects/tool_output.h"
#include "schematic/render/cursor_set.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_lists.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/signal_integrity/signal_integrity_link.h"
#include "schematic/tools/zovad_traces.h"
#include "schematic/view/page_edit_context.h"

namespace {

constexpr UINT kBiasExplanation = 29605;
constexpr UINT kUpdatingBias = 29606;
constexpr UINT kSearchingForMarkers = 29105;  // "Searching for markers..."
constexpr UINT kDataOutOfDate = 29608;
constexpr UINT kStartingZovad = 29022;
// The application manager's modes: the joined file is written, its parts
// read.
constexpr int kWriteMode = 2;
constexpr int kReadMode = 1;

std::string WithExtension(const char* path, const char* extension) {
  CString name(path ? path : "");
  PathChangeExt(name, extension);
  return static_cast<const char*>(name);
}

bool HasExtension(const char* path) {
  const char* base = path ? std::strrchr(path, '\\') : nullptr;
  const char* slash = path ? std::strrchr(path, '/') : nullptr;
  if (slash > base) base = slash;
  return path && std::strchr(base ? base : path, '.') != nullptr;
}

// The loaded root design of a file beside it (any extension) and every
// loaded design whose parent it is; empty when none is loaded.
std::vector<CSchematic*> DesignsOfFile(const char* file) {
  std::vector<CSchematic*> out;
  CSchematicList* list = GetSchematicList();
  if (!list || !file || !*file) return out;
  CSchematic* root = list->FindByFileName(WithExtension(file, "sch").c_str());
  if (!root) return out;
  out.push_back(root);
  for (CSchematic* design : list->GetDesigns())
    if (design != root && design->GetParent() == root) out.push_back(design);
  return out;
}

CSchematic* RootOfFile(const char* file) {
  const std::vector<CSchematic*> designs = DesignsOfFile(file);
  return designs.empty() ? nullptr : designs.front();
}

bool Accessible(const std::string& path) { return !path.empty() && CheckFileAccess(path.c_str(), 0) != 0; }

// Appends the bytes of from to the open file: 0, or the file layer's code
// of the open, read or write that failed (805 for a file that would not
// open).
int AppendFile(CManagedFile& to, const std::string& from) {
  CManagedFile in(CPathName(from.c_str()), "rb");
  if (in.m_state == MF_STATE_FAILED) return FILE_ERR_CANNOT_OPEN;
  char buffer[8192];
  for (;;) {
    std::size_t n = 0;
    if (const int code = in.Read(buffer, 1, sizeof buffer, &n)) return code;
    if (n == 0) return 0;
    if (const int code = to.Write(buffer, 1, n)) return code;
  }
}

// The viewer started (or found) and asked to open the file: the launch
// result.
int OpenInViewer(CLaunchTools* tools, const std::string& file, int allSections) {
  if (!tools) return 0;
  const int result = tools->Launch(g_viewerCmd.m_value, CLaunchTools::kViewer, kStartingZovad, nullptr);
  if (result == 0) tools->OpenDataFile(file.c_str(), allSections);
  return result;
}

}  // namespace

int CDrevnaApp::OnSimulationDone(const char* file, int status) {
  if (!file || !HasExtension(file)) return 0;
  const std::vector<CSchematic*> designs = DesignsOfFile(file);
  if (designs.empty()) return 0;
  CWaitShape wait;
  CSchematic* root = designs.front();
  const bool done = status == 0 || status == 3;
  if (done) {
    // The listing decides: a run without a readable listing has failed.
    root->OpenBiasSolution(nullptr);
  } else {
    root->SetSimulationResult(1);
  }
  const std::string biasFile = WithExtension(file, "1op");
  if (PathIsFile(biasFile.c_str())) UpdateBiasDisplay(biasFile.c_str(), 1);

  CToolInterfaceList* table = GetToolInterfaceList();
  const CToolInterface* sorvan = table ? table->FindByName("SORVAN") : nullptr;
  const CToolInterface* sendrik = table ? table->FindByName("SENDRIK") : nullptr;
  const char* extension = std::strrchr(file, '.');
  const CToolInterface* row = nullptr;
  for (const CToolInterface* candidate : {sorvan, sendrik})
    if (!row && candidate && strcasecmp(candidate->ext.c_str(), extension) == 0) row = candidate;
  if (!row) return 0;

  const CAnalysisSet* analyses = root->analyses;
  if (done && analyses && analyses->GetZovadAutoRun()) {
    std::string data = DesignFilePath(root, row->dataExt);
    if (!Accessible(data)) data = DesignFilePath(root, row->textDataExt);
    if (Accessible(data)) {
      // The other run: the signal-integrity one after a plain run, else the
      // plain one.
      const CToolInterface* other = row == sorvan && sendrik ? sendrik : sorvan;
      CSignalIntegrityOptions options;
      ISignalIntegrityLink* link = GetSignalIntegrityLink();
      if (other && link && link->GetOptions(root, &options) && options.combinedata) {
        CLaunchTools* tools = GetLaunchTools();
        // The first of the two runs to end opens nothing: the second opens
        // the data of both.
        if (tools && tools->IsPending(DesignFilePath(root, other->ext.c_str()).c_str()))
          data.clear();
        else if (Accessible(DesignFilePath(root, other->dataExt)))
          data = ConcatenateDataFiles(root);
      }
      if (!data.empty()) OpenInViewer(GetLaunchTools(), data, 0);
    }
  }
  for (CSchematic* design : designs) RefreshDesignViews(design);
  return 0;
}

int CDrevnaApp::UpdateBiasDisplay(const char* biasFile, int explain) {
  if (!biasFile || !*biasFile || !g_biasBackAnnotate.m_value) return 0;
  const std::vector<CSchematic*> designs = DesignsOfFile(biasFile);
  if (designs.empty() || !PathIsFile(biasFile)) return 0;
  if (explain && g_warnSimulationBackAnnotate.m_value) {
    CCheckMessageDlg dialog(kBiasExplanation, 0, 0);
    dialog.Run(nullptr);
    if (dialog.m_dontShow) {
      g_warnSimulationBackAnnotate.m_value = 0;
      g_warnSimulationBackAnnotate.m_changed = !g_warnSimulationBackAnnotate.m_changed;
    }
  }
  CWaitShape wait;
  CSchematic* root = designs.front();
  CBiasPointFile* results = root->GetBiasPointFile(1);
  if (!results) return 0;
  for (CSchematic* design : designs) {
    CEditWindow* window = FindEditWindow(design, nullptr);
    for (int number = 1; number <= design->GetPageCount(); ++number) {
      CSchPage* page = nullptr;
      if (design->FindLoadedPage(number, &page) != 0 || !page) continue;
      if (window) window->ShowPromptId(static_cast<int>(kUpdatingBias));
      page->ShowBiasValues(results);
      if (window) window->ClearPrompt();
      InvalidatePageWindows(design, page);
    }
  }
  return 0;
}

std::string CDrevnaApp::ConcatenateDataFiles(CSchematic* design) {
  CToolInterfaceList* table = GetToolInterfaceList();
  const CToolInterface* sorvan = table ? table->FindByName("SORVAN") : nullptr;
  const CToolInterface* sendrik = table ? table->FindByName("SENDRIK") : nullptr;
  if (!design || !sorvan || !sendrik) return std::string();
  const std::string joined = DesignFilePath(design, ".cat");
  const std::string extracted = DesignFilePath(design, sendrik->dataExt);
  const std::string plain = DesignFilePath(design, sorvan->dataExt);
  const struct {
    const std::string* path;
    int mode;
  } files[] = {{&joined, kWriteMode}, {&extracted, kReadMode}, {&plain, kReadMode}};
  // Each file is asked for only when the one before was granted, and only
  // what was granted is given back.
  int granted = 0;
  for (const auto& f : files) {
    if (HubRegistered()) {
      BOOL ok = TRUE;
      DWORD holder = 0;
      IpcRequestFile(f.path->c_str(), f.mode, &ok, &holder);
      if (!ok) break;
    }
    ++granted;
  }
  std::string result;
  if (granted == 3) {
    int copyError = 0;
    {
      CManagedFile out(CPathName(joined.c_str()), "wb", &copyError);
      if (copyError == 0 && out.m_state == MF_STATE_FAILED) copyError = FILE_ERR_CANNOT_OPEN;
      if (copyError == 0) copyError = AppendFile(out, extracted);
      if (copyError == 0) copyError = AppendFile(out, plain);
      // A joined file that was not written whole is not kept.
      if (copyError == 0) copyError = out.Close();
    }
    if (copyError == 0) {
      result = joined;
    } else {
      PathDeleteFile(joined.c_str());
      // The copy's own code, in the file layer's words, then the file.
      EnsureFileCodeTexts();
      MsgBoxWarningIdNamed(static_cast<UINT>(copyError), joined.c_str());
    }
  } else {
    // A refused file joins nothing: there is no joined file to open.
    MsgBoxWarningId(2611, (granted == 0 ? joined : granted == 1 ? extracted : plain).c_str());
  }
  for (int i = 0; i < granted; ++i)
    if (HubRegistered()) IpcReleaseFile(files[i].path->c_str(), files[i].mode);
  return result;
}

int CDrevnaApp::OnViewerDataFile(const char* dataFile) {
  CSchematic* root = RootOfFile(dataFile);
  if (!root || !root->analyses || !root->analyses->GetZovadAutoUpdate()) return 0;
  return OpenInViewer(GetLaunchTools(), dataFile, 0);
}

int CDrevnaApp::OnViewerReady(const char* designFile) {
  CSchematic* root = RootOfFile(designFile);
  if (!root || !root->analyses) return 0;
  switch (root->analyses->GetZovadStartupShow()) {
    case 1:
      SendSelectedMarkers(root);
      break;
    case 2: {
      CEditWindow* window = FindEditWindow(root, nullptr);
      if (window) window->ShowPromptId(static_cast<int>(kSearchingForMarkers));
      SendAllMarkers(root);
      if (window) window->ClearPrompt();
      break;
    }
    case 3:
      if (CLaunchTools* tools = GetLaunchTools()) {
        const std::string data = DesignFilePath(root, ".dat");
        tools->SelectWindowByFile(data.c_str());
        tools->RestoreDisplay(nullptr);
      }
      break;
    default:
      break;
  }
  return 0;
}

int CDrevnaApp::SendAllMarkers(CSchematic* design) {
  CLaunchTools* tools = GetLaunchTools();
  IMarkerTraceSource* source = GetMarkerTraceSource();
  if (!design || !tools || !source) return 0;
  CWaitShape wait;
  std::string base = DesignFilePath(design, ".sch");
  base = base.substr(0, base.size() - 4);
  // The markers of the simulator's and the FPGA tool's rows, on the
  // design's pages and on those of the schematics below its blocks.
  std::vector<std::unique_ptr<CToolOutput>> rows;
  CPtrDList targets;
  if (CToolInterfaceList* table = GetToolInterfaceList())
    for (const char* name : {"SORVAN", "XILINX"})
      if (const CToolInterface* row = table->FindByName(name)) {
        rows.push_back(std::make_unique<CToolOutput>(row->name.c_str()));
        row->FillTarget(rows.back().get());
        targets.AddTail(rows.back().get());
      }
  // Every marker's trace is collected before the viewer hears of any: a
  // marker that cannot give one (or a page that cannot be read) is shown
  // and nothing is sent.
  std::vector<ZovadTrace> traces;
  int error = 0;
  const int walked = WalkToolPages(design, &targets, true, [&](CSchPage* page, CSchematic*) {
    CObjFilterIter it(page->GetMarkerList(), 1);
    for (CSchObject* marker = it.First(); marker && error == 0; marker = it.Next()) {
      ZovadTrace trace;
      const int code = source->Describe(marker, page, &trace);
      if (code > 0) error = code;
      if (code == 0) traces.push_back(std::move(trace));
    }
    return error == 0;
  });
  targets.RemoveAll();
  if (error == 0) error = walked;
  if (error != 0) {
    MsgBoxWarningId(static_cast<UINT>(error), nullptr);
    return 0;
  }
  tools->BeginTraceBatch();
  if (!traces.empty() && design->Top()->simState == SIM_STALE)
    if (CEditWindow* window = FindEditWindow(design, nullptr))
      window->ShowPromptId(static_cast<int>(kDataOutOfDate));
  for (const ZovadTrace& trace : traces)
    tools->AddTrace(trace.expression.c_str(), base.c_str(),
                    trace.displayName.empty() ? nullptr : trace.displayName.c_str());
  tools->EndTraceBatch();
  return 0;
}

int CDrevnaApp::SendSelectedMarkers(CSchematic* design) {
  if (!design || !schematicTemplate) return 1;
  // Every window on the design sends its own selection.
  if (schematicCommands)
    for (CPageEditContext* context : DesignPageContexts(design)) schematicCommands->OnShowSelectedMarkers(context);
  return 0;
}
