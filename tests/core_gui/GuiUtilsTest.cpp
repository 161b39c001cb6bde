#include "core/widgets/GuiUtils.h"

#include "core/widgets/QtFileDialogs.h"
#include "tests/support/RecordingHost.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QTest>
#include <QFile>
#include <QFontMetrics>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

namespace {

TEST(GuiUtils, EllipsisKeepsWhatFitsAndTheFileName)
{
    const QFontMetrics metrics(QFont(QStringLiteral("DejaVu Sans"), 9));
    const QString path = QStringLiteral("/home/planner/projects/2026/very long folder name/Schedule.xlsx");
    EXPECT_EQ(EllipsisPath(path, metrics, 10000), path);
    const int width = metrics.horizontalAdvance(QStringLiteral("/home/plan.../Schedule.xlsx"));
    const QString shortPath = EllipsisPath(path, metrics, width);
    EXPECT_LE(metrics.horizontalAdvance(shortPath), width);
    EXPECT_TRUE(shortPath.endsWith(QStringLiteral(".../Schedule.xlsx"))) << shortPath.toStdString();
    EXPECT_TRUE(shortPath.startsWith(QStringLiteral("/home")));

    const QString words = QStringLiteral("Baseline Early Start Date");
    const int wordWidth = metrics.horizontalAdvance(QStringLiteral("Baseline Ea..."));
    const QString shortWords = EllipsisWord(words, metrics, wordWidth);
    EXPECT_LE(metrics.horizontalAdvance(shortWords), wordWidth);
    EXPECT_TRUE(shortWords.endsWith(QStringLiteral("..."))) << shortWords.toStdString();
}

bool splitsASurrogatePair(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && (i + 1 == text.size() || !text.at(i + 1).isLowSurrogate()))
            return true;
        if (text.at(i).isLowSurrogate() && (i == 0 || !text.at(i - 1).isHighSurrogate()))
            return true;
    }
    return false;
}

// The shortened text keeps the longest head that fits, whole characters
// only, however long the text: a cell pasted full of text (other scripts,
// control characters, emoji) is shortened at every paint.
TEST(GuiUtils, EllipsisKeepsTheLongestHeadOfWholeCharacters)
{
    const QFontMetrics metrics(QFont(QStringLiteral("DejaVu Sans"), 9));
    const QString emoji = QStringLiteral("\U0001F600");
    const QString pasted = QStringLiteral("31-Feb-2024\x1b\u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627 ");
    struct Case {
        const char *name;
        QString text;
        int width;
    };
    const Case cases[] = {
        {"plain words", QStringLiteral("Baseline Early Start Date"), metrics.horizontalAdvance(QStringLiteral("Baseline Ea..."))},
        {"emoji", emoji.repeated(40), metrics.horizontalAdvance(emoji.repeated(3) + QStringLiteral("x..."))},
        {"a long pasted cell", pasted.repeated(2000), 300},
        // A head of characters that take no room is no proof that the rest fits.
        {"a long run of zero-width spaces", QString(1000, QChar(0x200B)) + QStringLiteral("Baseline Early Start Date"),
         metrics.horizontalAdvance(QStringLiteral("Baseline Ea..."))},
        {"no room at all", QStringLiteral("Schedule"), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString shown = EllipsisWord(c.text, metrics, c.width);
        ASSERT_TRUE(shown.endsWith(QStringLiteral("...")));
        const QString head = shown.chopped(3);
        EXPECT_TRUE(c.text.startsWith(head));
        EXPECT_FALSE(splitsASurrogatePair(head)) << head.toStdString();
        const int room = c.width - metrics.horizontalAdvance(QStringLiteral("..."));
        if (room >= 0) {
            EXPECT_LE(metrics.horizontalAdvance(head), room);
            // One character more would not fit.
            const qsizetype next = head.size() + (c.text.at(head.size()).isHighSurrogate() ? 2 : 1);
            EXPECT_GT(metrics.horizontalAdvance(c.text.left(next)), room);
        }
        // A path keeps its file name the same way.
        const QString path = QStringLiteral("/") + c.text + QStringLiteral("/Plan.xlsx");
        const QString shortPath = EllipsisPath(path, metrics, c.width + metrics.horizontalAdvance(QStringLiteral("/Plan.xlsx")));
        EXPECT_FALSE(splitsASurrogatePair(shortPath)) << shortPath.toStdString();
        EXPECT_TRUE(shortPath.endsWith(QStringLiteral("/Plan.xlsx")) || shortPath.endsWith(QStringLiteral("...")));
    }
}

TEST(GuiUtils, ShellOpenRefusesWhatIsNotThere)
{
    EXPECT_FALSE(ShellOpen(QString()));
    EXPECT_FALSE(ShellOpen(QStringLiteral("relative/file.pdf")));
    EXPECT_FALSE(ShellOpen(QStringLiteral("/no/such/file.pdf")));
    EXPECT_FALSE(ShellOpen(QStringLiteral("file.pdf; rm -rf /")));
}

// A desktop of the test's own: the XDG folders in a temporary folder, no
// desktop named, no session bus, and on PATH only a stand-in xdg-open that
// ends with the given code, so the test sees what the user would see when no
// viewer is installed or the viewer fails.
class FakeDesktop {
public:
    explicit FakeDesktop(int exitCode)
    {
        for (const char *made : {"bin", "data/applications/office", "config"})
            QDir().mkpath(m_folder.filePath(QString::fromLatin1(made)));
        program(QStringLiteral("xdg-open"),
                QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > \"${0%/*}/opened\"\nexit %1\n").arg(exitCode));
        set("PATH", m_folder.filePath(QStringLiteral("bin")));
        set("XDG_DATA_HOME", m_folder.filePath(QStringLiteral("data")));
        // The system's MIME types, without its programs.
        QDir().mkpath(m_folder.filePath(QStringLiteral("system")));
        QFile::link(QStringLiteral("/usr/share/mime"), m_folder.filePath(QStringLiteral("system/mime")));
        set("XDG_DATA_DIRS", m_folder.filePath(QStringLiteral("system")));
        set("XDG_CONFIG_HOME", m_folder.filePath(QStringLiteral("config")));
        set("XDG_CONFIG_DIRS", m_folder.filePath(QStringLiteral("none")));
        for (const char *name : {"XDG_CURRENT_DESKTOP", "BROWSER", "DBUS_SESSION_BUS_ADDRESS", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "LXQT_SESSION_CONFIG", "DESKTOP"})
            set(name, QString());
    }
    ~FakeDesktop()
    {
        for (const auto &[name, value] : m_saved) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }
    void set(const char *name, const QString &value)
    {
        if (!m_saved.count(name))
            m_saved[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, QFile::encodeName(value));
    }
    // A file of the desktop, by its path in the temporary folder.
    void write(const QString &path, const QString &text) const
    {
        QFile file(m_folder.filePath(path));
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toUtf8());
    }
    // A program on the desktop's PATH.
    void program(const QString &name, const QString &script) const
    {
        const QString path = QStringLiteral("bin/") + name;
        write(path, script);
        QFile::setPermissions(m_folder.filePath(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QString opened() const
    {
        QFile file(m_folder.filePath(QStringLiteral("bin/opened")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    QTemporaryDir m_folder;
    std::map<const char *, std::optional<QByteArray>> m_saved;
};

// Runs the message loop until the opener has answered and ended.  The
// reasons outlive the call: the answer comes from the message loop.
QStringList openAndWait(const QString &document, const FakeDesktop &desktop)
{
    auto reasons = std::make_shared<QStringList>();
    ShellOpenDocument(document, [reasons](const QString &reason) { *reasons << reason; });
    (void)QTest::qWaitFor([&] { return !reasons->isEmpty() || !desktop.opened().isEmpty(); }, 5000);
    // The opener ends a moment after it wrote its file.
    (void)QTest::qWaitFor([&] { return !reasons->isEmpty(); }, 500);
    return *reasons;
}

const QString kPdfViewer = QStringLiteral("[Desktop Entry]\nType=Application\nName=Viewer\nExec=viewer %f\n"
                                          "MimeType=application/pdf;\n");

TEST(GuiUtils, ADocumentThatNoProgramOpensIsReportedWithTheReason)
{
    QTemporaryDir folder;
    const QString document = folder.filePath(QStringLiteral("Telvane ZAV Orvex White Paper.pdf"));
    QFile file(document);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    {
        // A viewer is registered but fails: xdg-open ends with 3.
        FakeDesktop desktop(3);
        desktop.write(QStringLiteral("data/applications/viewer.desktop"), kPdfViewer);
        const QStringList reasons = openAndWait(document, desktop);
        EXPECT_EQ(desktop.opened(), document); // one argument, blanks and all
        ASSERT_EQ(reasons.size(), 1);
        EXPECT_TRUE(reasons[0].contains(QStringLiteral("No program"))) << reasons[0].toStdString();
    }
    {
        FakeDesktop desktop(0);
        desktop.write(QStringLiteral("data/applications/viewer.desktop"), kPdfViewer);
        EXPECT_EQ(openAndWait(document, desktop), QStringList());
        EXPECT_EQ(desktop.opened(), document);
    }
    QStringList missing;
    ShellOpenDocument(folder.filePath(QStringLiteral("none.pdf")), [&](const QString &reason) { missing << reason; });
    EXPECT_EQ(missing.size(), 1);
}

// A workbook that nothing on the desktop opens is told at once, without the
// opener's own search (seconds of shell processes); whatever the opener
// might find (a program for the type or a type it is a kind of, one chosen
// in a mimeapps.list, a web browser, a desktop's own tools) gets the opener.
TEST(GuiUtils, AWorkbookThatNothingOpensIsToldAtOnceWithoutTheOpener)
{
    QTemporaryDir folder;
    const QString workbook = folder.filePath(QStringLiteral("Schedule.xlsx"));
    QFile file(workbook);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString sheet = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    {
        FakeDesktop desktop(0);
        desktop.write(QStringLiteral("data/applications/viewer.desktop"), kPdfViewer);
        QStringList reasons;
        ShellOpenDocument(workbook, [&](const QString &reason) { reasons << reason; });
        ASSERT_EQ(reasons.size(), 1) << "told before the call returns";
        EXPECT_TRUE(reasons[0].startsWith(QStringLiteral("No program to open this kind of file ("))) << reasons[0].toStdString();
        QTest::qWait(200);
        EXPECT_TRUE(desktop.opened().isEmpty()) << "the opener was not started";
    }
    struct Case {
        const char *name;
        std::function<void(FakeDesktop &)> prepare;
    };
    const Case cases[] = {
        {"a program for the type", [&](FakeDesktop &d) {
             d.write(QStringLiteral("data/applications/office/calc.desktop"),
                     QStringLiteral("[Desktop Entry]\nType=Application\nName=Calc\nMimeType=text/csv;%1;\n").arg(sheet));
         }},
        {"a program for a type it is a kind of", [](FakeDesktop &d) {
             d.write(QStringLiteral("data/applications/archives.desktop"),
                     QStringLiteral("[Desktop Entry]\nType=Application\nName=Archives\nMimeType=application/zip;\n"));
         }},
        {"a program chosen in mimeapps.list", [&](FakeDesktop &d) {
             d.write(QStringLiteral("config/mimeapps.list"),
                     QStringLiteral("[Default Applications]\n%1=calc.desktop\n").arg(sheet));
         }},
        {"a web browser", [](FakeDesktop &d) { d.program(QStringLiteral("w3m"), QStringLiteral("#!/bin/sh\n")); }},
        {"the user's browser", [](FakeDesktop &d) { d.set("BROWSER", QStringLiteral("my-browser")); }},
        {"a desktop of its own", [](FakeDesktop &d) { d.set("XDG_CURRENT_DESKTOP", QStringLiteral("KDE")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeDesktop desktop(0);
        c.prepare(desktop);
        EXPECT_EQ(openAndWait(workbook, desktop), QStringList());
        EXPECT_EQ(desktop.opened(), workbook) << "the opener was started";
    }
}

TEST(GuiUtils, BrowseForFolderGoesThroughTheDialogSeam)
{
    EXPECT_EQ(BrowseForFolder(QStringLiteral("Output File Folder")), QString()); // no host: Cancel
    RecordingHost host;
    host.dialogs.folderAnswers = {QStringLiteral(" /work/out "), std::nullopt};
    EXPECT_EQ(BrowseForFolder(QStringLiteral("Output File Folder")), QStringLiteral("/work/out"));
    EXPECT_EQ(BrowseForFolder(QStringLiteral("Output File Folder")), QString());
    ASSERT_EQ(host.dialogs.requests.size(), 2u);
    EXPECT_EQ(host.dialogs.requests[0].kind, FileDialogRequest::PickFolder);
    EXPECT_EQ(host.dialogs.requests[0].title, QStringLiteral("Output File Folder"));
}

// The toolkit's dialog shows the caller's caption, filters, proposed name and
// accept-button text; closing it answers Cancel.
TEST(GuiUtils, QtFileDialogShowsTheCallersTexts)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    FileDialogRequest request;
    request.kind = FileDialogRequest::SaveFile;
    request.title = QStringLiteral(" Save Data File As ");
    request.filters = {QStringLiteral("Data Files (*.zave)")};
    request.startFolder = folder.path();
    request.fileName = QStringLiteral("Untitled.zave");
    request.defaultSuffix = QStringLiteral("zave");
    request.okCaption = QStringLiteral("&Keep");
    QString title, accept, filter;
    QTimer::singleShot(0, [&] {
        // A dialog of widgets (not the desktop's own): its buttons and filter box are ours to read.
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        title = dialog->windowTitle();
        if (auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo")))
            filter = types->currentText();
        if (auto *buttons = dialog->findChild<QDialogButtonBox *>())
            for (QAbstractButton *button : buttons->buttons())
                if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                    accept = button->text();
        dialog->reject();
    });
    EXPECT_EQ(QtFileDialogs().choose(request), std::nullopt);
    EXPECT_EQ(title, request.title);
    EXPECT_EQ(filter, request.filters[0]);
    EXPECT_EQ(accept, request.okCaption);
}

} // namespace
