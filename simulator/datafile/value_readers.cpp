// Reading side: the values of a section or subsection. Analog columns and
// sweep values (rows of the fixed revisions, "A" and "S" chunk chains of the
// tagged ones), digital events with their times, the analog and digital
// name lists, and the simulation messages. Chain walks start from a memo of
// the chunk last reached, so that reading a trace in pieces or step by step
// does not walk every chain from its beginning; the loader can also put the
// sweep cursor and that memo at a row of its choice.
#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "simulator/datafile/reader_state.h"

namespace {

// Where the data of one section, or of one of its subsections, lie.
struct Span {
  SectionEntry* e = nullptr;
  std::int16_t section = 0, subsection = 0;
  DatPos sweep = 0, time = 0, analog = 0, digital = 0, message = 0, end = 0;
  DatPos analogRows = 0, digitalRows = 0;
  bool tagged() const { return e->revision >= 7; }
  int sweepBytes() const { return e->revision == 8 ? 8 : 4; }
  // Bytes of one analog row: the tagged "A" rows leave the sweep variable out.
  DatPos rowBytes() const {
    const int columns = tagged() ? e->analogColumns - 1 : e->analogColumns;
    return columns > 0 ? columns * e->valueWidth * 4 : 0;
  }
};

int GetSpan(DataFile* file, int section, int subsection, Span* span) {
  int status = EnsureSection(file, section);
  if (status != DATA_OK) return status;
  SectionEntry* e = Entry(file, section);
  span->e = e;
  span->section = static_cast<std::int16_t>(section);
  if (e->subsectionCount > 0) {
    status = EnsureSubsection(file, section, subsection);
    if (status != DATA_OK) return status;
    const SubsectionEntry& s = e->subsections[subsection];
    span->subsection = static_cast<std::int16_t>(subsection);
    span->sweep = s.sweep;
    span->time = s.time;
    span->analog = s.analog;
    span->digital = s.digital;
    span->message = s.message;
    span->end = s.end;
    span->analogRows = s.analogRows;
    span->digitalRows = s.digitalRows;
    return DATA_OK;
  }
  if (subsection != 0) return DATA_BAD;
  span->subsection = 0;
  span->sweep = e->sweep;
  span->time = e->time;
  span->analog = e->analog;
  span->digital = e->digital;
  span->message = e->message;
  span->end = e->end;
  span->analogRows = e->analogRows;
  span->digitalRows = e->digitalRows;
  return DATA_OK;
}

// The position of item index of a chunk chain whose chunks hold items of
// itemBytes each (0: one item per chunk, the payload itself). The chain
// runs strictly forward inside the span, so the walk ends.
int ChainItem(DataFile* file, const Span& span, DatPos head, char tag, int itemBytes,
              DatPos index, ChainMemo& memo, DatPos* itemPos, ChunkHeader* chunk = nullptr) {
  if (!head || index < 0) return DATA_BAD;
  DatPos pos = head, base = 0;
  if (memo.head == head && memo.pos && memo.base <= index) {
    // An item of the chunk last checked needs no second look at its header.
    if (!chunk && memo.items && index < memo.base + memo.items) {
      *itemPos = memo.pos + kChunkFrame + (index - memo.base) * itemBytes;
      return DATA_OK;
    }
    pos = memo.pos;
    base = memo.base;
    // Past the chunk last checked: its link was read with it, so the walk
    // goes straight on to the next chunk instead of reading the old header
    // again (in a long chain that header is often on a page already given
    // up, and reading it back costs a read of the file).
    if (memo.items && memo.next > 0 && index >= memo.base + memo.items) {
      pos = memo.pos + memo.next;
      base = memo.base + memo.items;
    }
  }
  for (;;) {
    ChunkHeader c;
    int status = ReadChunkHeader(file, *span.e, pos, span.end, &c);
    if (status != DATA_OK) return status;
    if (c.tag != tag) return DATA_BAD;
    // Value chunks name their last byte in "last": the payload is last - 8.
    const DatPos perChunk = itemBytes ? (c.last - 8) / itemBytes : 1;
    if (perChunk <= 0) return DATA_BAD;
    if (index < base + perChunk) {
      memo = ChainMemo{head, pos, base, perChunk, c.next};
      *itemPos = pos + kChunkFrame + (index - base) * itemBytes;
      if (chunk) *chunk = c;
      return DATA_OK;
    }
    if (c.next == 0) return DATA_BAD;
    base += perChunk;
    pos += c.next;
  }
}

// Fixed revision 6: rows tagged 'A' (analog) and 'D' (digital block). The
// position of the tag of the index-th row of the wanted kind.
int TaggedRow(DataFile* file, const Span& span, DatPos head, char want, DatPos index, ChainMemo& memo,
              DatPos* rowPos) {
  DatPos pos = head, base = 0;
  if (memo.head == head && memo.pos && memo.base <= index) {
    pos = memo.pos;
    base = memo.base;
  }
  const DatPos rowBytes = span.rowBytes();
  for (;;) {
    if (pos >= span.end) return DATA_BAD;
    char tag = 0;
    int status = ReadAt(file, pos, &tag, 1);
    if (status != DATA_OK) return status;
    if (tag == want) {
      if (base == index) {
        memo = ChainMemo{head, pos, base};
        *rowPos = pos;
        return DATA_OK;
      }
      ++base;
    }
    DatPos length = 0;
    if (tag == 'A') {
      length = 1 + rowBytes;
    } else if (tag == 'D') {
      std::int16_t words = 0;
      file->position = pos + 5;
      status = ReadI16(file, span.e->swap, &words);
      if (status != DATA_OK) return status;
      length = 1 + 4 + 2 + 4 * static_cast<std::uint16_t>(words);
    } else {
      return DATA_BAD;
    }
    if (length <= 1 && want == 'A') return DATA_BAD;
    pos += length;
  }
}

// Position of the first value of analog row `row` (its sweep value in the
// fixed revisions, its first "A" value in the tagged ones).
int AnalogRowPos(DataFile* file, const Span& span, DatPos row, DatPos* pos) {
  DataReadState& st = *ReadState(file);
  const DatPos bytes = span.rowBytes();
  if (row < 0 || row >= span.analogRows || bytes <= 0 || !span.analog) return DATA_BAD;
  if (span.tagged()) return ChainItem(file, span, span.analog, 'A', bytes, row, st.analogMemo, pos);
  if (span.e->revision == 6) {
    int status = TaggedRow(file, span, span.analog, 'A', row, st.analogMemo, pos);
    if (status == DATA_OK) ++*pos;
    return status;
  }
  // Row counts of the fixed headers are taken from the file: the row must
  // still lie inside the section.
  const std::int64_t at = std::int64_t{span.analog} + std::int64_t{row} * bytes;
  if (at + bytes > span.end) return DATA_BAD;
  *pos = static_cast<DatPos>(at);
  return DATA_OK;
}

int ReadValueAt(DataFile* file, const Span& span, DatPos pos, int bytes, double* value) {
  if (pos < 0 || pos + bytes > span.end) return DATA_BAD;
  file->position = pos;
  return bytes == 8 ? ReadF64(file, span.e->swap, value) : ReadF32(file, span.e->swap, value);
}

int SweepValue(DataFile* file, const Span& span, DatPos row, double* value) {
  if (row < 0 || row >= span.analogRows) return DATA_BAD;
  DatPos pos = 0;
  int status;
  if (span.tagged()) {
    status = ChainItem(file, span, span.sweep, 'S', span.sweepBytes(), row, ReadState(file)->sweepMemo, &pos);
    if (status != DATA_OK) return status;
    return ReadValueAt(file, span, pos, span.sweepBytes(), value);
  }
  status = AnalogRowPos(file, span, row, &pos);
  if (status != DATA_OK) return status;
  return ReadValueAt(file, span, pos, 4, value);
}

// Value (and imaginary part) of column c in row `row`; column 0 is the
// sweep variable.
int ColumnValue(DataFile* file, const Span& span, int column, DatPos row, double* re, double* im) {
  if (column < 0 || column >= std::max<int>(span.e->analogColumns, 1)) return DATA_BAD;
  if (column == 0 && span.tagged()) {
    if (im) *im = 0;
    return SweepValue(file, span, row, re);
  }
  DatPos pos = 0;
  int status = AnalogRowPos(file, span, row, &pos);
  if (status != DATA_OK) return status;
  const int t = span.tagged() ? 1 : 0;
  pos += (column - t) * span.e->valueWidth * 4;
  status = ReadValueAt(file, span, pos, 4, re);
  if (status == DATA_OK && span.e->valueWidth == 2 && im) status = ReadValueAt(file, span, pos + 4, 4, im);
  return status;
}

// The bytes of analog row `row` from its first value on (span.rowBytes()
// of them), when they lie whole inside the span.
int RowBytes(DataFile* file, const Span& span, DatPos row, unsigned char* bytes) {
  DatPos pos = 0;
  int status = AnalogRowPos(file, span, row, &pos);
  if (status != DATA_OK) return status;
  const DatPos count = span.rowBytes();
  if (pos < 0 || std::int64_t{pos} + count > span.end) return DATA_BAD;
  return ReadAt(file, pos, bytes, count);
}

// An f32 of a row read whole, in the section's byte order (swap: the file
// holds the other order), as ReadF32 gives it (on a little-endian host the
// bytes of an unswapped section are the value).
double F32At(const unsigned char* b, int swap) {
  float f = 0;
  if (std::endian::native == std::endian::little && !swap) {
    std::memcpy(&f, b, sizeof f);
    return f;
  }
  const auto bits = static_cast<std::uint32_t>(WordAt(b, swap, 4));
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// Reads of runs of values stop at this many bytes, so that the buffer of a
// run stays small whatever the section's size.
constexpr DatPos kRunBytes = DatPos{1} << 20;

// The items from index on that follow it inside the chunk of a chain that
// holds it, at most n of them and all inside the span: their number (0
// when there is no such run; the caller then reads item by item, which
// says why) and the position of the first.
DatPos ChunkRun(DataFile* file, const Span& span, DatPos head, char tag, int itemBytes, DatPos index, DatPos n,
                ChainMemo& memo, DatPos* pos) {
  if (ChainItem(file, span, head, tag, itemBytes, index, memo, pos) != DATA_OK || memo.items <= 0) return 0;
  const DatPos run = std::min(n, memo.base + memo.items - index);
  if (run <= 0 || *pos + run * itemBytes > span.end) return 0;
  return run;
}

// An f64 as ReadF64 gives it, from bytes in the section's byte order (on a
// little-endian host the bytes of an unswapped section are the value).
double F64At(const unsigned char* b, int swap) {
  double v = 0;
  if (std::endian::native == std::endian::little && !swap) {
    std::memcpy(&v, b, sizeof v);
    return v;
  }
  const std::uint64_t bits = WordAt(b, swap, 8);
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// The sweep values of rows [row, row + n) of a tagged span, as many as one
// "S" chunk holds from row on, read in one piece: the number read, 0 when
// they cannot be read so (then value by value).
DatPos SweepRun(DataFile* file, const Span& span, DatPos row, DatPos n, double* values,
                std::vector<unsigned char>* buffer) {
  if (!span.tagged() || row < 0 || row >= span.analogRows) return 0;
  const int bytes = span.sweepBytes();
  n = std::min({n, span.analogRows - row, kRunBytes / bytes});
  DatPos pos = 0;
  const DatPos run = ChunkRun(file, span, span.sweep, 'S', bytes, row, n, ReadState(file)->sweepMemo, &pos);
  if (run <= 0) return 0;
  buffer->resize(static_cast<std::size_t>(run * bytes));
  if (ReadAt(file, pos, buffer->data(), static_cast<int>(run * bytes)) != DATA_OK) return 0;
  const unsigned char* b = buffer->data();
  const int swap = span.e->swap;
  for (DatPos k = 0; k < run; ++k, b += bytes) values[k] = bytes == 8 ? F64At(b, swap) : F32At(b, swap);
  return run;
}

// Whole analog rows read ahead in one piece: rows [first, first + count)
// from their first value on, span.rowBytes() bytes each.
struct RowBlock {
  DatPos first = 0, count = 0;
  std::vector<unsigned char> bytes;
};

// The rows from row on (at most n) that lie one after the other in the
// file: those of one "A" chunk in the tagged revisions, those up to the
// section's end in the fixed ones but 6 (whose rows are tagged one by one:
// none). Their number and the position of the first.
DatPos RowRun(DataFile* file, const Span& span, DatPos row, DatPos n, DatPos* pos) {
  const DatPos bytes = span.rowBytes();
  if (row < 0 || row >= span.analogRows || bytes <= 0 || !span.analog) return 0;
  n = std::min({n, span.analogRows - row, std::max<DatPos>(kRunBytes / bytes, 1)});
  if (span.tagged()) return ChunkRun(file, span, span.analog, 'A', static_cast<int>(bytes), row, n,
                                     ReadState(file)->analogMemo, pos);
  if (span.e->revision == 6) return 0;
  *pos = span.analog + row * bytes;
  return std::max<DatPos>(std::min(n, (span.end - *pos) / bytes), 0);
}

// Rows whose sweep value lies in [min(x1, x2), max(x1, x2)]: the first of
// them and their number (a sweep that turns back may leave rows outside the
// range between them); *stop, when asked, is one past the last of them.
int RowsInRange(DataFile* file, const Span& span, double x1, double x2, std::int32_t* first, std::int32_t* count,
                std::int32_t* stop = nullptr) {
  const double lo = std::min(x1, x2), hi = std::max(x1, x2);
  *first = 0;
  *count = 0;
  for (DatPos row = 0; row < span.analogRows; ++row) {
    double x = 0;
    int status = SweepValue(file, span, row, &x);
    if (status != DATA_OK) return status;
    if (x < lo || x > hi) continue;
    if (*count == 0) *first = row;
    ++*count;
    if (stop) *stop = static_cast<std::int32_t>(row + 1);
  }
  return DATA_OK;
}

// The bytes of analog row `row` (see RowBytes): from the block when it
// holds the row, else from a block of the rows from row to stop read
// anew, else read alone into single. *bytes points at them.
int BlockRowBytes(DataFile* file, const Span& span, DatPos row, DatPos stop, RowBlock* block,
                  std::vector<unsigned char>* single, const unsigned char** bytes) {
  const DatPos rowBytes = span.rowBytes();
  if (row >= block->first && row < block->first + block->count) {
    *bytes = block->bytes.data() + (row - block->first) * rowBytes;
    return DATA_OK;
  }
  block->count = 0;
  DatPos pos = 0;
  const DatPos run = RowRun(file, span, row, stop - row, &pos);
  if (run > 0) {
    block->bytes.resize(static_cast<std::size_t>(run * rowBytes));
    if (ReadAt(file, pos, block->bytes.data(), static_cast<int>(run * rowBytes)) == DATA_OK) {
      block->first = row;
      block->count = run;
      *bytes = block->bytes.data();
      return DATA_OK;
    }
  }
  *bytes = single->data();
  return RowBytes(file, span, row, single->data());
}

bool InRange(DataFile* file, const Span& span, DatPos row, double x1, double x2, int* status) {
  double x = 0;
  *status = SweepValue(file, span, row, &x);
  return *status == DATA_OK && x >= std::min(x1, x2) && x <= std::max(x1, x2);
}

int ReadColumns(DataFile* file, const Span& span, ColumnRecord* list, bool several) {
  struct Rows {
    DatPos first, stop;
    bool byRange;      // the rows whose sweep value lies in the record's x range
    DatPos taken = 0;  // values delivered so far
  };
  std::vector<Rows> rows;
  DatPos lo = 0, hi = 0;
  for (ColumnRecord* c = list; !several || c->column != -1; ++c) {
    if (!c->re || (span.e->valueWidth == 2 && !c->im)) return DATA_BAD;
    std::int32_t first = c->firstRow, count = c->rowCount, last = 0;
    const bool byRange = count <= 0;
    if (byRange) {
      int status = RowsInRange(file, span, c->x1, c->x2, &first, &count, &last);
      if (status != DATA_OK) return status;
      count = count > 0 ? last - first : 0;
    }
    if (first < 0) return DATA_BAD;
    const auto stop = static_cast<DatPos>(
        std::max<std::int64_t>(first, std::min<std::int64_t>(std::int64_t{first} + count, span.analogRows)));
    lo = rows.empty() ? first : std::min<DatPos>(lo, first);
    hi = rows.empty() ? stop : std::max(hi, stop);
    rows.push_back({first, stop, byRange});
    if (!several) break;
  }
  // Row by row: each row is found and read once and the file's chain of
  // rows is walked forward only, however many columns are asked for. A row
  // that cannot be read whole is read value by value, which says why.
  const bool complex = span.e->valueWidth == 2;
  const int columns = std::max<int>(span.e->analogColumns, 1);
  const int tagged = span.tagged() ? 1 : 0;
  std::vector<unsigned char> single(static_cast<std::size_t>(std::max<DatPos>(span.rowBytes(), 0)));
  RowBlock block;  // rows read ahead a chunk at a time
  for (DatPos row = lo; row < hi; ++row) {
    int rowStatus = DATA_BAD;
    bool rowRead = false;
    const unsigned char* bytes = nullptr;
    int sweepStatus = DATA_OK;
    for (std::size_t k = 0; k < rows.size(); ++k) {
      if (row < rows[k].first || row >= rows[k].stop) continue;
      ColumnRecord& c = list[k];
      if (rows[k].byRange && !InRange(file, span, row, c.x1, c.x2, &sweepStatus)) {
        if (sweepStatus != DATA_OK) return sweepStatus;
        continue;
      }
      const DatPos at = rows[k].byRange ? rows[k].taken : row - rows[k].first;
      ++rows[k].taken;
      double* im = complex ? &c.im[at] : nullptr;
      const bool inRow = c.column >= tagged && c.column < columns;
      if (inRow && !rowRead) {
        rowStatus = BlockRowBytes(file, span, row, hi, &block, &single, &bytes);
        rowRead = true;
      }
      if (!inRow || rowStatus != DATA_OK) {
        int status = ColumnValue(file, span, c.column, row, &c.re[at], im);
        if (status != DATA_OK) return status;
        continue;
      }
      const unsigned char* value = bytes + (c.column - tagged) * span.e->valueWidth * 4;
      c.re[at] = F32At(value, span.e->swap);
      if (im) *im = F32At(value + 4, span.e->swap);
    }
    // One column by rows: the block's later rows are read off at once,
    // without finding each row again.
    if (rows.size() == 1 && rowRead && rowStatus == DATA_OK && !rows[0].byRange && row >= block.first &&
        row + 1 < block.first + block.count && row + 1 < rows[0].stop) {
      ColumnRecord& c = list[0];
      const DatPos end = std::min(block.first + block.count, rows[0].stop);
      const DatPos rowBytes = span.rowBytes();
      const unsigned char* value =
          block.bytes.data() + (row + 1 - block.first) * rowBytes + (c.column - tagged) * span.e->valueWidth * 4;
      for (DatPos r = row + 1; r < end; ++r, value += rowBytes) {
        const DatPos at = r - rows[0].first;
        c.re[at] = F32At(value, span.e->swap);
        if (complex) c.im[at] = F32At(value + 4, span.e->swap);
      }
      rows[0].taken += end - (row + 1);
      row = end - 1;
    }
  }
  for (std::size_t k = 0; k < rows.size(); ++k) {
    list[k].firstRow = rows[k].first;
    list[k].rowCount = rows[k].byRange ? rows[k].taken : rows[k].stop - rows[k].first;
  }
  return DATA_OK;
}

// --- digital events -----------------------------------------------------------

int DigitalTime(DataFile* file, const Span& span, DatPos index, double* time) {
  if (index < 0 || index >= span.digitalRows) return DATA_BAD;
  DataReadState& st = *ReadState(file);
  DatPos pos = 0;
  if (span.tagged()) {
    int status = ChainItem(file, span, span.time, 's', span.sweepBytes(), index, st.timeMemo, &pos);
    if (status != DATA_OK) return status;
    return ReadValueAt(file, span, pos, span.sweepBytes(), time);
  }
  return DATA_BAD;
}

// Fixed revisions: the position of event index (its f32 time).
int FixedEventPos(DataFile* file, const Span& span, DatPos index, DatPos* pos) {
  DataReadState& st = *ReadState(file);
  if (!span.digital) return DATA_BAD;
  if (span.e->revision == 6) {
    int status = TaggedRow(file, span, span.digital, 'D', index, st.digitalMemo, pos);
    if (status == DATA_OK) ++*pos;
    return status;
  }
  DatPos at = span.digital, base = 0;
  if (st.digitalMemo.head == span.digital && st.digitalMemo.pos && st.digitalMemo.base <= index) {
    at = st.digitalMemo.pos;
    base = st.digitalMemo.base;
  }
  for (; base < index; ++base) {
    std::int16_t changes = 0;
    file->position = at + 4;
    int status = ReadI16(file, span.e->swap, &changes);
    if (status != DATA_OK) return status;
    at += 6 + 4 * static_cast<std::uint16_t>(changes);
    if (at >= span.end) return DATA_BAD;
  }
  st.digitalMemo = ChainMemo{span.digital, at, base};
  *pos = at;
  return DATA_OK;
}

void DecodeChange(const unsigned char* b, int swap, DigitalRecord* r, int k) {
  const std::uint8_t state = b[0], flag = b[1];
  unsigned char node[2] = {b[2], b[3]};
  if (swap) DatSwapBytes(node, 2, 1);
  r->nodes[k] = static_cast<std::int16_t>(node[0] | node[1] << 8);
  const int strength = flag & 7;
  const bool extended = (flag & 8) != 0;
  r->states[k] = extended ? (strength == 5 ? 0 : '?') : state;
  r->strengths[k] = static_cast<std::uint8_t>(strength);
  if (r->extended)
    r->extended[k] = static_cast<std::int16_t>(extended ? (((state * 16) & 0xFFF) | (flag >> 4)) : 0);
}

int ReadEvent(DataFile* file, const Span& span, DatPos index, DigitalRecord* r) {
  if (!r->nodes || !r->states || !r->strengths) return DATA_BAD;
  if (index < 0 || (span.tagged() && index >= span.digitalRows)) return DATA_BAD;
  DatPos at = 0;
  int status;
  if (span.tagged()) {
    status = DigitalTime(file, span, index, &r->time);
    if (status != DATA_OK) return status;
    status = ChainItem(file, span, span.digital, 'D', 0, index, ReadState(file)->digitalMemo, &at);
  } else {
    status = FixedEventPos(file, span, index, &at);
    if (status == DATA_OK) status = ReadValueAt(file, span, at, 4, &r->time);
    at += 4;
  }
  if (status != DATA_OK) return status;
  std::int16_t raw = 0;
  file->position = at;
  status = ReadI16(file, span.e->swap, &raw);
  if (status != DATA_OK) return status;
  const int changes = static_cast<std::uint16_t>(raw);
  if (changes > r->capacity || at + 2 + 4 * changes > span.end) return DATA_BAD;
  for (int k = 0; k < changes; ++k) {
    unsigned char b[4];
    status = DatRead(file, b, 4);
    if (status != DATA_OK) return status;
    DecodeChange(b, span.e->swap, r, k);
  }
  r->changeCount = static_cast<std::int16_t>(changes);
  return DATA_OK;
}

// --- names and messages -------------------------------------------------------------

int MessageChunk(DataFile* file, const Span& span, DatPos index, DatPos* pos, ChunkHeader* c) {
  DatPos at = span.message;
  for (DatPos k = 0;; ++k) {
    if (!at) return DATA_BAD;
    int status = ReadChunkHeader(file, *span.e, at, span.end, c);
    if (status != DATA_OK) return status;
    if (c->tag != 'M' && c->tag != 'm') return DATA_BAD;
    if (k == index) {
      *pos = at;
      return DATA_OK;
    }
    at = c->next ? at + c->next : 0;
  }
}

int CountChain(DataFile* file, const Span& span, DatPos* count) {
  for (DatPos at = span.message; at;) {
    ChunkHeader c;
    int status = ReadChunkHeader(file, *span.e, at, span.end, &c);
    if (status != DATA_OK) return status;
    if (c.tag == 'M') ++*count;
    else if (c.tag != 'm') return DATA_BAD;
    at = c.next ? at + c.next : 0;
  }
  return DATA_OK;
}

int CountMessages(DataFile* file, MessageRecord* r) {
  DatPos count = 0;
  for (std::int16_t section : r->sections) {
    int status = EnsureSection(file, section);
    if (status != DATA_OK) return status;
    SectionEntry& e = *Entry(file, section);
    if (e.revision < 7) continue;
    const int parts = e.subsectionCount > 0 ? e.subsectionCount : 1;
    for (int u = 0; u < parts; ++u) {
      Span span;
      status = GetSpan(file, section, u, &span);
      if (status == DATA_OK) status = CountChain(file, span, &count);
      if (status != DATA_OK) return status;
    }
  }
  r->index = static_cast<std::int16_t>(std::min<DatPos>(count, 32767));
  return DATA_OK;
}

}  // namespace

int AnalogRequest(DataRequestBlock* request, DataFile* file) {
  ColumnRecord* c = static_cast<ColumnRecord*>(request->data);
  if (!c) return DATA_BAD;
  Span span;
  int status = GetSpan(file, request->a, request->b, &span);
  if (status != DATA_OK) return status;
  if (span.e->datatype == 1 && span.analogRows == 0) return DATA_BAD;
  switch (request->sub) {
    case 1: return RowsInRange(file, span, c->x1, c->x2, &c->firstRow, &c->rowCount);
    case 2: {
      status = SweepValue(file, span, c->firstRow, &c->x1);
      if (status == DATA_OK) status = SweepValue(file, span, c->firstRow + c->rowCount, &c->x2);
      return status;
    }
    case 3: return ReadColumns(file, span, c, false);
    case 4: return ReadColumns(file, span, c, true);
    default: return DATA_BAD;
  }
}

int SweepRequest(DataRequestBlock* request, DataFile* file) {
  SweepRecord* r = static_cast<SweepRecord*>(request->data);
  if (!r || !r->values) return DATA_BAD;
  Span span;
  int status = GetSpan(file, request->a, request->b, &span);
  if (status != DATA_OK) return status;
  ReadCursor& cursor = ReadState(file)->sweep;
  if (request->sub == 1) {
    if (cursor.section != request->a || cursor.subsection != span.subsection) cursor = ReadCursor{request->a, span.subsection};
    status = SweepValue(file, span, cursor.index, &r->values[0]);
    if (status == DATA_OK) ++cursor.index;
    return status;
  }
  if (request->sub != 2 || r->first < 0 || r->count < 0) return DATA_BAD;
  // A chunk of values at a time; a run that cannot be read so is read
  // value by value, which gives the reason.
  std::vector<unsigned char> buffer;
  for (DatPos k = 0; k < r->count;) {
    const DatPos run = SweepRun(file, span, r->first + k, r->count - k, &r->values[k], &buffer);
    if (run > 0) {
      k += run;
      continue;
    }
    status = SweepValue(file, span, r->first + k, &r->values[k]);
    if (status != DATA_OK) return status;
    ++k;
  }
  return DATA_OK;
}

int DigitalTimeRequest(DataRequestBlock* request, DataFile* file) {
  SweepRecord* r = static_cast<SweepRecord*>(request->data);
  if (!r || !r->values) return DATA_BAD;
  Span span;
  int status = GetSpan(file, request->a, request->b, &span);
  if (status != DATA_OK) return status;
  ReadCursor& cursor = ReadState(file)->time;
  DatPos index = r->first;
  if (request->sub == 1) {
    if (cursor.section != request->a || cursor.subsection != span.subsection) cursor = ReadCursor{request->a, span.subsection};
    index = cursor.index;
  } else if (request->sub != 2) {
    return DATA_BAD;
  }
  if (span.tagged()) {
    status = DigitalTime(file, span, index, &r->values[0]);
  } else {
    DatPos pos = 0;
    status = FixedEventPos(file, span, index, &pos);
    if (status == DATA_OK) status = ReadValueAt(file, span, pos, 4, &r->values[0]);
  }
  if (status == DATA_OK && request->sub == 1) ++cursor.index;
  return status;
}

int DigitalRequest(DataRequestBlock* request, DataFile* file) {
  DigitalRecord* r = static_cast<DigitalRecord*>(request->data);
  if (!r) return DATA_BAD;
  Span span;
  int status = GetSpan(file, request->a, request->b, &span);
  if (status != DATA_OK) return status;
  if (span.e->datatype == 0 && !span.digital) return DATA_BAD;
  ReadCursor& cursor = ReadState(file)->digital;
  if (cursor.section != request->a || cursor.subsection != span.subsection) cursor = ReadCursor{request->a, span.subsection};
  if (request->sub == 2) {
    const DatPos index = r->index < 0 ? cursor.index : r->index;
    status = ReadEvent(file, span, index, r);
    cursor.index = status == DATA_OK ? index + 1 : 0;
    cursor.change = 0;
    return status;
  }
  if (request->sub != 1) return DATA_BAD;
  // One change at a time: the current event is read again and its next
  // change given; past its last change the next event begins.
  std::int16_t nodes[1];
  std::uint8_t states[1], strengths[1];
  std::int16_t extended[1];
  for (int attempt = 0; attempt < 2; ++attempt) {
    DigitalRecord whole;
    std::int16_t allNodes[4096];
    std::uint8_t allStates[4096], allStrengths[4096];
    std::int16_t allExtended[4096];
    whole.nodes = allNodes;
    whole.states = allStates;
    whole.strengths = allStrengths;
    whole.extended = allExtended;
    whole.capacity = 4096;
    status = ReadEvent(file, span, cursor.index, &whole);
    if (status != DATA_OK) return status;
    if (cursor.change < whole.changeCount) {
      nodes[0] = allNodes[cursor.change];
      states[0] = allStates[cursor.change];
      strengths[0] = allStrengths[cursor.change];
      extended[0] = allExtended[cursor.change];
      ++cursor.change;
      if (r->capacity < 1 || !r->nodes || !r->states || !r->strengths) return DATA_BAD;
      r->nodes[0] = nodes[0];
      r->states[0] = states[0];
      r->strengths[0] = strengths[0];
      if (r->extended) r->extended[0] = extended[0];
      r->changeCount = 1;
      r->time = whole.time;
      r->index = cursor.index;
      return DATA_OK;
    }
    ++cursor.index;
    cursor.change = 0;
  }
  return DATA_BAD;
}

int MessageRequest(DataRequestBlock* request, DataFile* file) {
  MessageRecord* r = static_cast<MessageRecord*>(request->data);
  if (!r) return DATA_BAD;
  if (request->sub == 2) return CountMessages(file, r);
  if (request->sub != 1) return DATA_BAD;
  Span span;
  int status = GetSpan(file, request->a, request->b, &span);
  if (status != DATA_OK) return status;
  ReadCursor& cursor = ReadState(file)->message;
  if (!span.tagged() || r->index < 0) {
    cursor.index = 0;
    return DATA_BAD;
  }
  DatPos pos = 0;
  ChunkHeader c;
  status = MessageChunk(file, span, r->index, &pos, &c);
  if (status != DATA_OK) {
    cursor.index = 0;
    return status;
  }
  r->text.assign(static_cast<size_t>(c.last - kChunkFrame), '\0');
  if (!r->text.empty()) status = ReadAt(file, pos + kChunkFrame, r->text.data(), static_cast<int>(r->text.size()));
  cursor = ReadCursor{request->a, span.subsection, 0, r->index + 1};
  return status;
}

int NameRequest(DataRequestBlock* request, DataFile* file) {
  NameRecord* r = static_cast<NameRecord*>(request->data);
  const bool analog = request->kind == DATA_ANALOG_NAMES;
  DataReadState* st = ReadState(file);
  if (!st) return DATA_NO_MEMORY;
  ReadCursor& cursor = analog ? st->analogNames : st->digitalNames;
  if (request->sub < 1 || request->sub > 3) {
    cursor.pos = 0;
    return DATA_BAD;
  }
  if (!r) return DATA_BAD;
  int status = EnsureSection(file, request->a);
  if (status != DATA_OK) return status;
  const SectionEntry& e = *Entry(file, request->a);
  if (analog && e.datatype == 1) return DATA_BAD;
  if (!analog && e.digitalColumns == 0) return DATA_BAD;
  const DatPos start = analog ? e.analogNames : e.digitalNames;
  const DatPos end = analog ? e.analogNamesEnd : e.digitalNamesEnd;
  if (!start || end < start) return DATA_BAD;
  if (request->sub == 2) {
    r->size = end - start;
    return DATA_OK;
  }
  if (request->sub == 3) {
    r->size = end - start;
    r->text.assign(static_cast<size_t>(r->size), '\0');
    return r->size ? ReadAt(file, start, r->text.data(), r->size) : DATA_OK;
  }
  if (cursor.section != request->a || cursor.pos < start || cursor.pos >= end)
    cursor = ReadCursor{request->a, 0, start};
  if (start == end) return DATA_BAD;
  char name[kHeaderText];
  file->position = cursor.pos;
  const int got = ReadTextField(file, name, 7, kHeaderText);
  if (got < 0 || file->position > end) return got == DATA_IO ? DATA_IO : DATA_BAD;
  r->text = name;
  r->endOfEntry = got == 0 ? 1 : 0;
  cursor.pos = file->position >= end ? start : file->position;
  return DATA_OK;
}

int PositionRowCursors(DataRequestBlock* request, DataFile* file) {
  RowCursorRecord* r = static_cast<RowCursorRecord*>(request->data);
  if (!r || (r->x1 == r->x2 && r->mode != 0 && r->mode != 1)) return DATA_BAD;
  int status = EnsureSection(file, request->a);
  if (status != DATA_OK) return status;
  const int parts = std::max<int>(Entry(file, request->a)->subsectionCount, 1);
  Span span;
  int subsection = 0;
  std::int32_t row = 0;
  if (r->x1 != r->x2 || r->mode == 0) {
    status = GetSpan(file, request->a, 0, &span);
    if (status != DATA_OK) return status;
    if (r->x1 != r->x2) {
      std::int32_t found = 0;
      status = RowsInRange(file, span, r->x1, r->x2, &row, &found);
      if (status != DATA_OK) return status;
      r->rowLimit = std::min(r->rowLimit, found);
    }
  } else {
    // The last rowLimit rows, from the last subsection back.
    const std::int32_t wanted = std::max<std::int32_t>(r->rowLimit, 0);
    std::int64_t present = 0;
    for (subsection = parts - 1; subsection >= 0; --subsection) {
      status = GetSpan(file, request->a, subsection, &span);
      if (status != DATA_OK) return status;
      present += span.analogRows;
      if (present >= wanted || subsection == 0) break;
    }
    r->rowLimit = static_cast<std::int32_t>(std::min<std::int64_t>(wanted, present));
    row = static_cast<std::int32_t>(present - r->rowLimit);
  }
  ReadState(file)->sweep = ReadCursor{request->a, static_cast<std::int16_t>(subsection), 0, row};
  if (row < span.analogRows && span.rowBytes() > 0 && span.analog) {
    DatPos pos = 0;
    status = AnalogRowPos(file, span, row, &pos);  // leaves the row's chunk or tag in the memo
    if (status != DATA_OK) return status;
  }
  r->subsection = static_cast<std::int16_t>(subsection);
  r->row = row;
  return DATA_OK;
}
