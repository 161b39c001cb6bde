#include "core/widgets/GuiUtils.h"

#include "core/widgets/QtFileDialogs.h"
#include "tests/support/RecordingHost.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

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

TEST(GuiUtils, ShellOpenRefusesWhatIsNotThere)
{
    EXPECT_FALSE(ShellOpen(QString()));
    EXPECT_FALSE(ShellOpen(QStringLiteral("relative/file.pdf")));
    EXPECT_FALSE(ShellOpen(QStringLiteral("/no/such/file.pdf")));
    EXPECT_FALSE(ShellOpen(QStringLiteral("file.pdf; rm -rf /")));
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
