// The text editor's start: its one application object and the class
// library's main.
#include "inkvaret/app/inkvaret_app.h"

namespace {
CInkvaretApp theApp;
}

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
