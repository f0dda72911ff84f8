/*
 * Runs blocking libcurl transfers on detached threads and hands their results back through a
 * locked queue. Every public request becomes a work function for startWork(), which files the
 * callback under a new id and starts a thread carrying the id and the work. The worker pushes its
 * result into the shared state, and update() later matches the id to the callback and runs it.
 * Callbacks therefore run only if the owner keeps calling update(); waiting for idle delivers
 * nothing by itself.
 */
#include "engine/web/WebRequests.h"

#include "engine/log/Log.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <strings.h>
#include <thread>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace engine {
namespace {

constexpr const char* TAG = "WebRequests";

std::once_flag g_curlInit;

// Curl may call this many times per response, so pieces are appended. Returning the full byte
// count tells curl to go on; a different count would abort the transfer.
size_t collectBody(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// Header names are case-insensitive in HTTP, so a caller's "content-type" also suppresses the
// default one.
bool hasHeader(const WebHeaders& headers, const char* name) {
    for (const auto& [key, value] : headers)
        if (strcasecmp(key.c_str(), name) == 0)
            return true;
    return false;
}

} // namespace

void initWebGlobal() {
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct WebRequests::Request {
    std::string url;
    std::optional<std::string> body; // present: POST
    WebHeaders headers;
};

// Shared with the workers, which may outlive the client by the rest of their time-out.
struct WebRequests::Shared {
    mutable std::mutex mutex;
    mutable std::condition_variable idle;
    std::deque<std::pair<std::uint64_t, WebResult>> done;
    // Raised on the main thread before a worker exists and lowered under the same lock that queues
    // its result, so zero means each finished result is already in the queue.
    int running = 0;
};

WebRequests::WebRequests(std::chrono::milliseconds timeout) : timeout_(timeout), shared_(std::make_shared<Shared>()) {
    initWebGlobal();
}

WebRequests::~WebRequests() {
    // Each worker ends within its time-out; the margin covers connection teardown.
    waitIdle(timeout_ + std::chrono::seconds(2));
}

namespace {

void setCommonOptions(CURL* curl, const std::string& url, char* errorBuffer, std::chrono::milliseconds timeout) {
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Curl keeps this pointer and writes to it during the transfer, so the caller's buffer has to
    // outlive the perform call.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // Without this, curl may use signals for time-outs, which does not work with transfers on
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    // Callers pass URLs that may come from outside; never let them reach files or other schemes.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    // Limits the whole transfer, not just silence: a download still receiving data is cut off too
    // when the time is up.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
}

WebResult perform(const std::string& url, const std::optional<std::string>& body, const WebHeaders& headers,
                  std::chrono::milliseconds timeout) {
    WebResult result;
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "Could not create a web request";
        return result;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // Curl stores the list pointer without copying the list, so it is freed only after the
    // transfer.
    curl_slist* headerList = nullptr;
    for (const auto& [name, value] : headers)
        headerList = curl_slist_append(headerList, fmt::format("{}: {}", name, value).c_str());
    if (body && !hasHeader(headers, "Content-Type"))
        headerList =
            curl_slist_append(headerList, fmt::format("Content-Type: {}", WebRequests::FORM_CONTENT_TYPE).c_str());
    // A 100-continue handshake would stall every larger POST for a second.
    headerList = curl_slist_append(headerList, "Expect:");

    setCommonOptions(curl, url, errorBuffer, timeout);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList);
    if (body) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // The explicit size lets a body contain zero bytes; otherwise curl would measure it with
        // strlen. POSTFIELDS is not copied either, so the body must stay alive until the transfer
        // ends.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->data());
    }

    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    if (code != CURLE_OK) {
        result.error = errorBuffer[0] ? fmt::format("{}: {}", curl_easy_strerror(code), errorBuffer)
                                      : std::string(curl_easy_strerror(code));
        // A broken transfer may have delivered part of the body; clearing it keeps failed results
        // empty.
        result.body.clear();
    } else if (result.status >= 400) {
        // Curl counts a completed 404 as a success, so statuses from 400 up are turned into errors
        // here. The status itself stays in the result.
        result.error = fmt::format("HTTP error {}", result.status);
        result.body.clear();
    }
    curl_slist_free_all(headerList);
    curl_easy_cleanup(curl);
    return result;
}

} // namespace

void WebRequests::get(const std::string& url, const WebHeaders& headers, Callback callback) {
    start(Request{url, std::nullopt, headers}, std::move(callback));
}

void WebRequests::postText(const std::string& url, std::string body, const WebHeaders& headers, Callback callback) {
    start(Request{url, std::move(body), headers}, std::move(callback));
}

void WebRequests::postForm(const std::string& url, const WebForm& form, Callback callback) {
    // The empty header list makes perform() add the form content type.
    start(Request{url, encodeForm(form), {}}, std::move(callback));
}

std::string WebRequests::percentEncode(const std::string& text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // The unsigned type keeps bytes from 0x80 up positive, so the shift below gives an index from
    // 0 to 15. A space (0x20) becomes "%20", and a two-byte UTF-8 character such as C3 A9 becomes
    // "%C3%A9".
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 0x0F];
        }
    }
    return out;
}

std::string WebRequests::encodeForm(const WebForm& form) {
    std::string out;
    for (const auto& [name, value] : form) {
        // Testing the output is enough to find the first field: even an empty name and value leave
        // "=" behind.
        if (!out.empty())
            out += '&';
        out += percentEncode(name);
        out += '=';
        out += percentEncode(value);
    }
    return out;
}

namespace {

// State of one download, filled by performDownload() and updated by writeDownload() on the same
// worker thread. While writes succeed, offset + written is the file's size.
struct DownloadSink {
    CURL* curl = nullptr;
    std::FILE* file = nullptr;
    std::uint64_t offset = 0; // bytes in the file before this request
    std::uint64_t written = 0;
    std::uint64_t maxBytes = 0;
    bool started = false;
    // Curl reports just a write error when the callback refuses data; these two flags keep the
    // actual reason for performDownload().
    bool tooLarge = false;
    bool writeFailed = false;
    long status = 0;
    double expected = 0; // the whole body's size when known
    std::atomic<double>* progress = nullptr;
    DownloadObserver* observer = nullptr;
};

// Hands what the file holds already to the observer; false when it cannot be read.
bool showHeld(const std::string& path, std::uint64_t bytes, DownloadObserver& observer) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::vector<char> buffer(1u << 16);
    std::uint64_t left = bytes;
    while (left > 0) {
        // Reads at most 64 KiB at a time: 150000 held bytes arrive as 65536, 65536 and 18928. The
        // limit by `left` keeps the observer to the size measured beforehand.
        const std::size_t n = std::fread(buffer.data(), 1, std::min<std::uint64_t>(left, buffer.size()), file);
        if (n == 0)
            break;
        observer.append({buffer.data(), n});
        left -= n;
    }
    std::fclose(file);
    return left == 0;
}

size_t writeDownload(char* data, size_t size, size_t count, void* user) {
    auto& sink = *static_cast<DownloadSink*>(user);
    const std::size_t n = size * count;
    // The response code is known once body data arrives, so the choice between resuming and
    // starting over is made on the first piece, before anything is written.
    if (!sink.started) {
        sink.started = true;
        curl_easy_getinfo(sink.curl, CURLINFO_RESPONSE_CODE, &sink.status);
        if (sink.status >= 400)
            return n; // an error page is not the body; the status says what happened
        // Only 206 means the server honoured the range. With 1000 bytes held and a 200 answer,
        // appending would put a full copy after the old bytes, so the file is cut to zero and the
        // observer told to forget.
        if (sink.status != 206 && sink.offset > 0) {
            // The server sent the whole body: start the file again.
            if (std::fflush(sink.file) != 0 || ftruncate(fileno(sink.file), 0) != 0 ||
                std::fseek(sink.file, 0, SEEK_SET) != 0) {
                sink.writeFailed = true;
                return 0;
            }
            sink.offset = 0;
            if (sink.observer)
                sink.observer->restart();
        }
        // The length covers this response alone: 400 bytes held plus a 206 carrying 600 gives 1000
        // expected. It stays -1 when the server names no size, and progress is then not updated.
        curl_off_t length = -1;
        curl_easy_getinfo(sink.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (length >= 0)
            sink.expected = static_cast<double>(sink.offset) + static_cast<double>(length);
    }
    if (sink.status >= 400)
        return n;
    // Checked before writing, so a refused piece leaves no trace: with a limit of 1000, 400 held
    // and 500 written, a piece of 200 would make 1100 and stops the transfer at 900. A limit of 0
    // means none.
    if (sink.maxBytes > 0 && sink.offset + sink.written + n > sink.maxBytes) {
        sink.tooLarge = true;
        return 0;
    }
    if (std::fwrite(data, 1, n, sink.file) != n) {
        sink.writeFailed = true;
        return 0;
    }
    // Counted and shown to the observer after the write succeeded, so the observer does not run
    // ahead of what was handed to the file.
    sink.written += n;
    if (sink.observer)
        sink.observer->append({data, n});
    if (sink.progress && sink.expected > 0)
        sink.progress->store(std::min(1.0, static_cast<double>(sink.offset + sink.written) / sink.expected));
    return n;
}

WebResult performDownload(const std::string& url, const WebRequests::Download& download,
                          std::chrono::milliseconds timeout) {
    WebResult result;
    // Append mode creates a missing file and keeps the content of an existing one, which is what
    // makes resuming possible.
    std::FILE* file = std::fopen(download.path.c_str(), "ab");
    if (!file) {
        result.error = "Could not open the download file";
        return result;
    }
    DownloadSink sink;
    sink.file = file;
    sink.maxBytes = download.maxBytes;
    sink.progress = download.progress.get();
    // The initial position of an append stream is implementation-defined, so it is moved to the
    // end before measuring.
    std::fseek(file, 0, SEEK_END);
    const long at = std::ftell(file);
    sink.offset = at > 0 ? static_cast<std::uint64_t>(at) : 0;
    sink.observer = download.observer.get();
    if (sink.observer && sink.offset > 0 && !showHeld(download.path, sink.offset, *sink.observer)) {
        std::fclose(file);
        result.error = "Could not read the download file";
        return result;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        std::fclose(file);
        result.error = "Could not create a web request";
        return result;
    }
    sink.curl = curl;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    setCommonOptions(curl, url, errorBuffer, timeout);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeDownload);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    // Byte positions count from zero, so "400-" asks for everything after the first 400 bytes. An
    // empty file sends no range and gets an ordinary full answer.
    const std::string range = fmt::format("{}-", sink.offset);
    if (sink.offset > 0)
        curl_easy_setopt(curl, CURLOPT_RANGE, range.c_str());
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    // Asked again here because writeDownload() does not run for a response without a body, which
    // would leave the sink's status at 0.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    result.status = status;
    // Buffered bytes can fail to reach the disk as late as this, so the flush must come before the
    // result is judged.
    if (std::fflush(file) != 0)
        sink.writeFailed = true;
    std::fclose(file);
    // The sink's reasons come first: a refused piece also makes curl fail, and its general write
    // error would hide them.
    if (sink.tooLarge)
        result.error = fmt::format("response larger than {} bytes", download.maxBytes);
    else if (sink.writeFailed)
        result.error = "Could not write the download file";
    else if (code != CURLE_OK)
        result.error = errorBuffer[0] ? fmt::format("{}: {}", curl_easy_strerror(code), errorBuffer)
                                      : std::string(curl_easy_strerror(code));
    else if (status >= 400)
        result.error = fmt::format("HTTP error {}", status);
    curl_easy_cleanup(curl);
    return result;
}

} // namespace

void WebRequests::download(const std::string& url, Download download, Callback callback) {
    // The time-out is copied instead of capturing `this`, since a worker may still run after the
    // client is gone.
    startWork([url, download = std::move(download), timeout = timeout_] { return performDownload(url, download, timeout); },
              std::move(callback));
}

void WebRequests::start(Request request, Callback callback) {
    startWork([request = std::move(request), timeout = timeout_] {
        return perform(request.url, request.body, request.headers, timeout);
    }, std::move(callback));
}

void WebRequests::startWork(std::function<WebResult()> work, Callback callback) {
    const std::uint64_t id = ++nextId_;
    // Filed before the thread starts, so even a request that finishes at once has its callback
    // waiting.
    callbacks_.emplace(id, std::move(callback));
    {
        std::lock_guard lock(shared_->mutex);
        // Counted before the thread exists; otherwise waitIdle() could report idle between the
        // start and the worker's first step.
        ++shared_->running;
    }
    try {
        std::thread([shared = shared_, id, work = std::move(work)] {
            WebResult result;
            try {
                // An exception leaving a thread function would terminate the process, so it
                // becomes a failed result with status 0.
                result = work();
            } catch (const std::exception& e) {
                result = WebResult{0, {}, e.what()};
            }
            std::lock_guard lock(shared->mutex);
            shared->done.emplace_back(id, std::move(result));
            --shared->running;
            shared->idle.notify_all();
        }).detach();
    } catch (const std::exception& e) {
        // No thread: report the failure through the normal path so the caller hears once.
        std::lock_guard lock(shared_->mutex);
        shared_->done.emplace_back(id, WebResult{0, {}, e.what()});
        --shared_->running;
    }
}

void WebRequests::update() {
    {
        // Most frames have nothing to hand over; a deque allocates even when empty, so make none then.
        std::lock_guard lock(shared_->mutex);
        if (shared_->done.empty())
            return;
    }
    // The queue is swapped out so callbacks run without the lock: workers can finish meanwhile,
    // and a callback may start new requests. Results arriving during the loop wait for the next
    // update.
    std::deque<std::pair<std::uint64_t, WebResult>> finished;
    {
        std::lock_guard lock(shared_->mutex);
        finished.swap(shared_->done);
    }
    for (auto& [id, result] : finished) {
        auto it = callbacks_.find(id);
        if (it == callbacks_.end())
            continue;
        // Taken out of the map before the call, so pending() no longer counts this request and the
        // callback can add entries freely.
        Callback callback = std::move(it->second);
        callbacks_.erase(it);
        if (!callback)
            continue;
        try {
            callback(std::move(result));
        } catch (const std::exception& e) {
            Log::error(TAG, "request callback failed: {}", e.what());
        } catch (...) {
            Log::error(TAG, "request callback failed with an unknown exception");
        }
    }
}

// Includes requests whose worker has finished but whose result still waits for update().
std::size_t WebRequests::pending() const {
    return callbacks_.size();
}

bool WebRequests::waitIdle(std::chrono::milliseconds maxWait) const {
    std::unique_lock lock(shared_->mutex);
    // The predicate is tested before sleeping and after each wake-up, so an idle client returns at
    // once and one worker finishing among several does not end the wait.
    return shared_->idle.wait_for(lock, maxWait, [&] { return shared_->running == 0; });
}

} // namespace engine
