// The files a disc image is made of, looked at before anything opens them: only a regular file
// can be read at will (opening a pipe blocks, a device never ends), and a file's first bytes
// tell sound files from raw CD audio.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tornello {

// Throws std::runtime_error "<path>: <fault>" unless path names a regular file that may be read.
// `kind` says what it should be, for a folder: "a cue sheet", "an audio file"...
void CheckImageFile(const std::filesystem::path& path, std::string_view kind);

// The whole text of a cue sheet or TOC file, checked as above: at most 1 MiB, no NUL byte; a
// UTF-8 byte order mark is dropped. Throws std::runtime_error naming the file and the fault.
std::string ReadImageText(const std::filesystem::path& path, std::string_view kind);

// The sound format whose signature `start` (a file's first bytes) begins with: "FLAC", "WAVE",
// "AIFF", "Ogg", "MP3"; nullopt for anything else, raw audio among it.
std::optional<std::string_view> SoundSignature(std::string_view start);

// Throws std::runtime_error "<path>: Monkey's Audio is not supported; convert it to FLAC" and the
// like where a file already checked begins as a sound format that libsndfile does not read:
// Monkey's Audio, WavPack, TTA, MPEG-4 audio (ALAC, AAC), Windows Media Audio, DSD.
void RefuseUnreadSoundFormats(const std::filesystem::path& path);

// Up to `count` bytes from the start of a file already checked; fewer when it is shorter.
std::string ReadFileStart(const std::filesystem::path& path, std::size_t count);

}  // namespace tornello
