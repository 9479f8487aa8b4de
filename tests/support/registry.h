// Checks on what the registry holds for a class: its operations and their argument kinds.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <utility>

#include "platform/reflect.h"

namespace gwtest {

using OperationKinds = std::span<const std::pair<const char*, gw::ArgKind>>;

// Every operation in `ops` is registered for `className` and takes its argument kind.
inline void expectOperations(const gw::Registry& registry, const std::string& className,
                             OperationKinds ops) {
    for (const auto& [name, kind] : ops) {
        SCOPED_TRACE(name);
        const gw::Operation* op = registry.findOperation(className + "." + name);
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->arg, kind);
    }
}

}  // namespace gwtest
