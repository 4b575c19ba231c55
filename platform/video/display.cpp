#include "platform/video/display.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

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

void TDXDraw::SetColorTables(const ColorTable& table) {
  current_ = table;
  default_ = table;
}

void TDXDraw::ApplyColorTable() {
  if (initialized_) UsePalette(current_);
}

void TDXDraw::UsePalette(const ColorTable& table) {
  palette_ = MakeDisplayPalette(table);
  for (int i = 0; i < 256; ++i) {
    const RgbQuad& c = palette_[i];
    argb_[i] = 0xFF000000u | (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
  }
}

void TDXDraw::MakeWindow() {
  SDL_DisplayMode desktop{};
  if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) throw std::runtime_error(DisplayModeError());
  Uint32 flags = SDL_WINDOW_BORDERLESS;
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
  window_.reset(SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 width, height, flags));
  if (!window_) throw std::runtime_error(SdlError("cannot create the window"));
  if (!windowed_ && SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    throw std::runtime_error(DisplayModeError());
  }
}

void TDXDraw::MakeRenderer() {
  texture_.reset();
  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_PRESENTVSYNC));
  if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
  if (!renderer_) throw std::runtime_error(SdlError("cannot create the renderer"));
  texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                   SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight));
  if (!texture_) throw std::runtime_error(SdlError("cannot create the frame texture"));
}

void TDXDraw::Initialize() {
  if (initialized_) return;
  if (!window_) MakeWindow();
  SDL_ShowWindow(window_.get());
  MakeRenderer();
  text_ = std::make_unique<TextCanvas>();
  UsePalette(current_);
  surface_.Fill(0);
  initialized_ = true;
  if (events_.initialized) events_.initialized();
  Restore();
}

void TDXDraw::Restore() {
  if (deviceLost_) MakeRenderer();
  deviceLost_ = false;
  texturesLost_ = false;
  surface_.Fill(0);
  UsePalette(default_);
  if (events_.restored) events_.restored(palette_);
  UsePalette(current_);
}

void TDXDraw::MarkLost(bool deviceLost) {
  texturesLost_ = true;
  deviceLost_ = deviceLost_ || deviceLost;
}

bool TDXDraw::CanDraw() {
  if (!initialized_) return false;
  if (texturesLost_) Restore();
  return !texturesLost_;
}

void TDXDraw::TextOut(int x, int y, std::string_view text) {
  if (text_) text_->TextOut(surface_, x, y, text);
}

void TDXDraw::Present() {
  if (!initialized_) return;
  if (texturesLost_) {
    Restore();
    if (texturesLost_) return;
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_.get(), nullptr, &pixels, &pitch) != 0) return;
  for (int y = 0; y < kHeight; ++y) {
    const std::uint8_t* source = surface_.Row(y);
    auto* dest = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
    for (int x = 0; x < kWidth; ++x) dest[x] = argb_[source[x]];
  }
  SDL_UnlockTexture(texture_.get());

  int outputWidth = 0;
  int outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &outputWidth, &outputHeight);
  const FramePlacement place = FramePlacement::Fit(outputWidth, outputHeight, kWidth, kHeight);
  const SDL_Rect dest{place.left, place.top, place.width, place.height};
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &dest);
  SDL_RenderPresent(renderer_.get());
}

std::optional<FramePoint> TDXDraw::WindowToFrame(int windowX, int windowY) const {
  if (!window_) return std::nullopt;
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_.get(), &width, &height);
  return FramePlacement::Fit(width, height, kWidth, kHeight)
      .ToFrame(windowX, windowY, kWidth, kHeight);
}

std::uint32_t TDXDraw::WindowId() const { return window_ ? SDL_GetWindowID(window_.get()) : 0; }

}  // namespace tornello
