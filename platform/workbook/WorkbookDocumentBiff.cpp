// Reading the values of an Excel 97-2003 (BIFF) workbook through freexl.
#include "platform/workbook/WorkbookDocument.h"

#include "platform/workbook/TextConversion.h"

#include <freexl.h>

#include <QDateTime>
#include <QFile>

namespace {

struct FreexlCloser {
    void operator()(const void *handle) const { freexl_close(handle); }
};

double serialOfText(const QString &text, int kind)
{
    if (kind == FREEXL_CELL_TIME) {
        const QTime time = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
        return time.isValid() ? time.msecsSinceStartOfDay() / 86400000.0 : 0;
    }
    const QDateTime when = kind == FREEXL_CELL_DATE ? QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0))
                                                    : QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!when.isValid())
        return 0;
    return TextConversion::serialOfDate(when.date().year(), when.date().month(), when.date().day()) +
           when.time().msecsSinceStartOfDay() / 86400000.0;
}

} // namespace

Result<std::unique_ptr<WorkbookDocument>> WorkbookDocument::fromBiffFile(const QString &path)
{
    using R = Result<std::unique_ptr<WorkbookDocument>>;
    const void *rawHandle = nullptr;
    const QByteArray nativePath = QFile::encodeName(path);
    if (freexl_open(nativePath.constData(), &rawHandle) != FREEXL_OK || !rawHandle) {
        if (rawHandle)
            freexl_close(rawHandle);
        return R::failure(QStringLiteral("The file is damaged: it is not a readable .xls workbook"));
    }
    std::unique_ptr<const void, FreexlCloser> handle(rawHandle);
    unsigned int info = 0;
    if (freexl_get_info(rawHandle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return R::failure(QStringLiteral("The .xls workbook is password-protected; save it as an .xlsx workbook to use it"));
    unsigned int sheetCount = 0;
    if (freexl_get_info(rawHandle, FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK || sheetCount == 0)
        return R::failure(QStringLiteral("The file is damaged: the .xls workbook holds no worksheet"));

    std::unique_ptr<WorkbookDocument> document(new WorkbookDocument);
    document->m_biff = true;
    // Cell formats of our own for the kinds freexl tells apart.
    document->m_xfFormatCodes = {QStringLiteral("General"), QStringLiteral("m/d/yyyy"), QStringLiteral("m/d/yyyy h:mm"),
                                 QStringLiteral("h:mm:ss")};
    for (unsigned short index = 0; index < sheetCount; ++index) {
        Sheet sheet;
        const char *name = nullptr;
        if (freexl_get_worksheet_name(rawHandle, index, &name) != FREEXL_OK || !name)
            return R::failure(QStringLiteral("The file is damaged: a worksheet of the .xls workbook cannot be read"));
        sheet.name = QString::fromUtf8(name);
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_select_active_worksheet(rawHandle, index) != FREEXL_OK ||
            freexl_worksheet_dimensions(rawHandle, &rows, &columns) != FREEXL_OK)
            return R::failure(QStringLiteral("The file is damaged: a worksheet of the .xls workbook cannot be read"));
        for (unsigned int r = 0; r < rows && r < 65536; ++r) {
            SheetRow row;
            row.index = static_cast<int>(r) + 1;
            for (unsigned short c = 0; c < columns && c < 256; ++c) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(rawHandle, r, c, &value) != FREEXL_OK || value.type == FREEXL_CELL_NULL)
                    continue;
                Cell cell;
                cell.column = c + 1;
                switch (value.type) {
                case FREEXL_CELL_INT:
                    cell.kind = CellKind::Number;
                    cell.number = value.value.int_value;
                    break;
                case FREEXL_CELL_DOUBLE:
                    cell.kind = CellKind::Number;
                    cell.number = value.value.double_value;
                    break;
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    cell.kind = CellKind::Number;
                    cell.number = serialOfText(QString::fromUtf8(value.value.text_value), value.type);
                    cell.style = value.type == FREEXL_CELL_DATE ? 1 : value.type == FREEXL_CELL_DATETIME ? 2 : 3;
                    break;
                default:
                    cell.kind = CellKind::InlineText;
                    cell.ensureExtra().text = QString::fromUtf8(value.value.text_value);
                    break;
                }
                row.cells.push_back(std::move(cell));
            }
            if (!row.cells.empty())
                sheet.rows.push_back(std::move(row));
        }
        document->m_sheets.push_back(std::move(sheet));
    }
    return R(std::move(document));
}
