// A content bundle held in memory whose asynchronous requests finish when a test says so; and a bundle
// manager that hands it over when told. Header-only: link grove_assets to use it.
#pragma once

#include "assets/AssetBundle.h"

#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace grove::test {

class MemoryBundle : public AssetBundle {
public:
    struct Pending {
        std::string path;
        AssetRequestKind kind = AssetRequestKind::Data;
        bool done = false;
        std::shared_ptr<const Asset> asset;
    };

    std::map<std::string, std::shared_ptr<const Asset>> assets;
    std::map<std::string, std::string> files;
    mutable int syncLoads = 0;

    std::optional<std::string> readFile(const std::string& path) const override {
        const auto it = files.find(path);
        return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    mutable std::vector<std::shared_ptr<Pending>> requests;

    std::shared_ptr<const Asset> loadAsset(const std::string& path, AssetRequestKind) const override {
        ++syncLoads;
        return find(path);
    }
    std::unique_ptr<AssetBundleRequest> loadAssetAsync(const std::string& path, AssetRequestKind kind) const override {
        auto p = std::make_shared<Pending>();
        p->path = path;
        p->kind = kind;
        requests.push_back(p);
        return std::make_unique<Request>(p);
    }
    // Finishes request i with what the bundle holds for its path now.
    void finish(std::size_t i) const {
        auto& p = *requests.at(i);
        p.asset = find(p.path);
        p.done = true;
    }
    void finishAll() const {
        for (std::size_t i = 0; i < requests.size(); ++i)
            if (!requests[i]->done)
                finish(i);
    }

private:
    class Request : public AssetBundleRequest {
    public:
        explicit Request(std::shared_ptr<Pending> p) : p_(std::move(p)) {}
        bool isDone() const override { return p_->done; }
        std::shared_ptr<const Asset> asset() const override { return p_->done ? p_->asset : nullptr; }

    private:
        std::shared_ptr<Pending> p_;
    };
    std::shared_ptr<const Asset> find(const std::string& path) const {
        const auto it = assets.find(path);
        return it == assets.end() ? nullptr : it->second;
    }
};

// Holds the loader's request until deliver() or fail().
class MemoryBundleSource : public AssetBundleSource {
public:
    std::vector<std::string> requested;
    std::vector<std::string> released;
    Finished finished; // the last request's
    std::map<std::string, Finished> pending;
    // When set, a request it answers for ends at once: "" with an empty bundle, any other text as that error.
    std::function<std::optional<std::string>(const std::string& name)> answerAtOnce;

    void load(const std::string& name, Finished done) override {
        requested.push_back(name);
        if (auto answer = answerAtOnce ? answerAtOnce(name) : std::nullopt) {
            if (answer->empty())
                done(std::make_shared<MemoryBundle>(), "");
            else
                done(nullptr, *answer);
            return;
        }
        finished = done;
        pending[name] = std::move(done);
    }
    // Answers the request for name (once).
    void answer(const std::string& name, std::shared_ptr<const AssetBundle> bundle, const std::string& error = "") {
        auto it = pending.find(name);
        if (it == pending.end())
            return;
        Finished done = std::move(it->second);
        pending.erase(it);
        done(std::move(bundle), error);
    }
    void release(const std::string& name) override { released.push_back(name); }
    void deliver(std::shared_ptr<const AssetBundle> bundle) {
        if (finished)
            finished(std::move(bundle), "");
    }
    void fail(const std::string& error) {
        if (finished)
            finished(nullptr, error);
    }
};

} // namespace grove::test
