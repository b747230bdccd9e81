// The fixture of the Simulate road's tests: the real hub with the test
// process registered through the links, the program's tool interface
// table, a test application object that reaches those links, and a real
// design file work/d.sch (hier_test) opened as the top-level design. The
// listeners are started by each test (links_hub.h).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/settings.h"
#include "platform/kernel/clock.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/app/app.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/links/tests/links_hub.h"
#include "schematic/objects/tests/support/app_shell.h"
#include "platform/testing/argv_logger.h"
#include "schematic/objects/tests/support/schematic_hierarchy.h"
#include "schematic/shell/editor_settings.h"

namespace simulate_fixture {

// A string setting's value, put back when the keeper goes.
class KeptText {
 public:
  explicit KeptText(CStringSetting& setting) : m_setting(setting), m_value(setting.m_value) {}
  ~KeptText() { Set(m_value); }
  KeptText(const KeptText&) = delete;
  KeptText& operator=(const KeptText&) = delete;
  void Set(const std::string& value) {
    std::snprintf(m_setting.m_value, sizeof m_setting.m_value, "%s", value.c_str());
  }

 private:
  CStringSetting& m_setting;
  std::string m_value;
};

// A Windows-form path as the argument logger writes it (backslashes
// doubled, as a JSON string).
inline std::string LoggedPath(const std::string& path) {
  std::string out;
  for (char c : path) out += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return out;
}

class SimulateFixture : public links_hub::LinksHubTest {
 protected:
  // The design's interface ports (label, ERC letter) and blocks before
  // SetUp.
  std::vector<std::pair<std::string, int>> ports_;
  std::vector<hier_test::Block> blocks_;

  void SetUp() override {
    links_hub::LinksHubTest::SetUp();
    BuildToolTables();
    hier_test::Reset();
    sch_ = dir_.win("work/d.sch");
    hier_test::FileDef def("D");
    def.ports = ports_;
    def.blocks = blocks_;
    hier_test::Define(sch_, def);
    design_ = hier_test::OpenTop(sch_);
    ASSERT_NE(design_, nullptr);
    ASSERT_NE(design_->analyses, nullptr);
    row_ = GetToolInterfaceList()->FindByName("SORVAN");
    ASSERT_NE(row_, nullptr);
    tools_ = &StartHubAndTools();
    app_.GetContents()->launchTools = tools_;
    kstv::testdriver::ClearMessageBoxLog();
    // The tools are suite programs reached through the hub unless a test
    // runs them directly.
    keptWindowsSorvan_ = g_windowsSorvan.m_value;
    g_windowsSorvan.m_value = 1;
  }
  void TearDown() override {
    g_windowsSorvan.m_value = keptWindowsSorvan_;
    keptCommand_.reset();
    if (design_) GetSchematicList()->Release(&design_, 0);
    hier_test::Reset();
    SaveToolTables();
    KernelClearFakeTime();
    links_hub::LinksHubTest::TearDown();
  }

  // The tools run directly (WINDOWSSORVAN off), the command setting naming
  // the argument logger (both put back at the end): the logger.
  ArgvLogger& RunDirectly(CStringSetting& command) {
    argv_ = std::make_unique<ArgvLogger>();
    EXPECT_TRUE(argv_->Available()) << "python3 is needed: " << argv_->python;
    argv_->Make(dir_);
    g_windowsSorvan.m_value = 0;
    keptCommand_ = std::make_unique<KeptText>(command);
    keptCommand_->Set(argv_->Command(""));
    return *argv_;
  }

  // A file beside the design with some bytes: its Windows-form path.
  std::string Write(const std::string& name, const std::string& bytes = "data\n") {
    std::ofstream(dir_.host("work/" + name), std::ios::binary) << bytes;
    return dir_.win("work/" + name);
  }
  std::string Read(const std::string& name) {
    std::ifstream in(dir_.host("work/" + name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool Exists(const std::string& name) { return std::filesystem::exists(dir_.host("work/" + name)); }
  // The job text the simulator gets for d.sch with that data file.
  std::string Job(const char* data = "work/d.dat") {
    return "\"" + dir_.win("work/d.cir") + "\" \"" + dir_.win("work/d.out") + "\" \"" + dir_.win(data) + "\"";
  }
  // The texts the listener received since the last look, each after its
  // command number ("30 <text>").
  std::vector<std::string> Since(const std::string& name, DWORD id) {
    const std::vector<links_hub::Received> got = AllBefore(name, id);
    std::size_t start = 0;
    for (std::size_t i = 0; i < got.size(); ++i)
      if (got[i].text == "end-of-test-texts") start = i + 1;
    std::vector<std::string> out;
    for (std::size_t i = start; i < got.size(); ++i) out.push_back(std::to_string(got[i].command) + " " + got[i].text);
    return out;
  }

  CDrevnaApp app_;
  std::string sch_;
  CSchematic* design_ = nullptr;
  const CToolInterface* row_ = nullptr;
  CLaunchTools* tools_ = nullptr;

 private:
  int keptWindowsSorvan_ = 1;
  std::unique_ptr<ArgvLogger> argv_;
  std::unique_ptr<KeptText> keptCommand_;
};

}  // namespace simulate_fixture
