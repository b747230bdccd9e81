// The fixture of the links tests: the real hub (quenta) on a desktop of the
// test's own, the test process registered through a CLaunchTools as
// "Tornvik" with a recording design flow, and listener programs
// (kstv-ipc-peer) registered under the tools' names, which log every
// message they receive. What a listener logged is read back record by
// record: each "RECV <command> <capacity> <length> <text>" entry is cut by
// its length, so texts of several lines come back whole.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "schematic/links/launch_tools.h"
#include "schematic/links/tests/recording_flow.h"
#include "quenta/tests/hub_peer.h"

namespace links_hub {

// One message a listener received.
struct Received {
  int command = 0;
  std::string text;
};

// The records of a listener's log (see the head of the file).
inline std::vector<Received> ReadReceived(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string log = buffer.str();
  std::vector<Received> out;
  std::size_t at = 0;
  while ((at = log.find("RECV ", at)) != std::string::npos) {
    if (at != 0 && log[at - 1] != '\n') {
      at += 5;
      continue;
    }
    int command = 0, capacity = 0, consumed = 0;
    std::size_t length = 0;
    if (std::sscanf(log.c_str() + at, "RECV %d %d %zu %n", &command, &capacity, &length, &consumed) < 3) break;
    const std::size_t start = at + static_cast<std::size_t>(consumed);
    if (start + length > log.size()) break;
    out.push_back({command, log.substr(start, length)});
    at = start + length;
  }
  return out;
}

class LinksHubTest : public hub_peer::HubPeerTest {
 protected:
  // The hub, then this process registered as "Tornvik" through the links.
  CLaunchTools& StartHubAndTools() {
    StartHub();
    HWND wnd = ClientWindow();
    EXPECT_NE(wnd, nullptr);
    auto* tools = new CLaunchTools("Tornvik", wnd, 0);
    hub_peer::Client() = tools;
    EXPECT_GT(IpcOwnId(), 0) << "the links could not register with the hub";
    tools->SetDesignFlow(&flow_);
    return *tools;
  }

  // A listener registered under name: its id (0 when it did not register
  // within 10 s).
  DWORD StartListener(const std::string& name) {
    const std::string log = dir_.host("work/" + name + "-" + std::to_string(logs_.size()) + ".log");
    logs_[name] = log;
    return StartPeerAs(name, log);
  }

  // What the listener of name has received once it holds n records (the
  // records so far when they do not come within 10 s: the test then fails
  // on what it expected).
  std::vector<Received> WaitForReceived(const std::string& name, std::size_t n) {
    std::vector<Received> got;
    kstv::testdriver::WaitUntil(
        [&] {
          got = ReadReceived(logs_[name]);
          return got.size() >= n;
        },
        10000);
    return got;
  }
  std::vector<Received> ReceivedSoFar(const std::string& name) { return ReadReceived(logs_[name]); }

  // A marker text sent to the listener and waited for: everything the
  // listener received before it has arrived (notices travel in order).
  // The test's own steering texts ("peer:...") are left out.
  // The marker of an earlier call may still be the last record: the wait
  // is for one more.
  std::vector<Received> AllBefore(const std::string& name, DWORD id) {
    const std::size_t before = ReadReceived(logs_[name]).size();
    IpcNotify(kIpcCmdAppText, "end-of-test-texts", HwndFromId(id));
    std::vector<Received> got;
    const bool arrived = kstv::testdriver::WaitUntil(
        [&] {
          got = ReadReceived(logs_[name]);
          return got.size() > before && got.back().text == "end-of-test-texts";
        },
        10000);
    EXPECT_TRUE(arrived) << name << " did not receive the end of the texts within 10 s";
    if (arrived) got.pop_back();
    std::vector<Received> out;
    for (const Received& r : got)
      if (r.text.rfind("peer:", 0) != 0) out.push_back(r);
    return out;
  }

  // Tells a listener to send a command to a program (its result is logged
  // "SENT ..."), and waits for that line.
  std::string ListenerSends(const std::string& name, DWORD listener, DWORD target, int command,
                            const std::string& text) {
    const std::size_t before = kstv::testing::ReadLines(logs_[name]).size();
    char head[64];
    std::snprintf(head, sizeof head, "peer:send %lx %d 60 ", static_cast<unsigned long>(target), command);
    IpcNotify(kIpcCmdAppText, (head + text).c_str(), HwndFromId(listener));
    std::string sent;
    kstv::testdriver::WaitUntil(
        [&] {
          const std::vector<std::string> lines = kstv::testing::ReadLines(logs_[name]);
          for (std::size_t i = before; i < lines.size(); ++i)
            if (lines[i].rfind("SENT ", 0) == 0) sent = lines[i];
          return !sent.empty();
        },
        10000);
    return sent;
  }

  links_flow::RecordingFlow flow_;
  std::map<std::string, std::string> logs_;
};

}  // namespace links_hub
