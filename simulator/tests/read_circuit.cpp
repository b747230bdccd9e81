// kstv-readckt: reader driver, a test tool. Reads every circuit of a circuit
// file as a run does (BeginCircuit, then CheckCircuit), writes the listing,
// and dumps the database of each circuit to standard output in a simple,
// stable text form; at the end it reports the memory blocks left over.
//
//   kstv-readckt [options] <circuit file> <listing file>
//
// Options are the run options (-t fixed title, -s test mode, -c console
// reporting, -a, -f) and run-time settings (-w<name>[=value]).
//
// Output (one block per circuit, then the leftover count):
//   CIRCUIT <n>
//   TITLE <title line>
//   FLAGS error=<0|1> warning=<0|1> stop=<0|1>
//   ANALOG NODES <count>        then "  <number> <name>" per node
//   DIGITAL NODES <count>       the same
//   SYMBOLS <count>             then "  <number> <name> <mark> <class>"
//   LIST <letter> <count>       per non-empty device or model list
//   MESSAGE help=<id> flags=<bits> name=<name> text=<text>
//   END CIRCUIT <n>
//   ABORTED <code>              when a fatal error ended the run
//   BLOCKS NOT FREED <count>
// Exit code: 0 no error reported, 1 errors reported, 2 the run could not
// start or was aborted.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/reader/reading_loop.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"
#include "simulator/circuit/symbol_tables.h"

namespace {

void DumpNodeTable(const char* label, SymTab* table) {
  long count = table ? table->count : 0;
  std::printf("%s %ld\n", label, count);
  for (long n = 1; n <= count; ++n) {
    STEntry* e = STNodeEntry(table, n);
    if (e) std::printf("  %ld %s\n", n, e->name ? e->name : "");
  }
}

void DumpSymbols(SymTab* table) {
  long count = table ? table->count : 0;
  std::printf("SYMBOLS %ld\n", count);
  for (long n = 1; n <= count; ++n) {
    STEntry* e = STSymbolEntry(table, n);
    if (!e) continue;
    std::printf("  %ld %s %c %d\n", n, e->name ? e->name : "", e->mark ? e->mark : '-',
                int(e->cls));
  }
}

// Device and model lists by letter code: every record's first word links to
// the next record of its list.
void DumpLists() {
  for (int code = 'A'; code < 128; ++code) {
    void** head = DevListHead(code);
    if (!head) continue;
    long n = 0;
    for (void* rec = *head; rec; rec = *static_cast<void**>(rec)) ++n;
    if (n) std::printf("LIST %c %ld\n", code, n);
  }
}

void DumpMessages(size_t from) {
  const std::vector<MsgItemRecord>& items = MsgItemsSent();
  for (size_t i = from; i < items.size(); ++i) {
    const MsgItemRecord& m = items[i];
    std::string text = m.text;
    for (char& c : text)
      if (c == '\n') c = ' ';
    std::printf("MESSAGE help=%d flags=%u name=%s text=%s\n", int(m.helpId), unsigned(m.flags),
                m.name.c_str(), text.c_str());
  }
}

// True when the circuit file holds text behind the offset where the next
// circuit would start.
bool MoreCircuitText(long offset) {
  FILE* f = JobFile(kJobCircuitFile);
  if (!f || offset <= 0) return false;
  if (std::fseek(f, 0, SEEK_END) != 0) return false;
  return std::ftell(f) > offset;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  std::string error;
  RunOptionsReset();
  if (RunOptionsParse(argc - 1, argv + 1, &files, &error) != 0 || files.size() != 2) {
    if (!error.empty()) std::fprintf(stderr, "kstv-readckt: %s", error.c_str());
    std::fprintf(stderr, "usage: kstv-readckt [-t] <circuit file> <listing file>\n");
    return 2;
  }

  if (RunSetup(files[0].c_str(), files[1].c_str()) != 0) {
    std::fprintf(stderr, "kstv-readckt: cannot start the run\n");
    return 2;
  }

  int result = 0;
  int circuit = 0;
  try {
    while (g_job && g_job->inputLine != -1) {
      ++circuit;
      size_t firstMessage = MsgItemsSent().size();
      double start = 0;
      int mc = 0;
      int err = BeginCircuit(&start, &mc);
      // Whether this circuit ended at a ".END" of the circuit file itself.
      bool ended = gReadin.endSeen != 0;
      long next = g_job->nextCircuitOffset;
      // CheckCircuit's own result also says "do not simulate" after the
      // warnings that end the checks; only reported errors count here.
      CheckCircuit(err != 0, mc, start);
      if (g_runFlags.errorSeen) result = 1;

      std::printf("CIRCUIT %d\n", circuit);
      const char* title = g_runRecords.summary ? g_runRecords.summary->title : "";
      std::printf("TITLE %s\n", title);
      std::printf("FLAGS error=%d warning=%d stop=%d\n", g_runFlags.errorSeen ? 1 : 0,
                  g_runFlags.warningSeen ? 1 : 0, g_runFlags.stop ? 1 : 0);
      DumpNodeTable("ANALOG NODES", gSymtab.analog);
      DumpNodeTable("DIGITAL NODES", gSymtab.digital);
      DumpSymbols(gSymtab.symbols);
      DumpLists();
      DumpMessages(firstMessage);
      std::printf("END CIRCUIT %d\n", circuit);
      std::fflush(stdout);

      bool stopped = g_runFlags.stop != 0 || g_job->runControl == kRunTerminate;
      CircuitFree();
      if (stopped || !ended || !MoreCircuitText(next)) g_job->inputLine = -1;
    }
  } catch (const SimAbort& abort) {
    // The abort path has closed the run's files and freed the circuit.
    std::printf("ABORTED %d\n", abort.code());
    result = 2;
  }
  int leaks = RunTeardown();
  std::printf("BLOCKS NOT FREED %d\n", leaks);
  return result;
}
