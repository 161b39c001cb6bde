// The faces a cell's text prints with, read with fontconfig and FreeType.
#include "platform/workbook/PrintedFont.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// fontconfig's configuration and FreeType's library, made once and kept for
// the process (both are read by every fit); FreeType's library is used
// under the lock only.
struct FaceLibrary {
    std::mutex lock;
    FcConfig *config = nullptr;
    FT_Library freetype = nullptr;
    bool ready = false;

    FaceLibrary()
    {
        // The process's own configuration, which the window toolkit shares.
        if (FcInit())
            config = FcConfigReference(nullptr);
        ready = config != nullptr && FT_Init_FreeType(&freetype) == 0;
    }
};

FaceLibrary &faceLibrary()
{
    static FaceLibrary *library = new FaceLibrary; // kept: faces stay open for the process
    return *library;
}

// A face file opened with FreeType, with the spacing of its lines.
struct OpenFace {
    FT_Face face = nullptr;
    double unitsPerEm = 1000;
    double lineSpacing = 0; // in sizes of the font
    double drawnSpacing = 0; // the same without the line gap
    double missingAdvance = 1; // of the box drawn for a character no face has, in sizes of the font
    bool bold = false;
};

// The spacing of a face's lines as spreadsheet programs lay text out: its
// ascent, descent and line gap from the horizontal header, its OS/2 table's
// typographic ascent and descent where the face asks for them, or its
// Windows values where the header has none.  (LibreOffice draws Carlito's
// lines without their gap, a sixth closer than this: rows in Calibri come
// out that much higher, never lower.)  withoutGap, when given, receives the
// ascent and descent alone: the pitch of a cell's wrapped lines in print.
double lineSpacingOfFace(FT_Face face, double unitsPerEm, double *withoutGap = nullptr)
{
    double ascent = 0, descent = 0, gap = 0;
    const auto *header = static_cast<const TT_HoriHeader *>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    const auto *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (header && (header->Ascender != 0 || header->Descender != 0)) {
        ascent = header->Ascender;
        descent = -header->Descender;
        gap = header->Line_Gap;
    }
    if (os2 && os2->version != 0xFFFF) {
        if (ascent == 0 && descent == 0) {
            ascent = os2->usWinAscent;
            descent = os2->usWinDescent;
            gap = 0;
        }
        constexpr unsigned kUseTypoMetrics = 1u << 7;
        if ((os2->fsSelection & kUseTypoMetrics) && (os2->sTypoAscender != 0 || os2->sTypoDescender != 0)) {
            ascent = os2->sTypoAscender;
            descent = -os2->sTypoDescender;
            gap = 0;
        }
    }
    if (ascent == 0 && descent == 0) { // neither table: the face's own box
        ascent = face->ascender;
        descent = -face->descender;
        gap = std::max(0, face->height - face->ascender + face->descender);
    }
    if (withoutGap)
        *withoutGap = std::max((ascent + descent) / unitsPerEm, 0.5);
    return std::max((ascent + descent + std::max(gap, 0.0)) / unitsPerEm, 0.5);
}

// Opens a face file (under the library's lock); nullptr where FreeType cannot read it.
std::shared_ptr<OpenFace> openFace(FaceLibrary &library, const QByteArray &file, int index)
{
    // Kept for the process, as the faces are (never closed: every fit reads them).
    static auto *opened = new std::map<std::pair<QByteArray, int>, std::shared_ptr<OpenFace>>;
    const auto key = std::make_pair(file, index);
    if (const auto known = opened->find(key); known != opened->end())
        return known->second;
    std::shared_ptr<OpenFace> result;
    FT_Face face = nullptr;
    if (FT_New_Face(library.freetype, file.constData(), index, &face) == 0) {
        if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0 && face->units_per_EM > 0) {
            result = std::make_shared<OpenFace>();
            result->face = face;
            result->unitsPerEm = face->units_per_EM;
            result->lineSpacing = lineSpacingOfFace(face, result->unitsPerEm, &result->drawnSpacing);
            FT_Fixed missing = 0;
            if (FT_Get_Advance(face, 0, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING, &missing) == 0 && missing > 0)
                result->missingAdvance = static_cast<double>(missing) / result->unitsPerEm;
            result->bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
        } else {
            FT_Done_Face(face);
        }
    }
    opened->emplace(key, result);
    return result;
}

// The advance of each printable ASCII character (space to tilde) in
// thousandths of the font's size in a wide sans-serif face: the estimate
// where no face can be read.
constexpr short kUnreadSansAdvances[95] = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278, // space to /
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, // 0 to ?
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778, // @ to O
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556, // P to _
    333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556, // ` to o
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584,      // p to ~
};

bool isWideCharacter(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3)
        || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60)
        || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x20000 && c <= 0x3FFFD);
}

// Where no face can be read: a tenth wider than a wide sans-serif face, wide
// characters a whole size, lines of the tallest faces' spacing.
PrintedFont::Glyph unreadGlyph(char32_t c)
{
    if (c >= 32 && c <= 126)
        return {kUnreadSansAdvances[c - 32] * 1.1 / 1000, 1.3, 1.3};
    if (isWideCharacter(c))
        return {1.0, 1.5, 1.5};
    return {0.8, 1.3, 1.3};
}

class FontconfigFont final : public PrintedFont
{
public:
    FontconfigFont(const QString &family, bool bold)
        : m_bold(bold)
    {
        FaceLibrary &library = faceLibrary();
        if (!library.ready)
            return;
        FcPattern *pattern = FcPatternCreate();
        const QByteArray name = family.toUtf8();
        if (!name.isEmpty())
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.constData()));
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        // The language is set, so that the user's locale never chooses the faces.
        FcLangSet *languages = FcLangSetCreate();
        FcLangSetAdd(languages, reinterpret_cast<const FcChar8 *>("en"));
        FcPatternAddLangSet(pattern, FC_LANG, languages);
        FcLangSetDestroy(languages);
        FcConfigSubstitute(library.config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        // The faces in fontconfig's order of preference for the name: the
        // first is the one printed with, the others its fallbacks.
        FcFontSet *sorted = FcFontSort(library.config, pattern, FcTrue, nullptr, &result);
        FcPatternDestroy(pattern);
        if (!sorted)
            return;
        for (int n = 0; n < sorted->nfont; ++n) {
            FcPattern *font = sorted->fonts[n];
            FcChar8 *file = nullptr;
            int index = 0;
            FcCharSet *characters = nullptr;
            FcBool scalable = FcTrue;
            FcPatternGetBool(font, FC_SCALABLE, 0, &scalable);
            if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !scalable)
                continue;
            FcPatternGetInteger(font, FC_INDEX, 0, &index);
            FcPatternGetCharSet(font, FC_CHARSET, 0, &characters);
            m_faces.push_back({QByteArray(reinterpret_cast<const char *>(file)), index,
                               characters ? FcCharSetCopy(characters) : nullptr, nullptr, false});
        }
        FcFontSetDestroy(sorted);
        if (!m_faces.empty()) {
            std::lock_guard<std::mutex> guard(library.lock);
            if (Face *first = open(m_faces.front())) {
                m_primary = first;
                m_lineSpacing = first->open->lineSpacing;
                m_drawnSpacing = first->open->drawnSpacing;
            }
        }
    }

    Glyph glyph(char32_t c) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (c < m_latin.size() && m_latin[c].lineSpacing > 0)
            return m_latin[c];
        if (c >= m_latin.size()) {
            if (const auto known = m_others.find(c); known != m_others.end())
                return known->second;
        }
        const Glyph measured = measure(c);
        if (c < m_latin.size())
            m_latin[c] = measured;
        else
            m_others.emplace(c, measured);
        return measured;
    }

    double lineSpacing() const override { return m_primary ? m_lineSpacing : unreadGlyph(u'x').lineSpacing; }
    double drawnLineSpacing() const override { return m_primary ? m_drawnSpacing : unreadGlyph(u'x').lineSpacing; }
    QString faceFile() const override { return m_primary ? QString::fromUtf8(m_faces.front().file) : QString(); }

private:
    struct Face {
        QByteArray file;
        int index = 0;
        FcCharSet *characters = nullptr; // kept for the process, as the font is
        std::shared_ptr<OpenFace> open;
        bool tried = false;
    };

    // Under the library's lock.
    Face *open(Face &face)
    {
        if (!face.tried) {
            face.tried = true;
            face.open = openFace(faceLibrary(), face.file, face.index);
        }
        return face.open ? &face : nullptr;
    }

    Glyph measure(char32_t c)
    {
        if (!m_primary)
            return unreadGlyph(c);
        FaceLibrary &library = faceLibrary();
        std::lock_guard<std::mutex> guard(library.lock);
        for (Face &face : m_faces) {
            if (face.characters && !FcCharSetHasChar(face.characters, c))
                continue;
            if (!open(face))
                continue;
            const FT_UInt index = FT_Get_Char_Index(face.open->face, c);
            if (index == 0)
                continue;
            FT_Fixed advance = 0;
            if (FT_Get_Advance(face.open->face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING, &advance) != 0)
                continue;
            double width = static_cast<double>(advance) / face.open->unitsPerEm;
            // Arabic letters join, most of them narrower than the forms
            // standing alone that the character map gives.
            if (c >= 0x0620 && c <= 0x06FF)
                width *= 0.8;
            // A bold font drawn with a regular face is emboldened a little wider.
            if (m_bold && !face.open->bold && width > 0)
                width *= 1.05;
            return {width, face.open->lineSpacing, face.open->drawnSpacing};
        }
        // No face has it: drawn as the face's box for a missing character.
        return {m_primary->open->missingAdvance, m_lineSpacing, m_drawnSpacing};
    }

    bool m_bold = false;
    std::vector<Face> m_faces;
    Face *m_primary = nullptr;
    double m_lineSpacing = 0;
    double m_drawnSpacing = 0;
    std::mutex m_lock;
    std::array<Glyph, 0x3000> m_latin{};
    std::unordered_map<char32_t, Glyph> m_others;
};

// A character that takes away the break before it: East Asian
// closing punctuation and small kana stay on the line of the character before.
bool staysWithCharacterBefore(char32_t c)
{
    switch (c) {
    case 0x3001: case 0x3002: case 0xFF0C: case 0xFF0E: case 0xFF1A: case 0xFF1B: case 0xFF1F: case 0xFF01:
    case 0xFF09: case 0xFF3D: case 0xFF5D: case 0x3009: case 0x300B: case 0x300D: case 0x300F: case 0x3011:
    case 0x3015: case 0x30FC: case 0x3005: case 0x309D: case 0x309E: case 0x30FD: case 0x30FE:
        return true;
    default:
        return (c >= 0x3041 && c <= 0x3049 && c % 2 == 1) || (c >= 0x30A1 && c <= 0x30A9 && c % 2 == 1)
            || c == 0x3063 || c == 0x30C3 || c == 0x3083 || c == 0x3085 || c == 0x3087 || c == 0x30E3 || c == 0x30E5
            || c == 0x30E7;
    }
}

} // namespace

#if defined(__SANITIZE_ADDRESS__)
#define TVO_PRINTED_FONT_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TVO_PRINTED_FONT_LEAK_CHECK 1
#endif
#endif
#ifdef TVO_PRINTED_FONT_LEAK_CHECK
// fontconfig 2.14.1 loses a few hundred bytes of an expression while it
// reads its configuration files, once a process: not ours to free.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif

std::shared_ptr<PrintedFont> PrintedFont::of(const QString &family, bool bold)
{
    static std::mutex lock;
    static auto *fonts = new QHash<QString, std::shared_ptr<PrintedFont>>; // kept for the process
    const QString key = family.toCaseFolded() + (bold ? QStringLiteral("|b") : QStringLiteral("|r"));
    std::lock_guard<std::mutex> guard(lock);
    auto known = fonts->find(key);
    if (known == fonts->end())
        known = fonts->insert(key, std::make_shared<FontconfigFont>(family, bold));
    return *known;
}

double wrappedTextPoints(const QString &text, double linePoints, double fontPoints, PrintedFont &font, double widen, int *lines)
{
    const double emptySpacing = font.lineSpacing();
    // A line's height: its tallest face's spacing, in whole pixels of the
    // screen (96 to the inch) as the spreadsheet programs round it.
    const auto lineHeight = [&](double spacing) {
        return std::ceil(fontPoints * 4 / 3 * std::max(spacing, emptySpacing) - 0.01) * 0.75;
    };
    double total = 0;
    int count = 0;
    double line = 0; // the width of the line so far
    double lineSpacing = 0; // its tallest face's
    double blank = 0; // the blanks between the line and the word being read
    struct Piece {
        double advance;
        double spacing;
    };
    std::vector<Piece> word; // the characters read, not yet on the line
    double wordWidth = 0;
    const auto endLine = [&] {
        total += lineHeight(lineSpacing);
        ++count;
        line = 0;
        lineSpacing = 0;
    };
    const auto endWord = [&] {
        if (word.empty())
            return;
        if (line > 0 && line + blank + wordWidth > linePoints)
            endLine();
        if (line == 0 && wordWidth > linePoints) {
            // A word wider than a line fills lines of its own, cut near the
            // edge: a spreadsheet program may end such a line a character
            // sooner (at a hyphen, or before the character that reaches the
            // edge), so a line is taken to hold one character less.
            for (const Piece &piece : word) {
                if (line > 0 && line + 2 * piece.advance > linePoints)
                    endLine();
                line += piece.advance;
                lineSpacing = std::max(lineSpacing, piece.spacing);
            }
        } else {
            line += (line > 0 ? blank : 0) + wordWidth;
            for (const Piece &piece : word)
                lineSpacing = std::max(lineSpacing, piece.spacing);
        }
        word.clear();
        wordWidth = 0;
        blank = 0;
    };
    const double perSize = fontPoints * widen;
    const auto advanceOf = [&](double advance) { return advance * perSize; };
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            c = QChar::surrogateToUcs4(text.at(i).unicode(), text.at(i + 1).unicode());
            ++i;
        }
        if (c == u'\n') {
            endWord();
            endLine();
            blank = 0;
            continue;
        }
        if (c == u'\r')
            continue;
        const PrintedFont::Glyph glyph = font.glyph(c);
        if (c == u' ' || c == u'\t') {
            endWord();
            blank += advanceOf(glyph.advance);
            continue;
        }
        const bool wide = isWideCharacter(c);
        // A wide character may start a line, unless it is closing punctuation.
        if (wide && !staysWithCharacterBefore(c))
            endWord();
        word.push_back({advanceOf(glyph.advance), glyph.lineSpacing});
        wordWidth += word.back().advance;
        const char32_t next = i + 1 < size ? char32_t(text.at(i + 1).unicode()) : 0;
        // A line may break after a wide character, and after a hyphen or a
        // solidus that a letter or a digit follows.
        if ((wide && !staysWithCharacterBefore(next)) || ((c == u'-' || c == u'/') && next != 0 && QChar::isLetterOrNumber(next)))
            endWord();
    }
    endWord();
    endLine();
    if (lines)
        *lines = count;
    return total;
}
