#include "platform/video/application.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "platform/video/box_text.h"
#include "platform/video/end_requests.h"
#include "platform/video/error_box.h"

namespace tornello {

namespace {

int VirtualKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE:
      return kKeyEscape;
    case SDLK_F12:
      return kKeyF12;
    default:
      return kOtherKey;
  }
}

// Whether a window event makes the program active or inactive. Full screen follows the focus;
// a window on the desktop stays active beside other windows until it is minimised or hidden.
std::optional<bool> Activation(Uint8 windowEvent, bool windowed) {
  switch (windowEvent) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (windowed) return std::nullopt;
      return windowEvent == SDL_WINDOWEVENT_FOCUS_GAINED;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      if (!windowed) return std::nullopt;
      return false;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
      if (!windowed) return std::nullopt;
      return true;
    default:
      return std::nullopt;
  }
}

// Why SDL found no display: none is named, or the one named does not answer.
std::string NoDisplayText() {
  std::string named;
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    if (!named.empty()) named += ", ";
    named += std::string(variable) + "=" + value;
  }
  if (named.empty())
    return "there is no display to show the turntable on (DISPLAY and WAYLAND_DISPLAY are not "
           "set)";
  return "the display does not answer (" + named + ")";
}

bool Unset(const char* variable) {
  const char* value = std::getenv(variable);
  return value == nullptr || *value == '\0';
}

// An idle loop still wakes now and then for the window system's sake.
constexpr int kLongestWaitMs = 500;

}  // namespace

TApplication::TApplication(std::string title, const Clock& clock)
    : title_(std::move(title)), clock_(clock), wait_(clock) {
  // A music player keeps no screen awake: the screensaver is the desktop's business.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // SDL's handlers would only queue a quit event for the next pump, which a signal caught by
  // another thread, or by this one between waits, does not bring: the loop has its own.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Nothing to connect to: neither an X display nor a Wayland socket can be found. Said here,
  // before the Wayland library complains of the missing runtime folder.
  if (Unset("DISPLAY") && Unset("WAYLAND_DISPLAY") && Unset("XDG_RUNTIME_DIR") &&
      Unset("SDL_VIDEODRIVER")) {
    videoError_ = NoDisplayText();
    return;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    videoError_ = SDL_GetError();
    return;
  }
  // Without a display SDL falls back to a driver that shows nothing, and the program would
  // seem to hang; such a driver serves only when chosen on purpose (SDL_VIDEODRIVER).
  const char* current = SDL_GetCurrentVideoDriver();
  const std::string driver = current != nullptr ? current : "";
  const char* chosen = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if ((driver == "offscreen" || driver == "dummy") && (chosen == nullptr || *chosen == '\0'))
    videoError_ = NoDisplayText();
  const Uint32 type = SDL_RegisterEvents(1);
  if (type != static_cast<Uint32>(-1)) taskEvent_ = type;
}

TApplication::~TApplication() { SDL_Quit(); }

void TApplication::AddTimer(TDXTimer& timer, std::function<void(int)> handler, int earlyMs) {
  timers_.push_back({&timer, std::move(handler), earlyMs});
}

void TApplication::Post(std::function<void()> task) {
  if (taskEvent_ == 0) return;
  {
    const std::lock_guard lock(tasksMutex_);
    tasks_.push_back(std::move(task));
  }
  SDL_Event event{};
  event.type = taskEvent_;
  if (SDL_PushEvent(&event) == 1) wait_.WakeUp();
}

void TApplication::RunPostedTasks() {
  std::vector<std::function<void()>> tasks;
  {
    const std::lock_guard lock(tasksMutex_);
    tasks.swap(tasks_);
  }
  for (const auto& task : tasks) {
    if (terminated_) return;
    Guarded(task);
  }
}

void TApplication::ShowError(const std::string& message) const {
  std::cerr << "tornello: " << message << std::endl;
  // Where the video did not start, a box would need the very display that failed.
  if (!videoError_.empty()) return;
  ShowErrorBox(title_, BoxText(message));
}

template <typename F>
void TApplication::Guarded(F&& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
}

int TApplication::WaitTimeoutMs(std::int64_t nowMs) const {
  std::int64_t wait = kLongestWaitMs;
  for (const Timer& t : timers_) {
    if (auto due = t.timer->MsUntilDueAt(nowMs)) wait = std::min(wait, *due);
  }
  return static_cast<int>(wait);
}

void TApplication::RunDueTimers(std::int64_t nowMs) {
  for (const Timer& t : timers_) {
    if (auto lag = t.timer->PollAt(nowMs, t.earlyMs)) Guarded([&] { t.handler(*lag); });
  }
}

void TApplication::Dispatch(const SDL_Event& event, FormEvents& form, TDXDraw& display) {
  if (taskEvent_ != 0 && event.type == taskEvent_) {
    RunPostedTasks();
    return;
  }
  switch (event.type) {
    case SDL_QUIT:
      Guarded([&] { form.CloseRequested(); });
      break;
    case SDL_KEYDOWN:
      Guarded([&] { form.KeyDown(VirtualKey(event.key.keysym.sym)); });
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (auto p = display.WindowToFrame(event.button.x, event.button.y)) {
        Guarded([&] { form.MouseDown(p->x, p->y); });
      }
      break;
    // SDL hands a drop of several files over one by one between its begin and its end.
    case SDL_DROPBEGIN:
      dropped_.clear();
      break;
    case SDL_DROPFILE:
      if (event.drop.file != nullptr && *event.drop.file != '\0')
        dropped_.emplace_back(event.drop.file);
      SDL_free(event.drop.file);
      break;
    case SDL_DROPCOMPLETE:
      if (!dropped_.empty()) {
        const std::vector<std::string> paths = std::move(dropped_);
        dropped_.clear();
        Guarded([&] { form.FilesDropped(paths); });
      }
      break;
    case SDL_MOUSEBUTTONUP:
      Guarded([&] { form.MouseUp(); });
      break;
    case SDL_WINDOWEVENT:
      if (const auto active = Activation(event.window.event, display.Windowed())) {
        Guarded([&] { form.ActiveChanged(*active); });
      } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                 event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        display.MarkExposed();
      } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        Guarded([&] { form.CloseRequested(); });
      }
      break;
    default:
      break;
  }
}

void TApplication::Run(FormEvents& form, TDXDraw& display) {
  terminated_ = false;
  Guarded([&] { form.Shown(); });
  if (display.Window() != nullptr && (display.Windowed() || (SDL_GetWindowFlags(display.Window()) &
                                                             SDL_WINDOW_INPUT_FOCUS) != 0)) {
    Guarded([&] { form.ActiveChanged(true); });
  }
  if (display.Window() != nullptr) wait_.Attach(*display.Window());
  EndRequests ends(wait_.WakeUpFd());
  while (!terminated_) {
    // Measured after the handlers ran: a slow tick must not stretch the interval.
    const bool queued = wait_.Wait(WaitTimeoutMs(clock_.NowMs()));
    // One reading of the clock when the wait ended serves all the timers.
    std::int64_t now = wait_.WokeAtMs();
    SDL_Event event;
    bool dispatched = false;
    while (queued && !terminated_ &&
           SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
      Dispatch(event, form, display);
      dispatched = true;
    }
    // SIGTERM and SIGINT, as the window manager's close.
    if (!terminated_ && ends.Take()) {
      Guarded([&] { form.CloseRequested(); });
      dispatched = true;
    }
    // A handler may have taken long (a dropped disc opened, say).
    if (dispatched) now = clock_.NowMs();
    if (!terminated_) RunDueTimers(now);
  }
}

}  // namespace tornello
