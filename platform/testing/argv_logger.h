// Test support: a program that logs the argument vector it was started
// with. It is a Python script that appends sys.argv (after the script and
// the log) as one JSON line to a log: what Python shows is what the
// program really got, so command-line quoting is checked by an independent
// reader of the command line.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"

class ArgvLogger {
 public:
  const std::string python = "/usr/bin/python3";

  bool Available() const { return std::filesystem::exists(python); }
  // Writes the script into the test's work folder. With thenRun, the
  // script becomes that program once it logged (the words are its argument
  // vector, the program first): a started program that must also register
  // somewhere is logged on its way.
  void Make(const kstv::testing::TestDir& dir, const std::vector<std::string>& thenRun = {}) {
    script_ = dir.host("work/argv.py");
    log_ = dir.host("work/argv.log");
    std::ofstream script(script_);
    script << "import json, os, sys\n"
              "with open(sys.argv[1], 'a') as log:\n"
              "    log.write(json.dumps(sys.argv[2:]) + '\\n')\n";
    if (!thenRun.empty()) {
      script << "words = [";
      for (const std::string& word : thenRun) script << "'" << word << "', ";
      script << "]\nos.execv(words[0], words)\n";
    }
  }
  // The command line that runs the script with args appended.
  std::string Command(const std::string& args) const { return python + " " + script_ + " " + log_ + args; }
  // The logged runs once there are n (what there is after 10 s otherwise).
  std::vector<std::string> WaitForRuns(std::size_t n) const {
    kstv::testdriver::WaitUntil([&] { return kstv::testing::ReadLines(log_).size() >= n; }, 10000);
    return kstv::testing::ReadLines(log_);
  }
  std::vector<std::string> Runs() const { return kstv::testing::ReadLines(log_); }

 private:
  std::string script_, log_;
};
