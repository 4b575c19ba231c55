// The application object: SDL start-up, the message loop that waits for events until the next
// timer is due, dispatch to the form's handlers, and error boxes captioned with the title.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/desktop/media_command.h"
#include "platform/frame_timer.h"
#include "platform/video/display.h"
#include "platform/video/event_wait.h"

namespace tornello {

// Virtual-key codes the form's key handler sees; any other key arrives as kOtherKey.
constexpr int kKeyEscape = 27;
constexpr int kKeyF12 = 123;
constexpr int kOtherKey = 0;

class FormEvents {
 public:
  virtual ~FormEvents() = default;
  // The form's first showing.
  virtual void Shown() = 0;
  virtual void KeyDown(int virtualKey) = 0;
  // Any mouse button, in frame pixels; presses outside the frame never arrive.
  virtual void MouseDown(int x, int y) = 0;
  virtual void MouseUp() = 0;
  virtual void ActiveChanged(bool active) = 0;
  // A media command from the desktop, carried out here between ticks.
  virtual void Command(MediaCommand command) = 0;
  // A file dropped on the window, by its path.
  virtual void FileDropped(const std::string& path) = 0;
  // Esc, the close box and the window manager's close command all end here.
  virtual void CloseRequested() = 0;
};

class TApplication {
 public:
  // Starts SDL's video and events; VideoError() tells when that failed.
  // clock: the timers' clock, read once a wake-up for all of them.
  TApplication(std::string title, const Clock& clock);
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  const std::string& Title() const { return title_; }
  const std::string& VideoError() const { return videoError_; }

  // A timer whose handler runs on this thread whenever it is due, with its lag count. earlyMs:
  // how much sooner it may run when the loop is awake anyway, so that slow timers share the
  // frame timer's wake-ups instead of adding their own.
  void AddTimer(TDXTimer& timer, std::function<void(int)> handler, int earlyMs = 0);

  // Runs until Terminate(); every handler's exception is shown and the loop goes on.
  void Run(FormEvents& form, TDXDraw& display);
  // Ends the loop: no handler runs after the one that called it.
  void Terminate() { terminated_ = true; }

  // Hands a command to the loop's thread; callable from any thread.
  void PostCommand(MediaCommand command) const;
  // Hands a task to the loop's thread, where it runs between handlers; callable from any
  // thread. Tasks still waiting when the loop ends never run.
  void Post(std::function<void()> task);

  // The error box, captioned with the title, and the same line on standard error; the line
  // alone where the video did not start.
  void ShowError(const std::string& message) const;

 private:
  struct Timer {
    TDXTimer* timer;
    std::function<void(int)> handler;
    int earlyMs;
  };

  void Dispatch(const SDL_Event& event, FormEvents& form, TDXDraw& display);
  void RunDueTimers(std::int64_t nowMs);
  void RunPostedTasks();
  int WaitTimeoutMs(std::int64_t nowMs) const;
  template <typename F>
  void Guarded(F&& handler);

  std::string title_;
  std::string videoError_;
  const Clock& clock_;
  std::vector<Timer> timers_;
  // The SDL event type that carries posted commands; 0 when SDL has none left.
  Uint32 commandEvent_ = 0;
  bool terminated_ = false;
  EventWait wait_;
  std::mutex tasksMutex_;
  std::vector<std::function<void()>> tasks_;
};

}  // namespace tornello
