#include "platform/video/display.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "platform/video/palette_rows.h"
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
  constexpr std::uintptr_t kPage = 4096;
  shownStorage_.resize(static_cast<std::size_t>(kWidth) * kHeight + kPage);
  const auto back = reinterpret_cast<std::uintptr_t>(surface_.Row(0));
  const auto storage = reinterpret_cast<std::uintptr_t>(shownStorage_.data());
  shown_ = shownStorage_.data() + ((back + kPage / 2 - storage) & (kPage - 1));
}

TDXDraw::~TDXDraw() {
  if (initialized_ && events_.finalized) events_.finalized();
}

int TDXDraw::WindowEvent(void* self, SDL_Event* event) {
  // SDL reports each change of a window's size, made by a call or by the window system.
  if (event->type == SDL_WINDOWEVENT && (event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                         event->window.event == SDL_WINDOWEVENT_RESIZED)) {
    static_cast<TDXDraw*>(self)->resized_.store(true);
  }
  return 0;
}

void TDXDraw::SetCaption(const std::string& caption) {
  title_ = caption;
  if (window_) SetWindowTitle(*window_, title_);
}

void TDXDraw::Raise() {
  if (window_) SDL_RaiseWindow(window_.get());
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
  if (palette != palette_) {
    exposed_ = true;
    paletteToServer_ = true;
  }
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
    // SDL names the window in UTF-8 alone.
    SetWindowTitle(*window_, title_);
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
  server_ = ServerFrames::Open(*window_, kWidth, kHeight);
  frame_.reset(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!frame_) throw std::runtime_error(SdlError("cannot create the frame"));
  text_ = std::make_unique<TextCanvas>();
  UsePalette(current_);
  surface_.Fill(0);
  resizeWatch_ = SdlEventWatch(&TDXDraw::WindowEvent, this);
  initialized_ = true;
  if (events_.initialized) events_.initialized();
  Restore();
}

void TDXDraw::Restore() {
  lost_ = false;
  exposed_ = true;
  staleSurfaces_ = 2;
  surface_.Fill(0);
  spare_.Fill(0);
  UsePalette(default_);
  if (events_.restored) events_.restored(palette_);
  UsePalette(current_);
}

bool TDXDraw::Ready() {
  if (!initialized_) return false;
  if (lost_) Restore();
  return !lost_;
}

bool TDXDraw::CanDraw() {
  composition_.Begin();
  return Ready();
}

void TDXDraw::TextOut(int x, int y, std::string_view text) {
  if (!text_) return;
  if (!composition_.InUse()) {
    text_->TextOut(surface_, x, y, text);
    return;
  }
  const TextCanvas::Placed placed = text_->Place(surface_, x, y, text);
  DrawParams params;
  params.data = placed.kept;
  params.values = {x, y};
  composition_.Add(placed.bounds, *this, params);
}

void TDXDraw::DrawClipped(IndexedSurface& surface, const SurfaceRect& clip,
                          const DrawParams& params) {
  text_->TextOut(surface, params.values[0], params.values[1],
                 *static_cast<const std::string*>(params.data), clip);
}

void TDXDraw::Show(SDL_Surface& screen, const FramePlacement& place,
                   const std::vector<SurfaceRect>& areas) {
  const int k = place.width / kWidth;
  const bool direct = screen.format->BytesPerPixel == 4 && k >= 1 && place.width == kWidth * k &&
                      place.height == kHeight * k;
  SDL_Surface& target = direct ? screen : *frame_;
  MappedPalette mapped;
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
  for (const SurfaceRect& area : areas) {
    for (int y = area.top; y < area.bottom; ++y) {
      std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(top + y * scale) * target.pitch +
                          sizeof(std::uint32_t) * (left + area.left * scale);
      PaintRow(surface_.Row(y) + area.left, area.right - area.left, mapped, scale, row,
               target.pitch);
    }
    const int x0 = place.left + area.left * place.width / kWidth;
    const int y0 = place.top + area.top * place.height / kHeight;
    updated.push_back({x0, y0, place.left + area.right * place.width / kWidth - x0,
                       place.top + area.bottom * place.height / kHeight - y0});
  }
  if (SDL_MUSTLOCK(&target)) SDL_UnlockSurface(&target);
  if (!direct) {
    // Any other window: let SDL convert and scale.
    for (std::size_t i = 0; i < areas.size(); ++i) {
      const SurfaceRect& area = areas[i];
      SDL_Rect from{area.left, area.top, area.right - area.left, area.bottom - area.top};
      SDL_BlitScaled(frame_.get(), &from, &screen, &updated[i]);
    }
  }
  SDL_UpdateWindowSurfaceRects(window_.get(), updated.data(), static_cast<int>(updated.size()));
  KeepShown(areas);
}

void TDXDraw::KeepShown(const std::vector<SurfaceRect>& areas) {
  if (shownOnSpare_) return;
  // The shown copy takes the squares just sent, and nothing else.
  for (const SurfaceRect& area : areas) {
    for (int y = area.top; y < area.bottom; ++y) {
      std::memcpy(shown_ + static_cast<std::size_t>(y) * kWidth + area.left,
                  surface_.Row(y) + area.left, static_cast<std::size_t>(area.right - area.left));
    }
  }
}

void TDXDraw::Present() {
  if (!Ready()) return;
  ++presents_;
  std::optional<FrameComposition::Composed> frame;
  const bool composed = composition_.InUse();
  if (composed) {
    std::swap(surface_, spare_);
    slot_ ^= 1;
    frame = composition_.Compose(surface_, staleSurfaces_ > 0);
    staleSurfaces_ = std::max(0, staleSurfaces_ - 1);
  }
  // A frame drawn directly leaves neither surface a composed frame.
  if (!composed) staleSurfaces_ = 2;
  // Where what the window shows is known from changes, all of it goes once.
  if (composed != shownOnSpare_) exposed_ = true;
  shownOnSpare_ = composed;
  if (exposed_ || resized_.load(std::memory_order_relaxed)) {
    resized_.store(false);
    SDL_GetWindowSize(window_.get(), &windowWidth_, &windowHeight_);
  }
  const int width = windowWidth_;
  const int height = windowHeight_;
  const bool onServer = server_ && server_->Fits(width, height);
  if (onServer != onServer_) exposed_ = true;
  onServer_ = onServer;
  if (onServer) {
    PresentOnServer(width, height, frame ? &*frame : nullptr);
    return;
  }
  // The pixmaps miss what this path draws.
  if (server_) server_->Forget();
  // A frame drawn exactly as the last one leaves the window alone.
  if (!exposed_ && frame && frame->changed.empty()) return;
  SDL_Surface* screen = SDL_GetWindowSurface(window_.get());
  if (screen == nullptr) {
    lost_ = true;
    // What was composed never reached the window: all of it goes again.
    staleSurfaces_ = 2;
    return;
  }
  const FramePlacement place = FramePlacement::Fit(screen->w, screen->h, kWidth, kHeight);
  if (exposed_) {
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window_.get());
    Show(*screen, place, {surface_.Bounds()});
  } else {
    const std::vector<SurfaceRect> areas = ChangedAreas(frame ? &*frame : nullptr);
    if (!areas.empty()) Show(*screen, place, areas);
  }
  exposed_ = false;
}

void TDXDraw::PresentOnServer(int windowWidth, int windowHeight,
                              const FrameComposition::Composed* frame) {
  if (!server_->Prepare(windowWidth, windowHeight, paletteToServer_ ? &palette_ : nullptr)) {
    exposed_ = true;
  }
  paletteToServer_ = false;
  const std::vector<SurfaceRect>& whole = wholeFrame_;
  // A pixmap that holds nothing takes the whole surface; else what was drawn on the surface
  // since it was last sent. The window takes the frame where it differs from the last one.
  std::vector<SurfaceRect> uploaded;
  std::vector<SurfaceRect> drawn;
  std::vector<SurfaceRect> shown;
  if (!server_->Holds(slot_)) uploaded = whole;
  if (frame) {
    if (uploaded.empty()) drawn = frame->drawn;
    if (exposed_) {
      shown = whole;
    } else if (!frame->changed.empty()) {
      shown = ChangedAreas(frame);
    }
  } else {
    // Drawn directly: the window and the pixmap both hold the shown copy.
    if (exposed_) uploaded = whole;
    if (uploaded.empty()) drawn = ChangedAreas(nullptr);
    shown = exposed_ ? whole : uploaded.empty() ? drawn : uploaded;
    KeepShown(uploaded.empty() ? drawn : uploaded);
  }
  server_->Send(slot_, surface_, uploaded, drawn, shown, exposed_);
  exposed_ = false;
}

std::vector<SurfaceRect> TDXDraw::ChangedAreas(const FrameComposition::Composed* frame) {
  const std::uint8_t* shown = shownOnSpare_ ? spare_.Row(0) : shown_;
  // A frame composed onto a surface that held a composed frame is drawn again where listed;
  // from scratch, it was drawn everywhere.
  return tiles_.Find(surface_, shown, frame ? &frame->changed : nullptr,
                     frame ? &frame->drawn : nullptr, presents_);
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
