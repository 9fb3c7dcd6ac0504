// libcurl's side of web requests, built as the optional module "curl_web" (see
// engine/core/optional_module.h): it is opened on the first request, not at launch.
#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <thread>

#include "engine/net/web_request.h"

namespace engine {

namespace {

// curl calls this for each piece of the body, maybe many times. Returning fewer bytes than offered
// makes curl stop with CURLE_WRITE_ERROR. The limit is inclusive: with maxBytes 1000 and 900
// stored, a piece of 100 is kept and one of 101 ends the transfer.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<WebTransfer*>(user);
  size_t bytes = size * count;
  if (transfer->body.size() + bytes > transfer->options.maxBytes) return 0;  // aborts with a write error
  transfer->body.insert(transfer->body.end(), data, data + bytes);
  return bytes;
}

// curl polls this during the transfer, and a nonzero return stops it, so setting abort takes
// effect at the next poll.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<WebTransfer*>(user)->abort ? 1 : 0;
}

// Accepts a type that starts with one of the comma-separated prefixes: "image/png,text/" takes
// "text/html; charset=utf-8" through its second entry. Empty entries are skipped, since an empty
// prefix would match everything. Case and spaces count.
bool ContentTypeAccepted(const std::string& type, const std::string& accepted) {
  size_t start = 0;
  while (start <= accepted.size()) {
    size_t comma = accepted.find(',', start);
    std::string prefix = accepted.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!prefix.empty() && type.compare(0, prefix.size(), prefix) == 0) return true;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return false;
}

// Blocks its thread until the transfer ends, then sorts the outcome into result and error. Each
// path sets done last, after the fields a waiting reader wants.
void Run(const std::shared_ptr<WebTransfer>& transfer) {
  WebTransfer& t = *transfer;
  CURL* curl = curl_easy_init();
  if (!curl) {
    t.result = EWebRequestResult::ConnectionError;
    t.error = "could not start a transfer";
    t.done = true;
    return;
  }
  char errorBuffer[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, t.url.c_str());
  // Only the web: a downloaded address can never read a local file or reach another protocol.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, t.options.maxRedirects > 0 ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(t.options.maxRedirects));
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, t.options.verifyTls ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, t.options.verifyTls ? 2L : 0L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, t.options.connectTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, t.options.totalTimeoutMs);
  // This stops a response early when its announced length is too large; OnBody enforces the limit
  // when no length was given.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.options.maxBytes));
  // Keeps curl from using signals for timeouts, which does not suit a process with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  // Without this, curl never calls OnProgress and abort would go unseen.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Brookmere/" BM_VERSION);
  if (t.options.connectOnly) curl_easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);

  CURLcode code = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &t.responseCode);
  char* type = nullptr;
  curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
  // The string belongs to the curl handle, so it is copied before the cleanup below. A response
  // without the header leaves a null pointer.
  if (type) t.contentType = type;

  if (code == CURLE_WRITE_ERROR || code == CURLE_FILESIZE_EXCEEDED) {
    t.result = EWebRequestResult::DataProcessingError;
    t.error = t.abort ? "request aborted" : "response larger than " + std::to_string(t.options.maxBytes) + " bytes";
  } else if (code != CURLE_OK) {
    t.result = EWebRequestResult::ConnectionError;
    // curl's buffer holds the more detailed message but may be empty, hence the general text as
    // fallback.
    t.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
  } else if (t.responseCode >= 400) {
    t.result = EWebRequestResult::ProtocolError;
    t.error = "HTTP " + std::to_string(t.responseCode);
  } else if (!t.options.acceptContentTypes.empty() && !ContentTypeAccepted(t.contentType, t.options.acceptContentTypes)) {
    t.result = EWebRequestResult::DataProcessingError;
    t.error = "unexpected content type \"" + t.contentType + "\"";
  } else {
    t.result = EWebRequestResult::Success;
  }
  if (t.result != EWebRequestResult::Success) {
    // A failed request hands out no partial body or error page, and its memory is given back.
    t.body.clear();
    t.body.shrink_to_fit();
  }
  curl_easy_cleanup(curl);
  t.done = true;
}

}  // namespace

// The module's entry point, called by engine/net/curl_web_backend.cpp: runs the transfer on a
// worker thread of its own (the ads fetch a handful of files, each awaited by its own routine).
extern "C" __attribute__((visibility("default"))) void BrookmereCurlBegin(std::shared_ptr<WebTransfer> transfer) {
  static std::once_flag once;
  // Global setup must happen once, before any handle is made, even if two requests begin together.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  // The thread is detached, so its own shared_ptr copy keeps the transfer alive even if the
  // requester lets go of it.
  std::thread([transfer] { Run(transfer); }).detach();
}

}  // namespace engine
