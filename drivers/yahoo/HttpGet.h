// A bounded HTTP GET over libcurl for the quote download. Only http:// URLs are fetched; a 301, 302
// or 303 answer is followed once, by hand, and only to another http:// URL. Only a 2xx answer
// counts, and a body longer than its limit fails the request rather than being cut. The
// environment's proxy settings apply; no call waits beyond the time-outs and none raises signals.
//
// libcurl is opened on the first request, not with the driver: the libraries it brings (GnuTLS,
// p11-kit, Kerberos) hold thread-local data, and a program that only lists the drivers should not
// load them. Once opened it stays for the life of the process.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

struct HttpLimits {
  long connectTimeoutSeconds = 10;
  long transferTimeoutSeconds = 120;
  std::size_t maxBodyBytes = 0;
};

struct HttpBody {
  std::string text;
  std::string contentType;  // the Content-Type header as sent, empty when there was none
};

// The body of a successful GET; nothing, with error set to a reason fit for the log, otherwise.
std::optional<HttpBody> HttpGet(const std::string& url, const HttpLimits& limits, std::string* error);
