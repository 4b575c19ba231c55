#include "platform/cd/disc_opening.h"

#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

#include "platform/cd/open_drive.h"

namespace tornello {

namespace {

constexpr const char* kUnknownError = "原因不明のｴﾗｰ";

}  // namespace

std::shared_ptr<ReadAhead> OpenReader(const std::string& disc) {
  try {
    return std::make_shared<ReadAhead>(OpenDrive(disc));
  } catch (const std::exception& error) {
    const std::string text = error.what();
    throw std::runtime_error(text.empty() ? kUnknownError : text);
  } catch (...) {
    throw std::runtime_error(kUnknownError);
  }
}

// One opening, between the interface and the opening's thread.
struct DiscOpening::Shared {
  std::mutex mutex;
  bool abandoned = false;
  std::function<void()> ended;
  std::optional<Outcome> outcome;
};

namespace {

DiscOpening::Outcome Opened(const std::string& disc) {
  DiscOpening::Outcome outcome{disc, nullptr, {}};
  try {
    outcome.reader = OpenReader(disc);
  } catch (const std::exception& error) {
    outcome.error = error.what();
  }
  return outcome;
}

}  // namespace

DiscOpening::~DiscOpening() { Abandon(); }

void DiscOpening::Begin(const std::string& disc, std::function<void()> ended) {
  Abandon();
  latest_ = std::make_shared<Shared>();
  latest_->ended = std::move(ended);
  std::thread([shared = latest_, disc] {
    Outcome outcome = Opened(disc);
    // Under the lock, so that once Abandon has returned nothing is reported any more. What was
    // abandoned goes after the lock, on this thread.
    const std::lock_guard lock(shared->mutex);
    if (shared->abandoned) return;
    shared->outcome = std::move(outcome);
    shared->ended();
  }).detach();
}

std::optional<DiscOpening::Outcome> DiscOpening::Take() {
  if (!latest_) return std::nullopt;
  std::optional<Outcome> outcome;
  {
    const std::lock_guard lock(latest_->mutex);
    outcome.swap(latest_->outcome);
  }
  if (outcome) latest_.reset();
  return outcome;
}

void DiscOpening::Abandon() {
  if (!latest_) return;
  // What the opening brought back goes after the lock.
  std::optional<Outcome> dropped;
  {
    const std::lock_guard lock(latest_->mutex);
    latest_->abandoned = true;
    latest_->ended = nullptr;
    dropped.swap(latest_->outcome);
  }
  latest_.reset();
}

}  // namespace tornello
