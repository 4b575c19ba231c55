// The PCM layout asked of the sound device's output, as a WAVE format record holds it.
#pragma once

namespace tornello {

struct WaveFormat {
  int formatTag = 1;  // 1: PCM
  int channels = 2;
  int samplesPerSecond = 22050;
  int avgBytesPerSecond = 88200;  // blockAlign * samplesPerSecond
  int blockAlign = 4;             // channels * bitsPerSample / 8
  int bitsPerSample = 16;

  bool operator==(const WaveFormat&) const = default;
};

// PCM of the given layout, its block size and byte rate worked out from it.
inline WaveFormat Pcm(int channels, int samplesPerSecond, int bitsPerSample) {
  WaveFormat format;
  format.channels = channels;
  format.samplesPerSecond = samplesPerSecond;
  format.bitsPerSample = bitsPerSample;
  format.blockAlign = channels * bitsPerSample / 8;
  format.avgBytesPerSecond = format.blockAlign * samplesPerSecond;
  return format;
}

// PCM with one or two channels of 8 or 16 bits, its sizes agreeing with each other.
inline bool IsPlayableOutputFormat(const WaveFormat& f) {
  return f.formatTag == 1 && (f.channels == 1 || f.channels == 2) &&
         (f.bitsPerSample == 8 || f.bitsPerSample == 16) && f.samplesPerSecond >= 8000 &&
         f.samplesPerSecond <= 192000 && f.blockAlign == f.channels * f.bitsPerSample / 8 &&
         f.avgBytesPerSecond == f.blockAlign * f.samplesPerSecond;
}

}  // namespace tornello
