// The fuzz entry of the command language: one input is one command file,
// played through the viewer's menu table against a main window whose
// routines read their argument lines as the viewer's do (window and trace
// selections, the file question) and whose boxes answer OK or Cancel by
// the input's first byte. Built as a libFuzzer program with KSTV_FUZZ=ON
// (Clang); the tests replay the seed corpus in zovad/tests/command_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// Plays one command file; 0, or 1 when the language broke a promise (a
// source left playing, a command not of the menu table, more commands than
// lines).
int CommandFileFuzzOne(const std::uint8_t* data, std::size_t size);
