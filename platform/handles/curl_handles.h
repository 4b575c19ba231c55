// Owning handles for libcurl: the library's global state, easy transfers and header lists.
#pragma once

#include <curl/curl.h>

#include <stdexcept>

#include "platform/handles/handle.h"

namespace tornello {

inline void CleanupCurlEasy(CURL* easy) { curl_easy_cleanup(easy); }
using CurlEasy = Handle<CURL, CleanupCurlEasy>;

inline void FreeCurlList(curl_slist* list) { curl_slist_free_all(list); }
using CurlList = Handle<curl_slist, FreeCurlList>;

// libcurl's global set-up, made before any thread of the program uses it and undone after the
// last transfer; the process holds one at a time.
class CurlGlobal {
 public:
  CurlGlobal() {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
      throw std::runtime_error("cannot set up libcurl");
  }
  ~CurlGlobal() { curl_global_cleanup(); }
  CurlGlobal(const CurlGlobal&) = delete;
  CurlGlobal& operator=(const CurlGlobal&) = delete;
};

}  // namespace tornello
