#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

// How the text of a data file was stored on disk.
enum class IniEncoding {
    None,        // the file did not exist when the document was opened
    Utf16LE,     // FF FE mark
    Utf16BE,     // FE FF mark
    Utf8Bom,     // EF BB BF mark
    Utf8,        // no mark, valid UTF-8
    Windows1252, // no mark, not valid UTF-8: a file from Windows
};

// One INI document held whole in memory: ordered sections of ordered lines.
// Section names and keys match without regard to letter case; where a file
// holds a name twice, the first one is used.  Parsing never fails: damaged
// input gives whatever sections and lines can be read from it.  A parse costs
// time and memory in proportion to its text, and keeps at most the sections
// and lines its limits allow.
class IniDocument {
public:
    explicit IniDocument(QString fileName = {});

    const QString &fileName() const { return m_fileName; }
    IniEncoding encoding() const { return m_encoding; }

    // The most a parse keeps: past either count it stops, keeping what came
    // before, and limitPassed() says which count at which line.  Blank lines,
    // comments and lines before the first section are not kept and count for
    // nothing; every other line counts, a key or not.
    struct Limits {
        qsizetype sections = std::numeric_limits<qsizetype>::max();
        qsizetype lines = std::numeric_limits<qsizetype>::max();
    };
    enum class LimitPassed { None, Sections, Lines };
    void setLimits(Limits limits) { m_limits = limits; }
    LimitPassed limitPassed() const { return m_limitPassed; }
    // The line (from 1) at which the limit was passed; 0 when none was.
    qsizetype limitPassedAtLine() const { return m_limitPassedAtLine; }
    // Told the share of a load done, from 0 to 1, as it goes (decoding takes
    // the first half of a loadBytes, parsing the rest): a large file takes a
    // moment.
    void setProgress(std::function<void(double share)> progress) { m_progress = std::move(progress); }

    // Decodes bytes by their byte-order mark (else UTF-8 when valid, else
    // Windows-1252) and parses the text.
    void loadBytes(const QByteArray &bytes);
    // Why the bytes given to loadBytes cannot be kept as they are (UTF-16
    // that holds a lone surrogate or ends inside a character, or UTF-8 after
    // its byte-order mark that holds bytes UTF-8 does not allow, which no
    // save could write back); empty when they can.  The file must then be refused:
    // a save would change its text without a word.
    const QString &decodingProblem() const { return m_decodingProblem; }
    void parseText(const QString &text);

    // The document as a data file: UTF-8 with a byte-order mark, every line
    // ended by CR LF, one empty line after each section.
    QByteArray toBytes() const;
    QString toText() const;

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    std::optional<QString> value(const QString &section, const QString &key) const;
    // Stores the value; a line break in it becomes a blank, so a value can
    // never start a new line, key or section of the file.
    void setValue(const QString &section, const QString &key, const QString &value);

    int sectionCount() const { return static_cast<int>(m_sections.size()); }

private:
    // Lines, keys and values are views: of the text the document was parsed
    // from, or of a string in m_owned that a setValue stored.  Neither is
    // ever changed once kept, so the views stay valid for the document's
    // life (a copy of the document shares both).
    struct Line {
        QStringView key;   // trimmed text before the first '='; empty when hasKey is false
        QStringView value; // text behind the first '='
        QStringView raw;   // the whole line when it holds no '='
        size_t hash = 0;    // keyHash(key): most lines are passed over on a compare of it
        bool hasKey = false;
    };
    struct Section {
        QStringView name;
        std::vector<Line> lines;
        // nameHash of a key -> the first line of a key with that hash, once indexed
        QHash<size_t, int> keyIndex;
        bool indexed = false;
        void append(Line line);
    };

    const Section *findSection(const QString &name) const;
    Section &sectionForWrite(const QString &name);
    static const Line *findLine(const Section &section, const QString &key);
    static Line *findLine(Section &section, const QString &key);
    static QString foldName(QStringView name);
    // A hash of foldName(name), made without a copy for plain ASCII and
    // seeded anew for each run of the program (a file cannot be made of names
    // that share one); and whether two names fold alike.
    static size_t nameHash(QStringView name);
    static bool sameName(QStringView a, QStringView b);
    void indexSection(int index);
    // A hash of a key that keys the same but for letter case share.
    static size_t keyHash(QStringView key);
    QStringView keep(const QString &text);
    void parse(const QString &text, double progressFrom);
    void clear();
    void reportProgress(double share) const;

    QString m_fileName;
    Limits m_limits;
    LimitPassed m_limitPassed = LimitPassed::None;
    qsizetype m_limitPassedAtLine = 0;
    std::function<void(double)> m_progress;
    IniEncoding m_encoding = IniEncoding::None;
    QString m_decodingProblem;
    QString m_text; // the text parsed
    std::deque<QString> m_owned; // names, keys and values stored since (grown without moving)
    std::vector<Section> m_sections;
    // nameHash of a name -> the first section of a name with that hash
    QHash<size_t, int> m_sectionIndex;
    // The section found last, by its name as asked: a definition's fields are
    // read and written one section at a time.
    mutable QString m_lastSectionName;
    mutable int m_lastSection = -1;
};

// The sections and lines a parse keeps, counted against its limits: lines
// before the first section are not kept and count for nothing.  A file's
// bytes can be counted as they are read, so that the reading of a file past
// the limits stops at the line that passes one, before the rest is read or
// any of it decoded: their lines are the text's in UTF-8 and Windows-1252
// (whose breaks, blanks, brackets and semicolons are single bytes of ASCII);
// UTF-16 is left to the parse.
class IniLimitCount {
public:
    explicit IniLimitCount(IniDocument::Limits limits) : m_limits(limits) {}
    // Counts one line (from 1); false when it passes a limit.
    bool admit(bool isSection, qsizetype lineNumber);
    // Counts the whole lines of bytes (the file read so far) not yet counted;
    // atEnd: the bytes are the whole file, its last line counted too.  False
    // once a limit is passed.
    bool countBytes(QByteArrayView bytes, bool atEnd);
    IniDocument::LimitPassed passed() const { return m_passed; }
    qsizetype passedAtLine() const { return m_passedAtLine; }

private:
    IniDocument::Limits m_limits;
    qsizetype m_sections = 0;
    qsizetype m_lines = 0;
    bool m_inSection = false;
    IniDocument::LimitPassed m_passed = IniDocument::LimitPassed::None;
    qsizetype m_passedAtLine = 0;
    qsizetype m_counted = 0;      // bytes counted; -1: UTF-16, not counted here
    qsizetype m_linesCounted = 0; // the lines those held
};

// Decoding of a data file's bytes (exposed for tests).  With problem, also
// says why UTF-16 bytes cannot be kept as they are (see decodingProblem()).
// With progress, tells the share decoded as it goes (where the text has one
// character per byte, as the large files have).
QString decodeIniBytes(const QByteArray &bytes, IniEncoding *encoding = nullptr, QString *problem = nullptr,
                       const std::function<void(double)> &progress = {});
QString decodeWindows1252(const QByteArray &bytes);

// Value forms of the data file.
// A float in the locale's form with up to 15 significant digits, never in
// exponent notation and without group separators: 8.0 is "8", 7.5 is "7.5"
// (or "7,5" where the decimal separator is a comma).
QString iniFloatToText(double value, const QLocale &locale = QLocale());
// Read with the locale, then with a dot; group separators are never accepted,
// so "1,5" is never read as 15.  Empty, unparsable or not finite: nothing.
std::optional<double> iniTextToFloat(const QString &text, const QLocale &locale = QLocale());
// Decimal, or hexadecimal after "0x", "0X" or "$"; a whole 32-bit number or nothing.
std::optional<int> iniTextToInt(const QString &text);
