/*
 * Checks that, once ConnectInterfaceInput has run, a mouse move sent through the global page input
 * hooks sets the pointer position on an interface page.
 */
#include "Application/InterfaceConnections.h"
#include "Input/PageInputServices.h"
#include "Interface/PInterface.h"
#include "Support/ScopedGlobal.h"
#include "Support/TempGameRoot.h"

#include <gtest/gtest.h>

namespace {

// The input task's page hooks reach the pages.
TEST(InterfaceConnectionsTest, PageInputReachesThePages) {
    TempGameRoot root;
    const ScopedGlobal pageInput(g_PageInputServices);
    ConnectInterfaceInput();
    CPInterface page;
    g_PageInputServices.mouseMove(100, 200);
    EXPECT_EQ(page.pointerX, 100);
    EXPECT_EQ(page.pointerY, 200);
}

} // namespace
