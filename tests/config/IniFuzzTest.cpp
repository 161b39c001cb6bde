// Feeds the data-file reader damaged input: random mutations of a real data
// file in every encoding, and random bytes.  Nothing may crash or hang, and a
// document written back and read again must stay the same.

#include "config/INI_Utils.h"
#include "config/TvoSDs.h"
#include "tests/config/ConfigTestSupport.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>

#include <algorithm>
#include <random>

#include <gtest/gtest.h>

namespace {

using IniFuzzTest = ConfigTest;

QByteArray seedFile()
{
    QFile file(configTestData(QStringLiteral("current-edition.zave")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

QByteArray mutate(QByteArray bytes, std::mt19937 &random)
{
    static const QByteArray tokens[] = {"[", "]", "=", "\r", "\n", "\r\n", ";", "\xFF\xFE", "\xFE\xFF", "\xEF\xBB\xBF",
                                        "\x80", "\xC3", "\xED\xA0\x80", "0x", "$", "-", "\x00", "Telvane ZAV Orvex\\SD_"};
    auto pick = [&random](int high) { return std::uniform_int_distribution<int>(0, high)(random); };
    const int edits = 1 + pick(8);
    for (int e = 0; e < edits; ++e) {
        const int at = bytes.isEmpty() ? 0 : pick(static_cast<int>(bytes.size()) - 1);
        switch (pick(4)) {
        case 0:
            if (!bytes.isEmpty())
                bytes[at] = static_cast<char>(pick(255));
            break;
        case 1: bytes.insert(at, tokens[pick(std::size(tokens) - 1)]); break;
        case 2: bytes.remove(at, pick(40)); break;
        case 3: bytes.insert(at, bytes.mid(pick(static_cast<int>(bytes.size())), pick(200))); break;
        default: bytes.truncate(at); break;
        }
    }
    return bytes;
}

void checkDocument(const QByteArray &bytes)
{
    IniDocument document;
    document.loadBytes(bytes);
    // Written back and read again, the document is the same.
    const QString text = document.toText();
    IniDocument again;
    again.parseText(text);
    ASSERT_EQ(again.toText(), text);
    again.loadBytes(document.toBytes());

    // The loaders of every edition take whatever the document holds.
    IniFile = std::make_unique<IniDocument>(document);
    TvoSD definition;
    for (int i : {1, 2}) {
        for (DataFileEdition edition :
             {DataFileEdition::Current, DataFileEdition::Kelo, DataFileEdition::Vastel, DataFileEdition::First}) {
            definition.LoadDF(i, edition);
            ASSERT_LE(definition.DSF->Count(), TvoDSF::MaxRows);
        }
    }
    IniFile.reset();
}

TEST_F(IniFuzzTest, DamagedDataFilesNeverCrashTheReader)
{
    const QByteArray seed = seedFile();
    ASSERT_FALSE(seed.isEmpty());
    const QString seedText = QString::fromUtf8(seed);
    const QByteArray seeds[] = {
        seed,
        QByteArray("\xFF\xFE", 2) + QByteArray(QStringEncoder(QStringConverter::Utf16LE).encode(seedText)),
        QByteArray("\xFE\xFF", 2) + QByteArray(QStringEncoder(QStringConverter::Utf16BE).encode(seedText)),
    };
    std::mt19937 random(20240517);
    for (int round = 0; round < 600; ++round) {
        const QByteArray input = mutate(seeds[round % std::size(seeds)], random);
        SCOPED_TRACE(round);
        checkDocument(input);
        if (HasFatalFailure())
            return;
    }
    for (int round = 0; round < 200; ++round) {
        QByteArray noise(std::uniform_int_distribution<int>(0, 4000)(random), '\0');
        for (char &byte : noise)
            byte = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
        SCOPED_TRACE(round);
        checkDocument(noise);
        if (HasFatalFailure())
            return;
    }
}

// The inputs the fuzz target keeps as regression cases: a file the open
// refuses (its decoding problem) is never written back, so the target's
// round trip is checked only where the open accepts; where it accepts, the
// document written and read again is the same.  The count of sections and
// lines made of the bytes as they are read stops where the parse stops,
// wherever the reading is cut in two.
TEST_F(IniFuzzTest, FuzzRegressionsAreRefusedOrComeBackTheSame)
{
    const QDir corpus(QStringLiteral(TVO_SOURCE_DIR "/fuzz/corpus/data_file"));
    const QStringList names = corpus.entryList(QDir::Files);
    ASSERT_TRUE(names.contains(QStringLiteral("regression-lone-surrogate-round-trip")));
    ASSERT_TRUE(names.contains(QStringLiteral("regression-two-byte-order-marks")));
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray input = file.readAll().mid(1); // the first byte chooses the extension
        const IniDocument::Limits limits{3, 8};
        IniDocument limited;
        limited.setLimits(limits);
        limited.loadBytes(input);
        if (!input.startsWith("\xFF\xFE") && !input.startsWith("\xFE\xFF")) { // UTF-16 is counted by the parse alone
            for (const qsizetype split : {qsizetype(0), qsizetype(5), input.size() / 2, input.size()}) {
                IniLimitCount count(limits);
                if (count.countBytes(QByteArrayView(input).first(std::min(split, input.size())), false))
                    count.countBytes(input, true);
                EXPECT_EQ(count.passed(), limited.limitPassed()) << split;
                EXPECT_EQ(count.passedAtLine(), limited.limitPassedAtLine()) << split;
            }
        }
        IniDocument document;
        document.loadBytes(input);
        if (name == QLatin1String("regression-lone-surrogate-round-trip")) {
            EXPECT_TRUE(document.decodingProblem().contains(QStringLiteral("lone UTF-16 surrogate")))
                << document.decodingProblem().toStdString();
        }
        if (!document.decodingProblem().isEmpty())
            continue;
        IniDocument again;
        again.loadBytes(document.toBytes());
        EXPECT_TRUE(again.decodingProblem().isEmpty());
        EXPECT_EQ(again.toText(), document.toText());
    }
}

} // namespace
