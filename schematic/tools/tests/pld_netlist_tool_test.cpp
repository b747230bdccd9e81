// kstv-schtool netlist on examples/designs/pld.sch: two programmable-logic
// primitives (AND2 U1, INV U2), the DSL block U3 (procedure counter of
// counter.dsl), the resistor R1 from OUT to ground, the global ports IN and
// OUT and the output of U2 tied low together with the inputs U1.B and
// U3.EN. The netlist, connectivity and EDIF files equal the files of
// pld_golden/, worked out from the file layouts:
//  - the nets: IN (port, U1.A, U2.A: inputs only, "input"), OUT (port,
//    U3.Q and the resistor: leaves the logic, one output, "output"), the
//    U1.Y-U3.CLK net inside the logic (first of the logic pattern,
//    NPL_0001), the tied-low net with one output inside the logic (accepted,
//    NPL_LO, the EDIF file's GND net) and the analog ground 0;
//  - the device: two interface nets, so "UPL KAVRO(2)" with the default
//    supply names, the node lines and the port-name lines in the net
//    table's order (the order of the signature lines: each net stands
//    where the pin its last trace started from made it, IN at U2.A before
//    OUT at U3.Q or R1 and the ground at R1's pin 2), the
//    design's base name and the IMPL record's defaults;
//  - the signature lines: a port-named net "**" (IN, OUT and the ground,
//    whose GND port names it), NPL_0001 plain, the tied net under
//    NPL_LO*; the device pin texts are the parts' REFDES, which the page
//    composes from IMPL and PKGREF (KAVRO_U1);
//  - the part types in key order with their PKGREF.
// The EDIF file is read whole by Guile's reader, and layoutnets.py's EDIF
// reader finds the logic's nets as the page draws them (IN and OUT with
// the design's own ports), the tied net in GND.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/objects/tests/support/design_text.h"

namespace {
namespace pld_netlist_tool_test {

using kstv::testing::RunCapture;
using kstv::testing::TestDir;

constexpr char kClock[] = "869000000";

std::string Tool() { return kstv::testing::BinaryDir() + "/bin/kstv-schtool"; }
std::string Source(const std::string& path) { return kstv::testing::SourceDir() + "/" + path; }

void CopyExample(TestDir& dir) {
  dir.write("work/designs/pld.sch", ReadHostFile(Source("examples/designs/pld.sch")));
  dir.write("work/designs/counter.dsl", ReadHostFile(Source("examples/designs/counter.dsl")));
  for (const char* library : {"sim.slb", "pld.slb"})
    dir.write(std::string("work/libraries/") + library, ReadHostFile(Source(std::string("examples/libraries/") + library)));
}

TEST(PldNetlistTool, ExampleDesignWritesTheLogicFiles) {
  TestDir dir;
  CopyExample(dir);
  const std::string design = dir.win("work/designs/pld.sch");
  std::string out;
  // The example opens clean.
  EXPECT_EQ(RunCapture({Tool(), "erc", design}, &out, true), 0) << out;
  EXPECT_EQ(RunCapture({Tool(), "check-ids", design}, &out), 0) << out;

  setenv("KSTV_FAKE_TIME", kClock, 1);
  const int status = RunCapture({Tool(), "netlist", design}, &out);
  unsetenv("KSTV_FAKE_TIME");
  ASSERT_EQ(status, 0) << out;
  EXPECT_EQ(out, "0 0 -1 -1 Creating SORVAN netlist...\n0 0 -1 -1 Checking DSL Procedure  '" +
                     dir.win("work/designs/counter.dsl") + "'\n0 0 -1 -1 Netlist completed.\nresult 0\nstatus n 0\n");

  const std::string folder = dir.win("work/designs") + "\\";
  std::string stamp;
  ASSERT_EQ(RunCapture({"/usr/bin/python3", "-c",
                        std::string("import time; t = time.localtime(") + kClock +
                            "); print(t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, end='')"},
                       &stamp),
            0);
  std::string edif = ReadHostFile(Source("schematic/tools/tests/pld_golden/pld.edf"));
  ReplaceAll(&edif, "@STAMP@", stamp);
  ReplaceAll(&edif, "@DIR@", folder);
  std::string connectivity = ReadHostFile(Source("schematic/tools/tests/pld_golden/pld.cnl"));
  ReplaceAll(&connectivity, "@DIR@", folder);
  EXPECT_EQ(dir.read("work/designs/pld.net"), ReadHostFile(Source("schematic/tools/tests/pld_golden/pld.net")));
  EXPECT_EQ(dir.read("work/designs/pld.cnl"), connectivity);
  EXPECT_EQ(dir.read("work/designs/pld.edf"), edif);

  // Guile reads the file as one datum whose head is edif (EDIF strings have
  // no backslash escapes, so the paths' backslashes are doubled first).
  dir.write("work/read.scm",
            "(use-modules (ice-9 textual-ports))\n"
            "(define text (call-with-input-file (cadr (command-line)) get-string-all))\n"
            "(define port (open-input-string (string-join (string-split text #\\\\) \"\\\\\\\\\")))\n"
            "(define first (read port))\n"
            "(define rest (read port))\n"
            "(display (if (and (pair? first) (eof-object? rest)) (car first) 'broken))\n");
  ASSERT_EQ(RunCapture({"/usr/bin/guile", "--no-auto-compile", "-s", dir.host("work/read.scm"),
                        dir.host("work/designs/pld.edf")},
                       &out),
            0)
      << out;
  EXPECT_EQ(out, "edif");

  // The nets the EDIF file joins, read from its top cell's instances and
  // their cells' ports.
  ASSERT_EQ(RunCapture({"/usr/bin/python3", Source("schematic/netlist/tests/layoutnets.py"), "edif",
                        dir.host("work/designs/pld.edf")},
                       &out, true),
            0)
      << out;
  EXPECT_EQ(out, "GND U1.B U2.Y U3.EN\nIN IN U1.A U2.A\nNPL_0001 U1.Y U3.CLK\nOUT OUT U3.Q\n");

  // A second run with the same connectivity leaves the files as they were.
  ASSERT_EQ(RunCapture({Tool(), "netlist", design}, &out), 0) << out;
  EXPECT_EQ(dir.read("work/designs/pld.cnl"), connectivity);
  EXPECT_FALSE(dir.exists("work/designs/pld.cnr"));
}

}  // namespace pld_netlist_tool_test
}  // namespace
