#include "native/FBTypes.h"

#include "native/NativeJson.h"

#include <algorithm>
#include <stdexcept>

namespace grove {

FBLoginData::FBLoginData(bool status, const Json& data) {
    if (!status) {
        error = optText(data, "e");
        return;
    }
    appId = reqText(data, "a");
    userId = reqText(data, "u");
    token = reqText(data, "t");
    auto perms = optTextList(data, "p");
    if (!perms)
        throw std::invalid_argument("missing list p");
    permissions = std::move(*perms);
    userName = optText(data, "n");
    userPhoto = optText(data, "h");
    userPhotoCacheKey = optText(data, "pc");
    isDiverted = hasKey(data, "d");
}

FBLoginData::FBLoginData(std::string errorText) : error(std::move(errorText)) {}

bool FBLoginData::hasPerm(const char* name) const {
    return std::find(permissions.begin(), permissions.end(), name) != permissions.end();
}

FBRequestData::FBRequestData(const Json& element)
    : reqId(reqText(element, "i")), data(optText(element, "d")), fromName(reqText(element, "n")),
      fromId(reqText(element, "fi")), fromPicUrl(optText(element, "p")) {}

FBRequestData::FBRequestData(std::string reqId, std::optional<std::string> data, std::string fromName,
                             std::string fromId, std::optional<std::string> fromPicUrl)
    : reqId(std::move(reqId)), data(std::move(data)), fromName(std::move(fromName)), fromId(std::move(fromId)),
      fromPicUrl(std::move(fromPicUrl)) {}

} // namespace grove
