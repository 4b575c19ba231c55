// The output straight to a sound server, against a real user-mode PulseAudio on a null sink: no
// server is no output; the stream is pulled for what it asked to hold and a flush has the
// server ask for it again; a server killed is seen as lost; the audio stream finds the server,
// puts the disc and the short effects on two streams and closes the effects' after them.
#include "platform/sound/pulse_output.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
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
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&server_, "pulseaudio", nullptr, nullptr, argv.data(), environ) != 0) {
      GTEST_SKIP() << "pulseaudio is not installed";
    }
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(socket); }))
        << "the sound server did not come up";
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

TEST(PulseOutputWithoutServer, NoServerIsNoOutput) {
  setenv("PULSE_SERVER", "unix:/nonexistent/tornello-test", 1);
  Counter counter;
  EXPECT_EQ(PulseOutput::Open("test", "test", 512, &Counter::Fill, &counter), nullptr);
  unsetenv("PULSE_SERVER");
}

TEST_F(PulseServer, HoldsWhatItAskedForAndAFlushHasItFilledAgainAndAKilledServerIsLost) {
  constexpr int kBuffer = 8192;
  Counter counter;
  std::unique_ptr<PulseOutput> output =
      PulseOutput::Open("test", "test", kBuffer, &Counter::Fill, &counter);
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
  void Render(std::int16_t* samples, int sampleFrames) override {
    for (int i = 0; i < 2 * sampleFrames; ++i) samples[i] = static_cast<std::int16_t>(next_++);
    rendered += sampleFrames;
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

}  // namespace
}  // namespace tornello
