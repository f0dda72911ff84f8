/*
 * Serves the clients' HTTP calls: it reads a form, checks it, asks the store and writes a small
 * JSON object back. The constructor sets the server's limits and gives each path its handler;
 * bind() has to succeed before listen(), which blocks until stop(). A POST goes through one
 * wrapper that reads the body under the size cap, runs the handler and turns exceptions into
 * statuses. Both handlers check the form's shape, then field values, then the sign-in token, and
 * only then touch the database. Handlers may run at once on pool threads and share the store and
 * the verifier.
 */
#include "backend/BackendService.h"

#include "backend/FormBody.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <chrono>
#include <set>

namespace grove::backend {
namespace {

using Json = nlohmann::json;

// A refused request: its status and the reason (which never echoes the input).
struct Refusal {
    int status;
    std::string reason;
};

void answer(httplib::Response& res, int status, const Json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void refuse(httplib::Response& res, const Refusal& r) {
    answer(res, r.status, Json{{"e", r.reason}});
}

// Accepts text that is a whole number from end to end and lies within min..max. from_chars takes
// no leading space or plus sign and reports overflow through ec, and the test on end refuses
// trailing text: "12" gives 12, while "12x", "+12" and "" give nullopt.
std::optional<std::int64_t> decimal(const std::string& text, std::int64_t min, std::int64_t max) {
    std::int64_t out = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || out < min || out > max)
        return std::nullopt;
    return out;
}

// Splits on commas and refuses the whole list when one item is bad. "7,8" gives two items; "7,"
// fails because pos then equals the text's size and substr yields an empty item. An empty text
// fails the same way, so a returned list has at least one item. Duplicates are kept; the store
// folds them.
std::optional<std::vector<std::string>> idList(const std::string& text) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (true) {
        const auto comma = text.find(',', pos);
        auto item = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        if (item.empty() || item.size() > BackendService::MAX_ID_BYTES || !isCleanText(item))
            return std::nullopt;
        out.push_back(std::move(item));
        // Counted after the push, so 1000 items pass and the 1001st ends the parse.
        if (out.size() > BackendService::MAX_LIST_ITEMS)
            return std::nullopt;
        if (comma == std::string::npos)
            return out;
        pos = comma + 1;
    }
}

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& i : items)
        out += (out.empty() ? "" : ",") + i;
    return out;
}

// The form of a POST, with exactly the allowed fields and the required ones.
std::optional<FormBody> readForm(const httplib::Request& req, const std::string& body,
                                 const std::set<std::string>& allowed, const std::set<std::string>& required,
                                 Refusal& refusal) {
    const auto type = req.get_header_value("Content-Type");
    // A prefix test, so that a parameter after the type, such as "; charset=UTF-8", still passes.
    if (type.rfind("application/x-www-form-urlencoded", 0) != 0) {
        refusal = {400, "expected a form body"};
        return std::nullopt;
    }
    std::string error;
    auto form = FormBody::parse(body, error);
    if (!form) {
        refusal = {400, "malformed form: " + error};
        return std::nullopt;
    }
    // The reason leaves the field's name out because it comes from the client; the names in
    // "missing field" below come from the handler's own set.
    for (const auto& [name, value] : form->fields)
        if (!allowed.count(name)) {
            refusal = {400, "unexpected field"};
            return std::nullopt;
        }
    // FormBody::get() throws for an absent name, so this check is what lets the handlers read
    // required fields without asking has() first.
    for (const auto& name : required)
        if (!form->has(name)) {
            refusal = {400, "missing field " + name};
            return std::nullopt;
        }
    return form;
}

} // namespace

BackendService::BackendService(BackendConfig config, std::unique_ptr<BackendStore> store,
                               std::unique_ptr<TokenVerifier> verifier, LogSink log)
    : config_(std::move(config)), store_(std::move(store)), verifier_(std::move(verifier)), log_(std::move(log)) {
    // Copied into the lambda by value, since the server calls it after this constructor's locals
    // are gone; the server owns the pool it gets.
    const auto threads = static_cast<std::size_t>(config_.threads);
    server_.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server_.set_payload_max_length(config_.maxBodyBytes);
    server_.set_read_timeout(std::chrono::seconds(config_.readTimeoutSeconds));
    server_.set_write_timeout(std::chrono::seconds(config_.writeTimeoutSeconds));
    // A kept-alive connection occupies a pool thread while it waits, so an idle one is dropped
    // after 5 seconds and a busy one after 1000 requests.
    server_.set_keep_alive_timeout(5);
    server_.set_keep_alive_max_count(1000);
    // Answers are small and written in pieces: without this, delayed acknowledgements stall every call
    // on a kept-alive connection for tens of milliseconds.
    server_.set_tcp_nodelay(true);
    routes();
}

int BackendService::bind() {
    // With port 0 the system picks a free port. The caller learns it from the return value, as
    // config_ is not updated.
    if (config_.port == 0)
        return server_.bind_to_any_port(config_.listen);
    return server_.bind_to_port(config_.listen, config_.port) ? config_.port : -1;
}

bool BackendService::listen() {
    return server_.listen_after_bind();
}

void BackendService::stop() {
    server_.stop();
}

void BackendService::routes() {
    using Handler = void (BackendService::*)(const httplib::Request&, const std::string&, httplib::Response&);
    // Bodies are read through a content reader: the library's own form reading refuses any form over
    // 8 KiB, far below a store copy. So the size cap (413) is applied here, while reading.
    auto timed = [this](Handler handler) {
        // Runs long after timed() has returned, so handler is copied in. The captured this is a
        // bare pointer: the service must stay alive and in place while the server runs.
        return [this, handler](const httplib::Request& req, httplib::Response& res,
                               const httplib::ContentReader& content) {
            const auto start = std::chrono::steady_clock::now();
            try {
                std::string body;
                // A declared length over the cap is refused without reading the body. When the
                // header is absent or not a number, declared is empty and the counting below does
                // the work alone.
                const auto declared = decimal(req.get_header_value("Content-Length"), 0, INT64_MAX);
                bool tooLarge = declared && static_cast<std::uint64_t>(*declared) > config_.maxBodyBytes;
                if (!tooLarge)
                    content([&](const char* data, std::size_t length) {
                        // Tested before the append, so body never outgrows the cap: with a cap of
                        // 100 and 90 bytes held, a piece of 20 is dropped, and returning false
                        // stops the read.
                        tooLarge = body.size() + length > config_.maxBodyBytes;
                        if (!tooLarge)
                            body.append(data, length);
                        return !tooLarge;
                    });
                if (tooLarge)
                    refuse(res, {413, "body too large"});
                else
                    (this->*handler)(req, body, res);
            } catch (const DatabaseError&) {
                // DatabaseError derives from std::exception, so its handler has to come first, or
                // an outage would be answered with 500.
                refuse(res, {503, "database unavailable"});
            } catch (const std::exception&) {
                refuse(res, {500, "internal error"});
            }
            if (log_ && !config_.quiet) {
                const auto us =
                    std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
                        .count();
                // One decimal, cut and not rounded: 12345 us gives 12, then 345 / 100 = 3, so
                // "12.3ms".
                log_(req.method + " " + req.path + " " + std::to_string(res.status) + " " + std::to_string(us / 1000) +
                     "." + std::to_string(us % 1000 / 100) + "ms");
            }
        };
    };
    server_.Post(REQUESTS_PATH, timed(&BackendService::handleRequests));
    server_.Post(STORAGE_PATH, timed(&BackendService::handleStorage));
    // Registered without timed(), so health checks are not logged; healthy() itself turns
    // exceptions into false.
    server_.Get(HEALTH_PATH, [this](const httplib::Request&, httplib::Response& res) {
        if (store_->healthy())
            answer(res, 200, Json{{"status", "ok"}, {"database", store_->kind()}});
        else
            answer(res, 503, Json{{"status", "database unavailable"}});
    });
}

namespace {

// "a", "u" and "t" of every form: ids checked, then the token.
bool checkCaller(const FormBody& form, TokenVerifier& verifier, Refusal& refusal) {
    // get() throws for an absent name, so a and u must be in the caller's required set. t is left
    // out of that set and tested with has() below, which makes a missing token a 401 and not a
    // 400.
    for (const char* key : {"a", "u"}) {
        const auto& v = form.get(key);
        if (v.empty() || v.size() > BackendService::MAX_ID_BYTES || !isCleanText(v)) {
            refusal = {400, std::string("bad field ") + key};
            return false;
        }
    }
    if (!form.has("t") || !verifier.verify(form.get("t"), form.get("a"), form.get("u"))) {
        refusal = {401, "sign-in token not accepted"};
        return false;
    }
    return true;
}

} // namespace

void BackendService::handleRequests(const httplib::Request& req, const std::string& body, httplib::Response& res) {
    Refusal refusal{};
    auto form = readForm(req, body, {"d", "i", "c", "p", "a", "u", "t"}, {"d", "a", "u"}, refusal);
    if (!form)
        return refuse(res, refusal);
    // i or c marks a registration, p a completion. With neither kind or with both, the two flags
    // are equal and the form is refused; d and i without c fails the second half of the test.
    const bool isRegister = form->has("i") || form->has("c");
    const bool isComplete = form->has("p");
    if (isRegister == isComplete || (isRegister && (!form->has("i") || !form->has("c"))))
        return refuse(res, {400, "expected d, i, c or d, p"});
    const auto& data = form->get("d");
    if (data.empty() || data.size() > MAX_REQUEST_DATA_BYTES || !isCleanText(data))
        return refuse(res, {400, "bad field d"});
    std::optional<std::vector<std::string>> ids = idList(form->get(isRegister ? "i" : "p"));
    if (!ids)
        return refuse(res, {400, isRegister ? "bad field i" : "bad field p"});
    std::optional<std::int64_t> required;
    // The upper bound of 1000 also makes the narrowing to int32 below lossless.
    if (isRegister && !(required = decimal(form->get("c"), 1, static_cast<std::int64_t>(MAX_LIST_ITEMS))))
        return refuse(res, {400, "bad field c"});
    // Placed after the field checks, so a malformed form costs no token check, and before the
    // first store call, so a refused caller changes nothing.
    if (!checkCaller(*form, *verifier_, refusal))
        return refuse(res, refusal);

    if (isRegister) {
        store_->registerRequest(form->get("a"), form->get("u"), data, *ids, static_cast<std::int32_t>(*required));
        return answer(res, 200, Json{{"o", 1}});
    }
    // Each enumerator returns an answer of its own; a new CompleteResult needs a case here, or the
    // call would end without a body.
    switch (store_->completeRequest(form->get("a"), form->get("u"), data, *ids)) {
    case CompleteResult::Completed:
        return answer(res, 200, Json{{"o", 1}});
    case CompleteResult::AlreadyCompleted: // a retry after a lost answer
        return answer(res, 200, Json{{"o", 1}, {"done", 1}});
    case CompleteResult::UnknownRequest:
        return refuse(res, {404, "unknown request"});
    case CompleteResult::NotEnoughAnswers:
        return refuse(res, {409, "not enough answers"});
    }
}

void BackendService::handleStorage(const httplib::Request& req, const std::string& body, httplib::Response& res) {
    Refusal refusal{};
    auto form = readForm(req, body, {"a", "u", "n", "d", "v", "t"}, {"a", "u", "n"}, refusal);
    if (!form)
        return refuse(res, refusal);
    // d or v makes the form a save, neither makes it a load. An empty d still counts, since has()
    // looks at the name alone.
    const bool isSave = form->has("d") || form->has("v");
    if (isSave && (!form->has("d") || !form->has("v")))
        return refuse(res, {400, "a save needs d and v"});
    const auto& name = form->get("n");
    if (name.empty() || name.size() > MAX_NAME_BYTES || !isCleanText(name))
        return refuse(res, {400, "bad field n"});
    std::optional<std::int64_t> version;
    if (isSave) {
        // This is the decoded size, while maxBodyBytes caps the raw body: a percent-escaped byte
        // takes three bytes there and one here.
        if (form->get("d").size() > config_.maxCopyBytes)
            return refuse(res, {400, "copy too large"});
        if (!isCleanText(form->get("d")))
            return refuse(res, {400, "bad field d"});
        if (!(version = decimal(form->get("v"), 0, INT32_MAX)))
            return refuse(res, {400, "bad field v"});
    }
    if (!checkCaller(*form, *verifier_, refusal))
        return refuse(res, refusal);

    const auto& app = form->get("a");
    const auto& user = form->get("u");
    Json out;
    // When nothing is stored the answer is still 200, with v 0 and no d.
    if (!isSave) {
        auto result = store_->load(app, user, name);
        out["v"] = result.version;
        if (result.data)
            out["d"] = *result.data;
        if (!result.completed.empty())
            out["r"] = joined(result.completed);
    } else {
        // A version conflict is a 200 answer too. With version 5 stored, a save sent with v=5 gets
        // o and v 6, while one sent with v=4 gets c, v 5 and the stored d.
        auto result = store_->save(app, user, name, form->get("d"), static_cast<std::int32_t>(*version));
        out["v"] = result.version;
        if (result.accepted) {
            out["o"] = 1;
        } else {
            out["c"] = 1;
            if (result.data)
                out["d"] = *result.data;
        }
        // The store has already deleted these entries from its list, so both branches must pass
        // them on.
        if (!result.completed.empty())
            out["r"] = joined(result.completed);
    }
    answer(res, 200, out);
}

} // namespace grove::backend
