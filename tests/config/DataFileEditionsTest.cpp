/*
 * Loads definition files of four data file editions and checks the values that end up in the
 * shared SDs model. The three older editions are read as text fixtures, re-encoded once for each
 * entry in kEncodings, written out and loaded, and each pass must meet the same expectations. The
 * current edition is loaded straight from its fixture. Every load has to come before the reads
 * through SDs, whose items are numbered from 1. The Kelo test also saves the model and reads a
 * value back from the saved file.
 */
#include "config/INI_Utils.h"
#include "config/TvoSDs.h"
#include "base/DaySerial.h"
#include "tests/config/ConfigTestSupport.h"

#include <QFile>
#include <QStringEncoder>

#include <gtest/gtest.h>

namespace {

using DataFileEditionsTest = ConfigTest;

// The check is EXPECT rather than ASSERT because ASSERT returns without a value, which a function
// returning QString can't do. If the file doesn't open, the failure is recorded and the caller
// goes on with empty text.
QString fixtureText(const QString &name)
{
    QFile file(configTestData(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
}

// The fixture as Windows wrote it: UTF-16 with its mark, or the ANSI code page.
QByteArray encoded(const QString &text, const char *encoding)
{
    // QStringEncoder writes no byte order mark by default, so the mark is put in front by hand:
    // "A" becomes FF FE 41 00.
    if (qstrcmp(encoding, "utf-16le") == 0)
        return QByteArray("\xFF\xFE", 2) + QByteArray(QStringEncoder(QStringConverter::Utf16LE).encode(text));
    // Latin-1 and Windows-1252 agree outside that range, so é is the single byte E9 in both. A
    // euro sign in a fixture would break this, as Latin-1 has no such character.
    if (qstrcmp(encoding, "windows-1252") == 0)
        return text.toLatin1(); // the fixtures use no character of 0x80..0x9F
    // A name not matched above ends up here, so a new entry in kEncodings needs its own branch or
    // it is tested as UTF-8.
    return text.toUtf8();
}

const char *const kEncodings[] = {"utf-8", "utf-16le", "windows-1252"};

TEST_F(DataFileEditionsTest, CurrentEditionWrittenByHandLoads)
{
    loadDefinitions(configTestData(QStringLiteral("current-edition.zave")), DataFileEdition::Current, 2);
    const TvoSD &xl = *SDs->getItems(1);
    EXPECT_EQ(xl.getDescription(), QStringLiteral("Plant shutdown"));
    EXPECT_EQ(xl.SCF->getDSF_OpenPasswordXL(), QStringLiteral("secret"));
    EXPECT_EQ(xl.SCO->CutOffDate, DaySerial::fromDate(QDate(2023, 3, 15)));
    EXPECT_EQ(xl.SCO->MHPPPD, 7.5);
    EXPECT_EQ(xl.DSM->getItems(3)->getTaskFldXL(), QStringLiteral("C"));
    EXPECT_EQ(xl.DSF->getItems(1)->FilterOperator, 8);
    const TvoSD &mp = *SDs->getItems(2);
    // Type 0 goes with the MP fields read below; the Excel-only Kelo edition expects 1.
    EXPECT_EQ(mp.SCF->DataSourceType, 0);
    EXPECT_EQ(mp.DSM->getItems(2)->getTaskFldDescMP(), QStringLiteral("Task Name"));
    EXPECT_EQ(mp.DSF->getItems(1)->TaskFldValueMP, QStringLiteral("Level 2"));
    EXPECT_FALSE(mp.DSF->Enabled);
}

TEST_F(DataFileEditionsTest, KeloEditionLoadsIntoTheCurrentModel)
{
    const QString text = fixtureText(QStringLiteral("kelo-edition.ZAVP"));
    for (const char *encoding : kEncodings) {
        // The expectations are the same in each pass, so the trace is what tells which encoding
        // failed.
        SCOPED_TRACE(encoding);
        loadDefinitions(writeFile(QStringLiteral("kelo.ZAVP"), encoded(text, encoding)), DataFileEdition::Kelo, 1);
        const TvoSD &sd = *SDs->getItems(1);
        EXPECT_EQ(sd.getDescription(), QStringLiteral("Kelo plant"));
        // The é tells the encodings apart: C3 A9 in UTF-8, E9 00 in UTF-16LE and E9 in
        // Windows-1252. Plain ASCII text would not show UTF-8 and Windows-1252 being confused.
        EXPECT_EQ(sd.PD->getProjectClient(), QStringLiteral("Acme Caf\u00e9"));
        const TvoSCF &f = *sd.SCF;
        // The Kelo edition knew Excel sources only.
        EXPECT_EQ(f.DataSourceType, 1);
        EXPECT_FALSE(f.DSF_ProcessSP);
        EXPECT_EQ(f.getDSF_DrivePathFilenameExtnMP(), QString());
        EXPECT_EQ(f.getDSF_DrivePathFilenameExtnXL(), QStringLiteral("C:\\Data\\plant.xls"));
        EXPECT_EQ(f.DSF_THR, 3);
        EXPECT_EQ(f.getTF_DrivePathFilenameExtnXL(), QStringLiteral("C:\\Templates\\kelo.xls"));
        EXPECT_EQ(f.getTF_OpenPasswordXL(), QStringLiteral("tpw"));
        EXPECT_EQ(f.TF_TaskSummaryWS, QStringLiteral("TS"));
        EXPECT_EQ(f.TF_ChartDataWS, QStringLiteral("CD"));
        const TvoSCO &o = *sd.SCO;
        // The flags are joined into one condition, so a failure here doesn't say which of them was
        // wrong.
        EXPECT_TRUE(o.GenerateEarlyBL && o.GenerateLateTGT && o.GenerateTPD);
        EXPECT_FALSE(o.GenerateLateBL || o.GenerateEarlyTGT || o.GeneratePHG);
        EXPECT_EQ(o.MHQty, 1);
        EXPECT_EQ(o.MHPPPD, 7.5);
        EXPECT_EQ(sd.DSM->getItems(19)->getTaskFldXL(), QStringLiteral("T"));
        EXPECT_TRUE(sd.DSM->getItems(19)->TaskFldRequired);
        // ASSERT keeps the reads of rows 1 and 2 from running on a shorter list. A failure leaves
        // the whole test, including the remaining encodings and the save.
        ASSERT_EQ(sd.DSF->Count(), 2);
        EXPECT_EQ(sd.DSF->getItems(1)->FilterOperator, 8);
        EXPECT_FALSE(sd.DSF->getItems(2)->AndFlag);
        // Operator 8 of row 1 reads as "Starts With", and the cleared AndFlag of row 2 gives the
        // "Or" that joins it to row 1.
        EXPECT_EQ(sd.DSF->DescribeFilter(1), QStringLiteral("Enabled, (Area [D] Starts With North) Or ([E] > 5)"));
    }
    // Saved again, the definition is written under the current edition.
    saveDefinitions(path(QStringLiteral("kelo-saved.zave")));
    // The save follows the loop, so what is read here comes from the last pass, the Windows-1252
    // one.
    ASSERT_TRUE(IniOpenForRead(path(QStringLiteral("kelo-saved.zave"))));
    // The title isn't checked inside the loop, so this line alone shows that it survives both the
    // load and the save.
    EXPECT_EQ(IniReadString(QStringLiteral("Telvane ZAV Orvex\\SD_1\\PD"), QStringLiteral("ProjectTitle"), {}),
              QStringLiteral("North Plant"));
}

TEST_F(DataFileEditionsTest, VastelEditionLoadsIntoTheCurrentModel)
{
    const QString text = fixtureText(QStringLiteral("vastel-edition.zavc"));
    for (const char *encoding : kEncodings) {
        SCOPED_TRACE(encoding);
        loadDefinitions(writeFile(QStringLiteral("vastel.zavc"), encoded(text, encoding)), DataFileEdition::Vastel, 1);
        const TvoSD &sd = *SDs->getItems(1);
        EXPECT_EQ(sd.PD->getProjectTitle(), QStringLiteral("S\u00fcd Plant"));
        const TvoSCF &f = *sd.SCF;
        EXPECT_EQ(f.DSF_TaskWS, QStringLiteral("Programme"));
        EXPECT_EQ(f.DSF_THR, 4);
        // The template and its Task Summary sheet are the defaults, whatever the file holds.
        EXPECT_EQ(f.getTF_DrivePathFilenameExtnXL(), f.DefaultTF);
        EXPECT_EQ(f.getTF_OpenPasswordXL(), QString());
        EXPECT_EQ(f.TF_TaskSummaryWS, QStringLiteral("Task Summary"));
        EXPECT_EQ(f.TF_ProjectSummaryWS, QStringLiteral("Summary"));
        EXPECT_EQ(f.getOF_DrivePathFilenameExtnXL(), QStringLiteral("C:\\Out\\vastel_out.xls"));
        const TvoSCO &o = *sd.SCO;
        EXPECT_TRUE(o.GenerateBL && o.GenerateTGT && o.GraphCost);
        EXPECT_FALSE(o.GenerateEarlyBL || o.GeneratePSC || o.GenerateACT);
        EXPECT_EQ(o.MHPPPD, 8.0);
        EXPECT_EQ(o.CostQty, 1);
        // Entries 1, 3 and 9 fill rows 3, 9 and 19.
        EXPECT_EQ(sd.DSM->getItems(3)->getTaskFldXL(), QStringLiteral("C"));
        EXPECT_EQ(sd.DSM->getItems(9)->getTaskFldDescXL(), QStringLiteral("BL Hours"));
        EXPECT_EQ(sd.DSM->getItems(19)->getTaskFldXL(), QStringLiteral("K"));
        // Rows 1 and 2 must stay empty: had entry 1 been copied to the row of its own number, its
        // C would be here instead of in row 3.
        EXPECT_EQ(sd.DSM->getItems(1)->getTaskFldXL(), QString());
        EXPECT_EQ(sd.DSM->getItems(2)->getTaskFldXL(), QString());
        // A negative row count reads no row.
        EXPECT_EQ(sd.DSF->Count(), 0);
        // The filter's switch is kept apart from its rows, so it can be on with none loaded.
        EXPECT_TRUE(sd.DSF->Enabled);
    }
}

TEST_F(DataFileEditionsTest, FirstEditionLoadsIntoTheCurrentModel)
{
    const QString text = fixtureText(QStringLiteral("first-edition.zav"));
    for (const char *encoding : kEncodings) {
        SCOPED_TRACE(encoding);
        loadDefinitions(writeFile(QStringLiteral("first.zav"), encoded(text, encoding)), DataFileEdition::First, 2);
        const TvoSD &sd = *SDs->getItems(1);
        EXPECT_EQ(sd.getDescription(), QStringLiteral("First plant"));
        EXPECT_EQ(sd.PD->getProjectTitle(), QString());
        const TvoSCF &f = *sd.SCF;
        EXPECT_EQ(f.getDSF_DrivePathFilenameExtnXL(), QStringLiteral("C:\\Data\\first.xls"));
        EXPECT_EQ(f.getDSF_OpenPasswordXL(), QStringLiteral("fpw"));
        EXPECT_EQ(f.DSF_TaskWS, QStringLiteral("Sheet1"));
        EXPECT_EQ(f.getOF_DrivePathFilenameExtnXL(), QStringLiteral("C:\\Out\\first_out.xls"));
        EXPECT_EQ(f.getTF_DrivePathFilenameExtnXL(), f.DefaultTF);
        const TvoSCO &o = *sd.SCO;
        EXPECT_TRUE(o.GenerateBL && o.GenerateACT && o.GenerateTGT && o.GraphMH);
        EXPECT_FALSE(o.GraphCost);
        EXPECT_EQ(o.MHQty, 1);
        EXPECT_EQ(o.CostQty, 0);
        EXPECT_EQ(o.CutOffDate, DaySerial::fromDate(QDate(2023, 3, 15)));
        EXPECT_EQ(sd.DSM->getItems(3)->getTaskFldXL(), QStringLiteral("C"));
        EXPECT_EQ(sd.DSM->getItems(4)->getTaskFldDescXL(), QStringLiteral("BL Finish"));
        EXPECT_EQ(sd.DSM->getItems(19)->getTaskFldXL(), QStringLiteral("P"));
        // The map's entries wrote their switch as a number, unlike the options' and the filter's words.
        EXPECT_TRUE(sd.DSM->getItems(3)->TaskFldRequired && sd.DSM->getItems(19)->TaskFldRequired);
        EXPECT_FALSE(sd.DSM->getItems(10)->TaskFldRequired);
        // Rows 1, 2 and 4: the gap ends the count.
        EXPECT_TRUE(sd.DSF->Enabled);
        // Reading stops at the missing row 3, so row 4 is dropped and not moved up into its place.
        ASSERT_EQ(sd.DSF->Count(), 2);
        EXPECT_EQ(sd.DSF->getItems(1)->FilterOperator, 1);
        EXPECT_FALSE(sd.DSF->getItems(2)->AndFlag);
        EXPECT_EQ(sd.DSF->getItems(2)->FilterOperator, 6);

        // The second definition must show its own values: today's date where the first has 15
        // March 2023, and GenerateTGT off where the first has it on. Settings carried over from
        // the first would fail here.
        const TvoSD &second = *SDs->getItems(2);
        EXPECT_EQ(second.getDescription(), QStringLiteral("Second plant"));
        EXPECT_EQ(second.SCO->CutOffDate, TodayDaySerial());
        EXPECT_FALSE(second.SCO->GenerateTGT);
    }
}

} // namespace
