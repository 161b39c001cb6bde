#include "base/Errors.h"
#include "dialogs/GuardedHandler.h"
#include "tests/dialogs/PreviewWindowsHost.h"
#include "tests/support/TestEnvironment.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A failure below a window's handler ends in the handler: an error is shown
// as a warning, a Cancel's silent abort shows nothing, and nothing unwinds
// into the toolkit's event loop (which would end the program).
TEST(GuardedHandler, FailuresEndInTheHandlerThatRanThem)
{
    loadCatalogueForTests();
    PreviewWindowsHost host;
    QPushButton button;
    int ran = 0;
    std::function<void()> failure;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        runGuardedHandler([&] {
            ++ran;
            failure();
        });
    });
    failure = [] { throw TvoAbort(); };
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(host.messages.empty());
    failure = [] { throw TvoError(QStringLiteral("The Data Source File cannot be read.\r\nFile: /tmp/x.xlsx")); };
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages.back().lines,
              QStringList({QStringLiteral("The Data Source File cannot be read."), QStringLiteral("File: /tmp/x.xlsx")}));
    EXPECT_EQ(ran, 2);
    EXPECT_TRUE(runGuardedHandler([] {}));
}

} // namespace
