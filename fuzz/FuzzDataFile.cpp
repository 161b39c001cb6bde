// A data file of any edition, opened as the program opens one: the header,
// the edition, every definition's parts and the checks after loading.  The
// first byte chooses the file's extension (the current edition and the three
// earlier ones each have their own).
#include "config/DefinitionHost.h"
#include "config/INI_Utils.h"
#include "config/IniDocument.h"
#include "config/TvoDF.h"
#include "config/TvoDV.h"
#include "config/TvoSDs.h"
#include "core/TvoUILs.h"
#include "core/TvoUP.h"
#include "core/TvoWindowHost.h"
#include "core/UserInterface.h"
#include "base/Clock.h"
#include "base/Errors.h"
#include "fuzz/FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

namespace {

// The program's windows as the data file sees them: every question is
// answered Yes, as a user who opens whatever is offered would; the status
// bar and the file dialogs are the data file's headless defaults.
class AgreeingHost final : public TvoWindowHost, public UserInterface, public DefinitionHost {
public:
    UserInterface *userInterface() override { return this; }
    void showSystemError(const QString &, const QString &) override {}
    StdDlgAnswer showStdDlg(const StdDlgMessage &) override { return {ModalResult::Yes, false}; }
};

void setUpOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    fuzzSetUp();
    UILIndex = 0;
    UILs = std::make_unique<TvoUILs>();
    LoadEnglish(*UILs, UILIndex);
    UILIndex_MP = 0;
    UILs_MP = std::make_unique<TvoUILs_MP>();
    LoadEnglishMP(*UILs_MP, UILIndex_MP);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    Clock::setFixedNow(QDateTime(QDate(2024, 5, 17), QTime(14, 30)));
    static AgreeingHost host;
    static WindowHostInstaller installer(host);
    UP = std::make_unique<TvoUP>();
    DV = std::make_unique<TvoDV>();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    setUpOnce();
    if (size == 0)
        return 0;
    QTemporaryDir &folder = fuzzScratchFolder();
    static const char *const extensions[] = {"zave", "ZAVP", "zavc", "zav"};
    const QByteArray bytes = fuzzBytes(data + 1, size - 1);

    // The document alone: whatever the program's open accepts, it writes
    // again and reads back the same.  What the open refuses (a lone UTF-16
    // surrogate, a NUL, a byte that is not UTF-8 behind its mark) is never
    // written back, so its round trip proves nothing.
    IniDocument document;
    document.loadBytes(bytes);
    if (document.decodingProblem().isEmpty()) {
        IniDocument again;
        again.loadBytes(document.toBytes());
        if (!again.decodingProblem().isEmpty() || again.toText() != document.toText())
            __builtin_trap();
    }

    // The limits of sections and lines, small enough for inputs to pass them:
    // the count made of the bytes as they are read, in two pieces, stops at
    // the line the parse of the decoded text stops at (UTF-16 is counted by
    // the parse alone).
    const IniDocument::Limits limits{3, 8};
    IniDocument limited;
    limited.setLimits(limits);
    limited.loadBytes(bytes);
    IniLimitCount count(limits);
    const qsizetype split = bytes.isEmpty() ? 0 : data[0] % (bytes.size() + 1);
    if (count.countBytes(QByteArrayView(bytes).first(split), false))
        count.countBytes(bytes, true);
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (!utf16 && (count.passed() != limited.limitPassed() || count.passedAtLine() != limited.limitPassedAtLine()))
        __builtin_trap();

    const QString path = folder.filePath(QStringLiteral("fuzz.") + QString::fromLatin1(extensions[data[0] % 4]));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        __builtin_trap();
    file.write(bytes);
    file.close();
    SDs = std::make_unique<TvoSDs>();
    DF = std::make_unique<TvoDF>();
    try {
        (void)DF->OpenDataFileCore(path, false);
    } catch (const TvoError &) {
        // an operation that stops with the user's message
    }
    IniClose(false);
    SDs.reset();
    DF.reset();
    return 0;
}
