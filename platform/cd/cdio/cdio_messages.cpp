/*
 * Routes libcdio's process-wide log into per-thread state: Handle keeps the latest warning or
 * error while a CdioMessages lives on the thread that logs it.
 */
#include "platform/cd/cdio/cdio_messages.h"

#include <cdio/logging.h>

#include <mutex>

namespace tornello {

namespace {

thread_local int collectors = 0;
thread_local std::string lastMessage;

void Handle(cdio_log_level_t level, const char message[]) {
  if (collectors == 0 || message == nullptr) return;
  if (level >= CDIO_LOG_WARN) lastMessage = message;
}

}  // namespace

void QuietCdioLog() {
  static std::once_flag once;
  std::call_once(once, [] { cdio_log_set_handler(&Handle); });
}

CdioMessages::CdioMessages() {
  QuietCdioLog();
  // Collectors may nest; the outermost clears the old message, the inner ones share it.
  if (collectors++ == 0) lastMessage.clear();
}

CdioMessages::~CdioMessages() { --collectors; }

std::string CdioMessages::Last() const { return lastMessage; }

}  // namespace tornello
