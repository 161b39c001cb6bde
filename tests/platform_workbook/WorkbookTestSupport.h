#pragma once

#include "platform/automation/AutomationObject.h"
#include "platform/workbook/WorkbookDocument.h"
#include "platform/workbook/WorkbookServer.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QStandardPaths>
#include <QString>

#include <memory>

#include <gtest/gtest.h>

// Drives the workbook server as the spreadsheet adapters do.
struct ServerSession {
    std::shared_ptr<WorkbookApplication> application = WorkbookApplication::create();

    ServerSession() { application->setLocale(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Workbooks.Open with all fifteen arguments, then ActiveWorkbook.
    std::shared_ptr<AutomationObject> open(const QString &path, bool readOnly = true, const QString &password = QString())
    {
        application->object(QStringLiteral("Workbooks"))
            ->call(QStringLiteral("Open"), {path, false, readOnly, Variant::missing(), password, QString(), true, Variant::missing(),
                                            Variant::missing(), Variant::missing(), false, Variant::missing(), false,
                                            Variant::missing(), Variant::missing()});
        return application->object(QStringLiteral("ActiveWorkbook"));
    }

    static std::shared_ptr<AutomationObject> sheet(const std::shared_ptr<AutomationObject> &workbook, const Variant &key)
    {
        return workbook->object(QStringLiteral("Worksheets"), {key});
    }

    static std::shared_ptr<AutomationObject> range(const std::shared_ptr<AutomationObject> &sheet, const QString &first,
                                                   const QString &last = QString())
    {
        return sheet->object(QStringLiteral("Range"), {first, last.isEmpty() ? first : last});
    }

    static void saveAs(const std::shared_ptr<AutomationObject> &workbook, const QString &path, const Variant &format = 51)
    {
        workbook->call(QStringLiteral("SaveAs"), {path, format, Variant::missing(), Variant::missing(), false, Variant::missing(), 1,
                                                  Variant::missing(), false, Variant::missing(), Variant::missing(),
                                                  Variant::missing(), Variant::missing()});
    }

    // Insert or delete whole rows first..last as the adapters do.
    static void insertRows(const std::shared_ptr<AutomationObject> &sheet, int first, int last)
    {
        range(sheet, QStringLiteral("A%1").arg(first), QStringLiteral("A%1").arg(last))
            ->object(QStringLiteral("EntireRow"))
            ->object(QStringLiteral("Rows"))
            ->call(QStringLiteral("Insert"), {-4121, Variant::missing()});
    }
    static void deleteRows(const std::shared_ptr<AutomationObject> &sheet, int first, int last)
    {
        range(sheet, QStringLiteral("A%1").arg(first), QStringLiteral("A%1").arg(last))
            ->object(QStringLiteral("EntireRow"))
            ->object(QStringLiteral("Rows"))
            ->call(QStringLiteral("Delete"), {-4162});
    }
};

// Debian's python3 with openpyxl, the independent reader of saved workbooks;
// empty when it is not installed.
inline QString pythonWithOpenpyxl()
{
    for (const QString &candidate : {QStringLiteral("/usr/bin/python3"), QStandardPaths::findExecutable(QStringLiteral("python3"))}) {
        if (!candidate.isEmpty() && QFile::exists(candidate) &&
            runProgram(candidate, {QStringLiteral("-c"), QStringLiteral("import openpyxl")}) == 0)
            return candidate;
    }
    return {};
}

// Opens the two-table workbook (MiniWorkbook's twoTableWorkbook), inserts and
// deletes rows as a run does (three inside the first table, one above both)
// and saves it: the first table then stands at A1:B6, the second at A9:B11.
inline void saveWithTablesMoved(const QString &source, const QString &saved)
{
    ServerSession session;
    auto workbook = session.open(source);
    auto sheet = ServerSession::sheet(workbook, QStringLiteral("Tasks"));
    ServerSession::insertRows(sheet, 4, 6);
    ServerSession::deleteRows(sheet, 1, 1);
    ServerSession::saveAs(workbook, saved);
    workbook->call(QStringLiteral("Close"), {false});
}

// What openpyxl finds of the tables of sheet Tasks in each workbook: a line
// "name ref [header texts]" per table; the reader's error text when it fails.
inline QString tablesAsOpenpyxlReadsThem(const QString &python, const QStringList &paths)
{
    const QString script = QStringLiteral(
        "import sys, warnings, openpyxl\n"
        "warnings.simplefilter('ignore')\n"
        "for path in sys.argv[1:]:\n"
        "    ws = openpyxl.load_workbook(path)['Tasks']\n"
        "    refs = dict(ws.tables.items())\n"
        "    for name in sorted(refs):\n"
        "        print(name, refs[name], [c.value for c in ws[refs[name]][0]])\n");
    QString output;
    runProgram(python, QStringList{QStringLiteral("-c"), script} + paths, &output);
    return output.trimmed();
}

inline const QString kMovedTablesAsRead = QStringLiteral("Lower A9:B11 ['Step', 'Days']\nUpper A1:B6 ['Task', 'Cost']");

// Opens a package built by a test; a refusal fails the test and gives null.
inline std::unique_ptr<WorkbookDocument> openPackage(const QByteArray &bytes)
{
    auto opened = WorkbookDocument::fromPackage(bytes);
    EXPECT_TRUE(opened) << (opened ? std::string() : opened.error().toStdString());
    return opened ? std::move(opened).value() : nullptr;
}
