/*
 * Keeps a provider's name, main user and delivery callback; a missing copy is passed on only until
 * setMainUser has run, and a call without a user counts too.
 */
#include "storage/BaseStorageProvider.h"

namespace grove {

void BaseStorageProvider::init(CloudCore&, DataCB onDataUpdated, const std::string& storeName) {
    onDataUpdatedCB = std::move(onDataUpdated);
    name = storeName;
}

void BaseStorageProvider::setMainUser(const std::optional<UserInfo>& user, bool) {
    mainUser = user;
    mainUserWasSet = true;
}

void BaseStorageProvider::sendNewData(const std::optional<std::string>& data) {
    if ((data || !mainUserWasSet) && onDataUpdatedCB)
        onDataUpdatedCB(data, getCryptUser());
}

} // namespace grove
