/*
 * Runs WriteAll against a pipe with a slow reader while a timer keeps interrupting it, and against
 * a descriptor opened for reading. The first test compares the received bytes after joining the
 * reader, so that string is touched by one thread at a time.
 */
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "platform/handles/fd_handle.h"

namespace tornello {
namespace {

std::atomic<int> alarms{0};
void CountAlarm(int) { alarms.fetch_add(1); }

// A timer signal without SA_RESTART interrupts the writer while a slow reader keeps the pipe
// full: writes come back short or fail with EINTR, and every byte must still arrive.
TEST(WriteAll, WritesEveryByteThroughInterruptedAndShortWrites) {
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  UniqueFd readEnd(ends[0]);
  UniqueFd writeEnd(ends[1]);
  std::string text(2 << 20, '\0');
  // The i / 4096 term shifts the pattern in each 4096-byte block, so a lost or repeated block
  // changes the text: byte 0 is 0, byte 4096 is 1.
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i * 7 + i / 4096);

  std::string received;
  std::thread reader([&] {
    // Blocks the alarm here so that it is delivered to the thread that writes, not to this one.
    sigset_t alarm;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    pthread_sigmask(SIG_BLOCK, &alarm, nullptr);
    char chunk[4096];
    for (;;) {
      const ssize_t n = ::read(readEnd.Get(), chunk, sizeof chunk);
      if (n <= 0) break;
      received.append(chunk, static_cast<std::size_t>(n));
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  });

  struct sigaction action {};
  action.sa_handler = CountAlarm;
  sigemptyset(&action.sa_mask);
  struct sigaction previous {};
  ASSERT_EQ(::sigaction(SIGALRM, &action, &previous), 0);
  const itimerval every{{0, 500}, {0, 500}};
  ASSERT_EQ(::setitimer(ITIMER_REAL, &every, nullptr), 0);
  const bool written = WriteAll(writeEnd.Get(), text);
  const itimerval stop{};
  ::setitimer(ITIMER_REAL, &stop, nullptr);
  ::sigaction(SIGALRM, &previous, nullptr);
  // Gives the reader its end of file; with the write end still open, join would wait forever.
  writeEnd.Reset();
  reader.join();

  EXPECT_TRUE(written);
  EXPECT_GT(alarms.load(), 0);
  EXPECT_EQ(received.size(), text.size());
  EXPECT_TRUE(received == text);
}

TEST(WriteAll, FailsOnADescriptorThatCannotBeWritten) {
  const UniqueFd readOnly(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(readOnly);
  EXPECT_FALSE(WriteAll(readOnly.Get(), "text"));
  EXPECT_TRUE(WriteAll(readOnly.Get(), ""));
}

}  // namespace
}  // namespace tornello
