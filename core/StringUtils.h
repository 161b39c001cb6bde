#pragma once

#include <QString>

// Text slicing with forgiving bounds; positions count characters from 1.
QString StrLeft(const QString &s, int count);
QString StrMid(const QString &s, int index, int count);
QString StrRight(const QString &s, int count);
int PosFrom(int index, const QString &s, const QString &subStr);
QString LineFeedsToSpaces(const QString &text);
// The text with the letters a to z in upper case and every other character
// as it stands: how a filter compares without case, and so how the values
// offered for a filter are told apart ("Été", "été" and "ÉTÉ" are three).
QString upperCaseAToZ(const QString &text);

// Parts of a file name.  Paths are native Linux paths: the file name part
// follows the last '/'; an extension begins at the last '.' of that part.
QString FileNameNoExt(const QString &fileName);
QString FileExtNoDot(const QString &fileName, bool keepDot = false);
// The folder part, up to and including its last '/' (a Linux path has no drive).
QString PathWithoutDrive(const QString &fileName);

// Special folders, with a trailing '/', or empty when the system has none.
QString DesktopFolder();
QString DocumentsFolder();
// While one lives, DocumentsFolder() gives the answer it gave first: opening
// a data file asks for every definition it reads, and each answer reads the
// user's folder settings from disk.
class DocumentsFolderHold {
public:
    DocumentsFolderHold();
    ~DocumentsFolderHold();
    DocumentsFolderHold(const DocumentsFolderHold &) = delete;
    DocumentsFolderHold &operator=(const DocumentsFolderHold &) = delete;
};
// Linux has no program-files folders: these answer the empty text, and the
// checks that move a path between the two leave it alone.
QString ProgramFilesFolder();
QString ProgramFilesNativeFolder();
QString ProgramFilesX86Folder();

// A 32-bit process on 64-bit Windows: never here.
bool IsWow64();
// True when an automation server of that ProgID is running.
bool IsComServerRunning(const QString &progId);
