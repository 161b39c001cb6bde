// Time to save and to open a data file of 255 definitions with every field
// set: the whole save (backup off, written through a temporary file) and the
// whole open (header check, load and the checks after a load).  Each round
// fills every definition afresh before its save (an open keeps only what the
// file holds, and a data file holds only the filter values of each
// definition's own data source), so that every round saves and opens the
// same full file.  Prints the median of the rounds, and the fastest and the
// slowest round.
//   DataFileBench [rounds]   (at least 11 unless fewer are asked for)
#include "config/DefinitionHost.h"
#include "config/TvoDF.h"
#include "config/TvoDV.h"
#include "config/TvoSDs.h"
#include "core/TvoUILs.h"
#include "core/TvoUP.h"
#include "base/DaySerial.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kFilterRows = 5;

QString numbered(const char *text, int i) { return QString::fromLatin1(text) + QString::number(i); }

void fillDefinition(TvoSD &sd, int i, const QString &folder)
{
    sd.setDescription(numbered("Definition ", i));
    sd.PD->setProjectTitle(numbered("Project title ", i));
    sd.PD->setProjectNumber(numbered("P-", i));
    sd.PD->setProjectClient(numbered("Client ", i));
    TvoSCF &files = *sd.SCF;
    files.setDataSourceType(i % 2 == 0 ? TvoSCF::DataSourceMP : TvoSCF::DataSourceXL);
    files.setDSF_DrivePathFilenameExtnXL(folder + numbered("schedule", i) + QStringLiteral(".xlsx"));
    files.setDSF_DrivePathFilenameExtnMP(folder + numbered("schedule", i) + QStringLiteral(".xml"));
    files.setDSF_OpenPasswordXL(QStringLiteral("xl-password"));
    files.setDSF_OpenPasswordMP(QStringLiteral("mp-password"));
    files.setTF_DrivePathFilenameExtnXL(folder + QStringLiteral("template.xlsx"));
    files.setTF_OpenPasswordXL(QStringLiteral("template-password"));
    files.setOF_DrivePathFilenameExtnXL(folder + numbered("output", i) + QStringLiteral(".xlsx"));
    files.setDSF_TaskWS(QStringLiteral("Tasks"));
    files.setTF_ProjectSummaryWS(QStringLiteral("Project Summary"));
    files.setTF_TaskSummaryWS(QStringLiteral("Task Summary"));
    files.setTF_BaselineSummaryWS(QStringLiteral("Baseline Summary"));
    files.setTF_TargetSummaryWS(QStringLiteral("Target Summary"));
    files.setTF_ChartDataWS(QStringLiteral("Chart Data"));
    files.setDSF_THR(2);
    files.setDSF_ProcessSP(true);
    TvoSCO &options = *sd.SCO;
    options.setGenerateBL(true);
    options.setGenerateEarlyBL(true);
    options.setGenerateLateBL(true);
    options.setGenerateACT(true);
    options.setGenerateTGT(true);
    options.setGenerateEarlyTGT(true);
    options.setGenerateLateTGT(true);
    options.setGeneratePSC(true);
    options.setGeneratePHG(true);
    options.setGenerateTPD(true);
    options.setGraphMH(true);
    options.setGraphCost(true);
    options.setCutOffDate(DaySerial::fromDate(QDate(2025, 6, 30)));
    options.setMHQty(1);
    options.setCostQty(1);
    options.setMHPPPD(7.5);
    for (int row = 1; row <= sd.DSM->Count(); ++row) {
        TvoDSMx &map = *sd.DSM->getItems(row);
        map.setTaskFldXL(QString(QChar(u'A' + row - 1)));
        map.setTaskFldDescXL(numbered("Column heading ", row));
        map.setTaskFldMP(numbered("Text", row));
        map.setTaskFldDescMP(numbered("Project field ", row));
    }
    sd.DSF->setEnabled(true);
    for (int k = 1; k <= kFilterRows; ++k) {
        TvoDSFx &filter = *sd.DSF->getItems(sd.DSF->Add());
        filter.setTaskFldXL(QStringLiteral("C"));
        filter.setTaskFldDescXL(QStringLiteral("Discipline"));
        filter.setTaskFldMP(QStringLiteral("Text1"));
        filter.setTaskFldDescMP(QStringLiteral("Discipline"));
        filter.setFilterOperator(k);
        filter.setAndFlag(k % 2 == 0);
        filter.setTaskFldValueXL(numbered("Value ", k));
        filter.setTaskFldValueMP(numbered("Value ", k));
    }
}

// The 255 definitions, every field set, in place of what SDs holds.
void fillEveryDefinition(const QString &folder)
{
    SDs->Clear();
    for (int i = 1; i <= TvoSDs::MaxDefinitions; ++i)
        fillDefinition(*SDs->getItems(SDs->AddDefinition()), i, folder);
}

qint64 median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 11;
    if (!UILs) {
        UILIndex = 0;
        UILs = std::make_unique<TvoUILs>();
        LoadEnglish(*UILs, UILIndex);
    }
    QTemporaryDir dir;
    UP = std::make_unique<TvoUP>();
    UP->setBackupDF(false);
    DV = std::make_unique<TvoDV>();
    DF = std::make_unique<TvoDF>();
    SDs = std::make_unique<TvoSDs>();
    const QString folder = dir.path() + u'/';
    const QString file = dir.filePath(QStringLiteral("bench.zave"));
    DF->DPFE = file;
    DF->NoFile = false;
    std::vector<qint64> saves, opens, sizes;
    for (int round = 0; round < rounds; ++round) {
        fillEveryDefinition(folder);
        QElapsedTimer timer;
        timer.start();
        if (!DF->WriteDataFile(true)) {
            std::fprintf(stderr, "save failed\n");
            return 1;
        }
        saves.push_back(timer.nsecsElapsed());
        sizes.push_back(QFileInfo(file).size());
        DF->SaveState();
        timer.restart();
        if (!DF->OpenDataFileCore(file, false) || SDs->Count() != TvoSDs::MaxDefinitions) {
            std::fprintf(stderr, "open failed\n");
            return 1;
        }
        opens.push_back(timer.nsecsElapsed());
    }
    // Every round wrote the same full file.
    const bool sameFile = std::all_of(sizes.begin(), sizes.end(), [&](qint64 size) { return size == sizes.front(); });
    auto ms = [](qint64 ns) { return double(ns) / 1e6; };
    std::printf("data file: %d definitions, %d filter rows each, %lld bytes%s\n", TvoSDs::MaxDefinitions, kFilterRows,
                static_cast<long long>(sizes.front()), sameFile ? "" : " (NOT the same size in every round)");
    std::printf("save: %.1f ms (median of %d; %.1f to %.1f ms)\n", ms(median(saves)), rounds,
                ms(*std::min_element(saves.begin(), saves.end())), ms(*std::max_element(saves.begin(), saves.end())));
    std::printf("open: %.1f ms (median of %d; %.1f to %.1f ms; load and the checks after a load)\n", ms(median(opens)),
                rounds, ms(*std::min_element(opens.begin(), opens.end())), ms(*std::max_element(opens.begin(), opens.end())));
    std::printf("repairs listed after the open: %d\n", DV->DFVErrCount);
    SDs.reset();
    DF.reset();
    DV.reset();
    UP.reset();
    return 0;
}
