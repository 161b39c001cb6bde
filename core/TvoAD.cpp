/*
 * Works out once, when a TvoAD is made, the interface metrics, the program's folder and name, its
 * version and the paths of the documents shipped with it. The constructor runs Initialise(), which
 * measures the font, settles the program folder and then searches for each document folder from
 * there; the getters hand out the stored results. The measurer and the folder override sit in
 * function-level statics, so both must be set before the object is made. The document names come
 * from uiText(), so the text catalogue has to be loaded first as well.
 */
#include "core/TvoAD.h"

#include "core/TvoUILs.h"
#include "base/TextFormat.h"
#include "core/CoreTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

std::unique_ptr<TvoAD> AD;

// These starting values agree with what Initialise() computes without a font: 13 + 8 = 21 and 13 +
// 11 = 24, just the minimum heights.
int UITextHeight = 13;
int UIAvgCharWidth = 6;
int UIStatusImageWidth = 22;
int UIStatusImageHeight = 21;
int UISmallButtonPad = 8;
int UIButtonPad = 11;
int UISpeedButtonPad = 11;

namespace {

// The build's one version number (the project's in the top-level
// CMakeLists.txt): the documents' title pages print the same.
constexpr int VersionMajor = TVO_VERSION_MAJOR;
constexpr int VersionMinor = TVO_VERSION_MINOR;
constexpr int VersionRelease = TVO_VERSION_PATCH;
constexpr int VersionBuild = 0;

// How far above the program folder a source tree is looked for
// (build/app/telvane-zav-orvex lies two folders below it).
constexpr int SourceTreeDepth = 3;

SystemFontMeasurer &fontMeasurer()
{
    // A static inside the function is built on first use, so a measurer can be installed at any
    // point of start-up.
    static SystemFontMeasurer measurer;
    return measurer;
}

QString &appFolderOverride()
{
    static QString folder;
    return folder;
}

QString folderWithSlash(const QString &folder)
{
    // The root folder "/" already ends in a slash and stays as it is.
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// The extra height of a control so that it is at least minimumHeight high.
int padFor(int pad, int minimumHeight)
{
    // With a text height of 13, padFor(8, 21) keeps 8, as 13 + 8 reaches 21. With a height of 10
    // the sum is only 18, so the pad becomes 21 - 10 = 11.
    return UITextHeight + pad < minimumHeight ? minimumHeight - UITextHeight : pad;
}

} // namespace

void setSystemFontMeasurer(SystemFontMeasurer measurer)
{
    fontMeasurer() = std::move(measurer);
}

TvoAD::TvoAD()
{
    Initialise();
}

TvoAD::~TvoAD()
{
    ErrorList.clear();
}

void TvoAD::Initialise()
{
    UIAvgCharWidth = 6;
    UITextHeight = 13;
    UIStatusImageWidth = 22;
    UIStatusImageHeight = 21;
    // The measuring has to come before the three pads, because padFor() reads UITextHeight.
    MeasureSystemFont();
    UISmallButtonPad = padFor(8, 21);
    UIButtonPad = padFor(11, 24);
    UISpeedButtonPad = padFor(11, 24);

    if (!appFolderOverride().isEmpty()) {
        m_appFolder = folderWithSlash(appFolderOverride());
        m_appFileName = QStringLiteral("telvane-zav-orvex");
    } else {
        // Qt knows the program's path only once an application object exists. Without one the
        // current folder is used and the program file name stays empty.
        const QString program = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
        m_appFolder = program.isEmpty() ? folderWithSlash(QDir::currentPath()) : folderWithSlash(QFileInfo(program).absolutePath());
        m_appFileName = QFileInfo(program).fileName();
    }

    const QString sampleName = uiText(CoreText::SampleFileNameText) + QStringLiteral(".zave");
    const QString tutorialName =
        QStringLiteral("Telvane_ZAV_Orvex_") + uiText(CoreText::TutorialFileNameText) + QStringLiteral(".pdf");
    const QString userManualName =
        QStringLiteral("Telvane_ZAV_Orvex_") + uiText(CoreText::UserManualFileNameText) + QStringLiteral(".pdf");
    const QString whitePaperName = uiText(CoreText::WhitePaperFileNameText) + QStringLiteral(".pdf");
    m_sampleDataFile = documentPath(QStringLiteral("Samples"), sampleName);
    m_tutorialFile = documentPath(QStringLiteral("Tutorial"), tutorialName);
    m_userManualFile = documentPath(QStringLiteral("User_Manual"), userManualName);
    m_whitePaperFile = documentPath(QStringLiteral("White_Paper"), whitePaperName);
    // An empty file name makes documentPath() end in '/', which is the form a folder getter
    // promises.
    m_templatesFolder = documentPath(QStringLiteral("Templates"), QString());

    AddMode = false;
    RenameMode = false;
    CopyMode = false;
    IsWin7OrLater = true;
    IsVistaOrLater = true;
    m_version = ReadFileVersion();
}

// The installed layout keeps each document folder beside the program or in
// its share folder; a build finds them in the source tree above it.  When
// none exists, the path beside the program is given (and reported missing by
// whoever opens it).
QString TvoAD::documentPath(const QString &folderName, const QString &fileName) const
{
    // cleanPath() resolves the "..", so "/usr/bin/" gives "/usr/share/telvane-zav-orvex", and it
    // drops a trailing slash, which folderWithSlash() puts back.
    QStringList roots{m_appFolder, folderWithSlash(QDir::cleanPath(m_appFolder + QStringLiteral("../share/telvane-zav-orvex")))};
    QDir above(m_appFolder);
    // cdUp() fails at the root folder, which ends the climb before SourceTreeDepth is reached.
    for (int level = 0; level < SourceTreeDepth && above.cdUp(); ++level)
        roots << folderWithSlash(above.absolutePath());
    for (const QString &root : roots) {
        // The test is for the folder, not the file: the first root that has the folder wins, even
        // if the file itself is not in it.
        if (QFileInfo(root + folderName).isDir())
            return root + folderName + u'/' + fileName;
    }
    return m_appFolder + folderName + u'/' + fileName;
}

QString TvoAD::ReadFileVersion()
{
    return formatText(QStringLiteral("%d.%d.%d.%d"), VersionMajor, VersionMinor, VersionRelease, VersionBuild);
}

void TvoAD::MeasureSystemFont()
{
    const SystemFontMeasurer &measurer = fontMeasurer();
    // Calling an empty std::function throws, so an absent measurer is turned into "no measure"
    // here.
    const std::optional<SystemFontMeasure> measured = measurer ? measurer() : std::nullopt;
    if (!measured || measured->textHeight <= 0) {
        UITextHeight = 13;
        UIAvgCharWidth = 6;
        return;
    }
    UITextHeight = measured->textHeight;
    // The 52 letters are averaged with rounding to the nearest pixel: a width of 338 gives 338 /
    // 26 = 13, then (13 + 1) / 2 = 7 for a true average of 6.5.
    UIAvgCharWidth = (measured->alphabetWidth / 26 + 1) / 2;
}

void TvoAD::setAppFolderForTests(const QString &folder)
{
    // The folder is read when a TvoAD is made; one that already exists keeps its paths.
    appFolderOverride() = folder;
}

QString TvoAD::getAppFolder() const { return trimText(m_appFolder); }
QString TvoAD::getAppFileName() const { return trimText(m_appFileName); }
QString TvoAD::getVersion() const { return trimText(m_version); }
QString TvoAD::getSampleDataFile() const { return trimText(m_sampleDataFile); }
QString TvoAD::getTutorialFile() const { return trimText(m_tutorialFile); }
QString TvoAD::getUserManualFile() const { return trimText(m_userManualFile); }
QString TvoAD::getWhitePaperFile() const { return trimText(m_whitePaperFile); }

namespace {
QString folderOf(const QString &path)
{
    // Without a '/' lastIndexOf() gives -1, so left(0) yields the empty text.
    return trimText(path.left(path.lastIndexOf(u'/') + 1));
}
} // namespace

QString TvoAD::getTemplatesFolder() const { return trimText(m_templatesFolder); }
QString TvoAD::getSampleDataFolder() const { return folderOf(m_sampleDataFile); }
QString TvoAD::getTutorialFolder() const { return folderOf(m_tutorialFile); }
QString TvoAD::getUserManualFolder() const { return folderOf(m_userManualFile); }
QString TvoAD::getWhitePaperFolder() const { return folderOf(m_whitePaperFile); }

void TvoAD::setAddMode(bool value) { AddMode = value; }
void TvoAD::setRenameMode(bool value) { RenameMode = value; }
void TvoAD::setCopyMode(bool value) { CopyMode = value; }

void appendToOperationLog(const QStringList &lines)
{
    if (AD)
        AD->ErrorList += lines;
}
