// An emulated CD drive for tests, preloaded (LD_PRELOAD) into the process under test. One device
// path answers the file and ioctl calls that libcdio, libcdio-paranoia and the program make of a
// Linux CD-ROM device, with a BIN/CUE disc image in the tray. The test steers it through a
// control file named by EMULATED_CD_DRIVE ("key value" lines, re-read on every call, replaced
// whole by a rename):
//   device /dev/sr0          the path that is the drive
//   disc   /path/disc.cue    the disc in the tray; "none" or absent: no disc
//   cdtext /path/packs       the disc's CD-Text, the packs as a drive hands them over; absent:
//                            none
//   tray   open|closed
//   ready  no                not ready yet (spinning up)
//   unreadable A B           sectors A..B-1 (LSN) fail with a medium error; the key may repeat
//   flaky  A B               sectors A..B-1 return wrong samples on their first read only
//   read_us N                every sector read takes N microseconds
//   denied yes               opening fails with EACCES
//   busy   mounted|holder    exclusive opens fail with EBUSY (a mounted data session, listed
//                            in the mount table, or another exclusive holder)
//   vanished yes             the device is gone: no path, and every call on an open one fails
// Every request is appended to <control>.log, one line each, with the thread that sent it and
// the monotonic time; requests the drive does not know are logged as "unknown" and failed as a
// drive fails them.
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/cdrom.h>
#include <mntent.h>
#include <scsi/scsi.h>
#include <scsi/sg.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// ---- The C library's own functions, found past this library. ----

template <typename F>
F Next(const char* name) {
  // RTLD_NEXT searches the libraries loaded after this one, so a wrapper gets the C library's
  // function and not itself. The wrappers keep the result in a static local, so the lookup is made
  // once for each.
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

using OpenFn = int (*)(const char*, int, ...);
using OpenAtFn = int (*)(int, const char*, int, ...);
using CloseFn = int (*)(int);
using IoctlFn = int (*)(int, unsigned long, ...);
using StatFn = int (*)(const char*, struct stat*);
using FstatFn = int (*)(int, struct stat*);
using FstatAtFn = int (*)(int, const char*, struct stat*, int);
using XstatFn = int (*)(int, const char*, struct stat*);
using FxstatFn = int (*)(int, int, struct stat*);
using AccessFn = int (*)(const char*, int);
using ReadlinkFn = ssize_t (*)(const char*, char*, size_t);
using RealpathFn = char* (*)(const char*, char*);
using ReadFn = ssize_t (*)(int, void*, size_t);
using PreadFn = ssize_t (*)(int, void*, size_t, off_t);
using LseekFn = off_t (*)(int, off_t, int);
using SetmntentFn = FILE* (*)(const char*, const char*);

// Opens and reads files of the emulation itself, past every wrapper here.
int RawOpen(const char* path, int flags, mode_t mode = 0) {
  // A direct system call never enters the open() wrapper, which would try to lock the mutex that
  // callers such as Refresh() already hold, and std::mutex must not be locked twice by one thread.
  // Failure gives -1 with errno set, which OpenDevice() relies on.
  return static_cast<int>(::syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}
// Goes past the close() wrapper for the same reason: that wrapper locks the mutex too.
int RawClose(int fd) { return static_cast<int>(::syscall(SYS_close, fd)); }

// False only when the file cannot be opened, and then text keeps what it held. An empty file gives
// true and an empty text; a read error ends the loop as the end of the file does, with what was
// read so far.
bool ReadWhole(const std::string& path, std::string& text) {
  const int fd = RawOpen(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  text.clear();
  char buffer[4096];
  for (;;) {
    const auto got = ::syscall(SYS_read, fd, buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  RawClose(fd);
  return true;
}

// ---- The disc in the tray: a BIN/CUE image. ----

constexpr int kSectorBytes = 2352;

// Tracks lie in the order of the cue sheet, with starts counted from LSN 0, the sector whose time
// address is 0:02:00.
struct Track {
  int number = 0;
  bool audio = true;
  std::int32_t start = 0;  // LSN of index 1
};

// A stretch of the disc that is either one run of the BIN file or silence. With {330, 555, 300},
// LSN 340 is file frame 300 + (340 - 330) = 310.
struct Extent {
  std::int32_t from = 0;        // LSN, inclusive
  std::int32_t to = 0;          // LSN, exclusive
  std::int64_t fileFrame = -1;  // file frame at `from`; -1: silence not in the file
};

// The loaded image. After LoadDisc() returns true there is at least one track, so front() and
// back() may be used; after false the contents may be half filled or those of an earlier disc, and
// only Emulation::discOk tells the difference.
struct Disc {
  std::string bin;
  bool bigEndian = false;
  std::vector<Track> tracks;
  std::vector<Extent> extents;
  // The first LSN past the last sector, so also the number of sectors on the disc.
  std::int32_t leadOut = 0;

  // The last track that starts at or before lsn, which relies on tracks being in ascending order.
  // With starts 0 and 330, LSN 329 belongs to the first track although it may lie in the second
  // one's pregap. A sector before the first start falls to the first track; nullptr comes back
  // only for a disc without tracks.
  const Track* TrackOf(std::int32_t lsn) const {
    const Track* found = nullptr;
    for (const Track& t : tracks)
      if (t.start <= lsn) found = &t;
    return found != nullptr ? found : (tracks.empty() ? nullptr : &tracks.front());
  }
  bool IsAudio(std::int32_t lsn) const {
    const Track* t = TrackOf(lsn);
    return t == nullptr || t->audio;
  }
};

// Turns a cue time of minutes, seconds and frames into frames, 75 to the second: 01:02:03 gives
// (60 + 2) * 75 + 3 = 4653. Parts that do not parse count as 0.
std::int32_t CueFrames(const std::string& text) {
  int m = 0, s = 0, f = 0;
  std::sscanf(text.c_str(), "%d:%d:%d", &m, &s, &f);
  return (m * 60 + s) * 75 + f;
}

// Takes what lies between the first and the last quote, so a file name may hold spaces: "my
// disc.bin" BINARY gives my disc.bin. Without a pair of quotes the name ends at the first space,
// or at the end of the text.
std::string Unquote(const std::string& text) {
  const auto open = text.find('"');
  const auto close = text.rfind('"');
  if (open != std::string::npos && close > open) return text.substr(open + 1, close - open - 1);
  const auto space = text.find(' ');
  return text.substr(0, space);
}

// Works in two passes: the first collects the cue sheet's tracks with times counted in the BIN
// file, the second lays them out on the disc. Fails when the cue sheet cannot be read, names no
// file or no track, when the BIN file is missing, or when a track has no INDEX 01.
bool LoadDisc(const std::string& cuePath, Disc& disc) {
  std::string text;
  if (!ReadWhole(cuePath, text)) return false;
  disc = Disc{};
  // Keeps the closing slash, so the BIN name can be appended as it is. Without a slash rfind()
  // gives npos, adding 1 wraps to 0, and the folder is empty: the name then counts from the
  // working directory.
  const std::string folder = cuePath.substr(0, cuePath.rfind('/') + 1);
  struct Raw {
    Track track;
    std::int32_t pregap = 0;
    std::int32_t firstIndex = -1;  // file frame of index 0, else index 1
    // Stays -1 when the track has no INDEX 01, which makes the second pass refuse the cue sheet.
    std::int32_t index1 = -1;
  };
  std::vector<Raw> raws;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    // For a blank line find_first_not_of() gives npos, and erasing that many characters empties
    // the line.
    line.erase(0, line.find_first_not_of(" \t"));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    // Searching backwards from position 0 can match only there, so rfind(..., 0) == 0 tests how
    // the line starts.
    if (line.rfind("FILE ", 0) == 0) {
      disc.bin = folder + Unquote(line.substr(5));
      disc.bigEndian = line.find("MOTOROLA") != std::string::npos;
    } else if (line.rfind("TRACK ", 0) == 0) {
      Raw raw;
      raw.track.number = std::atoi(line.c_str() + 6);
      raw.track.audio = line.find("AUDIO") != std::string::npos;
      raws.push_back(raw);
    } else if (!raws.empty() && line.rfind("PREGAP ", 0) == 0) {
      raws.back().pregap = CueFrames(line.substr(7));
    } else if (!raws.empty() && line.rfind("INDEX ", 0) == 0) {
      const int index = std::atoi(line.c_str() + 6);
      // The time begins at the tenth character, after the word INDEX, a space, two digits and
      // another space.
      const std::int32_t frame = CueFrames(line.substr(9));
      // The first INDEX line of a track wins here. Where there is an INDEX 00, the gap before
      // INDEX 01 is thus part of this track's stretch of the file, and the previous track's
      // stretch ends where it begins.
      if (raws.back().firstIndex < 0) raws.back().firstIndex = frame;
      if (index == 1) raws.back().index1 = frame;
    }
  }
  struct stat info {};
  if (raws.empty() || disc.bin.empty() ||
      ::syscall(SYS_newfstatat, AT_FDCWD, disc.bin.c_str(), &info, 0) != 0)
    return false;
  // Whole sectors only; a partial one at the end of the file is dropped.
  const auto fileFrames = static_cast<std::int32_t>(info.st_size / kSectorBytes);
  // PREGAP silence is on the disc but not in the file, so each pregap shifts all that follows.
  // Take track 1 at file frame 0 and track 2 at frame 300 with a pregap of 30, in a file of 525
  // frames: the extents are 0..300 from the file, 300..330 silent and 330..555 from file frame
  // 300. Track 2 starts at LSN 330 and the lead-out is 555.
  std::int32_t pregaps = 0;
  std::int32_t cursor = 0;
  for (std::size_t i = 0; i < raws.size(); ++i) {
    Raw& raw = raws[i];
    if (raw.index1 < 0) return false;
    if (raw.pregap > 0) {
      disc.extents.push_back({cursor, cursor + raw.pregap, -1});
      pregaps += raw.pregap;
    }
    // A track's sound runs to where the next track's first index begins in the file, or to the end
    // of the file for the last track.
    const std::int32_t fileEnd = i + 1 < raws.size() ? raws[i + 1].firstIndex : fileFrames;
    const std::int32_t from = raw.firstIndex + pregaps;
    const std::int32_t to = fileEnd + pregaps;
    disc.extents.push_back({from, to, raw.firstIndex});
    raw.track.start = raw.index1 + pregaps;
    disc.tracks.push_back(raw.track);
    cursor = to;
  }
  disc.leadOut = cursor;
  return true;
}

// ---- What the test asked for. ----

struct Range {
  // Half open, so "20 60" holds sectors 20 to 59. The default 0 to 0 holds nothing.
  std::int32_t from = 0, to = 0;
  bool Holds(std::int32_t lsn) const { return lsn >= from && lsn < to; }
};

// The control file's settings in parsed form. Refresh() starts from a new State for each changed
// text, so the defaults here are what a key means when it is absent.
struct State {
  std::string device = "/dev/sr0";
  std::string discPath;
  std::string cdTextPath;
  bool trayOpen = false;
  bool ready = true;
  std::vector<Range> unreadable;
  std::vector<Range> flaky;
  // Microseconds for one sector; a request for several waits that many times as long. 0 means no
  // wait.
  long readUs = 0;
  bool denied = false;
  // Any text but the empty one makes exclusive opens fail; "mounted" also adds a line to the mount
  // table in setmntent().
  std::string busy;
  bool vanished = false;

  // Says only that a cue sheet is named and the tray closed, not that the image could be loaded;
  // MediumNow() checks that as well.
  bool HasDisc() const { return !trayOpen && !discPath.empty(); }
};

// The state shared by all the wrappers in this process, used with the mutex held. Most of it is
// what Refresh() keeps between calls, so that an unchanged control file or disc is not read again.
struct Emulation {
  std::mutex mutex;
  std::string control;  // the control file; empty while the emulation is off
  std::string controlText;
  // Inode, size and modification time of the control file when it was last read.
  std::string controlStamp;
  State state;
  Disc disc;
  // The path last tried, whether or not it loaded, so a broken cue sheet is not parsed again on
  // each call.
  std::string discLoaded;
  bool discOk = false;
  // Media changes the kernel would have counted, and the count at the last query of it.
  std::uint64_t changes = 0;
  // Moved up to changes only by CDROM_MEDIA_CHANGED; a difference between the two means a change
  // not yet reported there.
  std::uint64_t changesSeen = 0;
  // The cue path, "open" for an open tray or "-" for an empty drive; empty until the first
  // Refresh().
  std::string lastMedium;
  std::set<std::int32_t> readBefore;  // flaky sectors already read once
  struct Handle {
    int exclusive = -1;  // lock held for an exclusive open
    // Never set back: if the device returns, this handle goes on failing ioctls and the drive must
    // be opened anew.
    bool dead = false;   // the device vanished under it
  };
  // Keyed by file descriptor. The wrappers treat a descriptor as the drive only while it is in
  // here and hand others to the C library.
  std::map<int, Handle> handles;
};

// Wrapped calls may come before this library's globals are built and while the process tears its
// own down. Building the object on first use and never deleting it covers both, and initialising a
// static local is thread-safe.
Emulation& Emu() {
  static Emulation* emulation = new Emulation;  // lives to the very end of the process
  return *emulation;
}

void Log(Emulation& emu, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The caller holds the mutex. The line goes out in a single write to a file opened with O_APPEND,
// so lines from several processes are added at the end and not over one another. A failure to
// write is ignored, and errno may be changed on the way.
void Log(Emulation& emu, const char* format, ...) {
  if (emu.control.empty()) return;
  char line[512];
  // The thread, and the time on the monotonic clock in seconds, to tell how long a call took.
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  const int head =
      std::snprintf(line, sizeof line, "tid=%ld t=%ld.%06ld ", static_cast<long>(::gettid()),
                    static_cast<long>(now.tv_sec), static_cast<long>(now.tv_nsec / 1000));
  va_list args;
  va_start(args, format);
  // The size is one less than the space left, which keeps a byte for the newline when a long
  // message is cut: at most 510 characters, then the newline.
  std::vsnprintf(line + head, sizeof line - static_cast<std::size_t>(head) - 1, format, args);
  va_end(args);
  // Measured anew because vsnprintf() returns the length the whole message would have had, even
  // when it was cut.
  std::size_t length = std::strlen(line);
  line[length++] = '\n';
  const std::string path = emu.control + ".log";
  const int fd = RawOpen(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  [[maybe_unused]] auto written = ::syscall(SYS_write, fd, line, length);
  RawClose(fd);
}

// Re-reads the control file; caller holds the mutex. False while the emulation is off.
bool Refresh(Emulation& emu) {
  // Clearing control also silences Log(). Handles opened earlier stay in the map, but the wrappers
  // that ask Refresh() first then pass their calls on to the C library; close() alone still looks
  // them up.
  const char* control = std::getenv("EMULATED_CD_DRIVE");
  if (control == nullptr || *control == '\0') {
    emu.control.clear();
    return false;
  }
  emu.control = control;
  // Read again only once the file has been replaced or changed.
  struct stat info {};
  // A missing file gives a stamp of zeros. The read that follows fails and leaves an empty text,
  // which puts the drive back to its defaults.
  if (::syscall(SYS_newfstatat, AT_FDCWD, control, &info, 0) != 0) info = {};
  // A file renamed into place brings its own inode, while size and time catch one that was edited
  // where it lies.
  const std::string stamp = std::to_string(info.st_ino) + ":" + std::to_string(info.st_size) + ":" +
                            std::to_string(info.st_mtim.tv_sec) + "." +
                            std::to_string(info.st_mtim.tv_nsec);
  std::string text = emu.controlText;
  if (stamp != emu.controlStamp) {
    emu.controlStamp = stamp;
    if (!ReadWhole(emu.control, text)) text.clear();
  }
  // A file rewritten with the same text changes the stamp but not the state.
  if (text != emu.controlText) {
    emu.controlText = text;
    State state;
    std::size_t at = 0;
    while (at < text.size()) {
      std::size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(at, end - at);
      at = end + 1;
      // Splits at the first space only, so that paths with spaces survive as values. A line
      // without a space is a key with an empty value.
      const auto space = line.find(' ');
      const std::string key = line.substr(0, space);
      const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
      if (key == "device") state.device = value;
      if (key == "disc") state.discPath = value == "none" ? "" : value;
      if (key == "cdtext") state.cdTextPath = value;
      if (key == "tray") state.trayOpen = value == "open";
      if (key == "ready") state.ready = value != "no";
      // These two keys add up from line to line; for the others the last line wins. Numbers that
      // do not parse stay 0, and a range whose end is not above its start holds no sector.
      if (key == "unreadable" || key == "flaky") {
        Range range;
        std::sscanf(value.c_str(), "%d %d", &range.from, &range.to);
        (key == "flaky" ? state.flaky : state.unreadable).push_back(range);
      }
      if (key == "read_us") state.readUs = std::atol(value.c_str());
      if (key == "denied") state.denied = value == "yes";
      if (key == "busy") state.busy = value;
      if (key == "vanished") state.vanished = value == "yes";
    }
    emu.state = state;
  }
  // Loads the image once per change of path, not per call. Forgetting the sectors read before
  // makes the flaky ones go wrong again on their first read from the new disc.
  if (emu.state.discPath != emu.discLoaded) {
    emu.discLoaded = emu.state.discPath;
    emu.discOk = !emu.discLoaded.empty() && LoadDisc(emu.discLoaded, emu.disc);
    emu.readBefore.clear();
  }
  // What counts as a media change: a different cue sheet, or the tray or drive going between open,
  // empty and loaded. Turning not ready is no change.
  const std::string medium =
      emu.state.HasDisc() ? emu.state.discPath : std::string(emu.state.trayOpen ? "open" : "-");
  if (medium != emu.lastMedium) {
    // The first call only records what is there, so a disc in the drive from the start is not
    // reported as a change. Later changes count as they are noticed: two swaps between two calls
    // count once.
    if (!emu.lastMedium.empty()) ++emu.changes;
    emu.lastMedium = medium;
  }
  return true;
}

// Refreshes before comparing, since the control file names the device, so even a call on an
// unrelated path brings the state up to date. The match is by exact text: a link to the device or
// another spelling of its path goes to the C library.
bool IsDevicePath(Emulation& emu, const char* path) {
  return path != nullptr && Refresh(emu) && emu.state.device == path;
}

// What a caller can find in the drive, from the device missing altogether to a disc that can be
// read.
enum class Medium { Gone, Open, NoDisc, NotReady, Ready };

// The order sets which condition hides the others: a vanished device hides an open tray, and an
// open tray hides the disc. A disc whose image failed to load counts as no disc, so Ready promises
// a disc with at least one track.
Medium MediumNow(const Emulation& emu) {
  if (emu.state.vanished) return Medium::Gone;
  if (emu.state.trayOpen) return Medium::Open;
  if (emu.state.discPath.empty() || !emu.discOk) return Medium::NoDisc;
  if (!emu.state.ready) return Medium::NotReady;
  return Medium::Ready;
}

// Describes a block device with major number 11, which Linux uses for SCSI CD-ROM drives, for
// callers that look at the node's type and number. The values are fixed, so the path and an open
// handle compare as the same file.
void FillStat(struct stat* info) {
  std::memset(info, 0, sizeof *info);
  info->st_dev = makedev(0, 5);
  info->st_ino = 4242;
  info->st_mode = S_IFBLK | 0660;
  info->st_nlink = 1;
  info->st_gid = 24;  // cdrom
  info->st_rdev = makedev(11, 0);
  info->st_blksize = 2048;
}

// ---- Sectors. ----

enum class ReadResult { Ok, Unreadable, OutOfRange };

// One sector's 2352 bytes as the drive delivers CD audio (least significant byte first).
ReadResult ReadSector(Emulation& emu, std::int32_t lsn, unsigned char* out) {
  // Range comes first, then unreadable, then flaky: a sector in both lists fails and does not use
  // up its wrong first read.
  if (lsn < 0 || lsn >= emu.disc.leadOut) return ReadResult::OutOfRange;
  for (const Range& r : emu.state.unreadable)
    if (r.Holds(lsn)) return ReadResult::Unreadable;
  // Zeroed before the file is read, so a pregap that is not in the file, or the rest of a sector
  // the file cuts short, comes out as silence.
  std::memset(out, 0, kSectorBytes);
  for (const Extent& e : emu.disc.extents) {
    if (lsn < e.from || lsn >= e.to || e.fileFrame < 0) continue;
    const int fd = RawOpen(emu.disc.bin.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return ReadResult::Unreadable;
    // With the extent {330, 555, 300}, LSN 340 is file frame 310 and its bytes start at 310 * 2352
    // = 729120.
    const off_t offset = static_cast<off_t>(e.fileFrame + (lsn - e.from)) * kSectorBytes;
    [[maybe_unused]] auto got = ::syscall(SYS_pread64, fd, out, kSectorBytes, offset);
    RawClose(fd);
    // Only sound is swapped from a big-endian file; the bytes of a data sector have a fixed order
    // and stay as they are.
    if (emu.disc.bigEndian && emu.disc.IsAudio(lsn))
      for (int i = 0; i + 1 < kSectorBytes; i += 2) std::swap(out[i], out[i + 1]);
  }
  for (const Range& r : emu.state.flaky) {
    // insert() reports true only for a sector not yet in the set, so the read that records it is
    // the one that goes wrong. Only the low byte of each sample is altered, which leaves the sound
    // close to the original but not equal to it.
    if (r.Holds(lsn) && emu.readBefore.insert(lsn).second) {
      // A first read that went wrong: every sample off by a little, as jitter leaves it.
      for (int i = 0; i + 1 < kSectorBytes; i += 2) out[i] ^= 0x5a;
    }
  }
  return ReadResult::Ok;
}

// Waits as a slow drive would, with nothing of the emulation held.
void SlowRead(std::unique_lock<std::mutex>& lock, long us, int sectors) {
  // Other threads may change the state while the mutex is free, so callers must call Refresh() and
  // check the medium again afterwards. At 27000 microseconds a sector, 8 sectors take 216 ms.
  if (us <= 0 || sectors <= 0) return;
  lock.unlock();
  std::this_thread::sleep_for(std::chrono::microseconds(us * sectors));
  lock.lock();
}

// ---- MMC commands, as sent through CDROM_SEND_PACKET or SG_IO. ----

struct Sense {
  // The SCSI sense key with its additional code and qualifier, which together give the reason for
  // a failure.
  unsigned char key = 0, asc = 0, ascq = 0;
};

// The outcome of one command; as constructed it is a success that delivers nothing.
struct Reply {
  bool good = true;
  Sense sense;
  std::size_t length = 0;  // bytes delivered
};

// Builds the failure a drive reports as a check condition. Its length stays 0, even when part of
// the data has already reached the caller's buffer.
Reply Check(unsigned char key, unsigned char asc, unsigned char ascq) {
  Reply reply;
  reply.good = false;
  reply.sense = {key, asc, ascq};
  return reply;
}

// For a medium that is not Ready. Sense key 2 means "not ready" throughout; the two codes after it
// tell a caller whether to wait or to expect a disc.
Reply NotReadyReply(const Emulation& emu) {
  switch (MediumNow(emu)) {
    case Medium::Open:
      return Check(0x02, 0x3a, 0x02);  // medium not present, tray open
    case Medium::NoDisc:
      return Check(0x02, 0x3a, 0x01);  // medium not present, tray closed
    default:
      return Check(0x02, 0x04, 0x01);  // becoming ready
  }
}

// Reads a number stored with its most significant byte first, as MMC commands hold them: the bytes
// 01 2c give 300. Up to four bytes fit the result.
std::uint32_t Be(const unsigned char* p, int bytes) {
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = value << 8 | p[i];
  return value;
}
// The reverse of Be(): fills from the last byte back, so 300 in two bytes becomes 01 2c. Bits that
// do not fit are dropped.
void PutBe(unsigned char* p, std::uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i, value >>= 8) p[i] = static_cast<unsigned char>(value);
}

// Writes four bytes in either form. Time addresses count from two seconds before LSN 0, hence the
// 150, and a minute has 60 * 75 = 4500 sectors: LSN 330 becomes 480, which is 0:06:30.
void PutAddress(unsigned char* p, std::int32_t lsn, bool msf) {
  if (!msf) {
    PutBe(p, static_cast<std::uint32_t>(lsn), 4);
    return;
  }
  const std::int32_t address = lsn + 150;
  p[0] = 0;
  p[1] = static_cast<unsigned char>(address / 4500);
  p[2] = static_cast<unsigned char>(address / 75 % 60);
  p[3] = static_cast<unsigned char>(address % 75);
}

// Cuts the answer to the caller's room but leaves the length stored inside it at the full size, so
// a caller may fetch the header first and then ask again with enough room. Without a buffer the
// length is still counted.
Reply Deliver(const std::vector<unsigned char>& data, unsigned char* buffer, std::size_t room) {
  Reply reply;
  reply.length = std::min(room, data.size());
  if (buffer != nullptr) std::memcpy(buffer, data.data(), reply.length);
  return reply;
}

// Bit 2 of the control field marks a data track.
unsigned char Control(const Track& t) { return t.audio ? 0x00 : 0x04; }

// Each format builds the whole answer behind a four-byte header, whose length is filled in last.
// Reading tracks.front() and back() depends on the check for Ready made first.
Reply ReadToc(Emulation& emu, const unsigned char* cdb, unsigned char* buffer, std::size_t room) {
  if (MediumNow(emu) != Medium::Ready) return NotReadyReply(emu);
  const bool msf = (cdb[1] & 0x02) != 0;
  int format = cdb[2] & 0x0f;
  // Some callers put the format in the top two bits of the last command byte; 0x80 there means
  // format 2. It counts only when the usual field is 0.
  if (format == 0 && (cdb[9] & 0xc0) != 0) format = cdb[9] >> 6;
  const int from = cdb[6];
  const Disc& disc = emu.disc;
  std::vector<unsigned char> data(4);
  Log(emu, "mmc READ TOC/PMA/ATIP format=%d track=%d msf=%d", format, from, msf ? 1 : 0);
  if (format == 0 || format == 1) {
    // In format 0 these two bytes are the first and last track; in format 1 they are session
    // numbers, both 1 since the disc has one session.
    data[2] = static_cast<unsigned char>(format == 0 ? disc.tracks.front().number : 1);
    data[3] = static_cast<unsigned char>(format == 0 ? disc.tracks.back().number : 1);
    auto entry = [&](int number, unsigned char control, std::int32_t lsn) {
      unsigned char d[8] = {0, static_cast<unsigned char>(0x10 | control),
                            static_cast<unsigned char>(number), 0};
      PutAddress(d + 4, lsn, msf);
      data.insert(data.end(), d, d + 8);
    };
    // The session form gives the first track of the last session, which with one session is the
    // disc's first track.
    if (format == 1) {
      entry(disc.tracks.front().number, Control(disc.tracks.front()), disc.tracks.front().start);
    } else {
      for (const Track& t : disc.tracks)
        if (t.number >= from) entry(t.number, Control(t), t.start);
      // The lead-out, numbered 0xaa, closes every list. On a disc of two tracks, asking from 2
      // gives track 2 and the lead-out, 0xaa the lead-out alone, and 3 is refused on the next
      // line, with the entry just added thrown away.
      if (from <= 0xaa) entry(0xaa, Control(disc.tracks.back()), disc.leadOut);
      if (from > disc.tracks.back().number && from != 0xaa) return Check(0x05, 0x24, 0x00);
    }
  } else if (format == 2) {
    data[2] = 1;
    data[3] = 1;
    // An entry of the full table of contents takes eleven bytes, the last three being a time
    // address. The points 0xa0 and 0xa1 carry a track number in the first of them instead, passed
    // as pmin; -1 chooses the address.
    auto point = [&](unsigned char control, unsigned char pointNumber, std::int32_t lsn, int pmin) {
      unsigned char d[11] = {1, static_cast<unsigned char>(0x10 | control), 0, pointNumber};
      if (pmin >= 0) {
        d[8] = static_cast<unsigned char>(pmin);
      } else {
        unsigned char a[4];
        // This format holds minutes, seconds and frames whatever the caller's msf bit says. The
        // leading zero byte of the address is left out by the copy.
        PutAddress(a, lsn, true);
        std::memcpy(d + 8, a + 1, 3);
      }
      data.insert(data.end(), d, d + 11);
    };
    // The three points that describe the session come first: its first track, its last track and
    // its lead-out.
    point(Control(disc.tracks.front()), 0xa0, 0, disc.tracks.front().number);
    point(Control(disc.tracks.back()), 0xa1, 0, disc.tracks.back().number);
    point(Control(disc.tracks.back()), 0xa2, disc.leadOut, -1);
    for (const Track& t : disc.tracks)
      point(Control(t), static_cast<unsigned char>(t.number), t.start, -1);
  } else if (format == 5) {
    // The packs follow the header unchanged. Without a CD-Text file the answer is the header
    // alone, with a length of 2.
    std::string packs;
    if (!emu.state.cdTextPath.empty() && ReadWhole(emu.state.cdTextPath, packs))
      data.insert(data.end(), packs.begin(), packs.end());
  } else {
    Log(emu, "unknown READ TOC format %d", format);
    return Check(0x05, 0x24, 0x00);
  }
  // The length does not count its own two bytes: two tracks and the lead-out in format 0 make 4 +
  // 3 * 8 = 28 bytes and a length of 26.
  PutBe(data.data(), static_cast<std::uint32_t>(data.size() - 2), 2);
  return Deliver(data, buffer, room);
}

Reply ReadCd(Emulation& emu, std::unique_lock<std::mutex>& lock, const unsigned char* cdb,
             unsigned char* buffer, std::size_t room) {
  // The command holds the start in bytes 2 to 5, the number of sectors in 6 to 8, the kind of
  // sector wanted in byte 1 and the parts of it to return in byte 9.
  const auto lba = static_cast<std::int32_t>(Be(cdb + 2, 4));
  const auto count = static_cast<int>(Be(cdb + 6, 3));
  const int expected = (cdb[1] >> 2) & 0x07;
  const unsigned char fields = cdb[9];
  Log(emu, "mmc READ CD lba=%d count=%d type=%d fields=0x%02x sub=%d", lba, count, expected, fields,
      cdb[10]);
  if (MediumNow(emu) != Medium::Ready) return NotReadyReply(emu);
  // Sub-channel bytes are not emulated. Refusing them under the word "unknown" lets a test see in
  // the log that they were asked for.
  if (cdb[10] != 0) {
    Log(emu, "unknown READ CD sub-channel selection %d", cdb[10]);
    return Check(0x05, 0x24, 0x00);
  }
  SlowRead(lock, emu.state.readUs, count);
  // The wait let go of the mutex, so the tray may have opened or the disc been swapped since the
  // first check. What is read below comes from the disc that is there now.
  if (!Refresh(emu) || MediumNow(emu) != Medium::Ready) return NotReadyReply(emu);
  Reply reply;
  unsigned char sector[kSectorBytes];
  for (int i = 0; i < count; ++i) {
    const std::int32_t lsn = lba + i;
    if (lsn < 0 || lsn >= emu.disc.leadOut) return Check(0x05, 0x21, 0x00);
    const bool audio = emu.disc.IsAudio(lsn);
    // Type 1 asks for audio only; with 0 a sector of either kind will do.
    if (expected == 1 && !audio) return Check(0x05, 0x64, 0x00);  // illegal mode for track
    // One bad sector fails the whole command. If the fourth of eight is bad, three are already in
    // the buffer, but the reply reports no bytes.
    if (ReadSector(emu, lsn, sector) != ReadResult::Ok) {
      Log(emu, "medium error at lsn=%d", lsn);
      return Check(0x03, 0x11, 0x00);  // unrecovered read error
    }
    const unsigned char* from = sector;
    std::size_t size = kSectorBytes;
    // This choice of fields means user data alone. A raw data sector starts with 12 bytes of sync
    // and 4 of header, so its 2048 bytes begin at 16. Audio sectors have no such parts and go out
    // whole.
    if (!audio && (fields & 0xf8) == 0x10) {
      from = sector + 16;  // mode 1 user data alone
      size = 2048;
    }
    // The inner min keeps the subtraction from going below zero once the buffer is full. With room
    // for 5000 bytes, three audio sectors give 2352, 2352 and 296.
    const std::size_t take = std::min(size, room - std::min(room, reply.length));
    if (buffer != nullptr) std::memcpy(buffer + reply.length, from, take);
    reply.length += take;
  }
  return reply;
}

// Needs no disc. The standard answer is 36 bytes, of which byte 4 counts the 31 after itself;
// vendor, product and revision are padded fields of 8, 16 and 4 characters without a terminator.
// The caller's own limit is in command bytes 3 and 4.
Reply Inquiry(const unsigned char* cdb, unsigned char* buffer, std::size_t room) {
  std::vector<unsigned char> data(36, 0);
  data[0] = 0x05;  // CD/DVD device
  data[1] = 0x80;  // removable
  data[2] = 0x05;
  data[3] = 0x32;
  data[4] = 31;
  std::memcpy(&data[8], "EMULATED", 8);
  std::memcpy(&data[16], "TEST CD DRIVE   ", 16);
  std::memcpy(&data[32], "1.00", 4);
  return Deliver(data, buffer, std::min<std::size_t>(room, Be(cdb + 3, 2)));
}

Reply GetConfiguration(Emulation& emu, const unsigned char* cdb, unsigned char* buffer,
                       std::size_t room) {
  const int rt = cdb[1] & 0x03;
  const auto start = static_cast<int>(Be(cdb + 2, 2));
  // A disc that is still spinning up already gives the drive its CD-ROM profile.
  const bool disc = MediumNow(emu) == Medium::Ready || MediumNow(emu) == Medium::NotReady;
  std::vector<unsigned char> data(8, 0);
  PutBe(&data[6], disc ? 0x0008 : 0x0000, 2);  // current profile: CD-ROM
  struct Feature {
    int code;
    std::vector<unsigned char> body;
  };
  const Feature features[] = {
      {0x0000, {0x00, 0x08, static_cast<unsigned char>(disc ? 1 : 0), 0x00}},  // profile list
      {0x0001, {0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00}},              // core, ATAPI
      {0x0003, {0x29, 0x00, 0x00, 0x00}},                                      // removable
      {0x001e, {0x00, 0x00, 0x00, 0x00}},                                      // CD read
  };
  for (const Feature& f : features) {
    // Request type 2 asks for the one feature named by start; other types get the features from
    // start on. Starting at 0x0003 with type 0 gives 0x0003 and 0x001e.
    if (rt == 2 ? f.code != start : f.code < start) continue;
    // A feature header holds the code in two bytes, the flags and the size of the body. Flags 0x03
    // mark the feature as current and persistent, so a list restricted to current features would
    // be the same.
    const unsigned char head[4] = {
        static_cast<unsigned char>(f.code >> 8), static_cast<unsigned char>(f.code),
        static_cast<unsigned char>(0x03), static_cast<unsigned char>(f.body.size())};
    data.insert(data.end(), head, head + 4);
    data.insert(data.end(), f.body.begin(), f.body.end());
  }
  // The length field takes four bytes here and does not count them.
  PutBe(data.data(), static_cast<std::uint32_t>(data.size() - 4), 4);
  return Deliver(data, buffer, std::min<std::size_t>(room, Be(cdb + 7, 2)));
}

// The CD capabilities page: tray, audio, accurate stream, 24x at most.
std::vector<unsigned char> CapabilitiesPage() {
  // Byte 1 holds the page length without the first two bytes, 28 - 2 = 26. Speeds are in kB/s at
  // 176 for single speed, so 24x is 4224, given both as the maximum and as the current speed.
  std::vector<unsigned char> page(28, 0);
  page[0] = 0x2a;
  page[1] = 26;
  page[2] = 0x01;  // reads CD-R
  page[4] = 0x01;  // audio play
  page[5] = 0x03;  // CD-DA commands, accurate stream
  page[6] = 0x29;  // tray loading, eject, lock
  PutBe(&page[8], 24 * 176, 2);
  PutBe(&page[14], 24 * 176, 2);
  return page;
}

Reply ModeSense(Emulation& emu, const unsigned char* cdb, bool ten, unsigned char* buffer,
                std::size_t room) {
  const int page = cdb[2] & 0x3f;
  // The top two bits of the byte, which choose current or default values, were masked off. Page
  // 0x3f asks for all pages, and here that is this one page.
  if (page != 0x2a && page != 0x3f) {
    Log(emu, "unknown MODE SENSE page 0x%02x", page);
    return Check(0x05, 0x24, 0x00);
  }
  // The ten-byte command has an eight-byte header with a two-byte length, the six-byte one a
  // four-byte header with a one-byte length. Neither length counts itself: 36 bytes give 34, and
  // 32 bytes give 31.
  std::vector<unsigned char> data(ten ? 8 : 4, 0);
  const std::vector<unsigned char> body = CapabilitiesPage();
  data.insert(data.end(), body.begin(), body.end());
  if (ten) {
    PutBe(data.data(), static_cast<std::uint32_t>(data.size() - 2), 2);
  } else {
    data[0] = static_cast<unsigned char>(data.size() - 1);
  }
  const std::size_t allocation = ten ? Be(cdb + 7, 2) : cdb[4];
  return Deliver(data, buffer, std::min(room, allocation));
}

Reply EventStatus(Emulation& emu, const unsigned char* cdb, unsigned char* buffer,
                  std::size_t room) {
  if ((cdb[1] & 0x01) == 0) return Check(0x05, 0x24, 0x00);  // only polled operation
  std::vector<unsigned char> data(4, 0);
  data[3] = 0x10;  // media events supported
  // Bit 4 of the request selects the media class, the one kind of event offered here.
  if ((cdb[4] & 0x10) != 0) {
    const Medium medium = MediumNow(emu);
    data[2] = 0x04;  // media class
    // Compares without moving changesSeen, so the change is still there for CDROM_MEDIA_CHANGED to
    // report.
    const bool changed = emu.changes != emu.changesSeen;
    const unsigned char event = changed ? (medium == Medium::Open ? 3 : 2) : 0;
    // Bit 0 says that the tray is open, bit 1 that a disc is in; a disc that is spinning up counts
    // as in.
    const unsigned char status = static_cast<unsigned char>(
        (medium == Medium::Open ? 0x01 : 0x00) |
        (medium == Medium::Ready || medium == Medium::NotReady ? 0x02 : 0x00));
    const unsigned char body[4] = {event, status, 0, 0};
    data.insert(data.end(), body, body + 4);
  } else {
    data[2] = 0x80;  // no event available
  }
  PutBe(data.data(), static_cast<std::uint32_t>(data.size() - 2), 2);
  return Deliver(data, buffer, std::min<std::size_t>(room, Be(cdb + 7, 2)));
}

// Both packet ioctls end here, and the first command byte chooses the answer. Only ReadCd() is
// given the lock, since only it waits. An unlisted command is logged as "unknown" and refused as
// an illegal request.
Reply Mmc(Emulation& emu, std::unique_lock<std::mutex>& lock, const unsigned char* cdb,
          unsigned char* buffer, std::size_t room) {
  switch (cdb[0]) {
    case 0x00:
      Log(emu, "mmc TEST UNIT READY");
      return MediumNow(emu) == Medium::Ready ? Reply{} : NotReadyReply(emu);
    case 0x12:
      Log(emu, "mmc INQUIRY");
      return Inquiry(cdb, buffer, room);
    case 0x43:
      return ReadToc(emu, cdb, buffer, room);
    case 0xbe:
      return ReadCd(emu, lock, cdb, buffer, room);
    case 0x46:
      Log(emu, "mmc GET CONFIGURATION rt=%d start=0x%04x", cdb[1] & 3,
          static_cast<unsigned>(Be(cdb + 2, 2)));
      return GetConfiguration(emu, cdb, buffer, room);
    case 0x5a:
    case 0x1a:
      Log(emu, "mmc MODE SENSE(%d) page=0x%02x", cdb[0] == 0x5a ? 10 : 6, cdb[2] & 0x3f);
      return ModeSense(emu, cdb, cdb[0] == 0x5a, buffer, room);
    case 0xbb: {
      // The log rounds to the nearest speed: 706 kB/s gives (706 + 88) / 176 = 4. The value 0xffff
      // asks for the highest speed and is shown as 0. The setting has no effect on how long reads
      // take.
      const std::uint32_t kbps = Be(cdb + 2, 2);
      Log(emu, "mmc SET CD SPEED read=%u kB/s speed=%ux", kbps,
          kbps == 0xffff ? 0 : (kbps + 88) / 176);
      return Reply{};
    }
    case 0x4a:
      Log(emu, "mmc GET EVENT STATUS NOTIFICATION classes=0x%02x", cdb[4]);
      return EventStatus(emu, cdb, buffer, room);
    case 0x1e:
      Log(emu, "mmc PREVENT ALLOW MEDIUM REMOVAL %d", cdb[4] & 1);
      return Reply{};
    default:
      Log(emu, "unknown mmc command 0x%02x", cdb[0]);
      return Check(0x05, 0x20, 0x00);  // invalid command operation code
  }
}

// Lays the codes out in the fixed sense format: the key in byte 2, the two further codes in 12 and
// 13, and in byte 7 the 10 bytes that follow it. A smaller buffer gets the beginning only.
void WriteSense(const Sense& sense, unsigned char* out, std::size_t room) {
  unsigned char fixed[18] = {0x70, 0, sense.key, 0, 0, 0, 0, 10, 0, 0, 0, 0, sense.asc, sense.ascq};
  if (out != nullptr) std::memcpy(out, fixed, std::min(room, sizeof fixed));
}

// ---- The classic CD-ROM ioctls. ----

int Fail(int error) {
  errno = error;
  return -1;
}

// The errno for a classic ioctl that needs a readable disc: no medium for an open tray as for an
// empty drive, an I/O error while the disc is not ready.
int MediumError(const Emulation& emu) {
  switch (MediumNow(emu)) {
    case Medium::Gone:
      return ENODEV;
    case Medium::Open:
    case Medium::NoDisc:
      return ENOMEDIUM;
    default:
      return EIO;
  }
}

// Names a request for the log. A request answered in DriveIoctl() needs its name here too, or its
// line carries the word "unknown", which tests search the log for.
const char* IoctlName(unsigned long request) {
  switch (request) {
    case CDROM_GET_CAPABILITY:
      return "CDROM_GET_CAPABILITY";
    case CDROM_DRIVE_STATUS:
      return "CDROM_DRIVE_STATUS";
    case CDROM_DISC_STATUS:
      return "CDROM_DISC_STATUS";
    case CDROM_MEDIA_CHANGED:
      return "CDROM_MEDIA_CHANGED";
    case CDROMREADTOCHDR:
      return "CDROMREADTOCHDR";
    case CDROMREADTOCENTRY:
      return "CDROMREADTOCENTRY";
    case CDROMREADAUDIO:
      return "CDROMREADAUDIO";
    case CDROM_SELECT_SPEED:
      return "CDROM_SELECT_SPEED";
    case CDROMMULTISESSION:
      return "CDROMMULTISESSION";
    case CDROM_SEND_PACKET:
      return "CDROM_SEND_PACKET";
    case SG_IO:
      return "SG_IO";
    case CDROM_LOCKDOOR:
      return "CDROM_LOCKDOOR";
    case CDROM_GET_MCN:
      return "CDROM_GET_MCN";
    case SCSI_IOCTL_GET_IDLUN:
      return "SCSI_IOCTL_GET_IDLUN";
    case SCSI_IOCTL_GET_BUS_NUMBER:
      return "SCSI_IOCTL_GET_BUS_NUMBER";
    default:
      return nullptr;
  }
}

int DriveIoctl(Emulation& emu, std::unique_lock<std::mutex>& lock, int fd, unsigned long request,
               void* arg) {
  // Logged before the checks below, so requests sent to a vanished device are on record too.
  const char* name = IoctlName(request);
  if (name != nullptr) {
    Log(emu, "ioctl fd=%d %s", fd, name);
  } else {
    Log(emu, "unknown ioctl fd=%d 0x%lx", fd, request);
  }
  // ioctl() has already found fd in the map, so this lookup does not add an entry. SlowRead() lets
  // other threads close the handle, so the reference must not be used after one.
  Emulation::Handle& handle = emu.handles[fd];
  if (emu.state.vanished) handle.dead = true;
  if (handle.dead) return Fail(ENODEV);
  const Medium medium = MediumNow(emu);
  switch (request) {
    // The answer is the return value itself, a set of capability bits; arg is not used.
    case CDROM_GET_CAPABILITY:
      return CDC_CLOSE_TRAY | CDC_OPEN_TRAY | CDC_LOCK | CDC_SELECT_SPEED | CDC_MULTI_SESSION |
             CDC_MCN | CDC_MEDIA_CHANGED | CDC_PLAY_AUDIO | CDC_RESET | CDC_DRIVE_STATUS |
             CDC_GENERIC_PACKET;
    // Also answered by the return value. Gone was turned away above, so the default is a disc that
    // is ready.
    case CDROM_DRIVE_STATUS:
      switch (medium) {
        case Medium::Open:
          return CDS_TRAY_OPEN;
        case Medium::NoDisc:
          return CDS_NO_DISC;
        case Medium::NotReady:
          return CDS_DRIVE_NOT_READY;
        default:
          return CDS_DISC_OK;
      }
    // Asking takes note of the change: the same question gives 0 until the next one.
    case CDROM_MEDIA_CHANGED: {
      const bool changed = emu.changes != emu.changesSeen;
      emu.changesSeen = emu.changes;
      return changed ? 1 : 0;
    }
    case CDROM_DISC_STATUS: {
      if (medium != Medium::Ready)
        return medium == Medium::NotReady ? CDS_DRIVE_NOT_READY : CDS_NO_DISC;
      bool audio = false, data = false;
      for (const Track& t : emu.disc.tracks) (t.audio ? audio : data) = true;
      return audio && data ? CDS_MIXED : audio ? CDS_AUDIO : CDS_DATA_1;
    }
    case CDROM_SELECT_SPEED:
      // This request passes the speed as the argument's value and not as an address, so arg must
      // not be dereferenced.
      Log(emu, "speed asked %ldx", static_cast<long>(reinterpret_cast<std::intptr_t>(arg)));
      return 0;
    case CDROM_LOCKDOOR:
      return 0;
    case SCSI_IOCTL_GET_IDLUN: {
      // Host 1, channel 0, target 0, lun 0: the first drive of an ATAPI controller.
      auto* idlun = static_cast<int*>(arg);
      idlun[0] = 1 << 24;
      idlun[1] = 1;
      return 0;
    }
    // The same host number as in the top byte of the answer above.
    case SCSI_IOCTL_GET_BUS_NUMBER:
      *static_cast<int*>(arg) = 1;
      return 0;
    case CDROMREADTOCHDR: {
      if (medium != Medium::Ready) return Fail(MediumError(emu));
      auto* header = static_cast<cdrom_tochdr*>(arg);
      header->cdth_trk0 = static_cast<__u8>(emu.disc.tracks.front().number);
      header->cdth_trk1 = static_cast<__u8>(emu.disc.tracks.back().number);
      return 0;
    }
    case CDROMREADTOCENTRY: {
      if (medium != Medium::Ready) return Fail(MediumError(emu));
      auto* entry = static_cast<cdrom_tocentry*>(arg);
      const Track* found = nullptr;
      // Starts as the lead-out's address and is replaced once a real track is found. The lead-out
      // has no track of its own and borrows the last track's control bits.
      std::int32_t lsn = emu.disc.leadOut;
      if (entry->cdte_track == CDROM_LEADOUT) {
        found = &emu.disc.tracks.back();
      } else {
        for (const Track& t : emu.disc.tracks)
          if (t.number == entry->cdte_track) found = &t;
        // A number that is not on the disc is the caller's mistake and not a fault of the medium,
        // hence EINVAL.
        if (found == nullptr) return Fail(EINVAL);
        lsn = found->start;
      }
      entry->cdte_adr = 1;
      entry->cdte_ctrl = Control(*found) & 0x0f;
      entry->cdte_datamode = found->audio ? 0 : 1;
      if (entry->cdte_format == CDROM_MSF) {
        // The same sum as in PutAddress(): LSN 0 is 0:02:00.
        const std::int32_t address = lsn + 150;
        entry->cdte_addr.msf.minute = static_cast<__u8>(address / 4500);
        entry->cdte_addr.msf.second = static_cast<__u8>(address / 75 % 60);
        entry->cdte_addr.msf.frame = static_cast<__u8>(address % 75);
      } else {
        entry->cdte_addr.lba = lsn;
      }
      return 0;
    }
    case CDROMMULTISESSION: {
      if (medium != Medium::Ready) return Fail(MediumError(emu));
      auto* session = static_cast<cdrom_multisession*>(arg);
      // No later session: the only one starts at LSN 0, which as a time is 0:02:00.
      session->xa_flag = 0;
      if (session->addr_format == CDROM_MSF) {
        session->addr.msf = {0, 2, 0};
      } else {
        session->addr.lba = 0;
      }
      return 0;
    }
    case CDROMREADAUDIO: {
      auto* read = static_cast<cdrom_read_audio*>(arg);
      // A time address is brought back to an LSN: 0:06:30 is 6 * 75 + 30 - 150 = 330.
      std::int32_t lba = read->addr.lba;
      if (read->addr_format == CDROM_MSF)
        lba =
            (read->addr.msf.minute * 60 + read->addr.msf.second) * 75 + read->addr.msf.frame - 150;
      Log(emu, "CDROMREADAUDIO lba=%d count=%d", lba, read->nframes);
      if (medium != Medium::Ready) return Fail(MediumError(emu));
      SlowRead(lock, emu.state.readUs, read->nframes);
      // As in ReadCd(), the drive may have changed during the wait.
      if (!Refresh(emu) || MediumNow(emu) != Medium::Ready) return Fail(MediumError(emu));
      // The caller's buffer must hold 2352 bytes for each frame asked. A failure part of the way
      // leaves the frames before it filled in.
      for (int i = 0; i < read->nframes; ++i) {
        if (!emu.disc.IsAudio(lba + i)) return Fail(EINVAL);
        if (ReadSector(emu, lba + i, read->buf + std::size_t{kSectorBytes} * i) != ReadResult::Ok)
          return Fail(EIO);
      }
      return 0;
    }
    case CDROM_SEND_PACKET: {
      auto* command = static_cast<cdrom_generic_command*>(arg);
      const Reply reply = Mmc(emu, lock, command->cmd, command->buffer, command->buflen);
      if (reply.good) {
        command->stat = 0;
        return 0;
      }
      Log(emu, "  check condition %x/%02x/%02x", reply.sense.key, reply.sense.asc,
          reply.sense.ascq);
      // Status 2 is a check condition. On this path the ioctl itself fails as well, with EIO, and
      // the reason is in the sense buffer if the caller gave one.
      command->stat = 0x02;
      if (command->sense != nullptr)
        WriteSense(reply.sense, reinterpret_cast<unsigned char*>(command->sense),
                   sizeof(request_sense));
      return Fail(EIO);
    }
    case SG_IO: {
      auto* io = static_cast<sg_io_hdr_t*>(arg);
      if (io->interface_id != 'S') return Fail(ENOSYS);
      // A transfer in another direction gets no room, so nothing is copied into its buffer.
      const Reply reply = Mmc(emu, lock, io->cmdp, static_cast<unsigned char*>(io->dxferp),
                              io->dxfer_direction == SG_DXFER_FROM_DEV ? io->dxfer_len : 0);
      io->host_status = 0;
      // The part of the buffer left unfilled: an answer of 36 bytes to 96 asked leaves 60.
      io->resid =
          static_cast<int>(io->dxfer_len - std::min<std::size_t>(io->dxfer_len, reply.length));
      if (reply.good) {
        io->status = 0;
        io->masked_status = 0;
        io->driver_status = 0;
        io->sb_len_wr = 0;
        return 0;
      }
      Log(emu, "  check condition %x/%02x/%02x", reply.sense.key, reply.sense.asc,
          reply.sense.ascq);
      // Unlike the packet ioctl above, a failed command still makes SG_IO return 0; the caller has
      // to look at the status fields. The masked status is the same status shifted right by one
      // bit.
      io->status = 0x02;
      io->masked_status = 0x01;
      io->driver_status = 0x08;  // sense data
      // At most the 18 bytes that WriteSense() builds, or less for a smaller sense buffer.
      io->sb_len_wr = static_cast<unsigned char>(std::min<int>(io->mx_sb_len, 18));
      WriteSense(reply.sense, io->sbp, io->sb_len_wr);
      return 0;
    }
    default:
      return Fail(ENOTTY);
  }
}

// ---- Opening and closing the device. ----

std::string FlagNames(int flags) {
  // O_RDONLY is 0 and cannot be tested as a bit, so the access mode is cut out with O_ACCMODE and
  // compared.
  std::string names = (flags & O_ACCMODE) == O_RDONLY   ? "O_RDONLY"
                      : (flags & O_ACCMODE) == O_WRONLY ? "O_WRONLY"
                                                        : "O_RDWR";
  if ((flags & O_NONBLOCK) != 0) names += "|O_NONBLOCK";
  if ((flags & O_EXCL) != 0) names += "|O_EXCL";
  return names;
}

// The first matching condition decides the error, so a denied open of an empty drive says EACCES
// and not ENOMEDIUM. A new handle is entered in the map, which is what makes the other wrappers
// know it.
int OpenDevice(Emulation& emu, const char* path, int flags) {
  const Medium medium = MediumNow(emu);
  int error = 0;
  if (medium == Medium::Gone) {
    error = ENOENT;
  } else if (emu.state.denied) {
    error = EACCES;
  } else if ((flags & O_ACCMODE) != O_RDONLY) {
    error = EROFS;
  } else if ((flags & O_EXCL) != 0 && !emu.state.busy.empty()) {
    error = EBUSY;
  } else if ((flags & O_NONBLOCK) == 0 && (medium == Medium::Open || medium == Medium::NoDisc)) {
    // Without O_NONBLOCK an open needs a disc in the drive; one that is still spinning up is
    // enough.
    error = ENOMEDIUM;
  }
  int exclusive = -1;
  if (error == 0 && (flags & O_EXCL) != 0) {
    // Exclusive holders of the one drive, across every process that emulates it.
    const std::string lock = emu.control + ".exclusive";
    // The lock belongs to this descriptor, so a second exclusive open is refused even within one
    // process. LOCK_NB fails at once instead of waiting, and the system frees the lock when the
    // holder closes the descriptor or ends.
    exclusive = RawOpen(lock.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (exclusive < 0 || ::flock(exclusive, LOCK_EX | LOCK_NB) != 0) {
      if (exclusive >= 0) RawClose(exclusive);
      exclusive = -1;
      error = EBUSY;
    }
  }
  int fd = -1;
  if (error == 0) {
    // A descriptor of the drive's node: one file for every process, so that flock works as it
    // does on the device.
    const std::string node = emu.control + ".node";
    fd = RawOpen(node.c_str(), O_RDONLY | O_CREAT | (flags & O_CLOEXEC), 0644);
    if (fd < 0) {
      // Saved before anything else can change errno. The exclusive lock has to be given back here,
      // since no handle will carry it to close().
      error = errno;
      if (exclusive >= 0) RawClose(exclusive);
    } else {
      emu.handles[fd] = {exclusive, false};
    }
  }
  Log(emu, "open %s %s -> %d %s", path, FlagNames(flags).c_str(), fd,
      error != 0 ? std::strerror(error) : "");
  // Sets errno only after the log line is written, as logging may overwrite it.
  if (error != 0) return Fail(error);
  return fd;
}

bool IsHandle(Emulation& emu, int fd) { return emu.handles.count(fd) != 0; }

// When handled comes back false the returned value means nothing, and the wrapper must call the C
// library. The mutex is free again by then.
int StatPath(const char* path, struct stat* info, const char* call, bool& handled) {
  Emulation& emu = Emu();
  std::lock_guard lock(emu.mutex);
  handled = IsDevicePath(emu, path);
  if (!handled) return 0;
  Log(emu, "%s %s", call, path);
  if (MediumNow(emu) == Medium::Gone) return Fail(ENOENT);
  FillStat(info);
  return 0;
}

// Works as StatPath() does for an open handle. A vanished device gives ENODEV here, where its path
// gives ENOENT.
int StatHandle(int fd, struct stat* info, bool& handled) {
  Emulation& emu = Emu();
  std::lock_guard lock(emu.mutex);
  handled = Refresh(emu) && IsHandle(emu, fd);
  if (!handled) return 0;
  Log(emu, "fstat fd=%d", fd);
  if (emu.handles[fd].dead || emu.state.vanished) return Fail(ENODEV);
  FillStat(info);
  return 0;
}

// The inner block frees the mutex before the real call, so an ordinary open that blocks does not
// hold up calls on the drive in other threads.
int OpenAny(const char* path, int flags, mode_t mode, OpenFn real) {
  {
    Emulation& emu = Emu();
    std::lock_guard lock(emu.mutex);
    if (IsDevicePath(emu, path)) return OpenDevice(emu, path, flags);
  }
  return real(path, flags, mode);
}

mode_t ModeArgument(int flags, va_list args) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

// ---- The calls taken over. ----

extern "C" {

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  static const auto real = Next<OpenFn>("open");
  return OpenAny(path, flags, mode, real);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  static const auto real = Next<OpenFn>("open64");
  return OpenAny(path, flags, mode, real);
}

// The entry points that glibc's checked headers use for an open without a mode, so there is no
// further argument to read and 0 is passed on.
int __open_2(const char* path, int flags) {
  static const auto real = Next<OpenFn>("open");
  return OpenAny(path, flags, 0, real);
}

int __open64_2(const char* path, int flags) {
  static const auto real = Next<OpenFn>("open64");
  return OpenAny(path, flags, 0, real);
}

int openat(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  {
    Emulation& emu = Emu();
    std::lock_guard lock(emu.mutex);
    // The folder plays no part in the match: with an absolute path such as /dev/sr0, openat() does
    // not look at it.
    if (IsDevicePath(emu, path)) return OpenDevice(emu, path, flags);
  }
  static const auto real = Next<OpenAtFn>("openat");
  return real(dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  {
    Emulation& emu = Emu();
    std::lock_guard lock(emu.mutex);
    if (IsDevicePath(emu, path)) return OpenDevice(emu, path, flags);
  }
  static const auto real = Next<OpenAtFn>("openat64");
  return real(dir, path, flags, mode);
}

int close(int fd) {
  {
    Emulation& emu = Emu();
    std::lock_guard lock(emu.mutex);
    // Looked up without Refresh(), so a handle and its exclusive lock are let go even after the
    // emulation was switched off.
    const auto found = emu.handles.find(fd);
    if (found != emu.handles.end()) {
      if (found->second.exclusive >= 0) RawClose(found->second.exclusive);
      // The entry goes before the real close frees the number. Otherwise another thread could be
      // given the same number for an ordinary file and have it taken for the drive.
      emu.handles.erase(found);
      Log(emu, "close fd=%d", fd);
    }
  }
  static const auto real = Next<CloseFn>("close");
  return real(fd);
}

int ioctl(int fd, unsigned long request, ...) {
  va_list args;
  va_start(args, request);
  void* arg = va_arg(args, void*);
  va_end(args);
  {
    Emulation& emu = Emu();
    // A unique_lock and not a lock_guard, because a slow read must be able to let go of it for a
    // while.
    std::unique_lock lock(emu.mutex);
    if (Refresh(emu) && IsHandle(emu, fd)) return DriveIoctl(emu, lock, fd, request, arg);
  }
  static const auto real = Next<IoctlFn>("ioctl");
  return real(fd, request, arg);
}

ssize_t read(int fd, void* buffer, size_t size) {
  {
    Emulation& emu = Emu();
    std::lock_guard lock(emu.mutex);
    // The drive's sectors are served through ioctls only. A plain read would otherwise reach the
    // node file behind the descriptor, so it fails and is logged as "unknown" for a test to find.
    if (Refresh(emu) && IsHandle(emu, fd)) {
      Log(emu, "unknown read fd=%d size=%zu", fd, size);
      return Fail(EIO);
    }
  }
  static const auto real = Next<ReadFn>("read");
  return real(fd, buffer, size);
}

ssize_t pread64(int fd, void* buffer, size_t size, off_t offset) {
  {
    Emulation& emu = Emu();
    std::lock_guard lock(emu.mutex);
    // Refused for the same reason as read().
    if (Refresh(emu) && IsHandle(emu, fd)) {
      Log(emu, "unknown pread fd=%d size=%zu", fd, size);
      return Fail(EIO);
    }
  }
  static const auto real = Next<PreadFn>("pread64");
  return real(fd, buffer, size, offset);
}

off_t lseek(int fd, off_t offset, int whence) {
  {
    Emulation& emu = Emu();
    std::lock_guard lock(emu.mutex);
    if (Refresh(emu) && IsHandle(emu, fd)) {
      Log(emu, "lseek fd=%d offset=%ld whence=%d", fd, static_cast<long>(offset), whence);
      // Accepts an absolute position and gives it back without storing it, since nothing here
      // reads from a position.
      return whence == SEEK_SET && offset >= 0 ? offset : Fail(EINVAL);
    }
  }
  static const auto real = Next<LseekFn>("lseek");
  return real(fd, offset, whence);
}

int stat(const char* path, struct stat* info) {
  bool handled = false;
  const int result = StatPath(path, info, "stat", handled);
  if (handled) return result;
  static const auto real = Next<StatFn>("stat");
  return real(path, info);
}

int stat64(const char* path, struct stat64* info) {
  bool handled = false;
  // The cast needs both structures to have the same layout, as they do on x86-64 Linux.
  const int result = StatPath(path, reinterpret_cast<struct stat*>(info), "stat", handled);
  if (handled) return result;
  static const auto real = Next<StatFn>("stat64");
  return real(path, reinterpret_cast<struct stat*>(info));
}

int lstat(const char* path, struct stat* info) {
  bool handled = false;
  // The device is no link, so the answer is the one stat() gives; only the name in the log
  // differs.
  const int result = StatPath(path, info, "lstat", handled);
  if (handled) return result;
  static const auto real = Next<StatFn>("lstat");
  return real(path, info);
}

int lstat64(const char* path, struct stat64* info) {
  bool handled = false;
  const int result = StatPath(path, reinterpret_cast<struct stat*>(info), "lstat", handled);
  if (handled) return result;
  static const auto real = Next<StatFn>("lstat64");
  return real(path, reinterpret_cast<struct stat*>(info));
}

int fstat(int fd, struct stat* info) {
  bool handled = false;
  // Without this the caller would see the regular file behind the descriptor and not a block
  // device.
  const int result = StatHandle(fd, info, handled);
  if (handled) return result;
  static const auto real = Next<FstatFn>("fstat");
  return real(fd, info);
}

int fstat64(int fd, struct stat64* info) {
  bool handled = false;
  const int result = StatHandle(fd, reinterpret_cast<struct stat*>(info), handled);
  if (handled) return result;
  static const auto real = Next<FstatFn>("fstat64");
  return real(fd, reinterpret_cast<struct stat*>(info));
}

int fstatat(int dir, const char* path, struct stat* info, int flags) {
  bool handled = false;
  // As with openat(), the folder is not looked at when matching the device.
  const int result = StatPath(path, info, "fstatat", handled);
  if (handled) return result;
  static const auto real = Next<FstatAtFn>("fstatat");
  return real(dir, path, info, flags);
}

int fstatat64(int dir, const char* path, struct stat64* info, int flags) {
  bool handled = false;
  const int result = StatPath(path, reinterpret_cast<struct stat*>(info), "fstatat", handled);
  if (handled) return result;
  static const auto real = Next<FstatAtFn>("fstatat64");
  return real(dir, path, reinterpret_cast<struct stat*>(info), flags);
}

// Programs built with older glibc headers reach stat(), lstat() and fstat() through this function
// and the two after it. The version matters only to the real call.
int __xstat(int version, const char* path, struct stat* info) {
  bool handled = false;
  const int result = StatPath(path, info, "stat", handled);
  if (handled) return result;
  static const auto real = Next<XstatFn>("__xstat");
  return real(version, path, info);
}

int __lxstat(int version, const char* path, struct stat* info) {
  bool handled = false;
  const int result = StatPath(path, info, "lstat", handled);
  if (handled) return result;
  static const auto real = Next<XstatFn>("__lxstat");
  return real(version, path, info);
}

int __fxstat(int version, int fd, struct stat* info) {
  bool handled = false;
  const int result = StatHandle(fd, info, handled);
  if (handled) return result;
  static const auto real = Next<FxstatFn>("__fxstat");
  return real(version, fd, info);
}

int access(const char* path, int mode) {
  {
    Emulation& emu = Emu();
    std::lock_guard lock(emu.mutex);
    if (IsDevicePath(emu, path)) {
      Log(emu, "access %s %d", path, mode);
      if (MediumNow(emu) == Medium::Gone) return Fail(ENOENT);
      // F_OK asks only whether the path exists, which a denied drive still does.
      if (emu.state.denied && mode != F_OK) return Fail(EACCES);
      return 0;
    }
  }
  static const auto real = Next<AccessFn>("access");
  return real(path, mode);
}

ssize_t readlink(const char* path, char* buffer, size_t size) {
  {
    Emulation& emu = Emu();
    std::lock_guard lock(emu.mutex);
    if (IsDevicePath(emu, path)) {
      Log(emu, "readlink %s", path);
      return Fail(MediumNow(emu) == Medium::Gone ? ENOENT : EINVAL);  // not a link
    }
  }
  static const auto real = Next<ReadlinkFn>("readlink");
  return real(path, buffer, size);
}

char* realpath(const char* path, char* resolved) {
  {
    Emulation& emu = Emu();
    std::lock_guard lock(emu.mutex);
    if (IsDevicePath(emu, path)) {
      Log(emu, "realpath %s", path);
      if (MediumNow(emu) == Medium::Gone) {
        errno = ENOENT;
        return nullptr;
      }
      // As with the real function, a null buffer means that the caller gets allocated memory and
      // must free it; otherwise the buffer must hold PATH_MAX bytes. The device path counts as
      // already resolved.
      if (resolved == nullptr) return ::strdup(path);
      std::snprintf(resolved, PATH_MAX, "%s", path);
      return resolved;
    }
  }
  static const auto real = Next<RealpathFn>("realpath");
  return real(path, resolved);
}

// The mount table, with the emulated disc's data session in it while the desktop has mounted it.
FILE* setmntent(const char* file, const char* type) {
  static const auto real = Next<SetmntentFn>("setmntent");
  std::string listed;
  {
    Emulation& emu = Emu();
    std::lock_guard lock(emu.mutex);
    // Only the usual names of the mount table are changed; other files are opened as they are.
    const bool table = file != nullptr && (std::strcmp(file, "/etc/mtab") == 0 ||
                                           std::strcmp(file, "/proc/mounts") == 0 ||
                                           std::strcmp(file, "/proc/self/mounts") == 0);
    // The session is listed only while its disc can be read, so opening the tray takes it out of
    // the table.
    if (table && Refresh(emu) && emu.state.busy == "mounted" && MediumNow(emu) == Medium::Ready) {
      Log(emu, "setmntent %s", file);
      std::string text;
      // The real table is copied with the extra line into a file beside the control file, made
      // anew on each call, so the system's own table stays untouched.
      ReadWhole(file, text);
      text += emu.state.device + " /media/user/DATA iso9660 ro,nosuid,nodev 0 0\n";
      listed = emu.control + ".mounts";
      const int fd = RawOpen(listed.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd >= 0) {
        [[maybe_unused]] auto written = ::syscall(SYS_write, fd, text.data(), text.size());
        RawClose(fd);
      }
    }
  }
  // Called with the mutex free, on the copy if one was made and otherwise on the file that was
  // asked for.
  return real(listed.empty() ? file : listed.c_str(), type);
}

}  // extern "C"
