#pragma once
// A GET of an answer of bounded size, kept in memory and reported to nobody: for data of a server
// the player names, whose every failure the caller tells the player in its own words.
#include <cstddef>
#include <string>

namespace Orlavane {

class CurlHandle;

struct HttpAnswer {
    // The HTTP status; 0 when no answer came.
    int status = 0;
    // The answer's media type as the server gave it (may be empty).
    std::string contentType;
    std::string body;
    // Why the transfer failed ("Couldn't connect to server", "too large"), empty when it went
    // through; a status outside 2xx is not a transfer failure.
    std::string failure;
};

// Fetches url on handle without following redirects. The transfer fails as "too large" once more
// than maxBytes arrive or are announced, and as stalled when it moves less than a byte a second
// for stallSeconds. Nothing is written anywhere.
HttpAnswer FetchBounded(CurlHandle& handle, const std::string& url, std::size_t maxBytes, long stallSeconds);

}
