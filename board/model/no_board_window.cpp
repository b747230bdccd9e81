// The line the board seams write when no board window is there.
#include "board/model/no_board_window.h"

#include <cstdio>

#include "platform/kernel/strings.h"

int ReportNoBoardWindow() {
  char text[128] = "";
  LoadString(nullptr, kBoardMsgNoViewport, text, sizeof text);
  std::fprintf(stderr, "%s\n", text);
  std::fflush(stderr);
  return kBoardMsgNoViewport;
}
