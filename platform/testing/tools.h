// The independent tools that tests check results with (ngspice, Icarus
// Verilog, srecord, Python with NumPy and SciPy, poppler, Xvfb and xwd).
// The test command installs them, so a missing tool is a broken set-up and
// its checks fail. On a machine without them, KSTV_TESTS_WITHOUT_TOOLS=1
// turns those checks into skips.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace kstv::testing {

// The full path of an executable found along PATH ("" when there is none).
std::string FindTool(const std::string& name);

// True when /usr/bin/python3 can import the module ("numpy", "scipy.signal").
bool PythonHasModule(const std::string& module);

// The page count pdfinfo (poppler) gives for a PDF file; -1 when pdfinfo
// fails or gives none.
int PdfPageCount(const std::string& path);

// True when KSTV_TESTS_WITHOUT_TOOLS is set to a value other than "0".
bool MissingToolsMaySkip();

}  // namespace kstv::testing

// In a test body (or SetUp): ends the test when an independent tool the
// test needs is missing, as a failure, or as a skip where the environment
// allows it. `what` names the tool as a user would install it.
#define KSTV_REQUIRE_TOOL(available, what)                                                       \
  do {                                                                                           \
    if (!(available)) {                                                                          \
      if (::kstv::testing::MissingToolsMaySkip()) GTEST_SKIP() << (what) << " is not installed"; \
      FAIL() << (what) << " is not installed: the test command installs it "                    \
             << "(KSTV_TESTS_WITHOUT_TOOLS=1 skips the checks that need it)";                    \
    }                                                                                            \
  } while (0)
