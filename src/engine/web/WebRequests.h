// HTTP requests for the engine: each runs on its own worker thread; results come back on the main thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Header and form fields keep the caller's order.
using WebHeaders = std::vector<std::pair<std::string, std::string>>;
using WebForm = std::vector<std::pair<std::string, std::string>>;

struct WebResult {
    long status = 0;   // HTTP status, 0 when no response arrived
    std::string body;  // response bytes; empty on failure
    std::string error; // empty on success
    bool ok() const { return error.empty(); }
};

// Sees a download's body as its file holds it, on the request's worker thread: so a caller can hash or keep the
// bytes as they arrive instead of reading the file back.
class DownloadObserver {
public:
    virtual ~DownloadObserver() = default;
    // The file starts over (the server sent the whole body rather than the rest): forget what was seen.
    virtual void restart() = 0;
    // The next bytes of the file, in order from its first.
    virtual void append(std::string_view bytes) = 0;
};

class WebRequests {
public:
    using Callback = std::function<void(WebResult)>;

    // An unbounded wait on a silent server would hold its callback forever; every request is capped.
    static constexpr std::chrono::milliseconds DEFAULT_TIMEOUT{30000};
    static constexpr const char* FORM_CONTENT_TYPE = "application/x-www-form-urlencoded";

    explicit WebRequests(std::chrono::milliseconds timeout = DEFAULT_TIMEOUT);
    // Waits for the workers (each bounded by the time-out); undelivered results are dropped.
    ~WebRequests();
    WebRequests(const WebRequests&) = delete;
    WebRequests& operator=(const WebRequests&) = delete;

    void get(const std::string& url, const WebHeaders& headers, Callback callback);
    // The body goes on the wire byte for byte; its content type is FORM_CONTENT_TYPE unless a
    // "Content-Type" header is given.
    void postText(const std::string& url, std::string body, const WebHeaders& headers, Callback callback);
    // The fields are percent-encoded once here (encodeForm) and sent as FORM_CONTENT_TYPE.
    void postForm(const std::string& url, const WebForm& form, Callback callback);

    // A GET whose body goes to the file `path`. A file already there is taken as the start of the body and
    // only the rest is asked for (an HTTP range request); a server that answers with the whole body starts the
    // file again. More than maxBytes in the file fails the download ("response larger than N bytes"). The
    // file holds what arrived, also after a failure, so a later call resumes; the result's body is empty.
    // `progress`, when given, receives the fraction done (0..1) as bytes arrive, from the worker thread.
    // `observer`, when given, sees what the file held already (read when the request starts), then every piece
    // written; it is the caller's again once the callback runs.
    struct Download {
        std::string path;
        std::uint64_t maxBytes = 0;
        std::shared_ptr<std::atomic<double>> progress;
        std::shared_ptr<DownloadObserver> observer;
    };
    void download(const std::string& url, Download download, Callback callback);

    // "a=1&b=x%20y": names and values percent-encoded (RFC 3986 unreserved characters kept).
    static std::string encodeForm(const WebForm& form);
    static std::string percentEncode(const std::string& text);

    // Main thread, once a frame: runs the callbacks of finished requests in completion order. A
    // callback that throws is logged and the others still run.
    void update();

    // Requests started and not yet delivered by update().
    std::size_t pending() const;

    // Blocks until no worker is running or the wait is over; true when idle. For tests.
    bool waitIdle(std::chrono::milliseconds maxWait) const;

    std::chrono::milliseconds timeout() const { return timeout_; }

private:
    struct Request;
    struct Shared;
    void startWork(std::function<WebResult()> work, Callback callback);
    void start(Request request, Callback callback);

    std::chrono::milliseconds timeout_;
    std::shared_ptr<Shared> shared_;
    // Main thread only: callbacks never travel to a worker, so they are built and destroyed here.
    std::map<std::uint64_t, Callback> callbacks_;
    std::uint64_t nextId_ = 0;
};

// curl_global_init is not thread-safe; call once before any thread starts (constructors do it too).
void initWebGlobal();

} // namespace engine
