// A line model read from a transmission-line text in a test directory, in
// the calling order of a netlisting step: every signal read under its own
// name with its devices collected, then the couplings; Prepare combines,
// merges and names; Sections writes the three netlist sections.
#pragma once

#include <memory>
#include <string>

#include "common/managedfile.h"
#include "platform/testing/testdir.h"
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

}  // namespace tline_fixture
