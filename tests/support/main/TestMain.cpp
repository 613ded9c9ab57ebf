#include "platform/Com.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    try
    {
        const test::Sandbox sandbox;
        const ComApartment apartment;
        return RUN_ALL_TESTS();
    }
    catch (const std::exception& failure)
    {
        // Before any test has run, so that a test which fails at once says why.
        std::fprintf(stderr, "the tests could not be set up: %s\n", failure.what());
        return 2;
    }
}
