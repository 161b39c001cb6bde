/*
 * Runs the whole suite with its folders set before the application object exists, and removed
 * after the tests.
 */
#include "IsolatedTests.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QTemporaryDir isolated;
    IsolatedTests::install(isolated.path());
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
