// The virtual X display and its screenshots.
#include "platform/testing/xvfb.h"

#include "platform/testing/testdir.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <png.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

extern char** environ;

namespace kstv::testing {

bool VirtualDisplay::Start(const std::string& xvfb, std::string* why, const std::string& screen) {
  int fds[2];
  if (pipe(fds) != 0) {
    *why = "no pipe";
    return false;
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  std::string fd = std::to_string(fds[1]);
  // -noreset: by default the server resets itself whenever its last client
  // goes, and a client connecting meanwhile is refused or dropped. The X
  // tools of a test come and go (xwd, xdotool) while the program under test
  // may still be starting up, so a reset would take its screen from it.
  // -r: no key repeats, which a loaded machine would make of a key that
  // xdotool holds a little longer than meant.
  std::vector<std::string> args = {xvfb, "-displayfd", fd, "-screen", "0", screen,
                                   "-nolisten", "tcp", "-noreset", "-r", "-br"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int rc = posix_spawn(&pid_, xvfb.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    pid_ = 0;
    *why = "Xvfb could not be started";
    return false;
  }
  // The server writes its display number when it is ready to serve.
  std::string number;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < until) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    char c;
    ssize_t n = read(fds[0], &c, 1);
    if (n <= 0) break;
    if (c == '\n') break;
    number.push_back(c);
  }
  close(fds[0]);
  if (number.empty()) {
    *why = "Xvfb did not report a display within 20 s";
    return false;
  }
  display_ = ":" + number;
  return true;
}

namespace {
// Asks a child to end, killing it when it has not within 10 s.
void EndChild(pid_t pid) {
  kill(pid, SIGTERM);
  int status;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= until) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return;
    }
    usleep(10 * 1000);
  }
}
}  // namespace

bool VirtualDisplay::StartWindowManager(const std::string& openbox, const std::string& xprop, std::string* why) {
  if (display_.empty()) {
    *why = "the display was not started";
    return false;
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  // The window manager's own environment: this display, and no settings of
  // the user running the tests (its configuration comes from the system's
  // defaults, the same on every machine).
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string_view v(*e);
    if (v.rfind("DISPLAY=", 0) == 0 || v.rfind("XDG_CONFIG_HOME=", 0) == 0) continue;
    env.emplace_back(v);
  }
  env.push_back("DISPLAY=" + display_);
  env.push_back("XDG_CONFIG_HOME=/nonexistent/kstv-no-user-settings");
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  // The manager has taken the screen only once it is ready for the first
  // window mapped after it: it runs its start-up command then, which marks
  // the root window (it names the check window earlier, and a window mapped
  // in between is left unmapped for ever).
  std::vector<std::string> args = {openbox, "--sm-disable", "--startup",
                                   xprop + " -display " + display_ + " -root -f KSTV_WM_READY 8s -set KSTV_WM_READY ready"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int rc = posix_spawn(&wmPid_, openbox.c_str(), &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) {
    wmPid_ = 0;
    *why = "the window manager could not be started";
    return false;
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < until) {
    std::string out;
    if (RunCapture({xprop, "-display", display_, "-root", "KSTV_WM_READY"}, &out, false, 10000) == 0 &&
        out.find("\"ready\"") != std::string::npos)
      return true;
    int status;
    if (waitpid(wmPid_, &status, WNOHANG) == wmPid_) {
      wmPid_ = 0;
      *why = "the window manager ended at start-up";
      return false;
    }
    usleep(50 * 1000);
  }
  *why = "the window manager did not take the screen within 20 s";
  return false;
}

VirtualDisplay::~VirtualDisplay() {
  if (wmPid_ > 0) EndChild(wmPid_);
  if (pid_ > 0) EndChild(pid_);
}

namespace {
unsigned Field(const std::string& dump, std::size_t i) {
  std::size_t at = i * 4;
  return (static_cast<unsigned>(static_cast<unsigned char>(dump[at])) << 24) |
         (static_cast<unsigned>(static_cast<unsigned char>(dump[at + 1])) << 16) |
         (static_cast<unsigned>(static_cast<unsigned char>(dump[at + 2])) << 8) |
         static_cast<unsigned>(static_cast<unsigned char>(dump[at + 3]));
}
}  // namespace

bool XwdSize(const std::string& dump, int* width, int* height) {
  if (dump.size() < 100) return false;
  *width = static_cast<int>(Field(dump, 4));
  *height = static_cast<int>(Field(dump, 5));
  return true;
}

bool XwdPixel(const std::string& dump, int x, int y, unsigned* rgb) {
  if (dump.size() < 100) return false;
  unsigned headerSize = Field(dump, 0), width = Field(dump, 4), height = Field(dump, 5), byteOrder = Field(dump, 7);
  unsigned bitsPerPixel = Field(dump, 11), bytesPerLine = Field(dump, 12);
  unsigned redMask = Field(dump, 14), greenMask = Field(dump, 15), blueMask = Field(dump, 16),
           colours = Field(dump, 19);
  if ((bitsPerPixel != 24 && bitsPerPixel != 32) || static_cast<unsigned>(x) >= width ||
      static_cast<unsigned>(y) >= height)
    return false;
  // Depth 24 comes as 3 or 4 bytes a pixel, as bits_per_pixel says (rows
  // may be padded beyond that).
  unsigned bytes = bitsPerPixel / 8;
  std::size_t at =
      headerSize + colours * 12u + static_cast<std::size_t>(y) * bytesPerLine + static_cast<std::size_t>(x) * bytes;
  if (at + bytes > dump.size()) return false;
  unsigned v = 0;
  for (unsigned i = 0; i < bytes; ++i) {
    unsigned b = static_cast<unsigned char>(dump[at + i]);
    v |= byteOrder == 0 ? b << (8 * i) : b << (8 * (bytes - 1 - i));  // 0: least significant byte first
  }
  auto channel = [v](unsigned mask) {
    if (!mask) return 0u;
    unsigned shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    return ((v & mask) >> shift) & 0xFF;
  };
  *rgb = (channel(redMask) << 16) | (channel(greenMask) << 8) | channel(blueMask);
  return true;
}

bool FindInDump(const std::string& dump, const std::uint32_t* image, int width, int height, int fromX, int fromY,
                int range, int* x, int* y, int* differing) {
  int dumpW = 0, dumpH = 0;
  *differing = width * height;
  if (!XwdSize(dump, &dumpW, &dumpH) || width <= 0 || height <= 0) return false;
  for (int oy = std::max(fromY, 0); oy <= fromY + range && oy + height <= dumpH; ++oy)
    for (int ox = std::max(fromX, 0); ox <= fromX + range && ox + width <= dumpW; ++ox) {
      unsigned rgb = 0;
      // A quick look along the first row before the whole image.
      bool row = true;
      for (int px = 0; px < width && row; px += 7) row = XwdPixel(dump, ox + px, oy, &rgb) && rgb == (image[px] & 0xFFFFFF);
      if (!row) continue;
      int differ = 0;
      for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px)
          if (!XwdPixel(dump, ox + px, oy + py, &rgb) ||
              rgb != (image[static_cast<std::size_t>(py) * width + px] & 0xFFFFFF))
            ++differ;
      *differing = std::min(*differing, differ);
      if (differ == 0) {
        *x = ox;
        *y = oy;
        return true;
      }
    }
  return false;
}

bool DumpScreen(const std::string& xwd, const VirtualDisplay& display, std::string* dump) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    dump->clear();
    if (RunCapture({xwd, "-root", "-silent", "-display", display.name()}, dump) == 0) return true;
    usleep(50 * 1000);
  }
  dump->clear();
  return false;
}

bool WaitForScreenPixels(const std::string& xwd, const VirtualDisplay& display, const std::vector<unsigned>& want,
                         int width, int height, int seconds, std::string* problem) {
  *problem = "no screenshot was taken";
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) {
    std::string dump;
    if (!DumpScreen(xwd, display, &dump)) {
      *problem = "xwd failed";
      return false;
    }
    int differ = 0;
    unsigned rgb = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (!XwdPixel(dump, x, y, &rgb) || rgb != want[static_cast<std::size_t>(y) * width + x]) ++differ;
    if (differ == 0) return true;
    *problem = std::to_string(differ) + " pixels differ from the headless capture";
    usleep(100 * 1000);
  }
  return false;
}

bool SaveDumpPng(const std::string& dump, const std::string& path) {
  int width = 0, height = 0;
  unsigned rgb = 0;
  if (!XwdSize(dump, &width, &height) || width <= 0 || height <= 0 || !XwdPixel(dump, 0, 0, &rgb)) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
  bool ok = png && info;
  if (ok && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (!XwdPixel(dump, x, y, &rgb)) rgb = 0;
        row[x * 3] = static_cast<png_byte>(rgb >> 16);
        row[x * 3 + 1] = static_cast<png_byte>(rgb >> 8);
        row[x * 3 + 2] = static_cast<png_byte>(rgb);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
  } else {
    ok = false;
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  if (std::fclose(file) != 0) ok = false;
  if (!ok) std::remove(path.c_str());
  return ok;
}

std::string ScreenshotForFailure(const std::string& xwd, const VirtualDisplay& display, const std::string& label) {
  std::string dump;
  if (!DumpScreen(xwd, display, &dump)) return "screenshot: none (xwd failed)";
  std::string name = "screen";
  if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info())
    name = std::string(test->test_suite_name()) + "." + test->name();
  name += "-" + label + ".png";
  // Parameterised names hold '/', which would make folders.
  std::replace(name.begin(), name.end(), '/', '_');
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(BinaryDir()) / "test-screenshots";
  std::filesystem::create_directories(folder, ec);
  const std::string path = (folder / name).string();
  return SaveDumpPng(dump, path) ? "screenshot: " + path : "screenshot: none (" + path + " could not be written)";
}

}  // namespace kstv::testing
