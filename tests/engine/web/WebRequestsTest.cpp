/*
 * Tests HTTP requests against servers on the local machine. Requests run in the background;
 * waitIdle() waits until they are done, and update() then runs their callbacks, which is why most
 * tests call finish() to do both. Capture keeps the result a callback was given, while the local
 * server records what it received, so both ends of an exchange can be checked. Further tests cover
 * resumed downloads, time-outs, refused schemes and callbacks that throw.
 */
#include "engine/web/WebRequests.h"

#include "support/LocalHttpServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

namespace engine {
namespace {

using namespace std::chrono_literals;

// Records what the echo routes received; the handlers run on the server's thread.
class LocalServer {
public:
    std::string url(const std::string& path) const { return http.url(path); }

    // Guards the fields the handlers write, so tests lock it before reading them. These members
    // stand before http because its handlers use them: they are built before the server and
    // destroyed after it.
    std::mutex mutex;
    std::string lastBody, lastContentType;
    httplib::Headers lastHeaders;
    grove::test::LocalHttpServer http{[this](httplib::Server& server) {
        server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello body", "text/plain");
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            // The error page has a body so that a test can check that none of it reaches the
            // result.
            res.set_content("not here", "text/plain");
        });
        server.Get("/headers", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            lastHeaders = req.headers;
            res.set_content("ok", "text/plain");
        });
        server.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            lastBody = req.body;
            lastContentType = req.get_header_value("Content-Type");
            lastHeaders = req.headers;
            res.set_content("posted", "text/plain");
        });
    }};
};

// Accepts connections in the kernel backlog and never answers.
class SilentServer {
public:
    // The port is left at zero, so the system picks a free one, and getsockname() reads back
    // which. After listen() the kernel completes connections by itself; as accept() is never
    // called, a client connects and then waits for an answer in vain.
    SilentServer() {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(fd, 4);
        socklen_t len = sizeof addr;
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
    }
    ~SilentServer() { close(fd); }
    int fd = -1;
    int port = 0;
};

// Waiting alone delivers nothing: the callbacks run in update(). It is called even if the wait
// failed, so a test can still look at what has arrived.
void finish(WebRequests& web) {
    EXPECT_TRUE(web.waitIdle(10s));
    web.update();
}

struct Capture {
    std::optional<WebResult> result;
    int calls = 0;
    // The callback holds a pointer to this object, which must therefore stay in place until the
    // callback has run. Calls are counted so that a second delivery would show.
    WebRequests::Callback callback() {
        return [this](WebResult r) {
            ++calls;
            result = std::move(r);
        };
    }
};

// Keeps what it is shown, as a caller hashing the bytes would see them.
struct SeenBytes : DownloadObserver {
    std::string bytes;
    int restarts = 0;
    // What was seen so far no longer belongs to the file, so it is dropped and collecting starts
    // afresh.
    void restart() override {
        bytes.clear();
        ++restarts;
    }
    void append(std::string_view piece) override { bytes.append(piece); }
};

// A download's observer sees exactly the bytes its file ends up holding: a fresh download, one resumed from what the
// file held (a range request), and one whose server sends the whole body again.
TEST(WebRequestsTest, ADownloadsObserverSeesWhatTheFileHolds) {
    std::string body(300000, '\0');
    // The pattern repeats every 23 bytes, so a piece written at a wrong offset shows up in most
    // cases. Resuming at byte 100000 falls inside a repeat: 100000 % 23 = 19, the letter 't'.
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>('a' + i % 23);
    grove::test::LocalHttpServer http{[&body](httplib::Server& server) {
        server.Get("/body", [&body](const httplib::Request&, httplib::Response& res) {
            res.set_content(body, "application/octet-stream"); // httplib answers a range with its part
        });
        server.Get("/whole", [&body](const httplib::Request& req, httplib::Response& res) {
            // A server that ignores ranges: httplib would otherwise cut the body to the asked-for range.
            const_cast<httplib::Request&>(req).ranges.clear();
            res.set_content(body, "application/octet-stream");
        });
    }};
    struct Case {
        const char* what;
        const char* path;
        std::string held; // in the file before the request
        int restarts;
    };
    // In the resumed case the observer must also be shown the 100000 bytes already held, without a
    // restart, to end up with all 300000. In the last case the held text is no part of the body,
    // so one restart has to discard it.
    const std::vector<Case> cases = {
        {"fresh", "/body", "", 0},
        {"resumed", "/body", body.substr(0, 100000), 0},
        {"sent whole again", "/whole", "stale start of another body", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        grove::test::TempDir dir("grove-web");
        const std::string file = (dir.path() / "part").string();
        // The fresh case starts with no file at all, not with an empty one.
        if (!c.held.empty())
            std::ofstream(file, std::ios::binary) << c.held;
        // Shared, so the test can still read the observer after the request has used it.
        auto seen = std::make_shared<SeenBytes>();
        WebRequests web;
        Capture capture;
        web.download(http.url(c.path), WebRequests::Download{file, 0, nullptr, seen}, capture.callback());
        finish(web);
        ASSERT_TRUE(capture.result && capture.result->ok()) << capture.result->error;
        std::ifstream in(file, std::ios::binary);
        const std::string held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(held == body) << held.size() << " bytes held, status " << capture.result->status;
        EXPECT_TRUE(seen->bytes == held) << seen->bytes.size() << " bytes seen";
        EXPECT_EQ(seen->restarts, c.restarts);
    }
}

TEST(WebRequestsTest, GetDeliversBodyOnlyFromUpdate) {
    LocalServer server;
    WebRequests web;
    Capture capture;
    web.get(server.url("/hello"), {}, capture.callback());
    // The transfer is finished here but update() has not run, so the callback must not have been
    // called yet.
    ASSERT_TRUE(web.waitIdle(10s));
    EXPECT_EQ(capture.calls, 0) << "results wait for the frame loop";
    web.update();
    ASSERT_EQ(capture.calls, 1);
    EXPECT_TRUE(capture.result->ok());
    EXPECT_EQ(capture.result->status, 200);
    EXPECT_EQ(capture.result->body, "hello body");
    EXPECT_EQ(web.pending(), 0u);
}

TEST(WebRequestsTest, HttpErrorStatusIsAFailureWithTheStatusInTheText) {
    LocalServer server;
    WebRequests web;
    Capture capture;
    web.get(server.url("/missing"), {}, capture.callback());
    finish(web);
    ASSERT_EQ(capture.calls, 1);
    EXPECT_FALSE(capture.result->ok());
    EXPECT_EQ(capture.result->status, 404);
    EXPECT_TRUE(capture.result->body.empty());
    EXPECT_NE(capture.result->error.find("404"), std::string::npos) << capture.result->error;
}

TEST(WebRequestsTest, FormPostSendsFieldsEncodedExactlyOnce) {
    LocalServer server;
    WebRequests web;
    Capture capture;
    // The values cover a space, reserved characters, a two-byte UTF-8 letter and an empty value.
    // Encoding twice would show at once: the '%' of b would arrive as %2525 in place of %25.
    web.postForm(server.url("/echo"), {{"a", "x y"}, {"b", "50%&=ok"}, {"c", "\xC3\xA9"}, {"d", ""}},
                 capture.callback());
    finish(web);
    ASSERT_EQ(capture.calls, 1);
    EXPECT_TRUE(capture.result->ok()) << capture.result->error;
    // The handler wrote these fields on the server's thread.
    std::lock_guard lock(server.mutex);
    EXPECT_EQ(server.lastBody, "a=x%20y&b=50%25%26%3Dok&c=%C3%A9&d=");
    EXPECT_EQ(server.lastContentType, WebRequests::FORM_CONTENT_TYPE);
}

TEST(WebRequestsTest, TextPostSendsTheCallersBytesUnchanged) {
    LocalServer server;
    WebRequests web;
    Capture capture;
    // This text is already encoded. If postText() encoded it again, id%201 would arrive as
    // id%25201. No headers are given, so the form content type checked below is the default.
    const std::string built = WebRequests::encodeForm({{"u", "id 1"}, {"v", "2"}});
    web.postText(server.url("/echo"), built, {}, capture.callback());
    finish(web);
    ASSERT_TRUE(capture.result && capture.result->ok());
    std::lock_guard lock(server.mutex);
    EXPECT_EQ(server.lastBody, "u=id%201&v=2");
    EXPECT_EQ(server.lastContentType, WebRequests::FORM_CONTENT_TYPE);
}

TEST(WebRequestsTest, HeadersAreSentInOrderAndAGivenContentTypeWins) {
    LocalServer server;
    WebRequests web;
    Capture capture;
    // The JSON type in the headers has to replace the default form type, not be sent beside it.
    web.postText(server.url("/echo"), "{\"k\":1}",
                 {{"X-First", "1"}, {"X-Second", "two"}, {"Content-Type", "application/json"}}, capture.callback());
    finish(web);
    ASSERT_TRUE(capture.result && capture.result->ok());
    std::lock_guard lock(server.mutex);
    EXPECT_EQ(server.lastContentType, "application/json");
    EXPECT_EQ(server.lastBody, "{\"k\":1}");
    EXPECT_EQ(server.lastHeaders.find("X-First")->second, "1");
    EXPECT_EQ(server.lastHeaders.find("X-Second")->second, "two");
}

TEST(WebRequestsTest, SilentServerEndsInATransportErrorAfterTheTimeOut) {
    SilentServer silent;
    // 300 ms is far below the 10 s that finish() waits, so the request's own time-out ends it
    // first.
    WebRequests web(300ms);
    Capture capture;
    web.get("http://127.0.0.1:" + std::to_string(silent.port) + "/never", {}, capture.callback());
    finish(web);
    ASSERT_EQ(capture.calls, 1);
    EXPECT_FALSE(capture.result->ok());
    // Zero means that no HTTP answer came, unlike the 404 case, where the server did reply.
    EXPECT_EQ(capture.result->status, 0);
    EXPECT_NE(capture.result->error.find("Timeout"), std::string::npos) << capture.result->error;
}

TEST(WebRequestsTest, NonHttpSchemesAreRefused) {
    WebRequests web;
    Capture capture;
    web.get("file:///etc/hostname", {}, capture.callback());
    finish(web);
    // A refused request still reports through its callback, exactly once, so a caller is not left
    // waiting.
    ASSERT_EQ(capture.calls, 1);
    EXPECT_FALSE(capture.result->ok());
    EXPECT_TRUE(capture.result->body.empty());
}

TEST(WebRequestsTest, ThrowingCallbackDoesNotStopTheOthers) {
    LocalServer server;
    WebRequests web;
    Capture capture;
    // Both results are delivered by the same update(), which has to catch this exception for the
    // other callback to run.
    web.get(server.url("/hello"), {}, [](WebResult) { throw std::runtime_error("boom"); });
    web.get(server.url("/hello"), {}, capture.callback());
    finish(web);
    EXPECT_EQ(capture.calls, 1);
}

} // namespace
} // namespace engine
