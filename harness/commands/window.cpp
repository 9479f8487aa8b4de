// The window: pictures of the run, when it has one.
#include <cstdio>

#include "harness/commands/command_table.h"
#include "harness/commands/line_parser.h"
#include "harness/commands/run_context.h"

namespace gw::scenario {

namespace {

bool parseScreenshot(LineParser& p, CommandArgs& out) {
    if (p.w.size() == 3 && (p.w[2].quoted || p.w[2].text != "world"))
        return p.failWith("screenshot FILE [world]: the second word can only be world, not \"" +
                          p.w[2].text + "\"");
    out = ScreenshotArgs{p.w[1].text, p.w.size() == 2};
    return true;
}

// Screenshots stay off the transcript, so it reads the same with or without a window.
void runScreenshot(RunContext& r, const Command& c) {
    RunView* view = r.view();
    if (!view) {
        if (r.noteScreenshotSkipped())
            std::fprintf(stderr, "%s:%d: screenshot skipped: no window (run --window)\n",
                         r.script().file.c_str(), c.line);
        return;
    }
    // A picture that could not be written fails the run: a test waits for that file.
    const auto& a = std::get<ScreenshotArgs>(c.args);
    std::string error;
    if (!view->screenshot(r.engine(), a.file, a.widgets, error)) r.fail(c, error);
}

constexpr CommandSpec kCommands[] = {
    {.word = "screenshot",
     .usage = "screenshot FILE [world]",
     .minArgs = 1,
     .maxArgs = 2,
     .parse = parseScreenshot,
     .run = runScreenshot},
};

}  // namespace

std::span<const CommandSpec> windowCommands() {
    return kCommands;
}

}  // namespace gw::scenario
