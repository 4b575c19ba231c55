// The display: a 640 x 480 back surface of palette indices, its colour tables and palette,
// shown full screen (or in a window) scaled by a whole factor through the window system's
// framebuffer; only the parts that changed since the last frame are sent again.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/color_table.h"
#include "platform/display_component.h"
#include "platform/frame_composition.h"
#include "platform/handles/sdl_handles.h"
#include "platform/video/changed_tiles.h"
#include "platform/video/frame_placement.h"
#include "platform/video/server_frames.h"
#include "platform/video/text_canvas.h"

namespace tornello {

// What the pictures hear of the display: set up, restored with the palette in force while
// they load, and shut down.
struct DisplayEvents {
  std::function<void()> initialized;
  std::function<void(const ColorTable& palette)> restored;
  std::function<void()> finalized;
};

class TDXDraw final : public DisplayComponent, private FrameDrawer {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;
  static constexpr int kBitCount = 8;

  TDXDraw(std::string title, DisplayEvents events, bool windowed = false);
  ~TDXDraw() override;
  TDXDraw(const TDXDraw&) = delete;
  TDXDraw& operator=(const TDXDraw&) = delete;

  void SetColorTables(const ColorTable& table) override;
  const ColorTable& CurrentColorTable() const override { return current_; }
  void ApplyColorTable() override;
  // The palette on screen: the current table with the reserved colours.
  const ColorTable& Palette() const { return palette_; }

  // A window that could be made stays open when the set-up fails, so that the keyboard still
  // reaches the program.
  void Initialize() override;
  bool Initialized() const { return initialized_; }
  // The window's pixels were lost: restore before drawing.
  void MarkLost() { lost_ = true; }
  // The window system needs the whole picture again (uncovered, resized).
  void MarkExposed() { exposed_ = true; }

  // Also starts the next frame's list of draws.
  bool CanDraw() override;
  IndexedSurface& Surface() override { return surface_; }
  // Joins the frame's list while draws are listed there, else goes onto the surface at once.
  void TextOut(int x, int y, std::string_view text) override;
  // Composes the listed frame where it differs from the last one, then sends what changed.
  void Present() override;
  // The draws of each frame, which the pictures list here for the back surface.
  FrameComposition& Composition() { return composition_; }

  // The window's title; the title given at construction until changed.
  void SetCaption(const std::string& caption);
  // Asks the window manager to bring the window to the front and give it the focus.
  void Raise();

  // The frame pixel under a window pixel; nullopt outside the frame.
  std::optional<FramePoint> WindowToFrame(int windowX, int windowY) const;
  SDL_Window* Window() const { return window_.get(); }
  bool Windowed() const { return windowed_; }
  // Whether the last frame went through the pixmaps kept in the X server.
  bool OnServer() const { return onServer_; }

 private:
  void MakeWindow();
  bool Ready();
  // An SDL event watch: notes that the window's size changed.
  static int WindowEvent(void* self, SDL_Event* event);
  // The frame's texts.
  void DrawClipped(IndexedSurface& surface, const SurfaceRect& clip,
                   const DrawParams& params) override;
  // A window manager's borders are known once the window is mapped: the window shrinks, if need
  // be, so that it fits into the work area with them.
  void FitIntoWorkArea();
  void Restore();
  void UsePalette(const ColorTable& table);
  // Areas of the back surface, in frame pixels, through the palette onto the window.
  void Show(SDL_Surface& screen, const FramePlacement& place,
            const std::vector<SurfaceRect>& areas);
  // The frame through the pixmaps kept in the X server.
  void PresentOnServer(int windowWidth, int windowHeight, const FrameComposition::Composed* frame);
  // Copies areas of the back surface into the shown copy, if one is kept.
  void KeepShown(const std::vector<SurfaceRect>& areas);
  // The squares that differ from the screen: within what the frame changed, or anywhere for a
  // frame drawn directly.
  std::vector<SurfaceRect> ChangedAreas(const FrameComposition::Composed* frame);

  std::string title_;
  DisplayEvents events_;
  bool windowed_;
  bool initialized_ = false;
  bool lost_ = false;
  bool exposed_ = true;
  ColorTable current_{};
  ColorTable default_{};
  ColorTable palette_{};
  // Whether the X server's pixmaps have yet to hear of palette_.
  bool paletteToServer_ = true;
  IndexedSurface surface_{kWidth, kHeight};
  // The frame before the last one: the two surfaces take turns, each composed from the frame
  // it held two frames ago.
  IndexedSurface spare_{kWidth, kHeight};
  FrameComposition composition_;
  // How many of the two surfaces hold nothing of a composed frame.
  int staleSurfaces_ = 2;
  // What the window shows now: squares equal to it need no new copy. Placed half a page away
  // from the back surface modulo 4 KB, where copies and compares between the two run at full
  // speed.
  std::vector<std::uint8_t> shownStorage_;
  std::uint8_t* shown_ = nullptr;
  // Whether the window shows the spare surface: after a composed frame it holds the last frame,
  // which every send brought to the window, so no copy is kept. Frames drawn directly keep one.
  bool shownOnSpare_ = false;
  std::unique_ptr<TextCanvas> text_;
  SdlWindow window_;
  // The window's size as SDL last gave it, asked again only after SDL said it changed (or the
  // window needs the whole frame): at rest a tick touches nothing of SDL.
  int windowWidth_ = 0;
  int windowHeight_ = 0;
  std::atomic<bool> resized_{true};
  SdlEventWatch resizeWatch_;
  // The frame in true colour, scaled onto the window from here.
  SdlSurface frame_;
  // The X11 path, where the server keeps the frames; else SDL's window surface serves. Goes
  // before the window.
  std::unique_ptr<ServerFrames> server_;
  // Which pixmap belongs to the back surface: they swap with the surfaces.
  int slot_ = 0;
  // Whether the last frame went through the pixmaps.
  bool onServer_ = false;
  ChangedTiles tiles_{kWidth, kHeight};
  // The whole frame as a list of areas, made once rather than every tick.
  const std::vector<SurfaceRect> wholeFrame_{SurfaceRect{0, 0, kWidth, kHeight}};
  // Frames presented so far.
  std::uint64_t presents_ = 0;
};

}  // namespace tornello
