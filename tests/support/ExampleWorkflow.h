#pragma once

#include "tests/support/Product.h"

namespace test
{
// Gives the product the example's workflow folder in its common cache, as the example's installation does: the
// workflow "setup", the message box, the licence agreement, and in "ui" the pages of "VKAUI" too. Call it before the
// product's core is made.
void InstallExampleWorkflow(const Product& product);
} // namespace test
