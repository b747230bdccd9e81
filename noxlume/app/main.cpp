// The message viewer program: its one application object and the class
// library's main.
#include "noxlume/app/mwmdi_app.h"

namespace {
CMwmdiApp theApp;
}

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
