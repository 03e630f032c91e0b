/*
 * Serves HTTP on loopback from one thread. The constructor binds an ephemeral port and starts
 * Serve, which accepts connections one at a time and passes each to Answer. Answer reads the head,
 * parses it, records the request under the mutex, calls the handler and writes the response.
 * Requests and ClearRequests reach the same list through that mutex.
 */
#include "tests/support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace nvtest {
namespace {

const char* ReasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

bool WaitReadable(int fd, int milliseconds) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, milliseconds) > 0;
}

// Parses the request line and headers; false for a malformed request.
bool Parse(const std::string& head, HttpRequest& request) {
  std::size_t end = head.find("\r\n");
  const std::string line = head.substr(0, end);
  const std::size_t a = line.find(' '), b = line.rfind(' ');
  // The method is the text before the first space and the version the text after the last. A line
  // with one space (a == b), or whose last word does not start with HTTP/, is rejected. For "GET
  // /a?b HTTP/1.1", a is 3, b is 8 and the target is "/a?b".
  if (a == std::string::npos || b == a || line.compare(b + 1, 5, "HTTP/") != 0) return false;
  request.method = line.substr(0, a);
  request.target = line.substr(a + 1, b - a - 1);
  // Lines without a colon, such as the empty line that ends the head, are skipped, and a repeated
  // header name keeps its last value.
  while (end != std::string::npos && end + 2 < head.size()) {
    const std::size_t next = head.find("\r\n", end + 2);
    const std::string header = head.substr(end + 2, next - end - 2);
    end = next;
    const std::size_t colon = header.find(':');
    if (colon == std::string::npos) continue;
    std::string name = header.substr(0, colon);
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    std::size_t value = colon + 1;
    while (value < header.size() && header[value] == ' ') ++value;
    request.headers[name] = header.substr(value);
  }
  return true;
}

// Stops at the first failed or zero-length send; MSG_NOSIGNAL turns a closed peer into an error
// here instead of a SIGPIPE.
void SendAll(int fd, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += std::size_t(n);
  }
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : LoopbackHttpServer(std::move(handler), Limits{}) {}

LoopbackHttpServer::LoopbackHttpServer(Handler handler, Limits limits) : handler_(std::move(handler)), limits_(limits) {
  setenv("no_proxy", "127.0.0.1,localhost", 1);
  setenv("NO_PROXY", "127.0.0.1,localhost", 1);
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (listener_ >= 0) close(listener_);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  // The thread starts last, after listener_ and port_ are set, because Serve reads them.
  thread_ = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  // Serve checks stop_ only between connections, so the join may wait for an Answer under way, up
  // to its connection time-out.
  stop_ = true;
  thread_.join();
  close(listener_);
}

std::string LoopbackHttpServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<HttpRequest> LoopbackHttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void LoopbackHttpServer::ClearRequests() {
  std::lock_guard<std::mutex> lock(mutex_);
  requests_.clear();
}

void LoopbackHttpServer::Serve() {
  constexpr int kTickMs = 50;
  auto lastConnection = std::chrono::steady_clock::now();
  // Each idle pass polls for at most 50 ms, so stop_ and the quiet spell are checked that often.
  // The loop also ends after maxRequests accepted connections, whatever they held.
  for (int answered = 0; !stop_ && answered < limits_.maxRequests;) {
    if (!WaitReadable(listener_, kTickMs)) {
      if (std::chrono::steady_clock::now() - lastConnection > limits_.quietStop) return;
      continue;
    }
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    lastConnection = std::chrono::steady_clock::now();
    Answer(connection);
    close(connection);
    ++answered;
  }
}

void LoopbackHttpServer::Answer(int connection) {
  const auto deadline = std::chrono::steady_clock::now() + limits_.connectionTimeout;
  std::string head;
  while (head.find("\r\n\r\n") == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Gives up without sending anything when the deadline passes, the head has grown past
    // maxRequestBytes, or the peer closes. The time left bounds each wait.
    if (left.count() <= 0 || head.size() > limits_.maxRequestBytes || !WaitReadable(connection, int(left.count())))
      return;
    char chunk[4096];
    const ssize_t n = recv(connection, chunk, sizeof chunk, 0);
    if (n <= 0) return;
    head.append(chunk, std::size_t(n));
  }
  HttpRequest request;
  HttpResponse response;
  if (!Parse(head, request)) {
    response.status = 400;
  } else {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(request);
    }
    response = handler_(request);
  }
  std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + ReasonPhrase(response.status) + "\r\n";
  for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
  // Without Content-Length, the client learns where the body ends only from the close that follows
  // in Serve.
  if (!response.closeDelimited) out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  out += "Connection: close\r\n\r\n";
  SendAll(connection, out);
  SendAll(connection, response.body);
}

}  // namespace nvtest
