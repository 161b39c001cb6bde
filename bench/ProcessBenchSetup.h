#pragma once

// What the benchmarks that run a whole Process run in a child process share:
// the program's globals as a run needs them and the sample data file's
// definitions, and a child process measured on its own.
#include "bench/BenchSupport.h"
#include "config/INI_Utils.h"
#include "config/TvoDF.h"
#include "config/TvoSDs.h"
#include "core/TvoAD.h"
#include "core/TvoUILs.h"
#include "core/TvoUP.h"
#include "base/Clock.h"
#include "excel/TvoXL.h"
#include "msproject/TvoMP.h"
#include "platform/workbook/WorkbookServer.h"
#include "platform/workbook/ZipPackage.h"
#include "report_layout/TvoReportLists.h"

#include <QLocale>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

// A copy of a task sheet (a workbook file) with its package changed by change.
template <typename Change>
bool writeTaskSheet(const QString &sample, const QString &path, Change &&change)
{
    auto read = ZipPackage::read(readFile(sample));
    if (!read)
        return false;
    ZipPackage package = std::move(read).value();
    change(package);
    auto written = package.write();
    return written && writeFile(path, *written);
}

// The globals of a run, with the Excel facade on the workbook server, and the
// sample data file's definitions (from the sources' Samples/) in SDs.
inline bool prepareRun(const QString &sourcesFolder)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    Clock::setFixedNow(QDateTime(QDate(2026, 2, 27), QTime(12, 0)));
    UILs = std::make_unique<TvoUILs>();
    LoadEnglish(*UILs, UILIndex);
    UILs_MP = std::make_unique<TvoUILs_MP>();
    LoadEnglishMP(*UILs_MP, UILIndex_MP);
    UP = std::make_unique<TvoUP>();
    DF = std::make_unique<TvoDF>();
    AD = std::make_unique<TvoAD>();
    makeReportLists();
    WorkbookApplication::registerServer();
    XL = std::make_unique<TvoXL>(9);
    MP = std::make_unique<TvoMP>();
    const QString dataFile = sourcesFolder + QStringLiteral("/Samples/Sample.zave");
    if (!IniOpenForRead(dataFile)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(dataFile));
        return false;
    }
    SDs = std::make_unique<TvoSDs>();
    SDs->LoadDF(2, DataFileEdition::Current);
    IniClose(false);
    return true;
}

inline void finishRun()
{
    XL.reset();
    MP.reset();
}

struct ChildFigures {
    bool ran = false;
    int exitCode = -1;
    double cpuSeconds = 0;
    double wallSeconds = 0;
    double peakMegabytes = 0;
};

// Runs a program to its end and takes its own CPU time and peak memory from
// wait4 (the peak is at least the parent's resident memory when it forked).
inline ChildFigures runChild(const std::vector<std::string> &arguments)
{
    ChildFigures figures;
    std::vector<char *> argv;
    for (const std::string &a : arguments)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    std::fflush(stdout);
    const auto started = std::chrono::steady_clock::now();
    // fork, not posix_spawn: a child made with vfork counts the parent's peak
    // memory as its own when it starts the program; a forked one starts from
    // the parent's present memory, far below the child's own peak.
    const pid_t pid = fork();
    if (pid < 0)
        return figures;
    if (pid == 0) {
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return figures;
    figures.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    figures.ran = true;
    figures.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    figures.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    figures.peakMegabytes = double(usage.ru_maxrss) / 1024.0;
    return figures;
}

} // namespace bench
