// The board editor program's start: its one application object and the
// class library's main.
#include "board/app/pcb_app.h"

namespace {
PCBApp theApp;
}

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
