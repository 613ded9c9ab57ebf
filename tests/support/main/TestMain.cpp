#include "platform/Com.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const test::Sandbox sandbox;
    const ComApartment apartment;
    return RUN_ALL_TESTS();
}
