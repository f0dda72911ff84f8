// grovectl native check: reads native reply texts, one per line, and tells which the bridge would take.
// Payload values are never printed (they may carry tokens and player ids), only the payload's keys.
#include "Commands.h"

#include "native/NativeWire.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace grovectl {

int cmdNative(const Args& args) {
    if (args.size() != 1 || args[0] != "check") {
        std::fprintf(stderr, "usage: grovectl native check < replies.txt\n");
        return 2;
    }
    int bad = 0;
    std::string line;
    for (int number = 1; std::getline(std::cin, line); ++number) {
        if (line.empty())
            continue;
        std::string error;
        auto reply = grove::NativeWire::parseReply(line, error);
        if (!reply) {
            ++bad;
            std::printf("%d: malformed: %s\n", number, error.c_str());
            continue;
        }
        std::string keys;
        if (reply->data.is_object())
            for (const auto& item : reply->data.items())
                keys += (keys.empty() ? "" : ",") + item.key();
        std::printf("%d: ok component %d command %d request %d arg1 %d arg2 %d data %s\n", number, reply->component,
                    reply->command, reply->reqId, reply->arg1, reply->arg2,
                    reply->data.is_null() ? "null" : ("{" + keys + "}").c_str());
    }
    return bad == 0 ? 0 : 1;
}

} // namespace grovectl
