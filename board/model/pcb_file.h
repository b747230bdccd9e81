// The design's board file holder: the board file's path and the managed
// file the board, a netlist or a mechanical outline is read through and the
// board is written through. Each design owns one (PCBDesign::GetBoardFile).
//
// A board is never rewritten in place: OpenWrite opens a fresh file beside
// the board and WriteBoard renames it over the board only once the whole
// board reached the disk, so a write that fails (a full disk) leaves the old
// board as it was.
#pragma once

#include <cstdint>
#include <memory>

#include "common/pathname.h"

class CManagedFile;
class PCBCanvas;
class PCBItemContext;

// The holder's answers beyond 0 and 1 (805 and 1021 are the library files'
// texts, "Cannot open file: " and "Invalid format: ").
enum PCBFileMessage : int {
  PCB_FILE_CANNOT_OPEN = 805,
  PCB_FILE_INVALID_FORMAT = 1021,
};

// The line width of the graphics an outline's statements make (inches).
inline constexpr double kOutlineLineWidth = 0.01;

class PCBFile {
 public:
  // No file, no path.
  PCBFile();
  // Closes the file for good (a replacement not yet renamed over its board
  // is deleted, the board untouched).
  ~PCBFile();
  PCBFile(const PCBFile&) = delete;
  PCBFile& operator=(const PCBFile&) = delete;

  // Four words nothing reads, zero from the start.
  std::uint32_t reserved[4] = {0, 0, 0, 0};

  // Replaces the board file path.
  void SetPath(const char* path);
  const CPathName& GetPath() const { return m_path; }
  // The open, suspended or unusable file (null: none).
  CManagedFile* GetFile() const { return m_file.get(); }

  // Open (path, "rt"): 0 when the file can be used, 1 when it cannot.
  int OpenRead(const char* path);
  int OpenReadPath(const char* path) { return OpenRead(path); }
  // Opens a fresh file beside path for the board's writing (path itself is
  // not touched until WriteBoard renames the file over it): 0, or 1 when no
  // file can be made there. The file opened before is closed first.
  int OpenWrite(const char* path);
  // Keeps the file held when its mode text equals mode exactly (its path is
  // not compared); otherwise closes it for good and opens path in mode. 1
  // when the file is then unusable, else 0.
  int Open(const char* path, const char* mode);
  // Closes and deletes the file held (a replacement is discarded), so that
  // the next open makes a fresh one.
  void Close();

  // Reads the file by its first line into canvas's design: a native board
  // (its header, case aside) through the board reader, a file of outline
  // statements as line and arc graphics. 0 when the board was read or the
  // outline made at least one graphic; PCB_FILE_CANNOT_OPEN for an unusable
  // file or one without a line; PCB_FILE_INVALID_FORMAT for a starred file
  // of another kind or an outline without a statement (nothing is read);
  // else the board reader's code. The file is suspended afterwards.
  int Import(PCBCanvas* canvas);
  // The board reader over the whole file: 0, else its code; 1 when the file
  // is unusable or cannot be rewound.
  int ReadBoard(PCBCanvas* canvas);
  // The native netlist reader over the whole file: its result; 1 when the
  // file is unusable or cannot be rewound.
  int ReadNetlist(PCBCanvas* canvas);
  // Writes canvas's design into the file OpenWrite opened and renames it
  // over the board: 0 once the board holds it all; 1 without such a file;
  // else the writer's or the disk's code (the board is then as it was and
  // the file is gone). Either way the holder has no file afterwards. Once
  // the board is written, the design's backward-annotation log appends its
  // visible changes to the ".bco" file beside the board: a failure there
  // is the answer too (BackwardResult tells it from the board's own; 1
  // when the design has no log).
  int WriteBoard(PCBCanvas* canvas);
  // What the last WriteBoard's backward change-order output answered (0
  // also when the board itself failed before it).
  int BackwardResult() const { return m_backwardResult; }
  // The outline statements of the whole file as graphics on the canvas's
  // current layer (the layer table's when the canvas has none), within one
  // new edit step opened before the first: the number made; 0 when the
  // file is unusable or cannot be rewound, or no layer is current.
  int ReadOutline(PCBCanvas* canvas);

 private:
  // The context the readers bind what they read to: it lives as long as
  // the holder, that is, as the design, so no item keeps a context that is
  // gone once the read returned.
  PCBItemContext* ReadContext(PCBCanvas* canvas);
  std::unique_ptr<PCBItemContext> m_readContext;
  std::unique_ptr<CManagedFile> m_file;
  CPathName m_path;
  // Set while m_file is a replacement of the board at m_target.
  bool m_replacement = false;
  CPathName m_target;
  int m_backwardResult = 0;
};
