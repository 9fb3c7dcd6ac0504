#pragma once
// HTTP GET requests awaited by routines. The transfer runs on a worker thread of the active
// backend (libcurl, or the null backend that fails every request); a routine waits with
//
//   auto request = WebRequest::Get(url);
//   co_await request->Send();          // resumes in the routine step of a frame, main thread
//   if (request->result() != EWebRequestResult::Success) Log::Error(request->error());
//
// A request never outlives its caller's interest: destroying it aborts the transfer.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/routine.h"

namespace engine {

class Texture2D;

enum class EWebRequestResult { InProgress = 0, Success, ConnectionError, ProtocolError, DataProcessingError };

struct WebRequestOptions {
  long connectTimeoutMs = 5000;
  long totalTimeoutMs = 30000;
  // Bodies larger than this are refused (DataProcessingError) and not kept.
  size_t maxBytes = 64u << 20;
  int maxRedirects = 3;
  bool verifyTls = true;
  // When not empty, the response's Content-Type must start with one of these
  // (comma separated, e.g. "image/,application/octet-stream"); otherwise DataProcessingError.
  std::string acceptContentTypes;
  // Only reaches the server: resolves its host and opens the connection (TLS included for
  // https) within connectTimeoutMs; nothing is asked of it.
  bool connectOnly = false;
};

// What a backend fills in from its worker thread; read by the main thread once done is set.
struct WebTransfer {
  std::string url;
  WebRequestOptions options;
  std::atomic<bool> done{false};
  std::atomic<bool> abort{false};
  EWebRequestResult result = EWebRequestResult::InProgress;
  long responseCode = 0;
  std::string contentType;
  std::string error;
  std::vector<uint8_t> body;
};

class IWebBackend {
 public:
  virtual ~IWebBackend() = default;
  // Begins the transfer; the backend sets transfer->done when it is over, from any thread.
  // The backend keeps the shared pointer until then, so an abandoned request is safe.
  virtual void Begin(std::shared_ptr<WebTransfer> transfer) = 0;
  // Whether any non-loopback network interface is up (a cheap first test, no socket opened).
  virtual bool InternetReachable() = 0;
};

// Fails every request with "network unavailable"; used headless without networking and by tests
// that must not reach a socket.
std::unique_ptr<IWebBackend> MakeNullWebBackend();
std::unique_ptr<IWebBackend> MakeCurlWebBackend();

class WebRequest {
 public:
  static std::shared_ptr<WebRequest> Get(std::string url, WebRequestOptions options = {});
  // An image request: the body must be an image type and is decoded once done.
  static std::shared_ptr<WebRequest> GetTexture(std::string url, WebRequestOptions options = {});
  // Whether the server of an address can be reached, awaited like a request: Success when its
  // host resolved and a connection opened within timeoutMs. An empty address (no server set)
  // fails at once without opening any socket.
  static std::shared_ptr<WebRequest> Reach(std::string url, long timeoutMs = 3000);

  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // Starts the transfer (once) and returns an awaitable that resumes when it is done.
  Routine Send();
  bool isDone() const;
  const std::string& url() const { return _transfer->url; }
  EWebRequestResult result() const;
  // Empty on success; otherwise why the request failed ("HTTP/1.1 404 Not Found", a time-out...).
  const std::string& error() const { return _transfer->error; }
  long responseCode() const { return _transfer->responseCode; }
  const std::string& contentType() const { return _transfer->contentType; }
  const std::vector<uint8_t>& data() const { return _transfer->body; }
  std::string text() const;
  // The decoded image of a texture request; none when the request failed.
  std::shared_ptr<Texture2D> texture();

  // The backend every request uses (the curl backend unless replaced).
  static void SetBackend(std::unique_ptr<IWebBackend> backend);
  static IWebBackend& Backend();
  static bool InternetReachable() { return Backend().InternetReachable(); }
  // Transfers handed to a backend since the process started (requests and reachability
  // checks alike); a run that stays offline reports 0.
  static uint64_t TransfersStarted();

 private:
  WebRequest(std::string url, WebRequestOptions options, bool texture);
  void Finish();

  std::shared_ptr<WebTransfer> _transfer;
  bool _started = false;
  bool _isTexture = false;
  bool _finished = false;
  std::shared_ptr<Texture2D> _texture;
};

// The last part of a URL's path (no query or fragment), "" when it has none.
std::string UrlFileName(std::string_view url);
// The extension of a URL's file name, lower-cased, with its dot (".png"), "" when none.
std::string UrlExtension(std::string_view url);

}  // namespace engine
