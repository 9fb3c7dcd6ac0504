/*
 * Answers HTTP requests on the loopback interface, with one thread that accepts and one worker
 * thread per connection. Start opens the socket and launches AcceptLoop, which hands each client
 * to Serve; Serve reads the request head, calls the handler and writes the answer. FolderHandler
 * builds a handler that reads files from a folder. The worker list and the recorded paths share
 * one mutex, and the waiting loops poll an atomic stop flag. Stop ends the accept thread before it
 * collects the workers, so none can be added behind its back.
 */
#include "tools/ads_server/http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace adsserver {

namespace {
const char* StatusText(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

// send may take only part of the data, so the loop moves on by what was taken. MSG_NOSIGNAL makes
// a closed peer an error return instead of a SIGPIPE that would end the process; after an error
// the rest is dropped.
void SendAll(int socket, const char* data, size_t size) {
  while (size > 0) {
    ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL);
    if (sent <= 0) return;
    data += sent;
    size -= static_cast<size_t>(sent);
  }
}
}  // namespace

HttpServer::HttpServer(Handler handler) : _handler(std::move(handler)) {}

HttpServer::~HttpServer() { Stop(); }

bool HttpServer::Start(int port, std::string* error) {
  _listenSocket = ::socket(AF_INET, SOCK_STREAM, 0);
  if (_listenSocket < 0) {
    if (error) *error = "cannot open a socket";
    return false;
  }
  int yes = 1;
  ::setsockopt(_listenSocket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (::bind(_listenSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::listen(_listenSocket, 64) != 0) {
    if (error) *error = "cannot listen on 127.0.0.1:" + std::to_string(port);
    ::close(_listenSocket);
    _listenSocket = -1;
    return false;
  }
  // With port 0 the system chooses the port, so the real number is read back for port() and
  // BaseUrl().
  socklen_t length = sizeof(address);
  ::getsockname(_listenSocket, reinterpret_cast<sockaddr*>(&address), &length);
  _port = ntohs(address.sin_port);
  // Cleared before the thread starts, or a Start after a Stop would make AcceptLoop return at
  // once.
  _stopping = false;
  _acceptThread = std::thread([this] { AcceptLoop(); });
  return true;
}

void HttpServer::Stop() {
  // -1 means never started, failed to start or already stopped, so a second call does nothing.
  if (_listenSocket < 0) return;
  _stopping = true;
  if (_acceptThread.joinable()) _acceptThread.join();
  ::close(_listenSocket);
  _listenSocket = -1;
  // The list is taken under the lock but joined outside it: Serve needs the same mutex to record
  // its path, and joining while holding it could deadlock.
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(_mutex);
    workers.swap(_workers);
  }
  for (auto& w : workers) w.join();
}

std::vector<std::string> HttpServer::RequestedPaths() const {
  std::lock_guard lock(_mutex);
  return _paths;
}

void HttpServer::ClearRequestedPaths() {
  std::lock_guard lock(_mutex);
  _paths.clear();
}

void HttpServer::AcceptLoop() {
  while (!_stopping) {
    pollfd p{_listenSocket, POLLIN, 0};
    // The 50 ms limit bounds how long Stop waits for this loop to see the flag.
    if (::poll(&p, 1, 50) <= 0) continue;
    int client = ::accept(_listenSocket, nullptr, nullptr);
    if (client < 0) continue;
    std::lock_guard lock(_mutex);
    _workers.emplace_back([this, client] { Serve(client); });
  }
}

void HttpServer::Serve(int socket) {
  std::string head;
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 16384) {
    pollfd p{socket, POLLIN, 0};
    // Two seconds of silence end the reading, and whatever has arrived is still parsed below.
    if (_stopping || ::poll(&p, 1, 2000) <= 0) break;
    ssize_t got = ::recv(socket, buffer, sizeof(buffer), 0);
    if (got <= 0) break;
    head.append(buffer, static_cast<size_t>(got));
  }
  HttpRequest request;
  // "GET /a.png?v=2 HTTP/1.1" gives the method GET and the path "/a.png".
  std::istringstream line(head.substr(0, head.find("\r\n")));
  std::string target;
  line >> request.method >> target;
  request.path = target.substr(0, target.find('?'));
  HttpResponse response;
  if (request.method != "GET" && request.method != "HEAD") {
    response = HttpResponse{request.method.empty() ? 400 : 405, "text/plain", "unsupported request\n"};
  } else {
    {
      // The lock is released before the handler runs, so a slow handler does not hold up other
      // requests.
      std::lock_guard lock(_mutex);
      _paths.push_back(request.path);
    }
    response = _handler(request);
  }
  // Sleeps in 20 ms slices so that Stop need not wait out the whole delay. A delay of 50 takes
  // three slices, 60 ms.
  for (int waited = 0; waited < response.delayMs && !_stopping; waited += 20) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::string header = "HTTP/1.1 " + std::to_string(response.status) + " " + StatusText(response.status) +
                       "\r\nContent-Type: " + response.contentType +
                       "\r\nContent-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n\r\n";
  SendAll(socket, header.data(), header.size());
  if (request.method != "HEAD") {
    size_t bytes = response.body.size();
    // With a body of 100 bytes and a cut after 10, the header still announces 100 and ten are
    // sent.
    if (response.cutAfterBytes >= 0) bytes = std::min(bytes, static_cast<size_t>(response.cutAfterBytes));
    SendAll(socket, response.body.data(), bytes);
  }
  ::shutdown(socket, SHUT_RDWR);
  ::close(socket);
}

std::string ContentTypeFor(const std::string& fileName) {
  std::string ext = std::filesystem::path(fileName).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext == ".json") return "application/json";
  if (ext == ".png") return "image/png";
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  if (ext == ".gif") return "image/gif";
  if (ext == ".mp4") return "video/mp4";
  if (ext == ".webm") return "video/webm";
  if (ext == ".manifest" || ext == ".txt") return "text/plain";
  return "application/octet-stream";
}

HttpServer::Handler FolderHandler(std::string root) {
  return [root = std::filesystem::weakly_canonical(root)](const HttpRequest& request) {
    HttpResponse missing{404, "text/plain", "not found\n"};
    std::string relative = request.path;
    while (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
    // Leading slashes are gone by now, because root / "/x" would discard root. Percent escapes are
    // not decoded, so a path holding one is answered with 404.
    if (relative.find('%') != std::string::npos || relative.find('\\') != std::string::npos) return missing;
    auto file = std::filesystem::weakly_canonical(root / relative);
    // Only files inside the served folder.
    auto [rootEnd, fileIt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    // The paths are compared component by component after ".." and links are resolved, so with
    // root /srv/ads the file /srv/ads-old/x does not count as inside.
    if (rootEnd != root.end() || !std::filesystem::is_regular_file(file)) return missing;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream body;
    body << in.rdbuf();
    return HttpResponse{200, ContentTypeFor(file.filename().string()), body.str()};
  };
}

}  // namespace adsserver
