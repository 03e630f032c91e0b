// A small HTTP/1.1 server on 127.0.0.1 inside the test process: an ephemeral port, one request
// per connection (each answered with "Connection: close"), a bounded request size, a time-out per
// connection, and a thread that ends by itself after a number of requests or a quiet spell, so a
// test that forgets it never hangs. It also sets no_proxy for the loopback names, so that a proxy
// of the environment is not asked for 127.0.0.1.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace nvtest {

struct HttpRequest {
  std::string method;
  std::string target;                          // path and query, as sent
  std::map<std::string, std::string> headers;  // names in lower case
};

struct HttpResponse {
  int status = 200;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // besides Content-Length and Connection
  // Sent without Content-Length: the body ends where the server closes the connection, as a
  // server that stops early leaves it.
  bool closeDelimited = false;
};

class LoopbackHttpServer {
 public:
  using Handler = std::function<HttpResponse(const HttpRequest&)>;
  struct Limits {
    int maxRequests = 1000;
    std::size_t maxRequestBytes = 64 * 1024;
    std::chrono::milliseconds connectionTimeout{5000};
    std::chrono::milliseconds quietStop{120000};  // stops after this long without a connection
  };

  explicit LoopbackHttpServer(Handler handler);
  LoopbackHttpServer(Handler handler, Limits limits);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  int Port() const { return port_; }
  // "http://127.0.0.1:<port>"
  std::string BaseUrl() const;
  // The requests answered so far, in order.
  std::vector<HttpRequest> Requests() const;
  void ClearRequests();

 private:
  void Serve();
  void Answer(int connection);

  Handler handler_;
  Limits limits_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<HttpRequest> requests_;
  std::thread thread_;
};

}  // namespace nvtest
