// A later start of the program hands its data files to the running window.
// This test program is the running instance; the later starts are the real
// program and the instance peer of the platform tests (which prints the box
// it shows), or a socket written to directly for messages no start sends.
#include "tests/main_window/MainWindowTestSupport.h"

#include "config/TvoDF.h"
#include "core/TvoMRUs.h"
#include "core/SingleInstance.h"
#include "dialogs/TUF_About.h"
#include "dialogs/TUF_BrowseFile.h"
#include "dialogs/TvoColumnList.h"
#include "main_window/BusyBracket.h"
#include "platform/instance/HandOver.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <memory>
#include <vector>

namespace {

// The channel's folder of this test program, which is the first instance
// from its first test on.
QString runtimeFolder()
{
    static QTemporaryDir folder;
    return folder.path();
}

QByteArray header(quint32 tag, quint32 size)
{
    QByteArray bytes(8, '\0');
    qToBigEndian(tag, bytes.data());
    qToBigEndian(size, bytes.data() + 4);
    return bytes;
}

QByteArray utf16(const QString &text)
{
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

class HandOverReceiverTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder()));
        ASSERT_FALSE(AlreadyRunning({})) << "this test program is the running instance";
        readyForHandOvers();
        makeWindow();
        window->FormActivate();
    }

    struct Start {
        bool ended = false;
        int exitCode = -1;
        QString output;
    };
    // Starts program with these arguments and runs this program's event
    // loop (which answers the start) until it ends.
    static Start start(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        Start result;
        result.ended = QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 30000);
        if (!result.ended) {
            process.kill();
            process.waitForFinished();
        }
        result.exitCode = process.exitCode();
        result.output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        return result;
    }
    static Start startProgram(const QStringList &arguments) { return start(QStringLiteral(TVO_PROGRAM), arguments); }

    // A start's word after the accepted answer: it has the answer.
    static void confirm(QLocalSocket &socket)
    {
        socket.write(handover::encodeAnswer(handover::takenCode));
        socket.flush();
    }

    // Writes a message straight to the socket, as a start does; the answer,
    // 0 when the connection was dropped without one.
    static quint32 send(const QByteArray &message)
    {
        QLocalSocket socket;
        socket.connectToServer(listeningSocketPath());
        if (!socket.waitForConnected(5000))
            return 0;
        socket.write(message);
        socket.flush();
        QByteArray answer;
        // Ends on the answer, on the dropped connection or after its time.
        (void)QTest::qWaitFor(
            [&] {
                answer += socket.readAll();
                return answer.size() >= 4 || socket.state() == QLocalSocket::UnconnectedState;
            },
            8000);
        const quint32 code = handover::decodeAnswer(answer.left(4));
        if (code == handover::acceptedCode)
            confirm(socket);
        return code;
    }

    // Lets queued work run, then: nothing was opened, asked or shown.
    void expectNothingOpened()
    {
        QTest::qWait(50);
        EXPECT_TRUE(DF->IsUntitled);
        EXPECT_TRUE(host.shownDialogs.isEmpty());
        EXPECT_TRUE(host.messages.empty());
    }
};

TEST_F(HandOverReceiverTest, LaterStartsOfTheProgramHandOverNoneOneOrSeveralFiles)
{
    const QString file = sampleDataFile();
    // None: the window comes forward and opens nothing.
    Start later = startProgram({});
    ASSERT_TRUE(later.ended);
    EXPECT_EQ(later.exitCode, 0);
    expectNothingOpened();

    // One, named from the folder the later start was made in.
    const QString startFolder = QDir::currentPath();
    QDir::setCurrent(QFileInfo(file).absolutePath());
    later = startProgram({QFileInfo(file).fileName()});
    QDir::setCurrent(startFolder);
    ASSERT_TRUE(later.ended);
    EXPECT_EQ(later.exitCode, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return DF->getDPFE() == file; }, 5000));
    EXPECT_FALSE(DF->CopyDataPending);
    EXPECT_FALSE(window->isBusy());

    // Three: the user picks one in Browse File.
    QStringList listed;
    host.queueDialog(QStringLiteral("UF_BrowseFile"), [&](TvoDialog &dialog) {
        auto &browse = static_cast<TUF_BrowseFile &>(dialog);
        for (int row = 0; row < browse.list()->rowCount(); ++row)
            listed << browse.list()->rowTexts(row).value(0);
        return dialog.cancelResult();
    });
    const QStringList three{path(QStringLiteral("a.zave")), path(QStringLiteral("b b.zave")), path(QStringLiteral("c.txt"))};
    later = startProgram(three);
    ASSERT_TRUE(later.ended);
    EXPECT_EQ(later.exitCode, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !listed.isEmpty(); }, 5000));
    EXPECT_EQ(listed, three);
    EXPECT_EQ(DF->getDPFE(), file) << "Cancel opens nothing";
}

TEST_F(HandOverReceiverTest, OpenDialogComesForwardAndTheLaterStartIsToldBusy)
{
    const QString file = sampleDataFile();
    TUF_About about;
    Start later;
    bool aboutInFront = false;
    host.queueDialog(QStringLiteral("UF_About"), [&](TvoDialog &dialog) {
        window->activateWindow();
        later = start(QStringLiteral(TVO_INSTANCE_PEER), {QStringLiteral("start"), file});
        aboutInFront = QApplication::activeWindow() == &about;
        return dialog.cancelResult();
    });
    about.ShowModal();
    ASSERT_TRUE(later.ended);
    EXPECT_TRUE(later.output.startsWith(QStringLiteral("box: Telvane ZAV Orvex is already running, but is busy.")))
        << later.output.toStdString();
    EXPECT_TRUE(later.output.endsWith(QStringLiteral("second")));
    EXPECT_TRUE(aboutInFront);
    QTest::qWait(50);
    EXPECT_TRUE(DF->IsUntitled);
}

TEST_F(HandOverReceiverTest, BusyWindowAnswersBusyAndOpensNothing)
{
    const QByteArray message = handover::encode({sampleDataFile()}).value();
    {
        const BusyBracket run(*window, BusyBracket::DisableWindow);
        EXPECT_EQ(send(message), handover::busyCode);
    }
    expectNothingOpened();
    // Once the run has ended the same message opens the file.
    EXPECT_EQ(send(message), handover::acceptedCode);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !DF->IsUntitled; }, 5000));
}

// The window became busy (a run, a dialog) between its accepted answer and
// the start's word that it has the answer: the files wait for its end and
// are opened then, not inside it.
TEST_F(HandOverReceiverTest, AHandOverConfirmedWhileBusyOpensWhenTheBusySpellEnds)
{
    const QString file = sampleDataFile();
    const auto accepted = [&](QLocalSocket &socket) {
        socket.connectToServer(listeningSocketPath());
        if (!socket.waitForConnected(5000))
            return false;
        socket.write(handover::encode({file}).value());
        socket.flush();
        QByteArray answer;
        (void)QTest::qWaitFor(
            [&] {
                answer += socket.readAll();
                return answer.size() >= 4;
            },
            8000);
        return handover::decodeAnswer(answer.left(4)) == handover::acceptedCode;
    };
    // The word comes inside, then the queued work of the moment runs.
    const auto confirmedInside = [&](QLocalSocket &socket) {
        confirm(socket);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->isOpenQueued(); }, 5000));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_TRUE(DF->IsUntitled) << "opened inside the busy spell";
    };
    {
        SCOPED_TRACE("a run");
        QLocalSocket socket;
        ASSERT_TRUE(accepted(socket));
        {
            const BusyBracket run(*window, BusyBracket::DisableWindow);
            confirmedInside(socket);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return DF->getDPFE() == file && !window->isOpenQueued(); }, 5000));
        EXPECT_FALSE(window->isBusy());
    }
    window->DoFileNew();
    ASSERT_TRUE(DF->IsUntitled);
    {
        SCOPED_TRACE("a dialog");
        QLocalSocket socket;
        ASSERT_TRUE(accepted(socket));
        TUF_About about;
        bool inside = false;
        host.queueDialog(QStringLiteral("UF_About"), [&](TvoDialog &dialog) {
            inside = true;
            confirmedInside(socket);
            return dialog.cancelResult();
        });
        about.ShowModal();
        EXPECT_TRUE(inside);
        EXPECT_TRUE(QTest::qWaitFor([&] { return DF->getDPFE() == file && !window->isOpenQueued(); }, 5000));
    }
}

// Starts close together (a file manager opening three selected files)
// hand over while the first one's open still waits: each is taken and
// opened in turn, none answered busy or dropped.
TEST_F(HandOverReceiverTest, HandOversThatComeTogetherAreOpenedInTurn)
{
    QStringList files;
    for (int n = 1; n <= 3; ++n) {
        files << path(QStringLiteral("together %1.zave").arg(n));
        ASSERT_TRUE(QFile::copy(sampleDataFile(), files.back()));
    }
    // Each open puts its file at the top of the recent files.
    MRUs = std::make_unique<TvoMRUs>();
    for (int n = 0; n < MRUs->getMaxCount(); ++n)
        MRUs->Add();
    const auto opened = [] {
        QStringList files;
        for (int n = 3; n >= 1; --n)
            files << MRUs->getItems(n).getDF_DrivePathFilenameExtn();
        return files;
    };
    // All three written before this program's event loop reads any.
    std::vector<std::unique_ptr<QLocalSocket>> sockets;
    for (const QString &file : files) {
        sockets.push_back(std::make_unique<QLocalSocket>());
        sockets.back()->connectToServer(listeningSocketPath());
        ASSERT_TRUE(sockets.back()->waitForConnected(5000));
        sockets.back()->write(handover::encode({file}).value());
        sockets.back()->flush();
    }
    std::vector<QByteArray> answers(sockets.size());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            bool all = true;
            for (size_t n = 0; n < sockets.size(); ++n) {
                answers[n] += sockets[n]->readAll();
                all = all && answers[n].size() >= 4;
            }
            return all;
        },
        10000));
    for (const QByteArray &answer : answers)
        EXPECT_EQ(handover::decodeAnswer(answer.left(4)), handover::acceptedCode);
    for (const auto &socket : sockets)
        confirm(*socket);
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened() == files && !window->isOpenQueued(); }, 10000));
    EXPECT_EQ(opened(), files);
    EXPECT_EQ(DF->getDPFE(), files.back());
    EXPECT_FALSE(window->isBusy());
    MRUs.reset();
}

// A start that comes while the window is busy for a moment (a short
// command) waits for the moment's end and hands its file over.
TEST_F(HandOverReceiverTest, AStartInABusyMomentWaitsForItsEndAndHandsOver)
{
    const QByteArray message = handover::encode({sampleDataFile()}).value();
    QLocalSocket socket;
    {
        const BusyBracket moment(*window, BusyBracket::DisableWindow);
        socket.connectToServer(listeningSocketPath());
        ASSERT_TRUE(socket.waitForConnected(5000));
        socket.write(message);
        socket.flush();
        EXPECT_TRUE(QTest::qWaitFor([] { return waitingHandOverCount() == 1; }, 5000));
        EXPECT_EQ(socket.bytesAvailable(), 0) << "not answered while busy";
    }
    QByteArray answer;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            answer += socket.readAll();
            return answer.size() >= 4;
        },
        5000));
    EXPECT_EQ(handover::decodeAnswer(answer.left(4)), handover::acceptedCode);
    confirm(socket);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !DF->IsUntitled; }, 5000));
}

TEST_F(HandOverReceiverTest, ForeignAndMalformedMessagesOpenNothing)
{
    const QString file = sampleDataFile();
    QByteArray foreign = handover::encode({file}).value();
    foreign.replace(0, 4, "ABCD");
    const QByteArray notEnded = utf16(file);
    const QByteArray tooMany = handover::encode(QStringList(handover::maxPaths + 1, file)).value();
    const QByteArray tooLong = handover::encode({u'/' + QString(handover::maxPathCharacters, u'x')}).value();
    const struct {
        const char *name;
        QByteArray message;
        quint32 answer;
    } cases[] = {
        {"another program's tag", foreign, handover::acceptedCode},
        {"a path not ended inside the block", header(handover::tag, notEnded.size()) + notEnded, handover::refusedCode},
        {"more paths than the limit", tooMany, handover::refusedCode},
        {"a path over 260 characters", tooLong, handover::refusedCode},
        {"a path with a line break", handover::encode({QStringLiteral("/d/one\ntwo.zave")}).value(), handover::refusedCode},
        {"a block over the size limit", header(handover::tag, handover::maxBlockBytes + 2) + QByteArray(64, 'x'), 0},
        {"more bytes than the block", handover::encode({file}).value() + "xx", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const size_t shown = host.systemErrors.size();
        EXPECT_EQ(send(c.message), c.answer);
        expectNothingOpened();
        // A refusal is shown here too, after the answer.
        if (c.answer == handover::refusedCode) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return host.systemErrors.size() > shown; }, 5000));
            if (host.systemErrors.size() > shown) {
                EXPECT_TRUE(host.systemErrors.back().text.startsWith(
                    QStringLiteral("A later start of Telvane ZAV Orvex handed over files that cannot be opened: ")))
                    << host.systemErrors.back().text.toStdString();
            }
        }
    }
    // A start that ends before its block is complete: nothing, and the next
    // start is served.
    {
        QLocalSocket socket;
        socket.connectToServer(listeningSocketPath());
        ASSERT_TRUE(socket.waitForConnected(5000));
        socket.write(handover::encode({file}).value().left(12));
        socket.flush();
        socket.disconnectFromServer();
    }
    expectNothingOpened();
    // A start that goes with the accepted answer but without its word (it
    // gave up and told its user the file was not opened): nothing.
    {
        QLocalSocket socket;
        socket.connectToServer(listeningSocketPath());
        ASSERT_TRUE(socket.waitForConnected(5000));
        socket.write(handover::encode({file}).value());
        socket.flush();
        QByteArray answer;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                answer += socket.readAll();
                return answer.size() >= 4;
            },
            8000));
        EXPECT_EQ(handover::decodeAnswer(answer.left(4)), handover::acceptedCode);
        socket.disconnectFromServer();
    }
    expectNothingOpened();
    EXPECT_EQ(send(handover::encode({file}).value()), handover::acceptedCode);
    EXPECT_TRUE(QTest::qWaitFor([&] { return DF->getDPFE() == file; }, 5000));
}

} // namespace
