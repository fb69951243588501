#include "FileIO/CurlHandle.h"
#include "FileIO/CurlLibrary.h"
#include "FileIO/LibCurl.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

using namespace Orlavane;

namespace {

// A listening socket on a free port of 127.0.0.1 that answers only when told to, so a request to
// it stays in flight exactly as long as the test wants.
class HeldServer {
public:
    HeldServer()
    {
        m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (bind(m_socket, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(m_socket, 4) != 0
            || getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
    }
    ~HeldServer() { close(m_socket); }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/analytics/analytics_input.php"; }
    bool Listening() const { return m_port != 0; }

    // Takes one request (waiting at most ten seconds for it) and answers it.
    bool AnswerOne()
    {
        pollfd incoming{m_socket, POLLIN, 0};
        if (poll(&incoming, 1, 10000) != 1)
            return false;
        int connection = accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            return false;
        char request[4096];
        pollfd readable{connection, POLLIN, 0};
        if (poll(&readable, 1, 10000) == 1)
            (void)read(connection, request, sizeof request);
        const char answer[] = "HTTP/1.0 204 No Content\r\nContent-Length: 0\r\n\r\n";
        bool sent = write(connection, answer, sizeof answer - 1) == static_cast<ssize_t>(sizeof answer - 1);
        close(connection);
        return sent;
    }

private:
    int m_socket = -1;
    unsigned m_port = 0;
};

}

TEST(RequestsInFlight, WaitEndsWhenTheLastAsynchronousGetHasEndedAndGivesUpAtItsBound)
{
    setenv("no_proxy", "127.0.0.1", 1);
    ASSERT_TRUE(CurlLibrary::Shared().IsOpen());
    // The requests are counted for the whole process: those of an earlier test end first.
    ASSERT_TRUE(WaitForRequests(30000)) << "an earlier test's requests are still running";
    // Nothing running: no wait at all.
    EXPECT_TRUE(WaitForRequests(0));

    HeldServer server;
    ASSERT_TRUE(server.Listening());
    CurlHandle handle;
    EXPECT_EQ(HttpGet(handle, String::FromCString(server.Url().c_str()), true), 0);
    EXPECT_EQ(HttpGet(handle, String::FromCString(server.Url().c_str()), true), 0);

    // Unanswered requests hold the wait to its bound.
    EXPECT_FALSE(WaitForRequests(50));
    ASSERT_TRUE(server.AnswerOne());
    EXPECT_FALSE(WaitForRequests(50));
    ASSERT_TRUE(server.AnswerOne());
    EXPECT_TRUE(WaitForRequests(10000));
}
