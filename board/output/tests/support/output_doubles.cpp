/*
 * Scripted drawing, captured reporter records and cut or altered file data for the output tests.
 * KeptTexts puts itself in the shared reporter's client slot and hands the former client back when
 * it goes, so nested guards must end in reverse order. HalfAtLineEnd and InsertedAt prepare the
 * bytes that a ScratchFile then holds on disk for a reader that takes a path.
 */
#include "board/output/tests/support/output_doubles.h"

#include <unistd.h>

#include <cstdlib>

#include "board/model/board_diag_reporter.h"

int ScriptItem::Draw(PCBCanvas* canvas, const PCBPickFilter* filter) {
  if (filter != nullptr && !PassesFilter(filter)) return 0;
  m_script(canvas);
  return 1;
}

int ScriptItem::PassesFilter(const PCBPickFilter*) { return m_passes; }

KeptTexts::KeptTexts() : CMessageViewerClient(nullptr, "h.hlp", nullptr) {
  m_previous = BoardDiagReporter().SetViewerClient(this);
  BoardDiagReporter().SetContext(nullptr);
  BoardDiagReporter().SetSubContext(0);
}

KeptTexts::~KeptTexts() { BoardDiagReporter().SetViewerClient(m_previous); }

// Keeps what follows "TXT~=" up to the line end, or to the end of the record when no line end
// follows: "TXT~=ab\n" gives "ab" (7 - 0 - 5 = 2 characters). A record without the marker adds no
// entry but is still answered with 1.
int KeptTexts::SendRecord(const char* record) {
  const std::string text(record);
  const std::size_t at = text.find("TXT~=");
  if (at != std::string::npos) {
    const std::size_t end = text.find('\n', at);
    texts.push_back(text.substr(at + 5, end == std::string::npos ? std::string::npos : end - at - 5));
  }
  return 1;
}

// n is a length, so the byte tested is n - 1: for the 8 bytes "ab\ncd\nef" the search starts at 4
// and returns 3. Sizes 0 and 1 give 0.
std::size_t HalfAtLineEnd(const std::uint8_t* data, std::size_t size) {
  for (std::size_t n = size / 2; n > 0; --n)
    if (data[n - 1] == '\n') return n;
  return 0;
}

std::string InsertedAt(const std::uint8_t* data, std::size_t size, std::size_t at, const std::string& line) {
  const char* bytes = reinterpret_cast<const char*>(data);
  // Without this limit size - at would wrap round to a huge length.
  if (at > size) at = size;
  return std::string(bytes, at) + line + std::string(bytes + at, size - at);
}

ScratchFile::ScratchFile(const std::uint8_t* data, std::size_t size) {
  const char* tmp = std::getenv("TMPDIR");
  std::string name = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kstv-scratch-XXXXXX";
  // mkstemp writes the chosen name over the X's, so name is the real path from here on.
  const int fd = mkstemp(name.data());
  if (fd < 0) return;
  std::size_t done = 0;
  while (done < size) {
    // write may take fewer bytes than it was offered, so the rest is offered again.
    const ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  const bool closed = close(fd) == 0;
  // A path is published only once every byte is written and the close succeeded; otherwise the
  // partial file goes at once and the destructor finds nothing to remove.
  if (done == size && closed) m_path = name;
  else unlink(name.c_str());
}

ScratchFile::~ScratchFile() {
  if (!m_path.empty()) unlink(m_path.c_str());
}
