/*
 * Sends store requests over the bridge and hands the answer about an installed app to the callback
 * kept under its request id.
 */
#include "native/Store.h"

namespace grove {

void Store::openStorePage(const MarketInfo& info, bool openInEmbeddedWindow, bool openAppIfInstalled,
                          const std::optional<std::string>& urlParams) {
    Json d = info.exported();
    if (urlParams)
        d["prms"] = *urlParams;
    send(STORE_PAGE, 0, openAppIfInstalled ? 1 : 0, openInEmbeddedWindow ? 1 : 0, d);
}

void Store::hasInstalledApp(const MarketInfo& mi, BoolCB cb) {
    // The id from addCallbacks travels with the request, and the reply brings it back as reqId.
    send(STORE_HAS_APP, addCallbacks(std::move(cb)), mi.exported());
}

void Store::handleCommand(std::int32_t command, std::int32_t reqId, std::int32_t arg1, std::int32_t, const Json&) {
    if (command == R_STORE_HAS_APP) {
        auto cb = getCallback<BoolCB>(reqId, 0);
        // An arg1 of exactly 1 means installed; 0 or another number reports false.
        callIf(cb, arg1 == 1);
    }
}

} // namespace grove
