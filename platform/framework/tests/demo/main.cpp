// The demo program's start: its one application object and the framework's main.
#include "platform/framework/tests/demo/demo.h"

namespace {
kstv::demo::DemoApp theApp;
}

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
