// The command scripts the editor sends the waveform viewer: traces added
// (one at a time or in batches of one "Trace Add" script), deleted and
// replaced, data files opened and closed, windows selected and displays
// restored. The viewer runs them through its command-file interpreter.
#include <strings.h>

#include <cstring>

#include "common/pathname.h"
#include "platform/kernel/strings.h"
#include "schematic/links/design_flow.h"
#include "schematic/links/launch_tools.h"

namespace {

// A batch is sent before it would reach the size of a slot's text.
constexpr std::size_t kSlotText = 1000;
constexpr UINT kCheckpointDirMark = 61450;  // "chkpoint."

std::string Str(const char* s) { return s ? s : ""; }

// The directory whose schematics share a data file's display: a
// checkpoint copy's data file counts as its design's directory.
std::string DataFileDirectory(const char* dataFile) {
  char mark[32] = "";
  LoadString(nullptr, kCheckpointDirMark, mark, sizeof mark);
  std::string lower = dataFile;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string lowerMark = mark;
  for (char& c : lowerMark) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // An empty mark would be found at position 0 of every path, so a string that did not load must
  // count as "no mark".
  const std::size_t at = lowerMark.empty() ? std::string::npos : lower.find(lowerMark);
  if (at != std::string::npos) {
    // Cut before the mark's directory component.
    const std::size_t sep = std::string(dataFile).find_last_of("\\/", at);
    // Lower case keeps the length, so the position found in the lowered copy also fits the
    // original. With the mark "chkpoint.", "C:\amp\t.chkpoint.1\amp.dat" gives "C:\amp\".
    return std::string(dataFile, sep == std::string::npos ? 0 : sep + 1);
  }
  return static_cast<const char*>(PathGetDriveDir(dataFile));
}

}  // namespace

// Undoes the ";;" joining of TraceSpec, cutting at the first ";;". Both buffers must hold size
// characters, and longer parts are cut short: "V(1);;A" with size 4 gives "V(1" and "A". Without
// ";;" the second is empty; with a null pointer or a size below 1 neither is touched.
void CLaunchTools::SplitTraceSpec(const char* text, char* first, char* second, int size) {
  if (!text || !first || !second || size <= 0) return;
  const char* cut = std::strstr(text, ";;");
  const std::size_t room = static_cast<std::size_t>(size - 1);
  const std::size_t head = std::min(cut ? static_cast<std::size_t>(cut - text) : std::strlen(text), room);
  std::memcpy(first, text, head);
  first[head] = '\0';
  second[0] = '\0';
  if (cut) {
    const std::size_t tail = std::min(std::strlen(cut + 2), room);
    std::memcpy(second, cut + 2, tail);
    second[tail] = '\0';
  }
}

// The data file is named only while m_multiFile is set, when an expression alone would not tell
// which file is meant: V(1), a.dat and suffix s give V(1)@"a.dat";;s, otherwise V(1);;s.
std::string CLaunchTools::TraceSpec(const char* expression, const char* dataFile, const char* suffix) const {
  std::string spec = Str(expression);
  if (m_multiFile && dataFile && *dataFile) spec += "@\"" + std::string(dataFile) + "\"";
  if (suffix && *suffix) spec += ";;" + std::string(suffix);
  return spec;
}

void CLaunchTools::BeginTraceBatch() { OpenBatch(); }
void CLaunchTools::BeginDeleteBatch() { OpenBatch(); }

// The tail completes the script and must suit the kind of batch: "\nOK" for added traces, "Edit
// Delete" for deleted ones. The text is dropped even if no viewer runs.
int CLaunchTools::FlushViewerBatch(const char* tail) {
  int result = 0;
  if (!m_batch.empty()) {
    const DWORD viewer = GetTool(kViewer);
    if (viewer) result = Notify(viewer, (m_batch + tail).c_str());
  }
  m_batch.clear();
  return result;
}

int CLaunchTools::AddTrace(const char* expression, const char* dataFile, const char* suffix) {
  const std::string spec = TraceSpec(expression, dataFile, suffix);
  const bool withFile = dataFile && *dataFile;
  if (!m_batchOpen) {
    const DWORD viewer = GetTool(kViewer);
    if (!viewer) return 0;
    if (withFile) Notify(viewer, ("WINDOW SELECT_BY_FILE\n" + std::string(dataFile)).c_str());
    return Notify(viewer, ("Trace Add\n" + spec + "\nOK").c_str());
  }
  int result = 0;
  // A spec that begins with "-" is never joined to earlier traces but starts a script of its own.
  // The 5 leaves room for the "!" before the spec and the "\nOK" after the script.
  if (spec.rfind('-', 0) == 0 || spec.size() + m_batch.size() + 5 >= kSlotText) result = FlushViewerBatch("\nOK");
  if (m_batch.empty()) {
    // The window is selected only when a script begins, and at once, so that it is current when
    // the gathered script arrives. Traces joined later go to the same window.
    if (withFile) {
      const DWORD viewer = GetTool(kViewer);
      if (viewer) result = Notify(viewer, ("WINDOW SELECT_BY_FILE\n" + std::string(dataFile)).c_str());
    }
    m_batch = "Trace Add\n" + spec;
  } else {
    // Two traces become "Trace Add\nV(1)!V(2)", and the flush adds "\nOK".
    m_batch += "!" + spec;
  }
  return result;
}

int CLaunchTools::EndTraceBatch() {
  const int result = m_batchOpen ? FlushViewerBatch("\nOK") : 0;
  FreeBatch();
  return result;
}

int CLaunchTools::DeleteTrace(const char* expression, const char* dataFile) {
  const std::string spec = TraceSpec(expression, dataFile, nullptr);
  if (!m_batchOpen) return Notify(GetTool(kViewer), ("Trace Select\nSearch\n" + spec + "\nEdit Delete").c_str());
  int result = 0;
  if (m_batch.empty()) {
    // The first search starts a new selection and the later ones extend it with Shift_Select, so a
    // single "Edit Delete" at the end removes them all.
    m_batch = "Trace Select\nSearch\n" + spec + "\n";
    return 0;
  }
  // The 38 is what surrounds the spec: 26 characters for "Trace Shift_Select\nSearch\n", 1 for the
  // line end after it and 11 for "Edit Delete".
  if (spec.size() + m_batch.size() + 38 >= kSlotText) result = FlushViewerBatch("Edit Delete");
  m_batch += "Trace Shift_Select\nSearch\n" + spec + "\n";
  return result;
}

int CLaunchTools::EndDeleteBatch() {
  const int result = m_batchOpen ? FlushViewerBatch("Edit Delete") : 0;
  FreeBatch();
  return result;
}

int CLaunchTools::ReplaceTrace(const char* oldExpression, const char* oldSuffix, const char* newExpression,
                               const char* newSuffix, const char* dataFile) {
  // Expressions are compared without regard to letter case but suffixes exactly, so V(a) to V(A)
  // with the same suffix sends nothing.
  if (strcasecmp(Str(oldExpression).c_str(), Str(newExpression).c_str()) == 0 && Str(oldSuffix) == Str(newSuffix))
    return 0;
  const std::string text = "Trace Select\nSearch\n" + TraceSpec(oldExpression, dataFile, nullptr) +
                           "\nEdit Delete\nTrace Add\n" + TraceSpec(newExpression, dataFile, newSuffix) + "\nOK";
  return Notify(GetTool(kViewer), text.c_str());
}

int CLaunchTools::SelectWindowByFile(const char* dataFile) {
  return Notify(GetTool(kViewer), ("WINDOW SELECT_BY_FILE\n" + Str(dataFile)).c_str());
}

int CLaunchTools::CloseDataFile(const char* dataFile) {
  return Notify(GetTool(kViewer), ("File Close\n" + Str(dataFile) + "\nOK").c_str());
}

int CLaunchTools::RestoreDisplay(const char* displayName) {
  // Only a null name stands for the last session; an empty one is sent as it is.
  const std::string name = displayName ? displayName : "LAST SESSION";
  return Notify(GetTool(kViewer), ("Tools Display_Control\nRestore\n" + name + "\nExit").c_str());
}

int CLaunchTools::OpenDataFile(const char* dataFile, int allSections) {
  int autoLoad = 0, plotOption = 3;
  if (m_flow) m_flow->GetZovadCheckpointOptions(&autoLoad, &plotOption);
  // Option 1 appends the first file and the further ones, 2 opens the first and appends the rest,
  // and 3 opens each by itself. Anything else counts as 3.
  if (plotOption < 1 || plotOption > 3) plotOption = 3;
  const std::string file = Str(dataFile);
  auto script = [&](const char* verb, const std::string& path) {
    return std::string("File ") + verb + "\n" + path + "\nOK" + (allSections ? "\nAll Sections\nOK" : "");
  };
  const DWORD viewer = GetTool(kViewer);
  int result = Notify(viewer, script(plotOption == 1 ? "Open_Append" : "Open", file).c_str());
  // Reset for the newly opened file and set again below only once another file has been appended,
  // as TraceSpec then has to name the file.
  m_multiFile = false;
  if (!result || !autoLoad || !m_flow) return result;

  const std::string dir = DataFileDirectory(file.c_str());
  const CString ext = PathGetExt(file.c_str(), true);
  for (const std::string& schematic : m_flow->OpenSchematicFiles()) {
    if (PathCompare(PathGetDriveDir(schematic.c_str()), dir.c_str()) != 0) continue;
    CString data(schematic.c_str());
    // The schematic's name takes on the opened file's extension, without its dot: next to amp.dat,
    // filter's data file is sought as filter.dat.
    PathChangeExt(data, ext.GetLength() > 1 ? static_cast<const char*>(ext) + 1 : "");
    if (PathCompare(data, file.c_str()) == 0) continue;
    BOOL isFree = TRUE;
    DWORD holder = 0;
    IpcQueryFileHolder(data, 3, &isFree, &holder);
    // A file the viewer already holds is not loaded a second time.
    if (!isFree && holder == viewer) continue;
    result = Notify(viewer, script(plotOption == 3 ? "Open" : "Append", static_cast<const char*>(data)).c_str());
    // The first failure ends the loading, and its 0 becomes the result although earlier files were
    // opened.
    if (!result) break;
    if (plotOption != 3) m_multiFile = true;
  }
  return result;
}
