#include "platform/video/display.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "platform/video/window_icon.h"
#include "platform/video/window_title.h"

namespace tornello {

namespace {

std::string SdlError(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

std::string DisplayModeError() {
  char text[128];
  std::snprintf(text, sizeof text, "ディスプレイモードを変更できません (%dx%d %dbit)",
                TDXDraw::kWidth, TDXDraw::kHeight, TDXDraw::kBitCount);
  return text;
}

}  // namespace

TDXDraw::TDXDraw(std::string title, DisplayEvents events, bool windowed)
    : title_(std::move(title)), events_(std::move(events)), windowed_(windowed) {
  UsePalette(current_);
}

TDXDraw::~TDXDraw() {
  if (initialized_ && events_.finalized) events_.finalized();
}

void TDXDraw::SetCaption(const std::string& caption) {
  title_ = caption;
  if (window_) SetWindowTitle(*window_, title_);
}

void TDXDraw::SetColorTables(const ColorTable& table) {
  current_ = table;
  default_ = table;
}

void TDXDraw::ApplyColorTable() {
  if (initialized_) UsePalette(current_);
}

void TDXDraw::UsePalette(const ColorTable& table) {
  const ColorTable palette = MakeDisplayPalette(table);
  if (palette != palette_) exposed_ = true;
  palette_ = palette;
}

void TDXDraw::MakeWindow() {
  SDL_DisplayMode desktop{};
  if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) throw std::runtime_error(DisplayModeError());
  // Full screen from the start: switching a mapped window over waits on the window manager.
  Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN_DESKTOP;
  int width = desktop.w;
  int height = desktop.h;
  if (windowed_) {
    SDL_Rect usable{0, 0, desktop.w, desktop.h};
    SDL_GetDisplayUsableBounds(0, &usable);
    const int k = WholeScaleFactor(usable.w, usable.h, kWidth, kHeight);
    width = kWidth * k;
    height = kHeight * k;
    flags = 0;
  }
  // Ten mostly still frames a second need no 3-D driver: the window system's shared-memory
  // framebuffer costs a fraction of the processor and memory. The environment
  // (SDL_FRAMEBUFFER_ACCELERATION) may choose otherwise.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  window_.reset(SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 width, height, flags));
  if (window_) {
    SetWindowIcon(*window_);
    return;
  }
  if (windowed_) throw std::runtime_error(SdlError("cannot create the window"));
  // A plain window still takes the keyboard, so that Esc ends the program.
  window_.reset(SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 kWidth, kHeight, SDL_WINDOW_BORDERLESS));
  throw std::runtime_error(DisplayModeError());
}

void TDXDraw::FitIntoWorkArea() {
  // The borders arrive as a property change of the mapped window.
  SDL_PumpEvents();
  WindowBorders borders;
  if (SDL_GetWindowBordersSize(window_.get(), &borders.top, &borders.left, &borders.bottom,
                               &borders.right) != 0) {
    return;
  }
  const int index = std::max(0, SDL_GetWindowDisplayIndex(window_.get()));
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(index, &usable) != 0) return;
  const ScreenRect inside =
      FramedWindowInWorkArea({usable.x, usable.y, usable.w, usable.h}, borders, kWidth, kHeight);
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_.get(), &width, &height);
  if (width == inside.width && height == inside.height) return;
  SDL_SetWindowSize(window_.get(), inside.width, inside.height);
  SDL_SetWindowPosition(window_.get(), inside.x, inside.y);
}

void TDXDraw::Initialize() {
  if (initialized_) return;
  if (!window_) MakeWindow();
  SDL_ShowWindow(window_.get());
  if (windowed_) FitIntoWorkArea();
  frame_.reset(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!frame_) throw std::runtime_error(SdlError("cannot create the frame"));
  text_ = std::make_unique<TextCanvas>();
  UsePalette(current_);
  surface_.Fill(0);
  initialized_ = true;
  if (events_.initialized) events_.initialized();
  Restore();
}

void TDXDraw::Restore() {
  lost_ = false;
  exposed_ = true;
  surface_.Fill(0);
  UsePalette(default_);
  if (events_.restored) events_.restored(palette_);
  UsePalette(current_);
}

bool TDXDraw::CanDraw() {
  if (!initialized_) return false;
  if (lost_) Restore();
  return !lost_;
}

void TDXDraw::TextOut(int x, int y, std::string_view text) {
  if (text_) text_->TextOut(surface_, x, y, text);
}

void TDXDraw::Show(SDL_Surface& screen, const FramePlacement& place,
                   const std::vector<SDL_Rect>& areas) {
  const int k = place.width / kWidth;
  const bool direct = screen.format->BytesPerPixel == 4 && k >= 1 && place.width == kWidth * k &&
                      place.height == kHeight * k;
  SDL_Surface& target = direct ? screen : *frame_;
  std::array<std::uint32_t, 256> mapped;
  for (int i = 0; i < 256; ++i) {
    const RgbQuad& c = palette_[i];
    mapped[i] = SDL_MapRGB(target.format, c.red, c.green, c.blue);
  }
  const int scale = direct ? k : 1;
  const int left = direct ? place.left : 0;
  const int top = direct ? place.top : 0;
  std::vector<SDL_Rect> updated;
  if (SDL_MUSTLOCK(&target)) SDL_LockSurface(&target);
  auto* pixels = static_cast<std::uint8_t*>(target.pixels);
  for (const SDL_Rect& area : areas) {
    for (int y = area.y; y < area.y + area.h; ++y) {
      const std::uint8_t* source = surface_.Row(y) + area.x;
      auto* row = reinterpret_cast<std::uint32_t*>(pixels + (top + y * scale) * target.pitch) +
                  left + area.x * scale;
      std::uint32_t* dest = row;
      for (int x = 0; x < area.w; ++x) {
        const std::uint32_t colour = mapped[source[x]];
        for (int i = 0; i < scale; ++i) *dest++ = colour;
      }
      for (int i = 1; i < scale; ++i) {
        std::memcpy(reinterpret_cast<std::uint8_t*>(row) + i * target.pitch, row,
                    sizeof(std::uint32_t) * area.w * scale);
      }
    }
    const int x0 = place.left + area.x * place.width / kWidth;
    const int y0 = place.top + area.y * place.height / kHeight;
    updated.push_back({x0, y0, place.left + (area.x + area.w) * place.width / kWidth - x0,
                       place.top + (area.y + area.h) * place.height / kHeight - y0});
  }
  if (SDL_MUSTLOCK(&target)) SDL_UnlockSurface(&target);
  if (!direct) {
    // Any other window: let SDL convert and scale.
    for (std::size_t i = 0; i < areas.size(); ++i) {
      SDL_Rect from = areas[i];
      SDL_BlitScaled(frame_.get(), &from, &screen, &updated[i]);
    }
  }
  SDL_UpdateWindowSurfaceRects(window_.get(), updated.data(), static_cast<int>(updated.size()));
}

std::vector<SDL_Rect> TDXDraw::ChangedAreas() const {
  // Tiles of the frame that differ from the screen, merged along each band of tiles.
  std::vector<SDL_Rect> areas;
  for (int ty = 0; ty < kHeight; ty += kTile) {
    bool bandChanged = false;
    for (int y = ty; !bandChanged && y < ty + kTile; ++y) {
      bandChanged = std::memcmp(surface_.Row(y), shown_.Row(y), kWidth) != 0;
    }
    if (!bandChanged) continue;
    int run = -1;
    for (int tx = 0; tx <= kWidth; tx += kTile) {
      bool changed = false;
      for (int y = ty; tx < kWidth && !changed && y < ty + kTile; ++y) {
        changed = std::memcmp(surface_.Row(y) + tx, shown_.Row(y) + tx, kTile) != 0;
      }
      if (changed && run < 0) run = tx;
      if (!changed && run >= 0) {
        areas.push_back({run, ty, tx - run, kTile});
        run = -1;
      }
    }
  }
  return areas;
}

void TDXDraw::Present() {
  if (!CanDraw()) return;
  SDL_Surface* screen = SDL_GetWindowSurface(window_.get());
  if (screen == nullptr) {
    lost_ = true;
    return;
  }
  const FramePlacement place = FramePlacement::Fit(screen->w, screen->h, kWidth, kHeight);
  if (exposed_) {
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window_.get());
    Show(*screen, place, {SDL_Rect{0, 0, kWidth, kHeight}});
  } else {
    const std::vector<SDL_Rect> areas = ChangedAreas();
    if (areas.empty()) return;
    Show(*screen, place, areas);
  }
  shown_ = surface_;
  exposed_ = false;
}

std::optional<FramePoint> TDXDraw::WindowToFrame(int windowX, int windowY) const {
  if (!window_) return std::nullopt;
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_.get(), &width, &height);
  return FramePlacement::Fit(width, height, kWidth, kHeight)
      .ToFrame(windowX, windowY, kWidth, kHeight);
}

}  // namespace tornello
