#pragma once

#include "config/DataFileSections.h"
#include "config/DefinitionHost.h"
#include "tests/support/RecordingUserInterface.h"

#include <QTemporaryDir>

#include <ostream>

#include <gtest/gtest.h>

// Counts the progress steps that the model reports while it loads or saves.
class CountingHost final : public DefinitionHost {
public:
    void stepProgress() override { ++steps; }

    int steps = 0;
};

// Every configuration test: the catalogue, an English locale, a fixed day,
// default preferences, a recording user interface and a folder of its own.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Writes bytes to a file in the test's folder; returns its path.
    QString writeFile(const QString &name, const QByteArray &bytes) const;
    QByteArray readFile(const QString &filePath) const;

    RecordingUserInterface ui;
    CountingHost host;

private:
    QTemporaryDir m_dir;
};

// Loads definitions 1..count of a data file of the given edition into SDs,
// part by part as the data file does; saves SDs in the current edition.
void loadDefinitions(const QString &file, DataFileEdition edition, int count);
void saveDefinitions(const QString &file);

// A hand-written data file of the test data folder.
QString configTestData(const QString &name);

// Readable QString values in test failures.
inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }
