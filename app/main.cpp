// The groundworks command. Until the scenes exist it runs a short headless demo of the engine.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/engine.h"

namespace {

class Spinner : public gw::Component {
    GW_COMPONENT(Spinner)
public:
    void Update() override { transform().rotate({0, 90.0f * engine().time().deltaTime, 0}); }
};

int demo() {
    gw::Engine engine;
    engine.scenes().add("Demo", [](gw::Engine& e) {
        for (int i = 0; i < 100; ++i)
            e.createObject("spinner" + std::to_string(i)).addComponent<Spinner>();
    });
    engine.loadSceneNow(0);
    engine.runFrames(120);
    std::printf("groundworks %s: %llu frames, %.3f s of game time, %zu components\n", GW_VERSION,
                static_cast<unsigned long long>(engine.time().frameCount), engine.time().time,
                engine.allComponents().size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && (std::strcmp(argv[1], "--version") == 0)) {
        std::printf("groundworks %s\n", GW_VERSION);
        return 0;
    }
    return demo();
}
