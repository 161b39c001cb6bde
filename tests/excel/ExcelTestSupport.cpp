/*
 * Supplies the Excel tests with a fake machine registry and with small workbooks built in memory.
 * OfficeRegistry points an environment variable at its own folder, and install turns an Excel
 * description into a JSON registry file and, if wanted, a program file beside it. The usual path
 * is to take a description from excelOfVersion, change the fields a test cares about, install it
 * and then create the object that reads it. The workbook half is separate: the cell helpers return
 * XML text for a sheet's data, and buildWorkbook wraps the sheets in the parts of an xlsx package
 * and returns its bytes.
 */
#include "tests/excel/ExcelTestSupport.h"

#include "platform/office/ProgramFile.h"
#include "platform/workbook/ZipPackage.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// An empty name stands for the default value of a key, which is how CurVer and the App Paths entry
// are written.
QJsonObject stringValue(const QString &name, const QString &data)
{
    return QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("type"), QStringLiteral("REG_SZ")}, {QStringLiteral("data"), data}};
}

// The path starts below the root key, because the root is given by the name of the JSON file.
QJsonObject key(const QString &path, const QJsonArray &values)
{
    return QJsonObject{{QStringLiteral("key"), path}, {QStringLiteral("values"), values}};
}

// A failed ASSERT leaves just this function, not the caller, so the test is marked as failed but
// goes on. ASSERT also requires the function to return void.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// Escapes the characters <, >, & and the double quote, which makes the text fit for XML content as
// well as for attributes in double quotes.
QString escaped(const QString &text) { return text.toHtmlEscaped(); }

} // namespace

// The variable belongs to the whole process, so its old value is kept for the destructor.
// Installing an empty description at once means that a test which installs nothing sees a readable
// registry without Excel.
OfficeRegistry::OfficeRegistry()
{
    m_previous = qgetenv("TVO_REGISTRY_DIR");
    qputenv("TVO_REGISTRY_DIR", QFile::encodeName(m_folder.path()));
    Excel none;
    none.appPath = false;
    none.programExists = false;
    install(none);
}

// If two instances overlap, the later one must end first, or the variable is left pointing at the
// wrong folder.
OfficeRegistry::~OfficeRegistry() { qputenv("TVO_REGISTRY_DIR", m_previous); }

// The version is used as an index and must lie between 0 and 9. Version 0 has neither an App Paths
// value nor a program file, and leaves before the table is read.
OfficeRegistry::Excel OfficeRegistry::excelOfVersion(int version)
{
    static const char *const curVers[] = {"", "Excel.Application.9", "Excel.Application.10", "Excel.Application.11",
                                          "Excel.Application.12", "Excel.Application.14", "Excel.Application.15",
                                          "Excel.Application.16", "Excel.Application.16", "Excel.Application.16"};
    Excel excel;
    if (version == 0) {
        excel.appPath = false;
        excel.programExists = false;
        return excel;
    }
    excel.curVer = QString::fromLatin1(curVers[version]);
    excel.fileVersion = QStringLiteral("%1.0.4266.1001").arg(version >= 7 ? 16 : version + 8);
    // Versions 7, 8 and 9 have the same CurVer and file version, so the release ids are what sets
    // 8 and 9 apart. Version 7 has none.
    if (version == 8)
        excel.releaseIds64 = QStringLiteral("ProPlus2019Volume");
    if (version == 9)
        excel.releaseIds64 = QStringLiteral("ProPlus2021Volume,ProjectPro2021Volume");
    return excel;
}

// Replaces the whole registry file, so nothing of an earlier install remains. An object that has
// already read the registry is not told of the change.
void OfficeRegistry::install(const Excel &excel)
{
    QJsonArray keys;
    // The raw JSON wins over curVer, which lets a test write a value of another type. Text that
    // does not parse becomes an empty object without any error.
    if (!excel.curVerJson.isEmpty()) {
        keys.append(key(QStringLiteral("SOFTWARE\\Classes\\Excel.Application\\CurVer"),
                        QJsonArray{QJsonDocument::fromJson(excel.curVerJson).object()}));
    } else if (excel.curVer) {
        keys.append(key(QStringLiteral("SOFTWARE\\Classes\\Excel.Application\\CurVer"), QJsonArray{stringValue(QString(), *excel.curVer)}));
    }
    // Removed first, so that a description without a program does not find the file of the
    // previous install.
    QFile::remove(programPath());
    if (excel.programExists)
        writeFile(programPath(), ProgramFile::descriptor(excel.fileVersion, excel.binaryType));
    if (excel.appPath) {
        // The test is isNull and not isEmpty, because an empty override is a case of its own: the
        // value exists but holds no path.
        const QString path = excel.appPathOverride.isNull() ? programPath() : excel.appPathOverride;
        // Both views get the same path, so the program is found whichever of them a process reads.
        for (const char *view : {"SOFTWARE\\", "SOFTWARE\\WOW6432Node\\"})
            keys.append(key(QLatin1String(view) + QStringLiteral("Microsoft\\Windows\\CurrentVersion\\App Paths\\excel.exe"),
                            QJsonArray{stringValue(QString(), path)}));
    }
    const QString clickToRun = QStringLiteral("Microsoft\\Office\\ClickToRun\\Configuration");
    if (excel.releaseIds64)
        keys.append(key(QStringLiteral("SOFTWARE\\") + clickToRun, QJsonArray{stringValue(QStringLiteral("ProductReleaseIds"), *excel.releaseIds64)}));
    if (excel.releaseIds32)
        keys.append(key(QStringLiteral("SOFTWARE\\WOW6432Node\\") + clickToRun,
                        QJsonArray{stringValue(QStringLiteral("ProductReleaseIds"), *excel.releaseIds32)}));
    // This asks whether a name is set, not whether it has text, so an empty name is written as an
    // empty ProductName value.
    if (excel.packName)
        keys.append(key(QStringLiteral("SOFTWARE\\Classes\\Installer\\Products\\00002109020090400000000000F01FEC"),
                        QJsonArray{stringValue(QStringLiteral("ProductName"), *excel.packName)}));
    const QJsonObject root{{QStringLiteral("format"), QStringLiteral("Telvane ZAV Orvex registry")},
                           {QStringLiteral("version"), 1},
                           {QStringLiteral("keys"), keys}};
    // Written last, when all the keys have been collected, since the file is produced in one go.
    writeFile(m_folder.filePath(QStringLiteral("HKEY_LOCAL_MACHINE.json")), QJsonDocument(root).toJson());
}

// ---------------------------------------------------------------- workbooks

QString numberCell(const QString &ref, double value, int style)
{
    // Style 0 is the default and is left out. Seventeen significant digits are enough to bring any
    // double back unchanged. For example, B2 with 1.5 and style 2 gives <c r="B2"
    // s="2"><v>1.5</v></c>.
    return QStringLiteral("<c r=\"%1\"%2><v>%3</v></c>").arg(ref, style ? QStringLiteral(" s=\"%1\"").arg(style) : QString(), QString::number(value, 'g', 17));
}

QString textCell(const QString &ref, const QString &text)
{
    // The text is stored in the cell itself, so the package needs no shared strings part. The
    // space attribute keeps blanks at the start and end of the text.
    return QStringLiteral("<c r=\"%1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">%2</t></is></c>").arg(ref, escaped(text));
}

QString errorCell(const QString &ref, const QString &error)
{
    return QStringLiteral("<c r=\"%1\" t=\"e\"><v>%2</v></c>").arg(ref, escaped(error));
}

// The before, sheetData and after texts go in as raw XML, so the caller must supply well-formed
// elements in an order the format allows. Just the sheet name is escaped here.
QByteArray buildWorkbook(const std::vector<TestSheet> &sheets)
{
    const QByteArray header = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray relations = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    QByteArray types = header + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                                "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                                "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                                "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                                "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
    QByteArray sheetList;
    QByteArray workbookRelations = header + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    std::map<QString, QByteArray> parts;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        // One number ties the sheet's entries together: the first sheet is sheet1.xml with sheetId
        // 1 and rId1. If they disagreed, the workbook would point to the wrong part or to none.
        const QByteArray n = QByteArray::number(static_cast<int>(i + 1));
        types += "<Override PartName=\"/xl/worksheets/sheet" + n +
                 ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
        sheetList += "<sheet name=\"" + escaped(sheets[i].name).toUtf8() + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        workbookRelations += "<Relationship Id=\"rId" + n + "\" Type=\"" + relations + "/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
        parts[QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1)] =
            header + "<worksheet xmlns=\"" + main + "\" xmlns:r=\"" + relations + "\">" + sheets[i].before.toUtf8() + "<sheetData>" +
            sheets[i].sheetData.toUtf8() + "</sheetData>" + sheets[i].after.toUtf8() + "</worksheet>";
    }
    // The id of the styles has no number, so it cannot clash with rId1, rId2 and so on, however
    // many sheets there are.
    workbookRelations += "<Relationship Id=\"rIdStyles\" Type=\"" + relations + "/styles\" Target=\"styles.xml\"/></Relationships>";
    types += "</Types>";
    parts[QStringLiteral("[Content_Types].xml")] = types;
    parts[QStringLiteral("_rels/.rels")] = header + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                                    "<Relationship Id=\"rId1\" Type=\"" + relations + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    parts[QStringLiteral("xl/workbook.xml")] = header + "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + relations + "\"><sheets>" + sheetList + "</sheets></workbook>";
    parts[QStringLiteral("xl/_rels/workbook.xml.rels")] = workbookRelations;
    // Style 1: a date (d/m/yyyy in the file's built-in format 14); style 2: two decimals.
    parts[QStringLiteral("xl/styles.xml")] = header + "<styleSheet xmlns=\"" + main + "\">"
        "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
        "<cellXfs count=\"3\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
        "<xf numFmtId=\"14\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
        "<xf numFmtId=\"2\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/></cellXfs>"
        "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles></styleSheet>";
    ZipPackage package;
    package.setPart(QStringLiteral("[Content_Types].xml"), parts[QStringLiteral("[Content_Types].xml")]);
    // The map hands out the parts in name order, with "[" before "_" and "_" before "x". The
    // content types therefore come first here too, and are set again with the same bytes.
    for (const auto &[name, bytes] : parts)
        package.setPart(name, bytes);
    return package.write().value();
}
