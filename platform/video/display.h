// The display: a 640 x 480 back surface of palette indices, its colour tables and palette,
// shown full screen (or in a window) scaled by a whole factor, presented after the vertical
// blank; the surfaces are restored when the renderer loses them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/color_table.h"
#include "platform/display_component.h"
#include "platform/handles/sdl_handles.h"
#include "platform/video/frame_placement.h"
#include "platform/video/text_canvas.h"

namespace tornello {

// What the pictures hear of the display: set up, restored with the palette in force while
// they load, and shut down.
struct DisplayEvents {
  std::function<void()> initialized;
  std::function<void(const ColorTable& palette)> restored;
  std::function<void()> finalized;
};

class TDXDraw final : public DisplayComponent {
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
  // The renderer lost its textures (and with deviceLost its device too): restore before drawing.
  void MarkLost(bool deviceLost);

  bool CanDraw() override;
  IndexedSurface& Surface() override { return surface_; }
  void TextOut(int x, int y, std::string_view text) override;
  void Present() override;

  // The frame pixel under a window pixel; nullopt outside the frame.
  std::optional<FramePoint> WindowToFrame(int windowX, int windowY) const;
  // 0 until a window exists.
  std::uint32_t WindowId() const;
  SDL_Window* Window() const { return window_.get(); }

 private:
  void MakeWindow();
  void MakeRenderer();
  void Restore();
  void UsePalette(const ColorTable& table);

  std::string title_;
  DisplayEvents events_;
  bool windowed_;
  bool initialized_ = false;
  bool texturesLost_ = false;
  bool deviceLost_ = false;
  ColorTable current_{};
  ColorTable default_{};
  ColorTable palette_{};
  std::array<std::uint32_t, 256> argb_{};
  IndexedSurface surface_{kWidth, kHeight};
  std::unique_ptr<TextCanvas> text_;
  SdlWindow window_;
  SdlRenderer renderer_;
  SdlTexture texture_;
};

}  // namespace tornello
