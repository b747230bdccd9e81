// kstv-ckpthost: a stand-in host of the checkpoint dialog library, for the
// tests. It shows the Checkpoint Operations dialog for a schematic with a
// callback that prints every call on standard output ("host <operation>
// <path>") and answers: state N for a state query (0 unless --state),
// the text editor command of --editor, no settings file name, success for
// open, close and save.
//
//   kstv-ckpthost SCHEMATIC [--state N] [--editor CMD]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "orvath/ravemund/checkpoint_dialog.h"
#include "platform/display/display.h"

namespace {

int g_state = 0;
std::string g_editor;

int RecordingHost(const char* path, int operation, char* buffer) {
  std::printf("host %d %s\n", operation, path ? path : "(null)");
  std::fflush(stdout);
  switch (operation) {
    case CheckPointHostState: return g_state;
    case CheckPointHostTextEditor:
      if (buffer) std::snprintf(buffer, 2048, "%s", g_editor.c_str());
      return 0;
    default: return 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: kstv-ckpthost SCHEMATIC [--state N] [--editor CMD]\n");
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--state") == 0 && i + 1 < argc) {
      g_state = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--editor") == 0 && i + 1 < argc) {
      g_editor = argv[++i];
    } else {
      std::fprintf(stderr, "kstv-ckpthost: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  kstv::display::StartDisplay();
  CheckPointDialog dialog(argv[1], &RecordingHost);
  dialog.DoModal();
  std::printf("closed\n");
  return 0;
}
