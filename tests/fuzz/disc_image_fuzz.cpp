// libFuzzer target for the disc image path: the input becomes a cue sheet, a cdrdao TOC file
// or an NRG image together with the data file it names, which is then opened, polled and read
// at every track boundary. Nothing may crash, hang or leak; errors are fine.
//
// Input: byte 0 chooses the kind (cue, TOC, NRG); for cue and TOC the text runs up to the
// first NUL byte and the rest is the data file, written as disc.bin, disc.wav and disc.flac
// (a TOC file's audio files are decoded as what they hold, whatever their names).
// For NRG everything after byte 0 is the image.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cd/image/image_drive.h"

namespace {

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    auto path =
        std::filesystem::temp_directory_path() / ("tornello-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

void Write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Exercise(tornello::Drive& drive) {
  const tornello::DriveReport report = drive.Poll();
  if (!report.toc) return;
  std::vector<std::int16_t> samples(4 * tornello::kSamplesPerFrame);
  for (const tornello::TocTrack& track : report.toc->Tracks()) {
    // Around each start, and the last frames before the lead-out.
    drive.Read(track.start - 2, 4, samples.data());
  }
  drive.Read(report.toc->LeadOut() - 2, 4, samples.data());
  drive.Read(report.toc->DiscStart(), 4, samples.data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const int kind = data[0] % 3;
  const std::filesystem::path& folder = Folder();
  std::filesystem::path image;
  if (kind == 2) {
    image = folder / "disc.nrg";
    Write(image, input);
  } else {
    const std::size_t split = input.find('\0');
    const std::string text = input.substr(0, split);
    const std::string file = split == std::string::npos ? std::string() : input.substr(split + 1);
    for (const char* name : {"disc.bin", "disc.wav", "disc.flac"}) Write(folder / name, file);
    image = folder / (kind == 0 ? "disc.cue" : "disc.toc");
    Write(image, text);
  }
  try {
    const std::unique_ptr<tornello::Drive> drive = kind == 0   ? tornello::OpenCueSheet(image)
                                                   : kind == 1 ? tornello::OpenTocFile(image)
                                                               : tornello::OpenNrgImage(image);
    Exercise(*drive);
  } catch (const std::runtime_error&) {
  }
  return 0;
}
