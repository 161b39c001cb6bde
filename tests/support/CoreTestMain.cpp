#include <QCoreApplication>

#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Each test process gets its own registry and instance channel, never the user's.
    QTemporaryDir isolated;
    qputenv("TVO_REGISTRY_DIR", QFile::encodeName(isolated.filePath(QStringLiteral("registry"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(isolated.path()));
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
