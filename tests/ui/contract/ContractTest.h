// What the contract suites share: the fixture that makes an implementation's adapter for each
// test, and the skip of a test whose observation an adapter cannot make.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string_view>

namespace tarbelo::test {

// Thrown by an adapter's constructor when its implementation cannot be made here (no display).
class Unavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A fresh adapter, that is a fresh implementation, for each test.
template <class Adapter>
class ContractTest : public ::testing::Test {
protected:
    void SetUp() override {
        try {
            adapter_.emplace();
        } catch (const Unavailable& e) {
            GTEST_SKIP() << e.what();
        }
    }
    void TearDown() override { adapter_.reset(); }
    // The adapter under test: the platform's objects and what it can observe of them.
    Adapter& Subject() { return *adapter_; }

private:
    std::optional<Adapter> adapter_;
};

}  // namespace tarbelo::test

// The rest of a typed test is skipped when the adapter cannot observe what it needs; an adapter's
// static Lacks(observation) gives the reason, empty when it can.
#define TARBELO_CONTRACT_NEEDS(observation) \
    if (const std::string_view lacking = TypeParam::Lacks(observation); !lacking.empty()) GTEST_SKIP() << lacking
