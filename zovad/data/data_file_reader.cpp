// The reader a loaded data file gives its entry: name lists and analog
// column values of a section, read through the request entry point of the
// data-file layer. A section with subsections keeps its columns as one
// array, the subsections one after the other.
#include <algorithm>
#include <cassert>
#include <cstdint>
#include <utility>

#include "simulator/datafile/data_request.h"
#include "zovad/data/data_file_loading.h"

namespace {

int NameListRequest(DataFile* file, int section, int sub, NameRecord* record) {
  DataRequestBlock r;
  r.kind = DATA_ANALOG_NAMES;
  r.sub = static_cast<std::int16_t>(sub);
  r.a = static_cast<std::int16_t>(section);
  r.data = record;
  const int result = DataRequest(&r, file);
  if (result == DATA_OK) return 0;
  return r.status ? r.status : result;
}

// The rows of each part of the section: its subsections, or the section.
std::vector<std::int32_t> PartRows(const DataSection& s) {
  std::vector<std::int32_t> rows;
  for (const DataSubsection& u : s.subsections)
    if (u.valid) rows.push_back(u.analogRows);
  if (rows.empty()) rows.push_back(s.analogRows);
  return rows;
}

class RequestReader final : public DataFileReader {
 public:
  explicit RequestReader(DataFileEntry* entry) : entry_(entry) {}

  int AnalogNameListSize(const DataSection& section, std::int32_t* size) override {
    NameRecord record;
    const int status = NameListRequest(entry_->file, section.sectionNumber, 2, &record);
    if (status == 0) *size = record.size;
    return status;
  }

  int AnalogNameList(const DataSection& section, std::vector<char>* bytes) override {
    NameRecord record;
    const int status = NameListRequest(entry_->file, section.sectionNumber, 3, &record);
    if (status == 0) bytes->assign(record.text.begin(), record.text.end());
    return status;
  }

  int ReadColumns(DataSection& section, const std::vector<int>& columns) override {
    std::vector<std::int32_t> parts;
    std::int64_t total = 0;
    if (!Rows(section, &parts, &total)) return 0;
    const bool complex = section.valueWidth == 2;
    for (int c : columns) {
      if (c < 0 || c >= static_cast<int>(section.analogValues.size())) return 0;
      AnalogColumnValues& v = section.analogValues[static_cast<size_t>(c)];
      v.re.assign(static_cast<size_t>(total), 0.0);
      v.im.assign(complex ? static_cast<size_t>(total) : 0, 0.0);
    }
    std::int32_t at = 0;
    for (size_t u = 0; u < parts.size(); ++u) {
      if (parts[u] > 0 && !ReadPart(section, static_cast<int>(u), at, parts[u], columns)) return 0;
      at += parts[u];
    }
    for (int c : columns) {
      section.analogValues[static_cast<size_t>(c)].loaded = true;
    }
    return 1;
  }

  // A real value column is read a piece at a time and held as floats as it
  // comes, so that the whole column is never held as doubles as well: the
  // same floats a whole read held as the file stores it gives. A column
  // with a value that is not a float's is read whole as doubles instead.
  int ReadColumnsAsStored(DataSection& section, const std::vector<int>& columns) override {
    std::vector<int> whole, real;
    for (int c : columns) {
      const bool asFloats = section.valueWidth != 2 && c > 0 && c < static_cast<int>(section.analogValues.size());
      (asFloats ? real : whole).push_back(c);
    }
    if (!real.empty()) {
      std::vector<std::int32_t> parts;
      std::int64_t total = 0;
      if (!Rows(section, &parts, &total) || !ReadAsFloats(section, real, parts, total, &whole)) return 0;
    }
    return whole.empty() || DataFileReader::ReadColumnsAsStored(section, whole);
  }

  int MessageText(const DataSection& section, int span, int index, std::string* text) override {
    if (!entry_->file || index < 0 || index > INT16_MAX) return 0;
    MessageRecord record;
    record.index = static_cast<std::int16_t>(index);
    DataRequestBlock r;
    r.kind = DATA_MESSAGE;
    r.sub = 1;
    r.a = static_cast<std::int16_t>(section.sectionNumber);
    r.b = static_cast<std::int16_t>(span);
    r.data = &record;
    if (DataRequest(&r, entry_->file) != DATA_OK) return 0;
    *text = std::move(record.text);
    return 1;
  }

  int MessageCount(const std::vector<int>& sectionNumbers, int* count) override {
    if (!entry_->file || !count) return 0;
    MessageRecord record;
    for (int n : sectionNumbers) record.sections.push_back(static_cast<std::int16_t>(n));
    DataRequestBlock r;
    r.kind = DATA_MESSAGE;
    r.sub = 2;
    r.data = &record;
    if (DataRequest(&r, entry_->file) != DATA_OK) return 0;
    *count = record.index;
    return 1;
  }

 private:
  // The rows of each subsection and their total. The arrays are sized by
  // the rows the headers count: a count the file cannot hold (each row
  // keeps at least a 4-byte value) is refused before anything is sized by
  // it.
  bool Rows(const DataSection& section, std::vector<std::int32_t>* parts, std::int64_t* total) {
    if (!entry_->file) return false;
    *parts = PartRows(section);
    *total = 0;
    for (std::int32_t n : *parts) {
      if (n < 0) return false;
      *total += n;
    }
    DatPos size = 0;
    DataRequestBlock sizeRequest;
    sizeRequest.kind = CONTROL_SIZE;
    sizeRequest.data = &size;
    return DataFileControl(&sizeRequest, entry_->file) == DATA_OK && *total * 4 <= size;
  }

  // Real value columns read together a piece of rows at a time into
  // floats; each whose values are all floats' is held so. One with a value
  // that is not a float's is left as it was and listed in wide. False when
  // a read failed (the columns as they were).
  bool ReadAsFloats(DataSection& s, const std::vector<int>& columns, const std::vector<std::int32_t>& parts,
                    std::int64_t total, std::vector<int>* wide) {
    constexpr std::int32_t kPiece = 1 << 18;
    const size_t n = columns.size();
    std::vector<std::vector<float>> floats(n);
    std::vector<std::vector<double>> pieces(n);
    std::vector<bool> exact(n, true);
    for (size_t k = 0; k < n; ++k) {
      floats[k].resize(static_cast<size_t>(total));
      pieces[k].resize(static_cast<size_t>(std::min<std::int64_t>(kPiece, total)));
    }
    std::int64_t at = 0;
    std::vector<ColumnRecord> list;
    std::vector<size_t> of;  // the column of each record
    for (size_t u = 0; u < parts.size(); ++u) {
      for (std::int32_t first = 0; first < parts[u]; first += kPiece) {
        const std::int32_t rows = std::min(kPiece, parts[u] - first);
        list.clear();
        of.clear();
        for (size_t k = 0; k < n; ++k) {
          if (!exact[k]) continue;
          // Rows the file does not deliver stay 0, as in a whole read.
          std::fill(pieces[k].begin(), pieces[k].begin() + rows, 0.0);
          ColumnRecord r;
          r.column = static_cast<std::int16_t>(columns[k]);
          r.firstRow = first;
          r.rowCount = rows;
          r.re = pieces[k].data();
          r.im = nullptr;
          list.push_back(r);
          of.push_back(k);
        }
        if (list.empty()) break;
        if (!RequestColumns(s, static_cast<int>(u), &list)) return false;
        for (size_t k : of) {
          if (ColumnValues::NarrowInto(pieces[k].data(), static_cast<size_t>(rows), floats[k].data() + at)) continue;
          exact[k] = false;
          std::vector<float>().swap(floats[k]);
        }
        at += rows;
      }
    }
    for (size_t k = 0; k < n; ++k) {
      if (!exact[k]) {
        wide->push_back(columns[k]);
        continue;
      }
      AnalogColumnValues& v = s.analogValues[static_cast<size_t>(columns[k])];
      v.re.ReplaceNarrow(std::move(floats[k]));
      v.im.assign(0, 0.0);
      v.loaded = true;
    }
    return true;
  }

  // Rows [0, rows) of subsection u into the arrays from index at on.
  bool ReadPart(DataSection& s, int u, std::int32_t at, std::int32_t rows, const std::vector<int>& columns) {
    std::vector<ColumnRecord> list;
    for (int c : columns) {
      AnalogColumnValues& v = s.analogValues[static_cast<size_t>(c)];
      if (c == 0) {
        SweepRecord sweep;
        sweep.first = 0;
        sweep.count = rows;
        sweep.values = v.re.Mine().data() + at;
        if (!Request(DATA_SWEEP, 2, s.sectionNumber, u, &sweep)) return false;
        continue;
      }
      ColumnRecord r;
      r.column = static_cast<std::int16_t>(c);
      r.firstRow = 0;
      r.rowCount = rows;
      r.re = v.re.Mine().data() + at;
      r.im = v.im.empty() ? nullptr : v.im.data() + at;
      list.push_back(r);
    }
    return list.empty() || RequestColumns(s, u, &list);
  }

  // The value columns of list (not empty) of subsection u: one alone, or
  // several together in one pass over the rows (the list then ended).
  bool RequestColumns(const DataSection& s, int u, std::vector<ColumnRecord>* list) {
    if (list->size() == 1) return Request(DATA_ANALOG, 3, s.sectionNumber, u, list->data());
    ColumnRecord end;
    end.column = -1;
    list->push_back(end);
    return Request(DATA_ANALOG, 4, s.sectionNumber, u, list->data());
  }

  bool Request(int kind, int sub, int section, int subsection, void* data) {
    return DataAsk(entry_->file, kind, sub, section, subsection, data) == DATA_OK;
  }

  DataFileEntry* entry_;
};

}  // namespace

DataFileReader* MakeDataFileReader(DataFileEntry* entry) {
  assert(entry);
  return new RequestReader(entry);
}
