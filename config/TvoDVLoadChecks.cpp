// The checks that only the validation of a loaded data file uses.
#include "config/ConfigTexts.h"
#include "config/TvoDV.h"

#include "config/TvoDVTexts.h"
#include "core/StringUtils.h"
#include "core/TvoUILs.h"
#include "base/TextFormat.h"

bool TvoDV::CheckDescriptionDF(int, const QString &label, const QString &description)
{
    clearLastTexts();
    if (!description.isEmpty())
        return false;
    LastDFVErrDetails = formatText(uiText(ConfigText::UndefinedRenamedText), label);
    return true;
}

bool TvoDV::CheckUndefinedToDefault(const QString &label, const QString &value, const QString &defaultValue)
{
    clearLastTexts();
    if (!value.isEmpty())
        return false;
    LastDFVErrDetails = formatText(uiText(ConfigText::UndefinedChangedToDefaultText), label, label);
    LastMessage = messageLines({formatText(uiText(TextUndefinedField), label),
                                formatText(uiText(ConfigText::ChangedToDefaultText), label), defaultValue});
    LastMessageID = QStringLiteral("UDV032");
    return true;
}

bool TvoDV::CheckFolderToDefault(const QString &label, const QString &path, const QString &defaultValue)
{
    clearLastTexts();
    const qsizetype lastSeparator = path.lastIndexOf(u'/');
    const QString folder = trimText(path.left(std::max<qsizetype>(0, lastSeparator)));
    // A path of the root folder ("/name") has a folder too.
    const bool hasFolder = lastSeparator >= 0 && (!folder.isEmpty() || path.startsWith(u'/'));
    if (FileNameNoExt(path).isEmpty() || hasFolder)
        return false;
    LastDFVErrDetails = formatText(uiText(ConfigText::FolderUndefinedChangedText), label, label);
    LastMessage = messageLines({formatText(uiText(ConfigText::FolderUndefinedText), label),
                                formatText(uiText(ConfigText::ChangedToDefaultFolderText), label), defaultValue});
    LastMessageID = QStringLiteral("UDV033");
    return true;
}

bool TvoDV::CheckProgramFilesFolder(const QString &label, const QString &path)
{
    clearLastTexts();
    m_relocatedPath = path;
    const QString native = ProgramFilesNativeFolder();
    const QString x86 = ProgramFilesX86Folder();
    // Without the two folders (as on Linux) there is nowhere to move a path.
    if (path.isEmpty() || native.isEmpty() || x86.isEmpty() || native == x86)
        return false;
    const auto tryMove = [&](const QString &from, const QString &to) {
        if (!path.startsWith(from, Qt::CaseInsensitive) || !CheckFileFound(label, path))
            return false;
        const QString candidate = to + path.mid(from.size());
        if (CheckFileFound(label, candidate))
            return false;
        clearLastTexts();
        LastDFVErrDetails = formatText(uiText(ConfigText::FolderChangedText), label, from, to);
        m_relocatedPath = candidate;
        return true;
    };
    return tryMove(native, x86) || tryMove(x86, native);
}
