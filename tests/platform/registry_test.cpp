// The registry of operations and fields by name: bool arguments, lambdas and free functions as
// operations, object and list fields written through it, and fields declared by naming the
// member once.
#include "platform/reflect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/objects.h"

namespace {

// A component with nothing of its own to test. What matters is whether an object carries one,
// because typed references such as Panel's lamp accept or refuse an object on that ground.
class Lamp : public gw::Component {
    GW_COMPONENT(Lamp)
public:
    bool lit = false;
};

// The component under test. Its operations write to plain members, so a test calls by name and
// then reads the member directly to see the effect.
class Panel : public gw::Component {
    GW_COMPONENT(Panel)
public:
    bool on = false;
    int presses = 0;
    std::string said;
    float level = 0;
    struct ClassWide {
        int panels = 0;
    };
    // The value belongs to the engine's game and not to a Panel instance, which is why the field
    // test can write it with a null instance and read it back as Panel::panels.
    static constexpr gw::PerGame<&ClassWide::panels> panels{};
    gw::Ref<gw::GameObject> target;
    gw::Ref<Lamp> lamp;
    std::vector<gw::Ref<gw::GameObject>> marks;
    std::vector<gw::Ref<Lamp>> lamps;

    void Switch(bool v) { on = v; }
    static void Describe(gw::ClassBuilder<Panel>& c);
};

// An operation as a free function: the component comes first, and the second parameter decides the
// argument kind, here String.
void say(Panel& p, std::string text) {
    p.said = text;
}
void press(Panel& p) {
    ++p.presses;
}

// Argument kinds are not stated here; they follow from each callable's signature. Lookups use the
// class name as prefix, so "Raise" is found as "Panel.Raise" with kind Float.
void Panel::Describe(gw::ClassBuilder<Panel>& c) {
    c.op("Switch", &Panel::Switch);
    c.op("Toggle", [](Panel& p) { p.on = !p.on; });
    c.op("Raise", [](Panel& p, float by) { p.level += by; });
    c.op("Flag", [](Panel& p, bool v) { p.on = v; });
    c.op("Say", &say);
    // Passed without an ampersand, unlike say above, so both spellings of a free function are
    // covered.
    c.op("Press", press);
    GW_FIELD(c, on);
    GW_FIELD(c, presses);
    GW_FIELD(c, said);
    GW_FIELD(c, panels);
    GW_FIELD(c, target);
    GW_FIELD(c, lamp);
    GW_FIELD(c, marks);
    GW_FIELD(c, lamps);
}

struct RegistryTest : ::testing::Test {
    gw::Engine engine;
    std::vector<std::string> logLines;
    Panel* panel = nullptr;
    void SetUp() override {
        // The sink copies each line into a string, because the view it receives need not outlive
        // the call.
        engine.log().setSink([this](std::string_view l) { logLines.emplace_back(l); });
        panel = &engine.createObject("panel").addComponent<Panel>();
    }
    // Takes the bare operation name, since the component supplies the class. The result is false
    // when the argument kind does not match.
    bool call(const char* op, gw::Arg arg = {}) {
        return engine.registry().call(*panel, op, arg, engine.log());
    }
    // Takes the full name with its class, such as "Panel.on", unlike call above.
    const gw::Field& field(const char* name) {
        const gw::Field* f = engine.registry().findField(name);
        EXPECT_NE(f, nullptr) << name;
        return *f;
    }
};

TEST_F(RegistryTest, ABoolOperationTakesABoolAndNothingElse) {
    const gw::Operation* op = engine.registry().findOperation("Panel.Switch");
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->arg, gw::ArgKind::Bool);
    EXPECT_STREQ(gw::argKindName(gw::ArgKind::Bool), "bool");
    EXPECT_EQ(gw::argKindOf(gw::Arg{true}), gw::ArgKind::Bool);
    EXPECT_EQ(gw::argKindOf(gw::Arg{1}), gw::ArgKind::Int) << "a whole number stays an int";

    EXPECT_TRUE(call("Switch", true));
    EXPECT_TRUE(panel->on);
    EXPECT_TRUE(call("Switch", false));
    EXPECT_FALSE(panel->on);

    // The switch is off at this point, so an int 1 wrongly converted to true would show up as on
    // in the next check.
    EXPECT_FALSE(call("Switch", 1));
    EXPECT_FALSE(panel->on) << "an int is not taken for a bool";
    ASSERT_FALSE(logLines.empty());
    EXPECT_EQ(logLines.back(), "Operation Panel.Switch takes bool, not int");
}

TEST_F(RegistryTest, LambdasAndFreeFunctionsAreOperationsOfTheirKind) {
    struct Case {
        const char* op;
        gw::ArgKind kind;
    } cases[] = {{"Toggle", gw::ArgKind::None},
                 {"Raise", gw::ArgKind::Float},
                 {"Flag", gw::ArgKind::Bool},
                 {"Say", gw::ArgKind::String},
                 {"Press", gw::ArgKind::None}};
    for (const auto& c : cases) {
        const gw::Operation* op = engine.registry().findOperation(std::string("Panel.") + c.op);
        ASSERT_NE(op, nullptr) << c.op;
        EXPECT_EQ(op->arg, c.kind) << c.op;
    }
    EXPECT_TRUE(call("Toggle"));
    EXPECT_TRUE(panel->on);
    // Two different steps show that the argument is added and not assigned: 0 + 0.5 + 0.25 = 0.75,
    // where assigning would leave 0.25.
    EXPECT_TRUE(call("Raise", 0.5f));
    EXPECT_TRUE(call("Raise", 0.25f));
    EXPECT_FLOAT_EQ(panel->level, 0.75f);
    EXPECT_TRUE(call("Flag", false));
    EXPECT_FALSE(panel->on);
    EXPECT_TRUE(call("Say", std::string("hello")));
    EXPECT_EQ(panel->said, "hello");
    EXPECT_TRUE(call("Press"));
    EXPECT_TRUE(call("Press"));
    EXPECT_EQ(panel->presses, 2);
    EXPECT_FALSE(call("Say", 3)) << "the lambda's argument kind is checked like a method's";
    EXPECT_EQ(panel->said, "hello");
}

TEST_F(RegistryTest, ADelayedCallReachesALambdaOperation) {
    // The ten frames run next must together last longer than the 0.1 delay, or the toggle would
    // not have happened yet.
    panel->Invoke("Toggle", 0.1f);
    engine.runFrames(10);
    EXPECT_TRUE(panel->on);
}

TEST_F(RegistryTest, FieldsDeclaredByTheMemberAloneKeepItsNameAndKind) {
    struct Case {
        const char* name;
        gw::FieldKind kind;
        bool classWide;
    } cases[] = {
        {"Panel.on", gw::FieldKind::Bool, false},
        {"Panel.presses", gw::FieldKind::Int, false},
        {"Panel.said", gw::FieldKind::String, false},
        {"Panel.panels", gw::FieldKind::Int, true},
        {"Panel.target", gw::FieldKind::Object, false},
        {"Panel.lamp", gw::FieldKind::Object, false},
        {"Panel.marks", gw::FieldKind::ObjectList, false},
        {"Panel.lamps", gw::FieldKind::ObjectList, false},
    };
    for (const auto& c : cases) {
        const gw::Field& f = field(c.name);
        EXPECT_EQ(f.kind, c.kind) << c.name;
        EXPECT_EQ(f.classWide, c.classWide) << c.name;
    }
    EXPECT_TRUE(field("Panel.presses").set(panel, 4));
    EXPECT_EQ(panel->presses, 4);
    // Text is not parsed into a number: "4" is refused although it spells the value already
    // stored.
    EXPECT_FALSE(field("Panel.presses").set(panel, std::string("4"))) << "a value of another kind";
    EXPECT_EQ(panel->presses, 4);
    // A class-wide field needs no instance, so null is a valid target here.
    EXPECT_TRUE(field("Panel.panels").set(nullptr, 2));
    EXPECT_EQ(Panel::panels, 2);
}

TEST_F(RegistryTest, ObjectFieldsAreWrittenWithAnObjectOrTheComponentItCarries) {
    gw::GameObject& plain = engine.createObject("plain");
    gw::GameObject& lampObject = engine.createObject("lamp");
    Lamp& lamp = lampObject.addComponent<Lamp>();

    const gw::Field& target = field("Panel.target");
    EXPECT_TRUE(target.set(panel, gw::Ref<gw::GameObject>(&plain)));
    EXPECT_EQ(panel->target.get(), &plain);
    EXPECT_EQ(std::get<gw::Ref<gw::GameObject>>(target.get(panel)).get(), &plain);
    // An empty reference is a valid value that clears the field. That differs from an object
    // lacking the wanted component, which is refused further down.
    EXPECT_TRUE(target.set(panel, gw::Ref<gw::GameObject>()));
    EXPECT_EQ(panel->target.get(), nullptr) << "an empty object clears it";

    const gw::Field& lampField = field("Panel.lamp");
    // The value handed over is the object, while the member holds a Ref<Lamp>; the write looks up
    // the lamp on that object.
    EXPECT_TRUE(lampField.set(panel, gw::Ref<gw::GameObject>(&lampObject)));
    EXPECT_EQ(panel->lamp.get(), &lamp) << "the lamp component of the object";
    EXPECT_FALSE(lampField.set(panel, gw::Ref<gw::GameObject>(&plain)));
    EXPECT_EQ(panel->lamp.get(), &lamp) << "an object without a lamp leaves it as it was";
    EXPECT_FALSE(lampField.set(panel, 3));
    EXPECT_EQ(panel->lamp.get(), &lamp);
}

TEST_F(RegistryTest, ListFieldsAreReplacedWholeOrNotAtAll) {
    gw::GameObject& a = engine.createObject("a");
    gw::GameObject& b = engine.createObject("b");
    Lamp& lampB = b.addComponent<Lamp>();

    const gw::Field& marks = field("Panel.marks");
    ASSERT_TRUE(marks.setList);
    // A null entry keeps its place in the list, so the size is 3 and not 2.
    EXPECT_TRUE(marks.setList(panel, {&a, &b, nullptr}));
    ASSERT_EQ(marks.size(panel), 3u);
    EXPECT_EQ(marks.at(panel, 0), &a);
    EXPECT_EQ(marks.at(panel, 1), &b);
    EXPECT_EQ(marks.at(panel, 2), nullptr);

    const gw::Field& lamps = field("Panel.lamps");
    // Duplicates are kept: naming b twice gives two references to the same lamp.
    EXPECT_TRUE(lamps.setList(panel, {&b, &b}));
    ASSERT_EQ(panel->lamps.size(), 2u);
    EXPECT_EQ(panel->lamps[0].get(), &lampB);
    // The good object comes first on purpose of the check: a write that went entry by entry would
    // already have altered the list before reaching a. Two entries afterwards show that nothing
    // was replaced.
    EXPECT_FALSE(lamps.setList(panel, {&b, &a})) << "a has no lamp";
    ASSERT_EQ(panel->lamps.size(), 2u) << "the list as it was";
    EXPECT_EQ(panel->lamps[1].get(), &lampB);
    EXPECT_TRUE(lamps.setList(panel, {}));
    EXPECT_TRUE(panel->lamps.empty());
}

}  // namespace
