#include "config/INI_Utils.h"
#include "config/IniDocument.h"

#include "base/Errors.h"
#include "base/TextFormat.h"
#include "tests/config/ConfigTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using IniDocumentTest = ConfigTest;

const QByteArray kUtf8Bom("\xEF\xBB\xBF", 3);

QByteArray utf16Text(const QString &text)
{
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

TEST_F(IniDocumentTest, MissingFileGivesEmptyDocumentAndSaveWritesUtf8WithMark)
{
    const QString file = path(QStringLiteral("new.zave"));
    ASSERT_TRUE(IniOpenForRead(file));
    EXPECT_EQ(IniReadString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("dflt")), QStringLiteral("dflt"));
    EXPECT_EQ(IniReadInteger(QStringLiteral("S"), QStringLiteral("K"), 7), 7);
    EXPECT_FALSE(IniSectionExists(QStringLiteral("S")));
    IniWriteString(QStringLiteral("Telvane ZAV Orvex"), QStringLiteral("Version"), QStringLiteral("8.0.0"));
    IniWriteInteger(QStringLiteral("Telvane ZAV Orvex\\SD_1"), QStringLiteral("Count"), -12);
    IniWriteBool(QStringLiteral("Telvane ZAV Orvex\\SD_1"), QStringLiteral("On"), true);
    IniWriteBool(QStringLiteral("Telvane ZAV Orvex\\SD_1"), QStringLiteral("Off"), false);
    IniClose(true);
    EXPECT_EQ(IniFile, nullptr);
    EXPECT_EQ(readFile(file), kUtf8Bom + QByteArray("[Telvane ZAV Orvex]\r\nVersion=8.0.0\r\n\r\n"
                                                    "[Telvane ZAV Orvex\\SD_1]\r\nCount=-12\r\nOn=1\r\nOff=0\r\n\r\n"));
    // Data files can hold passwords: only their owner may read them.
    EXPECT_EQ(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

TEST_F(IniDocumentTest, ReadsEveryEncodingOfTheSameText)
{
    const QString text = QStringLiteral("[Sect\u00e9]\r\nName=Caf\u00e9 \u20ac5 \u2013 \u00fcber\r\n");
    struct Case {
        const char *name;
        QByteArray bytes;
        IniEncoding encoding;
    };
    auto encode = [&text](QStringConverter::Encoding encoding) { return QByteArray(QStringEncoder(encoding).encode(text)); };
    const Case cases[] = {
        {"utf-16le", QByteArray("\xFF\xFE", 2) + encode(QStringConverter::Utf16LE), IniEncoding::Utf16LE},
        {"utf-16be", QByteArray("\xFE\xFF", 2) + encode(QStringConverter::Utf16BE), IniEncoding::Utf16BE},
        {"utf-8 mark", kUtf8Bom + text.toUtf8(), IniEncoding::Utf8Bom},
        {"utf-8", text.toUtf8(), IniEncoding::Utf8},
        {"windows-1252", QByteArray("[Sect\xE9]\r\nName=Caf\xE9 \x80" "5 \x96 \xFC" "ber\r\n"), IniEncoding::Windows1252},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = writeFile(QString::fromLatin1(c.name), c.bytes);
        ASSERT_TRUE(IniOpenForRead(file));
        EXPECT_EQ(IniFile->encoding(), c.encoding);
        EXPECT_EQ(IniReadString(QStringLiteral("SECT\u00c9"), QStringLiteral("name"), {}),
                  QStringLiteral("Caf\u00e9 \u20ac5 \u2013 \u00fcber"));
        // Saving always writes UTF-8 with its mark.
        IniClose(true);
        EXPECT_TRUE(readFile(file).startsWith(kUtf8Bom + QByteArray("[Sect\xC3\xA9]")));
    }
}

TEST_F(IniDocumentTest, ParsesLinesAsTheDataFileWritesThem)
{
    const QString file = writeFile(QStringLiteral("parse.zave"),
                                   "orphan=before any section\n"
                                   "[ First ]\r\n"
                                   "  Key One  =  spaced value  \r"
                                   "; a comment=ignored\n"
                                   "no equals sign\n"
                                   "Eq=a=b\n"
                                   "\n"
                                   "[Empty]\n"
                                   "[first]\n"
                                   "Key One=second section of the same name\n");
    ASSERT_TRUE(IniOpenForRead(file));
    EXPECT_EQ(IniReadString(QStringLiteral("First"), QStringLiteral("KEY ONE"), {}), QStringLiteral("spaced value"));
    EXPECT_EQ(IniReadString(QStringLiteral("First"), QStringLiteral("Eq"), {}), QStringLiteral("a=b"));
    EXPECT_FALSE(IniValueExists(QStringLiteral("First"), QStringLiteral("no equals sign")));
    EXPECT_FALSE(IniValueExists(QStringLiteral("First"), QStringLiteral("; a comment")));
    EXPECT_FALSE(IniValueExists(QStringLiteral("First"), QStringLiteral("orphan")));
    // A header without lines is no section.
    EXPECT_FALSE(IniSectionExists(QStringLiteral("Empty")));
    EXPECT_TRUE(IniSectionExists(QStringLiteral("FIRST")));
    // A key written in other letters replaces its line in place.
    IniWriteString(QStringLiteral("first"), QStringLiteral("key one"), QStringLiteral("  kept blanks  "));
    EXPECT_EQ(IniReadString(QStringLiteral("First"), QStringLiteral("Key One"), {}), QStringLiteral("  kept blanks  "));
    IniClose(true);
    EXPECT_EQ(readFile(file), kUtf8Bom + QByteArray("[First]\r\nKey One=  kept blanks  \r\nno equals sign\r\nEq=a=b\r\n\r\n"
                                                    "[Empty]\r\n\r\n"
                                                    "[first]\r\nKey One=second section of the same name\r\n\r\n"));
    ASSERT_TRUE(IniOpenForRead(file));
    EXPECT_EQ(IniReadString(QStringLiteral("First"), QStringLiteral("Key One"), {}), QStringLiteral("kept blanks"));
}

// Keys match without regard to letter case (the first of a doubled key
// wins) both in a short section and in a long one, which keeps an index of
// its keys; sections asked for in turn each give their own lines.
TEST_F(IniDocumentTest, KeysMatchAlikeInShortAndLongSections)
{
    for (const int extraKeys : {2, 60}) {
        SCOPED_TRACE(extraKeys);
        QByteArray text = "[Short]\nKey=short\n[Long]\n";
        for (int k = 0; k < extraKeys; ++k)
            text += "Filler" + QByteArray::number(k) + "=" + QByteArray::number(k) + "\n";
        text += "Twice=first\nTWICE=second\n\xc3\x84rger=umlaut\nWert\xc3\x84=umlaut last\n";
        IniDocument document;
        document.loadBytes(text);
        const QString longSection = QStringLiteral("long");
        EXPECT_EQ(document.value(longSection, QStringLiteral("twice")), QStringLiteral("first"));
        EXPECT_EQ(document.value(QStringLiteral("SHORT"), QStringLiteral("key")), QStringLiteral("short"));
        EXPECT_EQ(document.value(longSection, QStringLiteral("\u00e4RGER")), QStringLiteral("umlaut"));
        EXPECT_EQ(document.value(longSection, QStringLiteral("wert\u00e4")), QStringLiteral("umlaut last"));
        EXPECT_EQ(document.value(longSection, QStringLiteral("filler1")), QStringLiteral("1"));
        EXPECT_FALSE(document.valueExists(longSection, QStringLiteral("Twic")));
        EXPECT_FALSE(document.valueExists(longSection, QStringLiteral("Twice2")));
        document.setValue(longSection, QStringLiteral("tWiCe"), QStringLiteral("replaced"));
        document.setValue(longSection, QStringLiteral("New"), QStringLiteral("added"));
        EXPECT_EQ(document.value(QStringLiteral("Long"), QStringLiteral("TWICE")), QStringLiteral("replaced"));
        EXPECT_EQ(document.value(QStringLiteral("Long"), QStringLiteral("new")), QStringLiteral("added"));
        EXPECT_FALSE(document.valueExists(QStringLiteral("Short"), QStringLiteral("New")));
        const QString saved = document.toText();
        EXPECT_TRUE(saved.contains(QStringLiteral("\r\nTwice=replaced\r\nTWICE=second\r\n")));
        EXPECT_TRUE(saved.endsWith(QStringLiteral("\r\nNew=added\r\n\r\n")));
        // A copy keeps every line when the document it came from is gone.
        auto original = std::make_unique<IniDocument>();
        original->loadBytes(text);
        original->setValue(longSection, QStringLiteral("Later"), QStringLiteral("set"));
        const IniDocument copy = *original;
        original.reset();
        EXPECT_EQ(copy.value(longSection, QStringLiteral("ARGER")), std::nullopt);
        EXPECT_EQ(copy.value(longSection, QStringLiteral("twice")), QStringLiteral("first"));
        EXPECT_EQ(copy.value(longSection, QStringLiteral("later")), QStringLiteral("set"));
    }
}

// What a save writes is the document's text as UTF-8 behind its mark, for
// plain ASCII and for names, keys and values that are not.
TEST_F(IniDocumentTest, SavedBytesAreTheTextInUtf8BehindItsMark)
{
    IniDocument document;
    document.loadBytes(QByteArray("[Plain]\nKey=value\nno key here\n[Gr\xc3\xbc\xc3\x9f""e]\n\xe2\x82\xac=Caf\xc3\xa9\n"));
    document.setValue(QStringLiteral("Plain"), QStringLiteral("Added"), QStringLiteral("\u00e9t\u00e9 \U0001F600"));
    document.setValue(QStringLiteral("New \u00c4"), QStringLiteral("K"), QStringLiteral("v"));
    const QString text = document.toText();
    EXPECT_EQ(document.toBytes(), kUtf8Bom + text.toUtf8());
    EXPECT_TRUE(text.contains(QStringLiteral("[Gr\u00fc\u00dfe]\r\n\u20ac=Caf\u00e9\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Added=\u00e9t\u00e9 \U0001F600\r\n")));
}

TEST_F(IniDocumentTest, ValueWithLineBreaksStaysOneLine)
{
    const QString file = path(QStringLiteral("breaks.zave"));
    ASSERT_TRUE(IniOpenForWrite(file));
    IniWriteString(QStringLiteral("S"), QStringLiteral("Cell"), QStringLiteral("one\r\ntwo\nthree\r[Injected]\r\nEvil=1"));
    IniWriteString(QStringLiteral("S"), QStringLiteral("After"), QStringLiteral("x"));
    IniClose(true);
    ASSERT_TRUE(IniOpenForRead(file));
    EXPECT_EQ(IniReadString(QStringLiteral("S"), QStringLiteral("Cell"), {}), QStringLiteral("one two three [Injected] Evil=1"));
    EXPECT_EQ(IniReadString(QStringLiteral("S"), QStringLiteral("After"), {}), QStringLiteral("x"));
    EXPECT_FALSE(IniSectionExists(QStringLiteral("Injected")));
    EXPECT_EQ(IniFile->sectionCount(), 1);
}

TEST_F(IniDocumentTest, IntegersAndBooleans)
{
    const QString file = writeFile(QStringLiteral("numbers.zave"),
                                   "[N]\nHex=0x1F\nDollar=$ff\nSpaced=  12  \nBad=12a\nBig=2147483648\n"
                                   "Min=-2147483648\nShortHex=0x\nNeg=-1\nTwo=2\nZero=0\nWord=TRUE\nEmpty=\n");
    ASSERT_TRUE(IniOpenForRead(file));
    const QString n = QStringLiteral("N");
    struct Case {
        const char *key;
        int expected;
    };
    for (const Case &c : {Case{"Hex", 31}, Case{"Dollar", 255}, Case{"Spaced", 12}, Case{"Bad", -5}, Case{"Big", -5},
                          Case{"Min", -2147483647 - 1}, Case{"ShortHex", -5}, Case{"Neg", -1}, Case{"Empty", -5}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(IniReadInteger(n, QLatin1String(c.key), -5), c.expected);
    }
    EXPECT_TRUE(IniReadBool(n, QStringLiteral("Two"), false));
    EXPECT_TRUE(IniReadBool(n, QStringLiteral("Neg"), false));
    EXPECT_FALSE(IniReadBool(n, QStringLiteral("Zero"), true));
    EXPECT_TRUE(IniReadBool(n, QStringLiteral("Word"), true));
    EXPECT_FALSE(IniReadBool(n, QStringLiteral("Word"), false));
}

TEST_F(IniDocumentTest, FloatsFollowTheLocaleAndNeverDropSeparators)
{
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(iniFloatToText(8.0, english), QStringLiteral("8"));
    EXPECT_EQ(iniFloatToText(7.5, english), QStringLiteral("7.5"));
    EXPECT_EQ(iniFloatToText(7.5, german), QStringLiteral("7,5"));
    EXPECT_EQ(iniFloatToText(0.1 + 0.2, english), QStringLiteral("0.3"));
    EXPECT_EQ(iniFloatToText(1234567.25, german), QStringLiteral("1234567,25"));
    EXPECT_EQ(iniFloatToText(1e20, english), QStringLiteral("100000000000000000000"));
    EXPECT_EQ(iniFloatToText(-0.000012345, english), QStringLiteral("-0.000012345"));

    struct Case {
        const char *text;
        const QLocale &locale;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"7.5", english, 7.5},   {"7,5", german, 7.5},        {"7.5", german, 7.5}, // then with a dot
        // An earlier build's decimal comma, or Arabic digits and decimal mark.
        {"7,5", english, 7.5},   {"1,5", english, 1.5},       {"\u0667\u066b\u0665", english, 7.5},
        {"1.234,5", german, {}}, {"7,5,0", english, {}},
        {"1,234.5", english, {}}, {" 8 ", english, 8.0},      {"", english, {}},
        {"abc", english, {}},    {"nan", english, {}},        {"inf", english, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(iniTextToFloat(QString::fromUtf8(c.text), c.locale), c.value);
    }
    for (double value : {0.0, 8.0, 7.25, 1.0 / 3.0, 123456789.123, -24.0, 1e-7}) {
        SCOPED_TRACE(value);
        for (const QLocale &locale : {english, german}) {
            const std::optional<double> back = iniTextToFloat(iniFloatToText(value, locale), locale);
            ASSERT_TRUE(back.has_value());
            EXPECT_NEAR(*back, value, std::fabs(value) * 1e-14);
        }
    }
}

// A data file holds the same under every locale: a float written where the
// decimal separator is a comma (it read as the default where it is a full
// stop) reads the same in either, and so does a comma that a file of an
// earlier build holds.
TEST_F(IniDocumentTest, AFloatWrittenInACommaLocaleReadsTheSameInADotLocale)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    const QString file = path(QStringLiteral("float.zave"));
    QLocale::setDefault(german);
    ASSERT_TRUE(IniOpenForWrite(file));
    IniWriteFloat(QStringLiteral("S"), QStringLiteral("F"), 7.5);
    IniWriteString(QStringLiteral("S"), QStringLiteral("Old"), QStringLiteral("6,5"));
    IniClose(true);
    EXPECT_TRUE(readFile(file).contains("F=7.5\r\n")) << readFile(file).constData();
    for (const QLocale &locale : {english, german}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        ASSERT_TRUE(IniOpenForRead(file));
        EXPECT_EQ(IniReadFloat(QStringLiteral("S"), QStringLiteral("F"), 8.0), 7.5);
        EXPECT_EQ(IniReadFloat(QStringLiteral("S"), QStringLiteral("Old"), 8.0), 6.5);
        IniClose(false);
    }
}

TEST_F(IniDocumentTest, FailuresLeaveNoDocument)
{
    // No document open: every routine fails without touching a file.
    EXPECT_THROW(IniReadString(QStringLiteral("S"), QStringLiteral("K"), {}), TvoError);
    EXPECT_THROW(IniWriteInteger(QStringLiteral("S"), QStringLiteral("K"), 1), TvoError);
    EXPECT_NO_THROW(IniClose(true));

    // A write that cannot be done destroys the document and reports.
    ASSERT_TRUE(IniOpenForWrite(path(QStringLiteral("no/such/folder/x.zave"))));
    IniWriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"));
    EXPECT_THROW(IniClose(true), TvoError);
    EXPECT_EQ(IniFile, nullptr);
}

// UTF-16 that no save could write back (a lone surrogate, an odd byte) is
// refused at the open, naming the line, instead of coming back changed.
TEST_F(IniDocumentTest, BrokenUtf16IsRefusedNamingTheLine)
{
    const auto utf16 = [](const std::u16string &text, bool littleEndian) {
        QByteArray bytes = littleEndian ? QByteArray("\xFF\xFE", 2) : QByteArray("\xFE\xFF", 2);
        for (char16_t unit : text) {
            const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
            bytes.append(littleEndian ? low : high).append(littleEndian ? high : low);
        }
        return bytes;
    };
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *expected; // empty: opens and keeps the text
    };
    const Case cases[] = {
        {"lone high", utf16(u"[S]\r\nA=1\r\nK=x\xD800y\r\n", true), "line 3 holds a broken character"},
        {"lone low, big-endian", utf16(u"[S]\nK=\xDC00\n", false), "line 2 holds a broken character"},
        {"swapped pair", utf16(u"[S]\rA=1\rB=2\rK=\xDC00\xD800\r", true), "line 4 holds a broken character"},
        {"odd byte", utf16(u"[S]\r\nK=v", true) + "x", "line 2 ends inside a character"},
        {"sound pair", utf16(u"[S]\r\nK=\xD83D\xDE00\r\n", true), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = writeFile(QStringLiteral("broken.zave"), c.bytes);
        if (*c.expected == 0) {
            ASSERT_TRUE(IniOpenForRead(file));
            EXPECT_EQ(IniReadString(QStringLiteral("S"), QStringLiteral("K"), {}), QString::fromUtf16(u"\xD83D\xDE00"));
            IniClose(false);
            continue;
        }
        try {
            IniOpenForRead(file);
            ADD_FAILURE() << "opened";
        } catch (const TvoError &error) {
            EXPECT_TRUE(error.message().contains(QString::fromLatin1(c.expected))) << error.what();
            EXPECT_TRUE(error.message().contains(file)) << error.what();
        }
        EXPECT_EQ(IniFile, nullptr);
        EXPECT_EQ(readFile(file), c.bytes);
    }
}

// UTF-8 behind its byte-order mark that holds bytes UTF-8 does not allow is
// refused at the open, naming the line, instead of being read with
// replacement characters that a save would keep.
TEST_F(IniDocumentTest, BrokenUtf8AfterItsMarkIsRefusedNamingTheLine)
{
    const QByteArray mark("\xEF\xBB\xBF");
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *expected; // empty: opens and keeps the text
    };
    const Case cases[] = {
        {"Windows-1252 byte", mark + "[S]\r\nA=1\r\nK=caf\xE9\r\n", "line 3 holds a broken character (a byte that is not UTF-8, code E9)"},
        {"stray continuation", mark + "[S]\nK=\x80\n", "line 2 holds a broken character (a byte that is not UTF-8, code 80)"},
        {"overlong slash", mark + "[S]\rA=1\rK=\xC0\xAF\r", "line 3 holds a broken character (a byte that is not UTF-8, code C0)"},
        {"encoded surrogate", mark + "[S]\r\nK=\xED\xA0\x80\r\n", "line 2 holds a broken character (a byte that is not UTF-8, code ED)"},
        {"past U+10FFFF", mark + "[S]\r\nK=\xF4\x90\x80\x80\r\n", "line 2 holds a broken character (a byte that is not UTF-8, code F4)"},
        {"cut at the end", mark + "[S]\r\nK=\xE2\x82", "line 2 holds a broken character (a byte that is not UTF-8, code E2)"},
        {"sound", mark + "[S]\r\nK=\xE2\x82\xAC \xF0\x9F\x98\x80 \xC3\xA9\r\n", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = writeFile(QStringLiteral("broken.zave"), c.bytes);
        if (*c.expected == 0) {
            ASSERT_TRUE(IniOpenForRead(file));
            EXPECT_EQ(IniReadString(QStringLiteral("S"), QStringLiteral("K"), {}), QStringLiteral("€ 😀 é"));
            IniClose(false);
            continue;
        }
        try {
            IniOpenForRead(file);
            ADD_FAILURE() << "opened";
        } catch (const TvoError &error) {
            EXPECT_TRUE(error.message().contains(QString::fromLatin1(c.expected))) << error.what();
            EXPECT_TRUE(error.message().contains(file)) << error.what();
        }
        EXPECT_EQ(IniFile, nullptr);
        EXPECT_EQ(readFile(file), c.bytes);
    }
}

// A NUL inside a value would cut it short ("Sample\0 - Excel" read as
// "Sample"): the file is refused at the open with its line, in every encoding.
TEST_F(IniDocumentTest, NulInAValueIsRefusedNamingTheLine)
{
    const QByteArray nul(1, '\0');
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"plain UTF-8", "[S]\r\nA=1\r\nK=Sample" + nul + " - Excel\r\n"},
        {"UTF-8 with its mark", "\xEF\xBB\xBF[S]\nA=1\nK=Sample" + nul + "\n"},
        {"Windows-1252", "[S]\rA=caf\xE9\rK=" + nul + "x\r"},
        {"UTF-16", QByteArray("\xFF\xFE[\0S\0]\0\n\0A\0=\0" "1\0\n\0K\0=\0\0\0\n\0", 26)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = writeFile(QStringLiteral("nul.zave"), c.bytes);
        try {
            IniOpenForRead(file);
            ADD_FAILURE() << "opened";
        } catch (const TvoError &error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("line 3 holds a NUL character"))) << error.what();
            EXPECT_TRUE(error.message().contains(file)) << error.what();
        }
        EXPECT_EQ(IniFile, nullptr);
        EXPECT_EQ(readFile(file), c.bytes);
    }
}

// UTF-16 saved without its byte-order mark reads as text full of NULs: the
// refusal says what the file looks like and how to save it instead.
TEST_F(IniDocumentTest, Utf16WithoutItsMarkIsToldAsSuch)
{
    const QString text = QStringLiteral("[Telvane ZAV Orvex]\r\nVersion=8.0.0\r\n");
    for (const auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        SCOPED_TRACE(static_cast<int>(encoding));
        const QByteArray bytes = QStringEncoder(encoding).encode(text);
        const QString file = writeFile(QStringLiteral("unmarked.zave"), bytes);
        try {
            IniOpenForRead(file);
            ADD_FAILURE() << "opened";
        } catch (const TvoError &error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral(
                "it looks like UTF-16 text without a byte-order mark, which is not read: save it as UTF-8, or as UTF-16 "
                "with a byte-order mark")))
                << error.what();
        }
        EXPECT_EQ(readFile(file), bytes);
    }
}

// A path that names a named pipe, a device, a socket or a folder is
// refused as what it is, at once: a pipe was read as an empty data file, a
// device as one as large as the limit, and a socket was "No such device or
// address".
TEST_F(IniDocumentTest, PathThatIsNoFileIsRefusedAsWhatItIs)
{
    std::vector<NonFilePath> cases = makeNonFilePaths(path(QString()), QStringLiteral("zave"));
    ASSERT_TRUE(QDir().mkdir(path(QStringLiteral("more"))));
    for (NonFilePath &more : makeNonFileWriteTargets(path(QStringLiteral("more")), QStringLiteral("zave")))
        cases.push_back(std::move(more));
    for (const auto &[file, kind] : cases) {
        SCOPED_TRACE(kind.toStdString());
        PipeRelease release(file);
        try {
            IniOpenForRead(file);
            ADD_FAILURE() << "opened";
        } catch (const TvoError &error) {
            EXPECT_EQ(error.message(), QStringLiteral("Cannot read \"%1\": it is %2, not a file.").arg(file, kind));
        }
        EXPECT_FALSE(release.released());
        EXPECT_EQ(IniFile, nullptr);
    }
}

// A data file larger than any the program writes is refused on its size,
// before a byte of it is read, and left as it is.
TEST_F(IniDocumentTest, FileOverTheSizeLimitIsRefusedBeforeItIsRead)
{
    const QString file = writeFile(QStringLiteral("large.zave"), "[S]\r\nK=1\r\n");
    QFile grown(file);
    ASSERT_TRUE(grown.resize(kMaxDataFileBytes + 1)); // sparse: no disk is spent
    try {
        IniOpenForRead(file);
        ADD_FAILURE() << "opened";
    } catch (const TvoError &error) {
        const QLocale locale = thousandsLocale();
        EXPECT_TRUE(error.message().contains(QStringLiteral("it holds %1 bytes, more than the 160 MB (%2 bytes) a data file may hold")
                                                 .arg(locale.toString(kMaxDataFileBytes + 1), locale.toString(kMaxDataFileBytes))))
            << error.what();
        EXPECT_TRUE(error.message().contains(file)) << error.what();
    }
    EXPECT_EQ(IniFile, nullptr);
    EXPECT_EQ(QFileInfo(file).size(), kMaxDataFileBytes + 1);
}

// A file of more sections, or of more keys and other lines, than the
// definitions of a data file can hold is refused as its reading passes the
// limit, naming the line; comments, blank lines and lines before the first
// section count for nothing (the counting itself is tested below with small
// limits).  A file of more than a megabyte shows its reading on the status bar.
TEST_F(IniDocumentTest, FileOfMoreLinesOrSectionsThanDefinitionsHoldIsRefused)
{
    const QByteArray uncounted = "; a comment\r\n\r\n\n\rbefore=the first section\r\n";
    const QString file = path(QStringLiteral("lines.zave"));
    const struct {
        const char *name;
        QByteArray line;
        qsizetype limit;
        const char *refused;
    } cases[] = {
        {"tiny lines", "=\r\n", kMaxDataFileLines, "more than 524288 keys and other lines"},
        {"tiny sections", "[s]\r\n", kMaxDataFileSections - 1, "more than 65536 sections"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray atTheLimit = uncounted + "[S]\r\n" + c.line.repeated(c.limit);
        if (c.limit < kMaxDataFileLines) {
            writeFile(QStringLiteral("lines.zave"), atTheLimit);
            ASSERT_TRUE(IniOpenForRead(file));
            IniClose(false);
        }
        writeFile(QStringLiteral("lines.zave"), atTheLimit + c.line + "[T]\r\nK=1\r\n");
        try {
            IniOpenForRead(file);
            ADD_FAILURE() << "opened";
        } catch (const TvoError &error) {
            const QString expected = QStringLiteral("Cannot read \"%1\": at line %2 it holds %3, more than the definitions of a data file can hold.")
                                         .arg(file).arg(7 + c.limit).arg(QLatin1String(c.refused));
            EXPECT_EQ(error.message(), expected);
        }
        EXPECT_EQ(IniFile, nullptr);
    }

    writeFile(QStringLiteral("lines.zave"), "[S]\r\n; " + QByteArray(1024 * 1024, 'c') + "\r\nK=1\r\n");
    ui.steps = 0;
    ASSERT_TRUE(IniOpenForRead(file));
    EXPECT_EQ(ui.progressMax, 100);
    EXPECT_TRUE(ui.progressShown);
    EXPECT_EQ(ui.steps, 100);
    EXPECT_EQ(IniReadString(QStringLiteral("S"), QStringLiteral("K"), {}), QStringLiteral("1"));
    IniClose(false);
}

// The document's own limits, counted alike in a parse (which keeps what came
// before the limit) and on a file's bytes as they are read, whatever the
// pieces they come in (a CR LF split between two of them among others).
TEST_F(IniDocumentTest, ParseAndReadingStopAtTheLimits)
{
    const struct {
        const char *text;
        IniDocument::LimitPassed passed;
        qsizetype atLine;
    } cases[] = {
        {"[A]\r\nk=1\r\n;note\r\n\r\n[B]\r\nk=2\r\nx\r\n[C]\r\nk=3\r\n", IniDocument::LimitPassed::Sections, 8},
        {"before=1\n[A]\rk=1\rk=2\n[B]\nx\ny\n", IniDocument::LimitPassed::Lines, 7},
        {"[A]\r\nk=1\r\n  \r\n[B]\r\n; k=2\r\nx\r\n", IniDocument::LimitPassed::None, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        for (const QByteArray &bytes : {QByteArray(c.text), kUtf8Bom + c.text, utf16Text(text)}) {
            IniDocument document;
            document.setLimits({2, 3});
            document.loadBytes(bytes);
            EXPECT_EQ(document.limitPassed(), c.passed);
            EXPECT_EQ(document.limitPassedAtLine(), c.atLine);
        }
        IniDocument parsed;
        parsed.setLimits({2, 3});
        parsed.parseText(text);
        EXPECT_EQ(parsed.limitPassed(), c.passed);
        EXPECT_EQ(parsed.limitPassedAtLine(), c.atLine);
        EXPECT_TRUE(parsed.sectionExists(QStringLiteral("B")));

        for (const QByteArray &bytes : {QByteArray(c.text), kUtf8Bom + c.text}) {
            for (qsizetype split = 0; split <= bytes.size(); ++split) {
                IniLimitCount count({2, 3});
                const bool within = count.countBytes(QByteArrayView(bytes).first(split), false) && count.countBytes(bytes, true);
                EXPECT_EQ(within, c.passed == IniDocument::LimitPassed::None) << split;
                EXPECT_EQ(count.passed(), c.passed) << split;
                EXPECT_EQ(count.passedAtLine(), c.atLine) << split;
            }
        }
        IniLimitCount utf16({2, 3});
        EXPECT_TRUE(utf16.countBytes(QByteArray(utf16Text(text)), true)); // counted as it is parsed
    }
}

// A byte-order mark that stands at the start more than once (a tool put its
// own before the file's) is the one mark: the text begins after the last,
// in the parse as in the count of sections and lines made of the bytes,
// wherever the reading is cut in two, and the open reads the file.
TEST_F(IniDocumentTest, RepeatedByteOrderMarksAreTheOneMark)
{
    const QString text = QStringLiteral("[S]\r\nK=1\r\n[T]\r\nL=2\r\n");
    const QChar mark(0xFEFF);
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {{"UTF-8, two marks", kUtf8Bom + kUtf8Bom + text.toUtf8()},
                 {"UTF-8, three marks", kUtf8Bom + kUtf8Bom + kUtf8Bom + text.toUtf8()},
                 {"UTF-16, two marks", utf16Text(mark + text)},
                 {"UTF-16, three marks", utf16Text(QString(2, mark) + text)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString problem;
        EXPECT_EQ(decodeIniBytes(c.bytes, nullptr, &problem), text);
        EXPECT_EQ(problem, QString());
        IniDocument document;
        document.setLimits({1, 8});
        document.loadBytes(c.bytes);
        EXPECT_EQ(document.limitPassed(), IniDocument::LimitPassed::Sections);
        EXPECT_EQ(document.limitPassedAtLine(), 3);
        if (c.bytes.startsWith(kUtf8Bom)) {
            for (qsizetype split = 0; split <= c.bytes.size(); ++split) {
                IniLimitCount count({1, 8});
                EXPECT_FALSE(count.countBytes(QByteArrayView(c.bytes).first(split), false) && count.countBytes(c.bytes, true));
                EXPECT_EQ(count.passed(), IniDocument::LimitPassed::Sections) << split;
                EXPECT_EQ(count.passedAtLine(), 3) << split;
            }
        }
        ASSERT_TRUE(IniOpenForRead(writeFile(QStringLiteral("marks.zave"), c.bytes)));
        EXPECT_EQ(IniReadString(QStringLiteral("S"), QStringLiteral("K"), {}), QStringLiteral("1"));
        IniClose(false);
    }
}

TEST_F(IniDocumentTest, UnreadableFileFailsTheOpen)
{
    const QString locked = writeFile(QStringLiteral("locked.zave"), "[S]\nK=1\n");
    QFile::setPermissions(locked, QFile::WriteOwner);
    if (QFile(locked).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "running with rights that read any file";
    EXPECT_THROW(IniOpenForRead(locked), TvoError);
    EXPECT_EQ(IniFile, nullptr);
}

} // namespace
