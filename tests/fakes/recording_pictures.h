// A picture list that knows the catalogue's names (letter case ignored, as the real one) and
// records every draw as text; unknown names throw, like the real catalogue.
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "media/pictures.h"
#include "platform/ascii_case.h"
#include "tests/fakes/call_log.h"

namespace tornello::test {

// "draw NAME #PATTERN at (X,Y)"
inline std::string PatternDraw(std::string_view name, int pattern, int x, int y) {
  // A string_view need not end in a zero, so %.*s is given its length. snprintf cuts the text
  // after 95 characters.
  char text[96];
  std::snprintf(text, sizeof text, "draw %.*s #%d at (%d,%d)", static_cast<int>(name.size()),
                name.data(), pattern, x, y);
  return text;
}

// "rotated NAME #PATTERN at (X,Y) WxH centre (CX,CY) angle A"
inline std::string RotatedDraw(std::string_view name, int pattern, int x, int y, int width,
                               int height, double centerX, double centerY, int angle) {
  // The centre is rounded to two decimals: 20.5 appears as 20.50, and finer differences do not
  // show in the log.
  char text[160];
  std::snprintf(text, sizeof text, "rotated %.*s #%d at (%d,%d) %dx%d centre (%.2f,%.2f) angle %d",
                static_cast<int>(name.size()), name.data(), pattern, x, y, width, height, centerX,
                centerY, angle);
  return text;
}

// A picture found here does not draw: it formats its call as text and hands it to the list's
// Record, which checks the target, applies a requested failure and writes the log. The pictures
// keep a reference to the list, so it must stay where it was constructed.
class RecordingPictureList final : public PictureList {
 public:
  RecordingPictureList(CallLog& log, const IndexedSurface& backSurface)
      : log_(log), backSurface_(backSurface) {
    for (const char* name :
         {"NumberL", "NumberS", "Base", "Arm", "LP2", "LP3", "CloseBox", "LED Disk", "LED Total",
          "LED Remain", "LED NBar", "LED Jumping", "DownButton", "LPLabel0", "LPLabel1"}) {
      // The key is in lower case but the picture keeps the spelling above, so one found as "led
      // disk" is logged as "LED Disk".
      pictures_.emplace(AsciiToLower(name), std::make_unique<RecordingPicture>(*this, name));
    }
  }

  Picture& FindPicture(std::string_view name) override {
    const auto found = pictures_.find(AsciiToLower(name));
    if (found == pictures_.end()) {
      throw std::runtime_error("no picture named \"" + std::string(name) + "\"");
    }
    return *found->second;
  }

  // The next draw of this picture throws instead of drawing.
  void FailNextDrawOf(std::string name) { failing_ = std::move(name); }

 private:
  class RecordingPicture final : public Picture {
   public:
    RecordingPicture(RecordingPictureList& list, std::string name)
        : list_(list), name_(std::move(name)) {}
    void DrawPattern(IndexedSurface& dest, int x, int y, int patternIndex) override {
      list_.Record(dest, name_, PatternDraw(name_, patternIndex, x, y));
    }
    void DrawRotated(IndexedSurface& dest, int x, int y, int width, int height, int patternIndex,
                     double centerX, double centerY, int angle) override {
      list_.Record(dest, name_,
                   RotatedDraw(name_, patternIndex, x, y, width, height, centerX, centerY, angle));
    }

   private:
    RecordingPictureList& list_;
    std::string name_;
  };

  void Record(const IndexedSurface& dest, const std::string& name, std::string entry) {
    // Surfaces are compared by address. A draw to another one is still logged, but the added words
    // keep the entry from equalling the text of PatternDraw or RotatedDraw.
    if (&dest != &backSurface_) entry += " OFF THE BACK SURFACE";
    // Unlike FindPicture, this respects letter case: the failing name must be "LP2", not "lp2".
    // Clearing it before the throw limits the failure to one draw, which leaves no log entry.
    if (name == failing_) {
      failing_.clear();
      throw std::runtime_error("drawing \"" + name + "\" failed");
    }
    log_.Add(std::move(entry));
  }

  CallLog& log_;
  const IndexedSurface& backSurface_;
  std::map<std::string, std::unique_ptr<RecordingPicture>> pictures_;
  std::string failing_;
};

}  // namespace tornello::test
