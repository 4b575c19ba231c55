// The output straight to a sound server, against a real user-mode PulseAudio on a null sink: no
// server is no output; the stream is pulled for what it asked to hold and a flush has the
// server ask for it again; a server killed is seen as lost; the audio stream finds the server,
// puts the disc and the short effects on two streams and closes the effects' after them, keeping
// only its connection at rest; a flush tells what went unheard, and gives up on a stopped server.
#include "platform/sound/pulse_output.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/audio_stream.h"

extern char** environ;

namespace tornello {
namespace {

using namespace std::chrono_literals;

// Waits until done() holds, for at most limit.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// Starts args[0] (looked up on the path) with args; false when it cannot be started.
bool Spawn(std::vector<std::string> args, pid_t& pid) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0;
}

// Whether a server listens on the Unix socket at path.
bool Listens(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  path.copy(address.sun_path, path.size());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool listening =
      connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return listening;
}

class PulseServer : public testing::Test {
 protected:
  void SetUp() override {
    // A short path: a socket's name has little room.
    char folder[] = "/tmp/tornello-pulse.XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    folder_ = folder;
    StartServer();
  }
  void StartServer() {
    const std::string socket = folder_ + "/native";
    setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
    setenv("HOME", folder_.c_str(), 1);
    setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
    std::vector<std::string> args = {"pulseaudio",
                                     "-n",
                                     "--daemonize=no",
                                     "--exit-idle-time=-1",
                                     "--use-pid-file=no",
                                     "--log-target=stderr",
                                     "--log-level=0",
                                     "-L",
                                     "module-native-protocol-unix socket=" + socket,
                                     "-L",
                                     "module-null-sink sink_name=null rate=44100"};
    if (!Spawn(std::move(args), server_)) GTEST_SKIP() << "pulseaudio is not installed";
    // Up once it listens: the socket's file comes with bind, and a busy machine can hold the
    // server off between that and listen, when a client is refused.
    ASSERT_TRUE(WaitFor([&] { return Listens(socket); })) << "the sound server did not come up";
  }
  void TearDown() override {
    Kill();
    std::filesystem::remove_all(folder_);
    unsetenv("PULSE_SERVER");
  }
  void Kill() {
    if (server_ <= 0) return;
    kill(server_, SIGKILL);
    waitpid(server_, nullptr, 0);
    server_ = 0;
  }

  std::string folder_;
  pid_t server_ = 0;
};

// Counts the frames the server asks for, and each request's; each frame silent.
struct Counter {
  static void Fill(void* self, std::int16_t* samples, int sampleFrames) {
    std::fill_n(samples, 2 * sampleFrames, std::int16_t{0});
    auto* counter = static_cast<Counter*>(self);
    counter->frames += sampleFrames;
    counter->requests.push_back(sampleFrames);
  }
  std::atomic<long> frames{0};
  // Read under the output's lock.
  std::vector<int> requests;
};

TEST(PulseOutputWithoutServer, NoServerIsNoConnection) {
  setenv("PULSE_SERVER", "unix:/nonexistent/tornello-test", 1);
  EXPECT_EQ(PulseConnection::Open("test"), nullptr);
  unsetenv("PULSE_SERVER");
}

TEST_F(PulseServer, HoldsWhatItAskedForAndAFlushHasItFilledAgainAndAKilledServerIsLost) {
  constexpr int kBuffer = 8192;
  Counter counter;
  const std::unique_ptr<PulseConnection> connection = PulseConnection::Open("test");
  ASSERT_NE(connection, nullptr);
  std::unique_ptr<PulseOutput> output =
      PulseOutput::Open(*connection, "test", kBuffer, &Counter::Fill, &counter);
  ASSERT_NE(output, nullptr);
  EXPECT_FALSE(output->Lost());
  // At first the server asks for about what the stream holds, not its default two seconds.
  ASSERT_TRUE(WaitFor([&] { return counter.frames.load() > 0; }));
  output->Lock();
  EXPECT_LE(counter.frames.load(), kBuffer);
  output->Unlock();

  // Playing on, it asks for pieces; a flush has it ask for the whole buffer again at once.
  const auto requests = [&] {
    output->Lock();
    const std::size_t count = counter.requests.size();
    output->Unlock();
    return count;
  };
  const std::size_t first = requests();
  ASSERT_TRUE(WaitFor([&] { return requests() >= first + 3; }));
  output->Lock();
  const int playing = *std::max_element(counter.requests.begin() + 1, counter.requests.end());
  const std::size_t beforeFlush = counter.requests.size();
  output->Unlock();
  EXPECT_LT(playing, kBuffer / 2);
  output->Flush();
  ASSERT_TRUE(WaitFor([&] { return requests() > beforeFlush; }));
  output->Lock();
  const int refill = *std::max_element(counter.requests.begin() + static_cast<long>(beforeFlush),
                                       counter.requests.end());
  output->Unlock();
  EXPECT_GE(refill, kBuffer / 2) << "a flush that dropped nothing";

  Kill();
  EXPECT_TRUE(WaitFor([&] { return output->Lost(); })) << "the server's end went unnoticed";
}

// A saw the test can recognise.
class SawSource final : public AudioSource {
 public:
  int Render(std::int16_t* samples, int sampleFrames) override {
    for (int i = 0; i < 2 * sampleFrames; ++i) samples[i] = static_cast<std::int16_t>(next_++);
    rendered += sampleFrames;
    return sampleFrames;
  }
  bool WaitReady(int, std::chrono::milliseconds) override { return true; }
  std::atomic<long> rendered{0};

 private:
  int next_ = 1;
};

TEST_F(PulseServer, TheStreamFindsTheServerAndClosesTheEffectsStreamAfterThemAndIsBackAfterALoss) {
  setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
  SawSource cd;
  {
    AudioStream stream(0ms, 0ms);
    ASSERT_TRUE(stream.Available());
    EXPECT_TRUE(stream.ThroughServer());
    EXPECT_EQ(stream.BufferFrames(AudioStream::Lane::Steady), AudioStream::kLongBufferFrames);
    stream.SetCd(cd);
    stream.SetCdActive(cd, true);
    ASSERT_TRUE(WaitFor([&] { return cd.rendered.load() > 0; }));
    EXPECT_FALSE(stream.IsOpen(AudioStream::Lane::Quick));
    stream.Wake(AudioStream::Lane::Quick);
    EXPECT_TRUE(stream.IsOpen(AudioStream::Lane::Quick));
    stream.Housekeep();
    EXPECT_FALSE(stream.IsOpen(AudioStream::Lane::Quick)) << "quiet effects keep no stream";
    EXPECT_TRUE(stream.IsOpen()) << "the disc plays: its stream stays";

    // The server goes and comes back: the disc's stream is made again by housekeeping alone.
    Kill();
    ASSERT_TRUE(WaitFor([&] {
      stream.Housekeep();
      return !stream.IsOpen();
    }));
    StartServer();
    ASSERT_TRUE(WaitFor(
        [&] {
          stream.Housekeep();
          return stream.IsOpen();
        },
        5000ms));
    const long before = cd.rendered.load();
    EXPECT_TRUE(WaitFor([&] { return cd.rendered.load() > before; })) << "the disc goes on";
    stream.SetCdActive(cd, false);
    stream.DetachCd(cd);
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// The lines pactl lists of the server's `what` ("clients", "sink-inputs") that hold `word`.
int Listed(const std::string& what, const std::string& word) {
  FILE* pactl = popen(("pactl list short " + what).c_str(), "r");
  if (pactl == nullptr) return -1;
  int count = 0;
  char line[512];
  while (std::fgets(line, sizeof line, pactl) != nullptr) {
    if (std::string(line).find(word) != std::string::npos) ++count;
  }
  return pclose(pactl) == 0 ? count : -1;
}

// At rest no stream is left, only the one idle connection, which every press's stream reuses;
// a server that went away and came back at rest is found by the next press, without waiting for
// the housekeeping.
TEST_F(PulseServer, AtRestOnlyTheConnectionStaysAndThePressAfterALostServerFindsTheNextOne) {
  setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
  {
    AudioStream stream(0ms, 0ms);
    ASSERT_TRUE(stream.Available());
    // The disc's stream, opened by the first look for an output, falls quiet.
    stream.Housekeep();
    for (int press = 0; press < 2; ++press) {
      stream.Wake(AudioStream::Lane::Quick);
      EXPECT_TRUE(stream.IsOpen(AudioStream::Lane::Quick));
      EXPECT_EQ(Listed("sink-inputs", "\t"), 1) << "one stream while an effect sounds";
      stream.Housekeep();
      EXPECT_FALSE(stream.IsOpen()) << "at rest";
      EXPECT_FALSE(stream.IsOpen(AudioStream::Lane::Quick)) << "at rest";
      EXPECT_EQ(Listed("sink-inputs", "\t"), 0) << "a stream left at rest";
      EXPECT_EQ(Listed("clients", "tornello_tests"), 1) << "one connection, kept";
    }

    Kill();
    StartServer();
    EXPECT_TRUE(WaitFor([&] {
      stream.Wake(AudioStream::Lane::Quick);
      return stream.IsOpen(AudioStream::Lane::Quick);
    })) << "the press after the server came back was not heard";
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// Sample frames that name their place: 1, 2, 3, … in the left and right samples together, so
// that silence is none of them.
class CountingSource final : public AudioSource {
 public:
  static std::int64_t PlaceOf(const std::int16_t* sampleFrame) {
    return std::int64_t{sampleFrame[0]} | std::int64_t{sampleFrame[1]} << 15;
  }
  int Render(std::int16_t* samples, int sampleFrames) override {
    for (int i = 0; i < sampleFrames; ++i, ++next_) {
      samples[2 * i] = static_cast<std::int16_t>(next_ & 0x7FFF);
      samples[2 * i + 1] = static_cast<std::int16_t>(next_ >> 15);
    }
    rendered.store(next_ - 1);
    return sampleFrames;
  }
  bool WaitReady(int, std::chrono::milliseconds) override { return true; }
  // Not while rendering: the next sample frame rendered is `place`.
  void GoOnFrom(std::int64_t place) { next_ = place; }
  std::atomic<std::int64_t> rendered{0};

 private:
  std::int64_t next_ = 1;
};

// Whether the recording holds sample frame `place` and, after its last sound, a tenth of a
// second of silence.
bool HeardUpToThenSilence(const std::vector<std::int16_t>& samples, std::int64_t place) {
  bool seen = false;
  std::size_t silent = 0;
  for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
    const std::int64_t at = CountingSource::PlaceOf(&samples[i]);
    if (at == 0) {
      ++silent;
    } else {
      silent = 0;
      seen = seen || at == place;
    }
  }
  return seen && silent >= AudioStream::kSampleRate / 10;
}

// What the server's sink plays, as its monitor gives it, recorded by the server's own client.
class MonitorRecording {
 public:
  explicit MonitorRecording(std::string path) : path_(std::move(path)) {
    if (!Spawn({"parec", "--raw", "-d", "null.monitor", "--latency-msec=20", path_}, pid_)) {
      pid_ = 0;
    }
  }
  ~MonitorRecording() { Stop(); }
  bool Started() const { return pid_ > 0; }
  // The sample frames recorded (left and right interleaved).
  std::vector<std::int16_t> Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGINT);
      waitpid(pid_, nullptr, 0);
      pid_ = 0;
    }
    return SoFar();
  }
  // What has been recorded up to now, while the recording goes on.
  std::vector<std::int16_t> SoFar() const {
    std::vector<std::int16_t> samples;
    if (FILE* file = std::fopen(path_.c_str(), "rb")) {
      std::int16_t pair[2];
      while (std::fread(pair, sizeof pair, 1, file) == 1)
        samples.insert(samples.end(), pair, pair + 2);
      std::fclose(file);
    }
    return samples;
  }

 private:
  std::string path_;
  pid_t pid_ = 0;
};

// A stop mid-play through a server: the flush drops the disc's samples the server held and tells
// how many, so that what the sink played ends at the last sample frame rendered less those; a play
// that goes on from the next one is heard without a repeat or a gap, twice over (the second flush
// counts on from the first).
TEST_F(PulseServer, AFlushTellsHowManyOfTheDiscsSampleFramesWentUnheard) {
  setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
  MonitorRecording recording(folder_ + "/monitor.raw");
  ASSERT_TRUE(recording.Started()) << "parec is not installed";
  CountingSource cd;
  std::vector<std::int64_t> heard;
  {
    AudioStream stream;
    ASSERT_TRUE(stream.Available());
    ASSERT_TRUE(stream.ThroughServer());
    stream.SetCd(cd);
    for (const std::int64_t playFor : {30000, 50000}) {
      const std::int64_t from = cd.rendered.load();
      stream.SetCdActive(cd, true);
      ASSERT_TRUE(WaitFor([&] { return cd.rendered.load() > from + playFor; }));
      stream.SetCdActive(cd, false);
      const std::int64_t dropped = stream.FlushCd(cd);
      EXPECT_GT(dropped, 0) << "the server held nothing back";
      EXPECT_LT(dropped, 2 * AudioStream::kLongBufferFrames);
      heard.push_back(cd.rendered.load() - dropped);
      cd.GoOnFrom(heard.back() + 1);
    }
    // The last of it reaches the monitor, and the silence after it shows that nothing more
    // was still on its way.
    EXPECT_TRUE(
        WaitFor([&] { return HeardUpToThenSilence(recording.SoFar(), heard.back()); }, 10000ms))
        << "sample frame " << heard.back() << " and silence after it never reached the monitor";
    stream.DetachCd(cd);
  }
  const std::vector<std::int16_t> samples = recording.Stop();
  std::vector<std::int64_t> places;
  for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
    const std::int64_t place = CountingSource::PlaceOf(&samples[i]);
    if (place != 0) places.push_back(place);
  }
  ASSERT_FALSE(places.empty()) << "nothing recorded";
  EXPECT_EQ(places.front(), 1);
  EXPECT_EQ(places.back(), heard.back()) << "the sink played up to another sample frame";
  std::size_t breaks = 0;
  for (std::size_t i = 1; i < places.size(); ++i) {
    if (places[i] != places[i - 1] + 1) {
      ++breaks;
      ADD_FAILURE() << "sample frame " << places[i - 1] << " followed by " << places[i];
      if (breaks > 5) break;
    }
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// Numbers the sample frames it is asked for from 1, as CountingSource does.
struct Places {
  static void Fill(void* self, std::int16_t* samples, int sampleFrames) {
    auto* places = static_cast<Places*>(self);
    for (int i = 0; i < sampleFrames; ++i) {
      const std::int64_t place = ++places->last;
      samples[2 * i] = static_cast<std::int16_t>(place & 0x7FFF);
      samples[2 * i + 1] = static_cast<std::int16_t>(place >> 15);
    }
    places->filled.store(places->last);
  }
  std::int64_t last = 0;
  std::atomic<std::int64_t> filled{0};
};

// A server that stops answering (a stopped process) holds a flush for the answer limit, not for
// the client library's 30 s, and the flush tells nothing. Once the server goes on, so does the
// stream, and the next flush tells again which sample frames went unheard, though the one before
// may have dropped what the server held after all.
TEST_F(PulseServer, AFlushGivesUpOnAStoppedServerAndTheNextOneTellsWhatWentUnheardAgain) {
  MonitorRecording recording(folder_ + "/monitor.raw");
  ASSERT_TRUE(recording.Started()) << "parec is not installed";
  constexpr int kBuffer = 8192;
  Places places;
  std::vector<PulseOutput::Stretch> told;
  {
    const std::unique_ptr<PulseConnection> connection = PulseConnection::Open("test");
    ASSERT_NE(connection, nullptr);
    std::unique_ptr<PulseOutput> output =
        PulseOutput::Open(*connection, "test", kBuffer, &Places::Fill, &places);
    ASSERT_NE(output, nullptr);
    const auto playFor = [&](std::int64_t frames) {
      const std::int64_t from = places.filled.load();
      return WaitFor([&] { return places.filled.load() > from + frames; });
    };
    ASSERT_TRUE(playFor(30000));
    const std::optional<PulseOutput::Stretch> first = output->Flush();
    ASSERT_TRUE(first.has_value()) << "a running server could not tell";
    told.push_back(*first);
    ASSERT_TRUE(playFor(20000));

    ASSERT_EQ(kill(server_, SIGSTOP), 0);
    int status = 0;
    ASSERT_EQ(waitpid(server_, &status, WUNTRACED), server_);
    ASSERT_TRUE(WIFSTOPPED(status));
    const auto start = std::chrono::steady_clock::now();
    const std::optional<PulseOutput::Stretch> unanswered = output->Flush();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(unanswered.has_value()) << "a stretch from a stopped server";
    EXPECT_GE(took, PulseOutput::kAnswerLimit) << "gave up before the limit";
    EXPECT_LT(took, 10s) << "held until the client library's own limit";
    EXPECT_FALSE(output->Lost());

    ASSERT_EQ(kill(server_, SIGCONT), 0);
    // More than the stream holds: the server has played on.
    EXPECT_TRUE(playFor(30000)) << "the stream stayed still after the server went on";
    EXPECT_FALSE(output->Lost());
    const std::optional<PulseOutput::Stretch> after = output->Flush();
    ASSERT_TRUE(after.has_value()) << "the server could not tell after it went on";
    told.push_back(*after);
    // What follows the flush reaches the monitor.
    ASSERT_TRUE(playFor(30000));
  }
  const std::vector<std::int16_t> samples = recording.Stop();
  std::vector<std::int64_t> heard;
  for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
    const std::int64_t place = CountingSource::PlaceOf(&samples[i]);
    if (place != 0) heard.push_back(place);
  }
  // Sample frame `to` (from 0) is the first filled after a flush; the one heard before it is the
  // last before `from`.
  for (const PulseOutput::Stretch& stretch : told) {
    const auto next = std::find(heard.begin(), heard.end(), stretch.to + 1);
    ASSERT_NE(next, heard.end()) << "sample frame " << stretch.to << " was not heard";
    ASSERT_NE(next, heard.begin());
    EXPECT_EQ(*(next - 1), stretch.from)
        << "the flush at " << stretch.to << " told another stretch";
  }
}

}  // namespace
}  // namespace tornello
