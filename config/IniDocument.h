#pragma once

#include <QByteArray>
#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <deque>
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
// input gives whatever sections and lines can be read from it.
class IniDocument {
public:
    explicit IniDocument(QString fileName = {});

    const QString &fileName() const { return m_fileName; }
    IniEncoding encoding() const { return m_encoding; }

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
        QHash<QString, int> keyIndex; // folded key -> first line of that key, once indexed
        bool indexed = false;
        void append(Line line);
    };

    const Section *findSection(const QString &name) const;
    Section &sectionForWrite(const QString &name);
    static const Line *findLine(const Section &section, const QString &key);
    static Line *findLine(Section &section, const QString &key);
    static QString foldName(QStringView name);
    // The hash of foldName(name), made without a copy for plain ASCII; and
    // whether two names fold alike.
    static size_t nameHash(QStringView name);
    static bool sameName(QStringView a, QStringView b);
    void indexSection(int index);
    // A hash of a key that keys the same but for letter case share.
    static size_t keyHash(QStringView key);
    QStringView keep(const QString &text);

    QString m_fileName;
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

// Decoding of a data file's bytes (exposed for tests).  With problem, also
// says why UTF-16 bytes cannot be kept as they are (see decodingProblem()).
QString decodeIniBytes(const QByteArray &bytes, IniEncoding *encoding = nullptr, QString *problem = nullptr);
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
