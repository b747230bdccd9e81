// Stimulus files.
//
// An FSTIM device drives its outputs from a text file of time-stamped
// signal values. Each file is read through one internal "(fstim)" device
// (primitive 20), shared by every FSTIM device that names the same file
// (names compared without regard to case): after the circuit has been read
// the file's header is parsed once and each FSTIM output is bound to a
// signal of the header (a binary column, or one bit of an octal or
// hexadecimal column); during a run the "(fstim)" device reads one data
// line per EV_STIMULUS event and posts the values of all bound outputs.
//
// File layout. Header: the lines up to the first line holding nothing but
// separators; '*' in the first column makes a comment line. Tokens:
// TIMESCALE <number> (the rest of its line ignored), HEX( a b c d ) and
// OCT( a b c ) groups (first name the most significant bit), any other
// token a binary signal. Data lines: a time (seconds, scale suffixes; a
// leading '+' makes it relative to the previous line), then one character
// per column; blanks and commas between columns do not matter.
//
// The records live in this module (one per file) and the "(fstim)" device's
// first parameter word points at its record; a run's stream is closed by the
// device's termination routine, every record by FileStimReleaseAll (also at
// the start of the next circuit's set-up).
//
// Routines return 0 to go on and 1 after a reported error.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct DigDevice;
struct DigOutPin;

// Radix code of a column: bits per column character.
enum : std::uint8_t { kFileStimBinary = 1, kFileStimOctal = 3, kFileStimHex = 4 };

// One FSTIM output tied to a signal of the file.
struct FileStimBinding {
  std::uint8_t column;  // from 0
  std::uint8_t bit;     // 1 = least significant bit of the column's digit
  DigOutPin* output;    // the FSTIM device's output pin
};

// The file stimulus record of one "(fstim)" device.
struct FileStimRecord {
  std::string fileName;
  std::FILE* stream = nullptr;        // null when closed or at end of file
  std::int32_t line = 0;              // lines read so far
  double lastTime = 0.0;              // time of the last data line, ticks
  double timescale = 1.0;             // TIMESCALE: data-line times are multiplied by it
  std::string radix;                  // one code per column (kFileStimBinary, ...)
  std::vector<std::string> names;     // signal names in header order
  std::vector<std::uint8_t> columnSignals;  // names each column holds
  std::uint16_t columns = 0;
  std::uint16_t signals = 0;
  // Front first: the last bound output first, the order its values are posted.
  std::vector<FileStimBinding> bindings;
  DigDevice* device = nullptr;        // the "(fstim)" device
};

// After the circuit has been read: reads the header of every FSTIM device's
// file (once per file) and binds every FSTIM output to its signal. 1 when a
// file could not be read or a binding failed (all reported), else 0.
int FileStimSetupAll();
// The record of an existing "(fstim)" device whose file name equals the
// name (case-insensitive), else the record FileStimReadHeader makes.
FileStimRecord* FileStimFind(const char* name);
// Parses the header of a stimulus file and creates its "(fstim)" device
// (named after the file in the device symbol table). Null after an error.
FileStimRecord* FileStimReadHeader(const char* name);
// Binds an FSTIM output to a signal of the record's header (found without
// regard to case): the k-th name of a group of n gets bit n - k + 1. 1 after
// a reported error, else 0.
int FileStimBind(DigOutPin* output, const char* signal, FileStimRecord* record);
// Start of a run: opens the file (binary reading) or seeks to its start,
// resets the line count and the previous time and skips the header. An open
// failure leaves the stimulus silent.
void FileStimRewind(FileStimRecord* record);
// Reads the next data line of the device's file, posts the values of every
// bound output at the line's time and schedules the device's next
// EV_STIMULUS there. 0 (also at the end of the file), 1 after a reported
// error in the line.
int FileStimReadLine(DigDevice* device);
// Termination routine of "(fstim)": closes the stream when open. 0.
int FileStimClose(DigDevice* device);
// Builds the character tables of the three radixes (once per run).
void StimBuildDigitTables();
// Start of a run for one "(fstim)" device: rewinds its file and reads its
// first data line. The result of FileStimReadLine.
int FileStimStart(DigDevice* device);
// The record of an "(fstim)" device; null for any other device.
FileStimRecord* FileStimRecordOf(DigDevice* device);
// Registers the "(fstim)" routines with the primitive table.
void FileStimRegister();
// Closes every stream and forgets every record (the "(fstim)" devices that
// point at them must be gone or unused from then on).
void FileStimReleaseAll();
