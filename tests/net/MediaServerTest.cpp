#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "NetFixtures.h"
#include "media-server/MediaServerOptions.h"

namespace {

using namespace nettest;

// Sends one raw request line, so that no client tidies the path first; returns the status line.
std::string rawStatusLine(int port, const std::string& target) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return {};
    }
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    send(fd, request.data(), request.size(), 0);
    std::string answer;
    char buffer[4096];
    for (ssize_t got; (got = recv(fd, buffer, sizeof(buffer), 0)) > 0;) answer.append(buffer, got);
    close(fd);
    return answer.substr(0, answer.find("\r\n"));
}

int portOf(const std::string& url) { return std::stoi(url.substr(url.rfind(':') + 1)); }

TEST(MediaServer, RefusesPathsThatEscapeTheRoot) {
    ServedFolder served;
    ASSERT_TRUE(served.started());
    writeFile(served.outside() / "secret.txt", {'s', 'e', 'c', 'r', 'e', 't'});
    served.addFile("sub/inner.bin", 10);
    const int port = portOf(served.url(""));

    const std::string absolute = "/" + (served.outside() / "secret.txt").string();
    for (const std::string& target : {std::string("/../secret.txt"), std::string("/sub/../../secret.txt"),
                                      std::string("/%2e%2e/secret.txt"), absolute,
                                      std::string("/sub/inner.bin%00.txt")}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(rawStatusLine(port, target), "HTTP/1.1 403 Forbidden");
    }
    EXPECT_EQ(rawStatusLine(port, "/sub/inner.bin"), "HTTP/1.1 200 OK");
    EXPECT_EQ(rawStatusLine(port, "/sub"), "HTTP/1.1 404 Not Found");
}

TEST(MediaServer, EscapeIsAnErrorForTheHttpClient) {
    ServedFolder served;
    ASSERT_TRUE(served.started());
    writeFile(served.outside() / "secret.txt", {'s'});
    stage::HttpClient client;
    Recorded got;
    auto request = client.get(served.url("/%2e%2e/secret.txt"), recordInto(got));
    ASSERT_TRUE(pollUntilIdle(client));
    ASSERT_TRUE(got.error);
    EXPECT_EQ(got.error->status, 403);
}

TEST(MediaServer, LogsMethodPathStatusAndBytesSentPerRequest) {
    mediaserver::MediaServerConfig faults;
    faults.cuts = {{"/cut.bin", 1000}};
    faults.statuses = {{"/boom.bin", 500}};
    ServedFolder served(faults);
    ASSERT_TRUE(served.started());
    served.addFile("a.bin", 12345);
    served.addFile("cut.bin", 5000);
    {
        stage::HttpClient client;
        std::vector<Recorded> got(4);
        std::vector<stage::HttpRequest> requests;
        const char* paths[] = {"/a.bin", "/cut.bin", "/boom.bin", "/none.bin"};
        for (int i = 0; i < 4; ++i) requests.push_back(client.get(served.url(paths[i]), recordInto(got[i])));
        ASSERT_TRUE(pollUntilIdle(client));
    }

    const std::string log = served.stopAndTakeLog();
    for (const char* line : {"GET /a.bin 200 12345\n", "GET /cut.bin 200 1000\n", "GET /boom.bin 500 ",
                             "GET /none.bin 404 "}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << " not in:\n" << log;
    }
}

TEST(MediaServerOptions, ParsesTheCommandLine) {
    const auto parsed = mediaserver::parseMediaServerOptions(
        {"--root", "/srv/m", "--port", "8080", "--delay-ms", "250", "--cut", "a.bin=10", "--cut", "/b=c.bin=0",
         "--status", "/x.bin=404", "--status", "y.bin=500"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.config.root, "/srv/m");
    EXPECT_EQ(parsed.config.port, 8080);
    EXPECT_EQ(parsed.config.delayMs, 250);
    EXPECT_EQ(parsed.config.cuts, (std::map<std::string, int64_t>{{"/a.bin", 10}, {"/b=c.bin", 0}}));
    EXPECT_EQ(parsed.config.statuses, (std::map<std::string, int>{{"/x.bin", 404}, {"/y.bin", 500}}));
}

TEST(MediaServerOptions, RefusesBadCommandLines) {
    const std::vector<std::vector<std::string>> bad = {
        {"--root", "r", "--verbose"},      {"--root"},
        {"--port", "1"},                   {"--root", "r", "--port", "65536"},
        {"--root", "r", "--port", "8x"},   {"--root", "r", "--delay-ms", "-1"},
        {"--root", "r", "--cut", "a.bin"}, {"--root", "r", "--cut", "=5"},
        {"--root", "r", "--status", "a.bin=200"}, {"r"},
    };
    for (const auto& args : bad) {
        const auto parsed = mediaserver::parseMediaServerOptions(args);
        EXPECT_NE(parsed.error, "") << testing::PrintToString(args);
    }
    EXPECT_TRUE(mediaserver::parseMediaServerOptions({"--help"}).help);
}

}  // namespace
