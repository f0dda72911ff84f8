// The typed objects the resource loader hands out: data assets, object templates and their components.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace grove {

// Loaded assets are shared and never change after loading; callers hold them as shared_ptr<const T>.
class Asset {
public:
    explicit Asset(std::string name) : name_(std::move(name)) {}
    virtual ~Asset() = default;
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;

    const std::string& name() const { return name_; }
    // The concrete type, for messages.
    virtual const char* typeName() const = 0;

private:
    std::string name_;
};

// A plain data record (a character's configuration, display data). Requested from a bundle as itself.
class DataAsset : public Asset {
public:
    using Asset::Asset;
};

// A template object in a bundle; a typed request for a non-data type takes the first component of that type.
class ObjectTemplateAsset final : public Asset {
public:
    static constexpr const char* TYPE_NAME = "ObjectTemplateAsset";

    ObjectTemplateAsset(std::string name, std::vector<std::shared_ptr<const Asset>> components)
        : Asset(std::move(name)), components_(std::move(components)) {}
    const char* typeName() const override { return TYPE_NAME; }

    template <class T> std::shared_ptr<const T> component() const {
        for (const auto& c : components_)
            if (auto t = std::dynamic_pointer_cast<const T>(c))
                return t;
        return nullptr;
    }

private:
    std::vector<std::shared_ptr<const Asset>> components_;
};

// How a bundle is asked for an asset: as a data record, or as a template object.
enum class AssetRequestKind { Data, ObjectTemplate };

template <class T> constexpr AssetRequestKind requestKindOf() {
    return std::is_base_of_v<DataAsset, T> ? AssetRequestKind::Data : AssetRequestKind::ObjectTemplate;
}

// `asset` seen as a T: itself when it is one, else a template's component of type T, else nothing.
template <class T> std::shared_ptr<const T> assetAs(const std::shared_ptr<const Asset>& asset) {
    static_assert(std::is_base_of_v<Asset, T>, "assets derive from Asset");
    if (!asset)
        return nullptr;
    if (auto t = std::dynamic_pointer_cast<const T>(asset))
        return t;
    if (const auto* tpl = dynamic_cast<const ObjectTemplateAsset*>(asset.get()))
        return tpl->component<T>();
    return nullptr;
}

} // namespace grove
