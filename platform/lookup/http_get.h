// One HTTP(S) GET through libcurl: certificates verified, redirects refused, a time limit on
// the whole transfer, the body capped, and a way to abandon it from another thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

namespace tornello {

struct HttpLimits {
  long timeoutMs = 5000;           // the whole transfer, connection included
  std::size_t maxBytes = 1 << 20;  // a longer body fails the transfer
};

struct HttpAnswer {
  long status = 0;    // the HTTP status; 0 when no answer came
  std::string body;   // up to maxBytes
  std::string error;  // what went wrong when no answer came; empty otherwise
};

// Blocks until the answer, a failure or `cancel` turning true (looked at while the transfer runs,
// at least once a second).
HttpAnswer HttpGet(const std::string& url, const std::string& userAgent, const HttpLimits& limits,
                   const std::atomic<bool>& cancel);

}  // namespace tornello
