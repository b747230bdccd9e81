// The viewer program's start: its one application object and the class
// library's main.
#include "zovad/program/zovad_app.h"

namespace {
CZovadApp theApp;
}

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
