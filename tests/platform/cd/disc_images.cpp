/*
 * Writes small disc images for tests: cue sheets or toc files together with the sound and data
 * files they name. Sound is computed from the disc address and the sample index, so a test can
 * compare what it reads with TestDisc::Samples and needs no stored reference. TestDisc lays its
 * tracks end to end, each as silence, gap and frames; the writers walk them in that order, put gap
 * and frames into files and mention silence only in the sheet. The sheets are named disc.cue or
 * disc.toc, so a second one of the same kind in a folder replaces the first.
 */
#include "tests/platform/cd/disc_images.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "platform/handles/sndfile_handles.h"

namespace tornello::test {

namespace {

// Sixteen-bit samples in one frame, both channels counted: 2352 bytes / 2 = 1176, or 588 stereo
// pairs.
constexpr int kSamples = 1176;
// Address of the first track's beginning: two seconds at 75 frames each.
constexpr std::int32_t kLeadIn = 150;

std::string Bytes(const std::vector<std::int16_t>& samples, BinOrder order) {
  std::string bytes(samples.size() * 2, '\0');
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // The unsigned copy keeps the shift below from bringing in sign bits. -2 is 0xFFFE and is
    // written FE FF in little-endian order, FF FE in big-endian, whatever the order of the host.
    const auto value = static_cast<std::uint16_t>(samples[i]);
    const char low = static_cast<char>(value & 0xff);
    const char high = static_cast<char>(value >> 8);
    bytes[2 * i] = order == BinOrder::Little ? low : high;
    bytes[2 * i + 1] = order == BinOrder::Little ? high : low;
  }
  return bytes;
}

// A data sector's bytes: anything but sound.
std::string DataSectors(std::int32_t frames) { return std::string(frames * 2352, '\x5a'); }

void WriteSoundFile(const std::filesystem::path& path, int format,
                    const std::vector<std::int16_t>& samples) {
  // Only the container type of the format counts: FLAC gives 16-bit FLAC, anything else 16-bit
  // WAV.
  WriteAudio(
      path,
      (format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC ? AudioFormat::Flac16 : AudioFormat::Wave16,
      samples);
}

int SndfileFormat(AudioFormat format) {
  switch (format) {
    case AudioFormat::Wave8:
      return SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
    case AudioFormat::Wave24:
      return SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    case AudioFormat::Wave32:
      return SF_FORMAT_WAV | SF_FORMAT_PCM_32;
    case AudioFormat::WaveFloat:
      return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    case AudioFormat::WaveDouble:
      return SF_FORMAT_WAV | SF_FORMAT_DOUBLE;
    case AudioFormat::Aiff16:
      return SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
    case AudioFormat::Flac16:
    case AudioFormat::FlacUnsized:
      return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    case AudioFormat::Flac24:
      return SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
    // Wave16 ends up here. The raw formats never do, since WriteAudio returns before asking for
    // their libsndfile format.
    default:
      return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  }
}

// Zeroes the 36-bit sample count in a FLAC file's STREAMINFO block.
void UnsizeFlac(const std::filesystem::path& path) {
  // Opening for both reading and writing keeps the existing contents; output alone would empty the
  // file.
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  char bytes[8];
  // The 4-byte marker, the 4-byte block header and 10 bytes of block and frame sizes come first.
  // The 8 bytes from here hold 28 bits of rate, channels and sample width, then the 36-bit count:
  // the low half of byte 3 and bytes 4 to 7. A count of zero means unknown in FLAC.
  file.seekg(18);
  file.read(bytes, 8);
  bytes[3] = static_cast<char>(bytes[3] & 0xf0);
  std::fill(bytes + 4, bytes + 8, '\0');
  // The read moved the position on, so it must go back before the same 8 bytes are written.
  file.seekp(18);
  file.write(bytes, 8);
  // Stream errors stick, so this one test also covers a failed open, seek or read.
  if (!file) throw std::runtime_error(path.string() + ": cannot rewrite");
}

std::string TrackLine(int number, bool audio) {
  char line[64];
  std::snprintf(line, sizeof line, "  TRACK %02d %s\n", number, audio ? "AUDIO" : "MODE1/2352");
  return line;
}

}  // namespace

std::int16_t PatternSample(std::int32_t address, int index) {
  // Address and index together give neighbouring samples different numbers, and the steps below
  // scatter them, so data read one sample or one frame off does not match. The arithmetic is
  // unsigned because the products may wrap.
  std::uint32_t x =
      static_cast<std::uint32_t>(address) * kSamples + static_cast<std::uint32_t>(index);
  x ^= x >> 13;
  x *= 0x5bd1e995u;
  x ^= x >> 15;
  return static_cast<std::int16_t>(x & 0xffff);
}

std::int32_t TestDisc::TrackStart(int number) const {
  // Gives the address of INDEX 01, after the track's own silence and gap. With 10 frames of
  // silence, 20 of gap and 100 of sound, track 1 starts at 180 and a second track without either
  // at 280. Numbers run from 1 to the number of tracks.
  std::int32_t at = kLeadIn;
  for (int i = 0; i < number - 1; ++i) {
    const TestTrack& t = tracks[static_cast<std::size_t>(i)];
    at += t.silence + t.gap + t.frames;
  }
  const TestTrack& t = tracks[static_cast<std::size_t>(number - 1)];
  return at + t.silence + t.gap;
}

std::int32_t TestDisc::LeadOut() const {
  // Needs at least one track.
  return TrackStart(static_cast<int>(tracks.size())) + tracks.back().frames;
}

bool TestDisc::Silent(std::int32_t address) const {
  std::int32_t at = kLeadIn;
  for (const TestTrack& t : tracks) {
    // Also true for addresses before the first track. With silence 10, gap 20 and 100 frames, 150
    // to 159 are silent and 160 to 279 are not: a gap holds pattern sound.
    if (address < at + t.silence) return true;
    at += t.silence + t.gap + t.frames;
    if (address < at) return false;
  }
  // Past the lead-out there is nothing but silence.
  return true;
}

std::int16_t TestDisc::Sample(std::int32_t address, int index) const {
  return Silent(address) ? std::int16_t{0} : PatternSample(address, index);
}

std::vector<std::int16_t> TestDisc::Samples(std::int32_t address, int count) const {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count) * kSamples, 0);
  for (int f = 0; f < count; ++f) {
    // The buffer starts as zeros, so silent frames need no writing.
    if (Silent(address + f)) continue;
    for (int i = 0; i < kSamples; ++i)
      samples[static_cast<std::size_t>(f) * kSamples + i] = PatternSample(address + f, i);
  }
  return samples;
}

ScratchFolder::ScratchFolder(const std::string& name) {
  // The process id keeps test programs running at the same time apart. Within one process a name
  // must not be used by two living folders, since the second would empty the first.
  path_ = std::filesystem::path(TORNELLO_BINARY_DIR) / "test-scratch" /
          (name + "-" + std::to_string(::getpid()));
  // Clears what an earlier process with the same id may have left.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // The overload with an error code is used because an exception leaving a destructor would end
  // the program.
  std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error(path.string() + ": cannot write");
}

std::string CueTime(std::int32_t frames) {
  char text[16];
  // A minute has 60 * 75 = 4500 frames: 4653 gives 01:02:03. Minutes are not wrapped into hours.
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", frames / 4500, frames / 75 % 60, frames % 75);
  return text;
}

std::string Extension(AudioFormat format) {
  switch (format) {
    case AudioFormat::RawLittle:
    case AudioFormat::RawBig:
      return "bin";
    case AudioFormat::Aiff16:
      return "aiff";
    case AudioFormat::Flac16:
    case AudioFormat::Flac24:
    case AudioFormat::FlacUnsized:
      return "flac";
    default:
      return "wav";
  }
}

std::string CueType(AudioFormat format) {
  switch (format) {
    case AudioFormat::RawLittle:
      // In cue sheets BINARY stands for little-endian samples and MOTOROLA for big-endian ones.
      return "BINARY";
    case AudioFormat::RawBig:
      return "MOTOROLA";
    case AudioFormat::Aiff16:
      return "AIFF";
    default:
      // Going by the extension covers the three FLAC formats at once.
      return Extension(format) == "flac" ? "FLAC" : "WAVE";
  }
}

void WriteAudio(const std::filesystem::path& path, AudioFormat format,
                const std::vector<std::int16_t>& samples) {
  // Raw files have no header, so the samples are written as plain bytes without libsndfile.
  if (format == AudioFormat::RawLittle || format == AudioFormat::RawBig) {
    WriteFile(path,
              Bytes(samples, format == AudioFormat::RawLittle ? BinOrder::Little : BinOrder::Big));
    return;
  }
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 2;
  info.format = SndfileFormat(format);
  {
    // The handle lives only in this block, so the file is closed, with its header complete, before
    // UnsizeFlac changes it below.
    SndFile file(sf_open(path.c_str(), SFM_WRITE, &info));
    if (!file) throw std::runtime_error(path.string() + ": " + sf_strerror(nullptr));
    // A libsndfile frame is one left and right pair, not a disc frame of 1176 samples.
    const sf_count_t frames = static_cast<sf_count_t>(samples.size() / 2);
    sf_count_t written;
    if (format == AudioFormat::WaveFloat || format == AudioFormat::WaveDouble) {
      // Floating-point files hold the samples as fractions of full scale, unscaled on writing.
      std::vector<double> values(samples.begin(), samples.end());
      // -32768 becomes -1.0 and 16384 becomes 0.5; dividing by a power of two is exact.
      for (double& v : values) v /= 32768.0;
      sf_command(file.get(), SFC_SET_NORM_DOUBLE, nullptr, SF_TRUE);
      written = sf_writef_double(file.get(), values.data(), frames);
    } else {
      std::vector<int> values(samples.begin(), samples.end());
      // libsndfile takes ints as full 32-bit samples and keeps the top bits the file has room for,
      // so the 16 bits must sit in the upper half. A sample of 1 becomes 65536, or 256 in a 24-bit
      // file, and -32768 still just fits.
      for (int& v : values) v *= 65536;
      written = sf_writef_int(file.get(), values.data(), frames);
    }
    if (written != frames) throw std::runtime_error(path.string() + ": short write");
  }
  if (format == AudioFormat::FlacUnsized) UnsizeFlac(path);
}

std::filesystem::path WriteOneFileCue(const TestDisc& disc, const std::filesystem::path& folder,
                                      AudioFormat format) {
  const std::string name = "disc." + Extension(format);
  std::vector<std::int16_t> samples;
  std::string cue = "FILE \"" + name + "\" " + CueType(format) + "\n";
  // Position within the file, which falls behind the disc address because silence is not stored.
  // With silence 10, gap 20 and 100 frames, track 1 has INDEX 00 at 00:00:00 and INDEX 01 at
  // 00:00:20, and the next track begins at 00:01:45.
  std::int32_t fileFrame = 0;
  for (std::size_t i = 0; i < disc.tracks.size(); ++i) {
    const TestTrack& t = disc.tracks[i];
    const int number = static_cast<int>(i) + 1;
    cue += TrackLine(number, t.audio);
    if (t.silence > 0) cue += "    PREGAP " + CueTime(t.silence) + "\n";
    if (t.gap > 0) cue += "    INDEX 00 " + CueTime(fileFrame) + "\n";
    cue += "    INDEX 01 " + CueTime(fileFrame + t.gap) + "\n";
    // Steps back over the gap but not the silence, so the samples begin where INDEX 00 points.
    const std::int32_t start = disc.TrackStart(number) - t.gap;
    // A data track's sectors hold no sound; its bytes read as samples are these.
    const std::vector<std::int16_t> part =
        t.audio ? disc.Samples(start, t.gap + t.frames)
                : std::vector<std::int16_t>(std::size_t(t.gap + t.frames) * kSamples, 0x5a5a);
    samples.insert(samples.end(), part.begin(), part.end());
    fileFrame += t.gap + t.frames;
  }
  WriteAudio(folder / name, format, samples);
  WriteFile(folder / "disc.cue", cue);
  return folder / "disc.cue";
}

std::filesystem::path WritePerTrackCue(const TestDisc& disc, const std::filesystem::path& folder,
                                       AudioFormat format, GapPlace gaps) {
  const auto name = [&](int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d.", number);
    return text + Extension(format);
  };
  // The file of track `number` (0: track 1's gap), from `from` on, and then `tail` frames of the
  // next track's gap.
  const auto file = [&](int number, std::int32_t from, std::int32_t frames, std::int32_t tail = 0) {
    std::vector<std::int16_t> samples = disc.Samples(from, frames);
    if (tail > 0) {
      // The gap lies directly before the next track's start. If that track has silence too, these
      // samples do not follow the ones above on the disc, only in the file.
      const std::vector<std::int16_t> gap = disc.Samples(disc.TrackStart(number + 1) - tail, tail);
      samples.insert(samples.end(), gap.begin(), gap.end());
    }
    WriteAudio(folder / name(number), format, samples);
    return "FILE \"" + name(number) + "\" " + CueType(format) + "\n";
  };
  std::string cue;
  for (std::size_t i = 0; i < disc.tracks.size(); ++i) {
    const TestTrack& t = disc.tracks[i];
    const int number = static_cast<int>(i) + 1;
    const std::int32_t start = disc.TrackStart(number);
    const std::string pregap = t.silence > 0 ? "    PREGAP " + CueTime(t.silence) + "\n" : "";
    // Here a gap opens its own track's file, so both indexes count from that file's beginning.
    if (gaps == GapPlace::OwnFile) {
      cue += file(number, start - t.gap, t.gap + t.frames) + TrackLine(number, t.audio) + pregap;
      if (t.gap > 0) cue += "    INDEX 00 00:00:00\n";
      cue += "    INDEX 01 " + CueTime(t.gap) + "\n";
      continue;
    }
    // The next track's gap ends this track's file.
    const std::int32_t nextGap = i + 1 < disc.tracks.size() ? disc.tracks[i + 1].gap : 0;
    if (t.gap == 0) {
      cue += file(number, start, t.frames, nextGap) + TrackLine(number, t.audio) + pregap;
    } else if (number == 1) {
      // Track 1 has no earlier file to hold its gap, so the gap gets file 00. INDEX 00 refers to
      // that one, and INDEX 01 to the FILE line after it.
      cue += file(0, start - t.gap, t.gap) + TrackLine(number, t.audio) + pregap +
             "    INDEX 00 00:00:00\n" + file(number, start, t.frames, nextGap);
    } else {
      // The TRACK line comes before the new FILE line so that INDEX 00 still refers to the
      // previous file, at the point where that track's own frames end: 00:01:25 after 100 frames.
      cue += TrackLine(number, t.audio) + pregap + "    INDEX 00 " +
             CueTime(disc.tracks[i - 1].frames) + "\n" + file(number, start, t.frames, nextGap);
    }
    // In the three cases above, the latest file begins exactly at the track's start.
    cue += "    INDEX 01 00:00:00\n";
  }
  WriteFile(folder / "disc.cue", cue);
  return folder / "disc.cue";
}

std::filesystem::path WriteBinCue(const TestDisc& disc, const std::filesystem::path& folder,
                                  BinOrder order) {
  std::string bin;
  std::string cue = std::string("FILE \"disc.bin\" ") +
                    (order == BinOrder::Little ? "BINARY" : "MOTOROLA") + "\n";
  std::int32_t fileFrame = 0;
  for (std::size_t i = 0; i < disc.tracks.size(); ++i) {
    const TestTrack& t = disc.tracks[i];
    const int number = static_cast<int>(i) + 1;
    char line[64];
    std::snprintf(line, sizeof line, "  TRACK %02d %s\n", number, t.audio ? "AUDIO" : "MODE1/2352");
    cue += line;
    if (t.silence > 0) cue += "    PREGAP " + CueTime(t.silence) + "\n";
    if (t.gap > 0) cue += "    INDEX 00 " + CueTime(fileFrame) + "\n";
    cue += "    INDEX 01 " + CueTime(fileFrame + t.gap) + "\n";
    const std::int32_t start = disc.TrackStart(number) - t.gap;
    // Data bytes are all alike, so the byte order matters only for sound.
    bin += t.audio ? Bytes(disc.Samples(start, t.gap + t.frames), order)
                   : DataSectors(t.gap + t.frames);
    fileFrame += t.gap + t.frames;
  }
  WriteFile(folder / "disc.bin", bin);
  WriteFile(folder / "disc.cue", cue);
  return folder / "disc.cue";
}

std::filesystem::path WriteSoundFileCue(const TestDisc& disc, const std::filesystem::path& folder) {
  std::string cue;
  for (std::size_t i = 0; i < disc.tracks.size(); ++i) {
    const TestTrack& t = disc.tracks[i];
    const int number = static_cast<int>(i) + 1;
    // Each track has its own file beginning with its gap, so the index times start again from
    // zero.
    const std::int32_t start = disc.TrackStart(number) - t.gap;
    char name[32];
    if (!t.audio) {
      std::snprintf(name, sizeof name, "track%02d.bin", number);
      WriteFile(folder / name, DataSectors(t.gap + t.frames));
      // Data tracks are raw sectors, odd audio tracks WAV and even ones FLAC, so one sheet can mix
      // three kinds of file.
      cue += std::string("FILE \"") + name + "\" BINARY\n";
    } else if (number % 2 == 1) {
      std::snprintf(name, sizeof name, "track%02d.wav", number);
      WriteSoundFile(folder / name, SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                     disc.Samples(start, t.gap + t.frames));
      cue += std::string("FILE \"") + name + "\" WAVE\n";
    } else {
      std::snprintf(name, sizeof name, "track%02d.flac", number);
      WriteSoundFile(folder / name, SF_FORMAT_FLAC | SF_FORMAT_PCM_16,
                     disc.Samples(start, t.gap + t.frames));
      cue += std::string("FILE \"") + name + "\" FLAC\n";
    }
    char line[64];
    std::snprintf(line, sizeof line, "  TRACK %02d %s\n", number, t.audio ? "AUDIO" : "MODE1/2352");
    cue += line;
    if (t.silence > 0) cue += "    PREGAP " + CueTime(t.silence) + "\n";
    if (t.gap > 0) cue += "    INDEX 00 00:00:00\n";
    cue += "    INDEX 01 " + CueTime(t.gap) + "\n";
  }
  WriteFile(folder / "disc.cue", cue);
  return folder / "disc.cue";
}

std::filesystem::path WriteCdrdaoToc(const TestDisc& disc, const std::filesystem::path& folder) {
  return WriteTocFile(disc, folder, AudioFormat::RawBig, TocFiles::One);
}

std::filesystem::path WriteTocFile(const TestDisc& disc, const std::filesystem::path& folder,
                                   AudioFormat format, TocFiles files) {
  const std::string ext = "." + Extension(format);
  // A data track's sectors hold no sound; its bytes read as samples are these.
  const auto content = [&](const TestTrack& t, std::int32_t from, std::int32_t frames) {
    // Both bytes of a data sample are equal, so either byte order gives the same sectors.
    return t.audio ? disc.Samples(from, frames)
                   : std::vector<std::int16_t>(std::size_t(frames) * kSamples, 0x5a5a);
  };
  const auto fileLine = [](const TestTrack& t, const std::string& name) {
    // Sound files are given a start time of 0; the data line names only the file.
    return std::string(t.audio ? "FILE" : "DATAFILE") + " \"" + name + "\"" +
           (t.audio ? " 0" : "") + "\n";
  };
  std::vector<std::int16_t> whole;
  std::string toc = "CD_DA\n";
  std::int32_t fileFrame = 0;
  for (std::size_t i = 0; i < disc.tracks.size(); ++i) {
    const TestTrack& t = disc.tracks[i];
    const int number = static_cast<int>(i) + 1;
    const std::int32_t start = disc.TrackStart(number);
    char name[32];
    std::snprintf(name, sizeof name, "%02d", number);
    toc += "\n// Track " + std::to_string(number) + "\n";
    toc += t.audio ? "TRACK AUDIO\n" : "TRACK MODE1_RAW\n";
    const std::string silence =
        std::string(t.audio ? "SILENCE " : "ZERO ") + CueTime(t.silence) + "\n";
    if (files == TocFiles::GapFiles) {
      // Without a gap, the PREGAP line alone provides the silence and no START is needed.
      if (t.gap == 0 && t.silence > 0) toc += "PREGAP " + CueTime(t.silence) + "\n";
      if (t.gap > 0) {
        if (t.silence > 0) toc += silence;
        WriteAudio(folder / (name + ("-gap" + ext)), format, content(t, start - t.gap, t.gap));
        // START without a time marks the point reached so far, so it must stand between the gap's
        // file and the track's own.
        toc += fileLine(t, name + ("-gap" + ext)) + "START\n";
      }
      WriteAudio(folder / (name + ext), format, content(t, start, t.frames));
      toc += fileLine(t, name + ext);
      continue;
    }
    if (t.silence > 0) toc += silence;
    if (files == TocFiles::PerTrack) {
      WriteAudio(folder / (name + ext), format, content(t, start - t.gap, t.gap + t.frames));
      toc += fileLine(t, name + ext);
    } else {
      const std::vector<std::int16_t> part = content(t, start - t.gap, t.gap + t.frames);
      whole.insert(whole.end(), part.begin(), part.end());
      if (t.audio) {
        // Sound is located by times, data by a byte offset after # and a length in bytes: file
        // frame 120 is #282240.
        toc += "FILE \"disc" + ext + "\" " + CueTime(fileFrame) + " " + CueTime(t.gap + t.frames) +
               "\n";
      } else {
        toc += "DATAFILE \"disc" + ext + "\" #" + std::to_string(fileFrame * 2352) + " " +
               std::to_string((t.gap + t.frames) * 2352) + "\n";
      }
      fileFrame += t.gap + t.frames;
    }
    // START counts from the beginning of the track's entry, so it includes the silence although no
    // file holds it: 10 and 20 frames give 00:00:30.
    if (t.silence + t.gap > 0) toc += "START " + CueTime(t.silence + t.gap) + "\n";
  }
  // The other two layouts have already written their files in the loop and leave this buffer
  // empty.
  if (files == TocFiles::One) WriteAudio(folder / ("disc" + ext), format, whole);
  WriteFile(folder / "disc.toc", toc);
  return folder / "disc.toc";
}

}  // namespace tornello::test
