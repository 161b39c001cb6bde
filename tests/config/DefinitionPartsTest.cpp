/*
 * Checks the parts that make up a definition (TvoSD with its PD, SCF, SCO, DSM and DSF): their
 * setters, defaults and texts, and how they are saved to and loaded from a data file.
 * fillDefinition puts recognisable values into a definition and snapshot flattens one to a list of
 * texts, so the round trip, copy and reset tests compare whole definitions at once. Other tests
 * read the saved lines themselves or load a handwritten file, which pins the format without
 * relying on writer and loader agreeing. The tests work on the fixture's shared SDs, UP, host and
 * ui, so the order of filling, saving and loading matters.
 */
#include "config/EnteredValues.h"
#include "config/INI_Utils.h"
#include "config/TvoSDs.h"
#include "core/TvoUP.h"
#include "core/StringUtils.h"
#include "base/TextFormat.h"
#include "tests/config/ConfigTestSupport.h"

#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

using DefinitionPartsTest = ConfigTest;

// Every saved value of a definition, as text, for comparisons.  Only the
// field pair of the data source type in use is listed: the loader reads no other.
QStringList snapshot(const TvoSD &sd)
{
    QStringList out;
    // Type 1 reads the XL texts of the map and filter rows, type 0 the MP texts. The paths and
    // passwords of SCF go in for both types, because its saved section holds both.
    const bool excel = sd.SCF->DataSourceType == 1;
    out << sd.getDescription() << sd.PD->getProjectTitle() << sd.PD->getProjectNumber() << sd.PD->getProjectClient();
    const TvoSCF &f = *sd.SCF;
    out << QString::number(f.DataSourceType) << QString::number(f.DSF_ProcessSP) << f.getDSF_DrivePathFilenameExtnXL()
        << f.getDSF_OpenPasswordXL() << f.DSF_TaskWS << QString::number(f.DSF_THR) << f.getDSF_DrivePathFilenameExtnMP()
        << f.getDSF_OpenPasswordMP() << f.getTF_DrivePathFilenameExtnXL() << f.getTF_OpenPasswordXL()
        << f.TF_ProjectSummaryWS << f.TF_TaskSummaryWS << f.TF_BaselineSummaryWS << f.TF_TargetSummaryWS
        << f.TF_ChartDataWS << f.getOF_DrivePathFilenameExtnXL();
    const TvoSCO &o = *sd.SCO;
    // The order is free as long as it is fixed, since lists are compared by position. A flag added
    // to TvoSCO has to join this list and the setter list in fillDefinition, or the tests that
    // compare snapshots would not notice its loss.
    for (bool flag : {o.GenerateBL, o.GenerateEarlyBL, o.GenerateLateBL, o.GenerateACT, o.GenerateTGT, o.GenerateEarlyTGT,
                      o.GenerateLateTGT, o.GeneratePSC, o.GeneratePHG, o.GenerateTPD, o.GraphMH, o.GraphCost})
        out << QString::number(flag);
    // Six decimals let a stray fraction of a day show up, and 17 significant digits tell any two
    // different doubles apart, so a value rounded on its way through the file fails the
    // comparison.
    out << QString::number(o.CutOffDate, 'f', 6) << QString::number(o.MHQty) << QString::number(o.MHPPPD, 'g', 17)
        << QString::number(o.CostQty);
    for (int j = 1; j <= TvoDSM::RowCount; ++j) {
        const TvoDSMx &row = *sd.DSM->getItems(j);
        out << (excel ? row.getTaskFldXL() : row.getTaskFldMP()) << (excel ? row.getTaskFldDescXL() : row.getTaskFldDescMP())
            << QString::number(row.TaskFldRequired);
    }
    // The row count goes in ahead of the rows, so a lost or an added filter row shows as a
    // different count as well as a list of another length.
    out << QString::number(sd.DSF->Enabled) << QString::number(sd.DSF->Count());
    for (int k = 1; k <= sd.DSF->Count(); ++k) {
        const TvoDSFx &row = *sd.DSF->getItems(k);
        out << QString::number(row.AndFlag) << (excel ? row.getTaskFldXL() : row.getTaskFldMP())
            << (excel ? row.getTaskFldDescXL() : row.getTaskFldDescMP()) << QString::number(row.FilterOperator)
            << (excel ? row.TaskFldValueXL : row.TaskFldValueMP);
    }
    return out;
}

// Sets every field of a definition off its default; n varies the values.
void fillDefinition(TvoSD &sd, int n, int dataSourceType)
{
    const QString tag = QString::number(n);
    sd.setDescription(QStringLiteral("Definition ") + tag);
    sd.PD->setProjectTitle(QStringLiteral("Title ") + tag);
    sd.PD->setProjectNumber(QStringLiteral("No ") + tag);
    sd.PD->setProjectClient(QStringLiteral("Client \u00e9\u20ac ") + tag);
    TvoSCF &f = *sd.SCF;
    // The setters of enumerated values return something that tests true when they refuse, so false
    // here means the value was taken. Type 1 is also the default, so only type 0 moves this field
    // off it.
    EXPECT_FALSE(f.setDataSourceType(dataSourceType));
    f.setDSF_ProcessSP(true);
    f.setDSF_DrivePathFilenameExtnXL(QStringLiteral("/data/source ") + tag + QStringLiteral(".xlsx"));
    // The characters that have a meaning in the file (equals sign, semicolon, brackets) are put in
    // the value on purpose: the password must come back whole, not cut at the second equals sign.
    f.setDSF_OpenPasswordXL(QStringLiteral("p=w;[x]") + tag);
    f.setDSF_TaskWS(QStringLiteral("Sheet ") + tag);
    f.setDSF_THR(4 + n);
    f.setDSF_DrivePathFilenameExtnMP(QStringLiteral("/data/schedule ") + tag + QStringLiteral(".xml"));
    f.setDSF_OpenPasswordMP(QStringLiteral("mp\u00fc") + tag);
    f.setTF_DrivePathFilenameExtnXL(QStringLiteral("/templates/t") + tag + QStringLiteral(".xlsx"));
    f.setTF_OpenPasswordXL(QStringLiteral("tpw") + tag);
    f.setTF_ProjectSummaryWS(QStringLiteral("PS") + tag);
    f.setTF_TaskSummaryWS(QStringLiteral("TS") + tag);
    f.setTF_BaselineSummaryWS(QStringLiteral("BS") + tag);
    f.setTF_TargetSummaryWS(QStringLiteral("GS") + tag);
    f.setTF_ChartDataWS(QStringLiteral("CD") + tag);
    f.setOF_DrivePathFilenameExtnXL(QStringLiteral("/out/o") + tag + QStringLiteral(".xlsx"));
    TvoSCO &o = *sd.SCO;
    for (auto setter : {&TvoSCO::setGenerateBL, &TvoSCO::setGenerateEarlyBL, &TvoSCO::setGenerateLateBL,
                        &TvoSCO::setGenerateACT, &TvoSCO::setGenerateTGT, &TvoSCO::setGenerateEarlyTGT,
                        &TvoSCO::setGenerateLateTGT, &TvoSCO::setGeneratePSC, &TvoSCO::setGeneratePHG,
                        &TvoSCO::setGenerateTPD, &TvoSCO::setGraphMH, &TvoSCO::setGraphCost})
        (o.*setter)(true);
    o.setCutOffDate(45000 + n);
    EXPECT_FALSE(o.setMHQty(1));
    // The quarter is exact in binary and needs a decimal separator, so a writer or loader that
    // followed the locale would show up. For n = 1 the value is 8.25, well under the highest
    // accepted value of 24.
    o.setMHPPPD(7.25 + n);
    EXPECT_FALSE(o.setCostQty(1));
    for (int j = 1; j <= TvoDSM::RowCount; ++j) {
        TvoDSMx &row = *sd.DSM->getItems(j);
        // Gives each row its own two-letter column: row 1 gets "bb", row 2 "cb" and row 19 "tb".
        // They are set in lower case, and the setter turns them into capitals.
        row.setTaskFldXL(QString(QChar(u'a' + j)) + QStringLiteral("b"));
        row.setTaskFldDescXL(QStringLiteral("Column ") + QString::number(j));
        row.setTaskFldMP(QStringLiteral("Text") + QString::number(j));
        row.setTaskFldDescMP(QStringLiteral("Field ") + QString::number(j));
        // Even rows are required and odd ones not, so a flag read from a neighbouring row is
        // noticed.
        row.setTaskFldRequired(j % 2 == 0);
    }
    sd.DSF->setEnabled(true);
    // Fills the filter to its limit, so the last row allowed is saved and loaded too. Add returns
    // the number of the new row, which counts from 1 as getItems does.
    for (int k = 1; k <= TvoDSF::MaxRows; ++k) {
        TvoDSFx &row = *sd.DSF->getItems(sd.DSF->Add());
        row.setAndFlag(k % 2 == 0);
        row.setTaskFldXL(QStringLiteral("c") + QString::number(k));
        row.setTaskFldDescXL(QStringLiteral("Filter column ") + QString::number(k));
        row.setTaskFldMP(QStringLiteral("Number") + QString::number(k));
        row.setTaskFldDescMP(QStringLiteral("Filter field ") + QString::number(k));
        // Rows 1 to 5 get operators 9 to 13. 13 is the last one accepted, as 14 is refused, so a
        // higher MaxRows would make this expectation fail for the added rows.
        EXPECT_FALSE(row.setFilterOperator(k + 8));
        row.setTaskFldValueXL(QStringLiteral("a = b ; [c]"));
        row.setTaskFldValueMP(QStringLiteral("value ") + QString::number(k));
    }
}

// Saves one definition of each data source type and loads them back, since each type has its own
// pair of map and filter fields. Both snapshots are taken before the load, which puts new contents
// in SDs.
TEST_F(DefinitionPartsTest, EveryPartRoundTripsThroughTheCurrentEdition)
{
    // German writes a decimal comma where British English writes a point. The file has to read the
    // same under both, or 8.25 would be lost when the data file moves to another machine.
    for (const char *localeName : {"en_GB", "de_DE"}) {
        SCOPED_TRACE(localeName);
        QLocale::setDefault(QLocale(QString::fromLatin1(localeName)));
        // Starts each pass with an empty list; without it the second pass would add definitions 3
        // and 4 and go on comparing the first two.
        SDs = std::make_unique<TvoSDs>();
        fillDefinition(*SDs->getItems(SDs->AddDefinition()), 1, 1);
        fillDefinition(*SDs->getItems(SDs->AddDefinition()), 2, 0);
        const QStringList first = snapshot(*SDs->getItems(1));
        const QStringList second = snapshot(*SDs->getItems(2));
        const QString file = path(QStringLiteral("round.zave"));
        saveDefinitions(file);
        // Cleared after the save so that only the steps of the load are counted: with 19 map rows
        // and 5 filter rows, 2 * (4 + 19 + 5) = 56.
        host.steps = 0;
        loadDefinitions(file, DataFileEdition::Current, 2);
        EXPECT_EQ(snapshot(*SDs->getItems(1)), first);
        EXPECT_EQ(snapshot(*SDs->getItems(2)), second);
        // One progress step per part before the map, per map row and per filter row.
        EXPECT_EQ(host.steps, 2 * (4 + TvoDSM::RowCount + TvoDSF::MaxRows));
    }
}

TEST_F(DefinitionPartsTest, CopyTakesEveryFieldAndResetGivesEveryDefault)
{
    SDs = std::make_unique<TvoSDs>();
    const TvoSD fresh;
    // Both types are needed because a snapshot shows the map and filter texts of one type only:
    // the pass with 0 proves that the MP texts are copied, the pass with 1 the XL texts.
    for (int dataSourceType : {0, 1}) {
        SCOPED_TRACE(dataSourceType);
        TvoSD filled;
        fillDefinition(filled, 3, dataSourceType);
        TvoSD copy;
        copy.Assign(filled);
        EXPECT_EQ(snapshot(copy), snapshot(filled));

        // SetDefaults and the Reset of each part are called together, and their joint result has
        // to equal a definition just made. A part added to TvoSD needs its Reset here and its
        // values in snapshot.
        filled.SetDefaults();
        filled.PD->Reset();
        filled.SCF->Reset();
        filled.SCO->Reset();
        filled.DSM->Reset();
        filled.DSF->Reset();
        EXPECT_EQ(snapshot(filled), snapshot(fresh));
    }
}

TEST_F(DefinitionPartsTest, SavedSectionsAndKeysComeInTheirOrder)
{
    SDs = std::make_unique<TvoSDs>();
    fillDefinition(*SDs->getItems(SDs->AddDefinition()), 1, 1);
    // Replaces the whole day set by fillDefinition with one that has a fraction. The file must
    // hold 45000: the fraction is cut off, as rounding would give 45001.
    SDs->getItems(1)->SCO->setCutOffDate(45000.75);
    const QString file = path(QStringLiteral("order.zave"));
    saveDefinitions(file);
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // The first three bytes are the UTF-8 byte order mark; left in, they would become part of the
    // first line. Splitting at CR LF also pins the line ends: with bare LF the text would stay one
    // line and no section would be found.
    const QStringList lines = QString::fromUtf8(in.readAll().mid(3)).split(QStringLiteral("\r\n"));
    auto keysOf = [&lines](const QString &section) {
        QStringList keys;
        // Looks for the whole line, so the section of SD_1 is not mistaken for SD_1\PD, which
        // begins the same way. A section that is not there gives -1 and an empty list of keys.
        qsizetype at = lines.indexOf(u'[' + section + u']');
        // Steps past the header before reading, and ends at the blank line that closes the section
        // or at the end of the file.
        while (at >= 0 && ++at < lines.size() && !lines[at].isEmpty())
            keys << lines[at];
        return keys;
    };
    const QString root = QStringLiteral("Telvane ZAV Orvex\\SD_1");
    EXPECT_EQ(keysOf(root), QStringList{QStringLiteral("Description=Definition 1")});
    EXPECT_EQ(keysOf(root + QStringLiteral("\\PD")),
              (QStringList{QStringLiteral("ProjectTitle=Title 1"), QStringLiteral("ProjectNumber=No 1"),
                           QStringLiteral("ProjectClient=Client \u00e9\u20ac 1")}));
    EXPECT_EQ(keysOf(root + QStringLiteral("\\SCF")).join(u'|'),
              QStringLiteral("DataSourceType=XL|DSF_ProcessSP=1|DSF_DrivePathFilenameExtnXL=/data/source 1.xlsx|"
                             "DSF_OpenPasswordXL=p=w;[x]1|DSF_TaskWS=Sheet 1|DSF_THR=5|"
                             "DSF_DrivePathFilenameExtnMP=/data/schedule 1.xml|DSF_OpenPasswordMP=mp\u00fc1|"
                             "TF_DrivePathFilenameExtnXL=/templates/t1.xlsx|TF_OpenPasswordXL=tpw1|TF_ProjectSummaryWS=PS1|"
                             "TF_TaskSummaryWS=TS1|TF_BaselineSummaryWS=BS1|TF_TargetSummaryWS=GS1|TF_ChartDataWS=CD1|"
                             "OF_DrivePathFilenameExtnXL=/out/o1.xlsx"));
    EXPECT_EQ(keysOf(root + QStringLiteral("\\SCO")).join(u'|'),
              QStringLiteral("GenerateBL=1|GenerateEarlyBL=1|GenerateLateBL=1|GenerateACT=1|GenerateTGT=1|"
                             "GenerateEarlyTGT=1|GenerateLateTGT=1|GeneratePSC=1|GeneratePHG=1|GenerateTPD=1|"
                             "CutOffDate=45000|GraphMH=1|MHQty=ExpendedToDate|MHPPPD=8.25|GraphCost=1|"
                             "CostQty=ExpendedToDate"));
    EXPECT_EQ(keysOf(root + QStringLiteral("\\DSM")), QStringList{QStringLiteral("DSMxCount=19")});
    // A map row is saved with both its XL and its MP texts whatever the source type, unlike a
    // filter row. Row 2 was set to "cb", saved in capitals as CB, and is required because 2 is
    // even.
    EXPECT_EQ(keysOf(root + QStringLiteral("\\DSM\\DSMx_2")).join(u'|'),
              QStringLiteral("TaskFldXL=CB|TaskFldDescXL=Column 2|TaskFldMP=Text2|TaskFldDescMP=Field 2|TaskFldRequired=1"));
    EXPECT_EQ(keysOf(root + QStringLiteral("\\DSF")).join(u'|'), QStringLiteral("DSFxCount=5|Enabled=1"));
    // Only the Excel pair of a filter row is written for an Excel source.
    EXPECT_EQ(keysOf(root + QStringLiteral("\\DSF\\DSFx_2")).join(u'|'),
              QStringLiteral("AndFlag=1|TaskFldXL=C2|TaskFldDescXL=Filter column 2|FilterOperator=EndsWith|"
                             "TaskFldValueXL=a = b ; [c]"));
    // Sections follow each other as the data file lists them.
    const qsizetype pd = lines.indexOf(u'[' + root + QStringLiteral("\\PD]"));
    // A missing section has index -1. PD, SCF, DSMx_19 and DSF each have to come after another
    // section, so none of them can be missing here, and the keys of the other two were read above.
    const qsizetype dsm19 = lines.indexOf(u'[' + root + QStringLiteral("\\DSM\\DSMx_19]"));
    const qsizetype dsf = lines.indexOf(u'[' + root + QStringLiteral("\\DSF]"));
    EXPECT_LT(lines.indexOf(u'[' + root + u']'), pd);
    EXPECT_LT(pd, lines.indexOf(u'[' + root + QStringLiteral("\\SCF]")));
    EXPECT_LT(lines.indexOf(u'[' + root + QStringLiteral("\\SCO]")), dsm19);
    EXPECT_LT(dsm19, dsf);
}

// Names, paths and column letters lose the blanks around them, while passwords, filter values and
// header texts keep them, as a blank there may be part of what has to match.
TEST_F(DefinitionPartsTest, SettersTrimWhatTheyShouldAndKeepWhatIsTyped)
{
    TvoSD sd;
    sd.setDescription(QStringLiteral("  Plant  "));
    EXPECT_EQ(sd.getDescription(), QStringLiteral("Plant"));
    sd.PD->setProjectTitle(QStringLiteral(" Title\t"));
    EXPECT_EQ(sd.PD->getProjectTitle(), QStringLiteral("Title"));
    sd.DSM->getItems(3)->setTaskFldXL(QStringLiteral(" ab "));
    EXPECT_EQ(sd.DSM->getItems(3)->getTaskFldXL(), QStringLiteral("AB"));
    sd.SCF->setDSF_DrivePathFilenameExtnXL(QStringLiteral(" /data/x.xlsx "));
    EXPECT_EQ(sd.SCF->getDSF_DrivePathFilenameExtnXL(), QStringLiteral("/data/x.xlsx"));
    EXPECT_EQ(sd.SCF->getDSF_FilenameExtnXL(), QStringLiteral("x.xlsx"));
    sd.SCF->setOF_DrivePathFilenameExtnXL(QStringLiteral("/out/dir/result.xlsx"));
    // The folder comes with its closing slash, so a file name can be put straight after it.
    EXPECT_EQ(sd.SCF->getOF_DrivePathXL(), QStringLiteral("/out/dir/"));
    sd.SCF->setDSF_OpenPasswordXL(QStringLiteral(" pw "));
    EXPECT_EQ(sd.SCF->getDSF_OpenPasswordXL(), QStringLiteral(" pw "));
    TvoDSFx &row = *sd.DSF->getItems(sd.DSF->Add());
    row.setTaskFldValueXL(QStringLiteral("  v "));
    EXPECT_EQ(row.TaskFldValueXL, QStringLiteral("  v "));
    sd.setFL_Count(1);
    sd.setFL_TaskFldDesc(1, QStringLiteral(" Header "));
    EXPECT_EQ(sd.getFL_TaskFldDesc(1), QStringLiteral(" Header "));

    // Where such a value is typed, blanks around it are refused.
    EXPECT_TRUE(HasSurroundingBlanks(QStringLiteral(" pw")));
    // A tab counts as a blank too, while a blank inside the text and an empty text pass. The check
    // belongs where the value is typed because the setters above keep such blanks without
    // complaint.
    EXPECT_TRUE(HasSurroundingBlanks(QStringLiteral("pw\t")));
    EXPECT_FALSE(HasSurroundingBlanks(QStringLiteral("p w")));
    EXPECT_FALSE(HasSurroundingBlanks(QString()));
    EXPECT_EQ(SurroundingBlanksMessage(QStringLiteral("Data Source File Open Password")),
              QStringLiteral("The Data Source File Open Password begins or ends with a blank. A data file cannot keep "
                             "blanks around a value: remove them and try again."));
}

TEST_F(DefinitionPartsTest, SCurveFileDefaultsFollowThePreferences)
{
    struct Case {
        const char *name;
        int templateChoice;
        int folderChoice;
        QString template_;
        QString output;
    };
    // These two are used only by the cases that choose them: template choice 4 and folder choice
    // 3. The folder is given without a closing slash, and the expected path shows that one is
    // added.
    UP->setDefaultTFOther(QStringLiteral("/mine/own.xlsm"));
    UP->setDefaultOFFolderOther(QStringLiteral("/reports"));
    // The output takes its extension from the template, so own.xlsm gives an .xlsm output; with no
    // template it takes the one from getXLFileExtn. Folder choice 0 gives a bare file name. The
    // table is built before the loop changes any choice, so its UP values are read under the
    // preferences as they stand here.
    const Case cases[] = {
        {"none", 0, 0, QString(), QStringLiteral("Telvane_ZAV_Orvex_Output") + UP->getXLFileExtn()},
        {"by excel", 1, 3, UP->getDefaultTF(), QStringLiteral("/reports/Telvane_ZAV_Orvex_Output.") + FileExtNoDot(UP->getDefaultTF())},
        {"xls", 2, 0, UP->getTemplateXls(), QStringLiteral("Telvane_ZAV_Orvex_Output.xls")},
        {"xlsx", 3, 1, UP->getTemplateXlsx(), DesktopFolder() + QStringLiteral("Telvane_ZAV_Orvex_Output.xlsx")},
        {"own", 4, 2, QStringLiteral("/mine/own.xlsm"), DocumentsFolder() + QStringLiteral("Telvane_ZAV_Orvex_Output.xlsm")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UP->setDefaultTFDDLItemIndex(c.templateChoice);
        UP->setDefaultOFFolderDDLItemIndex(c.folderChoice);
        // Made after both choices are set, because a new TvoSCF takes its template and output from
        // the preferences as they are at that moment.
        const TvoSCF scf;
        EXPECT_EQ(scf.getTF_DrivePathFilenameExtnXL(), c.template_);
        EXPECT_EQ(scf.getOF_DrivePathFilenameExtnXL(), c.output);
        EXPECT_EQ(scf.DSF_TaskWS, QStringLiteral("Task_Table1"));
        EXPECT_EQ(scf.DataSourceType, 1);
    }
}

TEST_F(DefinitionPartsTest, EnumeratedValuesRefuseWhatTheyDoNotKnow)
{
    TvoSCF scf;
    // Here true means refused, and the value before the call stays. Texts behave differently: they
    // have no way to refuse, so one that is not known becomes a fixed fallback, which is 1 for the
    // source type.
    EXPECT_TRUE(scf.setDataSourceType(2));
    EXPECT_EQ(scf.DataSourceType, 1);
    EXPECT_FALSE(scf.setDataSourceType(0));
    EXPECT_EQ(scf.DataSourceType, 0);
    for (const char *text : {" mp ", "Mp"})
        EXPECT_EQ(TvoSCF::StrToDataSourceType(QLatin1String(text)), 0) << text;
    for (const char *text : {"Project", "1", ""})
        EXPECT_EQ(TvoSCF::StrToDataSourceType(QLatin1String(text)), 1) << text;

    TvoSCO sco;
    EXPECT_TRUE(sco.setMHQty(2));
    EXPECT_EQ(sco.MHQty, 0);
    // 30 is out of range and the value is 8.0 afterwards, while 24 is still taken. NaN needs its
    // own check, since every ordering comparison with it is false and a plain test for too small
    // or too large would let it through.
    sco.setMHPPPD(30);
    EXPECT_EQ(sco.MHPPPD, 8.0);
    sco.setMHPPPD(24);
    EXPECT_EQ(sco.MHPPPD, 24.0);
    sco.setMHPPPD(std::nan(""));
    EXPECT_EQ(sco.MHPPPD, 24.0);
    EXPECT_EQ(TvoSCO::StrToQty(QStringLiteral(" expendedtodate ")), 1);
    // Blanks around the text and its case are ignored, but the word has to be complete: a mere
    // beginning of it falls back to 0.
    EXPECT_EQ(TvoSCO::StrToQty(QStringLiteral("Expended")), 0);

    TvoDSFx row;
    EXPECT_TRUE(row.setFilterOperator(14));
    EXPECT_EQ(row.FilterOperator, 0);
    EXPECT_EQ(TvoDSFx::StrToFilterOperator(QStringLiteral(" startswith")), 8);
    EXPECT_EQ(TvoDSFx::StrToFilterOperator(QStringLiteral("Unknown")), 0);
    EXPECT_EQ(TvoDSFx::FilterOperatorToStr(13), QStringLiteral("DoesNotContain"));
    EXPECT_EQ(TvoDSF::TextToFilterOperator(QStringLiteral("is greater than or equal to ")), 5);
    EXPECT_EQ(TvoDSF::FirstStrToFilterOperator(QStringLiteral("greater than or equal")), 5);
    // A number outside the known operators gives the text "Equals" instead of an empty one.
    EXPECT_EQ(TvoDSF::FilterOperatorToText(99), QStringLiteral("Equals"));
}

TEST_F(DefinitionPartsTest, RequiredMapRows)
{
    struct Case {
        const char *name;
        // The order is that of the arguments of SetRequiredFields, to which the values are passed
        // by position.
        std::array<bool, 9> options; // BL, EarlyBL, LateBL, ACT, TGT, EarlyTGT, LateTGT, MH, Cost
        std::vector<int> rows;
    };
    // An early or late option counts only with its main one, so early baseline alone requires
    // nothing. Actual with man hours adds 17 to the rows 11, 12 and 19 that actual and target need
    // without it.
    const Case cases[] = {
        {"actual with man hours", {false, false, false, true, false, false, false, true, false}, {11, 12, 17, 19}},
        {"early baseline alone", {false, true, false, false, false, false, false, false, false}, {}},
        {"actual and target", {false, false, false, true, true, false, false, false, false}, {11, 12, 19}},
        {"everything", {true, true, true, true, true, true, true, true, true},
         {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
        {"target late with cost", {false, false, false, false, true, false, true, false, true}, {11, 12, 15, 16, 18}},
    };
    TvoDSM map;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto &o = c.options;
        map.SetRequiredFields(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8]);
        std::vector<int> required;
        std::vector<int> visible;
        for (int row = 1; row <= TvoDSM::RowCount; ++row) {
            if (map.getItems(row)->TaskFldRequired)
                required.push_back(row);
            if (map.Visible(row))
                visible.push_back(row);
        }
        EXPECT_EQ(required, c.rows);
        // Rows 1 and 2 can be seen under every set of options though they are never marked as
        // required; past them, a row is visible exactly when it is required.
        std::vector<int> expectedVisible{1, 2};
        expectedVisible.insert(expectedVisible.end(), c.rows.begin(), c.rows.end());
        EXPECT_EQ(visible, expectedVisible);
    }
    // With every option off only rows 1 and 2 are visible; they get their default fields and row 3
    // stays empty.
    map.SetRequiredFields(false, false, false, false, false, false, false, false, false);
    map.SetDefaultMPFields();
    EXPECT_EQ(map.getItems(1)->getTaskFldMP(), QStringLiteral("ID"));
    EXPECT_EQ(map.getItems(2)->getTaskFldMP(), QStringLiteral("Name"));
    EXPECT_EQ(map.getItems(3)->getTaskFldMP(), QString());
    EXPECT_EQ(map.getItems(1)->TaskFldLabel, QStringLiteral("Task ID"));
    EXPECT_EQ(map.getItems(1)->TaskFldCaption, QStringLiteral("Task\r\nID"));
    EXPECT_EQ(map.getItems(18)->TaskFldCaption, QStringLiteral("Cost"));
    EXPECT_TRUE(ui.systemErrors.empty());
    // 20 is one past the last row. It gives the same row as getItems(0), and the two calls leave a
    // single system error between them; the list was checked to be empty just before, so the error
    // comes from here.
    EXPECT_EQ(map.getItems(20), map.getItems(0));
    ASSERT_EQ(ui.systemErrors.size(), 1u);
    EXPECT_TRUE(ui.systemErrors[0].text.startsWith(QStringLiteral("DSM.getItems")));
}

TEST_F(DefinitionPartsTest, FilterDescriptionsAndRowDeletion)
{
    TvoDSF filter;
    // The argument is the data source type, 1 or 0, and any other gives an empty text. A filter
    // without rows is called undefined whether it is enabled or not.
    EXPECT_EQ(filter.DescribeFilter(1), QStringLiteral("Disabled, Undefined"));
    filter.setEnabled(true);
    EXPECT_EQ(filter.DescribeFilter(1), QStringLiteral("Enabled, Undefined"));
    EXPECT_EQ(filter.DescribeFilter(2), QString());
    TvoDSFx &first = *filter.getItems(filter.Add());
    first.setTaskFldXL(QStringLiteral("c"));
    first.setTaskFldValueXL(QStringLiteral("5"));
    // The first row has nothing before it to be joined to, so its AndFlag does not show. A column
    // without a description appears as its letter in brackets alone.
    EXPECT_EQ(filter.DescribeFilter(1), QStringLiteral("Enabled, ([C] = 5)"));
    TvoDSFx &second = *filter.getItems(filter.Add());
    second.setAndFlag(false);
    second.setTaskFldDescXL(QStringLiteral("Code"));
    second.setTaskFldXL(QStringLiteral("d"));
    second.setFilterOperator(8);
    second.setTaskFldValueXL(QStringLiteral("AB"));
    EXPECT_EQ(filter.DescribeFilter(1), QStringLiteral("Enabled, ([C] = 5) Or (Code [D] Starts With AB)"));
    second.setTaskFldMP(QStringLiteral("Text1"));
    second.setTaskFldValueMP(QStringLiteral("x"));
    second.setFilterOperator(1);
    // The same two rows described for type 0. The first was given no MP field or value, so both
    // places stay empty rather than showing the XL ones.
    EXPECT_EQ(filter.DescribeFilter(0), QStringLiteral("Enabled, ([] = ) Or ([Text1] <> x)"));

    for (const char *value : {"3", "4"}) {
        TvoDSFx &row = *filter.getItems(filter.Add());
        row.setTaskFldValueXL(QLatin1String(value));
    }
    // Of the rows holding 5, AB, 3 and 4 the second goes, and the later ones move down one place
    // in their order. Row 0 is not a row of the filter, so deleting it changes nothing.
    filter.Delete(2);
    ASSERT_EQ(filter.Count(), 3);
    EXPECT_EQ(filter.getItems(1)->TaskFldValueXL, QStringLiteral("5"));
    EXPECT_EQ(filter.getItems(2)->TaskFldValueXL, QStringLiteral("3"));
    EXPECT_EQ(filter.getItems(3)->TaskFldValueXL, QStringLiteral("4"));
    filter.Delete(0);
    EXPECT_EQ(filter.Count(), 3);
    EXPECT_NE(filter.getItems(0), nullptr);
}

TEST_F(DefinitionPartsTest, OptionDescriptions)
{
    TvoSCO o;
    EXPECT_EQ(o.DescribeDataOptions(), QString());
    for (auto setter : {&TvoSCO::setGenerateBL, &TvoSCO::setGenerateEarlyBL, &TvoSCO::setGenerateLateBL,
                        &TvoSCO::setGenerateACT, &TvoSCO::setGenerateTGT, &TvoSCO::setGenerateEarlyTGT,
                        &TvoSCO::setGenerateLateTGT, &TvoSCO::setGeneratePSC, &TvoSCO::setGeneratePHG,
                        &TvoSCO::setGenerateTPD})
        (o.*setter)(true);
    EXPECT_EQ(o.DescribeDataOptions(), QStringLiteral("Baseline (Early, Late), Actual, Target (Early, Late), % S Curves, "
                                                      "% Histograms (Baseline, Target), Task Progress"));
    TvoSCO actual;
    actual.setGenerateACT(true);
    actual.setGeneratePSC(true);
    // The % S curves are switched on but not listed, as actual is the only data chosen here. The
    // histograms below name just the data they have, so with a target alone the baseline is left
    // out.
    EXPECT_EQ(actual.DescribeDataOptions(), QStringLiteral("Actual"));
    TvoSCO target;
    target.setGenerateTGT(true);
    target.setGenerateLateTGT(true);
    target.setGeneratePHG(true);
    EXPECT_EQ(target.DescribeDataOptions(), QStringLiteral("Target (Late), % Histograms (Target)"));

    target.setGraphMH(true);
    target.setGraphCost(true);
    target.setCostQty(1);
    // The man hours quantity was never set and shows the text of its default, 0; the cost shows
    // that of 1.
    EXPECT_EQ(target.DescribeQuantityOptions(), QStringLiteral("Man Hours (Task Total), Cost (Expended To Date)"));
    target.setGraphMH(false);
    EXPECT_EQ(target.DescribeQuantityOptions(), QStringLiteral("Cost (Expended To Date)"));
}

// Loads a file that no save would write: sections in another order, keys left out and values out
// of range. The loader has to come to a usable definition without refusing the file.
TEST_F(DefinitionPartsTest, CurrentEditionLoaderTakesWhatTheFileHolds)
{
    const QString file = writeFile(QStringLiteral("odd.zave"),
                                   "[Telvane ZAV Orvex\\SD_1\\SCO]\nCutOffDate=45000.9\nMHPPPD=30\nMHQty=whatever\n"
                                   "[Telvane ZAV Orvex\\SD_1\\DSF]\nDSFxCount=7\nEnabled=1\n"
                                   "[Telvane ZAV Orvex\\SD_1\\DSF\\DSFx_6]\nTaskFldXL=zz\n"
                                   "[Telvane ZAV Orvex\\SD_1\\SCF]\nDataSourceType=mp \n"
                                   "[Telvane ZAV Orvex\\SD_1\\DSM\\DSMx_4]\nTaskFldXL=both\nTaskFldMP=Finish3\n");
    loadDefinitions(file, DataFileEdition::Current, 1);
    const TvoSD &sd = *SDs->getItems(1);
    // A day number is whole; one with a fraction is no integer and gives today.
    EXPECT_EQ(sd.SCO->CutOffDate, TodayDaySerial());
    EXPECT_EQ(sd.SCO->MHPPPD, 8.0);
    EXPECT_EQ(sd.SCO->MHQty, 0);
    // The file says 7 but the count stops at the limit of 5, so section DSFx_6 is beyond it. The
    // five rows are there although the file has no section for them.
    EXPECT_EQ(sd.DSF->Count(), 5);
    // The trailing blank and the lower case are accepted. As the type is 0, row 4 takes its MP
    // text and its XL text stays empty, though the SCF section comes after the filter in the file.
    EXPECT_EQ(sd.SCF->DataSourceType, 0);
    EXPECT_EQ(sd.DSM->getItems(4)->getTaskFldMP(), QStringLiteral("Finish3"));
    EXPECT_EQ(sd.DSM->getItems(4)->getTaskFldXL(), QString());
    EXPECT_EQ(sd.SCF->getTF_DrivePathFilenameExtnXL(), sd.SCF->DefaultTF);
    saveDefinitions(path(QStringLiteral("again.zave")));
    ASSERT_TRUE(IniOpenForRead(path(QStringLiteral("again.zave"))));
    // The save writes the count in use, not the 7 that was read, so the file is consistent once it
    // has been saved.
    EXPECT_EQ(IniReadInteger(QStringLiteral("Telvane ZAV Orvex\\SD_1\\DSF"), QStringLiteral("DSFxCount"), 0), 5);
}

} // namespace
