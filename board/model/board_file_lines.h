// How the board file and netlist readers look at a file's lines: a line
// too long for the line buffer is never read in pieces.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "board/model/board_diag_reporter.h"
#include "board/model/board_file.h"
#include "common/managedfile.h"

// The reader's look at the file's lines. Lines too long for the buffer are
// found before reading (a record's own reader would take the rest of one
// for a line of its own, even for the head of another record), reported,
// and end the record they stand in: its item is left out and the lines up
// to the next record are passed over.
class BoardFileLines {
 public:
  BoardFileLines(CManagedFile* file, char* buffer, int size) : m_file(file), m_buffer(buffer), m_size(size) { Scan(); }

  // The next line (null at the end of the file or on a failure, whose code
  // is kept).
  char* Next() {
    char* at = m_file->ReadLine(m_buffer, m_size, &m_code);
    return Checked(at);
  }
  // Checks a line a record's reader answered, as Next does: an over-long
  // line there is reported and passed over with its record.
  char* Checked(char* at) {
    while (at != nullptr && Filled(at)) {
      m_overlong = true;
      Report(at);
      long start = 0;
      m_file->Tell(&start);
      start -= m_size - 1;
      at = Resync(EndOf(start));
    }
    return at;
  }
  // Where the file stands (after the line last read).
  long Position() {
    long at = 0;
    m_file->Tell(&at);
    return at;
  }
  // Whether a record's reader, which began at before and answered next,
  // read into an over-long line (one that is not next itself): then it is
  // reported, and the line after the record is answered in *next.
  bool Crossed(long before, char** next) {
    long limit = Position();
    if (*next != nullptr && Filled(*next)) limit -= m_size - 1;
    for (const Range& range : m_long) {
      if (range.start < before || range.start >= limit) continue;
      m_overlong = true;
      Report(*next != nullptr ? *next : "");
      *next = Checked(Resync(range.end));
      return true;
    }
    return false;
  }
  // The lines up to the first one that begins with "*" are passed over;
  // that line, or null.
  char* SkipRecord() {
    char* at = m_file->ReadLine(m_buffer, m_size, &m_code);
    while (at != nullptr && at[0] != '*') at = m_file->ReadLine(m_buffer, m_size, &m_code);
    return Checked(at);
  }
  // Since the last call: whether an over-long line was met.
  bool TakeOverlong() {
    const bool met = m_overlong;
    m_overlong = false;
    return met;
  }
  int Code() const { return m_code; }
  void SetCode(int code) { m_code = code; }
  // 1 when line filled the buffer: the head of an over-long line.
  bool Filled(const char* line) const { return std::strlen(line) >= static_cast<std::size_t>(m_size - 1); }

 private:
  struct Range {
    long start;  // the line's first byte
    long end;    // after its line end
  };

  // Notes every line whose text (without its line end) fills the buffer.
  void Scan() {
    long origin = 0;
    if (m_file->Tell(&origin) != 0) return;
    std::vector<char> chunk(65536);
    long lineStart = origin;
    long at = origin;
    long length = 0;
    bool pendingCr = false;
    std::size_t got = 0;
    while (m_file->Read(chunk.data(), 1, chunk.size(), &got) == 0 && got > 0) {
      for (std::size_t i = 0; i < got; ++i, ++at) {
        const char c = chunk[i];
        if (c == '\n') {
          if (length >= m_size - 1) m_long.push_back({lineStart, at + 1});
          lineStart = at + 1;
          length = 0;
          pendingCr = false;
        } else if (c == '\r') {
          pendingCr = true;
        } else {
          if (pendingCr) ++length;
          pendingCr = false;
          ++length;
        }
      }
    }
    if (length >= m_size - 1) m_long.push_back({lineStart, at});
    m_file->Seek(origin, SEEK_SET);
  }
  // The end of the over-long line that starts at start (the file's end
  // when none is known).
  long EndOf(long start) const {
    for (const Range& range : m_long)
      if (range.start == start) return range.end;
    return start + m_size - 1;
  }
  // The lines from end up to the next one that begins with "*".
  char* Resync(long end) {
    m_file->Seek(end, SEEK_SET);
    char* at = m_file->ReadLine(m_buffer, m_size, &m_code);
    while (at != nullptr && (Filled(at) || at[0] != '*')) {
      if (Filled(at)) {
        Report(at);
        long start = 0;
        m_file->Tell(&start);
        m_file->Seek(EndOf(start - (m_size - 1)), SEEK_SET);
      }
      at = m_file->ReadLine(m_buffer, m_size, &m_code);
    }
    return at;
  }
  void Report(const char* line) {
    std::string shown(line, std::strlen(line) > 60 ? 60 : std::strlen(line));
    BoardDiagReporter().ReportInContext(BOARD_MSG_FILE_READIN, shown.c_str());
  }

  CManagedFile* m_file;
  char* m_buffer;
  int m_size;
  int m_code = 0;
  bool m_overlong = false;
  std::vector<Range> m_long;
};
