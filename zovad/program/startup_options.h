// The viewer's own command-line options (bn, bs, c, i, n, p, l): their
// table, the parse that takes them out of the argument words, the file
// names they give, and the values they set for the run. The class
// library's parser sees the rest of the words, with the option words and
// their values skipped (ZovadCommandLineInfo).
#pragma once

#include <string>
#include <vector>

#include "platform/framework/app.h"
#include "zovad/app/option_parse.h"

// The options in their fixed order.
enum ZovadOptionIndex { kOptionBn, kOptionBs, kOptionC, kOptionI, kOptionN, kOptionP, kOptionL, kOptionCount };

// A fresh table of the seven options, nothing given.
std::vector<ZovadOption> ZovadOptionTable();

// Takes the option words and their values out of words: a word that
// starts with '-', and one that starts with '/' when it names an option
// and no existing file: "/home/u/x.dat" (no option h) is a file, and so is
// "/proj/x.dat" when that file exists, else it is option p. The name is
// matched without regard to case as a prefix of the word, options tried
// in table order. 0, or -1 when an option was unknown,
// repeated, short of arguments or carried text it takes none of: the
// messages, collected in the plot engine's message buffer, have then been
// shown in one box (the caller shows the usage text after it).
int ParseOptions(std::vector<std::string>* words, std::vector<ZovadOption>* table);

// The path of an option's file: absolute; when it does not open and has no
// extension, ext is appended (in upper case first when the name ends in an
// upper-case letter, else in lower case first). *found is 1 for a file that
// opens, else missingResult.
std::string ResolveOptionFile(const char* path, const char* ext, int missingResult, int* found);

// The data-file read-in buffers the options ask for: -1 where an option was
// not given (or out of range), which leaves the data-file layer's default.
struct ReadInBuffers {
  int count = -1;      // bn: 0 .. 127
  int sizeShift = -1;  // bs: one buffer holds 256 << sizeShift bytes (0 .. 6)
};

// Reads bn and bs: a decimal integer in range is stored, anything else
// leaves the setting as it was.
void ApplyBufferOptions(const std::vector<ZovadOption>& table, ReadInBuffers* buffers);

// Hands the values to the data-file layer: the data files opened from now
// on read through buffers of that number and size.
void UseReadInBuffers(const ReadInBuffers& buffers);

// The degree sign and the ohm sign of the plot engine's unit texts: the
// OEM characters 248 and 234 as the program's character set has them.
void TakeUnitSignsFromOem();

// The class library's parser with the viewer's options skipped: an option
// word that the viewer's parse took is dropped together with the value
// words it took. Option names are compared without regard to case, as the
// viewer's own parse compares them, so "/C run.cmd" never reaches the
// class library as a data file. words are the command line's words after
// the program's name, as ParseOptions got them, one per ParseParam call in
// their order: a '/' word reaches the class library as the viewer's parse
// read it, a path as a file name and an option word as a switch.
class ZovadCommandLineInfo : public CCommandLineInfo {
 public:
  ZovadCommandLineInfo(const std::vector<ZovadOption>* table, const std::vector<std::string>* words)
      : table_(table), words_(words) {}
  void ParseParam(const char* param, BOOL flag, BOOL last) override;

 private:
  const std::vector<ZovadOption>* table_;
  const std::vector<std::string>* words_;
  std::size_t next_ = 0;
  int skip_ = 0;
};
