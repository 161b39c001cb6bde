// Puts a full Process run beside a short openpyxl script doing a simpler job
// on the same task sheet.  The sheet comes from ../shared/bench/make_schedule.py
// (tasks over years, nineteen columns in the map's default order); the run
// reads it through the engine and the workbook server with every curve kind,
// both quantities, the percent curves, the histograms and the task progress
// on, into the default template, to the saved output workbook; the script is
// ../shared/bench/openpyxl_peer.py.  Each runs in a child process of its own,
// alternately, three times, so that both are measured the same way (CPU time
// and peak resident memory of the child as the system counts them).  Prints
// the figures; never fails on one.
//
//   ProcessPeerBench [task count] [years]
//
// The shared folder is TVO_SHARED_DIR when set, else ../shared beside the
// sources; without it (or without python3 and openpyxl) the benchmark says so
// and ends successfully.  Debian's /usr/bin/python3 is used when present.
#include "bench/ProcessBenchSetup.h"
#include "config/TvoDSF.h"
#include "config/TvoDSM.h"
#include "base/DaySerial.h"
#include "base/HeapPages.h"
#include "engine/TvoProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>

namespace {

QString columnLetters(int column)
{
    QString letters;
    for (; column > 0; column = (column - 1) / 26)
        letters.prepend(QChar(u'A' + (column - 1) % 26));
    return letters;
}

// The memory the process holds now (VmRSS), in megabytes; 0 when unknown.
double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// The child's side: one Process run of the task sheet into the template, saved as output.
int runProduct(const QString &sourcesFolder, const QString &tasksPath, const QString &templatePath,
               const QString &outputPath, int years)
{
    // The sample data file's Excel definition (every kind and quantity on),
    // mapped onto the generated sheet's columns in their default order.
    if (!bench::prepareRun(sourcesFolder))
        return 1;
    TvoSD &definition = *SDs->getItems(1);
    definition.SCF->setDataSourceType(TvoSCF::DataSourceXL);
    definition.SCF->setDSF_DrivePathFilenameExtnXL(tasksPath);
    definition.SCF->setDSF_TaskWS(QStringLiteral("Tasks"));
    definition.SCF->setDSF_THR(1);
    definition.SCF->setTF_DrivePathFilenameExtnXL(templatePath);
    definition.SCF->setOF_DrivePathFilenameExtnXL(outputPath);
    for (int row = 1; row <= TvoDSM::RowCount; ++row)
        definition.DSM->getItems(row)->setTaskFldXL(columnLetters(row));
    TvoSCO &options = *definition.SCO;
    for (auto set : {&TvoSCO::setGenerateBL, &TvoSCO::setGenerateEarlyBL, &TvoSCO::setGenerateLateBL, &TvoSCO::setGenerateACT,
                     &TvoSCO::setGenerateTGT, &TvoSCO::setGenerateEarlyTGT, &TvoSCO::setGenerateLateTGT,
                     &TvoSCO::setGeneratePSC, &TvoSCO::setGeneratePHG, &TvoSCO::setGenerateTPD, &TvoSCO::setGraphMH,
                     &TvoSCO::setGraphCost})
        (options.*set)(true);
    // The generator's cut-off: halfway through its span.
    options.setCutOffDate(DaySerial::fromDate(QDate(2025, 1, 6).addDays(static_cast<int>(365 * years) / 2)));
    SDs->setActiveSD(1);

    TvoProcess engine;
    const bool saved = engine.ProcessDefinition(1);
    std::printf("    product: %d tasks, %d days: %s; %.1f MB resident after the run; %.0f MB of heap advised\n",
                engine.TotalTasks, engine.DayCount, saved ? "saved" : "failed", residentMegabytes(),
                double(HeapPages::advisedBytes()) / (1 << 20));
    if (!saved && AD) {
        for (const QString &line : AD->ErrorList)
            std::printf("      %s\n", qPrintable(line));
    }
    bench::finishRun();
    return saved ? 0 : 1;
}

using bench::ChildFigures;
using bench::runChild;

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool pythonHasOpenpyxl(const std::string &python)
{
    const ChildFigures check = runChild({python, "-c", "import openpyxl"});
    return check.ran && check.exitCode == 0;
}

} // namespace

int main(int argc, char **argv)
{
    // The product's run sets up its heap as the program's main does.
    const bool product = argc == 5 && std::strcmp(argv[1], "--product") == 0;
    if (product && HeapPages::adviseHeap() == HeapPages::Outcome::Advised)
        std::printf("    product: heap advised for huge pages\n");
    QCoreApplication app(argc, argv);
    const QString sources = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../.."));
    const QString templatePath = sources + QStringLiteral("/Templates/Telvane_ZAV_Orvex_Template.xlsx");

    // The child's side: --product <tasks.xlsx> <output.xlsx> <years>
    if (product)
        return runProduct(sources, QString::fromLocal8Bit(argv[2]), templatePath, QString::fromLocal8Bit(argv[3]),
                          std::max(1, std::atoi(argv[4])));

    const int taskCount = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const int years = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const QByteArray sharedSetting = qgetenv("TVO_SHARED_DIR");
    const QString shared = sharedSetting.isEmpty() ? sources + QStringLiteral("/../shared") : QString::fromLocal8Bit(sharedSetting);
    const QString generator = shared + QStringLiteral("/bench/make_schedule.py");
    const QString peer = shared + QStringLiteral("/bench/openpyxl_peer.py");
    std::printf("Process run beside the openpyxl script: %d tasks over %d years\n", taskCount, years);
    if (!QFileInfo::exists(generator) || !QFileInfo::exists(peer)) {
        std::printf("Skipped: %s and openpyxl_peer.py are not there (set TVO_SHARED_DIR to the shared folder).\n",
                    qPrintable(QDir::cleanPath(generator)));
        return 0;
    }
    const std::string python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? "/usr/bin/python3" : "python3";
    if (!pythonHasOpenpyxl(python)) {
        std::printf("Skipped: %s cannot import openpyxl (Debian's python3-openpyxl).\n", python.c_str());
        return 0;
    }
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::printf("Skipped: no working folder.\n");
        return 0;
    }
    const std::string tasks = QFile::encodeName(folder.filePath(QStringLiteral("tasks.xlsx"))).toStdString();
    const ChildFigures made = runChild({python, QFile::encodeName(generator).toStdString(), std::to_string(taskCount),
                                        std::to_string(years), tasks});
    if (!made.ran || made.exitCode != 0) {
        std::printf("Skipped: the task sheet could not be made (exit %d).\n", made.exitCode);
        return 0;
    }
    std::printf("  task sheet: %lld bytes, made in %.2f s\n",
                static_cast<long long>(QFileInfo(QString::fromStdString(tasks)).size()), made.wallSeconds);

    const std::string self = QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
    const std::string templateFile = QFile::encodeName(templatePath).toStdString();
    std::vector<double> ratios;
    std::vector<double> productCpu, peerCpu, productPeak, peerPeak;
    bool allRan = true;
    bool productFailed = false;
    for (int round = 1; round <= 3; ++round) {
        const std::string productOut = QFile::encodeName(folder.filePath(QStringLiteral("product%1.xlsx").arg(round))).toStdString();
        const std::string peerOut = QFile::encodeName(folder.filePath(QStringLiteral("peer%1.xlsx").arg(round))).toStdString();
        std::fflush(stdout);
        const ChildFigures product = runChild({self, "--product", tasks, productOut, std::to_string(years)});
        std::fflush(stdout);
        const ChildFigures script = runChild({python, QFile::encodeName(peer).toStdString(), tasks, templateFile, peerOut});
        std::fflush(stdout);
        productFailed = productFailed || !product.ran || product.exitCode != 0;
        allRan = allRan && product.ran && script.ran && product.exitCode == 0 && script.exitCode == 0;
        std::printf("  round %d: product %.2f s CPU (%.2f s wall, %.1f MB peak, exit %d); "
                    "script %.2f s CPU (%.2f s wall, %.1f MB peak, exit %d)\n",
                    round, product.cpuSeconds, product.wallSeconds, product.peakMegabytes, product.exitCode,
                    script.cpuSeconds, script.wallSeconds, script.peakMegabytes, script.exitCode);
        productCpu.push_back(product.cpuSeconds);
        peerCpu.push_back(script.cpuSeconds);
        productPeak.push_back(product.peakMegabytes);
        peerPeak.push_back(script.peakMegabytes);
        if (script.cpuSeconds > 0)
            ratios.push_back(product.cpuSeconds / script.cpuSeconds);
    }
    std::printf("Product CPU (median of 3): %.2f s; script: %.2f s\n", median(productCpu), median(peerCpu));
    std::printf("Ratio product/script in CPU time (median of 3 pairs): %.3f\n", median(ratios));
    std::printf("Peak memory: product %.1f MB, script %.1f MB (largest of 3)\n",
                *std::max_element(productPeak.begin(), productPeak.end()),
                *std::max_element(peerPeak.begin(), peerPeak.end()));
    if (!allRan)
        std::printf("Note: a run did not end successfully; its figures are not comparable.\n");
    // A product run that no longer works is a broken benchmark; the script's failures are the machine's.
    return productFailed ? 1 : 0;
}
