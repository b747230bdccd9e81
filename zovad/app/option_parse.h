// The suite programs' command-line option parse: a table of options, each
// a name, how many arguments it takes and, once parsed, whether it was given
// and its arguments. The viewer and the model editor both parse their
// command lines through it; each shows the messages in its own box.
#pragma once

#include <string>
#include <vector>

// One option: its name, how many arguments it takes (0 none, n > 0
// exactly n, -1 one optional), whether it was given, and its arguments.
struct ZovadOption {
  const char* name;
  int argumentCount;
  bool given = false;
  std::vector<std::string> arguments;
};

// The first option of the table whose name is a prefix of text, letter case
// ignored; -1 when none.
int FindOption(const std::vector<ZovadOption>& table, const char* text);

// A word that starts with '-' is an option word. One that starts with '/'
// is one only when it names an option and no file of that name exists: on
// this host such a word may be a rooted path ("/home/u/x.dat").
bool IsOptionWord(const std::string& word, const std::vector<ZovadOption>& table);

// Takes the option words and their values out of words (an option's value
// is the text after its name in the same word, else the next words). 0, or
// -1 when an option was unknown, repeated, short of arguments or carried
// text it takes none of; each such problem adds its message ("Unknown
// option \"%s\"\n" and its siblings) to messages, in the order met.
int ParseOptionWords(std::vector<std::string>* words, std::vector<ZovadOption>* table,
                     std::vector<std::string>* messages);
