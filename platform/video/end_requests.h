// Requests to end the program (SIGTERM, SIGINT), whichever of its threads the signal reaches:
// each is noted and wakes the event loop's wait, which then takes it as a close request.
#pragma once

#include <csignal>

namespace tornello {

class EndRequests {
 public:
  // Installs the handlers until destroyed; each request also writes 1 to wakeFd (an eventfd;
  // -1 for none).
  explicit EndRequests(int wakeFd);
  ~EndRequests();
  EndRequests(const EndRequests&) = delete;
  EndRequests& operator=(const EndRequests&) = delete;

  // Whether a request came since the last call.
  bool Take();

 private:
  struct sigaction term_ {};
  struct sigaction interrupt_ {};
};

}  // namespace tornello
