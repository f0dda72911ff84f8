// Fixtures of the Facebook tests: a core on the simulator with Facebook available, and a form service
// on 127.0.0.1 standing in for the backend.
#pragma once

#include "FacadeTestSupport.h"

#include "native/Other.h"

#include "support/LocalHttpServer.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace grove::test {

// A form service on 127.0.0.1 that records the forms it receives and answers what the test decides.
class FormService {
public:
    struct Seen {
        std::map<std::string, std::string> fields;
        std::vector<std::string> order;
        std::string body;
    };
    // Answer for a request data text: a body ("" = empty body) or an HTTP error status.
    void setAnswer(std::function<std::pair<int, std::string>(const Seen&)> f) {
        std::lock_guard lock(mutex_);
        answer = std::move(f);
    }
    std::vector<Seen> seen() {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    explicit FormService(std::string path) : path_(std::move(path)) {}
    std::string url() const { return server_.url(path_); }
    std::string base() const { return server_.url(""); }

private:
    std::string path_;
    std::mutex mutex_;
    std::vector<Seen> seen_;
    std::function<std::pair<int, std::string>(const Seen&)> answer = [](const Seen&) {
        return std::pair<int, std::string>(200, "{\"o\":1}");
    };
    LocalHttpServer server_{[this](httplib::Server& s) {
        s.Post(path_, [this](const httplib::Request& req, httplib::Response& res) {
            Seen seen;
            seen.body = req.body;
            for (const auto& [k, v] : req.params) {
                seen.fields[k] = v;
            }
            std::size_t pos = 0;
            while (pos < req.body.size()) {
                const auto amp = req.body.find('&', pos);
                const auto part = req.body.substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
                seen.order.push_back(part.substr(0, part.find('=')));
                pos = amp == std::string::npos ? req.body.size() : amp + 1;
            }
            {
                std::lock_guard lock(mutex_);
                seen_.push_back(seen);
            }
            std::function<std::pair<int, std::string>(const Seen&)> reply;
            {
                std::lock_guard lock(mutex_);
                reply = answer;
            }
            auto [status, body] = reply(seen);
            res.status = status;
            res.set_content(body, "application/json");
        });
    }};
};

class FacebookFixture : public FacadeTest {
protected:
    // A core on the simulator with Facebook available, initialised, with a store "fbq" for answers.
    FacadeCore& facebookCore(bool available = true) {
        auto& core = makeCore();
        sim(core).fbSimulation().available = available;
        core.consent = false;
        core.initStorage("fbq", std::nullopt, false);
        EXPECT_EQ(startInit(core), 1);
        return core;
    }
    static Other& sim(FacadeCore& core) { return static_cast<Other&>(core.getNComm()); }
    // Lets requests on the wire finish and their answers (parsed in the background) come back.
    void waitWeb() {
        for (int i = 0; i < 4; ++i) {
            CoreNativeBehaviour::instance()->waitWebIdle(std::chrono::seconds(10));
            step(0.1f);
            BGTask::waitIdle();
            step(0.3f);
        }
    }
};

} // namespace grove::test
