#include "drivers/yahoo/HttpGet.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <chrono>
#include <memory>
#include <type_traits>

namespace {

// Counted from zero in HttpGet's loop, so one redirect is followed and a second one fails.
constexpr int kMaxRedirects = 1;
// The agent the quote service has always been asked with.
constexpr const char* kUserAgent = "Mozilla/4.0*";

// The libcurl functions used here, bound at run time.
struct CurlApi {
  decltype(&curl_global_init) globalInit;
  decltype(&curl_easy_init) easyInit;
  decltype(&curl_easy_setopt) easySetopt;
  decltype(&curl_easy_perform) easyPerform;
  decltype(&curl_easy_getinfo) easyGetinfo;
  decltype(&curl_easy_cleanup) easyCleanup;
  decltype(&curl_easy_strerror) easyStrerror;
  decltype(&curl_slist_append) slistAppend;
  decltype(&curl_slist_free_all) slistFreeAll;
};

// libcurl, opened and initialised once; null when it cannot be loaded.
const CurlApi* Curl() {
  // A function-local static is initialised once even when first called from several threads, so
  // loading and curl_global_init run a single time.
  static const CurlApi* api = []() -> const CurlApi* {
    // RTLD_NODELETE keeps the library mapped for the rest of the process.
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!library) return nullptr;
    static CurlApi curl;
    bool bound = true;
    const auto bind = [&](auto& function, const char* name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
      // Any missing symbol makes bound false, and the whole table is then withheld rather than
      // left partly usable.
      bound = bound && function;
    };
    bind(curl.globalInit, "curl_global_init");
    bind(curl.easyInit, "curl_easy_init");
    bind(curl.easySetopt, "curl_easy_setopt");
    bind(curl.easyPerform, "curl_easy_perform");
    bind(curl.easyGetinfo, "curl_easy_getinfo");
    bind(curl.easyCleanup, "curl_easy_cleanup");
    bind(curl.easyStrerror, "curl_easy_strerror");
    bind(curl.slistAppend, "curl_slist_append");
    bind(curl.slistFreeAll, "curl_slist_free_all");
    return bound && curl.globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK ? &curl : nullptr;
  }();
  return api;
}

bool IsHttpUrl(const std::string& url) { return url.rfind("http://", 0) == 0; }

struct Sink {
  std::string body;
  std::size_t limit = 0;
  bool overflow = false;
};

std::size_t Append(char* data, std::size_t size, std::size_t count, void* user) {
  Sink& sink = *static_cast<Sink*>(user);
  const std::size_t n = size * count;
  // For example with a limit of 1000 bytes, 900 already held and a 200-byte chunk, 1100 exceeds
  // the limit and the chunk is refused.
  if (sink.body.size() + n > sink.limit) {
    sink.overflow = true;
    return 0;  // makes libcurl stop with CURLE_WRITE_ERROR
  }
  sink.body.append(data, n);
  return n;
}

struct CurlDeleter {
  void operator()(CURL* curl) const { Curl()->easyCleanup(curl); }
};
struct SlistDeleter {
  void operator()(curl_slist* list) const { Curl()->slistFreeAll(list); }
};

struct Answer {
  long status = 0;
  std::string location;  // for a redirect
  std::string contentType;
};

// One GET without following redirects, given at most timeoutMs; false with error set when the
// transfer failed.
bool Fetch(const std::string& url, const HttpLimits& limits, long timeoutMs, Sink& sink, Answer& answer,
           std::string* error) {
  const CurlApi* api = Curl();
  if (!api) {
    if (error) *error = "libcurl cannot be loaded";
    return false;
  }
  std::unique_ptr<CURL, CurlDeleter> curl(api->easyInit());
  std::unique_ptr<curl_slist, SlistDeleter> headers(api->slistAppend(nullptr, "Accept: text/*"));
  if (!curl || !headers) {
    if (error) *error = "cannot start an HTTP request";
    return false;
  }
  CURL* c = curl.get();
  api->easySetopt(c, CURLOPT_URL, url.c_str());
  api->easySetopt(c, CURLOPT_PROTOCOLS_STR, "http");
  // Redirects are left to HttpGet so the protocol check and the single-redirect rule apply to
  // them.
  api->easySetopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps libcurl from raising signals for its time-outs.
  api->easySetopt(c, CURLOPT_NOSIGNAL, 1L);
  api->easySetopt(c, CURLOPT_HTTPHEADER, headers.get());
  api->easySetopt(c, CURLOPT_USERAGENT, kUserAgent);
  api->easySetopt(c, CURLOPT_CONNECTTIMEOUT, limits.connectTimeoutSeconds);
  api->easySetopt(c, CURLOPT_TIMEOUT_MS, timeoutMs);
  // A body whose announced length is beyond the limit is rejected before it arrives; Append
  // catches bodies with no announced length.
  api->easySetopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
  api->easySetopt(c, CURLOPT_WRITEFUNCTION, &Append);
  api->easySetopt(c, CURLOPT_WRITEDATA, &sink);
  const CURLcode result = api->easyPerform(c);
  if (result != CURLE_OK) {
    if (error)
      *error = sink.overflow || result == CURLE_FILESIZE_EXCEEDED ? "the body is longer than the requested span allows"
                                                                  : api->easyStrerror(result);
    return false;
  }
  api->easyGetinfo(c, CURLINFO_RESPONSE_CODE, &answer.status);
  char* location = nullptr;
  // libcurl fills the redirect URL from the Location header even though it does not follow it, and
  // leaves it null without one.
  if (api->easyGetinfo(c, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location) answer.location = location;
  char* contentType = nullptr;
  if (api->easyGetinfo(c, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
    answer.contentType = contentType;
  return true;
}

bool IsRedirect(long status) { return status == 301 || status == 302 || status == 303; }

}  // namespace

std::optional<HttpBody> HttpGet(const std::string& url, const HttpLimits& limits, std::string* error) {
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
    if (answer.status >= 200 && answer.status < 300) return HttpBody{std::move(sink.body), answer.contentType};
    if (!IsRedirect(answer.status)) return fail("the server answered " + std::to_string(answer.status));
    if (redirects == kMaxRedirects) return fail("a second redirect");
    if (answer.location.empty()) return fail("a redirect without a location");
    target = answer.location;
  }
}
