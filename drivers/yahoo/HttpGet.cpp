#include "HttpGet.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>

namespace {

constexpr int kMaxRedirects = 1;

bool IsHttpUrl(const std::string& url) { return url.rfind("http://", 0) == 0; }

struct Sink {
  std::string body;
  std::size_t limit = 0;
  bool overflow = false;
};

std::size_t Append(char* data, std::size_t size, std::size_t count, void* user) {
  Sink& sink = *static_cast<Sink*>(user);
  const std::size_t n = size * count;
  if (sink.body.size() + n > sink.limit) {
    sink.overflow = true;
    return 0;  // makes libcurl stop with CURLE_WRITE_ERROR
  }
  sink.body.append(data, n);
  return n;
}

struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

struct Answer {
  long status = 0;
  std::string location;  // for a redirect
};

// One GET without following redirects, given at most timeoutMs; false with error set when the
// transfer failed.
bool Fetch(const std::string& url, const HttpLimits& limits, long timeoutMs, Sink& sink, Answer& answer,
           std::string* error) {
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  std::unique_ptr<curl_slist, SlistDeleter> headers(curl_slist_append(nullptr, "Accept: text/*"));
  if (!curl || !headers) {
    if (error) *error = "cannot start an HTTP request";
    return false;
  }
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, limits.connectTimeoutSeconds);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Append);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  const CURLcode result = curl_easy_perform(c);
  if (result != CURLE_OK) {
    if (error)
      *error = sink.overflow || result == CURLE_FILESIZE_EXCEEDED ? "the body is longer than the requested span allows"
                                                                  : curl_easy_strerror(result);
    return false;
  }
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &answer.status);
  char* location = nullptr;
  if (curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location) answer.location = location;
  return true;
}

bool IsRedirect(long status) { return status == 301 || status == 302 || status == 303; }

}  // namespace

std::optional<std::string> HttpGet(const std::string& url, const HttpLimits& limits, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  // The transfer time-out bounds the whole call, a followed redirect included.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.transferTimeoutSeconds);
  std::string target = url;
  for (int redirects = 0;; ++redirects) {
    if (!IsHttpUrl(target)) return fail("only http:// URLs are fetched");
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return fail("the transfer time-out passed");
    Sink sink;
    sink.limit = limits.maxBodyBytes;
    Answer answer;
    if (!Fetch(target, limits, long(left), sink, answer, error)) return std::nullopt;
    if (answer.status >= 200 && answer.status < 300) return std::move(sink.body);
    if (!IsRedirect(answer.status)) return fail("the server answered " + std::to_string(answer.status));
    if (redirects == kMaxRedirects) return fail("a second redirect");
    if (answer.location.empty()) return fail("a redirect without a location");
    target = answer.location;
  }
}

void HttpGlobalInit() { curl_global_init(CURL_GLOBAL_DEFAULT); }
void HttpGlobalCleanup() { curl_global_cleanup(); }
