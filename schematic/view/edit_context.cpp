// The edit context base: the working folder and the view history.
#include "schematic/view/edit_context.h"

#include "common/fsquery.h"
#include "platform/kernel/namespace.h"
#include "schematic/objects/output_device.h"
#include "schematic/shell/editor_settings.h"

namespace {
constexpr int kFolderRoom = 1024;
}  // namespace

CEditContext::CEditContext() {
  char cwd[kFolderRoom] = "";
  // On success the return is the length without the terminating null; a path too long for the
  // buffer returns the size it needs, and failure returns 0. Only 1 to 1023 therefore means cwd
  // holds a path; otherwise folder stays as default-constructed.
  const DWORD n = GetCurrentDirectory(sizeof cwd, cwd);
  if (n > 0 && n < sizeof cwd) folder = CPathName(cwd);
}

CEditContext::~CEditContext() = default;

int CEditContext::IsSnapToGrid() { return 0; }
int CEditContext::IsStayOnGrid() { return 0; }
int CEditContext::IsTextStayOnGrid() { return 0; }
int CEditContext::IsAutoPan() { return 0; }
int CEditContext::GetCoarsePanStep() { return 75; }
int CEditContext::GetFinePanStep() { return 10; }
int CEditContext::GetUndoDepth() { return 0; }
int CEditContext::GetPageNumber() { return 0; }
void CEditContext::GetWorkingDirectory(CPathName* out) {
  if (out) *out = folder;
}

// Reads the program-wide current device, so the context's window must be current first, as
// CEditWindow::Scroll ensures before it pushes and then scrolls.
void CEditContext::PushViewHistory() {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return;
  CSchPoint origin, size;
  device->GetView(&origin, &size);
  const int zoom = device->GetZoom();
  if (!m_viewHistory.empty()) {
    const ViewEntry& top = m_viewHistory.back();
    if (top.x == origin.x && top.y == origin.y && top.zoom == zoom) return;
  }
  m_viewHistory.push_back({origin.x, origin.y, zoom, GetPageNumber()});
  // Each push adds one entry, so dropping one is enough: the 21st view pushes out the first.
  if (static_cast<int>(m_viewHistory.size()) > kViewHistorySize) m_viewHistory.erase(m_viewHistory.begin());
}

// Entries taken off are not put back, so a history holding only the current view ends up empty and
// gives false. The zoom step is a percentage of the entry's zoom: going from 100 back to 200
// passes 50, from 200 back to 100 passes -100.
bool CEditContext::PopViewHistory() {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return false;
  CSchPoint origin, size;
  device->GetView(&origin, &size);
  const int zoom = device->GetZoom();
  while (!m_viewHistory.empty()) {
    // A copy, because pop_back destroys the element.
    const ViewEntry entry = m_viewHistory.back();
    m_viewHistory.pop_back();
    if (entry.x == origin.x && entry.y == origin.y && entry.zoom == zoom) continue;
    // The step that takes the current zoom back to the entry's.
    if (entry.zoom != 0) device->Zoom((entry.zoom - zoom) * 100 / entry.zoom, nullptr);
    // Scroll takes a distance, so the origin is read again after the zoom, which may have moved
    // it.
    CSchPoint now, extent;
    device->GetView(&now, &extent);
    device->Scroll(entry.x - now.x, entry.y - now.y);
    return true;
  }
  return false;
}

void CEditContext::TakeSetting(CBoolSetting& setting, int value) {
  // Without this return an equal value would still flip the mark.
  if (setting.m_value == value) return;
  setting.m_value = value;
  setting.m_changed ^= 1;
}

void CEditContext::TakeSetting(CIntSetting& setting, int value) {
  if (setting.m_value == value) return;
  setting.m_value = value;
  setting.m_changed ^= 1;
}

void CEditContext::ClampViewFitPercent() {
  // 30 becomes 50, 120 becomes 100 and 75 stays.
  const int fit = g_viewFitPercent.m_value < 50 ? 50 : g_viewFitPercent.m_value > 100 ? 100 : g_viewFitPercent.m_value;
  if (fit != g_viewFitPercent.m_value) {
    g_viewFitPercent.m_value = fit;
    // Set, not inverted as in TakeSetting, so a mark already there survives.
    g_viewFitPercent.m_changed = 1;
  }
}

void CEditContext::FolderOfOrWorking(const char* path, CPathName* out) const {
  if (!out) return;
  if (path && *path) {
    const CString dir = PathGetDriveDir(path);
    if (!dir.IsEmpty() && PathIsDirectory(dir)) {
      *out = CPathName(dir);
      // Falling through would overwrite the result with the working folder.
      return;
    }
  }
  *out = folder;
}
