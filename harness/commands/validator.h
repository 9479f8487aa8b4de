// Checks the names a script gives (classes, fields, operations, scenes, events) against what the
// game registered, before anything runs; each command's entry asks for what it names.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "harness/scenario_parser.h"

namespace gw {

class Registry;
class SceneTable;

namespace scenario {

class Validator {
public:
    Validator(const Script& script, const Registry& registry, const SceneTable& scenes,
              const std::vector<BusEventSpec>* bus)
        : script_(script), registry_(registry), scenes_(scenes), bus_(bus) {}

    const Registry& registry() const { return registry_; }
    // The events a script may raise; null when the game offers none.
    const std::vector<BusEventSpec>* bus() const { return bus_; }

    void add(const Command& c, std::string msg);
    // Every command of the script, each by its entry.
    std::vector<ScriptError> run();

    // The class (and field) a selector names.
    void selector(const Command& c, const Selector& s);
    void scene(const Command& c, const std::optional<int>& index, const std::string& name);
    // A value field and the value words written for it.
    void valueField(const Command& c, const std::string& name, const std::vector<Word>& value);
    // The names inside a check of `expect` or `until`.
    void check(const Command& c, const Check& k);

private:
    const Script& script_;
    const Registry& registry_;
    const SceneTable& scenes_;
    const std::vector<BusEventSpec>* bus_ = nullptr;
    std::vector<ScriptError> errors_;
};

// For the entry of a check that looks at one object: the selector of that object.
template <class T>
void validateObject(Validator& v, const Command& c, const CheckArgs& args) {
    v.selector(c, std::get<T>(args).object);
}

}  // namespace scenario
}  // namespace gw
