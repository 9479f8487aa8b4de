// The command table against itself, the parser's messages, the reference (docs/scenarios.md) and
// `groundworks run --help`: a command added, renamed or re-written in one of them and not the
// others fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "harness/commands/check_table.h"
#include "harness/commands/command_table.h"
#include "harness/scenario_cli.h"
#include "harness/scenario_parser.h"

namespace {

using namespace gw::scenario;

// The usages of an entry: its forms, or its one usage.
std::vector<std::string_view> usagesOf(const CommandSpec& spec) {
    // An entry with forms is represented by them alone; its single usage is left out here, though
    // the miscount test below still expects that usage in the parser's message.
    if (!spec.forms.empty()) return {spec.forms.begin(), spec.forms.end()};
    return {spec.usage};
}

// Without a space, find gives npos and substr then takes the whole text, so a usage that takes no
// arguments comes back unchanged.
std::string firstWord(std::string_view text) {
    return std::string(text.substr(0, text.find(' ')));
}

TEST(ScenarioChecks, EveryWordNamesItsOwnEntryAndEveryUsageStartsWithIt) {
    for (const CheckSpec* spec : checkTable()) {
        // Comparing addresses is what exposes a duplicate: the lookup can return just one of two
        // entries sharing a word, so the other one fails when its turn comes.
        EXPECT_EQ(findCheck(spec->word), spec) << spec->word << " has two entries";
        EXPECT_TRUE(spec->parse && spec->evaluate) << spec->word;
        EXPECT_LE(spec->minArgs, spec->maxArgs) << spec->word;
        EXPECT_EQ(firstWord(spec->usage), spec->word) << spec->usage;
    }
}

// A check with too few or too many words is told the entry's usage, after `expect` or `until`.
TEST(ScenarioChecks, AMiscountedCheckIsToldTheUsage) {
    for (const CheckSpec* spec : checkTable()) {
        // Tries the counts just outside the accepted range: a check taking 1 to 2 arguments is
        // given 3 and then 0.
        std::vector<std::size_t> counts{spec->maxArgs + 1};
        // With a minimum of 0 there is no smaller count to try, and subtracting 1 would wrap to a
        // huge std::size_t that the loop below would try to append.
        if (spec->minArgs > 0) counts.push_back(spec->minArgs - 1);
        for (const char* lead : {"expect", "until"})
            for (std::size_t n : counts) {
                std::string line = std::string(lead) + " " + std::string(spec->word);
                // The filler words need not suit the check, because the count is expected to be
                // reported before any argument is read.
                for (std::size_t i = 0; i < n; ++i) line += " 1";
                std::vector<ScriptError> errors;
                parseScript(line, "t.scn", errors);
                // Exactly one error is required, so the filler must not draw a second complaint.
                // The assertion also guards errors[0] in the next check.
                ASSERT_EQ(errors.size(), 1u) << line;
                EXPECT_EQ(errors[0].message, std::string(lead) + ": expected \"" + lead + " " +
                                                 std::string(spec->usage) + "\", got " +
                                                 std::to_string(n) +
                                                 (n == 1 ? " argument" : " arguments") +
                                                 " after \"" + std::string(spec->word) + "\"")
                    << line;
            }
    }
}

TEST(ScenarioCommands, EveryWordNamesItsOwnEntryAndEveryUsageStartsWithIt) {
    for (const CommandDomain& domain : commandDomains())
        for (const CommandSpec& spec : domain.commands) {
            // The loops take domains and entries by reference because the address is compared; a
            // copied entry would differ from the one findCommand returns.
            EXPECT_EQ(findCommand(spec.word), &spec) << spec.word << " has two entries";
            EXPECT_TRUE(spec.parse && spec.run) << spec.word;
            EXPECT_LE(spec.minArgs, spec.maxArgs) << spec.word;
            for (std::string_view usage : usagesOf(spec))
                EXPECT_EQ(firstWord(usage), spec.word) << usage;
        }
}

// A line with too few or too many words is told the entry's usage before anything else.
TEST(ScenarioCommands, AMiscountedLineIsToldTheUsage) {
    for (const CommandDomain& domain : commandDomains())
        for (const CommandSpec& spec : domain.commands) {
            // An entry without an upper limit has no count that is too many. It is skipped whole,
            // so its minimum is not tried here either.
            if (spec.maxArgs == kAnyCount) continue;
            std::vector<std::size_t> counts{spec.maxArgs + 1};
            // As for the checks, a minimum of 0 is left out to keep the unsigned count from
            // wrapping.
            if (spec.minArgs > 0) counts.push_back(spec.minArgs - 1);
            for (std::size_t n : counts) {
                std::string line(spec.word);
                for (std::size_t i = 0; i < n; ++i) line += " 1";
                std::vector<ScriptError> errors;
                parseScript(line, "t.scn", errors);
                ASSERT_EQ(errors.size(), 1u) << line;
                // Unlike the message for a check, this one has no closing part naming the word the
                // arguments follow. The singular is for a count of exactly 1; 0 takes the plural.
                EXPECT_EQ(errors[0].message, std::string(spec.word) + ": expected \"" +
                                                 std::string(spec.usage) + "\", got " +
                                                 std::to_string(n) +
                                                 (n == 1 ? " argument" : " arguments"))
                    << line;
            }
        }
}

// ---- the reference

std::string readReference() {
    // GW_SOURCE_DIR has to be defined by the build. If the file can't be opened nothing is thrown:
    // the text is empty, and so is the section map made from it.
    std::ifstream in(std::string(GW_SOURCE_DIR) + "/docs/scenarios.md");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text of each `### ` section, by its heading.
std::map<std::string, std::string> sections(const std::string& doc) {
    std::map<std::string, std::string> out;
    std::istringstream in(doc);
    std::string line, heading;
    while (std::getline(in, line)) {
        // Any line starting with # ends the current section, and one that isn't a third-level
        // heading leaves the name empty, so the text after it is dropped until the next "### "
        // line.
        if (line.starts_with("#")) heading = line.starts_with("### ") ? line.substr(4) : "";
        // The heading line itself is stored too, so a section with no body still gets an entry.
        // Sections with the same heading are joined.
        if (!heading.empty()) out[heading] += line + "\n";
    }
    return out;
}

// The code spans of the first cell of every row of the section's tables headed `| command |`
// (or `header`), with the `\|` a table cell writes for `|` read back.
std::vector<std::string> listedUsages(const std::string& section,
                                      const std::string& header = "| command |") {
    std::vector<std::string> out;
    std::istringstream in(section);
    std::string line;
    bool inTable = false;
    while (std::getline(in, line)) {
        // A line outside a table clears the flag, so each table needs its own matching header, and
        // the rows of tables with other headers are passed over.
        if (!line.starts_with("|")) {
            inTable = false;
            continue;
        }
        if (line.starts_with(header)) {
            inTable = true;
            continue;
        }
        if (!inTable || line.starts_with("|---")) continue;
        // The cell ends at the first " | ". In "| `a` | b |" that is at index 5, so 4 characters
        // are taken from index 1, giving " `a`". An escaped "\|" doesn't end the cell, since its
        // backslash stands between the space and the bar.
        std::string cell = line.substr(1, line.find(" | ") - 1);
        // Backticks are taken in pairs, so one cell can list several usages; an opening one
        // without a partner ends the scan.
        for (std::size_t open = cell.find('`'); open != std::string::npos;) {
            std::size_t close = cell.find('`', open + 1);
            if (close == std::string::npos) break;
            std::string span = cell.substr(open + 1, close - open - 1);
            // Each replacement removes one backslash, so the loop ends: "a\|b" becomes "a|b".
            for (std::size_t at; (at = span.find("\\|")) != std::string::npos;)
                span.replace(at, 2, "|");
            out.push_back(span);
            open = cell.find('`', close + 1);
        }
    }
    return out;
}

TEST(ScenarioReference, EveryCommandIsListedUnderItsHeading) {
    const auto doc = sections(readReference());
    ASSERT_FALSE(doc.empty()) << "docs/scenarios.md not found under " << GW_SOURCE_DIR;
    for (const CommandDomain& domain : commandDomains()) {
        auto section = doc.find(std::string(domain.heading));
        // Stops the test before the iterator is dereferenced below. The domain's heading must
        // match the reference's heading text exactly.
        ASSERT_NE(section, doc.end()) << "no section \"### " << domain.heading << "\"";
        const std::vector<std::string> listed = listedUsages(section->second);
        for (const CommandSpec& spec : domain.commands)
            for (std::string_view usage : usagesOf(spec))
                EXPECT_NE(std::find(listed.begin(), listed.end(), usage), listed.end())
                    << "\"" << usage << "\" is not in the table under ### " << domain.heading;
    }
}

TEST(ScenarioReference, EveryListedCommandIsInTheTable) {
    const auto doc = sections(readReference());
    // Maps each command word to its domain's heading, for checking the reference against the
    // table, the reverse of the test above.
    std::map<std::string, std::string> headingOf;
    for (const CommandDomain& domain : commandDomains())
        for (const CommandSpec& spec : domain.commands)
            headingOf[std::string(spec.word)] = std::string(domain.heading);
    for (const auto& [heading, text] : doc)
        for (const std::string& usage : listedUsages(text)) {
            auto known = headingOf.find(firstWord(usage));
            ASSERT_NE(known, headingOf.end())
                << "### " << heading << " lists \"" << usage << "\", which is no command";
            // The command must stand under its own domain's heading, so listing it again in a
            // table of another section fails.
            EXPECT_EQ(known->second, heading) << usage;
        }
}

// The commands the reference says may come before the first scene are the ones that may.
TEST(ScenarioReference, TheSetUpCommandsAreTheOnesThatSetTheStage) {
    const auto doc = sections(readReference());
    auto start = doc.find("Start of a run");
    ASSERT_NE(start, doc.end());
    std::set<std::string> named;
    const std::string& text = start->second;
    for (std::size_t open = text.find('`'); open != std::string::npos;) {
        std::size_t close = text.find('`', open + 1);
        if (close == std::string::npos) break;
        std::string span = text.substr(open + 1, close - open - 1);
        // Spans holding a space, or a word that is no command, are passed over, so the section may
        // quote whole lines and other terms freely.
        if (span.find(' ') == std::string::npos && findCommand(span)) named.insert(span);
        open = text.find('`', close + 1);
    }
    std::set<std::string> setUp;
    for (const CommandDomain& domain : commandDomains())
        for (const CommandSpec& spec : domain.commands)
            if (spec.setsTheStage) setUp.insert(std::string(spec.word));
    // Equality works both ways: a set-up command missing from the section fails, and so does any
    // other command quoted there as a lone word.
    EXPECT_EQ(named, setUp);
}

TEST(ScenarioReference, EveryCheckIsListedAndEveryListedCheckIsOne) {
    const auto doc = sections(readReference());
    auto checks = doc.find("Checks");
    ASSERT_NE(checks, doc.end());
    // This table has a header of its own, so it is asked for by name; the default header would
    // skip its rows.
    const std::vector<std::string> listed = listedUsages(checks->second, "| CHECK |");
    for (const CheckSpec* spec : checkTable())
        EXPECT_NE(std::find(listed.begin(), listed.end(), spec->usage), listed.end())
            << "\"" << spec->usage << "\" is not in the CHECK table";
    for (const std::string& usage : listed)
        EXPECT_NE(findCheck(firstWord(usage)), nullptr)
            << "the CHECK table lists \"" << usage << "\", which is no check";
}

// `groundworks run --help` names every command.
TEST(ScenarioReference, TheHelpNamesEveryCommand) {
    const std::string help = kRunHelp;
    // The search starts at this phrase, so words earlier in the help can't count. The phrase must
    // stay in the help, as substr throws when find returns npos.
    const std::string commands = help.substr(help.find("script commands"));
    // A hyphen counts as part of a word, so a match right after one, as "b" in "a-b", is rejected.
    // The cast is needed because isalnum is undefined for negative char values.
    auto wordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; };
    for (const CommandDomain& domain : commandDomains())
        for (const CommandSpec& spec : domain.commands) {
            bool found = false;
            // Goes through every occurrence until one qualifies, since the first may be part of a
            // longer word or a group's name.
            for (std::size_t at = commands.find(spec.word); at != std::string::npos && !found;
                 at = commands.find(spec.word, at + 1)) {
                // The position just past the word. It is checked against the size before being
                // read, so a word ending the text without a newline doesn't count.
                const std::size_t end = at + spec.word.size();
                // A whole word followed by its arguments, not a group's name (which starts its
                // line).
                found = at >= 3 && !wordChar(commands[at - 1]) &&
                        commands.substr(at - 3, 3) != "\n  " && end < commands.size() &&
                        (commands[end] == ' ' || commands[end] == '|' || commands[end] == '\n');
            }
            EXPECT_TRUE(found) << spec.word << " is not in groundworks run --help";
        }
    // Cuts the help down to its part on checks, so a command of the same name further up can't
    // satisfy the search.
    const std::string checks = help.substr(help.find("  CHECK "));
    for (const CheckSpec* spec : checkTable()) {
        bool found = false;
        for (std::size_t at = checks.find(spec->word); at != std::string::npos && !found;
             at = checks.find(spec->word, at + 1)) {
            const std::size_t end = at + spec->word.size();
            // Checks have no group names to rule out, so one preceding character is enough here,
            // and a bar after the word is not accepted.
            found = at > 0 && !wordChar(checks[at - 1]) && end < checks.size() &&
                    (checks[end] == ' ' || checks[end] == '\n');
        }
        EXPECT_TRUE(found) << spec->word << " is not among the checks of groundworks run --help";
    }
}

}  // namespace
