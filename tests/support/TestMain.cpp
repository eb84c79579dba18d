/*
 * Calls EnsureExtendedPrecision before GoogleTest starts, so that call comes before each test.
 */
#include <gtest/gtest.h>

#include "Extended.h"

int main(int argc, char** argv) {
    tarbelo::EnsureExtendedPrecision();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
