// Rows fitted to their texts with the faces the machine prints them with,
// against the optimal heights LibreOffice gives the same texts (measured
// with Debian's Liberation, DejaVu, Carlito and WenQuanYi Zen Hei faces,
// which the set-up installs; "Segoe UI" is absent and printed with DejaVu
// Sans).  The set-up installs Debian's Noto faces too, which the print
// test's desktop fonts have: these tests measure without them
// (tests/samples/fonts-without-noto.conf, read when the process first
// measures a face).
#include "platform/workbook/PrintedFont.h"
#include "platform/workbook/WorkbookDocument.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The most a fitted row may be over LibreOffice's optimal height: the
// estimate errs high by design, where a face or a line's end cannot be known.
constexpr double kHighest = 1.5;

// Which fonts this process measures with, chosen once (fontconfig reads its
// configuration when the process first measures a face): the fonts of a
// machine without the Noto faces, or every face installed.
void useFonts(bool desktop)
{
    static int chosen = -1;
    ASSERT_TRUE(chosen == -1 || chosen == int(desktop)) << "the other font set was used in this process: run each suite alone";
    chosen = int(desktop);
    // The heights these tests compare with are LibreOffice's under a locale
    // of Latin letters: under one of a complex script or a CJK one it sets
    // complex text and texts of no script in that locale's face (the tests
    // of those faces name the locale's language).
    qputenv("LC_ALL", "C.UTF-8");
    if (desktop)
        qunsetenv("FONTCONFIG_FILE");
    else
        qputenv("FONTCONFIG_FILE", QFile::encodeName(sourceDir() + QStringLiteral("/tests/samples/fonts-without-noto.conf")));
}

class PrintedFontTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { useFonts(false); }
};

// Words of a task's name, this many characters of them.
QString wordsOfLength(int characters)
{
    const char *const words[] = {"Install", "foundation", "piping", "electrical", "commissioning", "review",
                                 "approval", "structural", "steel", "north", "wing", "level"};
    QString text;
    for (int n = 0; text.size() < characters; ++n)
        text += (text.isEmpty() ? "" : " ") + QString::fromLatin1(words[n * 7 % std::size(words)]);
    return text.left(characters).trimmed();
}

QString chineseOfLength(int characters)
{
    const QString phrase = QStringLiteral("项目计划任务名称包括设计采购施工调试验收以及相关的文件审批和质量检查工作内容");
    QString text;
    while (text.size() < characters)
        text += phrase;
    return text.left(characters);
}

const QString kArabic = QStringLiteral("مشروع تركيب الأنابيب في الجناح الشمالي مع مراجعة الموافقات والتصاميم مشروع تركيب "
                                       "الأنابيب في الجناح الشمالي مع مراجعة الموافقات والتصاميم");
const QString kEmoji = QStringLiteral("Launch \U0001F680 party \U0001F389 planning \u2705 review \U0001F4CB done \U0001F44D Launch "
                                      "\U0001F680 party \U0001F389 planning \u2705 review \U0001F4CB done \U0001F44D");
const QString kMixed = QStringLiteral("Phase 2 设计审批 review of 施工图纸 and approvals for the north wing 北区");
const QString kLongId = QStringLiteral("PRJ-2031-NORTHWING-MECH-PIPING-INSTALL-LEVEL03-ZONE-B-SEQ-00123-REV-A");

// A text, the column it wraps in and LibreOffice's optimal height for it
// (points; below the standard 15, one line).
struct FittedText {
    const char *what;
    QString text;
    int column; // 2: the Task ID's, 25 wide; 3: the name's, 40 wide
    double optimal;
};

// The template's task rows are 9-point Arial: a row fitted to its texts is
// never lower than LibreOffice needs, and at most 1.5 times as high (too
// high is cosmetic; too low prints over the next task).
// Chinese prints with the CJK face, of lines a third taller than Arial's; a
// long ID breaks after its hyphens, every line's end left short.
TEST_F(PrintedFontTest, TaskRowsOfTheTemplateTakeTheHeightsTheirTextsPrintIn)
{
    QFile file(sourceDir() + QStringLiteral("/Templates/Telvane_ZAV_Orvex_Template.xlsx"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    auto book = WorkbookDocument::fromPackage(file.readAll());
    ASSERT_TRUE(book);
    WorkbookDocument &document = **book;
    const int sheet = document.sheetIndexByName(QStringLiteral("Task Summary"));
    ASSERT_GE(sheet, 0);
    document.setColumnWidth(sheet, 2, 2, 25);
    document.setColumnWidth(sheet, 3, 3, 40);
    const FittedText cases[] = {
        {"two lines of words", wordsOfLength(60), 3, 22.34},
        {"300 characters of words", wordsOfLength(300), 3, 64.15},
        {"1,200 characters of words", wordsOfLength(1200), 3, 252.2},
        {"a name of 48 characters on one line", QStringLiteral("Commission the chilled water pumps of level four"), 3, 13.8},
        {"60 Chinese characters", chineseOfLength(60), 3, 37.3},
        {"300 Chinese characters", chineseOfLength(300), 3, 168.66},
        {"Arabic", kArabic, 3, 32.8},
        {"emoji", kEmoji, 3, 22.34},
        {"Latin and Chinese", kMixed, 3, 25.34},
        {"a Task ID of 69 characters", kLongId, 2, 43.26},
    };
    for (const FittedText &c : cases) {
        SCOPED_TRACE(c.what);
        document.setValue(sheet, 13, c.column, Variant(c.text), QLocale::c());
        document.setValue(sheet, 13, 5 - c.column, Variant(), QLocale::c());
        document.autoFitRows(sheet, 13, 13);
        const double height = document.rowHeight(sheet, 13);
        EXPECT_GE(height, std::max(c.optimal, 15.0) - 0.2);
        EXPECT_LE(height, std::max(c.optimal * kHighest, 15.0));
    }
}

// Other fonts of a template's task rows: 11-point Arial, whose lines are
// taller and fewer to a row, and "Segoe UI", which the machine lacks and
// prints with the face fontconfig gives in its place (DejaVu Sans, wider).
TEST_F(PrintedFontTest, TextsInOtherFontsTakeTheHeightsTheyPrintIn)
{
    const struct {
        const char *family;
        double points;
        FittedText text;
    } cases[] = {
        {"Arial", 11, {"a name of 48 characters", QStringLiteral("Commission the chilled water pumps of level four"), 3, 26.84}},
        {"Arial", 11, {"1,200 characters of words", wordsOfLength(1200), 3, 356.71}},
        {"Arial", 11, {"300 Chinese characters", chineseOfLength(300), 3, 229.86}},
        {"Arial", 11, {"Arabic", kArabic, 3, 55.19}},
        {"Arial", 11, {"a Task ID of 69 characters", kLongId, 2, 52.21}},
        {"Segoe UI", 9, {"a name of 48 characters", QStringLiteral("Commission the chilled water pumps of level four"), 3, 22.34}},
        {"Segoe UI", 9, {"300 characters of words", wordsOfLength(300), 3, 74.61}},
        {"Segoe UI", 9, {"1,200 characters of words", wordsOfLength(1200), 3, 283.55}},
        {"Segoe UI", 9, {"300 Chinese characters", chineseOfLength(300), 3, 168.66}},
        {"Segoe UI", 9, {"a Task ID of 69 characters", kLongId, 2, 43.26}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.family) + ", " + c.text.what);
        auto font = PrintedFont::of(QString::fromLatin1(c.family), false);
        EXPECT_FALSE(font->faceFile().isEmpty()) << "no face resolved";
        const double columnPoints = columnTextPoints(c.text.column == 2 ? 25 : 40);
        const double height = wrappedTextPoints(c.text.text, columnPoints, c.points, *font) + 1.5;
        EXPECT_GE(height, c.text.optimal - 0.2);
        EXPECT_LE(height, c.text.optimal * kHighest);
    }
}

const QString kHebrew = QStringLiteral("פרויקט התקנת צנרת באגף הצפוני עם בדיקת אישורים ותכנון ").repeated(3).trimmed();
const QString kJapanese = QStringLiteral("東京都北区の新しい建物における配管工事の設計と承認およびレビュー作業").repeated(5).left(150);
const QString kThai = QStringLiteral("โครงการติดตั้งระบบท่อน้ำเย็นอาคารทิศเหนือ").repeated(8);
const QString kDevanagari = QStringLiteral("परियोजना उत्तर विंग में पाइपिंग स्थापना और अनुमोदन की समीक्षा ").repeated(3).trimmed();
const QString kDrawingNumbers = QStringLiteral("1214/1115/268 1876/1237/971/1282 135/1241/27/1862/1716 532/1129/480/393 "
                                               "964/1108/1714/1126/976 1309/1764/309/475 311/1778/1897/1072/79");
const QString kDisciplines = QStringLiteral(
    "HVAC/Electrical/HVAC/Electrical Telecom/Fire/Fire Telecom/Architectural/Structural Civil/HVAC/Structural "
    "Plumbing/Electrical/Fire Electrical/Fire/Landscape/Fire Mechanical/Landscape/Telecom/Fire Plumbing/Mechanical/"
    "HVAC/Electrical Structural/Mechanical/Landscape/Telecom Civil/Plumbing/Telecom/Electr");

// The faces LibreOffice prints each script with, whatever the cell's font:
// Hebrew, Arabic and Devanagari with the sans-serif face of their language
// (DejaVu Sans, taller than Liberation Sans, which has Hebrew too), Japanese
// with the CJK face; Thai, which no face here has, as DejaVu Sans's boxes.
// Names of words joined by solidi are not broken after them, and a name
// that LibreOffice keeps on one line takes one.  LibreOffice's optimal
// heights of a column 40 wide, measured with the fonts the set-up installs.
TEST_F(PrintedFontTest, EachScriptTakesTheFaceItPrintsWith)
{
    const struct {
        const char *family;
        double points;
        const char *what;
        QString text;
        double optimal;
    } cases[] = {
        {"Arial", 9, "Hebrew", kHebrew, 43.26},
        {"Times New Roman", 10, "Hebrew", kHebrew, 46.26},
        {"Calibri", 11, "Hebrew", kHebrew, 68.66},
        {"DejaVu Serif", 8, "Hebrew", kHebrew, 30.56},
        {"Arial", 9, "Arabic", QString(kArabic).append(u' ').append(kArabic.left(70)), 53.69},
        {"Arial", 9, "Devanagari", kDevanagari, 53.69},
        {"Arial", 9, "Japanese", kJapanese, 85.04},
        {"Calibri", 11, "Japanese", kJapanese, 122.34},
        {"DejaVu Serif", 8, "Japanese", kJapanese, 64.15},
        {"MS Gothic", 10, "Japanese", kJapanese, 102.95},
        {"Arial", 9, "48 Thai characters", kThai.left(48), 22.34},
        {"Arial", 9, "300 Thai characters", kThai.left(300), 95.50},
        {"Arial", 9, "drawing numbers", kDrawingNumbers, 43.26},
        {"Arial", 9, "disciplines", kDisciplines, 85.04},
        {"Arial", 9, "a name with a solidus", QStringLiteral("Approve Supply/Return Treated Water Pump Station"), 12.81},
        {"Calibri", 11, "a name with a solidus", QStringLiteral("Approve Supply/Return Treated Water Pump Station"), 23.84},
        {"Times New Roman", 10, "a name with a solidus", QStringLiteral("Approve Supply/Return Treated Water Pump Station"), 23.84},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.family) + ", " + c.what);
        auto font = PrintedFont::of(QString::fromLatin1(c.family), false);
        // (A row is never lower than the sheet's standard height, 15.)
        const double height = std::max(wrappedTextPoints(c.text, columnTextPoints(40), c.points, *font) + 1.5, 15.0);
        EXPECT_GE(height, c.optimal - 0.2);
        EXPECT_LE(height, std::max(c.optimal * kHighest, 15.0));
    }
}

// The pitch of a cell's printed lines is the one LibreOffice sets them out
// at: the mean distance of the baselines of 35 to 64 lines of a long text
// in its PDFs, for each family of faces it maps the common fonts to.  (The
// faces' tables alone are up to a hundredth off: Carlito's lines 11.0
// points apart instead of 11.11.)
TEST_F(PrintedFontTest, LinesArePrintedAtThePitchLibreOfficeDraws)
{
    const struct {
        const char *family;
        double points;
        char32_t character;
        double pitch;
    } cases[] = {
        {"Calibri", 11, U'n', 11.111}, {"Calibri", 9, U'n', 9.100},           {"Arial", 9, U'n', 10.008},
        {"Arial", 11, U'n', 12.302},   {"Arial", 14, U'n', 15.705},           {"Times New Roman", 10, U'n', 11.1125},
        {"Courier New", 10, U'n', 11.310}, {"Segoe UI", 9, U'n', 10.489},     {"DejaVu Sans", 10, U'n', 11.7065},
        {"DejaVu Serif", 8, U'n', 9.2976}, {"DejaVu Serif", 11, U'n', 12.8136}, {"Arial", 9, U'项', 11.3959},
        {"Arial", 11, U'项', 13.890},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.family) + " " + std::to_string(c.points));
        const PrintedFont::Glyph glyph = PrintedFont::of(QString::fromLatin1(c.family), false)->glyph(c.character);
        EXPECT_NEAR(drawnLinePitchPoints(glyph.drawnAscent, glyph.drawnDescent, c.points), c.pitch, 0.01);
    }
}

// A font is resolved to the same face whatever its name's case, and an
// absent face to one the machine has; lines break at blanks, line breaks
// and between Chinese characters.
TEST_F(PrintedFontTest, FacesAndLineBreaks)
{
    auto arial = PrintedFont::of(QStringLiteral("Arial"), false);
    EXPECT_EQ(PrintedFont::of(QStringLiteral("ARIAL"), false)->faceFile(), arial->faceFile());
    EXPECT_FALSE(PrintedFont::of(QStringLiteral("No Such Face 1234"), true)->faceFile().isEmpty());
    const double em = 10; // a font of 10 points: a Chinese character is 10 wide
    const struct {
        QString text;
        double linePoints;
        int lines;
    } cases[] = {
        {QStringLiteral("one\ntwo\n\nthree"), 200, 4},
        {QStringLiteral("中文字符中文"), 30, 2}, // three a line
        {QStringLiteral("中文字符中文字"), 30, 3},
        {QStringLiteral("ab 中文字符"), 30, 2}, // "ab 中" and "文字符"
        {QString(30, u'W'), 90, 4},             // a word wider than a line, cut at the edge (9.44 a W)
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        int lines = 0;
        wrappedTextPoints(c.text, c.linePoints, em, *arial, 1, &lines);
        EXPECT_EQ(lines, c.lines);
    }
}

// Every face installed, as desktops have them: Debian's Noto faces
// (fonts-noto-core, fonts-noto-color-emoji, fonts-noto-cjk), which setup
// installs.  LibreOffice then sets complex text (Hebrew, Arabic) in Noto
// Sans Devanagari, the face fontconfig gives its default complex-text
// language, with Arabic letters from DejaVu Sans and Hebrew from Noto Sans
// Hebrew, in lines of Noto Sans Devanagari's height; "Segoe UI" prints as
// Noto Sans; colour emoji are bitmaps.
class PrintedFontOnDesktopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { useFonts(true); }
    void SetUp() override
    {
        for (const char *family : {"Noto Sans Devanagari", "Noto Color Emoji"}) {
            ASSERT_TRUE(PrintedFont::of(QString::fromLatin1(family), false)->faceFile().contains(QStringLiteral("/noto/")))
                << family << " (fonts-noto-core, fonts-noto-color-emoji, which scripts/setup.sh installs) is absent";
        }
    }
};

const QString kArabicWords = QStringLiteral("مشروع تركيب الأنابيب في الجناح الشمالي مع مراجعة الموافقات والتصاميم ");
const QString kHebrewWords = QStringLiteral("פרויקט התקנת צנרת באגף הצפוני עם בדיקת אישורים ותכנון ");
const QString kFlags = QStringLiteral("\U0001F1EB\U0001F1F7 \U0001F1E9\U0001F1EA \U0001F1EF\U0001F1F5 \U0001F1FA\U0001F1F8 \U0001F1EC\U0001F1E7 ");
const QString kLatinWords = QStringLiteral("Install foundation piping electrical commissioning review approval structural ");

// Rows of Hebrew and Arabic names of 50 to 400 characters, of Latin with
// Arabic, and of emoji and flags (drawn in colour: LibreOffice lays them out,
// and prints nothing), in the template's 9-point Arial, in 10-point Arial and
// in "Segoe UI" 10, which a line of 13.33 pixels holds fewer of than one of
// 13: never lower than LibreOffice's optimal heights with these fonts.
TEST_F(PrintedFontOnDesktopTest, RowsOfEveryScriptAreNeverLowerThanTheirTexts)
{
    const QString latinWithArabic = (kLatinWords.left(40) + kArabicWords.left(40)).repeated(4);
    const struct {
        const char *what;
        QString text;
        double optimal[3]; // in 9-point Arial, "Segoe UI" 10 and 10-point Arial
    } cases[] = {
        {"50 Arabic characters", kArabicWords.repeated(3).left(50), {13.41, 26.84, 26.84}},
        {"150 Arabic characters", kArabicWords.repeated(3).left(150), {37.3, 52.21, 52.21}},
        {"400 Arabic characters", kArabicWords.repeated(6).left(400).trimmed(), {97.0, 115.65, 115.65}},
        {"100 Hebrew characters", kHebrewWords.repeated(2).left(100), {37.3, 39.54, 39.54}},
        {"300 Hebrew characters", kHebrewWords.repeated(6).left(300).trimmed(), {85.04, 90.26, 90.26}},
        {"flags", kFlags.repeated(6), {32.8, 28.35, 35.04}},
        {"emoji", QStringLiteral("Launch \U0001F680 party \U0001F389 planning \u2705 review \U0001F4CB done \U0001F44D ").repeated(5),
         {53.69, 95.5, 68.66}},
        {"Latin with Arabic", latinWithArabic, {85.04, 113.41, 102.95}},
    };
    const struct {
        const char *family;
        double points;
    } fonts[] = {{"Arial", 9}, {"Segoe UI", 10}, {"Arial", 10}};
    for (const auto &c : cases) {
        for (std::size_t f = 0; f < std::size(fonts); ++f) {
            SCOPED_TRACE(std::string(fonts[f].family) + " " + std::to_string(fonts[f].points) + ", " + c.what);
            auto font = PrintedFont::of(QString::fromLatin1(fonts[f].family), false);
            const double height = std::max(wrappedTextPoints(c.text, columnTextPoints(40), fonts[f].points, *font) + 1.5, 15.0);
            EXPECT_GE(height, c.optimal[f] - 0.2);
            // Higher by more than a line (a line's end that cannot be known:
            // 30 flags take two lines of "Segoe UI" 10, three of 9 and of 11)
            // only up to the cosmetic limit.
            EXPECT_LE(height, std::max(c.optimal[f] * kHighest, c.optimal[f] + 15));
        }
    }
}

// A row cut at the greatest height ends on a whole line at every pitch its
// lines may print at, so that no line starts inside the row and ends in the
// next: Arabic, alone or with Latin words, in lines of Noto Sans
// Devanagari's height (11.79 points at 9 points in LibreOffice's PDFs) or,
// under a locale of Arabic or Hebrew, of DejaVu Sans's (10.49); Latin words
// with Japanese ones in lines of Noto CJK's or WenQuanYi's height.  Where
// only some lines hold the taller script (a few Japanese words in 2,000
// characters of Latin), which of them LibreOffice ends at cannot be known:
// every cut row is stored with its height as one set by hand, whose text
// LibreOffice prints clipped at the row's edge, never over the next row.
TEST_F(PrintedFontOnDesktopTest, RowsCutAtTheGreatestHeightEndOnAWholeLineAtEveryPitch)
{
    QFile file(sourceDir() + QStringLiteral("/Templates/Telvane_ZAV_Orvex_Template.xlsx"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    auto book = WorkbookDocument::fromPackage(file.readAll());
    ASSERT_TRUE(book);
    WorkbookDocument &document = **book;
    const int sheet = document.sheetIndexByName(QStringLiteral("Task Summary"));
    ASSERT_GE(sheet, 0);
    document.setColumnWidth(sheet, 3, 3, 40);
    QString latinWithArabic;
    for (int n = 0; latinWithArabic.size() < 2000; ++n)
        latinWithArabic += kLatinWords.section(u' ', n % 8, n % 8) + u' ' + kArabicWords.section(u' ', n % 10, n % 10) + u' ';
    const QString japanese = QStringLiteral("東京都北区の新しい建物における配管工事の設計と承認およびレビュー作業");
    QString latinWithJapanese;
    for (int n = 0; latinWithJapanese.size() < 2000; ++n)
        latinWithJapanese += kLatinWords.section(u' ', n % 8, n % 8) + u' ' + (n % 2 ? japanese.mid(n * 5 % 30, 4) + u' ' : QString());
    // A Japanese word after every fifteenth Latin one: some lines hold one.
    QString latinWithSomeJapanese;
    for (int n = 0; latinWithSomeJapanese.size() < 2000; ++n)
        latinWithSomeJapanese += kLatinWords.section(u' ', n % 8, n % 8) + u' ' + (n % 15 == 7 ? japanese.mid(n % 30, 3) + u' ' : QString());
    // A line as high as these faces together, at 9 points.
    const auto pitchOf = [](std::initializer_list<const char *> families) {
        double ascent = 0;
        double descent = 0;
        for (const char *family : families) {
            const auto font = PrintedFont::of(QString::fromLatin1(family), false);
            ascent = std::max(ascent, font->drawnAscent());
            descent = std::max(descent, font->drawnDescent());
        }
        return drawnLinePitchPoints(ascent, descent, 9);
    };
    const double devanagariPitch = pitchOf({"Noto Sans Devanagari"});
    EXPECT_NEAR(devanagariPitch, 11.79, 0.01); // of a line of 9-point Arial with Arabic, as LibreOffice prints it
    const double dejaVuPitch = pitchOf({"DejaVu Sans"});
    const PrintedFont::Glyph arabic = PrintedFont::of(QStringLiteral("Arial"), false)->glyph(U'\u0645');
    EXPECT_NEAR(drawnLinePitchPoints(arabic.drawnAscent, arabic.drawnDescent, 9), devanagariPitch, 0.01);
    const struct {
        const char *what;
        QString text;
        std::vector<double> pitches;
    } cases[] = {
        {"2,000 Arabic characters", kArabicWords.repeated(30).left(2000), {devanagariPitch, dejaVuPitch}},
        {"2,000 characters of Latin with Arabic", latinWithArabic.left(2000), {devanagariPitch, dejaVuPitch}},
        {"2,000 characters of Latin with Japanese", latinWithJapanese.left(2000),
         {pitchOf({"Arial", "Noto Sans CJK JP"}), pitchOf({"Arial", "WenQuanYi Zen Hei"})}},
        {"2,000 characters of Latin with a few Japanese words", latinWithSomeJapanese.left(2000), {}},
    };
    const auto rowAttribute = [&](const char *name) {
        for (const SheetRow &r : document.sheet(sheet).rows) {
            for (const auto &[attribute, value] : r.attributes) {
                if (r.index == 13 && attribute == name)
                    return value;
            }
        }
        return QByteArray();
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        document.setValue(sheet, 13, 3, Variant(c.text), QLocale::c());
        document.setValue(sheet, 13, 2, Variant(), QLocale::c());
        document.autoFitRows(sheet, 13, 13);
        const double stored = document.rowHeight(sheet, 13);
        EXPECT_EQ(stored, 409.5); // read as the greatest height, its text cut
        const double height = rowAttribute("ht").toDouble();
        EXPECT_EQ(rowAttribute("customHeight").toStdString(), "1")
            << "a cut row's last line prints over the next row where its pitch is not the one taken";
        EXPECT_GT(height, 409.5 / 2);
        for (const double pitch : c.pitches) {
            // The line after the last one held starts below the row's edge,
            // and that one ends at most a tenth of the font's size below it.
            const double end = std::ceil((height + 0.3 - 1e-3) / pitch) * pitch;
            EXPECT_LE(end - height, 0.3 + 0.9 + 1e-6) << height << " pt does not end on a whole line of " << pitch;
        }
    }
    // A row fitted anew to a text it holds whole has a fitted height again.
    document.setValue(sheet, 13, 3, Variant(QStringLiteral("Install foundation piping")), QLocale::c());
    document.autoFitRows(sheet, 13, 13);
    EXPECT_TRUE(rowAttribute("customHeight").isEmpty());
}

// A character of a script the estimate lists no face for (Ethiopic,
// Tifinagh, Javanese, Ol Chiki: fonts-noto-core has a face for each) is
// taken at least as wide as every face that has it, and on a line at least
// as tall as LibreOffice's complex-text face, in which it may be laid out.
TEST_F(PrintedFontOnDesktopTest, ScriptsOfNoListedFaceTakeEveryFaceThatHasThem)
{
    const struct {
        char32_t character;
        const char *face;
    } cases[] = {
        {U'\u1230', "Noto Sans Ethiopic"}, {U'\u1230', "Noto Serif Ethiopic"}, {U'\u2D30', "Noto Sans Tifinagh"},
        {U'\uA9A5', "Noto Sans Javanese"}, {U'\u1C6F', "Noto Sans Ol Chiki"},
    };
    const PrintedFont::Glyph complexText = PrintedFont::of(QStringLiteral("Noto Sans Devanagari"), false)->glyph(U'\u0915');
    for (const char *family : {"Arial", "Calibri"}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(family) + ", " + c.face);
            const PrintedFont::Glyph own = PrintedFont::of(QString::fromLatin1(c.face), false)->glyph(c.character);
            const PrintedFont::Glyph taken = PrintedFont::of(QString::fromLatin1(family), false)->glyph(c.character);
            EXPECT_FALSE(taken.box);
            EXPECT_GE(taken.advance, own.advance * 0.999);
            EXPECT_GE(taken.drawnAscent, complexText.drawnAscent);
            EXPECT_GE(taken.drawnDescent, complexText.drawnDescent);
            EXPECT_TRUE(hasComplexScript(QString::fromUcs4(&c.character, 1)));
        }
    }
}

// Under a system locale whose language's letters are complex text,
// LibreOffice sets all complex text in the face of that language, Hebrew in
// Noto Sans Thai under th_TH (its lines are half again as tall as Arial's),
// in Noto Kufi Arabic under ur_PK, in Noto Sans Myanmar (2.8 times) under
// my_MM: where the workbook is written under such a locale, that face's
// line counts, first, as LibreOffice's own choice.  A locale of Latin,
// Cyrillic or CJK letters adds no face.
TEST_F(PrintedFontOnDesktopTest, UnderALocaleOfAComplexScriptItsFaceSetsAllComplexText)
{
    const struct {
        const char *locale;
        const char *face; // nullptr: the locale adds no face
    } cases[] = {
        {"th_TH.UTF-8", "Noto Sans Thai"}, {"ur_PK.UTF-8", "Noto Kufi Arabic"}, {"my_MM.UTF-8", "Noto Sans Myanmar"},
        {"bo_CN.UTF-8", "Noto Serif Tibetan"}, {"km_KH.UTF-8", "Noto Sans Khmer"}, {"am_ET.UTF-8", "Noto Sans Ethiopic"},
        {"C.UTF-8", nullptr}, {"POSIX", nullptr}, {"de_DE.UTF-8", nullptr}, {"ru_RU.UTF-8", nullptr},
        {"ja_JP.UTF-8", nullptr}, {"sr_RS@latin", nullptr}, {"", nullptr},
    };
    const QString hebrew = kHebrewWords.repeated(3).left(150);
    const auto lineOf = [](PrintedFont &font) {
        return font.glyphInText(U'\u05D0', PrintedFont::TextKind::Complex).drawnAscent + font.glyphInText(U'\u05D0', PrintedFont::TextKind::Complex).drawnDescent;
    };
    PrintedFont &anywhere = *PrintedFont::of(QStringLiteral("Arial"), false, {});
    const double hebrewAnywhere = wrappedTextPoints(hebrew, 200, 9, anywhere);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        const QByteArray language = localeLanguage(c.locale);
        PrintedFont &arial = *PrintedFont::of(QStringLiteral("Arial"), false, language);
        if (!c.face) {
            EXPECT_DOUBLE_EQ(lineOf(arial), lineOf(anywhere));
            EXPECT_DOUBLE_EQ(wrappedTextPoints(hebrew, 200, 9, arial), hebrewAnywhere);
            continue;
        }
        PrintedFont &face = *PrintedFont::of(QString::fromLatin1(c.face), false);
        ASSERT_TRUE(face.faceFile().contains(QStringLiteral("/noto/"))) << c.face << " (fonts-noto-core) is absent";
        EXPECT_GE(lineOf(arial), face.drawnAscent() + face.drawnDescent() - 1e-9);
        EXPECT_GE(arial.glyphInText(U'7', PrintedFont::TextKind::Complex).drawnAscent, face.drawnAscent() - 1e-9) << "digits amid Hebrew";
        EXPECT_GT(wrappedTextPoints(hebrew, 200, 9, arial), hebrewAnywhere);
        const std::vector<PrintedFont::LineFace> faces = arial.lineFaces(U'\u05D0', PrintedFont::TextKind::Complex);
        ASSERT_FALSE(faces.empty());
        EXPECT_EQ(faces.front(), (PrintedFont::LineFace{face.drawnAscent(), face.drawnDescent()})) << "LibreOffice's own choice first";
    }
}

// LibreOffice gives no script of their own to blanks and to the signs,
// symbols and emoji outside the blocks it knows a script of; digits and
// the signs of Basic Latin are Latin to it.
TEST_F(PrintedFontTest, ATextOfNoScriptIsToldFromOneOfLatinOrComplexText)
{
    using Kind = PrintedFont::TextKind;
    const std::pair<QString, Kind> cases[] = {
        {QStringLiteral("\U0001F1EB\U0001F1F7 \U0001F1E9\U0001F1EA"), Kind::NoScript},
        {QStringLiteral("\U0001F680\u200D\U0001F525 \u2705\uFE0F"), Kind::NoScript},
        {QStringLiteral("\u2014 \u2022 \u2192\n\u2026"), Kind::NoScript},
        {QStringLiteral("1823/466/1765"), Kind::Plain},
        {QStringLiteral("\u2014 (1)"), Kind::Plain},
        {QStringLiteral("Launch \U0001F680"), Kind::Plain},
        {QStringLiteral("\u65E5\u672C \U0001F680"), Kind::Plain},
        {QStringLiteral("\u05E4\u05E8 \U0001F680"), Kind::Complex},
        {QString(), Kind::Plain},
    };
    for (const auto &[text, kind] : cases)
        EXPECT_EQ(textKind(text), kind) << text.toStdString();
}

TEST_F(PrintedFontTest, TheSystemLanguageIsTheLanguageOfTheLocalesName)
{
    const std::pair<const char *, const char *> cases[] = {
        {"th_TH.UTF-8", "th"}, {"ur_PK", "ur"}, {"sr_RS@latin", "sr"}, {"DE_de.utf8", "de"}, {"ast_ES.UTF-8", "ast"},
        {"C.UTF-8", ""}, {"C", ""}, {"POSIX", ""}, {"", ""}, {"en-US", "en"},
    };
    for (const auto &[locale, language] : cases)
        EXPECT_EQ(localeLanguage(locale), QByteArray(language)) << locale;

    // The first of LC_ALL, LC_CTYPE and LANG that is set, as LibreOffice
    // reads them (LC_MESSAGES and LC_NUMERIC do not count).
    const char *variables[] = {"LC_ALL", "LC_CTYPE", "LANG", "LC_MESSAGES", "LC_NUMERIC"};
    std::vector<std::optional<QByteArray>> saved;
    for (const char *variable : variables)
        saved.push_back(qEnvironmentVariableIsSet(variable) ? std::optional(qgetenv(variable)) : std::nullopt);
    const struct {
        const char *values[5]; // of variables; nullptr: unset
        const char *language;
    } environments[] = {
        {{"th_TH.UTF-8", "de_DE.UTF-8", "ur_PK.UTF-8", nullptr, nullptr}, "th"},
        {{nullptr, "ur_PK.UTF-8", "th_TH.UTF-8", nullptr, nullptr}, "ur"},
        {{nullptr, nullptr, "my_MM.UTF-8", "th_TH.UTF-8", "ar_EG.UTF-8"}, "my"},
        {{"", "th_TH.UTF-8", "th_TH.UTF-8", nullptr, nullptr}, ""},
        {{nullptr, nullptr, nullptr, "th_TH.UTF-8", "th_TH.UTF-8"}, ""},
    };
    for (const auto &environment : environments) {
        for (std::size_t n = 0; n < std::size(variables); ++n) {
            if (environment.values[n])
                qputenv(variables[n], environment.values[n]);
            else
                qunsetenv(variables[n]);
        }
        EXPECT_EQ(systemLanguageForPrinting(), QByteArray(environment.language));
    }
    for (std::size_t n = 0; n < std::size(variables); ++n) {
        if (saved[n])
            qputenv(variables[n], *saved[n]);
        else
            qunsetenv(variables[n]);
    }
}

// A text of no script (a name of flags, of emoji) LibreOffice sets in the
// script of the system language: in the font's own face under a locale of
// Latin letters, in the complex-text face under one of a complex script,
// in Noto CJK under a Chinese, Japanese or Korean one, whose lines are a
// quarter taller than Arial's: under ja_JP 30 flags in 11-point Arial
// printed at 0.82 of their row, under hi_IN at 0.90, under th_TH at 0.75.
// The complex-text faces count everywhere, as in complex text; the
// system's own face where the workbook is written under its locale.
TEST_F(PrintedFontOnDesktopTest, ATextOfNoScriptTakesTheFacesOfTheSystemLanguagesScript)
{
    const QString flags = kFlags.repeated(6);
    const struct {
        const char *language;
        const char *face; // whose line every line of the text is at least as high as
    } cases[] = {
        {"", "Noto Sans Devanagari"}, {"de", "Noto Sans Devanagari"}, {"hi", "Noto Sans Devanagari"},
        {"th", "Noto Sans Thai"}, {"ja", "Noto Sans CJK JP"}, {"ko", "Noto Sans CJK KR"}, {"zh", "Noto Sans CJK SC"},
    };
    PrintedFont &latin = *PrintedFont::of(QStringLiteral("Arial"), false, "de");
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("system language \"") + c.language + "\"");
        PrintedFont &arial = *PrintedFont::of(QStringLiteral("Arial"), false, c.language);
        PrintedFont &face = *PrintedFont::of(QString::fromLatin1(c.face), false);
        ASSERT_TRUE(face.faceFile().contains(QStringLiteral("/noto"))) << c.face << " is absent";
        const PrintedFont::Glyph flag = arial.glyphInText(U'\U0001F1EB', PrintedFont::TextKind::NoScript);
        EXPECT_GE(flag.drawnAscent + flag.drawnDescent, face.drawnAscent() + face.drawnDescent() - 1e-9);
        EXPECT_GE(wrappedTextPoints(flags, columnTextPoints(40), 11, arial), wrappedTextPoints(flags, columnTextPoints(40), 11, latin));
        // The same flags after a word are Latin, set in the font's own face.
        EXPECT_EQ(wrappedTextPoints(QStringLiteral("Flags ") + flags, columnTextPoints(40), 11, arial),
                  wrappedTextPoints(QStringLiteral("Flags ") + flags, columnTextPoints(40), 11, latin));
    }
    const PrintedFont &cjk = *PrintedFont::of(QStringLiteral("Noto Sans CJK JP"), false);
    const PrintedFont::Glyph underLatin = latin.glyphInText(U'\U0001F1EB', PrintedFont::TextKind::NoScript);
    EXPECT_LT(underLatin.drawnAscent + underLatin.drawnDescent, cjk.drawnAscent() + cjk.drawnDescent())
        << "Noto CJK counts only where the workbook is written under a CJK locale";
}

} // namespace
