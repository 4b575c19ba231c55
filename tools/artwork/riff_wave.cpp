/*
 * Builds the whole sound file in memory, header first and then the samples, and saves it in one
 * go.
 */
#include "tools/artwork/riff_wave.h"

#include "tools/artwork/byte_writer.h"

namespace tornello::artwork {

void WriteWave(const std::string& path, const PcmSound& sound) {
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(sound.samples.size() * 2);
  const std::uint32_t blockAlign = static_cast<std::uint32_t>(sound.channels * 2);
  ByteWriter out;
  out.Text("RIFF");
  // Counts what follows this field: 4 for WAVE, 24 for the format chunk and 8 for the data header,
  // plus the samples.
  out.U32(36 + dataBytes);
  out.Text("WAVE");
  out.Text("fmt ");
  out.U32(16);
  out.U16(1);  // PCM
  out.U16(static_cast<std::uint16_t>(sound.channels));
  out.U32(static_cast<std::uint32_t>(sound.samplesPerSecond));
  // Bytes per second: 22050 mono gives 44100.
  out.U32(static_cast<std::uint32_t>(sound.samplesPerSecond) * blockAlign);
  out.U16(static_cast<std::uint16_t>(blockAlign));
  out.U16(16);
  out.Text("data");
  out.U32(dataBytes);
  for (std::int16_t s : sound.samples) out.U16(static_cast<std::uint16_t>(s));
  out.SaveTo(path);
}

}  // namespace tornello::artwork
