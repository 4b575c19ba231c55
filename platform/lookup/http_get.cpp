/*
 * Makes one blocking GET on a fresh libcurl handle and gives back the status and body, or an error
 * text when the transfer fails. A Transfer on the stack links the call to its two callbacks: Write
 * gathers the body under the size cap, and Progress passes the caller's cancel flag on to libcurl.
 * A status such as 404 is no error here; the caller judges it.
 */
#include "platform/lookup/http_get.h"

#include "platform/handles/curl_handles.h"

namespace tornello {

namespace {

struct Transfer {
  std::string body;
  std::size_t maxBytes;
  bool tooLong = false;
  const std::atomic<bool>* cancel;
};

std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  // The cap covers the whole body, not one chunk: with a cap of 1000 and 900 held, 100 more bytes
  // pass and 101 fail.
  if (transfer.body.size() + bytes > transfer.maxBytes) {
    transfer.tooLong = true;
    return 0;  // fails the transfer
  }
  transfer.body.append(data, bytes);
  return bytes;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // A non-zero return makes libcurl abort the transfer, so curl_easy_perform comes back with an
  // error.
  return static_cast<Transfer*>(user)->cancel->load() ? 1 : 0;
}

}  // namespace

HttpAnswer HttpGet(const std::string& url, const std::string& userAgent, const HttpLimits& limits,
                   const std::atomic<bool>& cancel) {
  HttpAnswer answer;
  const CurlEasy easy(curl_easy_init());
  if (!easy) {
    answer.error = "cannot start a transfer";
    return answer;
  }
  Transfer transfer{{}, limits.maxBytes, false, &cancel};
  // libcurl keeps the pointer and does not copy the list, so headers must live until the transfer
  // is over.
  const CurlList headers(curl_slist_append(nullptr, "Accept: application/json"));
  CURL* e = easy.get();
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_USERAGENT, userAgent.c_str());
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, limits.timeoutMs);
  // Keeps libcurl from using signals for timeouts, which do not suit a call made on a worker
  // thread.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Write);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, &transfer);
  // Progress callbacks are off by default; without this line Progress would not run and cancel
  // would go unseen.
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  const CURLcode code = curl_easy_perform(e);
  if (code != CURLE_OK) {
    answer.error = transfer.tooLong
                       ? "the answer is longer than " + std::to_string(limits.maxBytes) + " bytes"
                       : curl_easy_strerror(code);
    return answer;
  }
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &answer.status);
  answer.body = std::move(transfer.body);
  return answer;
}

}  // namespace tornello
