// Received command texts, run one after the other.
#include "winlayer/wl_received_texts.h"

#include <cstdio>
#include <utility>

#include "common/ipcclient.h"

wlReceivedTexts::wlReceivedTexts(const char* programName, Player play)
    : m_programName(programName ? programName : ""), m_play(std::move(play)) {}

wlReceivedTexts::~wlReceivedTexts() = default;

// Runs text at once unless an outer call is still playing one, and leaves m_sender at 0 whenever
// nothing plays.
void wlReceivedTexts::receive(DWORD sender, const char* text) {
  if (!IsSuiteProgram(sender)) {
    std::fprintf(stderr, "%s: a command text from %lx was not run: its sender is no program of the suite\n",
                 m_programName.c_str(), static_cast<unsigned long>(sender));
    return;
  }
  m_queue.push_back({sender, text ? text : ""});
  // A played text may pump messages and lead back into this method; the inner call only queues,
  // and the outer loop, which looks at the queue again after each text, plays it.
  if (m_running) return;
  while (!m_queue.empty()) {
    Received next = std::move(m_queue.front());
    m_queue.pop_front();
    m_running = true;
    m_sender = next.sender;
    if (m_play) m_play(next.text.c_str());
    m_sender = 0;
    m_running = false;
  }
}
