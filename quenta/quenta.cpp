// quenta: the application manager (the hub). One runs per desktop. It owns
// the hidden window through which the suite's messaging passes, keeps the
// registry of running programs, starts the design manager minimised when it
// is missing, and ends by itself once the last registered program has gone.
//
// Its user interface is the main dialog, normally hidden ("-V" or "/V" on
// the command line keeps it visible); the program ends when the dialog does.
#include <cstdio>
#include <string>

#include "platform/desktop/desktop.h"
#include "platform/display/display.h"
#include "platform/window/window.h"
#include "quenta/hubdlg.h"
#include "quenta/registry.h"

namespace {

class CQuentaApp {
 public:
  int Run(int argc, char** argv);

 private:
  void ParseCommandLine(int argc, char** argv);

  int m_visible = 0;
  std::string m_commandLine;  // the hub's own arguments, handed on to the design manager
};

// The arguments as one command line, quoting a word that holds a blank.
std::string JoinArguments(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (!line.empty()) line += ' ';
    const std::string word = argv[i];
    if (word.find(' ') != std::string::npos || word.empty())
      line += '"' + word + '"';
    else
      line += word;
  }
  return line;
}

bool IsVisibleSwitch(const char* word) {
  return (word[0] == '-' || word[0] == '/') && (word[1] == 'V' || word[1] == 'v') && word[2] == '\0';
}

void CQuentaApp::ParseCommandLine(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (IsVisibleSwitch(argv[i])) m_visible = 1;
  m_commandLine = JoinArguments(argc, argv);
}

// The hub cannot start. It usually runs with its output thrown away, but
// whoever starts it by hand learns why when the desktop folder was refused.
int StartFailure() {
  const std::string problem = DesktopDirProblem();
  if (!problem.empty()) std::fprintf(stderr, "quenta: %s\n", problem.c_str());
  return 1;
}

int CQuentaApp::Run(int argc, char** argv) {
  // Another hub of this desktop already serves it.
  if (IpcFindHubWindow()) return 0;
  if (!RegisterHubWindowClass()) return StartFailure();
  ParseCommandLine(argc, argv);
  // On the screen when there is one (its dialog shows with "-V").
  kstv::display::StartDisplay();

  CQuentaDlg dlg(m_visible != 0, m_commandLine);
  if (!dlg.Create()) return StartFailure();
  return dlg.RunMessageLoop();
}

}  // namespace

int main(int argc, char** argv) {
  CQuentaApp app;
  return app.Run(argc, argv);
}
