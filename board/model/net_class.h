// A net class: a named set of nets that the autorouter's rules address as
// one. The board keeps its classes with its autorouter rule set and stores
// them in the "*netrules" record; the autorouter design file and the rules
// report list them.
#pragma once

#include <string>
#include <vector>

class CManagedFile;
class PCBItemContext;
class PCBItemList;

class PCBNetClass {
 public:
  // Named through SetName: no name takes the next automatic one.
  explicit PCBNetClass(const char* name = nullptr);

  // An empty or missing text becomes "netclass" and the program's counter of
  // unnamed classes, which then moves on; the name is kept as a copy.
  void SetName(const char* text);
  const std::string& GetName() const { return m_name; }

  // The member net names, sorted with case ignored, no two equal so.
  const std::vector<std::string>& NetNames() const { return m_nets; }
  // Inserts before the first name that does not sort before it; a name
  // already there (case ignored) is dropped: 0, else 1.
  int AddNetName(const char* name);

  // Reads the "@netclass" line in line and the "net" lines after it;
  // answers the line that ended the record (null at the end of the file).
  // *status 0, or 10258 (reported with the line) for a missing class name
  // or a "net" line without a name: the next line is then answered.
  char* ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status);
  // The board file record: 0, or the first print error.
  int WriteRecord(CManagedFile* file) const;
  // The class inside the design file's network section: 0, or the first
  // print error.
  int WriteDsn(CManagedFile* file) const;
  // The class for the rules report: each net as "  NAME\n" put into lines
  // in the order of the texts with case ignored (one equal so is dropped),
  // "(class NAME\n" at the head and ")\n\n" at the end. 0.
  int AddReportLines(std::vector<std::string>* lines) const;
  // 1 when every member names a net of nets (an item list of nets,
  // searched by name with case ignored), else 0; 0 also without a list.
  int AllNetsExist(const PCBItemList* nets) const;

 private:
  std::string m_name;
  std::vector<std::string> m_nets;
};
