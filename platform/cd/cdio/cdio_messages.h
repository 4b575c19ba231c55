// libcdio reports its faults through one process-wide log handler; this keeps its messages
// off the terminal and hands the last warning or error to whoever opened something.
// Include only beside libcdio's headers.
#pragma once

#include <string>

namespace tornello {

// Collects libcdio's warnings and errors on this thread while it lives.
class CdioMessages {
 public:
  CdioMessages();
  ~CdioMessages();
  CdioMessages(const CdioMessages&) = delete;
  CdioMessages& operator=(const CdioMessages&) = delete;

  // The last warning or error since construction; empty if none.
  std::string Last() const;
};

// Installs the handler once; libcdio's messages are dropped when nothing collects them.
void QuietCdioLog();

}  // namespace tornello
