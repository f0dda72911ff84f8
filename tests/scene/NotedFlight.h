// A log template's flight for scene tests: it does not fly, it notes how the spawner launched it.
#pragma once

#include "scene/LaunchedLog.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <vector>

namespace grove::test {

struct Launch {
    double time;
    LogType type;
    LogDirection side;
    float duration;
    glm::vec3 start, end;
    float bounce;
    bool latest;
};

// A log template's flight that only notes how it was launched.
class NotedFlight : public LaunchedLog {
public:
    static inline std::vector<Launch>* launches = nullptr;
    void StartMovement(float dur, glm::vec3 endPoint, ThemeLogStats*, float logMultiplier,
                       engine::ComponentHandle<AxeController>, const LogData& slot) override {
        if (launches)
            launches->push_back({world().clock().time(), slot.getLogType(), slot.getLogDirection(), dur,
                                 transform().position(), endPoint, logMultiplier, IsLatestObject});
    }
};

// The seven templates of a spawner, each with a NotedFlight.
inline std::vector<engine::Prefab> notedLogTemplates() {
    std::vector<engine::Prefab> logs;
    for (const char* name : {"Log_1", "Log_2", "Log_3", "Log_4", "Log_5", "TNT_1", "TNT_2"})
        logs.push_back({name, [](engine::GameObject& o) { o.addComponent<NotedFlight>(); }});
    return logs;
}

} // namespace grove::test
