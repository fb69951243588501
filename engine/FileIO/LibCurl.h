#pragma once
// HTTP requests over libcurl: GETs whose answer is discarded, synchronous or on a thread of their
// own, downloads into a file, the escaping of query values and the web host the player chose.
// libcurl is opened and started by the first request handle (CurlLibrary.h); without it every
// request fails as one that got no answer.
#include "Containers/String.h"
#include "Meta/PrimitiveTypes.h"

namespace Orlavane {

class CurlHandle;

// The text with every byte outside a small safe set percent-encoded; ' and \ get a backslash.
String UrlEncode(const String& text);

// The host that the player's settings choose: the shipped default when useDefaultHost is set,
// else the one the player entered. The settings' three members are handed in by the caller.
String GetServerHost(bool useDefaultHost, const String& defaultHost, const String& host);

// A GET whose body is discarded. Synchronous: returns the HTTP status, 0 when no answer came
// (within the request's time limit). Asynchronous: returns 0 at once; the request runs on a
// thread of its own with its own handle and its own copy of the URL.
int HttpGet(CurlHandle& handle, const String& url, bool asynchronous);

// Waits until no asynchronous GET is running any more, or at most timeoutMs milliseconds; true
// when none is left. The program calls it before it ends, so that reports just sent get out.
bool WaitForRequests(u32 timeoutMs);

// Stores the answer to a GET of url in the file destination. A destination that cannot be
// created reports "Invalid download destination." and sends nothing; a failed transfer or an
// HTTP status outside 2xx reports and deletes the file. True when the file holds the answer.
bool DownloadToFile(const String& destination, CurlHandle& handle, const String& url);

}
