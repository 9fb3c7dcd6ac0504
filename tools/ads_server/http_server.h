#pragma once
// A small HTTP/1.1 server on 127.0.0.1 only: GET and HEAD, one connection per request
// (Connection: close). It serves the house-ads sample folder and stands in for the ads server
// in tests, where a handler can also answer slowly or cut a body short.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace adsserver {

struct HttpRequest {
  std::string method;
  std::string path;  // as sent, without the query
};

struct HttpResponse {
  int status = 200;
  std::string contentType = "application/octet-stream";
  std::string body;
  // Waits this long before answering (a slow server).
  int delayMs = 0;
  // When >= 0, announces the whole body but sends only this many bytes, then closes.
  long cutAfterBytes = -1;
};

class HttpServer {
 public:
  using Handler = std::function<HttpResponse(const HttpRequest&)>;
  explicit HttpServer(Handler handler);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Listens on 127.0.0.1:port (0 picks a free port). False with the reason on failure.
  bool Start(int port, std::string* error = nullptr);
  void Stop();
  int port() const { return _port; }
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_port); }
  // The paths of every request received, in order.
  std::vector<std::string> RequestedPaths() const;
  void ClearRequestedPaths();

 private:
  void AcceptLoop();
  void Serve(int socket);

  Handler _handler;
  int _listenSocket = -1;
  int _port = 0;
  std::atomic<bool> _stopping{false};
  std::thread _acceptThread;
  mutable std::mutex _mutex;
  std::vector<std::thread> _workers;
  std::vector<std::string> _paths;
};

// The content type served for a file name, by its extension.
std::string ContentTypeFor(const std::string& fileName);
// A handler serving the files under root; paths that would leave it are refused with 404.
HttpServer::Handler FolderHandler(std::string root);

}  // namespace adsserver
