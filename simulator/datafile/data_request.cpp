// Reading side: the request entry point DataRequest (kinds 1-12), the
// loader's second dispatcher DataFileControl, and the refresh of a file that
// another program is still writing.
#include <cstring>
#include <new>
#include <utility>

#include "simulator/datafile/csdf_import.h"
#include "simulator/datafile/reader_state.h"

namespace {

int SectionRequest(DataRequestBlock* request, DataFile* file) {
  SectionHeader* h = static_cast<SectionHeader*>(request->data);
  if (request->sub != 1 || !h) return DATA_BAD;
  int status = LocateSection(file, request->a);
  if (status != DATA_OK) return status;
  return ReadSectionHeader(file, request->a, &request->status, h);
}

int SubsectionRequest(DataRequestBlock* request, DataFile* file) {
  SubsectionHeader* h = static_cast<SubsectionHeader*>(request->data);
  if (request->sub != 1 || !h) return DATA_BAD;
  int status = LocateSubsection(file, request->a, request->b);
  if (status != DATA_OK) return status;
  return ReadSubsectionHeader(file, request->a, request->b, &request->status, h);
}

// Revision and swap flag of section 0, from its entry when known, else from
// the bytes at offset 0 (the entry stays as it was).
int FirstMarker(DataRequestBlock* request, DataFile* file) {
  MarkerInfo* info = static_cast<MarkerInfo*>(request->data);
  if (request->a != 0 || !info) return DATA_BAD;
  const SectionEntry* e = Entry(file, 0);
  if (!e) return DATA_NO_MEMORY;
  if (e->marker >= 0 && e->revision) {
    info->revision = e->revision;
    info->swap = e->swap;
    return DATA_OK;
  }
  file->position = 0;
  const int m = ReadSectionMarker(file, &info->revision, &info->swap);
  return m < 0 ? m : DATA_OK;
}

int Summary(DataRequestBlock* request, DataFile* file) {
  SectionSummary* s = static_cast<SectionSummary*>(request->data);
  const SectionEntry* e = Entry(file, request->a);
  if (!s || !e || !e->headerRead) return DATA_BAD;
  s->revision = e->revision;
  s->subsections = e->subsectionCount;
  s->analogRows = e->analogRows;
  s->digitalRows = e->digitalRows;
  return DATA_OK;
}

int SubsectionRowCounts(DataRequestBlock* request, DataFile* file) {
  SubsectionRows* rows = static_cast<SubsectionRows*>(request->data);
  const SectionEntry* e = Entry(file, request->a);
  if (!rows || !e || !e->headerRead) return DATA_BAD;
  if (request->b < 0 || request->b >= e->subsectionCount) {
    rows->analogRows = rows->digitalRows = -1;
    return DATA_BAD;
  }
  rows->analogRows = e->subsections[request->b].analogRows;
  rows->digitalRows = e->subsections[request->b].digitalRows;
  return DATA_OK;
}

int Dispatch(DataRequestBlock* request, DataFile* file) {
  switch (request->kind) {
    case DATA_ANALOG: return AnalogRequest(request, file);
    case DATA_DIGITAL: return DigitalRequest(request, file);
    case DATA_SWEEP: return SweepRequest(request, file);
    case DATA_DIGITAL_TIME: return DigitalTimeRequest(request, file);
    case DATA_MESSAGE: return MessageRequest(request, file);
    case DATA_SECTION: return SectionRequest(request, file);
    case DATA_SUBSECTION: return SubsectionRequest(request, file);
    case DATA_ANALOG_NAMES:
    case DATA_DIGITAL_NAMES: return NameRequest(request, file);
    case DATA_FIRST_MARKER: return FirstMarker(request, file);
    case DATA_SUMMARY: return Summary(request, file);
    case DATA_SUBSECTION_ROWS: return SubsectionRowCounts(request, file);
    default: return DATA_BAD;
  }
}

// Removes section entry a: its end passes to the entry before it, or, for
// the first entry, becomes where the first section is looked for, so that
// the next section located in its place is the one after it and never the
// removed one again.
int RemoveSection(DataRequestBlock* request, DataFile* file) {
  DataReadState* state = ReadState(file);
  if (!state) return DATA_NO_MEMORY;
  const int a = request->a;
  if (a < 0 || a >= state->sectionCount) return DATA_BAD;
  SectionEntry* all = state->sections.get();
  if (a > 0) all[a - 1].end = all[a - 1].endFound = all[a].end;
  else state->firstSection = all[0].end > all[0].marker ? all[0].end : -1;
  for (int i = a; i + 1 < state->sectionCount; ++i) all[i] = std::move(all[i + 1]);
  all[state->sectionCount - 1] = SectionEntry{};
  --state->sectionCount;
  state->analogNames = state->digitalNames = state->sweep = state->time = state->digital = state->message =
      ReadCursor{};
  state->sweepMemo = state->timeMemo = state->analogMemo = state->digitalMemo = ChainMemo{};
  return DATA_OK;
}

// The text import into the file given: the record's binary file is that
// file.
int ImportText(DataRequestBlock* request, DataFile* file) {
  CsdfImportRecord* record = static_cast<CsdfImportRecord*>(request->data);
  if (!record || (record->binary && record->binary != file)) return DATA_BAD;
  record->binary = file;
  return CsdfImport(record);
}

// The housekeeping kinds that read the file want it opened for reading and
// its reading state made.
bool ReadyToRead(DataFile* file) { return file->sections && file->stream && ReadState(file); }

}  // namespace

int DataRequest(DataRequestBlock* request, DataFile* file) {
  if (!request) return DATA_BAD;
  request->status = 0;
  if (!file || request->kind < DATA_ANALOG || request->kind > DATA_SUBSECTION_ROWS) return DATA_BAD;
  if (!file->sections) return DATA_BAD;  // not opened for reading
  // A record whose stream could not be reopened is never read again.
  if (!file->stream) return DATA_IO;
  if (!ReadState(file)) return DATA_NO_MEMORY;
  const int result = Dispatch(request, file);
  return result;
}

int DataFileControl(DataRequestBlock* request, DataFile* file) {
  if (!request || !file) return DATA_BAD;
  switch (request->kind) {
    case CONTROL_SIZE: {
      DatPos* size = static_cast<DatPos*>(request->data);
      if (!size) return DATA_BAD;
      *size = file->logicalLength;
      return DATA_OK;
    }
    case CONTROL_REMOVE: return RemoveSection(request, file);
    case CONTROL_CURSORS: return ReadyToRead(file) ? PositionRowCursors(request, file) : DATA_BAD;
    case CONTROL_SKIP_EXTRA: return ReadyToRead(file) ? SkipExtraSubsections(request, file) : DATA_BAD;
    case CONTROL_IMPORT: return ImportText(request, file);
    case CONTROL_WRITE: {
      DatRequestBlock* write = static_cast<DatRequestBlock*>(request->data);
      return write ? DatRequest(write, file) : DATA_BAD;
    }
    default: return DATA_BAD;
  }
}

int DataFileRefresh(DataFile* file) {
  if (!file) return DATA_BAD;
  DataReadState* old = file->reading;
  if (old) {
    // Every position is found again: the last section may have grown.
    DataReadState* fresh = new (std::nothrow) DataReadState();
    if (fresh) fresh->sections.reset(new (std::nothrow) SectionEntry[kDatMaxSections]);
    if (!fresh || !fresh->sections) {
      delete fresh;
      return DATA_NO_MEMORY;
    }
    file->reading = fresh;
  }
  const DatPos before = file->logicalLength;
  const int status = DatReopen(DAT_OK, file);
  // A file that only grew keeps its chunks where they were: the chain walks
  // go on from the chunks last reached rather than from each chain's start,
  // so a step over the rows just written does not pass every row before
  // them again. The chunk a memo names is read again before it is used (its
  // link word may have been set since).
  if (old && file->reading && file->stream && file->logicalLength >= before) {
    for (ChainMemo DataReadState::*memo :
         {&DataReadState::sweepMemo, &DataReadState::timeMemo, &DataReadState::analogMemo,
          &DataReadState::digitalMemo}) {
      file->reading->*memo = old->*memo;
      (file->reading->*memo).items = 0;
      (file->reading->*memo).next = 0;
    }
  }
  delete old;
  if (!file->stream) return DATA_IO;
  return status;
}

int DataSectionPlace(DataFile* file, int section, DatPos* marker, DatPos* end) {
  const SectionEntry* e = file && file->reading ? Entry(file, section) : nullptr;
  if (!e || e->marker < 0) return DATA_BAD;
  *marker = e->marker;
  *end = e->endFound;
  return DATA_OK;
}

int DataAsk(DataFile* file, int kind, int sub, int a, int b, void* data, std::int16_t* status) {
  DataRequestBlock r;
  r.kind = static_cast<std::int16_t>(kind);
  r.sub = static_cast<std::int16_t>(sub);
  r.a = static_cast<std::int16_t>(a);
  r.b = static_cast<std::int16_t>(b);
  r.data = data;
  const int result = DataRequest(&r, file);
  if (status) *status = r.status;
  return result;
}

int DataFileClearMarks(DataFile* file, unsigned bits) {
  if (!file) return DATA_BAD;
  // The dirty bit is not a mark: clearing it would lose written bytes.
  bits &= ~static_cast<unsigned>(DAT_PAGE_DIRTY);
  for (int i = 0; i < file->pageCount; ++i)
    file->pages[i].flags = static_cast<std::uint16_t>(file->pages[i].flags & ~bits);
  return DATA_OK;
}
