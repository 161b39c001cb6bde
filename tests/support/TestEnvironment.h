#pragma once

#include <QString>

#include <vector>

// Where the shared material (data-table tools, fixtures) lies beside the
// repository; empty when it is absent, so that tests can skip cleanly.
QString sharedDir();
QString sharedFixture(const QString &relativePath);
QString sourceDir();

// Makes the text catalogue and the vocabulary for tests that need texts.
void loadCatalogueForTests();

// Runs a program; returns its exit code (-1 when it could not start).
int runProgram(const QString &program, const QStringList &arguments, QString *output = nullptr);

#define TVO_SKIP_WITHOUT_SHARED()                                          \
    do {                                                                   \
        if (sharedDir().isEmpty())                                         \
            GTEST_SKIP() << "../shared is absent";                         \
    } while (false)

// Lets the process write files of up to `bytes` only while it lives, as a
// nearly full disk does: a write past the limit is taken in part, and the
// next one fails with the system's own error ("File too large").
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    unsigned long long m_savedLimit = 0;
    void (*m_savedHandler)(int) = nullptr;
};

// Paths in folder that name no file, each with the words a message uses for
// it: a named pipe, a link to /dev/zero (a device), a folder; each named
// "<kind>.<extension>".
struct NonFilePath {
    QString path;
    QString kind;
};
std::vector<NonFilePath> makeNonFilePaths(const QString &folder, const QString &extension);
