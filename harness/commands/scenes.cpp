// Scenes: a load as the game requests one.
#include "harness/commands/command_table.h"
#include "harness/commands/line_parser.h"
#include "harness/commands/run_context.h"
#include "harness/commands/validator.h"
#include "platform/engine.h"

namespace gw::scenario {

namespace {

bool parseScene(LineParser& p, CommandArgs& out) {
    SceneArgs a;
    if (!p.sceneRef(1, a.scene)) return false;
    out = std::move(a);
    return true;
}

void validateScene(Validator& v, const Command& c) {
    const SceneRef& s = std::get<SceneArgs>(c.args).scene;
    v.scene(c, s.index, s.name);
}

// With only set-up commands before it, the scene is the run's first one, built in place of
// scene 0.
void runScene(RunContext& r, const Command& c) {
    const int index = r.sceneIndex(std::get<SceneArgs>(c.args).scene);
    if (!r.started()) return r.start(index);
    r.engine().loadScene(index);
    r.step();
}

constexpr CommandSpec kCommands[] = {
    {.word = "scene",
     .usage = "scene N|NAME",
     .minArgs = 1,
     .maxArgs = 1,
     .parse = parseScene,
     .validate = validateScene,
     .run = runScene,
     .setsTheStage = alwaysSetsTheStage},
};

}  // namespace

std::span<const CommandSpec> sceneCommands() {
    return kCommands;
}

}  // namespace gw::scenario
