/*
 * Checks the owning handles for an SDL surface, a plain value, an SDL subsystem and a file
 * descriptor. Releases of plain values are seen through Record, which appends them to the shared
 * vector that the fixture empties before its tests. For the subsystem and the descriptor the tests
 * ask SDL and the kernel whether the resource is still held.
 */
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <vector>

#include "platform/handles/fd_handle.h"
#include "platform/handles/sdl_handles.h"

namespace tornello {
namespace {

TEST(Handles, ReleaseOwnedSdlSurfaceAndAcceptNull) {
  SdlSurface surface(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 8, SDL_PIXELFORMAT_INDEX8));
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->w, 4);
  surface.reset();
  SdlSurface empty;
  EXPECT_EQ(empty, nullptr);
}

// Record is a template argument of the handle and can capture nothing, so it writes to a vector at
// namespace scope.
std::vector<int> released;
void Record(int value) { released.push_back(value); }
using Recorded = ValueHandle<int, -1, Record>;

class ValueHandleTest : public ::testing::Test {
 protected:
  void SetUp() override { released.clear(); }
};

TEST_F(ValueHandleTest, ReleasesItsValueOnceAndNeverTheEmptyOne) {
  {
    Recorded owned(7);
    Recorded empty;
    EXPECT_TRUE(owned);
    EXPECT_FALSE(empty);
    EXPECT_EQ(owned.Get(), 7);
    EXPECT_EQ(empty.Get(), -1);
  }
  EXPECT_EQ(released, std::vector<int>{7});
}

TEST_F(ValueHandleTest, MovesHandTheValueOverAndReleaseTheOneReplaced) {
  Recorded first(1);
  Recorded second(std::move(first));
  EXPECT_FALSE(first);  // NOLINT(bugprone-use-after-move): the state a move leaves behind
  EXPECT_EQ(second.Get(), 1);
  Recorded third(3);
  third = std::move(second);
  EXPECT_EQ(released, std::vector<int>{3});
  EXPECT_EQ(third.Get(), 1);
  Recorded& alias = third;
  // A move onto itself: the value 1 must survive, and only the first Reset below may release it,
  // giving {3, 1}.
  third = std::move(alias);
  EXPECT_EQ(third.Get(), 1);
  third.Reset();
  third.Reset();
  EXPECT_EQ(released, (std::vector<int>{3, 1}));
}

TEST_F(ValueHandleTest, ReleaseHandsTheValueOverUnreleased) {
  Recorded owned(5);
  EXPECT_EQ(owned.Release(), 5);
  EXPECT_FALSE(owned);
  // After Release the handle holds the empty value -1, so this Reset must not call Record.
  owned.Reset();
  EXPECT_TRUE(released.empty());
}

TEST(Handles, SdlSubsystemStartsAndQuitsWithItsOwner) {
  {
    SdlSubsystem timer(SDL_INIT_TIMER);
    ASSERT_TRUE(timer.Started()) << SDL_GetError();
    EXPECT_NE(SDL_WasInit(SDL_INIT_TIMER), 0u);
    SdlSubsystem moved = std::move(timer);
    EXPECT_FALSE(timer.Started());  // NOLINT(bugprone-use-after-move): as the move left it
    EXPECT_NE(SDL_WasInit(SDL_INIT_TIMER), 0u);
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_TIMER), 0u);
}

TEST(Handles, UniqueFdClosesItsDescriptor) {
  int raw = -1;
  {
    UniqueFd fd(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(fd);
    raw = fd.Get();
    EXPECT_NE(::fcntl(raw, F_GETFD), -1);
  }
  // F_GETFD fails on a closed descriptor; the number was kept in raw because its owner is gone by
  // now.
  EXPECT_EQ(::fcntl(raw, F_GETFD), -1);
  EXPECT_FALSE(UniqueFd(::open("/no/such/file", O_RDONLY | O_CLOEXEC)));
}

}  // namespace
}  // namespace tornello
