#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>

#include <httplib.h>

#include "NetFixtures.h"
#include "stage/net/HttpClient.h"

namespace {

using namespace nettest;
using namespace std::chrono_literals;
using stage::HttpClient;
using stage::HttpErrorKind;
using stage::HttpOptions;

// A loopback port nobody listens on: bound, then closed again.
int closedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

TEST(HttpClient, LargeDownloadCompletesWithTheFileAndProgressInOrderEndingAtTheTotal) {
    ServedFolder served;
    ASSERT_TRUE(served.started());
    const auto file = served.addFile("big.bin", 16 * 1024 * 1024);
    HttpClient client;
    Recorded got;
    auto request = client.get(served.url("/big.bin"), recordInto(got));
    ASSERT_TRUE(pollUntilIdle(client));

    ASSERT_TRUE(got.response) << (got.error ? got.error->reason : "no event");
    EXPECT_EQ(got.response->status, 200);
    EXPECT_TRUE(got.response->body == file);
    ASSERT_GE(got.progress.size(), 2u) << "a large download reports progress more than once";
    for (std::size_t i = 0; i < got.progress.size(); ++i) {
        EXPECT_EQ(got.progress[i].second, static_cast<int64_t>(file.size()));
        if (i > 0) {
            EXPECT_GT(got.progress[i].first, got.progress[i - 1].first);
        }
    }
    EXPECT_EQ(got.progress.back().first, static_cast<int64_t>(file.size()));
    EXPECT_EQ(got.finals, 1);
    EXPECT_FALSE(request.active());
}

TEST(HttpClient, EmptyFileCompletesWithAnEmptyBody) {
    ServedFolder served;
    ASSERT_TRUE(served.started());
    served.addFile("empty.bin", 0);
    HttpClient client;
    Recorded got;
    auto request = client.get(served.url("/empty.bin"), recordInto(got));
    ASSERT_TRUE(pollUntilIdle(client));
    ASSERT_TRUE(got.response);
    EXPECT_TRUE(got.response->body.empty());
    EXPECT_TRUE(got.progress.empty());
}

TEST(HttpClient, UnknownLengthReportsTotalZero) {
    httplib::Server chunked;
    const std::string body(200'000, 'x');
    chunked.Get("/chunked", [&body](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("application/octet-stream",
                                              [&body](std::size_t offset, httplib::DataSink& sink) {
                                                  if (offset < body.size()) {
                                                      sink.write(body.data() + offset, 50'000);
                                                  } else {
                                                      sink.done();
                                                  }
                                                  return true;
                                              });
    });
    const int port = chunked.bind_to_any_port("127.0.0.1");
    std::thread thread([&chunked] { chunked.listen_after_bind(); });
    while (!chunked.is_running()) std::this_thread::sleep_for(1ms);

    Recorded got;
    bool finished = false;
    {
        HttpClient client;
        auto request = client.get("http://127.0.0.1:" + std::to_string(port) + "/chunked", recordInto(got));
        finished = pollUntilIdle(client);
    }
    chunked.stop();
    thread.join();

    ASSERT_TRUE(finished);
    ASSERT_TRUE(got.response);
    EXPECT_EQ(got.response->body.size(), body.size());
    ASSERT_FALSE(got.progress.empty());
    for (const auto& [loaded, total] : got.progress) EXPECT_EQ(total, 0);
    EXPECT_EQ(got.progress.back().first, static_cast<int64_t>(body.size()));
}

TEST(HttpClient, BodyPastItsCapEndsAsTooLarge) {
    ServedFolder served;
    ASSERT_TRUE(served.started());
    served.addFile("big.bin", 300'000);
    httplib::Server endless;
    endless.Get("/endless", [](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("application/octet-stream", [](std::size_t, httplib::DataSink& sink) {
            static const std::string block(64 * 1024, 'x');
            return sink.write(block.data(), block.size());
        });
    });
    const int port = endless.bind_to_any_port("127.0.0.1");
    std::thread thread([&endless] { endless.listen_after_bind(); });
    while (!endless.is_running()) std::this_thread::sleep_for(1ms);

    struct Case {
        std::string url;
        int64_t cap;
    };
    const Case cases[] = {
        {served.url("/big.bin"), 299'999},
        {"http://127.0.0.1:" + std::to_string(port) + "/endless", 1'000'000},
    };
    for (const Case& c : cases) {
        HttpOptions options;
        options.maxBodyBytes = c.cap;
        Recorded got;
        HttpClient client;
        auto request = client.get(c.url, recordInto(got), options);
        EXPECT_TRUE(pollUntilIdle(client)) << c.url;
        ASSERT_TRUE(got.error) << c.url;
        EXPECT_EQ(got.error->kind, HttpErrorKind::TooLarge);
        EXPECT_NE(got.error->reason.find(std::to_string(c.cap) + " bytes"), std::string::npos) << got.error->reason;
        EXPECT_FALSE(got.progress.empty() ? got.progress.back().first > c.cap : false);
    }
    endless.stop();
    thread.join();

    HttpOptions exact;
    exact.maxBodyBytes = 300'000;
    Recorded got;
    HttpClient client;
    auto request = client.get(served.url("/big.bin"), recordInto(got), exact);
    ASSERT_TRUE(pollUntilIdle(client));
    EXPECT_TRUE(got.response) << "a body of exactly the cap is whole";
}

TEST(HttpClient, ErrorStatusesAreErrorsNamingTheStatus) {
    mediaserver::MediaServerConfig faults;
    faults.statuses = {{"/gone.bin", 404}, {"/broken.bin", 500}};
    ServedFolder served(faults);
    ASSERT_TRUE(served.started());
    served.addFile("gone.bin", 100);
    served.addFile("broken.bin", 100);

    struct Case {
        std::string path;
        long status;
    };
    for (const Case& c : {Case{"/gone.bin", 404}, Case{"/broken.bin", 500}, Case{"/missing.bin", 404}}) {
        SCOPED_TRACE(c.path);
        HttpClient client;
        Recorded got;
        auto request = client.get(served.url(c.path), recordInto(got));
        ASSERT_TRUE(pollUntilIdle(client));
        EXPECT_FALSE(got.response);
        ASSERT_TRUE(got.error);
        EXPECT_EQ(got.error->kind, HttpErrorKind::HttpStatus);
        EXPECT_EQ(got.error->status, c.status);
        EXPECT_NE(got.error->reason.find(std::to_string(c.status)), std::string::npos) << got.error->reason;
        EXPECT_EQ(got.finals, 1);
    }
}

TEST(HttpClient, BodyShorterThanItsContentLengthIsAnError) {
    mediaserver::MediaServerConfig faults;
    faults.cuts = {{"/cut.bin", 1000}};
    ServedFolder served(faults);
    ASSERT_TRUE(served.started());
    served.addFile("cut.bin", 100'000);
    HttpClient client;
    Recorded got;
    auto request = client.get(served.url("/cut.bin"), recordInto(got));
    ASSERT_TRUE(pollUntilIdle(client));
    EXPECT_FALSE(got.response);
    ASSERT_TRUE(got.error);
    EXPECT_EQ(got.error->kind, HttpErrorKind::CutBody) << got.error->reason;
    EXPECT_NE(got.error->reason.find("of 100000 bytes"), std::string::npos) << got.error->reason;
}

TEST(HttpClient, SlowAnswerPastTheTimeOutIsATimedOutError) {
    mediaserver::MediaServerConfig faults;
    faults.delayMs = 3'600'000;  // no answer while the test runs: only the client's time-out ends it
    ServedFolder served(faults);
    ASSERT_TRUE(served.started());
    served.addFile("slow.bin", 100);

    struct Case {
        const char* what;
        HttpOptions options;
    };
    const Case cases[] = {
        {"whole-request time-out", HttpOptions{.timeoutMs = 200, .stallTimeoutMs = 0}},
        {"stall time-out", HttpOptions{.timeoutMs = 0, .stallTimeoutMs = 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HttpClient client;
        Recorded got;
        auto request = client.get(served.url("/slow.bin"), recordInto(got), c.options);
        ASSERT_TRUE(pollUntilIdle(client));
        EXPECT_FALSE(got.response);
        ASSERT_TRUE(got.error);
        EXPECT_EQ(got.error->kind, HttpErrorKind::TimedOut) << got.error->reason;
    }
}

TEST(HttpClient, ClosedPortIsAConnectionError) {
    HttpClient client;
    Recorded got;
    auto request = client.get("http://127.0.0.1:" + std::to_string(closedPort()) + "/x.bin", recordInto(got));
    ASSERT_TRUE(pollUntilIdle(client));
    ASSERT_TRUE(got.error);
    EXPECT_EQ(got.error->kind, HttpErrorKind::ConnectionFailed) << got.error->reason;
    EXPECT_EQ(got.finals, 1);
}

TEST(HttpClient, ReasonsNeverShowUrlCredentials) {
    HttpClient client;
    Recorded got;
    const std::string url = "http://reader:hunter2@127.0.0.1:" + std::to_string(closedPort()) + "/x.bin";
    auto request = client.get(url, recordInto(got));
    ASSERT_TRUE(pollUntilIdle(client));
    ASSERT_TRUE(got.error);
    EXPECT_EQ(got.error->reason.find("hunter2"), std::string::npos) << got.error->reason;
    EXPECT_EQ(got.error->reason.find("reader"), std::string::npos) << got.error->reason;
    EXPECT_NE(got.error->reason.find("http://127.0.0.1:"), std::string::npos) << got.error->reason;
}

TEST(HttpClient, EventsArriveOnlyFromPoll) {
    HttpClient client;
    Recorded got;
    auto request = client.get("ftp://127.0.0.1/file.bin", recordInto(got));
    EXPECT_EQ(got.events(), 0);
    EXPECT_TRUE(request.active());
    client.poll();
    ASSERT_TRUE(got.error);
    EXPECT_EQ(got.error->kind, HttpErrorKind::Other);
    EXPECT_FALSE(request.active());
}

TEST(HttpClient, CancelledOrDroppedRequestDeliversNothing) {
    ServedFolder served;
    ASSERT_TRUE(served.started());
    served.addFile("a.bin", 50'000);
    HttpClient client;
    Recorded cancelled;
    Recorded dropped;
    auto request = client.get(served.url("/a.bin"), recordInto(cancelled));
    client.poll();
    request.cancel();
    EXPECT_FALSE(request.active());
    { auto discarded = client.get(served.url("/a.bin"), recordInto(dropped)); }
    EXPECT_EQ(client.activeCount(), 0u);

    for (int i = 0; i < 100; ++i) {
        client.poll();
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_EQ(cancelled.events(), 0);
    EXPECT_EQ(dropped.events(), 0);
}

TEST(HttpClient, CancelFromAListenerStopsEventsAlreadyDueInTheSamePoll) {
    ServedFolder served;
    ASSERT_TRUE(served.started());
    served.addFile("a.bin", 20'000);
    HttpClient client;
    Recorded second;
    stage::HttpRequest secondRequest;
    int firstEvents = 0;
    std::optional<int> secondEventsAtCancel;
    const auto cancelSecond = [&] {
        ++firstEvents;
        if (!secondEventsAtCancel) secondEventsAtCancel = second.events();
        secondRequest.cancel();
    };
    auto first = client.get(served.url("/a.bin"),
                            {[&](int64_t, int64_t) { cancelSecond(); },
                             [&](stage::HttpResponse&&) { cancelSecond(); },
                             [&](const stage::HttpError&) { cancelSecond(); }});
    secondRequest = client.get(served.url("/a.bin"), recordInto(second));
    // Give the server time to answer both, so that one poll finds both finished.
    client.poll();
    std::this_thread::sleep_for(100ms);
    client.poll();
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(pollUntilIdle(client));
    EXPECT_GE(firstEvents, 1);
    // On a loaded machine the second request may have had an event in an earlier poll; none may
    // come after the cancel, also not one already due in the poll that cancelled it.
    ASSERT_TRUE(secondEventsAtCancel);
    EXPECT_EQ(second.events(), *secondEventsAtCancel);
}

TEST(HttpClient, ListenerCancellingItsOwnRequestGetsNoFinalEvent) {
    ServedFolder served;
    ASSERT_TRUE(served.started());
    served.addFile("big.bin", 4 * 1024 * 1024);
    HttpClient client;
    Recorded got;
    stage::HttpRequest request;
    auto listener = recordInto(got);
    listener.onProgress = [&](int64_t loaded, int64_t total) {
        got.progress.emplace_back(loaded, total);
        request.cancel();
    };
    request = client.get(served.url("/big.bin"), std::move(listener));
    ASSERT_TRUE(pollUntilIdle(client));
    EXPECT_EQ(got.progress.size(), 1u);
    EXPECT_EQ(got.finals, 0);
}

TEST(HttpClient, ListenersMayStartFurtherRequests) {
    ServedFolder served;
    ASSERT_TRUE(served.started());
    const auto file = served.addFile("a.bin", 1000);
    HttpClient client;
    Recorded second;
    stage::HttpRequest secondRequest;
    auto first = client.get(served.url("/a.bin"),
                            {nullptr,
                             [&](stage::HttpResponse&&) {
                                 secondRequest = client.get(served.url("/a.bin"), recordInto(second));
                             },
                             nullptr});
    ASSERT_TRUE(pollUntil(client, [&] { return second.finals == 1; }));
    ASSERT_TRUE(second.response);
    EXPECT_TRUE(second.response->body == file);
}

}  // namespace
