#include "tests/platform_workbook/MiniWorkbook.h"

#include "platform/workbook/ZipPackage.h"

namespace {
const char kMiniHeader[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
const char kMain[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
} // namespace

std::map<QString, QByteArray> miniWorkbookParts()
{
    std::map<QString, QByteArray> parts;
    const QByteArray header(kMiniHeader);
    parts[QStringLiteral("[Content_Types].xml")] = header +
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
        "<Override PartName=\"/xl/worksheets/sheet2.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
        "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
        "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
        "<Override PartName=\"/xl/calcChain.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/>"
        "<Override PartName=\"/xl/tables/table1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.table+xml\"/>"
        "<Override PartName=\"/xl/charts/chart1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.drawingml.chart+xml\"/>"
        "</Types>";
    parts[QStringLiteral("_rels/.rels")] = header +
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
        "</Relationships>";
    parts[QStringLiteral("xl/workbook.xml")] = header + "<workbook xmlns=\"" + kMain +
        "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<bookViews><workbookView activeTab=\"0\"/></bookViews>"
        "<sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Report\" sheetId=\"2\" r:id=\"rId2\"/></sheets>"
        "<definedNames><definedName name=\"Costs\">Data!$B$2:$B$4</definedName></definedNames>"
        "<calcPr calcId=\"191029\"/></workbook>";
    parts[QStringLiteral("xl/_rels/workbook.xml.rels")] = header +
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet2.xml\"/>"
        "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
        "<Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
        "<Relationship Id=\"rId5\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain\" Target=\"calcChain.xml\"/>"
        "</Relationships>";
    parts[QStringLiteral("xl/worksheets/sheet1.xml")] = header + "<worksheet xmlns=\"" + kMain +
        "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<dimension ref=\"A1:E5\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\">"
        "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"
        "<selection pane=\"bottomLeft\" activeCell=\"B3\" sqref=\"B3\"/></sheetView></sheetViews>"
        "<sheetFormatPr defaultRowHeight=\"15\"/><cols><col min=\"1\" max=\"1\" width=\"20\" customWidth=\"1\"/></cols>"
        "<sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>2</v></c><c r=\"B2\" s=\"1\"><v>1</v></c><c r=\"C2\"><f t=\"shared\" ref=\"C2:C4\" si=\"0\">B2*2</f><v>2</v></c>"
        "<c r=\"D2\"><f t=\"array\" ref=\"D2\">B2:B3</f><v>1</v></c><c r=\"E2\" s=\"2\"/></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>3</v></c><c r=\"B3\" s=\"1\"><v>2</v></c><c r=\"C3\"><f t=\"shared\" si=\"0\"/><v>4</v></c><c r=\"D3\"><v>2</v></c></row>"
        "<row r=\"4\"><c r=\"A4\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> Third </t></is></c><c r=\"B4\" s=\"1\"><v>3</v></c><c r=\"C4\"><f t=\"shared\" si=\"0\"/><v>6</v></c></row>"
        "<row r=\"5\"><c r=\"B5\"><f>SUM(B2:B4)</f><v>6</v></c><c r=\"D5\"><f t=\"array\" ref=\"D5:E5\">B4:C4</f><v>3</v></c>"
        "<c r=\"E5\"><v>6</v></c></row>"
        "</sheetData>"
        "<autoFilter ref=\"A1:B4\"/>"
        "<mergeCells count=\"1\"><mergeCell ref=\"A6:B6\"/></mergeCells>"
        "<conditionalFormatting sqref=\"B2:B4\"><cfRule type=\"expression\" priority=\"1\"><formula>B2&gt;1</formula></cfRule></conditionalFormatting>"
        "<dataValidations count=\"1\"><dataValidation type=\"list\" sqref=\"A2:A4\"><formula1>$A$2:$A$4</formula1></dataValidation></dataValidations>"
        "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
        "<tableParts count=\"1\"><tablePart r:id=\"rId1\"/></tableParts></worksheet>";
    parts[QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels")] = header +
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/table\" Target=\"../tables/table1.xml\"/>"
        "</Relationships>";
    parts[QStringLiteral("xl/tables/table1.xml")] = header + "<table xmlns=\"" + kMain +
        "\" id=\"1\" name=\"Tasks\" displayName=\"Tasks\" ref=\"A1:B4\"><autoFilter ref=\"A1:B4\"/><tableColumns count=\"2\">"
        "<tableColumn id=\"1\" name=\"Task\"/><tableColumn id=\"2\" name=\"Cost\"/></tableColumns></table>";
    parts[QStringLiteral("xl/worksheets/sheet2.xml")] = header + "<worksheet xmlns=\"" + kMain + "\"><sheetData>"
        "<row r=\"1\"><c r=\"A1\"><f>Data!B5</f><v>6</v></c></row>"
        "<row r=\"2\"><c r=\"A2\"><f>SUM(Data!B2:B4)</f><v>6</v></c></row>"
        "<row r=\"3\"><c r=\"A3\"><f>Data!$B$3</f><v>2</v></c></row>"
        "</sheetData></worksheet>";
    parts[QStringLiteral("xl/styles.xml")] = header + "<styleSheet xmlns=\"" + kMain + "\">"
        "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"#,##0.00&quot; h&quot;\"/></numFmts>"
        "<fonts count=\"1\"><font><sz val=\"11\"/><color theme=\"1\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
        "<cellXfs count=\"3\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
        "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
        "<xf numFmtId=\"49\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/></cellXfs>"
        "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles></styleSheet>";
    parts[QStringLiteral("xl/sharedStrings.xml")] = header + "<sst xmlns=\"" + kMain + "\" count=\"4\" uniqueCount=\"4\">"
        "<si><t>Task</t></si><si><t>Cost</t></si><si><t>First</t></si><si><r><t>Sec</t></r><r><rPr><b/></rPr><t>ond</t></r></si></sst>";
    parts[QStringLiteral("xl/calcChain.xml")] = header + "<calcChain xmlns=\"" + kMain + "\"><c r=\"B5\" i=\"1\"/></calcChain>";
    parts[QStringLiteral("xl/charts/chart1.xml")] = header +
        "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"><c:chart><c:plotArea><c:lineChart><c:ser>"
        "<c:idx val=\"0\"/><c:order val=\"0\"/><c:val><c:numRef><c:f>Data!$B$2:$B$3</c:f><c:numCache><c:formatCode>General</c:formatCode>"
        "<c:ptCount val=\"2\"/><c:pt idx=\"0\"><c:v>1</c:v></c:pt><c:pt idx=\"1\"><c:v>2</c:v></c:pt></c:numCache></c:numRef></c:val>"
        "</c:ser></c:lineChart></c:plotArea></c:chart></c:chartSpace>";
    return parts;
}

QByteArray zipParts(const std::map<QString, QByteArray> &parts)
{
    ZipPackage package;
    // The content types first, as packages have them.
    if (const auto types = parts.find(QStringLiteral("[Content_Types].xml")); types != parts.end())
        package.setPart(types->first, types->second);
    for (const auto &[name, bytes] : parts)
        package.setPart(name, bytes);
    return package.write().value();
}

namespace {

QByteArray tablePart(int id, const char *name, const char *ref, const char *first, const char *second)
{
    return QByteArray(kMiniHeader) + "<table xmlns=\"" + kMain + "\" id=\"" + QByteArray::number(id) + "\" name=\"" + name +
           "\" displayName=\"" + name + "\" ref=\"" + ref + "\" totalsRowShown=\"0\"><autoFilter ref=\"" + ref +
           "\"/><tableColumns count=\"2\"><tableColumn id=\"1\" name=\"" + first + "\"/><tableColumn id=\"2\" name=\"" + second +
           "\"/></tableColumns><tableStyleInfo name=\"TableStyleMedium9\" showRowStripes=\"1\"/></table>";
}

QByteArray inlineCell(const char *reference, const char *text)
{
    return QByteArray("<c r=\"") + reference + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

QByteArray numberCell(const char *reference, int value)
{
    return QByteArray("<c r=\"") + reference + "\"><v>" + QByteArray::number(value) + "</v></c>";
}

} // namespace

QByteArray twoTableWorkbook()
{
    std::map<QString, QByteArray> parts;
    const QByteArray header(kMiniHeader);
    parts[QStringLiteral("[Content_Types].xml")] = header +
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
        "<Override PartName=\"/xl/tables/table1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.table+xml\"/>"
        "<Override PartName=\"/xl/tables/table2.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.table+xml\"/>"
        "</Types>";
    parts[QStringLiteral("_rels/.rels")] = header +
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
        "</Relationships>";
    parts[QStringLiteral("xl/workbook.xml")] = header + "<workbook xmlns=\"" + kMain +
        "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheets><sheet name=\"Tasks\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    parts[QStringLiteral("xl/_rels/workbook.xml.rels")] = header +
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "</Relationships>";
    parts[QStringLiteral("xl/worksheets/sheet1.xml")] = header + "<worksheet xmlns=\"" + kMain +
        "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheetData>"
        "<row r=\"1\">" + inlineCell("A1", "Title") + "</row>"
        "<row r=\"2\">" + inlineCell("A2", "Task") + inlineCell("B2", "Cost") + "</row>"
        "<row r=\"3\">" + inlineCell("A3", "Dig") + numberCell("B3", 10) + "</row>"
        "<row r=\"4\">" + inlineCell("A4", "Pour") + numberCell("B4", 20) + "</row>"
        "<row r=\"7\">" + inlineCell("A7", "Step") + inlineCell("B7", "Days") + "</row>"
        "<row r=\"8\">" + inlineCell("A8", "Plan") + numberCell("B8", 3) + "</row>"
        "<row r=\"9\">" + inlineCell("A9", "Build") + numberCell("B9", 5) + "</row>"
        "</sheetData><tableParts count=\"2\"><tablePart r:id=\"rId1\"/><tablePart r:id=\"rId2\"/></tableParts></worksheet>";
    parts[QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels")] = header +
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/table\" Target=\"../tables/table1.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/table\" Target=\"../tables/table2.xml\"/>"
        "</Relationships>";
    parts[QStringLiteral("xl/tables/table1.xml")] = tablePart(1, "Upper", "A2:B4", "Task", "Cost");
    parts[QStringLiteral("xl/tables/table2.xml")] = tablePart(2, "Lower", "A7:B9", "Step", "Days");
    return zipParts(parts);
}

QByteArray miniWorkbook()
{
    return zipParts(miniWorkbookParts());
}
