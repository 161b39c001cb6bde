#pragma once

#include "config/DataFileSections.h"
#include "config/DefinitionHost.h"
#include "tests/support/RecordingHost.h"

#include <QTemporaryDir>

#include <deque>
#include <optional>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

// The main window as the data file and its commands see it: the recording
// host (message boxes, file dialogs answered from queues, every request
// kept) with the status-bar progress, the definitions list and the caption.
class DataFileWindow final : public RecordingHost, public DefinitionHost {
public:
    void stepProgress() override { ++steps; }
    void setProgressMax(int value) override { progressMax = value; }
    void setProgressVisible(bool visible) override { progressShown = visible; }
    void refreshDefinitionsList() override { ++listRefreshes; }
    void dataFileChanged() override { ++captionRefreshes; }
    QString sampleDataFolder() const override
    {
        return sampleFolder.isEmpty() ? DefinitionHost::sampleDataFolder() : sampleFolder;
    }

    int steps = 0;
    int progressMax = 0;
    bool progressShown = false;
    int listRefreshes = 0;
    int captionRefreshes = 0;
    QString sampleFolder; // with its trailing separator
    std::deque<std::optional<QString>> &openAnswers = dialogs.openAnswers;
    std::deque<std::optional<QString>> &saveAnswers = dialogs.saveAnswers;
    std::vector<FileDialogRequest> &requests = dialogs.requests;
};

// Every configuration test: the catalogue, an English locale, a fixed day,
// default preferences, the recording window host and a folder of its own.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Writes bytes to a file in the test's folder; returns its path.
    QString writeFile(const QString &name, const QByteArray &bytes) const;
    QByteArray readFile(const QString &filePath) const;

    DataFileWindow ui;
    DataFileWindow &host = ui;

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
