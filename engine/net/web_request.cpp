/*
 * Connects the awaiting side of a request to a replaceable backend through one shared WebTransfer.
 * Send hands that transfer to the backend once, waits for its done flag and then runs Finish,
 * which decodes the image of a texture request. Everything else in the transfer is meaningful only
 * after done is set, which is why the getters here test it first. The backend slot is guarded by a
 * mutex and filled with the curl backend on first use.
 */
#include "engine/net/web_request.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "engine/render/texture.h"

namespace engine {

namespace {
std::mutex& BackendMutex() {
  static std::mutex mutex;
  return mutex;
}
std::atomic<uint64_t> transfersStarted{0};

std::unique_ptr<IWebBackend>& BackendSlot() {
  // Never destroyed: worker threads of a backend may still finish while statics go away.
  static auto* slot = new std::unique_ptr<IWebBackend>();
  return *slot;
}
}  // namespace

void WebRequest::SetBackend(std::unique_ptr<IWebBackend> backend) {
  std::lock_guard lock(BackendMutex());
  BackendSlot() = std::move(backend);
}

// The lock covers only the lookup, and SetBackend destroys the backend it replaces, so don't keep
// this reference across a replacement.
IWebBackend& WebRequest::Backend() {
  std::lock_guard lock(BackendMutex());
  auto& slot = BackendSlot();
  if (!slot) slot = MakeCurlWebBackend();
  return *slot;
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url, WebRequestOptions options) {
  return std::shared_ptr<WebRequest>(new WebRequest(std::move(url), std::move(options), false));
}

std::shared_ptr<WebRequest> WebRequest::GetTexture(std::string url, WebRequestOptions options) {
  // A caller's own list of types wins over this default.
  if (options.acceptContentTypes.empty()) options.acceptContentTypes = "image/";
  return std::shared_ptr<WebRequest>(new WebRequest(std::move(url), std::move(options), true));
}

std::shared_ptr<WebRequest> WebRequest::Reach(std::string url, long timeoutMs) {
  WebRequestOptions options;
  options.connectOnly = true;
  options.connectTimeoutMs = timeoutMs;
  options.totalTimeoutMs = timeoutMs;
  options.maxRedirects = 0;
  return std::shared_ptr<WebRequest>(new WebRequest(std::move(url), std::move(options), false));
}

uint64_t WebRequest::TransfersStarted() { return transfersStarted.load(); }

WebRequest::WebRequest(std::string url, WebRequestOptions options, bool texture)
    : _transfer(std::make_shared<WebTransfer>()), _isTexture(texture) {
  _transfer->url = std::move(url);
  _transfer->options = std::move(options);
}

// Only raises the flag; the backend shares ownership of the transfer, so its memory outlives this
// request if work is still running.
WebRequest::~WebRequest() { _transfer->abort = true; }

Routine WebRequest::Send() {
  // A second Send starts nothing and waits for the same transfer.
  if (!_started) {
    _started = true;
    WebTransfer& t = *_transfer;
    if (t.url.empty()) {
      // No address, no server: nothing to reach, and no socket is opened.
      t.result = EWebRequestResult::ConnectionError;
      t.error = "no address given";
      t.done = true;
    } else {
      ++transfersStarted;
      Backend().Begin(_transfer);
    }
  }
  WebTransfer* transfer = _transfer.get();
  // The lambda's raw pointer is valid only while this request holds the transfer, so the request
  // must live until the routine ends. A backend that finished inside Begin causes no wait.
  if (!transfer->done) co_await WaitUntil{[transfer] { return transfer->done.load(); }};
  Finish();
}

bool WebRequest::isDone() const { return _transfer->done; }

EWebRequestResult WebRequest::result() const {
  return _transfer->done ? _transfer->result : EWebRequestResult::InProgress;
}

std::string WebRequest::text() const {
  if (!_transfer->done) return {};
  return std::string(_transfer->body.begin(), _transfer->body.end());
}

void WebRequest::Finish() {
  // Both Send and texture() come here: a call before done changes nothing, and the first one after
  // it does the decoding, once.
  if (_finished || !_transfer->done) return;
  _finished = true;
  if (!_isTexture || _transfer->result != EWebRequestResult::Success) return;
  std::string error;
  _texture = Texture2D::FromMemory(_transfer->body, &error);
  if (!_texture) {
    // A download that succeeded turns into a failure here, so result() can change when Finish
    // runs.
    _transfer->result = EWebRequestResult::DataProcessingError;
    _transfer->error = "image could not be decoded: " + error;
  }
}

std::shared_ptr<Texture2D> WebRequest::texture() {
  Finish();
  return _texture;
}

std::string UrlFileName(std::string_view url) {
  size_t end = url.find_first_of("?#");
  if (end != std::string_view::npos) url = url.substr(0, end);
  size_t scheme = url.find("://");
  if (scheme != std::string_view::npos) {
    url = url.substr(scheme + 3);
    size_t slash = url.find('/');
    if (slash == std::string_view::npos) return {};
    url = url.substr(slash);
  }
  size_t slash = url.find_last_of('/');
  return std::string(slash == std::string_view::npos ? url : url.substr(slash + 1));
}

std::string UrlExtension(std::string_view url) {
  std::string name = UrlFileName(url);
  size_t dot = name.find_last_of('.');
  // A leading dot alone marks no extension: ".png" gives "", "a.tar.GZ" gives ".gz".
  if (dot == std::string::npos || dot == 0) return {};
  std::string ext = name.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

}  // namespace engine
