// A line model read from a transmission-line text in a test directory, in
// the calling order of a netlisting step: every signal read under its own
// name with its devices collected, then the couplings; Prepare combines,
// merges and names; Sections writes the three netlist sections; DcVolts
// runs written sections under ngspice with the example line models.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/signal_integrity/tline_file.h"

namespace tline_fixture {

struct Model {
  Model(const kstv::testing::TestDir& t, const std::string& text, const char* threshold) : dir(t) {
    t.write("work/d.tln", text);
    file = std::make_unique<CTlineFile>(t.win("work/d.tln").c_str(), threshold, nullptr, &error);
    char name[101];
    while (file->NextSignal(name, sizeof name)) {
      file->ReadSignal(name);
      file->CollectDevices();
    }
    readCouplings = file->ReadCouplings();
  }
  void Prepare() {
    file->CombineCouplings(0);
    file->MergeSegments();
    file->CombineCouplings(1);
    file->AssignNodeNames();
  }
  // The coupled and uncoupled lines, the vias and the dummy resistors.
  std::string Sections() {
    {
      CManagedFile out(CPathName(dir.win("work/out.cir").c_str()), "wt");
      file->WriteLines(&out);
      file->WriteVias(&out);
      file->WriteDummyResistors(&out);
    }
    return dir.read("work/out.cir");
  }

  const kstv::testing::TestDir& dir;
  std::unique_ptr<CTlineFile> file;
  int error = 0;
  int readCouplings = 0;
};

// DC: inductors are shorts and capacitors open, so 1 A driven into one end
// of a line whose other end is held at 0 V gives its total resistance in
// volts. ngspice reads '$' as the start of a comment and no '/' in a
// subcircuit name, so the test renames "$$P" nodes and "p/" models before
// the run. The line models p/ls, p/ts, p/l2c and p/t2c are not given with
// the sections; the example design's library (examples/designs/
// si_lines.lib) defines each line as series r x len and l x len with
// c x len to ground, which makes the DC check of a line a check of the
// written len and r.
inline std::string LineModelLibrary() {
  std::ifstream in(kstv::testing::SourceDir() + "/examples/designs/si_lines.lib", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A deck or name as ngspice reads it: "$$P" nodes become "nP", "p/"
// models "p_".
inline std::string ForNgspice(std::string deck) {
  for (std::size_t at; (at = deck.find("$$P")) != std::string::npos;) deck.replace(at, 3, "nP");
  for (std::size_t at; (at = deck.find("p/")) != std::string::npos;) deck.replace(at, 2, "p_");
  return deck;
}

// The voltage ngspice printed for node (as the test named it) in its
// output out; NaN when it printed none.
inline double PrintedVolts(const std::string& out, const std::string& node) {
  // ngspice prints names in lower case.
  std::string printed = ForNgspice("v(" + node + ") = ");
  for (char& c : printed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::size_t at = out.find(printed);
  return at == std::string::npos ? std::nan("") : std::stod(out.substr(at + printed.size()));
}

inline double DcVolts(const kstv::testing::TestDir& t, const std::string& sections, const std::string& drive,
                      const std::string& ground) {
  std::string deck = "line sections\n" + LineModelLibrary() + sections + "\nIDRIVE 0 " + drive + " DC 1\nVHOLD " +
                     ground + " 0 DC 0\n.op\n.control\nrun\nprint v(" + drive + ")\n.endc\n.end\n";
  t.write("work/dc.cir", ForNgspice(deck));
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture({"/usr/bin/ngspice", "-b", t.host("work/dc.cir")}, &out, true), 0) << out;
  const double volts = PrintedVolts(out, drive);
  if (std::isnan(volts)) {
    ADD_FAILURE() << "ngspice printed no voltage:\n" << out;
    return -1;
  }
  return volts;
}

}  // namespace tline_fixture
