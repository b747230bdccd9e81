// The schematic editor program's start: its one application object and the
// class library's main.
#include "schematic/app/app.h"

namespace {
CDrevnaApp theApp;
}

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
