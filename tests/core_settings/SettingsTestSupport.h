/*
 * Gives the settings tests a temporary registry folder, a recording host and access to the raw
 * settings file. SetUp points the registry at the folder, so a derived fixture must run it before
 * it reads or writes a value.
 */
#pragma once

#include "core/RegUtils.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Every test runs on a registry of its own and answers for the user.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadCatalogueForTests();
        ASSERT_TRUE(m_folder.isValid());
        qputenv("TVO_REGISTRY_DIR", QFile::encodeName(m_folder.path()));
    }

    QString folder() const { return m_folder.path(); }
    QString userFile() const { return registry::filePath(registry::Root::CurrentUser); }
    // Leaves JSON that breaks off inside its "keys" list, so it cannot be parsed.
    void damageUserFile()
    {
        QFile file(userFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{ \"format\": \"Telvane ZAV Orvex registry\", \"version\": 1, \"keys\": [ ");
    }
    QByteArray userFileBytes() const
    {
        QFile file(userFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    RecordingHost ui;

private:
    QTemporaryDir m_folder;
};
