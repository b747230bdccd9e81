// kstv-file-line-report: the schematic editor's report of a fault at a line
// of a file, sent by its own reporter code, for the message viewer's
// end-to-end tests.
//
//   kstv-file-line-report <ini file> <design> <file> <line>
//
// It registers with the hub as the schematic editor ("Tornvik"), makes a
// message-viewer client for the design (the viewer is found, or started,
// as the editor's client does it), and reports "ECO File Syntax Error: "
// (the editor's text 2002) with the detail "unknown net N9" at the file and
// line through CSchDiagReporter::ReportAtFileLine. It then stays registered,
// as the editor stays open, until its window is closed. Exit codes: 0 after
// the close, 1 when it cannot register, 3 when the viewer did not take the
// message.
#include <cstdio>
#include <cstdlib>

#include "common/ipcclient.h"
#include "common/mvrecord.h"
#include "platform/window/window.h"
#include "schematic/design/sch_diag_reporter.h"

namespace {

constexpr char kReportClass[] = "KstvFileLineReport";
constexpr UINT kEcoSyntaxError = 2002;

class ReportClient : public CIpcClient {
 public:
  ReportClient(HWND wnd, char* answer, int cap) : CIpcClient("Tornvik", wnd, answer, cap, FALSE) {}
  int OnMessage(int, IpcRecord*) override { return 1; }
};
ReportClient* g_client = nullptr;

LRESULT ReportWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  IpcRecord record;
  int command = 0;
  if (g_client && IpcReceive(msg, wParam, lParam, &record, &command)) {
    const int r = g_client->OnMessage(command, &record);
    IpcReleaseMessage(&record);
    return r;
  }
  if (msg == WM_CLOSE) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: kstv-file-line-report <ini file> <design> <file> <line>\n");
    return 2;
  }
  WNDCLASS wc{};
  wc.lpfnWndProc = ReportWndProc;
  wc.lpszClassName = kReportClass;
  if (!RegisterClass(&wc)) return 1;
  HWND wnd = CreateWindow(kReportClass, "Tornvik", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                          nullptr, nullptr);
  if (!wnd) return 1;
  char answer[64] = "";
  g_client = new ReportClient(wnd, answer, sizeof answer);
  if (IpcOwnId() <= 0) {
    std::fprintf(stderr, "kstv-file-line-report: could not register with the hub\n");
    return 1;
  }
  int code = 0;
  {
    CMessageViewerClient viewer(argv[1], nullptr, nullptr);
    viewer.SetDesign(argv[2], nullptr, FALSE);
    SchDiagReporter().ReportAtFileLine(kEcoSyntaxError, "unknown net N9", &viewer, argv[3], std::atoi(argv[4]));
    if (viewer.GetLastResult() != 1) {
      std::fprintf(stderr, "kstv-file-line-report: the viewer did not take the message\n");
      code = 3;
    } else {
      MSG msg;
      while (GetMessage(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
  }
  delete g_client;  // unregisters
  g_client = nullptr;
  return code;
}
