// The board file's two change-order status lines in its "*Environment"
// section: "bcostatus" says when the board's changes were last handed to
// the schematic, "fcostatus" when the layout netlist's changes were last
// brought onto the board and which netlist that was. Comparing their time
// stamps with a layout netlist's header tells in which direction board and
// schematic are out of step.
//
// Line forms (the date text is for people; readers take the seconds after
// the ";"):
//   bcostatus d <date>;<seconds> e <level>
//   fcostatus d <date>;<seconds> p <date>;<seconds> e <level>
#pragma once

#include <cstdint>

class CManagedFile;

// The seconds after the first ";" of a time field, as a signed decimal; 0
// when there is no ";" or no number after it. Values beyond the 32-bit
// range are held at its ends instead of wrapping round.
std::int32_t ParseStatusSeconds(const char* token);

class PCBEcoStatus {
 public:
  // A negative time is kept as 0.
  PCBEcoStatus(std::int32_t time, std::int32_t level);
  virtual ~PCBEcoStatus();

  // The record as one line: 1 when there is no file, else the write's code.
  virtual int Write(CManagedFile* file) = 0;
  // Takes the values from line when it is a line of the record's kind (else
  // nothing changes), then reads the next line into line and answers it
  // (null at the end or on an error, its code in *error). No file or no
  // line: *error 1 (when error is given) and line unchanged; no error:
  // line unchanged and nothing read.
  virtual char* Read(CManagedFile* file, char* line, int size, int* error) = 0;

  // "d": when the changes last crossed (seconds since 1970).
  std::int32_t GetTime() const { return m_time; }
  void SetTime(std::int32_t time);
  // "e": the board's edit level that goes with the record.
  std::int32_t GetLevel() const { return m_level; }
  void SetLevel(std::int32_t level) { m_level = level; }

 protected:
  std::int32_t m_time;
  std::int32_t m_level;
};

class PCBBcoStatus : public PCBEcoStatus {
 public:
  static constexpr const char* kKeyword = "bcostatus";
  explicit PCBBcoStatus(std::int32_t time = 0, std::int32_t level = 0);
  int Write(CManagedFile* file) override;
  // A line without its level part changes nothing.
  char* Read(CManagedFile* file, char* line, int size, int* error) override;
};

class PCBFcoStatus : public PCBEcoStatus {
 public:
  static constexpr const char* kKeyword = "fcostatus";
  // time: when forward changes were last applied; netlistTime: the layout
  // netlist's own stamp it was last brought in step with (a negative one
  // kept as 0).
  explicit PCBFcoStatus(std::int32_t time = 0, std::int32_t netlistTime = 0, std::int32_t level = 0);
  int Write(CManagedFile* file) override;
  // A line without its level part still gives both times (the level stays).
  char* Read(CManagedFile* file, char* line, int size, int* error) override;

  // "p"
  std::int32_t GetNetlistTime() const { return m_netlistTime; }
  void SetNetlistTime(std::int32_t time);

 private:
  std::int32_t m_netlistTime;
};
