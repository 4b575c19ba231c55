#include "platform/handles/sdl_handles.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tornello
