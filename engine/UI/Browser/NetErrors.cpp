#include "UI/Browser/NetErrors.h"

#include <utility>

namespace Orlavane {

namespace {

// The errors a page load can end with, by the browser's numbers.
constexpr std::pair<std::string_view, int> Errors[] = {
    {"FAILED", -2},
    {"ABORTED", -3},
    {"FILE_NOT_FOUND", -6},
    {"TIMED_OUT", -7},
    {"ACCESS_DENIED", -10},
    {"BLOCKED_BY_CLIENT", -20},
    {"NETWORK_CHANGED", -21},
    {"BLOCKED_BY_RESPONSE", -27},
    {"CONNECTION_CLOSED", -100},
    {"CONNECTION_RESET", -101},
    {"CONNECTION_REFUSED", -102},
    {"CONNECTION_ABORTED", -103},
    {"CONNECTION_FAILED", -104},
    {"NAME_NOT_RESOLVED", -105},
    {"INTERNET_DISCONNECTED", -106},
    {"SSL_PROTOCOL_ERROR", -107},
    {"ADDRESS_INVALID", -108},
    {"ADDRESS_UNREACHABLE", -109},
    {"CONNECTION_TIMED_OUT", -118},
    {"NAME_RESOLUTION_FAILED", -137},
    {"CERT_COMMON_NAME_INVALID", -200},
    {"CERT_DATE_INVALID", -201},
    {"CERT_AUTHORITY_INVALID", -202},
    {"INVALID_URL", -300},
    {"DISALLOWED_URL_SCHEME", -301},
    {"UNKNOWN_URL_SCHEME", -302},
    {"TOO_MANY_REDIRECTS", -310},
    {"INVALID_RESPONSE", -320},
    {"EMPTY_RESPONSE", -324},
};

}

int NetErrorCode(std::string_view errorText)
{
    constexpr std::string_view Prefix = "net::ERR_";
    if (errorText.substr(0, Prefix.size()) != Prefix)
        return -2;
    std::string_view name = errorText.substr(Prefix.size());
    for (const auto& error : Errors)
        if (error.first == name)
            return error.second;
    return -2;
}

}
