#include "platform/video/end_requests.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <thread>

#include "platform/handles/fd_handle.h"

namespace tornello {
namespace {

bool ReadableWithinASecond(int fd) {
  pollfd watched{fd, POLLIN, 0};
  return poll(&watched, 1, 1000) == 1;
}

class EndSignal : public testing::TestWithParam<int> {};

// The signal may reach any thread; the loop's thread must wake and find the request all the same.
TEST_P(EndSignal, CaughtByAnotherThreadIsNotedOnceAndWakesTheWait) {
  UniqueFd wakeUp(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  ASSERT_TRUE(wakeUp);
  EndRequests ends(wakeUp.Get());
  EXPECT_FALSE(ends.Take());
  const int signal = GetParam();
  std::thread([signal] { pthread_kill(pthread_self(), signal); }).join();
  EXPECT_TRUE(ReadableWithinASecond(wakeUp.Get()));
  EXPECT_TRUE(ends.Take());
  EXPECT_FALSE(ends.Take());
}

INSTANTIATE_TEST_SUITE_P(TermAndInt, EndSignal, testing::Values(SIGTERM, SIGINT),
                         [](const testing::TestParamInfo<int>& info) {
                           return info.param == SIGTERM ? "Term" : "Int";
                         });

std::atomic<int> earlier{0};
void CountEarlier(int) { earlier.fetch_add(1); }

// An error box takes the signals over for a while the same way and gives them back.
TEST(EndRequests, GivesTheSignalsBackToTheHandlersBefore) {
  struct sigaction count {};
  count.sa_handler = CountEarlier;
  sigemptyset(&count.sa_mask);
  struct sigaction term {};
  struct sigaction interrupt {};
  sigaction(SIGTERM, &count, &term);
  sigaction(SIGINT, &count, &interrupt);
  {
    EndRequests ends(-1);
    raise(SIGTERM);
    EXPECT_TRUE(ends.Take());
    EXPECT_EQ(earlier.load(), 0);
  }
  raise(SIGTERM);
  raise(SIGINT);
  EXPECT_EQ(earlier.load(), 2);
  sigaction(SIGINT, &interrupt, nullptr);
  sigaction(SIGTERM, &term, nullptr);
}

}  // namespace
}  // namespace tornello
