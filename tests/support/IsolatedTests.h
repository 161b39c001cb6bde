#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

// Every test starts with a registry and an instance channel of its own, never
// the user's and never one an earlier test of the same process wrote into:
// ctest runs a whole suite in one process.  The folders lie under root, which
// the test main removes at its end.
class IsolatedTests : public ::testing::EmptyTestEventListener {
public:
    static void install(const QString &root)
    {
        auto *listener = new IsolatedTests(root);
        // The first test's folders are set before any static or fixture reads them.
        listener->giveFreshFolders();
        ::testing::UnitTest::GetInstance()->listeners().Append(listener);
    }

    void OnTestStart(const ::testing::TestInfo &) override { giveFreshFolders(); }

private:
    explicit IsolatedTests(QString root) : m_root(std::move(root)) {}

    void giveFreshFolders()
    {
        const QString folder = m_root + u'/' + QString::number(++m_count);
        QDir().mkpath(folder);
        // A runtime folder is its owner's alone.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("TVO_REGISTRY_DIR", QFile::encodeName(folder + QStringLiteral("/registry")));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
    }

    QString m_root;
    int m_count = 0;
};
